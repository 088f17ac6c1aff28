// The play-list model and the watcher-count updater against the real data and
// catalogue libraries: every request type's call and stored entry, ids matched,
// duplicate, unknown, failed and late results.
#include "DataTestSupport.h"

#include "HostShell/HostShell.h"
#include "cinema/data/KinohallPlayListModel.h"
#include "cinema/data/KinohallUpdateRoomNum.h"
#include "hostapi/ChannelPageService.h"
#include "hostapi/VideoHallDataService.h"
#include "support/LogSearch.h"

#include <functional>
#include <memory>

using dataservice::CDataServiceBackend;

namespace {

// Room 201 has programmes from 00:00 to 02:00 and a count of 10, the starting figure for the
// watcher tests. Room 202 exists but has no programmes, so requests for it still succeed.
const char* kChannel = R"({"channel_video_hall": {"items": [{"items": [{"strEname": "rooms", "items": [
  {"room_id": "201", "strRoomName": "一号厅", "ddwPersonCount": 10, "items": [
    {"vid": "a1", "title": "早场", "start": "00:00", "duration": 3600},
    {"vid": "a2", "title": "午场", "start": "01:00", "duration": 3600}]},
  {"room_id": "202", "strRoomName": "二号厅", "items": []}]}]}]}})";

struct Result
{
    LONG error = 0;
    LONG type = -1;
    std::u16string room;
    std::u16string extra;
};

// Stores every result in order of arrival before running the optional hook, so the hook already
// finds the current result in the list. The tests check what was delivered, and when, through this
// list alone.
class CRecordingOwner : public IKinohallPlayListModelCallback
{
public:
    HRESULT OnPlayListCallback(LONG lErrorCode, LONG emType, const std::u16string& roomId,
                               const std::u16string& extra) override
    {
        results.push_back(Result{lErrorCode, emType, roomId, extra});
        if (onResult)
            onResult();
        return S_OK;
    }
    std::vector<Result> results;
    std::function<void()> onResult;
};

CDataServiceBackend& Backend()
{
    return CDataServiceBackend::Instance();
}

class PlayListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The schedule clock stands at 01:30, inside a2.
        datatest::ServeChannel(kChannel, 1 * 3600 + 1800);
        m_model = std::make_unique<CKinohallPlayListModel>(&m_owner);
        m_model->Init();
    }
    void TearDown() override
    {
        // The model goes first, while results may still be queued; running the queue then proves
        // harmless, since they find no model. Only after that is the service reset, so no answer
        // is carried into the next test.
        m_model.reset();
        core::RunPending();
        Backend().Reset();
    }

    // The model is given a pointer to the owner. Members are destroyed in reverse order, so
    // declaring the owner first keeps it alive for as long as the model exists.
    CRecordingOwner m_owner;
    std::unique_ptr<CKinohallPlayListModel> m_model;
};

// One row of the request table: how to send it, the text the service must record, and the type,
// room, extra and error expected. The stored room can differ from the one in the call, which is
// why both are given.
struct RequestCase
{
    const char* name;
    std::function<void(CKinohallPlayListModel&)> send;
    std::u16string call;
    LONG type;
    std::u16string room;
    std::u16string extra;
    LONG error;
};

TEST_F(PlayListModelTest, EveryRequestTypeSendsItsCallAndDeliversItsEntry)
{
    // Several request types share the same service call, so the answer alone can't tell them
    // apart: room info, next play and fix time for room 201 all send RequestRoomInfo(201,...). The
    // stored entry gives each its type, 3, 4 or 5, and its extra text. The room list has no room
    // and stores "0".
    const std::vector<RequestCase> cases = {
        {"play list", [](auto& m) { m.RequestPlayList(u"201"); },
         u"RequestChannelPage(2,channel_video_hall,0,1,1,1,1,1,0,dwHallRoomId=201,1,2)", 0, u"201", u"", 0},
        {"hover", [](auto& m) { m.RequestHoverRoom(u"202"); }, u"RequestRoomInfo(202,channel_video_hall)", 1,
         u"202", u"", 0},
        {"room list", [](auto& m) { m.RequestRoomList(); }, u"RequestRoomList(channel_video_hall)", 2, u"0",
         u"", 0},
        {"room info", [](auto& m) { m.RequestRoomInfo(u"201"); }, u"RequestRoomInfo(201,channel_video_hall)",
         3, u"201", u"", 0},
        {"next play", [](auto& m) { m.RequestNextPlayInfo(u"201", u"a1"); },
         u"RequestRoomInfo(201,channel_video_hall)", 4, u"201", u"a1", 0},
        {"fix time", [](auto& m) { m.RequestFixTime(u"201", u"a2"); },
         u"RequestRoomInfo(201,channel_video_hall)", 5, u"201", u"a2", 0},
        {"room", [](auto& m) { m.SendRoomRequest(3, u"201", u"channel_video_hall"); },
         u"RequestRoom(201,3,channel_video_hall)", 6, u"201", u"", 0},
        {"delay check", [](auto& m) { m.RequestDelayCheck(u"202"); },
         u"RequestRoomInfo(202,channel_video_hall)", 8, u"202", u"", 0},
        // Room ids that are not whole numbers go out as room 0, which the service does not have.
        {"not a number", [](auto& m) { m.RequestRoomInfo(u"12x"); }, u"RequestRoomInfo(0,channel_video_hall)",
         3, u"12x", u"", LONG(dataservice::kResultNoData)},
        {"trailing blank", [](auto& m) { m.RequestHoverRoom(u"201 "); },
         u"RequestRoomInfo(0,channel_video_hall)", 1, u"201 ", u"", LONG(dataservice::kResultNoData)},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied for each row, so the expected count of one belongs to the
        // current request and not to an earlier row.
        Backend().ClearCalls();
        m_owner.results.clear();
        c.send(*m_model);
        ASSERT_EQ(1u, Backend().Calls().size());
        EXPECT_EQ(c.call, Backend().Calls()[0]);
        ASSERT_EQ(1u, m_model->Requests().size());
        // The names refer to the entry inside the model's table, not to a copy. The entry is
        // removed when its result arrives, so id and info must not be read after RunPending.
        const auto& [id, info] = *m_model->Requests().begin();
        EXPECT_NE(0u, id);
        EXPECT_EQ(c.type, info.type);
        EXPECT_EQ(c.room, info.roomId);
        EXPECT_EQ(c.extra, info.extra);
        EXPECT_TRUE(m_owner.results.empty()) << "results come later";

        // Answers wait in the queue until it is run. The owner gets the room text as it was asked
        // for, "12x" for example, even though the call went out with room 0.
        core::RunPending();
        ASSERT_EQ(1u, m_owner.results.size());
        EXPECT_EQ(c.error, m_owner.results[0].error);
        EXPECT_EQ(c.type, m_owner.results[0].type);
        EXPECT_EQ(c.room, m_owner.results[0].room);
        EXPECT_EQ(c.extra, m_owner.results[0].extra);
        EXPECT_TRUE(m_model->Requests().empty());
    }
    // Id 1 belongs to the first row, because SetUp resets the service and numbering starts again.
    // The log is not cleared between rows, so its lines can still be found here.
    EXPECT_TRUE(khtest::Logged(
        u"[CKinohallPlayListModel::SendRequestInternal]emType=0 requestId=1 roomid=201", {.level = 1}));
    EXPECT_TRUE(
        khtest::Logged(u"[CKinohallPlayListModel::OnRequestFinish]uResultCode=0 requestId=1", {.level = 1}));
}

TEST_F(PlayListModelTest, RoomRequestWithNumberZeroSendsNothing)
{
    m_model->SendRoomRequest(0, u"201", u"channel_video_hall");
    EXPECT_TRUE(Backend().Calls().empty());
    EXPECT_TRUE(m_model->Requests().empty());
}

TEST_F(PlayListModelTest, OverseasModeAsksForTheOverseasArea)
{
    // The mode is read when the request is sent, so it can be switched back straight afterwards.
    // Doing so before the assertions matters: a failed ASSERT leaves the test at once and would
    // keep the setting on for later tests. Its effect is the last number of the call, 5 instead of
    // 2.
    WriteConfigInt(u"Common", u"IsOverseaMode", 1, 0);
    m_model->RequestPlayList(u"202");
    WriteConfigInt(u"Common", u"IsOverseaMode", 0, 0);
    ASSERT_EQ(1u, Backend().Calls().size());
    EXPECT_EQ(u"RequestChannelPage(2,channel_video_hall,0,1,1,1,1,1,0,dwHallRoomId=202,1,5)",
              Backend().Calls()[0]);
}

TEST_F(PlayListModelTest, DuplicateIdKeepsTheFirstEntryAndDropsTheSecondResult)
{
    // Makes the service hand out the same id for both requests. Both calls go out, but the table
    // keeps the room info entry of type 3. The first answer uses it up, so the second finds no
    // entry and is logged and dropped.
    Backend().RepeatNextRequestId(1);
    m_model->RequestRoomInfo(u"201");
    m_model->RequestHoverRoom(u"202");
    ASSERT_EQ(2u, Backend().Calls().size());
    ASSERT_EQ(1u, m_model->Requests().size());
    EXPECT_EQ(3, m_model->Requests().begin()->second.type);

    core::RunPending();
    ASSERT_EQ(1u, m_owner.results.size());
    EXPECT_EQ(3, m_owner.results[0].type);
    EXPECT_EQ(u"201", m_owner.results[0].room);
    EXPECT_TRUE(khtest::Logged(u"requestId is not existed", {.level = 3}));
}

TEST_F(PlayListModelTest, UnknownIdIsTracedAndDropped)
{
    // The fifth argument is the request id, and 4242 was never handed out. The model still returns
    // S_OK, so the caller is not told that the result was ignored.
    EXPECT_EQ(S_OK, m_model->OnRequestFinish(0, 0, 0, 0, 4242, 0));
    EXPECT_TRUE(m_owner.results.empty());
    EXPECT_TRUE(
        khtest::Logged(u"[CKinohallPlayListModel::OnRequestFinish]requestId is not existed", {.level = 3}));
}

TEST_F(PlayListModelTest, ErrorResultsArePassedOnUnchanged)
{
    // One answer is made to fail with code 7. The owner gets that code as it is, together with the
    // "a1" kept in the stored entry, so it can still tell which request failed.
    Backend().FailNextAnswers(1, 7);
    m_model->RequestNextPlayInfo(u"201", u"a1");
    core::RunPending();
    ASSERT_EQ(1u, m_owner.results.size());
    EXPECT_EQ(7, m_owner.results[0].error);
    EXPECT_EQ(u"a1", m_owner.results[0].extra);
}

TEST_F(PlayListModelTest, ResultsInAnyOrderMeetTheirOwnRequests)
{
    Backend().SetHoldAnswers(true);
    m_model->RequestRoomInfo(u"201");
    m_model->RequestFixTime(u"202", u"b9");
    m_model->RequestRoomList();
    // The answers are released last to first, so the types arrive as 2, 5, 3 after being sent as
    // 3, 5, 2. Matching by order instead of by id would hand room 201's details to the room list
    // request.
    Backend().ReleaseAllHeld(true);
    core::RunPending();
    ASSERT_EQ(3u, m_owner.results.size());
    EXPECT_EQ(2, m_owner.results[0].type);
    EXPECT_EQ(u"0", m_owner.results[0].room);
    EXPECT_EQ(5, m_owner.results[1].type);
    EXPECT_EQ(u"b9", m_owner.results[1].extra);
    EXPECT_EQ(3, m_owner.results[2].type);
}

TEST_F(PlayListModelTest, LateResultsAfterTheModelIsGoneReachNobody)
{
    Backend().SetHoldAnswers(true);
    m_model->RequestRoomInfo(u"201");
    m_model->RequestPlayList(u"201");
    ASSERT_EQ(2u, Backend().HeldCount());
    // The model is destroyed while two answers are still held by the service, so they arrive with
    // nobody to receive them.
    m_model.reset();
    // Sending the requests has already logged lines with the model's name; without clearing them
    // the count of 0 below could not hold.
    logwriter::ClearLines();
    Backend().ReleaseAllHeld();
    core::RunPending();
    EXPECT_TRUE(m_owner.results.empty());
    EXPECT_EQ(0u, khtest::LogCount(u"CKinohallPlayListModel"));
}

TEST_F(PlayListModelTest, OwnerMaySendTheNextRequestFromItsCallback)
{
    m_owner.onResult = [this] {
        m_owner.onResult = nullptr;
        m_model->RequestRoomInfo(u"202");
    };
    // The hook sends the next request while the model is still delivering this result, so the
    // table must stand a new entry being added at that point.
    m_model->RequestRoomInfo(u"201");
    core::RunPending();
    // The request for 202 is only sent during the first run; running the queue again makes sure
    // its answer is delivered too.
    core::RunPending();
    ASSERT_EQ(2u, m_owner.results.size());
    EXPECT_EQ(u"202", m_owner.results[1].room);
}

TEST_F(PlayListModelTest, MissingServicesMakeRequestsNoOpsAndAreTriedAgain)
{
    Backend().SetClassAvailable(hostapi::CLSID_VideoHallDataService(), false);
    m_model->RequestRoomInfo(u"201");
    m_model->SendRoomRequest(1, u"201", u"channel_video_hall");
    EXPECT_TRUE(Backend().Calls().empty());
    EXPECT_TRUE(m_model->Requests().empty());
    // The same model is used on purpose, without another Init: a failed attempt to get the service
    // is not remembered, and the next request tries again.
    Backend().SetClassAvailable(hostapi::CLSID_VideoHallDataService(), true);
    m_model->RequestRoomInfo(u"201");
    EXPECT_EQ(1u, m_model->Requests().size());

    // A new model is needed because the fixture's one ran Init while the channel page service was
    // there. This one runs Init without it and must pick it up later, at its next RequestPlayList.
    CRecordingOwner owner;
    Backend().SetClassAvailable(hostapi::CLSID_ChannelPageService(), false);
    CKinohallPlayListModel model(&owner);
    model.Init();
    model.RequestPlayList(u"201");
    EXPECT_TRUE(model.Requests().empty());
    Backend().SetClassAvailable(hostapi::CLSID_ChannelPageService(), true);
    model.RequestPlayList(u"201");
    EXPECT_EQ(1u, model.Requests().size());
}

TEST_F(PlayListModelTest, RefusedChannelPageIsReportedAsAFailure)
{
    // The service is present but turns the call down, so no answer will ever come. The model has
    // to produce the failure itself, otherwise the owner would wait for good.
    Backend().SetRefuseCalls(true);
    m_model->RequestPlayList(u"201");
    EXPECT_TRUE(m_model->Requests().empty());
    EXPECT_TRUE(khtest::Logged(u"RequestChannelPage failed", {.level = 3}));
    EXPECT_TRUE(m_owner.results.empty()) << "reported after the call returned";
    core::RunPending();
    ASSERT_EQ(1u, m_owner.results.size());
    // The failure arrives through the queue like a normal result, with the type and room of the
    // request, so the owner needs no separate path for it.
    EXPECT_EQ(LONG(E_FAIL), m_owner.results[0].error);
    EXPECT_EQ(0, m_owner.results[0].type);
    EXPECT_EQ(u"201", m_owner.results[0].room);

    // Not after the model is gone.
    m_owner.results.clear();
    // Calls are still being refused, so this queues a second failure notice. Destroying the model
    // before the queue runs must cancel it.
    m_model->RequestPlayList(u"202");
    m_model.reset();
    core::RunPending();
    EXPECT_TRUE(m_owner.results.empty());
}

TEST_F(PlayListModelTest, FirstPageLandsInTheChannelStore)
{
    m_model->RequestPlayList(u"201");
    core::RunPending();
    dataservice::CDataServiceBackend& b = Backend();
    INRData* channel = b.ChannelListStore()->Lookup(u"channel_video_hall", 0);
    ASSERT_TRUE(channel);
    int controls = 0;
    // kChannel has a single control at its top level, so a count of 1 shows that the page just
    // requested reached the store.
    channel->GetCount(&controls);
    EXPECT_EQ(1, controls);
}

class UpdateRoomNumTest : public ::testing::Test
{
protected:
    void SetUp() override { datatest::ServeChannel(kChannel, 3600); }
    void TearDown() override
    {
        core::RunPending();
        Backend().Reset();
    }
    // Reads the watcher count of the first room by going down from channel to control, column and
    // room. Each step runs only if the one before gave an object, so a missing level results in
    // empty text.
    std::u16string Watchers()
    {
        CComBSTR value;
        INRData* channel = Backend().ChannelListStore()->Lookup(u"channel_video_hall", 0);
        CComPtr<INRData> control, column, room;
        if (channel)
            channel->GetItem(0, &control);
        if (control)
            control->GetItem(0, &column);
        if (column)
            column->GetItem(0, &room);
        if (room)
            room->GetString(u"ddwPersonCount", &value);
        return value.Str();
    }
};

TEST_F(UpdateRoomNumTest, EnterAndLeaveReachTheCounterAndAreTraced)
{
    // Puts the channel into the store first, since Watchers reads the count from there. The
    // refresh is not recorded as a call: the EnterRoom below is expected to be the only one.
    Backend().RefreshChannel(u"channel_video_hall");
    CKinohallUpdateRoomNum updater;
    // -1 means that no request has been sent yet; real ids start at 1.
    EXPECT_EQ(-1, updater.LastRequestId());
    updater.EnterRoom(201);
    EXPECT_EQ(LONG(Backend().Calls().size()), 1);
    EXPECT_EQ(u"EnterRoom(201)", Backend().Calls()[0]);
    EXPECT_EQ(1, updater.LastRequestId());
    core::RunPending();
    // Entering raises the count from 10 to 11, visible once the queue has run; leaving brings it
    // back to 10.
    EXPECT_EQ(u"11", Watchers());
    EXPECT_TRUE(khtest::Logged(u"[CKinohallUpdateRoomNum::OnRequestFinish] uResultCode = 0", {.level = 1}));

    updater.LeaveRoom(1, 201);
    EXPECT_EQ(u"LeaveRoom(1,201)", Backend().Calls()[1]);
    EXPECT_EQ(2, updater.LastRequestId());
    core::RunPending();
    EXPECT_EQ(u"10", Watchers());
}

TEST_F(UpdateRoomNumTest, LateAnswersAndMissingServiceDoNothing)
{
    Backend().SetHoldAnswers(true);
    {
        // The inner block destroys the updater while its answer is still held, so the release
        // below must not reach it or log a result.
        CKinohallUpdateRoomNum updater;
        updater.EnterRoom(201);
    }
    logwriter::ClearLines();
    Backend().ReleaseAllHeld();
    core::RunPending();
    EXPECT_FALSE(khtest::Logged(u"uResultCode", {.level = 1}));

    Backend().SetClassAvailable(hostapi::CLSID_RoomNumDataService(), false);
    CKinohallUpdateRoomNum updater;
    updater.EnterRoom(201);
    updater.LeaveRoom(1, 201);
    // Without the service neither call gets an id, so the value keeps its starting -1. The one
    // recorded call is the EnterRoom of the first updater.
    EXPECT_EQ(-1, updater.LastRequestId());
    EXPECT_EQ(1u, Backend().Calls().size());
}

} // namespace
