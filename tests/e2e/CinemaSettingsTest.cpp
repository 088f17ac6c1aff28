// The settings panel as a user of the cinema meets it: the pointer on the
// control bar's settings button opens it; a speed, the multi-window switch,
// the bullet-comment opacity and the brightness reach the host as commands,
// notices and stored settings; its picture shows its rows apart and every text
// whole in its box.
#include "e2e/CinemaFixture.h"

#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "kppaint/KPPainter.h"
#include "nuvaro-host/CtrlBarPictures.h"
#include "support/KPTestDriver.h"
#include "support/RecordedCalls.h"
#include "win/WindowManager.h"

#include <cstdlib>
#include <functional>
#include <limits>

namespace e2e {
namespace {

std::vector<WPARAM> g_commands;

LRESULT DaemonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND)
        g_commands.push_back(wParam);
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

class CinemaSettingsTest : public CinemaTest
{
protected:
    void SetUp() override
    {
        CinemaTest::SetUp();
        if (HasFatalFailure())
            return;
        m_hDaemon = m_daemon.Create(u"E2ESettingsDaemon", &DaemonProc);
        g_commands.clear();
        hostapicontrol::Reset();
        // The host's pictures give the settings button its size.
        kp::SetImageSize(u"platformres:ctrlbar_btn\\play_config_normal.svg", SIZE{36, 36});
        khtest::ResetMediaCtrlRecords();
        if (CComQIPtr<IMediaCtrlAnswers> spAnswers{NU_GetKinohallMediaCtrl()})
            spAnswers->SetCtrlState(10011, 1, 1, 0, 0);
        OpenRoomWithPlayer();
    }
    void TearDown() override
    {
        CinemaTest::TearDown();
        m_daemon.Destroy();
    }
    static CComPtr<IKPElement> Panel()
    {
        for (auto& w : kp::inspect::Windows())
            if (kp::inspect::Describe(w).name == u"PlayerSetting")
                return CComPtr<IKPElement>(w.p);
        return nullptr;
    }
    static std::vector<UINT> MainCommands() { return khtest::RecordedCommands(NU_GetMainMediaCtrl()); }

    DaemonWindow m_daemon;
    HWND m_hDaemon = nullptr;
    khtest::KPTestDriver m_driver;
};

TEST_F(CinemaSettingsTest, TheSettingsButtonOpensThePanelAndItsChoicesReachTheHost)
{
    CComPtr<IKPElement> spButton = m_driver.Find(u"Btn_PlayConfig");
    ASSERT_TRUE(spButton);
    ASSERT_TRUE(m_driver.Enter(spButton));
    Advance(100);
    CComPtr<IKPElement> spPanel = Panel();
    ASSERT_TRUE(spPanel);
    ASSERT_TRUE(kp::inspect::Describe(spPanel).visible);
    m_driver.SetRoot(spPanel);
    EXPECT_EQ(kp::inspect::Describe(m_driver.Find(u"staticTitle")).text, u"设置");

    // A speed goes to the main player's control.
    ASSERT_TRUE(m_driver.Click(u"rbtn_4"));
    EXPECT_EQ(MainCommands(), (std::vector<UINT>{10005}));

    // The multi-window switch: the host's daemon window is told, nothing is written.
    ASSERT_TRUE(m_driver.Click(u"btnMultiWindowMode"));
    ASSERT_TRUE(m_driver.Click(u"btnMultiWindowMode"));
    Pump();
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{439, 440}));

    // The brightness slider is stored.
    ASSERT_TRUE(m_driver.Click(u"sliderBrightness"));
    bool bStored = false;
    for (const auto& w : hostshell::RecordedConfigWrites())
        bStored = bStored || (w.section == u"Player" && w.key == u"brightness");
    EXPECT_TRUE(bStored);

    // The bullet-comment page: the opacity reaches the host as a notice and the render settings.
    ASSERT_TRUE(m_driver.Click(u"btnShowDanmuSetting"));
    EXPECT_EQ(kp::inspect::Describe(m_driver.Find(u"staticTitle")).text, u"弹幕设置");
    CComPtr<IKPElement> spAlpha = m_driver.Find(u"sliderAlpha");
    RECT rc{};
    CComQIPtr<IKPFrame>(spAlpha.p)->GetScreenRect(&rc);
    ASSERT_TRUE(m_driver.ButtonDown(spAlpha, rc.left + (rc.right - rc.left) / 2, (rc.top + rc.bottom) / 2));
    ASSERT_TRUE(m_driver.ButtonUp(spAlpha, rc.left + (rc.right - rc.left) / 2, (rc.top + rc.bottom) / 2));
    bool bNotice = false;
    for (const auto& n : hostapicontrol::RecordedNotices())
        bNotice = bNotice || (n.name == u"ClickDanmuSetting" &&
                              n.value.find(u"\"setting_type\":\"transparency\"") != std::u16string::npos);
    EXPECT_TRUE(bNotice);

    // Away from button and panel: it closes and the control hears of it.
    SetCursorPos(5, 5);
    m_driver.Leave(spButton);
    Advance(250);
    EXPECT_FALSE(kp::inspect::Describe(spPanel).visible);
    EXPECT_EQ(khtest::LastRecordedCall(NU_GetKinohallMediaCtrl()), u"NotifyMouseInside(PopWnd,0)");
}

// How much a text changes the picture: the summed colour difference to the
// picture without it, inside r or outside it.
struct Ink
{
    int64_t inside = 0, outside = 0;
};

Ink InkOf(const gfx::Surface& with, const gfx::Surface& without, const RECT& r)
{
    Ink ink;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const uint32_t a = with.At(x, y), b = without.At(x, y);
            int d = 0;
            for (int shift : {0, 8, 16, 24})
                d += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            (in ? ink.inside : ink.outside) += d;
        }
    return ink;
}

// The shown texts of the panel's title and open page, depth first.
void ShownTexts(IKPElement* e, std::vector<CComPtr<IKPElement>>& out)
{
    const kp::inspect::ElementInfo info = kp::inspect::Describe(e);
    if (!info.actualVisible)
        return;
    if ((info.kind == "Static" || info.kind == "CheckButton") && !info.text.empty())
        out.push_back(e);
    for (auto& child : kp::inspect::Children(e))
        ShownTexts(child, out);
}

void SetTextColor(IKPElement* e, DWORD argb)
{
    if (CComQIPtr<IKPStatic> spStatic{e})
        spStatic->SetTextColor(argb);
    else if (CComQIPtr<IKPCheckButton> spCheck{e})
        spCheck->SetTextColor(argb);
}

// Rows one under another, the items of a radio group side by side, and every
// text drawn inside the box the layout gave it, whole: with room to spare it
// would not draw much more (a text cut short loses its end).
void ExpectRowsApartAndTextsWhole(IKPWnd* panel, const char16_t* page)
{
    SCOPED_TRACE(core::ToUtf8(page));
    CComPtr<IKPElement> stack =
        kp::inspect::FindByName(kp::inspect::FindByName(panel, page), u"stackpanelLayoutHelper");
    ASSERT_TRUE(stack);
    LONG bottom = std::numeric_limits<LONG>::min();
    for (auto& row : kp::inspect::Children(stack)) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(row);
        if (info.hidden)
            continue;
        EXPECT_GE(info.rectInWindow.top, bottom) << core::ToUtf8(info.name);
        bottom = info.rectInWindow.bottom;
    }
    std::function<void(IKPElement*)> groups = [&](IKPElement* e) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(e);
        if (info.hidden)
            return;
        std::vector<RECT> items;
        for (auto& child : kp::inspect::Children(e)) {
            const kp::inspect::ElementInfo item = kp::inspect::Describe(child);
            if (info.kind == "RadioButtonGroup" && !item.hidden) {
                for (const RECT& other : items) {
                    RECT both{};
                    EXPECT_FALSE(IntersectRect(&both, &other, &item.rectInWindow)) << core::ToUtf8(item.name);
                }
                items.push_back(item.rectInWindow);
            }
            groups(child);
        }
    };
    groups(stack);

    std::vector<CComPtr<IKPElement>> texts;
    ShownTexts(kp::inspect::FindByName(panel, u"frmTitle"), texts);
    ShownTexts(stack, texts);
    ASSERT_GT(texts.size(), 8u);
    for (auto& text : texts) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(text);
        SCOPED_TRACE(core::ToUtf8(info.name + u" \"" + info.text + u"\""));
        const DWORD colour = info.textColor;
        const gfx::Surface with = kp::paint::PaintWindow(panel);
        SetTextColor(text, 0x00FFFFFF); // drawn in no colour: the same layout without the text
        const gfx::Surface without = kp::paint::PaintWindow(panel);
        const Ink ink = InkOf(with, without, info.rectInWindow);
        EXPECT_GT(ink.inside, 0);
        EXPECT_EQ(ink.outside, 0);
        // The same text with room to spare.
        CComQIPtr<IKPFrame> frame{text.p};
        frame->SetAutoWidth(FALSE);
        frame->SetSize(2 * (info.rectInWindow.right - info.rectInWindow.left) + 40,
                       info.rectInWindow.bottom - info.rectInWindow.top);
        const gfx::Surface roomyWithout = kp::paint::PaintWindow(panel);
        SetTextColor(text, colour);
        const gfx::Surface roomyWith = kp::paint::PaintWindow(panel);
        const Ink roomy = InkOf(roomyWith, roomyWithout, RECT{});
        EXPECT_GE(ink.inside * 10, roomy.outside * 7) << ink.inside << " of " << roomy.outside;
        frame->SetSize(info.autoWidth ? -1 : info.declaredSize.cx,
                       info.autoHeight ? -1 : info.declaredSize.cy);
        frame->SetAutoWidth(info.autoWidth);
    }
}

TEST_F(CinemaSettingsTest, ThePanelsPictureShowsItsRowsApartAndEveryTextWholeInItsBox)
{
    host::RegisterSettingsPictures(); // the host's sizes of the panel's pictures
    ASSERT_TRUE(m_driver.Enter(m_driver.Find(u"Btn_PlayConfig")));
    Advance(100);
    CComPtr<IKPElement> spPanel = Panel();
    ASSERT_TRUE(spPanel && kp::inspect::Describe(spPanel).visible);
    CComQIPtr<IKPWnd> spWnd{spPanel.p};
    ASSERT_TRUE(spWnd);
    // The panel's own skin lies under its rows: nothing of the video shows through.
    const gfx::Surface picture = kp::paint::PaintWindow(spWnd);
    ASSERT_FALSE(picture.Empty());
    EXPECT_GE(picture.At(picture.width / 2, picture.height - 20) >> 24, 0xE0u);

    ExpectRowsApartAndTextsWhole(spWnd, u"frmMain");
    m_driver.SetRoot(spPanel);
    ASSERT_TRUE(m_driver.Click(u"btnShowDanmuSetting"));
    ExpectRowsApartAndTextsWhole(spWnd, u"frmDanmu");
}

} // namespace
} // namespace e2e
