/*
 * Builds a single top-level window element with its sizes, background and options, and hands it on
 * through the root pointer.
 */
#include "web/UIWebkitFullscreenDlg.h"

namespace ui {

BOOL UIWebkitFullscreenDlg::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPNormalWindow> wnd;
    if (!Util::KP::CreateWnd(&wnd))
        return FALSE;
    m_pRoot = wnd.p;
    CUIElementScope scope(wnd, pParent);
    Util::KP::SetName(wnd, u"WebkitFullscreenDlg");
    wnd->SetSize(1024, 768);
    wnd->SetMinSize(300, 160);
    CComPtr<IKPColor> color;
    // Failing to make the colour costs only the background; the layout still succeeds.
    if (Util::KP::CreateColorObject(&color)) {
        color->SetColor(0xFF000000);
        wnd->SetBackground(color);
    }
    wnd->SetOption299(1);
    wnd->SetOption301(1);
    wnd->SetOption305(1);
    wnd->SetOption307(1);
    wnd->SetOption384(1);
    wnd->SetOption303(0, 0, 0, 0);
    return TRUE;
}

} // namespace ui
