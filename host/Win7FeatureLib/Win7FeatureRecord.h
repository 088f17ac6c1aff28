// The calls the host's taskbar feature objects received, as text lines such as
// "BindWindow(65568,1)" or "Blink()", for tests and the demo host. One record per
// process; UI thread.
#pragma once

#include <string>
#include <vector>

namespace win7feature {
std::vector<std::u16string> Calls();
void ClearCalls();
} // namespace win7feature
