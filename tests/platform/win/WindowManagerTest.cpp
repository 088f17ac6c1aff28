// The window-manager stand-in: handles, styles, owners, geometry, z-order,
// activation, properties, monitors, posted messages and hooks.
#include "win/WindowManager.h"

#include "core/Clock.h"
#include "core/NRAssert.h"
#include "log/LogWriter.h"
#include "log/Recording.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

// One message as the window procedure received it. The handle is kept as a plain value, so entries
// can still be matched after their window is gone.
struct Seen
{
    HWND h;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// Shared by all windows of class TestWnd. SetUp empties it, and tests empty it again after their
// preparations when only later messages should count.
std::vector<Seen> g_seen;

// Notes the message before the default handling runs. That handling can send further messages, as
// WM_CLOSE does when it destroys the window, so this order keeps the list in order of arrival.
LRESULT RecordingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    g_seen.push_back(Seen{h, msg, wp, lp});
    return DefWindowProcW(h, msg, wp, lp);
}

// Also works for a destroyed window: handles are not reused, so an old handle cannot pick up the
// messages of a newer window.
size_t CountOf(HWND h, UINT msg)
{
    size_t n = 0;
    for (auto& s : g_seen)
        n += s.h == h && s.msg == msg;
    return n;
}

// Starts each test with no windows and an empty message list, on a clock that moves only by hand.
// Posted messages wait until a test calls core::RunPending, so what happens before and after
// delivery can be checked separately.
class WindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        g_seen.clear();
        // A function-local static registers the class once per process, at the first SetUp. Later
        // tests reuse it, so the fixture relies on ResetForTests leaving window classes in place.
        static bool registered = [] {
            WNDCLASSEXW wc;
            wc.lpfnWndProc = &RecordingProc;
            wc.lpszClassName = u"TestWnd";
            return RegisterClassExW(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        // Work still queued runs while the windows it is meant for exist; only then are they
        // cleared away. In the other order it could reach into the next test.
        core::RunPending();
        win::ResetForTests();
    }
    // Makes a top-level window that starts hidden, since the default style lacks WS_VISIBLE. For
    // such a window the parent argument of CreateWindowExW names the owner.
    HWND Top(int x = 0, int y = 0, int cx = 100, int cy = 100, DWORD style = WS_POPUP, DWORD ex = 0,
             HWND owner = nullptr)
    {
        return CreateWindowExW(ex, u"TestWnd", u"t", style, x, y, cx, cy, owner, nullptr, nullptr, nullptr);
    }
};

TEST_F(WindowManager, HandlesAreUniqueSmallAndDeadAfterDestroy)
{
    HWND a = Top(), b = Top();
    EXPECT_NE(a, b);
    // The upper half must be empty because handles also travel through 32-bit LONG values, as when
    // GWL_HWNDPARENT sets an owner; a wider handle would be cut there.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) >> 32, 0u);
    EXPECT_TRUE(IsWindow(a));
    EXPECT_EQ(CountOf(a, WM_CREATE), 1u);
    EXPECT_TRUE(DestroyWindow(a));
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(DestroyWindow(a));
    // Still one after the second DestroyWindow: a dead handle is refused before any message is
    // sent.
    EXPECT_EQ(CountOf(a, WM_DESTROY), 1u);
    HWND c = Top();
    EXPECT_NE(c, a); // handles are not reused
    RECT r{};
    EXPECT_FALSE(GetWindowRect(a, &r));
    EXPECT_FALSE(ShowWindow(a, SW_SHOW));
    EXPECT_FALSE(PostMessageW(a, WM_USER, 0, 0));
}

TEST_F(WindowManager, OwnedAndChildWindowsGoWithTheirOwner)
{
    HWND owner = Top();
    HWND owned = Top(0, 0, 10, 10, WS_POPUP, 0, owner);
    // With WS_CHILD the same argument that named an owner above now names the parent, and the
    // position counts from that parent's corner.
    HWND child = CreateWindowExW(0, u"TestWnd", u"c", WS_CHILD | WS_VISIBLE, 5, 6, 20, 20, owned, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), owner); // a pop-up's parent is its owner
    EXPECT_EQ(GetParent(child), owned);
    EXPECT_TRUE(IsChild(owned, child));
    EXPECT_EQ(GetAncestor(child, GA_ROOT), owned);
    // GA_ROOT climbs parents only and stops at the pop-up; GA_ROOTOWNER goes on through owners and
    // ends one window further up.
    EXPECT_EQ(GetAncestor(child, GA_ROOTOWNER), owner);
    // Children are placed in their parent's client area.
    SetWindowPos(owned, nullptr, 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT r{};
    GetWindowRect(child, &r);
    // The parent's corner (100, 200) plus the child's (5, 6) gives (105, 206), and the 20 x 20
    // size gives the far corner. The child moved without a call of its own.
    EXPECT_EQ(r, (RECT{105, 206, 125, 226}));
    // GWL_HWNDPARENT changes the owner; an ownership loop is refused.
    HWND other = Top();
    SetWindowLongW(owned, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<uintptr_t>(other)));
    EXPECT_EQ(GetWindow(owned, GW_OWNER), other);
    SetWindowLongW(other, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<uintptr_t>(owned)));
    // "other" already owns "owned", so the reverse link would close a circle. The call leaves the
    // owner as it was, which is none.
    EXPECT_EQ(GetWindow(other, GW_OWNER), nullptr);
    // Ownership was moved above, so this takes "owned" with it, and "owned" takes its child. The
    // first owner no longer has a tie to them and survives.
    DestroyWindow(other);
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(IsWindow(owner));
}

TEST_F(WindowManager, SetWindowPosMovesSizesAndOrdersWithItsFlags)
{
    HWND a = Top(0, 0, 100, 50), b = Top(), c = Top();
    // The list runs from front to back, and a new window goes to the front: the last one made
    // comes first.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{c, b, a}));
    g_seen.clear();
    SetWindowPos(a, nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(a, &r);
    // Rectangles hold edges, not sizes: 10 + 300 = 310 and 20 + 200 = 220.
    EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
    EXPECT_EQ(CountOf(a, WM_MOVE), 1u);
    EXPECT_EQ(CountOf(a, WM_SIZE), 1u);
    // The null second argument equals HWND_TOP, but SWP_NOZORDER makes it ignored, so the window
    // stays at the back.
    EXPECT_EQ(win::ZOrder().back(), a);
    // NOSIZE keeps the size, NOMOVE the position.
    SetWindowPos(a, nullptr, 0, 0, 1, 1, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(a, &r);
    EXPECT_EQ(r, (RECT{0, 0, 300, 200}));
    // Behind a given window, then top-most above every other window.
    SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // The second argument is the window to go behind, so "a" lands directly after "c" and ahead of
    // "b".
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{c, a, b}));
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_TRUE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_EQ(win::ZOrder().front(), b); // a normal window stays below the top-most band
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    EXPECT_FALSE(GetWindowLongW(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Every call is in the log with its arguments.
    auto calls = win::CallsOf("SetWindowPos", b);
    // The log is kept per window: only the two calls on "b" count. The arguments start after the
    // window itself, so index 0 is the insert-after handle, with -1 for HWND_TOPMOST, and index 5
    // holds the flags.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args[0], -1);
    EXPECT_EQ(calls[0].args[5], static_cast<LONG_PTR>(SWP_NOSIZE | SWP_NOMOVE));
}

TEST_F(WindowManager, OwnedWindowsStayAboveTheirOwnerAndComeUpWithIt)
{
    HWND owner = Top();
    HWND first = Top(0, 0, 10, 10, WS_POPUP, 0, owner);
    HWND second = Top(0, 0, 10, 10, WS_POPUP, 0, owner);
    HWND nested = Top(0, 0, 10, 10, WS_POPUP, 0, first);
    HWND other = Top();
    // "nested" belongs to "first" but stands above "second" as well, because it was made later.
    // Ownership only demands a place above the owner, not next to it.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{other, nested, second, first, owner}));
    // The owner to the top: its owned windows come with it, above it, in their own order.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{nested, second, first, owner, other}));
    BringWindowToTop(other);
    SetForegroundWindow(owner);
    // Activating the owner raises the whole group, just as HWND_TOP did, although "other" had been
    // brought to the front in between.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{nested, second, first, owner, other}));
    // Behind another window or to the bottom: still under its owned windows.
    SetWindowPos(owner, other, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // The owner is asked to go directly behind "other", yet its owned windows come between them:
    // the group moves as one, with the owner as its lowest member.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{other, nested, second, first, owner}));
    SetWindowPos(owner, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{other, nested, second, first, owner}));
    // An owned window sent below its owner stops just above it.
    SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{other, nested, first, second, owner}));
    // Told not to keep the owner order, the window alone goes just where it is put.
    SetWindowPos(first, owner, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    // Only "first" moved, to a place below its own owner. Its owned window "nested" stayed in
    // front. The next call on the owner, without the flag, pulls "first" back above it.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{other, nested, second, owner, first}));
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{nested, second, first, owner, other}));
    // A top-most owner keeps its owned windows above it, in the top-most band.
    HWND tip = Top(0, 0, 10, 10, WS_POPUP, 0, other);
    SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // HWND_TOP lifts a normal group only to the top of the normal band, so all four of its windows
    // stay behind "tip" and "other".
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{tip, other, nested, second, first, owner}));
    DestroyWindow(first);
    // "nested" went with its owner "first". "second" has the same owner as "first" but not "first"
    // itself as owner, so it stays.
    EXPECT_EQ(win::ZOrder(), (std::vector<HWND>{tip, other, second, owner}));
}

TEST_F(WindowManager, ShowWindowMinimisesMaximisesAndRestoresThePlacement)
{
    HWND h = Top(50, 60, 400, 300, WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(IsWindowVisible(h));
    // The result tells whether the window was visible before the call, not whether the call
    // worked: false on this first show, true for the SW_HIDE at the end.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetForegroundWindow(), h);
    EXPECT_EQ(CountOf(h, WM_SHOWWINDOW), 1u);
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(h));
    RECT r{};
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{0, 0, 1920, 1040})); // the work area
    WINDOWPLACEMENT wp;
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // While the window is maximised its placement still holds the normal rectangle, 50 + 400 = 450
    // and 60 + 300 = 360. SW_RESTORE goes back to exactly this.
    EXPECT_EQ(wp.rcNormalPosition, (RECT{50, 60, 450, 360}));
    ShowWindow(h, SW_RESTORE);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, (RECT{50, 60, 450, 360}));
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    // A minimised window still counts as visible; being minimised and being hidden are separate
    // states.
    EXPECT_TRUE(IsWindowVisible(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    // A placement with show command 1 applies its normal rectangle.
    wp = WINDOWPLACEMENT{};
    // The Windows interface has the caller fill in the structure's size before passing it, and the
    // reset just above cleared whatever was there.
    wp.length = sizeof wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = RECT{1, 2, 201, 102};
    SetWindowPlacement(h, &wp);
    GetWindowRect(h, &r);
    EXPECT_EQ(r, wp.rcNormalPosition);
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
}

TEST_F(WindowManager, ActivationFocusAndCapture)
{
    HWND owner = Top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW);
    HWND tool = Top(0, 0, 10, 10, WS_POPUP, 0, owner);
    ShowWindow(owner, SW_SHOW);
    // Shows the window without handing it activation, so foreground and focus stay with the owner.
    // The plain SW_SHOW further down is what moves them.
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    EXPECT_EQ(GetForegroundWindow(), owner);
    EXPECT_EQ(GetFocus(), owner);
    ShowWindow(tool, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), tool);
    // The owner is told both when it gains activation and when the tool window takes it away,
    // hence at least two messages.
    ASSERT_GE(CountOf(owner, WM_ACTIVATE), 2u);
    // Hiding the active window hands activation back to its owner.
    ShowWindow(tool, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    // A disabled window takes no focus.
    EnableWindow(tool, FALSE);
    EXPECT_FALSE(IsWindowEnabled(tool));
    // The refused call returns null and leaves the focus with the owner.
    EXPECT_EQ(SetFocus(tool), nullptr);
    EXPECT_EQ(GetFocus(), owner);
    EXPECT_TRUE(EnableWindow(tool, TRUE)); // it was disabled
    SetCapture(tool);
    EXPECT_EQ(GetCapture(), tool);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // The message comes when the window loses the capture, not when it takes it, so one capture
    // and release makes one message.
    EXPECT_EQ(CountOf(tool, WM_CAPTURECHANGED), 1u);
    SetCursorPos(12, 34);
    POINT p{};
    GetCursorPos(&p);
    EXPECT_EQ(p, (POINT{12, 34}));
}

TEST_F(WindowManager, PropertiesByName)
{
    HWND h = Top();
    int object = 0;
    EXPECT_TRUE(SetPropW(h, u"KINOHALLPLAYER_DLG_OBJECT", &object));
    // The property holds the bare pointer and gives the same one back. It owns nothing, and the
    // object must outlive the entry; here the property is removed before the local goes out of
    // scope.
    EXPECT_EQ(GetPropW(h, u"KINOHALLPLAYER_DLG_OBJECT"), &object);
    EXPECT_EQ(GetPropW(h, u"OTHER"), nullptr);
    EXPECT_EQ(RemovePropW(h, u"KINOHALLPLAYER_DLG_OBJECT"), &object);
    EXPECT_EQ(GetPropW(h, u"KINOHALLPLAYER_DLG_OBJECT"), nullptr);
    EXPECT_FALSE(SetPropW(nullptr, u"X", &object));
}

TEST_F(WindowManager, MonitorsAndWorkAreasAreConfigurable)
{
    win::MonitorConfig left, right;
    left.rcMonitor = RECT{0, 0, 1920, 1080};
    left.rcWork = RECT{0, 0, 1920, 1040};
    left.primary = true;
    right.rcMonitor = RECT{1920, 0, 3200, 1024};
    right.rcWork = RECT{1920, 0, 3200, 1000};
    // Two monitors side by side: the right one starts at x = 1920, where the left one ends, and
    // the work areas leave out a strip at the bottom of each.
    win::SetMonitors({left, right});
    HWND h = Top(2000, 100, 300, 200);
    MONITORINFO mi;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi));
    EXPECT_EQ(mi.rcWork, right.rcWork);
    // Zero means that the primary flag is not set: the window at x = 2000 is on the right monitor.
    EXPECT_EQ(mi.dwFlags, 0u);
    // Mostly on the left monitor: the left one.
    SetWindowPos(h, nullptr, 1700, 0, 300, 200, SWP_NOZORDER);
    GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi);
    // The window spans x from 1700 to 2000, with 220 columns on the left monitor and 80 on the
    // right, so the larger share decides.
    EXPECT_EQ(mi.rcMonitor, left.rcMonitor);
    // Off every monitor: nearest, primary or none as asked.
    RECT far{5000, 5000, 5100, 5100};
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    GetMonitorInfoW(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), &mi);
    // From (5000, 5000) the right monitor is 1800 across and 3976 down away, the left one 3080 and
    // 3920. The right one is nearer although its lower edge lies higher.
    EXPECT_EQ(mi.rcMonitor, right.rcMonitor);
    // Rectangles at the ends of the 32-bit range neither overflow nor lose their monitor.
    RECT extreme{INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1};
    // The distance from INT32_MIN to a monitor does not fit in 32 bits, so the search must
    // calculate in a wider type.
    EXPECT_NE(MonitorFromRect(&extreme, MONITOR_DEFAULTTONEAREST), nullptr);
    SetWindowPos(h, nullptr, INT32_MAX - 5, 0, 100, 10, SWP_NOZORDER);
    RECT big{};
    GetWindowRect(h, &big);
    // The left edge is INT32_MAX - 5 and the width 100, so the sum would overflow; the right edge
    // is held at INT32_MAX instead.
    EXPECT_EQ(big.right, INT32_MAX);
    EXPECT_NE(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), nullptr);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work, left.rcWork);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
}

std::vector<UINT> g_hooked;
// A hook procedure gets no context argument, so the handle that it passes on to CallNextHookEx has
// to be a global.
HHOOK g_hook = nullptr;
// Notes the number of each message as it is taken from the queue. The MSG behind lp belongs to the
// caller, so only the number is copied out.
LRESULT GetMessageHook(int code, WPARAM wp, LPARAM lp)
{
    auto* m = reinterpret_cast<MSG*>(lp);
    // PM_REMOVE marks a message really being taken. Without this test a message that is first
    // peeked at and then removed could be noted twice.
    if (code == HC_ACTION && wp == PM_REMOVE)
        g_hooked.push_back(m->message);
    return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(WindowManager, PostedMessagesWaitForTheLoopAndPassTheHooks)
{
    HWND h = Top();
    g_hooked.clear();
    g_hook = SetWindowsHookExW(WH_GETMESSAGE, &GetMessageHook, nullptr, 0);
    g_seen.clear();
    EXPECT_TRUE(PostMessageW(h, WM_COMMAND, 111, 0));
    // Posting only queues: the window procedure has seen nothing and one message is pending until
    // core::RunPending delivers it.
    EXPECT_EQ(CountOf(h, WM_COMMAND), 0u);
    EXPECT_EQ(win::PendingPostedCount(), 1u);
    core::RunPending();
    EXPECT_EQ(CountOf(h, WM_COMMAND), 1u);
    EXPECT_EQ(g_seen.back().wp, 111u);
    EXPECT_EQ(g_hooked, (std::vector<UINT>{WM_COMMAND}));
    EXPECT_TRUE(win::Messages().back().posted);
    // A window destroyed before the loop runs gets nothing.
    PostMessageW(h, WM_USER + 1, 0, 0);
    // Destroyed while its message is still queued. The following run must drop that message
    // instead of calling the procedure of a dead window.
    DestroyWindow(h);
    core::RunPending();
    EXPECT_EQ(CountOf(h, WM_USER + 1), 0u);
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
    // Sent messages arrive at once; WM_CLOSE destroys by default.
    HWND k = Top();
    // SendMessageW bypasses the queue and returns only after the handling is done, so the window
    // is gone without running the loop.
    SendMessageW(k, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(k));
}

TEST_F(WindowManager, WindowTextClassAndLongs)
{
    HWND h = CreateWindowExW(WS_EX_TOOLWINDOW, u"TestWnd", u"playerShadow", WS_POPUP, 0, 0, 1, 1, nullptr,
                             nullptr, nullptr, nullptr);
    WCHAR buffer[64];
    EXPECT_EQ(GetWindowTextW(h, buffer, 64), 12);
    EXPECT_EQ(std::u16string(buffer), u"playerShadow");
    // Five units leave room for "play" and the terminator, and the result counts only the
    // characters copied.
    EXPECT_EQ(GetWindowTextW(h, buffer, 5), 4); // cut to the buffer
    SetWindowTextW(h, u"x");
    EXPECT_EQ(win::WindowText(h), u"x");
    EXPECT_EQ(GetClassNameW(h, buffer, 64), 7);
    EXPECT_EQ(FindWindowW(u"TestWnd", u"x"), h);
    LONG ex = GetWindowLongW(h, GWL_EXSTYLE);
    SetWindowLongW(h, GWL_EXSTYLE, ex | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_EXSTYLE)),
              WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT);
    SetWindowLongPtrW(h, GWLP_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 42);
    // A transparent window is not hit by the pointer.
    ShowWindow(h, SW_SHOWNOACTIVATE);
    // The window was made 1 x 1 and must be shown and enlarged to cover (10, 10); otherwise the
    // empty result below could come from its size and not from the transparent style.
    SetWindowPos(h, nullptr, 0, 0, 50, 50, SWP_NOZORDER);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), nullptr);
    SetWindowLongW(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), h);
}

// Keeps WS_DISABLED off whatever is asked and notes each change it is told of.
std::vector<STYLESTRUCT> g_styleChanges;
// WM_STYLECHANGING arrives before the new style is stored, and lp points to a structure that the
// window may alter; what it leaves in styleNew is what takes effect. WM_STYLECHANGED comes
// afterwards and only reports, so its structure is copied for the test to read later.
LRESULT StyleKeepingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_STYLECHANGING && wp == static_cast<WPARAM>(GWL_STYLE))
        reinterpret_cast<STYLESTRUCT*>(lp)->styleNew &= ~WS_DISABLED;
    if (msg == WM_STYLECHANGED)
        g_styleChanges.push_back(*reinterpret_cast<const STYLESTRUCT*>(lp));
    return DefWindowProcW(h, msg, wp, lp);
}

TEST_F(WindowManager, StyleChangesAreAnnouncedAndTheWindowMayAmendThem)
{
    static bool registered = [] {
        WNDCLASSEXW wc;
        wc.lpfnWndProc = &StyleKeepingProc;
        wc.lpszClassName = u"StyleKeepingWnd";
        return RegisterClassExW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    g_styleChanges.clear();
    HWND h = CreateWindowExW(0, u"StyleKeepingWnd", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    // Returns the style before the change. WS_DISABLED is asked for but removed by the window
    // procedure, so the style read back next is WS_CHILD alone.
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongW(h, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_DISABLED))),
              WS_POPUP);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(h, GWL_STYLE)), WS_CHILD);
    SetWindowLongW(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    SetWindowLongPtrW(h, GWLP_USERDATA, 7); // not a style: nothing announced
    // One entry for the style and one for the extended style; creating the window announced none,
    // and neither did the user data.
    ASSERT_EQ(g_styleChanges.size(), 2u);
    EXPECT_EQ(g_styleChanges[0].styleOld, WS_POPUP);
    EXPECT_EQ(g_styleChanges[0].styleNew, WS_CHILD);
    EXPECT_EQ(g_styleChanges[1].styleOld, 0u);
    EXPECT_EQ(g_styleChanges[1].styleNew, WS_EX_TOOLWINDOW);
}

TEST_F(WindowManager, WindowsCarryTheirBigAndSmallIcons)
{
    HWND h = Top();
    // These handles belong to no loaded icon. The window only stores them and hands them back, so
    // two different non-zero values are enough.
    HICON big = reinterpret_cast<HICON>(uintptr_t(0x30010)),
          small = reinterpret_cast<HICON>(uintptr_t(0x30020));
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageW(h, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    // Without a small icon ICON_SMALL2 falls back on the big one; ICON_SMALL does not.
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(big));
    SendMessageW(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
    // Setting returns the icon it replaces.
    EXPECT_EQ(SendMessageW(h, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessageW(h, WM_GETICON, ICON_BIG, 0), 0);
    // The first window still has its small icon at this point, while a new one has none.
    EXPECT_EQ(SendMessageW(Top(), WM_GETICON, ICON_SMALL, 0), 0); // per window
}

} // namespace

// Outside tests (recording off) every record keeps only its last entries, so
// a host that runs for days does not grow; tests switch recording on.
TEST(Recording, OffKeepsASmallRingOfEachRecord)
{
    ASSERT_TRUE(records::IsRecording()); // the test support switched it on
    // The records are emptied after switching over, so entries kept earlier under full recording
    // do not count towards the limits.
    records::SetRecording(false);
    win::ClearCalls();
    logwriter::ClearLines();
    core::ClearAssertRecords();
    for (int i = 0; i < 1000; ++i) {
        // The handle belongs to no window, so the post fails, but the call is noted first. This
        // fills the call log without needing a window.
        PostMessageW(reinterpret_cast<HWND>(0x1), WM_USER, WPARAM(i), 0); // recorded, then refused
        logwriter::WriteLine(u"", u"Test", 1, u"f", i, u"fn", u"line");
        core::NRAssert(u"x", u"f", i);
    }
    // The sizes are taken before recording is switched on again, and recording comes back on
    // before any check, since the other tests in this program expect full logs.
    const size_t calls = win::Calls().size(), lines = logwriter::Lines().size(),
                 asserts = core::AssertRecords().size();
    records::SetRecording(true);
    // For the calls only the bounds are checked, at least one entry and at most kRing. The lines
    // and asserts must fill the ring exactly after 1000 entries each.
    EXPECT_LE(calls, records::kRing);
    EXPECT_GE(calls, 1u);
    EXPECT_EQ(lines, records::kRing);
    EXPECT_EQ(asserts, records::kRing);
    EXPECT_EQ(logwriter::Lines().back().line, 999); // the newest are the ones kept
    for (int i = 0; i < 100; ++i)
        logwriter::WriteLine(u"", u"Test", 1, u"f", i, u"fn", u"line");
    // With recording on nothing is dropped: the entries left in the ring stay and the 100 new ones
    // are added to them.
    EXPECT_EQ(logwriter::Lines().size(), records::kRing + 100);
}
