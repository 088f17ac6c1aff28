// Window-manager stand-in: the Win32 window calls the component and the KP
// framework make, over a headless, in-process window list. Handles are small
// opaque values (they fit in 32 bits, as the framework's message words expect)
// and stay unique for the life of the process. Messages are sent synchronously
// to the window procedure; posted messages go through the core UI loop
// (core::PostTask), so RunPending/AdvanceClock pump them.
// Every call is recorded (win::Calls) and every state is queryable, so tests
// assert what a user would see. UI thread only. The calls are declared by what
// they do in the headers included below, and defined in the matching sources.
#pragma once

#include "com/Types.h"
#include "win/Monitors.h"
#include "win/Rectangles.h"
#include "win/WindowFocus.h"
#include "win/WindowGeometry.h"
#include "win/WindowHooks.h"
#include "win/WindowLifetime.h"
#include "win/WindowMessages.h"
#include "win/WindowProperties.h"
#include "win/WindowRelations.h"

#include <functional>
#include <string>
#include <vector>

// Observation and configuration for tests and the demo host.
namespace win {

struct CallRecord
{
    std::string function;       // "SetWindowPos", "ShowWindow", "PostMessageW" ...
    HWND hwnd = nullptr;        // the window the call was about, if any
    std::vector<LONG_PTR> args; // the call's numeric arguments, in order
    std::u16string text;        // its text argument (SetWindowTextW, SetPropW name ...)
};
// Calls of the public functions above that change state or send/post messages.
const std::vector<CallRecord>& Calls();
std::vector<CallRecord> CallsOf(const std::string& function, HWND hwnd = nullptr);
void ClearCalls();

struct MessageRecord
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool posted = false;
};
// Messages delivered to window procedures (sent, and posted ones when pumped).
const std::vector<MessageRecord>& Messages();
void ClearMessages();
// Posted messages not yet pumped.
size_t PendingPostedCount();

struct MonitorConfig
{
    RECT rcMonitor;
    RECT rcWork;
    bool primary = false;
};
// Default: one 1920 x 1080 primary monitor with a 1920 x 1040 work area.
void SetMonitors(const std::vector<MonitorConfig>& monitors);
std::vector<MonitorConfig> Monitors();

// Top-level windows from the top of the stacking order down (topmost band first).
std::vector<HWND> ZOrder();
std::vector<HWND> AllWindows();
size_t WindowCount();
std::u16string ClassName(HWND hWnd);
std::u16string WindowText(HWND hWnd);
HWND Owner(HWND hWnd);

// Input state that the window manager itself does not produce.
void SetKeyDown(int vk, bool down);
void SetMessageExtraInfo(LPARAM value);

// Destroys every window, unhooks every hook, clears capture, focus, logs and
// restores the default monitor and cursor position. For test fixtures.
void ResetForTests();

} // namespace win
