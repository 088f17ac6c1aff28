// The WebView2 page bridge: the permission gate, the owner first, "CallHandler",
// the chain of built-in names and the handler table for any other name.
#include "WebkitBrowser3Fixture.h"

#include "BusinessServices/BusinessServices.h"
#include "UserDataLib/UserDataControl.h"
#include "web/WebPageMethods.h"

namespace wv2test {
namespace {

class WebkitBrowser3BridgeTest : public WebkitBrowser3Test
{
protected:
    CWebkitBrowser3& Ready(const char16_t* url = u"https://www.nuvaro.test/page")
    {
        // With SetTrusted(0) the white list alone decides. After Create(true) an unlisted page
        // would be answered as well, and the tests would no longer show that the list was
        // consulted.
        CWebkitBrowser3& b = Create(false);
        CComBSTR bstr(url);
        b.OpenUrl(bstr);
        return b;
    }
};

// Notices of a name the page subscribed to reach it with their flag: "1" when
// published with it, "0" without.
TEST_F(WebkitBrowser3BridgeTest, SubscribedNoticesCarryTheirFlagToThePage)
{
    using kp::web::PageText;
    Ready();
    // ASSERT, because without the subscription the comparison at the end would merely fail a
    // second time for the same reason.
    ASSERT_TRUE(kp::web::CallFromPage(Web(), u"AddObserver", {PageText(u"OnGameNotice")}).value.b);
    // The page's own notice with the flag comes back to it as well.
    kp::web::CallFromPage(Web(), u"NotifyObservers",
                          {PageText(u"OnGameNotice"), PageText(u"a"), kp::web::PageBool(true)});
    hostapicontrol::Publish(u"OnGameNotice", u"b");
    hostapicontrol::Publish(u"OnGameNotice", u"c", true);
    // Pumped before the record is read, so that a notice posted to the queue rather than sent at
    // once is counted too.
    khtest::KPTestDriver::PumpMessages();
    std::vector<std::u16string> notices;
    // rfind with position 0 is a "starts with" test. Other scripts run on the page are dropped,
    // which leaves a list that can be compared exactly, order included.
    for (auto& call : PageCalls())
        if (call.rfind(u"Nuvaro_OnObserve(OnGameNotice,", 0) == 0)
            notices.push_back(call);
    EXPECT_EQ(notices, (std::vector<std::u16string>{u"Nuvaro_OnObserve(OnGameNotice,a,1)",
                                                    u"Nuvaro_OnObserve(OnGameNotice,b,0)",
                                                    u"Nuvaro_OnObserve(OnGameNotice,c,1)"}));
}

TEST_F(WebkitBrowser3BridgeTest, ChainHasTheSixtySevenNames)
{
    const auto& chain = webpage::WebView2MethodNames();
    // The size and both ends are pinned, so adding, dropping or moving a name at either end of the
    // chain has to be matched here.
    EXPECT_EQ(chain.size(), 67u);
    EXPECT_EQ(chain.front(), u"onNotifyInjectJsDone");
    EXPECT_EQ(chain.back(), u"getJsonValueToCBStorage");
    // "CallHandler" is unpacked outside the chain, and "registerHandler" is left to the handler
    // table, which answers it with "not found". Listing either here would change its route.
    EXPECT_EQ(std::count(chain.begin(), chain.end(), u"CallHandler"), 0);
    EXPECT_EQ(std::count(chain.begin(), chain.end(), u"registerHandler"), 0);
}

TEST_F(WebkitBrowser3BridgeTest, NothingIsServedBeforeAPermittedPage)
{
    CWebkitBrowser3& b = Create(false);
    EXPECT_EQ(Call(u"GetVersion"), u"untouched");
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"GetVersion")}), u"untouched");
    // A refused call still counts as a page call, although nothing was served.
    EXPECT_TRUE(b.IsPageCalled());
    CComBSTR bstr(u"https://evil.example/");
    // An address off the list leaves a SetTrusted(0) frame as closed as it was with no page at
    // all.
    b.OpenUrl(bstr);
    EXPECT_EQ(Call(u"GetVersion"), u"untouched");
    // The permission gate stands before the owner: had the owner been asked first, there would be
    // OnWebkit3JSInvoke entries here.
    EXPECT_TRUE(m_owner.calls.empty());
}

TEST_F(WebkitBrowser3BridgeTest, TheOwnerSeesEveryPermittedCallFirst)
{
    Ready();
    // The value goes back through pnHandled. With 1 the bridge stops there, and as RecordingOwner
    // writes no result the page gets "untouched"; with 0 the call goes on to the built-in names.
    m_owner.jsHandled = 1;
    EXPECT_EQ(Call(u"GetVersion"), u"untouched");
    m_owner.jsHandled = 0;
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"GetVersion")}), u"number:3105");
    std::vector<std::u16string> expected = {u"OnWebkit3JSInvoke GetVersion",
                                            u"OnWebkit3JSInvoke CallHandler"};
    EXPECT_EQ(m_owner.calls, expected); // not asked a second time for the re-dispatch
}

TEST_F(WebkitBrowser3BridgeTest, CallHandlerReachesMethodsAndHandlers)
{
    Ready();
    EXPECT_EQ(Call(u"GetVersion"), u"number:3105");
    // The first argument is the name to call and the rest move up to become its arguments. The 12
    // is the protocolVersion given in SetUp.
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"GetProtocalVersion")}), u"number:12");
    // Not the legacy bridge's own visibility answer: the handler table's.
    std::u16string direct = Call(u"getViewVisibility", {std::u16string(u"{}")});
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"getViewVisibility"), std::u16string(u"{}")}), direct);
    EXPECT_EQ(direct.find(u"\"visible\""), std::u16string::npos);
    // A name that is not a text is dropped without an answer, not even "not found".
    EXPECT_EQ(Call(u"CallHandler", {LONG(5)}), u"untouched");
    // Call() passes a result in each case, so the frame is called directly here to show that a
    // null result pointer is accepted.
    webtest::PageCall call({std::u16string(u"GetVersion")});
    EXPECT_EQ(m_browser->OnJSInvoke(CComBSTR(u"CallHandler"), call.Params(), nullptr), S_OK);
    // The inner "CallHandler" is not unpacked again. It is looked up like an unknown name and ends
    // in the handler table, so nesting cannot recurse.
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"CallHandler"), std::u16string(u"x")}),
              u"text:{\"code\":-1,\"msg\":\"not found\"}");
}

TEST_F(WebkitBrowser3BridgeTest, AnyOtherNameGoesToTheHandlerTable)
{
    Ready();
    EXPECT_EQ(Call(u"registerHandler"), u"text:{\"code\":-1,\"msg\":\"not found\"}");
    EXPECT_EQ(Call(u"noSuchMethodAnywhere", {std::u16string(u"a")}),
              u"text:{\"code\":-1,\"msg\":\"not found\"}");
    // The "not found" text alone does not tell who gave it; the log line shows that the call went
    // through the web interface route.
    EXPECT_TRUE(Logged(u"[CWebkitBrowser3::_OnJsInvokeWebInterface][registerHandler]"));
    std::u16string withText = Call(u"getSystemInfo", {std::u16string(u"{}")});
    EXPECT_NE(withText.find(u"\"code\":0"), std::u16string::npos)
        << std::string(withText.begin(), withText.end());
    // A missing argument is treated like the empty object "{}".
    EXPECT_EQ(Call(u"getSystemInfo"), withText);
    // Without an argument structure or result: nothing.
    VARIANT result;
    // This pair is what Describe reports as "untouched". It is set by hand because a result that
    // was merely initialized would be VT_EMPTY and look different.
    result.vt = VT_ERROR;
    result.scode = 0x7FFF;
    m_browser->OnJSInvoke(CComBSTR(u"getSystemInfo"), nullptr, &result);
    EXPECT_EQ(webtest::Describe(result), u"untouched");
}

TEST_F(WebkitBrowser3BridgeTest, ATrustedFrameServesThePageItsOwnerOpenedOffTheWhiteList)
{
    // A trusted frame (the right panel) opens a page off the white list: that page
    // reaches the host; once it shows another origin it does not.
    CWebkitBrowser3& b = Create(true);
    b.OpenUrl(CComBSTR(u"https://brief.example/p"));
    EXPECT_NE(Call(u"getSystemInfo", {std::u16string(u"{}")}), u"untouched");
    EXPECT_EQ(Call(u"OpenNuvaro", {std::u16string(u"nuvaro://sso/videoid=1")}), u"number:0");
    // Changes the address the page shows without going through OpenUrl. The permission granted to
    // the opened page must not carry over to the new origin.
    kp::web::SetPageUrl(Web(), u"https://evil.example/");
    // The chain is still reached in this frame, so the plain version number is answered, while the
    // handler table and OpenNuvaro turn the same page away.
    EXPECT_EQ(Call(u"GetVersion"), u"number:3105");
    EXPECT_EQ(Call(u"getSystemInfo", {std::u16string(u"{}")}), u"untouched");
    // 2 is the refusal and the url is not passed on, which is why the list at the end holds
    // videoid=1 alone.
    EXPECT_EQ(Call(u"OpenNuvaro", {std::u16string(u"nuvaro://sso/videoid=2")}), u"number:2");
    // The same page in a frame nobody trusts: no bridge at all.
    b.SetTrusted(0);
    b.OpenUrl(CComBSTR(u"https://brief.example/p"));
    EXPECT_EQ(Call(u"GetVersion"), u"untouched");
    EXPECT_EQ(hostapicontrol::RecordedCommandUrls(), std::vector<std::u16string>{u"nuvaro://sso/videoid=1"});
}

TEST_F(WebkitBrowser3BridgeTest, OpenNuvaroHandsTheUrlOverUnchanged)
{
    Ready();
    // A value other than the default 0, so that "number:1" proves the host's own result is handed
    // back.
    hostapicontrol::SetCommandUrlResult(1);
    EXPECT_EQ(Call(u"OpenNuvaro", {std::u16string(u"nuvaro://opengame/portalurl=x")}), u"number:1");
    EXPECT_EQ(hostapicontrol::RecordedCommandUrls(),
              std::vector<std::u16string>{u"nuvaro://opengame/portalurl=x"});
    EXPECT_EQ(business::GetCommonInfo(u"dovLinkReportClick", u"none"), u"none");
    // Two arguments are refused with 2 before the host is asked: the recorded count stays at 1.
    EXPECT_EQ(Call(u"OpenNuvaro", {std::u16string(u"a"), std::u16string(u"b")}), u"number:2");
    EXPECT_EQ(hostapicontrol::RecordedCommandUrls().size(), 1u);
    hostapicontrol::SetHostWebApiAvailable(false);
    // Ready() builds the new frame before the assignment would delete the old one. Resetting first
    // keeps the two from existing side by side.
    m_browser.reset();
    Ready();
    EXPECT_EQ(Call(u"OpenNuvaro", {std::u16string(u"nuvaro://x")}), u"untouched");
}

TEST_F(WebkitBrowser3BridgeTest, MethodsOfThisBridge)
{
    CWebkitBrowser3& b = Ready();
    EXPECT_EQ(Call(u"onNotifyInjectJsDone"), u"untouched");
    EXPECT_TRUE(b.IsInjectJsDone());
    EXPECT_EQ(Call(u"ShowMenu", {false}), u"flag:true");
    EXPECT_EQ(Option("ContextMenu"), 0);
    // The answer reports that the call was taken, not the state of the menu. A number 1 does not
    // count as true, so the option stays 0.
    EXPECT_EQ(Call(u"ShowMenu", {LONG(1)}), u"flag:true");
    EXPECT_EQ(Option("ContextMenu"), 0);
    EXPECT_EQ(Call(u"OnClose"), u"flag:true");
    // The page's "OnClose" is answered but not passed on as a close; the last entry is the
    // OnWebkit3JSInvoke line. "Close" below is the name that makes the owner hear OnClose.
    EXPECT_TRUE(m_owner.calls.empty() || m_owner.calls.back() != u"OnClose");
    EXPECT_EQ(Call(u"Close"), u"untouched");
    EXPECT_EQ(m_owner.calls.back(), u"OnClose");
    // "OnReady" through "CallHandler": the overlay goes and the page is ready.
    EXPECT_TRUE(Shown(u"frmLoadingStack"));
    EXPECT_EQ(Call(u"CallHandler", {std::u16string(u"OnReady")}), u"untouched");
    EXPECT_FALSE(Shown(u"frmLoadingStack"));
    EXPECT_TRUE(b.IsPageReady());
    EXPECT_EQ(Option("LoadingState"), 0);
    EXPECT_EQ(m_owner.calls.back(), u"OnReady");
}

TEST_F(WebkitBrowser3BridgeTest, GetMyDataOnlyForAWhiteListedLastPage)
{
    userdata::Reset();
    userdata::UserValues values;
    values.myData = u"{\"nick\":\"anna\"}";
    userdata::SetValues(values);
    CWebkitBrowser3& b = Create(true);
    CComBSTR listed(u"https://www.nuvaro.test/p");
    b.OpenUrl(listed);
    EXPECT_EQ(Call(u"GetMyData"), u"text:{\"nick\":\"anna\"}");
    // The trusted frame keeps the bridge on a page off the list, but not this method.
    CComBSTR bstr(u"https://evil.example/p");
    b.OpenUrl(bstr);
    // Cleared so that the line found below can come from the refused call alone.
    logwriter::ClearLines();
    EXPECT_EQ(Call(u"GetMyData"), u"untouched");
    EXPECT_TRUE(
        Logged(u"[CWebkitBrowser3::_OnJSInvokeGetMyData]CheckURLIsInWhiteList url[https://evil.example/p]"));
}

TEST_F(WebkitBrowser3BridgeTest, SetInfoWritesAfterTheCallReturns)
{
    Ready();
    EXPECT_EQ(Call(u"SetInfo", {std::u16string(u"k1"), std::u16string(u"v1")}), u"flag:true");
    // The value is not stored yet when the page has its answer, so reading it back at once gives
    // the default. The write happens while messages are pumped.
    EXPECT_EQ(business::GetCommonInfo(u"k1", u""), u"");
    khtest::KPTestDriver::PumpMessages();
    EXPECT_EQ(business::GetCommonInfo(u"k1", u""), u"v1");
}

TEST_F(WebkitBrowser3BridgeTest, TheSinkReachesTheFrameAndNothingOnceDestroyed)
{
    Ready();
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(kp::inspect::CallFromPage(Web(), u"GetVersion", {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 3105);
    // An own reference keeps the element alive past Destroy, so that it can still be called
    // afterwards.
    CComPtr<IKPWebkit3> web = Web();
    m_browser->Destroy();
    VariantClear(&result);
    // The element has no frame to deliver to any more and reports a failure, where a refused call
    // would return S_OK.
    EXPECT_NE(kp::inspect::CallFromPage(web, u"GetVersion", {}, &result), S_OK);
}

} // namespace
} // namespace wv2test

namespace wv2test {
namespace {

TEST_F(WebkitBrowser3BridgeTest, ACallFromAChildFrameDoesNotReachTheHost)
{
    Ready();
    // The false marks a child frame. Its address is on the list, so what is refused below is
    // refused for the frame and not for the address.
    kp::web::PageCaller child{u"https://www.nuvaro.test/frame", false};
    auto version = kp::web::CallFromPage(Web(), u"GetVersion", {}, child);
    EXPECT_EQ(version.value.type, kp::web::PageValue::Type::Int);
    EXPECT_EQ(version.value.i, 3105);
    auto open =
        kp::web::CallFromPage(Web(), u"OpenNuvaro", {kp::web::PageText(u"nuvaro://sso/videoid=1")}, child);
    EXPECT_EQ(open.value.i, 2);
    auto handler = kp::web::CallFromPage(Web(), u"getSystemInfo", {kp::web::PageText(u"{}")}, child);
    EXPECT_TRUE(handler.untouched);
    // Nor an identifier: the empty text, as from a host without one.
    auto guid = kp::web::CallFromPage(Web(), u"GetGUID", {}, child);
    EXPECT_EQ(guid.value.type, kp::web::PageValue::Type::Text);
    EXPECT_EQ(guid.value.text, u"");
    EXPECT_TRUE(hostapicontrol::RecordedCommandUrls().empty());
    // The same from the main frame goes through.
    kp::web::PageCaller main{u"https://www.nuvaro.test/page", true};
    open = kp::web::CallFromPage(Web(), u"OpenNuvaro", {kp::web::PageText(u"nuvaro://sso/videoid=1")}, main);
    // One entry after two attempts with the same url: the child's call left no trace.
    EXPECT_EQ(hostapicontrol::RecordedCommandUrls().size(), 1u);
    EXPECT_FALSE(kp::web::CallFromPage(Web(), u"GetGUID", {}, main).value.text.empty());
}

TEST_F(WebkitBrowser3BridgeTest, TheSandboxSwitchIsReadAtStart)
{
    // Read, changed and written back, so that the installed version set in SetUp survives.
    webview2control::Values v = webview2control::GetValues();
    v.bSandboxDisabled = true;
    webview2control::SetValues(v);
    // The switch has to be set before the frame is created, because the element takes it when it
    // starts.
    Ready();
    EXPECT_TRUE(State().sandboxDisabledAtStart);
    EXPECT_EQ(State().starts, 1);
}

} // namespace
} // namespace wv2test
