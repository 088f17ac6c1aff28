// Fixture of the WebView2 browser frame tests: a host window with the frame's
// element, the frame bound to it as the right panel creates it, a recording
// owner, event bags typed as the WebView2 element writes them, and readers of
// what the element was told. On the manual clock; host stand-ins reset.
#pragma once

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessServicesControl.h"
#include "BusinessServices/BusinessWebControl.h"
#include "BusinessServices/BusinessWebView2Control.h"
#include "HostApi/HostApiControl.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "NuvaroBase/NuvaroBase.h"
#include "NuvaroBase/NuvaroBaseSession.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "core/Clock.h"
#include "core/NRData.h"
#include "core/NRTimer.h"
#include "kp/KPStateView.h"
#include "kp/KPWebDriver.h"
#include "log/LogWriter.h"
#include "support/KPTestDriver.h"
#include "support/LogSearch.h"
#include "toolkit/AsyncTask.h"
#include "toolkit/UtilKP.h"
#include "web/PageCalls.h"
#include "web/WebPageFixture.h"
#include "web/WebkitBrowser3.h"
#include "win/Path.h"
#include "win/Shell.h"
#include "win/UserSystem.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <variant>

namespace wv2test {

using khtest::Logged;

// What the owner heard, one line per call ("OnCrash url=... status=1 reopen=1" ...).
class RecordingOwner : public IWebkit3CallBack
{
public:
    void OnBeforeNavigate(INRData*) override { calls.push_back(u"OnBeforeNavigate"); }
    void OnDocumentComplete(INRData*) override { calls.push_back(u"OnDocumentComplete"); }
    void OnNavigateComplete(INRData*) override { calls.push_back(u"OnNavigateComplete"); }
    // The proposed value in *pnOut is recorded and left as it came, so the frame carries on with
    // its own choice.
    void OnNavigateError(INRData*, int* pnOut, const business::WebOpenUrlInfo& info) override
    {
        calls.push_back(u"OnNavigateError out=" + Num(*pnOut) + u" code=" + Num(info.nErrorCode));
    }
    void OnSourceChanged(BSTR bstrUrl, BOOL bNew) override
    {
        calls.push_back(u"OnSourceChanged " + std::u16string(BstrView(bstrUrl)) + u" " + Num(bNew));
    }
    // newWindowHandled is 0 unless a test sets it, which leaves the new window to the frame.
    void OnNewWindow(INRData*, int* pnHandled) override
    {
        calls.push_back(u"OnNewWindow");
        *pnHandled = newWindowHandled;
    }
    // Both answers are written on each call, so a value the frame put there beforehand is replaced
    // even when the test set nothing.
    void OnDownloadStarting(BSTR bstrUrl, BSTR bstrPath, int* pnCancel, int* pnHandled) override
    {
        calls.push_back(u"OnDownloadStarting " + std::u16string(BstrView(bstrUrl)) + u" " +
                        std::u16string(BstrView(bstrPath)));
        *pnCancel = downloadCancel;
        *pnHandled = downloadHandled;
    }
    void OnClose() override { calls.push_back(u"OnClose"); }
    void OnCrash(BSTR bstrUrl, LONG lStatus, int* pnReopen) override
    {
        // Recorded before the answer is changed: "reopen=" shows what the frame proposed, not what
        // the owner decided.
        calls.push_back(u"OnCrash " + std::u16string(BstrView(bstrUrl)) + u" status=" + Num(lStatus) +
                        u" reopen=" + Num(*pnReopen));
        // -1 means no opinion and keeps the frame's proposal; 0 or 1 overrules it.
        if (crashReopen >= 0)
            *pnReopen = crashReopen;
    }
    void OnInitFailed(BSTR bstrUrl, BSTR bstrInfo, BSTR bstrErr) override
    {
        calls.push_back(u"OnInitFailed " + std::u16string(BstrView(bstrUrl)) + u" " +
                        std::u16string(BstrView(bstrInfo)) + u" " + std::u16string(BstrView(bstrErr)));
    }
    void OnPointerNotice1(BSTR, LONG x, LONG y) override
    {
        calls.push_back(u"OnPointerNotice1 " + Num(x) + u"," + Num(y));
    }
    void OnPointerNotice5(BSTR, LONG x, LONG y) override
    {
        calls.push_back(u"OnPointerNotice5 " + Num(x) + u"," + Num(y));
    }
    void OnPointerWheel(BSTR, LONG x, LONG y, LONG d) override
    {
        calls.push_back(u"OnPointerWheel " + Num(x) + u"," + Num(y) + u"," + Num(d));
    }
    // The rectangle is recorded even when boundsCancel makes the owner refuse it, so an entry here
    // does not mean that the frame moved.
    void OnBoundsChanging(LONG l, LONG t, LONG r, LONG b, int* pnCancel) override
    {
        calls.push_back(u"OnBoundsChanging " + Num(l) + u"," + Num(t) + u"," + Num(r) + u"," + Num(b));
        *pnCancel = boundsCancel;
    }
    // The result parameter is unnamed and not written. With jsHandled at 1 the page therefore sees
    // "untouched".
    void OnWebkit3JSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT*, int* pnHandled) override
    {
        calls.push_back(u"OnWebkit3JSInvoke " + std::u16string(BstrView(bstrName)));
        // Calls without arguments, or with something other than a text in this slot, add a line to
        // calls alone. firstTextArgs and textCalls can thus be shorter, and their indexes do not
        // match those of calls.
        if (pArgs && pArgs->cArgs && pArgs->rgvarg[0].vt == VT_BSTR) {
            firstTextArgs.push_back(std::u16string(BstrView(pArgs->rgvarg[0].bstrVal)));
            textCalls.emplace_back(BstrView(bstrName), firstTextArgs.back());
        }
        *pnHandled = jsHandled;
    }
    void OnLoginStatusCookieChanged(BOOL bOnly, int* pnHandled) override
    {
        calls.push_back(u"OnLoginStatusCookieChanged " + Num(bOnly));
        *pnHandled = cookieHandled;
    }
    void OnReady() override { calls.push_back(u"OnReady"); }

    // The standard library has no to_u16string. Digits and the minus sign are ASCII, so copying
    // them character by character gives the right UTF-16 text.
    static std::u16string Num(long long n)
    {
        std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }

    // One list for all methods, so a test can check the order between different notices. It is not
    // cleared by Create: a second frame in the same test appends to it.
    std::vector<std::u16string> calls;
    std::vector<std::u16string> firstTextArgs;                        // of the page calls, when a text
    std::vector<std::pair<std::u16string, std::u16string>> textCalls; // (name, first text) of those calls
    // The answers given through the out parameters. Zero declines, so a test that sets nothing
    // sees the frame's own handling.
    int newWindowHandled = 0, downloadCancel = 0, downloadHandled = 0, boundsCancel = 0, jsHandled = 0;
    int cookieHandled = 0, crashReopen = -1;
};

using BagValue = std::variant<std::u16string, int, bool, long long>;
using Bag = std::vector<std::pair<std::u16string, BagValue>>;

// SetUp leaves a shown window with an empty frmWeb but no browser. A test first changes whatever
// is read at creation and then calls Create itself. Most of the state behind the helpers is
// process-wide, hence the long list of resets.
class WebkitBrowser3Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        core::SetUiThread();
        // Runs what an earlier test left pending before the resets below, so that late work cannot
        // write into the fresh state.
        core::RunPending();
        win::ResetForTests();
        win::ResetUserSystem();
        win::ClearShellExecuted();
        kp::SetDpiScale(1.0);
        kp::SetPlatformCoreAvailable(true);
        hostshell::Reset();
        businesscontrol::Reset();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"});
        webview2control::Reset();
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        hostapicontrol::HostWebApiValues apiValues;
        // Distinct values for the two versions, so that a test expecting 3105 or 12 also shows
        // which one was asked for.
        apiValues.version = 3105;
        apiValues.protocolVersion = 12;
        hostapicontrol::SetHostWebApiValues(apiValues);
        base::SetOsVersionForTests(10);
        base::SetEnableUACForTests(FALSE);
        base::SetCurSessionUserNameForTests(u"user");
        base::SetOfficialWebview2PathForTests(u"");
        CWebkitBrowser3::ResetProcessStateForTests();
        ResetAsyncTaskServiceForTests();
        logwriter::ClearLines();
        RemoveConfigFiles();

        webview2control::Values values;
        // One installed version for the frame to find. Tests that alter other values should start
        // from GetValues(), since SetValues replaces the whole set.
        values.installed = {{0, u"", u"120.0.1"}};
        webview2control::SetValues(values);

        // A fatal failure here skips the test body, but TearDown still runs; that is why it checks
        // m_main for null.
        ASSERT_TRUE(Util::KP::CreateWnd(&m_main));
        Util::KP::SetSize(m_main, 800, 600);
        CComPtr<IKPFrame> frame;
        ASSERT_TRUE(Util::KP::CreateFrame(&frame));
        frame->SetParent(m_main, nullptr);
        // Create binds to the element by this name, so the two must stay the same.
        Util::KP::SetName(frame, u"frmWeb");
        Util::KP::SetSize(frame, 400, 500);
        m_main->ShowWindow(5);
        m_main->GetHwnd(&m_hMain);
        // Names the test window as the daemon window. TearDown takes it back, or the next test
        // would start with the handle of a destroyed window.
        base::SetNuvaroDaemonWnd(m_hMain);
    }
    void TearDown() override
    {
        // The browser goes first, while its window still exists. The pump then delivers what its
        // end has posted, and after that the window can be destroyed.
        m_browser.reset();
        khtest::KPTestDriver::PumpMessages();
        if (m_main)
            m_main->Destroy();
        m_main.Release();
        base::SetNuvaroDaemonWnd(nullptr);
        base::SetOsVersionForTests(10);
        kp::SetDpiScale(1.0);
        RemoveConfigFiles();
        ResetAsyncTaskServiceForTests();
    }
    static void RemoveConfigFiles()
    {
        // A file that does not exist makes remove return an error, which is ignored. Called before
        // and after each test, so that files of an aborted run do no harm either.
        std::remove(hostshell::ConfigFilePath(0).c_str());
        std::remove(hostshell::ConfigFilePath(1).c_str());
    }

    // The right panel's order of creation.
    CWebkitBrowser3& Create(bool bTrusted = true)
    {
        // Replaces a browser left from an earlier call, which is deleted only after the new object
        // has been constructed.
        m_browser = std::make_unique<CWebkitBrowser3>();
        CWebkitBrowser3& b = *m_browser;
        // EXPECT, not ASSERT, because the method returns a reference and an ASSERT needs a void
        // function. A failed binding is reported and the steps go on.
        EXPECT_TRUE(b.BindByName(m_main, u"frmWeb"));
        b.SetLoadingOption(1, 0xff191919, 1);
        b.SetEmbedType(30001);
        b.SetBackgroundColor(0xff191919);
        b.SetFocusFollow(1, 0);
        EXPECT_EQ(b.CreateWebkit(FALSE), 1);
        // The owner is attached after CreateWebkit, so anything reported during creation is
        // missing from m_owner.calls.
        b.SetCallBack(&m_owner);
        b.SetTrusted(bTrusted ? 1 : 0);
        b.SetErrorPageStyle(7);
        b.ShowWebView(5);
        return b;
    }
    // Null before Create and after m_browser is reset. Call() uses this to choose its way to the
    // frame.
    IKPWebkit3* Web() { return m_browser ? m_browser->GetWebview() : nullptr; }

    // Fires an element event through the scripted driver, with the bag typed by the
    // element's table, as a link or window of the frame from (null: nobody named);
    // returns the bag for its answers.
    CComPtr<INRData> Fire(UINT nId, const Bag& bag, const kp::web::PageCaller* from = nullptr)
    {
        std::vector<kp::web::BagEntry> entries;
        for (const auto& [key, value] : bag) {
            // The type of the literal in the test decides the type in the bag: 1 is an int, true a
            // bool. The last branch takes bool without a check, so a new alternative in BagValue
            // needs its own branch above it or std::get throws.
            if (auto* text = std::get_if<std::u16string>(&value))
                entries.push_back({key, kp::web::BagValue(*text)});
            else if (auto* n = std::get_if<int>(&value))
                entries.push_back({key, kp::web::BagValue(*n)});
            else if (auto* ll = std::get_if<long long>(&value))
                entries.push_back({key, kp::web::BagValue(*ll)});
            else
                entries.push_back({key, kp::web::BagValue(std::get<bool>(value))});
        }
        kp::web::EventAnswer answer = kp::web::FireEvent(Web(), nId, entries, from);
        // The event number is added to the message, as the failure would otherwise point here and
        // not say which event was fired.
        EXPECT_EQ(answer.hr, S_OK) << nId;
        return answer.bag;
    }
    static LONGLONG Answer(INRData* bag, const char16_t* key, LONGLONG def = -1)
    {
        // Starts as def, so a null bag gives def. Choose one that cannot be a real answer, as the
        // default -1 is for flags.
        LONGLONG v = def;
        if (bag)
            bag->GetIntW(key, &v);
        return v;
    }
    void Navigate(const std::u16string& url, bool bMain = true)
    {
        // Fires the start of a navigation alone. A test that needs the later events has to fire
        // them itself.
        Fire(webkit3_event::kBeforeNavigate, {{u"URL", url}, {u"bMain", bMain}});
    }

    // What the element was told.
    kp::web::WebState State() { return kp::web::State(Web()); }
    LONG_PTR Option(const char* name)
    {
        // A new snapshot for each question, so the value is that of the moment of the call.
        kp::web::WebState s = State();
        std::string n(name);
        if (n == "Started")
            return s.starts;
        if (n == "DisableSandbox")
            return s.sandboxDisabled;
        if (n == "ContextMenu")
            return s.contextMenuEnabled;
        if (n == "RemoteDebugging")
            return s.remoteDebugging;
        if (n == "ZoomFactorPercent")
            return static_cast<LONG_PTR>(s.zoomFactor * 100 + 0.5);
        if (n == "Option303")
            return s.option303;
        if (n == "PreloadCache.mode")
            return s.preloadCacheMode;
        if (n == "PreloadCache.hwnd")
            return reinterpret_cast<LONG_PTR>(s.preloadCacheWnd);
        if (n == "BackgroundColor")
            return s.backgroundColor;
        if (n == "LoadingState")
            return s.loadingState;
        // A mistyped name fails the test by itself. Without this, -1 could pass for a value the
        // element holds.
        ADD_FAILURE() << name;
        return -1;
    }
    std::vector<std::u16string> PageCalls() { return webtest::PageCallTexts(State(), u","); }
    std::vector<std::u16string> Urls() { return State().navigations; }
    size_t Reloads() { return static_cast<size_t>(State().reloads); }
    bool Shown(const char16_t* name)
    {
        // False for a hidden element and for one that does not exist. Check that it is shown first
        // if its disappearance is to mean something.
        auto e = kp::inspect::FindByName(m_main, name);
        return e && !kp::inspect::Describe(e).hidden;
    }
    std::vector<std::u16string> Commands()
    {
        std::vector<std::u16string> out;
        for (const auto& c : hostshell::RecordedCommands())
            out.push_back(c.text);
        return out;
    }
    // A page call; returns "untouched", "text:...", "number:N" or "flag:...".
    // A page call as the element delivers it, from the main frame at the page's
    // current URL; straight to the frame while it has no element.
    std::u16string Call(const char16_t* name, const std::vector<webtest::Arg>& args = {})
    {
        // Left uninitialized: the element's call fills it in one branch, and the other sets it by
        // hand.
        VARIANT result;
        if (Web()) {
            std::vector<kp::web::PageValue> values;
            for (const auto& arg : args) {
                if (auto* text = std::get_if<std::u16string>(&arg))
                    values.push_back(kp::web::PageText(*text));
                else if (auto* number = std::get_if<LONG>(&arg))
                    values.push_back(kp::web::PageInt(*number));
                else
                    values.push_back(kp::web::PageBool(std::get<bool>(arg)));
            }
            // A refused call returns S_OK as well. The refusal shows in the result, which still
            // holds the marker tested on the next line.
            EXPECT_EQ(kp::web::CallFromPageRaw(Web(), name, &values, &result), S_OK);
            if (kp::web::IsUntouched(result))
                return u"untouched";
        } else {
            // Without an element the arguments are packed here and the frame is called directly.
            // It still needs m_browser, so Create must have run before.
            webtest::PageCall call(args);
            // Preset so that a result the frame does not write is described as "untouched", the
            // same word the branch above returns.
            result.vt = VT_ERROR;
            result.scode = 0x7FFF;
            EXPECT_EQ(m_browser->OnJSInvoke(CComBSTR(name), call.Params(), &result), S_OK);
        }
        // Described before it is cleared, because VariantClear frees the text the result holds.
        std::u16string answer = webtest::Describe(result);
        VariantClear(&result);
        return answer;
    }

    CComPtr<IKPNormalWindow> m_main;
    HWND m_hMain = nullptr;
    // Declared before m_browser and so destroyed after it: the frame keeps a plain pointer to this
    // owner and may still call it while it is going away.
    RecordingOwner m_owner;
    std::unique_ptr<CWebkitBrowser3> m_browser;
};

} // namespace wv2test
