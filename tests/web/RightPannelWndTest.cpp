// The sliding side panel over a player window with a "RightPanelWrapper": the
// window and its registrations, the move of the panel's content there and back,
// sliding in and out, the auto-hide on the pointer and the focus.
#include "web/RightPannelWnd.h"
#include "support/UiStandIns.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "DataServiceLib/WindowRegistrationControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "core/Clock.h"
#include "kp/KPStateView.h"
#include "support/KPTestDriver.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

namespace {

class FakeProvider : public IRightPanelPlayerInformationProvider
{
public:
    BOOL IsFullScreen() override { return TRUE; }
    BOOL IsMaximized() override { return FALSE; }
    void SetRightPanelState(BOOL bInside) override { states.push_back(bInside); }
    HWND GetPlayerHwnd() override { return hPlayer; }

    // Null until SetUp has created and shown the player window, so it has to be filled before the
    // panel window is created.
    HWND hPlayer = nullptr;
    std::vector<BOOL> states;
};

class FakePanel : public IRightPanelCtrl
{
public:
    void SetOwnerWnd(HWND hWnd, IKPFrame* pFrame) override { owners.push_back({hWnd, pFrame}); }
    IKPFrame* GetFrame() override { return content; }
    IKPFrame* GetParentFrame() override
    {
        // The local pointer gives up its reference on return, so the result is borrowed and lives
        // only as long as something else holds the parent frame. Null comes back when there is no
        // content.
        CComPtr<IKPFrame> spParent;
        if (content)
            content->GetParent(&spParent);
        return spParent.p;
    }
    void OnPanelShowNotify(BOOL bShown) override { notices.push_back(bShown); }

    // Not owned: the fixture's m_content keeps the frame alive. Setting it to null plays a panel
    // without content.
    IKPFrame* content = nullptr;
    // One entry for each change of owner, so its size also counts how often the content was moved.
    std::vector<std::pair<HWND, IKPFrame*>> owners;
    std::vector<BOOL> notices;
};

class RightPannelWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both resets come before any window exists; the test that expects exactly two
        // registration calls depends on starting from none.
        khtest::ResetUiStandIns();
        windowreg::Reset();

        ASSERT_TRUE(Util::KP::CreateWnd(&m_player));
        m_player->SetPosition(100, 50);
        Util::KP::SetSize(m_player, 1200, 700);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_playerWrapper));
        m_playerWrapper->SetParent(m_player, nullptr);
        Util::KP::SetName(m_playerWrapper, u"RightPanelWrapper");
        // A sibling shares the wrapper with the content, so a test can check the position the
        // content returns to and not just its parent.
        CComPtr<IKPFrame> spFirst;
        ASSERT_TRUE(Util::KP::CreateFrame(&spFirst));
        spFirst->SetParent(m_playerWrapper, nullptr);
        Util::KP::SetName(spFirst, u"Other");
        ASSERT_TRUE(Util::KP::CreateFrame(&m_content));
        m_content->SetParent(m_playerWrapper, nullptr);
        Util::KP::SetName(m_content, u"RightPanel");
        m_player->ShowWindow(SW_SHOW);
        m_player->GetHwnd(&m_provider.hPlayer);
        m_panel.content = m_content;
        // The player handle and the content frame are in place by now, so the panel window finds
        // both whenever it asks for them.
        m_wnd.Create(m_player, &m_panel, 2);
        ASSERT_TRUE(m_wnd.GetKPWnd());
    }
    void TearDown() override
    {
        // The panel window goes before the player that owns it, and the messages still queued are
        // pumped while the frames exist.
        m_wnd.Destroy();
        khtest::KPTestDriver::PumpMessages();
        m_content.Release();
        m_playerWrapper.Release();
        // An assertion failing early in SetUp still leads here, with no player created.
        if (m_player)
            m_player->Destroy();
        m_player.Release();
        // The scale is shared by the whole process; without this the 1.5 set by one test would
        // reach the next ones.
        kp::SetDpiScale(1.0);
    }
    CComPtr<IKPFrame> ParentOfContent()
    {
        CComPtr<IKPFrame> spParent;
        m_content->GetParent(&spParent);
        return spParent;
    }
    // Asks the system about the window itself, as a check on IsPanelShown, which gives the panel's
    // own idea of its state.
    bool WindowShown() { return IsWindowVisible(m_wnd.GetHWND()) != FALSE; }

    CComPtr<IKPNormalWindow> m_player;
    CComPtr<IKPFrame> m_playerWrapper;
    CComPtr<IKPFrame> m_content;
    FakeProvider m_provider;
    FakePanel m_panel;
    // Holds the address of m_provider, which is declared earlier and therefore destroyed later.
    CRightPannelWnd m_wnd{&m_provider};
    khtest::KPTestDriver m_driver;
};

TEST_F(RightPannelWndTest, CreatesOnceAndIsRegisteredWhileItLives)
{
    const HWND hWnd = m_wnd.GetHWND();
    ASSERT_TRUE(hWnd);
    auto info = kp::inspect::Describe(m_wnd.GetKPWnd());
    EXPECT_EQ(u"RightPanelDlg", info.name);
    char16_t szText[32] = {};
    GetWindowTextW(hWnd, szText, 32);
    EXPECT_EQ(std::u16string(u"Nuvaro"), szText);
    EXPECT_EQ(m_provider.hPlayer, win::Owner(hWnd));
    EXPECT_EQ(std::vector<HWND>{hWnd}, windowreg::RegisteredWindows(1));
    EXPECT_EQ(std::vector<HWND>{hWnd}, windowreg::RegisteredWindows(2));
    m_wnd.Create(m_player, &m_panel, 2);
    EXPECT_EQ(hWnd, m_wnd.GetHWND());
    // The first Create made one call for each of the two registrations; a second Create on a
    // living window keeps the handle and adds no call.
    EXPECT_EQ(2u, windowreg::Calls().size());
    m_wnd.Destroy();
    EXPECT_TRUE(windowreg::RegisteredWindows(1).empty());
    EXPECT_TRUE(windowreg::RegisteredWindows(2).empty());
}

TEST_F(RightPannelWndTest, TogglingTwiceSlidesInAndOutAndMovesTheContentOnce)
{
    // In the first round the content moves over and the panel is shown. In the second the content
    // is already there, so the call succeeds without a move, and the panel is hidden. That gives
    // one owner entry but two states and two notices.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m_wnd.HostPanelContent(TRUE));
        m_wnd.ShowPanel(!m_wnd.IsPanelShown(), TRUE);
    }
    EXPECT_TRUE(ParentOfContent().IsEqualObject(m_wnd.GetWrapper()));
    ASSERT_EQ(1u, m_panel.owners.size());
    EXPECT_EQ(m_wnd.GetHWND(), m_panel.owners[0].first);
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_provider.states);
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_panel.notices);
    EXPECT_FALSE(m_wnd.IsPanelShown());
    EXPECT_FALSE(WindowShown());
}

TEST_F(RightPannelWndTest, LeavingFullScreenPutsTheContentBackFirstAndHidesThePanel)
{
    m_wnd.HostPanelContent(TRUE);
    m_wnd.ShowPanel(TRUE, TRUE);
    EXPECT_TRUE(WindowShown());
    // Drops the TRUE from sliding in, so the single FALSE expected below can only come from
    // putting the content back.
    m_provider.states.clear();
    EXPECT_TRUE(m_wnd.HostPanelContent(FALSE));
    EXPECT_TRUE(ParentOfContent().IsEqualObject(m_playerWrapper));
    CComPtr<IKPFrame> spFirst;
    // The content must return as child 0, ahead of the sibling that SetUp gave the wrapper.
    m_playerWrapper->GetChild(0, &spFirst);
    EXPECT_TRUE(spFirst.IsEqualObject(m_content));
    EXPECT_EQ(m_provider.hPlayer, m_panel.owners.back().first);
    EXPECT_EQ(m_playerWrapper.p, m_panel.owners.back().second);
    EXPECT_FALSE(m_wnd.IsPanelShown());
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(std::vector<BOOL>{FALSE}, m_provider.states);
    // Already back: nothing moves.
    EXPECT_TRUE(m_wnd.HostPanelContent(FALSE));
    // Two entries: one for the move into the panel window and one for the move back. The repeated
    // call adds none.
    EXPECT_EQ(2u, m_panel.owners.size());
    // Without content nothing is done at all.
    m_panel.content = nullptr;
    EXPECT_FALSE(m_wnd.HostPanelContent(TRUE));
}

TEST_F(RightPannelWndTest, SlidesInOverThePlayersRightEdgeInDevicePixels)
{
    kp::SetDpiScale(1.5);
    RECT rcPlayer = {};
    ::GetWindowRect(m_provider.hPlayer, &rcPlayer);
    m_wnd.HostPanelContent(TRUE);
    m_wnd.ShowPanel(TRUE, FALSE);
    RECT rc = {};
    ::GetWindowRect(m_wnd.GetHWND(), &rc);
    // 375 device pixels at a scale of 1.5 are 250 design units, so the width has to follow the
    // scale in force when the panel is shown, not the one at creation.
    EXPECT_EQ(375, rc.right - rc.left);
    EXPECT_NEAR(rcPlayer.right, rc.right, 1); // through design units and back
    EXPECT_EQ(rcPlayer.top, rc.top);
    EXPECT_EQ(rcPlayer.bottom, rc.bottom);
    // The second argument of ShowPanel was FALSE, so the panel gets no notice although it was
    // shown.
    EXPECT_TRUE(m_panel.notices.empty());
}

TEST_F(RightPannelWndTest, StaysWhileThePointerRestsOnItAndSlidesOutWhenItLeaves)
{
    m_wnd.HostPanelContent(TRUE);
    m_wnd.ShowPanel(TRUE, TRUE);
    IKPElement* pWnd = m_wnd.GetKPWnd();
    RECT rc = {};
    ::GetWindowRect(m_wnd.GetHWND(), &rc);
    // The driver only plays events, so the real pointer is placed as well. It stays inside the
    // window although a leave event follows.
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    SetFocus(m_provider.hPlayer);
    m_driver.Enter(pWnd);
    m_driver.Move(pWnd);
    EXPECT_EQ(m_wnd.GetHWND(), GetFocus());
    m_driver.Leave(pWnd);
    // Two seconds pass in half-second steps after the leave event. The panel stays because the
    // pointer still rests on it, and a timer must still be running to notice a later departure.
    for (int i = 0; i < 4; ++i)
        khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_TRUE(m_wnd.IsPanelShown());
    EXPECT_TRUE(NRTimer::TimerCount() > 0);

    // Now the pointer is 100 pixels left of the panel, and the next half second is enough to hide
    // it and give the focus back to the player.
    SetCursorPos(rc.left - 100, rc.top + 10);
    khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_FALSE(m_wnd.IsPanelShown());
    EXPECT_EQ(m_provider.hPlayer, GetFocus());
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), m_panel.notices);

    // Entering again before the half second is out keeps it.
    m_wnd.ShowPanel(TRUE, FALSE);
    // The pointer is still outside, so only the enter event at 200 ms can stop the hiding. The
    // clock then runs to 1200 ms, well past the half second.
    m_driver.Leave(pWnd);
    khtest::KPTestDriver::AdvanceClock(200);
    m_driver.Enter(pWnd);
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_TRUE(m_wnd.IsPanelShown());
}

TEST_F(RightPannelWndTest, TheHintBrowserInFrontKeepsTheFocus)
{
    HWND hHint = CreateWindowExW(0, u"Host", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    businesscontrol::SetNuvaroHintBrowserDlgHwnd(hHint);
    SetForegroundWindow(hHint);
    SetFocus(hHint);
    m_wnd.HostPanelContent(TRUE);
    m_wnd.ShowPanel(TRUE, TRUE);
    // With the player spanning 50 to 750 vertically, a pointer at 900 lies below both windows, so
    // the leave event leads to hiding.
    SetCursorPos(0, 900);
    m_driver.Leave(m_wnd.GetKPWnd());
    khtest::KPTestDriver::AdvanceClock(500);
    EXPECT_FALSE(m_wnd.IsPanelShown());
    // In the previous test hiding handed the focus to the player; here the hint window is in front
    // and must keep it.
    EXPECT_EQ(hHint, GetFocus());
    DestroyWindow(hHint);
}

} // namespace
