// The WebView2 browser frame with the real engine behind its element: a page
// from a loopback server calls the bridge with any name and reads the result, a
// child frame's host-command link is held and cancelled while its web request
// goes on, child frames' loads end in reports and leave no timing entry, the
// page's own window.close() reaches the owner, a cancelled download is never
// written, a self-signed page loads only when the host's root check accepts its
// root, a browser that fails at start is a start-up failure, and crashes are paced.
// Skipped without a browser, except in CI.
#include "support/RealEngineFixture.h"
#include "web/WebkitBrowser3Fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>

namespace wv2test {
namespace {

std::string Html(const std::string& script)
{
    return "<!doctype html><meta charset=utf-8><body><script>" + script + "</script></body>";
}

class WebkitBrowser3EngineTest : public wetest::OnRealEngine<WebkitBrowser3Test>
{
protected:
    void SetUp() override
    {
        OnRealEngine::SetUp();
        if (!Ready())
            return;
        core::UseManualClock(false); // the page answers in real time
        m_main->UpdateLayout(0);
    }
    void TearDown() override
    {
        OnRealEngine::TearDown();
        webengine::SetOptions({});
    }
    void Open(const std::string& path) { OpenAt(m_server.Url(path)); }
    void OpenAt(const std::string& url) { m_browser->OpenUrl(CComBSTR(core::FromUtf8(url))); }
    // Options of the browser this test starts (before Create).
    static void UseOptions(const std::function<void(webengine::EngineOptions&)>& set)
    {
        webengine::EngineOptions options;
        set(options);
        webengine::SetOptions(options);
    }
    static std::vector<business::WebOpenUrlInfo> Reports(int nStatus, bool bChild = false)
    {
        std::vector<business::WebOpenUrlInfo> out;
        for (const auto& r : businesswebcontrol::OpenUrlReports())
            if (r.nStatus == nStatus && r.bChildFrame == bChild)
                out.push_back(r);
        return out;
    }
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(WebkitBrowser3EngineTest, APageCallsAnyNameAndGetsItsResult)
{
    m_server.Page("/page", Html("var v = window.external.GetVersion();"
                                "var h = window.external.noSuchName('x');"
                                "var c = window.external.CallHandler('GetProtocalVersion');"
                                "window.external.CallHandler('OnReady');"
                                "window.external.Report(typeof v + ':' + v + '|' + h + '|' + c);"));
    Create();
    m_owner.calls.clear();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnWebkit3JSInvoke Report"); }));
    EXPECT_TRUE(m_browser->IsPageReady());
    EXPECT_TRUE(OwnerHeard(u"OnReady"));
    ASSERT_FALSE(m_owner.firstTextArgs.empty());
    EXPECT_EQ(m_owner.firstTextArgs.back(), u"number:3105|{\"code\":-1,\"msg\":\"not found\"}|12");
}

TEST_F(WebkitBrowser3EngineTest, AChildFramesHostLinkIsHeldAndCancelled)
{
    m_server.Page("/child", Html("location.href = 'nuvaro://sso/videoid=99';"));
    m_server.Page("/page",
                  Html("document.body.insertAdjacentHTML('beforeend', \"<iframe src='/child'></iframe>\");"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return Logged(u"refused link from an untrusted frame"); }));
    EXPECT_TRUE(m_server.WasRequested("/child"));
    EXPECT_TRUE(Commands().empty());
}

TEST_F(WebkitBrowser3EngineTest, ChildFramesLoadsAndFailuresAreReportedAndLeaveNoEntry)
{
    // A hundred frames, each removed once it has loaded, then one that cannot load.
    m_server.Page("/child", Html(""));
    m_server.Page(
        "/page",
        Html("var n = 0;"
             "function next() {"
             "  var f = document.createElement('iframe');"
             "  if (n === 100) { f.src = 'http://127.0.0.1:1/x'; document.body.appendChild(f); return; }"
             "  f.onload = function () { setTimeout(function () { f.remove(); n++; next(); }, 0); };"
             "  f.src = '/child';"
             "  document.body.appendChild(f);"
             "}"
             "next();"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return !Reports(2, true).empty(); }, 60000));
    auto loaded = Reports(3, true);
    ASSERT_EQ(loaded.size(), 100u);
    EXPECT_EQ(loaded[0].strUrl, core::FromUtf8(m_server.Url("/child")));
    auto failed = Reports(2, true);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].strUrl, u"http://127.0.0.1:1/x");
    EXPECT_EQ(failed[0].nErrorCode, -312); // the engine's unsafe-port error
    EXPECT_EQ(m_browser->ChildFrameLoadCount(), 0u);
    EXPECT_FALSE(Logged(u"m_tmChildFrameBeginLoadTime not exist"));
}

TEST_F(WebkitBrowser3EngineTest, AChildFrameGoneBeforeItsLoadEndedLeavesNoEntry)
{
    // Frames whose documents never come, gone the two ways a frame goes.
    for (const char* path : {"/held1", "/held2"})
        m_server.Route(path, wetest::Response{200, "text/html", "", {}, true});
    m_server.Page("/other", Html(""));
    m_server.Page("/page", Html("var f = null;"
                                "window.addFrame = function (p) { f = document.createElement('iframe');"
                                "  f.src = p; document.body.appendChild(f); };"
                                "window.dropFrame = function () { f.remove(); };"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnNavigateComplete"); }));
    struct Case
    {
        const char* path;
        std::function<void()> drop;
    } const cases[] = {
        {"/held1", [&] { m_browser->CallPageFunction(u"dropFrame", {}); }}, // removed by the page
        {"/held2", [&] { Open("/other"); }},                                // with its page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const size_t before = Reports(2, true).size();
        m_browser->CallPageFunction(u"addFrame", {core::FromUtf8(c.path)});
        ASSERT_TRUE(wetest::PumpUntil(
            [&] { return m_server.WasRequested(c.path) && m_browser->ChildFrameLoadCount() == 1; }));
        c.drop();
        ASSERT_TRUE(wetest::PumpUntil([&] { return Reports(2, true).size() == before + 1; }));
        EXPECT_EQ(Reports(2, true).back().strUrl, core::FromUtf8(m_server.Url(c.path)));
        EXPECT_EQ(Reports(2, true).back().nErrorCode, -3);
        EXPECT_EQ(m_browser->ChildFrameLoadCount(), 0u);
    }
}

TEST_F(WebkitBrowser3EngineTest, APageClosingItselfAsksTheOwnerAndStays)
{
    m_server.Page("/page", Html("window.close(); window.external.StillHere();"));
    Create();
    m_owner.calls.clear();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnWebkit3JSInvoke StillHere"); }));
    EXPECT_TRUE(OwnerHeard(u"OnClose"));
}

TEST_F(WebkitBrowser3EngineTest, ACancelledDownloadIsNeverWritten)
{
    const std::string folder = wetest::ScratchDir("wv2downloads");
    UseOptions([&](webengine::EngineOptions& o) { o.downloadFolder = folder; });
    for (const char* name : {"a.bin", "b.bin"})
        m_server.Route(
            std::string("/") + name,
            wetest::Response{200, "application/octet-stream", std::string("content of ") + name, {}});
    m_server.Page("/page", Html("window.fetchFile = function (p) { var a = document.createElement('a');"
                                "a.href = p; a.download = ''; document.body.appendChild(a); a.click(); };"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnNavigateComplete"); }));

    m_owner.downloadCancel = 1;
    m_browser->CallPageFunction(u"fetchFile", {u"/a.bin"});
    ASSERT_TRUE(wetest::PumpUntil([&] { return Logged(u"download cancelled by the host"); }));
    EXPECT_TRUE(OwnerHeard(u"OnDownloadStarting " + core::FromUtf8(m_server.Url("/a.bin")) + u" " +
                           core::FromUtf8(folder + "/a.bin")));
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    // Let through, the next one lands in the folder, and only it.
    m_owner.downloadCancel = 0;
    m_browser->CallPageFunction(u"fetchFile", {u"/b.bin"});
    ASSERT_TRUE(wetest::PumpUntil([&] { return Logged(u"download saved"); }));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"b.bin"});
    EXPECT_EQ(ReadFile(folder + "/b.bin"), "content of b.bin");
}

TEST_F(WebkitBrowser3EngineTest, ASelfSignedPageLoadsOnlyWhenTheHostTrustsItsRoot)
{
    std::string dir = wetest::ScratchDir("wv2certs");
    std::ofstream(dir + "/index.html") << Html("window.external.Secure()");
    bool ok =
        wetest::Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", dir + "/self.key", "-out", dir + "/self.crt", "-days", "30",
                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!ok) {
        if (wetest::IsCi())
            FAIL() << "openssl is needed";
        GTEST_SKIP() << "openssl missing";
    }
    const std::string pem = ReadFile(dir + "/self.crt");
    wetest::TlsServer self;
    ASSERT_TRUE(self.Start(dir, dir + "/self.crt", dir + "/self.key"));
    Create();

    // Refused: the root reached the check, and nothing of the page ran.
    OpenAt(self.Url("/index.html"));
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnNavigateError"); }));
    EXPECT_EQ(m_browser->GetCertErrorCode(), -202);
    EXPECT_TRUE(Logged(u"cert error, verify failed"));
    EXPECT_EQ(webview2control::ValidatedPems(), std::vector<std::string>{pem});
    EXPECT_FALSE(OwnerHeard(u"OnWebkit3JSInvoke Secure"));

    // Accepted: the same page loads and runs.
    webview2control::Values values = webview2control::GetValues();
    values.trustedRootPems = {pem};
    webview2control::SetValues(values);
    m_owner.calls.clear();
    OpenAt(self.Url("/index.html"));
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnWebkit3JSInvoke Secure"); }));
    EXPECT_TRUE(Logged(u"cert error, local verify pass"));
    EXPECT_FALSE(OwnerHeard(u"OnNavigateError"));
    EXPECT_EQ(m_browser->GetCertErrorCode(), 0);
}

TEST_F(WebkitBrowser3EngineTest, ABrowserThatFailsAtStartIsAStartUpFailure)
{
    const std::string fake = wetest::ScratchDir("wv2fakebrowser") + "/browser";
    std::ofstream(fake) << "#!/bin/sh\nexit 3\n";
    chmod(fake.c_str(), 0755);
    UseOptions([&](webengine::EngineOptions& o) { o.browser = fake; });
    webview2control::Values values = webview2control::GetValues();
    values.installed = {{0, u"", u"120.0.1"}, {1, u"", u"121.0.1"}};
    webview2control::SetValues(values);
    m_server.Page("/page", Html("window.external.OnReady();"));
    Create();
    Open("/page");
    // The first failure retries with the other runtime, which starts the browser again;
    // the second one is reported to the owner.
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnInitFailed"); }));
    auto failures = Reports(1);
    ASSERT_EQ(failures.size(), 2u);
    for (const auto& r : failures)
        EXPECT_EQ(r.nErrorCode, 1) << "failed before anything loaded";
    EXPECT_TRUE(Logged(u"retry init webview2 type suc [1]"));
    EXPECT_EQ(State().reloads, 1);
    EXPECT_TRUE(Shown(u"frmErrorImg"));
    EXPECT_TRUE(Shown(u"frmErrorRetryBtn"));
    EXPECT_FALSE(Shown(u"frmLoadingIcon"));
    EXPECT_EQ(std::count_if(m_owner.calls.begin(), m_owner.calls.end(),
                            [](const std::u16string& c) { return c.rfind(u"OnInitFailed", 0) == 0; }),
              1);
}

TEST_F(WebkitBrowser3EngineTest, CrashesArePacedAndTheThirdStaysDown)
{
    // One pacing interval for all three crashes, however slow the machine is.
    businesscontrol::SetRemoteConfig(u"pc_min_time_crash_WebView2", u"600000");
    m_server.Page("/page", Html("window.external.OnReady();"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); }));
    // With the default limit of one: the first crash reopens; the second switches the
    // sandbox off and reopens; the third shows the error part and stays down.
    struct Step
    {
        int reopen;
        int sandboxOffs;
    } const steps[] = {{1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); })) << "reopened";
        Web()->put_url(CComBSTR(u"chrome://crash"));
        ASSERT_TRUE(wetest::PumpUntil([&] { return Reports(5).size() == i + 1; }));
        EXPECT_EQ(Reports(5).back().llLoadTime, steps[i].reopen);
        EXPECT_EQ(m_browser->GetCrashCount(), static_cast<int>(i + 1));
        EXPECT_EQ(webview2control::SandboxDisableCalls(), steps[i].sandboxOffs);
        EXPECT_EQ(State().sandboxDisabled, steps[i].sandboxOffs ? TRUE : FALSE);
    }
    EXPECT_TRUE(Shown(u"frmErrorImg"));
    EXPECT_FALSE(m_browser->IsPageReady());
    // Opening the page again brings it back, and no crash came meanwhile.
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); }));
    EXPECT_EQ(Reports(5).size(), std::size(steps));
}

} // namespace
} // namespace wv2test
