/*
 * Builds a single window element, then names it and gives it an image background.
 */
#include "toolkit/UIPlayerShadow.h"

namespace ui {

BOOL UIPlayerShadow::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPNormalWindow> wnd;
    if (!Util::KP::CreateWnd(&wnd))
        return FALSE;
    // Set before the image is created, so a failure there returns FALSE with the root already
    // held; the scope still ends its batch.
    m_pRoot = wnd.p;
    CUIElementScope scope(wnd, pParent);
    // The window switch every code-built pop-up sets, then three frame switches.
    Util::KP::SetStyleFlag(wnd, 1);
    wnd->SetContainerOption(1);
    wnd->SetLayoutOption(1);
    wnd->SetFrameOption(1);
    Util::KP::SetName(wnd, u"PlayerShadow");
    CComPtr<IKPImage> image;
    if (!Util::KP::CreateImageObject(&image))
        return FALSE;
    Util::KP::SetImagePath(image, u"platformres:player_wnd\\shadow.gft");
    wnd->SetBackground(image);
    return TRUE;
}

} // namespace ui
