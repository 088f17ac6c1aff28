// CKPWebElement: the state and the behaviour of one of the KP framework's two
// web elements (the legacy web control and the WebView2 element). The element
// node (CKPNode) keeps identity and the tree and forwards every web operation
// here. Without a page engine the element is scripted: tests play the page's side
// through kp::web (KPWebDriver.h). With one (kp::web::SetPageEngineFactory set at
// creation) the element forwards its operations to the engine and maps the
// engine's notices onto its own event ids and data bags (KPWebEvents.h).
//
// Page calls reach the JS host sink with DISPPARAMS element 0 = the page's first
// argument (not the reversed order of an automation call), typed as the page
// passed them (text VT_BSTR, 32-bit integer VT_I4, flag VT_BOOL, other numbers
// VT_R8, null VT_NULL, undefined VT_EMPTY). The result VARIANT starts "left
// untouched" (see MakeUntouched). The legacy control delivers only the names
// given to RegisterMethodNames; the WebView2 element delivers any name.
//
// With an engine the element raises: navigation of the main frame and of child
// frames with their completion and errors (a child frame keeps one "bFrameID" for
// its life, and its load ends once: loaded, failed, or aborted when the frame goes
// first), new windows, certificate errors (WebView2: a main-frame document's error
// carries the server chain's last certificate as "EncodeRootPem"), source changes,
// downloads (a "bCancel" stops the download in the browser), the page's own
// window.close() (WebView2 close), console lines, the legacy context menu, crashes,
// start-up failures and page calls. A WebView2 element whose engine failed starts a
// fresh one on Reload, the frame's retry, so a browser that fails again is reported
// again.
//
// Still without a source, so only the scripted driver raises them (it works on an
// element with an engine too):
// - legacy plug-in download complete: the browser runs no plug-ins;
// - legacy escape key and full-screen change, WebView2 pointer, wheel, bounds and
//   visibility notices: they come from a native window and its input, which a
//   headless browser does not have;
// - WebView2 error code and script-on-document-created notices: the browser has no
//   counterpart of the runtime's own error codes or of scripts the framework adds;
// - the certificate's "Subject", "Issuer", "DerSN", "DisplayName", "From" and "To":
//   the browser gives the chain as DER only, which the element does not decode;
// - legacy child-frame completion and errors: the legacy frame takes any completion
//   for its page being ready, so the element reports its main frame's only.
//
// Owned by its node (shared_ptr: it may outlive the node by a turn of the UI loop
// when the node ends inside an engine's notice); owns its engine. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KPPageEngine.h"
#include "kp/KPWeb.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kp {
class CKPNode;
}

namespace kp::web {

// Operations a test can make fail a number of times (kp::web::FailNext).
enum class FailOp
{
    PutUrl,       // IKPWebkit3::put_url and IKPWebControl::Navigate
    GetUrl,       // GetUrl of both kinds
    CallFunction, // IKPWebControl::CallPageFunction, IKPWebkit3::CallJSFunction
    AddChild,     // IKPFrame::AddChild of any frame with this element as the child
    RemoveChild,  // IKPFrame::RemoveChild of any frame with this element as the child
};

// The result VARIANT of a page call starts as VT_EMPTY with this marker in
// wReserved1 and llVal. Anything a sink writes (VariantClear included, which
// zeroes the marker) makes it differ, so "left untouched" can be told apart
// from a written VT_EMPTY.
constexpr WORD kUntouchedReserved = 0x4B55; // 'KU'
constexpr LONGLONG kUntouchedValue = 0x4B50556E746F7563LL;
void MakeUntouched(VARIANT* result);
bool IsUntouched(const VARIANT& result);

// Page values as VARIANTs and back (the bridge's one typing rule).
void ToVariant(const PageValue& value, VARIANT* out);
PageValue FromVariant(const VARIANT& value);

struct FunctionCall
{
    std::u16string name;
    std::vector<std::u16string> args;
};

// What the element was told, as a painter or a test reads it.
struct WebState
{
    BridgeKind kind = BridgeKind::Legacy;
    bool hasEngine = false;
    std::u16string url;                       // last URL given (or the engine's current one)
    std::vector<std::u16string> navigations;  // every URL given, in order
    std::vector<FunctionCall> functionCalls;  // host-to-page calls, in order
    std::vector<std::u16string> menuCommands; // ExecuteMenuCommand
    std::vector<std::u16string> methodNames;  // legacy: registered names, union in order
    std::vector<LONG> registerFlags;          // the third argument of each RegisterMethodNames
    bool hasJSHost = false;
    // The creation properties handed over with the placement ("properties" bag of
    // SetParent's data): "UA", "cachePath", "windowless", "blendnone"; -1 when absent.
    std::u16string userAgent, cachePath;
    LONG windowless = -1, blendNone = -1;
    int reloads = 0, reloadsIgnoringCache = 0, cacheCleans = 0, backs = 0, forwards = 0;
    HWND ownerWnd = nullptr;
    // Legacy control: its loading and error page, switches.
    std::u16string loadingImage, loadingText, errorImage, errorText, retryButtonStyle;
    DWORD loadingTextColor = 0, errorTextColor = 0;
    BOOL loadingShown = FALSE;
    int errorPagesShown = 0, devToolsShown = 0;
    BOOL contextMenuDisabled = FALSE, option313 = FALSE;
    // WebView2 element.
    int starts = 0;
    BOOL sandboxDisabled = FALSE, sandboxDisabledAtStart = FALSE; // the latter as it was at the last Start
    double zoomFactor = 1.0;
    BOOL contextMenuEnabled = TRUE, remoteDebugging = FALSE;
    LONG loadingState = 0;
    DWORD backgroundColor = 0xFFFFFFFF;
    HWND preloadCacheWnd = nullptr;
    LONG preloadCacheMode = 0;
    BOOL option301 = FALSE, option303 = FALSE;
    // Viewport last handed to the engine (CSS pixels and device scale).
    LONG viewportWidth = 0, viewportHeight = 0;
    double viewportScale = 0;
};

} // namespace kp::web

namespace kp {

class CKPWebElement final : public web::IPageEvents, public std::enable_shared_from_this<CKPWebElement>
{
public:
    CKPWebElement(CKPNode* node, web::BridgeKind kind);
    ~CKPWebElement();
    CKPWebElement(const CKPWebElement&) = delete;
    CKPWebElement& operator=(const CKPWebElement&) = delete;

    // The node ends: the sinks go, and the engine too unless it is inside a notice
    // (then the element lives on, deaf, until a later turn of the UI loop).
    void Close();

    // Both kinds
    HRESULT Navigate(BSTR bstrUrl);
    HRESULT GetUrl(BSTR* pbstrUrl);
    HRESULT Reload(bool bIgnoreCache);
    HRESULT CallFunction(BSTR bstrFunction, LONG nArgs, BSTR* pArgs, VARIANT* pResult);
    HRESULT SetJSHost(IWebJSHost* pHost);     // kept by the legacy control only
    HRESULT SetJSHost(IWebkit3JSHost* pHost); // kept by the WebView2 element only
    HRESULT SetOwnerWnd(HWND hWnd);
    // IKPWebControl
    HRESULT CleanCache();
    HRESULT DisableContextMenu(BOOL bDisable);
    HRESULT ExecuteMenuCommand(BSTR bstrCommand);
    HRESULT RegisterMethodNames(BSTR* pNames, LONG nCount, LONG nFlags);
    HRESULT SetLoadingImage(BSTR bstrPath);
    HRESULT SetLoadingText(BSTR bstrText);
    HRESULT SetLoadingTextColor(DWORD argb);
    HRESULT SetErrorImage(BSTR bstrPath);
    HRESULT SetErrorText(BSTR bstrText);
    HRESULT SetErrorTextColor(DWORD argb);
    HRESULT SetRetryButtonStyle(BSTR bstrStyle);
    HRESULT ShowLoading(BOOL bShow);
    HRESULT ShowErrorPage();
    HRESULT ShowDevTools();
    HRESULT SetOption313(BOOL bValue);
    // IKPWebkit3
    HRESULT Start();
    HRESULT PutUrl(BSTR bstrUrl);
    HRESULT GoBack();
    HRESULT GoForward();
    HRESULT SetBackgroundColor(DWORD argb);
    HRESULT SetDisableSandbox(BOOL bDisable);
    HRESULT SetZoomFactor(double dZoom);
    HRESULT EnableContextMenu(BOOL bEnable);
    HRESULT EnableRemoteDebugging(BOOL bEnable);
    HRESULT GetBrowserProcessId(DWORD* pdwProcessId);
    HRESULT SetLoadingState(LONG nState);
    HRESULT SetPreloadCache(HWND hWnd, LONG nMode);
    HRESULT SetOption301(BOOL bValue);
    HRESULT SetOption303(BOOL bValue);

    // Framework-internal.
    // The node was laid out: the engine's viewport follows its size and the DPI scale.
    void OnLayout(LONG nWidth, LONG nHeight);
    // S_OK, or the injected failure when one is pending for op (it is used up).
    HRESULT TakeFailure(web::FailOp op);
    void FailNext(web::FailOp op, int nTimes, HRESULT hr);
    void SetScriptedProcessId(DWORD pid) { m_scriptedPid = pid; }
    // Where a scripted page is now (after redirects); the next navigation clears it.
    void SetScriptedPageUrl(std::u16string url) { m_pageUrl = std::move(url); }
    // A page call into the sink: the name filter, typed arguments in the page's order
    // (null args: no argument list), the result as the caller gave it (may be null).
    // DISP_E_UNKNOWNNAME for a legacy name never registered, E_NOTIMPL without a sink.
    // from: the calling frame (an empty URL means the page's current one).
    HRESULT DeliverPageCall(std::u16string_view name, const std::vector<web::PageValue>* args,
                            VARIANT* result, const web::PageCaller& from);
    // Fires a scripted event with from as the current caller (null: none).
    void FireFrom(UINT id, INRData* bag, const web::PageCaller* from);
    // The caller of the page call or link event in progress; false outside one.
    bool CurrentCaller(web::PageCaller* caller) const;
    HRESULT CapturePage(std::function<void(std::vector<uint8_t> png)> done);
    bool IsRegistered(std::u16string_view name) const;
    web::WebState State() const;
    web::BridgeKind kind() const { return m_state.kind; }
    CKPNode* node() const { return m_node; }

    // IPageEvents (the engine's notices, mapped onto this kind's events)
    bool OnBeforeNavigate(const web::NavigationRequest& request) override;
    void OnCustomScheme(const std::u16string& url, const web::PageCaller& from) override;
    bool OnNewWindow(const std::u16string& url, const web::PageCaller& from) override;
    bool OnCertificateError(const web::CertificateError& error) override;
    void OnNavigationCompleted(const std::u16string& url, bool bOk, int32_t nErrorCode) override;
    void OnChildFrameCompleted(int32_t nFrameId, bool bOk, int32_t nErrorCode) override;
    void OnSourceChanged(const std::u16string& url, bool bWithinDocument) override;
    void OnTitleChanged(const std::u16string& title) override;
    bool OnDownload(const web::DownloadRequest& request) override;
    void OnCloseRequested() override;
    void OnContextMenu(int32_t x, int32_t y, const std::u16string& tagName,
                       const std::u16string& linkUrl) override;
    void OnConsoleMessage(int32_t nLevel, const std::u16string& text) override;
    void OnRenderProcessGone(int32_t nStatus, int32_t nErrorCode) override;
    void OnEngineFailed(const std::string& reason) override;
    web::PageValue OnPageCall(const std::u16string& name, const std::vector<web::PageValue>& args,
                              const web::PageCaller& from) override;

private:
    class NoticeScope;
    class CallerScope;
    bool Legacy() const { return m_state.kind == web::BridgeKind::Legacy; }
    // The id of one event as this element's kind numbers it.
    UINT Pick(UINT legacyId, UINT webviewId) const { return Legacy() ? legacyId : webviewId; }
    void PutMainFrame(INRData* bag, bool bMain) const;
    // Fires the event with a fresh bag filled by fill; returns the bag for its answers.
    template <class Fill> CComPtr<INRData> Fire(UINT id, Fill fill);
    std::u16string CurrentUrl() const;
    void PushViewport();
    void PushBridge();
    // A fresh engine from the factory that made the failed one; false when there is none.
    bool RestartEngine();

    CKPNode* m_node; // back-pointer: the node owns this object
    web::WebState m_state;
    CComPtr<IWebJSHost> m_jsHost;
    CComPtr<IWebkit3JSHost> m_jsHost3;
    std::unique_ptr<web::IPageEngine> m_engine;
    web::PageEngineFactory m_factory; // the one m_engine came from
    bool m_closed = false;
    bool m_engineFailed = false;
    bool m_everLoaded = false;
    int m_noticeDepth = 0;
    LONG m_layoutWidth = 0, m_layoutHeight = 0;
    DWORD m_scriptedPid = 0;
    std::u16string m_pageUrl;
    std::vector<web::PageCaller> m_callers; // innermost last
    struct Failure
    {
        int remaining = 0;
        HRESULT hr = E_FAIL;
    };
    std::map<web::FailOp, Failure> m_failures;
};

} // namespace kp
