// Headless window manager: see WindowManager.h. This file holds what tests and the
// demo host observe and configure; the Win32 calls are in the Window*.cpp files by
// what they do, over the records in WindowState.h.
#include "win/WindowManager.h"
#include "win/WindowState.h"

#include <algorithm>

using namespace win::wm;

namespace win {

// The live log and not a copy: later window calls append to it, which can invalidate iterators and
// references to its elements. Use CallsOf for a snapshot.
const std::vector<CallRecord>& Calls()
{
    return S().calls;
}

std::vector<CallRecord> CallsOf(const std::string& function, HWND hwnd)
{
    // A null hwnd matches calls about any window, so it cannot be used to pick out calls that had
    // none.
    Lock lock(S().mutex);
    std::vector<CallRecord> out;
    for (auto& c : S().calls)
        if (c.function == function && (!hwnd || c.hwnd == hwnd))
            out.push_back(c);
    return out;
}

void ClearCalls()
{
    Lock lock(S().mutex);
    S().calls.clear();
}

const std::vector<MessageRecord>& Messages()
{
    return S().messages;
}

void ClearMessages()
{
    Lock lock(S().mutex);
    S().messages.clear();
}

// PostMessageW raises the counter and the pumped task lowers it before hooks and delivery, so a
// message being handled no longer counts.
size_t PendingPostedCount()
{
    Lock lock(S().mutex);
    return S().pendingPosted;
}

void SetMonitors(const std::vector<MonitorConfig>& monitors)
{
    Lock lock(S().mutex);
    // An empty list brings back the default monitor, so it cannot be used to simulate having none.
    S().monitors = monitors.empty() ? DefaultMonitors() : monitors;
}

std::vector<MonitorConfig> Monitors()
{
    Lock lock(S().mutex);
    return MonitorList();
}

std::vector<HWND> ZOrder()
{
    Lock lock(S().mutex);
    return S().zorder;
}

std::vector<HWND> AllWindows()
{
    Lock lock(S().mutex);
    // In order of creation and with child windows included, unlike ZOrder.
    return S().creation;
}

size_t WindowCount()
{
    Lock lock(S().mutex);
    return S().windows.size();
}

std::u16string ClassName(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->cls : std::u16string();
}

std::u16string WindowText(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->text : std::u16string();
}

HWND Owner(HWND h)
{
    Lock lock(S().mutex);
    Window* w = W(h);
    return w ? w->owner : nullptr;
}

void SetKeyDown(int vk, bool down)
{
    Lock lock(S().mutex);
    S().keys[vk] = down;
}

void SetMessageExtraInfo(LPARAM value)
{
    Lock lock(S().mutex);
    S().extraInfo = value;
}

// Registered classes and the handle counters are kept. Messages still waiting in the loop are not
// withdrawn; their tasks lower the pending count when they run.
void ResetForTests()
{
    Lock lock(S().mutex);
    auto& s = S();
    // The front is read anew each time, because destroying one window also removes its children
    // and owned windows. The logs are cleared last, since the destruction itself writes to them.
    while (!s.creation.empty())
        DestroyWindow(s.creation.front());
    s.hooks.clear();
    s.foreground = s.active = s.focus = s.capture = nullptr;
    s.cursor = POINT{};
    s.keys.clear();
    s.extraInfo = 0;
    s.monitors = DefaultMonitors();
    s.calls.clear();
    s.messages.clear();
}

} // namespace win
