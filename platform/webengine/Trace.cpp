/*
 * Converts UTF-8 trace text to UTF-16 and passes it to the host's log writer.
 */
#include "webengine/Trace.h"

#include "core/Utf.h"

namespace webengine {

void Trace(int level, const char16_t* function, int line, const std::string& text)
{
    logwriter::WriteLine(u"", u"KPWebEngine", level, u"webengine", line, function, core::FromUtf8(text));
}

} // namespace webengine
