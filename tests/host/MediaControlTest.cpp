// The media controls and the play control, loaded from their library files and
// driven only through their COM interfaces, as the component drives them.
#include "HostShell/HostShell.h"
#include "HostTestSupport.h"
#include "core/Clock.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/NuvaroPlayCtrl.h"
#include "support/RecordedCalls.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

using hosttest::CRecordingSink;

namespace {

// Creates an object through the host's loader and checks the result with EXPECT, since the fatal
// assertions of gtest need a function returning void. On failure the pointer comes back empty, so
// callers that go on to use it should test it first.
template <class T> CComPtr<T> CreateFromFile(const char16_t* file, const CLSID& clsid)
{
    CComPtr<T> sp;
    EXPECT_EQ(S_OK,
              FileCoCreateInstance(file, clsid, nullptr, 0x17, IidOf<T>(), reinterpret_cast<void**>(&sp)));
    return sp;
}

// Subscribes sink to the source's events of the interface diid. It returns the cookie needed to
// unsubscribe, or 0 when there is no matching connection point, which TearDown takes as not
// subscribed.
DWORD Advise(IUnknown* source, const IID& diid, IUnknown* sink)
{
    CComQIPtr<IConnectionPointContainer> spContainer(source);
    CComPtr<IConnectionPoint> spPoint;
    EXPECT_TRUE(spContainer);
    if (!spContainer || FAILED(spContainer->FindConnectionPoint(diid, &spPoint)))
        return 0;
    DWORD cookie = 0;
    EXPECT_EQ(S_OK, spPoint->Advise(sink, &cookie));
    return cookie;
}

// Ends the subscription made by Advise. The cookie must come from the same source and the same
// diid, because each connection point keeps its own list.
void Unadvise(IUnknown* source, const IID& diid, DWORD cookie)
{
    CComQIPtr<IConnectionPointContainer> spContainer(source);
    CComPtr<IConnectionPoint> spPoint;
    ASSERT_EQ(S_OK, spContainer->FindConnectionPoint(diid, &spPoint));
    EXPECT_EQ(S_OK, spPoint->Unadvise(cookie));
}

// The object's IUnknown (its identity); the reference is dropped again.
IUnknown* Identity(IUnknown* p)
{
    if (!p)
        return nullptr;
    // COM promises the same IUnknown pointer for one object whichever interface is asked, so
    // comparing these pointers tells whether two interfaces belong to one object. The result
    // carries no reference and is good only for comparing while the caller still holds the object.
    IUnknown* unk = nullptr;
    p->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk));
    if (unk)
        unk->Release();
    return unk;
}

// The starting values cannot be mistaken for an answer: status and position are -1, and full is 1,
// which is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0).
struct Playback
{
    LONG status = -1;
    LONG position = -1;
    VARIANT_BOOL full = 1;
};

// Reads the state through the recorder interface. An object without it leaves the starting values
// in place, so the comparison in the test fails instead of the call crashing.
Playback PlaybackOf(IUnknown* ctrl)
{
    CComQIPtr<IMediaCtrlRecorder> spRecorder(ctrl);
    Playback p;
    if (spRecorder)
        spRecorder->GetPlayback(&p.status, &p.position, &p.full);
    return p;
}

// Works on the cinema media control, which is one object for the whole process. State left by one
// test would reach the next, so the control is reset both before and after each test. A recording
// sink listens from the end of SetUp on.
class MediaControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With the manual clock, time moves only through AdvanceClock, so positions can be checked
        // exactly and without waiting.
        core::UseManualClock(true);
        core::SetUiThread();
        m_spCtrl = CreateFromFile<IKinohallCtrl>(u"MediaControlLib", hostapi::CLSID_KinohallMediaCtrl());
        ASSERT_TRUE(m_spCtrl);
        CComQIPtr<IMediaCtrlRecorder>(m_spCtrl.Get())->Reset();
        m_pSink = new CRecordingSink(IidOf<_IKinohallCtrlEvents>());
        // m_pSink is only for reading the events; this smart pointer keeps the sink alive after
        // the control has dropped it.
        m_spSinkHold = static_cast<IDispatch*>(m_pSink);
        m_cookie = Advise(m_spCtrl, IidOf<_IKinohallCtrlEvents>(), m_spSinkHold);
    }
    void TearDown() override
    {
        // A test that unsubscribes by itself sets the cookie to 0 so that this is skipped.
        if (m_cookie)
            Unadvise(m_spCtrl, IidOf<_IKinohallCtrlEvents>(), m_cookie);
        CComQIPtr<IMediaCtrlRecorder>(m_spCtrl.Get())->Reset();
        // Runs work that is still queued, so that it does not fire during the next test.
        core::RunPending();
    }

    CComPtr<IKinohallCtrl> m_spCtrl;
    CRecordingSink* m_pSink = nullptr;
    CComPtr<IDispatch> m_spSinkHold;
    DWORD m_cookie = 0;
};

// Creates the cinema control a second time and also asks for it through the exported function; all
// three must be one object. The main control is a different object with its own player id, and it
// does not offer the cinema interface.
TEST_F(MediaControlTest, OneObjectPerControlPerProcess)
{
    CComPtr<IKinohallCtrl> spAgain =
        CreateFromFile<IKinohallCtrl>(u"MediaControlLib", hostapi::CLSID_KinohallMediaCtrl());
    IUnknown* a = Identity(m_spCtrl);
    EXPECT_EQ(a, Identity(spAgain));
    EXPECT_EQ(a, Identity(NU_GetKinohallMediaCtrl()));

    CComPtr<ICtrl> spMain = CreateFromFile<ICtrl>(u"MediaControlLib", hostapi::CLSID_MainMediaCtrl());
    EXPECT_EQ(Identity(spMain), Identity(NU_GetMainMediaCtrl()));
    EXPECT_NE(a, Identity(spMain));
    CComQIPtr<IKinohallCtrl> notCinema(spMain.Get());
    EXPECT_FALSE(notCinema);

    CComBSTR cinemaId, mainId;
    m_spCtrl->GetPlayerId(&cinemaId);
    spMain->GetPlayerId(&mainId);
    EXPECT_FALSE(cinemaId.IsEmpty());
    EXPECT_NE(cinemaId.Str(), mainId.Str());
}

// Plays one programme through start, pause, resume and stop. Command 11251 does the first three
// depending on the state, and 11252 stops. The position begins at 30 from the parameter, reaches
// 35 after 5000 ms, holds for the 60000 ms of the pause, reaches 37 after 2000 ms more, and
// returns to 0 on stop.
TEST_F(MediaControlTest, PlayPauseStopFollowTheHostClock)
{
    CComBSTR param(
        u"nuvaro://sso/roomid=101&videoid=v10102b&openKinohallPlayer=1&SkipAD=1&start=30&active=0");
    ASSERT_EQ(S_OK, m_spCtrl->SetPlayParam(param));
    // Handing over the parameter alone must not start playback; the command below does that.
    EXPECT_EQ(PlayStatus::None, PlaybackOf(m_spCtrl).status);

    m_spCtrl->ExecCommand(11251); // starts the handed-over programme
    EXPECT_EQ((std::vector<DISPID>{CtrlEventId::StartPlaySession, CtrlEventId::GetVInfo,
                                   CtrlEventId::PlayerStatus}),
              m_pSink->Dispids());
    EXPECT_EQ(std::vector<std::string>{"BSTR:v10102b"}, m_pSink->events[1].args);
    EXPECT_EQ(std::vector<std::string>{"I4:1"}, m_pSink->events[2].args);
    EXPECT_EQ(30, PlaybackOf(m_spCtrl).position);

    core::AdvanceClock(5000);
    EXPECT_EQ(35, PlaybackOf(m_spCtrl).position);

    m_pSink->events.clear();
    m_spCtrl->ExecCommand(11251);
    EXPECT_EQ(PlayStatus::Paused, PlaybackOf(m_spCtrl).status);
    ASSERT_EQ(1u, m_pSink->events.size());
    EXPECT_EQ(std::vector<std::string>{"I4:3"}, m_pSink->events[0].args);
    core::AdvanceClock(60000);
    EXPECT_EQ(35, PlaybackOf(m_spCtrl).position) << "paused: the position stands";

    m_spCtrl->ExecCommand(11251);
    core::AdvanceClock(2000);
    EXPECT_EQ(PlayStatus::Playing, PlaybackOf(m_spCtrl).status);
    EXPECT_EQ(37, PlaybackOf(m_spCtrl).position);

    m_pSink->events.clear();
    m_spCtrl->ExecCommand(11252);
    EXPECT_EQ(PlayStatus::Stopped, PlaybackOf(m_spCtrl).status);
    EXPECT_EQ(0, PlaybackOf(m_spCtrl).position);
    ASSERT_EQ(1u, m_pSink->events.size());
    EXPECT_EQ(std::vector<std::string>{"I4:2"}, m_pSink->events[0].args);

    // Clearing the events before a step lets the next check see just what that step fired.
    m_pSink->events.clear();
    m_spCtrl->ExecCommand(11252); // already stopped: nothing to tell
    EXPECT_TRUE(m_pSink->events.empty());
}

// The control logs its calls as text, with the name and the arguments, where TRUE appears as 1.
// Commands are found twice: as ExecCommand entries in the call log and as bare numbers in the
// command list.
TEST_F(MediaControlTest, RecordsEveryCallAndCommand)
{
    CComBSTR bottom(u"Bottom"), param(u"nuvaro://sso/videoid=v1");
    m_spCtrl->SetPlayerType(2);
    m_spCtrl->ShowCtrlBar(2);
    m_spCtrl->NotifyMouseInside(bottom, TRUE);
    m_spCtrl->SetPlayParam(param);
    m_spCtrl->ExecCommand(11200);
    m_spCtrl->ExecCommand(11264);
    m_spCtrl->ForwardNotice(7, -1);
    EXPECT_EQ(
        (std::vector<std::u16string>{u"SetPlayerType(2)", u"ShowCtrlBar(2)", u"NotifyMouseInside(Bottom,1)",
                                     u"SetPlayParam(nuvaro://sso/videoid=v1)", u"ExecCommand(11200)",
                                     u"ExecCommand(11264)", u"ForwardNotice(7,-1)"}),
        khtest::RecordedCalls(m_spCtrl));
    const auto commands = khtest::RecordedCommands(m_spCtrl.Get());
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(11264u, commands[1]);
    ASSERT_EQ(1u, m_pSink->events.size()) << "ShowCtrlBar tells the bars";
    EXPECT_EQ(CtrlEventId::ShowCtrlBar, m_pSink->events[0].dispid);
    EXPECT_EQ(std::vector<std::string>{"UI4:2"}, m_pSink->events[0].args);
}

// The second argument of SubscribeCommand turns the notice on with 1 and off with 0. Command 11251
// is subscribed as well but never run, so the single event shows that subscribing alone fires
// nothing.
TEST_F(MediaControlTest, SubscribedCommandsComeBackAsNotices)
{
    m_spCtrl->SubscribeCommand(12000, 1);
    m_spCtrl->SubscribeCommand(11251, 1);
    m_spCtrl->ExecCommand(12000);
    ASSERT_EQ(1u, m_pSink->events.size());
    EXPECT_EQ(CtrlEventId::CommandNotify, m_pSink->events[0].dispid);
    EXPECT_EQ((std::vector<std::string>{"UI4:12000", "I4:1", "EMPTY"}), m_pSink->events[0].args);

    m_pSink->events.clear();
    m_spCtrl->ExecCommand(11200); // not subscribed
    EXPECT_TRUE(m_pSink->events.empty());

    m_spCtrl->SubscribeCommand(12000, 0);
    m_spCtrl->ExecCommand(12000);
    EXPECT_TRUE(m_pSink->events.empty());
}

// Covers entering and leaving full screen, the messages the control handles, the repeat of its
// state on request, and the hold state.
TEST_F(MediaControlTest, FullScreenAndSyncStateAndMessages)
{
    m_spCtrl->ExecCommand(11302);
    ASSERT_EQ(1u, m_pSink->events.size());
    EXPECT_EQ(CtrlEventId::FullScreenChanged, m_pSink->events[0].dispid);
    EXPECT_EQ(std::vector<std::string>{"I4:1"}, m_pSink->events[0].args);
    EXPECT_EQ(VARIANT_TRUE, PlaybackOf(m_spCtrl).full);

    EXPECT_EQ(S_OK, m_spCtrl->HandleWindowMessage(0x100, 0x1B, 0)); // Esc leaves full screen
    EXPECT_EQ(VARIANT_FALSE, PlaybackOf(m_spCtrl).full);
    EXPECT_EQ(S_OK, m_spCtrl->HandleWindowMessage(0x20A, WPARAM(120) << 16, 0));
    // S_FALSE is a success code too, so a FAILED test could not tell a message that was left alone
    // from a handled one; the exact value has to be compared.
    EXPECT_EQ(S_FALSE, m_spCtrl->HandleWindowMessage(0x200, 0, 0));

    m_pSink->events.clear();
    // SyncState fires the current status and the full-screen state again, in this order, although
    // neither has changed since the last event.
    m_spCtrl->SyncState();
    EXPECT_EQ((std::vector<DISPID>{CtrlEventId::PlayerStatus, CtrlEventId::FullScreenChanged}),
              m_pSink->Dispids());

    // The variable starts with the opposite of the expected value, so a call that left it
    // untouched would fail the check.
    VARIANT_BOOL hold = VARIANT_TRUE;
    m_spCtrl->GetHoldState(&hold);
    EXPECT_EQ(VARIANT_FALSE, hold);
    CComQIPtr<IMediaCtrlRecorder>(m_spCtrl.Get())->SetHoldState(VARIANT_TRUE);
    m_spCtrl->GetHoldState(&hold);
    EXPECT_EQ(VARIANT_TRUE, hold);
}

// After the only sink is removed, a command that fires an event in the test above must reach
// nobody. The sink itself stays alive through its holder, so its empty list can still be read.
TEST_F(MediaControlTest, UnadvisedSinkHearsNothing)
{
    CComQIPtr<IMediaCtrlRecorder> spRecorder(m_spCtrl.Get());
    LONG sinks = 0;
    spRecorder->GetSinkCount(&sinks);
    EXPECT_EQ(1, sinks);
    Unadvise(m_spCtrl, IidOf<_IKinohallCtrlEvents>(), m_cookie);
    // Keeps TearDown from removing the same subscription a second time.
    m_cookie = 0;
    spRecorder->GetSinkCount(&sinks);
    EXPECT_EQ(0, sinks);
    m_spCtrl->ExecCommand(11302);
    EXPECT_TRUE(m_pSink->events.empty());
}

// The parameter array is passed on as COM lays it out, with the text, the last argument, at index
// 0. The sink turns it round, so the number 1113 comes first in the recorded list.
TEST_F(MediaControlTest, FireEventReachesSinksWithArgumentsLastFirst)
{
    CComVariant text(u"片名");
    VARIANT args[2];
    args[0] = text; // last argument first
    args[1].vt = VT_UI4;
    args[1].ulVal = 1113;
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 2;
    CComQIPtr<IMediaCtrlRecorder>(m_spCtrl.Get())->FireEvent(CtrlEventId::TextChanged, &params);
    ASSERT_EQ(1u, m_pSink->events.size());
    EXPECT_EQ((std::vector<std::string>{"UI4:1113", "BSTR:片名"}), m_pSink->events[0].args);
}

// Binds a play control to the media control and checks both directions: playing on one shows up in
// the other, and media commands reach the listeners of the play control. After unbinding, they no
// longer do.
TEST_F(MediaControlTest, BoundPlayControlSharesPlaybackAndFiresPlayerMessages)
{
    CComPtr<INuvaroPlayCtrl> spPlay =
        CreateFromFile<INuvaroPlayCtrl>(u"MediaHostLib", hostapi::CLSID_NuvaroPlayCtrl());
    ASSERT_TRUE(spPlay);
    auto* pPlayerSink = new CRecordingSink(IidOf<_IPlayerEvents>());
    CComPtr<IDispatch> spPlayerSink(static_cast<IDispatch*>(pPlayerSink));
    DWORD cookie = Advise(spPlay, IidOf<_IPlayerEvents>(), spPlayerSink);

    HWND hwnd = nullptr;
    spPlay->GetHwnd(&hwnd);
    EXPECT_EQ(nullptr, hwnd);
    HWND hParent =
        CreateWindowExW(0, u"Host", u"", WS_POPUP, 0, 0, 640, 360, nullptr, nullptr, nullptr, nullptr);
    spPlay->Create(hParent);
    spPlay->GetHwnd(&hwnd);
    EXPECT_NE(nullptr, hwnd);

    m_spCtrl->SetPlayCtrl(spPlay);
    CComBSTR command(u"nuvaro://sso/roomid=101&videoid=v10103c&start=120");
    m_spCtrl->SetPlayParam(command);
    spPlay->Play(command);

    // Play fires two messages, 15 and then 1, and each has an empty second argument.
    ASSERT_EQ(2u, pPlayerSink->events.size());
    EXPECT_EQ((std::vector<std::string>{"I4:15", "EMPTY"}), pPlayerSink->events[0].args);
    EXPECT_EQ((std::vector<std::string>{"I4:1", "EMPTY"}), pPlayerSink->events[1].args);
    EXPECT_EQ(PlayerMsg::kDispidOnMsg, pPlayerSink->events[1].dispid);
    EXPECT_EQ(PlayStatus::Playing, PlaybackOf(m_spCtrl).status);
    EXPECT_EQ(120, PlaybackOf(m_spCtrl).position);

    LONG state = 0;
    m_spCtrl->ExecCommand(11251);
    spPlay->GetPlayState(&state);
    EXPECT_EQ(PlayStatus::Paused, state);
    // The player's messages use other numbers than the status events of the media control: a pause
    // is 2 here, but was 3 in the clock test.
    EXPECT_EQ((std::vector<std::string>{"I4:2", "EMPTY"}), pPlayerSink->events.back().args);

    m_spCtrl->ExecCommand(11302);
    VARIANT_BOOL full = VARIANT_FALSE;
    spPlay->IsFullScreen(&full);
    EXPECT_EQ(VARIANT_TRUE, full);
    EXPECT_EQ((std::vector<std::string>{"I4:6", "BOOL:-1"}), pPlayerSink->events.back().args);

    spPlay->Stop();
    spPlay->GetPlayState(&state);
    EXPECT_EQ(PlayStatus::Stopped, state);

    // Unbound, the play control no longer hears the media control.
    m_spCtrl->SetPlayCtrl(nullptr);
    // The count is taken after the unbinding, so the comparison covers only what the following
    // command adds.
    const size_t before = pPlayerSink->events.size();
    m_spCtrl->ExecCommand(11303);
    EXPECT_EQ(before, pPlayerSink->events.size());

    // The sink is unsubscribed first, so it hears nothing of the teardown, and the parent window
    // goes last because the play window lives inside it.
    Unadvise(spPlay, IidOf<_IPlayerEvents>(), cookie);
    spPlay->Destroy();
    DestroyWindow(hParent);
}

// Follows the three windows of the play control through creation, moving, hiding, a second Create,
// Destroy and the loss of the parent.
TEST_F(MediaControlTest, PlayControlWindowLivesInItsParentWithVideoAndInputInside)
{
    // Clears the windows left by other tests, so that the count of 0 at the end speaks for this
    // test alone.
    win::ResetForTests();
    CComPtr<INuvaroPlayCtrl> spPlay =
        CreateFromFile<INuvaroPlayCtrl>(u"MediaHostLib", hostapi::CLSID_NuvaroPlayCtrl());
    ASSERT_TRUE(spPlay);
    HWND hParent = CreateWindowExW(0, u"Host", u"", WS_POPUP | WS_VISIBLE, 100, 100, 640, 360, nullptr,
                                   nullptr, nullptr, nullptr);
    auto windows = [&] {
        // Each handle starts as 1, which is not null, so a null in the result proves that the
        // getter really wrote it.
        HWND h[3] = {reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(1), reinterpret_cast<HWND>(1)};
        spPlay->GetHwnd(&h[0]);
        spPlay->GetVideoHwnd(&h[1]);
        spPlay->GetInputHwnd(&h[2]);
        return std::vector<HWND>(h, h + 3);
    };
    // Bound to a frame, or asked into a window that is none, it makes no window.
    spPlay->BindToFrame(nullptr);
    EXPECT_EQ(std::vector<HWND>(3, nullptr), windows());
    EXPECT_EQ(E_INVALIDARG, spPlay->Create(reinterpret_cast<HWND>(0x7FFF0)));
    EXPECT_EQ(std::vector<HWND>(3, nullptr), windows());

    ASSERT_EQ(S_OK, spPlay->Create(hParent));
    std::vector<HWND> h = windows();
    EXPECT_EQ(GetParent(h[0]), hParent);
    EXPECT_TRUE(GetWindowLongW(h[0], GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetParent(h[1]), h[0]);
    EXPECT_EQ(GetParent(h[2]), h[0]);
    EXPECT_TRUE(IsWindowVisible(h[0]));
    // The video and the input window cover the play window wherever it is put.
    SetWindowPos(h[0], nullptr, 10, 20, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND inner : {h[1], h[2]}) {
        RECT r{};
        GetWindowRect(inner, &r);
        // The parent stands at 100,100 and the play window at 10,20 inside it, 300 by 200 in size.
        // On the screen that is 110,120 to 410,320, and both inner windows must have followed.
        EXPECT_EQ(r, (RECT{110, 120, 410, 320}));
    }

    spPlay->ShowWindow(SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(h[0]));
    spPlay->ShowWindow(SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(h[0]));

    // A second Create starts over; Destroy takes the windows down.
    ASSERT_EQ(S_OK, spPlay->Create(hParent));
    // h still holds the handles of the first Create, so this shows that the old window was
    // destroyed and not reused.
    EXPECT_FALSE(IsWindow(h[0]));
    h = windows();
    EXPECT_TRUE(IsWindow(h[0]));
    spPlay->Destroy();
    for (HWND gone : h)
        EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(std::vector<HWND>(3, nullptr), windows());

    // The parent dying first takes the windows; a later Destroy and the final release are safe.
    ASSERT_EQ(S_OK, spPlay->Create(hParent));
    h = windows();
    DestroyWindow(hParent);
    EXPECT_FALSE(IsWindow(h[0]));
    // The control must notice that its windows died with the parent and report null, not the stale
    // handles.
    EXPECT_EQ(std::vector<HWND>(3, nullptr), windows());
    EXPECT_EQ(S_OK, spPlay->Destroy());
    // The log includes the Create that was refused and the Destroy that found no windows, while
    // the window getters leave no entry.
    EXPECT_EQ(
        (std::vector<std::u16string>{u"BindToFrame()", u"Create()", u"Create()", u"ShowWindow(0)",
                                     u"ShowWindow(4)", u"Create()", u"Destroy()", u"Create()", u"Destroy()"}),
        khtest::RecordedCalls(spPlay));
    // The final release has to come before the count, so that a window kept alive by the object
    // would show up in it.
    spPlay.Release();
    EXPECT_EQ(0u, win::WindowCount());
}

// Each setter must succeed before any window exists and leave one entry with its value, in the
// order of the calls.
TEST_F(MediaControlTest, PlayControlSetUpCallsAreRecordedInOrder)
{
    CComPtr<INuvaroPlayCtrl> spPlay =
        CreateFromFile<INuvaroPlayCtrl>(u"MediaHostLib", hostapi::CLSID_NuvaroPlayCtrl());
    ASSERT_TRUE(spPlay);
    EXPECT_EQ(S_OK, spPlay->SetPlayerKind(4));
    EXPECT_EQ(S_OK, spPlay->SetAutoStart(0));
    EXPECT_EQ(S_OK, spPlay->SetShowControls(1));
    EXPECT_EQ(S_OK, spPlay->SetAcceptInput(1));
    EXPECT_EQ((std::vector<std::u16string>{u"SetPlayerKind(4)", u"SetAutoStart(0)", u"SetShowControls(1)",
                                           u"SetAcceptInput(1)"}),
              khtest::RecordedCalls(spPlay));
}

// Unlike the media controls, each creation gives a new play control. Playing on one leaves the
// other, and the media control that is not yet bound to it, without a status.
TEST_F(MediaControlTest, PlayControlAloneKeepsItsOwnState)
{
    CComPtr<INuvaroPlayCtrl> spPlay =
        CreateFromFile<INuvaroPlayCtrl>(u"MediaHostLib", hostapi::CLSID_NuvaroPlayCtrl());
    CComPtr<INuvaroPlayCtrl> spOther =
        CreateFromFile<INuvaroPlayCtrl>(u"MediaHostLib", hostapi::CLSID_NuvaroPlayCtrl());
    EXPECT_NE(spPlay.Get(), spOther.Get()) << "one play control per container";
    CComBSTR command(u"nuvaro://sso/videoid=v1");
    spPlay->Play(command);
    LONG a = 0, b = 0;
    spPlay->GetPlayState(&a);
    spOther->GetPlayState(&b);
    EXPECT_EQ(PlayStatus::Playing, a);
    EXPECT_EQ(PlayStatus::None, b);
    EXPECT_EQ(PlayStatus::None, PlaybackOf(m_spCtrl).status);
    EXPECT_EQ(S_OK, m_spCtrl->SetPlayCtrl(spPlay));
    // A foreign object cannot be bound.
    auto* foreign = new CRecordingSink(IidOf<_IPlayerEvents>());
    CComPtr<IDispatch> spForeign(static_cast<IDispatch*>(foreign));
    // The sink is a working COM object but not a play control, so SetPlayCtrl must refuse it by
    // its kind and not just test for null.
    EXPECT_EQ(E_INVALIDARG, m_spCtrl->SetPlayCtrl(spForeign));
}

} // namespace
