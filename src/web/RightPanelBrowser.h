// CRightPanelBrowser: the web view of the cinema's right panel. Embeds both
// web-view kinds (the legacy CWebkitBrowser and the WebView2 view) and drives
// the one the host switch selects; the other's element is never created. It is
// the owner callback of both, so it sees their navigation events and answers
// the brief page's own calls first (RightPanelPageHandlers.cpp). It builds the
// browser frame with its (hidden) minimise/maximise/close bar, keeps the URL it
// opened for the delayed reopen (timer 101) and tells the host when a page asks
// for a dialogue browser. Embedded in the right panel, which calls Destroy
// before it goes. UI thread only.
#pragma once

#include "com/Bstr.h"
#include "hostapi/HostObserverCenter.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/PlayerPageDetailInfoMgr.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPListenerBase.h"
#include "toolkit/RVKPButton.h"
#include "web/IWebkit3CallBack.h"
#include "web/IWebkitCallBack.h"
#include "web/WebkitBrowser.h"
#include "web/WebkitBrowser3.h"

#include <string>

class CRightPanelBrowser : public IWebkitCallBack, public IWebkit3CallBack
{
public:
    static constexpr UINT kTimerDelayOpen = 101;

    CRightPanelBrowser();
    virtual ~CRightPanelBrowser();
    CRightPanelBrowser(const CRightPanelBrowser&) = delete;
    CRightPanelBrowser& operator=(const CRightPanelBrowser&) = delete;

    void Create(IKPElement* pParent, LONG nPlayerType);
    void Destroy();
    void OpenUrl(BSTR bstrUrl);
    void DelayOpenUrl(UINT nMilliseconds);
    HRESULT OnTimer(UINT nTimerId);
    void Clear();
    void OpenBlankPage();
    bool IsBrowserCreated();
    bool IsPageReady();
    void SetOwnerWnd(HWND hWnd);
    void NotifyOpenDialogueWebBrowser(const std::u16string& strUrl);

    // IWebkitCallBack
    void OnBeforeNavigate(INRData* pEvent) override;
    void OnDocumentComplete(INRData* pEvent) override;
    void OnNavigateComplete(INRData* pEvent) override;
    void OnNavigateError(INRData* pEvent, int* pnOut) override;
    void OnNewWindow(INRData* pEvent, int* pnCancel) override;
    void OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled) override;
    void OnWebkitCrash(BSTR bstrUrl, bool bStatusOne) override;
    void OnPluginDownloadComplete(INRData* pData) override;
    void OnReady() override;
    void OnPaint(LONG_PTR a, LONG_PTR b, LONG_PTR c, LONG_PTR d) override;
    void OnCertificateDateError() override;

    // IWebkit3CallBack (the other 24 keep their empty defaults; its error notice
    // is one of them, beside the legacy one above)
    using IWebkit3CallBack::OnNavigateError;
    void OnWebkit3JSInvoke(BSTR bstrName, DISPPARAMS* pArgs, VARIANT* pResult, int* pnHandled) override;

    // The panel's eight page commands, which a page names in "CallHandler"'s
    // first argument; 0 when the command is not one of them (the view goes on to
    // its own "CallHandler").
    int RunPanelCommand(DISPPARAMS* pArgs, VARIANT* pResult);
    // The music client's download dialogue, then its downloader and the download statistic.
    void DownloadMusicClient(const std::u16string& strCaption, const std::u16string& strContent);

    // State the panel and tests read.
    LONG GetPlayerType() const { return m_nPlayerType; }
    bool UsesWebView2() const { return m_bUseWebView2; }
    std::u16string GetBriefPageUrl() const { return std::u16string(BstrView(m_urlBriefPage.m_str)); }
    CWebkitBrowser& LegacyView() { return m_oBrowser; }
    CWebkitBrowser3& WebView2View() { return m_oBrowser3; }

private:
    void _DispatchPageCall(const char16_t* function, BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult,
                           int* pnHandled);
    void _WatchOnNuvaro(DISPPARAMS* pArgs);
    HRESULT _OnMinimizeClick(INRData* pData);
    HRESULT _OnMaximizeFaceChanged(INRData* pData);
    HRESULT _OnCloseClick(INRData* pData);
    std::u16string _PlayerIdOfType();
    IHostObserverCenter* _EnsureObserverCenter();

    LONG m_nPlayerType = 1;
    CWebkitBrowser m_oBrowser;
    CWebkitBrowser3 m_oBrowser3;
    // The kind chosen by Create from the host switch; every later call drives that one.
    bool m_bUseWebView2 = false;
    CComPtr<IHostObserverCenter> m_spObserverCenter;
    CComPtr<IPlayerPageDetailInfoMgr> m_spDetailInfoMgr;
    CComBSTR m_urlBriefPage;
    CNRTimerCallbackPtr<CRightPanelBrowser> m_spTimerCallback;
    CComPtr<IKPFrame> m_pControlbar;
    CComPtr<ICtrl> m_spMediaCtrl;
    CRVKPButton m_btnMinimize;
    CRVKPButton m_btnMaximize;
    CRVKPButton m_btnClose;
    CKPEventListenerHelper<CRightPanelBrowser> m_listenerHelper;
    StatReportContext m_statReport;
    // Set by Clear (a user close or a failed load): late calls of the page that was open are dropped.
    bool m_bCleared = false;
};
