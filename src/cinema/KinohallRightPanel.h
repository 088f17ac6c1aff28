// CKinohallRightPanel: the strip on the right of the cinema player that shows
// the current video's brief page from the live server. It builds its layout in
// the player's "RightPanelWrapper", opens the page per play session, checks 15 s
// after each open that the page became ready (at most two reopens) and has the
// browser reopen its page 3 s after the network comes back. It owns the
// right-panel browser and retries its creation on timer 102 while it is not
// made; tests may hand it another browser (SetBrowser). UI thread only.
#pragma once

#include "cinema/IRightPanelBrowser.h"
#include "cinema/UIRightPanel.h"
#include "com/ComPtr.h"
#include "core/NRTimer.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/NuvaroCommand.h"
#include "module/NuvaroCommandEvent.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/RVKPFrame.h"
#include "web/IRightPanelCtrl.h"
#include "web/RightPanelBrowser.h"

#include <string>

class CKinohallRightPanel : public CRVKPFrame,
                            public INRTimerCallback,
                            public CNuvaroCommandEvent,
                            public IRightPanelCtrl
{
public:
    static constexpr UINT kTimerLoadCheck = 100;
    static constexpr UINT kLoadCheckMs = 15000;
    // While the browser could not be made: another try every second, at most ten.
    static constexpr UINT kTimerCreateBrowser = 102;
    static constexpr UINT kCreateBrowserMs = 1000;
    static constexpr UINT kCreateBrowserTries = 10;

    CKinohallRightPanel();
    ~CKinohallRightPanel() override;

    // The player's "RightPanelWrapper"; 1 on success, 0 when the layout could not be made.
    int Create(IKPElement* pParent);
    void OpenBriefPage(BSTR bstrRoomId, BSTR bstrVid, BSTR bstrTargetId);
    void ReopenBriefPage();
    void Clear();
    void Destroy() override;
    void AdviseCommandEvent();
    void UnadviseCommandEvent();
    // Another browser for the panel (not owned; null detaches every browser).
    void SetBrowser(IRightPanelBrowser* pBrowser) { m_pBrowser = pBrowser; }
    IRightPanelBrowser* GetBrowser() const { return m_pBrowser; }
    CRightPanelBrowser& GetRightPanelBrowser() { return m_oRightPanelBrowser; }

    // INRTimerCallback (the panel is its own timer callback; no reference counting).
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT OnTimer(UINT nTimerId) override;

    // CNuvaroCommandEvent
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override;

    // IRightPanelCtrl
    void SetOwnerWnd(HWND hWnd, IKPFrame* pFrame) override;
    IKPFrame* GetFrame() override { return m_pFrame; }
    IKPFrame* GetParentFrame() override;

    const std::u16string& GetBriefPageUrl() const { return m_strBriefPageUrl; }
    BOOL IsBriefPageOpened() const { return m_bBriefPageOpened; }
    UINT GetReopenCount() const { return m_nReopenCount; }

private:
    // The panel's browser as IRightPanelBrowser.
    class CBrowserLink final : public IRightPanelBrowser
    {
    public:
        explicit CBrowserLink(CRightPanelBrowser& browser) : m_browser(browser) {}
        BOOL Create(IKPFrame* pParent, LONG nKind) override;
        BOOL IsBrowserCreated() override { return m_browser.IsBrowserCreated(); }
        void OpenUrl(const std::u16string& strUrl) override;
        BOOL IsPageReady() override { return m_browser.IsPageReady(); }
        void Clear() override { m_browser.Clear(); }
        void OpenBlankPage() override { m_browser.OpenBlankPage(); }
        void DelayOpenUrl(UINT nMilliseconds) override { m_browser.DelayOpenUrl(nMilliseconds); }
        void SetOwnerWnd(HWND hWnd) override { m_browser.SetOwnerWnd(hWnd); }
        void Destroy() override { m_browser.Destroy(); }

    private:
        CRightPanelBrowser& m_browser;
    };

    void _CreateBrowser();

    CComPtr<IKPFrame> m_spParentFrame;
    CRightPanelBrowser m_oRightPanelBrowser;
    CBrowserLink m_browserLink{m_oRightPanelBrowser};
    IRightPanelBrowser* m_pBrowser = &m_browserLink;
    CRVKPFrame m_frameBrowserWrapper;
    CRVKPFrame m_frameCBWrapper;
    CRVKPFrame m_frameMoreList;
    CComBSTR m_bstrVid;
    CComBSTR m_bstrTargetId;
    CComBSTR m_bstrRoomId;
    CKPEventListenerHelper<CKinohallRightPanel> m_listenerHelper;
    std::u16string m_strBriefPageUrl;
    CComPtr<IKinohallCtrl> m_spMediaCtrl;
    CComPtr<INuvaroCommand> m_spCommand;
    BOOL m_bBriefPageOpened = FALSE;
    UINT m_nReopenCount = 0;
    UINT m_nCreateTries = 0;
};
