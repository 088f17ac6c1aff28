// The cinema's right panel on the real browser engine, in both browser kinds:
// the brief page comes from the demo host's loopback site, reports ready
// through the page bridge, its "watch" call reaches the host as a command, full
// screen moves it into the side panel and back without a reload, and closing
// the player leaves the blank page. The white list names none of these pages:
// the panel trusts the page it opened, its handlers, notices and links, until
// the page moves to another origin. Skipped without a browser, except in CI.
#include "e2e/CinemaFixture.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWebControl.h"
#include "BusinessServices/BusinessWebView2Control.h"
#include "DemoWeb/DemoWebSite.h"
#include "HostApi/HostApiControl.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "kp/KPWeb.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "support/RealEngineFixture.h"
#include "webengine/WebEngine.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <memory>

namespace e2e {
namespace {

// The parameter: the right panel uses the WebView2 view.
class CinemaRightPanelTest : public wetest::OnRealEngine<CinemaTest>,
                             public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        OnRealEngine::SetUp();
        if (!Ready())
            return;
        businesswebcontrol::SetWhiteList({u"nuvaro.test"}); // no page of this test is on it
        webview2control::Values values;
        values.installed = {{0, u"", u"120.0.1"}};
        values.bRightPanelUseWebView2 = GetParam();
        webview2control::SetValues(values);
        // The site serves a brief page per programme of the fixture's channel
        // and points the brief-page setting at itself (no poster folder: no posters).
        m_pSite = std::make_unique<demoweb::CDemoWebSite>("");
        std::string error;
        ASSERT_TRUE(m_pSite->Start(&error)) << error;
        // The side button's pictures as the host's resource pack sizes them.
        for (const char16_t* side : {u"right", u"left"})
            for (const char16_t* look : {u"_normal.svg", u"_hover.svg", u"_click.svg"})
                kp::SetImageSize(std::u16string(u"platformres:side_btn\\") + side + look, SIZE{24, 64});
        m_pSite->Server().TakeServed();
    }
    void OpenRoom()
    {
        Open(u"roomid=101");
        Pump();
        BOOL bCreated = FALSE;
        ASSERT_EQ(S_OK, m_spModel->IsPlayerCreated(&bCreated));
        ASSERT_TRUE(bCreated);
    }
    void TearDown() override
    {
        OnRealEngine::TearDown();
        businesswebcontrol::SetWhiteList({});
        webview2control::Reset();
        if (m_pSite)
            m_pSite->Stop();
    }
    // Calls a function of the right panel's page, in either kind.
    static void CallPage(const char16_t* function)
    {
        CComVariant result;
        if (CComQIPtr<IKPWebControl> spControl{Web()})
            spControl->CallPageFunction(CComBSTR(function), 0, nullptr, &result);
        else if (CComQIPtr<IKPWebkit3> spView{Web()})
            spView->CallJSFunction(CComBSTR(function), 0, nullptr, &result);
    }

    // The right panel's web element, wherever its frame is now.
    static IKPElement* Web()
    {
        for (auto& w : kp::inspect::Windows())
            if (auto frame = kp::inspect::FindByName(w, u"RightPanelBrowserFrameBrowser"))
                for (auto& child : kp::inspect::Children(frame))
                    if (kp::web::IsWebElement(child))
                        return child;
        return nullptr;
    }
    static CComPtr<IKPElement> WindowWith(std::u16string_view name)
    {
        for (auto& w : kp::inspect::Windows())
            if (kp::inspect::FindByName(w, name))
                return CComPtr<IKPElement>(w.p);
        return nullptr;
    }
    // How often the brief page was fetched from the site since the last call.
    size_t BriefPagesServed()
    {
        size_t n = 0;
        for (const auto& served : m_pSite->Server().TakeServed())
            n += served.target.rfind(demoweb::kBriefPath, 0) == 0;
        return n;
    }
    // The URL commands the host's web API object was given, then those the host shell ran.
    static std::vector<std::u16string> HostCommands()
    {
        std::vector<std::u16string> commands = hostapicontrol::RecordedCommandUrls();
        for (const auto& c : hostshell::RecordedCommands())
            commands.push_back(c.text);
        return commands;
    }
    static size_t CommandsWith(std::u16string_view part)
    {
        size_t n = 0;
        for (const auto& command : HostCommands())
            n += command.find(part) != std::u16string::npos;
        return n;
    }
    std::string BriefUrl() const { return m_pSite->BriefPageUrl() + "?vid=va&targetid=tgt_101&roomId=101"; }
    // Real time for the engine, host time for the cinema's timers.
    static bool PumpUntil(const std::function<bool()>& pred)
    {
        return wetest::PumpUntil([&] {
            Pump();
            return pred();
        });
    }

    std::unique_ptr<demoweb::CDemoWebSite> m_pSite;
};

TEST_P(CinemaRightPanelTest, TheBriefPageLoadsCallsTheHostMovesToTheSidePanelAndEndsBlank)
{
    OpenRoom();
    ASSERT_TRUE(Web());
    // The page opened on the play session comes from the loopback site and says it is ready.
    ASSERT_TRUE(
        PumpUntil([] { return khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]OnReady") > 0; }));
    EXPECT_EQ(core::FromUtf8(BriefUrl()), kp::web::State(Web()).url);
    EXPECT_EQ(1u, BriefPagesServed());
    EXPECT_EQ(1u, khtest::LogCount(u"curvid=va"));
    const size_t nNavigations = kp::web::State(Web()).navigations.size();
    // Ready at the load check: no reopen.
    Advance(15000);
    EXPECT_EQ(0u, khtest::LogCount(u"retry time"));

    // Watching the programme from the page: the global "play" handler hands the host its command.
    CallPage(u"watchProgramme");
    const std::u16string kWatch = u"nuvaro://sso/videoid=va&start=0&cid=ca&vid=va";
    ASSERT_TRUE(PumpUntil([&] {
        auto commands = HostCommands();
        return std::find(commands.begin(), commands.end(), kWatch) != commands.end();
    })) << testing::PrintToString(HostCommands());

    // Full screen: the page's frame goes into the side panel, which the side button slides in.
    Advance(1000); // the side panel is made on the player's timer
    IKinohallCtrl* pCtrl = NU_GetKinohallMediaCtrl();
    ASSERT_TRUE(pCtrl);
    ASSERT_EQ(S_OK, pCtrl->ExecCommand(11302));
    Pump();
    CComPtr<IKPElement> spSide = WindowWith(u"RightPanelDlg");
    ASSERT_TRUE(spSide);
    EXPECT_TRUE(kp::inspect::FindByName(spSide, u"RightPanelBrowserFrameBrowser"));
    // The pointer over the picture brings the side button.
    khtest::KPTestDriver player(WindowWith(u"PlayerAreaContainer"));
    ASSERT_TRUE(player.Move(u"PlayerAreaContainer"));
    CComPtr<IKPElement> spButtonWnd = WindowWith(u"RightSlideButton");
    ASSERT_TRUE(spButtonWnd);
    EXPECT_TRUE(kp::inspect::Describe(spButtonWnd).visible);
    khtest::KPTestDriver button(spButtonWnd);
    ASSERT_TRUE(button.Click(u"RightSlideButton"));
    EXPECT_TRUE(::IsWindowVisible(kp::inspect::Describe(spSide).hwnd));
    // Back to the window: the frame returns to the player.
    ASSERT_EQ(S_OK, pCtrl->ExecCommand(11303));
    Pump();
    EXPECT_FALSE(kp::inspect::FindByName(spSide, u"RightPanelBrowserFrameBrowser"));
    ASSERT_TRUE(Web());
    // The page lived through both moves: it answers a second watch, and there
    // was no navigation, no fetch, no second ready call.
    CallPage(u"watchProgramme");
    ASSERT_TRUE(PumpUntil([&] {
        auto commands = HostCommands();
        return std::count(commands.begin(), commands.end(), kWatch) == 2;
    })) << testing::PrintToString(HostCommands());
    EXPECT_EQ(nNavigations, kp::web::State(Web()).navigations.size());
    EXPECT_EQ(0u, BriefPagesServed());
    EXPECT_EQ(1u, khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]OnReady"));

    // Closing the player leaves the blank page.
    ASSERT_EQ(S_OK, m_spModel->ClosePlayer());
    EXPECT_TRUE(PumpUntil([] { return Web() && kp::web::State(Web()).url == u"about:blank"; }))
        << core::ToUtf8(kp::web::State(Web()).url);
}

// A brief page of its own: it asks the global handler table, subscribes to a
// host notice and hears it, plays and follows a host link, none of it on the
// white list. Moved on to another origin, the same calls get nothing.
TEST_P(CinemaRightPanelTest, TheBriefPageItOpenedIsServedOffTheWhiteListUntilItMovesToAnotherOrigin)
{
    wetest::LoopbackServer elsewhere; // another origin: another port
    const std::string script = R"JS(
        function tell(t) { new Image().src = '/report?' + encodeURIComponent(t); }
        function call(name, args) {
          try {
            var v = window.external[name].apply(window.external, args);
            return v === undefined ? 'undefined' : String(v);
          } catch (e) { return '!' + e.name; }
        }
        window.Nuvaro_OnObserve = function (name, value) { tell(TAG + ' heard ' + name + ' ' + value); };
        tell(TAG + ' system ' + (call('CallHandler', ['getSystemInfo', '{}']).indexOf('deviceUuid') >= 0));
        tell(TAG + ' observe ' + call('AddObserver', ['OnLoginStatusChange']));
        call('CallHandler', ['play', '{"expansion":"videoid=' + TAG + '","vid":"' + TAG + '"}']);
        call('CallHandler', ['OnReady', '']);
        tell(TAG + ' done');
        function follow() { location.href = 'nuvaro://sso/videoid=' + TAG + '-link'; }
    )JS";
    auto page = [&](const std::string& tag, const std::string& extra) {
        return "<!doctype html><meta charset=utf-8><body><script>var TAG = '" + tag + "';" + script + extra +
               "</script></body>";
    };
    elsewhere.Page("/moved", page("moved", ""));
    m_server.Page("/brief?vid=va&targetid=tgt_101&roomId=101",
                  page("brief", "function move() { location.href = '" + elsewhere.Url("/moved") + "'; }"));
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", core::FromUtf8(m_server.Url("/brief")));
    hostapicontrol::ResetHostWebApi(); // no command of an earlier case
    // The page's reports come as requests of their own, in any order.
    auto told = [](const wetest::LoopbackServer& server, const std::string& text) {
        return PumpUntil([&] {
            for (const auto& target : server.Requests())
                if (target == "/report?" + text)
                    return true;
            return false;
        });
    };
    OpenRoom();
    ASSERT_TRUE(told(m_server, "brief%20done")) << testing::PrintToString(m_server.Requests());
    EXPECT_TRUE(told(m_server, "brief%20system%20true"));
    EXPECT_TRUE(told(m_server, "brief%20observe%20true"));
    hostapicontrol::Publish(u"OnLoginStatusChange", u"1");
    EXPECT_TRUE(told(m_server, "brief%20heard%20OnLoginStatusChange%201"));
    EXPECT_EQ(1u, CommandsWith(u"videoid=brief&"));
    CallPage(u"follow");
    EXPECT_TRUE(PumpUntil([] { return CommandsWith(u"nuvaro://sso/videoid=brief-link") == 1; }))
        << testing::PrintToString(HostCommands());

    // The page moves on: the same view, the same calls, another origin.
    logwriter::ClearLines();
    CallPage(u"move");
    ASSERT_TRUE(told(elsewhere, "moved%20done"));
    EXPECT_TRUE(told(elsewhere, "moved%20system%20false"));
    EXPECT_TRUE(told(elsewhere, "moved%20observe%20false"));
    CallPage(u"follow");
    ASSERT_TRUE(PumpUntil([] { return khtest::LogCount(u"refused link from an untrusted frame") > 0; }));
    EXPECT_EQ(0u, CommandsWith(u"videoid=moved"));
    EXPECT_EQ(1u, hostapicontrol::SubscriberCount(u"OnLoginStatusChange")); // the brief page's, from before
}

INSTANTIATE_TEST_SUITE_P(BothKinds, CinemaRightPanelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WebView2" : "Legacy";
                         });

} // namespace
} // namespace e2e
