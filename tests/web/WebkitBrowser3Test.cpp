// The WebView2 browser frame: creation and start, runtime, proxy and cache
// choices, the overlay, host notices and timers.
#include "WebkitBrowser3Fixture.h"

namespace wv2test {
namespace {

// Takes only a name and no element, so a test that creates several browsers has to read the value
// after the creation it is about. Option, in contrast, is used for what was set on the element.
std::u16string Setting(const char* name)
{
    return kp::inspect::Setting(name);
}

// Follows one frame through creation, a repeated creation, destruction and a new binding. The
// options are read from the element and the settings by name.
TEST_F(WebkitBrowser3Test, CreatesAndStartsTheElementWithTheProcessSettings)
{
    // Set before Create, because the element receives the sandbox choice when it is started.
    webview2control::Values v = webview2control::GetValues();
    v.bSandboxDisabled = true;
    webview2control::SetValues(v);
    CWebkitBrowser3& b = Create();
    ASSERT_TRUE(Web());
    auto info = kp::inspect::Describe(Web());
    EXPECT_EQ(info.name, u"webview2");
    // Cast to the element interface first, so both sides of the comparison are the same kind of
    // pointer.
    EXPECT_EQ(kp::inspect::FindByName(m_main, u"webview2").p, static_cast<IKPElement*>(Web()));
    EXPECT_EQ(Option("Started"), 1);
    EXPECT_EQ(Option("DisableSandbox"), 1);
    EXPECT_EQ(Option("ContextMenu"), 1);
    EXPECT_EQ(Option("RemoteDebugging"), 0);
    EXPECT_EQ(Option("ZoomFactorPercent"), 100);
    EXPECT_EQ(Option("Option303"), 0);
    EXPECT_EQ(Option("PreloadCache.mode"), 1);
    // The colour has its top bit set, so it is compared as an unsigned 32-bit value to keep sign
    // extension out of the result.
    EXPECT_EQ(static_cast<DWORD>(Option("BackgroundColor")), 0xFF26262Bu); // style 7 after creation
    EXPECT_EQ(Setting("UserAgentExtra"), u"Nuvaro/3105/12");
    EXPECT_EQ(Setting("CachePath"), business::GetAppDataPath() + u"\\Webkit3\\Cache");
    EXPECT_TRUE(b.IsCreated());
    // The loading part is up until the page arrives.
    EXPECT_TRUE(Shown(u"frmLoadingStack"));
    EXPECT_TRUE(Shown(u"frmLoadingIcon"));
    EXPECT_FALSE(Shown(u"frmErrorRetryBtn"));

    IKPWebkit3* first = Web();
    // Creating again succeeds without building a second element, so callers may repeat the call.
    EXPECT_EQ(b.CreateWebkit(FALSE), 1);
    EXPECT_EQ(Web(), first);
    // Destroy removes the overlay as well as the element, and it drops the binding. The frame must
    // therefore be bound again before the next CreateWebkit.
    b.Destroy();
    EXPECT_FALSE(b.IsCreated());
    EXPECT_FALSE(b.HasWebView());
    EXPECT_FALSE(kp::inspect::FindByName(m_main, u"frmLoadingStack"));
    ASSERT_TRUE(b.BindByName(m_main, u"frmWeb"));
    EXPECT_EQ(b.CreateWebkit(FALSE), 1);
    EXPECT_TRUE(Web());
}

// Creation has two preconditions, tried one at a time: WebView2 must be allowed, and the frame
// must be bound.
TEST_F(WebkitBrowser3Test, RefusedWithoutWebView2OrFrame)
{
    webview2control::Values v = webview2control::GetValues();
    v.bUseWebView2 = false;
    webview2control::SetValues(v);
    CWebkitBrowser3 b;
    ASSERT_TRUE(b.BindByName(m_main, u"frmWeb"));
    EXPECT_EQ(b.CreateWebkit(FALSE), 0);
    EXPECT_TRUE(Logged(u"[error]CWebkitBrowser3::CreateWebkit not allow!!!!!"));
    // Allowed again, so that the missing binding is the only reason left for the second refusal.
    v.bUseWebView2 = true;
    webview2control::SetValues(v);
    CWebkitBrowser3 unbound;
    EXPECT_EQ(unbound.CreateWebkit(FALSE), 0);
}

// The extra user agent text depends on the host's web interface being available when the browser
// is created.
TEST_F(WebkitBrowser3Test, UserAgentWaitsForTheHostWebApi)
{
    hostapicontrol::SetHostWebApiAvailable(false);
    Create();
    EXPECT_EQ(Setting("UserAgentExtra"), u"");
    // A new browser is made because the text is looked up during creation.
    m_browser.reset();
    hostapicontrol::SetHostWebApiAvailable(true);
    Create();
    EXPECT_EQ(Setting("UserAgentExtra"), u"Nuvaro/3105/12");
}

// 144 dpi against the standard 96 is 1.5, which the element receives as 150 percent. Without the
// adaptation flag the zoom stays at 100, so the expected value is worked out from the flag.
TEST_F(WebkitBrowser3Test, ZoomFollowsTheScreenDpiOnlyWithDpiAdaptation)
{
    win::SetScreenDpi(144);
    kp::SetDpiScale(1.5);
    Create();
    EXPECT_EQ(Option("ZoomFactorPercent"), Util::KP::DPI::GetDPIAdaptFlag() ? 150 : 100);
    EXPECT_EQ(CWebkitBrowser3::GetDpiZoomFactor(), Util::KP::DPI::GetDPIAdaptFlag() ? 1.5 : 1.0);
    // With no screen device context the dpi cannot be read, and the factor falls back to 1.0 even
    // when adaptation is on.
    win::SetScreenDcAvailable(false);
    EXPECT_EQ(CWebkitBrowser3::GetDpiZoomFactor(), 1.0);
}

// An installed runtime from the list is taken first. Failing that comes the official one, unless
// green is forced or official carries a failed mark, then the green one. With both marked, nothing
// is chosen.
TEST_F(WebkitBrowser3Test, RuntimeChoice)
{
    struct Case
    {
        const char* name;
        std::vector<webview2control::Runtime> installed;
        // Runtime kind to status. A status of 2 rules that kind out.
        std::map<int, int> marks;
        bool official, green, force;
        int kind;
        const char16_t* version;
        const char16_t* path;
        bool chosen;
    };
    // In the last row the kind is 0 although nothing was found, so the kind alone does not tell
    // success from failure; the empty version and path do.
    const Case cases[] = {
        {"found", {{1, u"\\green", u"119"}}, {}, false, false, false, 1, u"119", u"\\green", true},
        {"official fallback", {}, {}, true, true, false, 0, u"121", u"\\official", true},
        {"forced to green", {}, {}, true, true, true, 1, u"118", u"\\greenexec", true},
        {"official failed", {}, {{0, 2}}, true, true, false, 1, u"118", u"\\greenexec", true},
        {"nothing", {}, {{0, 2}, {1, 2}}, true, true, false, 0, u"", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the failed marks of the previous row, which would change the choice in this
        // one.
        webview2control::Reset();
        webview2control::Values v;
        v.installed = c.installed;
        v.bOfficialInstalled = c.official;
        v.strOfficialVersion = u"121";
        v.bGreenInstalled = c.green;
        v.strGreenVersion = u"118";
        v.strGreenExecPath = u"\\greenexec";
        v.bForceGreen = c.force;
        webview2control::SetValues(v);
        for (auto [kind, status] : c.marks)
            webview2control::SetFailedMark(kind, status);
        // Only the official fallback row ends with this path; the green fallback takes its path
        // from the values set above.
        base::SetOfficialWebview2PathForTests(u"\\official");
        logwriter::ClearLines();
        m_browser.reset();
        CWebkitBrowser3& b = Create();
        EXPECT_EQ(b.GetWebview2Type(), c.kind);
        EXPECT_EQ(b.GetWebview2Ver(), c.version);
        EXPECT_EQ(b.GetWebview2Path(), c.path);
        // Both lines must appear when nothing was chosen and stay away otherwise. That works only
        // because the log was cleared for this row.
        EXPECT_EQ(Logged(u"[error] _InitWebview2Type failed"), !c.chosen);
        EXPECT_EQ(Logged(u"all webview2 failed."), !c.chosen);
    }
    // A configured folder wins; it reaches the framework when it exists.
    std::string tmp = std::string(getenv("KH_TEST_TMP") ? getenv("KH_TEST_TMP") : "/tmp");
    std::u16string folder = win::ToWindowsPath(tmp);
    // The state of the last row still holds, where no runtime could be chosen, so the path can
    // only come from this setting.
    WriteConfigString(u"WebView2", u"BrowserPath", folder.c_str(), 0);
    // The folder must exist before Create, or it would not be passed on to the framework.
    base::CreateAllDirectory(folder);
    m_browser.reset();
    EXPECT_EQ(Create().GetWebview2Path(), folder);
    EXPECT_EQ(Setting("BrowserExecutableFolder"), folder);
}

// The proxy is chosen from the configured port, the random port and the PAC switch, and a check of
// the proxy process is started for the port that was chosen.
TEST_F(WebkitBrowser3Test, ProxyChoices)
{
    struct Case
    {
        const char* name;
        bool allow, pac;
        LONG configuredPort;
        int randomPort;
        bool daemon;
        // Null means that the row does not look at this setting, while an empty text demands that
        // it is empty.
        const char16_t* proxy;
        const char16_t* pacAddr;
        // 0 means that no process check may be started.
        int checkedPort;
    };
    // The quotation marks are part of the expected values. A configured 6688 is used as it is,
    // while 1234 is passed over for the random port 7001, whose address also allows a direct
    // connection. With PAC on, the port goes into an http address instead.
    const Case cases[] = {
        {"fixed port", true, false, 6688, 7001, true, u"\"socks5://127.0.0.1:6688\"", nullptr, 6688},
        {"other port ignored", true, false, 1234, 7001, true, u"\"socks5://127.0.0.1:7001,direct://\"",
         nullptr, 7001},
        {"pac", true, true, 0, 7002, true, nullptr, u"\"http://127.0.0.1:7002\"", 7002},
        {"no random port", true, false, 0, 0, true, u"", nullptr, 0},
        {"daemon missing", true, false, 6688, 0, false, u"", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the stored proxy too. A stored choice is used again by the next browser, so
        // without this every row would get the result of the first.
        webview2control::Reset();
        webview2control::Values v;
        v.installed = {{0, u"", u"120"}};
        v.bAllowSocks5 = c.allow;
        v.bPacEnable = c.pac;
        v.nRandomPort = c.randomPort;
        webview2control::SetValues(v);
        // Written for every row, even as 0, because the configuration keeps the value of the row
        // before.
        WriteConfigInt(u"Socks5Server", u"Port", c.configuredPort, 0);
        // Without a daemon window no proxy is used, even with the accepted port 6688 configured,
        // as the last row shows.
        base::SetNuvaroDaemonWnd(c.daemon ? m_hMain : nullptr);
        m_browser.reset();
        logwriter::ClearLines();
        Create();
        if (c.proxy) {
            EXPECT_EQ(Setting("ProxyAddr"), c.proxy);
        }
        if (c.pacAddr) {
            EXPECT_EQ(Setting("PacAddr"), c.pacAddr);
        }
        auto checks = webview2control::ProxyChecks();
        if (c.checkedPort) {
            ASSERT_EQ(checks.size(), 1u);
            // The check watches the same port that the address names and is given the daemon's
            // window.
            EXPECT_EQ(checks[0].nPort, c.checkedPort);
            EXPECT_EQ(checks[0].hDaemon, m_hMain);
            EXPECT_EQ(checks[0].nRestartTime, 3);
        } else {
            EXPECT_TRUE(checks.empty());
        }
        EXPECT_EQ(Logged(u"BUG！！！"), !c.daemon);
        // The choice is stored even when it is to use no proxy, so it counts as made.
        EXPECT_TRUE(webview2control::GetStoredProxy().bStored);
    }
}

// The proxy is chosen once and then shared: the second frame takes the stored address, yet it
// starts its own check of the process.
TEST_F(WebkitBrowser3Test, ASecondFrameReusesTheStoredProxyAndRechecksItsProcess)
{
    webview2control::Values v = webview2control::GetValues();
    v.bAllowSocks5 = true;
    v.nRandomPort = 7001;
    webview2control::SetValues(v);
    Create();
    // If the second frame chose for itself, it would end up with 7555 instead of the stored 7001.
    v.nRandomPort = 7555; // a fresh choice would differ
    webview2control::SetValues(v);
    CWebkitBrowser3 second;
    ASSERT_TRUE(second.BindByName(m_main, u"frmWeb"));
    // The same frame element: the first frame's element is replaced by the second's.
    EXPECT_EQ(second.CreateWebkit(FALSE), 1);
    auto checks = webview2control::ProxyChecks();
    // One check from each creation.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].nPort, 7001);
    EXPECT_EQ(Setting("ProxyAddr"), u"\"socks5://127.0.0.1:7001,direct://\"");
    second.Destroy();
}

TEST_F(WebkitBrowser3Test, NoProxyClearsTheStoredAddress)
{
    Create();
    auto stored = webview2control::GetStoredProxy();
    // An empty address with this flag set means that it was decided to use no proxy, which differs
    // from nothing having been decided yet.
    EXPECT_TRUE(stored.bStored);
    EXPECT_EQ(stored.strAddress, u"");
    EXPECT_EQ(stored.nPort, 0);
    EXPECT_TRUE(Logged(u"no proxy"));
}

// Mode 2 needs both the ability and the daemon's window, whose handle is passed along. Otherwise
// the mode is 1 with no handle.
TEST_F(WebkitBrowser3Test, PreloadCacheNeedsTheDaemonWindow)
{
    webview2control::Values v = webview2control::GetValues();
    v.bPreloadCacheAbility = true;
    webview2control::SetValues(v);
    Create();
    EXPECT_EQ(Option("PreloadCache.mode"), 2);
    EXPECT_EQ(reinterpret_cast<HWND>(Option("PreloadCache.hwnd")), m_hMain);
    m_browser.reset();
    // The ability stays switched on, so the missing window alone accounts for the change of mode.
    base::SetNuvaroDaemonWnd(nullptr);
    Create();
    EXPECT_EQ(Option("PreloadCache.mode"), 1);
    EXPECT_EQ(Option("PreloadCache.hwnd"), 0);
}

// With UAC the process may run as a different user from the one logged on. Here admin runs the
// process and anna owns the session, so the cache moves from admin's folder to anna's.
TEST_F(WebkitBrowser3Test, CacheFolderMovesToTheLoggedOnUserUnderUac)
{
    std::string tmp = std::string(getenv("KH_TEST_TMP") ? getenv("KH_TEST_TMP") : "/tmp") + "/wv2cache";
    // Removes what an earlier run left, so the folder found later must have been created by this
    // Create.
    std::filesystem::remove_all(tmp);
    hostshell::SetHostDataFolder(tmp + "/Users/admin/AppData");
    base::SetEnableUACForTests(TRUE);
    base::SetCurSessionUserNameForTests(u"anna");
    win::SetUserName(u"admin");
    Create();
    // The expected text holds two backslashes before Webkit3. They name the same folder on disk,
    // but the setting is compared as text, so the number matters.
    std::u16string expected = win::ToWindowsPath(tmp + "/Users/anna/AppData") + u"\\\\Webkit3\\Cache";
    EXPECT_EQ(Setting("CachePath"), expected);
    EXPECT_TRUE(std::filesystem::is_directory(tmp + "/Users/anna/AppData/Webkit3/Cache"));
    // Process-wide: a second creation keeps it even when the session changes.
    base::SetCurSessionUserNameForTests(u"admin");
    m_browser.reset();
    Create();
    EXPECT_EQ(Setting("CachePath"), expected);
    std::filesystem::remove_all(tmp);
}

// UAC alone does not move the folder; the two user names have to differ as well.
TEST_F(WebkitBrowser3Test, SameUserKeepsTheCacheFolder)
{
    base::SetEnableUACForTests(TRUE);
    base::SetCurSessionUserNameForTests(u"user");
    Create();
    EXPECT_EQ(Setting("CachePath"), business::GetAppDataPath() + u"\\Webkit3\\Cache");
}

// Before Windows 10 the Windows 7 loader is moved over the normal one. The three creations have
// the file missing, then present, then already moved.
TEST_F(WebkitBrowser3Test, LoaderSwapBeforeWindows10Once)
{
    base::SetOsVersionForTests(6);
    std::u16string folder = base::GetExeFolder();
    std::string win7 = win::ToLinuxPath(folder + u"WebView2LoaderWin7.dll");
    std::string loader = win::ToLinuxPath(folder + u"WebView2Loader.dll");
    Create();
    EXPECT_TRUE(win::MovedFiles().empty()); // nothing to swap, checked again next time
    {
        // An empty file is enough, since only the move is tested. It is closed before the browser
        // tries to move it.
        std::FILE* f = std::fopen(win7.c_str(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    m_browser.reset();
    Create();
    auto moves = win::MovedFiles();
    ASSERT_EQ(moves.size(), 1u);
    // The flag lets the move succeed when a loader is already in place.
    EXPECT_EQ(moves[0].flags, MOVEFILE_REPLACE_EXISTING);
    EXPECT_TRUE(moves[0].result);
    EXPECT_TRUE(std::filesystem::exists(loader));
    m_browser.reset();
    Create();
    // Still the single move from the second creation.
    EXPECT_EQ(win::MovedFiles().size(), 1u);
    // The file lies in the program's own folder, so it is removed to keep it from later tests.
    std::filesystem::remove(loader);
}

// The overlay goes from loading to error, back to loading, and away once the document is complete.
// The colours and the image belong to the style in force.
TEST_F(WebkitBrowser3Test, OverlayFollowsTheLoadAndTheStyle)
{
    Create();
    // Looks the part up on every call, so each check sees its current state.
    auto text = [&](const char16_t* name) {
        return kp::inspect::Describe(kp::inspect::FindByName(m_main, name));
    };
    EXPECT_EQ(text(u"frmLoadingText").text, u"正在加载，请稍候");
    EXPECT_EQ(text(u"frmLoadingText").textColor, 0xFF888888u); // style 7
    EXPECT_EQ(text(u"frmErrorImg").imagePath, u"platformres:LeftPanel\\load_fail.png");
    EXPECT_EQ(text(u"frmErrorRetryBtn").style, u"WebkitBrowserButtonRetry");
    CComBSTR url(u"https://www.nuvaro.test/a");
    m_browser->OpenUrl(url);
    Navigate(u"https://www.nuvaro.test/a");
    EXPECT_TRUE(Shown(u"frmLoadingIcon"));
    // No certificate event is sent in this test: the error code 1 is enough to select the
    // certificate text.
    Fire(webkit3_event::kNavigateError,
         {{u"bMain", true}, {u"ErrCode", 1}, {u"HttpCode", 0}, {u"URL", u"https://www.nuvaro.test/a"}});
    EXPECT_TRUE(Shown(u"frmLoadingStack"));
    EXPECT_TRUE(Shown(u"frmErrorText"));
    EXPECT_TRUE(Shown(u"frmErrorRetryBtn"));
    EXPECT_FALSE(Shown(u"frmLoadingIcon"));
    EXPECT_EQ(text(u"frmErrorText").text, u"很抱歉，加载失败了（证书校验错误）");
    Navigate(u"https://www.nuvaro.test/a");
    // A new navigation puts the general text back as well as hiding it. Otherwise the next failure
    // could show the certificate reason of this one.
    EXPECT_EQ(text(u"frmErrorText").text, u"很抱歉，加载失败了");
    EXPECT_FALSE(Shown(u"frmErrorText"));
    Fire(webkit3_event::kDocumentComplete, {{u"URL", u"https://www.nuvaro.test/a"}, {u"bMain", true}});
    EXPECT_FALSE(Shown(u"frmLoadingStack"));
}

// Notices are queued and reach the page when messages are pumped. One that concerns visibility is
// followed by a second call, onPageShow, after a delay.
TEST_F(WebkitBrowser3Test, ObserveRelaysNoticesToThePageOnALaterTurn)
{
    CWebkitBrowser3& b = Create();
    b.Observe(CComBSTR(u""), CComBSTR(u"x"), VARIANT_TRUE);
    khtest::KPTestDriver::PumpMessages();
    // A notice without a name is dropped; even pumping brings no call.
    EXPECT_TRUE(PageCalls().empty());
    b.Observe(CComBSTR(u"OnSomething"), CComBSTR(u"v"), VARIANT_TRUE);
    EXPECT_TRUE(PageCalls().empty()); // deferred
    khtest::KPTestDriver::PumpMessages();
    ASSERT_EQ(PageCalls().size(), 1u);
    // The flag arrives in the page as 1 or 0, so VARIANT_TRUE becomes 1 here.
    EXPECT_EQ(PageCalls()[0], u"Nuvaro_OnObserve(OnSomething,v,1)");

    // A visibility notice: the page hears where it stands 700 ms later.
    CComBSTR url(u"https://www.nuvaro.test/p");
    // The address opened here is the one that onPageShow reports.
    b.OpenUrl(url);
    b.Observe(CComBSTR(u"OnWindowHide"), CComBSTR(u""), VARIANT_FALSE);
    khtest::KPTestDriver::PumpMessages();
    khtest::KPTestDriver::AdvanceClock(699);
    khtest::KPTestDriver::PumpMessages();
    // The second call is the OnWindowHide notice itself, relayed at once. At 699 ms the delayed
    // call must still be missing.
    EXPECT_EQ(PageCalls().size(), 2u);
    // Brings the total to exactly 700 ms; the timer's call then needs another pump to arrive.
    khtest::KPTestDriver::AdvanceClock(1);
    khtest::KPTestDriver::PumpMessages();
    ASSERT_EQ(PageCalls().size(), 3u);
    EXPECT_EQ(PageCalls()[2],
              u"Nuvaro_OnObserve(onPageShow,{\"code\":0,\"url\":\"https://www.nuvaro.test/p\"},0)");
}

// A queued call must check that its browser still exists when its turn comes.
TEST_F(WebkitBrowser3Test, DeferredPageCallsDoNothingOnceTheFrameIsGone)
{
    Create().CallPageFunction(u"f", {u"a"});
    // Holds a reference to the element, so its list of calls can still be read after the browser
    // is gone.
    CComPtr<IKPWebkit3> web = Web();
    m_browser.reset();
    khtest::KPTestDriver::PumpMessages();
    EXPECT_TRUE(kp::web::State(web).functionCalls.empty());
}

// A reload needs three things: an open page, a value that says more than the token changed, and an
// owner that does not deal with the notice itself.
TEST_F(WebkitBrowser3Test, CookieNoticeRefreshesOnlyWhenTheOwnerLeavesIt)
{
    CWebkitBrowser3& b = Create();
    b.Observe(CComBSTR(u"OnWebkit3CookieUpdate"), CComBSTR(u"0"), VARIANT_FALSE);
    EXPECT_EQ(Reloads(), 0u); // no page yet
    CComBSTR url(u"https://www.nuvaro.test/p");
    b.OpenUrl(url);
    b.Observe(CComBSTR(u"OnWebkit3CookieUpdate"), CComBSTR(u"1"), VARIANT_FALSE);
    EXPECT_EQ(Reloads(), 0u); // only the token changed
    b.Observe(CComBSTR(u"OnWebkit3CookieUpdate"), CComBSTR(u"0"), VARIANT_FALSE);
    EXPECT_EQ(Reloads(), 1u);
    m_owner.cookieHandled = 1;
    b.Observe(CComBSTR(u"OnWebkit3CookieUpdate"), CComBSTR(u"0"), VARIANT_FALSE);
    // The same notice reloaded the page a moment ago; now the owner has handled it, so the count
    // stays.
    EXPECT_EQ(Reloads(), 1u);
    // The subscription itself was made at creation.
    auto names = hostapicontrol::SubscribedNames(b.GetObserverForTests());
    EXPECT_NE(std::find(names.begin(), names.end(), u"OnWebkit3CookieUpdate"), names.end());
}

// On the older system a timer runs while the browser is visible; on Windows 10 none is started.
TEST_F(WebkitBrowser3Test, FocusFollowingOnlyOnWindows7And8)
{
    for (DWORD os : {6u, 10u}) {
        SCOPED_TRACE(os);
        base::SetOsVersionForTests(os);
        m_browser.reset();
        Create();
        // Counted after Create, so timers that creation itself started do not affect the
        // comparison.
        size_t nBefore = NRTimer::TimerCount();
        Fire(webkit3_event::kVisibleChanged, {{u"bVisible", true}});
        EXPECT_EQ(NRTimer::TimerCount(), nBefore + (os == 6 ? 1 : 0));
        Fire(webkit3_event::kVisibleChanged, {{u"bVisible", false}});
        // Hiding has to stop the timer, or one more would be left behind each time the browser is
        // shown again.
        EXPECT_EQ(NRTimer::TimerCount(), nBefore);
    }
}

// The owner may veto a change of bounds and is told of pointer events in scaled coordinates.
TEST_F(WebkitBrowser3Test, BoundsAndPointerNotices)
{
    Create();
    m_owner.boundsCancel = 1;
    auto bag =
        Fire(webkit3_event::kBoundsChanging, {{u"Left", 1}, {u"Top", 2}, {u"Right", 30}, {u"Bottom", 40}});
    EXPECT_EQ(Answer(bag, u"bCancel"), 1);
    m_owner.boundsCancel = 0;
    bag = Fire(webkit3_event::kBoundsChanging, {{u"Left", 1}, {u"Top", 2}, {u"Right", 30}, {u"Bottom", 40}});
    EXPECT_EQ(Answer(bag, u"bCancel", 0), 0);
    // Set only after the bounds events, which are expected as they were sent. With 1.5 the point
    // 10,20 becomes 15,30, and the wheel value is scaled too, from 120 to 180.
    kp::SetDpiScale(1.5);
    Fire(webkit3_event::kPointerNotice1, {{u"URL", u"u"}, {u"X", 10}, {u"Y", 20}});
    // The pointer events have consecutive IDs, so adding 4 to the first gives the fifth.
    Fire(webkit3_event::kPointerNotice1 + 4, {{u"URL", u"u"}, {u"X", 2}, {u"Y", 4}});
    Fire(webkit3_event::kPointerWheel, {{u"URL", u"u"}, {u"X", 2}, {u"Y", 4}, {u"WheelY", 120}});
    std::vector<std::u16string> expected = {u"OnBoundsChanging 1,2,30,40", u"OnBoundsChanging 1,2,30,40",
                                            u"OnPointerNotice1 15,30", u"OnPointerNotice5 3,6",
                                            u"OnPointerWheel 3,6,180"};
    EXPECT_EQ(m_owner.calls, expected);
    // A null bag is ignored by every handler.
    CComQIPtr<IKPEventSupporter> supporter(static_cast<IUnknown*>(Web()));
    // Runs through a whole range of event IDs with no bag, so a handler that used the bag without
    // checking it would crash here.
    for (UINT id = 66536; id <= 66561; ++id)
        supporter->FireEvent(id, nullptr);
    EXPECT_EQ(m_owner.calls.size(), expected.size() + 1); // only "Close" carries no bag
}

} // namespace
} // namespace wv2test
