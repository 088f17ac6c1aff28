#include "web/UIRightPanelBrowserFrame.h"

#include "toolkit/CtrlLayoutSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

UIRightPanelBrowserFrame::~UIRightPanelBrowserFrame() = default;

namespace {

void BarButton(IKPButton* p, LONG x, LPCWSTR pszNormal, LPCWSTR pszHover)
{
    p->SetSize(22, 22);
    p->SetPosition(x, 12);
    Hand(p);
    ButtonImages(p, pszNormal, pszHover, pszHover);
}

} // namespace

BOOL UIRightPanelBrowserFrame::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreateDockPanel(&m_pRoot_))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pRoot_.p);
    CUIElementScope root(m_pRoot_, pParent);
    Name(m_pRoot_, u"RightPanelBrowserFrame");

    if (!Util::KP::CreateDockPanel(&m_pControlbar))
        return FALSE;
    {
        CUIElementScope bar(m_pControlbar, m_pRoot_, DockParams(2));
        m_pControlbar->SetSize(0, 46);
        m_pControlbar->SetHidden(1);
        Background(m_pControlbar, 0xff191919);
        Name(m_pControlbar, u"RightPanelBrowserFrameControlbar");

        if (!Util::KP::CreateFrame(&m_pButtonFrame))
            return FALSE;
        CUIElementScope frame(m_pButtonFrame, m_pControlbar, DockParams(1));
        m_pButtonFrame->SetSize(162, 22);
        Name(m_pButtonFrame, AnonymousName(u"Frame").c_str());

        if (!Util::KP::CreateButton(&m_pBtnMinimize))
            return FALSE;
        {
            CUIElementScope s(m_pBtnMinimize, m_pButtonFrame);
            BarButton(m_pBtnMinimize, 16, u"platformres:localRightList\\window-minimize.svg",
                      u"platformres:localRightList\\window-minimize-hover.svg");
            Name(m_pBtnMinimize, u"RightPanelBrowserFrameControlbarMinimize");
        }
        if (!Util::KP::CreateButton(&m_pBtnMaximize))
            return FALSE;
        {
            CUIElementScope s(m_pBtnMaximize, m_pButtonFrame);
            m_pBtnMaximize->SetStateCount(2);
            BarButton(m_pBtnMaximize, 70, u"platformres:localRightList\\window-maximize.svg",
                      u"platformres:localRightList\\window-maximize-hover.svg");
            ButtonCheckedImages(m_pBtnMaximize, u"platformres:localRightList\\window-restore.svg",
                                u"platformres:localRightList\\window-restore-hover.svg",
                                u"platformres:localRightList\\window-restore-hover.svg");
            Name(m_pBtnMaximize, u"RightPanelBrowserFrameControlbarMaximize");
        }
        if (!Util::KP::CreateButton(&m_pBtnClose))
            return FALSE;
        CUIElementScope s(m_pBtnClose, m_pButtonFrame);
        BarButton(m_pBtnClose, 124, u"platformres:localRightList\\window-close.svg",
                  u"platformres:localRightList\\window-close-hover.svg");
        Name(m_pBtnClose, u"RightPanelBrowserFrameControlbarClose");
    }

    if (!Util::KP::CreateFrame(&m_pBrowser))
        return FALSE;
    CUIElementScope browser(m_pBrowser, m_pRoot_, DockParams(4));
    Name(m_pBrowser, u"RightPanelBrowserFrameBrowser");
    return TRUE;
}

} // namespace ui
