// The host hears whether a control-bar pop-up is shown; the calls are recorded in order.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "log/Recording.h"

#include <mutex>

namespace {

struct PopWndState
{
    std::mutex lock;
    std::vector<bool> calls;
};

PopWndState& State()
{
    static PopWndState s;
    return s;
}

} // namespace

void SetCtrlPopWndVisible(bool bVisible)
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.push_back(bVisible);
    records::Keep(s.calls);
}

namespace hostshell {

std::vector<bool> RecordedCtrlPopWndVisible()
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.calls;
}

void ClearCtrlPopWndVisible()
{
    auto& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.calls.clear();
}

} // namespace hostshell
