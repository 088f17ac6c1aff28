/*
 * Tests the player's title bar and the small tips window it can open under its library button. The
 * bar under test belongs to the player, which builds it with its window; the tests click its
 * buttons by name and read commands from the player's media control, while the closing of the tips
 * is reported to the main media control. Button states, the pin state of the window and the
 * commands have to agree, so several tests check them together. The tips window is also tested
 * alone, with an owner window made for it.
 */
#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/SingleWndModeTips.h"

#include "CtrlBarFixture.h"
#include "support/RecordedCalls.h"

namespace {

class TopBarTest : public CtrlBarTest
{
protected:
    void SetUp() override
    {
        CtrlBarTest::SetUp();
        CComPtr<IKPFrame> top = Frame(u"TopCtrlContainer");
        ASSERT_TRUE(top);
        // The player builds its top bar into "TopCtrlContainer" with the window.
        m_pBar = Chrome()->GetTopBar();
        ASSERT_TRUE(m_pBar);
        ShowPlayer();
        // Shown and given a fixed 24 by 24 size, so that each button can be hit whatever its
        // pictures or the current layout say.
        for (auto name : {u"Btn_Awaken", u"Btn_Topmost", u"Btn_Min", u"Btn_Max", u"Btn_Close"}) {
            CComPtr<IKPFrame> f = Frame(name);
            ASSERT_TRUE(f);
            f->SetHidden(FALSE);
            f->SetAutoWidth(0);
            f->SetAutoHeight(0);
            f->SetSize(24, 24);
        }
        ResetMedia();
    }
    void TearDown() override
    {
        // Only a borrowed pointer: the base TearDown takes the player down, and the bar with it.
        m_pBar = nullptr;
        CtrlBarTest::TearDown();
    }
    // Gives -1 if the element is not a button, so a wrong name or type cannot pass for the
    // unchecked state 0.
    LONG CheckOf(const char16_t* name)
    {
        // The smart pointer takes its own reference while the temporary from Frame is still alive,
        // so the raw pointer never outlives its owner.
        CComQIPtr<IKPButton> b = static_cast<IUnknown*>(Frame(name).p);
        LONG n = -1;
        if (b)
            b->GetCheckState(&n);
        return n;
    }
    void ShowPlayer()
    {
        m_pPlayer->Window().ShowPlayerWindow(TRUE);
        // Lets the messages caused by showing the window run before a test starts to click.
        khtest::KPTestDriver::PumpMessages();
    }
    static size_t CountMainCall(const std::u16string& call)
    {
        return khtest::CountRecordedCalls(NU_GetMainMediaCtrl(), call);
    }
    void ResetMain()
    {
        if (CComQIPtr<IMediaCtrlRecorder> rec = static_cast<IUnknown*>(NU_GetMainMediaCtrl()))
            rec->Reset();
    }
    CKinohallCtrlTopBar* m_pBar = nullptr; // the player's
};

TEST_F(TopBarTest, ButtonsSendCommandsAndReports)
{
    ASSERT_TRUE(m_driver.Click(u"Btn_Min"));
    EXPECT_EQ(1u, CountCommand(11200));
    EXPECT_TRUE(HasAction(323));
    EXPECT_TRUE(HasClickReport(u"最小化"));

    // The pin button is a toggle: the first click sends 11263 and leaves it checked, the second
    // sends 11264 and clears it, with separate action numbers and reports.
    ASSERT_TRUE(m_driver.Click(u"Btn_Topmost"));
    EXPECT_EQ(1u, CountCommand(11263));
    EXPECT_TRUE(HasAction(133));
    EXPECT_TRUE(HasClickReport(u"置顶"));
    EXPECT_EQ(1, CheckOf(u"Btn_Topmost"));
    ASSERT_TRUE(m_driver.Click(u"Btn_Topmost"));
    EXPECT_EQ(0, CheckOf(u"Btn_Topmost"));
    EXPECT_EQ(1u, CountCommand(11264));
    EXPECT_TRUE(HasAction(135));
    EXPECT_TRUE(HasClickReport(u"取消置顶"));

    ASSERT_TRUE(m_driver.Click(u"Btn_Awaken"));
    EXPECT_TRUE(HasAction(383));
    EXPECT_TRUE(HasClickReport(u"片库按钮"));
    EXPECT_EQ(1u, m_callback.Count(u"WhenCloseKinohallDlg(0)"));
}

// A second Create finds the same parts again (the leak check of the sanitizer build
// catches references the first one kept) and a click still sends its command once.
TEST_F(TopBarTest, SecondCreateRebindsTheButtons)
{
    ASSERT_TRUE(m_pBar->Create(Frame(u"TopCtrlContainer")));
    ASSERT_TRUE(m_driver.Click(u"Btn_Min"));
    // A count of two would mean that the listeners from the first Create were still attached.
    EXPECT_EQ(1u, CountCommand(11200));
}

// One meaning in both windows: state 1 is "maximised".
TEST_F(TopBarTest, MaximiseStateOneMeansMaximised)
{
    EXPECT_FALSE(m_pBar->IsMaxChecked());
    ASSERT_TRUE(m_driver.Click(u"Btn_Max"));
    EXPECT_TRUE(m_pBar->IsMaxChecked());
    EXPECT_EQ((std::vector<UINT>{11201}), MediaCommands());
    ASSERT_TRUE(m_driver.Click(u"Btn_Max"));
    EXPECT_EQ((std::vector<UINT>{11201, 11202}), MediaCommands());
    EXPECT_TRUE(HasAction(392));
    // The clicks left the button at state 0, so only the setter can have turned it back on.
    m_pBar->SetMaxChecked(TRUE);
    EXPECT_TRUE(m_pBar->IsMaxChecked());
}

// The film-library click on a pinned window unpins it: command and pin button both.
TEST_F(TopBarTest, AwakenOnAPinnedWindowClearsThePinButton)
{
    ASSERT_TRUE(m_driver.Click(u"Btn_Topmost"));
    ASSERT_EQ(1, CheckOf(u"Btn_Topmost"));
    // The host pins the window on the command.
    SetWindowPos(W()->GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    // Confirms that the window really carries the topmost style; the recording control notes the
    // pin command without acting on it.
    ASSERT_TRUE(GetWindowLongW(W()->GetHWND(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    ASSERT_TRUE(m_driver.Click(u"Btn_Awaken"));
    EXPECT_EQ(1u, CountCommand(11264));
    EXPECT_EQ(0, CheckOf(u"Btn_Topmost"));
    EXPECT_EQ(1u, m_callback.Count(u"WhenCloseKinohallDlg(0)"));
    // The next pin click pins again.
    ASSERT_TRUE(m_driver.Click(u"Btn_Topmost"));
    // Two since SetUp: the first pin and this one. Had the button stayed checked, this click would
    // have sent 11264 instead.
    EXPECT_EQ(2u, CountCommand(11263));
}

TEST_F(TopBarTest, CloseHidesTheLightAndPostsCloseToThePlayer)
{
    ASSERT_TRUE(m_driver.Click(u"Btn_Close"));
    EXPECT_TRUE(Hidden(u"lightPic"));
    bool posted = false;
    // Other messages may be posted to the same window, so all recorded posts are searched, and
    // those without arguments are skipped before the message number is read.
    for (const auto& c : win::CallsOf("PostMessageW", W()->GetHWND()))
        posted = posted || (!c.args.empty() && c.args[0] == static_cast<LONG_PTR>(WM_CLOSE));
    EXPECT_TRUE(posted);
    EXPECT_TRUE(HasClickReport(u"关闭"));
}

TEST_F(TopBarTest, LoadingLookSwitchesThePictures)
{
    m_pBar->SetLoadingLook(TRUE);
    EXPECT_TRUE(Hidden(u"lightPic"));
    CComQIPtr<IKPImageStatic> bg = static_cast<IUnknown*>(Frame(u"bgPic").p);
    CComBSTR path;
    bg->GetImage(&path);
    EXPECT_EQ(u"platformres:Kinohall\\Titleloading.png", std::u16string(BstrView(path)));
    m_pBar->SetLoadingLook(FALSE);
    EXPECT_FALSE(Hidden(u"lightPic"));
    // GetImage overwrites the stored pointer, so the first string is freed beforehand or it would
    // leak.
    path.Empty();
    bg->GetImage(&path);
    EXPECT_EQ(u"platformres:Kinohall\\title.png", std::u16string(BstrView(path)));
}

TEST_F(TopBarTest, TipsShowUnderTheLibraryButtonForThreeSeconds)
{
    // Closing the tips is reported to the main control, which outlives single tests, so older
    // calls are dropped first.
    ResetMain();
    m_pBar->ShowSingleWndTips(TRUE);
    ASSERT_TRUE(m_pBar->GetTips());
    HWND hTips = m_pBar->GetTips()->GetHWND();
    ASSERT_TRUE(hTips);
    EXPECT_EQ(1, m_pBar->GetTips()->GetLook()); // owned by the player: the player look
    RECT rcTips{}, rcAwaken{};
    GetWindowRect(hTips, &rcTips);
    Frame(u"Btn_Awaken")->GetScreenRect(&rcAwaken);
    // The tips hang from the button: their top edge on its bottom edge, shifted 20 to the left.
    EXPECT_EQ(rcAwaken.left - 20, rcTips.left);
    EXPECT_EQ(rcAwaken.bottom, rcTips.top);

    khtest::KPTestDriver::AdvanceClock(2000);
    // Shown at 0 and again at 2000, the tips are still there at 4000, past the first deadline of
    // 3000, and close at 5000.
    m_pBar->ShowSingleWndTips(TRUE); // again: one window, timer restarted
    EXPECT_EQ(hTips, m_pBar->GetTips()->GetHWND());
    khtest::KPTestDriver::AdvanceClock(2000);
    EXPECT_TRUE(m_pBar->GetTips());
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_FALSE(m_pBar->GetTips());
    EXPECT_EQ(1u, CountMainCall(u"NotifyTipsClosed()"));
}

TEST_F(TopBarTest, MissingMediaControlSendsNothing)
{
    CKinohallCtrlTopBar bar;
    // A bar without elements or control: every step is skipped.
    CComPtr<IKPFrame> empty;
    ASSERT_TRUE(Util::KP::CreateFrame(&empty));
    // Create succeeds even on a frame that holds none of the expected parts.
    EXPECT_TRUE(bar.Create(empty));
    bar.SetLoadingLook(TRUE);
    bar.SetMaxChecked(TRUE);
    // The maximise state lives in the button, so setting it without one has no effect and it reads
    // as unchecked.
    EXPECT_FALSE(bar.IsMaxChecked());
    bar.OnMaxClick();
    bar.ShowSingleWndTips(FALSE);
}

TEST(SingleWndModeTipsTest, LookFollowsTheOwnerAndClosingNotifiesEachTime)
{
    // There is no fixture here, so the test prepares the clock, the UI thread and the window and
    // configuration state itself.
    core::UseManualClock(true);
    core::SetUiThread();
    win::ResetForTests();
    businesscontrol::Reset();
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TipsOwner";
    RegisterClassExW(&wc);
    HWND hMain =
        CreateWindowExW(0, u"TipsOwner", u"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    // Registers the owner as the main dialog before Create, because the look is chosen by
    // comparing owners: 0 here, 1 under the player.
    businesscontrol::SetNuvaroDlgHwnd(hMain);
    CComQIPtr<IMediaCtrlRecorder> rec = static_cast<IUnknown*>(NU_GetMainMediaCtrl());
    ASSERT_TRUE(rec);
    rec->Reset();

    CSingleWndModeTips tips;
    tips.Show(FALSE); // before Create: nothing
    tips.Create(hMain);
    ASSERT_TRUE(tips.GetKPWnd());
    EXPECT_EQ(0, tips.GetLook());
    CComBSTR name;
    tips.GetKPWnd()->GetName(&name);
    EXPECT_EQ(u"SingleWndModeTips", std::u16string(BstrView(name)));
    tips.Show(TRUE);
    EXPECT_TRUE(tips.IsWindowVisible());

    khtest::KPTestDriver driver(tips.GetKPWnd());
    CComPtr<IKPFrame> close = driver.FindAs<IKPFrame>(u"btn_close");
    ASSERT_TRUE(close);
    EXPECT_TRUE(driver.Click(u"btn_close"));
    EXPECT_FALSE(tips.GetKPWnd());
    // The click already destroyed the window and sent one notice. Destroy sends another even with
    // no window left, hence the count of 2.
    tips.Destroy();
    EXPECT_EQ(2u, khtest::CountRecordedCalls(rec, u"NotifyTipsClosed()"));
    // Withdraws the registered handle before the window dies, so later tests do not find a dead
    // one.
    businesscontrol::SetNuvaroDlgHwnd(nullptr);
    DestroyWindow(hMain);
}

} // namespace
