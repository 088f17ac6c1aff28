// Close, minimise, maximise bookkeeping, pinning and the covered-window check.
#include "PlayerFixture.h"

#include "Win7FeatureLib/Win7FeatureRecord.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "controlbar/PlayerTipsWindowProxy.h"

#include <algorithm>

namespace {
// Drives a real player window through the test driver and checks what its parts report afterwards:
// play state, close count, recorded media commands, model callbacks, posted messages and the
// native window. Most tests begin with CreateAndPlay; those that need another command, or a player
// that has not played yet, call CreatePlayer themselves. Configuration values are written before
// the player is created, and posted work and timers run when the test pumps messages or advances
// the clock.
const std::u16string kPlay =
    u"nuvaro://sso/roomid=1001&videoid=v1&openKinohallPlayer=1&SkipAD=1&start=30&active=0";
}

class PlayerCloseTest : public PlayerTest
{
protected:
    void CreateAndPlay(const std::u16string& command = kPlay)
    {
        CreatePlayer();
        m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
        m_pPlayer->Playback().PlayVideo(command);
        khtest::KPTestDriver::PumpMessages();
        // A failed ASSERT only leaves this helper, not the test that called it, so the test body
        // would go on with a player that is not playing.
        ASSERT_EQ(PlayStatus::Playing, m_pPlayer->Playback().GetPlayState());
    }
};

TEST_F(PlayerCloseTest, UserCloseHidesStopsAndKeepsTheWindowAlive)
{
    CreateAndPlay();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    // Taken as a baseline, because starting the play may already have recorded stops. Each close
    // then adds two: from a baseline of 1 the count goes to 3, and to 5 after the second request.
    size_t nStops = CountCommand(MediaCtrlCmd::Stop);
    ASSERT_TRUE(m_driver.CloseWindow(Wnd()));
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_TRUE(m_pPlayer->Window().IsWindowCreated());
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    EXPECT_EQ(nStops + 2, CountCommand(MediaCtrlCmd::Stop));
    EXPECT_EQ(PlayStatus::Stopped, m_pPlayer->Playback().GetPlayState());
    EXPECT_TRUE(m_pPlayer->Playback().IsClosedByUser());
    EXPECT_EQ(1u, m_pPlayer->Playback().GetUserCloseCount());
    EXPECT_EQ(0, business::GetActivePlayerType());
    // "activeHome=" defaults to on: the model hears that the player was closed.
    EXPECT_EQ(1u, m_callback.Count(u"WhenCloseKinohallDlg(1)"));
    EXPECT_FALSE(Hidden(u"playerBG"));

    // A second request while hidden repeats the hide sequence; the window stays.
    ASSERT_TRUE(m_driver.CloseWindow(Wnd()));
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(nStops + 4, CountCommand(MediaCtrlCmd::Stop));
    EXPECT_EQ(2u, m_pPlayer->Playback().GetUserCloseCount());
}

TEST_F(PlayerCloseTest, CloseWithoutActiveHomeDoesNotTellTheModel)
{
    CreatePlayer();
    // The first play after construction keeps the command's "activeHome=".
    m_pPlayer->Playback().PlayVideo(kPlay + u"&activeHome=0");
    khtest::KPTestDriver::PumpMessages();
    ASSERT_TRUE(m_driver.CloseWindow(Wnd()));
    EXPECT_EQ(0u, m_callback.Count(u"WhenCloseKinohallDlg(1)"));
    // Only the callback to the model is left out; the close still counts as the user's.
    EXPECT_EQ(1u, m_pPlayer->Playback().GetUserCloseCount());
}

TEST_F(PlayerCloseTest, SingleWindowModeClosePostsTheExitCommandAndKeepsPlaying)
{
    WriteConfigInt(u"Player", u"enableSingle", 1, 0);
    WriteConfigDword(u"Setup", u"close_mode", 0, 0);
    CreateAndPlay();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    // Drops what start-up posted, so that the single WM_COMMAND found below can only come from the
    // close.
    win::ClearMessages();
    ASSERT_TRUE(m_driver.CloseWindow(Wnd()));
    khtest::KPTestDriver::PumpMessages();
    auto posted = PostedTo(m_hDaemon, WM_COMMAND);
    ASSERT_EQ(1u, posted.size());
    // In this mode the close turns into command 111 for the daemon window. The player itself
    // changes nothing: it stays visible, keeps playing and counts no user close.
    EXPECT_EQ(111u, posted[0].wParam);
    EXPECT_EQ(0, posted[0].lParam);
    EXPECT_TRUE(::IsWindowVisible(hWnd));
    EXPECT_EQ(PlayStatus::Playing, m_pPlayer->Playback().GetPlayState());
    EXPECT_EQ(0u, m_pPlayer->Playback().GetUserCloseCount());

    // The same request from the model hides the window and stops the play.
    m_pPlayer->Screen().SetCloseFully(FALSE);
    m_pPlayer->Window().Close();
    EXPECT_FALSE(::IsWindowVisible(hWnd));
    EXPECT_EQ(PlayStatus::Stopped, m_pPlayer->Playback().GetPlayState());
    // The recorded messages were not cleared in between, so a total still at 1 means that the
    // second close posted no exit command.
    EXPECT_EQ(1u, PostedTo(m_hDaemon, WM_COMMAND).size());
}

TEST_F(PlayerCloseTest, MinimiseIsThePlayersOwnAndTellsTheModelThePlayState)
{
    CreateAndPlay();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    ASSERT_TRUE(m_driver.SysCommand(Wnd(), SC_MINIMIZE));
    EXPECT_TRUE(IsIconic(hWnd));
    // Comparing the whole list also proves that the model was told exactly once, and that the
    // state it got was the one from before any change of play.
    EXPECT_EQ(std::vector<LONG>{PlayStatus::Playing}, m_callback.minimizeStates);
}

TEST_F(PlayerCloseTest, PlacementFollowsMaximiseFullScreenMinimiseAndRestore)
{
    CreateAndPlay();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    RECT rcNormal{};
    ::GetWindowRect(hWnd, &rcNormal);
    ASSERT_TRUE(m_driver.SysCommand(Wnd(), SC_MAXIMIZE));
    // The placement values follow the steps of this test: 0 is the normal window, 1 maximised, 2
    // full screen and 3 minimised.
    EXPECT_EQ(1, Screen()->GetPlacement());
    EXPECT_TRUE(m_pPlayer->IsMaximized());
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    EXPECT_EQ(2, Screen()->GetPlacement());
    ASSERT_TRUE(m_driver.SysCommand(Wnd(), SC_MINIMIZE));
    EXPECT_EQ(3, Screen()->GetPlacement());
    // The first restore only undoes the minimise, so the value goes from 3 back to 2. The second
    // leaves full screen and goes straight to 0, without stopping at the maximised 1.
    ASSERT_TRUE(m_driver.SysCommand(Wnd(), SC_RESTORE));
    EXPECT_EQ(2, Screen()->GetPlacement());
    ASSERT_TRUE(m_driver.SysCommand(Wnd(), SC_RESTORE));
    EXPECT_EQ(0, Screen()->GetPlacement());
    // The placement saved at SC_MAXIMIZE was applied once, with show command 1 and
    // the rectangle from before the maximise, and the window is back there.
    auto calls = win::CallsOf("SetWindowPlacement", hWnd);
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(
        (std::vector<LONG_PTR>{SW_SHOWNORMAL, rcNormal.left, rcNormal.top, rcNormal.right, rcNormal.bottom}),
        calls[0].args);
    RECT rcNow{};
    ::GetWindowRect(hWnd, &rcNow);
    EXPECT_EQ(rcNormal.left, rcNow.left);
    EXPECT_EQ(rcNormal.top, rcNow.top);
    EXPECT_EQ(rcNormal.right, rcNow.right);
    EXPECT_EQ(rcNormal.bottom, rcNow.bottom);
    EXPECT_FALSE(m_pPlayer->IsMaximized());
}

TEST_F(PlayerCloseTest, CommandOneSixteenTogglesThePin)
{
    CreateAndPlay();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    // The command number is the third word of the record. The same record is sent twice, so the
    // result depends only on the current pin state.
    m_driver.Send(Wnd(), KPMsg_Command, {0, 0, 116});
    EXPECT_TRUE(Screen()->IsTopMost());
    // The player's own flag and the native style are checked separately, since one could change
    // without the other.
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOPMOST);
    EXPECT_EQ(u"总在最前", Chrome()->GetTipsProxy()->GetLastTips());
    m_driver.Send(Wnd(), KPMsg_Command, {0, 0, 116});
    EXPECT_FALSE(Screen()->IsTopMost());
    EXPECT_FALSE(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOPMOST);
    EXPECT_EQ(u"取消在最前", Chrome()->GetTipsProxy()->GetLastTips());
    // Command 439 with the value 0 stops the play.
    m_driver.Send(Wnd(), KPMsg_Command, {0, 0, 439, 0, 0});
    EXPECT_EQ(PlayStatus::Stopped, m_pPlayer->Playback().GetPlayState());
}

TEST_F(PlayerCloseTest, CoveredWindowCountsUpToTheThresholdAndStartsAgain)
{
    WriteConfigInt(u"PlayerCover", u"ThresholdTime", 10, 1);
    CreateAndPlay();
    EXPECT_EQ(10, Screen()->GetCoverThreshold());
    RECT rc{};
    ::GetWindowRect(m_pPlayer->Window().GetHWND(), &rc);
    // A topmost popup at the player's top-left corner; an overlap of 100 by 100 pixels is enough
    // to count as covered.
    HWND hCover = CreateWindowExW(WS_EX_TOPMOST, u"NuvaroDaemon", u"", WS_POPUP | WS_VISIBLE, rc.left, rc.top,
                                  100, 100, nullptr, nullptr, nullptr, nullptr);
    khtest::KPTestDriver::AdvanceClock(5000);
    // The count is in seconds: 5000 ms of clock give 5, and the next 5000 ms reach the threshold
    // of 10.
    EXPECT_EQ(5, Screen()->GetCoverTime());
    khtest::KPTestDriver::AdvanceClock(5000);
    EXPECT_EQ(0, Screen()->GetCoverTime()); // 10 reached: counted again from 0
    EXPECT_TRUE(khtest::Logged(u"be covered by other wnd,covertime:10"));
    DestroyWindow(hCover);
    khtest::KPTestDriver::AdvanceClock(5000);
    // With the cover gone, five more seconds add nothing; otherwise the count would read 5 again.
    EXPECT_EQ(0, Screen()->GetCoverTime());
}

TEST_F(PlayerCloseTest, CoverThresholdDefaultsToSixHundred)
{
    CreateAndPlay();
    // Counted in seconds, as in the test above, this is ten minutes.
    EXPECT_EQ(600, Screen()->GetCoverThreshold());
}

TEST_F(PlayerCloseTest, ActivationFromAnotherWindowSetsTheMenuStateOnlyAfterAPlay)
{
    CreatePlayer();
    HWND hOther = CreateWindowExW(0, u"NuvaroDaemon", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    // Record words are LONGs, so the handle has to be narrowed to 32 bits, which is all that
    // Windows uses of a window handle.
    const LONG other = static_cast<LONG>(reinterpret_cast<uintptr_t>(hOther));
    m_driver.Send(Wnd(), KPMsg_Activate, {0, 0, 1, other});
    EXPECT_FALSE(GetXPMenuState()); // closed by the user (nothing played yet)
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    m_driver.Send(Wnd(), KPMsg_Activate, {0, 0, 1, other});
    EXPECT_TRUE(GetXPMenuState());
    // The same activation with no other window in the fourth word switches the menu state off
    // again, although the play goes on.
    m_driver.Send(Wnd(), KPMsg_Activate, {0, 0, 1, 0});
    EXPECT_FALSE(GetXPMenuState());
    EXPECT_EQ(m_pPlayer->Window().GetHWND(), business::GetNuvaroTopWindow());
    DestroyWindow(hOther);
}

TEST_F(PlayerCloseTest, CoveredTooLongBlinksTheTaskbarEntry)
{
    // Equal to the 5000 ms advanced below, so the threshold is reached exactly once.
    WriteConfigInt(u"PlayerCover", u"ThresholdTime", 5, 1);
    CreateAndPlay();
    // Forgets taskbar calls made while the player started, so that the count below covers only the
    // blink for the covered window.
    win7feature::ClearCalls();
    RECT rc{};
    ::GetWindowRect(m_pPlayer->Window().GetHWND(), &rc);
    HWND hCover = CreateWindowExW(WS_EX_TOPMOST, u"NuvaroDaemon", u"", WS_POPUP | WS_VISIBLE, rc.left, rc.top,
                                  100, 100, nullptr, nullptr, nullptr, nullptr);
    khtest::KPTestDriver::AdvanceClock(5000);
    EXPECT_TRUE(khtest::Logged(u"set BlinkBlink"));
    auto calls = win7feature::Calls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), u"Blink()"));
    DestroyWindow(hCover);
}
