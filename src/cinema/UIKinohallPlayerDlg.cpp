/*
 * Builds the element tree of the cinema's player window from the outside in: each element is
 * created, put under its parent by a scope object, then sized, styled and named. BuildTree makes
 * the window, its background and a dock panel, which it hands to _BuildTopCtrl and
 * _BuildMainContainer; the latter hands its own dock panel on to _BuildMiddlePanel. Members filled
 * in one step serve as parents in the next, so the order of the calls matters. The first failed
 * creation returns FALSE through all callers and leaves the members filled so far as they are.
 */
#include "cinema/UIKinohallPlayerDlg.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

// Has to run with the element members still empty: CComPtr's operator& gives out the raw pointer
// slot without releasing what it holds, so a second run over filled members would lose references.
BOOL UIKinohallPlayerDlg::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPNormalWindow> spWnd;
    if (!Util::KP::CreateWnd(&spWnd))
        return FALSE;
    // Set before the first child exists, so after a later failure m_pRoot already refers to a
    // partly built window; the return value, not m_pRoot, tells whether the tree is complete.
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    CUIElementScope root(spWnd, pParent);
    spWnd->SetStyle(CComBSTR(u"NuvaroThickFrameWindow"));
    spWnd->SetStyleFlag(0);
    spWnd->SetSize(1236, 806);
    // The tree has to work down to this size. The fixed heights 72, 52 and 60 and the main
    // container's lower margin of 30 add up to 214, which leaves 562 - 214 = 348 for the middle at
    // the smallest size and 806 - 214 = 592 at the initial one, before anything the window frame
    // takes.
    spWnd->SetMinSize(1020, 562);
    spWnd->SetWindowIntOption(0);
    // Paths under platformres: are written with a backslash here and paths under sysres: with a
    // forward slash; keep each form when adding images.
    BackgroundImage(spWnd, u"platformres:Kinohall\\bg.svg");
    Name(spWnd, u"KinohallPlayerDlg");

    // The background frame is the one child of the window with a layout parameter.
    if (!Util::KP::CreateFrame(&m_pBGFrm))
        return FALSE;
    {
        CUIElementScope s(m_pBGFrm, spWnd, ClientParams());
        m_pBGFrm->SetContainerOption(1);
        Name(m_pBGFrm, u"BGFrm");

        if (!Util::KP::CreateImageStatic(&m_pBlurMask))
            return FALSE;
        {
            CUIElementScope c(m_pBlurMask, m_pBGFrm);
            m_pBlurMask->SetContainerOption(1);
            m_pBlurMask->SetImage(CComBSTR(u"sysres:Kinohall/mask.svg"));
            m_pBlurMask->SetIntOption(8);
            m_pBlurMask->SetHidden(1);
            Name(m_pBlurMask, u"blurMask");
        }
        if (!Util::KP::CreateImageStatic(&m_pCloseLightMask))
            return FALSE;
        {
            CUIElementScope c(m_pCloseLightMask, m_pBGFrm);
            m_pCloseLightMask->SetContainerOption(1);
            m_pCloseLightMask->SetImage(CComBSTR(u"sysres:Kinohall/kinohall_mask.svg"));
            m_pCloseLightMask->SetIntOption(8);
            Name(m_pCloseLightMask, u"closeLightMask");
        }
    }

    CComPtr<IKPDockPanel> spDock;
    if (!Util::KP::CreateDockPanel(&spDock))
        return FALSE;
    CUIElementScope dock(spDock, spWnd);
    spDock->SetContainerOption(1);
    Name(spDock, AnonymousName(u"DockPanel").c_str());

    // The dock children are created in the order top controls, navigation frame, main container.
    // The last one has dock value 4 where the first two have 2; the other dock panels built here
    // also give 4 to their last child, so a new docked element belongs before it.
    if (!_BuildTopCtrl(spDock))
        return FALSE;

    if (!Util::KP::CreateFrame(&m_pTopNavigationFrame))
        return FALSE;
    {
        CUIElementScope s(m_pTopNavigationFrame, spDock, DockParams(2));
        // Only an empty strip is made here. Its side margins of 30 match those of the main
        // container, so the two line up at both sides.
        m_pTopNavigationFrame->SetSize(1000, 52);
        m_pTopNavigationFrame->SetMargin(30, 0, 30, 0);
        Name(m_pTopNavigationFrame, u"TopNavigationFrame");
    }
    return _BuildMainContainer(spDock);
}

// Builds one toolbar frame with two pictures and two button panels. The toolbar is not a dock
// panel: its four children are placed by alignment alone, at top centre, bottom centre, top left
// and top right, so nothing here keeps them from overlapping if one of them grows.
BOOL UIKinohallPlayerDlg::_BuildTopCtrl(IKPElement* pDock)
{
    if (!Util::KP::CreateFrame(&m_pTopCtrlContainer))
        return FALSE;
    CUIElementScope top(m_pTopCtrlContainer, pDock, DockParams(2));
    m_pTopCtrlContainer->SetSize(1000, 72);
    Name(m_pTopCtrlContainer, u"TopCtrlContainer");

    if (!Util::KP::CreateFrame(&m_pToolbar))
        return FALSE;
    CUIElementScope bar(m_pToolbar, m_pTopCtrlContainer);
    m_pToolbar->SetContainerOption(1);
    Name(m_pToolbar, u"Toolbar");

    if (!Util::KP::CreateImageStatic(&m_pLightPic))
        return FALSE;
    {
        CUIElementScope s(m_pLightPic, m_pToolbar);
        Util::KP::SetAlignment(m_pLightPic, kTopCenter);
        AutoSize(m_pLightPic);
        m_pLightPic->SetImage(CComBSTR(u"platformres:Kinohall\\logo_light.svg"));
        m_pLightPic->SetHidden(1);
        Name(m_pLightPic, u"lightPic");
    }
    if (!Util::KP::CreateImageStatic(&m_pBgPic))
        return FALSE;
    {
        CUIElementScope s(m_pBgPic, m_pToolbar);
        Util::KP::SetAlignment(m_pBgPic, kBottomCenter);
        m_pBgPic->SetImage(CComBSTR(u"platformres:Kinohall\\title.png"));
        // The height equals the 72 of m_pTopCtrlContainer, so the bottom-aligned picture spans the
        // whole bar; change the two heights together.
        m_pBgPic->SetSize(262, 72);
        m_pBgPic->SetLayoutOption(1);
        m_pBgPic->SetImageOption(4);
        Name(m_pBgPic, u"bgPic");
    }

    if (!Util::KP::CreateStackPanel(&m_pLeftPanel))
        return FALSE;
    {
        CUIElementScope left(m_pLeftPanel, m_pToolbar);
        Util::KP::SetAlignment(m_pLeftPanel, kTopLeft);
        AutoSize(m_pLeftPanel);
        m_pLeftPanel->SetOrientation(1);
        m_pLeftPanel->SetMargin(0, 0, 0, 7);
        m_pLeftPanel->SetIntOption(9);
        Name(m_pLeftPanel, u"LeftPanel");

        if (!Util::KP::CreateStatic(&m_pSystemTime))
            return FALSE;
        {
            CUIElementScope s(m_pSystemTime, m_pLeftPanel);
            Util::KP::SetAlignment(m_pSystemTime, kTopLeft);
            AutoSize(m_pSystemTime);
            SystemTimeLook(m_pSystemTime);
        }
        if (!Util::KP::CreateButton(&m_pBtnAwaken))
            return FALSE;
        {
            CUIElementScope s(m_pBtnAwaken, m_pLeftPanel);
            Util::KP::SetAlignment(m_pBtnAwaken, kTopLeft);
            m_pBtnAwaken->SetToolTip(CComBSTR(u"打开主界面"));
            Util::KP::SetCursor(m_pBtnAwaken, kCursorHand);
            m_pBtnAwaken->SetMargin(20, 12, 7, 0);
            m_pBtnAwaken->SetEnabled(1);
            m_pBtnAwaken->SetLookTextColor(0, 0xFFEEEEEE);
            m_pBtnAwaken->SetLookTextColor(1, 0xFFFF5C38);
            m_pBtnAwaken->SetLookTextColor(2, 0xFFFF5C38);
            m_pBtnAwaken->SetText(CComBSTR(u"打开主界面"), 0);
            m_pBtnAwaken->SetPairOptionC(-10, 0);
            m_pBtnAwaken->SetButtonIntOption(-5);
            // A fixed size, so a longer caption does not widen the button. With its side margins
            // it takes 20 + 122 + 7 = 149 of the left panel's width.
            m_pBtnAwaken->SetSize(122, 28);
            ButtonIcons(m_pBtnAwaken, u"platformres:ctrlbar_btn\\btn_home_normal.svg",
                        u"platformres:ctrlbar_btn\\btn_home_hover.svg",
                        u"platformres:ctrlbar_btn\\btn_home_click.svg");
            ButtonImages(m_pBtnAwaken, u"platformres:ctrlbar_btn\\bg_backhome_normal.svg",
                         u"platformres:ctrlbar_btn\\bg_backhome_hover.svg",
                         u"platformres:ctrlbar_btn\\bg_backhome_click.svg");
            Name(m_pBtnAwaken, u"Btn_Awaken");
        }
    }

    if (!Util::KP::CreateStackPanel(&m_pRightPanel))
        return FALSE;
    // Not wrapped in a block: the scope stays open to the end of the function and so takes in the
    // four buttons that follow, whose own scopes close first.
    CUIElementScope right(m_pRightPanel, m_pToolbar);
    Util::KP::SetAlignment(m_pRightPanel, kTopRight);
    m_pRightPanel->SetOrientation(1);
    AutoSize(m_pRightPanel);
    m_pRightPanel->SetMargin(0, 0, 0, 20);
    m_pRightPanel->SetIntOption(9);
    Name(m_pRightPanel, u"RightPanel");

    if (!Util::KP::CreateButton(&m_pBtnTopmost))
        return FALSE;
    {
        CUIElementScope s(m_pBtnTopmost, m_pRightPanel);
        // Two states give the button an unchecked and a checked look, each with its own tooltip
        // and three images. The tooltip names what the next click does: keep on top while
        // unchecked, stop keeping on top while checked.
        m_pBtnTopmost->SetStateCount(2);
        Util::KP::SetAlignment(m_pBtnTopmost, kRightCenter);
        Util::KP::SetCursor(m_pBtnTopmost, kCursorHand);
        m_pBtnTopmost->SetMargin(2, 2, 2, 0);
        m_pBtnTopmost->SetToolTip(CComBSTR(u"置顶"));
        AutoSize(m_pBtnTopmost);
        m_pBtnTopmost->SetCheckedToolTip(CComBSTR(u"取消置顶"));
        m_pBtnTopmost->SetPairOptionB(0, 0);
        m_pBtnTopmost->SetPadding(8, 8, 8, 8);
        ButtonCheckedImages(m_pBtnTopmost, u"platformres:ctrlbar_btn\\topmost2_normal.svg",
                            u"platformres:ctrlbar_btn\\topmost2_hover.svg",
                            u"platformres:ctrlbar_btn\\topmost2_click.svg");
        ButtonImages(m_pBtnTopmost, u"platformres:ctrlbar_btn\\topmost_normal.svg",
                     u"platformres:ctrlbar_btn\\topmost_hover.svg",
                     u"platformres:ctrlbar_btn\\topmost_click.svg");
        Name(m_pBtnTopmost, u"Btn_Topmost");
    }
    if (!Util::KP::CreateButton(&m_pBtnMin))
        return FALSE;
    {
        CUIElementScope s(m_pBtnMin, m_pRightPanel);
        WindowButtonLook(m_pBtnMin, kMinButton);
        Util::KP::SetAlignment(m_pBtnMin, kRightCenter);
        Util::KP::SetCursor(m_pBtnMin, kCursorHand);
        // Side margins add up between neighbours: topmost to minimise 2 + 4 = 6, minimise to
        // maximise 4 + 0 = 4, maximise to close 4 + 0 = 4, then 12 after the close button.
        m_pBtnMin->SetMargin(4, 2, 4, 0);
        Name(m_pBtnMin, u"Btn_Min");
    }
    if (!Util::KP::CreateButton(&m_pBtnMax))
        return FALSE;
    {
        CUIElementScope s(m_pBtnMax, m_pRightPanel);
        WindowButtonLook(m_pBtnMax, kMaxButton);
        Util::KP::SetAlignment(m_pBtnMax, kRightCenter);
        Util::KP::SetCursor(m_pBtnMax, kCursorHand);
        m_pBtnMax->SetMargin(0, 2, 4, 0);
        Name(m_pBtnMax, u"Btn_Max");
    }
    if (!Util::KP::CreateButton(&m_pBtnClose))
        return FALSE;
    {
        CUIElementScope s(m_pBtnClose, m_pRightPanel);
        WindowButtonLook(m_pBtnClose, kCloseButton);
        Util::KP::SetAlignment(m_pBtnClose, kRightCenter);
        Util::KP::SetCursor(m_pBtnClose, kCursorHand);
        m_pBtnClose->SetMargin(0, 2, 12, 0);
        Name(m_pBtnClose, u"Btn_Close");
    }
    return TRUE;
}

// Puts a dock panel inside a frame that carries the outer margins, then docks the right panel
// wrapper and the bottom container before _BuildMiddlePanel adds the middle panel. Both outer
// scopes stay open during that call, so the middle panel is complete before its parents close.
BOOL UIKinohallPlayerDlg::_BuildMainContainer(IKPElement* pDock)
{
    if (!Util::KP::CreateFrame(&m_pMainContainer))
        return FALSE;
    CUIElementScope main(m_pMainContainer, pDock, DockParams(4));
    m_pMainContainer->SetContainerOption(1);
    // The side margins take 30 + 30 = 60 of the width: 1236 - 60 = 1176 is left at the initial
    // size and 1020 - 60 = 960 at the smallest, before anything the window frame takes.
    m_pMainContainer->SetMargin(30, 0, 30, 30);
    Name(m_pMainContainer, u"MainContainer");

    if (!Util::KP::CreateDockPanel(&m_pMainContainerContentWrapper))
        return FALSE;
    CUIElementScope content(m_pMainContainerContentWrapper, m_pMainContainer);
    m_pMainContainerContentWrapper->SetContainerOption(1);
    Name(m_pMainContainerContentWrapper, u"MainContainerContentWrapper");

    if (!Util::KP::CreateFrame(&m_pRightPanelWrapper))
        return FALSE;
    {
        CUIElementScope s(m_pRightPanelWrapper, m_pMainContainerContentWrapper, DockParams(1));
        m_pRightPanelWrapper->SetSize(250, 0);
        m_pRightPanelWrapper->SetHidden(1);
        Background(m_pRightPanelWrapper, 0xFF26262B);
        Name(m_pRightPanelWrapper, u"RightPanelWrapper");

        CComPtr<IKPFrame> spLine;
        if (!Util::KP::CreateFrame(&spLine))
            return FALSE;
        CUIElementScope line(spLine, m_pRightPanelWrapper);
        // A line one unit wide along the wrapper's left edge. Its size gives no height; that comes
        // from the alignment to both top and bottom.
        Util::KP::SetAlignment(spLine, kTopLeftBottom);
        spLine->SetSize(1, 0);
        Background(spLine, 0xFF1F1F1F);
        Name(spLine, AnonymousName(u"Frame").c_str());
    }
    if (!Util::KP::CreateFrame(&m_pBottomCtrlContainer))
        return FALSE;
    {
        CUIElementScope s(m_pBottomCtrlContainer, m_pMainContainerContentWrapper, DockParams(3));
        m_pBottomCtrlContainer->SetSize(700, 60);
        Background(m_pBottomCtrlContainer, 0xFF373742);
        Name(m_pBottomCtrlContainer, u"BottomCtrlContainer");
    }
    return _BuildMiddlePanel(m_pMainContainerContentWrapper);
}

// Fills the middle panel with two siblings, the notice about the next video and the player area.
// The notice starts hidden and the player area shown; this code sets only that starting state and
// does not switch between them.
BOOL UIKinohallPlayerDlg::_BuildMiddlePanel(IKPElement* pContent)
{
    if (!Util::KP::CreateFrame(&m_pMiddlePanelWrapper))
        return FALSE;
    CUIElementScope middle(m_pMiddlePanelWrapper, pContent, DockParams(4));
    m_pMiddlePanelWrapper->SetContainerOption(1);
    Background(m_pMiddlePanelWrapper, 0xFF000000);
    Name(m_pMiddlePanelWrapper, u"MiddlePanelWrapper");

    if (!Util::KP::CreateFrame(&m_pLoadingNextVideoFrame))
        return FALSE;
    {
        CUIElementScope next(m_pLoadingNextVideoFrame, m_pMiddlePanelWrapper);
        m_pLoadingNextVideoFrame->SetContainerOption(1);
        m_pLoadingNextVideoFrame->SetHidden(1);
        m_pLoadingNextVideoFrame->SetFrameOption(1);
        m_pLoadingNextVideoFrame->SetIntOption(5);
        Name(m_pLoadingNextVideoFrame, u"LoadingNextVideoFrame");

        // The row, icon, text column and label are local pointers with generated names; of this
        // notice only the outer frame and the title stay reachable as members. The temporary that
        // AnonymousName returns lives until the Name call ends, long enough for its c_str pointer.
        CComPtr<IKPStackPanel> spRow;
        if (!Util::KP::CreateStackPanel(&spRow))
            return FALSE;
        CUIElementScope row(spRow, m_pLoadingNextVideoFrame);
        Util::KP::SetAlignment(spRow, kCenter);
        spRow->SetOrientation(1);
        AutoSize(spRow);
        Name(spRow, AnonymousName(u"StackPanel").c_str());

        CComPtr<IKPImageStatic> spIcon;
        if (!Util::KP::CreateImageStatic(&spIcon))
            return FALSE;
        {
            CUIElementScope s(spIcon, spRow);
            Util::KP::SetAlignment(spIcon, kCenter);
            AutoSize(spIcon);
            spIcon->SetImage(CComBSTR(u"sysres:Kinohall/loading_play.svg"));
            Name(spIcon, AnonymousName(u"ImageStatic").c_str());
        }
        CComPtr<IKPStackPanel> spTexts;
        if (!Util::KP::CreateStackPanel(&spTexts))
            return FALSE;
        CUIElementScope texts(spTexts, spRow);
        spTexts->SetContainerOption(1);
        spTexts->SetOrientation(0);
        spTexts->SetMargin(12, 0, 0, 0);
        spTexts->SetAutoWidth(1);
        Name(spTexts, AnonymousName(u"StackPanel").c_str());

        CComPtr<IKPFrame> spLabelFrame;
        if (!Util::KP::CreateFrame(&spLabelFrame))
            return FALSE;
        {
            CUIElementScope f(spLabelFrame, spTexts);
            Util::KP::SetAlignment(spLabelFrame, kLeftCenter);
            AutoSize(spLabelFrame);
            Name(spLabelFrame, AnonymousName(u"Frame").c_str());

            CComPtr<IKPStatic> spLabel;
            if (!Util::KP::CreateStatic(&spLabel))
                return FALSE;
            CUIElementScope s(spLabel, spLabelFrame);
            Util::KP::SetAlignment(spLabel, kLeftCenter);
            spLabel->SetText(CComBSTR(u"接下来为您播放..."));
            AutoSize(spLabel);
            spLabel->SetTextColor(0xFF999999);
            spLabel->SetFont(Font(u"Microsoft YaHei", 9.0));
            Name(spLabel, AnonymousName(u"Static").c_str());
        }
        if (!Util::KP::CreateStatic(&m_pNextTitle))
            return FALSE;
        {
            CUIElementScope s(m_pNextTitle, spTexts);
            AutoSize(m_pNextTitle);
            m_pNextTitle->SetTextColor(0xFFFFFFFF);
            // The player sets the real title before it shows the frame.
            m_pNextTitle->SetText(CComBSTR(u"下一个节目"));
            m_pNextTitle->SetMargin(0, 6, 0, 0);
            m_pNextTitle->SetTextOptionB(1);
            m_pNextTitle->SetIntOption(1);
            m_pNextTitle->SetFont(Font(u"Microsoft YaHei", 11.0));
            Name(m_pNextTitle, u"nextTitle");
        }
    }

    if (!Util::KP::CreateDockPanel(&m_pPlayerAreaContainer))
        return FALSE;
    CUIElementScope area(m_pPlayerAreaContainer, m_pMiddlePanelWrapper);
    m_pPlayerAreaContainer->SetContainerOption(1);
    m_pPlayerAreaContainer->SetHidden(0);
    Name(m_pPlayerAreaContainer, u"PlayerAreaContainer");

    if (!Util::KP::CreateFrame(&m_pBlooperWrapper))
        return FALSE;
    {
        // Starts hidden and takes 300 of the width once shown. With the 250 of the right panel
        // wrapper shown too, the player keeps 1176 - 250 - 300 = 626 at the initial window size
        // and 960 - 250 - 300 = 410 at the smallest, still more than the 317 of m_pPlayerBG.
        CUIElementScope s(m_pBlooperWrapper, m_pPlayerAreaContainer, DockParams(1));
        m_pBlooperWrapper->SetSize(300, 0);
        m_pBlooperWrapper->SetHidden(1);
        Background(m_pBlooperWrapper, 0xFF000000);
        Name(m_pBlooperWrapper, u"BlooperWrapper");
    }
    if (!Util::KP::CreateFrame(&m_pPlayerWrapper))
        return FALSE;
    CUIElementScope wrapper(m_pPlayerWrapper, m_pPlayerAreaContainer, DockParams(4));
    m_pPlayerWrapper->SetContainerOption(1);
    m_pPlayerWrapper->SetHidden(0);
    Background(m_pPlayerWrapper, 0xFF000000);
    Name(m_pPlayerWrapper, u"PlayerWrapper");

    if (!Util::KP::CreateFrame(&m_pPlayerBG))
        return FALSE;
    {
        // The frame has the size of its large picture, 317 by 85, so resize them together. The
        // small picture, 182 by 50, is centred in it with (317 - 182) / 2 = 67.5 free at each side
        // and (85 - 50) / 2 = 17.5 above and below.
        CUIElementScope bg(m_pPlayerBG, m_pPlayerWrapper);
        Util::KP::SetAlignment(m_pPlayerBG, kCenter);
        m_pPlayerBG->SetSize(317, 85);
        m_pPlayerBG->SetIntOption(1);
        m_pPlayerBG->SetLayoutOption(1);
        Name(m_pPlayerBG, u"playerBG");

        if (!Util::KP::CreateImageStatic(&m_pBGLarge))
            return FALSE;
        {
            CUIElementScope s(m_pBGLarge, m_pPlayerBG);
            Util::KP::SetAlignment(m_pBGLarge, kCenter);
            m_pBGLarge->SetSize(317, 85);
            m_pBGLarge->SetImage(CComBSTR(u"sysres:Common/playerHomePage.svg"));
            m_pBGLarge->SetLayoutOption(1);
            Name(m_pBGLarge, u"BG_Large");
        }
        if (!Util::KP::CreateImageStatic(&m_pBGSmall))
            return FALSE;
        {
            CUIElementScope s(m_pBGSmall, m_pPlayerBG);
            Util::KP::SetAlignment(m_pBGSmall, kCenter);
            m_pBGSmall->SetSize(182, 50);
            m_pBGSmall->SetImage(CComBSTR(u"sysres:Common/playerHomePage_small.svg"));
            // Both pictures are centred in the same frame, so showing this one without hiding
            // m_pBGLarge puts them over each other.
            m_pBGSmall->SetHidden(1);
            m_pBGSmall->SetLayoutOption(1);
            Name(m_pBGSmall, u"BG_Small");
        }
    }
    // A button rather than a frame, although it is set up as a container. It is the last element
    // of the tree, so the TRUE below, passed up through _BuildMainContainer to BuildTree, means
    // that all steps succeeded.
    if (!Util::KP::CreateButton(&m_pPlayerContainer))
        return FALSE;
    CUIElementScope player(m_pPlayerContainer, m_pPlayerWrapper);
    m_pPlayerContainer->SetContainerOption(1);
    Name(m_pPlayerContainer, u"PlayerContainer");
    return TRUE;
}

} // namespace ui
