// The road of one request and what follows it, through IKinohallModel only.
#include "e2e/CinemaFixture.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "core/NRTimer.h"
#include "log/LogWriter.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Turns UTF-16 text into UTF-8, so that the string matchers can compare it with narrow literals
// and print it readably on failure.
std::string U8(const std::u16string& s)
{
    return base::WideToUtf8(s);
}

// The key is given with its equals sign, as in "videoid=". The value comes back still URL-encoded,
// so callers decode it where they need the plain text.
std::u16string ValueOf(const std::u16string& command, const std::u16string& key)
{
    std::u16string value;
    base::GetKeyValue(command, key, value, u"&");
    return value;
}

// Counts the recorded calls whose whole text matches, such as
// "RequestRoomInfo(101,channel_video_hall)" for room 101. The count restarts whenever a test
// clears the backend's calls.
size_t RoomInfoRequests(const std::u16string& room)
{
    size_t n = 0;
    for (const std::u16string& call : dataservice::CDataServiceBackend::Instance().Calls())
        if (call == u"RequestRoomInfo(" + room + u",channel_video_hall)")
            ++n;
    return n;
}

// The first opening asks for the whole channel page; the later refreshes and retries ask for one
// room through RequestRoomInfo. Play starts only once Pump has delivered the answer.
TEST_F(CinemaTest, OpenRequestsTheRoomAndPlaysItsProgrammeFromThePosition)
{
    ASSERT_EQ(Open(u"roomid=101"), S_OK);
    ASSERT_EQ(ServiceCalls(u"RequestChannelPage").size(), 1u);
    EXPECT_THAT(U8(ServiceCalls(u"RequestChannelPage")[0]), HasSubstr("dwHallRoomId=101"));
    EXPECT_THAT(PlayCommands(), IsEmpty()); // nothing before the answer

    Pump();
    ASSERT_EQ(PlayCommands().size(), 1u);
    const std::u16string command = PlayCommands()[0];
    EXPECT_THAT(U8(command),
                StartsWith("nuvaro://sso/roomid=101&videoid=va&openKinohallPlayer=1&SkipAD=1&start=100&"
                           "playstatisic="));
    // An opening by the user ends in refresh 1 and active 1. The timed refresh and the retries
    // further down end in 0 and 0.
    EXPECT_THAT(U8(command), testing::EndsWith("&KinohallRefresh=1&active=1"));
    // The statistics are a key and value list of their own. They travel URL-encoded inside one
    // value, so their ampersands do not split the play command, and must be decoded before they
    // are compared.
    const std::string statistics = U8(base::UrlDecode(ValueOf(command, u"playstatisic="), base::CP_UTF8));
    EXPECT_THAT(statistics,
                StartsWith("controlname=kinohall_rooms&pagename=Kinohall&columnname=Kinohall_放映厅&"
                           "datatype=1&controlindex=0&columnindex=0&scene=CHANNELPAGE&"));
    EXPECT_THAT(statistics, HasSubstr("&sourcevid=va&"));

    EXPECT_THAT(ServiceCalls(u"EnterRoom"), ElementsAre(u"EnterRoom(101)"));
    ASSERT_EQ(ServiceCalls(u"SetCurrentVideoDetail").size(), 1u);
    EXPECT_THAT(U8(ServiceCalls(u"SetCurrentVideoDetail")[0]), testing::EndsWith(",va)"));
    ASSERT_EQ(ServiceCalls(u"SetNextVideoDetail").size(), 1u);
    // The service is told of the programme that follows as well, here "vb" after "va".
    EXPECT_THAT(U8(ServiceCalls(u"SetNextVideoDetail")[0]), HasSubstr(",vb,Bravo,http://127.0.0.1/b.jpg,"));
}

TEST_F(CinemaTest, EachPlaySessionOpensTheBriefPageOfItsRoom)
{
    // Set before the room opens, because the page address is built from this setting when play
    // starts, with the programme, target and room appended as a query.
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"https://live.example/brief");
    ASSERT_EQ(Open(u"roomid=101"), S_OK);
    Pump();
    ASSERT_EQ(PlayCommands().size(), 1u);
    EXPECT_TRUE(khtest::Logged(u"Url=https://live.example/brief?vid=va&targetid=tgt_101&roomId=101"));
    // Another room: its own programme, its own page.
    logwriter::ClearLines();
    ASSERT_EQ(Open(u"roomid=102"), S_OK);
    Pump();
    EXPECT_TRUE(khtest::Logged(u"Url=https://live.example/brief?vid=vd&targetid=tgt_102&roomId=102"));
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"");
}

TEST_F(CinemaTest, TheThirtyMinuteRefreshAsksForTheRoomAgain)
{
    Open(u"roomid=101");
    Pump();
    // One millisecond short of 30 minutes, so the next two steps pin the timer to its exact limit.
    Advance(1800000 - 1);
    EXPECT_EQ(RoomInfoRequests(u"101"), 0u);
    Advance(1);
    EXPECT_EQ(RoomInfoRequests(u"101"), 1u);
    // The refresh asks for the room when the timer fires, but plays only after the answer has been
    // delivered.
    Pump();
    // The position moves with the clock: start was 100 at the opening, and 1800 seconds later it
    // is 1900.
    ASSERT_EQ(PlayCommands().size(), 2u);
    // A refresh plays the programme on now, from where it is now, without activation.
    EXPECT_THAT(U8(PlayCommands()[1]),
                StartsWith("nuvaro://sso/roomid=101&videoid=va&openKinohallPlayer=1&SkipAD=1"
                           "&start=1900&"));
    EXPECT_THAT(U8(PlayCommands()[1]), testing::EndsWith("&KinohallRefresh=0&active=0"));
}

TEST_F(CinemaTest, SameRoomIsIgnoredUnlessHoverOrNext)
{
    Open(u"roomid=101");
    Pump();
    // From here on an empty call list proves that none of the three openings reached the service.
    Backend().ClearCalls();
    EXPECT_EQ(Open(u"roomid=101"), S_OK);
    // A click on the room already playing is ignored as well; only a real hover or the
    // next-programme flag gets past the same-room check.
    EXPECT_EQ(Open(u"roomid=101&clickRefresh=1"), S_OK);
    EXPECT_EQ(Open(u"roomid=101&hoverRefresh="), S_OK); // an empty hover value counts as 0
    EXPECT_TRUE(khtest::Logged(u"Same roomid=101, ignore"));
    EXPECT_THAT(Backend().Calls(), IsEmpty());
    EXPECT_EQ(PlayCommands().size(), 1u);
}

// At the end of a programme the next one plays at once from the list already held, while the
// server is asked what is on. As long as it still names the programme that ended, the model asks
// again every 3 seconds, five times at most.
TEST_F(CinemaTest, NextProgrammePlaysTheCacheThenRetriesFiveTimesWhileTheServerLags)
{
    Open(u"roomid=101");
    Pump();
    Backend().ClearCalls();

    ASSERT_EQ(Open(u"nuvaro://sso/roomid=101&kinohallOnNext=1"), S_OK);
    // Checked without a Pump in between: the cached programme is played inside the call, before
    // any answer can arrive.
    ASSERT_EQ(PlayCommands().size(), 2u);
    EXPECT_THAT(U8(PlayCommands()[1]),
                StartsWith("nuvaro://sso/videoid=vb&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1"
                           "&playstatisic=controlname%3Dkinohall_rooms"));
    EXPECT_EQ(RoomInfoRequests(u"101"), 1u); // type 4 with the ending vid

    // The server still names "va": nothing is played, every 3 s one more try.
    for (int i = 1; i <= 5; ++i) {
        // Delivers the stale answer, which raises the count to i and arms the next 3 second timer.
        Pump();
        EXPECT_TRUE(khtest::Logged(u"RefreshWhenPlayingNext in m_fixTimeCount=" +
                                   base::Utf8ToWide(std::to_string(i))));
        Advance(2999);
        // At 2999 ms the try has not gone out yet. In round 1 there is one request so far, the
        // type 4, and one millisecond later there are two.
        EXPECT_EQ(RoomInfoRequests(u"101"), size_t(i));
        Advance(1);
        EXPECT_EQ(RoomInfoRequests(u"101"), size_t(i + 1)) << "retry " << i;
    }
    // The answer to the fifth try is stale as well. The count reaches 6, which is past the limit,
    // so no timer is armed again.
    Pump();
    Advance(3000);
    EXPECT_TRUE(khtest::Logged(u"m_fixTimeCount=6, out of try count"));
    Advance(60000);
    EXPECT_EQ(RoomInfoRequests(u"101"), 6u); // one type 4, five type 5
    // Still the opening and the cached programme: none of the six stale answers started "va"
    // again.
    EXPECT_EQ(PlayCommands().size(), 2u);
}

TEST_F(CinemaTest, NextProgrammeFollowsTheServerOnceItMovesOn)
{
    Open(u"roomid=101");
    Pump();
    Open(u"roomid=101&kinohallOnNext=1");
    Pump();                          // type 4 still names "va": retry armed
    // The clock is set 3 seconds short of the wanted moment because the Advance below moves it on:
    // 8:00:05 minus 3, plus 3, is 5 seconds into "vb", hence start=5.
    SetServerTime(8 * 3600 + 5 - 3); // 5 s into "vb" when the retry goes out
    Advance(3000);                   // type 5 goes out and is answered
    Pump();
    // The three commands are the opening, the cached "vb" without a position, and this one, which
    // puts "vb" at the server's position.
    ASSERT_EQ(PlayCommands().size(), 3u);
    EXPECT_THAT(U8(PlayCommands()[2]),
                StartsWith("nuvaro://sso/roomid=101&videoid=vb&openKinohallPlayer=1&SkipAD=1"
                           "&start=5&"));
    EXPECT_THAT(U8(PlayCommands()[2]), testing::EndsWith("&KinohallRefresh=0&active=0"));
    // The count went back to 0: no further try.
    Backend().ClearCalls();
    // Longer than three retry intervals, so a timer still armed would show up as a request.
    Advance(10000);
    EXPECT_EQ(RoomInfoRequests(u"101"), 0u);
}

TEST_F(CinemaTest, NextProgrammeNeedsACurrentRoomInTheList)
{
    // No room has been opened yet, so there is nothing to find a next programme for and the call
    // fails.
    EXPECT_EQ(Open(u"kinohallOnNext=1"), E_FAIL);
    EXPECT_TRUE(khtest::Logged(u"严重错误 m_strRoomId 是空的"));
    Open(u"roomid=555");
    Pump(); // the service has no such room: failure, delayed check
    // Room 555 is now current but is not in the list. The call succeeds all the same, yet it only
    // logs the missing tab and plays nothing.
    EXPECT_EQ(Open(u"kinohallOnNext=1&videoid=vz"), S_OK);
    EXPECT_TRUE(khtest::Logged(u"error tab id=-1 m_strRoomIdWhenRefreshPlaying=555"));
    EXPECT_THAT(PlayCommands(), IsEmpty());
}

// A hover only fetches the room's data and leaves the playing room alone. A click plays the
// fetched programme at once, then asks again and plays it from the server's position.
TEST_F(CinemaTest, HoverRequestsTheRoomWithoutPlayingAndClickPlaysIt)
{
    Open(u"roomid=101");
    Pump();
    Backend().ClearCalls();

    EXPECT_EQ(Open(u"nuvaro://sso/roomid=102&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1"), S_OK);
    EXPECT_EQ(RoomInfoRequests(u"102"), 1u);
    Pump();
    // Still the one command of room 101, even after the hover's answer was delivered.
    EXPECT_EQ(PlayCommands().size(), 1u);
    // A hover without a room asks for the last hovered room again.
    EXPECT_EQ(Open(u"hoverRefresh=1"), S_OK);
    EXPECT_EQ(RoomInfoRequests(u"102"), 2u);
    Pump();

    EXPECT_EQ(Open(u"nuvaro://sso/roomid=102&openKinohallPlayer=1&SkipAD=1&clickRefresh=1"), S_OK);
    // No Pump since the click: this command comes from the data the hover had fetched, and has no
    // room or position in it.
    ASSERT_EQ(PlayCommands().size(), 2u);
    EXPECT_THAT(
        U8(PlayCommands()[1]),
        StartsWith("nuvaro://sso/videoid=vd&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1&"));
    EXPECT_EQ(RoomInfoRequests(u"102"), 3u);
    Pump();
    // The answer to the click's own request brings the full command, this time with the room.
    ASSERT_EQ(PlayCommands().size(), 3u);
    EXPECT_THAT(U8(PlayCommands()[2]), StartsWith("nuvaro://sso/roomid=102&videoid=vd&"));
    // The calls were cleared after room 101 had opened, so this shows that the two hovers entered
    // no room and the click entered 102 once.
    EXPECT_THAT(ServiceCalls(u"EnterRoom"), ElementsAre(u"EnterRoom(102)"));

    // A click on a room that the list does not hold is refused, and the log shows that 102 stays
    // current.
    EXPECT_EQ(Open(u"roomid=777&clickRefresh=1"), E_FAIL);
    EXPECT_TRUE(khtest::Logged(u"严重错误，后台的roomid根本没配 currentRoomId=102, roomId=777"));
}

// A video id from the server may itself contain an ampersand and an equals sign. It has to be
// encoded when it goes into the command, or its text would be read as a further key.
TEST_F(CinemaTest, ServerTextCannotAddKeysToAPlayCommand)
{
    SetServerTime(12 * 3600 + 10); // room 102 now plays the programme with the hostile vid
    Open(u"roomid=102");
    Pump();
    ASSERT_EQ(PlayCommands().size(), 1u);
    const std::u16string command = PlayCommands()[0];
    // The ampersand became %26 and the equals sign %3D, so the whole id stays inside the videoid
    // value.
    EXPECT_THAT(U8(command), HasSubstr("&videoid=ve%26command%3D11252&"));
    EXPECT_THAT(U8(command), Not(HasSubstr("&command=")));
    std::u16string value;
    // The same parser that reads keys elsewhere finds no command key either.
    EXPECT_FALSE(base::GetKeyValue(command, u"command=", value, u"&"));
    // Nothing is lost on the way: decoding the value gives back the id exactly as the server sent
    // it.
    EXPECT_EQ(base::UrlDecode(ValueOf(command, u"videoid="), base::CP_UTF8), kHostileVid);
}

TEST_F(CinemaTest, AResultForARoomNoLongerCurrentStartsNothing)
{
    // Holding the answers lets the test choose their order, with both requests in flight at the
    // same time.
    Backend().SetHoldAnswers(true);
    Open(u"roomid=101");
    Open(u"roomid=102");
    ASSERT_EQ(Backend().HeldCount(), 2u);
    // Index 0 is the older request. Room 102 has been opened since, so this answer must be dropped
    // and not played.
    Backend().ReleaseHeld(0); // room 101's answer comes late
    Pump();
    EXPECT_THAT(PlayCommands(), IsEmpty());
    EXPECT_TRUE(khtest::Logged(u"roomId=101 is not the current room 102, result dropped"));
    // The answer for the current room still plays normally: dropping the late one did not disturb
    // it.
    Backend().ReleaseAllHeld();
    Pump();
    ASSERT_EQ(PlayCommands().size(), 1u);
    EXPECT_THAT(U8(PlayCommands()[0]), StartsWith("nuvaro://sso/roomid=102&videoid=vd&"));
}

TEST_F(CinemaTest, NetworkLossAndReturnReloadThePlayList)
{
    Open(u"roomid=101");
    Pump();
    Backend().ClearCalls();
    // Only a return that follows a loss reloads the list; a bare "connected" notice is not enough.
    hostshell::FireNetConnectionChanged(true); // no loss before: nothing
    EXPECT_THAT(ServiceCalls(u"RequestChannelPage"), IsEmpty());
    hostshell::FireNetConnectionChanged(false);
    EXPECT_THAT(ServiceCalls(u"RequestChannelPage"), IsEmpty());
    hostshell::FireNetConnectionChanged(true);
    ASSERT_EQ(ServiceCalls(u"RequestChannelPage").size(), 1u);
    EXPECT_THAT(U8(ServiceCalls(u"RequestChannelPage")[0]), HasSubstr("dwHallRoomId=101"));
    EXPECT_TRUE(khtest::Logged(u"bConnected=0"));
    // True is logged as -1 because the flag is a VARIANT_BOOL, where true has all bits set.
    EXPECT_TRUE(khtest::Logged(u"bConnected=-1"));
}

TEST_F(CinemaTest, FailedAnswersArmTheDelayedCheck)
{
    // Only the first answer fails, so the request of the delayed check can succeed.
    Backend().FailNextAnswers(1);
    Open(u"roomid=101");
    Pump();
    EXPECT_TRUE(khtest::Logged(u"后台数据返回错误"));
    EXPECT_THAT(PlayCommands(), IsEmpty());
    // The check comes 30 seconds after the failure and asks for the single room, not for the
    // channel page again.
    Advance(30000);
    EXPECT_EQ(RoomInfoRequests(u"101"), 1u); // type 8
    Pump();
    ASSERT_EQ(PlayCommands().size(), 1u);
    EXPECT_THAT(U8(PlayCommands()[0]), StartsWith("nuvaro://sso/roomid=101&videoid=va&"));
}

TEST_F(CinemaTest, MalformedQueriesAreHarmless)
{
    // An empty query, one made of separators alone, and a null pointer below all return S_OK
    // without starting anything.
    EXPECT_EQ(Open(u""), S_OK);
    EXPECT_EQ(Open(u"&&==&roomid"), S_OK);
    EXPECT_EQ(Open(u"hoverRefresh=1"), S_OK); // no room hovered yet: traced, no request
    EXPECT_TRUE(khtest::Logged(u"error hover roomId is empty"));
    EXPECT_EQ(m_spModel->OpenKinohall(nullptr), S_OK);
    Pump();
    EXPECT_THAT(ServiceCalls(u"Request"), IsEmpty());
    EXPECT_THAT(PlayCommands(), IsEmpty());
    // Still usable afterwards.
    Open(u"roomid=101");
    Pump();
    EXPECT_EQ(PlayCommands().size(), 1u);
}

// Builds up everything the model can leave behind, an armed retry, an answer in flight and a
// registered command sink, and then checks that Uninitialize removes or disarms each of them.
TEST_F(CinemaTest, UninitializeLeavesNothingRegisteredAndDropsLateAnswers)
{
    Open(u"roomid=101");
    Pump();
    Open(u"roomid=101&kinohallOnNext=1");
    Pump(); // retry armed
    // Set after the Pump above, so the retry is armed by a delivered answer and only the reload
    // that follows is held back.
    Backend().SetHoldAnswers(true);
    hostshell::FireNetConnectionChanged(false);
    hostshell::FireNetConnectionChanged(true); // a type-0 request in flight
    ASSERT_EQ(Backend().HeldCount(), 1u);
    ASSERT_GT(NRTimer::TimerCount(), 0u);
    EXPECT_GE(hostshell::CommandSinkCount(), 1u); // the model's sink, and the player's once it plays

    const size_t playsBefore = PlayCommands().size();
    EXPECT_EQ(m_spModel->Uninitialize(), S_OK);
    EXPECT_EQ(NRTimer::TimerCount(), 0u);
    EXPECT_EQ(hostshell::CommandSinkCount(), 0u);
    EXPECT_THAT(hostshell::RecordedUnadvises(), testing::Contains(u"CKinohallModel::CNuvaroCommandEvent"));
    const auto calls = hostshell::RecordedCommandCalls();
    ASSERT_FALSE(calls.empty());
    // EndUse has to be the last call on the host's command object, after the sink has been taken
    // off.
    EXPECT_EQ(calls.back().method, u"EndUse");

    Backend().ReleaseAllHeld();
    // Long enough for the 3 second retry and the 30 second check, had either timer survived.
    Advance(60000);
    EXPECT_EQ(PlayCommands().size(), playsBefore);
    EXPECT_EQ(hostshell::FireNetConnectionChanged(false), 0u); // nobody listens any more

    // Opened again after the teardown, the model works; the host connection
    // comes back only with another Initialize.
    Backend().SetHoldAnswers(false);
    Open(u"roomid=102");
    Pump();
    ASSERT_EQ(PlayCommands().size(), playsBefore + 1);
    // Taken before Initialize, because the new player may have registered a sink too; the model
    // must then add exactly one.
    const size_t sinks = hostshell::CommandSinkCount(); // the new player's, if any
    m_spModel->Initialize();
    EXPECT_EQ(hostshell::CommandSinkCount(), sinks + 1);
}

// The class factory hands out the same object each time, and the module may be unloaded only when
// the last reference to it is gone.
TEST_F(CinemaTest, TheModelIsOneObjectAndReleasingItUnlocksTheModule)
{
    CComPtr<IKinohallModel> spAgain;
    ASSERT_EQ(
        m_spFactory->CreateInstance(nullptr, IidOf<IKinohallModel>(), reinterpret_cast<void**>(&spAgain)),
        S_OK);
    EXPECT_EQ(spAgain.Get(), m_spModel.Get());
    // Given up first, so that the model held by the fixture is what keeps the module locked.
    spAgain.Release();
    EXPECT_EQ(Component::Get().canUnloadNow(), S_FALSE);
    // Called by hand to release the fixture's references inside the test. The framework calls
    // TearDown again after the body, so it has to bear a second run.
    TearDown();
    EXPECT_EQ(Component::Get().canUnloadNow(), S_OK);
}

// The methods do not share one error code for a null pointer, and callers may depend on the
// difference: E_POINTER, E_FAIL or E_INVALIDARG, depending on the method.
TEST_F(CinemaTest, PointerArgumentsFollowTheirContracts)
{
    EXPECT_EQ(m_spModel->IsPlayerFullScreen(nullptr), E_POINTER);
    EXPECT_EQ(m_spModel->IsPlayerCreated(nullptr), E_POINTER);
    EXPECT_EQ(m_spModel->IsPlayerVisible(nullptr), E_POINTER);
    EXPECT_EQ(m_spModel->GetPlayState(nullptr), E_FAIL);
    EXPECT_EQ(m_spModel->GetIsMainPlayerPlayed(nullptr), E_INVALIDARG);
    BOOL b = 7;
    EXPECT_EQ(m_spModel->IsPlayerCreated(&b), E_FAIL); // no player yet
    EXPECT_EQ(m_spModel->IsPlayerFullScreen(&b), E_FAIL);
    LONG state = 9;
    EXPECT_EQ(m_spModel->GetPlayState(&state), S_OK);
    // Without a player the call succeeds but writes nothing, so a caller has to set the variable
    // beforehand.
    EXPECT_EQ(state, 9); // untouched without a player

    Open(u"roomid=101");
    Pump();
    b = 7;
    m_spModel->IsPlayerFullScreen(&b);
    EXPECT_EQ(b, 7); // the answer is the result alone
    EXPECT_EQ(m_spModel->IsPlayerCreated(&b), S_OK);
}

} // namespace
} // namespace e2e
