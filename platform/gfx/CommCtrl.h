// Stand-in of the Windows common controls' tracking tooltip ("tooltips_class32")
// on the window-manager stand-in: InitCommonControlsEx registers the class; the
// control keeps its tools, asks its tool window for the text (WM_NOTIFY with
// TTN_GETDISPINFOW) on TTM_UPDATE and activation, and moves with
// TTM_TRACKPOSITION. Its state is readable for tests. UI thread only.
#pragma once

#include "win/WindowManager.h"

#include <string>

constexpr UINT WM_NOTIFY = 0x004E;
constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
constexpr int CW_USEDEFAULT = int(0x80000000);

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

inline constexpr const char16_t* TOOLTIPS_CLASSW = u"tooltips_class32";

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTN_FIRST = 0u - 520u;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
inline LPWSTR const LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(static_cast<intptr_t>(-1));

struct TOOLINFOW
{
    UINT cbSize = sizeof(TOOLINFOW);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    LPWSTR lpszText = nullptr;
    LPARAM lParam = 0;
};

struct NMHDR
{
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

struct NMTTDISPINFOW
{
    NMHDR hdr;
    LPWSTR lpszText = nullptr;
    WCHAR szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};

namespace commctrl {

struct TooltipState
{
    bool tracking = false;
    POINT trackPosition;
    std::u16string text; // what the tool window answered last
    int textRequests = 0;
    size_t tools = 0;
};
// State of a tooltip control; empty for other windows.
TooltipState TooltipStateOf(HWND hTip);
// Makes InitCommonControlsEx fail (a system without the controls).
void SetCommonControlsAvailable(bool available);

} // namespace commctrl
