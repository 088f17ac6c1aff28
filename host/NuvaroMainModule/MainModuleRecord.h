// The calls the host main module's object received, as text lines such as
// "AddPlayerWindow(65568,0)" or "SetTitle(...)", for tests and the demo host.
// One record per process; UI thread.
#pragma once

#include <string>
#include <vector>

namespace hostmainmodule {
std::vector<std::u16string> Calls();
void ClearCalls();
} // namespace hostmainmodule
