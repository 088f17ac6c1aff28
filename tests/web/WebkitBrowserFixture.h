// The legacy browser frame on the framework stand-in's scripted web control: a
// frame in a shown pop-up window, an owner that records what it is told, and
// helpers that fire the control's events with typed bags and play page calls.
#pragma once

#include "support/UiStandIns.h"
#include "web/WebkitBrowser.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWebControl.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "LogManager/LogManagerRecord.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "kp/KPStateView.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/HostReports.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"
#include "web/PageCalls.h"
#include "win/PropertySheet.h"
#include "win/Shell.h"
#include "win/WindowManager.h"
#include "win/WindowSwitch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace webkittest {

using khtest::Logged;

using kp::web::PageBool;
using kp::web::PageCaller;
using kp::web::PageInt;
using kp::web::PageText;
namespace legacy = kp::web::legacy;

inline std::string Narrow(std::u16string_view text)
{
    return core::ToUtf8(text);
}

// Each callback appends one text to calls in order of arrival, so a test can compare the whole
// history at once. What the owner gives back through its out parameters comes from plain members,
// which a test sets before it fires the event.
class RecordingOwner : public IWebkitCallBack
{
public:
    void OnBeforeNavigate(INRData* pEvent) override { calls.push_back("OnBeforeNavigate:" + Url(pEvent)); }
    void OnDocumentComplete(INRData* pEvent) override
    {
        calls.push_back("OnDocumentComplete:" + Url(pEvent));
    }
    void OnNavigateComplete(INRData* pEvent) override
    {
        calls.push_back("OnNavigateComplete:" + Url(pEvent));
    }
    void OnNavigateError(INRData* pEvent, int* pnOut) override
    {
        // The value the caller passed in is recorded and left as it was. A flag that was not zero
        // on entry shows up as " out preset", so a plain expected text also checks that the caller
        // cleared it.
        calls.push_back("OnNavigateError:" + Url(pEvent) + (*pnOut == 0 ? "" : " out preset"));
    }
    void OnNewWindow(INRData* pEvent, int* pnCancel) override
    {
        // The incoming flag has to be read here, before the assignment below replaces it with the
        // test's choice.
        calls.push_back(*pnCancel == 0 ? "OnNewWindow" : "OnNewWindow out preset");
        newWindows.push_back(Url(pEvent));
        *pnCancel = cancelNewWindow;
    }
    void OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled) override
    {
        // Builds one readable text per call: a string "a", the integer 5 and a true boolean become
        // OnJSInvoke:name('a',5,true). Other types show their type number, so an empty variant
        // becomes vt0.
        std::string call = "OnJSInvoke:" + Narrow(BstrView(bstrMethod)) + "(";
        // Arguments are written in storage order, rgvarg[0] first, with no reversal. Null pArgs
        // gives an empty pair of brackets.
        for (UINT i = 0; pArgs && i < pArgs->cArgs; ++i) {
            const VARIANT& v = pArgs->rgvarg[i];
            call += i ? "," : "";
            if (v.vt == VT_BSTR)
                call += "'" + Narrow(BstrView(v.bstrVal)) + "'";
            else if (v.vt == VT_I4)
                call += std::to_string(v.lVal);
            else if (v.vt == VT_BOOL)
                call += v.boolVal ? "true" : "false";
            else
                call += "vt" + std::to_string(v.vt);
        }
        calls.push_back(call + ")");
        *pnHandled = handleCalls;
        // The result is written when the call is claimed, the caller wants a result and there is a
        // text to give. VariantClear comes first because overwriting a variant that holds a string
        // would leak it. The new string then belongs to the caller.
        if (handleCalls && pResult && !answer.empty()) {
            VariantClear(pResult);
            pResult->vt = VT_BSTR;
            pResult->bstrVal = SysAllocStringView(answer);
        }
    }
    void OnWebkitCrash(BSTR bstrUrl, bool bStatusOne) override
    {
        calls.push_back("OnWebkitCrash:" + Narrow(BstrView(bstrUrl)) + (bStatusOne ? ",1" : ",0"));
    }
    void OnPluginDownloadComplete(INRData* pData) override
    {
        CComBSTR path;
        if (pData)
            pData->GetStringW(u"path", &path.m_str);
        calls.push_back("OnPluginDownloadComplete:" + Narrow(BstrView(path.m_str)));
    }
    void OnReady() override { calls.push_back("OnReady"); }
    void OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) override
    {
        calls.push_back("OnPaint:" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
                        "," + std::to_string(d));
    }
    void OnCertificateDateError() override { calls.push_back("OnCertificateDateError"); }

    static std::string Url(INRData* pEvent)
    {
        // The getter writes straight into the CComBSTR, which frees the string on return. With a
        // null event it stays unset.
        CComBSTR url;
        if (pEvent)
            pEvent->GetStringW(u"URL", &url.m_str);
        return Narrow(BstrView(url.m_str));
    }

    std::vector<std::string> calls;
    std::vector<std::string> newWindows; // the URL of each OnNewWindow
    int cancelNewWindow = 0;
    int handleCalls = 0;
    // Has an effect just when handleCalls is not zero. If it is empty, a claimed call leaves the
    // result as the caller prepared it.
    std::u16string answer;
};

// Gives each test a shown 400 by 300 window, a frame named "web" in it and a browser created on
// that frame. Tests act from three sides: they call the browser, fire control events with Fire, or
// play the page with Page. They then read the effects from State(), m_owner.calls or the recorded
// reports.
class WebkitBrowserTest : public ::testing::Test
{
protected:
    // Its host is on the white list set in SetUp, so opening it turns the page bridge on without
    // SetTrusted(true).
    static constexpr const char16_t* kPage = u"https://www.nuvaro.test/page";

    void SetUp() override
    {
        khtest::ResetUiStandIns();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"});
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        hostlogmanager::ClearReportedCodes();
        win::ClearShellExecuted();
        win::ClearPropertySheetsShown();
        win::ClearSwitchedToWindows();
        core::ClearAssertRecords();
        logwriter::ClearLines();
        CWebkitBrowser::ResetProcessTextsForTests();
        Util::KP::CreatePopupWin(&m_wnd);
        ASSERT_TRUE(m_wnd);
        Util::KP::SetSize(m_wnd, 400, 300);
        CComPtr<IKPFrame> frame;
        Util::KP::CreateFrame(&frame);
        frame->SetParent(m_wnd, nullptr);
        // The name must be set before MakeBrowser runs, because BindByName finds the frame by it.
        Util::KP::SetName(frame, u"web");
        Util::KP::SetSize(frame, 400, 300);
        m_wnd->ShowWindow(SW_SHOW);
        m_wnd->GetHwnd(&m_hWnd);
        MakeBrowser();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp failed, hence the null checks. The browser
        // goes before the window that holds its frame. Some tests have called Destroy themselves,
        // so it must stand a second call.
        if (m_browser)
            m_browser->Destroy();
        m_browser.reset();
        if (m_wnd)
            m_wnd->Destroy();
        m_wnd.Release();
        // Tests write settings, and a file left behind would change the results of later tests. A
        // missing file is no problem, as the return value is ignored.
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    // A new frame bound to "web", embed type 42, created, not trusted (the
    // process-wide user agent and cache path are built again).
    void MakeBrowser()
    {
        if (m_browser)
            m_browser->Destroy();
        // Must come before CreateWebkit: tests change the host versions or the user agent setting,
        // call MakeBrowser again and expect the new text.
        CWebkitBrowser::ResetProcessTextsForTests();
        m_browser = std::make_unique<CWebkitBrowser>(&m_owner);
        // A failed ASSERT leaves this helper alone; a test that called it carries on.
        ASSERT_TRUE(m_browser->BindByName(m_wnd, u"web"));
        // This number comes back as int_1=42 in the expected reports.
        m_browser->m_emEmbedType = 42;
        ASSERT_TRUE(m_browser->CreateWebkit());
        m_browser->SetTrusted(false);
    }

    IKPElement* Web() { return m_browser->GetWebControl(); }
    kp::web::WebState State() { return kp::web::State(Web()); }

    // Fires one event of the control with its typed bag; the driver refuses
    // keys or types the event does not carry.
    kp::web::EventAnswer Fire(UINT id, const std::vector<kp::web::BagEntry>& values = {},
                              const PageCaller* from = nullptr)
    {
        kp::web::EventAnswer answer = kp::web::FireEvent(Web(), id, values, from);
        // ASSERT cannot be used in a function that returns a value, so a refused event is noted
        // and the test goes on.
        EXPECT_EQ(S_OK, answer.hr) << "event " << id;
        return answer;
    }
    kp::web::EventAnswer Navigate(const std::u16string& url, int bMain = 1, const PageCaller* from = nullptr)
    {
        return Fire(legacy::BeforeNavigate, {{u"URL", url}, {u"bMain", bMain}}, from);
    }

    kp::web::PageCallResult Page(std::u16string_view name, const std::vector<kp::web::PageValue>& args = {},
                                 const PageCaller& from = PageCaller{})
    {
        return kp::web::CallFromPage(Web(), name, args, from);
    }

    std::vector<std::u16string> StatisticTexts(LONG kind) { return khtest::ReportTexts(kind); }
    std::vector<std::u16string> HostCommands()
    {
        std::vector<std::u16string> texts;
        for (const auto& c : hostshell::RecordedCommands())
            texts.push_back(c.text);
        return texts;
    }
    // The host-to-page calls, each as "function(arg|arg|...)".
    std::vector<std::u16string> PageFunctions() { return webtest::PageCallTexts(State(), u"|"); }

    CComPtr<IKPPopupWin> m_wnd;
    HWND m_hWnd = nullptr;
    // Declared before m_browser, so it is destroyed after the browser that was given its address.
    RecordingOwner m_owner;
    std::unique_ptr<CWebkitBrowser> m_browser;
};

} // namespace webkittest
