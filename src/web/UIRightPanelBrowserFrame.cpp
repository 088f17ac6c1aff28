/*
 * Builds the element tree of the browser area: a dock panel holding a bar of window buttons and,
 * after it, the frame for the browser. The members keep references to the parts, and the
 * destructor drops the inner ones before the root.
 */
#include "web/UIRightPanelBrowserFrame.h"

#include "toolkit/CtrlLayoutSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

UIRightPanelBrowserFrame::~UIRightPanelBrowserFrame()
{
    m_pBrowser.Release();
    m_pBtnClose.Release();
    m_pBtnMaximize.Release();
    m_pBtnMinimize.Release();
    m_pButtonFrame.Release();
    m_pControlbar.Release();
    m_pRoot_.Release();
}

BOOL UIRightPanelBrowserFrame::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreateDockPanel(&m_pRoot_))
        return FALSE;
    // Set before the children are made, so the root is already recorded if a later step returns
    // FALSE.
    m_pRoot = static_cast<IKPElement*>(m_pRoot_.p);
    CUIElementScope root(m_pRoot_, pParent);
    Name(m_pRoot_, u"RightPanelBrowserFrame");

    if (!BuildWindowButtonBar(m_pRoot_, u"RightPanelBrowserFrameControlbar", 0xff191919,
                              AnonymousName(u"Frame").c_str(),
                              {m_pControlbar, m_pButtonFrame, m_pBtnMinimize, m_pBtnMaximize, m_pBtnClose}))
        return FALSE;

    if (!Util::KP::CreateFrame(&m_pBrowser))
        return FALSE;
    CUIElementScope browser(m_pBrowser, m_pRoot_, DockParams(4));
    Name(m_pBrowser, u"RightPanelBrowserFrameBrowser");
    return TRUE;
}

} // namespace ui
