// The player's sub-window registrations: kept per kind and recorded in order.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "log/Recording.h"

#include <map>
#include <mutex>

namespace {

// calls is the full history and current the latest window per kind. Both change under the one
// lock, so they stay in step.
struct SubWindowState
{
    std::mutex lock;
    std::vector<hostshell::RecordedPlayerSubWindow> calls;
    std::map<LONG, HWND> current;
};

SubWindowState& State()
{
    static SubWindowState s;
    return s;
}

} // namespace

// Removals are recorded too: setting kind 1 to a window and then to null leaves two calls and no
// current entry.
void NU_SetPlayerSubWindow(LONG lKind, HWND hWnd)
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.push_back({lKind, hWnd});
    records::Keep(s.calls);
    if (hWnd)
        s.current[lKind] = hWnd;
    else
        s.current.erase(lKind);
}

HWND NU_GetPlayerSubWindow(LONG lKind)
{
    return hostshell::PlayerSubWindow(lKind);
}

namespace hostshell {

std::vector<RecordedPlayerSubWindow> RecordedPlayerSubWindows()
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

// Uses find rather than operator[], so asking for an unknown kind adds no entry. The window is
// returned as registered, without a check that it still exists.
HWND PlayerSubWindow(LONG kind)
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    auto it = s.current.find(kind);
    return it == s.current.end() ? nullptr : it->second;
}

void ClearPlayerSubWindows()
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
    s.current.clear();
}

} // namespace hostshell
