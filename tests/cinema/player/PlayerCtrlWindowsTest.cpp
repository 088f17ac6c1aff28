// The control windows and the top bar inside the player window: built with the
// window, re-laid by full screen, and the main control frame's play button
// reaching the cinema media control.
#include "PlayerFixture.h"

#include "cinema/KinohallCtrlTopBar.h"
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"
#include "cinema/ctrlbar/KinohallCtrlWndTop.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "core/NRData.h"
#include "support/RecordedCalls.h"
#include "support/Variants.h"
#include "toolkit/UtilKP.h"

namespace {

const std::u16string kPlay =
    u"nuvaro://sso/roomid=101&videoid=101_v1&openKinohallPlayer=1&SkipAD=1&start=30&active=0";

class PlayerCtrlWindowsTest : public PlayerTest
{
protected:
    void OpenWithRoomList()
    {
        CreatePlayer();
        m_control = MakeControlList(3, 1);
        m_pPlayer->Pages().ResetRoomList(m_control, u"101", FALSE);
    }
    // Room 101 of three, playing its programme.
    void PlayInRoom()
    {
        OpenWithRoomList();
        m_pPlayer->Playback().PlayVideo(kPlay);
        khtest::KPTestDriver::PumpMessages();
    }
    // A command of the media control, as its own button or key gives it.
    void Command(UINT uCommand)
    {
        MediaCtrlCalls::ExecCommand(m_spMedia, uCommand);
        khtest::KPTestDriver::PumpMessages();
    }
    CKinohallCtrlWndTop* Top() const { return Chrome()->GetCtrlWndTop(); }
    CKinohallCtrlWndBottom* Bottom() const { return Chrome()->GetCtrlWndBottom(); }
    // Fires a media-control event; arguments in natural order.
    void Fire(DISPID dispid, const std::vector<CComVariant>& args)
    {
        khtest::FireCtrlEvent(m_spMedia, dispid, args);
    }
    CComPtr<IKPFrame> BarElement(std::u16string_view name) const
    {
        CComPtr<IKPFrame> f;
        Util::KP::FindFrame(Bottom()->GetKPWnd(), std::u16string(name).c_str(), &f.p);
        return f;
    }

    CComPtr<INRData> m_control;
};

} // namespace

TEST_F(PlayerCtrlWindowsTest, WindowsAndTopBarAreBuiltWithThePlayerAndGoWithIt)
{
    OpenWithRoomList();
    ASSERT_TRUE(Top());
    ASSERT_TRUE(Bottom());
    ASSERT_TRUE(Chrome()->GetTopBar());
    EXPECT_TRUE(Top()->GetHWND());
    EXPECT_TRUE(Bottom()->GetHWND());
    EXPECT_NE(Top()->GetHWND(), Bottom()->GetHWND());
    // The bar floats in the bottom window, which the room list brings up.
    EXPECT_TRUE(Bottom()->IsFloating());
    EXPECT_TRUE(Bottom()->GetKPWnd() && ::IsWindowVisible(Bottom()->GetHWND()));
    EXPECT_FALSE(Top()->IsFullScreenMode());
    // The top bar lives in the window's top container.
    CComPtr<IKPFrame> topContainer = Frame(u"TopCtrlContainer");
    ASSERT_TRUE(topContainer);
    EXPECT_TRUE(m_driver.Find(u"Btn_Awaken"));

    const HWND hTop = Top()->GetHWND(), hBottom = Bottom()->GetHWND();
    DestroyPlayer();
    EXPECT_FALSE(IsWindow(hTop));
    EXPECT_FALSE(IsWindow(hBottom));
    EXPECT_EQ(nullptr, hostshell::PlayerSubWindow(CKinohallCtrlWndTop::kSubWindowKind));
    EXPECT_EQ(nullptr, hostshell::PlayerSubWindow(CKinohallCtrlWndBottom::kSubWindowKind));
}

TEST_F(PlayerCtrlWindowsTest, FullScreenRelaysTheControlWindowsAndLeavingRestoresThem)
{
    PlayInRoom();

    Command(MediaCtrlCmd::FullScreen);
    ASSERT_TRUE(m_pPlayer->IsFullScreen());
    EXPECT_TRUE(Bottom()->IsFloating());
    EXPECT_TRUE(Bottom()->m_bFullScreen);
    EXPECT_TRUE(Top()->IsFullScreenMode());
    EXPECT_TRUE(Hidden(u"BottomCtrlContainer"));

    Command(MediaCtrlCmd::LeaveFullScreen);
    ASSERT_FALSE(m_pPlayer->IsFullScreen());
    EXPECT_TRUE(Bottom()->IsFloating());
    EXPECT_FALSE(Bottom()->m_bFullScreen);
    EXPECT_FALSE(Top()->IsFullScreenMode());
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(PlayerCtrlWindowsTest, PlayButtonOfTheMainControlFrameSendsPlayPause)
{
    PlayInRoom();
    // The bottom window takes the media control on its first sync.
    khtest::KPTestDriver::AdvanceClock(500);
    Bottom()->ShowWindow(SW_SHOWNOACTIVATE);
    Fire(CtrlEventId::EnableChanged, {khtest::VariantUI4(MediaCtrlCmd::PlayPause), khtest::VariantI4(1)});
    CComPtr<IKPFrame> play = BarElement(u"Btn_Play");
    ASSERT_TRUE(play);
    // The skin's images give the button its size; the stand-in's have none.
    play->SetAutoWidth(0);
    play->SetAutoHeight(0);
    play->SetSize(30, 30);
    const size_t before = CountCommand(MediaCtrlCmd::PlayPause);

    khtest::KPTestDriver driver;
    driver.SetRoot(Bottom()->GetKPWnd());
    ASSERT_TRUE(driver.Click(u"Btn_Play"));
    EXPECT_EQ(before + 1, CountCommand(MediaCtrlCmd::PlayPause));
    EXPECT_EQ(11251u, MediaCtrlCmd::PlayPause);
}

TEST_F(PlayerCtrlWindowsTest, BarsInFullScreenStayWhileTheCursorIsOnAControlWindow)
{
    PlayInRoom();
    Command(MediaCtrlCmd::FullScreen);
    ASSERT_TRUE(m_pPlayer->IsFullScreen());
    Chrome()->ShowCtrlBars(SW_SHOWNOACTIVATE);
    ASSERT_TRUE(Bottom()->IsVisible());

    // Over the bottom window the bars are held and timer 106 only looks again.
    RECT rcBottom{};
    ::GetWindowRect(Bottom()->GetHWND(), &rcBottom);
    SetCursorPos((rcBottom.left + rcBottom.right) / 2, (rcBottom.top + rcBottom.bottom) / 2);
    EXPECT_TRUE(m_pPlayer->Chrome().IsCtrlBarHeld(FALSE)); // as the top window asks
    EXPECT_FALSE(m_pPlayer->Chrome().IsCtrlBarHeld(TRUE));
    W()->OnTimer(kinohall_player_timer::kHideCtrlBars);
    EXPECT_TRUE(Bottom()->IsVisible());
    // Away from both windows the next check hides them.
    SetCursorPos(-500, -500);
    EXPECT_FALSE(m_pPlayer->Chrome().IsCtrlBarHeld(TRUE));
    EXPECT_FALSE(m_pPlayer->Chrome().IsCtrlBarHeld(FALSE));
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_FALSE(Bottom()->IsVisible());
}

TEST_F(PlayerCtrlWindowsTest, TheBottomWindowsShowAndHideReachThePlayControl)
{
    PlayInRoom();
    CComQIPtr<IMediaCtrlRecorder> spPlay = static_cast<IUnknown*>(Playback()->GetPlayCtrl());
    ASSERT_TRUE(spPlay);
    auto lastBarCall = [&] {
        auto calls = khtest::RecordedCalls(spPlay, u"SetCtrlBarVisible(");
        return calls.empty() ? std::u16string() : calls.back();
    };
    Bottom()->ShowWindow(SW_HIDE);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(u"SetCtrlBarVisible(0)", lastBarCall());
    Bottom()->ShowWindow(SW_SHOWNOACTIVATE);
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(u"SetCtrlBarVisible(1)", lastBarCall());
}

namespace {

size_t ShowCtrlBarCalls(IKinohallCtrl* pMedia, LONG lKind)
{
    return khtest::CountRecordedCalls(pMedia, u"ShowCtrlBar(" + core::FromUtf8(std::to_string(lKind)) + u")");
}

void CursorOver(HWND hWnd)
{
    RECT rc{};
    ::GetWindowRect(hWnd, &rc);
    SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

} // namespace

// The bottom window's auto-hide with the real player: a kind-3 show asks the media
// control to hide the bar three seconds after the cursor left, and a kind-2 hide
// waits while the cursor is over the top control window.
TEST_F(PlayerCtrlWindowsTest, TheBottomWindowAsksForTheHideOnceTheCursorIsAway)
{
    PlayInRoom();
    Command(MediaCtrlCmd::FullScreen);
    ASSERT_TRUE(m_pPlayer->IsFullScreen());
    ASSERT_TRUE(Bottom()->IsFloating());
    SetCursorPos(-500, -500);

    Fire(CtrlEventId::ShowCtrlBar, {khtest::VariantUI4(3)});
    ASSERT_TRUE(Bottom()->IsVisible());
    khtest::KPTestDriver::AdvanceClock(2999);
    EXPECT_EQ(0u, ShowCtrlBarCalls(m_spMedia, 2));
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(1u, ShowCtrlBarCalls(m_spMedia, 2));
    // The control's answer (kind 2) hides the idle bar.
    EXPECT_FALSE(Bottom()->IsVisible());

    // Kind 2 with the cursor over the top control window: kept, and looked at again.
    Fire(CtrlEventId::ShowCtrlBar, {khtest::VariantUI4(1)});
    ASSERT_TRUE(Bottom()->IsVisible());
    Top()->ShowWindow(SW_SHOWNOACTIVATE);
    CursorOver(Top()->GetHWND());
    ASSERT_TRUE(Top()->IsCursorInside());
    ASSERT_FALSE(Bottom()->IsCursorInside());
    Fire(CtrlEventId::ShowCtrlBar, {khtest::VariantUI4(2)});
    EXPECT_TRUE(Bottom()->IsVisible());
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(1u, ShowCtrlBarCalls(m_spMedia, 2));
    EXPECT_TRUE(Bottom()->IsVisible());
    SetCursorPos(-500, -500);
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(2u, ShowCtrlBarCalls(m_spMedia, 2));
    EXPECT_FALSE(Bottom()->IsVisible());
}
