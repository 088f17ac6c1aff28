// The KP framework's per-window Direct2D level cap: a window whose handle is
// capped never renders above that level. The stand-in keeps the caps as state
// (readable by tests); it renders nothing. UI thread only.
#pragma once

#include "com/Types.h"

// Caps the native window's Direct2D level; a second call replaces the cap.
HRESULT SetHwndMaxDirect2DLevel(HWND hWnd, int nLevel);
// Lifts the cap; S_FALSE when the window had none (also for a null handle).
HRESULT RemoveHwndMaxDirect2DLevelFlag(HWND hWnd);

namespace kp {
// The window's cap, -1 when none.
int HwndMaxDirect2DLevel(HWND hWnd);
} // namespace kp
