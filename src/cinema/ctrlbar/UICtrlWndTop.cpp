/*
 * Builds the top control window's tree and lets go of it again. The window holds one toolbar, and
 * the toolbar holds three stack panels, made in the order left, middle, right, each with its
 * content. The window buttons come from a small table that gives each its member, kind, margins
 * and name. A failed creation stops the build with FALSE and leaves the earlier members filled;
 * the destructor copes with that, because releasing an empty CComPtr does nothing.
 */
#include "cinema/ctrlbar/UICtrlWndTop.h"

#include "toolkit/CtrlLayoutSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

// Releases in the exact reverse of the declaration order, so that buttons and texts go before
// their panels and the window goes last. A new member belongs at the matching place in this list.
UICtrlWndTop::~UICtrlWndTop()
{
    m_pBtnClose.Release();
    m_pBtnMax.Release();
    m_pBtnMin.Release();
    m_pRightPanel.Release();
    m_pProgramName.Release();
    m_pMiddlePanel.Release();
    m_pSystemTime.Release();
    m_pLeftPanel.Release();
    m_pToolbar.Release();
    m_pWnd.Release();
}

namespace {

// Applies what the three window buttons share. Margins differ per button and are set by the caller
// from the table.
void StripButton(IKPButton* p, WindowButton which)
{
    WindowButtonLook(p, which);
    SetAnchorName(p, u"RIGHTCENTER");
    Hand(p);
}

struct StripButtonDef
{
    CComPtr<IKPButton> UICtrlWndTop::*pButton;
    WindowButton which;
    // Used as four separate distances, not as a rectangle: right and bottom are margins, not
    // coordinates.
    RECT rcMargin;
    LPCWSTR pszName;
};

// Row order is creation order in the right panel. Neighbours are 4 apart, the right margin of one
// plus the left margin 0 of the next, and the close button ends 12 short of the panel's edge.
const StripButtonDef kStripButtons[] = {
    {&UICtrlWndTop::m_pBtnMin, kMinButton, {4, 20, 4, 0}, u"Btn_Min"},
    {&UICtrlWndTop::m_pBtnMax, kMaxButton, {0, 20, 4, 0}, u"Btn_Max"},
    {&UICtrlWndTop::m_pBtnClose, kCloseButton, {0, 20, 12, 0}, u"Btn_Close"},
};

} // namespace

BOOL UICtrlWndTop::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreatePopupWin(&m_pWnd))
        return FALSE;
    // Done before any child is made, so the root is known even when the build stops half way.
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    OverlayPopup(m_pWnd, 1000, 40, u"platformres:ctrl_btn2\\ctrlTopShadow.gft");
    m_pWnd->SetExtraOption(1);
    Name(m_pWnd, u"CtrlWndTop");

    if (!Util::KP::CreateFrame(&m_pToolbar))
        return FALSE;
    CUIElementScope bar(m_pToolbar, m_pWnd);
    m_pToolbar->SetContainerOption(1);
    Name(m_pToolbar, u"Toolbar");

    if (!Util::KP::CreateStackPanel(&m_pLeftPanel))
        return FALSE;
    {
        CUIElementScope left(m_pLeftPanel, m_pToolbar);
        SetAnchorName(m_pLeftPanel, u"LEFTCENTER");
        AutoSize(m_pLeftPanel);
        m_pLeftPanel->SetOrientation(1);
        m_pLeftPanel->SetMargin(0, 0, 0, 7);
        Name(m_pLeftPanel, u"LeftPanel");

        if (!Util::KP::CreateStatic(&m_pSystemTime))
            return FALSE;
        CUIElementScope s(m_pSystemTime, m_pLeftPanel);
        SetAnchorName(m_pSystemTime, u"TOPLEFT");
        AutoSize(m_pSystemTime);
        SystemTimeLook(m_pSystemTime);
    }

    if (!Util::KP::CreateStackPanel(&m_pMiddlePanel))
        return FALSE;
    {
        CUIElementScope middle(m_pMiddlePanel, m_pToolbar);
        SetAnchorName(m_pMiddlePanel, u"CENTER");
        AutoSize(m_pMiddlePanel);
        m_pMiddlePanel->SetOrientation(1);
        m_pMiddlePanel->SetMargin(0, 0, 0, 0);
        Name(m_pMiddlePanel, u"MiddlePanel");

        if (!Util::KP::CreateStatic(&m_pProgramName))
            return FALSE;
        CUIElementScope s(m_pProgramName, m_pMiddlePanel);
        SetAnchorName(m_pProgramName, u"LEFTCENTER");
        m_pProgramName->SetPosition(0, 0);
        AutoSize(m_pProgramName);
        m_pProgramName->SetTextColor(0xFFEEEEEE);
        m_pProgramName->SetTextOptionB(1);
        // The title starts hidden and gets no text here; whoever supplies the text also has to
        // show it.
        m_pProgramName->SetHidden(1);
        m_pProgramName->SetMargin(15, 0, 0, 0);
        m_pProgramName->SetFrameOption(1);
        // The element sizes itself to its text, so a long title needs this limit of 900 on its
        // width.
        m_pProgramName->SetMaxSize(900, 0);
        m_pProgramName->SetLayoutOption(1);
        m_pProgramName->SetFont(Font(u"Tahoma", 12.0));
        Name(m_pProgramName, u"ctrl_program_name");
    }

    if (!Util::KP::CreateStackPanel(&m_pRightPanel))
        return FALSE;
    CUIElementScope right(m_pRightPanel, m_pToolbar);
    SetAnchorName(m_pRightPanel, u"RIGHTCENTER");
    m_pRightPanel->SetOrientation(1);
    AutoSize(m_pRightPanel);
    m_pRightPanel->SetMargin(0, 0, 0, 20);
    Name(m_pRightPanel, u"RightPanel");

    for (const StripButtonDef& d : kStripButtons) {
        // Refers to the member itself, so the button created next is kept by this object after the
        // loop moves on.
        CComPtr<IKPButton>& sp = this->*d.pButton;
        if (!Util::KP::CreateButton(&sp))
            return FALSE;
        CUIElementScope s(sp, m_pRightPanel);
        StripButton(sp, d.which);
        sp->SetMargin(d.rcMargin.left, d.rcMargin.top, d.rcMargin.right, d.rcMargin.bottom);
        Name(sp, d.pszName);
    }
    return TRUE;
}

} // namespace ui
