// The legacy browser frame itself: creation and what it hands the control,
// opening and reloading pages with their reports, the error picture and the
// load-fail styles, page show and hide on the clock, host notices, the
// load-count guard, the paint callback and the end of the frame.
#include "web/WebkitBrowserFixture.h"

#include "NuvaroBase/NuvaroBase.h"
#include "web/WebPageMethods.h"
#include "web/WebkitStatRecord.h"

namespace webkittest {
namespace {

// The numbers are added out of order on purpose: the output follows ascending keys 12, 13, 99,
// 128. The text has the lowest key, 9, and still comes last, because integers are written before
// texts. Text values are form-encoded, so the space becomes a plus sign.
TEST(WebkitStatRecordTest, IntegersFirstThenTextsEachByKeyNumber)
{
    WebkitStatRecord record;
    record.mapInt[128] = 297;
    record.mapInt[12] = 42;
    record.mapInt[13] = 250;
    record.mapText[9] = u"https://a.test/p?q=1 2";
    record.mapInt[99] = 1; // a number without a name
    EXPECT_EQ(u"int_1=42&int_2=250&=1&cmd=297&url=https%3A%2F%2Fa.test%2Fp%3Fq%3D1+2", record.ToQueryText());
    // An empty record gives an empty text, without a stray separator.
    EXPECT_EQ(u"", WebkitStatRecord().ToQueryText());
    EXPECT_EQ(std::u16string(u"system_startup_src"), WebkitStatKeyName(19));
}

TEST_F(WebkitBrowserTest, CreationHandsTheControlItsPropertiesNamesAndErrorPage)
{
    hostapicontrol::HostWebApiValues values;
    values.version = 715;
    values.protocolVersion = 3;
    hostapicontrol::SetHostWebApiValues(values);
    WriteConfigString(u"UserAgent", u"CommonUserAgent56", u"Extra/1.0", 0);
    // SetUp already created a browser with the default host values, so a second one is needed to
    // pick up the values and the setting written above.
    MakeBrowser();

    kp::web::WebState state = State();
    // Each part brings its own leading space, which is why the text starts with one.
    EXPECT_EQ(u" Nuvaro/715/3 Extra/1.0", state.userAgent);
    EXPECT_EQ(business::GetAppDataPath() + u"webkit_cache\\", state.cachePath);
    EXPECT_EQ(1, state.windowless);
    EXPECT_EQ(0, state.blendNone);
    EXPECT_TRUE(state.option313);
    auto options = kp::inspect::Describe(Web()).options;
    EXPECT_EQ(1, options["Option94"]);
    EXPECT_EQ(1, options["Option143"]);
    EXPECT_FALSE(state.contextMenuDisabled);
    EXPECT_TRUE(state.hasJSHost);
    // Creation alone loads nothing; the first navigation comes from a later open.
    EXPECT_TRUE(state.navigations.empty());
    ASSERT_EQ(71u, state.methodNames.size());
    EXPECT_EQ(webpage::ExposedMethodNames(), state.methodNames);
    EXPECT_EQ(u"GetObject", state.methodNames.front());
    EXPECT_EQ(u"getJsonValueToCBStorage", state.methodNames.back());
    // Holds one entry per registration call, not per name: 71 names gave a single 1 here, and the
    // three names added below give a single 0.
    EXPECT_EQ(std::vector<LONG>{1}, state.registerFlags);
    EXPECT_EQ(u"platformres:Common\\loading.gif", state.loadingImage);
    EXPECT_EQ(u"正在加载，请稍候...", state.loadingText);
    EXPECT_EQ(u"很抱歉，加载失败了", state.errorText);
    EXPECT_EQ(u"WebkitBrowserButtonRetry", state.retryButtonStyle);
    EXPECT_EQ(u"platformres:Common\\no_result.svg", state.errorImage);
    EXPECT_FALSE(m_browser->IsBridgeEnabled());

    // The owner's names join the frame's with the third argument 0.
    LPCWSTR extra[] = {u"getRightPanelInfo", u"setRightPanelState", u"closeRightPanel"};
    m_browser->RegisterMethodNames(extra, 3);
    state = State();
    EXPECT_EQ((std::vector<LONG>{1, 0}), state.registerFlags);
    ASSERT_EQ(74u, state.methodNames.size());
    EXPECT_EQ(u"closeRightPanel", state.methodNames.back());
}

// The host part needs more than a version: with version 715 and protocol version 0 it is left out
// whole, and just the setting remains. With neither part the user agent is empty.
TEST_F(WebkitBrowserTest, UserAgentFromTheHostVersionsAndTheSetting)
{
    struct Case
    {
        LONG version, protocol;
        const char16_t* setting;
        const char16_t* userAgent; // "" leaves "UA" out of the bag
    } cases[] = {
        {715, 3, u"", u" Nuvaro/715/3"},
        {715, 0, u"Extra/1.0", u" Extra/1.0"},
        {0, 0, u"", u""},
    };
    for (const auto& c : cases) {
        hostapicontrol::HostWebApiValues values;
        values.version = c.version;
        values.protocolVersion = c.protocol;
        hostapicontrol::SetHostWebApiValues(values);
        // Written even when empty, so that "Extra/1.0" from the second case does not reach the
        // third.
        WriteConfigString(u"UserAgent", u"CommonUserAgent56", c.setting, 0);
        MakeBrowser();
        EXPECT_EQ(c.userAgent, State().userAgent) << Narrow(c.userAgent);
    }
}

TEST_F(WebkitBrowserTest, CreationNeedsABoundFrame)
{
    // This browser is never bound, so creation fails and the calls below have to cope without a
    // control.
    CWebkitBrowser unbound(&m_owner);
    EXPECT_FALSE(unbound.CreateWebkit());
    EXPECT_FALSE(unbound.IsCreated());
    unbound.OpenUrl(kPage);
    unbound.Refresh();
    unbound.SetLoadFailStyle(1);
    // The URL is kept for later, but nothing was loaded or reported.
    EXPECT_EQ(kPage, unbound.GetLastUrl());
    EXPECT_TRUE(StatisticTexts(5).empty());
}

TEST_F(WebkitBrowserTest, OpeningPagesDecidesTheBridgeAndReports)
{
    struct Case
    {
        const char16_t* url; // null: a null pointer
        bool trusted;
        bool navigates;
        bool bridge;
        const char16_t* lastUrl;
    } cases[] = {
        {nullptr, false, false, false, u""},
        {u"", false, false, false, u""},
        {u"https://www.nuvaro.test/a", false, true, true, u"https://www.nuvaro.test/a"},
        {u"file:///etc/passwd", false, false, true, u"https://www.nuvaro.test/a"},
        {u"javascript:alert(1)", true, false, true, u"https://www.nuvaro.test/a"},
        {u"https://other.test/", false, true, false, u"https://other.test/"},
        {u"about:blank", false, true, false, u"about:blank"},
        {u"http://other.test/", true, true, true, u"http://other.test/"},
    };
    // The control keeps its navigations across the cases, so the expected number is a running
    // total. A case that navigates adds 1, a refused one adds 0.
    size_t nNavigations = 0;
    for (const auto& c : cases) {
        const std::string label = c.url ? Narrow(c.url) : "null";
        // Trust does not open up other schemes: the javascript address is refused although its
        // case is trusted.
        m_browser->SetTrusted(c.trusted);
        // Clears the recorded reports, so the counts below belong to this case alone. The event
        // fired next must not add a report of kind 5, or those counts would be off by one.
        hostshell::Reset();
        Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 0}}); // the page is ready
        ASSERT_TRUE(m_browser->IsPageReady());
        m_browser->OpenUrl(c.url);
        nNavigations += c.navigates;
        EXPECT_EQ(nNavigations, State().navigations.size()) << label;
        EXPECT_EQ(c.bridge, m_browser->IsBridgeEnabled()) << label;
        EXPECT_EQ(c.lastUrl, m_browser->GetLastUrl()) << label;
        // Every non-empty open clears the ready flag, also a refused one.
        EXPECT_EQ(c.url == nullptr || !*c.url, m_browser->IsPageReady()) << label;
        if (c.navigates) {
            EXPECT_EQ(c.url, State().navigations.back());
            ASSERT_EQ(1u, StatisticTexts(5).size()) << label;
            // FormUrlEncode changes its argument in place, so it works on a copy and the table
            // stays as it is.
            std::u16string encoded(c.url);
            base::FormUrlEncode(encoded);
            EXPECT_EQ(u"int_1=42&cmd=295&url=" + encoded, StatisticTexts(5)[0]);
        } else {
            EXPECT_TRUE(StatisticTexts(5).empty()) << label;
        }
    }
    EXPECT_TRUE(Logged(u"strUrl=file:///etc/passwd, 非http地址"));
    EXPECT_TRUE(Logged(u"url=https://other.test/ not in CheckURLIsInWhiteList"));
    EXPECT_TRUE(Logged(u"[CWebkitBrowser::OpenUrl] m_emEmbedType=42, strUrl=https://www.nuvaro.test/a"));
}

TEST_F(WebkitBrowserTest, RefreshClearsTheReadyFlagReloadIgnoringTheCacheKeepsIt)
{
    m_browser->OpenUrl(kPage);
    // A navigate-complete event sets the ready flag, even with bMain 0. Without it the flag would
    // have nothing to show in the checks below.
    Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 0}});
    m_browser->ReloadIgnoreCache();
    EXPECT_TRUE(m_browser->IsPageReady());
    m_browser->Refresh();
    EXPECT_FALSE(m_browser->IsPageReady());
    EXPECT_EQ(1, State().reloads);
    EXPECT_EQ(1, State().reloadsIgnoringCache);
    const std::u16string open = u"int_1=42&cmd=295&url=https%3A%2F%2Fwww.nuvaro.test%2Fpage";
    // One report each for the open, the reload past the cache and the refresh. Both reloads report
    // the last opened address, in the same form as a first open.
    EXPECT_EQ((std::vector<std::u16string>{open, open, open}), StatisticTexts(5));
    m_browser->OpenBlankPage();
    EXPECT_EQ(u"about:blank", State().navigations.back());
}

// The setting asks for 5, but 101 refreshes pass quietly, so a value this low is raised before it
// is used. No page was opened in this test, which is why the reports carry an empty url; a refresh
// counts as a load start all the same.
TEST_F(WebkitBrowserTest, LoadCountGuardFiresOnceAtTheClampedLimit)
{
    WriteConfigInt(u"AutoLog", u"WebkitLoadCountException", 5, 1);
    for (int i = 0; i < 101; ++i)
        m_browser->Refresh();
    EXPECT_TRUE(hostlogmanager::ReportedCodes().empty());
    m_browser->Refresh(); // the 102nd load start finds 101 earlier ones
    EXPECT_EQ(std::vector<LONG>{-7001}, hostlogmanager::ReportedCodes());
    auto texts = StatisticTexts(5);
    ASSERT_EQ(103u, texts.size()); // 102 opens and, before the last of them, the guard's report
    // Entries 0 to 100 are the first 101 opens, 101 is the guard's own report with cmd=282, and
    // 102 is the open that set it off. The guard therefore reports before the load it found.
    EXPECT_EQ(u"int_1=42&cmd=282&url=", texts[101]);
    // Navigate completes and crashes count as loads too; the guard stays quiet.
    Fire(legacy::NavigateComplete, {{u"URL", kPage}, {u"bMain", 1}});
    Fire(legacy::Crash, {{u"URL", kPage}, {u"status", 2}});
    m_browser->Refresh();
    // Still a single code after two more events and another refresh: once fired, the guard does
    // not repeat itself for this browser.
    EXPECT_EQ(1u, hostlogmanager::ReportedCodes().size());
}

// The limit is a height of 50: at 49 no picture is shown, at 50 it is.
TEST_F(WebkitBrowserTest, ErrorPictureFollowsTheFrameHeight)
{
    Util::KP::SetSize(m_browser->GetFrame(), 400, 49);
    m_wnd->UpdateLayout(0);
    // The picture is given while the frame is too low. It must be remembered, because it appears
    // at height 50 without a second call.
    m_browser->SetErrorImage(u"platformres:x\\err.png");
    EXPECT_EQ(u"", State().errorImage);
    Util::KP::SetSize(m_browser->GetFrame(), 400, 50);
    m_wnd->UpdateLayout(0);
    EXPECT_EQ(u"platformres:x\\err.png", State().errorImage);
    // Shrinking works the other way as well: a picture already shown is taken away again.
    Util::KP::SetSize(m_browser->GetFrame(), 400, 20);
    m_wnd->UpdateLayout(0);
    EXPECT_EQ(u"", State().errorImage);
}

TEST_F(WebkitBrowserTest, LoadFailStyles)
{
    // kKept is a colour that no style sets, so a property that still has it after the call was
    // left alone.
    constexpr DWORD kKept = 0xFF010203, kGrey = 0xFF888888;
    // Styles 1 to 7 are known; 0 and 8 lie just outside and change nothing. Styles 3 and 4 use the
    // pictures of 1 and 2 but keep the background, and 5 and 6 keep the loading colour too. The
    // fixture's frame is 300 high, so the low-frame rule does not hide the picture.
    struct Case
    {
        int style;
        DWORD background, loadingColour, errorColour;
        const char16_t* image;
    } cases[] = {
        {0, kKept, kKept, kKept, u"keep"},
        {8, kKept, kKept, kKept, u"keep"},
        {1, 0xFF2E2E36, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"},
        {2, 0xFF2E2E36, kGrey, kGrey, u"platformres:LeftPanel\\load_fail_floating.png"},
        {3, kKept, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"},
        {4, kKept, kGrey, kGrey, u"platformres:LeftPanel\\load_fail_floating.png"},
        {5, kKept, kKept, kGrey, u"platformres:LeftPanel\\load_fail_bgwhite.png"},
        {6, kKept, kKept, kGrey, u"platformres:LeftPanel\\load_fail_bgwhite_floating.png"},
        {7, 0xFF26262B, kGrey, kGrey, u"platformres:LeftPanel\\load_fail.png"},
    };
    for (const auto& c : cases) {
        // All four properties are put back in every round. Otherwise style 3, which leaves the
        // background alone, would be seen with the colour that style 2 had set.
        m_browser->SetBackgroundColor(kKept);
        CComQIPtr<IKPWebControl> control{static_cast<IUnknown*>(Web())};
        control->SetLoadingTextColor(kKept);
        control->SetErrorTextColor(kKept);
        control->SetErrorImage(CComBSTR(u"keep"));
        m_browser->SetLoadFailStyle(c.style);
        kp::web::WebState state = State();
        EXPECT_EQ(c.background, kp::inspect::Describe(m_browser->GetFrame()).background.argb) << c.style;
        EXPECT_EQ(c.loadingColour, state.loadingTextColor) << c.style;
        EXPECT_EQ(c.errorColour, state.errorTextColor) << c.style;
        EXPECT_EQ(c.image, state.errorImage) << c.style;
    }
}

TEST_F(WebkitBrowserTest, PageShowAndHideEverySevenHundredMilliseconds)
{
    m_browser->OpenUrl(kPage);
    // The notice reaches the page as function name, notice name, a JSON text with the current
    // address, and a flag of 0.
    const std::u16string show =
        u"Nuvaro_OnObserve(onPageShow|{\"code\":0,\"url\":\"https://www.nuvaro.test/page\"}|0)";
    const std::u16string hide =
        u"Nuvaro_OnObserve(onPageHide|{\"code\":0,\"url\":\"https://www.nuvaro.test/page\"}|0)";
    m_browser->Show(SW_SHOW);
    // Checks both sides of the delay: nothing at 699 ms, the notice at 700.
    core::AdvanceClock(699);
    EXPECT_TRUE(PageFunctions().empty());
    core::AdvanceClock(1);
    EXPECT_EQ(std::vector<std::u16string>{show}, PageFunctions());
    core::AdvanceClock(2000); // one shot
    EXPECT_EQ(1u, PageFunctions().size());

    // Shown twice within the delay: the timer starts again, one notice.
    m_browser->Show(SW_SHOW);
    // Here 1000 ms have passed since the first Show but just 500 since the second, so nothing is
    // sent yet. The next 200 ms complete the 700 counted from the second call.
    core::AdvanceClock(500);
    m_browser->Show(SW_SHOW);
    core::AdvanceClock(500);
    EXPECT_EQ(1u, PageFunctions().size());
    core::AdvanceClock(200);
    EXPECT_EQ(2u, PageFunctions().size());

    // The window's state outweighs the argument: Show(SW_SHOW) in a minimized window ends in a
    // hide notice.
    ShowWindow(m_hWnd, SW_MINIMIZE);
    m_browser->Show(SW_SHOW);
    core::AdvanceClock(700);
    EXPECT_EQ(hide, PageFunctions().back());
    // Restored first, so that the window is no longer a reason to hide and SW_HIDE is what counts.
    ShowWindow(m_hWnd, SW_RESTORE);
    m_browser->Show(SW_HIDE);
    core::AdvanceClock(700);
    EXPECT_EQ(hide, PageFunctions().back());
}

TEST_F(WebkitBrowserTest, InTheMainWindowAPanelOverTheViewHidesIt)
{
    m_browser->OpenUrl(kPage);
    m_browser->Show(SW_SHOW);
    CComPtr<IKPFrame> cover;
    // Created after "web" in the same window, so it lies on top. At 100 by 100 it misses the
    // view's centre at 200,150; at 400 by 300 it covers it.
    Util::KP::CreateFrame(&cover);
    cover->SetParent(m_wnd, nullptr);
    Util::KP::SetSize(cover, 100, 100);
    m_wnd->UpdateLayout(0);
    // The frame "web" fills the window; the cover lies over its top-left corner
    // only, so the centre still shows the view.
    EXPECT_TRUE(m_browser->IsViewVisibleForTests());
    // Makes the test window the main window, which switches the cover check on. The small cover
    // still leaves the view visible.
    businesscontrol::SetNuvaroDlgHwnd(m_hWnd);
    EXPECT_TRUE(m_browser->IsViewVisibleForTests());
    Util::KP::SetSize(cover, 400, 300);
    m_wnd->UpdateLayout(0);
    EXPECT_FALSE(m_browser->IsViewVisibleForTests());
    // A page that asks gets the same answer, with visible as the text "false" and not as a JSON
    // boolean.
    EXPECT_EQ(u"{\"code\":0,\"visible\":\"false\"}",
              Page(u"CallHandler", {PageText(u"getViewVisibility")}).value.text);
    // A hidden cover does not count, although it still has its full size and place.
    cover->SetHidden(1);
    EXPECT_TRUE(m_browser->IsViewVisibleForTests());
    cover->SetHidden(0);
    // Outside the main window the cover is not looked for.
    businesscontrol::SetNuvaroDlgHwnd(nullptr);
    EXPECT_TRUE(m_browser->IsViewVisibleForTests());
}

TEST_F(WebkitBrowserTest, HostNoticesReachThePageAndTheFiveRestartTheTimer)
{
    m_browser->OpenUrl(kPage);
    CComBSTR value(u"v");
    // VARIANT_TRUE is -1 in memory, but the page receives 1.
    m_browser->Observe(CComBSTR(u"OnWindowShow"), value, VARIANT_TRUE);
    EXPECT_EQ(std::vector<std::u16string>{u"Nuvaro_OnObserve(OnWindowShow|v|1)"}, PageFunctions());
    // OnWindowShow does two things: it goes to the page at once, and it starts the 700 ms timer,
    // whose page-show notice is the second call.
    core::AdvanceClock(700);
    EXPECT_EQ(2u, PageFunctions().size());
    EXPECT_EQ(0u, PageFunctions().back().find(u"Nuvaro_OnObserve(onPageShow|"));

    // The longer name is passed on but starts no timer, so names are compared whole and not by
    // prefix. The null and empty names are dropped. After 700 ms there is thus one more call,
    // three in all.
    m_browser->Observe(CComBSTR(u"OnWindowShowX"), value, VARIANT_FALSE);
    m_browser->Observe(nullptr, value, VARIANT_TRUE);
    m_browser->Observe(CComBSTR(u""), value, VARIANT_TRUE);
    core::AdvanceClock(700);
    EXPECT_EQ(3u, PageFunctions().size());
    EXPECT_EQ(u"Nuvaro_OnObserve(OnWindowShowX|v|0)", PageFunctions().back());

    // Subscribed by the page: the notice arrives through the host's notice centre.
    EXPECT_TRUE(Page(u"AddObserver", {PageText(u"onPageHide")}).value.b);
    // The page asked for one name, and the frame's own five follow it in the list.
    EXPECT_EQ((std::vector<std::u16string>{u"onPageHide", u"OnCataloxTabSwitch", u"OnWindowHide",
                                           u"OnWindowShow", u"OnWindowMinimized", u"OnWindowRestored"}),
              hostapicontrol::SubscribedNames(m_browser->GetObserverForTests()));
    // The result counts the receivers, here the one browser. The notice is with the page before
    // the clock moves.
    EXPECT_EQ(1u, hostapicontrol::Publish(u"OnWindowMinimized", u"{}"));
    EXPECT_EQ(u"Nuvaro_OnObserve(OnWindowMinimized|{}|0)", PageFunctions().back());
    m_browser->Destroy();
    // Destroy has to end the subscriptions, or the host would go on sending notices to a frame
    // that is gone.
    EXPECT_TRUE(hostapicontrol::SubscribedNames(m_browser->GetObserverForTests()).empty());
}

// One page's notice reaches another page that subscribed to it, with the
// publisher's flag as "1" or "0"; without the flag the publisher does not hear itself.
TEST_F(WebkitBrowserTest, APagesNoticeReachesTheSubscribedPageWithItsFlag)
{
    CComPtr<IKPFrame> frame;
    Util::KP::CreateFrame(&frame);
    frame->SetParent(m_wnd, nullptr);
    Util::KP::SetName(frame, u"web2");
    // Declared before the listener, so it outlives the browser that has its address.
    RecordingOwner owner;
    CWebkitBrowser listener(&owner);
    ASSERT_TRUE(listener.BindByName(m_wnd, u"web2"));
    ASSERT_TRUE(listener.CreateWebkit());
    // Both browsers open a white-listed page first, which turns their bridges on before the page
    // calls below.
    listener.OpenUrl(kPage);
    m_browser->OpenUrl(kPage);
    for (IKPElement* web : std::initializer_list<IKPElement*>{listener.GetWebControl(), Web()})
        ASSERT_TRUE(kp::web::CallFromPage(web, u"AddObserver", {PageText(u"OnGameNotice")}).value.b);

    // Three notices cover the three forms of the flag: true, left out and false. The texts a, b
    // and c tell them apart in the results.
    EXPECT_TRUE(
        Page(u"NotifyObservers", {PageText(u"OnGameNotice"), PageText(u"a"), PageBool(true)}).value.b);
    EXPECT_TRUE(Page(u"NotifyObservers", {PageText(u"OnGameNotice"), PageText(u"b")}).value.b);
    EXPECT_TRUE(
        Page(u"NotifyObservers", {PageText(u"OnGameNotice"), PageText(u"c"), PageBool(false)}).value.b);
    // Keeps just the calls for this notice, so other notices to either page cannot disturb the
    // comparison.
    auto notices = [](IKPElement* web) {
        std::vector<std::u16string> texts;
        for (auto& text : webtest::PageCallTexts(kp::web::State(web), u"|"))
            if (text.rfind(u"Nuvaro_OnObserve(OnGameNotice|", 0) == 0)
                texts.push_back(text);
        return texts;
    };
    EXPECT_EQ((std::vector<std::u16string>{u"Nuvaro_OnObserve(OnGameNotice|a|1)",
                                           u"Nuvaro_OnObserve(OnGameNotice|b|0)",
                                           u"Nuvaro_OnObserve(OnGameNotice|c|0)"}),
              notices(listener.GetWebControl()));
    // An explicit false acts like a missing flag: the publisher hears a, but neither b nor c.
    EXPECT_EQ(std::vector<std::u16string>{u"Nuvaro_OnObserve(OnGameNotice|a|1)"}, notices(Web()));
    // The listener is local, so it is shut down here, while its owner and the window still exist.
    listener.Destroy();
}

TEST_F(WebkitBrowserTest, PaintCallbackHandsItsValuesToTheOwner)
{
    IWebPaintCallback* pCallback = m_browser->GetPaintCallback();
    CComPtr<IUnknown> spUnknown;
    // QueryInterface adds a reference, which the CComPtr gives back at the end of the test. Asking
    // for IUnknown first and then for the paint interface checks the way back as well.
    ASSERT_EQ(S_OK, pCallback->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spUnknown.p)));
    CComPtr<IWebPaintCallback> spPaint;
    ASSERT_EQ(S_OK,
              spUnknown->QueryInterface(IidOf<IWebPaintCallback>(), reinterpret_cast<void**>(&spPaint.p)));
    CComPtr<IKPFrame> notAnswered;
    EXPECT_EQ(E_NOINTERFACE,
              pCallback->QueryInterface(IidOf<IKPFrame>(), reinterpret_cast<void**>(&notAnswered.p)));
    // The sum 1 + 2 + 1 = 4 also shows that GetPaintCallback hands out its pointer without adding
    // a reference, so the caller must not release it.
    EXPECT_EQ(4u, pCallback->AddRef()); // 1 to start with, two held above
    EXPECT_EQ(3u, pCallback->Release());
    spPaint->OnPaint(1, 2, 3, -4);
    // Compares the whole list, so creating the browser must not have called the owner.
    EXPECT_EQ(std::vector<std::string>{"OnPaint:1,2,3,-4"}, m_owner.calls);
}

TEST_F(WebkitBrowserTest, DestroyLeavesAnInertObject)
{
    m_browser->OpenUrl(kPage);
    // Leaves a timer running, so that Destroy meets a pending page-show notice.
    m_browser->Show(SW_SHOW);
    // This reference keeps the control alive after Destroy, so its final state can still be read.
    CComPtr<IKPElement> web(Web());
    m_browser->Destroy();
    EXPECT_FALSE(m_browser->IsCreated());
    // Destroy clears the last URL, unlike a failed creation, after which an opened address is
    // kept.
    EXPECT_EQ(u"", m_browser->GetLastUrl());
    EXPECT_TRUE(kp::inspect::Describe(web).destroyed);
    // The frame bound by name stays in its layout.
    EXPECT_TRUE(kp::inspect::FindByName(m_wnd, u"web"));
    m_browser->OpenUrl(u"https://www.nuvaro.test/b");
    m_browser->Refresh();
    m_browser->Show(SW_SHOW);
    // Goes past the 700 ms delay, so a timer that outlived Destroy, or one started by the Show
    // above, would run now.
    core::AdvanceClock(1000);
    // The single navigation is the one from before Destroy; the later open and refresh never
    // reached the control.
    EXPECT_EQ(1u, kp::web::State(web).navigations.size());
    // A page call that arrives after the frame is gone finds no sink.
    EXPECT_NE(S_OK, kp::web::CallFromPage(web, u"GetVersion", {}).hr);
}

} // namespace
} // namespace webkittest
