// Window-manager stand-in (see WindowManager.h): showing, enabling, moving and sizing windows, placement and
// stacking.
#pragma once

#include "com/Types.h"

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// Same value as SW_SHOWMAXIMIZED, so one switch cannot have a case label for each.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_ values are separate bits to be joined with |. SWP_NOSIZE | SWP_NOMOVE is 0x0003 and, in
// Win32, leaves the rectangle alone, so that x, y, cx and cy are ignored.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
// These are inline const and not constexpr because a reinterpret_cast is not a constant
// expression. HWND_TOP equals the null handle, so a null insertAfter cannot be told from a request
// for the top.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// Not a stacking position: CreateWindowExW accepts it as the parent and then stores no parent or
// owner.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(-3);

struct WINDOWPLACEMENT
{
    // Starts at 0, unlike WNDCLASSEXW::cbSize, which fills itself in. Win32 callers set it to
    // sizeof(WINDOWPLACEMENT) before a call.
    UINT length = 0;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    // In Win32 this is the restored rectangle, which is kept while the window is minimized or
    // maximized.
    RECT rcNormalPosition;
};

// Visibility, state, geometry.
BOOL ShowWindow(HWND hWnd, int cmdShow);
BOOL IsWindowVisible(HWND hWnd); // the window and every parent have WS_VISIBLE
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL enable); // returns whether it was disabled before
BOOL IsWindowEnabled(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hWnd, RECT* rect); // screen
BOOL GetClientRect(HWND hWnd, RECT* rect); // origin 0, 0
BOOL ClientToScreen(HWND hWnd, POINT* pt);
BOOL ScreenToClient(HWND hWnd, POINT* pt);
// In Win32 a null from or to stands for the screen, so one call can convert in either direction.
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count);
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* wp);
BOOL UpdateWindow(HWND hWnd);
BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase);
// flags: RDW_* below.
BOOL RedrawWindow(HWND hWnd, const RECT* rect, void* region, UINT flags);
// Bits to be joined: RDW_INVALIDATE | RDW_ERASE is 0x0005.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;
BOOL BringWindowToTop(HWND hWnd);
BOOL SetLayeredWindowAttributes(HWND hWnd, DWORD colorKey, BYTE alpha, DWORD flags);
