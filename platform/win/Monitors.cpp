// Window-manager stand-in: monitors, the work area and system metrics.
#include "win/Monitors.h"
#include "win/WindowState.h"

using namespace win::wm;

// A distance of 0 ends the search at once, whatever the flags. Otherwise the nearest monitor is
// remembered, the earlier one on a tie, and flags decide whether it is used.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    Lock lock(S().mutex);
    auto& mons = MonitorList();
    size_t best = 0;
    int64_t bestDist = INT64_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        int64_t d = Distance(mons[i].rcMonitor, pt);
        if (d == 0)
            return MonitorHandle(i);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(PrimaryIndex());
    return MonitorHandle(best);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    Lock lock(S().mutex);
    if (!rect)
        return nullptr;
    auto& mons = MonitorList();
    int64_t bestArea = 0;
    size_t best = SIZE_MAX;
    for (size_t i = 0; i < mons.size(); ++i) {
        RECT in;
        if (IntersectRect(&in, rect, &mons[i].rcMonitor)) {
            // Multiplied in 64 bits, since 65536 x 65536 no longer fits in 32. Of two equal areas
            // the earlier monitor is kept.
            int64_t area = static_cast<int64_t>(Width(in)) * Height(in);
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
    }
    if (best != SIZE_MAX)
        return MonitorHandle(best);
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    if (flags == MONITOR_DEFAULTTOPRIMARY)
        return MonitorHandle(PrimaryIndex());
    // 64-bit: callers pass extreme rectangles (INT_MIN ... INT_MAX) too.
    POINT c{static_cast<LONG>((static_cast<int64_t>(rect->left) + rect->right) / 2),
            static_cast<LONG>((static_cast<int64_t>(rect->top) + rect->bottom) / 2)};
    // Reached when the rectangle touches no monitor and neither other default was asked for; its
    // center decides, so left -300 and right -100 give x = -200. The call takes the lock a second
    // time on this thread, so the mutex must allow nesting.
    return MonitorFromPoint(c, MONITOR_DEFAULTTONEAREST);
}

HMONITOR MonitorFromWindow(HWND h, DWORD flags)
{
    RECT r;
    // Without a window rectangle, even MONITOR_DEFAULTTONEAREST ends up with the monitor at (0,0),
    // or the primary one if none is there.
    if (!GetWindowRect(h, &r))
        return flags == MONITOR_DEFAULTTONULL ? nullptr
                                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // An empty rectangle has no area to compare. Grown to one pixel, (50,50,50,50) becomes
    // (50,50,51,51) and can be matched by overlap.
    if (IsRectEmpty(&r)) {
        r.right = r.left + 1;
        r.bottom = r.top + 1;
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    Lock lock(S().mutex);
    const win::MonitorConfig* m = MonitorByHandle(monitor);
    // An unknown handle or a null info gives FALSE and writes nothing.
    if (!m || !info)
        return FALSE;
    info->rcMonitor = m->rcMonitor;
    info->rcWork = m->rcWork;
    info->dwFlags = m->primary ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* out, UINT)
{
    Lock lock(S().mutex);
    // out must point to a RECT; other actions give FALSE and leave it untouched.
    if (action == SPI_GETWORKAREA && out) {
        *static_cast<RECT*>(out) = PrimaryMonitor().rcWork;
        return TRUE;
    }
    return FALSE;
}

int GetSystemMetrics(int index)
{
    Lock lock(S().mutex);
    // The screen size is that of the primary monitor, not of all monitors together. An index not
    // listed below gives 0.
    const RECT& r = PrimaryMonitor().rcMonitor;
    switch (index) {
    case SM_CXSCREEN:
        return Width(r);
    case SM_CYSCREEN:
        return Height(r);
    case SM_CMONITORS:
        return static_cast<int>(MonitorList().size());
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    }
    return 0;
}
