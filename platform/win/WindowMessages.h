// Window-manager stand-in (see WindowManager.h): message ids, the default window procedure, sending and
// posting.
#pragma once

#include "com/Types.h"
#include "win/WindowLifetime.h"

// Messages.
constexpr UINT WM_NULL = 0x0000;
// lParam is the param argument of CreateWindowExW itself, not a pointer to a CREATESTRUCT.
constexpr UINT WM_CREATE = 0x0001;
// Comes after the window's children and owned windows have been destroyed.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
// A request: the window goes if the message reaches DefWindowProcW, and stays if its procedure
// swallows it.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
// The last message DestroyWindow sends; the record is erased afterwards, so per-window data can be
// released here.
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
// In Win32, 0x0400 to 0x7FFF is private to a window class, and WM_APP starts the range private to
// the application.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr WPARAM ICON_SMALL2 = 2;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
// The low four bits of these commands are zero, which lets DefWindowProcW compare after masking
// with 0xFFF0.
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // PostMessageW leaves this at 0, while pt gets the cursor position at the time of pumping, not
    // of posting.
    DWORD time = 0;
    POINT pt;
};

// WM_STYLECHANGING (lParam: the new style may still be changed) and WM_STYLECHANGED,
// wParam GWL_STYLE or GWL_EXSTYLE.
struct STYLESTRUCT
{
    DWORD styleOld = 0;
    // SetWindowLongPtrW reads this back after WM_STYLECHANGING, and the amended value is what
    // WM_STYLECHANGED reports.
    DWORD styleNew = 0;
};

// Messages to window procedures.
LRESULT DefWindowProcW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// 0 can be the procedure's answer or mean that the window does not exist; use IsWindow to tell
// them apart.
LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// TRUE means queued, not handled: the window can still go before the message is pumped.
BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LPARAM GetMessageExtraInfo();
