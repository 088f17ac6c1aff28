/*
 * Shows a side panel over the player's right edge and lends it the content that otherwise sits in
 * the player window. Create builds the window and finds the two wrapper frames, HostPanelContent
 * moves the content between them, and ShowPanel places or hides the window. Mouse messages start
 * and stop a timer that hides the panel once the pointer has gone. The shown flag steers that
 * timer, and the registered handle makes sure that both services are told when the window goes.
 */
#include "web/RightPannelWnd.h"

#include "BusinessServices/BusinessServices.h"
#include "BusinessServices/BusinessWebView2.h"
#include "HostShell/HostShell.h"
#include "hostapi/WindowRegistrationService.h"
#include "kp/KPFramework.h"
#include "kp/KPMessages.h"
#include "log/LogWriter.h"
#include "toolkit/ProcessLife.h"
#include "toolkit/UtilKP.h"
#include "web/UIRightPanelDlg.h"
#include "win/WindowManager.h"

namespace {

constexpr const char16_t* kDataServiceLib = u"DataServiceLib";
constexpr DWORD kInprocServer = 1;

// The two services are process-wide, made on first use and kept for the process's life.
IWindowRegistrationService* RegistrationService(int nService)
{
    static CComPtr<IWindowRegistrationService>* s_services =
        ui::KeepForProcessLife(new CComPtr<IWindowRegistrationService>[2]);
    // Service 1 uses slot 0 and service 2 slot 1. While a slot is empty each call tries to create
    // the service again, so callers must test the result for null.
    CComPtr<IWindowRegistrationService>& sp = s_services[nService == 1 ? 0 : 1];
    if (!sp)
        FileCoCreateInstance(kDataServiceLib,
                             nService == 1 ? hostapi::CLSID_WindowRegistrationService()
                                           : hostapi::CLSID_WindowRegistrationService2(),
                             nullptr, kInprocServer,
                             nService == 1 ? hostapi::IID_WindowRegistrationService()
                                           : hostapi::IID_WindowRegistrationService2(),
                             reinterpret_cast<void**>(&sp.p));
    return sp;
}

HWND HwndOf(IKPElement* pElement)
{
    HWND hWnd = nullptr;
    if (CComQIPtr<IKPFrame> spFrame{static_cast<IUnknown*>(pElement)})
        spFrame->GetHostHwnd(&hWnd);
    return hWnd;
}

} // namespace

CRightPannelWnd::CRightPannelWnd(IRightPanelPlayerInformationProvider* pProvider) : m_pProvider(pProvider) {}

CRightPannelWnd::~CRightPannelWnd()
{
    // Inside a destructor the virtual call resolves to this class's Destroy, so the window is
    // unregistered before the base part is torn down.
    if (m_pWnd)
        Destroy();
}

void CRightPannelWnd::Create(IKPElement* pPlayerWnd, IRightPanelCtrl* pPanelCtrl, int nMode)
{
    if (m_pWnd)
        return;
    m_pPlayerWnd = pPlayerWnd;
    m_pPanelCtrl = pPanelCtrl;
    m_nMode = nMode;

    CreateFromLayout(HwndOf(pPlayerWnd), MakeLayout<ui::UIRightPanelDlg>());
    if (!m_pWnd)
        return;
    m_pWnd->SetEnableD2D(1);
    // UIRightPanelDlg::BuildTree sets this option to 1, so the change for WebView2 has to follow
    // CreateFromLayout.
    if (business::IsUseWebView2())
        m_pWnd->SetOption291(0);

    m_frmWrapper.BindByName(m_pWnd, u"RightPanelWrapper");
    if (m_hWnd)
        SetWindowTextW(m_hWnd, u"Nuvaro");
    // Emptied before the new lookup; if no wrapper is found it stays null and HostPanelContent
    // refuses to move anything.
    m_pPlayerWrapper.Release();
    if (pPlayerWnd)
        Util::KP::FindFrame(pPlayerWnd, u"RightPanelWrapper", &m_pPlayerWrapper);
    ListenWindowEvents();

    if (m_hWnd) {
        for (int nService : {1, 2})
            if (IWindowRegistrationService* pService = RegistrationService(nService))
                pService->RegisterWindow(m_hWnd);
        m_hRegistered = m_hWnd;
    }
}

// Reached from both Destroy and OnKPEvent_Destroy. Clearing the stored handle turns the second
// call into a no-op, so each registration is undone once.
void CRightPannelWnd::_UnregisterWindow()
{
    if (!m_hRegistered)
        return;
    for (int nService : {1, 2})
        if (IWindowRegistrationService* pService = RegistrationService(nService))
            pService->UnregisterWindow(m_hRegistered);
    m_hRegistered = nullptr;
}

void CRightPannelWnd::Destroy()
{
    _UnregisterWindow();
    CRVKPWindow::Destroy();
}

// Returns false before touching anything if the content or either wrapper is missing.
// IsEqualObject compares object identity, so asking for the place the content already has moves
// nothing and still returns true.
bool CRightPannelWnd::HostPanelContent(BOOL bTake)
{
    IKPFrame* pContent = m_pPanelCtrl ? m_pPanelCtrl->GetFrame() : nullptr;
    IKPFrame* pOwnWrapper = m_frmWrapper.GetFrame();
    if (!pContent || !pOwnWrapper || !m_pPlayerWrapper)
        return false;
    // The panel hands out its frame and parent without references: hold them while they move.
    CComPtr<IKPFrame> spContent = pContent;
    CComPtr<IKPFrame> spParent = m_pPanelCtrl->GetParentFrame();

    if (bTake) {
        if (!spParent || !spParent.IsEqualObject(pOwnWrapper)) {
            // The content leaves its old parent before it joins the new one, and the panel control
            // hears of its new owner window only after the move.
            m_pPlayerWrapper->RemoveChild(spContent);
            m_frmWrapper.AddChild(spContent);
            m_pPanelCtrl->SetOwnerWnd(m_hWnd, pOwnWrapper);
        }
        return true;
    }

    if (!spParent || !spParent.IsEqualObject(m_pPlayerWrapper)) {
        m_frmWrapper.RemoveChild(spContent);
        m_pPlayerWrapper->AddChild(spContent, 0);
        spContent->Invalidate(0);
        m_pPanelCtrl->SetOwnerWnd(m_pProvider ? m_pProvider->GetPlayerHwnd() : nullptr, m_pPlayerWrapper);
    }
    // Runs even if the content was already back. Running animations are stopped before the alpha
    // is reset, as they could otherwise change it again and leave the next show partly
    // transparent.
    if (m_pWnd) {
        Util::KP::StopLightInLightOut(m_pWnd);
        Util::KP::StopSlideFrame(m_pWnd);
        m_pWnd->SetAlpha(255);
    }
    ShowWindow(SW_HIDE);
    return true;
}

void CRightPannelWnd::ShowPanel(BOOL bShow, BOOL bNotify)
{
    // Only the cinema's mode 2 is used; its strip is 250 wide.
    const LONG w = Util::KP::DPI::ScaleLONG(250);
    if (bShow) {
        if (m_pProvider)
            m_pProvider->SetRightPanelState(TRUE);
        RECT rcPlayer = {};
        ::GetWindowRect(m_pProvider ? m_pProvider->GetPlayerHwnd() : nullptr, &rcPlayer);
        RECT rc = {rcPlayer.right - w, rcPlayer.top, rcPlayer.right, rcPlayer.bottom};
        // The window rectangle is in device pixels, while the layout takes unscaled units. At 150%
        // the strip is 375 pixels wide: a player ending at 1920 gives 1545 to 1920, which becomes
        // 1030 to 1280.
        Util::KP::DPI::UnscaleRECT(&rc);
        SetRect(rc);
        if (m_pWnd) {
            m_pWnd->SetBounds(&rc);
            // Shows the panel without activating it, so the active window stays as it was.
            m_pWnd->ShowWindow(SW_SHOWNOACTIVATE);
            m_pWnd->Refresh();
        }
        m_bShown = TRUE;
    } else if (m_pWnd) {
        if (m_pProvider)
            m_pProvider->SetRightPanelState(FALSE);
        const RECT rcEmpty = {};
        m_pWnd->SetBounds(&rcEmpty);
        m_pWnd->ShowWindow(SW_HIDE);
        m_bShown = FALSE;
    }
    if (m_pPanelCtrl) {
        // Reached even when a hide was skipped for want of a window. The notice carries the
        // resulting state, not the requested one.
        m_pPanelCtrl->OnPanelShowChanged();
        if (bNotify)
            m_pPanelCtrl->OnPanelShowNotify(m_bShown ? TRUE : FALSE);
    }
}

// Only hiding updates the state here. ShowPanel calls the window element's ShowWindow directly and
// keeps the flag and the provider in step itself.
void CRightPannelWnd::ShowWindow(int nCmdShow)
{
    CRVKPWindow::ShowWindow(nCmdShow);
    if (nCmdShow == SW_HIDE) {
        if (m_pProvider)
            m_pProvider->SetRightPanelState(FALSE);
        m_bShown = FALSE;
    }
}

int CRightPannelWnd::OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                               BOOL* pbContinue, void* pReserved)
{
    if (m_pWnd && pSender && m_pWnd.IsEqualObject(pSender)) {
        switch (kp::msg::Id(pArg)) {
        case KPMsg_MouseEnter:
            // A return within the 500 ms cancels the pending hide: leaving at 0 and entering at
            // 300 ms keeps the panel open.
            EraseTimer(kTimerAutoHide);
            break;
        case KPMsg_MouseLeave:
            if (m_bShown)
                SetTimeout(kTimerAutoHide, kAutoHideMs);
            break;
        case KPMsg_MouseMove: {
            const HWND hPlayer = m_pProvider ? m_pProvider->GetPlayerHwnd() : nullptr;
            // Takes the focus only from the player, so focus held by any other window is left
            // alone.
            if (hPlayer && GetFocus() == hPlayer && m_hWnd)
                SetFocus(m_hWnd);
            break;
        }
        default:
            break;
        }
    }
    return CRVKPWindow::OnMessage(pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
}

HRESULT CRightPannelWnd::OnTimer(UINT nTimerId)
{
    if (nTimerId != kTimerAutoHide)
        return CRVKPWindow::OnTimer(nTimerId);
    EraseTimer(kTimerAutoHide);
    POINT pt = {};
    RECT rc = {};
    // A leave notice can also come when the pointer moves onto a child window, so the real
    // position decides. While it is still inside, the wait starts afresh.
    if (m_hWnd && GetCursorPos(&pt) && ::GetWindowRect(m_hWnd, &rc) && PtInRect(&rc, pt)) {
        if (m_bShown)
            SetTimeout(kTimerAutoHide, kAutoHideMs);
        return S_OK;
    }
    if (m_bShown && m_pProvider) {
        ShowPanel(FALSE, TRUE);
        // Focus goes back to the player unless the hint dialog is in the foreground, which would
        // otherwise lose it.
        const HWND hHint = business::GetNuvaroHintBrowserDlgHwnd();
        if (!(hHint && IsWindow(hHint) && GetForegroundWindow() == hHint))
            SetFocus(m_pProvider->GetPlayerHwnd());
    }
    return S_OK;
}

void CRightPannelWnd::OnKPEvent_Destroy(INRData* pData)
{
    // Covers a window that is destroyed without a call to Destroy; the wrapper is detached before
    // the base class handles the event.
    _UnregisterWindow();
    m_frmWrapper.Detach();
    CRVKPWindow::OnKPEvent_Destroy(pData);
}
