// The WebView2 browser frame with the real engine behind its element: a page
// from a loopback server calls the bridge with any name and reads the result, a
// child frame's host-command link is held and cancelled while its web request
// goes on, a self-signed page raises the certificate event and stays refused,
// and a crash is paced and reopened. Skipped without a browser, except in CI.
#include "support/RealEngineFixture.h"
#include "web/WebkitBrowser3Fixture.h"

#include <filesystem>
#include <fstream>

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
    void Open(const std::string& path)
    {
        CComBSTR url(core::FromUtf8(m_server.Url(path)));
        m_browser->OpenUrl(url);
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

TEST_F(WebkitBrowser3EngineTest, ASelfSignedPageIsRefused)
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
    wetest::TlsServer self;
    ASSERT_TRUE(self.Start(dir, dir + "/self.crt", dir + "/self.key"));
    Create();
    CComBSTR url(core::FromUtf8(self.Url("/index.html")));
    m_browser->OpenUrl(url);
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->GetCertErrorCode() != 0; }));
    EXPECT_EQ(m_browser->GetCertErrorCode(), -202);
    EXPECT_TRUE(Logged(u"cert error, verify failed"));
    // The refused load ends as a failed navigation: the page never ran.
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard(u"OnNavigateError"); }));
    EXPECT_FALSE(OwnerHeard(u"OnWebkit3JSInvoke Secure"));
}

TEST_F(WebkitBrowser3EngineTest, ACrashIsPacedAndReopened)
{
    m_server.Page("/page", Html("window.external.OnReady();"));
    Create();
    Open("/page");
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); }));
    // The element reopens what crashed; when the reopened page crashes again the
    // pacing reopens once more without the sandbox, and a third crash stops it.
    // Crashes count as one run while they come within the interval: an hour, so
    // that a slow machine's crashes count too.
    businesscontrol::SetRemoteConfig(u"pc_min_time_crash_WebView2", u"3600000");
    Web()->put_url(CComBSTR(u"chrome://crash"));
    auto crashReports = [] {
        std::vector<business::WebOpenUrlInfo> out;
        for (const auto& r : businesswebcontrol::OpenUrlReports())
            if (r.nStatus == 5)
                out.push_back(r);
        return out;
    };
    // The pacing is over once a reopened page has loaded after the last crash,
    // or a crash is reported without a reopen.
    ASSERT_TRUE(wetest::PumpUntil([&] {
        auto reports = crashReports();
        return !reports.empty() && (m_browser->IsPageReady() || reports.back().llLoadTime == 0);
    }));
    auto reports = crashReports();
    ASSERT_GE(reports.size(), 1u);
    ASSERT_LE(reports.size(), 3u); // never more: the loop does not spin
    EXPECT_EQ(m_browser->GetCrashCount(), static_cast<int>(reports.size()));
    for (size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].llLoadTime, i < 2 ? 1 : 0) << i;
    EXPECT_EQ(webview2control::SandboxDisableCalls(), reports.size() >= 2 ? 1 : 0);
}

} // namespace
} // namespace wv2test
