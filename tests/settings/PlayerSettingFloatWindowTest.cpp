// The settings float window over a bar's settings button: the opening delay,
// the hover check with the gap under the panel, a slider drag that leaves the
// panel, the placement of both players, the pages and the title bar, and the
// host notices it follows.
#include "support/SettingsSectionFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "MainPlayerLib/MainPlayerControl.h"
#include "controlbar/DanmuSettings.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "settings/LanguageInfoHelper.h"
#include "settings/PlayerSettingFloatWindow.h"
#include "support/ButtonBar.h"
#include "support/RecordedCalls.h"

#include <memory>

namespace {

// Centred on the button (400, 520, 440, 560) less 88, its bottom 30 above the button: 340 x 390.
constexpr RECT kPanel{162, 100, 502, 490};

// RECT has no comparison operator of its own, so the four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A bar with one settings button stands in for the player. The panel depends on the pointer and
// the manual clock, so each test sets the cursor first and then lets time pass to trigger the next
// hover check.
class FloatWindowTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        hostapicontrol::Reset();
        khtest::ResetMediaCtrlRecords();
        ASSERT_TRUE(khtest::MakeButtonBar(u"Btn_PlayConfig", 0, m_spBar, m_spButton, m_hBar));
    }
    void TearDown() override
    {
        // The panel goes first: it was created on the bar's handle and refers to the button, both
        // of which are torn down below.
        m_wnd.reset();
        mainplayer::Unplant();
        mainplayer::Reset();
        if (m_spBar)
            m_spBar->Destroy();
        m_spButton.Release();
        m_spBar.Release();
        SettingsPageTest::TearDown();
    }
    void Make(LONG lPlayerType = 2)
    {
        m_wnd = std::make_unique<CPlayerSettingFloatWindow>();
        m_wnd->SetPlayerType(lPlayerType);
        m_wnd->Create(m_hBar);
        m_wnd->SetOwnerButton(m_spButton);
    }
    void PointAt(LONG x, LONG y) { SetCursorPos(x, y); }
    void Open()
    {
        // The pointer must be on the button before the delay runs out, or the panel would not
        // open.
        PointAt(420, 540);
        m_wnd->Show();
        core::AdvanceClock(CPlayerSettingFloatWindow::kOpenDelayMs);
    }
    RECT PanelRect() const
    {
        RECT rc{};
        GetWindowRect(m_wnd->GetHWND(), &rc);
        return rc;
    }
    CComPtr<IKPElement> InPanel(LPCWSTR pszName) const
    {
        return kp::inspect::FindByName(m_wnd->GetKPWnd(), pszName);
    }
    bool PanelHidden(LPCWSTR pszName) const
    {
        // A missing element counts as hidden, so a false result also proves that the element
        // exists.
        CComQIPtr<IKPFrame> sp(InPanel(pszName).p);
        return !sp || Util::KP::GetHidden(sp);
    }
    std::u16string Title() const { return kp::inspect::Describe(InPanel(u"staticTitle")).text; }
    static std::vector<std::u16string> PopWndCalls(LONG lPlayerType = 2)
    {
        // Player type 2 reports to its own media control, the other types to the main one. The
        // cast gives both branches one common type.
        ICtrl* p = lPlayerType == 2 ? static_cast<ICtrl*>(NU_GetKinohallMediaCtrl()) : NU_GetMainMediaCtrl();
        // The text stops before the flag, so entering (1) and leaving (0) both match and keep
        // their order.
        return khtest::RecordedCalls(p, u"NotifyMouseInside(PopWnd");
    }

    CComPtr<IKPNormalWindow> m_spBar;
    CComPtr<IKPButton> m_spButton;
    HWND m_hBar = nullptr;
    std::unique_ptr<CPlayerSettingFloatWindow> m_wnd;
};

TEST_F(FloatWindowTest, OpensAfterItsDelayAboveTheButtonAndClosesOnceThePointerLeaves)
{
    Make();
    PointAt(420, 540);
    m_wnd->Show();
    EXPECT_FALSE(m_wnd->IsWindowVisible());
    // One millisecond short of the 100 ms delay: the panel has to stay closed until the step after
    // it.
    core::AdvanceClock(99);
    EXPECT_FALSE(m_wnd->IsWindowVisible());
    core::AdvanceClock(1);
    ASSERT_TRUE(m_wnd->IsWindowVisible());
    // The button's centre is at 420, so the left edge is 420 - 170 - 88 = 162; the bottom is 520 -
    // 30 = 490 and the top 490 - 390 = 100.
    EXPECT_TRUE(SameRect(PanelRect(), kPanel));
    EXPECT_EQ(Title(), u"设置");
    EXPECT_TRUE(PanelHidden(u"btnReturn"));
    EXPECT_TRUE(PanelHidden(u"btnReset"));
    EXPECT_FALSE(PanelHidden(u"frmMain"));
    EXPECT_TRUE(PanelHidden(u"frmDanmu"));
    EXPECT_EQ(PopWndCalls(), (std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,1)"}));

    // Up from the button through the gap into the panel: it stays.
    PointAt(420, 505);
    // At y 505 the pointer is below the panel's bottom of 490 and above the button's top of 520.
    // The hover check of this step must count that strip as inside, or the panel could not be
    // reached.
    core::AdvanceClock(50);
    PointAt(300, 300);
    core::AdvanceClock(50);
    EXPECT_TRUE(m_wnd->IsWindowVisible());
    // This point is outside the panel, the gap and the button, so the next check closes the panel.
    PointAt(20, 20);
    core::AdvanceClock(50);
    EXPECT_FALSE(m_wnd->IsWindowVisible());
    EXPECT_EQ(PopWndCalls(),
              (std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,1)", u"NotifyMouseInside(PopWnd,0)"}));
    m_wnd->Hide(); // a second hide is harmless
    EXPECT_FALSE(m_wnd->IsWindowVisible());
}

TEST_F(FloatWindowTest, LeavingWithinTheDelayNeverShowsIt)
{
    Make();
    PointAt(420, 540);
    m_wnd->Show();
    PointAt(20, 20);
    core::AdvanceClock(100);
    // Well past the delay, nothing may open late. The media control still gets the leaving call,
    // though no entering call came before it.
    core::AdvanceClock(500);
    EXPECT_FALSE(m_wnd->IsWindowVisible());
    EXPECT_EQ(PopWndCalls(), (std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,0)"}));
}

TEST_F(FloatWindowTest, ShowBuildsTheWindowWhenItHasNone)
{
    m_wnd = std::make_unique<CPlayerSettingFloatWindow>();
    m_wnd->SetPlayerType(2);
    m_wnd->SetOwnerButton(m_spButton);
    PointAt(420, 540);
    // Create was not called here, so Show has to build the window itself before the delay starts
    // to count.
    m_wnd->Show();
    core::AdvanceClock(100);
    EXPECT_TRUE(m_wnd->IsWindowVisible());
    EXPECT_NE(InPanel(u"frmMain"), nullptr);
}

TEST_F(FloatWindowTest, ASliderDragThatLeavesThePanelKeepsItOpen)
{
    Make();
    Open();
    m_wnd->OnSwitchPage(1);
    ASSERT_FALSE(PanelHidden(u"frmDanmu"));
    CComPtr<IKPElement> spSlider = InPanel(u"sliderAlpha");
    const POINT c = khtest::KPTestDriver::CenterOf(spSlider);
    ASSERT_TRUE(m_driver.ButtonDown(spSlider, c.x, c.y));
    // An x of 900 is far right of the panel's edge at 502, with the button still held.
    ASSERT_TRUE(m_driver.Move(spSlider, 900, c.y));
    // Ten times the 50 ms in which a pointer outside closes the panel elsewhere; the drag has to
    // hold it open throughout.
    core::AdvanceClock(500);
    EXPECT_TRUE(m_wnd->IsWindowVisible());
    // Dragging past the right end stops at the slider's maximum and does not run beyond 100.
    EXPECT_EQ(DanmuSettings.nAlpha, 100);
    ASSERT_TRUE(m_driver.ButtonUp(spSlider, 900, c.y));
    // With the drag over, the ordinary check applies again and finds the pointer outside.
    core::AdvanceClock(50);
    EXPECT_FALSE(m_wnd->IsWindowVisible());
}

TEST_F(FloatWindowTest, PagesSwitchWithTheirTitlesAndReopeningStartsOnTheMainPage)
{
    Make();
    Open();
    m_wnd->OnSwitchPage(1);
    EXPECT_EQ(Title(), u"弹幕设置");
    EXPECT_FALSE(PanelHidden(u"btnReturn"));
    EXPECT_FALSE(PanelHidden(u"btnReset"));
    EXPECT_TRUE(PanelHidden(u"frmMain"));
    ASSERT_TRUE(m_driver.Click(InPanel(u"btnReturn")));
    EXPECT_EQ(m_wnd->GetPageType(), 0);
    EXPECT_EQ(Title(), u"设置");

    // Hidden while on the second page, the panel must not remember it: the next opening sets the
    // page, the title and both buttons back.
    m_wnd->OnSwitchPage(1);
    m_wnd->Hide();
    Open();
    EXPECT_EQ(m_wnd->GetPageType(), 0);
    EXPECT_EQ(Title(), u"设置");
    EXPECT_TRUE(PanelHidden(u"btnReturn"));
    EXPECT_TRUE(PanelHidden(u"btnReset"));
    m_wnd->OnSwitchPage(7); // no title for it: empty, and the return button shows
    EXPECT_EQ(Title(), u"");
    EXPECT_FALSE(PanelHidden(u"btnReturn"));
    EXPECT_TRUE(PanelHidden(u"btnReset"));
}

TEST_F(FloatWindowTest, FollowsTheLanguageAndProgressNotices)
{
    Make();
    IKPFrame* pLanguage = m_wnd->LanguagePage().GetFrame();
    ASSERT_NE(pLanguage, nullptr);
    EXPECT_TRUE(PanelHidden(u"language"));
    struct Case
    {
        const char16_t* value;
        bool enabled;
    };
    // Only "1" enables the page; empty or other text disables it. The second "1" puts it back on,
    // so the empty value after it has a visible effect.
    for (const Case& c :
         {Case{u"1", true}, Case{u"0", false}, Case{u"1", true}, Case{u"", false}, Case{u"yes", false}}) {
        hostapicontrol::Publish(u"SetEnable_player_setting_language", c.value);
        EXPECT_EQ(kp::inspect::Describe(pLanguage).enabled != FALSE, c.enabled)
            << std::string(core::ToUtf8(c.value));
    }
    // Hidden, it still goes back above the button.
    SetWindowPos(m_wnd->GetHWND(), nullptr, 0, 0, 340, 390, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(hostapicontrol::Publish(u"PlayerProgressReady", u""), 1u);
    EXPECT_TRUE(SameRect(PanelRect(), kPanel));
    EXPECT_FALSE(m_wnd->IsWindowVisible());
    // A broken language list leaves the list empty and the panel working.
    business::SetCommonInfo(u"player_language", u"[{\"name\":", 1, nullptr);
    // The text set above breaks off inside the first entry. The notice makes the helper read it,
    // and the result must be an empty list, not a leftover one.
    hostapicontrol::Publish(u"SetInfo_player_language", u"");
    EXPECT_TRUE(CLanguageInfoHelper::GetLanguageInfoList().empty());
    Open();
    EXPECT_TRUE(m_wnd->IsWindowVisible());
}

TEST_F(FloatWindowTest, HighQualityPanelStandsOnTheMainPlayersBarLine)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    Make(1);
    Open();
    ASSERT_TRUE(m_wnd->IsWindowVisible());
    // Without a main player there is no bar line to stand on, so only the width is checked here.
    const RECT rcUnplaced = PanelRect();
    EXPECT_EQ(rcUnplaced.right - rcUnplaced.left, 445); // no main player: the place stays
    EXPECT_EQ(PopWndCalls(1), (std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,1)"}));
    mainplayer::Plant();
    mainplayer::SetCtrlBarTop(700);
    m_wnd->Hide();
    // Destroys the old window before Make builds another; the assignment in Make alone would
    // release it only after the new one exists.
    m_wnd = nullptr;
    Make(1);
    Open();
    // Half of 445 is 222 in integers, so the left edge is 420 - 222 - 88 = 110 and the right one
    // 555. The bottom rests on the bar's top at 700, and the height of 370 puts the top at 330.
    EXPECT_TRUE(SameRect(PanelRect(), RECT{420 - 222 - 88, 700 - 370, 420 - 222 - 88 + 445, 700}));
    EXPECT_GE(mainplayer::CtrlBarTopQueries(), 1);
    // Without the gap of the normal player, just above the panel is outside.
    PointAt(300, 701);
    // The point is within the panel's width but one below its bottom edge of 700, so the next
    // check closes it.
    core::AdvanceClock(50);
    EXPECT_FALSE(m_wnd->IsWindowVisible());
}

TEST_F(FloatWindowTest, OpeningWritesNoSettingAndWorksWithoutHostObjects)
{
    // Switched off before the window is made, so creating it already has to work without the
    // centre.
    hostapicontrol::SetObserverCenterAvailable(false);
    Make();
    Open();
    m_wnd->Hide();
    // The second opening runs on a window that exists, the first on a fresh one; neither may write
    // anything.
    Open();
    EXPECT_TRUE(m_wnd->IsWindowVisible());
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());
    EXPECT_TRUE(businesscontrol::RecordedRecordWndSizeWrites().empty());
    EXPECT_TRUE(hostapicontrol::RecordedNotices().empty());
}

} // namespace
