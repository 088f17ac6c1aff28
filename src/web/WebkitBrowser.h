// CWebkitBrowser: the legacy embedded browser: wraps the framework's legacy web
// control under a frame of its owner's layout; creates and configures it, opens
// URLs, applies the navigation policy to its events, serves page calls through
// the page-method library, shows its own context menu, property sheets and
// full-screen window, relays host notices to the page and reports loads.
// Owned by its owner (the right-panel browser), which calls Destroy before it
// goes; the view context it hands the page methods is itself. The element's
// event handlers and the context menu are in WebkitBrowserEvents.cpp. UI thread only.
#pragma once

#include "com/Bstr.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPWindow.h"
#include "web/IWebkitCallBack.h"
#include "web/ViewObserver.h"
#include "web/WebViewContextBase.h"
#include "web/WebViewHelpers.h"

#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/UserData.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

class CWebkitBrowser : public CRVKPFrame, private CWebViewContextBase
{
public:
    explicit CWebkitBrowser(IWebkitCallBack* pCallBack);
    ~CWebkitBrowser() override;

    virtual void Destroy() override;
    virtual void OpenUrl(LPCWSTR pszUrl);
    virtual void Refresh();
    virtual HRESULT OnKPEvent_OnBeforeNavigate(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnDocumentComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNavigateComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNavigateError(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnNewWindow(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnContextMenu(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnCrash(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnPluginDownloadComplete(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnFullscreenChange(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnEscKeyDown(INRData* pEvent);
    virtual HRESULT OnKPEvent_OnCertificateError(INRData* pEvent);
    virtual HRESULT OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult);

    void SetCallBack(IWebkitCallBack* pCallBack);
    void SetTrusted(bool bTrusted) { m_bTrusted = bTrusted; }
    using CWebViewContextBase::CheckTrustedCaller;
    bool CreateWebkit();
    bool IsCreated() const { return m_pWebControl != nullptr; }
    void RegisterMethodNames(LPCWSTR* ppszNames, LONG nCount);
    void SetLoadFailStyle(int nStyle);
    void SetErrorImage(LPCWSTR pszPath);
    void Show(int nCmdShow);
    void OpenBlankPage();
    void ReloadIgnoreCache();
    HRESULT OnTimer(UINT nTimerId);
    HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag);

    // Written by the owner before CreateWebkit.
    int m_emEmbedType = 0;

    // State the owner and tests read.
    bool IsPageReady() const { return m_bPageReady != 0; }
    bool IsBridgeEnabled() const { return m_bEnableJSBridge != 0; }
    using CWebViewContextBase::GetLastUrl;
    int GetNavigateError() const { return m_bNavigateError; }
    long long GetLoadBeginTime() const { return m_llLoadBeginTime; }
    IKPWebControl* GetWebControl() const { return m_pWebControl; }
    CRVKPWindow* GetFullscreenWindow() const { return m_pFullscreenWnd.get(); }
    IKPMenu* GetContextMenu() const { return m_spMenu; }
    using CWebViewContextBase::GetMessageHwnd;
    using CWebViewContextBase::GetSystemStartObject;
    IObserver* GetObserverForTests() { return &m_observer; }
    // What a painting control calls back; its four values go to the owner's OnPaint.
    IWebPaintCallback* GetPaintCallback() { return &m_paintCallback; }
    bool IsViewVisibleForTests() { return _IsViewVisible(); }

    // Process-wide texts, built on first creation.
    static const std::u16string& UserAgent();
    static const std::u16string& CachePath();
    static void ResetProcessTextsForTests();

private:
    // The paint callback: counts its references (from 1) but lives as long as the
    // frame that holds it.
    class CPaintCallback final : public IWebPaintCallback
    {
    public:
        explicit CPaintCallback(CWebkitBrowser* pOwner) : m_pOwner(pOwner) {}
        STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
        STDMETHOD_(ULONG, AddRef)() override { return ++m_nRefs; }
        STDMETHOD_(ULONG, Release)() override { return --m_nRefs; }
        HRESULT OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) override;
        CWebkitBrowser* m_pOwner;
        std::atomic<ULONG> m_nRefs{1};
    };

    // IWebViewContext
    const char16_t* GetLogClassName() override { return u"CWebkitBrowser"; }
    int GetEmbedType() override { return m_emEmbedType; }
    WebCallerFrame GetCallerFrame() override;
    std::u16string GetContainerName() override { return _GetContainerName(); }
    bool IsViewVisible() override { return _IsViewVisible(); }
    bool HasWebControl() override { return m_pWebControl != nullptr; }
    void DisableContextMenu(bool bDisable) override;
    void OnPageReady() override { _OnReady(); }
    IObserver* GetObserver() override { return &m_observer; }

    void _CheckLoadCountException();
    bool _IsViewVisible();
    std::u16string _GetContainerName();
    void _NotifyPageShowState(bool bVisible);
    void _RestartPageShowTimer();
    void _CallObserve(const std::u16string& a, const std::u16string& b, const std::u16string& c);
    void _OnNavigateError(INRData* pEvent);
    void _OnReady();
    void _PreloadErrorImage();
    void _ApplyErrorImage(LONG nHeight);
    void _OnFullscreenModeChange(bool bFullScreen, bool bFix);
    void _DestroyFullscreenWindow();
    HRESULT _OnMenuCommand(UINT nEventId, IKPElement* pSender, INRData* pData);
    void _ShowPageProperty();
    void _ShowImageProperty();
    void _ShowLinkProperty();
    HRESULT _OnFrameMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                            BOOL* pbContinue, void* pReserved);
    void _ReportLoad(INRData* pEvent, int nStatus, int nErrorCode, bool bWithTime, int bCertError);
    long long _ElapsedMs() const;
    std::u16string _EmbedLine(const char16_t* function);

    CNRTimerCallbackPtr<CWebkitBrowser> m_spTimerCallback;
    CComPtr<IKPWebControl> m_pWebControl;
    CComPtr<IKPImageStatic> m_pErrorImageProbe;
    IWebkitCallBack* m_pCallBack = nullptr;
    int m_bNavigateError = 0;
    bool m_bTrusted = false;
    // The origin of the URL the owner opened last: what a trusted view trusts.
    std::u16string m_strOpenedOrigin;
    int m_bWindowless = 1;
    int m_bBlendNone = 0;
    int m_bEnableJSBridge = 0;
    int m_nLoadCount = 0;
    int m_bLoadCountReported = 0;
    int m_bPluginReloaded = 0;
    std::u16string m_strErrorImage;
    int m_nErrorImageMinHeight = 50;
    long long m_llLoadBeginTime = 0;
    int m_bPageReady = 0;
    CKPEventListenerHelper<CWebkitBrowser> m_webEvents;
    CWebJSHostSinkPtr<CWebkitBrowser> m_spJSHostSink;
    CKPMessageListenerPtr<CWebkitBrowser> m_spFrameMessageListener;
    std::unique_ptr<CRVKPWindow> m_pFullscreenWnd;
    CComBSTR m_bsLinkUrl, m_bsSourceUrl;
    CKPEventListenerHelper<CWebkitBrowser> m_menuEvents;
    CComPtr<IKPMenu> m_spMenu; // the context menu shown last
    CViewObserver<CWebkitBrowser> m_observer;
    CPaintCallback m_paintCallback;
    bool m_bFrameListenerAdded = false;
};

// The web events of the legacy control.
namespace webkit_event {
constexpr UINT kNewWindow = 66536;
constexpr UINT kBeforeNavigate = 66537;
constexpr UINT kDocumentComplete = 66539;
constexpr UINT kNavigateComplete = 66540;
constexpr UINT kNavigateError = 66541;
constexpr UINT kContextMenu = 66543;
constexpr UINT kPluginDownloadComplete = 66544;
constexpr UINT kEscKeyDown = 66546;
constexpr UINT kCrash = 66548;
constexpr UINT kFullscreenChange = 66552;
constexpr UINT kCertificateError = 66553;
constexpr UINT kMenuItem = 102;
} // namespace webkit_event
