// SwitchToThisWindow of user32: brings a top-level window to the foreground
// (restoring it first when it is minimised and fAltTab is set), as an Alt+Tab
// switch would. Recorded, since a switch is what a user sees of it. UI thread.
#pragma once

#include "com/Types.h"

#include <vector>

void SwitchToThisWindow(HWND hWnd, BOOL fAltTab);

namespace win {
const std::vector<HWND>& SwitchedToWindows();
void ClearSwitchedToWindows();
} // namespace win
