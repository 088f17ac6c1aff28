/*
 * Drives a single CPlayerTipsWindow over a real player window built from toolkit elements. The
 * window keeps a steady tips, which stays until it is closed or replaced, and a toast that covers
 * it for a set time and then gives way to it. Tests create the window with MakeTips, send requests
 * through Steady or ShowAutoHideTips, and read the result from the named elements, the recorded
 * calls and the log. Most timing runs on a test clock that is advanced by hand. The last three
 * tests turn on the scheduler toggle instead, so they wait in real time and run the posted tasks
 * themselves.
 */
#include "controlbar/PlayerTipsWindow.h"

#include "support/RecordedCalls.h"
#include "toolkit/ToolkitFixture.h"

#include "BusinessServices/BusinessFeedbackControl.h"
#include "NuvaroBase/FeedbackManager.h"
#include "NuvaroBase/UserGuid.h"
#include "com/TComObject.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/ReportEntrySource.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The narrow and wide forms must stay the same text: the first is set as the user's guid, and the
// second is what the speed hint test expects in the config key and value.
constexpr const char* kGuid = "{7D1C5E2A-0B44-4F7E-9A53-2C6E1F08B9D4}";
constexpr const char16_t* kGuidW = u"{7D1C5E2A-0B44-4F7E-9A53-2C6E1F08B9D4}";

// Answers from plain fields, so a test can change the panel or the full-screen flag between two
// placements of the same window.
struct FakeProvider : IPlayerTipsInfoProvider
{
    BOOL IsRightPanelShow() override { return bRightPanel; }
    void GetRightPanelSize(SIZE* pSize) override { *pSize = rightPanel; }
    BOOL IsFullScreen() override { return bFullScreen; }
    BOOL bRightPanel = FALSE;
    SIZE rightPanel{0, 0};
    BOOL bFullScreen = FALSE;
};

// A shown 1000 x 600 player window at (100, 50) whose "PlayerArea" frame leaves
// 40 pixels at the bottom, with a created tips window over it.
class PlayerTipsTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The log, the recorded calls, the upload switch and the user guid are not members of the
        // fixture, so they are put into a known state before each test.
        logwriter::ClearLines();
        businesscontrol::ClearBusinessCalls();
        base::nuvaro_base_feedback::FeedbackManager::SetUploadLogEnable(false);
        base::SetUserGuid(kGuid);
        ASSERT_TRUE(Util::KP::CreateWnd(&m_spPlayer));
        m_spPlayer->SetSize(1000, 600);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_spArea));
        m_spArea->SetParent(m_spPlayer, nullptr);
        Util::KP::SetAlignment(m_spArea, 18);
        // The margin separates the two rectangles that placement can refer to: the player's bottom
        // is at 650, the area's at 610.
        m_spArea->SetMargin(0, 0, 0, 40);
        m_spArea->SetName(CComBSTR(u"PlayerArea"));
        m_spPlayer->ShowWindow(SW_SHOW);
        m_spPlayer->GetHostHwnd(&m_hPlayer);
        SetWindowPos(m_hPlayer, nullptr, 100, 50, 1000, 600, SWP_NOZORDER | SWP_NOACTIVATE);
        // Lays the player out at once, so that the area has its rectangle before a tips window is
        // placed against it.
        m_spPlayer->EnsureLayout();
        m_spMedia = NU_GetMainMediaCtrl();
        ASSERT_TRUE(m_spMedia);
        // Drops what the control recorded so far. Calls seen after MakeTips then come from the
        // tips window.
        Recorder()->Reset();
    }
    void TearDown() override
    {
        // The tips window is owned by the player window, so it goes first.
        m_pTips.reset();
        // Null when a test has already destroyed and released the player itself, or when SetUp
        // stopped early.
        if (m_spPlayer)
            m_spPlayer->Destroy();
        m_spArea.Release();
        m_spPlayer.Release();
        businesscontrol::ClearBusinessCalls();
        ToolkitTest::TearDown();
    }

    // Called by the tests and not by SetUp, which lets the scheduler tests set their toggle before
    // the window exists.
    void MakeTips()
    {
        m_pTips = std::make_unique<CPlayerTipsWindow>(&m_provider);
        ASSERT_EQ(1, m_pTips->Create(m_spPlayer));
        m_pTips->SetOwnerElement(m_spArea);
        // From here on element names are looked up in the tips window, so Info, Shown and the
        // click helpers need MakeTips to have run.
        m_driver.SetRoot(m_pTips->GetKPWnd());
    }

    CComQIPtr<IMediaCtrlRecorder> Recorder() const { return static_cast<IUnknown*>(m_spMedia.p); }
    std::vector<std::u16string> MediaCalls() const { return khtest::RecordedCalls(m_spMedia); }
    kp::inspect::ElementInfo Info(std::u16string_view name) const
    {
        return kp::inspect::Describe(m_driver.Find(name));
    }
    bool Shown(std::u16string_view name) const { return !Info(name).hidden; }
    // The framework's link event as a user click on the named link raises it.
    void ClickLink(const char16_t* label)
    {
        CComQIPtr<IKPEventSupporter> spLink = static_cast<IUnknown*>(m_driver.Find(u"linkTips").p);
        ASSERT_TRUE(spLink);
        CComPtr<INRData> data = core::NewNRData();
        // Takes the name of the link run, such as pay or definition, and not the text the user
        // sees.
        data->PutStringW(u"strLabel", label);
        spLink->FireEvent(705, data);
    }
    // The skin's close images have no size here: give the button the size they would.
    bool ClickClose()
    {
        CComPtr<IKPFrame> spClose = m_driver.FindAs<IKPFrame>(u"btnClose");
        // Automatic sizing goes off before the fixed 12 x 12 is set, and the layout runs before
        // the click, so the button has an area that can be hit.
        spClose->SetAutoWidth(0);
        spClose->SetAutoHeight(0);
        spClose->SetSize(12, 12);
        m_pTips->GetKPWnd()->EnsureLayout();
        return m_driver.Click(u"btnClose");
    }
    bool TipsVisible() const { return m_pTips->IsWindowVisible(); }
    static bool Has(const std::vector<std::u16string>& v, const std::u16string& s)
    {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // Hides, stores, then shows, so each call ends in a fresh show of the new tips even if another
    // one was visible. The optional values travel as pointers and may be null.
    void Steady(int nType, const char16_t* text, const VARIANT* v1 = nullptr, const VARIANT* v2 = nullptr)
    {
        m_pTips->ShowPersistentTips(0);
        m_pTips->SetSteadyTips(nType, text, v1, v2);
        m_pTips->ShowPersistentTips(1);
    }
    // Waits for real (the deadline runs on the scheduler thread) until done holds,
    // running on the UI thread whatever the hop posts.
    template <class F> static bool WaitUntil(F done)
    {
        // A limit of ten seconds of real time. If done does not hold by then the result is false,
        // so a missing tick fails the test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            // WaitForTask only waits until something is queued; RunPending is what runs it.
            // Without the second call a posted tick would stay in the queue and done could not
            // become true.
            core::WaitForTask(50);
            core::RunPending();
        }
        return true;
    }
    RECT TipsRect() const
    {
        RECT rc{};
        ::GetWindowRect(m_pTips->GetHWND(), &rc);
        return rc;
    }

    // Declared before m_pTips, which is built with its address, and so destroyed after it.
    FakeProvider m_provider;
    CComPtr<IKPNormalWindow> m_spPlayer;
    CComPtr<IKPFrame> m_spArea;
    HWND m_hPlayer = nullptr;
    CComPtr<ICtrl> m_spMedia;
    std::unique_ptr<CPlayerTipsWindow> m_pTips;
};

TEST_F(PlayerTipsTest, CreateBuildsTheHiddenPopupOnceOverThePlayer)
{
    MakeTips();
    IKPWnd* pWnd = m_pTips->GetKPWnd();
    ASSERT_TRUE(pWnd);
    EXPECT_EQ(u"PlayerTipsWnd", kp::inspect::Describe(pWnd).name);
    EXPECT_FALSE(TipsVisible());
    EXPECT_EQ(m_hPlayer, m_pTips->GetOwnerWindow());
    // Being owned, and not a child, lets the popup lie over the player and reach past its edges
    // while it stays above it in the window order.
    EXPECT_EQ(m_hPlayer, GetWindow(m_pTips->GetHWND(), GW_OWNER));
    DWORD style = static_cast<DWORD>(GetWindowLongW(m_pTips->GetHWND(), GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLongW(m_pTips->GetHWND(), GWL_EXSTYLE)) & WS_EX_TOOLWINDOW);
    for (auto name :
         {u"__Frame_1", u"stackpanelElems", u"linkTips", u"playspeed", u"imageborder", u"multispeedtip"})
        EXPECT_TRUE(m_driver.Find(name)) << std::string(name, name + 1);
    EXPECT_EQ("Picture", Info(u"playspeed").kind);
    EXPECT_EQ(u"sysres:Common/playspeed.webp", Info(u"playspeed").imagePath);
    for (auto name : {u"btn1", u"btn2", u"frm_multispeed_playing"})
        EXPECT_FALSE(Shown(name));
    EXPECT_EQ(0xFFFF5C38u, Info(u"btn1").lookTextColors[2]);
    EXPECT_EQ(u"platformres:player_wnd\\close_normal.svg", Info(u"btnClose").images["bkNormal"]);
    EXPECT_TRUE(Has(MediaCalls(), u"Prepare()"));

    // A repeated Create reports success with 1 again, and the unchanged element count shows that
    // it built nothing.
    size_t live = kp::inspect::LiveElementCount();
    EXPECT_EQ(1, m_pTips->Create(m_spPlayer));
    EXPECT_EQ(live, kp::inspect::LiveElementCount());
}

struct LinkCase
{
    // Decides the name of the link run: pay for type 1, definition for types 6 and 8.
    int type;
    const char16_t* text;
    std::vector<std::pair<std::u16string, std::u16string>> runs; // (text, link name or "")
};

TEST_F(PlayerTipsTest, SteadyTextSplitsIntoPlainAndLinkRuns)
{
    MakeTips();
    // The last three texts have no usable pair: closing before opening, nothing inside, or no
    // closing bracket. They stay one plain run with the brackets left in, while a proper pair
    // loses its brackets.
    const LinkCase cases[] = {
        {1,
         u"开通会员[立即开通]观看完整版",
         {{u"开通会员", u""}, {u"立即开通", u"pay"}, {u"观看完整版", u""}}},
        {8, u"卡顿？[切换清晰度]", {{u"卡顿？", u""}, {u"切换清晰度", u"definition"}}},
        {6, u"[480P]", {{u"480P", u"definition"}}},
        {1, u"a]b[c", {{u"a]b[c", u""}}},
        {1, u"empty[]brackets", {{u"empty[]brackets", u""}}},
        {1, u"open[only", {{u"open[only", u""}}},
    };
    for (const auto& c : cases) {
        Steady(c.type, c.text);
        std::vector<std::pair<std::u16string, std::u16string>> got;
        // The name is compared for link runs only; plain runs are entered with an empty one.
        for (const auto& r : Info(u"linkTips").runs)
            got.emplace_back(r.text, r.link ? r.name : u"");
        EXPECT_EQ(c.runs, got) << c.type;
        EXPECT_TRUE(TipsVisible());
    }
    // The plain look's link colour; the high-quality look takes a definition link's colour value.
    Steady(8, u"x[y]");
    EXPECT_EQ(0xFFD6AB56u, Info(u"linkTips").runs[1].color);
    // Set after the window was made, so the look is chosen when a tips is shown and not at
    // creation.
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    CComVariant colour;
    colour.vt = VT_UI4;
    // The top byte of the value is 0, yet the run is expected as 0xFF123456: the colour is made
    // opaque. The type 1 link below gets the same value and does not use it.
    colour.ulVal = 0x00123456;
    Steady(8, u"x[y]", nullptr, &colour);
    EXPECT_EQ(0xFF123456u, Info(u"linkTips").runs[1].color);
    Steady(1, u"x[y]", nullptr, &colour);
    EXPECT_EQ(0xFF00C0C0u, Info(u"linkTips").runs[1].color);
}

struct ButtonCase
{
    int type;
    bool btn1, btn2, close;
    const char16_t* text1;
    const char16_t* text2;
};

TEST_F(PlayerTipsTest, SteadyTypeChoosesTheButtons)
{
    MakeTips();
    // The rows run on one window and their order matters: the type 12 row expects the two buttons
    // that the type 14 row has just shown, now without captions. Types 7 and 9 hide them again,
    // and type 7 has no close button either.
    const ButtonCase cases[] = {
        {10, true, true, true, u"刷新重试", u"修复与反馈"},
        {4, false, false, true, u"", u""},
        {11, true, false, true, u"点击修复声卡驱动", u""},
        {7, false, false, false, u"", u""},
        {14, true, true, true, u"网络诊断", u"修复与反馈"},
        {12, true, true, true, u"", u""}, // shown buttons stay, captions are cleared
        {9, false, false, true, u"", u""},
    };
    for (const auto& c : cases) {
        Steady(c.type, u"提示");
        EXPECT_EQ(c.btn1, Shown(u"btn1")) << c.type;
        EXPECT_EQ(c.btn2, Shown(u"btn2")) << c.type;
        EXPECT_EQ(c.close, Shown(u"btnClose")) << c.type;
        EXPECT_EQ(c.text1, Info(u"btn1").text) << c.type;
        EXPECT_EQ(c.text2, Info(u"btn2").text) << c.type;
    }
}

TEST_F(PlayerTipsTest, ToastGivesWayToTheSteadyTipsItCovered)
{
    MakeTips();
    Steady(10, u"网络不给力");
    // The toast takes over the same elements, so the steady tips' buttons and close button
    // disappear while it is up and must come back afterwards.
    m_pTips->ShowAutoHideTips(u"已切换到全屏", 2, 3000);
    EXPECT_EQ(u"已切换到全屏", Info(u"linkTips").text);
    EXPECT_FALSE(Shown(u"btn1"));
    EXPECT_FALSE(Shown(u"btnClose"));
    EXPECT_EQ(0xFF111111u, Info(u"stackpanelElems").background.argb);
    EXPECT_TRUE(TipsVisible());

    // 2999 and then 1 more: the toast still stands one millisecond before its 3000 are over, and
    // the steady type 10 is back exactly at the end.
    khtest::KPTestDriver::AdvanceClock(2999);
    EXPECT_EQ(2, m_pTips->GetCurrentType());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(10, m_pTips->GetCurrentType());
    EXPECT_EQ(u"网络不给力", Info(u"linkTips").text);
    EXPECT_TRUE(Shown(u"btn1"));
    EXPECT_TRUE(TipsVisible());
    // Each timer tick writes this line, so a count of one means that the timer fired once and
    // stopped.
    EXPECT_EQ(1u, khtest::LogCount(u"PlayerTips show"));

    // Without a steady tips the toast just hides; a centred toast is black at alpha 230.
    m_pTips->Close();
    m_pTips->ShowAutoHideTips(u"倍速播放", 3, 1000);
    EXPECT_EQ(0xFF000000u, Info(u"stackpanelElems").background.argb);
    EXPECT_EQ(230, Info(u"stackpanelElems").alpha);
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_FALSE(TipsVisible());
    EXPECT_EQ(0, m_pTips->GetCurrentType());
    EXPECT_EQ(u"", m_pTips->GetAutoHideText());
    // Back at the count from before the test, so neither toast left a timer running.
    EXPECT_EQ(m_nTimersAtStart, NRTimer::TimerCount());
}

// A toast that expires while the player is minimised cannot hand over to the steady tips yet. Its
// timer keeps running and tries again each period until the player is restored.
TEST_F(PlayerTipsTest, ExpiryWhileMinimisedRepeatsEachPeriod)
{
    MakeTips();
    Steady(4, u"稳定提示");
    m_pTips->ShowAutoHideTips(u"吐司", 2, 3000);
    ShowWindow(m_hPlayer, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_hPlayer));
    // Baseline of the shows so far, since Steady and the toast have already logged theirs.
    size_t shows = khtest::LogCount(u"[info][CPlayerTipsWindow::InternalShow]bShow=1");
    for (int i = 0; i < 3; ++i) {
        khtest::KPTestDriver::AdvanceClock(3000);
        EXPECT_EQ(shows, khtest::LogCount(u"[info][CPlayerTipsWindow::InternalShow]bShow=1")) << i;
    }
    // All three ticks arrived, at 3000, 6000 and 9000, though none of them showed the window.
    EXPECT_EQ(3u, khtest::LogCount(u"PlayerTips show"));
    ShowWindow(m_hPlayer, SW_RESTORE);
    // The handover happens on the next tick after the restore, not at the restore itself.
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(shows + 1, khtest::LogCount(u"[info][CPlayerTipsWindow::InternalShow]bShow=1"));
    EXPECT_TRUE(TipsVisible());
    size_t ticks = khtest::LogCount(u"PlayerTips show");
    khtest::KPTestDriver::AdvanceClock(9000);
    EXPECT_EQ(ticks, khtest::LogCount(u"PlayerTips show")); // stopped once it was dealt with
}

TEST_F(PlayerTipsTest, RequestsAreRefusedWhileThePlayerIsHidden)
{
    MakeTips();
    m_spPlayer->ShowWindow(SW_HIDE);
    // With the player hidden neither call stores its type or starts a timer. The log line appears
    // twice, once for each refused request.
    m_pTips->SetSteadyTips(4, u"稳定提示", nullptr, nullptr);
    m_pTips->ShowAutoHideTips(u"吐司", 2, 3000);
    EXPECT_EQ(0, m_pTips->GetSteadyType());
    EXPECT_EQ(0, m_pTips->GetCurrentType());
    EXPECT_EQ(2u, khtest::LogCount(u" m_hParent or player is not visible"));
    EXPECT_EQ(m_nTimersAtStart, NRTimer::TimerCount());
    m_pTips->SetSteadyTips(4, nullptr, nullptr, nullptr); // null text: nothing, no crash
}

TEST_F(PlayerTipsTest, SelfClosingTypesCloseAfterFiveSecondsAndOnlyThemselves)
{
    MakeTips();
    // Nobody closes type 17 here: its own timer does so after 5000 ms and drops the stored text as
    // well.
    Steady(17, u"即将自动关闭");
    khtest::KPTestDriver::AdvanceClock(4999);
    EXPECT_TRUE(TipsVisible());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_FALSE(TipsVisible());
    EXPECT_EQ(u"", m_pTips->GetSteadyText());

    // A steady tips of another type that replaces a type 17 is not closed by its timer.
    Steady(17, u"即将自动关闭");
    // The first timer is 2000 ms in when type 4 takes over, so it would be due 3000 ms later. The
    // 10000 that follow go well past that point.
    khtest::KPTestDriver::AdvanceClock(2000);
    Steady(4, u"留下");
    khtest::KPTestDriver::AdvanceClock(10000);
    EXPECT_TRUE(TipsVisible());
    EXPECT_EQ(4, m_pTips->GetSteadyType());
}

TEST_F(PlayerTipsTest, CloseRules)
{
    MakeTips();
    Steady(10, u"网络不给力");
    // The return value is the type asked for when the stored type differs and nothing is closed,
    // here 14 against a stored 10. It is 0 when the tips was closed, as in the last lines of this
    // test.
    EXPECT_EQ(14, m_pTips->CloseTypeTips(14));
    EXPECT_TRUE(TipsVisible());
    EXPECT_EQ(10, m_pTips->GetSteadyType());

    // Hiding the toast keeps the steady tips; closing forgets everything.
    m_pTips->ShowAutoHideTips(u"吐司", 2, 3000);
    // Ends the toast and hides the window but keeps the steady text, unlike Close and the close
    // button, which clear that too.
    m_pTips->HidePlayerTipsWindow();
    EXPECT_FALSE(TipsVisible());
    EXPECT_EQ(u"网络不给力", m_pTips->GetSteadyText());
    EXPECT_EQ(0, m_pTips->GetCurrentType());

    Steady(10, u"网络不给力");
    EXPECT_TRUE(ClickClose());
    EXPECT_FALSE(TipsVisible());
    EXPECT_EQ(0, m_pTips->GetSteadyType());
    EXPECT_EQ(u"", m_pTips->GetSteadyText());
    EXPECT_TRUE(m_pTips->GetKPWnd()); // closing hides, the window lives on
    m_pTips->ShowPersistentTips(1);   // nothing stored: stays hidden
    EXPECT_FALSE(TipsVisible());

    Steady(14, u"网络异常");
    EXPECT_EQ(0, m_pTips->CloseTypeTips(14));
    EXPECT_FALSE(TipsVisible());
}

TEST_F(PlayerTipsTest, SpeedIndicatorHintShowsOncePerUserAndWindow)
{
    MakeTips();
    // The toast is given 1000 ms, but the hint inside it runs on a time of its own, 5000 ms.
    m_pTips->ShowAutoHideTips(u"3倍速播放中", 21, 1000);
    EXPECT_TRUE(Shown(u"frm_multispeed_playing"));
    EXPECT_TRUE(Shown(u"frm_firstusehotkey_playspeed"));
    khtest::KPTestDriver::AdvanceClock(4999);
    EXPECT_TRUE(Shown(u"frm_firstusehotkey_playspeed"));
    // The marker is written when the hint ends and not when it starts: at 4999 there is still no
    // write.
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_FALSE(Shown(u"frm_firstusehotkey_playspeed"));
    auto writes = hostshell::RecordedConfigWrites();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(u"HotKeyPlaySpeed", writes[0].section);
    EXPECT_EQ(std::u16string(u"user") + kGuidW, writes[0].key);
    EXPECT_EQ(kGuidW, writes[0].value);
    m_pTips->HideSpeedHint();
    EXPECT_FALSE(Shown(u"frm_multispeed_playing"));

    // A returning user (marker stored) sees the indicator without the hint.
    m_pTips.reset();
    // The new window is made for the same user guid. It has no memory of the first one, so the
    // missing hint must come from the stored marker.
    MakeTips();
    m_pTips->ShowAutoHideTips(u"3倍速播放中", 21, 1000);
    EXPECT_TRUE(Shown(u"frm_multispeed_playing"));
    EXPECT_FALSE(Shown(u"frm_firstusehotkey_playspeed"));
}

TEST_F(PlayerTipsTest, HintIsStartedOnlyOnceInAWindowsLife)
{
    MakeTips();
    m_pTips->ShowAutoHideTips(u"3倍速播放中", 21, 1000);
    khtest::KPTestDriver::AdvanceClock(1000);
    m_pTips->ShowAutoHideTips(u"3倍速播放中", 21, 1000); // within the hint's five seconds
    // 1000 + 4000 reaches the end of the first hint. Had the second toast started it again, it
    // would still be visible until 6000, and a second marker would be written.
    khtest::KPTestDriver::AdvanceClock(4000);
    EXPECT_FALSE(Shown(u"frm_firstusehotkey_playspeed"));
    EXPECT_EQ(1u, hostshell::RecordedConfigWrites().size());
}

struct LinkClickCase
{
    int type;
    // Handed to the steady tips as its first value; its variant type steers what a click on a
    // definition link does.
    CComVariant first;
    const char16_t* label;
    std::vector<std::u16string> calls;
};

TEST_F(PlayerTipsTest, LinkClicksSendTheirCommandAndAlwaysTheActionReport)
{
    MakeTips();
    CComVariant uintCmd;
    uintCmd.vt = VT_UINT;
    uintCmd.uintVal = 10099;
    CComVariant zeroCmd;
    zeroCmd.vt = VT_UINT;
    zeroCmd.uintVal = 0;
    // A string switches to the named format, and a nonzero VT_UINT is run as the command itself.
    // With zero, type 8 falls back to command 10062 and type 7 sends nothing. The pay link runs
    // 10001 without needing a value.
    const LinkClickCase cases[] = {
        {6, CComVariant(u"1080P"), u"definition", {u"SwitchFormat(1080P,0,1,0)"}},
        {6, uintCmd, u"definition", {u"ExecCommand(10099)"}},
        {8, zeroCmd, u"definition", {u"ExecCommand(10062)"}},
        {7, zeroCmd, u"definition", {}},
        {1, CComVariant(), u"pay", {u"ExecCommand(10001)"}},
    };
    for (const auto& c : cases) {
        Steady(c.type, u"点[这里]", &c.first);
        // Both records are cleared after the tips is up, so the lists hold the effects of the
        // click alone. One statistics entry is expected even in the row without a command.
        Recorder()->Reset();
        hostshell::Reset();
        ClickLink(c.label);
        EXPECT_EQ(c.calls, MediaCalls()) << c.type;
        ASSERT_EQ(1u, hostshell::RecordedStatistics().size()) << c.type;
        EXPECT_NE(std::u16string::npos, hostshell::RecordedStatistics()[0].text.find(u"actionid=326"));
    }
    EXPECT_TRUE(businesscontrol::RecordedBusinessCalls().empty()); // no coupon, no click report
}

TEST_F(PlayerTipsTest, CouponTipsReportTheirExposureAndTheirClick)
{
    MakeTips();
    // The word that marks a coupon tips comes from the remote configuration, so it must be set
    // before the tips is stored. The text below contains it and is therefore treated as one.
    businesscontrol::SetRemoteConfig(u"pc_web_check_pay_tips_is_coupon_tips_key_word", u"影视券");
    hostshell::Reset();
    Steady(1, u"您有1张影视券[立即使用]");
    EXPECT_TRUE(m_pTips->IsCouponTips());
    CComPtr<IKPRichStatic> link = m_driver.FindAs<IKPRichStatic>(u"linkTips");
    CComPtr<IKPButton> close = m_driver.FindAs<IKPButton>(u"btnClose");
    auto has = [](IUnknown* target, const std::u16string& method, const std::u16string& key,
                  const std::u16string& value) {
        for (const auto& r : hostshell::RecordedElementReports())
            if (r.target == target && r.method == method && r.key == key && r.value == value)
                return true;
        return false;
    };
    EXPECT_TRUE(has(link, u"SetElementId", u"web_download", u""));
    EXPECT_TRUE(has(link, u"SetElementParam", u"title", u"shikan_use"));
    EXPECT_TRUE(has(link, u"SetSecondReportPolicy", u"", u"3"));
    EXPECT_TRUE(has(close, u"SetElementParam", u"title", u"shikan_use_close"));
    EXPECT_TRUE(has(close, u"SetFirstReportPolicy", u"", u"2"));

    // One click gives exactly one business call, carrying the same title and element id as the
    // exposure reports above.
    ClickLink(u"pay");
    auto calls = businesscontrol::RecordedBusinessCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(u"VideoReportEventSafety", calls[0].function);
    EXPECT_EQ(100, calls[0].lValue);
    EXPECT_EQ(u"dt_clck", calls[0].text);
    EXPECT_EQ(u"shikan_use", calls[0].values[u"title"]);
    EXPECT_EQ(u"web_download", calls[0].values[u"dt_eid"]);

    // Other tips: plain exposure settings, no coupon ids.
    m_pTips->ShowPersistentTips(0);
    m_pTips->SetSteadyTips(4, u"普通提示", nullptr, nullptr);
    // These are the steps of Steady taken apart, so that the reset falls between storing and
    // showing. The reports checked below then belong to the show.
    hostshell::Reset();
    m_pTips->ShowPersistentTips(1);
    EXPECT_FALSE(m_pTips->IsCouponTips());
    EXPECT_TRUE(has(link, u"SetSecondReportPolicy", u"", u"1"));
    EXPECT_FALSE(has(link, u"SetElementId", u"web_download", u""));
}

// Stands in for the object that a definition tips receives as its first value: GetKeys lists the
// entries, and GetValue then supplies the text for each key.
class FakeEntrySource final : public com::TComObject<IReportEntrySource>
{
public:
    BOOL CanReport() override { return TRUE; }
    HRESULT GetKeys(UtilYR::Base::IMutableU8StringArray* pKeys) override
    {
        pKeys->Append("reportId");
        pKeys->Append("vid");
        return S_OK;
    }
    // Answers switch_def for reportId and v123 for any other key, handing out a new copy each
    // time.
    BOOL GetValue(const char* pszKey, char** ppsz) override
    {
        *ppsz = UtilYR::Base::MakeU8StringCopy(std::string(pszKey) == "reportId" ? "switch_def" : "v123");
        return TRUE;
    }
};

TEST_F(PlayerTipsTest, DefinitionTipsCarryTheirReportEntries)
{
    MakeTips();
    CComPtr<IReportEntrySource> spSource;
    spSource = new FakeEntrySource;
    CComVariant first;
    first.vt = VT_UNKNOWN;
    first.punkVal = spSource.p;
    // The variant releases its object when it is destroyed, and so does spSource. Without this
    // extra reference the object would be released once too often.
    spSource.p->AddRef();
    hostshell::Reset();
    Steady(8, u"卡顿？[切换清晰度]", &first);
    CComPtr<IKPRichStatic> link = m_driver.FindAs<IKPRichStatic>(u"linkTips");
    std::vector<std::u16string> got;
    for (const auto& r : hostshell::RecordedElementReports())
        if (r.target == static_cast<IUnknown*>(link.p))
            got.push_back(r.method + u":" + r.key + u"=" + r.value);
    // The reportId entry becomes the element's id and must not turn up as a parameter too. The
    // other entry is passed on as a parameter, and mod_id is added although the source does not
    // list it.
    EXPECT_TRUE(Has(got, u"SetElementId:switch_def="));
    EXPECT_TRUE(Has(got, u"SetElementParam:vid=v123"));
    EXPECT_TRUE(Has(got, u"SetElementParam:mod_id=bottom"));
    EXPECT_TRUE(Has(got, u"SetFirstReportPolicy:=2"));
    EXPECT_FALSE(Has(got, u"SetElementParam:reportId=switch_def"));
}

TEST_F(PlayerTipsTest, ButtonsAnswerWithHostAndMediaCommands)
{
    MakeTips();

    Steady(10, u"播放失败");
    Recorder()->Reset();
    // The first button of type 10 sends this play string back to the host as a command, next to
    // command 11252 on the media control.
    m_spMedia->SetPlayParam(CComBSTR(u"nuvaro://play/vid=v42"));
    hostshell::Reset();
    EXPECT_TRUE(m_driver.Click(u"btn1"));
    EXPECT_TRUE(Has(MediaCalls(), u"ExecCommand(11252)"));
    auto commands = hostshell::RecordedCommands();
    ASSERT_EQ(1u, commands.size());
    EXPECT_EQ(u"nuvaro://play/vid=v42", commands[0].text);
    EXPECT_FALSE(commands[0].asynchronous);

    hostshell::Reset();
    EXPECT_TRUE(m_driver.Click(u"btn2"));
    ASSERT_EQ(1u, hostshell::RecordedCommands().size());
    EXPECT_EQ(u"nuvaro://repaircomplain/parent=player&", hostshell::RecordedCommands()[0].text);

    hostshell::Reset();
    Steady(11, u"声卡异常");
    EXPECT_TRUE(m_driver.Click(u"btn1"));
    ASSERT_EQ(1u, hostshell::RecordedCommands().size());
    EXPECT_EQ(u"nuvaro://repairDirver/type=2", hostshell::RecordedCommands()[0].text);
    // The repair command goes out asynchronously, whereas the replay command above is synchronous.
    EXPECT_TRUE(hostshell::RecordedCommands()[0].asynchronous);

    // Network diagnosis opens the feedback page (with the log upload when the host allows it).
    IAllVideoInfo* pInfo = hostshell::CreateAllVideoInfo({{u"vid", u"v42"}});
    hostshell::SetCurrentAllVideoInfo(pInfo);
    // The test gives up its own reference once the host has the object; the click further down
    // still gets the vid from it for the page name.
    pInfo->Release();
    base::nuvaro_base_feedback::FeedbackManager::SetUploadLogEnable(true);
    Steady(14, u"网络异常");
    EXPECT_TRUE(m_driver.Click(u"btn1"));
    auto calls = businesscontrol::RecordedBusinessCalls();
    // With the upload allowed, two calls are expected in this order: the log upload, then the
    // feedback window, which gets the steady text as its text value.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(u"RunUploadLogProcess", calls[0].function);
    EXPECT_EQ(u"Kinohall.dll", calls[0].text);
    EXPECT_EQ(u"OpenFeedbackWindow", calls[1].function);
    EXPECT_EQ(u"columnplayer_v42", calls[1].text);
    EXPECT_EQ(u"网络异常", calls[1].values[u"text"]);
    EXPECT_EQ(u"default old mode", calls[1].values[u"mode"]);
    // Takes the video away from the host again, so the current video does not carry over into
    // later tests.
    hostshell::SetCurrentAllVideoInfo(nullptr);
}

struct PlaceCase
{
    int mode;
    int steadyType;
    BOOL fullScreen;
    BOOL rightPanel;
    int bottomOffset;
};

TEST_F(PlayerTipsTest, PlacementFollowsModeTypeAndProvider)
{
    MakeTips();
    // Each row sets the provider, the type, the mode and the offset, and the checks below work out
    // the expected corner from the player at (100, 50) to (1100, 650) and the area's bottom at
    // 610.
    const PlaceCase cases[] = {
        {0, 4, FALSE, FALSE, 40}, {0, 4, TRUE, FALSE, 0}, {0, 18, FALSE, TRUE, 40},
        {0, 19, TRUE, FALSE, 0},  {1, 4, FALSE, TRUE, 0}, {2, 4, FALSE, FALSE, 0},
    };
    for (const auto& c : cases) {
        // Only the flag changes: the player window keeps its size. What differs in full screen is
        // the rectangle that placement measures from.
        m_provider.bFullScreen = c.fullScreen;
        m_provider.bRightPanel = c.rightPanel;
        m_provider.rightPanel = c.rightPanel ? SIZE{300, 600} : SIZE{0, 0};
        Steady(c.steadyType, u"位置");
        m_pTips->SetTipsMode(c.mode);
        m_pTips->SetBottomOffset(c.bottomOffset);
        m_pTips->UpdatePosition();

        RECT owner{}, area{};
        ::GetWindowRect(m_hPlayer, &owner);
        m_spArea->GetScreenRect(&area);
        // If both bottoms were equal, the rows could not tell a placement by the area from one by
        // the window.
        ASSERT_NE(owner.bottom, area.bottom);
        SIZE panel = Util::KP::GetSize(Util::KP::FindFrame(m_pTips->GetKPWnd(), u"stackpanelElems"));
        RECT rc = TipsRect();
        LONG x = rc.left, y = rc.top;
        const LONG right = c.rightPanel ? 300 : 0;
        if (c.mode == 1) {
            // Mode 1 centres the tips in the part left free by the right panel: 600 less half the
            // tips' width, less 150 for a panel of 300.
            EXPECT_EQ((owner.left + owner.right) / 2 - panel.cx / 2 - right / 2, x);
            EXPECT_EQ((owner.top + owner.bottom) / 2 - panel.cy / 2, y);
        } else if (c.mode == 2) {
            // Mode 2 keeps a fixed distance from the window's bottom: 650 - 119 = 531, less the
            // tips' height. The horizontal position is not checked.
            EXPECT_EQ(owner.bottom - panel.cy - 119, y);
        } else if (c.steadyType == 18 || c.steadyType == 19) {
            // Types 18 and 19 sit at the right. With the panel open the left edge is 1100 - 300 -
            // 10 = 790 less the width, and the top is 610 - 20 - 40 + 5 = 555 less the height.
            EXPECT_EQ(owner.right - panel.cx - right - 10, x);
            LONG bottom = c.fullScreen ? owner.bottom : area.bottom;
            EXPECT_EQ(bottom - panel.cy - 20 - c.bottomOffset + 5, y);
        } else {
            // Other types sit at the left, 10 in from the edge. The top is 610 - 20 - 40 = 550
            // less the height, or 650 - 20 = 630 less the height in full screen with no offset.
            RECT ref = c.fullScreen ? owner : area;
            EXPECT_EQ(ref.left + 10, x) << c.fullScreen;
            EXPECT_EQ(ref.bottom - panel.cy - 20 - c.bottomOffset, y) << c.fullScreen;
            EXPECT_EQ(panel.cy - 1, rc.bottom - rc.top);
        }
    }
}

TEST_F(PlayerTipsTest, OffsetsScaleWithTheDpi)
{
    MakeTips();
    kp::SetDpiScale(2.0);
    Steady(4, u"位置");
    m_pTips->SetBottomOffset(40);
    m_pTips->UpdatePosition();
    RECT area{};
    m_spArea->GetScreenRect(&area);
    SIZE panel = Util::KP::GetSize(Util::KP::FindFrame(m_pTips->GetKPWnd(), u"stackpanelElems"));
    RECT rc = TipsRect();
    // Distances in the placement double with the scale: 10 becomes 20, and at the bottom 20 and
    // the offset of 40 become 40 and 80. GetSize still gives the unscaled panel size, hence the
    // factor before panel.cy.
    EXPECT_EQ(area.left + 20, rc.left);
    EXPECT_EQ(area.bottom - 2 * panel.cy - 40 - 80, rc.top);
    EXPECT_EQ(2 * panel.cy - 2, rc.bottom - rc.top);
}

TEST_F(PlayerTipsTest, SmallModeRebuildsWhatIsShown)
{
    MakeTips();
    Steady(4, u"稳定[链接]");
    m_pTips->ShowAutoHideTips(u"全屏吐司", 2, 3000);
    // The mode changes while a toast covers the steady tips, and the rebuild must keep the toast
    // on top.
    m_pTips->SetSmallMode(TRUE);
    EXPECT_TRUE(m_pTips->IsSmallMode());
    EXPECT_EQ(u"全屏吐司", Info(u"linkTips").text);
    // With the toast gone, the next mode change rebuilds from the stored steady text. Its brackets
    // are parsed again, so the second run is still a link.
    m_pTips->HidePlayerTipsWindow();
    m_pTips->SetSmallMode(FALSE);
    EXPECT_EQ(u"稳定链接", Info(u"linkTips").text);
    EXPECT_TRUE(Info(u"linkTips").runs[1].link);
}

TEST_F(PlayerTipsTest, PlayerDestroyedFirstLeavesAnInertWindow)
{
    MakeTips();
    Steady(4, u"稳定提示");
    // The player and its area go away while the tips window still exists. The calls that follow
    // must cope with that.
    m_spPlayer->Destroy();
    m_spArea.Release();
    m_spPlayer.Release();
    m_pTips->ShowAutoHideTips(u"吐司", 2, 3000);
    m_pTips->SetSteadyTips(10, u"稳定", nullptr, nullptr);
    m_pTips->UpdatePosition();
    khtest::KPTestDriver::AdvanceClock(6000);
    // Neither request was accepted: the stored type is still the 4 from before, and the 6000 ms
    // covered the time the toast would have had.
    EXPECT_EQ(4, m_pTips->GetSteadyType());
    m_pTips->Close();
    m_pTips.reset();
}

TEST_F(PlayerTipsTest, SchedulerDeadlineHandsTheTickBackToTheUiThread)
{
    businesscontrol::SetToggle(u"IsAsioSchedulerTimerEnable", true);
    MakeTips();
    Steady(4, u"稳定提示");
    m_pTips->ShowAutoHideTips(u"吐司", 2, 30);
    // The toggle moves the toast's deadline off the UI timer service, which is why advancing the
    // test clock would not end it and the test waits for real.
    EXPECT_EQ(m_nTimersAtStart, NRTimer::TimerCount()); // nothing on the UI timer service
    ASSERT_TRUE(WaitUntil([&] { return m_pTips->GetCurrentType() == 4; }));
    EXPECT_TRUE(TipsVisible());
    EXPECT_EQ(u"稳定提示", Info(u"linkTips").text);
    // The tick stops the deadline on the scheduler thread.
    EXPECT_TRUE(WaitUntil([] { return khtest::LogCount(u"mService.post KillTimer End") >= 1; }));
    EXPECT_GE(khtest::LogCount(u"mTimer.async_wait ok"), 1u);

    // Zero arms nothing: the toast stays.
    m_pTips->ShowAutoHideTips(u"常驻", 2, 0);
    // A time of 0 returns before a deadline is set, so this toast covers the steady type 4 until
    // something else ends it.
    EXPECT_EQ(1u, khtest::LogCount(u"time == 0, return"));
    EXPECT_EQ(2, m_pTips->GetCurrentType());
}

TEST_F(PlayerTipsTest, SchedulerTickOfAnEarlierToastLeavesTheNewOneAlone)
{
    businesscontrol::SetToggle(u"IsAsioSchedulerTimerEnable", true);
    MakeTips();
    // Empties the queue left by the setup. Otherwise WaitForTask could return for an older task
    // before the toast's tick was posted.
    core::RunPending();
    m_pTips->ShowAutoHideTips(u"先", 2, 10);
    ASSERT_TRUE(core::WaitForTask(10000)); // the first toast's tick waits for the UI thread
    // The new toast replaces the first one while that one's tick is already queued. Its own 60000
    // ms cannot run out during the test, so only the old tick could end it.
    m_pTips->ShowAutoHideTips(u"后", 2, 60000);
    core::RunPending();
    EXPECT_EQ(2, m_pTips->GetCurrentType());
    EXPECT_EQ(u"后", m_pTips->GetAutoHideText());
    EXPECT_TRUE(TipsVisible());
}

TEST_F(PlayerTipsTest, SchedulerTickForADestroyedWindowDoesNothing)
{
    businesscontrol::SetToggle(u"IsAsioSchedulerTimerEnable", true);
    MakeTips();
    core::RunPending();
    m_pTips->ShowAutoHideTips(u"吐司", 2, 10);
    ASSERT_TRUE(core::WaitForTask(10000)); // the hop is queued for the UI thread
    // Destroys the window between the posting of the tick and its run, so the task must notice
    // that its window is gone.
    m_pTips.reset();
    // At least one task has to run here; with an empty queue the test would pass without having
    // tried the late tick.
    EXPECT_GE(core::RunPending(), 1u);
}

} // namespace
