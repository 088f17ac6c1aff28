// The base library's helpers that web views use: UTF-8 URL decoding, opening
// a URL in the system browser (recorded, nothing is started), the client's
// friendly version and the device's brand and model. Tests and the demo host
// set the values. UI thread.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

namespace base {

std::u16string URLDecodeUTF8(std::u16string_view text);
// True when the system browser took the URL (an empty URL is refused).
BOOL OpenURLUsingIEW(LPCWSTR pszUrl);
std::u16string GetNuvaroFriendlyVersion();
std::u16string GetDevBrand();
std::u16string GetDevModel();

// Test and demo-host side.
std::vector<std::u16string> OpenedInSystemBrowser();
void SetSystemBrowserAvailable(bool available);
void SetDeviceValues(const std::u16string& friendlyVersion, const std::u16string& brand,
                     const std::u16string& model);
void ResetWebHelpers();

} // namespace base
