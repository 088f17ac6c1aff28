/*
 * Plays the pointer for script steps: it searches the framework's windows for a named element,
 * works out its screen centre and feeds in cursor, hover and mouse records. MoveOver and Click go
 * through PointAt first, so cursor and hover already match when the message is delivered.
 * WaitUntil instead alternates a caller's test with slices of host time.
 */
#include "nuvaro-host/StepInput.h"

#include "kp/KPStateView.h"
#include "win/WindowManager.h"

namespace host {
namespace {

// Words 1 and 2 hold the screen point, words 3 and 4 the host window's client point, or the screen
// point again when there is no host window.
tagBaseArg MouseRecord(UINT id, IKPElement* element, POINT pt)
{
    tagBaseArg a;
    a.uMsg = id;
    kp::msg::SetWord(&a, 1, pt.x);
    kp::msg::SetWord(&a, 2, pt.y);
    HWND hHost = nullptr;
    if (CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(element))
        frame->GetHostHwnd(&hHost);
    if (hHost)
        ScreenToClient(hHost, &pt);
    kp::msg::SetWord(&a, 3, pt.x);
    kp::msg::SetWord(&a, 4, pt.y);
    return a;
}

} // namespace

CComPtr<IKPElement> FindInWindows(std::u16string_view name)
{
    for (auto& w : kp::inspect::Windows())
        if (auto e = kp::inspect::FindByName(w, name))
            return e;
    return nullptr;
}

CComPtr<IKPElement> WindowWith(std::u16string_view name)
{
    for (auto& w : kp::inspect::Windows())
        if (kp::inspect::FindByName(w, name))
            return CComPtr<IKPElement>(w.p);
    return nullptr;
}

POINT CenterOf(IKPElement* element)
{
    // Stays zero for an element without IKPFrame, which gives the centre (0, 0).
    RECT r{};
    if (CComQIPtr<IKPFrame> frame = static_cast<IUnknown*>(element))
        frame->GetScreenRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void PointAt(IKPElement* element)
{
    const POINT c = CenterOf(element);
    SetCursorPos(c.x, c.y);
    kp::input::SetHover(element);
}

void MoveOver(IKPElement* element)
{
    PointAt(element);
    tagBaseArg move = MouseRecord(KPMsg_MouseMove, element, CenterOf(element));
    kp::input::DeliverMessage(element, &move);
}

void PointAway()
{
    kp::input::SetHover(nullptr);
}

bool WaitUntil(const std::function<bool()>& done, uint64_t ms, const HostWait& wait)
{
    constexpr uint64_t kSliceMs = 50;
    // Whole slices only, so 120 ms runs three slices, 150 ms; a condition already true costs no
    // host time.
    for (uint64_t waited = 0; !done() && waited < ms; waited += kSliceMs)
        wait(kSliceMs);
    return done();
}

void Click(IKPElement* element)
{
    if (!element)
        return;
    PointAt(element);
    const POINT c = CenterOf(element);
    // The key state changes before each message, so a handler that reads it sees the button as the
    // message says.
    win::SetKeyDown(VK_LBUTTON, true);
    tagBaseArg down = MouseRecord(KPMsg_LButtonDown, element, c);
    kp::input::DeliverMessage(element, &down);
    win::SetKeyDown(VK_LBUTTON, false);
    tagBaseArg up = MouseRecord(KPMsg_LButtonUp, element, c);
    kp::input::DeliverMessage(element, &up);
}

} // namespace host
