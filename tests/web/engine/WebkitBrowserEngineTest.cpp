// The legacy browser frame with the real engine behind its web control: a page
// from a loopback server calls the bridge and reads the answers, a link to a
// site off the white list never leaves, a host command link reaches the host
// only from the main frame, a right click builds the menu, and a crashed page
// comes back on reload. Skipped without a browser, except in CI.
#include "support/RealEngineFixture.h"
#include "web/WebkitBrowserFixture.h"

namespace webkittest {
namespace {

std::string Html(const std::string& script)
{
    return "<!doctype html><meta charset=utf-8><body><a id=a href='/x'>link</a><script>" + script +
           "</script></body>";
}

class WebkitBrowserEngineTest : public wetest::OnRealEngine<WebkitBrowserTest>
{
protected:
    void SetUp() override
    {
        OnRealEngine::SetUp();
        if (!Ready())
            return;
        core::UseManualClock(false); // the page answers in real time
        hostapicontrol::HostWebApiValues values;
        values.version = 715;
        hostapicontrol::SetHostWebApiValues(values);
        m_wnd->UpdateLayout(0);
    }
    std::u16string Url(const std::string& path) { return core::FromUtf8(m_server.Url(path)); }
};

TEST_F(WebkitBrowserEngineTest, APageCallsTheBridgeAndReadsTheAnswers)
{
    m_server.Page("/page", Html("var v = window.external.GetVersion();"
                                "var h = window.external.CallHandler('getViewVisibility', '');"
                                "var m = window.external.ShowMenu(true);"
                                "window.external.CallHandler('OnReady', '');"
                                "window.external.RegisterHandler(typeof v + ':' + v + '|' + h + '|' + m);"));
    m_browser->OpenUrl(Url("/page").c_str());
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard("OnJSInvoke:RegisterHandler("); }));
    EXPECT_TRUE(OwnerHeard("OnJSInvoke:RegisterHandler('number:715|{\"code\":0,\"visible\":\"true\"}|true')"))
        << m_owner.calls.back();
    EXPECT_TRUE(OwnerHeard("OnReady"));
    EXPECT_TRUE(m_browser->IsPageReady());
    EXPECT_TRUE(wetest::PumpUntil([&] { return OwnerHeard("OnNavigateComplete:" + m_server.Url("/page")); }));
    EXPECT_EQ(Url("/page"), m_browser->GetLastUrl());
}

TEST_F(WebkitBrowserEngineTest, ALinkToASiteOffTheWhiteListIsCancelled)
{
    businesswebcontrol::SetRestrictRedirect(true);
    wetest::LoopbackServer other; // the same machine under a name the white list lacks
    other.Page("/blocked", Html(""));
    std::string blocked = other.Url("/blocked");
    blocked.replace(blocked.find("127.0.0.1"), 9, "localhost");
    m_server.Page("/page", Html("function ping() { window.external.RegisterHandler('pong'); }"
                                "window.external.RegisterHandler('loaded');"
                                "location.href = '" +
                                blocked + "';"));
    m_browser->OpenUrl(Url("/page").c_str());
    ASSERT_TRUE(wetest::PumpUntil([&] { return Logged(u"restrict inner navigate"); }));
    // The refusal was answered before the page, still the same document, answers a call sent after it.
    CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
    ASSERT_TRUE(control);
    CComVariant result;
    ASSERT_EQ(control->CallPageFunction(CComBSTR(u"ping"), 0, nullptr, &result), S_OK);
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard("OnJSInvoke:RegisterHandler('pong')"); }));
    EXPECT_FALSE(other.WasRequested("/blocked"));
    EXPECT_TRUE(m_server.WasRequested("/page"));
}

TEST_F(WebkitBrowserEngineTest, AHostCommandLinkReachesTheHostFromTheMainFrameOnly)
{
    m_server.Page("/child", Html("location.href = 'nuvaro://sso/videoid=99';"));
    m_server.Page("/page",
                  Html("document.body.insertAdjacentHTML('beforeend', \"<iframe src='/child'></iframe>\");"
                       "setTimeout(function () { location.href = 'nuvaro://sso/videoid=42'; }, 300);"));
    m_browser->OpenUrl(Url("/page").c_str());
    // Both links were dealt with once the main frame's reached the host and the child's was refused.
    ASSERT_TRUE(wetest::PumpUntil(
        [&] { return !HostCommands().empty() && Logged(u"refused link from an untrusted frame"); }));
    EXPECT_EQ(std::vector<std::u16string>{u"nuvaro://sso/videoid=42"}, HostCommands());
    EXPECT_TRUE(m_server.WasRequested("/child"));
}

TEST_F(WebkitBrowserEngineTest, ARightClickBuildsTheMenu)
{
    m_server.Page(
        "/page",
        Html("document.getElementById('a').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}));"));
    m_browser->OpenUrl(Url("/page").c_str());
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->GetContextMenu() != nullptr; }));
    std::string items;
    for (auto& item : kp::inspect::Children(CComPtr<IKPElement>(m_browser->GetContextMenu())))
        items += Narrow(kp::inspect::Describe(item).name) + " ";
    EXPECT_EQ("Reload  PageSource CleanCache  PageInfo LinkUrl ", items);
}

TEST_F(WebkitBrowserEngineTest, ACrashedPageComesBackOnReload)
{
    m_server.Page("/page", Html("window.external.CallHandler('OnReady', '');"));
    m_browser->OpenUrl(Url("/page").c_str());
    ASSERT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); }));
    CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
    // Only the control is sent there: the frame itself opens web pages only.
    control->Navigate(CComBSTR(u"chrome://crash"));
    ASSERT_TRUE(wetest::PumpUntil([&] { return OwnerHeard("OnWebkitCrash:"); }));
    EXPECT_FALSE(m_browser->IsPageReady());
    EXPECT_EQ(5, businesswebcontrol::OpenUrlReports().back().nStatus);
    m_browser->OpenUrl(Url("/page").c_str());
    EXPECT_TRUE(wetest::PumpUntil([&] { return m_browser->IsPageReady(); }));
}

} // namespace
} // namespace webkittest
