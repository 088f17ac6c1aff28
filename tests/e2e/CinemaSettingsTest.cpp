// The settings panel as a user of the cinema meets it: the pointer on the
// control bar's settings button opens it; a speed, the multi-window switch,
// the bullet-comment opacity and the brightness reach the host as commands,
// notices and stored settings.
#include "e2e/CinemaFixture.h"

#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "com/Bstr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "support/KPTestDriver.h"
#include "support/RecordedCalls.h"
#include "win/WindowManager.h"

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

} // namespace
} // namespace e2e
