/*
 * Checks the right panel of the player: building its frames, opening the brief page, and
 * recovering from slow pages, lost networks and browsers that fail to start. One fixture hands the
 * panel a fake browser and counts the calls it gets; the other lets the panel use its own browser
 * and reads the addresses that the web control visited. The page address comes from the remote
 * configuration plus the vid, target and room ids, so that setting must be in place before a page
 * is opened. Timers run on the simulated clock, which lets a test stop one millisecond before a
 * deadline.
 */
#include "cinema/KinohallRightPanel.h"

#include "CtrlBarFixture.h"

#include "BusinessServices/BusinessWebView2Control.h"
#include "kp/KPStateView.h"
#include "kp/KPWebDriver.h"
#include "support/LogSearch.h"

namespace {

// The web views' browser as the panel sees it: records what it was asked.
class FakeBrowser : public IRightPanelBrowser
{
public:
    // Reports success at once and sets the flag that IsBrowserCreated returns, so the panel sees a
    // working browser after one call.
    BOOL Create(IKPFrame*, LONG nKind) override
    {
        created = TRUE;
        createKind = nKind;
        return TRUE;
    }
    BOOL IsBrowserCreated() override { return created; }
    void OpenUrl(const std::u16string& strUrl) override { opened.push_back(strUrl); }
    BOOL IsPageReady() override { return ready; }
    void Clear() override { ++clears; }
    void OpenBlankPage() override { ++blanks; }
    // Only notes the delay and never opens anything later, so a reconnect shows up in delays and
    // leaves opened alone.
    void DelayOpenUrl(UINT ms) override { delays.push_back(ms); }
    void SetOwnerWnd(HWND h) override { owner = h; }
    void Destroy() override { ++destroys; }

    BOOL created = FALSE;
    LONG createKind = 0;
    std::vector<std::u16string> opened;
    // Stays FALSE unless a test sets it, so by default the panel's load check finds a page that
    // has not loaded.
    BOOL ready = FALSE;
    int clears = 0;
    int blanks = 0;
    std::vector<UINT> delays;
    HWND owner = nullptr;
    int destroys = 0;
};

class RightPanelTest : public CtrlBarTest
{
protected:
    void SetUp() override
    {
        CtrlBarTest::SetUp();
        businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"https://live.example/brief");
        // Must come before Create, which builds the browser under the wrapper; the fake has to be
        // the one that is asked.
        m_panel.SetBrowser(&m_browser);
        m_wrapper = Frame(u"RightPanelWrapper");
        ASSERT_TRUE(m_wrapper);
        ASSERT_EQ(1, m_panel.Create(m_wrapper));
    }
    void TearDown() override
    {
        // The panel's frames hang under a frame of the fixture's window, so they go before that
        // window does.
        m_panel.Destroy();
        CtrlBarTest::TearDown();
    }
    void Open(LPCWSTR room, LPCWSTR vid, LPCWSTR target)
    {
        m_panel.OpenBriefPage(CComBSTR(room), CComBSTR(vid), CComBSTR(target));
    }

    // Declared before the panel and so destroyed after it, because the panel is given only a raw
    // pointer to this object.
    FakeBrowser m_browser;
    CKinohallRightPanel m_panel;
    CComPtr<IKPFrame> m_wrapper;
};

TEST_F(RightPanelTest, BuildsItsTreeAndTheBrowserUnderTheWrapper)
{
    EXPECT_TRUE(m_browser.created);
    EXPECT_EQ(2, m_browser.createKind);
    ASSERT_TRUE(m_panel.GetFrame());
    EXPECT_EQ(m_wrapper.p, m_panel.GetParentFrame());
    CComPtr<IKPFrame> cb;
    Util::KP::FindFrame(m_wrapper, u"RightPanelCBFrameWrapper", &cb.p);
    EXPECT_TRUE(IsHidden(cb));
    CComPtr<IKPFrame> local;
    Util::KP::FindFrame(m_wrapper, u"LoacalPlayerPanelWrapper", &local.p);
    EXPECT_TRUE(IsHidden(local));
    // The local list's window buttons: a hidden bar, maximise with two states.
    EXPECT_TRUE(
        kp::inspect::Describe(kp::inspect::FindByName(local, u"RightPanelLocalFrameControlbar")).hidden);
    // The buttons sit 54 apart (16, 70, 124), and the maximise button alone has a second state
    // with a picture of its own.
    struct Button
    {
        const char16_t* name;
        LONG x, states;
        const char16_t* checkedNormal;
    };
    for (const Button& b : {Button{u"RightPanelLocalFrameControlbarMinimize", 16, 1, u""},
                            Button{u"RightPanelLocalFrameControlbarMaximize", 70, 2,
                                   u"platformres:localRightList\\window-restore.svg"},
                            Button{u"RightPanelLocalFrameControlbarClose", 124, 1, u""}}) {
        const kp::inspect::ElementInfo info = kp::inspect::Describe(kp::inspect::FindByName(local, b.name));
        EXPECT_EQ(b.name, info.name);
        EXPECT_EQ(b.x, info.position.x);
        EXPECT_EQ(b.states, info.stateCount);
        // A missing picture entry is read as empty text, so the one-state buttons must either lack
        // this picture or have an empty one.
        EXPECT_EQ(b.checkedNormal,
                  info.images.count("checkedBkNormal") ? info.images.at("checkedBkNormal") : u"");
    }
    const auto advises = hostshell::RecordedAdvises();
    EXPECT_EQ(
        1, std::count(advises.begin(), advises.end(), std::u16string(u"CRightPanel::CNuvaroCommandEvent")));
    // Before Create a panel has no frame, and destroying it in that state must work too.
    CKinohallRightPanel fresh;
    EXPECT_EQ(nullptr, fresh.GetFrame());
    m_panel.SetOwnerWnd(W()->GetHWND(), nullptr);
    EXPECT_EQ(W()->GetHWND(), m_browser.owner);
}

TEST_F(RightPanelTest, OpensOncePerIdsAndAgainAfterClear)
{
    Open(u"1001", u"v 1&x=2", u"t1");
    // In the vid the space becomes "+", "&" becomes "%26" and "=" becomes "%3D", so "v 1&x=2"
    // stays one value.
    ASSERT_EQ(1u, m_browser.opened.size());
    // Values are form-encoded: an id cannot add a parameter.
    EXPECT_EQ(u"https://live.example/brief?vid=v+1%26x%3D2&targetid=t1&roomId=1001", m_browser.opened[0]);
    EXPECT_EQ(1u, khtest::LogCount(
                      u"LogKeyPoint,  OpenUrl,  m_oRightPanelBrowser, Url=https://live.example/brief?vid="));
    // Identical ids leave the open page alone and only write a log line.
    Open(u"1001", u"v 1&x=2", u"t1");
    EXPECT_EQ(1u, m_browser.opened.size());
    EXPECT_EQ(1u, khtest::LogCount(u"All id Same, do not reopen"));

    // Clear drops the remembered ids, so the same three ids count as new and load the page again.
    m_panel.Clear();
    EXPECT_EQ(1, m_browser.clears);
    Open(u"1001", u"v 1&x=2", u"t1");
    EXPECT_EQ(2u, m_browser.opened.size());

    // Forgotten ids count as empty: empty target and room match after a clear.
    m_panel.Clear();
    // The vid is not empty here, but it is the one used before the clear, and it does not cause a
    // reopen by itself.
    Open(u"", u"v 1&x=2", u"");
    EXPECT_EQ(2u, m_browser.opened.size());
}

TEST_F(RightPanelTest, ReadyPageIsNotReopened)
{
    Open(u"1001", u"v1", u"t1");
    m_browser.ready = TRUE;
    // Two full check periods of 15000 ms, so a check that ignored the ready flag would have
    // reopened the page.
    khtest::KPTestDriver::AdvanceClock(30000);
    EXPECT_EQ(1u, m_browser.opened.size());
    EXPECT_EQ(0u, m_panel.GetReopenCount());
}

TEST_F(RightPanelTest, APageThatNeverLoadsIsOpenedThreeTimesInAll)
{
    Open(u"1001", u"v1", u"t1");
    // With the page opened at 0, the checks fall at 15000, 30000 and 45000 ms. The first two
    // reopen it, making three opens in all; the third finds the retries used up.
    khtest::KPTestDriver::AdvanceClock(14999);
    EXPECT_EQ(1u, m_browser.opened.size());
    khtest::KPTestDriver::AdvanceClock(1);
    EXPECT_EQ(2u, m_browser.opened.size());
    EXPECT_EQ(1u, khtest::LogCount(u"[CKinohallRightPanel::OnTimer]retry time 1"));
    khtest::KPTestDriver::AdvanceClock(15000);
    EXPECT_EQ(3u, m_browser.opened.size());
    EXPECT_EQ(1u, khtest::LogCount(u"[CKinohallRightPanel::OnTimer]retry time 2"));
    khtest::KPTestDriver::AdvanceClock(15000);
    EXPECT_EQ(3u, m_browser.opened.size());
    // Each of the three checks clears the browser, the last one included, although no open follows
    // it.
    EXPECT_EQ(3, m_browser.clears);
    // The timer must be gone after the last check, otherwise the panel would keep polling a page
    // it has given up.
    EXPECT_FALSE(NRTimer::IsTimerSet(&m_panel, CKinohallRightPanel::kTimerLoadCheck));
    khtest::KPTestDriver::AdvanceClock(60000);
    EXPECT_EQ(3u, m_browser.opened.size());
}

TEST_F(RightPanelTest, ReconnectReopensAfterThreeSeconds)
{
    hostshell::FireNetConnectionChanged(true);
    EXPECT_EQ((std::vector<UINT>{3000}), m_browser.delays);
    // Losing the connection asks for nothing, whether the news comes through the host or by a
    // direct call with 0; the one recorded delay is from the reconnect.
    hostshell::FireNetConnectionChanged(false);
    m_panel.OnNetConnectionChanged(0);
    EXPECT_EQ(1u, m_browser.delays.size());
}

TEST_F(RightPanelTest, EmptyServerUrlOpensNothingAndKeepsNoIds)
{
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"");
    Open(u"1001", u"v1", u"t1");
    EXPECT_TRUE(m_browser.opened.empty());
    EXPECT_EQ(1u, khtest::LogCount(u"URL_KINOHALL_RIGHTPAGE is empty"));
    // The ids of a failed open must not be remembered. If they were, the identical call further
    // down would be taken for a repeat and the page would stay away even with a valid address.
    EXPECT_FALSE(m_panel.IsBriefPageOpened());
    // Past the 15000 ms load check, which must not open a page that had no address to begin with.
    khtest::KPTestDriver::AdvanceClock(20000);
    EXPECT_TRUE(m_browser.opened.empty());
    businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"https://live.example/brief");
    Open(u"1001", u"v1", u"t1");
    EXPECT_EQ(1u, m_browser.opened.size());
}

TEST_F(RightPanelTest, WithoutABrowserTheChecksStillRunAndNothingBreaks)
{
    m_panel.SetBrowser(nullptr);
    Open(u"1001", u"v1", u"t1");
    khtest::KPTestDriver::AdvanceClock(45000);
    // The counter stands at 3, one for each check in 45000 ms. It goes on counting without a
    // browser, so the checks still come to an end.
    EXPECT_EQ(2u, m_panel.GetReopenCount() - 1u);
    m_panel.OnNetConnectionChanged(VARIANT_TRUE);
    m_panel.Clear();
}

// The panel with its own right-panel browser, in a window of its own.
class RightPanelOwnBrowserTest : public CtrlBarTest
{
protected:
    void SetUp() override
    {
        CtrlBarTest::SetUp();
        businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"http://127.0.0.1:8080/kinohall/brief");
        // These browser settings are shared by the whole process, so they are reset on both sides
        // of a test to keep one test's choice out of the next.
        webview2control::Reset();
        ASSERT_TRUE(Util::KP::CreateWnd(&m_wnd));
        Util::KP::SetSize(m_wnd, 300, 600);
        ASSERT_TRUE(Util::KP::CreateFrame(&m_wrapper));
        m_wrapper->SetParent(m_wnd, nullptr);
        Util::KP::SetName(m_wrapper, u"RightPanelWrapper");
        m_wnd->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The order runs from the inside out: the panel drops its frames, the wrapper reference
        // goes, and then the window holding them is destroyed.
        m_panel.Destroy();
        m_wrapper.Release();
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        webview2control::Reset();
        CtrlBarTest::TearDown();
    }
    // Reaches the web control through the legacy view, so Navigations says nothing about pages
    // opened in the WebView2 view.
    IKPElement* Web() { return m_panel.GetRightPanelBrowser().LegacyView().GetWebControl(); }
    std::vector<std::u16string> Navigations() { return kp::web::State(Web()).navigations; }

    CComPtr<IKPNormalWindow> m_wnd;
    CComPtr<IKPFrame> m_wrapper;
    CKinohallRightPanel m_panel;
};

TEST_F(RightPanelOwnBrowserTest, OpensTheBriefPageAndAReconnectOpensItAgain)
{
    ASSERT_EQ(1, m_panel.Create(m_wrapper));
    CRightPanelBrowser& browser = m_panel.GetRightPanelBrowser();
    ASSERT_TRUE(browser.IsBrowserCreated());
    EXPECT_EQ(2, browser.GetPlayerType());
    m_panel.OpenBriefPage(CComBSTR(u"1001"), CComBSTR(u"v1"), CComBSTR(u"t1"));
    const std::u16string url = u"http://127.0.0.1:8080/kinohall/brief?vid=v1&targetid=t1&roomId=1001";
    EXPECT_EQ(std::vector<std::u16string>{url}, Navigations());
    // The page says it is ready: no reopen at the check.
    kp::web::CallFromPage(Web(), u"CallHandler", {kp::web::PageText(u"OnReady"), kp::web::PageText(u"")});
    // This passes the load check; the OnReady call from the page is what keeps the navigation
    // count at one.
    khtest::KPTestDriver::AdvanceClock(15000);
    EXPECT_EQ(1u, Navigations().size());
    // The network comes back: 3 s later the brief page opens again (the browser kept its URL).
    hostshell::FireNetConnectionChanged(true);
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ((std::vector<std::u16string>{url, url}), Navigations());
    // A user close: blank page, and a reconnect then opens nothing.
    m_panel.Clear();
    // Clear loads a blank page and also drops the address the browser kept, which is why the next
    // reconnect has nothing to reopen.
    EXPECT_EQ(u"about:blank", Navigations().back());
    hostshell::FireNetConnectionChanged(true);
    khtest::KPTestDriver::AdvanceClock(3000);
    EXPECT_EQ(u"about:blank", Navigations().back());
}

TEST_F(RightPanelOwnBrowserTest, APageThatNeverGetsReadyIsReopenedWithItsUrl)
{
    ASSERT_EQ(1, m_panel.Create(m_wrapper));
    // No OnReady call follows, so the check after 15000 ms treats the page as not loaded.
    m_panel.OpenBriefPage(CComBSTR(u"1001"), CComBSTR(u"v1"), CComBSTR(u"t1"));
    khtest::KPTestDriver::AdvanceClock(15000);
    const auto urls = Navigations();
    ASSERT_EQ(3u, urls.size()); // open, the clear's blank page, the reopen
    EXPECT_EQ(u"about:blank", urls[1]);
    EXPECT_EQ(urls[0], urls[2]);
}

TEST_F(RightPanelOwnBrowserTest, ABrowserThatCannotBeMadeIsTriedAgainOnTimer102)
{
    webview2control::Values values;
    values.bUseWebView2 = false; // the WebView2 view refuses to start
    // The panel picks the WebView2 view while the general switch stops that view from starting, so
    // creation fails until the switch is turned on.
    values.bRightPanelUseWebView2 = true;
    values.installed = {{0, u"", u"120.0.1"}};
    webview2control::SetValues(values);
    // Create still reports success: a missing browser does not fail the panel, it only starts the
    // retry timer.
    ASSERT_EQ(1, m_panel.Create(m_wrapper));
    CRightPanelBrowser& browser = m_panel.GetRightPanelBrowser();
    EXPECT_FALSE(browser.IsBrowserCreated());
    EXPECT_TRUE(NRTimer::IsTimerSet(&m_panel, CKinohallRightPanel::kTimerCreateBrowser));
    // One retry period under unchanged settings: the try fails and the panel stays without a
    // browser.
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_FALSE(browser.IsBrowserCreated());
    // From here the next retry can succeed, which must also stop the timer.
    values.bUseWebView2 = true;
    webview2control::SetValues(values);
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_TRUE(browser.IsBrowserCreated());
    EXPECT_TRUE(browser.UsesWebView2());
    EXPECT_FALSE(NRTimer::IsTimerSet(&m_panel, CKinohallRightPanel::kTimerCreateBrowser));
    // One frame only, however many tries it took.
    CComPtr<IKPElement> spBrowserWrapper = kp::inspect::FindByName(m_wnd, u"RightPanelBrowserFrameWrapper");
    EXPECT_EQ(1u, kp::inspect::Children(spBrowserWrapper).size());
}

TEST_F(RightPanelOwnBrowserTest, TheRetriesEndAfterTen)
{
    webview2control::Values values;
    values.bUseWebView2 = false;
    values.bRightPanelUseWebView2 = true;
    webview2control::SetValues(values);
    ASSERT_EQ(1, m_panel.Create(m_wrapper));
    // With a try every 1000 ms the ten tries are over halfway through, so the timer must be off by
    // the end and the panel left without a browser.
    khtest::KPTestDriver::AdvanceClock(20000);
    EXPECT_FALSE(NRTimer::IsTimerSet(&m_panel, CKinohallRightPanel::kTimerCreateBrowser));
    EXPECT_FALSE(m_panel.GetRightPanelBrowser().IsBrowserCreated());
}

} // namespace
