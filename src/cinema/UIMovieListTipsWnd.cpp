/*
 * Builds the tree of the pop-up programme list: window, frame and panel, and in the panel an arrow
 * above a dock panel with two page buttons and a row. BuildTree creates each level while the
 * scopes of the levels above are still open, and BuildPageButton makes both buttons. The row is
 * left empty and the buttons start hidden, so cells and paging have to be set up after the build.
 */
#include "cinema/UIMovieListTipsWnd.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {
constexpr int kTopLeftRight = 15;

// nSide is the dock value and also decides the alignment: 0 adds top left, another value leaves
// the alignment alone. The hover image is passed twice, so the pressed look equals the hover look.
BOOL BuildPageButton(IKPElement* pParent, LONG nSide, LPCWSTR pszName, LPCWSTR pszNormal, LPCWSTR pszHover)
{
    CComPtr<IKPButton> spButton;
    if (!Util::KP::CreateButton(&spButton))
        return FALSE;
    CUIElementScope s(spButton, pParent, DockParams(nSide));
    if (nSide == 0)
        Util::KP::SetAlignment(spButton, kTopLeft);
    Util::KP::SetCursor(spButton, kCursorHand);
    spButton->SetSize(25, 48);
    spButton->SetHidden(1);
    ButtonImages(spButton, pszNormal, pszHover, pszHover);
    Name(spButton, pszName);
    return TRUE;
}
} // namespace

BOOL UIMovieListTipsWnd::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPPopupWin> spWnd;
    if (!Util::KP::CreatePopupWin(&spWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    CUIElementScope root(spWnd, pParent);
    spWnd->SetFrameOption(1);
    spWnd->SetOverlayFlag(1);
    Name(spWnd, u"MovieListTipsWnd");

    CComPtr<IKPFrame> spFrame;
    if (!Util::KP::CreateFrame(&spFrame))
        return FALSE;
    CUIElementScope frame(spFrame, spWnd);
    spFrame->SetContainerOption(1);
    Util::KP::SetCursor(spFrame, kCursorHand);
    Name(spFrame, u"MovieListFrame");

    CComPtr<IKPStackPanel> spPanel;
    if (!Util::KP::CreateStackPanel(&spPanel))
        return FALSE;
    CUIElementScope panel(spPanel, spFrame);
    spPanel->SetContainerOption(1);
    spPanel->SetOrientation(0);
    Name(spPanel, u"MovieListPanel");

    CComPtr<IKPImageStatic> spArrow;
    if (!Util::KP::CreateImageStatic(&spArrow))
        return FALSE;
    {
        CUIElementScope s(spArrow, spPanel);
        Util::KP::SetAlignment(spArrow, kTopLeft);
        AutoSize(spArrow);
        spArrow->SetMargin(0, 1, 0, 0);
        spArrow->SetImage(CComBSTR(u"platformres:Kinohall\\arrow.svg"));
        Name(spArrow, u"arrowPic");
    }
    CComPtr<IKPDockPanel> spDock;
    if (!Util::KP::CreateDockPanel(&spDock))
        return FALSE;
    CUIElementScope dock(spDock, spPanel);
    Util::KP::SetAlignment(spDock, kTopLeftRight);
    // The negative top margin moves the dock panel one unit up, towards the arrow created before
    // it in the same panel.
    spDock->SetMargin(0, -1, 0, 0);
    Background(spDock, 0xDC4B4C55);
    Name(spDock, u"MovieListDockPanel");
    if (!BuildPageButton(spDock, 0, u"Btn_Left", u"platformres:Kinohall\\page_prev_normal.svg",
                         u"platformres:Kinohall\\page_prev_hover.svg"))
        return FALSE;
    CComPtr<IKPStackPanel> spRow;
    if (!Util::KP::CreateStackPanel(&spRow))
        return FALSE;
    {
        // The row has the same dock value, 0, as the left button, so only creation order sets the
        // two apart; the right button follows with 1. Keep the order button, row, button.
        CUIElementScope s(spRow, spDock, DockParams(0));
        Util::KP::SetAlignment(spRow, kCenter);
        spRow->SetOrientation(1);
        spRow->SetMargin(0, 13, 0, 0);
        Name(spRow, u"MovieListStackPanel");
    }
    return BuildPageButton(spDock, 1, u"Btn_Right", u"platformres:Kinohall\\page_next_normal.svg",
                           u"platformres:Kinohall\\page_next_hover.svg");
}

} // namespace ui
