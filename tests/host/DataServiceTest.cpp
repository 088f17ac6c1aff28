// DataServiceLib and CatalogPluginLib as the component reaches them: by file and
// class id, answers on the UI thread, the channel tree in the store, and the
// test hook's held, failed, delayed and reordered answers.
#include "DataServiceLib/ChannelDataLoader.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostShell/HostShell.h"
#include "HostTestSupport.h"
#include "common/HostClassFactory.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/AsyncTaskService.h"
#include "hostapi/ChannelPageService.h"
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "hostapi/RoomNumDataService.h"
#include "hostapi/VideoHallDataService.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"

#include <gtest/gtest.h>

#include <future>
#include <set>

using dataservice::CDataServiceBackend;
using hosttest::CRecordingCallback;

namespace {

// Two rooms on one column; room 202 shows only in the evening.
const char* kChannel = R"({
  "channel_info": {"channel_video_hall": {"specialChannelType": "", "showShortVideo": "0"}},
  "channel_video_hall": {"strName": "放映厅", "items": [{"strName": "放映厅", "items": [{"strEname": "rooms", "items": [
    {"room_id": "201", "strRoomName": "一号厅", "strTitle": "Hall One", "ddwPersonCount": 10, "strTargetid": "t201",
     "items": [
       {"vid": "a1", "title": "早场 Morning", "pic_640_360": "http://127.0.0.1/p/a1.jpg", "start": "00:00", "duration": 3600},
       {"vid": "a2", "title": "午场 Noon", "pic_640_360": "http://127.0.0.1/p/a2.jpg", "start": "01:00", "duration": 3600},
       {"vid": "a3", "title": "晚场 Evening", "pic_640_360": "http://127.0.0.1/p/a3.jpg", "start": "02:00"}]},
    {"room_id": "202", "strRoomName": "二号厅", "strTitle": "Hall Two", "ddwPersonCount": "5",
     "items": [{"vid": "b1", "title": "夜场", "start": "20:00", "duration": 7200}]},
    {"room_id": "203", "strRoomName": "三号厅", "items": []}
  ]}]}]}
})";

// A failed creation is only recorded by EXPECT_EQ and an empty pointer comes back, so the caller
// runs on; a test that dereferences the result must check it first, as the channel page test does
// with ASSERT_TRUE.
template <class T> CComPtr<T> Create(const char16_t* file, const CLSID& clsid)
{
    CComPtr<T> sp;
    EXPECT_EQ(S_OK,
              FileCoCreateInstance(file, clsid, nullptr, 0x17, IidOf<T>(), reinterpret_cast<void**>(&sp)));
    return sp;
}

// The result of GetString is not looked at: a null node, a missing value and an empty value all
// read as u"". A test that expects u"" should therefore know by other means that the node exists.
std::u16string Text(INRData* node, const char16_t* name)
{
    CComBSTR value;
    if (node)
        node->GetString(name, &value);
    return value.Str();
}

// Passes a null node on as a null item, so calls can be nested down the tree and a gap at one
// level shows up as a failed expectation at the end instead of a crash.
CComPtr<INRData> Item(INRData* node, int i)
{
    CComPtr<INRData> item;
    if (node)
        node->GetItem(i, &item);
    return item;
}

int Count(INRData* node)
{
    int n = 0;
    if (node)
        node->GetCount(&n);
    return n;
}

// The backend is one instance shared by the tests of the process, so it is reset both before and
// after each of them. Time is the manual clock and work is run by hand, which lets a test decide
// exactly when an answer comes.
class DataServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        Backend().Reset();
        // A fatal failure here makes gtest skip the test body, so no test runs against an empty
        // backend.
        ASSERT_TRUE(Backend().LoadChannelJson(kChannel));
        // The origin is what must be added to the host clock, in seconds, to get the time of day:
        // 5400 minus now, plus now, is 5400 = 01:30, whatever the clock shows. The signed cast
        // lets the origin be negative. It has to be worked out after the manual clock is switched
        // on.
        Backend().SetScheduleOrigin(1 * 3600 + 30 * 60 - int64_t(core::NowMs() / 1000)); // 01:30 now
        m_spHall = Create<IVideoHallDataService>(u"DataServiceLib", hostapi::CLSID_VideoHallDataService());
        m_spTasks = Create<IAsyncTaskService>(u"DataServiceLib", hostapi::CLSID_AsyncTaskService());
        // The raw pointer is for reading the recorded answers; the smart pointer set next holds
        // the reference that keeps the object alive.
        m_pCallback = new CRecordingCallback();
        m_spCallback = m_pCallback;
    }
    void TearDown() override
    {
        // Answers still queued run now, while the fixture and its callback exist; otherwise they
        // would land in the next test.
        core::RunPending();
        Backend().Reset();
    }
    static CDataServiceBackend& Backend() { return CDataServiceBackend::Instance(); }

    // Null until a first answer has filled the store; Item, Text and Count accept that.
    INRData* Channel() { return m_spTasks->GetChannelListStore()->Lookup(u"channel_video_hall", 0); }
    // The index is the place in the column, not the room id: channel, first module, its first
    // column, then room i, so Room(0) is 201 and Room(1) is 202.
    CComPtr<INRData> Room(int i) { return Item(Item(Item(Channel(), 0), 0), i); }

    // Only asks, and expects the call to be accepted; the answer and the store's new content come
    // with core::RunPending(). A test that expects a refusal has to call the service directly.
    UINT RoomInfo(LONG room)
    {
        CComBSTR channel(u"channel_video_hall");
        UINT id = 0;
        EXPECT_EQ(S_OK, m_spHall->RequestRoomInfo(room, channel, m_spCallback, &id));
        return id;
    }

    CComPtr<IVideoHallDataService> m_spHall;
    CComPtr<IAsyncTaskService> m_spTasks;
    CRecordingCallback* m_pCallback = nullptr;
    CComPtr<IPbkModelCallback> m_spCallback;
};

TEST_F(DataServiceTest, AnswersLaterOnTheUiThreadAfterFillingTheStore)
{
    const UINT id = RoomInfo(201);
    EXPECT_NE(0u, id);
    EXPECT_TRUE(m_pCallback->finished.empty()) << "never inside the request call";
    // The store is filled with the answer, not by the request.
    EXPECT_EQ(nullptr, Channel());
    core::RunPending();
    ASSERT_EQ(1u, m_pCallback->finished.size());
    EXPECT_EQ(id, m_pCallback->finished[0].requestId);
    EXPECT_EQ(0u, m_pCallback->finished[0].result);
    EXPECT_EQ(std::vector<std::u16string>{u"RequestRoomInfo(201,channel_video_hall)"}, Backend().Calls());

    CComPtr<INRData> room = Room(0);
    ASSERT_TRUE(room);
    EXPECT_EQ(u"201", Text(room, u"room_id"));
    EXPECT_EQ(u"a2", Text(room, u"vid")) << "01:30 is within the second programme";
    EXPECT_EQ(u"午场 Noon", Text(room, u"title"));
    // 01:30 is 5400 s and a2 starts at 3600 s, so 1800 s of it have passed.
    EXPECT_EQ(u"1800", Text(room, u"dwCurTime"));
    EXPECT_EQ(u"10", Text(room, u"ddwPersonCount"));
    // The card takes index 0, so programme n of the schedule is at index n. The card carries the
    // room's own title, while the room node's title is that of the programme now on.
    ASSERT_EQ(4, Count(room)) << "the room's card, then its three programmes";
    EXPECT_EQ(u"Hall One", Text(Item(room, 0), u"title"));
    EXPECT_EQ(u"a1", Text(Item(room, 1), u"vid"));
    EXPECT_EQ(u"a3", Text(Item(room, 3), u"vid"));
    // The paging state belongs to the column, reached here from the room. Its three rooms fit on
    // one page, so there is no next one.
    CComPtr<INRData> column;
    room->GetControlList(&column);
    EXPECT_EQ(u"bHasNext=false&bPreHasNext=false&strPageContext=&strPrePageContext=",
              Text(column, u"strPageContext"));

    // Nothing on in room 202 at 01:30; the evening programme is on at 21:00.
    CComPtr<INRData> evening = Room(1);
    EXPECT_EQ(u"", Text(evening, u"vid"));
    EXPECT_EQ(u"", Text(evening, u"dwCurTime"));
    // 21:00 is 75600 s and b1 starts at 72000 s, which gives the 3600 expected below.
    Backend().SetScheduleOrigin(21 * 3600 - int64_t(core::NowMs() / 1000));
    RoomInfo(202);
    core::RunPending();
    EXPECT_EQ(u"b1", Text(Room(1), u"vid"));
    EXPECT_EQ(u"3600", Text(Room(1), u"dwCurTime"));
    // evening still holds its reference, so equal addresses mean the same node and not a new one
    // at a reused address.
    EXPECT_EQ(evening.Get(), Room(1).Get()) << "rooms are refreshed in place";
}

TEST_F(DataServiceTest, ScheduleMovesOnWithTheHostClock)
{
    RoomInfo(201);
    core::RunPending();
    core::AdvanceClock(1800 * 1000); // 02:00: the last programme, whose length runs to the first start
    RoomInfo(201);
    core::RunPending();
    // At 7200 s a2 (3600 + 3600) has just ended and a3 just begins: a start belongs to its
    // programme, an end does not.
    EXPECT_EQ(u"a3", Text(Room(0), u"vid"));
    EXPECT_EQ(u"0", Text(Room(0), u"dwCurTime"));
    EXPECT_EQ(u"晚场 Evening", Text(Room(0), u"title"));
}

TEST_F(DataServiceTest, UnknownRoomsAndChannelsAnswerNoData)
{
    CComBSTR other(u"channel_other");
    UINT id = 0;
    // Having no data is told by the answer's result, not by the call: RoomInfo below also expects
    // S_OK for rooms 999 and 0.
    m_spHall->RequestRoomList(other, m_spCallback, &id);
    RoomInfo(999);
    RoomInfo(0);
    core::RunPending();
    ASSERT_EQ(3u, m_pCallback->finished.size());
    for (const auto& f : m_pCallback->finished)
        EXPECT_EQ(dataservice::kResultNoData, f.result);
}

TEST_F(DataServiceTest, HoldReorderFailAndDelayAnswers)
{
    Backend().SetHoldAnswers(true);
    const UINT a = RoomInfo(201), b = RoomInfo(202), c = RoomInfo(201);
    core::RunPending();
    EXPECT_TRUE(m_pCallback->finished.empty());
    ASSERT_EQ(3u, Backend().HeldCount());
    // The index counts from zero among the held answers, so this lets b go and leaves a and c.
    Backend().ReleaseHeld(1);
    core::RunPending();
    EXPECT_EQ(std::vector<UINT>{b}, m_pCallback->Ids());
    // With true the rest go out last first: c, then a.
    Backend().ReleaseAllHeld(true);
    core::RunPending();
    // The list still holds b from before. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::vector<UINT>{b, c, a}), m_pCallback->Ids());

    Backend().SetHoldAnswers(false);
    m_pCallback->finished.clear();
    // One answer fails, with result 7; the one after it is normal again.
    Backend().FailNextAnswers(1, 7);
    RoomInfo(201);
    RoomInfo(201);
    core::RunPending();
    ASSERT_EQ(2u, m_pCallback->finished.size());
    EXPECT_EQ(7u, m_pCallback->finished[0].result);
    EXPECT_EQ(0u, m_pCallback->finished[1].result);

    m_pCallback->finished.clear();
    Backend().SetAnswerDelay(500);
    RoomInfo(201);
    core::RunPending();
    // Advancing the clock also runs what has become due, so no RunPending is needed: nothing at
    // 499 ms, the answer at 500.
    core::AdvanceClock(499);
    EXPECT_TRUE(m_pCallback->finished.empty());
    core::AdvanceClock(1);
    EXPECT_EQ(1u, m_pCallback->finished.size());
}

TEST_F(DataServiceTest, RequestIdsCanRepeatAndCallsCanBeRefused)
{
    Backend().SetNextRequestId(40);
    EXPECT_EQ(40u, RoomInfo(201));
    // The next request gets the last id, 40, once more; then counting goes on at 41. An id alone
    // does not tell two requests apart.
    Backend().RepeatNextRequestId(1);
    EXPECT_EQ(40u, RoomInfo(202));
    EXPECT_EQ(41u, RoomInfo(202));

    Backend().SetRefuseCalls(true);
    CComBSTR channel(u"channel_video_hall");
    UINT id = 0;
    EXPECT_EQ(E_FAIL, m_spHall->RequestRoomInfo(201, channel, m_spCallback, &id));
    EXPECT_EQ(0u, id);

    // The next test's SetUp creates this class again, so Backend().Reset() has to make it
    // available once more.
    Backend().SetClassAvailable(hostapi::CLSID_VideoHallDataService(), false);
    CComPtr<IVideoHallDataService> spNone;
    EXPECT_NE(S_OK,
              FileCoCreateInstance(u"DataServiceLib", hostapi::CLSID_VideoHallDataService(), nullptr, 0x17,
                                   IidOf<IVideoHallDataService>(), reinterpret_cast<void**>(&spNone)));
    EXPECT_FALSE(spNone);
}

TEST_F(DataServiceTest, WatcherCountsFollowEnterAndLeave)
{
    // Fills the store first, so that there are room nodes whose counts can be read.
    RoomInfo(201);
    core::RunPending();
    auto spRooms = Create<IRoomNumDataService>(u"DataServiceLib", hostapi::CLSID_RoomNumDataService());
    UINT id = 0;
    // Two enter 201, 10 + 2 = 12; one leaves 202, 5 - 1 = 4. The room is LeaveRoom's second
    // argument.
    spRooms->EnterRoom(201, m_spCallback, &id);
    spRooms->EnterRoom(201, m_spCallback, &id);
    spRooms->LeaveRoom(1, 202, m_spCallback, &id);
    core::RunPending();
    EXPECT_EQ(u"12", Text(Room(0), u"ddwPersonCount"));
    EXPECT_EQ(u"4", Text(Room(1), u"ddwPersonCount"));
    // Ten leave a room that counts four, which would give -6 without the lower bound.
    for (int i = 0; i < 10; ++i)
        spRooms->LeaveRoom(1, 202, m_spCallback, &id);
    spRooms->EnterRoom(777, m_spCallback, &id);
    core::RunPending();
    EXPECT_EQ(u"0", Text(Room(1), u"ddwPersonCount")) << "never below zero";
    EXPECT_EQ(dataservice::kResultNoData, m_pCallback->finished.back().result);
    // Calls are recorded from zero: the room request, two EnterRoom, then the first LeaveRoom at
    // index 3.
    EXPECT_EQ(u"LeaveRoom(1,202)", Backend().Calls()[3]);
}

TEST_F(DataServiceTest, ChannelPageAndPreloaderPageTheRoomColumn)
{
    // Three rooms at two a page make a full page and a last one with only room 203.
    Backend().SetPageSize(2);
    auto spPage = Create<IChannelPageService>(u"CatalogPluginLib", hostapi::CLSID_ChannelPageService());
    auto spPreloader =
        Create<IChannelPagePreloader>(u"CatalogPluginLib", hostapi::CLSID_ChannelPagePreloader());
    ASSERT_TRUE(spPage && spPreloader);
    CComBSTR channel(u"channel_video_hall"), page(u"0"), context(u"dwHallRoomId=201");
    UINT id = 0;
    spPage->RequestChannelPage(2, channel, page, 1, 1, 1, 1, 1, 0, context, m_spCallback, 1, 2, &id);
    core::RunPending();
    EXPECT_EQ(u"RequestChannelPage(2,channel_video_hall,0,1,1,1,1,1,0,dwHallRoomId=201,1,2)",
              Backend().Calls()[0]);
    // Kept across the next request on purpose: the second page is added to this same node, so its
    // count goes from 2 to 3.
    CComPtr<INRData> column = Item(Item(Channel(), 0), 0);
    EXPECT_EQ(2, Count(column));
    EXPECT_EQ(u"bHasNext=true&bPreHasNext=false&strPageContext=2&strPrePageContext=",
              Text(column, u"strPageContext"));

    CComBSTR key(u""), ename(u"rooms"), next(u"strPageContext=2"), empty(u""), type(u"iPageType=0");
    // Hands back the context the first page left in the column, strPageContext=2, to get the page
    // after it.
    spPreloader->RequestPage(2, 2, channel, key, ename, next, empty, 59, 0, m_spCallback, 0, &id, type, TRUE);
    EXPECT_EQ(2, Count(column)) << "the page arrives with the answer";
    core::RunPending();
    EXPECT_EQ(0u, m_pCallback->finished.back().result);
    EXPECT_EQ(3, Count(column));
    EXPECT_EQ(u"203", Text(Item(column, 2), u"room_id"));
    EXPECT_EQ(u"bHasNext=false&bPreHasNext=false&strPageContext=&strPrePageContext=",
              Text(column, u"strPageContext"));

    // A context that is not a number still gets an answer, one with a result other than zero.
    CComBSTR bad(u"strPageContext=x");
    spPreloader->RequestPage(2, 2, channel, key, ename, bad, empty, 59, 0, m_spCallback, 0, &id, type, TRUE);
    core::RunPending();
    EXPECT_NE(0u, m_pCallback->finished.back().result);
}

TEST_F(DataServiceTest, TasksRunOnTheUiThreadOrTheWorker)
{
    struct CTask final : hostlib::TComObject<IAsyncTask>
    {
        std::function<void()> run;
        HRESULT Run() override
        {
            run();
            return S_OK;
        }
    };
    int ranOnUi = 0;
    auto* ui = new CTask();
    // Adding 100 off the UI thread makes a total of 1 prove both that the task ran once and that
    // it ran on the right thread.
    ui->run = [&] { ranOnUi += core::IsUiThread() ? 1 : 100; };
    CComPtr<IAsyncTask> spUi(ui);
    EXPECT_EQ(S_OK, m_spTasks->PostTask(spUi, 1));
    EXPECT_EQ(0, ranOnUi);
    core::RunPending();
    EXPECT_EQ(1, ranOnUi);

    std::promise<bool> onWorker;
    auto* worker = new CTask();
    worker->run = [&] { onWorker.set_value(!core::IsUiThread()); };
    CComPtr<IAsyncTask> spWorker(worker);
    EXPECT_EQ(S_OK, m_spTasks->PostTask(spWorker, 2));
    // Blocks until the task has run. The UI queue is not pumped here, so a task queued there by
    // mistake would hang the test.
    EXPECT_TRUE(onWorker.get_future().get());
    EXPECT_EQ(E_POINTER, m_spTasks->PostTask(nullptr, 1));
}

TEST_F(DataServiceTest, ChannelInfoAndPageDetail)
{
    // No request was made: channel info is there as soon as the JSON is loaded, unlike the channel
    // tree.
    INRData* info = m_spTasks->GetChannelInfoStore()->Lookup(u"channel_video_hall", 0);
    EXPECT_EQ(u"0", Text(info, u"showShortVideo"));
    EXPECT_EQ(nullptr, m_spTasks->GetChannelInfoStore()->Lookup(u"nothing", 0));

    auto spDetail =
        Create<IPlayerPageDetailInfoMgr>(u"DataServiceLib", hostapi::CLSID_PlayerPageDetailInfoMgr());
    CComBSTR player(u"kinohall_player"), v1(u"v1"), v2(u"v2"), none(u""), title(u"下一部"),
        pic(u"http://127.0.0.1/p.jpg");
    spDetail->SetCurrentVideoDetail(player, v1);
    spDetail->SetCurrentVideoDetail(player, v2);
    spDetail->SetNextVideoDetail(player, none, v1, title, pic, none);
    CComBSTR prev;
    spDetail->GetPrevVid(player, &prev);
    EXPECT_EQ(u"v1", prev.Str());
    EXPECT_EQ(u"下一部", Backend().Detail(u"kinohall_player").nextTitle);
}

TEST_F(DataServiceTest, BrokenDataKeepsWhatWasLoaded)
{
    // Drops the lines of earlier work, so the log check below can only be met by the loads of this
    // test.
    logwriter::ClearLines();
    std::string error;
    EXPECT_FALSE(Backend().LoadChannelJson("{\"channel_video_hall\": [", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Backend().LoadChannelJson("[1,2]", &error));
    // Nesting this deep has to come back as an error instead of using up the parser's stack.
    EXPECT_FALSE(Backend().LoadChannelJson("{\"channel_video_hall\": " + std::string(50000, '['), &error));
    EXPECT_TRUE(khtest::Logged(u"", {.level = 3}));
    RoomInfo(201);
    core::RunPending();
    // The data loaded in SetUp still answers, so a failed load replaces nothing.
    EXPECT_EQ(u"a2", Text(Room(0), u"vid"));

    // Missing nodes and odd values: the tree is built as far as it goes.
    ASSERT_TRUE(Backend().LoadChannelJson(R"({"channel_video_hall": {"items": [{"items": [{"items": [
        {"room_id": "abc", "ddwPersonCount": "many", "items": [{"vid": "x", "start": "25:99"}, 7, {"start": "bad"}]},
        "not a room"]}]}]}})"));
    CComBSTR channel(u"channel_video_hall");
    UINT id = 0;
    // Asks for the whole list because the room id "abc" cannot be passed as the number
    // RequestRoomInfo takes.
    m_spHall->RequestRoomList(channel, m_spCallback, &id);
    core::RunPending();
    EXPECT_EQ(0u, m_pCallback->finished.back().result);
    EXPECT_EQ(u"abc", Text(Room(0), u"room_id"));
    // A count that is not a number reads as 0, while the id above is kept as the text it was.
    EXPECT_EQ(u"0", Text(Room(0), u"ddwPersonCount"));
    EXPECT_EQ(u"", Text(Room(0), u"vid"));
    // The card and two programmes, one fewer than the three entries given: the bare 7 has no
    // fields to make a programme from.
    EXPECT_EQ(3, Count(Room(0)));
}

// Reads the shipped file itself, without the fixture, so neither the test channel nor the
// backend's state plays a part.
TEST(DemoChannelData, ShipsTwentyRoomsWithFullSchedules)
{
    Json::Value root;
    std::string error;
    ASSERT_TRUE(dataservice::ReadChannelFile(CDataServiceBackend::DefaultChannelFile(), root, &error))
        << error;
    // root is not const, so jsoncpp's operator[] adds a null for a missing key or index; a file
    // lacking part of this path then fails the array check below.
    const Json::Value& rooms = root["channel_video_hall"]["items"][0]["items"][0]["items"];
    ASSERT_TRUE(rooms.isArray());
    EXPECT_EQ(20u, rooms.size());
    std::set<std::string> ids;
    for (const Json::Value& room : rooms) {
        ids.insert(room["room_id"].asString());
        EXPECT_FALSE(room["strRoomName"].asString().empty());
        EXPECT_GE(room["items"].size(), 8u);
        EXPECT_LE(room["items"].size(), 12u);
        for (const Json::Value& p : room["items"]) {
            EXPECT_FALSE(p["vid"].asString().empty());
            EXPECT_FALSE(p["title"].asString().empty());
            // A path on the demo host's own web server, which completes it with its origin.
            EXPECT_EQ(0u, p["pic_640_360"].asString().rfind("/posters/", 0));
            // Checks the length of "HH:MM" only, not that it is a valid time.
            EXPECT_EQ(5u, p["start"].asString().size());
        }
    }
    // A set drops duplicates, so 20 here means that no two rooms share an id.
    EXPECT_EQ(20u, ids.size());
}

} // namespace
