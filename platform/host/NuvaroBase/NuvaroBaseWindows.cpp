/*
 * Answers questions about monitors, the daemon window, the system version and window stacking, and
 * moves windows to the front, through the window manager. The daemon handle is a plain global
 * while the version is atomic.
 */
#include "NuvaroBase/NuvaroBaseWindows.h"

#include "win/WindowManager.h"

#include <atomic>

namespace base {

namespace {
HWND g_hDaemon = nullptr;
std::atomic<DWORD> g_dwOsMajor{10};

MONITORINFO MonitorOf(HWND hWnd)
{
    MONITORINFO mi;
    HMONITOR hMonitor = MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST);
    // Without a usable monitor both rectangle getters return the default-constructed values.
    if (!hMonitor || !GetMonitorInfoW(hMonitor, &mi))
        mi = MONITORINFO();
    return mi;
}
} // namespace

RECT GetFullScreenRect(HWND hWnd)
{
    return MonitorOf(hWnd).rcMonitor;
}

RECT GetWindowWorkArea(HWND hWnd)
{
    return MonitorOf(hWnd).rcWork;
}

HWND GetNuvaroDaemonWnd()
{
    // The handle is checked on each call, so a daemon window destroyed since it was set reads as
    // null.
    return (g_hDaemon && IsWindow(g_hDaemon)) ? g_hDaemon : nullptr;
}

void SetNuvaroDaemonWnd(HWND hWnd)
{
    g_hDaemon = hWnd;
}

DWORD GetOsVersion()
{
    return g_dwOsMajor;
}

void SetOsVersionForTests(DWORD dwMajor)
{
    g_dwOsMajor = dwMajor;
}

void FocusToTop(HWND hWnd)
{
    if (!hWnd || !IsWindow(hWnd))
        return;
    // The window is made visible before it is raised and focused. A minimised one is restored, not
    // merely shown.
    if (IsIconic(hWnd))
        ShowWindow(hWnd, SW_RESTORE);
    else if (!IsWindowVisible(hWnd))
        ShowWindow(hWnd, SW_SHOW);
    BringWindowToTop(hWnd);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
}

void BringWndToTop(HWND hWnd)
{
    if (hWnd && IsWindow(hWnd))
        SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace base

BOOL ZX_IsCoverByOtherWindow(HWND hWnd)
{
    if (!hWnd || !IsWindow(hWnd) || !IsWindowVisible(hWnd))
        return FALSE;
    RECT rcOwn{};
    GetWindowRect(hWnd, &rcOwn);
    // Walks from the top of the z-order down; reaching hWnd ends the search, as the windows after
    // it lie below.
    for (HWND hOther : win::ZOrder()) {
        if (hOther == hWnd)
            return FALSE;
        // Its own bars, tips and pop-ups sit above it without covering it.
        bool own = false;
        // Follows the whole owner chain, so a tip owned by a bar that hWnd owns is skipped too.
        for (HWND o = GetWindow(hOther, GW_OWNER); o && !own; o = GetWindow(o, GW_OWNER))
            own = o == hWnd;
        if (own)
            continue;
        RECT rcOther{}, rcCommon{};
        // Touching edges do not count: spans 0 to 100 and 100 to 200 have no common area.
        if (IsWindowVisible(hOther) && GetWindowRect(hOther, &rcOther) &&
            IntersectRect(&rcCommon, &rcOwn, &rcOther))
            return TRUE;
    }
    return FALSE;
}
