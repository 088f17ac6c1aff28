/*
 * Runs the pop-up that carries the bottom control bar and moves the bar between that window and
 * the player's own container. Create builds the window, binds the bar and starts a timer that
 * connects to the media control shortly afterwards. From then on the control's notices and the
 * timers decide when the window shows and hides, with m_bFloating as the gate for the notices. The
 * media control is taken lazily by AdviseCtrlEvent, so several paths may call it in any order.
 * Destroy reverses Create and leaves the object ready for another Create.
 */
#include "cinema/ctrlbar/KinohallCtrlWndBottom.h"

#include "HostShell/HostShell.h"
#include "cinema/CinemaReadHelpers.h"
#include "cinema/KinohallPlayer.h"
#include "cinema/KinohallPlayerChrome.h"
#include "cinema/ctrlbar/CtrlWndCommon.h"
#include "cinema/data/CinemaMediaCtrlCalls.h"
#include "log/LogWriter.h"
#include "module/Trace.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

namespace {

constexpr TraceFile Trace{u"KinohallCtrlWndBottom.cpp"};
constexpr const char16_t* kSinkTag = u"CKinohallCtrlWndBottom::CKinohallCtrlEvent";
constexpr UINT kTimerMouseInside = 11;
constexpr UINT kTimerSync = 12;
constexpr UINT kTimerAutoHide = 101;

} // namespace

CKinohallCtrlWndBottom::CKinohallCtrlWndBottom(IKinohallCallback* pCallback)
    : m_ctrlFrame(pCallback, 0), m_spTimer(this)
{
}

// Destroy returns at once when there is no window, so the control frame is destroyed here as well,
// to cover an object whose Create never produced one.
CKinohallCtrlWndBottom::~CKinohallCtrlWndBottom()
{
    Destroy();
    m_ctrlFrame.Destroy();
}

BOOL CKinohallCtrlWndBottom::Create(IKPElement* pParent)
{
    // An existing window makes a repeated call a no-op that ignores the new parent; Destroy has to
    // come first to change parents.
    if (m_spWnd)
        return TRUE;
    m_spParent = pParent;
    m_spUICtrlWndBottom = MakeLayout<ui::UICtrlWndBottom>();
    if (!m_spUICtrlWndBottom) {
        Trace(3, u"CKinohallCtrlWndBottom::Create",
              logwriter::FormatPrintf(u"m_spUICtrlWndBottom is nullptr"));
        return FALSE;
    }
    m_spUICtrlWndBottom->Create(pParent);
    m_spWnd = static_cast<IKPWnd*>(m_spUICtrlWndBottom->m_pWnd.p);
    if (!m_spWnd)
        return FALSE;
    m_spWnd->GetHwnd(&m_hWnd);

    ctrlwnd::MakeFloatingPopup(m_spWnd);
    // For a top-level window GWL_HWNDPARENT sets the owner, which is why this follows the change
    // to a pop-up style. Windows keeps an owned window above its owner, and hides it when the
    // owner is minimised.
    if (CComQIPtr<IKPFrame> spParentFrame = static_cast<IUnknown*>(pParent)) {
        m_hOwner = Util::KP::TryGetHostHwnd(spParentFrame, nullptr).value;
        if (m_hOwner && m_hWnd)
            SetWindowLongPtrW(m_hWnd, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hOwner));
    }

    m_ctrlFrame.BindBar(m_spWnd, u"frm_mainPlayerCtrlBar");
    // The lookups write straight into the raw pointer inside each CComPtr, so an old reference
    // would be overwritten without a release. The members must be empty here, which Destroy sees
    // to.
    Util::KP::FindFrame(m_spWnd, u"frm_mainPlayerCtrlBar", &m_spCtrlBar.p);
    Util::KP::FindFrame(m_spWnd, u"Frame_NormalProgressSliderBarContainer", &m_spSliderBarContainer.p);
    Util::KP::FindFrame(m_spWnd, u"Frame_NormalProgressSliderBar", &m_spSliderBar.p);
    // These two containers belong to the player's tree, not to this window, so they are looked up
    // from the parent. Without the first SetCtrlFloating fails, and without the second
    // UpdatePosition cannot place the window outside full screen.
    if (pParent) {
        Util::KP::FindFrame(pParent, u"BottomCtrlContainer", &m_spBottomCtrlContainer.p);
        Util::KP::FindFrame(pParent, u"MainContainer", &m_spMainContainer.p);
    }

    m_spTimer->Bind(&CKinohallCtrlWndBottom::OnTimer);
    // Set as an interval but used once: OnTimer erases it on its first tick, so connecting to the
    // media control and syncing with it happen about 500 ms after Create.
    NRTimer::SetInterval(500, m_spTimer.Get(), kTimerSync);
    m_pPlayer = ctrlwnd::FindPlayer();

    // Placed late because it needs the window handle, the main container, the player and the bound
    // bar from the steps above.
    UpdatePosition();
    m_ctrlFrame.SetSkinMode(0);
    if (m_hWnd)
        NU_SetPlayerSubWindow(kSubWindowKind, m_hWnd);
    return TRUE;
}

BOOL CKinohallCtrlWndBottom::Destroy()
{
    if (!m_spWnd)
        return TRUE;
    // The host sees this order: parent and sink first, then the window; the parts after it are left empty for
    // a later Create.
    m_spParent.Release();
    ctrlwnd::ReleaseMediaCtrl(*this, m_spMediaCtrl, kSinkTag);
    NRTimer::EraseTimerCallback(m_spTimer.Get(), 0);
    // With the method cleared, a late tick cannot reach OnTimer, which would take the media
    // control again through AdviseCtrlEvent.
    m_spTimer->ClearRawMethod();
    m_ctrlFrame.Destroy();
    ctrlwnd::DestroyWindowOf(m_spWnd, m_hWnd);
    m_spLeftPanel.Release();
    m_spRightPanel.Release();
    m_spCtrlBar.Release();
    m_spSliderBar.Release();
    m_spSliderBarContainer.Release();
    m_spBottomCtrlContainer.Release();
    m_spMainContainer.Release();
    m_spUICtrlWndBottom.reset();
    m_pPlayer = nullptr;
    // Removed under the kind it was registered with.
    NU_SetPlayerSubWindow(kSubWindowKind, nullptr);
    return TRUE;
}

// Moves the bar to the side asked for. The choice rests on the bar's actual parent, not on the old
// flag, so asking for the present side moves nothing and still returns TRUE.
BOOL CKinohallCtrlWndBottom::SetCtrlFloating(BOOL bFloating)
{
    if (!m_spCtrlBar || !m_spBottomCtrlContainer || !m_spWnd)
        return FALSE;
    m_bFloating = bFloating;
    CComPtr<IKPFrame> spBarParent;
    m_spCtrlBar->GetParent(&spBarParent);
    IKPFrame* pWndFrame = m_spWnd;
    if (bFloating && spBarParent.p != pWndFrame) {
        // The bar leaves its old parent before it joins the new one. m_spCtrlBar holds a
        // reference, so the frame survives the moment between the two calls.
        if (FAILED(m_spBottomCtrlContainer->RemoveChild(m_spCtrlBar)))
            return FALSE;
        if (FAILED(pWndFrame->AddChild(m_spCtrlBar, -1)))
            return FALSE;
        if (m_spSliderBarContainer && m_spSliderBar)
            m_spSliderBarContainer->AddChild(m_spSliderBar, -1);
    } else if (!bFloating && spBarParent.p != m_spBottomCtrlContainer.p) {
        if (FAILED(pWndFrame->RemoveChild(m_spCtrlBar)))
            return FALSE;
        if (FAILED(m_spBottomCtrlContainer->AddChild(m_spCtrlBar, -1)))
            return FALSE;
        // The slider is put into its container when the bar starts to float and taken out when it
        // docks. m_spSliderBar keeps the detached frame alive so that it can be added back.
        if (m_spSliderBarContainer && m_spSliderBar)
            m_spSliderBarContainer->RemoveChild(m_spSliderBar);
        m_spCtrlBar->Invalidate(TRUE);
        SIZE size = Util::KP::TryGetSize(pWndFrame).value;
        Trace(1, u"CKinohallCtrlWndBottom::SetCtrlFloating",
              logwriter::FormatPrintf(u"[CKinohallCtrlWndBottom::SetCtrlFloating] x=%d, y=%d",
                                      static_cast<int>(size.cx), static_cast<int>(size.cy)));
    }
    return TRUE;
}

// Only 4 and 5 count as showing; other values are passed on just while the window is visible. A
// non-zero command updates the position even when the window is already up and nothing else is
// done.
void CKinohallCtrlWndBottom::ShowWindow(int nCmdShow)
{
    if (!m_spWnd)
        return;
    if (nCmdShow != 0)
        UpdatePosition();
    BOOL bVisible = FALSE;
    m_spWnd->GetVisible(&bVisible);
    if (nCmdShow == 4 || nCmdShow == 5) {
        if (bVisible)
            return;
        Trace(1, u"CKinohallCtrlWndBottom::ShowWindow",
              u"[CKinohallCtrlWndBottom::ShowWindow]show ctrlwndbottom");
        m_spWnd->ShowWindow(nCmdShow);
        AdviseCtrlEvent();
    } else if (bVisible) {
        m_spWnd->ShowWindow(nCmdShow);
    }
}

void CKinohallCtrlWndBottom::UpdatePosition()
{
    if (!m_hWnd)
        return;
    if (!m_pPlayer)
        m_pPlayer = ctrlwnd::FindPlayer();
    // The full-screen strip starts 60 units above the owner's bottom edge and is 80 high. At 100%
    // scale, an owner ending at 1080 gives a window from 1020 to 1100.
    if (m_bFullScreen) {
        RECT rc{0, 0, 0, 0};
        if (m_hOwner && GetWindowRect(m_hOwner, &rc))
            SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.bottom - Util::KP::DPI::ScaleX(60),
                         rc.right - rc.left, Util::KP::DPI::ScaleX(80),
                         SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    } else if (m_pPlayer && m_spMainContainer) {
        RECT rc = Util::KP::TryGetScreenRect(m_spMainContainer, RECT{0, 0, 0, 0}).value;
        // The panel's width comes in design units and is scaled before it is taken off the
        // container's pixel width: at 150%, 1500 pixels less a panel of 300 units leaves 1050.
        LONG cx = rc.right - rc.left - Util::KP::DPI::ScaleX(ctrlwnd::RightPanelWidth(m_pPlayer));
        SetWindowPos(m_hWnd, HWND_TOPMOST, rc.left, rc.bottom - Util::KP::DPI::ScaleX(60), cx,
                     Util::KP::DPI::ScaleX(60), SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (m_pPlayer)
        m_ctrlFrame.Relayout();
}

void CKinohallCtrlWndBottom::UpdatePositionWhen(BOOL bUpdate)
{
    if (bUpdate)
        UpdatePosition();
}

void CKinohallCtrlWndBottom::HidePopups()
{
    m_ctrlFrame.HidePopups();
}

BOOL CKinohallCtrlWndBottom::IsCursorInside()
{
    return ctrlwnd::IsCursorInWindow(m_hWnd);
}

BOOL CKinohallCtrlWndBottom::IsPopupOpen()
{
    return m_ctrlFrame.IsPopupOpen();
}

BOOL CKinohallCtrlWndBottom::IsVisible()
{
    BOOL bVisible = FALSE;
    if (m_spWnd)
        m_spWnd->GetVisible(&bVisible);
    // The window's own state is not enough: out of floating mode the bar sits in the player's
    // container, so the frame is asked too.
    return bVisible || m_ctrlFrame.IsBarVisible();
}

BOOL CKinohallCtrlWndBottom::IsInputFocused()
{
    return m_ctrlFrame.IsInputFocused();
}

void CKinohallCtrlWndBottom::GetActiveElement(IKPElement** ppElement)
{
    m_ctrlFrame.GetActiveElement(ppElement);
}

// Does nothing once a control is held, so the sink is advised a single time per control. Showing
// the window and the timers call it again, which picks up a control that was not available
// earlier.
void CKinohallCtrlWndBottom::AdviseCtrlEvent()
{
    if (m_spMediaCtrl)
        return;
    m_spMediaCtrl = MediaCtrlCalls::TakeKinohallMediaCtrl();
    if (!m_spMediaCtrl)
        return;
    DispEventAdviseCtrl(m_spMediaCtrl);
    CheckAdvise(kSinkTag);
}

void CKinohallCtrlWndBottom::OnFullScreenChanged(LONG lFullScreen)
{
    // The pointer is reported once a second in full screen only. Leaving it also drops a pending
    // auto-hide.
    if (lFullScreen) {
        NRTimer::SetInterval(1000, m_spTimer.Get(), kTimerMouseInside);
    } else {
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerMouseInside);
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerAutoHide);
    }
}

void CKinohallCtrlWndBottom::OnLayoutChanged()
{
    UpdatePosition();
}

BOOL CKinohallCtrlWndBottom::_IsHeldByPlayer()
{
    // The player answers for the cursor over the top control window and a focused input here.
    return m_pPlayer && m_pPlayer->Chrome().IsCtrlBarHeld(TRUE);
}

void CKinohallCtrlWndBottom::OnShowCtrlBar(UINT uKind)
{
    // A pending hide is dropped first, so the countdown restarts with each notice: kind 3 at 0 s
    // and again at 2 s leads to the auto-hide check at 5 s, not at 3 s.
    NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerAutoHide);
    if (!m_bFloating || !m_spWnd)
        return;
    UpdatePosition();
    // Kind 1 shows the window without a countdown, kind 3 shows it with one, and kind 2 hides it
    // unless the player or a focused input holds it, in which case the check is put off by 3 s.
    switch (uKind) {
    case 1:
        ShowWindow(4);
        break;
    case 3:
        ShowWindow(4);
        NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
        break;
    case 2:
        if (!_IsHeldByPlayer() && !IsInputFocused())
            ShowWindow(0);
        else
            NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
        break;
    default:
        break;
    }
}

HRESULT CKinohallCtrlWndBottom::OnTimer(UINT nTimerId)
{
    switch (nTimerId) {
    case kTimerMouseInside:
        AdviseCtrlEvent();
        if (m_spMediaCtrl)
            MediaCtrlCalls::NotifyMouseInside(m_spMediaCtrl, u"Bottom", IsCursorInside());
        break;
    case kTimerSync:
        NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerSync);
        AdviseCtrlEvent();
        if (m_spMediaCtrl)
            m_spMediaCtrl->SyncState();
        if (m_spWnd) {
            // Released first because FindFrame writes to the raw pointer and would otherwise
            // overwrite a held reference.
            m_spLeftPanel.Release();
            m_spRightPanel.Release();
            Util::KP::FindFrame(m_spWnd, u"LeftPanel", &m_spLeftPanel.p);
            Util::KP::FindFrame(m_spWnd, u"RightPanel", &m_spRightPanel.p);
        }
        break;
    case kTimerAutoHide:
        if (!m_pPlayer)
            m_pPlayer = ctrlwnd::FindPlayer();
        // Hiding needs the pointer away, no pop-up open, no hold by the player and no focused
        // input. The window is not hidden here: the request goes to the media control, and the
        // code that hides is the kind 2 branch of OnShowCtrlBar.
        if (!IsCursorInside() && !IsPopupOpen() && m_spParent && m_pPlayer && !_IsHeldByPlayer() &&
            !IsInputFocused()) {
            NRTimer::EraseTimerCallback(m_spTimer.Get(), kTimerAutoHide);
            AdviseCtrlEvent();
            if (m_spMediaCtrl)
                m_spMediaCtrl->ShowCtrlBar(2);
        } else {
            // Still in use: look again in 3 s.
            NRTimer::SetTimeout(3000, m_spTimer.Get(), kTimerAutoHide);
        }
        break;
    default:
        break;
    }
    return S_OK;
}
