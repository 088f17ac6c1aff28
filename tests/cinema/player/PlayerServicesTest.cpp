// What the player gives its parts and the model: the side button and right
// panel switch, the size rules, the light, the poster, saved play state, the
// temporary hide, wheel and keys, and the callbacks it forwards.
#include "PlayerFixture.h"

#include "cinema/KinohallRightPanel.h"

#include "cinema/data/MediaCtrlCommand.h"
#include "core/Utf.h"
#include "hostapi/VideoInfo.h"
#include "support/HostReports.h"
#include "support/RecordedCalls.h"
#include "web/RightPannelWnd.h"

#include <algorithm>

namespace {
// The play command shared by the tests that need a room session. Its roomid is the same 1001 that
// they give to ResetRoomList, so the room list and the playing video agree. Most tests pump
// messages right after PlayVideo, before they look at what the play led to.
const std::u16string kPlay =
    u"nuvaro://sso/roomid=1001&videoid=v1&openKinohallPlayer=1&SkipAD=1&start=30&active=0";

// Counts exact matches over everything reported so far, not since the last call. An expected 1
// therefore proves both that the report was made and that it was not made twice.
size_t CountEventReports(const std::u16string& element)
{
    return static_cast<size_t>(std::ranges::count(khtest::ReportedElements(), element));
}
} // namespace

TEST_F(PlayerTest, SideButtonSwitchesTheRightPanelAndReportsEachWay)
{
    // Two sides by three looks give six pictures. Their sizes are set before CreatePlayer, so they
    // are already known when the player is built.
    for (const char16_t* side : {u"right", u"left"})
        for (const char16_t* look : {u"_normal.svg", u"_hover.svg", u"_click.svg"})
            kp::SetImageSize(std::u16string(u"platformres:side_btn\\") + side + look, SIZE{24, 64});
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Window().ShowPlayerWindow(TRUE);
    ASSERT_FALSE(Hidden(u"RightPanelWrapper"));
    EXPECT_TRUE(m_pPlayer->IsRightPanelShow());
    SIZE sz{};
    m_pPlayer->GetRightPanelSize(&sz);
    EXPECT_EQ(250, sz.cx);

    khtest::KPTestDriver side(Chrome()->GetSideButtonWnd());
    auto spButton = side.FindAs<IKPButton>(u"RightSlideButton");
    ASSERT_TRUE(spButton);
    // Brings the button up directly, without the pointer movement that the full-screen tests use.
    Chrome()->ShowSideButton();
    ASSERT_TRUE(side.Click(u"RightSlideButton"));
    EXPECT_TRUE(Hidden(u"RightPanelWrapper"));
    // Starts at a value that is neither state, so a GetCheckState that writes nothing cannot pass
    // for a right answer.
    LONG nCheck = -1;
    spButton->GetCheckState(&nCheck);
    // In a window, checked goes with a hidden panel. In full screen it is the other way round:
    // there the button is checked while the side panel is shown.
    EXPECT_EQ(1, nCheck);
    EXPECT_EQ(1u, CountEventReports(u"聊天室页卡收起"));

    ASSERT_TRUE(side.Click(u"RightSlideButton"));
    EXPECT_FALSE(Hidden(u"RightPanelWrapper"));
    spButton->GetCheckState(&nCheck);
    EXPECT_EQ(0, nCheck);
    EXPECT_EQ(1u, CountEventReports(u"聊天室页卡展开"));
}

TEST_F(PlayerTest, RightPanelStaysHiddenWhilePagesAreShownAndInFullScreen)
{
    CreatePlayer();
    Chrome()->ShowRightPanel(SW_SHOWNOACTIVATE); // the loading page is shown
    EXPECT_TRUE(Hidden(u"RightPanelWrapper"));
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    // The same request as at the start, now with a room and a playing video, so here it is full
    // screen that keeps the panel hidden.
    Chrome()->ShowRightPanel(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(Hidden(u"RightPanelWrapper"));
    EXPECT_FALSE(m_pPlayer->IsRightPanelShow());
}

TEST_F(PlayerTest, FullScreenHandsTheRightPanelToTheSidePanelAndBack)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Window().ShowPlayerWindow(TRUE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    khtest::KPTestDriver::AdvanceClock(1000); // timer 202 makes the side panel
    CRightPannelWnd* pSide = Chrome()->GetSidePanelWindow();
    ASSERT_TRUE(pSide && pSide->GetKPWnd());
    CKinohallRightPanel* pPanel = Chrome()->GetRightPanel();
    ASSERT_TRUE(pPanel && pPanel->GetFrame());
    // Compares by COM identity, because two interface pointers to one object need not be equal. A
    // panel without a parent frame answers false instead of matching a null wrapper.
    auto parentIs = [&](IKPFrame* pWrapper) {
        CComPtr<IKPFrame> spParent = pPanel->GetParentFrame();
        return spParent && spParent.IsEqualObject(pWrapper);
    };
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    EXPECT_TRUE(parentIs(pSide->GetWrapper()));
    // Moving the content and showing the panel are separate steps: entering full screen only moves
    // it.
    EXPECT_FALSE(pSide->IsPanelShown());
    // Shown by hand so that leaving full screen has something to hide. Without this the later
    // IsPanelShown check would hold even if nothing had been done.
    pSide->ShowPanel(TRUE, TRUE);
    EXPECT_TRUE(pSide->IsPanelShown());
    // Leaving full screen: the panel hides and the content is back in the player.
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::LeaveFullScreen);
    EXPECT_FALSE(pSide->IsPanelShown());
    CComPtr<IKPFrame> spWrapper = Util::KP::FindFrame(Wnd(), u"RightPanelWrapper");
    EXPECT_TRUE(parentIs(spWrapper));
}

TEST_F(PlayerTest, MaximiseStateFollowsTheWorkAreaExactly)
{
    CreatePlayer();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    RECT rcWork = base::GetWindowWorkArea(hWnd);
    // The reference is the work area, which leaves out the task bar, and not the whole monitor.
    const LONG W0 = rcWork.right - rcWork.left, H0 = rcWork.bottom - rcWork.top;
    struct Case
    {
        LONG cx, cy;
        // An exact fit turns the state on and one pixel less in either direction turns it off. The
        // size W0 + 5 by H0 is tried from both starting states, since a single row could not tell
        // "unchanged" from a fixed answer.
        BOOL before, expected;
    } const cases[] = {
        {W0, H0, FALSE, TRUE},    {W0 - 1, H0, TRUE, FALSE},  {W0, H0 - 1, TRUE, FALSE},
        {W0 + 5, H0, TRUE, TRUE}, {W0 + 5, H0, FALSE, FALSE}, // larger in one direction only: unchanged
    };
    for (const Case& c : cases) {
        // Set the state the case starts from, then move the window to its size.
        SetWindowPos(hWnd, nullptr, 0, 0, c.before ? W0 : W0 - 1, c.before ? H0 : H0 - 1, SWP_NOZORDER);
        Chrome()->UpdateLayoutBySize();
        // An assertion, because a case that starts from the wrong state would prove nothing about
        // the move that follows. The FALSE start is one pixel short in both directions.
        ASSERT_EQ(c.before, m_pPlayer->IsMaximized());
        SetWindowPos(hWnd, nullptr, 0, 0, c.cx, c.cy, SWP_NOZORDER);
        Chrome()->UpdateLayoutBySize();
        EXPECT_EQ(c.expected, m_pPlayer->IsMaximized()) << c.cx << "x" << c.cy;
    }
}

// Worked through: 860 gives 516 - 50 = 466, and 90 gives 54 - 50 = 4. For 80 the result would be
// 48 - 50 = -2, which is no usable width, so the title keeps the one it had.
TEST_F(PlayerTest, NextTitleWidthIsSixTenthsOfTheFrameLessFifty)
{
    CreatePlayer();
    auto spFrame = Frame(u"LoadingNextVideoFrame");
    auto spTitle = m_driver.FindAs<IKPStatic>(u"nextTitle");
    ASSERT_TRUE(spFrame && spTitle);
    struct Case
    {
        LONG width;
        LONG expected; // 0: left as it was
    } const cases[] = {{860, 466}, {90, 4}, {80, 0}};
    spFrame->SetHidden(0);
    for (const Case& c : cases) {
        // Set again for each case, so a width left by the case before cannot be mistaken for a
        // fresh result or for an untouched one.
        spTitle->SetTextMaxWidth(777);
        spFrame->SetSize(c.width, 100);
        Playback()->UpdateNextTitleWidth();
        EXPECT_EQ(c.expected ? c.expected : 777, kp::inspect::Describe(spTitle).textMaxWidth) << c.width;
    }
}

TEST_F(PlayerTest, LightIsOnForFiveSecondsAfterAResult)
{
    CreatePlayer();
    EXPECT_FALSE(Hidden(u"closeLightMask"));
    m_pPlayer->Screen().LightOnForAWhile();
    EXPECT_TRUE(Hidden(u"closeLightMask"));
    EXPECT_FALSE(Hidden(u"lightPic")); // the top bar's half of the light
    // Stops one millisecond short of the five seconds; the next step of 1 reaches 5000 exactly.
    // The two together pin the end of the period from both sides.
    khtest::KPTestDriver::AdvanceClock(4999);
    EXPECT_TRUE(Hidden(u"closeLightMask"));
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_FALSE(Hidden(u"closeLightMask"));
    EXPECT_TRUE(Hidden(u"lightPic"));
}

TEST_F(PlayerTest, PosterRequestNeedsAPictureAndIgnoresOtherManagers)
{
    CreatePlayer();
    m_pPlayer->Pages().RequestPoster(); // no picture URL: nothing starts
    EXPECT_EQ(CPicDownloadMgr::kNone, Pages()->GetPicDownload().GetState());
    // A second manager with the same owner. Its completion call must be told apart by the sender,
    // and the blurred image must not take a path from it.
    CPicDownloadMgr other(Pages());
    Pages()->OnPicDownloadComplete(&other);
    CComBSTR bstrPath;
    ASSERT_TRUE(Pages()->GetBlurImage());
    Pages()->GetBlurImage()->GetImagePath(&bstrPath);
    // An empty BSTR may be a null pointer or a zero-length string, so both count as no path.
    EXPECT_TRUE(!bstrPath.m_str || !*bstrPath.m_str);
    // The blurred image answers no grey level: the mask ends hidden.
    Pages()->OnImageDecodeFinished(Pages()->GetBlurImage());
    EXPECT_TRUE(Hidden(u"blurMask"));
}

TEST_F(PlayerTest, SavedPlayStateIsRestoredOnceAndTheModelRefreshes)
{
    CreatePlayer();
    m_pPlayer->Playback().SaveOrRestorePlayerState(TRUE); // nothing plays: nothing saved
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    // Taken after the play has settled, so commands sent while starting do not count. From here
    // the save adds one and the first restore adds one; the second restore finds nothing left to
    // restore and adds none.
    size_t n = CountCommand(MediaCtrlCmd::PlayStateSaveRestore);
    m_pPlayer->Playback().SaveOrRestorePlayerState(TRUE);
    EXPECT_EQ(n + 1, CountCommand(MediaCtrlCmd::PlayStateSaveRestore));
    m_pPlayer->Playback().SaveOrRestorePlayerState(FALSE);
    EXPECT_EQ(n + 2, CountCommand(MediaCtrlCmd::PlayStateSaveRestore));
    m_pPlayer->Playback().SaveOrRestorePlayerState(FALSE);
    EXPECT_EQ(n + 2, CountCommand(MediaCtrlCmd::PlayStateSaveRestore));
    EXPECT_EQ(2u, m_callback.Count(u"RefreshPlayList"));
}

TEST_F(PlayerTest, TemporaryHideComesBackOnlyWhilePlayingOrPaused)
{
    CreatePlayer();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    m_pPlayer->Screen().HideTemporarily(TRUE);
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    m_pPlayer->Screen().HideTemporarily(FALSE); // nothing played yet
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    m_pPlayer->Screen().HideTemporarily(TRUE);
    m_pPlayer->Screen().HideTemporarily(FALSE);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    // ShowPlayer(0) minimises and hides; ShowPlayer(1) shows it again while it plays.
    m_pPlayer->Screen().ShowPlayer(FALSE);
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    m_pPlayer->Screen().ShowPlayer(TRUE);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    // Stopped: back only for the kind-2 video information.
    FirePlayerMsg(PlayerMsg::Stopped);
    // Kind 1 goes first and must leave the window hidden; kind 2 then has to bring it back from
    // that state.
    for (LONG kind : {1L, 2L}) {
        CComPtr<IAllVideoInfo> spInfo;
        // Attach takes over the reference that the create call returns without adding another, so
        // the smart pointer's release at the end of each pass balances it.
        spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, kind));
        hostshell::SetCurrentAllVideoInfo(spInfo);
        m_pPlayer->Screen().HideTemporarily(TRUE);
        m_pPlayer->Screen().HideTemporarily(FALSE);
        EXPECT_EQ(kind == 2, ::IsWindowVisible(hWnd) != FALSE) << "kind " << kind;
    }
}

TEST_F(PlayerTest, WheelGoesToTheMediaControlUnlessStopped)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p);
    // 522 is WM_MOUSEWHEEL. The text stops before the arguments, so a wheel call matches whatever
    // its parameters are.
    auto wheelCalls = [&] { return khtest::RecordedCalls(spRec, u"HandleWindowMessage(522").size(); };
    m_driver.Wheel(u"PlayerWrapper", 120);
    EXPECT_EQ(1, wheelCalls());
    FirePlayerMsg(PlayerMsg::Stopped);
    m_driver.Wheel(u"PlayerWrapper", 120);
    // Still 1: the total is not reset, so the wheel after the stop added nothing.
    EXPECT_EQ(1, wheelCalls());
}

TEST_F(PlayerTest, KeysGoToTheMediaControlWhileThePlayerHasTheFocus)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(u"nuvaro://sso/videoid=v1&openKinohallPlayer=1");
    HWND hWnd = m_pPlayer->Window().GetHWND();
    SetFocus(hWnd);
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p);
    // 256 is WM_KEYDOWN and 32 is VK_SPACE, the same pair that the test passes to
    // TranslateKeyMessage.
    auto keyCalls = [&] { return khtest::CountRecordedCalls(spRec, u"HandleWindowMessage(256,32)"); };
    // The media control takes Space (and plays or pauses): the key was used.
    EXPECT_TRUE(m_pPlayer->Playback().TranslateKeyMessage(WM_KEYDOWN, VK_SPACE, 0));
    EXPECT_EQ(1, keyCalls());
    // Another window has the focus: the key is not the player's.
    HWND hOther = CreateWindowExW(0, u"NuvaroDaemon", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    // The player window still exists and is otherwise unchanged, so the focus alone decides the
    // second answer.
    SetFocus(hOther);
    EXPECT_FALSE(m_pPlayer->Playback().TranslateKeyMessage(WM_KEYDOWN, VK_SPACE, 0));
    EXPECT_EQ(1, keyCalls());
    DestroyWindow(hOther);
}

TEST_F(PlayerTest, PartsCallbacksReachTheModelAndFreeTheirRoomIds)
{
    CreatePlayer();
    IKinohallCallback* pParts = m_pPlayer.get();
    // The BSTRs made here are not freed by the test: the callee takes them over. EnterRoom and
    // LeaveRoom are given plain literals, which nobody may free.
    EXPECT_EQ(0, pParts->GetRoomTabCenterX(SysAllocString(u"1001")));
    pParts->NotifyTabChange(2, SysAllocString(u"1002"));
    pParts->SendRoomRequest(3, SysAllocString(u"1003"));
    pParts->EnterRoom(u"1004");
    pParts->LeaveRoom(u"1005");
    pParts->RefreshPlayList();
    // The whole list is compared, order included. The tab centre and tab change calls leave no
    // entry in it.
    EXPECT_EQ((std::vector<std::u16string>{u"SendRoomRequest(1003)", u"EnterRoom(1004)", u"LeaveRoom(1005)",
                                           u"RefreshPlayList"}),
              m_callback.calls);
    IRightPanelPlayerInformationProvider* pSide = m_pPlayer.get();
    EXPECT_EQ(m_pPlayer->Window().GetHWND(), pSide->GetPlayerHwnd());
    EXPECT_FALSE(pSide->IsFullScreen());
    RECT rc{};
    EXPECT_TRUE(m_pPlayer->Chrome().GetPlayerAreaScreenRect(&rc));
}

TEST_F(PlayerTest, RightPanelSizeIsLookedUpAgainAtEachCall)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Window().ShowPlayerWindow(TRUE);
    SIZE sz{};
    m_pPlayer->GetRightPanelSize(&sz);
    EXPECT_EQ(250, sz.cx);
    // sz still holds 250 from the first call, so the zeros below must be written by the second
    // call and cannot be leftovers.
    Frame(u"RightPanelWrapper")->Remove();
    m_pPlayer->GetRightPanelSize(&sz);
    EXPECT_EQ(0, sz.cx);
    EXPECT_EQ(0, sz.cy);
}

TEST_F(PlayerTest, LeavingTheApplicationHidesTheSideButtonAndAMonitorChangeReachesThePlayControl)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    Chrome()->ShowSideButton();
    SetCursorPos(0, 0);
    m_driver.Send(Wnd(), KPMsg_ActivateApp, {0, 0, 0});
    // Starts as TRUE, so a GetVisible that writes nothing would fail the check.
    BOOL bVisible = TRUE;
    Chrome()->GetSideButtonWnd()->GetVisible(&bVisible);
    EXPECT_FALSE(bVisible);

    win::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
                      {RECT{1920, 0, 3840, 1080}, RECT{1920, 0, 3840, 1040}, false}});
    // The left edge at 2000 lies past 1920, where the second monitor begins. The flags keep the
    // size and the window order, so only the position changes.
    SetWindowPos(m_pPlayer->Window().GetHWND(), nullptr, 2000, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_driver.Send(Wnd(), KPMsg_LocationChange, {});
    EXPECT_TRUE(khtest::Logged(u"Monitor Changed!"));
    // One move to another monitor must give one SetMonitor call, no more.
    EXPECT_EQ(1u, khtest::RecordedCalls(Playback()->GetPlayCtrl(), u"SetMonitor").size());
}
