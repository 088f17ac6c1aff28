// The wide fmt call the cinema's data layer formats its trace texts with.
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

} // namespace kinohall::data
