// HostCommandUrl: the one builder of the host URL commands ("nuvaro://...",
// "nuvaroex://...") that the component hands to OpenNuvaro and AsynOpenSSO.
// The pattern is the command's template with "{}" for each value. Every text
// value is form-encoded in UTF-8, so that no text from a page, a server or the
// host can end its value or add a key of its own ("&command=..."); numbers go
// in decimal. Text that must go in as it is (a page's own key=value list, a
// value the host expects encoded another way) is wrapped in HostCommandVerbatim
// at the call site, where a reader sees it. Pure functions, any thread.
#pragma once

#include "log/LogWriter.h"

#include <string>
#include <string_view>
#include <type_traits>

// Form encoding of one command value (UTF-8, "+" for a space).
std::u16string HostCommandValue(std::u16string_view value);

struct HostCommandVerbatim
{
    std::u16string_view text;
};

namespace host_command_detail {

inline std::u16string Arg(std::u16string_view value)
{
    return HostCommandValue(value);
}
// A null text (an empty BSTR) is an empty value.
inline std::u16string Arg(const char16_t* pszValue)
{
    return HostCommandValue(pszValue ? std::u16string_view(pszValue) : std::u16string_view());
}
inline std::u16string_view Arg(HostCommandVerbatim verbatim)
{
    return verbatim.text;
}
// Characters and bools would print as text, not as the number a key expects.
template <class N>
requires(std::is_integral_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char16_t> &&
         !std::is_same_v<N, char>) N Arg(N number)
{
    return number;
}

} // namespace host_command_detail

template <class... Args> std::u16string HostCommandUrl(std::u16string_view pattern, const Args&... args)
{
    return logwriter::Format(pattern, host_command_detail::Arg(args)...);
}
