// The WebView2 browser frame's navigation, child-frame, download, certificate,
// crash and start-up failure rules, on the scripted element and the manual clock.
#include "WebkitBrowser3Fixture.h"

#include <optional>

namespace wv2test {
namespace {

using business::WebOpenUrlInfo;

// Adds two shortcuts to the shared fixture. A test here calls Create, drives the browser with Open
// or with events sent through Fire, and then reads what reached the owner, the host, the shell,
// the log and the reports. Those lists grow through a test, so an index such as reports[4] depends
// on how many events came before it; steps that need a fresh count clear the lists first.
class WebkitBrowser3NavigationTest : public WebkitBrowser3Test
{
protected:
    // Needs an earlier Create, since it goes through m_browser. The result of OpenUrl is dropped
    // and callers judge the effects instead. Opening does not send the before-navigate event by
    // itself: tests that want a load under way follow it with Navigate.
    void Open(const char16_t* url)
    {
        CComBSTR bstr(url);
        m_browser->OpenUrl(bstr);
    }
    // Returns the list by value, so a variable filled from it is a snapshot. A test that fires
    // more events must call it again to see the new reports.
    static std::vector<WebOpenUrlInfo> Reports() { return businesswebcontrol::OpenUrlReports(); }
};

// The bridge decision belongs to the address opened last. The test walks through a refused
// address, an unlisted page, a listed page, the blank page and the view flag, and checks the
// answer after each accepted one.
TEST_F(WebkitBrowser3NavigationTest, OpenUrlOpensOnlyWebPagesAndDecidesTheBridge)
{
    // Starts without the flag that SetTrusted sets, so the white list alone decides the bridge
    // until the last step.
    CWebkitBrowser3& b = Create(false);
    Open(u"file:///etc/passwd");
    EXPECT_TRUE(Logged(u"strUrl=file:///etc/passwd, 非http地址"));
    // A refused address must not reach the element. This is checked before the next Open because
    // the list keeps growing.
    EXPECT_TRUE(Urls().empty());
    Open(u"https://evil.example/");
    EXPECT_FALSE(b.IsBridgeAllowed());
    EXPECT_TRUE(Logged(u"url=https://evil.example/ not in CheckURLIsInWhiteList"));
    Open(u"https://www.nuvaro.test/");
    EXPECT_TRUE(b.IsBridgeAllowed());
    // The blank page takes the bridge away again, although the page before it was on the list.
    b.OpenBlankPage();
    EXPECT_FALSE(b.IsBridgeAllowed());
    // Three entries for four calls so far: the file address is the one left out, and the unlisted
    // page is opened all the same, only without the bridge.
    std::vector<std::u16string> urls = {u"https://evil.example/", u"https://www.nuvaro.test/",
                                        u"about:blank"};
    EXPECT_EQ(Urls(), urls);
    EXPECT_EQ(b.GetLastUrl(), u"about:blank");
    // The same address as in the second Open. With the flag set the view gets the bridge whatever
    // the white list says.
    b.SetTrusted(1);
    Open(u"https://evil.example/");
    EXPECT_TRUE(b.IsBridgeAllowed());
}

// Each row follows one link and expects it to be cancelled. The rows differ in who hears of it:
// the host for the two product schemes, the shell for Talkora, the owner for app:close, and nobody
// when a child frame follows the link.
TEST_F(WebkitBrowser3NavigationTest, SchemeLinksLeaveTheBrowserForTheTrustedPageOnly)
{
    Create();
    Open(u"https://www.nuvaro.test/");
    struct Case
    {
        const char16_t* url;
        bool bMain;
        const char16_t* command; // what the host got, or null
        const char16_t* shell;   // what the shell opened, or null
        // True when the owner must receive OnBeforeNavigate, which of these links only app:close
        // does.
        bool owner;
    };
    // The upper-case first row shows that the scheme is matched without regard to case, and that
    // the link is handed on with its spelling unchanged.
    const Case cases[] = {
        {u"NUVARO://sso/videoid=1", true, u"NUVARO://sso/videoid=1", nullptr, false},
        {u"nuvaroex://openportal/x", true, u"nuvaroex://openportal/x", nullptr, false},
        {u"Talkora:chat", true, nullptr, u"Talkora:chat", false},
        {u"app:close", true, nullptr, nullptr, true},
        {u"nuvaro://sso/videoid=2", false, nullptr, nullptr, false}, // a child frame never reaches the host
    };
    for (const Case& c : cases) {
        // Copies each UTF-16 unit into one char, which is enough because these addresses are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.url, c.url + std::char_traits<char16_t>::length(c.url)));
        // The recorders keep their entries between rows. Without the three resets a command from
        // an earlier row would be counted again here.
        hostshell::Reset();
        win::ClearShellExecuted();
        m_owner.calls.clear();
        // The frame that follows the link, as the element names it.
        const kp::web::PageCaller frame{c.bMain ? u"" : u"https://www.nuvaro.test/f", c.bMain};
        // The two events describe the frame differently: the main one carries bMain, the child one
        // a bFrameID. The frame passed as the last argument has to agree with the event chosen.
        auto bag =
            c.bMain ? Fire(webkit3_event::kBeforeNavigate, {{u"URL", c.url}, {u"bMain", true}}, &frame)
                    : Fire(webkit3_event::kChildBeforeNavigate, {{u"URL", c.url}, {u"bFrameID", 3}}, &frame);
        EXPECT_EQ(Answer(bag, u"bCancel"), 1);
        EXPECT_EQ(Commands(),
                  c.command ? std::vector<std::u16string>{c.command} : std::vector<std::u16string>{});
        // An assertion that ends the test, since the next step reads element 0 of the list.
        ASSERT_EQ(win::ShellExecuted().size(), c.shell ? 1u : 0u);
        if (c.shell) {
            EXPECT_EQ(win::ShellExecuted()[0].file, c.shell);
        }
        // Compares the whole list, so a row with owner set demands exactly one call and nothing
        // beside it.
        EXPECT_EQ(m_owner.calls == std::vector<std::u16string>{u"OnBeforeNavigate"}, c.owner);
    }
    // A link nobody is named for, and one of a page that is not on the white list, are
    // cancelled and nothing more.
    hostshell::Reset();
    // No frame is passed here, so the handler has no caller to judge the link by.
    auto bag = Fire(webkit3_event::kBeforeNavigate, {{u"URL", u"nuvaro://sso/videoid=3"}, {u"bMain", true}});
    EXPECT_EQ(Answer(bag, u"bCancel"), 1);
    // Now a main frame is named, as in the rows that reached the host. What differs is the page:
    // the flag is off and the address is not listed.
    m_browser->SetTrusted(0);
    Open(u"https://evil.example/");
    const kp::web::PageCaller main{u"", true};
    bag =
        Fire(webkit3_event::kBeforeNavigate, {{u"URL", u"nuvaro://sso/videoid=3"}, {u"bMain", true}}, &main);
    EXPECT_EQ(Answer(bag, u"bCancel"), 1);
    // Covers both links, because the host's list was last reset before the first of them.
    EXPECT_TRUE(Commands().empty());
}

// Three main-frame navigations under the redirect restriction: an unlisted address is cancelled, a
// listed one goes through, and the unlisted one goes through too once the view carries the flag.
TEST_F(WebkitBrowser3NavigationTest, WhiteListRestrictionForUntrustedFrames)
{
    businesswebcontrol::SetRestrictRedirect(true);
    CWebkitBrowser3& b = Create(false);
    auto bag = Fire(webkit3_event::kBeforeNavigate, {{u"URL", u"https://evil.example/"}, {u"bMain", true}});
    EXPECT_EQ(Answer(bag, u"bCancel"), 1);
    // The refusal comes before the owner is asked and before the address is remembered, so a
    // cancelled navigation leaves GetLastUrl as it was.
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_EQ(b.GetLastUrl(), u"");
    bag = Fire(webkit3_event::kBeforeNavigate, {{u"URL", u"https://a.nuvaro.test/"}, {u"bMain", true}});
    EXPECT_EQ(Answer(bag, u"bCancel", 0), 0);
    EXPECT_EQ(m_owner.calls, std::vector<std::u16string>{u"OnBeforeNavigate"});
    // The restriction itself stays switched on. Only the view's flag changes, which shows that the
    // flag takes precedence.
    b.SetTrusted(1);
    bag = Fire(webkit3_event::kBeforeNavigate, {{u"URL", u"https://evil.example/"}, {u"bMain", true}});
    EXPECT_EQ(Answer(bag, u"bCancel", 0), 0);
    EXPECT_EQ(b.GetLastUrl(), u"https://evil.example/");
}

// Both reports measure from the same start. Navigate stores the time, 250 ms later the navigation
// completes and reports 250, and another 50 ms later the document completes and reports 300.
// Completing the navigation therefore must not restart the measurement.
TEST_F(WebkitBrowser3NavigationTest, MainFrameLoadReportsWithItsTime)
{
    CWebkitBrowser3& b = Create();
    Open(u"https://www.nuvaro.test/p");
    Navigate(u"https://www.nuvaro.test/p");
    // Nonzero stands for a load being timed; the navigation error test expects it to return to 0.
    EXPECT_NE(b.GetBeginLoadTime(), 0);
    // The key 0 is the runtime kind. A mark of 1 is found after a navigation has begun, while a
    // failed start leaves a mark of 2, which rules the runtime out of later choices.
    EXPECT_EQ(webview2control::FailedMarks()[0], 1); // the runtime works
    khtest::KPTestDriver::AdvanceClock(250);
    Fire(webkit3_event::kNavigateComplete, {{u"URL", u"https://www.nuvaro.test/p"}, {u"bMain", true}});
    EXPECT_TRUE(b.IsPageReady());
    khtest::KPTestDriver::AdvanceClock(50);
    Fire(webkit3_event::kDocumentComplete, {{u"URL", u"https://www.nuvaro.test/p"}, {u"bMain", true}});
    // The owner hears of this child document as well, which is why the expected calls end with two
    // OnDocumentComplete entries while the reports stop at two.
    Fire(webkit3_event::kDocumentComplete, {{u"URL", u"https://ads.nuvaro.test/f"}, {u"bMain", false}});
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u); // the child frame's document sends none
    // The status tells the stages apart: 3 comes from the completed navigation and 4 from the
    // completed document.
    EXPECT_EQ(reports[0].nStatus, 3);
    EXPECT_EQ(reports[0].llLoadTime, 250);
    EXPECT_EQ(reports[0].nEmbedType, 30001);
    EXPECT_EQ(reports[0].nRuntimeKind, 2);
    EXPECT_EQ(reports[0].strRuntimeVersion, u"120.0.1");
    EXPECT_FALSE(reports[0].bChildFrame);
    EXPECT_EQ(reports[1].nStatus, 4);
    EXPECT_EQ(reports[1].llLoadTime, 300);
    std::vector<std::u16string> calls = {u"OnBeforeNavigate", u"OnNavigateComplete", u"OnDocumentComplete",
                                         u"OnDocumentComplete"};
    EXPECT_EQ(m_owner.calls, calls);
}

// An error in the main frame ends the timing, sends one report with both codes, raises the error
// part and tells the owner.
TEST_F(WebkitBrowser3NavigationTest, NavigationErrorReportsAndShowsTheErrorPart)
{
    CWebkitBrowser3& b = Create();
    Navigate(u"https://www.nuvaro.test/p");
    Fire(webkit3_event::kNavigateError,
         {{u"bMain", true}, {u"ErrCode", -105}, {u"HttpCode", 502}, {u"URL", u"https://www.nuvaro.test/p"}});
    // The error clears the start time that Navigate stored.
    EXPECT_EQ(b.GetBeginLoadTime(), 0);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].nStatus, 2);
    EXPECT_EQ(reports[0].nErrorCode, -105);
    EXPECT_EQ(reports[0].nHttpCode, 502);
    EXPECT_TRUE(Shown(u"frmErrorRetryBtn"));
    EXPECT_EQ(m_owner.calls.back(), u"OnNavigateError out=0 code=-105");
    // A child frame's error: no report from this event, still the owner.
    Fire(webkit3_event::kNavigateError,
         {{u"bMain", false}, {u"ErrCode", -3}, {u"HttpCode", 0}, {u"URL", u"https://x.nuvaro.test/"}});
    // The count is for the whole test, so 1 means that only the main frame's error was reported. A
    // child frame's failure is reported from kChildNavigateError instead.
    EXPECT_EQ(Reports().size(), 1u);
}

// Starts are kept per frame ID. Frame 7 starts at 0 ms and again at 40 ms, frame 8 at 40 ms. At
// 100 ms frame 7 completes and reports 60, and frame 8 fails and reports its error.
TEST_F(WebkitBrowser3NavigationTest, ChildFramesKeepTheirOwnTiming)
{
    CWebkitBrowser3& b = Create();
    auto bag =
        Fire(webkit3_event::kChildBeforeNavigate, {{u"URL", u"https://ads.example/f"}, {u"bFrameID", 7}});
    EXPECT_EQ(Answer(bag, u"bCancel", 0), 0); // no white-list rule for child frames
    khtest::KPTestDriver::AdvanceClock(40);
    Fire(webkit3_event::kChildBeforeNavigate, {{u"URL", u"https://ads.example/g"}, {u"bFrameID", 7}});
    Fire(webkit3_event::kChildBeforeNavigate, {{u"URL", u"https://ads.example/h"}, {u"bFrameID", 8}});
    // Three starts but two entries, because the second start of frame 7 took the place of the
    // first.
    EXPECT_EQ(b.ChildFrameLoadCount(), 2u);
    khtest::KPTestDriver::AdvanceClock(60);
    // The event brings only the frame ID, so the address and the start time in the report have to
    // come from the entry kept since the start.
    Fire(webkit3_event::kChildNavigateComplete, {{u"bFrameID", 7}});
    Fire(webkit3_event::kChildNavigateError, {{u"ErrCode", -2}, {u"bFrameID", 8}});
    // Frame 9 never started. It is logged and sends no report, as there is no start to measure
    // from.
    Fire(webkit3_event::kChildNavigateComplete, {{u"bFrameID", 9}});
    EXPECT_TRUE(Logged(u"m_tmChildFrameBeginLoadTime not exist, target frameID[9]"));
    // Completion and error both remove the frame's entry. If one of them did not, entries would
    // pile up as a page reloads its frames.
    EXPECT_EQ(b.ChildFrameLoadCount(), 0u);
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].strUrl, u"https://ads.example/g"); // the later start replaced the earlier
    EXPECT_TRUE(reports[0].bChildFrame);
    EXPECT_EQ(reports[0].nStatus, 3);
    EXPECT_EQ(reports[0].llLoadTime, 60);
    EXPECT_EQ(reports[1].strUrl, u"https://ads.example/h");
    EXPECT_EQ(reports[1].nStatus, 2);
    EXPECT_EQ(reports[1].nErrorCode, -2);
    // Child-frame starts, completions and errors of this kind go into reports and are not passed
    // to the owner.
    EXPECT_TRUE(m_owner.calls.empty());
}

// The owner is asked first. If it leaves the window alone, the address decides: a web page goes to
// the shell, a product link to the host, and anything else is logged and dropped.
TEST_F(WebkitBrowser3NavigationTest, NewWindows)
{
    Create();
    Open(u"https://www.nuvaro.test/");
    const kp::web::PageCaller main{u"", true};
    // With this answer the owner takes the window itself, so the browser must not open it a second
    // time in the shell.
    m_owner.newWindowHandled = 1;
    Fire(webkit3_event::kNewWindow, {{u"URL", u"https://www.nuvaro.test/x"}}, &main);
    EXPECT_TRUE(win::ShellExecuted().empty());
    m_owner.newWindowHandled = 0;
    Fire(webkit3_event::kNewWindow, {{u"URL", u"https://www.nuvaro.test/x"}}, &main);
    Fire(webkit3_event::kNewWindow, {{u"URL", u"nuvaro://sso/videoid=9"}}, &main);
    Fire(webkit3_event::kNewWindow, {{u"URL", u"javascript:alert(1)"}}, &main);
    // One entry after four events. The first was handled by the owner, the third went to the host
    // and the fourth was refused.
    ASSERT_EQ(win::ShellExecuted().size(), 1u);
    EXPECT_EQ(win::ShellExecuted()[0].file, u"https://www.nuvaro.test/x");
    EXPECT_EQ(Commands(), std::vector<std::u16string>{u"nuvaro://sso/videoid=9"});
    EXPECT_TRUE(Logged(u"strUrl=javascript:alert(1), 非http地址"));
}

// A window reaches the host or the shell only when the frame that opened it, as the
// browser names it, is trusted; a window nobody is named for is refused.
TEST_F(WebkitBrowser3NavigationTest, NewWindowsOpenOnlyForTheTrustedOpener)
{
    // Each row combines the view's flag, the page that is open and the frame named as opener. The
    // flag stands in for the white list only for the view's main page; a child frame is refused
    // with or without it.
    struct Case
    {
        const char* label;
        bool trustedView;
        const char16_t* opened;
        std::optional<kp::web::PageCaller> opener;
        bool runs;
    } cases[] = {
        {"the listed main page", false, u"https://www.nuvaro.test/", kp::web::PageCaller{u"", true}, true},
        {"no opener named", false, u"https://www.nuvaro.test/", std::nullopt, false},
        {"a child frame of the listed page", false, u"https://www.nuvaro.test/",
         kp::web::PageCaller{u"https://www.nuvaro.test/f", false}, false},
        {"a child frame of another site", false, u"https://www.nuvaro.test/",
         kp::web::PageCaller{u"https://ads.example/f", false}, false},
        {"a main page off the list", false, u"https://evil.example/", kp::web::PageCaller{u"", true}, false},
        {"a trusted view's own page off the list", true, u"https://brief.example/p",
         kp::web::PageCaller{u"", true}, true},
        {"a child frame in a trusted view", true, u"https://brief.example/p",
         kp::web::PageCaller{u"https://brief.example/f", false}, false},
    };
    Create();
    for (const auto& c : cases) {
        // One browser serves all the rows, so the flag and the page are set again for each.
        m_browser->SetTrusted(c.trustedView ? 1 : 0);
        Open(c.opened);
        // The first address belongs to the host and the second to the shell, so both ways out are
        // tried for each opener.
        for (const char16_t* url : {u"nuvaro://sso/videoid=9", u"https://elsewhere.example/"}) {
            // Cleared for each address, not just for each row. A refusal logged for the first
            // address would otherwise satisfy the check for the second.
            hostshell::Reset();
            win::ClearShellExecuted();
            logwriter::ClearLines();
            // An empty optional becomes a null pointer, the way to say that no opener was named.
            Fire(webkit3_event::kNewWindow, {{u"URL", url}}, c.opener ? &*c.opener : nullptr);
            // Adds up both ways out. When the window may open, the sum is 1 + 0 for the host link
            // and 0 + 1 for the web page; a refusal gives 0.
            EXPECT_EQ(c.runs, Commands().size() + win::ShellExecuted().size() == 1) << c.label;
            EXPECT_EQ(!c.runs, Logged(u"refused OnNewWindow for an untrusted caller")) << c.label;
        }
    }
}

// The answers scripted in m_owner come back through the event's own bag: bCancel stops the
// download, and bsHandle says that the owner took it over.
TEST_F(WebkitBrowser3NavigationTest, DownloadsAskTheOwner)
{
    Create();
    auto bag = Fire(webkit3_event::kDownloadStarting,
                    {{u"URL", u"https://d/x.zip"}, {u"bResultFilePath", u"C:\\x.zip"}});
    EXPECT_EQ(Answer(bag, u"bCancel", 0), 0);
    m_owner.downloadCancel = 1;
    m_owner.downloadHandled = 1;
    // A new event with a new bag, so the answers read next cannot be left over from the first
    // download.
    bag = Fire(webkit3_event::kDownloadStarting,
               {{u"URL", u"https://d/x.zip"}, {u"bResultFilePath", u"C:\\x.zip"}});
    EXPECT_EQ(Answer(bag, u"bCancel"), 1);
    EXPECT_EQ(Answer(bag, u"bsHandle"), 1);
    EXPECT_EQ(m_owner.calls.back(), u"OnDownloadStarting https://d/x.zip C:\\x.zip");
    EXPECT_TRUE(Logged(u"m_emEmbedType=30001, english=, url[https://d/x.zip]"));
}

// A certificate error is let through only if its root verifies locally and the code is one that a
// known root can settle. Refused errors store their code, which the following reports carry.
TEST_F(WebkitBrowser3NavigationTest, CertificateErrors)
{
    // Reads the current values and changes only the root list, so the runtime set up by the
    // fixture stays in place for Create.
    webview2control::Values v = webview2control::GetValues();
    v.trustedRootPems = {"-----BEGIN CERTIFICATE-----\nROOT\n-----END CERTIFICATE-----"};
    webview2control::SetValues(v);
    CWebkitBrowser3& b = Create();
    // Keeps subject, issuer, serial number and dates fixed, so the root text and the error code
    // are the only things that vary between the cases.
    auto fire = [&](const char16_t* pem, int code) {
        return Fire(webkit3_event::kCertificateError, {{u"URL", u"https://self.test/"},
                                                       {u"Subject", u"CN=self"},
                                                       {u"Issuer", u"CN=root"},
                                                       {u"DerSN", u"01"},
                                                       {u"DisplayName", u"self"},
                                                       {u"EncodeRootPem", pem},
                                                       {u"ErrCode", code},
                                                       {u"From", 1700000000LL},
                                                       {u"To", 1800000000LL}});
    };
    // The same text as the configured root, in UTF-16. The check on ValidatedPems expects it to
    // arrive in narrow characters.
    const char16_t* trusted = u"-----BEGIN CERTIFICATE-----\nROOT\n-----END CERTIFICATE-----";
    auto bag = fire(trusted, -202);
    EXPECT_EQ(Answer(bag, u"bAllow"), 1);
    EXPECT_TRUE(Logged(u"cert error, local verify pass"));
    // An accepted certificate leaves no code behind, so later reports are not marked as
    // certificate errors.
    EXPECT_EQ(b.GetCertErrorCode(), 0);
    EXPECT_EQ(webview2control::ValidatedPems().back(),
              "-----BEGIN CERTIFICATE-----\nROOT\n-----END CERTIFICATE-----");
    // A trusted root does not mend a wrong name or date.
    for (int code : {-200, -201}) {
        bag = fire(trusted, code);
        EXPECT_EQ(Answer(bag, u"bAllow", 0), 0) << code;
        // A refusal stores the code of the latest error, so the second pass replaces -200 with
        // -201.
        EXPECT_EQ(b.GetCertErrorCode(), code);
    }
    // The code -202 was accepted in the first case. Here the root does not verify, so the same
    // code is refused and the overlay gives the certificate as the reason.
    bag = fire(u"", -202);
    EXPECT_EQ(Answer(bag, u"bAllow", 0), 0);
    EXPECT_TRUE(Logged(u"cert error, verify failed, url[https://self.test/]"));
    EXPECT_TRUE(Shown(u"frmErrorText"));
    EXPECT_EQ(kp::inspect::Describe(kp::inspect::FindByName(m_main, u"frmErrorText")).text,
              u"很抱歉，加载失败了（证书校验错误）");
    // The code rides on the next error report and lives until the next navigation.
    Fire(webkit3_event::kNavigateError,
         {{u"bMain", true}, {u"ErrCode", -202}, {u"HttpCode", 0}, {u"URL", u"https://self.test/"}});
    ASSERT_FALSE(Reports().empty());
    // This flag and the code after it come from the stored certificate error, in addition to the
    // navigation's own error code.
    EXPECT_TRUE(Reports().back().bCertError);
    EXPECT_EQ(Reports().back().nCertErrorCode, -202);
    // Starting a navigation clears the code. Otherwise an unrelated failure of the next page would
    // be reported as a certificate error.
    Navigate(u"https://www.nuvaro.test/");
    EXPECT_EQ(b.GetCertErrorCode(), 0);
}

// A crash counts against the limit when it follows the previous one closely. With the defaults,
// 5001 ms apart is not counted and 4999 ms is. The count goes 1, 1, 2; at 2 the sandbox is
// switched off and the page reopened, and the next quick crash is not reopened.
TEST_F(WebkitBrowser3NavigationTest, CrashPacingAndTheReopenDecision)
{
    CWebkitBrowser3& b = Create();
    Open(u"https://www.nuvaro.test/");
    auto crash = [&]() {
        return Fire(webkit3_event::kCrash, {{u"URL", u"https://www.nuvaro.test/"}, {u"status", 2}});
    };
    khtest::KPTestDriver::AdvanceClock(1000);
    EXPECT_EQ(Answer(crash(), u"bReopen"), 1);
    // The page is gone until it has been loaded again, so it no longer counts as ready.
    EXPECT_FALSE(b.IsPageReady());
    khtest::KPTestDriver::AdvanceClock(5001);
    EXPECT_EQ(Answer(crash(), u"bReopen"), 1); // a long pause: not counted
    // Still 1 after two crashes, because the second came after a long pause.
    EXPECT_EQ(b.GetCrashCount(), 1);
    EXPECT_EQ(Option("DisableSandbox"), 0);
    khtest::KPTestDriver::AdvanceClock(4999);
    EXPECT_EQ(Answer(crash(), u"bReopen"), 1); // too soon: the sandbox goes, once
    EXPECT_EQ(b.GetCrashCount(), 2);
    EXPECT_EQ(Option("DisableSandbox"), 1);
    EXPECT_EQ(webview2control::SandboxDisableCalls(), 1);
    EXPECT_TRUE(Logged(u"DisableSanboxWebView2 m_emEmbedType=30001"));
    khtest::KPTestDriver::AdvanceClock(100);
    // The sandbox is already off, so nothing is left to try and reopening would only repeat the
    // crash.
    EXPECT_EQ(Answer(crash(), u"bReopen"), 0); // the loop stops on the error part
    EXPECT_TRUE(Shown(u"frmErrorRetryBtn"));
    EXPECT_TRUE(Shown(u"frmErrorText"));
    // The second child of this stack is the repair button, which is shown along with the retry
    // button once reopening has been given up.
    auto repair = kp::inspect::Children(kp::inspect::FindByName(m_main, u"frmRetryStack"));
    ASSERT_EQ(repair.size(), 2u);
    EXPECT_FALSE(kp::inspect::Describe(repair[1]).hidden);
    EXPECT_EQ(webview2control::SandboxDisableCalls(), 1);
    // The owner may overrule; the report carries the final answer.
    m_owner.crashReopen = 1;
    EXPECT_EQ(Answer(crash(), u"bReopen"), 1);
    // The owner is told the browser's own decision, 0, and its answer of 1 then replaces it.
    EXPECT_EQ(m_owner.calls.back(), u"OnCrash https://www.nuvaro.test/ status=2 reopen=0");
    auto reports = Reports();
    // Every crash sends a report, whether it was counted or not. In these reports the error code
    // holds the crash status and the load time field holds the final reopen answer, so the last
    // two show 0 and then 1.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[3].nStatus, 5);
    EXPECT_EQ(reports[3].nErrorCode, 2);
    EXPECT_EQ(reports[3].llLoadTime, 0);
    EXPECT_EQ(reports[4].llLoadTime, 1);
}

// The limits can come from remote configuration. In the first row the count runs 1, 2, 3, 4; 4 is
// above the limit of 3, so the sandbox goes and the page still reopens, and the fifth crash is
// refused.
TEST_F(WebkitBrowser3NavigationTest, RemoteCrashLimits)
{
    struct Case
    {
        const char16_t* interval;
        const char16_t* count;
        // Also sets how many crashes are fired: one for each expected answer.
        std::vector<int> reopen; // crashes 100 ms apart
    };
    const Case cases[] = {
        {u"5000", u"3", {1, 1, 1, 1, 0}}, // the fourth is beyond three: sandbox off
        {u"50", u"1", {1, 1, 1}},         // 100 ms apart is a long pause here
        {u"0", u"1", {1, 1, 0}},          // no interval would never count: the default holds
        {u"abc", u"-4", {1, 1, 0}},       // not numbers: the defaults
    };
    for (const Case& c : cases) {
        std::u16string_view interval(c.interval);
        SCOPED_TRACE(std::string(interval.begin(), interval.end()));
        // Drops what the previous row left in webview2control, such as its record of the sandbox.
        // The installed runtime goes with it and has to be put back before Create.
        webview2control::Reset();
        webview2control::Values v;
        v.installed = {{0, u"", u"120"}};
        webview2control::SetValues(v);
        businesscontrol::SetRemoteConfig(u"pc_min_time_crash_WebView2", c.interval);
        businesscontrol::SetRemoteConfig(u"pc_max_count_crash_WebView2", c.count);
        // The crash count belongs to the browser, so each row needs a new one.
        m_browser.reset();
        Create();
        std::vector<int> got;
        for (size_t i = 0; i < c.reopen.size(); ++i) {
            khtest::KPTestDriver::AdvanceClock(100);
            got.push_back(static_cast<int>(
                Answer(Fire(webkit3_event::kCrash, {{u"URL", u"https://www.nuvaro.test/"}, {u"status", 1}}),
                       u"bReopen")));
        }
        // Compares the whole sequence, so the crash at which the answer changes must match as well
        // as the number of refusals.
        EXPECT_EQ(got, c.reopen);
    }
}

// A runtime that fails to start is marked and the other one is tried without troubling the owner.
// That happens once; the second failure is shown to the user and passed on.
TEST_F(WebkitBrowser3NavigationTest, StartFailureRetriesTheOtherRuntimeOnce)
{
    webview2control::Values v = webview2control::GetValues();
    // Two runtimes of different kinds, so there is one to fall back on. Kind 0 is chosen first.
    v.installed = {{0, u"\\sys", u"120"}, {1, u"\\green", u"118"}};
    webview2control::SetValues(v);
    CWebkitBrowser3& b = Create();
    EXPECT_EQ(b.GetWebview2Type(), 0);
    // The type decides what a failure leads to. Type 1 is the one that marks the runtime and tries
    // again; the next test sends type 2, which is only reported.
    auto initFailed = [&](int type) {
        Fire(webkit3_event::kInitFailed, {{u"URL", u"https://www.nuvaro.test/"},
                                          {u"info", u"no runtime"},
                                          {u"ErrCode", u"0x80070002"},
                                          {u"FailedType", type}});
    };
    initFailed(1);
    EXPECT_TRUE(b.IsInitRetried());
    // Kind 0 now has a failed mark, so choosing again gives kind 1, and the page is reloaded on
    // it.
    EXPECT_EQ(b.GetWebview2Type(), 1);
    EXPECT_EQ(Reloads(), 1u);
    auto marks = webview2control::FailedMarkCalls();
    ASSERT_EQ(marks.size(), 1u);
    // The mark names the runtime that failed, with its folder, and not the one chosen in its
    // place.
    EXPECT_EQ(marks[0].nKind, 0);
    EXPECT_EQ(marks[0].nStatus, 2);
    EXPECT_EQ(marks[0].strFolder, u"\\sys");
    EXPECT_TRUE(m_owner.calls.empty());
    // The other one fails too: the error part with the repair button, and the owner told.
    initFailed(1);
    // Unchanged, because the single retry has been used.
    EXPECT_EQ(Reloads(), 1u);
    EXPECT_TRUE(Shown(u"frmErrorRetryBtn"));
    EXPECT_EQ(m_owner.calls,
              std::vector<std::u16string>{u"OnInitFailed https://www.nuvaro.test/ no runtime 0x80070002"});
    // Both failures are reported, including the first one that the owner never heard of.
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].nStatus, 1);
    EXPECT_EQ(reports[0].strInfo, u"no runtime");
    EXPECT_EQ(reports[0].strErrorText, u"0x80070002");
    EXPECT_EQ(reports[0].nErrorCode, 1);

    // Retry: the runtime is chosen again (none left) and the page reloaded.
    khtest::KPTestDriver driver(m_main);
    // The click goes through the real button. By now both kinds carry a failed mark, and 0 in the
    // log is the value left when no runtime can be chosen.
    ASSERT_TRUE(driver.Click(u"frmErrorRetryBtn"));
    EXPECT_EQ(Reloads(), 2u);
    EXPECT_TRUE(Logged(u"init webview2 type [0]"));
    // Network repair: the installer, then the host's repair dialog.
    auto repair = kp::inspect::Children(kp::inspect::FindByName(m_main, u"frmRetryStack"))[1];
    ASSERT_TRUE(driver.Click(repair));
    EXPECT_EQ(webview2control::InstallStarts(), std::vector<bool>{true});
    EXPECT_EQ(Commands(),
              std::vector<std::u16string>{u"nuvaro://repaircomplain/repairAndFeedbackDlgTabIndex=1"});
}

// Two browsers in turn. The first has already navigated, so its runtime evidently started and
// switching to another would be pointless. The second has already been called by a page.
TEST_F(WebkitBrowser3NavigationTest, StartFailureAfterANavigationOrAPageCall)
{
    CWebkitBrowser3& b = Create();
    Navigate(u"https://www.nuvaro.test/");
    Fire(webkit3_event::kInitFailed,
         {{u"URL", u"u"}, {u"info", u"i"}, {u"ErrCode", u"e"}, {u"FailedType", 1}});
    // No retry and no reload: the failure goes straight to the owner.
    EXPECT_FALSE(b.IsInitRetried());
    EXPECT_EQ(Reloads(), 0u);
    EXPECT_EQ(m_owner.calls.back(), u"OnInitFailed u i e");

    // The second half must not see the marks or calls of the first, so the browser, the owner's
    // list and the runtime values are all set up again.
    m_browser.reset();
    m_owner.calls.clear();
    webview2control::Reset();
    webview2control::Values v;
    v.installed = {{0, u"", u"120"}};
    webview2control::SetValues(v);
    CWebkitBrowser3& c = Create();
    // A page that calls the host proves that the runtime is running; the browser remembers it in
    // IsPageCalled.
    Call(u"GetVersion");
    EXPECT_TRUE(c.IsPageCalled());
    Fire(webkit3_event::kInitFailed,
         {{u"URL", u"u"}, {u"info", u"i"}, {u"ErrCode", u"e"}, {u"FailedType", 2}});
    EXPECT_TRUE(webview2control::FailedMarkCalls().empty()); // only reported
    // Takes the last report, since the failure in the first half sent one too.
    EXPECT_EQ(Reports().back().nStatus, 1);
    EXPECT_TRUE(m_owner.calls.empty());
}

// These events change nothing in the browser's load state here; each is passed to the owner or
// written to the log.
TEST_F(WebkitBrowser3NavigationTest, SourceConsoleAndScriptNotices)
{
    Create();
    Fire(webkit3_event::kSourceChanged, {{u"URL", u"https://www.nuvaro.test/#b"}, {u"IsNewDocument", false}});
    // The 0 at the end is IsNewDocument: a change of fragment stays within the same document.
    EXPECT_EQ(m_owner.calls.back(), u"OnSourceChanged https://www.nuvaro.test/#b 0");
    EXPECT_TRUE(Logged(u"source changed:[https://www.nuvaro.test/#b]"));
    Fire(webkit3_event::kConsoleLog, {{u"URL", u"https://www.nuvaro.test/"}, {u"Log", u"hello"}});
    EXPECT_TRUE(Logged(u"type[30001], english[], url[https://www.nuvaro.test/], log:[hello]"));
    Fire(webkit3_event::kJsExecuteOnDocumentCreated, {{u"ErrCode", 0}, {u"Id", u"s1"}});
    EXPECT_TRUE(Logged(u"error:[0], id:[s1]"));
    // This notice has no values to carry, so it is sent with an empty list.
    Fire(webkit3_event::kClose, {});
    EXPECT_EQ(m_owner.calls.back(), u"OnClose");
}

} // namespace
} // namespace wv2test
