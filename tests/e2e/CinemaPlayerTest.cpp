// What the host sees of the player window through the model: the play command
// reaching the media control, close and minimise events, full screen.
#include "e2e/CinemaFixture.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "win/RegisteredMessages.h"
#include "win/WindowManager.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Filled by DaemonProc, which is a plain window procedure and has no fixture to write to. SetUp
// empties it, so each test sees its own posts in order of arrival.
std::vector<std::pair<WPARAM, LPARAM>> g_fullScreenPosts;

LRESULT DaemonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The id of a registered message is known only at run time, so it is compared here and cannot
    // be a switch case.
    if (msg == RegisterWindowMessageW(u"WM_FULLSCREEN"))
        g_fullScreenPosts.emplace_back(wParam, lParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// EnumWindows callback. lParam carries the address of the caller's HWND, which is written on a
// match and otherwise left as it was.
BOOL FindPlayer(HWND hWnd, LPARAM lParam)
{
    // The player is recognised by a property set on its window, whatever its class or title.
    if (GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        // FALSE ends the enumeration at the first match.
        return FALSE;
    }
    return TRUE;
}

class CinemaPlayerTest : public CinemaTest
{
protected:
    void SetUp() override
    {
        CinemaTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the room would be opened on a half-built fixture.
        if (HasFatalFailure())
            return;
        m_hDaemon = m_daemon.Create(u"E2EDaemon", &DaemonProc);
        // Posts and recorder are emptied before the room opens, so what the tests read comes from
        // this opening.
        g_fullScreenPosts.clear();
        if (CComPtr<IMediaCtrlRecorder> spRecorder = Recorder())
            spRecorder->Reset();

        OpenRoomWithPlayer();
    }
    void TearDown() override
    {
        // The base goes first: the daemon window still exists while the model and its player are
        // torn down.
        CinemaTest::TearDown();
        m_daemon.Destroy();
    }

    // Null when there is no media control or it does not offer the recorder interface. Otherwise
    // the returned pointer owns the reference QueryInterface added.
    static CComPtr<IMediaCtrlRecorder> Recorder()
    {
        CComPtr<IMediaCtrlRecorder> spRecorder;
        if (IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl())
            pCtrl->QueryInterface(IidOf<IMediaCtrlRecorder>(), reinterpret_cast<void**>(&spRecorder));
        return spRecorder;
    }
    // Searches the top-level windows and returns null when none carries the player's property.
    static HWND PlayerWindow()
    {
        HWND hWnd = nullptr;
        EnumWindows(&FindPlayer, reinterpret_cast<LPARAM>(&hWnd));
        return hWnd;
    }

    DaemonWindow m_daemon;
    HWND m_hDaemon = nullptr;
};

TEST_F(CinemaPlayerTest, ThePlayCommandReachesTheMediaControl)
{
    CComPtr<IMediaCtrlRecorder> spRecorder = Recorder();
    ASSERT_TRUE(spRecorder);
    CComBSTR bstrParam, bstrVid;
    ASSERT_EQ(spRecorder->GetPlayParam(&bstrParam, &bstrVid), S_OK);
    EXPECT_EQ(bstrVid.Str(), u"va");
    // rfind with position 0 tests for a prefix. The closing ampersand makes sure the video id is
    // exactly "va".
    EXPECT_EQ(bstrParam.Str().rfind(u"nuvaro://sso/roomid=101&videoid=va&", 0), 0u);
    BOOL bVisible = FALSE;
    EXPECT_EQ(m_spModel->IsPlayerVisible(&bVisible), S_OK);
    EXPECT_TRUE(bVisible);
}

TEST_F(CinemaPlayerTest, CloseThroughTheModelFiresCloseWithOneAndLeavesTheOpenRoom)
{
    // Drops the calls made while the room was opened, so the LeaveRoom list below holds only what
    // the close caused.
    Backend().ClearCalls();
    EXPECT_EQ(m_spModel->ClosePlayer(), S_OK);
    Pump();
    ASSERT_FALSE(m_pSink->events.empty());
    EXPECT_EQ(m_pSink->events.back().dispid, DISPID_KinohallOnPlayerClose);
    EXPECT_THAT(m_pSink->events.back().args, ElementsAre("BOOL:1"));
    // The room that was open, not room 0: the close forgets the room before the player reports it.
    EXPECT_THAT(ServiceCalls(u"LeaveRoom"), ElementsAre(u"LeaveRoom(1,101)"));
    // Starts as the opposite of the expected answer, so an output left unwritten cannot pass.
    BOOL bVisible = TRUE;
    m_spModel->IsPlayerVisible(&bVisible);
    EXPECT_FALSE(bVisible); // hidden, never destroyed
    BOOL bCreated = FALSE;
    EXPECT_EQ(m_spModel->IsPlayerCreated(&bCreated), S_OK);
    EXPECT_TRUE(bCreated);
}

TEST_F(CinemaPlayerTest, AnAnswerThatArrivesAfterTheCloseStartsNoPlayback)
{
    Backend().SetHoldAnswers(true);
    m_spModel->RefreshPlayList(); // type 0 in flight
    ASSERT_EQ(Backend().HeldCount(), 1u);
    m_spModel->ClosePlayer();
    // Counted after the close and before the release, so only the late answer could raise the
    // number.
    const size_t plays = PlayCommands().size();
    Backend().ReleaseAllHeld();
    Pump();
    EXPECT_EQ(PlayCommands().size(), plays);
    BOOL bVisible = TRUE;
    m_spModel->IsPlayerVisible(&bVisible);
    EXPECT_FALSE(bVisible);
}

TEST_F(CinemaPlayerTest, MinimiseFiresTheStatusAsI4)
{
    HWND hPlayer = PlayerWindow();
    ASSERT_NE(hPlayer, nullptr);
    SendMessageW(hPlayer, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    ASSERT_FALSE(m_pSink->events.empty());
    EXPECT_EQ(m_pSink->events.back().dispid, DISPID_KinohallOnPlayerMinimize);
    ASSERT_EQ(m_pSink->events.back().args.size(), 1u);
    // Only the type prefix is checked; the status value itself is left open.
    EXPECT_EQ(m_pSink->events.back().args[0].rfind("I4:", 0), 0u);
}

TEST_F(CinemaPlayerTest, FullScreenInAndOutIsPostedToTheDaemonWindow)
{
    IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl();
    ASSERT_NE(pCtrl, nullptr);
    // A marker value: the answer is the result code alone, S_OK in full screen and E_FAIL
    // otherwise, and b must still be 7 afterwards.
    BOOL b = 7;
    EXPECT_EQ(m_spModel->IsPlayerFullScreen(&b), E_FAIL);
    pCtrl->ExecCommand(11302);
    // The notice to the daemon window is posted, not sent, so it arrives only when messages are
    // pumped.
    Pump();
    EXPECT_EQ(m_spModel->IsPlayerFullScreen(&b), S_OK);
    EXPECT_EQ(b, 7);
    pCtrl->ExecCommand(11303);
    Pump();
    EXPECT_EQ(m_spModel->IsPlayerFullScreen(&b), E_FAIL);
    ASSERT_EQ(g_fullScreenPosts.size(), 2u);
    // wParam tells the direction: 1 on entering full screen, 0 on leaving it.
    EXPECT_EQ(g_fullScreenPosts[0].first, 1u);
    EXPECT_EQ(g_fullScreenPosts[1].first, 0u);
}

TEST_F(CinemaPlayerTest, ReopeningTheSameRoomFromTheChannelPageShowsAHiddenPlayerOnlyInSingleWindowMode)
{
    m_spModel->ShowPlayer(FALSE);
    BOOL bVisible = TRUE;
    m_spModel->IsPlayerVisible(&bVisible);
    ASSERT_FALSE(bVisible);
    Backend().ClearCalls();

    // Single window mode is off here, so the request for the open room is ignored and the player
    // stays hidden, although the call succeeds.
    EXPECT_EQ(Open(u"roomid=101&fromChannelPage=1"), S_OK);
    EXPECT_TRUE(khtest::Logged(u"Same roomid=101, ignore"));
    m_spModel->IsPlayerVisible(&bVisible);
    EXPECT_FALSE(bVisible);
    // The room entered before is left first, whatever follows.
    EXPECT_THAT(ServiceCalls(u"LeaveRoom"), ElementsAre(u"LeaveRoom(1,101)"));

    WriteConfigInt(u"Player", u"enableSingle", 1, 0);
    EXPECT_EQ(Open(u"roomid=101&fromChannelPage=1"), S_OK);
    m_spModel->IsPlayerVisible(&bVisible);
    EXPECT_TRUE(bVisible);
    WriteConfigInt(u"Player", u"enableSingle", 0, 0);
    // Covers both openings, since the calls were last cleared before the first: showing the player
    // again needs no new channel page.
    EXPECT_THAT(ServiceCalls(u"RequestChannelPage"), IsEmpty());
}

} // namespace
} // namespace e2e
