// The legacy frame's navigation policy, fired as the control fires it: the
// links it hands to the host or the shell, the white-list rule for redirects
// and frames, which frame may start a host link, the load bookkeeping and its
// reports on the clock, errors, certificate codes, crashes, new windows and
// the reload after a plug-in download.
#include "web/WebkitBrowserFixture.h"

#include "core/TimeTicks.h"
#include "web/WebkitLinkPolicy.h"

namespace webkittest {
namespace {

// A prefix counts with its delimiter: "talkorax:x" is no "talkora:" link because another letter
// stands before the colon, and "nuvaro" without "://" is an ordinary address. "XTALKORA:x" matches
// as a scheme of its own, not as a part of another. Empty text falls through to Other.
TEST(WebkitLinkPolicyTest, PrefixesIgnoreCaseAndMustMatchWhole)
{
    struct Case
    {
        const char16_t* url;
        WebkitLinkKind kind;
    } cases[] = {
        {u"nuvaro://sso/x=1", WebkitLinkKind::HostCommand},
        {u"NUVARO://sso/x=1", WebkitLinkKind::HostCommand},
        {u"NuvaroEx://sso/x", WebkitLinkKind::HostCommand},
        {u"talkora:chat", WebkitLinkKind::ShellScheme},
        {u"XTALKORA:x", WebkitLinkKind::ShellScheme},
        {u"norvane:open", WebkitLinkKind::ShellScheme},
        {u"talkorax:x", WebkitLinkKind::Other},
        {u"app:home", WebkitLinkKind::AppLink},
        {u"https://a.test/", WebkitLinkKind::Other},
        {u"nuvaro", WebkitLinkKind::Other},
        {u"", WebkitLinkKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kind, ClassifyWebkitLink(c.url)) << Narrow(c.url);
}

// Each row is one navigation away from kPage. Host and shell links are cancelled without telling
// the owner. An "app:" link is cancelled too, but the owner hears of it first. The remaining
// addresses reach the owner and go ahead, unless the redirect rule stops them, in which case the
// owner hears nothing.
TEST_F(WebkitBrowserTest, BeforeNavigateTable)
{
    struct Case
    {
        const char16_t* url;
        int bMain;
        int embed;
        bool trusted;
        // Turns on the redirect rule, which cancels addresses off the white list in an untrusted
        // view. The cdn.nuvaro.test row passes because the list entry nuvaro.test covers its
        // subdomains.
        bool restrict;
        LONGLONG cancel; // -1: "bCancel" not written
        // The one call the owner is expected to get, or "" for none.
        const char* owner;
        const char16_t* command; // handed to the host, or ""
        const char16_t* shell;   // opened by the shell, or ""
        int source;              // main player source told before the command, or 0
        // A main-frame address is remembered even when the redirect rule cancels it. Child frames,
        // host links, shell links and "app:" links leave it at kPage.
        const char16_t* lastUrl;
    } cases[] = {
        {u"NUVARO://sso/videoid=1", 1, 42, false, false, 1, "", u"NUVARO://sso/videoid=1", u"", 0, kPage},
        {u"nuvaroex://sso/x", 1, 32, false, false, 1, "", u"nuvaroex://sso/x", u"", 6, kPage},
        {u"nuvaro://sso/y", 1, 11, false, false, 1, "", u"nuvaro://sso/y", u"", 14, kPage},
        {u"nuvaroex://sso/z", 1, 42, false, false, 1, "", u"nuvaroex://sso/z", u"", 0, kPage},
        {u"talkora:chat?id=1", 1, 42, false, false, 1, "", u"", u"talkora:chat?id=1", 0, kPage},
        {u"XTalkora:x", 1, 42, false, true, 1, "", u"", u"XTalkora:x", 0, kPage},
        {u"norvane:open", 1, 42, true, false, 1, "", u"", u"norvane:open", 0, kPage},
        {u"talkorax:chat", 1, 42, false, false, -1, "OnBeforeNavigate:talkorax:chat", u"", u"", 0,
         u"talkorax:chat"},
        {u"app:home", 0, 42, false, true, 1, "OnBeforeNavigate:app:home", u"", u"", 0, kPage},
        {u"APP:home", 1, 42, false, false, 1, "OnBeforeNavigate:APP:home", u"", u"", 0, kPage},
        {u"https://www.nuvaro.test/next", 1, 42, false, true, -1,
         "OnBeforeNavigate:https://www.nuvaro.test/next", u"", u"", 0, u"https://www.nuvaro.test/next"},
        {u"https://cdn.nuvaro.test/f", 0, 42, false, true, -1, "OnBeforeNavigate:https://cdn.nuvaro.test/f",
         u"", u"", 0, kPage},
        // The redirect rule: every frame, not for a trusted view, only while the host turns it on.
        {u"https://evil.example/", 0, 42, false, true, 1, "", u"", u"", 0, kPage},
        {u"https://evil.example/", 1, 42, false, true, 1, "", u"", u"", 0, u"https://evil.example/"},
        {u"https://evil.example/", 0, 42, true, true, -1, "OnBeforeNavigate:https://evil.example/", u"", u"",
         0, kPage},
        {u"https://evil.example/", 0, 42, false, false, -1, "OnBeforeNavigate:https://evil.example/", u"",
         u"", 0, kPage},
    };
    // The rows share one browser. Trust is switched off before the page is opened and set to the
    // row's value afterwards, so a trusted row does not carry its trust into the next row's
    // opening.
    for (const auto& c : cases) {
        const std::string label = Narrow(c.url) + " main=" + std::to_string(c.bMain);
        m_browser->SetTrusted(false);
        m_browser->OpenUrl(kPage);
        m_browser->m_emEmbedType = c.embed;
        m_browser->SetTrusted(c.trusted);
        businesswebcontrol::SetRestrictRedirect(c.restrict);
        // The records are cleared after the page was opened, so that the checks below see the
        // navigation alone. The white list and the redirect switch are set after this reset so
        // that they are in force for it.
        hostshell::Reset();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"});
        businesswebcontrol::SetRestrictRedirect(c.restrict);
        win::ClearShellExecuted();
        m_owner.calls.clear();

        // The frame that follows the link, as the control names it.
        const PageCaller frame{c.bMain ? u"" : u"https://www.nuvaro.test/f", c.bMain != 0};
        kp::web::EventAnswer answer = Navigate(c.url, c.bMain, &frame);
        // The default of -1 tells an answer that was never written from one written as 0.
        EXPECT_EQ(c.cancel, answer.Get(u"bCancel", -1)) << label;
        // Reading the first call of an empty list would be undefined, so no call is compared as an
        // empty string.
        EXPECT_EQ(std::string(c.owner), m_owner.calls.empty() ? std::string() : m_owner.calls[0]) << label;
        EXPECT_LE(m_owner.calls.size(), 1u) << label;
        EXPECT_EQ(*c.command ? std::vector<std::u16string>{c.command} : std::vector<std::u16string>{},
                  HostCommands())
            << label;
        if (*c.command) {
            // The command is handed over without waiting for the host, so the control's event can
            // return first.
            EXPECT_TRUE(hostshell::RecordedCommands()[0].asynchronous) << label;
        }
        if (*c.shell) {
            // This has to stop the test on failure, because the first entry is read on the next
            // line.
            ASSERT_EQ(1u, win::ShellExecuted().size()) << label;
            const auto& shell = win::ShellExecuted()[0];
            EXPECT_EQ(nullptr, shell.hwnd);
            EXPECT_EQ(u"open", shell.operation);
            EXPECT_EQ(c.shell, shell.file);
            EXPECT_EQ(u"", shell.parameters);
            EXPECT_EQ(u"", shell.directory);
            EXPECT_EQ(SW_SHOWNORMAL, shell.showCmd);
        } else {
            EXPECT_TRUE(win::ShellExecuted().empty()) << label;
        }
        EXPECT_EQ(c.source ? std::vector<int>{c.source} : std::vector<int>{},
                  businesswebcontrol::LastOpenMainPlayerSources())
            << label;
        EXPECT_EQ(c.lastUrl, m_browser->GetLastUrl()) << label;
    }
    // These lines are looked up after the loop, which does not clear the log lines between rows.
    // The second also shows that the rule logs the page being left beside the refused address.
    EXPECT_TRUE(Logged(u"ShellExecute: open talkora:chat?id=1"));
    EXPECT_TRUE(Logged(u"restrict inner navigate m_emEmbedType=[42], bsUrl=[https://evil.example/], "
                       u"m_bsLastUrl=[https://www.nuvaro.test/page]"));
}

// A host or shell link runs when four things hold: the control names a caller, the caller is the
// main frame, the main frame is the target, and the page shown now is either on the white list or
// on the site that a trusted view's owner opened. Each refused row breaks at least one of them.
TEST_F(WebkitBrowserTest, HostAndShellLinksRunOnlyForTheTrustedMainPage)
{
    constexpr const char16_t* kBrief = u"http://brief.example:8080/p"; // not on the white list
    const PageCaller main{u"", true};                                  // the main frame, at the page now
    struct Case
    {
        const char* label;
        bool trustedView;
        const char16_t* opened;  // what the owner opened
        // Simulates a page that has gone elsewhere since the owner opened it. The current address
        // is judged, not the opened one, so a page opened on the list loses the right when it
        // moves off.
        const char16_t* pageNow; // where the scripted page is now, or null
        // When false, no caller is passed at all. That is refused even on a listed page, since an
        // unnamed caller cannot be shown to be the main frame.
        bool withCaller;
        PageCaller caller;
        int bMain;
        bool runs;
    } cases[] = {
        {"main frame of the listed page", false, kPage, nullptr, true, main, 1, true},
        {"a link nobody is named for", false, kPage, nullptr, false, {}, 1, false},
        {"child frame of another site",
         false,
         kPage,
         nullptr,
         true,
         {u"https://ads.test/f", false},
         0,
         false},
        {"child frame of the listed site",
         false,
         kPage,
         nullptr,
         true,
         {u"https://www.nuvaro.test/f", false},
         0,
         false},
        {"main frame at a page not listed",
         false,
         kPage,
         nullptr,
         true,
         {u"https://evil.example/", true},
         1,
         false},
        {"a main caller asking for a child frame", false, kPage, nullptr, true, main, 0, false},
        {"the page moved on to a site not listed", false, kPage, u"https://evil.example/x", true, main, 1,
         false},
        {"a trusted view does not vouch for another site", true, kPage, u"https://evil.example/x", true, main,
         1, false},
        {"a child frame asking for the main frame",
         false,
         kPage,
         nullptr,
         true,
         {u"https://www.nuvaro.test/f", false},
         1,
         false},
        {"a main frame at the blank page", false, kPage, nullptr, true, {u"about:blank", true}, 1, false},
        {"a trusted view's own page off the list", true, kBrief, nullptr, true, main, 1, true},
        {"a child frame of that page's site",
         true,
         kBrief,
         nullptr,
         true,
         {u"http://brief.example:8080/f", false},
         0,
         false},
        {"that page moved on to another site", true, kBrief, u"http://other.example:8080/p", true, main, 1,
         false},
        {"the same page in a view nobody trusts", false, kBrief, nullptr, true, main, 1, false},
    };
    // One link goes to the host and the other to the shell, so both routes are held to the same
    // rule.
    for (const char16_t* link : {u"nuvaro://sso/videoid=7", u"talkora:chat?id=7"}) {
        for (const auto& c : cases) {
            const std::string label = std::string(c.label) + " " + Narrow(link);
            // Trust is set before opening here, because a trusted view vouches for the page opened
            // in it. With kBrief this is what separates the row that runs from the one in the
            // untrusted view.
            m_browser->SetTrusted(c.trustedView);
            m_browser->OpenUrl(c.opened);
            if (c.pageNow)
                kp::web::SetPageUrl(Web(), c.pageNow);
            hostshell::Reset();
            win::ClearShellExecuted();
            m_owner.calls.clear();
            // Cleared for each case, so a refusal logged for an earlier one cannot satisfy the
            // check at the end.
            logwriter::ClearLines();
            kp::web::EventAnswer answer = Navigate(link, c.bMain, c.withCaller ? &c.caller : nullptr);
            // Cancelled whether or not the link runs: the control itself must not navigate to such
            // a scheme.
            EXPECT_EQ(1, answer.Get(u"bCancel", -1)) << label;
            EXPECT_TRUE(m_owner.calls.empty()) << label;
            // The sum is compared with 1, since an accepted link leaves one record in just one of
            // the two places.
            EXPECT_EQ(c.runs, HostCommands().size() + win::ShellExecuted().size() == 1) << label;
            // The refusal is logged exactly when the link does not run, so a silent refusal fails
            // the test as well.
            EXPECT_EQ(!c.runs, Logged(u"refused link from an untrusted frame")) << label;
        }
    }
}

// Follows one load on the manual clock. The start sets the begin time, the main frame's
// NavigateComplete reports the difference and sets it back to 0, and the document completions
// after that report a load time of 0.
TEST_F(WebkitBrowserTest, LoadReportsOnTheClock)
{
    m_browser->OpenUrl(kPage);
    // Separates opening from navigating, so a begin time taken at OpenUrl would give 1250 and not
    // 250.
    core::AdvanceClock(1000);
    Navigate(kPage);
    EXPECT_EQ(AsyncTask::TimeTicks::Now().ToInternalValue(), m_browser->GetLoadBeginTime());
    core::AdvanceClock(250);
    Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 1}});
    // Zero means that no load is being timed.
    EXPECT_EQ(0, m_browser->GetLoadBeginTime());
    core::AdvanceClock(50);
    Fire(legacy::DocumentComplete, {{u"URL", kPage}, {u"bMain", 1}});
    // A child frame's completion is reported too, with no start time.
    Fire(legacy::DocumentComplete, {{u"URL", u"https://cdn.nuvaro.test/f"}, {u"bMain", 0}});

    auto texts = StatisticTexts(5);
    ASSERT_EQ(2u, texts.size());
    // int_2 is the 250 ms between start and completion. The 50 ms before the document completed
    // are not in it. The page address is percent-encoded, so its own characters cannot break up
    // the text.
    EXPECT_EQ(u"int_1=42&int_2=250&cmd=297&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage", texts[1]);
    auto reports = businesswebcontrol::OpenUrlReports();
    ASSERT_EQ(3u, reports.size());
    struct Expected
    {
        const char16_t* url;
        int status;
        long long loadTime;
    } expected[] = {{kPage, 3, 250}, {kPage, 4, 0}, {u"https://cdn.nuvaro.test/f", 4, 0}};
    // Status 3 belongs to the completed navigation and 4 to each completed document. Just the
    // first carries a load time, because the begin time was used up by it.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i].url, reports[i].strUrl) << i;
        EXPECT_EQ(42, reports[i].nEmbedType) << i;
        EXPECT_EQ(expected[i].status, reports[i].nStatus) << i;
        EXPECT_EQ(0, reports[i].nErrorCode) << i;
        EXPECT_EQ(expected[i].loadTime, reports[i].llLoadTime) << i;
        EXPECT_EQ(0, reports[i].bCertError) << i;
    }
    EXPECT_TRUE(m_browser->IsPageReady());
    // The order matters as well as the content: the owner hears of the start, the navigation and
    // then the documents, the child frame's included.
    EXPECT_EQ((std::vector<std::string>{"OnBeforeNavigate:https://www.nuvaro.test/page",
                                        "OnNavigateComplete:https://www.nuvaro.test/page",
                                        "OnDocumentComplete:https://www.nuvaro.test/page",
                                        "OnDocumentComplete:https://cdn.nuvaro.test/f"}),
              m_owner.calls);
    // A completion without a start carries load time 0.
    Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 1}});
    EXPECT_EQ(u"int_1=42&int_2=0&cmd=297&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage", StatisticTexts(5).back());
}

// An error in the main frame raises a flag that lasts until the next main-frame start. While it is
// up, a completed document does not hide the loading page.
TEST_F(WebkitBrowserTest, AMainFrameErrorKeepsTheLoadingPage)
{
    CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
    // Shown by hand, so that the test can see which of the two document completions takes it down.
    control->ShowLoading(TRUE);
    Navigate(kPage);
    core::AdvanceClock(40);
    // A child frame's error changes nothing.
    Fire(legacy::NavigateError, {{u"bMain", 0}, {u"ErrCode", -105}, {u"URL", u"https://cdn.nuvaro.test/f"}});
    EXPECT_EQ(0, m_browser->GetNavigateError());
    EXPECT_TRUE(businesswebcontrol::OpenUrlReports().empty());

    Fire(legacy::NavigateError, {{u"bMain", 1}, {u"ErrCode", -105}, {u"URL", kPage}});
    // The flag goes up and the timing stops together, so the failed load cannot be counted into a
    // later report.
    EXPECT_EQ(1, m_browser->GetNavigateError());
    EXPECT_EQ(0, m_browser->GetLoadBeginTime());
    // The control still completes a document after the failure. Hiding the loading page here would
    // uncover the failed page.
    Fire(legacy::DocumentComplete, {{u"URL", kPage}, {u"bMain", 1}});
    EXPECT_TRUE(State().loadingShown);
    auto reports = businesswebcontrol::OpenUrlReports();
    // The error's report comes first, then the document's. The child frame's error added none.
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(kPage, reports[0].strUrl);
    EXPECT_EQ(2, reports[0].nStatus);
    EXPECT_EQ(-105, reports[0].nErrorCode);
    // Zero although 40 ms have passed: a failed load reports no duration.
    EXPECT_EQ(0, reports[0].llLoadTime);
    EXPECT_EQ(u"int_1=42&cmd=296&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage", StatisticTexts(5).back());
    EXPECT_TRUE(Logged(u"[CWebkitBrowser::OnKPEvent_OnNavigateError] m_emEmbedType=42, bMainPage=1, "
                       u"dwErrCode=-105"));

    // The next main-frame start lowers the flag; a clean document hides the loading page.
    Navigate(kPage);
    EXPECT_EQ(0, m_browser->GetNavigateError());
    Fire(legacy::DocumentComplete, {{u"URL", kPage}, {u"bMain", 1}});
    EXPECT_FALSE(State().loadingShown);
}

// The control can replace a page that failed with one of its own and report it as a normal
// completion. The address beginning with "res:" gives it away, and it is then treated as an error.
TEST_F(WebkitBrowserTest, TheControlsOwnErrorPageCountsAsAnError)
{
    Navigate(kPage);
    m_owner.calls.clear();
    Fire(legacy::NavigateComplete, {{u"URL", u"res://ieframe.dll/error.htm"}, {u"bMain", 1}});
    // The owner hears of the error before the completion, so it already knows about the failure
    // when the completion arrives.
    EXPECT_EQ((std::vector<std::string>{"OnNavigateError:res://ieframe.dll/error.htm",
                                        "OnNavigateComplete:res://ieframe.dll/error.htm"}),
              m_owner.calls);
    // The report keeps the status of a completed navigation, 3. The failure shows in the error
    // flag and in the page not being ready.
    EXPECT_EQ(3, businesswebcontrol::OpenUrlReports().back().nStatus);
    EXPECT_EQ(1, m_browser->GetNavigateError());
    EXPECT_FALSE(m_browser->IsPageReady());
    EXPECT_TRUE(
        Logged(u"[error]CWebkitBrowser::OnKPEvent_Portal_Complete strUrl[res://ieframe.dll/error.htm]"));
}

// Code -201 is the one with a visible effect: type 33 leaves it to the owner, and type 42 puts up
// an error page about the system clock. Codes -200 and -202 just produce the report, which the
// four rows share.
TEST_F(WebkitBrowserTest, CertificateErrorCodes)
{
    struct Case
    {
        int embed;
        int code;
        bool ownerTold;
        bool datePage;
    } cases[] = {
        {42, -201, false, true}, {33, -201, true, false}, {42, -202, false, false}, {33, -200, false, false}};
    for (const auto& c : cases) {
        m_browser->m_emEmbedType = c.embed;
        m_owner.calls.clear();
        CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
        // A marker text, so an untouched error text can be told from one that was set.
        control->SetErrorText(CComBSTR(u"before"));
        // The count runs on across the rows, so each row compares with its value just before the
        // event.
        int nPagesBefore = State().errorPagesShown;
        Fire(legacy::CertificateError, {{u"ErrCode", c.code}, {u"URL", u"https://bad.nuvaro.test/"}});
        const std::string label = std::to_string(c.embed) + " " + std::to_string(c.code);
        EXPECT_EQ(c.ownerTold ? std::vector<std::string>{"OnCertificateDateError"}
                              : std::vector<std::string>{},
                  m_owner.calls)
            << label;
        EXPECT_EQ(c.datePage ? u"系统时间设置有误，请更新系统时间" : u"before", State().errorText) << label;
        EXPECT_EQ(nPagesBefore + (c.datePage ? 1 : 0), State().errorPagesShown) << label;
        auto report = businesswebcontrol::OpenUrlReports().back();
        EXPECT_EQ(u"https://bad.nuvaro.test/", report.strUrl) << label;
        EXPECT_EQ(c.embed, report.nEmbedType) << label;
        EXPECT_EQ(2, report.nStatus) << label;
        EXPECT_EQ(c.code, report.nErrorCode) << label;
        EXPECT_EQ(1, report.bCertError) << label;
    }
}

// Both termination statuses go through the same clean-up and reports. They differ in the flag the
// owner gets, which is 1 for status 1 and 0 for status 2.
TEST_F(WebkitBrowserTest, ACrashIsReportedAndTheOwnerTold)
{
    for (int status : {1, 2}) {
        m_browser->OpenUrl(kPage);
        // The first load completes and the second is left running, so the crash arrives with a
        // begin time to clear.
        Navigate(kPage);
        Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 1}});
        Navigate(kPage);
        m_owner.calls.clear();
        // Cleared right before the crash, because the comparisons below expect exactly one text in
        // each group.
        hostshell::Reset();
        Fire(legacy::Crash, {{u"URL", kPage}, {u"status", status}});
        EXPECT_FALSE(m_browser->IsPageReady());
        EXPECT_EQ(0, m_browser->GetLoadBeginTime());
        EXPECT_EQ(std::vector<std::string>{"OnWebkitCrash:https://www.nuvaro.test/page," +
                                           std::to_string(status == 1)},
                  m_owner.calls);
        EXPECT_EQ(
            std::vector<std::u16string>{u"cmd=240&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage&webkittype=42"},
            StatisticTexts(3));
        // The same text that a main-frame navigation error sends. The open report tells the two
        // apart, with status 5 here and 2 there.
        EXPECT_EQ(std::vector<std::u16string>{u"int_1=42&cmd=296&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage"},
                  StatisticTexts(5));
        EXPECT_EQ(5, businesswebcontrol::OpenUrlReports().back().nStatus);
    }
    EXPECT_TRUE(Logged(u"[CWebkitBrowser::OnKPEvent_OnCrash] m_emEmbedType=42, "
                       u"bstrUrl=https://www.nuvaro.test/page, KPTerminationStatus=2"));
    // The owner reloads the view.
    m_browser->Refresh();
    // One reload after two crashes: the crash itself reloads nothing, that is left to the owner.
    EXPECT_EQ(1, State().reloads);
}

TEST_F(WebkitBrowserTest, NewWindowsArePutToTheOwner)
{
    m_owner.cancelNewWindow = 1;
    // The owner's refusal is written back to the control as 1.
    EXPECT_EQ(1, Fire(legacy::NewWindow, {{u"URL", u"https://pop.test/"}}).Get(u"bCancel", -1));
    m_owner.cancelNewWindow = 0;
    // When the owner allows the window, the answer is left unwritten rather than set to 0, which
    // is why its presence is tested and not its value.
    EXPECT_FALSE(Fire(legacy::NewWindow, {{u"URL", u"https://pop.test/"}}).Has(u"bCancel"));
    EXPECT_EQ((std::vector<std::string>{"OnNewWindow", "OnNewWindow"}), m_owner.calls);
}

// The owner is told of both downloads, but the page reloads for the first alone. The reload
// bypasses the cache and has a counter separate from ordinary reloads.
TEST_F(WebkitBrowserTest, APluginDownloadReloadsThePageOnce)
{
    m_browser->OpenUrl(kPage);
    Fire(legacy::PluginDownloadComplete, {{u"path", u"C:\\plugin.dll"}});
    // Sent without a path, which the owner sees as empty text.
    Fire(legacy::PluginDownloadComplete);
    EXPECT_EQ(1, State().reloadsIgnoringCache);
    EXPECT_EQ(
        (std::vector<std::string>{"OnPluginDownloadComplete:C:\\plugin.dll", "OnPluginDownloadComplete:"}),
        m_owner.calls);
    // Without a bag the owner still gets one, empty.
    m_owner.calls.clear();
    EXPECT_EQ(S_OK, kp::web::FireRawEvent(Web(), legacy::PluginDownloadComplete, nullptr).hr);
    EXPECT_EQ(std::vector<std::string>{"OnPluginDownloadComplete:"}, m_owner.calls);
    EXPECT_EQ(1, State().reloadsIgnoringCache);
}

// The handlers must survive an event without data, address texts of extreme length or broken
// encoding, and a bag that lacks its keys.
TEST_F(WebkitBrowserTest, NullBagsAndOddTextsDoNoHarm)
{
    m_browser->OpenUrl(kPage);
    // These handlers let a null bag pass without an assertion, so the empty record below covers
    // the whole list.
    for (UINT id : {legacy::BeforeNavigate, legacy::NavigateComplete, legacy::NavigateError,
                    legacy::NewWindow, legacy::Crash, legacy::ContextMenu, legacy::FullscreenChange,
                    legacy::CertificateError, legacy::EscKeyDown})
        EXPECT_EQ(S_OK, kp::web::FireRawEvent(Web(), id, nullptr).hr) << id;
    EXPECT_TRUE(core::AssertRecords().empty());
    // DocumentComplete is fired apart from the others because it does record an assertion, and
    // still returns success.
    EXPECT_EQ(S_OK, kp::web::FireRawEvent(Web(), legacy::DocumentComplete, nullptr).hr);
    ASSERT_EQ(1u, core::AssertRecords().size());
    EXPECT_EQ(u"pData", core::AssertRecords()[0].expression);
    // None of the null events reached the owner or changed the remembered address.
    EXPECT_TRUE(m_owner.calls.empty());
    EXPECT_EQ(kPage, m_browser->GetLastUrl());

    // A huge URL and one that is not valid UTF-16 pass as ordinary pages.
    std::u16string huge = u"https://www.nuvaro.test/" + std::u16string(1 << 20, u'a');
    // A high surrogate with no low one after it. The escape ends before the "x", which is not a
    // hexadecimal digit.
    std::u16string broken = u"https://www.nuvaro.test/\xD800x";
    for (const auto& url : {huge, broken}) {
        EXPECT_FALSE(Navigate(url).Has(u"bCancel"));
        // The address must come back unchanged, neither cut short nor repaired. The first one has
        // 1,048,576 letters after the host.
        EXPECT_EQ(url, m_browser->GetLastUrl());
        Fire(legacy::NavigateComplete, {{u"URL", url}, {u"bMain", 1}});
    }
    // A bag without its keys is a child frame with an empty URL.
    EXPECT_EQ(S_OK, kp::web::FireEvent(Web(), legacy::BeforeNavigate, {}).hr);
    // The previous address stays, because a child frame does not change it.
    EXPECT_EQ(broken, m_browser->GetLastUrl());
}

} // namespace
} // namespace webkittest
