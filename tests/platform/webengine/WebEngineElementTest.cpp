// The framework's web elements with the real engine installed: a loopback page
// loads and its calls reach the element's JS host sink, typed and in order,
// with the sink's result back in the page.
#include "WebEngineTestSupport.h"

#include "platform/kp/KPTestCommon.h"

#include "kp/KPWebDriver.h"

using namespace kptest;
using kp::web::PageCaller;
using namespace wetest;

namespace {

// Records the element's page calls; answers the first one with a text.
template <class Sink> class RecordingSink final : public com::TComObject<Sink>
{
public:
    // One page call as the sink saw it. The arguments are CComVariant copies, so they can be
    // checked after the caller's DISPPARAMS are gone.
    struct Call
    {
        std::u16string name;
        std::vector<CComVariant> args;
        PageCaller from;
    };
    std::vector<Call> calls;
    // Holds no reference. The test sets it before loading the page, because Record asks this
    // element who is calling.
    IKPElement* element = nullptr;

    // Shared by both host callbacks below. It stores the call first and answers afterwards, and
    // both pointers may be null.
    HRESULT Record(BSTR name, DISPPARAMS* args, VARIANT* result)
    {
        Call c{std::u16string(BstrView(name)), {}, {}};
        kp::web::GetCurrentPageCaller(element, &c.from);
        // Arguments are kept in array order, and the checks expect the page's first argument at
        // index 0, not the last-first order usual with IDispatch.
        for (UINT i = 0; args && i < args->cArgs; ++i)
            c.args.emplace_back(args->rgvarg[i]);
        calls.push_back(std::move(c));
        // The call is already in the list, so a size of 1 means this is the first one; later calls
        // get no result. The string is allocated for the caller, who owns it under the VARIANT
        // rules.
        if (result && calls.size() == 1) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(u"回答 \"ok\"");
        }
        return S_OK;
    }
    // The host interfaces differ in the callback's name. Both versions are defined without
    // override, so the class compiles for either Sink.
    STDMETHODIMP OnJSInvoke(BSTR name, DISPPARAMS* args, VARIANT* result)
    {
        return Record(name, args, result);
    }
    STDMETHODIMP JSInvoke(BSTR name, DISPPARAMS* args, VARIANT* result) { return Record(name, args, result); }
};

class WebEngineElementTest : public KPTest
{
protected:
    void SetUp() override
    {
        WE_REQUIRE_BROWSER();
        KPTest::SetUp();
        core::UseManualClock(false); // the page answers in real time
        ASSERT_TRUE(webengine::InstallAsDefault());
        wnd = Make<IKPFrame>(kp::kind::PopupWin());
        wnd->SetSize(400, 300);
        frame = Make<IKPFrame>(kp::kind::Frame());
        Attach(frame, wnd);
        frame->SetSize(320, 200);
        // First sends a text, a number and a boolean. Its result is handed to Second together with
        // its typeof, so what the sink records for Second shows what the page got back.
        server.Page("/page", "<!doctype html><meta charset=utf-8><script>"
                             "var r = window.external.First('中 \"q\" \\\\', 7, true);"
                             "window.external.Second(r, typeof r);"
                             "</script>");
    }
    void TearDown() override
    {
        // wnd is null when SetUp returned before making the window, and the steps below would
        // dereference it.
        if (!wnd)
            return;
        // The order matters: references to the element and frame go before their window is
        // destroyed, and the loop is pumped before the base teardown and Shutdown so that a
        // deferred engine release can still run.
        web.Release();
        frame.Release();
        wnd->Destroy();
        wnd.Release();
        webengine::Uninstall();
        PumpFor(50); // an element's engine goes on a later loop turn
        KPTest::TearDown();
        webengine::Shutdown();
    }
    CComPtr<IKPFrame> wnd, frame;
    CComPtr<IKPElement> web;
    LoopbackServer server;
};

// Checks shared by both element kinds, as both load the same page. The sink must have its element
// set and be attached before the load starts.
template <class Sink> void ExpectCallsReachTheSink(RecordingSink<Sink>& sink, const std::string& pageUrl)
{
    // Waits for two calls, because only the second carries the sink's answer.
    ASSERT_TRUE(PumpUntil([&] { return sink.calls.size() >= 2; }));
    ASSERT_EQ(sink.calls[0].name, u"First");
    ASSERT_EQ(sink.calls[0].args.size(), 3u);
    EXPECT_EQ(sink.calls[0].args[0].vt, VT_BSTR);
    EXPECT_EQ(BstrView(sink.calls[0].args[0].bstrVal), u"中 \"q\" \\");
    EXPECT_EQ(sink.calls[0].args[1].vt, VT_I4);
    EXPECT_EQ(sink.calls[0].args[1].lVal, 7);
    EXPECT_EQ(sink.calls[0].args[2].vt, VT_BOOL);
    EXPECT_EQ(sink.calls[0].args[2].boolVal, VARIANT_TRUE);
    EXPECT_TRUE(sink.calls[0].from.bMainFrame);
    EXPECT_EQ(sink.calls[0].from.frameUrl, core::FromUtf8(pageUrl));
    ASSERT_EQ(sink.calls[1].name, u"Second");
    ASSERT_EQ(sink.calls[1].args.size(), 2u);
    // The text returned from First comes back as Second's first argument, quotes and non-ASCII
    // characters intact, and the page saw it as a string.
    EXPECT_EQ(BstrView(sink.calls[1].args[0].bstrVal), u"回答 \"ok\"");
    EXPECT_EQ(BstrView(sink.calls[1].args[1].bstrVal), u"string");
}

} // namespace

TEST_F(WebEngineElementTest, WebViewElementLoadsALoopbackPageAndItsCallsReachTheSink)
{
    auto view = Make<IKPWebkit3>(kp::kind::Webkit3());
    // The fixture's reference keeps the element alive after this local goes, until TearDown
    // releases it in its own order.
    web = view.p;
    Attach(view, frame);
    ASSERT_TRUE(kp::web::State(view).hasEngine);
    CComPtr<RecordingSink<IWebkit3JSHost>> sink(new RecordingSink<IWebkit3JSHost>);
    sink->element = view;
    // The sink is attached before the address is set, since the page's script makes its calls
    // while loading.
    view->SetJSHost(sink);
    view->Start();
    ASSERT_EQ(view->put_url(CComBSTR(core::FromUtf8(server.Url("/page")).c_str())), S_OK);
    ExpectCallsReachTheSink(*sink, server.Url("/page"));
    CComBSTR url;
    view->GetUrl(&url);
    EXPECT_EQ(BstrView(url), core::FromUtf8(server.Url("/page")));
    DWORD pid = 0;
    view->GetBrowserProcessId(&pid);
    // A nonzero process id shows that a browser process stands behind the element.
    EXPECT_NE(pid, 0u);
}

TEST_F(WebEngineElementTest, LegacyControlLoadsALoopbackPageAndItsRegisteredCallsReachTheSink)
{
    auto control = Make<IKPWebControl>(kp::kind::WebControl());
    web = control.p;
    Attach(control, frame);
    CComBSTR first(u"First"), second(u"Second");
    BSTR names[] = {first, second};
    // Both names are registered before navigating, because the page calls them as soon as its
    // script runs.
    control->RegisterMethodNames(names, 2, 0);
    CComPtr<RecordingSink<IWebJSHost>> sink(new RecordingSink<IWebJSHost>);
    sink->element = control;
    control->SetJSHost(sink);
    ASSERT_EQ(control->Navigate(CComBSTR(core::FromUtf8(server.Url("/page")).c_str())), S_OK);
    ExpectCallsReachTheSink(*sink, server.Url("/page"));
}
