// Pictures of the cinema, checked as a person would look at them: the video
// area shows the programme's picture, the room bar's names sit on its tabs and
// nowhere after the last one, the backdrop carries the poster's colours, the
// failure page takes the video's place, full screen fills the monitor, a
// hidden player draws nothing.
#include "DemoWeb/DemoWebServer.h"
#include "core/Clock.h"
#include "e2e/CinemaFixture.h"
#include "gfx/ImageCodec.h"
#include "hostapi/MediaCtrl.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "kppaint/KPPainter.h"
#include "nuvaro-host/CtrlBarPictures.h"
#include "win/WindowManager.h"

#include <functional>

namespace e2e {
namespace {

constexpr uint32_t kFirstBar = 0xFFC0C0C0u, kLastBar = 0xFF0000C0u;

BOOL FindPlayer(HWND hWnd, LPARAM lParam)
{
    if (GetPropW(hWnd, u"KINOHALLPLAYER_DLG_OBJECT")) {
        *reinterpret_cast<HWND*>(lParam) = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Pixels in r (window coordinates) that differ from the first one of r.
int Varied(const gfx::Surface& s, RECT r)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, s.width);
    r.bottom = std::min<LONG>(r.bottom, s.height);
    if (r.left >= r.right || r.top >= r.bottom)
        return 0;
    int n = 0;
    const uint32_t first = s.At(r.left, r.top);
    for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
            n += s.At(x, y) != first;
    return n;
}

int Count(const gfx::Surface& s, RECT r, uint32_t argb)
{
    int n = 0;
    for (LONG y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, s.height); ++y)
        for (LONG x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, s.width); ++x)
            n += s.At(x, y) == argb;
    return n;
}

LONG Area(const RECT& r)
{
    return (r.right - r.left) * (r.bottom - r.top);
}

class CinemaPicturesTest : public CinemaTest
{
protected:
    void SetUp() override
    {
        CinemaTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenRoom();
    }

    void OpenRoom()
    {
        Open(u"roomid=101");
        Pump();
        EnumWindows(&FindPlayer, reinterpret_cast<LPARAM>(&m_hPlayer));
        ASSERT_TRUE(m_hPlayer) << "the player has no window";
        m_spPlayer = kp::inspect::WindowFromHwnd(m_hPlayer);
        ASSERT_TRUE(m_spPlayer);
    }

    CComPtr<IKPElement> Find(const char16_t* name) { return kp::inspect::FindByName(m_spPlayer, name); }

    // The element's rectangle in its window (DPI scale 1 in these tests).
    RECT InWindow(IKPElement* e) { return e ? kp::inspect::Describe(e).rectInWindow : RECT{}; }
    RECT InWindow(const char16_t* name) { return InWindow(Find(name)); }

    HWND m_hPlayer = nullptr;
    CComPtr<IKPWnd> m_spPlayer;
};

TEST_F(CinemaPicturesTest, TheVideoAreaShowsTheProgrammeAndTheRoomBarItsNames)
{
    gfx::Surface s = kp::paint::PaintWindow(m_spPlayer);
    ASSERT_FALSE(s.Empty());
    const RECT video = InWindow(u"PlayCtrlContainer");
    ASSERT_GT(video.right - video.left, 100);
    // The play control's picture: its first and last colour bars at the top corners.
    EXPECT_EQ(s.At(video.left + 5, video.top + 5), kFirstBar);
    EXPECT_EQ(s.At(video.right - 5, video.top + 5), kLastBar);
    EXPECT_GT(Varied(s, video), Area(video) / 4);

    // Every tab of a room carries its name; after the last one the bar is empty
    // (the row keeps unused tabs, unnamed, for rooms a later list may bring).
    std::vector<CComPtr<IKPElement>> tabs;
    std::vector<RECT> separators;
    for (auto& tab : kp::inspect::Children(Find(u"FilterButtonStackPanel"))) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(tab);
        if (!info.hidden && !info.name.empty())
            tabs.push_back(tab);
        else if (!info.hidden)
            separators.push_back(InWindow(kp::inspect::FindByName(tab, u"lineIcon")));
    }
    ASSERT_EQ(tabs.size(), 2u) << "the channel has two rooms";
    for (auto& tab : tabs) {
        const RECT title = InWindow(kp::inspect::FindByName(tab, u"title"));
        EXPECT_GT(Varied(s, title), Area(title) / 20) << core::ToUtf8(kp::inspect::Describe(tab).name);
    }
    const RECT bar = InWindow(u"KinohallNavigationFrame");
    const RECT last = InWindow(tabs.back());
    ASSERT_LT(last.right + 50, bar.right);
    gfx::Surface rest = s;
    for (const RECT& line : separators) // the unused tabs keep their separator lines, not text
        for (LONG y = std::max<LONG>(line.top, 0); y < std::min<LONG>(line.bottom, s.height); ++y)
            for (LONG x = std::max<LONG>(line.left, 0); x < std::min<LONG>(line.right, s.width); ++x)
                rest.pixels[size_t(y) * s.width + x] = s.At(last.right + 2, bar.top);
    EXPECT_EQ(Varied(rest, RECT{last.right + 2, bar.top, bar.right - 40, bar.bottom}), 0);
}

TEST_F(CinemaPicturesTest, FullScreenFillsTheMonitorWithTheVideo)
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
    ASSERT_EQ(s.width, monitor.rcMonitor.right - monitor.rcMonitor.left);
    ASSERT_EQ(s.height, monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    // The picture reaches the monitor's edges: the colour bars at both top corners.
    EXPECT_EQ(s.At(3, 3), kFirstBar);
    EXPECT_EQ(s.At(s.width - 3, 3), kLastBar);
    // The screen's picture is the whole monitor then, taskbar's strip included.
    gfx::Surface screen = kp::paint::PaintScreen();
    EXPECT_EQ(screen.width, s.width);
    EXPECT_EQ(screen.height, s.height);
    pCtrl->ExecCommand(11303);
    Pump();
}

TEST_F(CinemaPicturesTest, TheFullScreenBottomBarShowsEveryPictureButtonAtItsPicturesSize)
{
    host::RegisterCtrlBarPictures(); // the demo host's resource sizes; the skin pictures are not shipped
    IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl();
    ASSERT_NE(pCtrl, nullptr);
    pCtrl->ExecCommand(11302);
    Pump();
    pCtrl->ShowCtrlBar(1);
    Pump();
    CComPtr<IKPWnd> bar;
    for (auto& w : kp::inspect::Windows())
        if (kp::inspect::Describe(w).name == u"CtrlWndBottom")
            bar = w;
    ASSERT_TRUE(bar);
    ASSERT_TRUE(kp::inspect::Describe(bar).actualVisible);
    MONITORINFO monitor{};
    GetMonitorInfoW(MonitorFromWindow(m_hPlayer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const gfx::Surface screen = kp::paint::PaintScreen();
    ASSERT_EQ(screen.height, monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    int shown = 0;
    std::function<void(IKPElement*)> walk = [&](IKPElement* e) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(e);
        if (info.kind == "Button" && info.actualVisible && info.text.empty() &&
            info.images.count("bkNormal")) {
            ++shown;
            SIZE picture{};
            Util::KP::GetImageSize(info.images.at("bkNormal").c_str(), &picture);
            const RECT& r = info.screenRect;
            EXPECT_GT(picture.cx, 0) << core::ToUtf8(info.name);
            EXPECT_EQ(r.right - r.left, picture.cx) << core::ToUtf8(info.name);
            EXPECT_EQ(r.bottom - r.top, picture.cy) << core::ToUtf8(info.name);
            // On the monitor, and drawn there (the placeholder's frame).
            EXPECT_GE(r.top, monitor.rcMonitor.top) << core::ToUtf8(info.name);
            EXPECT_LE(r.bottom, monitor.rcMonitor.bottom) << core::ToUtf8(info.name);
            EXPECT_GT(Varied(screen, r), 0) << core::ToUtf8(info.name);
        }
        for (auto& child : kp::inspect::Children(e))
            walk(child);
    };
    walk(bar);
    EXPECT_GE(shown, 3) << "play, volume and full screen at least";
    pCtrl->ExecCommand(11303);
    Pump();
}

TEST_F(CinemaPicturesTest, AHiddenPlayerDrawsNothingOnTheScreen)
{
    RECT r{};
    GetWindowRect(m_hPlayer, &r);
    MONITORINFO monitor{};
    GetMonitorInfoW(MonitorFromWindow(m_hPlayer, MONITOR_DEFAULTTOPRIMARY), &monitor);
    OffsetRect(&r, -monitor.rcWork.left, -monitor.rcWork.top);
    ASSERT_GT(Varied(kp::paint::PaintScreen(), r), Area(r) / 4);

    m_spModel->ShowPlayer(FALSE);
    Pump();
    EXPECT_TRUE(kp::paint::PaintWindow(m_spPlayer).Empty());
    // Nothing of it (nor of its bars and tips) is left where it was.
    EXPECT_EQ(Varied(kp::paint::PaintScreen(), r), 0);
}

class CinemaFailurePageTest : public CinemaPicturesTest
{
protected:
    void SetUp() override
    {
        CinemaTest::SetUp();
        if (HasFatalFailure())
            return;
        Backend().FailNextAnswers(1);
        OpenRoom();
    }
};

TEST_F(CinemaFailurePageTest, TheFailurePageTakesTheVideoAreaWhenTheRoomDataFails)
{
    CComPtr<IKPElement> retry = Find(u"ButtonRetry");
    ASSERT_TRUE(retry);
    ASSERT_TRUE(kp::inspect::Describe(retry).actualVisible) << "the failure page shows";
    gfx::Surface s = kp::paint::PaintWindow(m_spPlayer);
    ASSERT_FALSE(s.Empty());
    // The page spans the whole content area, where the video and the right panel were.
    const RECT content = InWindow(u"MainContainer"), page = InWindow(u"KinohallEmptyFrame");
    ASSERT_GT(Area(content), 100000);
    EXPECT_LE(page.left, content.left);
    EXPECT_LE(page.top, content.top);
    EXPECT_GE(page.right, content.right);
    EXPECT_GE(page.bottom, content.bottom);
    // Nothing of a video shows through, and the page's message and retry button are drawn.
    EXPECT_EQ(Count(s, content, kFirstBar) + Count(s, content, kLastBar), 0);
    const RECT button = InWindow(retry);
    EXPECT_GT(Varied(s, button), 10) << "the retry text";
    EXPECT_GT(Varied(s, RECT{content.left, content.top, content.right, button.top}), 100) << "the message";
}

// The poster arrives through the picture download from a web server, as in the
// demo; the player's backdrop then shows it, blurred and darkened.
class CinemaPosterTest : public CinemaPicturesTest
{
protected:
    static constexpr uint32_t kPoster = 0xFFF07800; // orange

    void SetUp() override
    {
        CinemaTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<uint8_t> jpeg;
        ASSERT_TRUE(gfx::EncodeJpeg(gfx::Surface(320, 180, kPoster), 90, jpeg));
        m_server.Add("/posters/a.jpg", {"image/jpeg", std::string(jpeg.begin(), jpeg.end())});
        std::string error;
        ASSERT_TRUE(m_server.Start(&error)) << error;
        std::string channel = kChannelJson;
        const std::string from = "http://127.0.0.1/a.jpg";
        channel.replace(channel.find(from), from.size(), m_server.Origin() + "/posters/a.jpg");
        ASSERT_TRUE(Backend().LoadChannelJson(channel, &error)) << error;
        OpenRoom();
    }

    demoweb::CDemoWebServer m_server;
};

TEST_F(CinemaPosterTest, TheBackdropCarriesThePostersColours)
{
    CComPtr<IKPElement> backdrop = Find(u"NUBlurImageStatic");
    ASSERT_TRUE(backdrop);
    const RECT r = InWindow(backdrop);
    ASSERT_GT(Area(r), 10000);
    // Beside the room bar and the video only the backdrop shows: the window's left margin.
    const RECT main = InWindow(u"MainContainer");
    ASSERT_GT(main.left, 10);
    const POINT probe{main.left / 2, (main.top + main.bottom) / 2};
    // The download and the decode run on the host's threads.
    uint32_t px = 0;
    for (int i = 0; i < 500; ++i) {
        core::WaitForTask(10);
        Pump();
        gfx::Surface s = kp::paint::PaintWindow(m_spPlayer);
        px = s.Empty() ? 0 : s.At(probe.x, probe.y);
        if (((px >> 16) & 255) > 40)
            break;
    }
    const int red = (px >> 16) & 255, green = (px >> 8) & 255, blue = px & 255;
    // Orange, darkened: red over green over blue, nothing like a grey placeholder.
    EXPECT_GT(red, 40) << std::hex << px;
    EXPECT_GT(red, green + 15) << std::hex << px;
    EXPECT_GT(green, blue + 10) << std::hex << px;
}

} // namespace
} // namespace e2e
