// Test and demo side of the two window-registration services (host side only):
// the windows each one holds now and every call made. Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>
#include <vector>

namespace windowreg {

// Service 1 ({97E08BA0-...}) or 2 ({11B08241-...}).
std::vector<HWND> RegisteredWindows(int nService);
struct Call
{
    int nService = 0;
    bool bRegister = true;
    HWND hWnd = nullptr;
};
std::vector<Call> Calls();
void Reset();

} // namespace windowreg
