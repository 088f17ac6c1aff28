// The programme list and its cells: the hovered room's programmes in 15 reused
// cells, the playing mark and the scroll to it (also with one fitting cell),
// paging left and right with its reports, the looks under the pointer, and a
// click that plays a programme through its host play command.
#include "NavigationFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/ReportIdentity.h"
#include "NuvaroBase/NuvaroBase.h"
#include "hostapi/MediaCtrlRecorder.h"

namespace {

class MovieListTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        for (const char16_t* key : {u"cid", u"vid"})
            business::SetCommonInfo(key, key);
    }
    void TearDown() override
    {
        if (m_list)
            m_list->Destroy();
        m_list.reset();
        NavigationTest::TearDown();
    }

    // The bar and the list over the rooms, wired as the player wires them.
    void CreateBoth(const std::vector<RoomSpec>& rooms, int current = 0)
    {
        CreateNavigation(rooms, current);
        m_list = std::make_unique<CKinohallMovieList>();
        m_callback.pMovieList = m_list.get();
        ASSERT_EQ(1, m_list->Create(m_pWnd, m_pMain, &m_callback));
        CComPtr<INRData> control;
        m_spChannel->GetItem(0, &control);
        m_spRoomList = control;
        CComBSTR room(U(rooms[current].id).c_str());
        m_list->ResetMovieList(m_spRoomList, 0, room, current, FALSE);
        m_listDriver.SetRoot(m_list->GetKPWnd());
    }
    CKinohallMovieListTemplate* Cell(size_t i) const { return m_list->GetItem(i); }
    CComPtr<IKPElement> CellRoot(size_t i) const { return CComPtr<IKPElement>(Cell(i)->GetFrame()); }
    std::u16string CellText(size_t i, std::u16string_view label) const
    {
        auto e = kp::inspect::FindByName(CellRoot(i), label);
        return e ? kp::inspect::Describe(e).text : u"<none>";
    }
    DWORD CellColor(size_t i) const
    {
        return kp::inspect::Describe(kp::inspect::FindByName(CellRoot(i), u"movieTitle")).textColor;
    }
    bool CellIcon(size_t i, std::u16string_view icon) const
    {
        return !Hidden(kp::inspect::FindByName(CellRoot(i), icon));
    }
    // The titles of the shown cells, left to right.
    std::vector<std::u16string> ShownTitles() const
    {
        std::vector<std::u16string> out;
        for (size_t i = 0; i < m_list->GetItemCount(); ++i)
            if (!Hidden(CellRoot(i)))
                out.push_back(CellText(i, u"movieTitle"));
        return out;
    }
    void Hover(int tab) { m_driver.Enter(Tab(size_t(tab))); }

    std::unique_ptr<CKinohallMovieList> m_list;
    CComPtr<INRData> m_spRoomList;
    khtest::KPTestDriver m_listDriver;
};

std::vector<RoomSpec> DemoRooms()
{
    std::vector<RoomSpec> rooms = NavigationTest::Rooms(4);
    rooms[0].programmes = 20;
    rooms[0].playing = 10;
    rooms[1].programmes = 3;
    rooms[1].playing = 2;
    rooms[2].programmes = 0; // empty schedule
    rooms[3].programmes = 5;
    rooms[3].playing = 0; // no programme now on
    return rooms;
}

TEST_F(MovieListTest, HoverShowsTheRoomsProgrammesWithThePlayingMark)
{
    CreateBoth(DemoRooms());
    ASSERT_EQ(15u, m_list->GetItemCount());
    Hover(1); // the armed hover refresh goes to the host
    m_driver.Leave(Tab(1));
    Hover(0);
    EXPECT_TRUE(m_list->IsWindowVisible());
    EXPECT_EQ(u"101", m_list->GetRoomId());
    const int k = m_list->GetShowMovieCount();
    ASSERT_GT(k, 1);
    ASSERT_LT(k, 15);
    // The tenth programme plays: the list moved by k - 1 until it is in view.
    EXPECT_EQ(10, m_list->GetPlayingIndex());
    const int o = m_list->GetOffsetIndex();
    EXPECT_TRUE(o < 10 && 10 <= o + k) << o;
    const size_t pos = size_t(10 - o - 1);
    EXPECT_EQ(u"Film 10", CellText(pos, u"movieTitle"));
    EXPECT_TRUE(CellIcon(pos, u"playingIcon"));
    EXPECT_EQ(0xFFFFFFFFu, CellColor(pos));
    EXPECT_FALSE(CellIcon(0, u"playingIcon"));
    EXPECT_EQ(0xFF999999u, CellColor(0));
    // The arrow points at the hovered tab.
    CComBSTR room(u"101");
    EXPECT_EQ(m_nav->GetRoomTabCenterX(room),
              kp::inspect::Describe(m_listDriver.Find(u"arrowPic")).margin.left);

    // A room with three programmes: item 0 (the card) never shows, the rest hide.
    m_driver.Leave(Tab(0));
    Hover(1);
    EXPECT_EQ((std::vector<std::u16string>{u"Film 1", u"Film 2", u"Film 3"}), ShownTitles());
    EXPECT_EQ(u"01:00", CellText(0, u"movieTime"));
    EXPECT_TRUE(CellIcon(1, u"playingIcon"));
    // An empty schedule shows no cell of the room before it.
    m_driver.Leave(Tab(1));
    Hover(2);
    EXPECT_TRUE(ShownTitles().empty());
    // No programme now on: the previous playing index stays, nothing is marked here.
    m_driver.Leave(Tab(2));
    Hover(3);
    EXPECT_EQ(5u, ShownTitles().size());
}

TEST_F(MovieListTest, PagingLeftAndRightWithReports)
{
    CreateBoth(DemoRooms());
    Hover(1);
    m_driver.Leave(Tab(1));
    Hover(0);
    const int k = m_list->GetShowMovieCount();
    ASSERT_GT(k, 1);
    m_list->SetOffsetIndex(0);
    hostshell::Reset();
    auto right = m_listDriver.Find(u"Btn_Right");
    auto left = m_listDriver.Find(u"Btn_Left");
    // Near the pointer the page buttons show.
    RECT rc{};
    m_list->GetKPWnd()->GetScreenRect(&rc);
    ::SetCursorPos(rc.left + 5, rc.top + 5);
    m_listDriver.Send(m_list->GetKPWnd(), KPMsg_MouseEnter);
    EXPECT_FALSE(Hidden(right));
    constexpr int n = 20;
    // Right: o + 2k < n moves by k, otherwise the last page is filled; left: o - k, or 0.
    auto forward = [](int o, int k) {
        return o >= n ? n : o + k > n ? n - k : o + 2 * k < n ? o + k : n - k;
    };
    int moves = 0;
    while (Enabled(right) && moves++ < 20) {
        const int o = m_list->GetOffsetIndex();
        m_list->OnRightBtnClick(nullptr);
        const int kNow = m_list->GetShowMovieCount();
        EXPECT_EQ(forward(o, kNow), m_list->GetOffsetIndex());
        EXPECT_EQ(u"Film " + U(std::to_string(m_list->GetOffsetIndex() + 1)), CellText(0, u"movieTitle"));
        EXPECT_TRUE(Enabled(left));
    }
    EXPECT_LT(moves, 20);
    EXPECT_GE(m_list->GetOffsetIndex() + m_list->GetShowMovieCount(), n);
    while (Enabled(left) && moves++ < 40) {
        const int o = m_list->GetOffsetIndex();
        m_list->OnLeftBtnClick(nullptr);
        const int b = o - m_list->GetShowMovieCount();
        EXPECT_EQ(b > 0 && b < n ? b : 0, m_list->GetOffsetIndex());
    }
    EXPECT_EQ(0, m_list->GetOffsetIndex());
    const auto reports = Reports();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(u"节目单区域-向右切换|Title 0|click|Kinohall", reports.front());
    EXPECT_EQ(u"节目单区域-向左切换|Title 0|click|Kinohall", reports.back());
    // Away from the window the buttons go again.
    ::SetCursorPos(rc.right + 60, rc.bottom + 60);
    m_listDriver.Send(m_list->GetKPWnd(), KPMsg_MouseLeave);
    EXPECT_TRUE(Hidden(right));
}

TEST_F(MovieListTest, ScrollWithOneFittingItemEnds)
{
    CreateBoth(DemoRooms());
    ASSERT_EQ(10, m_list->GetPlayingIndex());
    m_list->SetOffsetIndex(0);
    m_list->ScrollToPlayingMovie(20, 1);
    EXPECT_EQ(10, m_list->GetOffsetIndex());
    m_list->SetOffsetIndex(19);
    m_list->ScrollToPlayingMovie(20, 1);
    EXPECT_EQ(10, m_list->GetOffsetIndex());
    // And the usual overlap of one cell with more room.
    m_list->SetOffsetIndex(0);
    m_list->ScrollToPlayingMovie(20, 4);
    EXPECT_EQ(9, m_list->GetOffsetIndex());
    m_list->SetOffsetIndex(0);
    m_list->ScrollToPlayingMovie(20, 0);
    EXPECT_EQ(0, m_list->GetOffsetIndex());
}

TEST_F(MovieListTest, CellLooksUnderThePointer)
{
    CreateBoth(DemoRooms());
    Hover(1);
    m_driver.Leave(Tab(1));
    Hover(0);
    const int o = m_list->GetOffsetIndex();
    const size_t playing = size_t(10 - o - 1);
    const size_t other = playing == 0 ? 1 : 0;
    m_listDriver.Enter(CellRoot(other));
    EXPECT_TRUE(CellIcon(other, u"dianboIcon"));
    EXPECT_FALSE(CellIcon(other, u"playingIcon"));
    EXPECT_EQ(0xFFFFFFFFu, CellColor(other));
    m_listDriver.Leave(CellRoot(other));
    EXPECT_FALSE(CellIcon(other, u"dianboIcon"));
    EXPECT_EQ(0xFF999999u, CellColor(other));
    // The playing cell trades its mark for the on-demand tag and gets it back on leaving.
    m_listDriver.Enter(CellRoot(playing));
    EXPECT_TRUE(CellIcon(playing, u"dianboIcon"));
    EXPECT_FALSE(CellIcon(playing, u"playingIcon"));
    EXPECT_EQ(0xFFFFFFFFu, CellColor(playing));
    m_listDriver.Leave(CellRoot(playing));
    EXPECT_TRUE(CellIcon(playing, u"playingIcon"));
    EXPECT_EQ(0xFFFFFFFFu, CellColor(playing));
}

TEST_F(MovieListTest, LongTitlesAreCappedAt180)
{
    std::vector<RoomSpec> rooms = DemoRooms();
    rooms[0].longTitle = std::string(300, 'W');
    CreateBoth(rooms);
    EXPECT_EQ(110, kp::inspect::Describe(kp::inspect::FindByName(CellRoot(0), u"movieTitle")).textMaxWidth);
    const LONG width = kp::inspect::Describe(CellRoot(0)).declaredSize.cx;
    EXPECT_LE(width, 180);
    EXPECT_EQ(std::min(Cell(0)->GetContentWidth() + 40, 180), width);
}

TEST_F(MovieListTest, ClickPlaysTheProgrammeWithEncodedValues)
{
    std::vector<RoomSpec> rooms = DemoRooms();
    CreateBoth(rooms);
    Hover(1);
    m_driver.Leave(Tab(1));
    Hover(1);
    hostshell::Reset();
    m_listDriver.Click(CellRoot(0));
    const auto commands = Commands(false);
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(0u, commands[0].find(u"nuvaro://sso/vbarid=102_c&videoid=102_v1&playstatisic="));
    // The statistics text is form-encoded: no raw separator or blank is left in it.
    const std::u16string stat = commands[0].substr(commands[0].find(u"playstatisic=") + 13);
    EXPECT_EQ(std::u16string::npos, stat.find_first_of(u"&= "));
    // The host hears the same text, unencoded, as the play's source.
    std::u16string source = business::GetLastSourceInfo();
    EXPECT_FALSE(source.empty());
    base::FormUrlEncode(source, base::CP_UTF8);
    EXPECT_EQ(source, stat);
    EXPECT_EQ(std::vector<std::u16string>{u"节目单区域-看点播|Title 1|click|Kinohall"},
              Reports(u"节目单区域-看点播"));

    struct Case
    {
        std::vector<std::pair<const char16_t*, const char16_t*>> fields; // on the programme
        std::vector<std::pair<const char16_t*, const char16_t*>> config; // host attributes
        std::u16string prefix;                                           // empty: nothing sent
    } cases[] = {
        {{{u"vid", u"v&1 2"}, {u"cid", u"c/1"}},
         {},
         u"nuvaro://sso/vbarid=c%2F1&videoid=v%261+2&playstatisic="},
        {{{u"cid", u""}}, {}, u"nuvaro://sso/videoid=102_v1&playstatisic="},
        {{}, {{u"officia_ignore_vid", u"1"}}, u"nuvaro://sso/vbarid=102_c&playstatisic="},
        {{{u"_video_ids_first_vid", u"first"}},
         {{u"officia_use_video_ids_first_vid", u"1"}},
         u"nuvaro://sso/vbarid=102_c&videoid=first&playstatisic="},
        {{{u"cid", u""}, {u"vid", u""}}, {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix.begin(), c.prefix.end()));
        CComPtr<INRData> programme = Cell(0)->GetItem();
        ASSERT_TRUE(programme);
        for (const auto& [name, value] : c.fields)
            programme->PutStringW(name, value);
        for (const auto& [key, value] : c.config)
            business::SetCommonInfo(key, value);
        hostshell::Reset();
        m_listDriver.Click(CellRoot(0));
        const auto sent = Commands(false);
        if (c.prefix.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(0u, sent[0].find(c.prefix)) << std::string(sent[0].begin(), sent[0].end());
        }
        for (const auto& [key, value] : c.config)
            business::SetCommonInfo(key, u"");
        programme->PutStringW(u"vid", u"102_v1");
        programme->PutStringW(u"cid", u"102_c");
    }
    // A refused command is logged.
    hostshell::SetOpenNuvaroAccepts(false);
    m_listDriver.Click(CellRoot(0));
    EXPECT_TRUE(khtest::Logged(
        u"[CKinohallMovieListTemplate::_PlayItem] OpenNuvaro error, strCmd = nuvaro://sso/vbarid="));
}

TEST_F(MovieListTest, HoldStateAndPointerKeepTheListAsTheHostWants)
{
    CreateBoth(DemoRooms());
    Hover(1);
    m_driver.Leave(Tab(1));
    Hover(0);
    ASSERT_TRUE(m_list->IsWindowVisible());
    // The pointer over the list keeps it open when the tab row lets go.
    RECT rc{};
    m_list->GetKPWnd()->GetScreenRect(&rc);
    ::SetCursorPos(rc.left + 5, rc.top + 5);
    m_driver.Leave(Tab(0));
    EXPECT_TRUE(m_list->IsWindowVisible());
    ::SetCursorPos(rc.right + 100, rc.bottom + 100);
    m_list->ShowMovieList(FALSE);
    EXPECT_FALSE(m_list->IsWindowVisible());
    // While the media control holds its bars a show request hides the list.
    CComQIPtr<IMediaCtrlRecorder> spRec = static_cast<IUnknown*>(NU_GetKinohallMediaCtrl());
    if (spRec) {
        spRec->SetHoldState(VARIANT_TRUE);
        m_list->ShowMovieList(TRUE);
        EXPECT_FALSE(m_list->IsWindowVisible());
        spRec->SetHoldState(VARIANT_FALSE);
        m_list->ShowMovieList(TRUE);
        EXPECT_TRUE(m_list->IsWindowVisible());
        EXPECT_EQ(1u, hostshell::RecordedAdvises().size());
        m_list->Destroy();
        EXPECT_EQ(1u, hostshell::RecordedUnadvises().size());
    }
}

TEST_F(MovieListTest, BadRoomDataIsRefused)
{
    CreateBoth(DemoRooms());
    CComBSTR missing(u"999");
    EXPECT_FALSE(m_list->ResetMovieList(m_spRoomList, 0, missing, 0, FALSE));
    EXPECT_TRUE(ShownTitles().empty());
    EXPECT_FALSE(m_list->ResetMovieList(nullptr, 0, missing, 0, FALSE));
    EXPECT_TRUE(khtest::Logged(u"[CKinohallMovieList::ResetMovieList] empty data"));
    // A second Create builds nothing more.
    EXPECT_EQ(1, m_list->Create(m_pWnd, m_pMain, &m_callback));
}

} // namespace
