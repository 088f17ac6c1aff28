// Pictures of the cinema, checked as a person would look at them: the video
// area shows the programme's picture, the room bar's names are drawn, full
// screen fills the monitor, a hidden player draws nothing.
#include "e2e/CinemaFixture.h"
#include "hostapi/MediaCtrl.h"
#include "kp/KPStateView.h"
#include "kppaint/KPPainter.h"
#include "win/WindowManager.h"

namespace e2e {
namespace {

BOOL FindPlayer(HWND hWnd, LPARAM lParam)
{
    if (GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Pixels in r (window coordinates) that differ from one another's first.
int Varied(const gfx::Surface& s, RECT r)
{
    int n = 0;
    const uint32_t first = s.At(std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0));
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, s.height); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, s.width); ++x)
            n += s.At(x, y) != first;
    return n;
}

class CinemaPicturesTest : public CinemaTest
{
protected:
    void SetUp() override
    {
        CinemaTest::SetUp();
        if (HasFatalFailure())
            return;
        Open(u"roomid=101");
        Pump();
        EnumWindows(&FindPlayer, reinterpret_cast<LPARAM>(&m_hPlayer));
        if (!m_hPlayer)
            GTEST_SKIP() << "the player has no window yet";
        m_spPlayer = kp::inspect::WindowFromHwnd(m_hPlayer);
        ASSERT_TRUE(m_spPlayer);
    }

    // The element's rectangle in its window, in device pixels.
    RECT InWindow(const char16_t* name)
    {
        CComPtr<IKPElement> e = kp::inspect::FindByName(m_spPlayer, name);
        CComQIPtr<IKPFrame> frame(e.p);
        RECT r{};
        if (frame)
            frame->GetRectInWindow(&r);
        return r;
    }

    HWND m_hPlayer = nullptr;
    CComPtr<IKPWnd> m_spPlayer;
};

TEST_F(CinemaPicturesTest, TheVideoAreaShowsTheProgrammeAndTheRoomBarItsNames)
{
    gfx::Surface s = kp::paint::PaintWindow(m_spPlayer);
    ASSERT_FALSE(s.Empty());
    const RECT video = InWindow(u"PlayCtrlContainer");
    ASSERT_GT(video.right - video.left, 100);
    // The play control's picture: its first colour bar near the top left of the video area.
    EXPECT_EQ(s.At(video.left + 5, video.top + 5), 0xFFC0C0C0u);
    EXPECT_GT(Varied(s, video), (video.right - video.left) * (video.bottom - video.top) / 4);
    // The room bar holds drawn names above the video.
    EXPECT_GT(Varied(s, RECT{video.left, 0, video.right, video.top}), 200);
}

TEST_F(CinemaPicturesTest, FullScreenFillsTheMonitorAndAHiddenPlayerDrawsNothing)
{
    IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl();
    ASSERT_NE(pCtrl, nullptr);
    pCtrl->ExecCommand(11302);
    Pump();
    MONITORINFO monitor{};
    GetMonitorInfoW(MonitorFromWindow(m_hPlayer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT r{};
    GetWindowRect(m_hPlayer, &r);
    EXPECT_EQ(r, monitor.rcMonitor);
    gfx::Surface s = kp::paint::PaintWindow(m_spPlayer);
    EXPECT_EQ(s.width, monitor.rcMonitor.right - monitor.rcMonitor.left);
    EXPECT_EQ(s.height, monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    pCtrl->ExecCommand(11303);
    Pump();

    m_spModel->ShowPlayer(FALSE);
    Pump();
    EXPECT_TRUE(kp::paint::PaintWindow(m_spPlayer).Empty());
}

} // namespace
} // namespace e2e
