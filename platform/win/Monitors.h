// Window-manager stand-in (see WindowManager.h): monitors, the work area and system metrics.
#pragma once

#include "com/Types.h"

// Monitors and system metrics.
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
// MonitorFromPoint and MonitorFromRect treat any value other than the two above like this one.
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CMONITORS = 80;

// GetMonitorInfoW fills in all fields except cbSize, which it does not read either.
struct MONITORINFO
{
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// Monitors.
HMONITOR MonitorFromWindow(HWND hWnd, DWORD flags);
// The monitor sharing the largest area with rect wins; a null rect gives null whatever the flags.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// Answers SPI_GETWORKAREA alone; param and winIni are ignored.
BOOL SystemParametersInfoW(UINT action, UINT param, void* out, UINT winIni);
int GetSystemMetrics(int index);
