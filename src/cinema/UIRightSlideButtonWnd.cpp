/*
 * Builds a hidden pop-up window holding two two-state image buttons, the second of which starts
 * hidden. The work is one pass: the window becomes the root, then each button is created, scoped
 * under the window, sized, given its margins and images, and named. A failed creation ends the
 * pass with FALSE, and this method does not undo what it had set up to then.
 */
#include "cinema/UIRightSlideButtonWnd.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIRightSlideButtonWnd::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPPopupWin> spWnd;
    if (!Util::KP::CreatePopupWin(&spWnd))
        return FALSE;
    // The class has no typed member for the window: spWnd is a local that gives up its reference
    // on return, so m_pRoot is what is kept of it.
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    CUIElementScope root(spWnd, pParent);
    AutoSize(spWnd);
    spWnd->SetHidden(1);
    spWnd->SetWindowOption(1);
    spWnd->SetMargin(0, 0, 0, 0);
    Name(spWnd, u"RightSlideButtonWnd");

    if (!Util::KP::CreateButton(&m_pRightSlideButton))
        return FALSE;
    {
        CUIElementScope s(m_pRightSlideButton, spWnd);
        m_pRightSlideButton->SetStateCount(2);
        AutoSize(m_pRightSlideButton);
        m_pRightSlideButton->SetMargin(0, 0, 0, 0);
        ButtonImages(m_pRightSlideButton, u"platformres:side_btn\\right_normal.svg",
                     u"platformres:side_btn\\right_hover.svg", u"platformres:side_btn\\right_click.svg");
        // This button pairs the right_* images with the unchecked state and the left_* images with
        // the checked one; the second button below pairs them the other way round.
        ButtonCheckedImages(m_pRightSlideButton, u"platformres:side_btn\\left_normal.svg",
                            u"platformres:side_btn\\left_hover.svg", u"platformres:side_btn\\left_click.svg");
        Name(m_pRightSlideButton, u"RightSlideButton");
    }
    if (!Util::KP::CreateButton(&m_pRightSlideButtonNew))
        return FALSE;
    CUIElementScope s(m_pRightSlideButtonNew, spWnd);
    m_pRightSlideButtonNew->SetStateCount(2);
    AutoSize(m_pRightSlideButtonNew);
    m_pRightSlideButtonNew->SetMargin(0, 0, 0, 0);
    m_pRightSlideButtonNew->SetHidden(1);
    ButtonImages(m_pRightSlideButtonNew, u"platformres:side_btn_new\\left_normal.svg",
                 u"platformres:side_btn_new\\left_hover.svg", u"platformres:side_btn_new\\left_click.svg");
    ButtonCheckedImages(m_pRightSlideButtonNew, u"platformres:side_btn_new\\right_normal.svg",
                        u"platformres:side_btn_new\\right_hover.svg",
                        u"platformres:side_btn_new\\right_click.svg");
    Name(m_pRightSlideButtonNew, u"RightSlideButtonNew");
    return TRUE;
}

} // namespace ui
