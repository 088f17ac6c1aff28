// The volume pop-up: its layout, opening above the button on hover, staying
// while the pointer is on the button, the gap or the pop-up (or the slider
// holds it during a drag), hiding on the repeating check, the host's notices,
// the high-quality placement and the once-per-process first-use report.
#include "VolumeFixture.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "com/TComObject.h"
#include "hostapi/MainPlayer.h"
#include "kp/KPDirect2D.h"
#include "win/Library.h"

namespace {

// Main player whose control bar line is chosen by the test. The object is created deep inside the
// factory and the test never holds it, so the answer comes from a static member rather than from
// the instance.
class CFakeMainPlayer final : public com::TComObject<IMainPlayer>
{
public:
    HRESULT GetCtrlBarTop(LONG* plTop) override
    {
        *plTop = s_lTop;
        return S_OK;
    }
    // Shared by all instances and not reset between tests, so a test writes it before each
    // placement it wants to check.
    static inline LONG s_lTop = 0;
};

// Class object entry that the high-quality test plants for the main player library. It hands out a
// factory only for the main player's class id. The out pointer is cleared first, so a refused
// class id leaves the caller with null, as COM requires.
HRESULT ServeMainPlayer(REFCLSID rclsid, REFIID riid, void** ppv)
{
    struct Factory final : com::TComObject<IClassFactory>
    {
        HRESULT CreateInstance(IUnknown*, REFIID iid, void** pp) override
        {
            // The smart pointer keeps its reference while QueryInterface runs and drops it on
            // return, which leaves the caller with the reference QueryInterface gave out. The
            // factory below is handed over the same way.
            CComPtr<IMainPlayer> sp;
            sp = new CFakeMainPlayer;
            return sp->QueryInterface(iid, pp);
        }
        HRESULT LockServer(BOOL) override { return S_OK; }
    };
    *ppv = nullptr;
    if (rclsid != hostapi::CLSID_MainPlayer())
        return CLASS_E_CLASSNOTAVAILABLE;
    CComPtr<IClassFactory> sp;
    sp = new Factory;
    return sp->QueryInterface(riid, ppv);
}

// Starts each test with a cinema button (type 2) already bound, so a test only has to hover. Tests
// of the main player end that button and call InitButton(1) themselves.
class VolumeWndTest : public VolumeTest
{
protected:
    void SetUp() override
    {
        VolumeTest::SetUp();
        InitButton(2);
    }
    void TearDown() override
    {
        // Done after every test, although only one plants the library: a failed ASSERT leaves the
        // test body early but still runs TearDown, so the planted factory can't reach the next
        // test.
        win::UnplantLibrary(hostapi::kMainPlayerLib);
        VolumeTest::TearDown();
    }
    // Moves the pointer over no element.
    void PointerTo(LONG x, LONG y) { SetCursorPos(x, y); }
    // The cursor position and the button's hover state are set separately: the pop-up's repeating
    // check goes by the position, while Leave only tells the element. The point lies outside both
    // the bar and the pop-up.
    void LeaveButton()
    {
        SetCursorPos(1200, 900);
        m_driver.Leave(m_spButton);
    }
};

TEST_F(VolumeWndTest, LayoutHoldsTheNumberAndTheSliderInAToolPopup)
{
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    auto wnd = kp::inspect::Describe(pWnd->GetKPWnd());
    EXPECT_EQ(u"wndVolume", wnd.name);
    EXPECT_EQ("PopupWin", wnd.kind);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\wndVolume.gft", wnd.background.imagePath);
    for (const char* opt : {"Option291", "Option299", "Option301"})
        EXPECT_EQ(1, wnd.options[opt]) << opt;
    // A popup without WS_CHILD isn't clipped to the bar, which it must rise above, and the tool
    // window style keeps it off the taskbar.
    const DWORD dwStyle = static_cast<DWORD>(GetWindowLongW(pWnd->GetHWND(), GWL_STYLE));
    EXPECT_TRUE(dwStyle & WS_POPUP);
    EXPECT_FALSE(dwStyle & WS_CHILD);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(pWnd->GetHWND(), GWL_EXSTYLE)) & WS_EX_TOOLWINDOW);

    auto number = kp::inspect::Describe(PopupElement(u"staticVolume"));
    EXPECT_EQ(u"TOPCENTER", number.anchor);
    EXPECT_EQ(0xFFFFFFFF, number.textColor);
    EXPECT_DOUBLE_EQ(10.5, number.font.size);
    auto slider = kp::inspect::Describe(PopupElement(u"sliderVolume"));
    EXPECT_EQ(u"hand", slider.cursor);
    EXPECT_EQ(20, slider.size.cx);
    EXPECT_EQ(132, slider.size.cy);
    EXPECT_EQ(0, slider.sliderMin);
    EXPECT_EQ(100, slider.sliderMax);
    EXPECT_EQ(1, slider.options["Option292"]);
    EXPECT_EQ(1, slider.options["Option293"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\volume_slider\\progress.svg", slider.background.imagePath);
    EXPECT_EQ(1, kp::inspect::Describe(PopupElement(u"frmVolume")).options["Option143"]);
}

TEST_F(VolumeWndTest, OpensAboveTheButtonAndTellsMediaControlAndShell)
{
    // Set before the hover, so the 40 checked below can only come from the pop-up reading the
    // host's volume. The mark follows it, so the call list holds just what the hover causes.
    SetHostVolume(40);
    const size_t nMark = Mark();
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->IsVisible());
    EXPECT_TRUE(::IsWindowVisible(pWnd->GetHWND()));
    // The button spans 400 to 440, centre 420, so a width of 58 gives 391 to 449. Its top at 520
    // less the gap of 30 gives the bottom 490, and the height of 163 gives the top 327.
    EXPECT_TRUE(SameRect(kPopup, WindowRectOf(pWnd->GetHWND())));
    EXPECT_EQ(std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,1)"}, CallsSince(nMark));
    ASSERT_FALSE(hostshell::RecordedCtrlPopWndVisible().empty());
    EXPECT_TRUE(hostshell::RecordedCtrlPopWndVisible().back());
    EXPECT_EQ(1u, khtest::LogCount(u"[CVolumeWnd::OnTimer]ShowWindow", khtest::KinohallLines(1)));
    EXPECT_EQ(u"40", Text(PopupElement(u"staticVolume")));
    EXPECT_EQ(40, kp::inspect::Describe(PopupElement(u"sliderVolume")).sliderPos);
}

TEST_F(VolumeWndTest, StaysThroughTheGapAndHidesOnTheCheckOnceThePointerLeftBoth)
{
    // The player's sub-window 4 reaches below the pop-up's top: it makes way; 22 lies above.
    HWND hSub4 = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND hSub22 = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 300, 100, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    // Registered before the hover, because the pop-up deals with them as it opens. Its top is 327:
    // window 4 ends at 400 and is hidden, window 22 ends at 200 and stays.
    NU_SetPlayerSubWindow(4, hSub4);
    NU_SetPlayerSubWindow(22, hSub22);
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_FALSE(::IsWindowVisible(hSub4));
    EXPECT_TRUE(::IsWindowVisible(hSub22));

    // Up from the button through the gap (30 pixels) into the pop-up: open all along.
    m_driver.Leave(m_spButton);
    // 515, 500 and 491 lie in the gap between the pop-up's bottom (490) and the button's top
    // (520); 400 is inside the pop-up. Each advance of 200 ms lets one check run at that position.
    for (LONG y : {515, 500, 491, 400}) {
        PointerTo(420, y);
        core::AdvanceClock(200);
        EXPECT_TRUE(pWnd->IsVisible()) << y;
    }
    const size_t nMark = Mark();
    PointerTo(700, 200);
    // The last advance ended on a check, so the next one is a full 200 ms away. At 199 ms the
    // pop-up is still open although the pointer has long gone: the check hides it, not the
    // movement.
    core::AdvanceClock(199);
    EXPECT_TRUE(pWnd->IsVisible());
    core::AdvanceClock(1);
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(pWnd->GetHWND()));
    EXPECT_EQ(std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,0)"}, CallsSince(nMark));
    EXPECT_FALSE(hostshell::RecordedCtrlPopWndVisible().back());
    core::AdvanceClock(1000);
    EXPECT_EQ(1u, CallsSince(nMark).size()); // the check stopped with the hide
    DestroyWindow(hSub4);
    DestroyWindow(hSub22);
}

TEST_F(VolumeWndTest, TheGapIsThirtyScaledPixelsAndCountsAsInside)
{
    kp::SetDpiScale(1.5);
    // The layout must follow the new scale before the button's rectangle is read, as the expected
    // position is computed from it.
    m_spBar->EnsureLayout();
    RECT rcOwner{};
    m_spButton->GetScreenRect(&rcOwner);
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    const RECT rc = WindowRectOf(pWnd->GetHWND());
    // 30 pixels at a scale of 1.5 make 45.
    EXPECT_EQ(rcOwner.top - 45, rc.bottom);
    EXPECT_EQ((rcOwner.left + rcOwner.right) / 2, (rc.left + rc.right) / 2);
    m_driver.Leave(m_spButton);
    PointerTo((rcOwner.left + rcOwner.right) / 2, rcOwner.top - 20);
    core::AdvanceClock(400);
    EXPECT_TRUE(pWnd->IsVisible());
    // The same height as before, but just right of the pop-up: the gap counts as inside only
    // across the pop-up's width.
    PointerTo(rc.right + 1, rcOwner.top - 20);
    core::AdvanceClock(200);
    EXPECT_FALSE(pWnd->IsVisible());
}

TEST_F(VolumeWndTest, PointerGoneBeforeTheShowTimerLeavesItHidden)
{
    // OpenPopup can't be used here, since it runs the show timer at once and the pointer has to
    // leave before that.
    m_driver.Enter(m_spButton);
    LeaveButton();
    const size_t nMark = Mark();
    core::AdvanceClock(1);
    CVolumeWnd* pWnd = m_button->GetVolumeWnd();
    // The hover has already created the window; the timer only decides whether it is shown. Here
    // it takes the hide path, which still sends the media control its 0 without a 1 before it.
    ASSERT_NE(nullptr, pWnd);
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(pWnd->GetHWND()));
    EXPECT_EQ(std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,0)"}, CallsSince(nMark));
    EXPECT_EQ(1u, khtest::LogCount(u"[CVolumeWnd::OnTimer]HideWindow", khtest::KinohallLines(1)));
}

TEST_F(VolumeWndTest, ADragThatLeavesThePopupKeepsItOpenUntilRelease)
{
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    auto spSlider = PopupElement(u"sliderVolume");
    POINT c = khtest::KPTestDriver::CenterOf(spSlider);
    m_driver.Leave(m_spButton);
    m_driver.ButtonDown(spSlider, c.x, c.y);
    PointerTo(800, 100);
    // Five checks pass with the pointer far outside; the pressed slider alone keeps the pop-up
    // open. After the release the next check hides it.
    core::AdvanceClock(1000);
    EXPECT_TRUE(pWnd->IsVisible());

    m_driver.ButtonUp(spSlider, 800, 100);
    core::AdvanceClock(200);
    EXPECT_FALSE(pWnd->IsVisible());
}

TEST_F(VolumeWndTest, HighQualityPlayerPutsTheBottomOnItsBarLine)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    // No main player library: logged, and the pop-up stays where it was.
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(1u, khtest::LogCount(u"MainPlayerLib", khtest::KinohallLines(3)));
    const RECT rcUnplaced = WindowRectOf(pWnd->GetHWND());
    // With the toggle on, a failed lookup doesn't fall back to the place above the button.
    EXPECT_FALSE(SameRect(kPopup, rcUnplaced));

    // Planted only after the first lookup failed, so the placements below also show that the
    // failure isn't remembered.
    win::PlantClassFactory(hostapi::kMainPlayerLib, &ServeMainPlayer);
    CFakeMainPlayer::s_lTop = 0; // no bar line yet: the place stays
    pWnd->AdjustWndPosAndSizeWithOwnerRect(kButton);
    EXPECT_TRUE(SameRect(rcUnplaced, WindowRectOf(pWnd->GetHWND())));
    CFakeMainPlayer::s_lTop = 700;
    pWnd->AdjustWndPosAndSizeWithOwnerRect(kButton);
    // The bottom sits on the bar line at 700, and 700 less the height of 163 gives 537. Left and
    // right still come from the button's centre at 420.
    EXPECT_TRUE(SameRect(RECT{391, 537, 449, 700}, WindowRectOf(pWnd->GetHWND())));
}

TEST_F(VolumeWndTest, ProgressReadyNoticeReplacesOnlyAShownPopup)
{
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    // The bar moved by 50 pixels: the notice re-places the pop-up over the button.
    SetWindowPos(m_hBar, nullptr, 150, 500, 600, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    m_spBar->EnsureLayout();
    // One subscriber got the notice. The button's centre moved from 420 to 470, so the pop-up now
    // spans 441 to 499 at an unchanged height.
    EXPECT_EQ(1u, hostapicontrol::Publish(u"PlayerProgressReady", u""));
    EXPECT_TRUE(SameRect(RECT{441, 327, 499, 490}, WindowRectOf(pWnd->GetHWND())));

    LeaveButton();
    core::AdvanceClock(200);
    ASSERT_FALSE(pWnd->IsVisible());
    // A notice that reaches a hidden pop-up must not bring it back.
    hostapicontrol::Publish(u"PlayerProgressReady", u"");
    hostapicontrol::Publish(u"SomethingElse", u"");
    EXPECT_FALSE(::IsWindowVisible(pWnd->GetHWND()));
    EXPECT_FALSE(pWnd->IsVisible());
}

TEST_F(VolumeWndTest, WithoutANoticeCentreThePopupStillWorks)
{
    // Has to come before the hover, because the pop-up links to the notice centre when it is
    // created.
    hostapicontrol::SetObserverCenterAvailable(false);
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_FALSE(pWnd->GetNoticeLink().HasCenter());
    EXPECT_TRUE(pWnd->IsVisible());
    EXPECT_EQ(0u, hostapicontrol::SubscriberCount(u"PlayerProgressReady"));
}

TEST_F(VolumeWndTest, FirstWheelOrKeyOfTheProcessIsReportedOnce)
{
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    auto spSlider = PopupElement(u"sliderVolume");
    m_driver.Wheel(spSlider, 120);
    m_driver.Wheel(spSlider, -120);
    m_driver.KeyDown(spSlider, 38);
    // Two wheel steps and a key share one first-use flag, so three inputs give one report.
    EXPECT_EQ(1u, ActionReports(402));
    auto events = Events();
    EXPECT_EQ(1, std::count(events.begin(), events.end(),
                            std::vector<std::u16string>{u"player", u"channel_page", u"Kinohall", u"音量",
                                                        u"click", u"Kinohall"}));
    // A second pop-up in the same process sends none either.
    m_button.reset();
    // The flag belongs to the process and not to the pop-up, so neither a new button nor another
    // player type sends the report again. Only the fixture's SetUp clears it between tests.
    InitButton(1);
    ASSERT_NE(nullptr, OpenPopup());
    m_driver.KeyDown(PopupElement(u"sliderVolume"), 40);
    EXPECT_EQ(1u, ActionReports(402));
}

TEST_F(VolumeWndTest, MainPlayerFirstUseSendsTheContextReport)
{
    // Ends the cinema button from SetUp before the main player's button is made for the same
    // element.
    m_button.reset();
    InitButton(1);
    ASSERT_NE(nullptr, OpenPopup());
    m_driver.KeyDown(PopupElement(u"sliderVolume"), 38);
    EXPECT_EQ(1u, ActionReports(402));
    auto events = Events();
    EXPECT_EQ(1, std::count(events.begin(), events.end(),
                            std::vector<std::u16string>{u"player", u"player_normalmode", u"play_control_area",
                                                        u"调整音量", u"click", u"player_normalmode"}));
}

TEST_F(VolumeWndTest, DestroyLiftsTheDirect2DCap)
{
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    HWND hWnd = pWnd->GetHWND();
    SetHwndMaxDirect2DLevel(hWnd, 1);
    m_button->DestroyVolumeWnd();
    // The cap is looked up by window handle, and Windows may give a destroyed window's handle to a
    // new one. A cap left behind would then apply to an unrelated window.
    EXPECT_EQ(-1, kp::HwndMaxDirect2DLevel(hWnd));
}

} // namespace
