/*
 * Drives CRVKPWindow through a small test subclass, from creation out of a layout through closing,
 * timers, posted messages, modal running and centring to its answers when it has no window.
 * UITestWnd builds a root window with one button. CTestWindow::Create passes that layout to
 * CreateFromLayout and then calls ListenWindowEvents, and its overridden hooks record what reaches
 * them in public members. The tests act through the driver, the manual clock or direct calls and
 * then compare those records. Timer and element totals are compared with the baselines the fixture
 * took before the test.
 */
#include "ToolkitFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "toolkit/RVKPWindow.h"
#include "toolkit/UIElement.h"

#include <vector>

namespace {

// A pop-up (or normal) window with one named button.
class UITestWnd : public nu_meta::kp::UIElement
{
public:
    explicit UITestWnd(bool bPopup) : m_bPopup(bPopup) {}
    CComPtr<IKPButton> m_btnOk;

protected:
    BOOL BuildTree(IKPElement* pParent) override
    {
        CComPtr<IKPWnd> wnd;
        // Both branches end in the same IKPWnd pointer, so the sizing, naming and button code
        // below is shared. The kind still matters to callers: DoModal fails on the normal window.
        if (m_bPopup) {
            CComPtr<IKPPopupWin> popup;
            if (!Util::KP::CreatePopupWin(&popup))
                return FALSE;
            wnd = popup.p;
        } else {
            CComPtr<IKPNormalWindow> normal;
            if (!Util::KP::CreateWnd(&normal))
                return FALSE;
            wnd = normal.p;
        }
        m_pRoot = wnd.p;
        CUIElementScope scope(wnd, pParent);
        Util::KP::SetSize(wnd, 400, 300);
        Util::KP::SetName(wnd, u"TestWnd");
        if (!Util::KP::CreateButton(&m_btnOk))
            return FALSE;
        // Locals are destroyed in reverse order, so the button's scope closes before the window's
        // and its update batch lies inside the parent's.
        CUIElementScope s(m_btnOk, wnd);
        Util::KP::SetSize(m_btnOk, 80, 30);
        Util::KP::SetName(m_btnOk, u"btnOk");
        return TRUE;
    }

private:
    bool m_bPopup;
};

class CTestWindow : public CRVKPWindow
{
public:
    explicit CTestWindow(bool bPopup = true) : m_bPopup(bPopup) {}
    void Create(HWND hWndParent) override
    {
        CreateFromLayout(hWndParent, MakeLayout<UITestWnd>(m_bPopup));
        // Runs on every Create, so a window made again after Destroy has its events subscribed
        // again too.
        ListenWindowEvents();
    }
    // The veto switch: with FALSE, OnKPEvent_Close puts bCancelClose into the event data and a
    // close through the driver leaves the window alive.
    BOOL OnUserClose() override { return m_bAllowClose; }
    void OnKPEvent_Destroy(INRData* pData) override
    {
        // Counts the call and then still runs the base handler, so the teardown being tested is
        // the real one.
        ++m_nDestroyed;
        CRVKPWindow::OnKPEvent_Destroy(pData);
    }
    HRESULT OnTimer(UINT nTimerId) override
    {
        m_timers.push_back(nTimerId);
        return 0;
    }
    int OnWndMessage935(tagBaseArg*, BOOL*, LRESULT*, BOOL*) override
    {
        // Returning 7 lets a test tell this hook's answer from the 0 that OnMessage gives when the
        // hook is not reached.
        ++m_n935;
        return 7;
    }
    HRESULT OnPostMessage(LONG_PTR lValue) override
    {
        m_posted.push_back(lValue);
        return 0;
    }

    bool m_bPopup;
    BOOL m_bAllowClose = TRUE;
    int m_nDestroyed = 0;
    int m_n935 = 0;
    // Timer ids in the order they fired. An id appears once per firing, so a repeated interval
    // would show up as a repeated entry.
    std::vector<UINT> m_timers;
    std::vector<LONG_PTR> m_posted;
};

class RVKPWindowTest : public ToolkitTest
{
};

TEST_F(RVKPWindowTest, CreatedWindowClosesAndIsDestroyedOnceWithEverythingReleased)
{
    HWND hOwner =
        CreateWindowExW(0, u"Owner", u"", WS_OVERLAPPED, 0, 0, 500, 400, nullptr, nullptr, nullptr, nullptr);
    {
        // The wrapper and the local data and callback pointers die at the end of this block,
        // before the live element count is compared, so references they hold cannot distort it.
        CTestWindow wnd;
        // Handlers are bound from construction on, before there is any window.
        EXPECT_TRUE(wnd.AreHandlersBound());
        wnd.Create(hOwner);
        ASSERT_TRUE(wnd.GetKPWnd());
        // Kept in a local because the wrapper's own handle is null after the close, while IsWindow
        // still has to be asked about the old one.
        HWND hWnd = wnd.GetHWND();
        ASSERT_TRUE(hWnd);
        EXPECT_EQ(win::Owner(hWnd), hOwner);
        wnd.SetInterval(5, 100);
        wnd.SetTimeout(6, 50);
        // One interval and one timeout add two to the global timer total.
        EXPECT_EQ(NRTimer::TimerCount(), m_nTimersAtStart + 2);

        // The post-message callback sits in the window's data bag.
        CComPtr<INRData> data;
        wnd.GetKPWnd()->GetData(&data);
        ASSERT_TRUE(data);
        CComPtr<IKPPostMessageCallback> callback;
        EXPECT_EQ(data->GetInterfaceW(u"PostMessageCallback", IidOf<IKPPostMessageCallback>(),
                                      reinterpret_cast<void**>(&callback)),
                  S_OK);
        wnd.GetKPWnd()->PostCallbackMessage(42);
        khtest::KPTestDriver::PumpMessages();
        EXPECT_EQ(wnd.m_posted, std::vector<LONG_PTR>{42});

        wnd.ShowWindow(SW_SHOW);
        EXPECT_TRUE(wnd.IsWindowVisible());
        EXPECT_TRUE(m_driver.CloseWindow(wnd.GetKPWnd()));
        EXPECT_EQ(wnd.m_nDestroyed, 1);
        EXPECT_FALSE(wnd.GetKPWnd());
        EXPECT_FALSE(wnd.GetHWND());
        EXPECT_FALSE(IsWindow(hWnd));
        EXPECT_FALSE(wnd.AreHandlersBound());
        // Closing dropped both timers without a call to EraseTimer, so advancing the clock by 1000
        // further down fires nothing.
        EXPECT_EQ(NRTimer::TimerCount(), m_nTimersAtStart);
        // The listener lost its methods: a late framework call reaches nobody.
        EXPECT_EQ(callback->OnPostMessage(1), E_NOTIMPL);
        EXPECT_EQ(wnd.m_posted.size(), 1u);
        khtest::KPTestDriver::AdvanceClock(1000);
        EXPECT_TRUE(wnd.m_timers.empty());
        wnd.Destroy(); // nothing left to destroy
        EXPECT_EQ(wnd.m_nDestroyed, 1);
    }
    DestroyWindow(hOwner);
    EXPECT_EQ(kp::inspect::LiveElementCount(), m_nLiveAtStart);
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(RVKPWindowTest, VetoedCloseKeepsTheWindow)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    wnd.ShowWindow(SW_SHOW);
    wnd.m_bAllowClose = FALSE;
    CComPtr<INRData> data = core::NewNRData();
    // Calling the handler directly with an empty bag makes the veto visible: OnUserClose answers
    // FALSE, and the handler stores a true bCancelClose for its caller to read.
    wnd.OnKPEvent_Close(data);
    BOOL bCancel = FALSE;
    EXPECT_EQ(data->GetBoolW(u"bCancelClose", &bCancel), S_OK);
    EXPECT_TRUE(bCancel);

    // The driver returns TRUE even though the close is vetoed, so the outcome has to be read from
    // the window and the destroy count.
    EXPECT_TRUE(m_driver.CloseWindow(wnd.GetKPWnd()));
    EXPECT_TRUE(wnd.GetKPWnd());
    EXPECT_EQ(wnd.m_nDestroyed, 0);

    // The base allows closing and writes nothing.
    wnd.m_bAllowClose = TRUE;
    CComPtr<INRData> allowed = core::NewNRData();
    wnd.OnKPEvent_Close(allowed);
    // This checks that the key is absent: an allowed close leaves the bag untouched instead of
    // storing FALSE in it.
    EXPECT_EQ(allowed->HasValueW(u"bCancelClose"), S_FALSE);
    wnd.Close();
    EXPECT_FALSE(wnd.GetKPWnd());
    EXPECT_EQ(wnd.m_nDestroyed, 1);
}

TEST_F(RVKPWindowTest, DestroyedWindowCanBeCreatedAgain)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    wnd.Destroy();
    // The element is destroyed once; the teardown ran (event 257, then Destroy's own call).
    size_t nDestroyCalls = 0;
    // Each comparison yields 0 or 1, so the sum is the number of recorded Destroy calls on the
    // element named TestWnd.
    for (const auto& c : kp::inspect::Calls())
        nDestroyCalls += c.op == "Destroy" && c.name == u"TestWnd";
    EXPECT_EQ(nDestroyCalls, 1u);
    // A lower bound, since the handler can be entered twice on this path, unlike after a user
    // close, where the count is exactly 1.
    EXPECT_GE(wnd.m_nDestroyed, 1);
    EXPECT_FALSE(wnd.AreHandlersBound());
    wnd.Create(nullptr);
    EXPECT_TRUE(wnd.AreHandlersBound());
    ASSERT_TRUE(wnd.GetKPWnd());
    wnd.GetKPWnd()->PostCallbackMessage(9);
    khtest::KPTestDriver::PumpMessages();
    // Only the second window was posted to, so the single 9 shows that the recreated window has a
    // working callback.
    EXPECT_EQ(wnd.m_posted, std::vector<LONG_PTR>{9});
}

TEST_F(RVKPWindowTest, DoModalOnANormalWindowFails)
{
    CTestWindow wnd(false);
    wnd.Create(nullptr);
    // A marker that a modal run would overwrite. A run leaves "0" behind, so finding the marker at
    // the end proves that the refused call never wrote the value.
    business::SetCommonInfo(u"OnShowModalWindow", u"untouched");
    EXPECT_EQ(wnd.DoModal(1), E_FAIL);
    // The assertion record keeps the asserted expression as text, so the match covers the whole
    // expression with its quotes.
    EXPECT_EQ(AssertCount(u"!_T(\"非PopupWin！，不可以DoModal！\")"), 1u);
    EXPECT_EQ(business::GetCommonInfo(u"OnShowModalWindow", u""), u"untouched");
}

TEST_F(RVKPWindowTest, DoModalMarksTheModalLoop)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    wnd.ListenWindowEvents();
    std::u16string during;
    BOOL bModalDuring = FALSE;
    // Runs while DoModal is still in its loop. The values must be copied here because they are
    // reset by the time DoModal returns, and closing the window is what lets the loop end.
    m_driver.OnModal([&] {
        during = business::GetCommonInfo(u"OnShowModalWindow", u"");
        bModalDuring = business::IsRunInModalWindow();
        wnd.Close();
    });
    wnd.DoModal(1);
    EXPECT_EQ(during, u"1");
    EXPECT_TRUE(bModalDuring);
    // The empty default would show through if the key had been removed, so this also proves that
    // it was written back as "0".
    EXPECT_EQ(business::GetCommonInfo(u"OnShowModalWindow", u""), u"0");
    EXPECT_FALSE(business::IsRunInModalWindow());
    EXPECT_FALSE(wnd.GetKPWnd());
}

TEST_F(RVKPWindowTest, WindowMessagesReachTheHooksOnlyFromTheWindow)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    IKPWnd* kpWnd = wnd.GetKPWnd();
    tagBaseArg arg;
    // KPMsg_WindowPosChanged is the message that OnMessage routes to OnWndMessage935.
    arg.uMsg = KPMsg_WindowPosChanged;
    BOOL handled = FALSE, cont = TRUE;
    LRESULT result = 0;
    EXPECT_EQ(wnd.OnMessage(kpWnd, &arg, &handled, &result, &cont, nullptr), 7);
    auto button = m_driver.FindAs<IKPElement>(u"btnOk");
    ASSERT_TRUE(button);
    // The same message from a child element gets 0 and leaves the counter at 1: the sender is
    // compared, not only the message id.
    EXPECT_EQ(wnd.OnMessage(button, &arg, &handled, &result, &cont, nullptr), 0);
    EXPECT_EQ(wnd.m_n935, 1);
}

TEST_F(RVKPWindowTest, EraseTimerZeroStopsEveryTimer)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    wnd.SetInterval(1, 100);
    wnd.SetInterval(2, 150);
    // At 100 the first interval is due and the second, set to 150, is not, so only id 1 is
    // recorded.
    khtest::KPTestDriver::AdvanceClock(100);
    EXPECT_EQ(wnd.m_timers, std::vector<UINT>{1});
    // Zero is not taken as a timer id here but clears the whole set. The next 1000 would otherwise
    // fire both intervals several times.
    wnd.EraseTimer(0);
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_EQ(wnd.m_timers, std::vector<UINT>{1});
    // Clearing does not switch timers off for good: a timeout set afterwards still fires when its
    // 10 have passed.
    wnd.SetTimeout(3, 10);
    khtest::KPTestDriver::AdvanceClock(10);
    EXPECT_EQ(wnd.m_timers, (std::vector<UINT>{1, 3}));
}

TEST_F(RVKPWindowTest, CenterWindowClampsToTheWorkArea)
{
    win::SetMonitors({{RECT{0, 0, 300, 400}, RECT{0, 0, 300, 380}, true}});
    HWND hWnd =
        CreateWindowExW(0, u"Test", u"", WS_POPUP, 50, 50, 400, 200, nullptr, nullptr, nullptr, nullptr);
    // This wrapper has no window of its own; CenterWindow works on the handle it is given.
    CRVKPWindow helper;
    helper.CenterWindow(hWnd, nullptr, TRUE);
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    // The work area is 300 by 380 and the window 400 by 200. Centring gives left (300 - 400) / 2 =
    // -50, which is clamped to 0, and top (380 - 200) / 2 = 90. The full monitor height of 400
    // would have given 100.
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 90);
    EXPECT_EQ(rc.right - rc.left, 400);
    // Without clamping it is simply centred.
    helper.CenterWindow(hWnd, nullptr, FALSE);
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left, -50);
    DestroyWindow(hWnd);
}

TEST_F(RVKPWindowTest, Direct2DSettingFollowsTheConfiguration)
{
    {
        CTestWindow wnd;
        wnd.Create(nullptr);
        // Starts at -1, which is neither TRUE nor FALSE, so a getter that left the variable alone
        // would fail the check.
        BOOL bD2D = -1;
        wnd.GetKPWnd()->GetEnableD2D(&bD2D);
        EXPECT_EQ(bD2D, 1);
    }
    // Written after the first window is gone. The next window is created with the setting at 0 and
    // reports Direct2D as off, whereas without a configuration file it was on.
    WriteConfigInt(u"Common", u"RVKPWindowEnableD2D", 0, 1);
    CTestWindow wnd;
    wnd.Create(nullptr);
    BOOL bD2D = -1;
    wnd.GetKPWnd()->GetEnableD2D(&bD2D);
    EXPECT_EQ(bD2D, 0);
}

TEST_F(RVKPWindowTest, MissingElementsAssertAndChangeNothing)
{
    CRVKPWindow wnd;
    EXPECT_FALSE(wnd.BindByName(nullptr, u"x"));
    EXPECT_EQ(AssertCount(u"pParent"), 1u);
    CComPtr<IKPFrame> root;
    Util::KP::CreateFrame(&root);
    EXPECT_FALSE(wnd.BindByName(root, u"none"));
    EXPECT_EQ(AssertCount(u"m_pWnd"), 1u);
    wnd.CreateFromXml(u"");
    wnd.CreateFromXml(nullptr, nullptr);
    // The empty string and the null pointer fail the same check and leave one record each.
    EXPECT_EQ(AssertCount(u"lpszXml && wcslen(lpszXml) != 0"), 2u);
    wnd.CreateFromXml(u"platformxtml:Missing.xml|Nothing");
    // Records add up within a test: the failed bind left the first m_pWnd record and the missing
    // XML file the second.
    EXPECT_EQ(AssertCount(u"m_pWnd"), 2u);
    // Every element operation is skipped without a window.
    wnd.ShowWindow(SW_SHOW);
    wnd.Close();
    wnd.SetRect(RECT{0, 0, 10, 10});
    EXPECT_EQ(wnd.GetSize(), (SIZE{0, 0}));
    EXPECT_EQ(wnd.ModifyStyleEx(0, 1), 0);
    EXPECT_FALSE(wnd.GetKPWnd());
}

TEST_F(RVKPWindowTest, SetRectPlacesTheWindowInLogicalPixels)
{
    CTestWindow wnd;
    wnd.Create(nullptr);
    // The last two values are the right and bottom edges, so the size is 210 - 10 = 200 by 170 -
    // 20 = 150.
    wnd.SetRect(RECT{10, 20, 210, 170});
    SIZE size = wnd.GetSize();
    EXPECT_EQ(size, (SIZE{200, 150}));
    POINT pos{};
    wnd.GetKPWnd()->GetPosition(&pos);
    EXPECT_EQ(pos, (POINT{10, 20}));
}

} // namespace
