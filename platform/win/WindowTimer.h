// Window timers (SetTimer/KillTimer on a window): each (window, id) ticks on
// the core timer service, so the manual clock drives them in tests, and the
// window procedure receives WM_TIMER with the id in wParam. A timer dies with
// its window. Timer procedures are not supported (the window gets the
// message). UI thread only.
#pragma once

#include "com/Types.h"

// Returns the id (non-zero) or 0 without a window or for id 0. Setting a set
// timer again restarts it with the new period.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void* lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace win {
// Whether the window has that timer running (tests).
bool IsWindowTimerSet(HWND hWnd, UINT_PTR nIDEvent);
} // namespace win
