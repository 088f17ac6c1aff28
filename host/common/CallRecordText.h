// Text pieces of the call records the host objects keep for tests and the
// demo host, such as "BindWindow(65568,1)".
#pragma once

#include "com/Types.h"

#include <cstdint>
#include <string>

namespace hostlib {

inline std::u16string NumText(long long v)
{
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

inline std::u16string HandleText(HWND h)
{
    return NumText(static_cast<long long>(reinterpret_cast<uintptr_t>(h)));
}

} // namespace hostlib
