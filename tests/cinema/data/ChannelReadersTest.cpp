// Reading rooms and programmes from the channel data: the tree served by the
// host's data library on a fixed schedule clock, and hand-made bags for the
// rules the schedule cannot reach.
#include "DataTestSupport.h"

#include "cinema/data/ChannelListData.h"
#include "cinema/data/CtrlTabItem.h"
#include "cinema/data/ItemTitle.h"
#include "cinema/data/KinohallRequestInfo.h"
#include "cinema/data/PlayingInformation.h"
#include "support/LogSearch.h"

using datatest::Bag;

namespace {

// Room 201 has three one-hour programmes filling 00:00 to 03:00, room 202 has one from 20:00 to
// 22:00, and room 203 has none. Only room 201 has a target id, and the programme of 202 has no
// picture, so the expected empty fields come from here.
const char* kChannel = R"({
  "channel_info": {"channel_video_hall": {"specialChannelType": "channelNewFeeds", "showShortVideo": "1"}},
  "channel_video_hall": {"items": [{"strName": "放映厅", "items": [{"strEname": "rooms", "items": [
    {"room_id": "201", "strRoomName": "一号厅", "strTitle": "Hall One", "strTargetid": "t201", "items": [
      {"vid": "a1", "title": "早场 Morning", "pic_640_360": "http://127.0.0.1/a1.jpg", "start": "00:00", "duration": 3600},
      {"vid": "a2", "title": "午场 Noon", "pic_640_360": "http://127.0.0.1/a2.jpg", "start": "01:00", "duration": 3600},
      {"vid": "a3", "title": "晚场 Evening", "pic_640_360": "http://127.0.0.1/a3.jpg", "start": "02:00", "duration": 3600}]},
    {"room_id": "202", "strRoomName": "二号厅", "strTitle": "Hall Two", "items": [
      {"vid": "b1", "title": "夜场", "start": "20:00", "duration": 7200}]},
    {"room_id": "203", "strRoomName": "三号厅", "items": []}
  ]}]}]}
})";

// The prefix for GetRoomItem's log lines: the function logs under the name its caller passes in.
constexpr const char16_t* kFn = u"CKinohallModel::GetVecCtrlTabList";

// One reading of a room at a given time. curTime is the number of seconds the programme has been
// running, and empty next fields mean that nothing follows.
struct Expect
{
    const char* name;
    int64_t time; // second of the day
    int room;     // room index
    std::u16string vid, title, target, pic;
    LONG curTime;
    std::u16string nextVid, nextTitle, nextPic;
};

PlayingInformation ReadRoom(int index)
{
    CComBSTR channel(kKinohallChannelId);
    // Fetched again on each call, so the result follows the latest RefreshAt rather than an older
    // tree.
    CComPtr<INRData> room = GetRoomItem(GetChannelListData(channel), index, kFn);
    PlayingInformation info;
    ParseCurrentDataItem(room, info, u"CKinohallModel::ParseCurrentDataItem");
    return info;
}

// Moves the schedule to the given second without touching the clock. With the clock at 100 s,
// RefreshAt(600) sets the origin to 500, and 500 + 100 is 600. An origin below zero is normal when
// the clock is ahead of the wanted second. The refresh is needed because the served tree holds the
// programme that was on when it was built.
void RefreshAt(int64_t secondOfDay)
{
    auto& backend = dataservice::CDataServiceBackend::Instance();
    backend.SetScheduleOrigin(secondOfDay - int64_t(core::NowMs() / 1000));
    // A failed ASSERT leaves only this helper; the calling test runs on with the old tree.
    ASSERT_TRUE(backend.RefreshChannel(kKinohallChannelId));
}

class ChannelReadersTest : public ::testing::Test
{
protected:
    void SetUp() override { datatest::ServeChannel(kChannel, 0); }
    // The data service is a single shared instance, so the served channel is removed before other
    // tests use it.
    void TearDown() override { dataservice::CDataServiceBackend::Instance().Reset(); }
};

TEST_F(ChannelReadersTest, PlayingInformationOfServedRooms)
{
    // The running time is the current second minus the start: 5400 - 3600 = 1800 for a2, 9000 -
    // 7200 = 1800 for a3, and 75600 - 72000 = 3600 for b1. At 12000 the last programme of room 201
    // has been over since 10800, but the room keeps its target id.
    const std::vector<Expect> cases = {
        {"first programme on", 600, 0, u"a1", u"早场 Morning", u"t201", u"http://127.0.0.1/a1.jpg", 600,
         u"a2", u"午场 Noon", u"http://127.0.0.1/a2.jpg"},
        {"middle programme", 5400, 0, u"a2", u"午场 Noon", u"t201", u"http://127.0.0.1/a2.jpg", 1800, u"a3",
         u"晚场 Evening", u"http://127.0.0.1/a3.jpg"},
        {"last programme has no next", 9000, 0, u"a3", u"晚场 Evening", u"t201", u"http://127.0.0.1/a3.jpg",
         1800, u"", u"", u""},
        {"after the schedule nothing is on", 12000, 0, u"", u"  ", u"t201", u"", 0, u"", u"", u""},
        // Only the "title" keys name a programme: a room with nothing on shows two blanks.
        {"evening room in the day", 5400, 1, u"", u"  ", u"", u"", 0, u"", u"", u""},
        {"evening room on", 21 * 3600, 1, u"b1", u"夜场", u"", u"", 3600, u"", u"", u""},
        {"room with an empty list", 5400, 2, u"", u"  ", u"", u"", 0, u"", u"", u""},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshAt(c.time);
        PlayingInformation info = ReadRoom(c.room);
        EXPECT_EQ(c.vid, info.currentVid.Str());
        EXPECT_EQ(c.title, info.currentTitle.Str());
        EXPECT_EQ(c.target, info.targetId.Str());
        EXPECT_EQ(c.pic, info.currentPic.Str());
        EXPECT_EQ(c.curTime, info.curTime);
        EXPECT_EQ(c.nextVid, info.nextVid.Str());
        EXPECT_EQ(c.nextTitle, info.nextTitle.Str());
        EXPECT_EQ(c.nextPic, info.nextPic.Str());
    }
}

TEST_F(ChannelReadersTest, RoomItemOfTheServedTree)
{
    RefreshAt(5400);
    CComBSTR channel(kKinohallChannelId);
    CComPtr<INRData> spChannel = GetChannelListData(channel);
    CtrlTabItem room(GetRoomItem(spChannel, 0, kFn));
    ASSERT_TRUE(room);
    EXPECT_EQ(u"201", room.RoomId());
    EXPECT_EQ(u"一号厅", room.RoomName());
    EXPECT_EQ(u"Hall One", room.Title());
    // The channel text has no such number for the room; the served tree answers with "0".
    EXPECT_EQ(u"0", room.PersonCount());
    // One more than the three programmes, because child 0 is the card of what is on now.
    EXPECT_EQ(4, room.ProgrammeCount());

    // The search for a room id starts one level below the channel, at the first entry of its outer
    // list.
    CComPtr<INRData> spControlList = GetListItemAt(spChannel, 0);
    for (auto [id, index] :
         std::vector<std::pair<const char16_t*, int>>{{u"201", 0}, {u"203", 2}, {u"204", -1}}) {
        CComBSTR bstrId(id);
        EXPECT_EQ(index, FindRoomTabIndex(spControlList, bstrId)) << core::ToUtf8(id);
    }
    // The path ends at the first room, which carries the vid of its current programme; at 5400
    // that is a2.
    EXPECT_EQ(u"a2", GetNodeString(GetItemAtPath(spChannel, 0, 0, 0), u"vid"));
    // There are three rooms, so index 3 is just past the end and gives null.
    EXPECT_EQ(nullptr, GetItemAtPath(spChannel, 0, 0, 3).Get());

    EXPECT_EQ(u"channelNewFeeds", GetSpecialChannelType(u"channel_video_hall"));
    EXPECT_TRUE(IsShowShortVideoChannel(u"channel_video_hall"));
    // A name without an entry in channel_info gives empty text and false, the same as a channel
    // with neither setting.
    EXPECT_EQ(u"", GetSpecialChannelType(u"Kinohall"));
    EXPECT_FALSE(IsShowShortVideoChannel(u"Kinohall"));
}

TEST_F(ChannelReadersTest, NextFromCacheFollowsTheSchedule)
{
    RefreshAt(600);
    CComBSTR channel(kKinohallChannelId);
    CComPtr<INRData> room = GetRoomItem(GetChannelListData(channel), 0, kFn);
    PlayingInformation current;
    ParseCurrentDataItem(room, current, u"test");
    // The result describes a2 as if it had just begun: position 0, the room's target id, and a3 as
    // its own next programme. Feeding each result back in walks the schedule to its end.
    PlayingInformation next = NextPlayingInformationFromCache(room, current);
    EXPECT_EQ(u"a2", next.currentVid.Str());
    EXPECT_EQ(u"午场 Noon", next.currentTitle.Str());
    EXPECT_EQ(u"http://127.0.0.1/a2.jpg", next.currentPic.Str());
    EXPECT_EQ(u"t201", next.targetId.Str());
    EXPECT_EQ(0, next.curTime);
    EXPECT_EQ(u"a3", next.nextVid.Str());

    // The next programme is the last: it has no next of its own.
    PlayingInformation last = NextPlayingInformationFromCache(room, next);
    EXPECT_EQ(u"a3", last.currentVid.Str());
    EXPECT_EQ(u"", last.nextVid.Str());
    EXPECT_EQ(u"", last.nextTitle.Str());
    // Nothing next at all: an empty record but the target.
    PlayingInformation none = NextPlayingInformationFromCache(room, last);
    EXPECT_EQ(u"", none.currentVid.Str());
    EXPECT_EQ(u"", none.nextVid.Str());
    EXPECT_EQ(u"t201", none.targetId.Str());
}

TEST(ChannelReaders, FirstChildIsNeverCompared)
{
    // Child 0 carries the vid now on, as the room's card does; only children
    // from 1 on are programmes.
    CComPtr<INRData> onlyCard = Bag(R"({"vid": "x", "items": [{"vid": "x"}, {"vid": "y"}]})");
    PlayingInformation info;
    ParseCurrentDataItem(onlyCard, info, u"test");
    EXPECT_EQ(u"x", info.currentVid.Str());
    EXPECT_EQ(u"", info.nextVid.Str());

    CComPtr<INRData> alone = Bag(R"({"vid": "x", "items": [{"vid": "x", "title": "card"}]})");
    PlayingInformation one;
    ParseCurrentDataItem(alone, one, u"test");
    EXPECT_EQ(u"", one.nextVid.Str()) << "a room whose only programme is child 0 has no next";

    // The match at child 1 makes z the next one. Starting at child 0 would give y, and taking the
    // last match would give nothing.
    CComPtr<INRData> repeated = Bag(
        R"({"vid": "y", "items": [{"vid": "y"}, {"vid": "y"}, {"vid": "z", "title": "third", "pic_640_360": "p"}, {"vid": "y"}]})");
    PlayingInformation found;
    ParseCurrentDataItem(repeated, found, u"test");
    EXPECT_EQ(u"z", found.nextVid.Str()) << "the first match from child 1 decides";
    EXPECT_EQ(u"third", found.nextTitle.Str());
    EXPECT_EQ(u"p", found.nextPic.Str());

    // Nothing on now: a child without a vid is not taken for the programme.
    CComPtr<INRData> nothingOn = Bag(R"({"items": [{"title": "card"}, {"title": "no vid"}, {"vid": "z"}]})");
    PlayingInformation none;
    ParseCurrentDataItem(nothingOn, none, u"test");
    EXPECT_EQ(u"", none.nextVid.Str());
}

TEST(ChannelReaders, StartPositionUsesTheStrictParser)
{
    // Numbers and number texts read alike, and a leading blank is accepted. Anything after the
    // digits, even a blank, makes the whole value 0 instead of keeping the part before it. Values
    // too large for a LONG stop at 2147483647.
    const std::vector<std::pair<const char*, LONG>> cases = {
        {R"({})", 0},
        {R"({"dwCurTime": "42"})", 42},
        {R"({"dwCurTime": 42})", 42},
        {R"({"dwCurTime": "-7"})", -7},
        {R"({"dwCurTime": " 42"})", 42},
        {R"({"dwCurTime": "42 "})", 0},
        {R"({"dwCurTime": "12x"})", 0},
        {R"({"dwCurTime": ""})", 0},
        {R"({"dwCurTime": "99999999999"})", 2147483647},
    };
    for (const auto& [json, expected] : cases) {
        CtrlTabItem room(Bag(json));
        EXPECT_EQ(expected, room.CurTime()) << json;
    }
}

TEST(ChannelReaders, TitleRules)
{
    struct Case
    {
        const char* json;
        int mode;
        std::u16string expected; // the output starts as "keep"
    };
    // Type 10 needs both column and title, joined by one blank. Type 2 takes vname_title, then
    // _title, then title, and adds two blanks and the detail; without a title nothing is written.
    // Other types give the title alone, or two blanks and the detail if there is none, which is
    // where the two-blank title of an idle room comes from. A filled strType wins over _type, and
    // modes other than 46 leave the output alone.
    const std::vector<Case> cases = {
        {R"({"_type": "10", "_column": "专栏", "title": "标题"})", 46, u"专栏 标题"},
        {R"({"_type": "10", "title": "标题"})", 46, u"keep"},
        {R"({"_type": "10", "_column": "专栏"})", 46, u"keep"},
        {R"({"strType": "2", "_type": "10", "vname_title": "V", "_title": "U", "title": "T", "c_title_detail": "D"})",
         46, u"V  D"},
        {R"({"_type": "2", "_title": "U", "title": "T"})", 46, u"U  "},
        {R"({"_type": "2", "title": "T", "c_title_detail": "全集"})", 46, u"T  全集"},
        {R"({"_type": "2", "c_title_detail": "D"})", 46, u"keep"},
        {R"({"title": "T", "c_title_detail": "D"})", 46, u"T"},
        {R"({"_type": "7", "vname_title": "V", "title": "T"})", 46, u"V"},
        {R"({"c_title_detail": "D"})", 46, u"  D"},
        {R"({})", 46, u"  "},
        {R"({"title": "T"})", 21, u"keep"},
        {R"({"title": "T"})", 0, u"keep"},
    };
    for (const Case& c : cases) {
        // Starting from a known text separates "not written" from "written as empty".
        CComBSTR out(u"keep");
        GetItemTitle(Bag(c.json), out, c.mode);
        EXPECT_EQ(c.expected, out.Str()) << c.json << " mode " << c.mode;
    }
    CComBSTR out(u"keep");
    GetItemTitle(nullptr, out, 46);
    EXPECT_EQ(u"keep", out.Str());

    // A type that is already set is kept; the item is consulted only for an empty one.
    CComBSTR type(u"given");
    GetItemType(Bag(R"({"strType": "2"})"), type);
    EXPECT_EQ(u"given", type.Str());
    CComBSTR empty;
    // An empty strType counts as missing, so _type decides.
    GetItemType(Bag(R"({"strType": "", "_type": "10"})"), empty);
    EXPECT_EQ(u"10", empty.Str());
}

TEST(ChannelReaders, MissingNodesGiveNullWithTheirTraces)
{
    core::UseManualClock(true);
    struct Case
    {
        CComPtr<INRData> channel;
        int index;
        std::u16string trace;
    };
    // The first three cases break the tree one level further down each time, and each level has
    // its own trace. The rest have a complete path but an index outside the room list: below zero,
    // equal to the count, and 0 in an empty list.
    const std::vector<Case> cases = {
        {nullptr, 0, u"m_spChannelListData is mullptr"},
        {Bag("{}"), 0, u"spVecCtrlList is mullptr"},
        {Bag(R"({"items": [{}]})"), 0, u"spVecModuleList is mullptr"},
        {Bag(R"({"items": [{"items": [{"items": [{"room_id": "1"}]}]}]})"), -1, u"Invalid index!"},
        {Bag(R"({"items": [{"items": [{"items": [{"room_id": "1"}]}]}]})"), 1, u"Invalid index!"},
        {Bag(R"({"items": [{"items": [{"items": []}]}]})"), 0, u"Invalid index!"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a trace left by an earlier one cannot satisfy the check.
        logwriter::ClearLines();
        EXPECT_EQ(nullptr, GetRoomItem(c.channel, c.index, kFn).Get());
        EXPECT_TRUE(khtest::Logged(u"[CKinohallModel::GetVecCtrlTabList]" + c.trace, {.level = 3}))
            << core::ToUtf8(c.trace);
    }
    logwriter::ClearLines();
    CComPtr<INRData> ok =
        GetRoomItem(Bag(R"({"items": [{"items": [{"items": [{"room_id": "1"}]}]}]})"), 0, kFn);
    ASSERT_TRUE(ok);
    // A successful lookup writes no log lines at all.
    EXPECT_TRUE(logwriter::Lines().empty());

    PlayingInformation info;
    // Filled beforehand to show that null data leaves the record as it was instead of emptying it.
    info.currentVid = CComBSTR(u"kept");
    ParseCurrentDataItem(nullptr, info, u"CKinohallModel::ParseCurrentDataItem");
    EXPECT_EQ(u"kept", info.currentVid.Str());
    EXPECT_TRUE(khtest::Logged(u"[CKinohallModel::ParseCurrentDataItem]spData is nullptr", {.level = 3}));
}

TEST(ChannelReaders, RoomIdsCompareAsExactText)
{
    CComPtr<INRData> controls =
        Bag(R"({"items": [{"items": [{"room_id": "1"}, {"room_id": "01"}, {"room_id": "abc"}, {}]}]})");
    // Ids are not read as numbers, so "1", "01" and "001" all differ, and letter case counts. The
    // room without an id answers to the empty text, at index 3.
    for (auto [id, index] : std::vector<std::pair<const char16_t*, int>>{
             {u"1", 0}, {u"01", 1}, {u"abc", 2}, {u"001", -1}, {u"ABC", -1}, {u"", 3}}) {
        CComBSTR bstrId(id);
        EXPECT_EQ(index, FindRoomTabIndex(controls, bstrId)) << core::ToUtf8(id);
    }
    CComBSTR one(u"1");
    // A null tree and one without lists both give -1, the same answer as an unknown id.
    EXPECT_EQ(-1, FindRoomTabIndex(nullptr, one));
    EXPECT_EQ(-1, FindRoomTabIndex(Bag("{}"), one));
    EXPECT_EQ(nullptr, GetListItemAt(controls, -1).Get());
    EXPECT_EQ(nullptr, GetListItemAt(nullptr, 0).Get());
}

TEST(ChannelReaders, TextFormAndLongTexts)
{
    PlayingInformation info;
    info.currentVid = CComBSTR(u"a2");
    info.currentTitle = CComBSTR(u"午场 Noon");
    info.curTime = 1800;
    info.targetId = CComBSTR(u"t201");
    info.nextVid = CComBSTR(u"a3");
    // Fields never set print as empty text after their label, so the line has the same shape for
    // each record.
    EXPECT_EQ(
        u"currentVid=a2, currentTitle=午场 Noon, currentTime=1800, currentTargetId=t201, currentPicUrl=, "
        u"nextVid=a3, nextTitle=, nextPicUrl=",
        info.ToText());

    // Far longer than a real title, to show that neither the current nor the next title is cut on
    // its way through.
    const std::string longTitle(200000, 'x');
    // The empty object takes the place of child 0, which is not compared; v then matches at child
    // 1 and w, with the second long title, is next.
    CComPtr<INRData> room =
        Bag(R"({"vid": "v", "title": ")" + longTitle +
            R"(", "items": [{}, {"vid": "v"}, {"vid": "w", "title": ")" + longTitle + R"("}]})");
    PlayingInformation big;
    ParseCurrentDataItem(room, big, u"test");
    EXPECT_EQ(longTitle.size(), big.currentTitle.Length());
    EXPECT_EQ(longTitle.size(), big.nextTitle.Length());
}

} // namespace
