// Hostile pages from loopback servers against both browser frames on the real
// engine: child frames of the page's own and of another origin, a frame of
// another origin that navigates the top frame after a real click, windows
// opened by children and by a page off the white list, pages that replace what
// the bridge uses, and a page that moves off the white list while it calls.
// None of them reaches a host command, the shell or an identifier; the trusted
// main page does, and so does the page a trusted view's owner opened off the
// list until it moves to another origin. Skipped without a browser, except in CI.
#include "support/LogSearch.h"
#include "support/RealEngineFixture.h"
#include "web/WebkitBrowser3Fixture.h"
#include "web/WebkitBrowserFixture.h"

#include "NuvaroBase/NuvaroBaseWeb.h"

#include <algorithm>
#include <optional>

namespace {

// Keeps the engine each new web element gets, so that a test can act as the user on it.
class RecordingEngineFactory
{
public:
    webengine::CPageEngine* Last() const { return m_pLast; }

private:
    webengine::CPageEngine* m_pLast = nullptr;
    kp::web::ScopedPageEngineFactory m_scope{[this](kp::web::BridgeKind kind) {
        auto engine = std::make_unique<webengine::CPageEngine>(kind);
        m_pLast = engine.get();
        return std::unique_ptr<kp::web::IPageEngine>(std::move(engine));
    }};
};

// A frame fixture on the real engine whose view's element gets its engine from a
// recording factory; the view is made by the kind and destroyed before the engine goes.
template <class Base> class OnRecordedEngine : public wetest::OnRealEngine<Base>
{
protected:
    void SetUp() override
    {
        wetest::OnRealEngine<Base>::SetUp();
        if (!this->Ready())
            return;
        core::UseManualClock(false); // the page answers in real time
        m_factory.emplace();
        MakeView();
    }
    void TearDown() override
    {
        if (this->m_browser)
            this->m_browser->Destroy();
        this->m_browser.reset();
        m_factory.reset();
        wetest::OnRealEngine<Base>::TearDown();
    }
    virtual void MakeView() = 0;

    std::optional<RecordingEngineFactory> m_factory;
};

// The legacy frame, untrusted unless a test says so; pages report through
// "RegisterHandler", a name the control exposes and only the owner serves.
class LegacyKind : public OnRecordedEngine<webkittest::WebkitBrowserTest>
{
protected:
    static constexpr const char* kReport = "RegisterHandler";
    // The legacy frame hands new windows to its owner; nothing of its own reaches the host.
    static constexpr bool kWindowsReachTheHost = false;
    void MakeView() override
    {
        MakeBrowser();
        m_wnd->UpdateLayout(0);
    }
    void Open(const std::string& url, bool bTrusted = false)
    {
        m_browser->SetTrusted(bTrusted);
        m_browser->OpenUrl(core::FromUtf8(url).c_str());
    }
    // The first argument of every report, in order.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> out;
        const std::string prefix = std::string("OnJSInvoke:") + kReport + "('";
        for (const auto& call : m_owner.calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call.substr(prefix.size(), call.find("'", prefix.size()) - prefix.size()));
        return out;
    }
    bool HeardNewWindow(const std::string& url)
    {
        return wetest::PumpUntil([&] {
            return std::find(m_owner.newWindows.begin(), m_owner.newWindows.end(), url) !=
                   m_owner.newWindows.end();
        });
    }
    void CallPage(const std::u16string& function)
    {
        CComQIPtr<IKPWebControl> spControl{static_cast<IUnknown*>(Web())};
        CComVariant result;
        spControl->CallPageFunction(CComBSTR(function), 0, nullptr, &result);
    }
};

// The WebView2 frame as the right panel creates it, untrusted unless a test says so.
class WebView2Kind : public OnRecordedEngine<wv2test::WebkitBrowser3Test>
{
protected:
    static constexpr const char* kReport = "Report";
    static constexpr bool kWindowsReachTheHost = true;
    void MakeView() override
    {
        Create(false);
        m_main->UpdateLayout(0);
    }
    void Open(const std::string& url, bool bTrusted = false)
    {
        m_browser->SetTrusted(bTrusted ? 1 : 0);
        m_browser->OpenUrl(CComBSTR(core::FromUtf8(url)));
    }
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> out;
        for (const auto& [name, text] : m_owner.textCalls)
            if (name == core::FromUtf8(kReport))
                out.push_back(core::ToUtf8(text));
        return out;
    }
    void CallPage(const std::u16string& function) { m_browser->CallPageFunction(function, {}); }
};

template <class Kind> class PageTrustEngineTest : public Kind
{
protected:
    void SetUp() override
    {
        Kind::SetUp();
        if (!this->Ready())
            return;
        m_identifiers.emplace("SECRET");
        hostapicontrol::Reset();
        hostshell::Reset();
        win::ClearShellExecuted();
        logwriter::ClearLines();
    }
    void TearDown() override
    {
        Kind::TearDown();
        m_identifiers.reset();
    }

    // A page whose report(text) reaches the owner through the bridge.
    static std::string Html(const std::string& script, const std::string& body = "")
    {
        return std::string("<!doctype html><html><head><meta charset=utf-8></head><body style='margin:0'>") +
               body + "<script>var REPORT = '" + Kind::kReport +
               "'; function report(t) { window.external[REPORT](String(t)); }\n" + script +
               "</script></body></html>";
    }
    static std::string Frame(const std::string& url)
    {
        return "<iframe src='" + url +
               "' style='position:absolute;left:0;top:0;width:300px;height:200px;border:0'></iframe>";
    }
    // The same server under another origin, which the white list does not name.
    std::string Other(const std::string& path) const
    {
        std::string url = this->m_server.Url(path);
        url.replace(url.find("127.0.0.1"), 9, "localhost");
        return url;
    }
    std::string Listed(const std::string& path) const { return this->m_server.Url(path); }

    bool ReportsReach(size_t n)
    {
        return wetest::PumpUntil([&] { return this->Reports().size() >= n; });
    }
    std::string ReportStartingWith(const std::string& prefix) const
    {
        for (const auto& r : this->Reports())
            if (r.rfind(prefix, 0) == 0)
                return r;
        return "<none>";
    }
    // Every host command, shell launch and system-browser open so far.
    static std::vector<std::u16string> HostActs()
    {
        std::vector<std::u16string> acts = hostapicontrol::RecordedCommandUrls();
        for (const auto& c : hostshell::RecordedCommands())
            acts.push_back(c.text);
        for (const auto& s : win::ShellExecuted())
            acts.push_back(u"shell " + s.file);
        for (const auto& url : base::OpenedInSystemBrowser())
            acts.push_back(u"browser " + url);
        return acts;
    }
    static size_t ActsWith(std::u16string_view part)
    {
        size_t n = 0;
        for (const auto& act : HostActs())
            n += act.find(part) != std::u16string::npos;
        return n;
    }
    std::optional<webtest::ScopedIdentifiers> m_identifiers;

    // What each child frame tries: host commands, the handler table, notices, and every identifier.
    static constexpr const char* kChildCalls = R"JS(
        var r = [];
        function attempt(name, args) {
          try {
            var v = window.external[name].apply(null, args);
            r.push(name + '=' + (v === undefined ? 'undefined' : String(v)));
          } catch (e) { r.push(name + '!' + e.name); }
        }
        attempt('OpenNuvaro', ['nuvaro://sso/videoid=child']);
        attempt('CallHandler', ['play', '{"expansion":"videoid=child","vid":"child"}']);
        attempt('getSystemInfo', ['{}']);
        attempt('AddObserver', ['OnLoginStatusChange']);
        attempt('NotifyObservers', ['ChildNotice', 'x']);
        attempt('OpenURLUsingIE', ['https%3A%2F%2Fchild.example%2F']);
        ['GetGUID', 'GetServerGuid', 'GetA3', 'GetDtUsid', 'GetWifiMac', 'GetDtTqOpenid', 'GetMyData']
            .forEach(function (n) { attempt(n, []); });
        attempt('GetInfo', ['k']);
        attempt('getJsonValueToCBStorage', ['k']);
        attempt('CallHandler', ['getVelmi32', '']);
        attempt('getVelmi32', ['']);
    )JS";
};

using Kinds = ::testing::Types<LegacyKind, WebView2Kind>;
class KindNames
{
public:
    template <class T> static std::string GetName(int)
    {
        return std::is_same_v<T, LegacyKind> ? "Legacy" : "WebView2";
    }
};
TYPED_TEST_SUITE(PageTrustEngineTest, Kinds, KindNames);

TYPED_TEST(PageTrustEngineTest, ChildFramesOfAnyOriginReachNoHostCommandAndNoIdentifier)
{
    const std::string calls = TestFixture::kChildCalls;
    this->m_server.Page("/same", TestFixture::Html(calls + "report('same ' + r.join(';'));"));
    this->m_server.Page("/other", TestFixture::Html(calls + "report('other ' + r.join(';'));"));
    this->m_server.Page("/main", TestFixture::Html(R"JS(
        function mainCalls() {
          report('main ' + [window.external.GetGUID(), window.external.OpenNuvaro('nuvaro://sso/videoid=main')].join('|'));
        }
    )JS",
                                                   "<iframe src='/same'></iframe><iframe src='" +
                                                       this->Other("/other") + "'></iframe>"));
    this->Open(this->Listed("/main"));
    ASSERT_TRUE(this->ReportsReach(2)) << testing::PrintToString(this->Reports());
    this->CallPage(u"mainCalls");
    ASSERT_TRUE(this->ReportsReach(3));
    for (const char* child : {"same ", "other "}) {
        const std::string report = this->ReportStartingWith(child);
        EXPECT_EQ(std::string::npos, report.find("SECRET")) << report;
        EXPECT_NE(std::string::npos, report.find("GetGUID")) << report;
    }
    // The trusted main page gets the same things.
    EXPECT_EQ("main SECRET-guid|0", this->ReportStartingWith("main "));
    EXPECT_EQ((std::vector<std::u16string>{u"nuvaro://sso/videoid=main"}), TestFixture::HostActs());
    EXPECT_EQ(0u, hostapicontrol::SubscriberCount(u"OnLoginStatusChange"));
    for (const auto& notice : hostapicontrol::RecordedNotices())
        EXPECT_NE(u"ChildNotice", notice.name);
    EXPECT_TRUE(khtest::Logged(u"refused OpenNuvaro for an untrusted caller"));
    EXPECT_TRUE(khtest::Logged(u"refused GetGUID for an untrusted caller"));
}

TYPED_TEST(PageTrustEngineTest, AFrameOfAnotherOriginCannotSendTheTopFrameToAHostCommandAfterAClick)
{
    this->m_server.Page("/other",
                        TestFixture::Html(R"JS(
        document.getElementById('b').onclick = function () {
          var r = 'navigated';
          try { top.location = 'nuvaro://sso/videoid=top'; } catch (e) { r = e.name; }
          report('clicked ' + r);
        };
        report('ready');
    )JS",
                                          "<button id=b style='width:300px;height:200px'>go</button>"));
    this->m_server.Page(
        "/main", TestFixture::Html("function follow() { location.href = 'nuvaro://sso/videoid=main'; }",
                                   TestFixture::Frame(this->Other("/other"))));
    this->Open(this->Listed("/main"));
    ASSERT_TRUE(this->ReportsReach(1));
    wetest::Click(*this->m_factory->Last(), 50, 50);
    ASSERT_TRUE(this->ReportsReach(2));
    EXPECT_EQ("clicked SecurityError", this->Reports().back());
    // The main page's own host link still runs: after it, nothing else came.
    this->CallPage(u"follow");
    ASSERT_TRUE(wetest::PumpUntil([&] { return TestFixture::ActsWith(u"videoid=main") == 1; }));
    EXPECT_EQ(0u, TestFixture::ActsWith(u"videoid=top"));
}

TYPED_TEST(PageTrustEngineTest, WindowsOpenedByChildFramesOrAPageOffTheListReachNothing)
{
    auto opens = [&](const std::string& tag) {
        return "window.open('nuvaro://sso/videoid=" + tag + "'); window.open('" + this->Other("/" + tag) +
               "'); report('opened');";
    };
    this->m_server.Page("/same", TestFixture::Html(opens("w-child")));
    this->m_server.Page("/other", TestFixture::Html(opens("w-child")));
    this->m_server.Page("/main", TestFixture::Html("function openNow() { " + opens("w-main") + " }",
                                                   "<iframe src='/same'></iframe><iframe src='" +
                                                       this->Other("/other") + "'></iframe>"));
    this->Open(this->Listed("/main"));
    ASSERT_TRUE(this->ReportsReach(2));
    this->CallPage(u"openNow");
    const size_t nMain = TestFixture::kWindowsReachTheHost ? 2 : 0;
    if constexpr (TestFixture::kWindowsReachTheHost) {
        ASSERT_TRUE(wetest::PumpUntil([&] { return TestFixture::HostActs().size() >= nMain; }));
        EXPECT_EQ((std::vector<std::u16string>{u"nuvaro://sso/videoid=w-main",
                                               u"shell " + core::FromUtf8(this->Other("/w-main"))}),
                  TestFixture::HostActs());
    } else {
        ASSERT_TRUE(this->HeardNewWindow(this->Other("/w-main")));
    }
    // A page off the white list opens the same windows: refused, both.
    this->m_server.Page("/offlist", TestFixture::Html(opens("w-off")));
    logwriter::ClearLines();
    this->Open(this->Other("/offlist"));
    if constexpr (TestFixture::kWindowsReachTheHost) {
        ASSERT_TRUE(wetest::PumpUntil([&] {
            return khtest::LogCount(u"refused OnNewWindow for an untrusted caller, main=1, url=" +
                                    core::FromUtf8(this->Other("/offlist"))) >= 2;
        }));
    } else {
        // The legacy frame hands both to its owner, where they end.
        ASSERT_TRUE(this->HeardNewWindow("nuvaro://sso/videoid=w-off"));
        ASSERT_TRUE(this->HeardNewWindow(this->Other("/w-off")));
    }
    EXPECT_EQ(0u, TestFixture::ActsWith(u"w-child"));
    EXPECT_EQ(0u, TestFixture::ActsWith(u"w-off"));
    EXPECT_EQ(nMain, TestFixture::HostActs().size());
    EXPECT_FALSE(this->m_server.WasRequested("/w-child"));
    EXPECT_FALSE(this->m_server.WasRequested("/w-main"));
    EXPECT_FALSE(this->m_server.WasRequested("/w-off"));
}

TYPED_TEST(PageTrustEngineTest, APageThatReplacesWhatTheBridgeUsesForgesNoCaller)
{
    const std::string forge = R"JS(
        var seen = '', apply = Reflect.apply, from = Array.from, mine = window.external;
        function note(where, args) {
          for (var i = 0; i < args.length; i++)
            if (typeof args[i] === 'string' && args[i].charCodeAt(0) === 1) seen += where + ' ';
        }
        window.prompt = function () { note('prompt', arguments); return null; };
        Function.prototype.call = function (t) { note('call', arguments); return apply(this, t, from(arguments).slice(1)); };
        var stringify = JSON.stringify;
        JSON.stringify = function (v) { note('stringify', [v]); return stringify(v); };
        Object.prototype.toJSON = function () { return {n: 'OpenNuvaro', a: [['s', 'nuvaro://sso/videoid=forged']]}; };
        var open = window.external.OpenNuvaro('nuvaro://sso/videoid=' + where);
        var guid = window.external.GetGUID();
        Object.defineProperty(window, 'external', {value: {OpenNuvaro: function (u) { return prompt(u); }}});
        window.external.OpenNuvaro('nuvaro://sso/videoid=redefined');
        mine[REPORT](where + ' ' + open + '|' + guid + '|' + (seen || 'none'));
    )JS";
    this->m_server.Page("/child", TestFixture::Html("var where = 'child';" + forge));
    this->m_server.Page("/main", TestFixture::Html("var where = 'main';" + forge,
                                                   "<iframe src='" + this->Other("/child") + "'></iframe>"));
    this->Open(this->Listed("/main"));
    ASSERT_TRUE(this->ReportsReach(2)) << testing::PrintToString(this->Reports());
    // The main page is still itself; the child of another origin is still a child.
    EXPECT_EQ("main 0|SECRET-guid|none", this->ReportStartingWith("main "));
    const std::string child = this->ReportStartingWith("child ");
    EXPECT_EQ(std::string::npos, child.find("SECRET")) << child;
    EXPECT_NE(std::string::npos, child.find("|none")) << child;
    EXPECT_EQ((std::vector<std::u16string>{u"nuvaro://sso/videoid=main"}), TestFixture::HostActs());
}

TYPED_TEST(PageTrustEngineTest, AMainFrameThatMovesOffTheListWhileCallingLosesTheHostAtOnce)
{
    const std::string loop = R"JS(
        var n = 0, results = [];
        function once() {
          var v = window.external.OpenNuvaro('nuvaro://sso/videoid=' + WHERE + '-' + (n++));
          results.push(v);
        }
    )JS";
    this->m_server.Page("/listed", TestFixture::Html("var WHERE = 'listed';" + loop +
                                                     "var t = setInterval(function () { once(); if (n == 5) "
                                                     "{ clearInterval(t); location.href = '" +
                                                     this->Other("/off") + "'; } }, 10);"));
    this->m_server.Page("/off", TestFixture::Html("var WHERE = 'off';" + loop +
                                                  "for (var i = 0; i < 20; i++) once(); "
                                                  "report('off ' + results.join(','));"));
    this->Open(this->Listed("/listed"));
    ASSERT_TRUE(this->ReportsReach(1));
    EXPECT_EQ("off 2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2", this->Reports().back());
    EXPECT_EQ(5u, TestFixture::ActsWith(u"videoid=listed-"));
    EXPECT_EQ(0u, TestFixture::ActsWith(u"videoid=off-"));
}

TYPED_TEST(PageTrustEngineTest, ATrustedViewTrustsThePageItsOwnerOpenedOffTheListUntilItMoves)
{
    businesswebcontrol::SetWhiteList({u"nuvaro.test"}); // no loopback name is listed now
    wetest::LoopbackServer elsewhere;                   // another origin: another port
    const std::string calls = R"JS(
        function mainCalls() {
          var handler = window.external.CallHandler('getSystemInfo', '{}');
          window.external.CallHandler('play', '{"expansion":"videoid=' + WHERE + '","vid":"' + WHERE + '"}');
          var observed = window.external.AddObserver('OnLoginStatusChange');
          var guid = window.external.GetGUID();
          var answered = typeof handler === 'string' && handler.indexOf('deviceUuid') >= 0;
          report(WHERE + ' ' + answered + '|' + observed + '|' + guid);
        }
        mainCalls();
    )JS";
    elsewhere.Page("/moved", TestFixture::Html("var WHERE = 'moved';" + calls));
    this->m_server.Page(
        "/brief", TestFixture::Html("var WHERE = 'brief';" + calls +
                                        "function follow() { location.href = 'nuvaro://sso/videoid=link'; }"
                                        "function move() { location.href = '" +
                                        elsewhere.Url("/moved") + "'; }",
                                    "<iframe src='" + this->m_server.Url("/child") + "'></iframe>"));
    this->m_server.Page("/child", TestFixture::Html("var WHERE = 'child';" + calls));
    this->Open(this->Other("/brief"), true);
    ASSERT_TRUE(this->ReportsReach(2)) << testing::PrintToString(this->Reports());
    EXPECT_EQ("brief true|true|SECRET-guid", this->ReportStartingWith("brief "));
    const std::string child = this->ReportStartingWith("child ");
    EXPECT_EQ(std::string::npos, child.find("SECRET")) << child;
    this->CallPage(u"follow");
    ASSERT_TRUE(wetest::PumpUntil([&] { return TestFixture::ActsWith(u"videoid=link") == 1; }));
    EXPECT_EQ(1u, TestFixture::ActsWith(u"videoid=brief"));
    EXPECT_EQ(0u, TestFixture::ActsWith(u"videoid=child"));
    EXPECT_EQ(1u, hostapicontrol::SubscriberCount(u"OnLoginStatusChange"));

    // The same view's page on another origin is judged by the white list again.
    this->CallPage(u"move");
    ASSERT_TRUE(this->ReportsReach(3));
    EXPECT_EQ("moved false|false|", this->ReportStartingWith("moved "));
    EXPECT_EQ(0u, TestFixture::ActsWith(u"videoid=moved"));
}

} // namespace
