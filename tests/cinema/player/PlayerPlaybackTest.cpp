// Playback: play commands, the play control's messages, the next-programme
// frame, full screen in and out, network loss and return.
#include "PlayerFixture.h"

#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallRightPanel.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "controlbar/PlayerTipsWindowProxy.h"
#include "core/Utf.h"
#include "hostapi/VideoInfo.h"
#include "support/RecordedCalls.h"

#include <algorithm>

namespace {
// The room id equals the callback's default roomId, and active=0 keeps the player from taking the
// focus, so most tests can share this command.
const std::u16string kPlay =
    u"nuvaro://sso/roomid=1001&videoid=v1&openKinohallPlayer=1&SkipAD=1&start=30&active=0";

VARIANT Bool(bool b)
{
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
} // namespace

TEST_F(PlayerTest, PlayCommandReachesThePlayControlAndTheMediaControl)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    ASSERT_TRUE(Playback()->GetPlayCtrl());
    // SetUp left the type at 0; an accepted play claims 2, the type of this player.
    EXPECT_EQ(2, business::GetActivePlayerType());
    EXPECT_EQ(u"v1", m_pPlayer->Playback().GetCurrentVid());
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(m_spMedia.p);
    CComBSTR bstrParam, bstrVid;
    // The media control receives the whole command text unchanged, not just the parts the player
    // reads from it.
    spRec->GetPlayParam(&bstrParam, &bstrVid);
    EXPECT_EQ(kPlay, std::u16string(bstrParam.m_str));
    EXPECT_TRUE(khtest::Logged(u"Start Play"));
    EXPECT_TRUE(Hidden(u"playerBG"));
    // The play control starts and reports its data: the play state follows it.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(1, m_pPlayer->Playback().GetPlayState());
    // The hosted container sits under "PlayerContainer".
    EXPECT_TRUE(m_driver.Find(u"PlayCtrlContainer"));
    // The play control got its four set-up values once, in order, before the first play.
    CComQIPtr<IMediaCtrlRecorder> spPlayRec = static_cast<IUnknown*>(Playback()->GetPlayCtrl());
    ASSERT_TRUE(spPlayRec);
    // One snapshot serves both searches below, so their iterators belong to the same vector and
    // can be compared.
    const auto calls = khtest::RecordedCalls(spPlayRec);
    const std::vector<std::u16string> setUp = {u"SetPlayerKind(4)", u"SetAutoStart(0)", u"SetShowControls(1)",
                                               u"SetAcceptInput(1)"};
    // std::search matches only four neighbouring calls in exactly this order; a call in between
    // would make it return the end. The count below then shows that the sequence was not run a
    // second time.
    auto first = std::search(calls.begin(), calls.end(), setUp.begin(), setUp.end());
    ASSERT_NE(calls.end(), first);
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), u"SetPlayerKind(4)"));
    // rfind with position 0 tests for a prefix, so a "Play(" call is found whatever its arguments
    // are.
    auto play = std::find_if(calls.begin(), calls.end(),
                             [](const std::u16string& c) { return c.rfind(u"Play(", 0) == 0; });
    EXPECT_LT(first - calls.begin(), play - calls.begin());
}

TEST_F(PlayerTest, PlayCommandIsIgnoredWhileAnotherPlayerIsActive)
{
    CreatePlayer();
    // Any type that belongs to another player will do; 1 differs both from 0, which means none is
    // active, and from this player's 2.
    business::SetActivePlayerType(1);
    m_pPlayer->Playback().PlayVideo(kPlay);
    // The log line says that another kind of player is already open and the request is ignored.
    // The checks after it show that no play control was made and the other player's type was not
    // overwritten.
    EXPECT_TRUE(khtest::Logged(u"其他种类的播放器已打开，忽略此请求"));
    EXPECT_EQ(nullptr, Playback()->GetPlayCtrl());
    EXPECT_EQ(1, business::GetActivePlayerType());
}

TEST_F(PlayerTest, ActiveKeyDecidesWhetherThePlayerTakesTheFocus)
{
    // Only the value 0 keeps the focus away. An empty value and a missing key both count as
    // active.
    struct Case
    {
        const char16_t* active; // null: no key
        bool focus;
    } const cases[] = {{u"&active=0", false}, {u"&active=1", true}, {u"&active=", true}, {nullptr, true}};
    for (const Case& c : cases) {
        // Each case gets its own player, so it is judged on a first play and not on the focus left
        // by the case before.
        CreatePlayer();
        HWND hOther = CreateWindowExW(0, u"NuvaroDaemon", u"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
        // The focus starts on a foreign window, so finding it on the player window afterwards can
        // only come from the play.
        SetFocus(hOther);
        std::u16string cmd = u"nuvaro://sso/videoid=v1&openKinohallPlayer=1";
        if (c.active)
            cmd += c.active;
        m_pPlayer->Playback().PlayVideo(cmd);
        // The inner comparison tells whether the player window has the focus; it must equal the
        // expected flag in both directions, so a stolen focus fails as well as a missing one.
        EXPECT_EQ(c.focus, GetFocus() == m_pPlayer->Window().GetHWND())
            << (c.active ? core::ToUtf8(c.active) : "none");
        DestroyWindow(hOther);
        DestroyPlayer();
    }
}

TEST_F(PlayerTest, CommandOfThePlayCommandRunsAfterThePlay)
{
    CreatePlayer();
    // The number 11251 arrives at the media control as MediaCtrlCmd::PlayPause. Being the last
    // entry shows that it ran after the commands of the play itself.
    m_pPlayer->Playback().PlayVideo(kPlay + u"&command=11251");
    std::vector<UINT> cmds = MediaCommands();
    // Has to be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(MediaCtrlCmd::PlayPause, cmds.back());
}

TEST_F(PlayerTest, NextProgrammeFrameShowsTheNextTitleForThreeSeconds)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    // Set before the message is fired, because the player asks the callback for the next programme
    // while handling it.
    m_callback.current.currentVid = u"v2";
    m_callback.current.nextVid = u"v2";
    m_callback.current.nextTitle = u"下一集";
    FirePlayerMsg(PlayerMsg::PlayNext);
    EXPECT_TRUE(Playback()->IsShowingLoadingNextVideoFrame());
    EXPECT_FALSE(Hidden(u"LoadingNextVideoFrame"));
    EXPECT_TRUE(Hidden(u"PlayerAreaContainer"));
    EXPECT_TRUE(Hidden(u"closeLightMask")); // light on
    CComBSTR bstrTitle;
    m_driver.FindAs<IKPStatic>(u"nextTitle")->GetText(&bstrTitle);
    EXPECT_EQ(u"下一集", std::u16string(bstrTitle.m_str));
    // Between two programmes no video is current: the old vid is dropped and the new one is not
    // taken over yet.
    EXPECT_TRUE(m_pPlayer->Playback().GetCurrentVid().empty());

    // Data of the new programme while the frame is up does not show the video yet.
    IUnknown* pPlay = Playback()->GetPlayCtrl();
    // Marks where the recorded calls stand now, so that the loop below looks only at those made
    // after the data message.
    const size_t nShowBefore = khtest::RecordedCalls(pPlay).size();
    // Without this, the log checks below could be met by lines from the first play.
    logwriter::ClearLines();
    FirePlayerMsg(PlayerMsg::DataReady);
    // The message did arrive and was handled.
    ASSERT_TRUE(khtest::Logged(u"CKinohallPlayer响应视频数据准备完毕消息"));
    // Rules out the other reason for keeping the video hidden, a close by the user, so the frame
    // alone is what holds it back.
    EXPECT_FALSE(m_pPlayer->Playback().IsClosedByUser());
    EXPECT_TRUE(khtest::Logged(u"m_bShowingLoadingNextVideoFrame=1"));
    const auto after = khtest::RecordedCalls(pPlay);
    // The 5 is SW_SHOW: none of the calls made since the snapshot may show the play control's
    // window.
    for (size_t i = nShowBefore; i < after.size(); ++i)
        EXPECT_NE(u"ShowWindow(5)", after[i]);

    // The two steps pin the limit at exactly 3000 ms: still shown at 2999, gone one millisecond
    // later. The time runs from the PlayNext message, and the data message in between does not
    // restart it.
    khtest::KPTestDriver::AdvanceClock(2999);
    EXPECT_TRUE(Playback()->IsShowingLoadingNextVideoFrame());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_FALSE(Playback()->IsShowingLoadingNextVideoFrame());
    EXPECT_TRUE(Hidden(u"LoadingNextVideoFrame"));
    EXPECT_FALSE(Hidden(u"closeLightMask")); // light off
}

TEST_F(PlayerTest, NextProgrammeMessageAfterUserStopOrWithoutNextVideoShowsNoFrame)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    // A next video is on offer here, so the user's stop is the only thing that can hold the frame
    // back.
    m_callback.current.nextVid = u"v2";
    m_pPlayer->SetUserStopClick();
    FirePlayerMsg(PlayerMsg::PlayNext);
    EXPECT_FALSE(Playback()->IsShowingLoadingNextVideoFrame());
    // The vid is cleared even though no frame appears.
    EXPECT_TRUE(m_pPlayer->Playback().GetCurrentVid().empty());

    // A new play clears the stop; without a next video the player area stays.
    m_pPlayer->Playback().PlayVideo(kPlay);
    // The stop is out of the way after the new play, so now the missing next video alone must
    // prevent the frame.
    m_callback.current.nextVid.Empty();
    // The frame closes by a timer, so an unchanged count shows that none was started for it behind
    // the scenes.
    size_t nTimers = NRTimer::TimerCount();
    FirePlayerMsg(PlayerMsg::PlayNext);
    EXPECT_FALSE(Playback()->IsShowingLoadingNextVideoFrame());
    EXPECT_FALSE(Hidden(u"PlayerAreaContainer"));
    EXPECT_EQ(nTimers, NRTimer::TimerCount());
}

TEST_F(PlayerTest, FullScreenInAndOutTellsTheDaemonWindowAndRestoresTheWindow)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    HWND hWnd = m_pPlayer->Window().GetHWND();
    // Switched on before full screen, so that the end of the test can tell a restored topmost
    // state from one that was never set.
    Screen()->SwitchTopMost(TRUE);
    RECT rcBefore{};
    ::GetWindowRect(hWnd, &rcBefore);
    // Registering the same name again gives the same number, so this matches the message the
    // player posts.
    const UINT uMsg = RegisterWindowMessageW(u"WM_FULLSCREEN");
    // Drops everything from creation and play, so the two messages counted at the end come from
    // the switch in and out alone.
    win::ClearMessages();

    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    // The change is complete only after the queue has run, so the state is checked after the pump
    // and not right after the command.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_TRUE(m_pPlayer->IsFullScreen());
    EXPECT_TRUE(Hidden(u"TopCtrlContainer"));
    EXPECT_TRUE(Hidden(u"RightPanelWrapper"));
    EXPECT_EQ(u"已切换至全屏，按ESC退出全屏", Chrome()->GetTipsProxy()->GetLastTips());
    RECT rcFull{};
    ::GetWindowRect(hWnd, &rcFull);
    // The window covers the full width of the screen, which is 1920 here.
    EXPECT_EQ(1920, rcFull.right - rcFull.left);

    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::LeaveFullScreen);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_FALSE(m_pPlayer->IsFullScreen());
    EXPECT_FALSE(Hidden(u"TopCtrlContainer"));
    RECT rcAfter{};
    ::GetWindowRect(hWnd, &rcAfter);
    EXPECT_TRUE(EqualRect(&rcBefore, &rcAfter));
    // Checked twice on purpose: the player's own flag and the real window style could drift apart.
    EXPECT_TRUE(Screen()->IsTopMost());
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(hWnd, GWL_EXSTYLE)) & WS_EX_TOPMOST);

    // Each way ends with its toast on the tips.
    EXPECT_EQ(u"已退出全屏", Chrome()->GetTipsProxy()->GetLastTips());

    // The daemon window gets exactly one message each way, with wParam 1 for entering and 0 for
    // leaving.
    auto posted = PostedTo(m_hDaemon, uMsg);
    ASSERT_EQ(2u, posted.size());
    EXPECT_EQ(1u, posted[0].wParam);
    EXPECT_EQ(0u, posted[1].wParam);
    EXPECT_EQ(0, posted[0].lParam);
}

TEST_F(PlayerTest, FullScreenMessageWithoutABooleanIsIgnored)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(kPlay);
    VARIANT v;
    // The number 1 would count as true in a plain test for nonzero. Only the type VT_I4 gives the
    // player a reason to refuse it.
    v.vt = VT_I4;
    v.lVal = 1;
    FirePlayerMsg(PlayerMsg::FullScreen, v);
    khtest::KPTestDriver::PumpMessages();
    // Both traces of a switch are missing: no message to the daemon window and no hidden top bar.
    EXPECT_TRUE(PostedTo(m_hDaemon, RegisterWindowMessageW(u"WM_FULLSCREEN")).empty());
    EXPECT_FALSE(Hidden(u"TopCtrlContainer"));
    (void)Bool;
}

TEST_F(PlayerTest, NetworkLossAndReturnDuringAVideoStopsItOnce)
{
    CreatePlayer();
    // This command carries no roomid, so a single video plays and not a room.
    m_pPlayer->Playback().PlayVideo(u"nuvaro://sso/videoid=v1&openKinohallPlayer=1&active=0");
    khtest::KPTestDriver::PumpMessages();
    ASSERT_EQ(1, m_pPlayer->Playback().GetPlayState());
    // The play itself may already have sent a stop, so only the difference from this count
    // matters.
    size_t nStops = CountCommand(MediaCtrlCmd::Stop);
    Playback()->OnNetConnectionChanged(VARIANT_FALSE);
    Playback()->OnNetConnectionChanged(VARIANT_TRUE);
    // Loss and return together send one stop. The test does not fix which of the two sends it.
    EXPECT_EQ(nStops + 1, CountCommand(MediaCtrlCmd::Stop));
    // A second return without a loss sends nothing.
    Playback()->OnNetConnectionChanged(VARIANT_TRUE);
    EXPECT_EQ(nStops + 1, CountCommand(MediaCtrlCmd::Stop));
}

TEST_F(PlayerTest, StopMessageShowsTheBackgroundAndHidesTheContainerHalfASecondLater)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    // The background and the stopped state follow the message at once; only hiding the container
    // waits for the timer.
    FirePlayerMsg(PlayerMsg::Stopped);
    EXPECT_EQ(PlayStatus::Stopped, Playback()->GetInternalPlayState());
    EXPECT_FALSE(m_pPlayer->Playback().GetIsMainPlayerPlayed());
    EXPECT_FALSE(Hidden(u"playerBG"));
    // The clock is moved by hand, so the delay passes without real waiting and the timer fires
    // within this call.
    khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_TRUE(khtest::Logged(u"TIMER_ID_DELAY_HIDE_PLAYER"));
    EXPECT_TRUE(Hidden(u"PlayCtrlContainer"));
}

TEST_F(PlayerTest, DoubleClickOnThePictureAsksForFullScreen)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    auto spWrapper = Frame(u"PlayerWrapper");
    ASSERT_TRUE(spWrapper);
    POINT pt = khtest::KPTestDriver::CenterOf(spWrapper);
    // The cursor is placed on the middle of the picture first, so its position and the simulated
    // click agree.
    SetCursorPos(pt.x, pt.y);
    ASSERT_TRUE(m_driver.DoubleClick(u"PlayerWrapper"));
    khtest::KPTestDriver::PumpMessages();
    // Exactly one command, although a double click consists of several mouse messages. The switch
    // itself goes through the media control, the same way as its own full screen command.
    EXPECT_EQ(1u, CountCommand(MediaCtrlCmd::FullScreen));
    EXPECT_TRUE(m_pPlayer->IsFullScreen());
    EXPECT_TRUE(khtest::Logged(u"双击背景全屏"));
}

TEST_F(PlayerTest, MalformedCommandsAndUnknownMessagesLeaveThePlayerUsable)
{
    CreatePlayer();
    // In turn: nothing at all, no scheme, no keys, empty keys and values, and a broken percent
    // escape. All go to the same player, so damage from one would show in the next or in the good
    // play that follows.
    for (const char16_t* cmd :
         {u"", u"garbage", u"nuvaro://sso/", u"nuvaro://sso/videoid=&&&=x", u"nuvaroex://sso/%zz"})
        m_pPlayer->Playback().PlayVideo(cmd);
    EXPECT_EQ(nullptr, Playback()->GetPlayCtrl()); // no play kind: nothing to play
    EXPECT_TRUE(m_pPlayer->Playback().GetCurrentVid().empty());
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    ASSERT_TRUE(Playback()->GetPlayCtrl());
    // Neither code is one the player handles; the state checks at the end show that they changed
    // nothing.
    FirePlayerMsg(4711);
    FirePlayerMsg(-1);
    // The title: a text sets it, an empty text shows "Nuvaro" and keeps the last title.
    Playback()->OnTextChanged(kCtrlIdTitle, CComBSTR(u"第一集"));
    EXPECT_EQ(u"第一集", win::WindowText(m_pPlayer->Window().GetHWND()));
    // Here the window text and the stored title part: the window falls back to "Nuvaro" while
    // GetTitle still returns the last real title.
    Playback()->OnTextChanged(kCtrlIdTitle, nullptr);
    EXPECT_EQ(u"Nuvaro", win::WindowText(m_pPlayer->Window().GetHWND()));
    EXPECT_EQ(u"第一集", Playback()->GetTitle());
    // A text from a control with another id must not reach the window, so the fallback title
    // stays.
    Playback()->OnTextChanged(1, CComBSTR(u"other control"));
    EXPECT_EQ(u"Nuvaro", win::WindowText(m_pPlayer->Window().GetHWND()));
    EXPECT_EQ(PlayStatus::Playing, m_pPlayer->Playback().GetPlayState());
    EXPECT_TRUE(core::AssertRecords().empty());
}

// Two conditions have to hold together, kind 1 and online. The cases break one at a time and add
// the case where no video information is published.
TEST_F(PlayerTest, PlaySessionOpensTheBriefPageOnlyForKindOneWhileOnline)
{
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"https://live.example/brief");
    struct Case
    {
        LONG kind; // of the current video information; 0: none published
        BOOL online;
        bool opened;
    } const cases[] = {{1, TRUE, true}, {1, FALSE, false}, {2, TRUE, false}, {0, TRUE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " online " << c.online);
        CreatePlayer();
        // The play runs with t0 and may open a page of its own, so the target is changed
        // afterwards to recognise the page of the session.
        m_callback.current.targetId = u"t0";
        m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
        m_pPlayer->Playback().PlayVideo(kPlay);
        khtest::KPTestDriver::PumpMessages();
        ASSERT_TRUE(Chrome()->GetRightPanel());
        // A new target makes the page of this session tell itself from the one the play opened.
        m_callback.current.targetId = u"t9";
        CComPtr<IAllVideoInfo> spInfo;
        // For kind 0 the pointer stays null, and publishing it also removes the information left
        // by the case before. Attach takes over the reference returned by the create call without
        // adding another.
        if (c.kind)
            spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, c.kind));
        hostshell::SetCurrentAllVideoInfo(spInfo);
        // Set only now, so the play above ran online in every case and just the session start sees
        // the loss.
        base::SetOnLine(c.online);

        Playback()->OnNuvaroPlayerStartPlaySession(CComBSTR(u"guid-1"));
        // The play state becomes 1 in all cases; only the page depends on kind and connection.
        EXPECT_EQ(1, Playback()->GetInternalPlayState());
        const std::u16string& url = Chrome()->GetRightPanel()->GetBriefPageUrl();
        // The address is the configured one plus the vid from the host's information, the target
        // from the callback and the current room. In the other cases a page from the play may
        // still be there, so only the absence of t9 is required.
        if (c.opened)
            EXPECT_EQ(u"https://live.example/brief?vid=v1&targetid=t9&roomId=1001", url);
        else
            EXPECT_EQ(std::u16string::npos, url.find(u"t9")) << core::ToUtf8(url);
        // Back online before the next case, whose play must not start without a connection.
        base::SetOnLine(TRUE);
        DestroyPlayer();
    }
}

TEST_F(PlayerTest, VideoInformationGivesTheCurrentVid)
{
    CreatePlayer();
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    // The host's information decides, not the play command.
    CComPtr<IAllVideoInfo> spInfo;
    // The vid v7 differs from the v1 of the play command, so the result shows which source was
    // used.
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v7"}}));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    Playback()->OnNuvaroPlayerGetVInfo(CComBSTR(u"v7"));
    EXPECT_EQ(u"v7", m_pPlayer->Playback().GetCurrentVid());
    // With no information published the vid becomes empty; it falls back neither to v7 nor to the
    // command's v1.
    hostshell::SetCurrentAllVideoInfo(nullptr);
    Playback()->OnNuvaroPlayerGetVInfo(CComBSTR(u""));
    EXPECT_EQ(u"", m_pPlayer->Playback().GetCurrentVid());
}

TEST_F(PlayerTest, FullScreenHidesTheProgrammeList)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    ASSERT_TRUE(Pages()->GetMovieList());
    // Shown by hand and checked first, since a list that was never visible would pass the last
    // check without being hidden by full screen.
    Pages()->GetMovieList()->ShowWindow(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(Pages()->GetMovieList()->IsWindowVisible());
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_FALSE(Pages()->GetMovieList()->IsWindowVisible());
}

TEST_F(PlayerTest, MediaControlTipsReachTheTipsOnlyWithoutTheFailurePage)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    CPlayerTipsWindowProxy* pTips = Chrome()->GetTipsProxy();
    ASSERT_TRUE(pTips->IsCreated());
    EXPECT_EQ(2, pTips->GetPlayerType());

    CComVariant text(u"网络不给力"), none;
    // The unused arguments are passed as empty variants, not as null pointers.
    Playback()->OnShowTips(6, &text, &none, &none);
    EXPECT_EQ(u"网络不给力", pTips->GetLastTips());
    EXPECT_TRUE(pTips->IsAnyTipsVisible());
    // Type 1 closes them.
    Playback()->OnShowTips(1, &none, &none, &none);
    // Only the window closes; the last text is kept, which the final check below relies on.
    EXPECT_FALSE(pTips->GeneralWindow().IsWindowVisible());
    // Over the failure page nothing is shown.
    m_pPlayer->Pages().ShowOrHideErrorFrame(TRUE);
    CComVariant other(u"另一条");
    // A different text is used on purpose: if it got through, GetLastTips would return it and not
    // the earlier one.
    Playback()->OnShowTips(6, &other, &none, &none);
    EXPECT_EQ(u"网络不给力", pTips->GetLastTips());
}

TEST_F(PlayerTest, TipsSitFortyPixelsUpUnlessTheBarsHideInFullScreen)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
    m_pPlayer->Playback().PlayVideo(kPlay);
    khtest::KPTestDriver::PumpMessages();
    CPlayerTipsWindowProxy* pTips = Chrome()->GetTipsProxy();
    // In the normal window FALSE still gives 40, because the offset drops to 0 only in full
    // screen.
    Chrome()->UpdateTipsOffset(FALSE);
    EXPECT_EQ(40, pTips->GetBottomOffset());
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    khtest::KPTestDriver::PumpMessages();
    ASSERT_TRUE(m_pPlayer->IsFullScreen());
    // In full screen the offset follows the bars: 2 hides them and gives 0, 1 shows them and gives
    // 40.
    Playback()->OnShowCtrlBar(2);
    EXPECT_EQ(0, pTips->GetBottomOffset());
    Playback()->OnShowCtrlBar(1);
    EXPECT_EQ(40, pTips->GetBottomOffset());
    // The same call as at the start of the test now gives 0, since the player is in full screen.
    // The flag and the screen state decide together.
    Chrome()->UpdateTipsOffset(FALSE);
    EXPECT_EQ(0, pTips->GetBottomOffset());
}
