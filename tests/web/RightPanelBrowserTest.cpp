// The right-panel browser on the scripted web driver: its frame and bar, the
// choice of web-view kind, the URL it keeps for the delayed reopen, the bar's
// commands, the brief page's own calls (page commands, the music client, the
// dialogue browser) and the report-token tables.
#include "web/RightPanelBrowser.h"
#include "support/RecordedCalls.h"
#include "support/UiStandIns.h"
#include "web/RightPanelPageHandlers.h"
#include "web/RightPanelReportTokens.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWebControl.h"
#include "BusinessServices/BusinessWebView2Control.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/UserGuid.h"
#include "com/Registry.h"
#include "controlbar/MediaCtrlCalls.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "kp/KPStateView.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/FreshProcess.h"
#include "support/HostReports.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"
#include "win/Shell.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace {

using kp::web::PageText;

// Runs the right-panel browser in a test window whose web controls record navigations and let a
// case call in as the page would. Create picks the legacy or the WebView2 view, OpenUrl loads this
// address, and Page sends calls whose effects are read back from the data service, the media
// recorder, the log and the recorded notices. MusicClientTest adds a registry entry, program files
// and remote settings on top of the same fixture. Much of this state belongs to the process, so
// SetUp resets it before each case, and the clock moves only when a case advances it.
constexpr const char16_t* kBrief = u"http://127.0.0.1:8080/kinohall/brief?vid=v1&targetid=t1&roomId=1001";

// Owns the window, the frame the browser is built in and the browser. A case calls Create first,
// because Web, Page and the checks that follow read m_browser without testing it.
class RightPanelBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        khtest::ResetUiStandIns();
        win::ClearShellExecuted();
        businesswebcontrol::Reset();
        webview2control::Reset();
        webview2control::Values values;
        // Plants one installed runtime for each case; Create later changes only the flag that
        // chooses the view.
        values.installed = {{0, u"", u"120.0.1"}};
        webview2control::SetValues(values);
        hostapicontrol::Reset();
        dataservice::CDataServiceBackend::Instance().Reset();
        logwriter::ClearLines();
        core::ClearAssertRecords();
        CWebkitBrowser::ResetProcessTextsForTests();
        CWebkitBrowser3::ResetProcessStateForTests();
        Recorder()->Reset();

        // A failure here ends SetUp with the window still null, which is why TearDown tests it
        // before use.
        ASSERT_TRUE(Util::KP::CreateWnd(&m_wnd));
        Util::KP::SetSize(m_wnd, 400, 600);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_wrapper));
        m_wrapper->SetParent(m_wnd, nullptr);
        // The browser finds its place in the window by frame name. A window without this frame
        // gets no browser, as WithoutItsLayoutNothingIsCreatedAndOpensOnlyTrace shows.
        Util::KP::SetName(m_wrapper, u"RightPanelBrowserFrameWrapper");
        Util::KP::SetSize(m_wrapper, 400, 600);
        m_wnd->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The browser goes first, while its window still exists. Pending messages are pumped next,
        // so that none is left over for the window destroyed after them or for the next case.
        if (m_browser)
            m_browser->Destroy();
        m_browser.reset();
        khtest::KPTestDriver::PumpMessages();
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        m_wrapper.Release();
        // The settings files lie on disk and would otherwise carry over into later cases and runs.
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    // The reference stays valid until the next Create or TearDown, since m_browser owns the
    // object.
    CRightPanelBrowser& Create(bool bWebView2 = false)
    {
        // Starts from the current values so that the runtime planted in SetUp is kept.
        webview2control::Values values = webview2control::GetValues();
        values.bRightPanelUseWebView2 = bWebView2;
        webview2control::SetValues(values);
        m_browser = std::make_unique<CRightPanelBrowser>();
        m_browser->Create(m_wnd, 2);
        return *m_browser;
    }
    // Returns the control of whichever view was chosen, so the same page calls and checks work for
    // both kinds.
    IKPElement* Web()
    {
        if (m_browser->UsesWebView2())
            return m_browser->WebView2View().GetWebview();
        return m_browser->LegacyView().GetWebControl();
    }
    // The recorder is a second interface of the main media control. The returned pointer holds its
    // own reference, so it outlives the local one.
    static CComPtr<IMediaCtrlRecorder> Recorder()
    {
        CComQIPtr<IMediaCtrlRecorder> spRecorder(MediaCtrlCalls::TakeMainMediaCtrl().Get());
        return CComPtr<IMediaCtrlRecorder>(spRecorder.p);
    }
    static std::vector<std::u16string> CtrlCalls() { return khtest::RecordedCalls(Recorder()); }
    // The page's call; the result as the page gets it ("" for undefined, else the text).
    kp::web::PageCallResult Page(std::u16string_view name, std::vector<kp::web::PageValue> args)
    {
        // Names no caller, so the control's default one is used; a case that needs a child frame
        // calls CallFromPage itself.
        return kp::web::CallFromPage(Web(), name, args);
    }
    static std::u16string Text(const kp::web::PageCallResult& r)
    {
        return r.result.vt == VT_BSTR ? std::u16string(BstrView(r.result.bstrVal))
                                      : std::u16string(u"<none>");
    }

    // Declared before m_browser so that the window is also released after it if the members are
    // destroyed without TearDown's work.
    CComPtr<IKPNormalWindow> m_wnd;
    CComPtr<IKPFrame> m_wrapper;
    std::unique_ptr<CRightPanelBrowser> m_browser;
};

TEST_F(RightPanelBrowserTest, LegacyKindBuildsTheFrameWithItsHiddenBarAndItsPageNames)
{
    CRightPanelBrowser& b = Create();
    EXPECT_TRUE(b.IsBrowserCreated());
    EXPECT_FALSE(b.UsesWebView2());
    EXPECT_FALSE(b.WebView2View().HasWebView());
    EXPECT_EQ(2, b.GetPlayerType());
    for (const char16_t* name :
         {u"RightPanelBrowserFrame", u"RightPanelBrowserFrameBrowser",
          u"RightPanelBrowserFrameControlbarMinimize", u"RightPanelBrowserFrameControlbarMaximize",
          u"RightPanelBrowserFrameControlbarClose"})
        EXPECT_TRUE(kp::inspect::FindByName(m_wnd, name)) << std::string(name, name + 3);
    EXPECT_TRUE(
        kp::inspect::Describe(kp::inspect::FindByName(m_wnd, u"RightPanelBrowserFrameControlbar")).hidden);
    // The web control sits in the browser frame and takes the three names of the panel.
    CComPtr<IKPFrame> spFrame = Util::KP::FindFrame(m_wnd, u"RightPanelBrowserFrameBrowser");
    // Compares the pointers: the view must sit in this very frame, not in another one of the same
    // name.
    EXPECT_EQ(spFrame.p, b.LegacyView().GetFrame());
    const auto names = kp::web::State(Web()).methodNames;
    for (const char16_t* name : {u"WatchOnNuvaro", u"CallHandler", u"OpenDialogueWebBrowser"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
    EXPECT_EQ(1u, khtest::LogCount(u"browser pointer is 0x"));
    EXPECT_TRUE(core::AssertRecords().empty());

    // Ready: a completed main-frame navigation, or the page's own "OnReady".
    b.OpenUrl(CComBSTR(kBrief));
    EXPECT_FALSE(b.IsPageReady());
    EXPECT_EQ(1u, khtest::LogCount(
                      u"LogKeyPoint,  OpenUrl,  m_oBrowser, Url=http://127.0.0.1:8080/kinohall/brief"));
    // bMain marks the main frame; this completion alone makes the page ready.
    kp::web::FireEvent(Web(), kp::web::legacy::NavigateComplete, {{u"URL", kBrief}, {u"bMain", 1}});
    EXPECT_TRUE(b.IsPageReady());
    // Opening again takes readiness back, even for the same address, so the second way to become
    // ready is tested on its own.
    b.OpenUrl(CComBSTR(kBrief));
    EXPECT_FALSE(b.IsPageReady());
    Page(u"CallHandler", {PageText(u"OnReady"), PageText(u"")});
    EXPECT_TRUE(b.IsPageReady());
}

TEST_F(RightPanelBrowserTest, WebView2KindDrivesOnlyTheWebView2View)
{
    CRightPanelBrowser& b = Create(true);
    ASSERT_TRUE(b.UsesWebView2());
    EXPECT_TRUE(b.IsBrowserCreated());
    // The view that was not chosen is not created at all.
    EXPECT_FALSE(b.LegacyView().IsCreated());
    EXPECT_EQ(1u, khtest::LogCount(u"browser3 pointer is 0x"));
    b.OpenUrl(CComBSTR(kBrief));
    EXPECT_EQ(std::u16string(kBrief), kp::web::State(Web()).navigations.back());
    EXPECT_EQ(1u, khtest::LogCount(u"LogKeyPoint,  OpenUrl,  m_oBrowser3, Url="));
    EXPECT_FALSE(b.IsPageReady());
    // The page bridge needs no white list: the brief page's calls reach the right panel.
    dataservice::CDataServiceBackend::Instance().Detail(rightpanel::GetPlayerIdOfType(2)).prevVid = u"v0";
    EXPECT_EQ(u"v0", Text(Page(u"CallHandler", {PageText(u"getPrevid"), PageText(u"{}")})));
    Page(u"CallHandler", {PageText(u"OnReady"), PageText(u"")});
    EXPECT_TRUE(b.IsPageReady());
    // Clear loads the blank page in this view too.
    b.Clear();
    EXPECT_EQ(u"about:blank", kp::web::State(Web()).navigations.back());
}

TEST_F(RightPanelBrowserTest, KeepsTheUrlItOpenedForTheDelayedReopen)
{
    CRightPanelBrowser& b = Create();
    // Nothing stored yet: a delayed reopen opens nothing.
    b.DelayOpenUrl(3000);
    // The full delay passes, yet with no stored address there is nothing to open.
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_TRUE(kp::web::State(Web()).navigations.empty());

    b.OpenUrl(CComBSTR(kBrief));
    EXPECT_EQ(std::u16string(kBrief), b.GetBriefPageUrl());
    b.DelayOpenUrl(3000);
    // Checks both sides of the delay: at 2999 ms there is still only the first navigation, one
    // millisecond later the second.
    khtest::KPTestDriver::AdvanceClock(2999);
    EXPECT_EQ(1u, kp::web::State(Web()).navigations.size());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(2u, kp::web::State(Web()).navigations.size());
    EXPECT_EQ(std::u16string(kBrief), kp::web::State(Web()).navigations.back());

    // An open within the delay cancels the pending reopen.
    b.DelayOpenUrl(3000);
    khtest::KPTestDriver::AdvanceClock(1000);
    b.OpenUrl(CComBSTR(u"http://127.0.0.1:8080/kinohall/brief?vid=v2"));
    // The old reopen was due 2000 ms after this open. Passing that point leaves three navigations:
    // the first open, the reopen and the new address.
    khtest::KPTestDriver::AdvanceClock(5000);
    EXPECT_EQ(3u, kp::web::State(Web()).navigations.size());

    // A delay of 0 opens at once, without the clock moving, and uses the address opened last.
    b.DelayOpenUrl(0);
    EXPECT_EQ(u"http://127.0.0.1:8080/kinohall/brief?vid=v2", kp::web::State(Web()).navigations.back());
    EXPECT_EQ(4u, kp::web::State(Web()).navigations.size());

    // Clear: the blank page, nothing stored, no pending reopen.
    b.DelayOpenUrl(3000);
    // Loads the blank page as the fifth navigation. Neither the pending reopen nor the zero delay
    // below may add a sixth, because Clear drops both the timer and the stored address.
    b.Clear();
    EXPECT_EQ(u"about:blank", kp::web::State(Web()).navigations.back());
    EXPECT_EQ(u"", b.GetBriefPageUrl());
    khtest::KPTestDriver::AdvanceClock(5000);
    b.DelayOpenUrl(0);
    EXPECT_EQ(5u, kp::web::State(Web()).navigations.size());
    EXPECT_EQ(1u, khtest::LogCount(u"[CRightPanelBrowser::Clear]enter"));
}

TEST_F(RightPanelBrowserTest, WithoutItsLayoutNothingIsCreatedAndOpensOnlyTrace)
{
    CComPtr<IKPNormalWindow> spBare;
    ASSERT_TRUE(Util::KP::CreateWnd(&spBare));
    // A local object and not m_browser, so the case must destroy it itself, before its window.
    CRightPanelBrowser b;
    b.Create(spBare, 2);
    EXPECT_FALSE(b.IsBrowserCreated());
    EXPECT_TRUE(khtest::Logged(u"spUIRightPanelBrowserFrame is nullptr", {.level = 3}));
    b.OpenUrl(CComBSTR(kBrief));
    b.OpenBlankPage();
    EXPECT_FALSE(b.IsPageReady());
    // The address still reaches the log although there is no view to load it.
    EXPECT_EQ(1u, khtest::LogCount(u"[CRightPanelBrowser::OpenUrl]" + std::u16string(kBrief)));
    b.Destroy();
    spBare->Destroy();
}

TEST_F(RightPanelBrowserTest, BarButtonsCommandTheMainPlayer)
{
    Create();
    HWND hPlayer = CreateWindowExW(0, u"Host", u"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                                   nullptr, nullptr);
    // The bar's commands act on the player window registered here, and its state decides what the
    // maximize button asks for.
    businesscontrol::SetNuvaroPlayerDlgHwnd(hPlayer);
    // Fires the event directly at the named element, so it works although the bar is hidden.
    auto bar = [&](const char16_t* name, UINT event) {
        auto e = kp::inspect::FindByName(m_wnd, name);
        CComQIPtr<IKPEventSupporter> s(static_cast<IUnknown*>(e.p));
        CComPtr<INRData> bag = core::NewNRData();
        bag->PutIntW(u"nFace", 1);
        s->FireEvent(event, bag);
    };
    bar(u"RightPanelBrowserFrameControlbarMinimize", KPEvent_Click);
    bar(u"RightPanelBrowserFrameControlbarMaximize", KPEvent_FaceChanged);
    // The window state changes between two equal events, so the same button gives 11201 first and
    // 11202 once the window is maximized.
    ShowWindow(hPlayer, SW_MAXIMIZE);
    bar(u"RightPanelBrowserFrameControlbarMaximize", KPEvent_FaceChanged);
    bar(u"RightPanelBrowserFrameControlbarClose", KPEvent_Click);
    EXPECT_EQ((std::vector<std::u16string>{u"ExecCommand(11200)", u"ExecCommand(11201)",
                                           u"ExecCommand(11202)", u"NotifyClose(2)"}),
              CtrlCalls());
    bool bClosePosted = false;
    // Looks for a posted WM_CLOSE, not a sent one: the player window still exists afterwards and
    // is destroyed at the end of the case.
    for (const auto& call : win::CallsOf("PostMessageW", hPlayer))
        bClosePosted |= !call.args.empty() && call.args[0] == WM_CLOSE;
    EXPECT_TRUE(bClosePosted);
    std::vector<std::u16string> actions;
    // Keeps the text from "actionid=" to the end, so the comparison also requires the id to come
    // last. A report without it makes substr throw and fails the case.
    for (const auto& text : khtest::ReportTexts())
        actions.push_back(text.substr(text.find(u"actionid=")));
    // Both events of the maximize button are reported under the same label and the same action
    // 392, whichever command was sent.
    EXPECT_EQ((std::vector<std::u16string>{u"最小化", u"最大化", u"最大化", u"关闭"}),
              khtest::ReportedElements());
    EXPECT_EQ(
        (std::vector<std::u16string>{u"actionid=323", u"actionid=392", u"actionid=392", u"actionid=391"}),
        actions);
    DestroyWindow(hPlayer);
}

// The eight page commands, each as the brief page calls it.
TEST_F(RightPanelBrowserTest, PageCommandsAnswerThePage)
{
    Create();
    m_browser->OpenUrl(CComBSTR(kBrief));
    const std::u16string strPlayer = rightpanel::GetPlayerIdOfType(2);
    // The id is the key of the player's record, so an empty one would leave the checks below
    // looking at the wrong data.
    ASSERT_FALSE(strPlayer.empty());
    // Held by reference, so that it shows what the commands write into the record during the case.
    auto& detail = dataservice::CDataServiceBackend::Instance().Detail(strPlayer);
    detail.prevVid = u"v0";

    struct Case
    {
        const char16_t* command;
        const char16_t* params;
        const char16_t* result;
    };
    const Case cases[] = {
        {u"setCurrentVid", u"{\"vid\":\"v1\"}", u"{\"code\":0}"},
        {u"changeVid", u"{\"vid\":\"v2\"}", u""},
        {u"setVideoDetail", u"{}", u"{\"code\":0}"},
        {u"setNextVid", u"{\"vid\":\"v3\"}", u""},
        {u"getPrevid", u"", u"v0"},
        {u"setLoadingTimeCost", u"{\"time\":345}", u"{\"code\":0}"},
        {u"setPageStyle", u"{\"vid\":\"v1\",\"pageStyle\":\"8255737\"}", u"{\"code\":0}"},
        {u"setCaptionKey", u"{\"captionKey\":\"en\"}", u"en"},
    };
    // The commands run in order on one page and leave their effects behind for the checks after
    // the loop, for example {"time":345} as 345 in loadingTimeMs.
    for (const Case& c : cases) {
        auto r = Page(u"CallHandler", {PageText(c.command), PageText(c.params)});
        EXPECT_EQ(std::u16string(c.result), Text(r)) << std::string(c.command, c.command + 6);
    }
    EXPECT_EQ(345, detail.loadingTimeMs);
    EXPECT_TRUE(detail.pure);
    EXPECT_EQ(u"en", business::GetCommonInfo(u"CaptionKey", u"-"));
    EXPECT_EQ(1u, khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]curvid="));
    EXPECT_EQ(1u, khtest::LogCount(u"quick_play = 0"));

    // The pure version needs exactly 8255737; unparsable caption keys store the empty text.
    for (const char16_t* style : {u"8255738", u"abc"}) {
        Page(u"CallHandler", {PageText(u"setPageStyle"), PageText(u"{\"vid\":\"v1\",\"pageStyle\":\"" +
                                                                  std::u16string(style) + u"\"}")});
        EXPECT_FALSE(detail.pure);
        // Set back by hand so that the next style has to clear it again; otherwise its check would
        // pass without the call doing anything.
        detail.pure = TRUE;
    }
    EXPECT_EQ(u"", Text(Page(u"CallHandler", {PageText(u"setCaptionKey"), PageText(u"{not json")})));
    // The default "-" comes back only when nothing is stored, so "" proves that the earlier "en"
    // was overwritten and not merely left or removed.
    EXPECT_EQ(u"", business::GetCommonInfo(u"CaptionKey", u"-"));

    // A command without its parameter text is handled and answers nothing.
    EXPECT_TRUE(Page(u"CallHandler", {PageText(u"setCurrentVid")}).untouched);

    // The browser and its page commands trace under the module name of the other web views.
    std::set<std::u16string> sources;
    // rfind with position 0 matches only at the start, so this picks the sources whose names begin
    // with RightPanel.
    for (const auto& line : logwriter::Lines())
        if (line.source.rfind(u"RightPanel", 0) == 0) {
            EXPECT_EQ(u"NuvaroMainModule.dll", line.module) << core::ToUtf8(line.text);
            sources.insert(line.source);
        }
    // Requires lines from both sources, so the module check in the loop cannot pass for want of
    // lines.
    EXPECT_EQ((std::set<std::u16string>{u"RightPanelBrowser.cpp", u"RightPanelPageHandlers.cpp"}), sources);
}

// Any other command goes on to the view's own "CallHandler" and the global
// handler table, which serves the page the panel opened without the white list.
// The system info is kept for the process from its first call, so the answer is
// read in a fresh one.
TEST_F(RightPanelBrowserTest, OtherCommandsReachTheHandlerTable)
{
    hostapicontrol::HostWebApiValues api;
    api.protocolVersion = 715;
    api.versionDescription = u"7.1.0.123";
    hostapicontrol::SetHostWebApiValues(api);
    // The list is emptied on purpose: the answer below has to come without any entry for the page.
    businesswebcontrol::SetWhiteList({});
    Create();
    m_browser->OpenUrl(CComBSTR(kBrief));
    khtest::ExpectInFreshProcess(
        u"{\"clientBuildVersion\":\"7.1.0.123\",\"clientVersion\":715,\"code\":0,"
        u"\"deviceUuid\":\"DEV-GUID-1\",\"osVersion\":\"10.0.19045\"}",
        [this] {
            // Set inside the function that runs in the fresh process, before its first
            // getSystemInfo call, because that call fixes the answer.
            businesscontrol::HostValues host;
            host.deviceGuid = u"DEV-GUID-1";
            businesscontrol::SetHostValues(host);
            base::SetOsVersionNumber(u"10.0.19045");
            return Text(Page(u"CallHandler", {PageText(u"getSystemInfo"), PageText(u"{}")}));
        });
    // SetUp does not call this reset, so the values set above are cleared here.
    hostapicontrol::ResetHostWebApi();
}

TEST_F(RightPanelBrowserTest, DialogueBrowserNoticeCarriesTheDecodedUrl)
{
    Create();
    m_browser->OpenUrl(CComBSTR(kBrief));
    // The argument arrives percent-encoded and the notice must carry it decoded, %3A as a colon
    // and %2F as a slash.
    Page(u"OpenDialogueWebBrowser", {PageText(u"https%3A%2F%2Fnuvaro.test%2Fd%3Fa%3D1")});
    // An empty address sends no notice, which is why one value is expected for two calls.
    Page(u"OpenDialogueWebBrowser", {PageText(u"")});
    std::vector<std::u16string> values;
    for (const auto& n : hostapicontrol::RecordedNotices())
        if (n.name == u"OnOpenDialogueWebBrowser")
            values.push_back(n.value);
    EXPECT_EQ((std::vector<std::u16string>{u"https://nuvaro.test/d?a=1"}), values);
}

TEST_F(RightPanelBrowserTest, LateCallsOfAClearedPageChangeNothing)
{
    CRightPanelBrowser& b = Create();
    b.OpenUrl(CComBSTR(kBrief));
    b.Clear();
    // Cleared after the page is, so that the count of 2 below covers just the two late calls.
    logwriter::ClearLines();
    auto r = Page(u"CallHandler", {PageText(u"OnReady"), PageText(u"")});
    EXPECT_TRUE(r.untouched);
    Page(u"CallHandler", {PageText(u"setCaptionKey"), PageText(u"{\"captionKey\":\"fr\"}")});
    EXPECT_FALSE(b.IsPageReady());
    // The default comes back, so the late "fr" was not stored.
    EXPECT_EQ(u"-", business::GetCommonInfo(u"CaptionKey", u"-"));
    EXPECT_EQ(2u, khtest::LogCount(u"after clear, ignored"));
    // A new page is heard again.
    b.OpenUrl(CComBSTR(kBrief));
    // Opening a page ends the cleared state, so the same call that was ignored above now counts.
    Page(u"CallHandler", {PageText(u"OnReady"), PageText(u"")});
    EXPECT_TRUE(b.IsPageReady());
}

TEST_F(RightPanelBrowserTest, AFailedLoadShowsTheFailureState)
{
    CRightPanelBrowser& b = Create();
    b.OpenUrl(CComBSTR(kBrief));
    // A failed navigation of the main frame, with -105 as its error code.
    kp::web::FireEvent(Web(), kp::web::legacy::NavigateError,
                       {{u"URL", kBrief}, {u"bMain", 1}, {u"ErrCode", -105}});
    // The view keeps a flag here, 1 for failed, and not the code -105.
    EXPECT_EQ(1, b.LegacyView().GetNavigateError());
    EXPECT_FALSE(b.IsPageReady());
    EXPECT_EQ(u"platformres:LeftPanel\\load_fail.png", kp::web::State(Web()).errorImage);
    // The line carries the address stored by OpenUrl, so a failed load does not forget it.
    EXPECT_EQ(1u, khtest::LogCount(u"[CRightPanelBrowser::OnNavigateError]m_urlBriefPage=" +
                                   std::u16string(kBrief)));
}

// Adds the surroundings of the music client: remote settings, a folder for its program and an
// opened page. The client counts as installed only after a case calls Install; launches are
// recorded and read through Opened.
class MusicClientTest : public RightPanelBrowserTest
{
protected:
    void SetUp() override
    {
        // Runs first because Create further down needs the window and the reset state it prepares.
        RightPanelBrowserTest::SetUp();
        // Programs beside the host's executable get names of this run, so parallel runs keep apart.
        m_tag = core::FromUtf8(std::to_string(::getpid()));
        // Install writes its registry key under the same tagged name, which is how the client is
        // found.
        businesscontrol::SetRemoteConfig(u"music_client_product_key", u"TuneBox" + m_tag);
        businesscontrol::SetRemoteConfig(u"music_client_exe", u"TuneBox.exe");
        businesscontrol::SetRemoteConfig(u"music_client_downloader_exe", u"rp" + m_tag + u"Setup.exe");
        businesscontrol::SetRemoteConfig(u"music_client_channel_tag", u"kinohall");
        // Written with a blank and in capitals on purpose: a link starting with "tbx" must still
        // match the second entry.
        businesscontrol::SetRemoteConfig(u"music_client_link_schemes", u"tunebox, TBX");
        businesscontrol::SetRemoteConfig(u"host_statistics_exe", u"rp" + m_tag + u"Stat.exe");
        // An id and its ten-digit token joined by a colon; the statistic's command line must show
        // both parts.
        businesscontrol::SetRemoteConfig(u"right_panel_report_token_3", u"ze900002800:1234567890");
        // The tables are built from the settings, so they have to be rebuilt after a change to be
        // seen by the page's calls.
        RebuildReportTokenTables();
        const char* tmp = std::getenv("KH_TEST_TMP");
        m_folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("rightpanel-music-" + core::ToUtf8(m_tag));
        std::filesystem::create_directories(m_folder);
        Create();
        m_browser->OpenUrl(CComBSTR(kBrief));
        // Drops whatever opening the page recorded, so Opened lists only the launches of the case.
        win::ClearShellExecuted();
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, (u"SOFTWARE\\Norvane\\TuneBox" + m_tag).c_str());
        std::filesystem::remove_all(m_folder);
        for (const std::filesystem::path& p : m_besideExe)
            std::filesystem::remove(p);
        // The tables outlive the case. Emptying the setting and rebuilding keeps this token from
        // later cases; the base class goes last because it destroys the window.
        businesscontrol::SetRemoteConfig(u"right_panel_report_token_3", u"");
        RebuildReportTokenTables();
        RightPanelBrowserTest::TearDown();
    }
    // Makes the client look installed with a registry value naming its folder and a one-byte
    // program file in that folder.
    void Install()
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExW(HKEY_LOCAL_MACHINE, (u"SOFTWARE\\Norvane\\TuneBox" + m_tag).c_str(), 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr));
        std::u16string folder = core::FromUtf8(m_folder.string());
        // The registry value holds a Windows path, while the test folder has forward slashes.
        std::replace(folder.begin(), folder.end(), u'/', u'\\');
        // The size is in bytes and includes the ending zero: a path of 10 units is written as 22
        // bytes.
        RegSetValueExW(hKey, u"Install", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(char16_t)));
        RegCloseKey(hKey);
        std::ofstream(m_folder / "TuneBox.exe").put('x');
    }
    // Finds the folder of the running test program through /proc/self/exe and notes the path, so
    // that TearDown removes the file.
    void PlaceBesideExe(const std::u16string& name)
    {
        std::filesystem::path p =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / core::ToUtf8(name);
        std::ofstream(p).put('x');
        m_besideExe.push_back(p);
    }
    static std::vector<std::u16string> Opened()
    {
        std::vector<std::u16string> out;
        for (const auto& r : win::ShellExecuted())
            out.push_back(r.file.substr(r.file.rfind(u'\\') + 1) + u"|" + r.parameters + u"|" +
                          core::FromUtf8(std::to_string(r.showCmd)));
        return out;
    }

    std::u16string m_tag;
    std::filesystem::path m_folder;
    std::vector<std::filesystem::path> m_besideExe;
    khtest::KPTestDriver m_driver;
};

TEST_F(MusicClientTest, WithoutTheClientTheConfirmedDialogStartsTheDownloaderAndTheStatistic)
{
    PlaceBesideExe(u"rp" + m_tag + u"Setup.exe");
    PlaceBesideExe(u"rp" + m_tag + u"Stat.exe");
    // Read from the same source as the statistic, whose str1 must carry it.
    char szGuid[50] = {};
    base::GetUserGuid(szGuid, sizeof(szGuid));
    // Set before the page's call, because that call does not return until the dialog is closed.
    m_driver.OnModal([&] {
        // The page sent "get%20it", so the dialog shows the decoded text.
        EXPECT_EQ(u"get it", kp::inspect::Describe(m_driver.Find(u"static_content")).text);
        m_driver.Click(u"btn_ok");
    });
    auto r = Page(u"WatchOnNuvaro", {PageText(u"%E4%B8%8B%E8%BD%BD"), PageText(u"get%20it")});
    EXPECT_TRUE(r.untouched);
    // The order matters: the downloader first, then the statistic. The channel tag fills -name,
    // the id and token come from slot 3, and the final 0 is the hidden show command.
    EXPECT_EQ(
        (std::vector<std::u16string>{
            u"rp" + m_tag + u"Setup.exe|-name kinohall -channelid 14|0",
            u"rp" + m_tag + u"Stat.exe|vrepid=ze900002800&token=1234567890&iSta=3555&idx=30&int1=3&str1=" +
                core::FromUtf8(szGuid) + u"&int6=1|0"}),
        Opened());
    std::vector<std::u16string> modal;
    // Picks out the two notices around the dialog; both must appear once, opening before closing.
    for (const auto& n : hostapicontrol::RecordedNotices())
        if (n.name == u"NewModalWindow" || n.name == u"CloseModalWindow")
            modal.push_back(n.name + u":" + n.value);
    EXPECT_EQ((std::vector<std::u16string>{u"NewModalWindow:MessageBox", u"CloseModalWindow:MessageBox"}),
              modal);

    // Refused dialogue, and the store edition: nothing starts.
    win::ClearShellExecuted();
    // Closing the dialog with its close button counts as a refusal.
    m_driver.OnModal([&] { m_driver.Click(u"btnClose"); });
    Page(u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c")});
    businesswebcontrol::SetPortingAppPack(true);
    Page(u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c")});
    // One check covers both calls, since neither may start anything.
    EXPECT_TRUE(Opened().empty());
}

TEST_F(MusicClientTest, WithTheClientItStartsOrOpensOnlyItsOwnLinks)
{
    Install();
    EXPECT_TRUE(rightpanel::IsMusicClientInstalled());
    // Install stored the folder without a trailing backslash, so the reader has to add it.
    EXPECT_EQ(u'\\', rightpanel::GetMusicClientFolder().back());
    // With no third text the client's own program is started, with show command 5, SW_SHOW.
    Page(u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c")});
    Page(u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c"), PageText(u"tbx%3A%2F%2Fplay%3Fid%3D1")});
    // None of these five opens anything. An empty third text is therefore not the same as a
    // missing one, which starts the client.
    for (const char16_t* target : {u"C%3A%5CWindows%5Cevil.exe", u"file%3A%2F%2F%2Fetc%2Fpasswd",
                                   u"https%3A%2F%2Fnuvaro.test", u"", u"cmd"})
        Page(u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c"), PageText(target)});
    EXPECT_EQ((std::vector<std::u16string>{u"TuneBox.exe||5", u"tbx://play?id=1||5"}), Opened());
    EXPECT_EQ(4u, khtest::LogCount(u"target refused"));
    // A child frame of the page starts nothing, whatever it names.
    const kp::web::PageCaller child{u"https://ads.example/f", false};
    kp::web::CallFromPage(Web(), u"WatchOnNuvaro", {PageText(u"t"), PageText(u"c")}, child);
    // The link has an accepted scheme, so the refusal depends on the caller and not on the target.
    kp::web::CallFromPage(Web(), u"WatchOnNuvaro",
                          {PageText(u"t"), PageText(u"c"), PageText(u"tbx%3A%2F%2Fplay%3Fid%3D2")}, child);
    EXPECT_EQ(2u, Opened().size());
    EXPECT_EQ(2u, khtest::LogCount(u"refused WatchOnNuvaro for an untrusted caller"));
    // Fewer than two texts: not the panel's call.
    Page(u"WatchOnNuvaro", {PageText(u"t")});
    // Still the two launches from the page itself, so a call with one text adds nothing.
    EXPECT_EQ(2u, Opened().size());
}

TEST(ReportTokenTableTest, NumberedPairsComeFirstThenTheMap)
{
    // There is no fixture here, so the settings are emptied by hand before and after the case.
    businesscontrol::Reset();
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_2", u"ze900002800:1111111111");
    // Slots 2 and 7 share an id on purpose: both stay in the table, and the lookup has to take the
    // lower slot.
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_7", u"ze900002800:2222222222");
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_27", u"zz000000001:3333333333");
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_5", u"zz000000001:12345");
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_map_1", u"ze900002800:4444444444");
    businesscontrol::SetRemoteConfig(u"right_panel_report_token_map_9", u"zz000000002:5555555555");
    ReportTokenTable table;
    ReportTokenMap map;
    BuildReportTokenTable(table);
    BuildReportTokenMap(map);
    EXPECT_EQ(2u, table.size()); // 27 is past the table, 5's token is not ten digits
    EXPECT_EQ(2u, map.size());
    // Three tokens exist for this id. Slot 2 wins over slot 7, and the table wins over the map's
    // 4444444444.
    EXPECT_EQ("1111111111", FindReportToken(table, map, "ze900002800"));
    // Found only in the map, which is searched when the table has no match.
    EXPECT_EQ("5555555555", FindReportToken(table, map, "zz000000002"));
    // Both entries for this id were dropped while the table was built, one for its slot and one
    // for its short token, so the answer is empty.
    EXPECT_EQ("", FindReportToken(table, map, "zz000000001"));
    // With the table emptied, the same id falls through to the map's token, which the table had
    // covered until now.
    table.clear();
    EXPECT_EQ("4444444444", FindReportToken(table, map, "ze900002800"));
    businesscontrol::Reset();
}

} // namespace
