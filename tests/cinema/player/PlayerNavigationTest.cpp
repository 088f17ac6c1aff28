// The room bar and the programme list inside the player window: a room-list
// result fills both, hover and click go through the player to the host, and a
// user close empties the bar.
#include "PlayerFixture.h"

#include "cinema/KinohallMovieList.h"
#include "cinema/KinohallNavigation.h"
#include "core/NRData.h"

namespace {

class PlayerNavigationTest : public PlayerTest
{
protected:
    CKinohallNavigation* Nav() const { return Pages()->GetNavigation(); }
    CKinohallMovieList* List() const { return Pages()->GetMovieList(); }
    CComPtr<IKPElement> Tab(size_t i) const { return CComPtr<IKPElement>(Nav()->GetTabButton(i)); }
    static std::u16string Text(IKPElement* root, std::u16string_view label)
    {
        auto e = kp::inspect::FindByName(root, label);
        return e ? kp::inspect::Describe(e).text : u"<none>";
    }
    // The room names of the shown tabs, left to right.
    std::vector<std::u16string> ShownTabTitles() const
    {
        std::vector<std::u16string> out;
        for (size_t i = 0; i < Nav()->GetTabCount(); ++i)
            if (Tab(i) && !kp::inspect::Describe(Tab(i)).hidden)
                out.push_back(Text(Tab(i), u"title"));
        return out;
    }
    static std::vector<std::u16string> HostCommands(bool asynchronous)
    {
        std::vector<std::u16string> out;
        for (const auto& c : hostshell::RecordedCommands())
            if (c.asynchronous == asynchronous)
                out.push_back(c.text);
        return out;
    }
};

} // namespace

TEST_F(PlayerNavigationTest, RoomListFillsBarAndListAndTabClickReachesHost)
{
    CreatePlayer();
    ASSERT_TRUE(List()) << "the programme list is built with the window";
    EXPECT_EQ(nullptr, Nav());

    CComPtr<INRData> control = MakeControlList(12, 3);
    EXPECT_EQ(1, m_pPlayer->Pages().ResetRoomList(control, u"102", FALSE));
    ASSERT_TRUE(Nav());
    EXPECT_EQ(15u, Nav()->GetTabCount());
    // The player's bar is wide enough for several tabs; they show the first rooms in order.
    ASSERT_GE(Nav()->GetShownTabCount(), 5);
    std::vector<std::u16string> expected;
    for (int i = 0; i < Nav()->GetShownTabCount(); ++i)
        expected.push_back(u"Room " + core::FromUtf8(std::to_string(101 + i)));
    EXPECT_EQ(expected, ShownTabTitles());
    EXPECT_EQ(u"102", Nav()->GetRoomId());
    EXPECT_EQ(1, Nav()->GetCurrentTab());
    EXPECT_EQ(u"102", List()->GetRoomId());
    ASSERT_EQ(15u, List()->GetItemCount());
    EXPECT_NE(std::u16string::npos, Text(List()->GetItem(0)->GetFrame(), u"movieTitle").find(u"Film 1"));

    // The first hover asks the host to refresh the room; the next one switches the list.
    m_driver.Enter(Tab(2));
    EXPECT_EQ(
        std::vector<std::u16string>{u"nuvaro://sso/roomid=103&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1"},
        HostCommands(true));
    m_driver.Leave(Tab(2));
    m_driver.Enter(Tab(3));
    EXPECT_EQ(u"104", List()->GetRoomId());
    EXPECT_GT(m_pPlayer->GetRoomTabCenterX(SysAllocString(u"104")), 0);
    EXPECT_EQ(0, m_pPlayer->GetRoomTabCenterX(SysAllocString(u"999")));

    m_driver.Click(Tab(3));
    EXPECT_EQ(
        std::vector<std::u16string>{u"nuvaro://sso/roomid=104&openKinohallPlayer=1&SkipAD=1&clickRefresh=1"},
        HostCommands(false));
    EXPECT_EQ(1u, m_callback.Count(u"LeaveRoom(102)"));

    // A refreshed list reuses the bar: same tabs, result 0.
    EXPECT_EQ(0, m_pPlayer->Pages().ResetRoomList(control, u"104", FALSE));
    EXPECT_EQ(15u, Nav()->GetTabCount());
    EXPECT_EQ(3, Nav()->GetCurrentTab());

    // Closing by the user empties the bar and hides the list; the next result builds the tabs again.
    m_driver.CloseWindow(Wnd());
    EXPECT_EQ(0u, Nav()->GetTabCount());
    EXPECT_EQ(0, m_pPlayer->Pages().ResetRoomList(control, u"104", FALSE));
    EXPECT_EQ(15u, Nav()->GetTabCount());
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(PlayerNavigationTest, ModelOperationsWithoutBarAreHarmless)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetNavigationPage();
    m_pPlayer->Pages().ResetNavigationByOffset();
    m_pPlayer->NotifyTabChange(0, SysAllocString(u"101"));
    m_pPlayer->ShowMovieList(FALSE);
    EXPECT_EQ(0, m_pPlayer->GetRoomTabCenterX(SysAllocString(u"101")));
    EXPECT_EQ(nullptr, Nav());
}

// One resize of the player window: the bar shows as many tabs as the new width holds.
TEST_F(PlayerNavigationTest, OneResizeShowsTheTabCountOfTheNewWidth)
{
    CreatePlayer();
    m_pPlayer->Pages().ResetRoomList(MakeControlList(15, 3), u"101", FALSE);
    ASSERT_TRUE(Nav());
    CComPtr<IKPFrame> panel = Frame(u"KinohallNavigationStackPanel");
    ASSERT_TRUE(panel);
    auto fitting = [&] {
        SIZE s{};
        panel->GetSize(&s);
        return std::max<LONG>(s.cx - 44, 0) / 148;
    };
    const HWND hWnd = W()->GetHWND();
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    for (LONG cx : {rc.right - rc.left + 600, rc.right - rc.left}) {
        SCOPED_TRACE(cx);
        SetWindowPos(hWnd, nullptr, 0, 0, cx, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        const int expected = static_cast<int>(fitting());
        EXPECT_EQ(expected, Nav()->GetShownTabCount());
        EXPECT_EQ(static_cast<size_t>(expected), ShownTabTitles().size());
    }
}
