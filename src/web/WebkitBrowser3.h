// CWebkitBrowser3: the WebView2 browser frame. Wraps the framework's WebView2
// element in a frame of its owner's layout (windowed rendering only): creates
// and starts it with the runtime, proxy, cache, zoom and sandbox choices, opens
// URLs, applies the navigation, child-frame, download, certificate, crash and
// start-up failure rules to the element's events, draws its own loading and
// error overlay, relays host notices to the page and serves page calls of any
// name (the page methods of WebPageMethods.h, then the handler table).
// Owned by value by its owner (the right-panel browser), which calls Destroy
// before it goes; the view context it hands the page methods is itself.
// Deferred page-function calls carry a weak token and do nothing once the frame
// is gone. UI thread only.
#pragma once

#include "com/Bstr.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/LifeToken.h"
#include "toolkit/RVKPFrame.h"
#include "web/IWebkit3CallBack.h"
#include "web/ViewObserver.h"
#include "web/WebView2Rules.h"
#include "web/WebViewContextBase.h"
#include "web/WebViewHelpers.h"
#include "web/WebkitBrowser3Overlay.h"

#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/UserData.h"
#include "kp/KPWeb.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class CWebkitBrowser3 : public CRVKPFrame, private CWebViewContextBase
{
public:
    CWebkitBrowser3();
    ~CWebkitBrowser3() override;

    void Destroy() override;
    // FALSE only: the view always renders in its own window.
    virtual BOOL CreateWebkit(BOOL bOffScreen);
    virtual void SetLoadingOption(BOOL bShowLoading, DWORD dwArgb, BOOL bShowErrorPage);
    virtual void OpenUrl(BSTR bstrUrl);
    virtual void Refresh();
    virtual void Backward();
    virtual void Forward();
    virtual void OnNotifyLoginStatusCookieChanged(BOOL bOnlyUpdateLoginToken);
    virtual HRESULT OnJSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult);

    // Element events, in the order of the event table.
    virtual HRESULT OnKPEvent_OnInitFailed(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnBeforeNavigate(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNavigateComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNavigateError(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnDocumentComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnChildBeforeNavigate(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnChildNavigateComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnChildNavigateError(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNewWindow(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnDownloadStarting(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnClose(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnCrash(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnCertificateError(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnVisibleChanged(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnErrorCode(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnSourceChanged(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnBoundsChanging(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerNotice1(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerNotice2(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerNotice3(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerNotice4(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerNotice5(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPointerWheel(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnConsoleLog(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnJsExecuteOnDocumentCreated(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnErrorRetryBtn(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNetRepairBtn(INRData* pEvent);

    void OpenBlankPage();
    void SetCallBack(IWebkit3CallBack* pCallBack) { m_pCallBack = pCallBack; }
    void SetEmbedType(int nType) { m_emEmbedType = nType; }
    void SetEnglishName(const std::u16string& strName) { m_strEnglish = strName; }
    void SetBackgroundColor(DWORD dwArgb);
    void SetOwnerWnd(HWND hWnd);
    void SetTrusted(BOOL bTrusted) { m_bTrusted = bTrusted ? 1 : 0; }
    using CWebViewContextBase::CheckTrustedCaller;
    void SetFocusFollow(BOOL bFollow, BOOL bIgnoreForeground);
    void SetErrorPageStyle(int nStyle);
    int ShowWebView(int nCmdShow);
    bool HasWebView() const { return m_pWebview != nullptr; }
    void CallPageFunction(const std::u16string& strName, const std::vector<std::u16string>& args);
    HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag);
    HRESULT OnTimer(UINT nTimerId);

    // State the owner and tests read.
    BOOL IsCreated() const { return m_bCreated; }
    IKPWebkit3* GetWebview() const { return m_pWebview; }
    BOOL IsBridgeAllowed() const { return m_bBridgeAllowed; }
    BOOL IsPageCalled() const { return m_bPageCalled; }
    BOOL IsPageReady() const { return m_bPageReady; }
    BOOL IsInjectJsDone() const { return m_bInjectJsDone; }
    BOOL IsInitRetried() const { return m_bInitRetried; }
    int GetCrashCount() const { return m_crash.nCrashCount; }
    int GetCertErrorCode() const { return m_dwCertErrorCode; }
    int GetWebview2Type() const { return m_emWebview2Type; }
    const std::u16string& GetWebview2Path() const { return m_strWebview2Path; }
    const std::u16string& GetWebview2Ver() const { return m_strWebview2Ver; }
    long long GetBeginLoadTime() const { return m_tmBeginLoadTime; }
    size_t ChildFrameLoadCount() const { return m_tmChildFrameBeginLoadTime.size(); }
    const CWebkitBrowser3Overlay& Overlay() const { return m_overlay; }
    IObserver* GetObserverForTests() { return &m_observer; }
    using CWebViewContextBase::GetLastUrl;
    using CWebViewContextBase::GetSystemStartObject;

    // Process-wide: the user-agent token, the cache folder and the loader swap.
    static const std::u16string& UserAgentExtra();
    static const std::u16string& CachePath();
    static void ResetProcessStateForTests();
    // The zoom the element gets: the screen's DPI over 96 when DPI adaptation is on.
    static double GetDpiZoomFactor();

private:
    // IWebViewContext
    const char16_t* GetLogClassName() override { return u"CWebkitBrowser3"; }
    int GetEmbedType() override { return m_emEmbedType; }
    WebCallerFrame GetCallerFrame() override;
    std::u16string GetContainerName() override;
    bool IsViewVisible() override { return _IsWebviewVisible(); }
    bool HasWebControl() override { return m_pWebview != nullptr; }
    void DisableContextMenu(bool bDisable) override;
    void OnPageReady() override { _OnReady(); }
    std::u16string GetPageUrl() override;
    void OnInjectJsDone() override { m_bInjectJsDone = TRUE; }
    void OnPageClose() override { _OnClose(); }
    IObserver* GetObserver() override { return &m_observer; }

    // Creation
    void _SwapWin7Loader();
    BOOL _InitWebview2Type();
    void _SetWebview2BrowserExecPath();
    void _ListenEvents();
    std::u16string _LoadSocks5PacProxy(bool bPac);
    BOOL _CreateSocsk5ProxyServerProcess(int nPort);
    void _CheckEnablePreloadWebView2Cache();
    // Overlay (nothing unless the loading option is on)
    void _CreateLoadingPage();
    void _ShowLoading(bool bShow);
    void _ShowErrorPage(bool bShow, bool bWithRepair);
    void _SetErrorText(const std::u16string& strText);
    // Navigation
    bool _ApplySchemeRules(INRData* pEvent, const std::u16string& strUrl, bool bMain, bool bTellOwner);
    void _Report(business::WebOpenUrlInfo& info);
    business::WebOpenUrlInfo _NewReport(int nStatus, const std::u16string& strUrl);
    // The frame, URL and start time of the event's child frame load, taken out of
    // the table; none without an event, or (with a trace line) when the frame has none.
    struct ChildFrameLoad
    {
        LONG nFrameId = 0;
        std::u16string strUrl;
        long long llStart = 0;
    };
    std::optional<ChildFrameLoad> _TakeChildFrameLoad(const char16_t* function, INRData* pEvent);
    long long _Now() const;
    // Visibility and focus
    bool _IsWebviewVisible();
    void _NotifyPageVisibility(bool bVisible);
    void _OnWebview2VisualChange(bool bVisible);
    void _FollowFocus();
    HWND _FindBrowserWindow();
    HRESULT _OnPointer(INRData* pEvent, int nWhich);
    // Bridge
    void _OnJSInvokeCallHandler(DISPPARAMS* pArgs, VARIANT* pResult);
    void _OnReady();
    void _OnClose();
    std::u16string _EmbedLine();

    CViewObserver<CWebkitBrowser3> m_observer;
    BOOL m_bCreated = FALSE;
    IWebkit3CallBack* m_pCallBack = nullptr;
    BOOL m_bPageCalled = FALSE;
    CComPtr<IKPWebkit3> m_pWebview;
    CWebkit3JSHostSinkPtr<CWebkitBrowser3> m_spJSHostSink;
    int m_emWebview2Type = 0;
    std::u16string m_strWebview2Path;
    std::u16string m_strWebview2Ver;
    BOOL m_bInitRetried = FALSE;
    BOOL m_bNavigated = FALSE;
    BOOL m_bBridgeAllowed = FALSE;
    int m_nPreloadCacheMode = 2;
    BOOL m_bPageReady = FALSE;
    CKPEventListenerHelper<CWebkitBrowser3> m_eventListener;
    CNRTimerCallbackPtr<CWebkitBrowser3> m_spTimerCallback;
    long long m_tmBeginLoadTime = 0;
    std::map<LONG, std::pair<std::u16string, long long>> m_tmChildFrameBeginLoadTime;
    int m_emEmbedType = 30000;
    std::u16string m_strEnglish;
    BYTE m_bTrusted = 0;
    // The origin of the URL the owner opened last: what a trusted view trusts.
    std::u16string m_strOpenedOrigin;
    BOOL m_bFocusFollow = FALSE;
    BOOL m_bFocusIgnoreForeground = FALSE;
    BOOL m_bShowLoading = FALSE;
    BOOL m_bShowErrorPage = TRUE;
    DWORD m_dwLoadingColor = 0;
    DWORD m_dwBackgroundColor = 0xff000000;
    HWND m_hOwnerWnd = nullptr;
    CWebkitBrowser3Overlay m_overlay;
    webview2::CrashPacing m_crash;
    int m_dwCertErrorCode = 0;
    BOOL m_bInjectJsDone = FALSE;
    bool m_bObserverAdded = false;
    nu_async::CLifeToken m_self;
};

constexpr UINT kWebkit3VisibilityTimer = 264;
constexpr UINT kWebkit3FocusTimer = 265;

// The WebView2 element's events.
namespace webkit3_event {
constexpr UINT kNewWindow = 66536;
constexpr UINT kClose = 66537;
constexpr UINT kBeforeNavigate = 66538;
constexpr UINT kNavigateComplete = 66539;
constexpr UINT kNavigateError = 66540;
constexpr UINT kChildBeforeNavigate = 66541;
constexpr UINT kChildNavigateComplete = 66542;
constexpr UINT kChildNavigateError = 66543;
constexpr UINT kDownloadStarting = 66544;
constexpr UINT kCertificateError = 66545;
constexpr UINT kDocumentComplete = 66546;
constexpr UINT kCrash = 66547;
constexpr UINT kInitFailed = 66548;
constexpr UINT kErrorCode = 66549;
constexpr UINT kPointerNotice1 = 66550;
constexpr UINT kPointerWheel = 66555;
constexpr UINT kConsoleLog = 66556;
constexpr UINT kJsExecuteOnDocumentCreated = 66557;
constexpr UINT kBoundsChanging = 66559;
constexpr UINT kVisibleChanged = 66560;
constexpr UINT kSourceChanged = 66561;
constexpr UINT kButtonClick = 4099;
} // namespace webkit3_event
