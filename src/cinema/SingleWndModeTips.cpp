/*
 * Builds the single-window bubble in one of two looks, places it under its anchor and closes it
 * from its button. Create picks the look, which Reposition later uses to choose the placement and
 * z-order. SetAnchor only stores the element, so a new anchor takes effect at the next Show or
 * Reposition.
 */
#include "cinema/SingleWndModeTips.h"

#include "BusinessServices/BusinessServices.h"
#include "cinema/UISingleWndModeTips.h"
#include "hostapi/MediaCtrl.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

CSingleWndModeTips::~CSingleWndModeTips()
{
    m_btnClose.Detach();
}

void CSingleWndModeTips::Create(HWND hWndOwner)
{
    if (m_pWnd)
        return;
    // The null test matters: without it a null owner would match a null main window handle and get
    // look 0 instead of the player look.
    m_nLook = (hWndOwner && hWndOwner == business::GetNuvaroDlgHwnd()) ? 0 : 1;
    if (m_nLook == 0)
        CreateFromLayout(hWndOwner, ui::UISingleWndModeTips::Make());
    else
        CreateFromLayout(hWndOwner, ui::UISingleWndModeTipsForPlayer::Make());
    // A failed layout shows up as a null m_pWnd; nothing is bound then, and Show and Reposition
    // return early.
    if (!m_pWnd)
        return;
    m_btnClose.BindByName(m_pWnd, u"btn_close");
    ListenWindowEvents();
    if (IKPButton* pClose = m_btnClose.GetButton()) {
        m_eventHelper.ListenData(pClose, KPEvent_Click, [this](INRData*) {
            Destroy();
            return S_OK;
        });
    }
}

// Without a window only Close is skipped; the remaining cleanup and the notice to the main media
// control still run.
void CSingleWndModeTips::Destroy()
{
    if (m_pWnd)
        Close();
    // Dropped before the window is destroyed, and left empty for a later Create.
    m_spAnchor.Release();
    m_btnClose.Detach();
    CRVKPWindow::Destroy();
    if (ICtrl* pMain = NU_GetMainMediaCtrl())
        pMain->NotifyTipsClosed();
}

void CSingleWndModeTips::SetAnchor(IKPElement* pAnchor)
{
    m_spAnchor = pAnchor;
}

void CSingleWndModeTips::Show(BOOL bShow)
{
    if (!m_pWnd)
        return;
    if (bShow)
        Reposition();
    else
        ShowWindow(0);
}

void CSingleWndModeTips::Reposition()
{
    if (!m_pWnd || !m_hWnd)
        return;
    CComQIPtr<IKPFrame> spAnchor = static_cast<IUnknown*>(m_spAnchor.p);
    RECT rcAnchor = Util::KP::TryGetScreenRect(spAnchor, RECT{0, 0, 0, 0}).value;
    const UINT kKeep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (m_nLook == 1) {
        SetWindowPos(m_hWnd, nullptr, rcAnchor.left - Util::KP::DPI::ScaleX(20), rcAnchor.bottom, 0, 0,
                     kKeep);
        ShowWindow(4);
        // The first call kept the z-order (SWP_NOZORDER), so this second one is needed to put the
        // bubble among the non-topmost windows; position and size stay as they are.
        SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    if (spAnchor) {
        SetWindowPos(m_hWnd, nullptr, rcAnchor.left - Util::KP::DPI::ScaleX(52), rcAnchor.bottom, 0, 0,
                     kKeep);
    } else {
        RECT rcMain{0, 0, 0, 0};
        ::GetWindowRect(business::GetNuvaroDlgHwnd(), &rcMain);
        LONG cx = rcMain.right - rcMain.left;
        // Tested from the largest width down, as a wide window passes the lower test too. A width
        // equal to the mid size but below the maximum gives 123, which is then scaled for DPI.
        LONG nOffset = cx >= business::GetNuvaroDlgWndSizeMax()   ? 175
                       : cx >= business::GetNuvaroDlgWndSizeMid() ? 123
                                                                  : 113;
        // SWP_NOZORDER is left out here, since it would make Windows ignore HWND_TOPMOST.
        SetWindowPos(m_hWnd, HWND_TOPMOST, rcMain.left + Util::KP::DPI::ScaleX(nOffset), rcMain.top, 0, 0,
                     SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowWindow(4);
}
