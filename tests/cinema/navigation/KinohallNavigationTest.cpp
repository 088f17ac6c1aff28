// The room navigation bar: the 15 reused tabs, their texts and looks, hover and
// click with the host commands and reports they produce, the pointer watch,
// and the current tab's one meaning (its index in the whole room column).
#include "NavigationFixture.h"

namespace {

// Checks the bar from the outside: a test builds it with CreateNavigation, moves or clicks through
// m_driver, then reads back labels, the offset, host commands, reports and callback calls. Tab(i)
// is a place on the bar, and its room is the one at offset plus i in the column, so paging tests
// look at both numbers. The recorders keep growing within a test, so later counts include earlier
// steps. Timed behaviour is stepped with AdvanceClock. The string below has both page flags off,
// which keeps paging inside the loaded rooms.
const std::u16string kNoPages = u"bHasNext=false&bPreHasNext=false&strPageContext=&strPrePageContext=";

TEST_F(NavigationTest, BuildsFifteenTabsWhateverTheRoomCount)
{
    // 1000 - 44 leaves room for six tabs of 148.
    struct Case
    {
        int rooms;
        BOOL created;
        size_t tabs;
        size_t shown;
    } cases[] = {{0, FALSE, 0, 0}, {1, TRUE, 15, 6}, {15, TRUE, 15, 6}, {16, TRUE, 15, 6}, {40, TRUE, 15, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        CreateNavigation(Rooms(c.rooms), 0);
        EXPECT_EQ(c.created, m_bCreated);
        ASSERT_EQ(c.tabs, m_nav->GetTabCount());
        if (!c.tabs) {
            EXPECT_TRUE(khtest::Logged(u"[CKinohallNavigation::ResetChannelList] data empty"));
            // With no rooms Create fails and no tabs exist, so the checks on Tab(i) below would
            // have nothing to look at.
            continue;
        }
        EXPECT_EQ(6, m_nav->GetShownTabCount());
        // ShownRooms counts visible tabs, blank ones too, so a single room still gives six
        // entries.
        EXPECT_EQ(c.shown, ShownRooms().size());
        for (size_t i = 0; i < 15; ++i) {
            const bool hasRoom = int(i) < c.rooms;
            // Ids start at 101, so tab 3 carries 104 and "Room 104". A tab past the last room
            // exists but is blank.
            EXPECT_EQ(hasRoom ? U(std::to_string(101 + i)) : u"", Name(Tab(i)));
            EXPECT_EQ(hasRoom ? u"Room " + U(std::to_string(101 + i)) : u"", Text(Tab(i), u"title"));
        }
        // The separator after the last shown tab is hidden.
        EXPECT_TRUE(Hidden(kp::inspect::FindByName(Tab(5), u"lineIcon")));
        EXPECT_FALSE(Hidden(kp::inspect::FindByName(Tab(4), u"lineIcon")));
        m_nav->Destroy();
        EXPECT_EQ(0u, m_nav->GetTabCount());
    }
}

// Counts from 10000 up are shown in units of 10000 with one decimal: 12345 gives 1.2, 10000 gives
// 1.0 and 99999 rounds up to 10.0, while 9999 stays as it is. The current tab, index 0, gets the
// longer suffix.
TEST_F(NavigationTest, WatcherCountsAndDefaults)
{
    std::vector<RoomSpec> rooms = {
        {"1", "Current", "", "12345"}, {"2", "A", "", "9999"},      {"3", "B", "", "10000"},
        {"4", "C", "", "abc"},         {"5", "", "Only title", ""}, {"6", "", "", "99999"},
    };
    CreateNavigation(rooms, 0);
    ASSERT_TRUE(m_bCreated);
    EXPECT_EQ(u"1.2W人在看", Text(Tab(0), u"watchNum"));
    EXPECT_EQ(u"9999人", Text(Tab(1), u"watchNum"));
    EXPECT_EQ(u"1.0W人", Text(Tab(2), u"watchNum"));
    EXPECT_EQ(u"0人", Text(Tab(3), u"watchNum")); // no number counts as 0
    // A count that is not set leaves the label blank, unlike the unreadable one above, which shows
    // as 0.
    EXPECT_EQ(u"", Text(Tab(4), u"watchNum"));
    // Without strRoomName the title comes from strTitle; with neither, as in tab 5, it is blank.
    EXPECT_EQ(u"Only title", Text(Tab(4), u"title"));
    EXPECT_EQ(u"", Text(Tab(5), u"title"));
    EXPECT_EQ(u"10.0W人", Text(Tab(5), u"watchNum"));
    EXPECT_EQ(u"kinohallNavigationTitle_Click", Style(Tab(0), u"title"));
    EXPECT_EQ(u"kinohallNavigationWatchNum_Click", Style(Tab(0), u"watchNum"));
    EXPECT_EQ(u"kinohallNavigationTitle", Style(Tab(1), u"title"));
}

// A bar of 44 + 147 leaves 147 for tabs, one short of the 148 that a single tab needs.
TEST_F(NavigationTest, NarrowBarShowsNoTab)
{
    // SetUp has already built the 1000-wide window. It has to go before BuildWindow puts a new
    // window, new frames and a new driver root into the same members.
    m_pWnd->Destroy();
    m_pWnd.Release();
    BuildWindow(44 + 147);
    CreateNavigation(Rooms(3), 0);
    EXPECT_EQ(0, m_nav->GetShownTabCount());
    EXPECT_TRUE(ShownRooms().empty());
}

// The minute is shared by the tabs, not counted per tab: the refresh from tab 2 holds back the one
// from tab 1, and tab 3 gets the next.
TEST_F(NavigationTest, HoverRefreshesAtMostOncePerMinute)
{
    std::vector<RoomSpec> rooms = Rooms(4);
    rooms[2].id = "a&b c";
    CreateNavigation(rooms, 0);
    ASSERT_TRUE(m_driver.Enter(Tab(2)));
    // The first hover only asks the host to refresh the hovered room (its id form-encoded).
    EXPECT_EQ(
        std::vector<std::u16string>{
            u"nuvaro://sso/roomid=a%26b+c&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1"},
        Commands(true));
    // A hover that asks for a refresh does not switch the programme list as well; the two outcomes
    // exclude each other.
    EXPECT_EQ(0u, m_callback.Count(u"NotifyTabChange(2,a&b c)"));
    EXPECT_EQ(u"kinohallNavigationTitle_Hover", Style(Tab(2), u"title"));
    EXPECT_EQ(u"kinohallNavigationTitle_Click", Style(Tab(0), u"title"));
    m_driver.Leave(Tab(2));
    EXPECT_EQ(1u, m_callback.Count(u"ShowMovieList(0)"));
    EXPECT_EQ(u"kinohallNavigationTitle", Style(Tab(2), u"title"));

    // Within the minute a hover only switches the programme list.
    khtest::KPTestDriver::AdvanceClock(59999);
    m_driver.Enter(Tab(1));
    // Still the one command from the first hover. This hover, at 59999 ms, does not restart the
    // minute either, since one millisecond later tab 3 gets its refresh.
    EXPECT_EQ(1u, Commands(true).size());
    EXPECT_EQ(1u, m_callback.Count(u"NotifyTabChange(1,102)"));
    m_driver.Leave(Tab(1));
    khtest::KPTestDriver::AdvanceClock(1);
    m_driver.Enter(Tab(3));
    EXPECT_EQ(2u, Commands(true).size());
    EXPECT_EQ(0u, m_callback.Count(u"NotifyTabChange(3,104)"));
    // Every hover is reported.
    EXPECT_EQ(3u, Reports().size());
    EXPECT_EQ(u"hover节目单||click|Kinohall", Reports()[0]);
    // Hover refreshes go out asynchronously and room switches by click synchronously, so the
    // synchronous list must stay empty here.
    EXPECT_TRUE(Commands(false).empty());
}

TEST_F(NavigationTest, ClickSwitchesRoomAndSameRoomIsIgnored)
{
    CreateNavigation(Rooms(5), 1);
    m_driver.Click(Tab(1));
    EXPECT_TRUE(Commands(false).empty());
    // Filtered by element because hover reports land in the same recorder and would otherwise
    // count here.
    EXPECT_TRUE(Reports(u"点击切换放映厅").empty());
    EXPECT_TRUE(
        khtest::Logged(u"[CKinohallNavigation::OnEvent]The same index, ignore! index=1 m_iOffsetIndex=0 "
                       u"m_currentTab=1 m_bstrRoomid=102  m_strTheaterName="));

    m_driver.Click(Tab(3));
    EXPECT_EQ(
        std::vector<std::u16string>{u"nuvaro://sso/roomid=104&openKinohallPlayer=1&SkipAD=1&clickRefresh=1"},
        Commands(false));
    // The room being left is named, 102, not the clicked one, so the callback has to go out with
    // the old room id.
    EXPECT_EQ(1u, m_callback.Count(u"LeaveRoom(102)"));
    EXPECT_EQ(std::vector<std::u16string>{u"点击切换放映厅||click|Kinohall"}, Reports(u"点击切换放映厅"));
    EXPECT_EQ(3, m_nav->GetCurrentTab());
    EXPECT_EQ(u"104", m_nav->GetRoomId());
    EXPECT_EQ(u"kinohallNavigationTitle_Click", Style(Tab(3), u"title"));
    EXPECT_EQ(u"kinohallNavigationTitle", Style(Tab(1), u"title"));
}

TEST_F(NavigationTest, ClickAfterPagingIsNeverDropped)
{
    // Sixteen loaded rooms, six shown; the current room is the eighth: its page starts at 6.
    CreateNavigation(Rooms(16), 7, kNoPages);
    EXPECT_EQ(6, m_nav->GetOffsetIndex());
    EXPECT_EQ(7, m_nav->GetCurrentTab());
    EXPECT_EQ(u"108", Name(Tab(1)));
    m_driver.Click(u"Btn_Left");
    EXPECT_EQ(0, m_nav->GetOffsetIndex());
    // Tab 1 is now room 102: the current tab is still the eighth room, so the click counts.
    EXPECT_EQ(7, m_nav->GetCurrentTab());
    // Offset 0 plus tab 1 is column index 1, which differs from the current 7. Before the paging
    // the current room itself stood at tab 1, so comparing bar positions would take this for a
    // click on the same room.
    m_driver.Click(Tab(1));
    EXPECT_EQ(
        std::vector<std::u16string>{u"nuvaro://sso/roomid=102&openKinohallPlayer=1&SkipAD=1&clickRefresh=1"},
        Commands(false));
    EXPECT_EQ(1, m_nav->GetCurrentTab());
}

TEST_F(NavigationTest, PageButtonsWithinLoadedRooms)
{
    CreateNavigation(Rooms(16), 0, kNoPages);
    auto left = m_driver.Find(u"Btn_Left");
    auto right = m_driver.Find(u"Btn_Right");
    EXPECT_FALSE(Enabled(left));
    EXPECT_TRUE(Enabled(right));
    // From 0 over 16 rooms with 6 shown: 0 + 12 < 16 moves by 6, then the last page is filled.
    m_driver.Click(right);
    EXPECT_EQ(6, m_nav->GetOffsetIndex());
    m_driver.Click(right);
    // 6 + 12 is 18, past the 16 rooms, so the offset becomes 16 - 6 = 10 and no blank tab appears
    // at the end.
    EXPECT_EQ(10, m_nav->GetOffsetIndex());
    EXPECT_FALSE(Enabled(right));
    EXPECT_EQ((std::vector<std::u16string>{u"111", u"112", u"113", u"114", u"115", u"116"}), ShownRooms());
    EXPECT_EQ(u"Room 116", Text(Tab(5), u"title"));
    m_driver.Click(left);
    // A left move takes six off the offset and does not return to multiples of six: 10 gives 4,
    // and the next move stops at 0 instead of -2.
    EXPECT_EQ(4, m_nav->GetOffsetIndex());
    m_driver.Click(left);
    EXPECT_EQ(0, m_nav->GetOffsetIndex());
    EXPECT_FALSE(Enabled(left));
    // No page request without a further page.
    EXPECT_TRUE(dataservice::CDataServiceBackend::Instance().Calls().empty());
}

// The tabs are reused, so each label has to be written even when the new column has nothing for
// it; otherwise text of the longer column would stay.
TEST_F(NavigationTest, ShorterColumnLeavesNoStaleTab)
{
    CreateNavigation(Rooms(5), 0);
    ASSERT_EQ(u"105", Name(Tab(4)));
    std::vector<RoomSpec> fewer = Rooms(3);
    // Covers a room that still exists but has lost its count, next to the tabs that have lost
    // their whole room.
    fewer[1].watch.clear();
    CComPtr<INRData> channel = MakeChannel(fewer, kNoPages);
    CComBSTR room(u"101");
    EXPECT_TRUE(m_nav->ResetChannelList(Column(channel), 0, 0, room, FALSE));
    EXPECT_EQ(u"", Name(Tab(3)));
    EXPECT_EQ(u"", Text(Tab(4), u"title"));
    EXPECT_EQ(u"", Text(Tab(4), u"watchNum"));
    EXPECT_EQ(u"", Text(Tab(1), u"watchNum"));
    // A tab without a room switches to nothing.
    m_driver.Click(Tab(4));
    EXPECT_TRUE(Commands(false).empty());

    // An empty column leaves no room behind at all.
    CComPtr<INRData> empty = MakeChannel({}, kNoPages);
    // The call reports failure yet still clears the bar, so FALSE does not mean that the old rooms
    // are kept.
    EXPECT_FALSE(m_nav->ResetChannelList(Column(empty), 0, 0, room, FALSE));
    EXPECT_TRUE(ShownRooms().empty());
    EXPECT_EQ(u"", Text(Tab(0), u"title"));
    // And a null column is refused.
    EXPECT_FALSE(m_nav->ResetChannelList(nullptr, 0, 0, room, FALSE));
    EXPECT_TRUE(khtest::Logged(u"[CKinohallNavigation::ResetChannelList] !pDataList"));
}

TEST_F(NavigationTest, PointerWatchHidesTheListOutsideTheRow)
{
    CreateNavigation(Rooms(3), 0);
    // The clock is manual, so the watch does nothing until AdvanceClock runs.
    m_nav->StartCursorWatch();
    RECT rc{};
    auto row = m_driver.FindAs<IKPFrame>(u"FilterButtonStackPanel");
    // SetCursorPos takes screen coordinates, so the row is measured in those and not in its layout
    // rectangle.
    row->GetScreenRect(&rc);
    ::SetCursorPos(rc.left + 5, rc.top + 5);
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_EQ(0u, m_callback.Count(u"ShowMovieList(0)"));
    ::SetCursorPos(rc.left + 5, rc.bottom + 40);
    khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_EQ(1u, m_callback.Count(u"ShowMovieList(0)"));
    m_nav->StopTimers();
    khtest::KPTestDriver::AdvanceClock(5000);
    EXPECT_EQ(1u, m_callback.Count(u"ShowMovieList(0)"));
}

TEST_F(NavigationTest, TabCentreForTheProgrammeListArrow)
{
    CreateNavigation(Rooms(3), 0);
    CComBSTR missing(u"999");
    // An id that no tab carries gives 0.
    EXPECT_EQ(0, m_nav->GetRoomTabCenterX(missing));
    CComBSTR room(u"102");
    RECT r{};
    m_nav->GetTabButton(1)->GetLayoutRect(&r);
    auto title = kp::inspect::FindByName(Tab(1), u"title");
    const LONG cx = kp::inspect::Describe(title).size.cx;
    // The tab's middle moved right by a quarter of the title's width, in whole numbers: a tab 148
    // wide with a title of 42 gives left + 74 + 10.
    EXPECT_EQ(r.left + (r.right - r.left) / 2 + cx / 4, m_nav->GetRoomTabCenterX(room));
    // Rules out an empty layout rectangle, where the formula would shrink to cx / 4.
    EXPECT_GT(m_nav->GetRoomTabCenterX(room), 148);
}

TEST_F(NavigationTest, DestroyStopsTimersAndCallbacks)
{
    CreateNavigation(Rooms(3), 0);
    m_nav->StartCursorWatch();
    m_nav->Destroy();
    // SetUp parked the pointer outside the row, so a watch still running would record
    // ShowMovieList(0) within these two seconds.
    khtest::KPTestDriver::AdvanceClock(2000);
    EXPECT_TRUE(m_callback.calls.empty());
    EXPECT_EQ(nullptr, m_driver.Find(u"KinohallNavigationFrame").p);
    // Deleting the bar after Destroy must work too.
    m_nav.reset();
}

} // namespace
