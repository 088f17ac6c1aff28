// The web elements over a page engine: a small fake engine records what the
// element asks of it and plays the engine's notices, which must come out as the
// element kind's own events, bags and answers.
#include "KPTestCommon.h"
#include "core/Clock.h"
#include "kp/KPWebDriver.h"

using namespace kptest;
using namespace kp::web;

namespace {

// Shared by the test and the fake engine, so it can still be read after the engine is gone. The
// lists and counters record the element's calls; url and pid are set here or by the test and
// handed back as the engine's answers.
struct EngineLog
{
    BridgeKind kind = BridgeKind::Legacy;
    // The element's side of the notices, not owned; calling it from a test plays what a real
    // engine would report.
    IPageEvents* events = nullptr;
    std::vector<std::vector<std::u16string>> bridges;
    std::vector<std::u16string> navigations;
    std::vector<bool> reloads; // the ignore-cache flag of each
    int backs = 0, forwards = 0;
    std::vector<FunctionCall> calls;
    struct Viewport
    {
        int32_t w, h;
        double scale;
        bool operator==(const Viewport&) const = default;
    };
    std::vector<Viewport> viewports;
    std::vector<DWORD> backgrounds;
    std::u16string url;
    DWORD pid = 5151;
    // Set by the engine's destructor, and the way the tests see when an element lets its engine
    // go.
    bool destroyed = false;
};

// Requests are logged and answered with success; nothing loads by itself, so a notice reaches the
// element when a test calls events.
class FakeEngine final : public IPageEngine
{
public:
    explicit FakeEngine(std::shared_ptr<EngineLog> log) : m_log(std::move(log)) {}
    ~FakeEngine() override { m_log->destroyed = true; }
    void SetEvents(IPageEvents* e) override { m_log->events = e; }
    void SetBridge(BridgeKind kind, const std::vector<std::u16string>& names) override
    {
        m_log->kind = kind;
        m_log->bridges.push_back(names);
    }
    HRESULT Navigate(const std::u16string& url) override { return m_log->navigations.push_back(url), S_OK; }
    HRESULT Reload(bool ignoreCache) override { return m_log->reloads.push_back(ignoreCache), S_OK; }
    HRESULT GoBack() override { return ++m_log->backs, S_OK; }
    HRESULT GoForward() override { return ++m_log->forwards, S_OK; }
    HRESULT CallFunction(const std::u16string& f, const std::vector<std::u16string>& args) override
    {
        return m_log->calls.push_back({f, args}), S_OK;
    }
    void SetViewport(int32_t w, int32_t h, double scale) override
    {
        m_log->viewports.push_back({w, h, scale});
    }
    void SetBackgroundColor(DWORD argb) override { m_log->backgrounds.push_back(argb); }
    void SetUserAgent(const std::u16string&) override {}
    void CaptureScreenshot(std::function<void(std::vector<uint8_t>)> done) override { done({}); }
    DWORD GetBrowserProcessId() override { return m_log->pid; }
    std::u16string GetUrl() override { return m_log->url; }

private:
    std::shared_ptr<EngineLog> m_log;
};

// Notes every event of the element's table; writes the set answers into the bag.
class Listener final : public DispatchBase<IKPEventListener>
{
public:
    // Holds a reference to each bag and not a copy, so the answers written into it are visible
    // here too.
    std::vector<std::pair<UINT, CComPtr<INRData>>> seen;
    // Keys and numbers put into the bag of each event until the test clears them, whatever the
    // event is.
    std::map<std::u16string, LONGLONG> answers;
    std::function<void(UINT)> onEvent;
    STDMETHODIMP OnKPEvent(UINT id, IKPElement*, INRData* data) override
    {
        seen.emplace_back(id, CComPtr<INRData>(data));
        for (auto& [k, v] : answers)
            data->PutIntW(k.c_str(), v);
        if (onEvent)
            onEvent(id);
        return S_OK;
    }
    STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (auto& s : seen)
            ids.push_back(s.first);
        return ids;
    }
};

class ViewSink final : public com::TComObject<IWebkit3JSHost>
{
public:
    std::vector<std::vector<CComVariant>> calls;
    std::vector<PageCaller> callers;
    // Must be set before the first page call, since OnJSInvoke asks this element who is calling.
    IKPElement* element = nullptr; // not a reference
    // Left empty, the result stays untouched, which the page sees as undefined.
    std::function<void(VARIANT*)> answer;
    STDMETHODIMP OnJSInvoke(BSTR, DISPPARAMS* args, VARIANT* result) override
    {
        PageCaller from;
        // Asked here because the caller is known during the call alone; afterwards the same
        // question gives S_FALSE.
        EXPECT_EQ(GetCurrentPageCaller(element, &from), S_OK);
        callers.push_back(from);
        std::vector<CComVariant> a;
        // Read from index 0 upwards, as the bridge passes the page's first argument in rgvarg[0].
        // IDispatch::Invoke callers usually store them the other way round.
        for (UINT i = 0; args && i < args->cArgs; ++i)
            a.emplace_back(args->rgvarg[i]);
        calls.push_back(a);
        if (answer)
            answer(result);
        return S_OK;
    }
};

class LegacySink final : public com::TComObject<IWebJSHost>
{
public:
    std::vector<std::u16string> names;
    STDMETHODIMP JSInvoke(BSTR name, DISPPARAMS*, VARIANT* result) override
    {
        names.emplace_back(BstrView(name));
        result->vt = VT_BSTR;
        // Under the COM rules the caller takes over this string and frees it.
        result->bstrVal = SysAllocString(u"{\"code\":0}");
        return S_OK;
    }
};

class KPWebEngine : public KPTest
{
protected:
    void SetUp() override
    {
        // The base goes first, so the leak baseline is taken before the window and the frame
        // exist.
        KPTest::SetUp();
        wnd = Make<IKPFrame>(kp::kind::PopupWin());
        wnd->SetSize(400, 300);
        frame = Make<IKPFrame>(kp::kind::Frame());
        Attach(frame, wnd);
        frame->SetSize(250, 100);
    }
    void TearDown() override
    {
        // Everything the fixture holds is dropped and queued work has run before the base counts
        // the live elements; a reference kept past that point would be reported as a leak.
        elements.clear();
        frame.Release();
        if (wnd)
            wnd->Destroy();
        wnd.Release();
        khtest::KPTestDriver::PumpMessages();
        KPTest::TearDown();
    }
    // The factory applies while this function runs, and the element keeps it: a later Reload can
    // build a fresh engine through it. The lambda writes that engine's log into the caller's
    // variable, which must therefore outlive the element's use of it.
    template <class T> CComPtr<T> Web(const GUID& kind, std::shared_ptr<EngineLog>& log)
    {
        ScopedPageEngineFactory engine([&log](BridgeKind) {
            log = std::make_shared<EngineLog>();
            return std::make_unique<FakeEngine>(log);
        });
        auto e = Make<T>(kind);
        Attach(e, frame);
        // A second reference, held until TearDown. A test that wants the element to end earlier
        // must clear this list too.
        elements.emplace_back(e.p);
        return e;
    }
    CComPtr<Listener> Listen(IKPElement* e)
    {
        CComPtr<Listener> l(new Listener);
        CComQIPtr<IKPEventSupporter> events(e);
        // Subscribes to the element's whole table, so a test that compares Ids also proves that no
        // other event of the table was raised.
        for (const EventDef& event : EventsOf(e))
            events->AddEventListener(event.id, l);
        return l;
    }
    CComPtr<IKPFrame> wnd, frame;
    std::vector<CComPtr<IKPElement>> elements;
};

std::u16string TextOf(INRData* bag, const char16_t* key)
{
    CComBSTR s;
    EXPECT_EQ(bag->GetStringW(key, &s), S_OK) << core::ToUtf8(key);
    LONGLONG n;
    // A text key that reads as a number would be an integer in disguise: the tables keep text as text.
    if (SUCCEEDED(bag->GetIntW(key, &n)))
        ADD_FAILURE() << core::ToUtf8(key) << " holds a number";
    return std::u16string(BstrView(s));
}

LONGLONG IntOf(INRData* bag, const char16_t* key)
{
    // Starts at an unlikely number, so a value left unset is not mistaken for a real 0.
    LONGLONG n = -12345;
    EXPECT_EQ(bag->GetIntW(key, &n), S_OK) << core::ToUtf8(key);
    return n;
}

TEST_F(KPWebEngine, WithoutAFactoryAnElementIsScripted)
{
    // Made without Web, so no factory is set; navigation must still succeed with no engine behind
    // it.
    auto e = Make<IKPWebkit3>(kp::kind::Webkit3());
    EXPECT_FALSE(State(e).hasEngine);
    EXPECT_EQ(e->put_url(CComBSTR(u"https://a.test/")), S_OK);
}

TEST_F(KPWebEngine, TheElementsOperationsReachItsEngine)
{
    kp::SetDpiScale(1.5);
    std::shared_ptr<EngineLog> log;
    auto view = Web<IKPWebkit3>(kp::kind::Webkit3(), log);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->kind, BridgeKind::Webview);
    EXPECT_NE(log->events, nullptr);
    EXPECT_TRUE(State(view).hasEngine);
    // Laid out at 250 x 100 design units: 375 x 150 device pixels at 1.5, unzoomed.
    ASSERT_FALSE(log->viewports.empty());
    EXPECT_EQ(log->viewports.back(), (EngineLog::Viewport{375, 150, 1.0}));
    view->SetZoomFactor(1.5); // the frame passes the DPI factor as zoom: the page keeps its CSS size
    // Zoom divides the device size: 375 / 1.5 = 250 and 150 / 1.5 = 100, with 1.5 handed over as
    // the scale.
    EXPECT_EQ(log->viewports.back(), (EngineLog::Viewport{250, 100, 1.5}));
    frame->SetSize(300, 120);
    EXPECT_EQ(log->viewports.back(), (EngineLog::Viewport{300, 120, 1.5}));

    view->put_url(CComBSTR(u"https://a.test/brief"));
    EXPECT_EQ(log->navigations, (std::vector<std::u16string>{u"https://a.test/brief"}));
    // The engine moved on by itself, so the element must ask it for the address and not repeat the
    // last one it was given.
    log->url = u"https://a.test/brief#moved";
    CComBSTR url;
    view->GetUrl(&url);
    EXPECT_EQ(BstrView(url), u"https://a.test/brief#moved");
    view->Reload();
    view->GoBack();
    view->GoForward();
    EXPECT_EQ(log->reloads, (std::vector<bool>{false}));
    EXPECT_EQ(log->backs, 1);
    EXPECT_EQ(log->forwards, 1);
    CComBSTR a0(u"onPageShow"), a1(u"{\"code\":0,\"url\":\"x\"}");
    BSTR args[] = {a0, a1};
    VARIANT result;
    // Marks the result, so the check below can tell a value left alone from one that was written.
    kp::web::MakeUntouched(&result);
    EXPECT_EQ(view->CallJSFunction(CComBSTR(u"Nuvaro_OnObserve"), 2, args, &result), S_OK);
    EXPECT_TRUE(IsUntouched(result)) << "the element does not wait for the page";
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(log->calls[0].name, u"Nuvaro_OnObserve");
    EXPECT_EQ(log->calls[0].args,
              (std::vector<std::u16string>{u"onPageShow", u"{\"code\":0,\"url\":\"x\"}"}));
    view->SetBackgroundColor(0xFF191919);
    EXPECT_EQ(log->backgrounds, (std::vector<DWORD>{0xFF191919}));
    DWORD pid = 1;
    view->GetBrowserProcessId(&pid);
    // The engine would answer 5151 already; the element reports 0 until Start has been called.
    EXPECT_EQ(pid, 0u);
    view->Start();
    view->GetBrowserProcessId(&pid);
    EXPECT_EQ(pid, 5151u);
    // Failure injection applies in front of the engine too.
    FailNext(view, FailOp::PutUrl);
    // The injected failure stops the call before the engine, so the log still holds the one
    // earlier navigation.
    EXPECT_EQ(view->put_url(CComBSTR(u"https://a.test/2")), E_FAIL);
    EXPECT_EQ(log->navigations.size(), 1u);

    std::shared_ptr<EngineLog> legacyLog;
    auto legacy = Web<IKPWebControl>(kp::kind::WebControl(), legacyLog);
    EXPECT_EQ(legacyLog->kind, BridgeKind::Legacy);
    // No SetZoomFactor was called here: the legacy control hands over the design size with the DPI
    // factor as scale by itself, while the view above began with device pixels at 1.0.
    EXPECT_EQ(legacyLog->viewports.back(), (EngineLog::Viewport{300, 120, 1.5}))
        << "the frame is 300 x 120 by now";
    CComBSTR n1(u"GetVersion"), n2(u"CallHandler"), n3(u"WatchOnNuvaro");
    BSTR first[] = {n1, n2};
    // CallHandler is registered twice, and the last list must still hold it once, with the names
    // of the first call kept in front.
    BSTR second[] = {n2, n3};
    legacy->RegisterMethodNames(first, 2, 1);
    legacy->RegisterMethodNames(second, 2, 0);
    // Every registration hands the engine the whole union.
    EXPECT_EQ(legacyLog->bridges.back(),
              (std::vector<std::u16string>{u"GetVersion", u"CallHandler", u"WatchOnNuvaro"}));
    legacy->ReloadIgnoreCache();
    EXPECT_EQ(legacyLog->reloads, (std::vector<bool>{true}));
    legacy->Navigate(CComBSTR(u"about:blank"));
    EXPECT_EQ(legacyLog->navigations, (std::vector<std::u16string>{u"about:blank"}));
}

TEST_F(KPWebEngine, LegacyNoticesBecomeTheLegacyControlsEvents)
{
    std::shared_ptr<EngineLog> log;
    auto web = Web<IKPWebControl>(kp::kind::WebControl(), log);
    auto listener = Listen(web);
    IPageEvents* page = log->events;
    log->url = u"https://a.test/now";

    // True lets the navigation go on; the second field tells the main frame from a child, and both
    // raise the same event here with a different bMain.
    EXPECT_TRUE(page->OnBeforeNavigate({u"https://a.test/p", true, false, false}));
    EXPECT_TRUE(page->OnBeforeNavigate({u"https://ads.test/f", false, false, false}));
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{legacy::BeforeNavigate, legacy::BeforeNavigate}));
    EXPECT_EQ(TextOf(listener->seen[0].second, u"URL"), u"https://a.test/p");
    EXPECT_EQ(IntOf(listener->seen[0].second, u"bMain"), 1);
    EXPECT_EQ(IntOf(listener->seen[1].second, u"bMain"), 0);
    // One answer serves both notices that follow: bCancel refuses the navigation and the new
    // window alike.
    listener->answers = {{u"bCancel", 1}};
    EXPECT_FALSE(page->OnBeforeNavigate({u"https://a.test/p", true, false, false}));
    const PageCaller opener{u"https://a.test/p", true};
    EXPECT_FALSE(page->OnNewWindow(u"https://a.test/pop", opener));
    listener->answers.clear();
    EXPECT_TRUE(page->OnNewWindow(u"https://a.test/pop", opener))
        << "the legacy control's own behaviour applies";
    // Links the engine drops still reach the listeners, with the frame that held the link.
    PageCaller during;
    listener->onEvent = [&](UINT) { EXPECT_EQ(GetCurrentPageCaller(web, &during), S_OK); };
    page->OnCustomScheme(u"nuvaro://sso/videoid=1", PageCaller{u"https://ads.test/f", false});
    listener->onEvent = nullptr;
    EXPECT_EQ(TextOf(listener->seen.back().second, u"URL"), u"nuvaro://sso/videoid=1");
    EXPECT_EQ(IntOf(listener->seen.back().second, u"bMain"), 0);
    EXPECT_EQ(during.frameUrl, u"https://ads.test/f");
    EXPECT_FALSE(during.bMainFrame);

    listener->seen.clear();
    // Without an answer from a listener the certificate is refused.
    EXPECT_FALSE(page->OnCertificateError({u"https://bad.test/", -201, "ERR_CERT_DATE_INVALID"}));
    // A load that succeeds raises two events, NavigateComplete and then DocumentComplete; one that
    // fails raises NavigateError alone. Three events thus come from these two notices.
    page->OnNavigationCompleted(u"https://a.test/p", true, 0);
    page->OnNavigationCompleted(u"https://a.test/q", false, -105);
    page->OnContextMenu(3, 4, u"a", u"https://a.test/link");
    page->OnRenderProcessGone(2, 11);
    // No such events on the legacy control.
    page->OnSourceChanged(u"https://a.test/p#x", true);
    page->OnConsoleMessage(1, u"log");
    // With no event to ask through, the download is let go ahead.
    EXPECT_TRUE(page->OnDownload({u"https://a.test/f.zip", u"f.zip", u"/dl/f.zip"}));
    page->OnTitleChanged(u"title");
    page->OnCloseRequested();
    page->OnChildFrameCompleted(1, true, 0);
    page->OnChildFrameCompleted(1, false, -105);
    ASSERT_EQ(listener->Ids(),
              (std::vector<UINT>{legacy::CertificateError, legacy::NavigateComplete, legacy::DocumentComplete,
                                 legacy::NavigateError, legacy::ContextMenu, legacy::Crash}));
    auto bag = [&](size_t i) { return listener->seen[i].second.p; };
    EXPECT_EQ(IntOf(bag(0), u"ErrCode"), -201);
    EXPECT_EQ(TextOf(bag(0), u"URL"), u"https://bad.test/");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(TextOf(bag(i), u"URL"), u"https://a.test/p");
        EXPECT_EQ(IntOf(bag(i), u"bMain"), 1);
    }
    EXPECT_EQ(IntOf(bag(3), u"ErrCode"), -105);
    EXPECT_EQ(IntOf(bag(3), u"bMain"), 1);
    EXPECT_EQ(TextOf(bag(3), u"URL"), u"https://a.test/q");
    EXPECT_EQ(IntOf(bag(4), u"typeFlags"), 0x01 | 0x04);
    EXPECT_EQ(TextOf(bag(4), u"linkUrl"), u"https://a.test/link");
    // The crash notice carries no address, so the element takes it from the engine's current URL.
    EXPECT_EQ(TextOf(bag(5), u"URL"), u"https://a.test/now");
    EXPECT_EQ(IntOf(bag(5), u"status"), 2);
    EXPECT_TRUE(log->reloads.empty()) << "the owner decides about reloading";

    // A disabled context menu raises nothing; a dead browser is a crash.
    web->DisableContextMenu(TRUE);
    listener->seen.clear();
    page->OnContextMenu(0, 0, u"INPUT", u"");
    page->OnEngineFailed("browser exited");
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{legacy::Crash}));
    EXPECT_EQ(web->Navigate(CComBSTR(u"https://a.test/")), E_FAIL);
    EXPECT_EQ(web->Reload(), E_FAIL) << "only the WebView2 element starts a browser again";
    CComQIPtr<IKPEventSupporter>(web)->RemoveEventListener(listener);
}

TEST_F(KPWebEngine, WebViewNoticesBecomeTheWebViewElementsEvents)
{
    std::shared_ptr<EngineLog> log;
    auto web = Web<IKPWebkit3>(kp::kind::Webkit3(), log);
    auto listener = Listen(web);
    IPageEvents* page = log->events;
    log->url = u"https://a.test/now";

    EXPECT_TRUE(page->OnBeforeNavigate({u"https://a.test/p", true, false, false}));
    // The last field is the engine's frame number, which has to come out unchanged as bFrameID so
    // that the owner can tell two child frames apart.
    EXPECT_TRUE(page->OnBeforeNavigate({u"https://a.test/frame", false, false, false, 4}));
    EXPECT_TRUE(page->OnBeforeNavigate({u"https://a.test/frame2", false, false, false, 9}));
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{webview::BeforeNavigate, webview::ChildBeforeNavigate,
                                                  webview::ChildBeforeNavigate}));
    BOOL main = FALSE;
    EXPECT_EQ(listener->seen[0].second->GetBoolW(u"bMain", &main), S_OK);
    EXPECT_TRUE(main);
    EXPECT_EQ(TextOf(listener->seen[1].second, u"URL"), u"https://a.test/frame");
    EXPECT_EQ(IntOf(listener->seen[1].second, u"bFrameID"), 4) << "the engine's number of the frame";
    EXPECT_EQ(IntOf(listener->seen[2].second, u"bFrameID"), 9);
    listener->answers = {{u"bCancel", 1}};
    EXPECT_FALSE(page->OnBeforeNavigate({u"https://a.test/p", true, false, false}));
    EXPECT_FALSE(page->OnBeforeNavigate({u"https://a.test/f", false, false, false}));
    listener->answers.clear();
    // A new window runs as the frame that opened it; one the browser did not name has no URL.
    std::vector<PageCaller> openers;
    listener->onEvent = [&](UINT) {
        PageCaller during;
        EXPECT_EQ(GetCurrentPageCaller(web, &during), S_OK);
        openers.push_back(during);
    };
    // False although nobody cancelled, unlike the legacy control, which returns true here.
    EXPECT_FALSE(page->OnNewWindow(u"https://a.test/pop", PageCaller{u"https://ads.test/f", false}))
        << "the frame opens what it accepts itself";
    page->OnNewWindow(u"https://a.test/pop", PageCaller{u"", false});
    listener->onEvent = nullptr;
    ASSERT_EQ(openers.size(), 2u);
    EXPECT_EQ(openers[0].frameUrl, u"https://ads.test/f");
    EXPECT_FALSE(openers[0].bMainFrame);
    EXPECT_EQ(openers[1].frameUrl, u"");
    EXPECT_FALSE(openers[1].bMainFrame);
    EXPECT_FALSE(page->OnCertificateError({u"https://bad.test/", -202, "ERR_CERT_AUTHORITY_INVALID"}));
    listener->answers = {{u"bAllow", 1}};
    // bAllow lets the certificate pass, and the fourth field, when present, is passed on as
    // EncodeRootPem; without it the key is absent from the bag.
    EXPECT_TRUE(page->OnCertificateError({u"https://bad.test/", -202, "ERR_CERT_AUTHORITY_INVALID", "PEM"}));
    listener->answers.clear();
    EXPECT_EQ(TextOf(listener->seen.back().second, u"EncodeRootPem"), u"PEM");
    CComBSTR absent;
    EXPECT_NE(listener->seen[listener->seen.size() - 2].second->GetStringW(u"EncodeRootPem", &absent), S_OK)
        << "no chain, no key";

    listener->seen.clear();
    page->OnNavigationCompleted(u"https://a.test/p", true, 0);
    page->OnNavigationCompleted(u"https://a.test/q", false, -105);
    page->OnSourceChanged(u"https://a.test/p#x", true);
    // With no target path the bag falls back to the suggested name, f.zip; the later download has
    // a path and reports that instead.
    EXPECT_TRUE(page->OnDownload({u"https://a.test/f.zip", u"f.zip", u""}));
    page->OnConsoleMessage(1, u"hello");
    page->OnContextMenu(0, 0, u"a", u"https://x"); // no such event here
    page->OnChildFrameCompleted(4, true, 0);
    page->OnChildFrameCompleted(9, false, -3);
    page->OnCloseRequested();
    // Nine events from nine notices: the successful load raises two, and the context menu none.
    ASSERT_EQ(
        listener->Ids(),
        (std::vector<UINT>{webview::NavigateComplete, webview::DocumentComplete, webview::NavigateError,
                           webview::SourceChanged, webview::DownloadStarting, webview::ConsoleLog,
                           webview::ChildNavigateComplete, webview::ChildNavigateError, webview::Close}));
    auto bag = [&](size_t i) { return listener->seen[i].second.p; };
    EXPECT_EQ(TextOf(bag(0), u"URL"), u"https://a.test/p");
    EXPECT_EQ(TextOf(bag(1), u"URL"), u"https://a.test/p");
    EXPECT_EQ(IntOf(bag(2), u"ErrCode"), -105);
    EXPECT_EQ(IntOf(bag(2), u"HttpCode"), 0);
    // The flag is inverted on the way: the notice's true comes out as IsNewDocument 0.
    EXPECT_EQ(IntOf(bag(3), u"IsNewDocument"), 0);
    EXPECT_EQ(TextOf(bag(4), u"bResultFilePath"), u"f.zip");
    EXPECT_EQ(TextOf(bag(5), u"Log"), u"hello");
    EXPECT_EQ(TextOf(bag(5), u"URL"), u"https://a.test/now");
    EXPECT_EQ(IntOf(bag(6), u"bFrameID"), 4);
    EXPECT_EQ(IntOf(bag(7), u"bFrameID"), 9);
    EXPECT_EQ(IntOf(bag(7), u"ErrCode"), -3);

    // The owner's "bCancel" cancels a download; the bag names where it would have gone.
    listener->seen.clear();
    listener->answers = {{u"bCancel", 1}};
    EXPECT_FALSE(page->OnDownload({u"https://a.test/g.zip", u"g.zip", u"/dl/g (2).zip"}));
    EXPECT_EQ(TextOf(bag(0), u"bResultFilePath"), u"/dl/g (2).zip");
    // A child frame's link to a scheme nobody loads ends that frame's load, unless it was stopped.
    listener->seen.clear();
    // bCancel is still set from the download above, so this link raises ChildBeforeNavigate and no
    // error. The second link, with the answers cleared, adds ChildNavigateError. The main frame's
    // link raises BeforeNavigate alone.
    page->OnCustomScheme(u"nuvaro://sso/videoid=1", PageCaller{u"https://a.test/f", false, 7});
    listener->answers.clear();
    page->OnCustomScheme(u"mailto:a@a.test", PageCaller{u"https://a.test/f", false, 7});
    page->OnCustomScheme(u"mailto:a@a.test", PageCaller{u"https://a.test/", true, 0});
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{webview::ChildBeforeNavigate, webview::ChildBeforeNavigate,
                                                  webview::ChildNavigateError, webview::BeforeNavigate}));
    EXPECT_EQ(IntOf(bag(1), u"bFrameID"), 7);
    EXPECT_EQ(IntOf(bag(2), u"bFrameID"), 7);
    EXPECT_EQ(IntOf(bag(2), u"ErrCode"), -302);

    // A crash asks whether to reopen; "bReopen" reloads the page.
    listener->seen.clear();
    // The first crash goes unanswered and nothing is reloaded; the second is answered and leads to
    // one ordinary reload, with the ignore-cache flag off.
    page->OnRenderProcessGone(2, 11);
    EXPECT_TRUE(log->reloads.empty());
    listener->answers = {{u"bReopen", 1}};
    page->OnRenderProcessGone(2, 11);
    EXPECT_EQ(log->reloads, (std::vector<bool>{false}));
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{webview::Crash, webview::Crash}));
    EXPECT_EQ(IntOf(bag(0), u"status"), 2);

    // A browser that goes away is a start-up failure with a text code.
    listener->answers.clear();
    listener->seen.clear();
    web->Start();
    page->OnEngineFailed("no browser binary");
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{webview::InitFailed}));
    EXPECT_EQ(TextOf(bag(0), u"info"), u"no browser binary");
    // The text form of E_FAIL: the code travels as a string here, while ErrCode in the navigation
    // events is a number.
    EXPECT_EQ(TextOf(bag(0), u"ErrCode"), u"0x80004005");
    EXPECT_EQ(IntOf(bag(0), u"FailedType"), 2) << "pages had loaded";
    // Refused, yet the address is remembered: the Reload further down opens exactly this one.
    EXPECT_EQ(web->put_url(CComBSTR(u"https://a.test/")), E_FAIL);
    DWORD pid = 1;
    web->GetBrowserProcessId(&pid);
    EXPECT_EQ(pid, 0u);
    page->OnEngineFailed("again");
    EXPECT_EQ(listener->seen.size(), 1u) << "reported once";

    // The frame's retry reloads: a fresh engine (the browser again) opens the last URL,
    // and the failed one goes once its notice is over.
    std::shared_ptr<EngineLog> failed = log;
    // Reload builds a new engine through the kept factory, which replaces log; failed still points
    // to the old one's record.
    EXPECT_EQ(web->Reload(), S_OK);
    ASSERT_NE(log, failed);
    EXPECT_EQ(log->navigations, (std::vector<std::u16string>{u"https://a.test/"}));
    EXPECT_EQ(log->kind, BridgeKind::Webview);
    EXPECT_FALSE(log->viewports.empty());
    EXPECT_FALSE(failed->destroyed);
    // The old engine is let go by queued work, so it is still there until the messages are pumped.
    khtest::KPTestDriver::PumpMessages();
    EXPECT_TRUE(failed->destroyed);
    web->GetBrowserProcessId(&pid);
    EXPECT_EQ(pid, 5151u);
    listener->seen.clear();
    // Taken from the new log: the failure must come from the new engine, whose record of loaded
    // pages starts afresh, hence FailedType 1 and not 2.
    log->events->OnEngineFailed("still no browser");
    ASSERT_EQ(listener->Ids(), (std::vector<UINT>{webview::InitFailed}));
    EXPECT_EQ(IntOf(bag(0), u"FailedType"), 1) << "nothing loaded in the new one";
    CComQIPtr<IKPEventSupporter>(web)->RemoveEventListener(listener);
}

TEST_F(KPWebEngine, PageCallsFromTheEngineFollowTheBridgesRules)
{
    std::shared_ptr<EngineLog> log;
    auto view = Web<IKPWebkit3>(kp::kind::Webkit3(), log);
    CComPtr<ViewSink> sink(new ViewSink);
    view->SetJSHost(sink);
    sink->element = view;
    log->url = u"https://a.test/brief";
    // The five values cover the argument types: text arrives as VT_BSTR, whole numbers as VT_I4,
    // booleans as VT_BOOL, fractions as VT_R8 and null as VT_NULL, in the page's order. The text
    // has quotes, a backslash and a non-ASCII letter, which must arrive unchanged.
    PageValue out = log->events->OnPageCall(
        u"getSystemInfo", {PageText(u"\"中\"\\"), PageInt(3), PageBool(false), PageNumber(0.25), PageNull()},
        PageCaller{u"https://ads.test/frame", false});
    EXPECT_EQ(out.type, PageValue::Type::Undefined) << "a result left untouched";
    ASSERT_EQ(sink->calls.size(), 1u);
    auto& a = sink->calls[0];
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].vt, VT_BSTR);
    EXPECT_EQ(BstrView(a[0].bstrVal), u"\"中\"\\");
    EXPECT_EQ(a[1].vt, VT_I4);
    EXPECT_EQ(a[2].vt, VT_BOOL);
    EXPECT_EQ(a[2].boolVal, VARIANT_FALSE);
    EXPECT_EQ(a[3].vt, VT_R8);
    EXPECT_EQ(a[4].vt, VT_NULL);
    // The answer carries vt 12 instead of VT_BOOL, which is 11, and with iVal at -1 it must still
    // reach the page as true.
    sink->answer = [](VARIANT* r) { r->vt = 12, r->iVal = -1; };
    // An empty caller stands for a call whose frame the engine did not name; it is filled in as
    // the main frame at the page's URL.
    out = log->events->OnPageCall(u"IsAutoRun", {}, PageCaller{});
    EXPECT_EQ(out.type, PageValue::Type::Bool);
    EXPECT_TRUE(out.b);
    // The sink can ask which frame called: the engine's, or the main frame at the page's URL.
    ASSERT_EQ(sink->callers.size(), 2u);
    EXPECT_EQ(sink->callers[0].frameUrl, u"https://ads.test/frame");
    EXPECT_FALSE(sink->callers[0].bMainFrame);
    EXPECT_EQ(sink->callers[1].frameUrl, u"https://a.test/brief");
    EXPECT_TRUE(sink->callers[1].bMainFrame);
    // Starts with wrong values, so the checks show that they are overwritten even though the
    // result is S_FALSE.
    PageCaller after{u"x", false};
    EXPECT_EQ(GetCurrentPageCaller(view, &after), S_FALSE) << "no call in progress";
    EXPECT_EQ(after.frameUrl, u"https://a.test/brief");
    EXPECT_TRUE(after.bMainFrame);

    std::shared_ptr<EngineLog> legacyLog;
    auto legacy = Web<IKPWebControl>(kp::kind::WebControl(), legacyLog);
    CComPtr<LegacySink> legacySink(new LegacySink);
    legacy->SetJSHost(legacySink);
    CComBSTR name(u"CallHandler");
    BSTR names[] = {name};
    legacy->RegisterMethodNames(names, 1, 1);
    // GetVersion was not registered on this control, so the call ends as undefined; the sink's
    // list at the end holds CallHandler alone.
    out = legacyLog->events->OnPageCall(u"GetVersion", {}, PageCaller{});
    EXPECT_EQ(out.type, PageValue::Type::Undefined);
    out = legacyLog->events->OnPageCall(u"CallHandler", {PageText(u"getTraceInfo")}, PageCaller{});
    EXPECT_EQ(out.type, PageValue::Type::Text);
    EXPECT_EQ(out.text, u"{\"code\":0}");
    EXPECT_EQ(legacySink->names, (std::vector<std::u16string>{u"CallHandler"}));
}

TEST_F(KPWebEngine, AnElementEndedInsideANoticeLetsItsEngineGoAfterTheNotice)
{
    std::shared_ptr<EngineLog> log;
    {
        auto view = Web<IKPWebkit3>(kp::kind::Webkit3(), log);
        CComPtr<Listener> listener = Listen(view);
        // The owner tears the view down from its crash handler and lets go of it.
        listener->onEvent = [this, &view](UINT) {
            view->Destroy();
            view.Release();
            // The fixture's own reference has to go as well, or the element would outlive its
            // handler.
            elements.clear();
        };
        IPageEvents* page = log->events;
        page->OnRenderProcessGone(2, 0);
        EXPECT_FALSE(log->destroyed) << "the engine is still inside its notice";
        listener->onEvent = nullptr;
    }
    // The release was put off and runs from the pending queue, so destroyed turns true after this
    // and not earlier.
    core::RunPending();
    EXPECT_TRUE(log->destroyed);

    // Outside a notice the engine goes with the element.
    std::shared_ptr<EngineLog> second;
    auto e = Web<IKPWebControl>(kp::kind::WebControl(), second);
    // The list goes first, so that e holds the last of the test's references and its Release ends
    // the element; no pending work is run before the check.
    elements.clear();
    e->Destroy();
    e.Release();
    EXPECT_TRUE(second->destroyed);
}

} // namespace
