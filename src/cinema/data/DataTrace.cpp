/*
 * Hands a trace line to the log writer, widening the UTF-8 source path first; a null path is
 * logged as empty text.
 */
#include "cinema/data/DataTrace.h"

#include "core/Utf.h"

namespace kinohall::data {

void WriteTrace(int level, const char* file, int line, const char16_t* function, const std::u16string& text)
{
    const std::u16string source = core::FromUtf8(file ? file : "");
    logwriter::WriteLine(u"", u"Kinohall.dll", level, source.c_str(), line, function, text);
}

} // namespace kinohall::data
