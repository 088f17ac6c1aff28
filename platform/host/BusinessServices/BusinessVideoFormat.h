// Stand-in of the host business library's definition (format) helpers: the
// names a definition code ("fhd", "shd" ...) is shown with, and whether a
// logged-in user may play a definition that otherwise needs membership.
// Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

namespace business {

// The picture size a definition stands for ("1080P" for "fhd"); the code itself when unknown.
std::u16string GetVFormatBitrateName(std::u16string_view strFormat);
// The definition's Chinese name ("蓝光" for "fhd"); empty when unknown.
std::u16string GetVFormatChineseName(std::u16string_view strFormat);
// The remote toggle "CheckAllowLoginPlayVideoFormat" (default off).
bool CheckAllowLoginPlayVideoFormat();

} // namespace business
