// NuvaroBase's window helpers: monitor rectangles of a window, the host's
// daemon window (the hidden window that receives the host-wide messages), the
// system version and bringing a window to the front. Over the window-manager
// stand-in; UI thread.
#pragma once

#include "com/Types.h"

namespace base {

// The full rectangle of the window's monitor (the nearest one), in screen pixels.
RECT GetFullScreenRect(HWND hWnd);
// The work area of the window's monitor (the nearest one), in screen pixels.
RECT GetWindowWorkArea(HWND hWnd);
// The host's daemon window; null until the host (or a test) sets it.
HWND GetNuvaroDaemonWnd();
void SetNuvaroDaemonWnd(HWND hWnd);
// Restores a minimised window, shows it, brings it to the top and to the
// foreground and gives it the keyboard focus.
void FocusToTop(HWND hWnd);
// Puts the window at the top of the z-order without activating it.
void BringWndToTop(HWND hWnd);
// The major version of the system the host runs on: 10 on this platform unless
// a test sets another (0 stands for a system that would not say).
DWORD GetOsVersion();
void SetOsVersionForTests(DWORD dwMajor);

} // namespace base

// Non-zero when a visible top-level window above hWnd overlaps it.
BOOL ZX_IsCoverByOtherWindow(HWND hWnd);
