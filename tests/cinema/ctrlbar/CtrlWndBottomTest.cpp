/*
 * Drives the player's bottom control window with fired media-control events, simulated clicks and
 * hovers, and a clock that moves only by AdvanceClock. Notices from the media control must show in
 * the bar's elements, while user input must come back as commands, reports and recorded calls. The
 * bar under test is an extra one beside those the fixture's player already owns, so some tests
 * compare counts before and after or allow a range. SetUp leaves the bar created, synced and with
 * empty recordings.
 */
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"

#include "CtrlBarFixture.h"
#include "cinema/ctrlbar/UICtrlWndBottom.h"
#include "kp/KPStateView.h"

namespace {

class CtrlWndBottomTest : public CtrlBarTest
{
protected:
    // The order matters: the base class makes the player that the bar is built on, the clock then
    // runs the first sync, and the recordings are cleared last.
    void SetUp() override
    {
        CtrlBarTest::SetUp();
        m_pBottom = std::make_unique<CKinohallCtrlWndBottom>(m_pPlayer.get());
        ASSERT_TRUE(m_pBottom->Create(Wnd()));
        // The first sync (timer 12) fires the control's state to the sinks.
        khtest::KPTestDriver::AdvanceClock(500);
        // The skin's images give the buttons their size; the stand-in's images have none.
        for (auto name : {u"Btn_Stop", u"Btn_Play", u"Btn_Video_Format", u"Btn_PlayConfig", u"btnVolume",
                          u"btnFullScreen"}) {
            CComPtr<IKPFrame> f = BarElement(name);
            ASSERT_TRUE(f);
            // Automatic sizing is turned off so that the fixed 30 by 30 holds. The width and click
            // tests need buttons with a real area.
            f->SetAutoWidth(0);
            f->SetAutoHeight(0);
            f->SetSize(30, 30);
        }
        // Drops what creation and the first sync recorded, so that a test counts only its own
        // calls.
        ResetMedia();
    }
    void TearDown() override
    {
        // The bar was given a raw pointer to the player, so it has to go before the base class
        // tears the player down.
        m_pBottom.reset();
        CtrlBarTest::TearDown();
    }
    // Searches the bar's window first and then the player's, because leaving floating mode moves
    // the bar's elements into the player window. The result is null when neither holds the name.
    CComPtr<IKPFrame> BarElement(std::u16string_view name)
    {
        CComPtr<IKPFrame> f;
        Util::KP::FindFrame(m_pBottom->GetKPWnd(), std::u16string(name).c_str(), &f.p);
        if (!f)
            Util::KP::FindFrame(Wnd(), std::u16string(name).c_str(), &f.p);
        return f;
    }
    LONG CheckOf(std::u16string_view name)
    {
        CComQIPtr<IKPButton> b = static_cast<IUnknown*>(BarElement(name).p);
        // The -1 remains when the button is missing, so a failed lookup cannot pass for state 0 or
        // 1.
        LONG n = -1;
        if (b)
            b->GetCheckState(&n);
        return n;
    }
    // Tells where the bar hangs at the moment: in its own window when floating, otherwise in the
    // player's BottomCtrlContainer.
    CComPtr<IKPFrame> BarParent()
    {
        CComPtr<IKPFrame> p;
        m_pBottom->GetCtrlFrame().GetBar()->GetParent(&p);
        return p;
    }
    // A point far outside the windows, so that the bar sees the pointer as gone.
    void CursorAway() { SetCursorPos(-5000, -5000); }

    std::unique_ptr<CKinohallCtrlWndBottom> m_pBottom;
};

TEST_F(CtrlWndBottomTest, RegistersAndRemovesTheSameSubWindowKind)
{
    HWND hWnd = m_pBottom->GetHWND();
    ASSERT_TRUE(hWnd);
    EXPECT_EQ(hWnd, hostshell::PlayerSubWindow(CKinohallCtrlWndBottom::kSubWindowKind));
    EXPECT_TRUE(m_pBottom->Create(Wnd())); // builds nothing more
    EXPECT_EQ(hWnd, m_pBottom->GetHWND());
    // Destroy must clear the registration by a last call with a null handle. The literal 16 pins
    // the number of the kind, which the lookup above takes from the constant.
    m_pBottom->Destroy();
    EXPECT_EQ(nullptr, hostshell::PlayerSubWindow(16));
    auto calls = hostshell::RecordedPlayerSubWindows();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(16, calls.back().kind);
    EXPECT_EQ(nullptr, calls.back().hwnd);
    EXPECT_FALSE(m_pBottom->IsVisible());
    m_pBottom->ShowWindow(5); // no window: nothing
    m_pBottom->OnShowCtrlBar(1);
}

TEST_F(CtrlWndBottomTest, DestroyUnadvisesTheMediaControlOnce)
{
    const std::u16string tag = u"CKinohallCtrlWndBottom::CKinohallCtrlEvent";
    auto count = [&](const std::vector<std::u16string>& tags) {
        return std::count(tags.begin(), tags.end(), tag);
    };
    // The player of the fixture has control windows of its own under the same tag.
    const auto before = count(hostshell::RecordedUnadvises());
    // More advises than unadvises proves that a connection is still open, so Destroy has something
    // to drop.
    ASSERT_GT(count(hostshell::RecordedAdvises()), before);
    m_pBottom->Destroy();
    // The second call must find nothing left to unadvise, which is why the count rises by one and
    // not two.
    m_pBottom->Destroy();
    EXPECT_EQ(count(hostshell::RecordedUnadvises()), before + 1);
}

TEST_F(CtrlWndBottomTest, FloatingMovesTheBarBetweenThisWindowAndThePlayer)
{
    CComPtr<IKPFrame> container = BarElement(u"BottomCtrlContainer");
    ASSERT_TRUE(container);
    // The bar starts out floating, before any call to SetCtrlFloating.
    EXPECT_EQ(static_cast<IKPFrame*>(m_pBottom->GetKPWnd()), BarParent().p);
    EXPECT_TRUE(m_pBottom->SetCtrlFloating(FALSE));
    EXPECT_EQ(container.p, BarParent().p);
    EXPECT_TRUE(khtest::Logged(u"[CKinohallCtrlWndBottom::SetCtrlFloating] x="));
    // With an empty log, the missing line after the repeated call shows that it returned early,
    // though still with TRUE.
    logwriter::ClearLines();
    EXPECT_TRUE(m_pBottom->SetCtrlFloating(FALSE)); // same mode: nothing moves
    EXPECT_FALSE(khtest::Logged(u"SetCtrlFloating"));
    EXPECT_TRUE(m_pBottom->SetCtrlFloating(TRUE));
    EXPECT_EQ(static_cast<IKPFrame*>(m_pBottom->GetKPWnd()), BarParent().p);
}

TEST_F(CtrlWndBottomTest, ShowsOnNoticesAndHidesThreeSecondsAfterThePointerLeft)
{
    ASSERT_TRUE(m_pBottom->SetCtrlFloating(TRUE));
    CursorAway();
    // Fired through the media control, so the way from the event to the bar's sink is tested as
    // well. Later tests call OnShowCtrlBar directly.
    Fire(CtrlEventId::ShowCtrlBar, {UI4(3)});
    EXPECT_TRUE(m_pBottom->IsVisible());
    EXPECT_TRUE(khtest::Logged(u"[CKinohallCtrlWndBottom::ShowWindow]show ctrlwndbottom"));
    logwriter::ClearLines();
    m_pBottom->ShowWindow(4); // already visible: no second show
    EXPECT_FALSE(khtest::Logged(u"show ctrlwndbottom"));

    // Stopping at 2999 ms and adding one more pins the delay to exactly 3000 ms. When it runs out,
    // the bar only asks the control to hide by ShowCtrlBar(2); the window itself goes when the
    // control answers with its notice.
    khtest::KPTestDriver::AdvanceClock(2999);
    EXPECT_EQ(0u, CountCall(u"ShowCtrlBar(2)"));
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(1u, CountCall(u"ShowCtrlBar(2)"));

    // The control's hide notice hides the window.
    Fire(CtrlEventId::ShowCtrlBar, {UI4(2)});
    // Preset to TRUE so that a call that writes nothing fails the test.
    BOOL bVisible = TRUE;
    m_pBottom->GetKPWnd()->GetVisible(&bVisible);
    EXPECT_FALSE(bVisible);
}

TEST_F(CtrlWndBottomTest, PointerOverTheBarKeepsItAndLooksAgain)
{
    ASSERT_TRUE(m_pBottom->SetCtrlFloating(TRUE));
    m_pBottom->OnShowCtrlBar(3);
    POINT c = khtest::KPTestDriver::CenterOf(m_pBottom->GetKPWnd());
    SetCursorPos(c.x, c.y);
    ASSERT_TRUE(m_pBottom->IsCursorInside());
    // Two full rounds with the pointer inside show that the check neither hides the bar nor stops.
    // The third round, with the pointer away, then makes the one hide request, which needs the
    // timer to be still running.
    khtest::KPTestDriver::AdvanceClock(3000);
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(0u, CountCall(u"ShowCtrlBar(2)"));
    CursorAway();
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(1u, CountCall(u"ShowCtrlBar(2)"));
}

TEST_F(CtrlWndBottomTest, OutsideFloatingModeANoticeOnlyStopsTheTimer)
{
    ASSERT_TRUE(m_pBottom->SetCtrlFloating(TRUE));
    CursorAway();
    // Starts the hide timer while floating, so that there is one to stop. Twice its three seconds
    // then pass without a hide request.
    m_pBottom->OnShowCtrlBar(3);
    ASSERT_TRUE(m_pBottom->SetCtrlFloating(FALSE));
    m_pBottom->OnShowCtrlBar(3);
    khtest::KPTestDriver::AdvanceClock(6000);
    EXPECT_EQ(0u, CountCall(u"ShowCtrlBar(2)"));
}

TEST_F(CtrlWndBottomTest, FullScreenReportsThePointerEverySecond)
{
    m_pBottom->OnFullScreenChanged(1);
    CursorAway();
    // Two seconds give two reports, each with 0 because the pointer is away. After full screen
    // ends, two more seconds must leave the count at two.
    khtest::KPTestDriver::AdvanceClock(2000);
    EXPECT_EQ(2u, CountCall(u"NotifyMouseInside(Bottom,0)"));
    m_pBottom->OnFullScreenChanged(0);
    khtest::KPTestDriver::AdvanceClock(2000);
    EXPECT_EQ(2u, CountCall(u"NotifyMouseInside(Bottom,0)"));
}

TEST_F(CtrlWndBottomTest, SyncsTheMediaControlHalfASecondAfterCreate)
{
    CKinohallCtrlWndBottom other(m_pPlayer.get());
    ASSERT_TRUE(other.Create(Wnd()));
    ResetMedia();
    // The fixture's own bar may sync in this span too, so the check takes one call or more.
    khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_GE(CountCall(u"SyncState()"), 1u);
    // A timer repeating every 500 ms would have fired three times by the end of this second, above
    // the limit of two checked below.
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_GE(CountCall(u"SyncState()"), 1u);
    EXPECT_LE(CountCall(u"SyncState()"), 2u); // one from each window's timer
}

// ---- main control frame ----

TEST_F(CtrlWndBottomTest, PlayStopAndFullScreenBecomeCommandsAndReports)
{
    auto& frame = m_pBottom->GetCtrlFrame();
    m_pBottom->ShowWindow(5);
    // Play starts disabled and Stop starts hidden, so the control's notices must open both before
    // a click can land.
    Fire(CtrlEventId::EnableChanged, {UI4(11251), I4(1)});
    Fire(CtrlEventId::VisibilityChanged, {UI4(11252), I4(1)});
    ASSERT_FALSE(IsHidden(BarElement(u"Btn_Stop")));
    m_driver.SetRoot(m_pBottom->GetKPWnd());

    // Paused (state 0, the play face): the click plays, and the button keeps the pause face.
    ASSERT_TRUE(m_driver.Click(u"Btn_Play"));
    EXPECT_EQ(1u, CountCommand(11251));
    EXPECT_TRUE(HasAction(114));
    EXPECT_TRUE(HasClickReport(u"点击播放"));
    EXPECT_FALSE(HasAction(111));
    EXPECT_EQ(1, CheckOf(u"Btn_Play"));
    // No notice comes between the clicks, so this one works on the state the first left behind.
    // The command is 11251 both times; only the reports differ, 114 for play and 111 for pause,
    // and the check state goes from 0 to 1 and back.
    ASSERT_TRUE(m_driver.Click(u"Btn_Play"));
    EXPECT_EQ(2u, CountCommand(11251));
    EXPECT_TRUE(HasAction(111));
    EXPECT_TRUE(HasClickReport(u"点击暂停"));
    EXPECT_EQ(0, CheckOf(u"Btn_Play"));
    // One refresh for each click on the play button, in either direction.
    EXPECT_EQ(2u, m_callback.Count(u"RefreshPlayList"));

    ASSERT_TRUE(m_driver.Click(u"Btn_Stop"));
    EXPECT_EQ(1u, CountCommand(11252));

    // The click that enters full screen (state 0 as clicked) is the one reported;
    // the host's full-screen notice then checks the button.
    ASSERT_TRUE(m_driver.Click(u"btnFullScreen"));
    EXPECT_EQ(1u, CountCommand(11302));
    EXPECT_EQ(1u, CountAction(401));
    EXPECT_TRUE(HasClickReport(u"全屏按钮"));
    Fire(CtrlEventId::FullScreenChanged, {I4(1)});
    // Leaving full screen sends the command again, but the report count must stay at one.
    ASSERT_TRUE(m_driver.Click(u"btnFullScreen"));
    EXPECT_EQ(2u, CountCommand(11302));
    EXPECT_EQ(1u, CountAction(401));
    (void)frame;
}

TEST_F(CtrlWndBottomTest, NoticesReachTheButtons)
{
    auto& frame = m_pBottom->GetCtrlFrame();
    CComPtr<IKPFrame> play = BarElement(u"Btn_Play");
    BOOL bEnabled = TRUE;
    play->GetEnabled(&bEnabled);
    EXPECT_FALSE(bEnabled); // until the control enables it
    Fire(CtrlEventId::EnableChanged, {UI4(11251), I4(1)});
    play->GetEnabled(&bEnabled);
    EXPECT_TRUE(bEnabled);

    // The text sent under 1112 has to arrive unchanged in the static_time element.
    Fire(CtrlEventId::TextChanged, {UI4(1112), CComVariant(CComBSTR(u"01:02 / 30:00"))});
    CComQIPtr<IKPStatic> time = static_cast<IUnknown*>(BarElement(u"static_time").p);
    CComBSTR text;
    time->GetText(&text);
    EXPECT_EQ(u"01:02 / 30:00", std::u16string(BstrView(text)));

    Fire(CtrlEventId::FullScreenChanged, {I4(1)});
    CComQIPtr<IKPButton> full = static_cast<IUnknown*>(BarElement(u"btnFullScreen").p);
    LONG state = 0;
    full->GetCheckState(&state);
    EXPECT_EQ(1, state);

    CComQIPtr<IKPButton> btnPlay = static_cast<IUnknown*>(play.p);
    // The notice is turned round for this button: a value of 1 must give check state 0, unlike
    // full screen, where 1 gives 1. Setting the state to 1 first makes sure that the notice really
    // changes it.
    btnPlay->SetCheckState(1);
    Fire(CtrlEventId::CheckChanged, {UI4(11251), I4(1)});
    btnPlay->GetCheckState(&state);
    EXPECT_EQ(0, state);

    // Stop is hidden as built, then shown and hidden again, so both directions of the notice are
    // covered.
    EXPECT_TRUE(IsHidden(BarElement(u"Btn_Stop")));
    Fire(CtrlEventId::VisibilityChanged, {UI4(11252), I4(1)});
    EXPECT_FALSE(IsHidden(BarElement(u"Btn_Stop")));
    Fire(CtrlEventId::VisibilityChanged, {UI4(11252), I4(0)});
    EXPECT_TRUE(IsHidden(BarElement(u"Btn_Stop")));
    // None of the notices above may open a pop-up.
    EXPECT_FALSE(frame.IsPopupOpen());
}

TEST_F(CtrlWndBottomTest, ButtonsFitThePlayerWidth)
{
    Fire(CtrlEventId::VisibilityChanged, {UI4(10012), I4(1)}); // settings shown by the control
    CComPtr<IKPFrame> config = BarElement(u"Btn_PlayConfig");
    auto& mgr = m_pBottom->GetCtrlFrame().GetFrameMgr();
    // Listing the settings button leaves it out of the sum, as the larger sum for the empty list
    // confirms. The difference is the room that button needs.
    int nPriorityZero = mgr.SumFrameWidths({config.p}, TRUE);
    int nAll = mgr.SumFrameWidths({}, TRUE);
    ASSERT_GT(nAll, nPriorityZero);
    // Two widths have room for every button. The last is one pixel short of the sum without the
    // settings button, though never under 200, so that button must give way.
    struct Case
    {
        LONG width;
        bool configShown;
    };
    // The margins change at 820, so widths are taken well away from the sums.
    for (const Case& c :
         {Case{2000, true}, Case{nAll + 300, true}, Case{std::max<LONG>(nPriorityZero - 1, 200), false}}) {
        SCOPED_TRACE(c.width);
        // Resizing the player alone is not relied on here; UpdatePosition is what has to lay the
        // bar out for the new width.
        SizePlayer(c.width, 600);
        m_pBottom->UpdatePosition();
        EXPECT_EQ(c.configShown, !IsHidden(config));
    }
}

TEST_F(CtrlWndBottomTest, MarginsFollowThePlayerWidth)
{
    CComPtr<IKPFrame> stop = BarElement(u"Btn_Stop"), full = BarElement(u"btnFullScreen");
    RECT m{};
    // 819 and 820 lie on either side of the break: the left margin of Stop goes from 12 to 24, the
    // right margin of full screen from 10 to 16.
    SizePlayer(819, 600);
    m_pBottom->UpdatePosition();
    stop->GetMargin(&m);
    EXPECT_EQ(12, m.left);
    full->GetMargin(&m);
    EXPECT_EQ(10, m.right);
    SizePlayer(820, 600);
    m_pBottom->UpdatePosition();
    stop->GetMargin(&m);
    EXPECT_EQ(24, m.left);
    full->GetMargin(&m);
    EXPECT_EQ(16, m.right);
}

TEST_F(CtrlWndBottomTest, HoverReportsAndOfflineDefinitionHover)
{
    m_pBottom->ShowWindow(5);
    Fire(CtrlEventId::VisibilityChanged, {UI4(10012), I4(1)});
    CComQIPtr<IKPFrame> format = static_cast<IUnknown*>(BarElement(u"Btn_Video_Format").p);
    // No notice in this test shows or enables the definition button, so it is done by hand.
    format->SetHidden(FALSE);
    format->SetEnabled(TRUE);
    m_driver.SetRoot(m_pBottom->GetKPWnd());
    base::SetOnLine(FALSE);
    m_driver.Enter(u"Btn_Video_Format");
    EXPECT_FALSE(HasAction(177));
    // The pointer has to leave before it can enter again; the second Enter then counts as a new
    // hover, this time online.
    m_driver.Leave(u"Btn_Video_Format");
    base::SetOnLine(TRUE);
    m_driver.Enter(u"Btn_Video_Format");
    EXPECT_TRUE(HasAction(177));
    EXPECT_TRUE(HasClickReport(u"切换清晰度"));
    // The definition window opened over its button and counts as the bar's open pop-up.
    CFormatSelectWnd& wnd = m_pBottom->GetCtrlFrame().GetFormatWnd();
    ASSERT_TRUE(wnd.IsCreated());
    EXPECT_TRUE(wnd.IsVisible());
    EXPECT_EQ(2, wnd.GetPlayerType());
    EXPECT_TRUE(m_pBottom->IsPopupOpen());
    // Away from button and window, the 200 ms check closes it and lets the pointer go.
    SetCursorPos(-500, -500);
    khtest::KPTestDriver::AdvanceClock(200);
    EXPECT_FALSE(wnd.IsVisible());
    EXPECT_FALSE(m_pBottom->IsPopupOpen());
    // Runs the call with no pop-up open, which must be allowed.
    m_pBottom->HidePopups();
}

TEST_F(CtrlWndBottomTest, VolumeButtonIsTheBarsOwnWithThePlayerType)
{
    CVolumeButton& volume = m_pBottom->GetCtrlFrame().GetVolumeButton();
    ASSERT_TRUE(volume.GetButton());
    CComQIPtr<IKPButton> element = static_cast<IUnknown*>(BarElement(u"btnVolume").p);
    // Compares pointers, so the volume button must wrap the bar's own element and not another of
    // the same name.
    EXPECT_EQ(element.p, volume.GetButton());
    EXPECT_EQ(m_pBottom->GetHWND(), volume.m_hOwnerWnd);
    EXPECT_FALSE(volume.IsVolumeWndVisible());
}

// The bar's picture buttons as built, before any notice changes them.
TEST_F(CtrlWndBottomTest, BuildsEachButtonWithItsTipsStatesAndPictures)
{
    // A fresh layout is needed because the one inside m_pBottom has already been through the sync
    // in SetUp.
    auto spLayout = MakeLayout<ui::UICtrlWndBottom>();
    ASSERT_TRUE(spLayout->Create(Wnd()));
    struct Case
    {
        IKPButton* button;
        const char16_t *name, *tip, *checkedTip;
        LONG states;
        BOOL hidden;
        const char16_t *normal, *checkedPressed;
    };
    const Case cases[] = {
        {spLayout->m_pBtnStop, u"Btn_Stop", u"停止", u"", 2, TRUE,
         u"platformres:ctrl_btn2\\btn_stop_normal.svg", u"platformres:ctrl_btn2\\pelto_btn_stop_click.svg"},
        {spLayout->m_pBtnPlay, u"Btn_Play", u"播放", u"暂停", 2, FALSE,
         u"platformres:ctrl_btn2\\btn_play_normal.svg", u"platformres:ctrl_btn2\\btn_pause_down.svg"},
        {spLayout->m_pBtnPlayConfig, u"Btn_PlayConfig", u"播放设置", u"", 1, TRUE,
         u"platformres:ctrlbar_btn\\play_config_normal.svg", u""},
        {spLayout->m_pBtnVolume, u"btnVolume", u"音量", u"", 2, FALSE,
         u"platformres:ctrlbar_btn\\btn_volume2_normal.svg", u"platformres:ctrlbar_btn\\btn_mute2_click.svg"},
        {spLayout->m_pBtnFullScreen, u"btnFullScreen", u"全屏", u"取消全屏", 2, FALSE,
         u"platformres:ctrlbar_btn\\fullscreen_normal_big.svg",
         u"platformres:ctrlbar_btn\\fullscreen_selected_down_big.svg"},
    };
    for (const Case& c : cases) {
        // Names the button in a failure message. Narrowing each character is enough because the
        // names are plain ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        ASSERT_TRUE(c.button);
        kp::inspect::ElementInfo info = kp::inspect::Describe(c.button);
        EXPECT_EQ(c.name, info.name);
        EXPECT_EQ(c.tip, info.toolTip);
        EXPECT_EQ(c.checkedTip, info.checkedToolTip);
        EXPECT_EQ(c.states, info.stateCount);
        EXPECT_EQ(c.hidden, info.hidden);
        EXPECT_EQ(c.normal, info.images["bkNormal"]);
        // A button with one state has no checked picture, so Btn_PlayConfig must read as empty
        // here.
        EXPECT_EQ(c.checkedPressed, info.images["checkedBkPressed"]);
    }
}

} // namespace
