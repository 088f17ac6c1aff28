/*
 * Drives the cinema model through open queries, player callbacks and service answers, and reads
 * the effect from the backend's recorded calls, the event sink, the play URL, the log and the
 * timers. The fixture gives each test a fixed channel and a manual clock that stands 100 seconds
 * into the schedule. Opening a room sends requests, and their answers reach the model when pending
 * work runs, so a test pumps before it looks at what plays. The backend is one shared instance, so
 * its state is reset before each model is created.
 */
#include "cinema/KinohallModel.h"

#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerPages.h"

#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShellControl.h"
#include "cinema/data/KinohallPlayListModel.h"
#include "core/Clock.h"
#include "core/NRTimer.h"
#include "host/HostTestSupport.h"
#include "log/LogWriter.h"
#include "settings/LanguageInfoHelper.h"
#include "support/LogSearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Room 101, at index 0, splits the day into three programmes of 28800 seconds, 3 * 28800 = 86400.
// Room 102, at index 1, fills it with a single one, so it never has a next programme. Tests rely
// on these ids, indices and start times.
const char kChannelJson[] = R"({
 "channel_video_hall": {"items": [{"strName": "放映厅", "strEname": "kinohall_control", "items": [{
   "strEname": "kinohall_rooms", "strName": "全部放映厅", "page_size": 0, "items": [
    {"room_id": "101", "strRoomName": "A", "items": [
      {"vid": "va", "title": "Alpha", "start": "00:00", "duration": 28800},
      {"vid": "vb", "title": "Bravo", "start": "08:00", "duration": 28800},
      {"vid": "vc", "title": "Charlie", "start": "16:00", "duration": 28800}]},
    {"room_id": "102", "strRoomName": "B", "items": [
      {"vid": "vd", "title": "Delta", "start": "00:00", "duration": 86400}]}
 ]}]}]}
})";

// The model as the class object makes it, with a recording sink on its events.
class KinohallModelTest : public ::testing::Test
{
protected:
    // The channel and clock must be ready before the model exists, and the sink is advised before
    // Initialize so that it can hear events from the start.
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        hostshell::Reset();
        auto& backend = dataservice::CDataServiceBackend::Instance();
        backend.Reset();
        ASSERT_TRUE(backend.LoadChannelJson(kChannelJson));
        // Origin plus the current second gives 100, so the schedule stands at 00:01:40 whatever
        // the clock reads: "va" plays in room 101 and "vd" in room 102.
        backend.SetScheduleOrigin(100 - int64_t(core::NowMs() / 1000));
        logwriter::ClearLines();
        com::CComObjectCached<CKinohallModel>* p = nullptr;
        ASSERT_EQ(com::CComObjectCached<CKinohallModel>::CreateInstance(&p), S_OK);
        m_pObject = p;
        m_pModel = p;
        // The fixture's own reference; TearDown gives it back, and that release destroys the
        // model.
        m_pObject->AddRef();
        m_pSink = new hosttest::CRecordingSink(DIID__IKinohallEvents);
        // Keeps the sink alive for the whole test, also while it is unadvised; m_pSink is only the
        // plain pointer for reading its events.
        m_spSink = m_pSink;
        CComPtr<IConnectionPoint> spPoint;
        ASSERT_EQ(m_pModel->FindConnectionPoint(DIID__IKinohallEvents, &spPoint), S_OK);
        ASSERT_EQ(spPoint->Advise(m_spSink, &m_dwCookie), S_OK);
        m_pModel->Initialize();
    }
    // The sink is unadvised and the connection point let go while the model still exists. Work
    // left in the queue by the destruction runs here and not in the next test.
    void TearDown() override
    {
        CComPtr<IConnectionPoint> spPoint;
        m_pModel->FindConnectionPoint(DIID__IKinohallEvents, &spPoint);
        spPoint->Unadvise(m_dwCookie);
        spPoint.Release();
        m_pObject->Release(); // the destructor tears down
        core::RunPending();
    }
    // Advancing by zero keeps the schedule position where it is, so queued answers are delivered
    // while the programme now on stays the same.
    static void Pump()
    {
        core::AdvanceClock(0);
        core::RunPending();
    }
    // Returns the recorded calls that start with the prefix, in the order they were made. A prefix
    // that includes the bracket, such as "RequestRoom(", keeps out RequestRoomList and
    // RequestRoomInfo.
    static std::vector<std::u16string> Calls(const std::u16string& prefix)
    {
        std::vector<std::u16string> calls;
        for (const auto& c : dataservice::CDataServiceBackend::Instance().Calls())
            if (c.rfind(prefix, 0) == 0)
                calls.push_back(c);
        return calls;
    }
    void OpenRoom(const std::u16string& query)
    {
        CComBSTR bstr(query);
        m_pModel->OpenKinohall(bstr);
    }

    com::CComObjectCached<CKinohallModel>* m_pObject = nullptr;
    CKinohallModel* m_pModel = nullptr;
    IKinohallPlayerCallback* Callback() { return m_pModel; }
    hosttest::CRecordingSink* m_pSink = nullptr;
    CComPtr<IDispatch> m_spSink;
    DWORD m_dwCookie = 0;
};

TEST_F(KinohallModelTest, CloseAndMinimiseEventsCarryTheirExactVariants)
{
    EXPECT_EQ(Callback()->WhenCloseKinohallDlg(TRUE), S_OK);
    EXPECT_EQ(Callback()->WhenCloseKinohallDlg(FALSE), S_OK);
    EXPECT_EQ(Callback()->OnKinohallMinimize(3), S_OK);
    ASSERT_EQ(m_pSink->events.size(), 3u);
    EXPECT_EQ(m_pSink->events[0].dispid, 1);
    EXPECT_THAT(m_pSink->events[0].args, ElementsAre("BOOL:1")); // 1, not VARIANT_TRUE
    EXPECT_EQ(m_pSink->events[1].dispid, 1);
    EXPECT_THAT(m_pSink->events[1].args, ElementsAre("BOOL:0"));
    EXPECT_EQ(m_pSink->events[2].dispid, 2);
    EXPECT_THAT(m_pSink->events[2].args, ElementsAre("I4:3"));
    EXPECT_TRUE(khtest::Logged(u"emPlayerStatus=3"));
}

TEST_F(KinohallModelTest, FiringWithoutSinksAnswersOk)
{
    CComPtr<IConnectionPoint> spPoint;
    m_pModel->FindConnectionPoint(DIID__IKinohallEvents, &spPoint);
    // Leaves the event source without a listener; both fires below must still succeed.
    ASSERT_EQ(spPoint->Unadvise(m_dwCookie), S_OK);
    EXPECT_EQ(m_pModel->Fire_OnPlayerClose(TRUE), S_OK);
    EXPECT_EQ(m_pModel->Fire_OnPlayerMinimize(1), S_OK);
    // The unadvised sink heard nothing; advised again, it hears the next event once.
    EXPECT_TRUE(m_pSink->events.empty());
    // Writes the new cookie into m_dwCookie, which TearDown needs to unadvise this second
    // connection.
    ASSERT_EQ(spPoint->Advise(m_spSink, &m_dwCookie), S_OK);
    EXPECT_EQ(m_pModel->Fire_OnPlayerMinimize(2), S_OK);
    ASSERT_EQ(m_pSink->events.size(), 1u);
    EXPECT_EQ(m_pSink->events[0].dispid, 2);
    EXPECT_THAT(m_pSink->events[0].args, ElementsAre("I4:2"));
}

TEST_F(KinohallModelTest, ClosingLeavesTheOpenRoomBeforeForgettingIt)
{
    OpenRoom(u"roomid=101");
    Pump();
    ASSERT_EQ(m_pModel->GetRoomId(), u"101");
    Callback()->WhenCloseKinohallDlg(TRUE);
    // The id 101 proves the order: had the room been forgotten first, the call would carry room 0,
    // as a leave without a room does in the next test.
    EXPECT_THAT(Calls(u"LeaveRoom"), ElementsAre(u"LeaveRoom(1,101)"));
    EXPECT_TRUE(m_pModel->GetRoomId().empty());
    EXPECT_FALSE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerRefreshRoomInfo));
    // Hiding keeps the room.
    OpenRoom(u"roomid=102");
    Pump();
    Callback()->WhenCloseKinohallDlg(FALSE);
    EXPECT_EQ(m_pModel->GetRoomId(), u"102");
    // Only the last call is looked at, because the record still holds the leave of room 101 from
    // above.
    EXPECT_EQ(Calls(u"LeaveRoom").back(), u"LeaveRoom(1,102)");
}

// An id must be a number as a whole: "12a" becomes 0 and not 12, "42" stays 42, and an empty id
// becomes 0.
TEST_F(KinohallModelTest, LeaveWithoutARoomSendsRoomZeroAndNamesAreParsedStrictly)
{
    Callback()->LeaveRoom(u"");
    Callback()->EnterRoom(u"12a");
    Callback()->EnterRoom(u"42");
    EXPECT_THAT(Calls(u"LeaveRoom"), ElementsAre(u"LeaveRoom(1,0)"));
    EXPECT_THAT(Calls(u"EnterRoom"), ElementsAre(u"EnterRoom(0)", u"EnterRoom(42)"));
}

TEST_F(KinohallModelTest, RoomRequestsAndPlayerRequests)
{
    // Without a play-list model nothing is sent, and the BSTR is still freed (ASan).
    Callback()->SendRoomRequest(3, SysAllocString(u"101"));
    EXPECT_THAT(Calls(u"RequestRoom("), IsEmpty());

    OpenRoom(u"roomid=101");
    Pump();
    // Drops the requests that opening the room made, so the counts below belong to the callbacks
    // alone.
    dataservice::CDataServiceBackend::Instance().ClearCalls();
    Callback()->SendRoomRequest(0, SysAllocString(u"101"));
    EXPECT_THAT(Calls(u"RequestRoom("), IsEmpty());
    Callback()->SendRoomRequest(4, SysAllocString(u"102"));
    EXPECT_THAT(Calls(u"RequestRoom("), ElementsAre(u"RequestRoom(102,4,channel_video_hall)"));
    Callback()->RefreshRoomList();
    EXPECT_THAT(Calls(u"RequestRoomList"), ElementsAre(u"RequestRoomList(channel_video_hall)"));
    Callback()->RequestRoomInfo();
    Callback()->RefreshPlayList();
    Callback()->ReloadPlayList();
    EXPECT_EQ(Calls(u"RequestRoomInfo(101").size(), 1u);
    // The three callbacks above make one room information request and two page requests between
    // them.
    EXPECT_EQ(Calls(u"RequestChannelPage").size(), 2u);
    EXPECT_EQ(Callback()->GetCurrentRoomId(), u"101");
}

TEST_F(KinohallModelTest, PlayingInformationOfARoomAndTheNextFromTheCache)
{
    OpenRoom(u"roomid=101");
    Pump();
    PlayingInformation info;
    // The second argument is the room's index in the list, not its id: 0 is room 101. At second
    // 100 "va" has run for 100 seconds and "vb" follows.
    Callback()->GetPlayingInfromation(info, 0);
    EXPECT_EQ(info.currentVid.Str(), u"va");
    EXPECT_EQ(info.curTime, 100);
    EXPECT_EQ(info.nextVid.Str(), u"vb");

    PlayingInformation next;
    // The record moves one programme on: "vb" becomes the current one and "vc" its next, with time
    // 0 because it has not begun.
    m_pModel->GetNextPlayingInfromationFromCache(next, 0);
    EXPECT_EQ(next.currentVid.Str(), u"vb");
    EXPECT_EQ(next.nextVid.Str(), u"vc");
    EXPECT_EQ(next.curTime, 0);

    // The last programme has no own next; a room with one programme has none at all.
    PlayingInformation single;
    m_pModel->GetNextPlayingInfromationFromCache(single, 1);
    EXPECT_TRUE(single.currentVid.IsEmpty());

    // Outside the list: empty record and empty statistics.
    PlayingInformation none;
    m_pModel->GetPlayingInfromation(none, 7);
    EXPECT_TRUE(none.currentVid.IsEmpty());
    EXPECT_TRUE(khtest::Logged(u"Invalid index!"));
    std::u16string text = u"x";
    EXPECT_TRUE(m_pModel->_CollectingPlayingVideoStatisticInfo(text, -1).empty());
}

// The second argument of OnPlayListCallback tells what the answer was asked for. Kinds 1 and 2,
// hover and room list, must leave the play URL and the armed check alone, while kind 3 counts as a
// play result.
TEST_F(KinohallModelTest, ResultsOfHoverAndRoomListNeverPlayNorTouchTimers)
{
    OpenRoom(u"roomid=101");
    Pump();
    const std::u16string url = m_pModel->GetPlayUrl();
    m_pModel->DelayCheckPlayNext(2);
    ASSERT_TRUE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckNoNext));
    m_pModel->OnPlayListCallback(0, 1, u"102", u"");
    m_pModel->OnPlayListCallback(0, 2, u"0", u"");
    EXPECT_EQ(m_pModel->GetPlayUrl(), url);
    EXPECT_TRUE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckNoNext));
    // A play result erases it.
    m_pModel->OnPlayListCallback(0, 3, u"101", u"");
    EXPECT_FALSE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckNoNext));
}

TEST_F(KinohallModelTest, ResultsWithMissingNodesShowTheFailurePageAndArmNothingToPlay)
{
    OpenRoom(u"roomid=101");
    Pump();
    const std::u16string url = m_pModel->GetPlayUrl();
    // Reports success but names no room, so no programme can be found: the failure is logged and
    // the old play URL stays.
    m_pModel->OnPlayListCallback(0, 0, u"", u"");
    EXPECT_TRUE(khtest::Logged(u"error roomId="));
    EXPECT_TRUE(khtest::Logged(u"playingInformation.currentVid is empty, show failed page"));
    EXPECT_EQ(m_pModel->GetPlayUrl(), url);
    // A non-zero first argument is a failed request; for the current room it arms the delayed
    // error check.
    m_pModel->OnPlayListCallback(7, 0, u"101", u"");
    EXPECT_TRUE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckError));
}

TEST_F(KinohallModelTest, PlainOpensWithoutARoomOrWithTheReplayFlag)
{
    OpenRoom(u"roomid=101");
    Pump();
    dataservice::CDataServiceBackend::Instance().ClearCalls();
    // The replay flag keeps the current room but still asks for the query's room.
    OpenRoom(u"roomid=102&FromMainDlgReplay=1");
    EXPECT_EQ(m_pModel->GetRoomId(), u"101");
    ASSERT_EQ(Calls(u"RequestChannelPage").size(), 1u);
    EXPECT_NE(Calls(u"RequestChannelPage")[0].find(u"dwHallRoomId=102"), std::u16string::npos);
    // Without a room: the current room is forgotten, nothing is asked, the refresh still runs.
    NRTimer::EraseTimerCallback(m_pModel->GetTimerCallback(), 0);
    // The timers were erased just before, so the refresh timer found at the end can only come from
    // this open.
    OpenRoom(u"openKinohallPlayer=1");
    EXPECT_TRUE(m_pModel->GetRoomId().empty());
    EXPECT_EQ(Calls(u"RequestChannelPage").size(), 1u);
    EXPECT_TRUE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerRefreshRoomInfo));
}

// The replay flag keeps the current room, but the room it asks for is played when
// its answer comes: the answer is not taken for one of a room left behind.
TEST_F(KinohallModelTest, AReplayOpenPlaysTheRoomItAskedFor)
{
    // Looks the player up at every call, so it also holds after the model has closed and opened it
    // again.
    auto loading = [&] { return m_pModel->GetPlayer()->Pages().IsLoadingShown(); };
    OpenRoom(u"roomid=101");
    Pump();
    // A search from the back limited to position 0 matches only at the start, so this asks whether
    // the URL begins with the text.
    ASSERT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/roomid=101&videoid=va&", 0), 0u);

    // While room 101 plays.
    OpenRoom(u"roomid=102&FromMainDlgReplay=1");
    EXPECT_TRUE(loading());
    Pump();
    // Both rooms show up here: the URL names the current room 101, but "vd" is the programme of
    // the requested room 102.
    EXPECT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/roomid=101&videoid=vd&", 0), 0u);
    EXPECT_FALSE(loading());
    EXPECT_EQ(m_pModel->GetRoomId(), u"101");

    // After the model closed the player: no current room at all.
    m_pModel->ClosePlayer();
    Pump();
    OpenRoom(u"roomid=102&FromMainDlgReplay=1");
    Pump();
    EXPECT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/roomid=&videoid=vd&", 0), 0u);
    EXPECT_FALSE(loading());

    // Taken once: a later answer for that room is stale again.
    const std::u16string url = m_pModel->GetPlayUrl();
    // The same answer that would have played right after the replay open is dropped now, since the
    // earlier answer used up the request.
    m_pModel->OnPlayListCallback(0, 0, u"102", u"");
    EXPECT_EQ(m_pModel->GetPlayUrl(), url);

    // A plain open of another room makes the replay's answer stale too.
    auto& backend = dataservice::CDataServiceBackend::Instance();
    // Holds the answers so that both opens are under way at once. Index 0 is the replay's answer
    // for room 102 and arrives when 101 is already current.
    backend.SetHoldAnswers(true);
    OpenRoom(u"roomid=102&FromMainDlgReplay=1");
    OpenRoom(u"roomid=101");
    ASSERT_EQ(backend.HeldCount(), 2u);
    backend.ReleaseHeld(0);
    Pump();
    EXPECT_EQ(m_pModel->GetPlayUrl(), url);
    EXPECT_TRUE(khtest::Logged(u"roomId=102 is not the current room 101, result dropped"));
    // Now the plain open's answer arrives, and since it is for the current room its programme "va"
    // plays.
    backend.ReleaseAllHeld();
    backend.SetHoldAnswers(false);
    Pump();
    EXPECT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/roomid=101&videoid=va&", 0), 0u);
}

// A failed answer for a room that is no longer current changes nothing, like a
// stale success: no failure page over the playback, no delayed check.
TEST_F(KinohallModelTest, AFailedAnswerForAnotherRoomChangesNothing)
{
    OpenRoom(u"roomid=101");
    Pump();
    CKinohallPlayerPages* pPages = &m_pModel->GetPlayer()->Pages();
    const std::u16string url = m_pModel->GetPlayUrl();
    ASSERT_FALSE(pPages->IsErrorShown());
    // Code 7 is a failure, but for room 102 while 101 is current.
    m_pModel->OnPlayListCallback(7, 0, u"102", u"");
    EXPECT_FALSE(pPages->IsErrorShown());
    EXPECT_FALSE(pPages->IsLoadingShown());
    EXPECT_FALSE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckError));
    EXPECT_EQ(m_pModel->GetPlayUrl(), url);
    // The current room's failure still shows the page and arms the check.
    m_pModel->OnPlayListCallback(7, 0, u"101", u"");
    EXPECT_TRUE(pPages->IsErrorShown());
    EXPECT_TRUE(NRTimer::IsTimerSet(m_pModel->GetTimerCallback(), CKinohallModel::kTimerDelayCheckError));
}

TEST_F(KinohallModelTest, NextProgrammeTakesTheQueryVidOnlyWhenTheCacheHasNone)
{
    auto& backend = dataservice::CDataServiceBackend::Instance();
    // 16 * 3600 + 10 = 57610, ten seconds into "vc", which starts at 57600. Nothing follows it in
    // the cache, so the query's "vz" is played.
    backend.SetScheduleOrigin(16 * 3600 + 10 - int64_t(core::NowMs() / 1000)); // "vc", the last programme
    OpenRoom(u"roomid=101");
    Pump();
    OpenRoom(u"kinohallOnNext=1&videoid=vz");
    EXPECT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/videoid=vz&", 0), 0u);
    EXPECT_EQ(m_pModel->GetVidWhenRefresh(), u"vc");

    backend.SetScheduleOrigin(100 - int64_t(core::NowMs() / 1000)); // "va": the cache knows "vb"
    // Goes through room 102 first, then asks for 101 again, so the cache is filled at the new
    // schedule position, where "vb" follows "va" and wins over the query's "vz".
    OpenRoom(u"roomid=102");
    Pump();
    OpenRoom(u"roomid=101&clickRefresh=1");
    Pump();
    OpenRoom(u"kinohallOnNext=1&videoid=vz");
    EXPECT_EQ(m_pModel->GetPlayUrl().rfind(u"nuvaro://sso/videoid=vb&", 0), 0u);
}

TEST_F(KinohallModelTest, TimerTicksAfterUninitializeReachNothing)
{
    OpenRoom(u"roomid=101");
    Pump();
    // Fetched before Uninitialize and used after it: the callback object stays usable, but once
    // unbound it answers E_NOTIMPL instead of reaching the model.
    INRTimerCallback* pTimer = m_pModel->GetTimerCallback();
    m_pModel->Uninitialize();
    EXPECT_EQ(pTimer->OnTimer(CKinohallModel::kTimerRefreshRoomInfo), E_NOTIMPL);
    EXPECT_EQ(m_pModel->GetPlayer(), nullptr);
    EXPECT_EQ(m_pModel->GetPlayListModel(), nullptr);
    // Unknown timer ids are ignored once bound again.
    m_pModel->Initialize();
    EXPECT_EQ(pTimer->OnTimer(55), 0);
}

} // namespace

TEST_F(KinohallModelTest, EveryOpenButASameRoomOneForgetsThePlaybackLanguages)
{
    const std::u16string languages = u"{\"languages\":[{\"name\":\"a\",\"vid\":\"va\"}]}";
    OpenRoom(u"roomid=101");
    Pump();
    // Puts in one entry by hand, so a count of 1 means the list was kept and an empty list means
    // the open cleared it.
    CLanguageInfoHelper::UpdateLanguageInfo(languages);
    OpenRoom(u"roomid=101"); // the same room: ignored
    EXPECT_TRUE(khtest::Logged(u"Same roomid=101, ignore"));
    EXPECT_EQ(1u, CLanguageInfoHelper::GetLanguageInfoList().size());
    OpenRoom(u"roomid=102");
    EXPECT_TRUE(CLanguageInfoHelper::GetLanguageInfoList().empty());
}
