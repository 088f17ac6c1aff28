// Trace lines of the cinema's data layer: one log-writer call per line, under the
// component's module name, with the function name the line belongs to.
#pragma once

#include "log/LogWriter.h"

#include <string>

namespace kinohall::data {

// fmt with a wide pattern (checked when it runs; the patterns here are fixed).
template <class... Args> std::u16string Fmt(std::u16string_view pattern, const Args&... args)
{
    return fmt::vformat(fmt::basic_string_view<char16_t>(pattern.data(), pattern.size()),
                        fmt::make_format_args<fmt::buffer_context<char16_t>>(args...));
}

void WriteTrace(int level, const char* file, int line, const char16_t* function, const std::u16string& text);

// "[{}]{}" with the function name, the form of the newer code.
inline void TraceFmt(int level, const char* file, int line, const char16_t* function,
                     const std::u16string& message)
{
    WriteTrace(level, file, line, function, Fmt(u"[{}]{}", std::u16string(function), message));
}

} // namespace kinohall::data

#define KH_DATA_TRACE(level, function, message)                                                              \
    ::kinohall::data::TraceFmt(level, __FILE__, __LINE__, function, message)
