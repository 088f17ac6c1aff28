/*
 * Builds a separate pop-up for the shadow, stacks it behind its owner and derives its rectangle
 * from the owner's. Create comes first, since ShowShadow does nothing without the window. Showing
 * and moving share PlaceAroundOwner, so the margins are applied in one place.
 */
#include "toolkit/PlayerShadowWnd.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "kp/KPDirect2D.h"
#include "toolkit/UIPlayerShadow.h"
#include "win/WindowManager.h"

namespace {
// With NOSIZE and NOMOVE these calls change stacking only; the rectangle comes from
// PlaceAroundOwner alone.
constexpr UINT kBehindOwnerFlags =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING;
}

CPlayerShadowWnd::~CPlayerShadowWnd()
{
    // The level is registered by window handle, so it is removed before Destroy ends the window.
    RemoveHwndMaxDirect2DLevelFlag(m_hWnd);
    CRVKPWindow::Destroy();
}

void CPlayerShadowWnd::Create(HWND hWndOwner)
{
    if (m_pWnd)
        return;
    CreateFromLayout(hWndOwner, MakeLayout<ui::UIPlayerShadow>());
    if (!m_pWnd)
        return;

    LONG nForceGdiInstall = GetConfigInt(u"D2DFix", u"forceShadowWndGDIRendering", 0, 1);
    LONG nForceGdiUser = GetConfigInt(u"D2DFix", u"forceShadowWndGDIRendering", 0, 0);
    // Either setting being nonzero turns Direct2D off: 0 and 0 enable it at level 3, while 1 and 0
    // disable it.
    if (nForceGdiInstall == 0 && nForceGdiUser == 0) {
        m_pWnd->SetEnableD2D(1);
        SetHwndMaxDirect2DLevel(m_hWnd, 3);
    } else {
        m_pWnd->SetEnableD2D(0);
    }

    m_pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    // A tool window never shows in the taskbar.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
    // Behind the host's own windows the shadow lets the mouse through. A null owner
    // matches nothing here, even while the host's handles are still null.
    if (hWndOwner && (hWndOwner == business::GetNuvaroDlgHwnd() ||
                      hWndOwner == business::GetNuvaroKinohallPlayerDlgHwnd())) {
        ModifyStyleEx(0, WS_EX_TRANSPARENT);
        ModifyStyleEx(0, WS_EX_LAYERED);
    }
    m_pWnd->SetOption291(1);

    // For a top-level window this index sets the owner, so WS_CHILD had to be cleared first.
    SetWindowLongW(m_hWnd, GWL_HWNDPARENT, static_cast<LONG>(reinterpret_cast<uintptr_t>(hWndOwner)));
    if (hWndOwner)
        SetWindowPos(m_hWnd, hWndOwner, 0, 0, 0, 0, kBehindOwnerFlags);
    SetWindowTextW(m_hWnd, u"playerShadow");
    m_hWndParent = hWndOwner;
    ListenWindowEvents();
}

void CPlayerShadowWnd::PlaceAroundOwner()
{
    RECT rc{};
    if (m_hWndParent)
        ::GetWindowRect(m_hWndParent, &rc);
    // The margins are logical pixels, so the rectangle is unscaled before they are added. A
    // logical owner of 100,100 to 500,400 gives a shadow of 85,87 to 515,422.
    Util::KP::DPI::UnscaleRECT(&rc);
    rc.left -= m_nLeftMargin;
    rc.top -= m_nTopMargin;
    rc.right += m_nRightMargin;
    rc.bottom += m_nBottomMargin;
    SetRect(rc);
}

void CPlayerShadowWnd::ShowShadow(bool bShow)
{
    if (!m_pWnd)
        return;
    if (bShow) {
        PlaceAroundOwner();
        if (m_hWndParent)
            SetWindowPos(m_hWnd, m_hWndParent, 0, 0, 0, 0, kBehindOwnerFlags | SWP_NOREDRAW);
        ShowWindow(SW_SHOWNOACTIVATE);
    } else {
        ShowWindow(SW_HIDE);
    }
}

void CPlayerShadowWnd::UpdatePosition()
{
    PlaceAroundOwner();
}
