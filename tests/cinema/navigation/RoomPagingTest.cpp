// Room paging through the catalogue plug-in's preloader (loaded from its file,
// answering from the demo backend): pages requested only while the host has
// one, the bar staying on the page the user moved to, failed and refused
// requests ending the loading state, and late answers after destroy.
#include "NavigationFixture.h"

#include <json/json.h>

namespace {

class RoomPagingTest : public NavigationTest
{
protected:
    // The backend's channel: `total` rooms, `page` of them per page.
    void LoadChannel(int total, int page)
    {
        Json::Value column;
        column["strEname"] = "kinohall_rooms";
        column["page_size"] = page;
        for (int i = 0; i < total; ++i) {
            Json::Value room;
            room["room_id"] = std::to_string(101 + i);
            room["strRoomName"] = "Room " + std::to_string(101 + i);
            room["ddwPersonCount"] = 100 + i;
            column["items"].append(room);
        }
        Json::Value control;
        control["strEname"] = "kinohall_control";
        control["items"].append(column);
        Json::Value channel;
        channel["strChannelId"] = "channel_video_hall";
        channel["items"].append(control);
        Json::Value root;
        root["channel_video_hall"] = channel;
        auto& backend = dataservice::CDataServiceBackend::Instance();
        backend.SetChannelSource(root);
        ASSERT_TRUE(backend.RefreshChannel(u"channel_video_hall"));
        m_spChannel = backend.ChannelListStore()->Lookup(u"channel_video_hall", 0);
        ASSERT_TRUE(m_spChannel);
    }
    void CreateOverBackend(int current)
    {
        m_nav = std::make_unique<CKinohallNavigation>();
        m_callback.pNavigation = m_nav.get();
        CComBSTR room(U(std::to_string(101 + current)).c_str());
        m_bCreated = m_nav->Create(m_pNavFrame, Column(m_spChannel), &m_callback, current, room);
        ASSERT_TRUE(m_bCreated);
    }
    int Loaded() const
    {
        int n = 0;
        Column(m_spChannel)->GetCount(&n);
        return n;
    }
    std::vector<std::u16string> PageRequests() const
    {
        std::vector<std::u16string> out;
        for (const auto& c : dataservice::CDataServiceBackend::Instance().Calls())
            if (c.rfind(u"RequestPage(", 0) == 0)
                out.push_back(c);
        return out;
    }
    static void Pump() { khtest::KPTestDriver::PumpMessages(); }
};

TEST_F(RoomPagingTest, NextPageLoadsAndTheBarStaysWhereTheUserMoved)
{
    LoadChannel(20, 8);
    CreateOverBackend(0);
    ASSERT_EQ(8, Loaded());
    EXPECT_EQ(u"strPageContext=8", m_nav->GetPageContext());
    EXPECT_EQ(u"strPrePageContext=", m_nav->GetPrePageContext());
    EXPECT_TRUE(m_nav->HasNextPage());
    EXPECT_FALSE(m_nav->HasPrevPage());

    m_driver.Click(u"Btn_Right");
    // The move waits for the page; the button of that direction is off meanwhile.
    EXPECT_TRUE(m_nav->IsLoading());
    EXPECT_FALSE(Enabled(m_driver.Find(u"Btn_Right")));
    ASSERT_EQ(1u, PageRequests().size());
    EXPECT_EQ(u"RequestPage(2,2,channel_video_hall,kinohall_control,kinohall_rooms,strPageContext=8,,59,0,0,"
              u"iPageType=0,1)",
              PageRequests()[0]);
    EXPECT_EQ((std::vector<std::u16string>{u"101", u"102", u"103", u"104", u"105", u"106"}), ShownRooms());
    Pump();
    EXPECT_FALSE(m_nav->IsLoading());
    EXPECT_EQ(16, Loaded());
    EXPECT_EQ(u"strPageContext=16", m_nav->GetPageContext());
    // Not back on the current room's page: on the page the user asked for.
    EXPECT_EQ(6, m_nav->GetOffsetIndex());
    EXPECT_EQ((std::vector<std::u16string>{u"107", u"108", u"109", u"110", u"111", u"112"}), ShownRooms());
    EXPECT_EQ(u"Room 112", Text(Tab(5), u"title"));
    EXPECT_TRUE(Enabled(m_driver.Find(u"Btn_Right")));

    // A layout pass or a refreshed column for the same room keeps that page ...
    m_nav->Relayout();
    CComBSTR same(u"101");
    m_nav->ResetChannelList(Column(m_spChannel), 0, 0, same, FALSE);
    EXPECT_EQ(6, m_nav->GetOffsetIndex());
    // ... a new current room brings its tab into view.
    CComBSTR other(u"115");
    m_nav->ResetChannelList(Column(m_spChannel), 0, 14, other, FALSE);
    EXPECT_EQ(10, m_nav->GetOffsetIndex());
    EXPECT_EQ(u"kinohallNavigationTitle_Click", Style(Tab(4), u"title"));

    // The last page: loaded to the end, after which no more requests go out.
    m_driver.Click(u"Btn_Right");
    Pump();
    EXPECT_EQ(20, Loaded());
    EXPECT_EQ(14, m_nav->GetOffsetIndex());
    EXPECT_FALSE(m_nav->HasNextPage());
    EXPECT_FALSE(Enabled(m_driver.Find(u"Btn_Right")));
    EXPECT_EQ(2u, PageRequests().size());
    // Left moves stay within the loaded rooms: no previous page exists.
    m_driver.Click(u"Btn_Left");
    EXPECT_EQ(8, m_nav->GetOffsetIndex());
    EXPECT_EQ(2u, PageRequests().size());
}

TEST_F(RoomPagingTest, FailedPageRequestEndsLoading)
{
    LoadChannel(20, 8);
    CreateOverBackend(0);
    dataservice::CDataServiceBackend::Instance().FailNextAnswers(1);
    m_driver.Click(u"Btn_Right");
    ASSERT_TRUE(m_nav->IsLoading());
    Pump();
    // Loading ends; the move is made within the eight loaded rooms; the context stays.
    EXPECT_FALSE(m_nav->IsLoading());
    EXPECT_EQ(8, Loaded());
    EXPECT_EQ(2, m_nav->GetOffsetIndex());
    EXPECT_EQ(u"strPageContext=8", m_nav->GetPageContext());
    EXPECT_TRUE(Enabled(m_driver.Find(u"Btn_Right")));
    // The next click asks again and this time gets the page.
    m_driver.Click(u"Btn_Right");
    Pump();
    EXPECT_EQ(2u, PageRequests().size());
    EXPECT_EQ(16, Loaded());
    EXPECT_EQ(8, m_nav->GetOffsetIndex());
}

TEST_F(RoomPagingTest, RefusedRequestAndMissingControlListMoveAtOnce)
{
    LoadChannel(20, 8);
    CreateOverBackend(0);
    dataservice::CDataServiceBackend::Instance().SetRefuseCalls(true);
    m_driver.Click(u"Btn_Right");
    EXPECT_FALSE(m_nav->IsLoading());
    EXPECT_EQ(2, m_nav->GetOffsetIndex());
    dataservice::CDataServiceBackend::Instance().SetRefuseCalls(false);

    // A column outside any control list: nothing is requested.
    CComPtr<INRData> column = core::NewNRData();
    column->PutStringW(u"strPageContext",
                       u"bHasNext=true&bPreHasNext=false&strPageContext=8&strPrePageContext=");
    for (const RoomSpec& r : Rooms(8))
        column->AddItem(MakeRoom(r));
    m_nav->ResetPageContext();
    CComBSTR room(u"101");
    m_nav->ResetChannelList(column, 0, 0, room, FALSE);
    dataservice::CDataServiceBackend::Instance().ClearCalls();
    m_driver.Click(u"Btn_Right");
    EXPECT_TRUE(khtest::Logged(u"[CKinohallNavigation::_PreLoadNextPage] !spControlList"));
    EXPECT_FALSE(m_nav->IsLoading());
    EXPECT_TRUE(PageRequests().empty());
}

TEST_F(RoomPagingTest, PageContextsAreTakenOnceUntilReset)
{
    LoadChannel(20, 0); // all rooms at once: no further page
    CreateOverBackend(0);
    EXPECT_EQ(u"strPageContext=", m_nav->GetPageContext());
    EXPECT_FALSE(m_nav->HasNextPage());
    // A bare next context disables the next-page path.
    m_driver.Click(u"Btn_Right");
    EXPECT_TRUE(PageRequests().empty());
    EXPECT_EQ(6, m_nav->GetOffsetIndex());

    // A later column does not overwrite the contexts; after a reset it does.
    CComPtr<INRData> channel =
        MakeChannel(Rooms(8), u"bHasNext=true&bPreHasNext=true&strPageContext=abc&strPrePageContext=xyz");
    CComBSTR room(u"101");
    m_nav->ResetChannelList(Column(channel), 0, 0, room, FALSE);
    EXPECT_EQ(u"strPageContext=", m_nav->GetPageContext());
    m_nav->ResetPageContext();
    m_nav->ResetChannelList(Column(channel), 0, 0, room, FALSE);
    EXPECT_EQ(u"strPageContext=abc", m_nav->GetPageContext());
    EXPECT_EQ(u"strPrePageContext=xyz", m_nav->GetPrePageContext());
    EXPECT_TRUE(m_nav->HasNextPage());
    EXPECT_TRUE(m_nav->HasPrevPage());
    EXPECT_TRUE(Enabled(m_driver.Find(u"Btn_Left")));
}

TEST_F(RoomPagingTest, OverseasModeAsksForItsArea)
{
    ASSERT_TRUE(WriteConfigInt(u"Common", u"IsOverseaMode", 1, 0));
    LoadChannel(20, 8);
    CreateOverBackend(0);
    m_driver.Click(u"Btn_Right");
    WriteConfigInt(u"Common", u"IsOverseaMode", 0, 0);
    ASSERT_EQ(1u, PageRequests().size());
    EXPECT_EQ(0u, PageRequests()[0].find(u"RequestPage(2,5,channel_video_hall,"));
    Pump();
}

TEST_F(RoomPagingTest, AnswerAfterDestroyIsDropped)
{
    LoadChannel(20, 8);
    CreateOverBackend(0);
    auto& backend = dataservice::CDataServiceBackend::Instance();
    backend.SetHoldAnswers(true);
    m_driver.Click(u"Btn_Right");
    ASSERT_EQ(1u, backend.HeldCount());
    m_nav->Destroy();
    m_nav.reset();
    backend.ReleaseAllHeld();
    Pump();
    EXPECT_TRUE(m_callback.calls.empty());
}

} // namespace
