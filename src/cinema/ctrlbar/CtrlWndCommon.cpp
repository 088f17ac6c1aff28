/*
 * Free functions used by the control windows to find and measure the player and to set up and tear
 * down their own pop-ups. They keep no state: callers pass in their own pointers, and the two
 * teardown functions clear them through references, so a second call finds nothing left to do.
 */
#include "cinema/ctrlbar/CtrlWndCommon.h"

#include "BusinessServices/BusinessServices.h"
#include "HostShell/HostShell.h"
#include "cinema/KinohallPlayer.h"
#include "controlbar/KinohallCtrlEvent.h"
#include "kp/KP.h"
#include "win/WindowManager.h"

namespace ctrlwnd {

CKinohallPlayer* FindPlayer()
{
    HWND hPlayer = business::GetNuvaroKinohallPlayerDlgHwnd();
    if (!hPlayer)
        return nullptr;
    // The pointer is borrowed, not owned. GetPropW gives null when the window carries no such
    // property, so callers must test the result even while the window exists.
    return reinterpret_cast<CKinohallPlayer*>(GetPropW(hPlayer, u"KINOHALLPLAYER_DLG_OBJECT"));
}

LONG RightPanelWidth(CKinohallPlayer* pPlayer)
{
    if (!pPlayer || !pPlayer->IsRightPanelShow())
        return 0;
    SIZE size{0, 0};
    pPlayer->GetRightPanelSize(&size);
    return size.cx;
}

SIZE PlayerSize(CKinohallPlayer* pPlayer, BOOL bLessRightPanel, BOOL bScaled)
{
    if (!pPlayer)
        return SIZE{0, 0};
    HWND hWnd = pPlayer->GetPlayerHwnd();
    RECT rc{0, 0, 0, 0};
    if (!hWnd || !GetWindowRect(hWnd, &rc))
        return SIZE{0, 0};
    SIZE size{rc.right - rc.left, rc.bottom - rc.top};
    if (!bScaled)
        Util::KP::DPI::UnscaleSIZE(&size);
    // With a window 1200 pixels wide, a panel of 300 design units and a scale of 150%, the scaled
    // result is 1200 - 450 = 750 and the unscaled one 800 - 300 = 500.
    if (bLessRightPanel) {
        LONG cxPanel = RightPanelWidth(pPlayer);
        size.cx -= bScaled ? Util::KP::DPI::ScaleX(cxPanel) : cxPanel;
    }
    return size;
}

BOOL IsCursorInWindow(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    POINT pt{0, 0};
    RECT rc{0, 0, 0, 0};
    if (!GetCursorPos(&pt) || !GetWindowRect(hWnd, &rc))
        return FALSE;
    // The right and bottom edges are exclusive: a window from 0 to 100 contains x = 99 but not x =
    // 100.
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void MakeFloatingPopup(IKPWnd* pWnd)
{
    if (!pWnd)
        return;
    pWnd->ModifyStyle(WS_CHILD, WS_POPUP, 0);
    pWnd->ModifyStyleEx(0, WS_EX_TOOLWINDOW, 0);
    pWnd->SetWindowOption(1);
    pWnd->SetEnableD2D(1);
}

void DestroyWindowOf(CComPtr<IKPWnd>& spWnd, HWND& hWnd)
{
    // IsWindow covers a handle whose window has already gone, for instance together with its
    // owner.
    if (hWnd && IsWindow(hWnd))
        DestroyWindow(hWnd);
    CComPtr<IKPWnd> spOld = spWnd;
    // The member is empty before the element goes, so a call made while it goes finds no window.
    spWnd.Release();
    if (spOld) {
        spOld->Remove();
        spOld->Destroy();
    }
    hWnd = nullptr;
}

void ReleaseMediaCtrl(CKinohallCtrlEvent& sink, CComPtr<IKinohallCtrl>& spMediaCtrl, LPCWSTR pszSinkTag)
{
    if (!spMediaCtrl)
        return;
    if (sink.IsAdvised()) {
        sink.DispEventUnadviseCtrl(spMediaCtrl);
        CheckUnadvise(pszSinkTag);
    }
    // Only an unadvised control is let go; left empty so a second call returns at once.
    spMediaCtrl.Release();
}

} // namespace ctrlwnd
