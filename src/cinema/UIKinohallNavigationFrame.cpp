/*
 * Builds two layouts: the navigation strip, with a button at each end and a row between them, and
 * a single tab button with a title, a watch number and a separator line. The row is left empty
 * here. Elements are created, opened in a scope under their parent, configured and named, and a
 * failed creation ends the build with FALSE. Inner elements are held by local pointers, so their
 * names are the handle for finding them later.
 */
#include "cinema/UIKinohallNavigationFrame.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

BOOL UIKinohallNavigationFrame::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    // Set before the children exist, so after a FALSE return m_pRoot may still point to a partly
    // built strip.
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    // The root and dock scopes last until the method returns and close in reverse order, so the
    // children are finished before their parents.
    CUIElementScope root(spRoot, pParent);
    spRoot->SetContainerOption(1);
    Name(spRoot, u"KinohallNavigationFrame");

    CComPtr<IKPDockPanel> spDock;
    if (!Util::KP::CreateDockPanel(&spDock))
        return FALSE;
    CUIElementScope dock(spDock, spRoot);
    spDock->SetContainerOption(1);
    Name(spDock, u"KinohallNavigationStackPanel");

    CComPtr<IKPButton> spLeft;
    if (!Util::KP::CreateButton(&spLeft))
        return FALSE;
    {
        // The block closes this button's scope before the row is begun; siblings are built one
        // after another, in the order they are added to the dock panel.
        CUIElementScope s(spLeft, spDock, DockParams(0));
        Util::KP::SetAlignment(spLeft, kTopLeft);
        Util::KP::SetCursor(spLeft, kCursorHand);
        AutoSize(spLeft);
        // The hover picture also serves as the pressed one, so a press looks no different from
        // hovering.
        ButtonImages(spLeft, u"platformres:Kinohall\\page_prev_normal.svg",
                     u"platformres:Kinohall\\page_prev_hover.svg",
                     u"platformres:Kinohall\\page_prev_hover.svg");
        Name(spLeft, u"Btn_Left");
    }
    CComPtr<IKPStackPanel> spRow;
    if (!Util::KP::CreateStackPanel(&spRow))
        return FALSE;
    {
        CUIElementScope s(spRow, spDock, DockParams(0));
        spRow->SetOrientation(1);
        // Margins run left, top, right, bottom: this keeps 8 units between the left button and the
        // row.
        spRow->SetMargin(8, 0, 0, 0);
        Name(spRow, u"FilterButtonStackPanel");
    }
    CComPtr<IKPButton> spRight;
    if (!Util::KP::CreateButton(&spRight))
        return FALSE;
    // The last child needs no block of its own: its scope is the newest, so it closes first on
    // return, ahead of the dock panel's.
    CUIElementScope s(spRight, spDock, DockParams(1));
    Util::KP::SetCursor(spRight, kCursorHand);
    AutoSize(spRight);
    ButtonImages(spRight, u"platformres:Kinohall\\page_next_normal.svg",
                 u"platformres:Kinohall\\page_next_hover.svg", u"platformres:Kinohall\\page_next_hover.svg");
    Name(spRight, u"Btn_Right");
    return TRUE;
}

namespace {

// One of the tab's two labels: style, anchor, auto size, colour, hand cursor, margin.
BOOL BuildTabLabel(IKPElement* pParent, LPCWSTR pszName, LPCWSTR pszStyle, int nAnchor, const RECT& margin,
                   bool bCursorBeforeMargin)
{
    CComPtr<IKPStatic> spLabel;
    if (!Util::KP::CreateStatic(&spLabel))
        return FALSE;
    CUIElementScope s(spLabel, pParent);
    spLabel->SetStyle(CComBSTR(pszStyle));
    Util::KP::SetAlignment(spLabel, nAnchor);
    AutoSize(spLabel);
    // White with alpha 0x99, which is 153 of 255 or 60 % opaque.
    spLabel->SetTextColor(0x99FFFFFF);
    // The flag decides just whether the cursor is set before or after the margin; both labels get
    // both settings.
    if (bCursorBeforeMargin)
        Util::KP::SetCursor(spLabel, kCursorHand);
    spLabel->SetMargin(margin.left, margin.top, margin.right, margin.bottom);
    if (!bCursorBeforeMargin)
        Util::KP::SetCursor(spLabel, kCursorHand);
    Name(spLabel, pszName);
    return TRUE;
}

} // namespace

BOOL UINavigationBtn::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreateButton(&m_pButton))
        return FALSE;
    // The button is itself the root, so m_pRoot and m_pButton refer to the same element.
    m_pRoot = static_cast<IKPElement*>(m_pButton.p);
    CUIElementScope root(m_pButton, pParent);
    Util::KP::SetAlignment(m_pButton, kCenter);
    Util::KP::SetCursor(m_pButton, kCursorHand);
    // The width is the sum of the inner row's parts: 147 for the text frame and 1 for the
    // separator line. Change the three sizes together.
    m_pButton->SetSize(148, 45);
    Name(m_pButton, u"navigationBtn");

    CComPtr<IKPStackPanel> spInner;
    if (!Util::KP::CreateStackPanel(&spInner))
        return FALSE;
    CUIElementScope inner(spInner, m_pButton);
    spInner->SetContainerOption(1);
    spInner->SetOrientation(1);
    spInner->SetLayoutOption(1);
    spInner->SetMargin(0, 0, 0, 0);
    Name(spInner, u"__IKPStackPanel_1");

    CComPtr<IKPFrame> spFrame;
    if (!Util::KP::CreateFrame(&spFrame))
        return FALSE;
    {
        // The frame and its labels are finished inside this block, so the line that follows
        // becomes the frame's sibling in the horizontal row and not its child.
        CUIElementScope f(spFrame, spInner);
        spFrame->SetSize(147, 45);
        Name(spFrame, AnonymousName(u"Frame").c_str());

        CComPtr<IKPStackPanel> spTexts;
        if (!Util::KP::CreateStackPanel(&spTexts))
            return FALSE;
        CUIElementScope t(spTexts, spFrame);
        spTexts->SetContainerOption(1);
        spTexts->SetOrientation(0);
        spTexts->SetLayoutOption(1);
        spTexts->SetMargin(0, 0, 0, 0);
        Name(spTexts, u"navigationStackPanel");
        // The title asks for 2 units below it and the watch number for 1 above, 3 in all between
        // the two.
        if (!BuildTabLabel(spTexts, u"title", u"kinohallNavigationTitle", kTopCenter, RECT{0, 0, 0, 2}, true))
            return FALSE;
        if (!BuildTabLabel(spTexts, u"watchNum", u"kinohallNavigationWatchNum", kBottomCenter,
                           RECT{0, 1, 0, 0}, false))
            return FALSE;
    }
    CComPtr<IKPImageStatic> spLine;
    if (!Util::KP::CreateImageStatic(&spLine))
        return FALSE;
    CUIElementScope l(spLine, spInner);
    Util::KP::SetAlignment(spLine, kLeftCenter);
    // Shorter than the 45-unit tab on purpose of the centred anchor: (45 - 17) / 2 leaves 14 units
    // free above and below the line.
    spLine->SetSize(1, 17);
    spLine->SetImage(CComBSTR(u"platformres:Kinohall\\line_tab.svg"));
    Name(spLine, u"lineIcon");
    return TRUE;
}

} // namespace ui
