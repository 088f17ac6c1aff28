// Test driver: see KPTestDriver.h.
#include "support/KPTestDriver.h"

#include "core/Clock.h"
#include "kp/KPStateView.h"
#include "win/WindowManager.h"

#include <deque>

namespace khtest {

namespace {

// Turns test actions into message records and delivers them to an element on the calling thread.
// Pointer actions first bring the cursor, and where needed the hover and the left-button state,
// into line with the action, then build a record with screen and client positions. Composite
// actions such as a click or a drag are built from the simpler ones. Steps for modal loops wait in
// one queue shared by all drivers, each tagged with the driver that added it.
struct ModalStep
{
    // Compared by address only and never dereferenced; the destructor uses it to pick out its own
    // steps.
    const void* owner;
    std::function<void()> run;
};

std::deque<ModalStep>& ModalSteps()
{
    // Allocated once and never deleted, so a driver destroyed during program exit still finds a
    // live queue.
    static auto* steps = new std::deque<ModalStep>;
    return *steps;
}

// Client coordinates: relative to the element's host window's client area.
POINT ClientPoint(IKPElement* element, LONG x, LONG y)
{
    POINT p{x, y};
    CComQIPtr<IKPFrame> frame(element);
    HWND host = nullptr;
    if (frame)
        frame->GetHostHwnd(&host);
    // Without a host window the point stays in screen pixels.
    if (host)
        ScreenToClient(host, &p);
    return p;
}

// Words 1 and 2 hold the screen position, 3 and 4 the client position, 5 the wheel delta and 6 the
// key flags. With a host client area at (100, 500), the point (420, 540) gives words 420, 540,
// 320, 40.
tagBaseArg MouseRecord(UINT id, IKPElement* element, LONG x, LONG y, LONG wheel = 0, LONG keys = 0)
{
    tagBaseArg a;
    a.uMsg = id;
    kp::msg::SetWord(&a, 1, x);
    kp::msg::SetWord(&a, 2, y);
    POINT p = ClientPoint(element, x, y);
    kp::msg::SetWord(&a, 3, p.x);
    kp::msg::SetWord(&a, 4, p.y);
    kp::msg::SetWord(&a, 5, wheel);
    kp::msg::SetWord(&a, 6, keys);
    return a;
}

// The left button goes down or up at (x, y); the key state follows, as it does for a user.
bool LeftButton(IKPElement* element, LONG x, LONG y, bool down)
{
    if (!element)
        return false;
    // Cursor and key state change before delivery, so a handler that queries them sees the same
    // state as the message carries.
    SetCursorPos(x, y);
    win::SetKeyDown(VK_LBUTTON, down);
    tagBaseArg a =
        MouseRecord(down ? KPMsg_LButtonDown : KPMsg_LButtonUp, element, x, y, 0, down ? MK_LBUTTON : 0);
    kp::input::DeliverMessage(element, &a);
    return true;
}

} // namespace

CComPtr<IKPElement> KPTestDriver::Find(std::u16string_view name) const
{
    if (m_root)
        return kp::inspect::FindByName(m_root, name);
    // With the same name in several windows, the first window listed wins.
    for (auto& w : kp::inspect::Windows())
        if (auto e = kp::inspect::FindByName(w, name))
            return e;
    return nullptr;
}

POINT KPTestDriver::CenterOf(IKPElement* element)
{
    // Stays all zero when there is no frame, which gives (0, 0). The overloads without coordinates
    // rely on this, as they ask for the centre before the null check.
    RECT r{};
    CComQIPtr<IKPFrame> frame(element);
    if (frame)
        frame->GetScreenRect(&r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool KPTestDriver::Enter(IKPElement* element)
{
    if (!element)
        return false;
    POINT c = CenterOf(element);
    SetCursorPos(c.x, c.y);
    kp::input::SetHover(element);
    return true;
}

bool KPTestDriver::Leave(IKPElement* element)
{
    if (!element)
        return false;
    // An element that is not hovered gets the leave message directly, and the current hover stays
    // where it is.
    if (kp::input::Hovered().Get() == element) {
        kp::input::SetHover(nullptr);
    } else {
        tagBaseArg a;
        a.uMsg = KPMsg_MouseLeave;
        kp::input::DeliverMessage(element, &a);
    }
    return true;
}

bool KPTestDriver::Move(IKPElement* element)
{
    POINT c = CenterOf(element);
    return Move(element, c.x, c.y);
}

bool KPTestDriver::Move(IKPElement* element, LONG x, LONG y)
{
    if (!element)
        return false;
    SetCursorPos(x, y);
    // Hover is set only when it changes, so repeated moves over one element do not enter it again.
    if (kp::input::Hovered().Get() != element)
        kp::input::SetHover(element);
    tagBaseArg a = MouseRecord(KPMsg_MouseMove, element, x, y);
    kp::input::DeliverMessage(element, &a);
    return true;
}

bool KPTestDriver::ButtonDown(IKPElement* element)
{
    POINT c = CenterOf(element);
    return ButtonDown(element, c.x, c.y);
}

bool KPTestDriver::ButtonDown(IKPElement* element, LONG x, LONG y)
{
    return LeftButton(element, x, y, true);
}

bool KPTestDriver::ButtonUp(IKPElement* element)
{
    POINT c = CenterOf(element);
    return ButtonUp(element, c.x, c.y);
}

bool KPTestDriver::ButtonUp(IKPElement* element, LONG x, LONG y)
{
    return LeftButton(element, x, y, false);
}

bool KPTestDriver::Click(IKPElement* element)
{
    if (!element)
        return false;
    // Holds a reference because a handler may drop the element on button down, and the button up
    // still needs it.
    CComPtr<IKPElement> keep(element);
    if (kp::input::Hovered().Get() != element)
        Enter(element);
    ButtonDown(element);
    return ButtonUp(element);
}

bool KPTestDriver::DoubleClick(IKPElement* element)
{
    if (!element)
        return false;
    CComPtr<IKPElement> keep(element);
    Click(element);
    POINT c = CenterOf(element);
    // The full order is down, up, double-click, up: the double-click message stands in for the
    // second down.
    tagBaseArg a = MouseRecord(KPMsg_LButtonDoubleClick, element, c.x, c.y, 0, MK_LBUTTON);
    kp::input::DeliverMessage(element, &a);
    return ButtonUp(element);
}

bool KPTestDriver::Wheel(IKPElement* element, LONG delta, LONG keyFlags)
{
    if (!element)
        return false;
    POINT c = CenterOf(element);
    SetCursorPos(c.x, c.y);
    tagBaseArg a = MouseRecord(KPMsg_MouseWheel, element, c.x, c.y, delta, keyFlags);
    kp::input::DeliverMessage(element, &a);
    return true;
}

bool KPTestDriver::Drag(IKPElement* element, LONG fromX, LONG fromY, LONG toX, LONG toY, int steps)
{
    if (!element)
        return false;
    CComPtr<IKPElement> keep(element);
    if (kp::input::Hovered().Get() != element)
        kp::input::SetHover(element);
    ButtonDown(element, fromX, fromY);
    // At least one step, which also keeps the division below from dividing by zero.
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the steps even: from 100 to 200 in 4 steps gives 125,
        // 150, 175, 200, so the last move lands exactly on the target.
        LONG x = fromX + (toX - fromX) * i / steps, y = fromY + (toY - fromY) * i / steps;
        SetCursorPos(x, y);
        tagBaseArg a = MouseRecord(KPMsg_MouseMove, element, x, y, 0, MK_LBUTTON);
        kp::input::DeliverMessage(element, &a);
    }
    return ButtonUp(element, toX, toY);
}

bool KPTestDriver::GestureDrag(IKPElement* element, LONG fromX, LONG fromY, LONG toX, LONG toY, int steps)
{
    if (!element)
        return false;
    CComPtr<IKPElement> keep(element);
    // Positions start at word 2 here, not word 1, so MouseRecord cannot build these records.
    auto send = [&](UINT id, LONG x, LONG y, LONG flags) {
        SetCursorPos(x, y);
        tagBaseArg a;
        a.uMsg = id;
        kp::msg::SetWord(&a, 2, x);
        kp::msg::SetWord(&a, 3, y);
        POINT p = ClientPoint(element, x, y);
        kp::msg::SetWord(&a, 4, p.x);
        kp::msg::SetWord(&a, 5, p.y);
        kp::msg::SetWord(&a, 6, flags);
        kp::input::DeliverMessage(element, &a);
    };
    steps = steps < 1 ? 1 : steps;
    send(KPMsg_DragStart, fromX, fromY, 1);
    send(KPMsg_Drag, fromX, fromY, 1);
    // Stops one short, since the end message carries the final point: 0 to 100 in 4 steps sends
    // updates at 25, 50 and 75, then the end at 100. One step sends no update.
    for (int i = 1; i < steps; ++i)
        send(KPMsg_Drag, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps, 2);
    send(KPMsg_Drag, toX, toY, 4);
    return true;
}

bool KPTestDriver::KeyDown(IKPElement* element, LONG vk, LONG flags)
{
    if (!element)
        return false;
    CComPtr<IKPElement> keep(element);
    tagBaseArg a;
    a.uMsg = KPMsg_KeyDown;
    kp::msg::SetWord(&a, 1, vk);
    kp::msg::SetWord(&a, 2, flags);
    kp::input::DeliverMessage(element, &a);
    // The window is looked up after the element has handled the key, and gets the same words under
    // another message id.
    if (CComPtr<IKPWnd> wnd = kp::inspect::WindowOf(element)) {
        tagBaseArg w = a;
        w.uMsg = KPMsg_WindowKey;
        kp::input::DeliverMessage(wnd, &w);
    }
    return true;
}

bool KPTestDriver::KeyUp(IKPElement* element, LONG vk, LONG flags)
{
    if (!element)
        return false;
    tagBaseArg a;
    a.uMsg = KPMsg_KeyUp;
    kp::msg::SetWord(&a, 1, vk);
    kp::msg::SetWord(&a, 2, flags);
    kp::input::DeliverMessage(element, &a);
    return true;
}

bool KPTestDriver::Key(IKPElement* element, LONG vk)
{
    CComPtr<IKPElement> keep(element);
    return KeyDown(element, vk) && KeyUp(element, vk);
}

BOOL KPTestDriver::Send(IKPElement* element, UINT message, std::initializer_list<LONG> words, LRESULT* result)
{
    if (!element)
        return FALSE;
    tagBaseArg a;
    a.uMsg = message;
    // Words count from 1, so {5, 7} sets word 1 to 5 and word 2 to 7.
    int n = 1;
    for (LONG w : words)
        kp::msg::SetWord(&a, n++, w);
    return kp::input::DeliverMessage(element, &a, result);
}

bool KPTestDriver::CloseWindow(IKPElement* window)
{
    // The system close box: WM_SYSCOMMAND SC_CLOSE through the window manager.
    return SysCommand(window, SC_CLOSE);
}

bool KPTestDriver::SysCommand(IKPElement* window, LONG code)
{
    CComQIPtr<IKPWnd> wnd(window);
    if (!wnd)
        return false;
    HWND h = nullptr;
    wnd->GetHwnd(&h);
    if (!h)
        return false;
    // SendMessageW returns after the window has processed the command; true means it was sent, not
    // that the window closed.
    SendMessageW(h, WM_SYSCOMMAND, static_cast<WPARAM>(code), 0);
    return true;
}

void KPTestDriver::OnModal(std::function<void()> step)
{
    ModalSteps().push_back(ModalStep{this, std::move(step)});
    // The callback captures nothing and reads the shared queue, so setting it again for each step
    // is harmless.
    kp::input::SetModalIdleStep([](IKPPopupWin*) {
        if (ModalSteps().empty())
            return false;
        // Taken off the queue before it runs, so a step that queues another or enters a nested
        // modal loop does not meet itself again.
        auto next = std::move(ModalSteps().front().run);
        ModalSteps().pop_front();
        next();
        return true;
    });
}

KPTestDriver::~KPTestDriver()
{
    auto& steps = ModalSteps();
    std::erase_if(steps, [this](const ModalStep& s) { return s.owner == this; });
    // The callback stays while another driver still has steps waiting.
    if (steps.empty())
        kp::input::SetModalIdleStep(nullptr);
}

void KPTestDriver::AdvanceClock(uint64_t ms)
{
    core::AdvanceClock(ms);
}

size_t KPTestDriver::PumpMessages()
{
    size_t total = 0;
    // A round may post new work, so rounds repeat until one runs nothing: 3, then 1, then 0
    // returns 4. The limit of 1000 rounds ends the loop when tasks keep reposting themselves.
    for (int i = 0; i < 1000; ++i) {
        size_t n = core::RunPending();
        if (!n)
            break;
        total += n;
    }
    return total;
}

} // namespace khtest
