/*
 * Hosts the definition list in a pop-up window, placed against an anchor and hidden again by a
 * choice, by its owner or by a press elsewhere. Create has to succeed first, since showing, hiding
 * and placing do nothing without a window. Each showing refreshes the contents, measures them,
 * places the window and only then makes it visible. Two file-level variables hold the one message
 * hook and the window it serves; they are set and cleared together. Once destroyed, the object
 * does not build a second window.
 */
#include "controlbar/FormatSelectWnd.h"

#include "BusinessServices/BusinessFeedback.h"
#include "kp/KPDirect2D.h"
#include "toolkit/UtilKP.h"
#include "win/KernelObject.h"
#include "win/WindowManager.h"

namespace {

// No owner z-order change, no activation.
constexpr UINT kPlaceFlags = 0x210;
constexpr LONG kReportChannel = 100;

// One hooked window per process.
HHOOK s_hHook = nullptr;
CFormatSelectWnd* s_pHookTarget = nullptr;

// Covers left and right presses on client and non-client areas; other mouse messages, such as the
// middle button or a double-click, do not count.
bool IsButtonPress(UINT uMsg)
{
    return uMsg == WM_NCLBUTTONDOWN || uMsg == WM_NCRBUTTONDOWN || uMsg == WM_LBUTTONDOWN ||
           uMsg == WM_RBUTTONDOWN;
}

LONG HandleToLong(HWND h)
{
    // Window handles carry only 32 significant bits even in a 64-bit process, so the cut loses
    // nothing.
    return static_cast<LONG>(reinterpret_cast<uintptr_t>(h));
}

} // namespace

POINT FormatWndPosition(const RECT& rcAnchor, SIZE wanted)
{
    POINT pt;
    // An anchor from x 100 to 140 with top 500 and a wanted size of 200 x 300 gives x = 120 - 100
    // = 20 and, at scale 1, y = 500 + 4 - 300 = 204. The window's bottom is then 504, 4 pixels
    // below the anchor's top.
    pt.x = (rcAnchor.left + rcAnchor.right) / 2 - wanted.cx / 2;
    pt.y = rcAnchor.top + Util::KP::DPI::ScaleX(4) - wanted.cy;
    return pt;
}

CFormatSelectWnd::CFormatSelectWnd() = default;

CFormatSelectWnd::~CFormatSelectWnd()
{
    // An owner that skipped Destroy must not leave a window on screen or a hook aimed at freed memory.
    if (m_spWnd && !m_bDestroyed)
        Destroy();
    _RemoveHook();
    m_spLayout.reset();
}

BOOL CFormatSelectWnd::Create(HWND hOwner, int nPlayerType)
{
    // The reference outlives Destroy, so a destroyed object answers FALSE here instead of building
    // again.
    if (m_spWnd)
        return m_bDestroyed ? FALSE : TRUE;
    m_nPlayerType = nPlayerType;
    m_spLayout = ui::UIVideo_Format_Select_Wnd::Make();
    if (m_spLayout)
        m_spLayout->Create(nullptr);
    CComQIPtr<IKPPopupWin> spWnd(m_spLayout ? static_cast<IUnknown*>(m_spLayout->GetRoot()) : nullptr);
    // Dropping the layout leaves the object as it was before the call, so Create can be tried
    // again.
    if (!spWnd) {
        m_spLayout.reset();
        return FALSE;
    }
    m_spWnd = spWnd.p;

    // A borderless pop-up that never takes the activation from its owner.
    m_spWnd->SetOption94(1);
    m_spWnd->SetOption301(1);
    m_spWnd->SetOption291(1);
    m_spWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    m_spWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    // For a top-level window this index sets the owner, not a parent, so WS_CHILD has to be gone
    // by now. Being owned keeps the pop-up above hOwner.
    if (HWND hWnd = GetHWND())
        SetWindowLongW(hWnd, GWL_HWNDPARENT, HandleToLong(hOwner));
    m_spWnd->ShowWindow(SW_HIDE);

    m_adFrame.Bind(m_spWnd, u"frmFormatAd");
    m_panel.Bind(m_spWnd, u"stackpanelFormats", nPlayerType);
    m_panel.SetCallback(this);
    return TRUE;
}

void CFormatSelectWnd::SetAnchorElement(IKPFrame* pAnchor)
{
    m_spAnchor = pAnchor;
}

HWND CFormatSelectWnd::GetHWND() const
{
    HWND hWnd = nullptr;
    if (m_spWnd)
        m_spWnd->GetHwnd(&hWnd);
    return hWnd;
}

CFormatSelectWnd* CFormatSelectWnd::HookTarget()
{
    return s_pHookTarget;
}

// ---- IFormatSelectWnd ----

int CFormatSelectWnd::Destroy()
{
    // The hook goes first, so no message can reach this window through it during the teardown.
    _RemoveHook();
    if (!m_spWnd || m_bDestroyed)
        return 1;
    // Needs the window handle, so it has to come before the element is destroyed.
    RemoveHwndMaxDirect2DLevelFlag(GetHWND());
    m_panel.Unbind();
    // Set before the element's Destroy, so a call that comes back in meanwhile finds no window and
    // returns.
    m_bDestroyed = true;
    // The reference stays until this object goes; the element is gone.
    CComPtr<IKPPopupWin> spWnd = m_spWnd;
    spWnd->Destroy();
    return 1;
}

BOOL CFormatSelectWnd::IsCreated()
{
    return _HasWindow() ? TRUE : FALSE;
}

void CFormatSelectWnd::Show(BOOL bShow, BOOL bHook)
{
    if (!_HasWindow())
        return;
    if (!bShow) {
        _RemoveHook();
        _Hide();
        return;
    }
    // A hook that is already installed is left alone, whoever owns it; if it serves another
    // window, this one is shown without a hook.
    if (bHook && !s_hHook)
        _InstallHook();
    if (!m_spAnchor)
        return;
    RECT rc{0, 0, 0, 0};
    m_spAnchor->GetScreenRect(&rc);
    _ShowAgainst(rc);
}

void CFormatSelectWnd::ShowAtRect(BOOL bShow, const RECT* pAnchorRect)
{
    if (!_HasWindow())
        return;
    if (!bShow) {
        // Unlike Show, this leaves an installed hook in place; HookProc ignores presses while its
        // target is hidden.
        _Hide();
        return;
    }
    // The given rectangle decides the position, yet an anchor element must have been set as well.
    if (m_spAnchor && pAnchorRect)
        _ShowAgainst(*pAnchorRect);
}

BOOL CFormatSelectWnd::IsVisible()
{
    if (!_HasWindow())
        return FALSE;
    // Starts as hidden, so a query that writes nothing does not count as visible.
    BOOL bHidden = TRUE;
    m_spWnd->GetHidden(&bHidden);
    return bHidden ? FALSE : TRUE;
}

void CFormatSelectWnd::SetSkinMode(int nFlag)
{
    m_panel.SetSkinMode(nFlag);
}

RECT CFormatSelectWnd::GetWndRect()
{
    RECT rc{0, 0, 0, 0};
    if (_HasWindow())
        m_spWnd->GetScreenRect(&rc);
    return rc;
}

void CFormatSelectWnd::SetFhdNeedLogin(BOOL bNeedLogin)
{
    // Passed on before the window check, so a flag given ahead of Create is kept for the first
    // showing.
    m_panel.SetFhdNeedLogin(bNeedLogin);
    if (!_HasWindow())
        return;
    m_panel.Update(FALSE);
    // The refresh may have changed the rows between 123 and 160 wide, so the window is measured
    // and centred again.
    if (m_spAnchor) {
        RECT rc{0, 0, 0, 0};
        m_spAnchor->GetScreenRect(&rc);
        _PlaceAgainst(rc);
    }
}

void CFormatSelectWnd::ReservedOp1() {}

bool CFormatSelectWnd::ReservedOp2(LONG)
{
    return false;
}

void CFormatSelectWnd::ReservedOp3(LONG) {}

LONG CFormatSelectWnd::ReservedOp4()
{
    return -2;
}

void CFormatSelectWnd::ReservedOp5(LONG) {}

// ---- IFormatSelectPanelCallback ----

void CFormatSelectWnd::OnFormatSelected(LPCWSTR)
{
    Show(FALSE, FALSE);
}

// ---- helpers ----

bool CFormatSelectWnd::_HasWindow() const
{
    return m_spWnd && !m_bDestroyed;
}

void CFormatSelectWnd::_ShowAgainst(const RECT& rcAnchor)
{
    // Contents come before placing because the size is measured from them, and placing comes
    // before showing so the window does not appear at its old position.
    m_adFrame.Update();
    m_panel.Update(TRUE);
    _PlaceAgainst(rcAnchor);
    m_spWnd->ShowWindow(SW_SHOWNOACTIVATE);
    _Report(u"dt_imp");
}

void CFormatSelectWnd::_Hide()
{
    // Only a window that was up ends an exposure.
    const BOOL bWasVisible = IsVisible();
    m_spWnd->SetHidden(TRUE);
    if (bWasVisible)
        _Report(u"dt_imp_end");
}

SIZE CFormatSelectWnd::_WantedSize() const
{
    SIZE size{0, 0};
    // The rows may just have been refilled, so the layout is brought up to date before the column
    // is measured.
    m_spWnd->EnsureLayout();
    if (CComPtr<IKPFrame> spColumn = Util::KP::FindFrame(m_spWnd, u"stackpanelCalculateSize"))
        spColumn->GetSize(&size);
    // Margins are added before scaling: a column of 160 x 100 becomes 192 x 143 and is then scaled
    // as a whole. If the column is not found, only the margins remain, 32 x 43.
    size.cx += 16 + 16;
    size.cy += 13 + 30;
    Util::KP::DPI::ScaleSIZE(&size);
    return size;
}

void CFormatSelectWnd::_PlaceAgainst(const RECT& rcAnchor)
{
    const SIZE wanted = _WantedSize();
    const POINT pt = FormatWndPosition(rcAnchor, wanted);
    // The null insert-after handle means the top of the z-order, and the flags do not suppress
    // that, so placing also raises the window.
    SetWindowPos(GetHWND(), nullptr, pt.x, pt.y, wanted.cx, wanted.cy, kPlaceFlags);
}

void CFormatSelectWnd::_InstallHook()
{
    // The hook covers only the calling thread, so Show has to run on the thread that pumps the
    // window's messages.
    s_hHook = SetWindowsHookExW(WH_GETMESSAGE, &CFormatSelectWnd::HookProc, nullptr, GetCurrentThreadId());
    s_pHookTarget = s_hHook ? this : nullptr;
}

void CFormatSelectWnd::_RemoveHook()
{
    // Another window's hook is not this window's to lift.
    if (!s_hHook || s_pHookTarget != this)
        return;
    UnhookWindowsHookEx(s_hHook);
    s_hHook = nullptr;
    s_pHookTarget = nullptr;
}

void CFormatSelectWnd::_Report(LPCWSTR pszEvent)
{
    business::VideoReportEventSafety(kReportChannel, pszEvent,
                                     {{u"dt_pgid", u"page_detail_left"},
                                      {u"dt_eid", u"hover"},
                                      {u"pgid", u"page_detail_left"},
                                      {u"eid", u"hover"},
                                      {u"title", u"浮层—清晰度选项"}});
}

LRESULT CFormatSelectWnd::HookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Hiding lifts the hook: the message goes on with the handle that was current.
    HHOOK hHook = s_hHook;
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    // A message can be peeked several times before it is taken; acting only on PM_REMOVE handles
    // each press once. A negative code must be passed on untouched.
    if (nCode >= 0 && wParam == PM_REMOVE && pMsg && IsButtonPress(pMsg->message)) {
        CFormatSelectWnd* pTarget = s_pHookTarget;
        if (pTarget && pTarget->IsVisible()) {
            const RECT rc = pTarget->GetWndRect();
            // Both the message point and the window rectangle are in screen coordinates. The press
            // is not swallowed, so whatever lies under it still receives it.
            if (!PtInRect(&rc, pMsg->pt))
                pTarget->Show(FALSE, FALSE);
        }
    }
    return CallNextHookEx(hHook, nCode, wParam, lParam);
}
