/*
 * Builds a window with one wrapper frame inside, both with the same opaque background.
 * CRightPannelWnd finds the wrapper by its name, so the name must match there.
 */
#include "web/UIRightPanelDlg.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

UIRightPanelDlg::~UIRightPanelDlg()
{
    m_pWrapper.Release();
    m_pWnd.Release();
}

BOOL UIRightPanelDlg::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreateWnd(&m_pWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    m_pWnd->SetStyle(CComBSTR(u"NuvaroNoFrameWindow"));
    m_pWnd->SetOption299(1);
    m_pWnd->SetOption291(1);
    m_pWnd->SetOption151(1);
    m_pWnd->SetOption94(1);
    // Only a starting size: ShowPanel sets the real bounds from the player's rectangle each time
    // it shows the panel.
    m_pWnd->SetSize(350, 120);
    Background(m_pWnd, 0xff26262b);
    Name(m_pWnd, u"RightPanelDlg");

    if (!Util::KP::CreateFrame(&m_pWrapper))
        return FALSE;
    CUIElementScope wrapper(m_pWrapper, m_pWnd);
    m_pWrapper->SetOption143(1);
    m_pWrapper->SetHidden(0);
    Background(m_pWrapper, 0xff26262b);
    Name(m_pWrapper, u"RightPanelWrapper");
    return TRUE;
}

} // namespace ui
