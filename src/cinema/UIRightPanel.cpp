/*
 * Builds the side panel's tree: three wrappers over the same area, the third of which holds the
 * local player's panel with window buttons, a tab strip and the play list. BuildTree works from
 * the outside in and keeps the elements in members, which serve as parents for the next level,
 * while ListButton gives the three buttons above the list their shared look. The first failed
 * creation ends the build with FALSE. The destructor lets go of the members in the reverse of the
 * build order.
 */
#include "cinema/UIRightPanel.h"

#include "toolkit/CtrlLayoutSteps.h"

#include <memory>

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

// Releases children before their parents, so a new member needs its place both here and in
// BuildTree. CComPtr's Release does nothing on an empty pointer and clears a filled one, so a
// partly built tree is handled as well, and the member destructors that run afterwards find
// nothing left to release.
UIRightPanel::~UIRightPanel()
{
    m_pMoreList.Release();
    m_pWatchHistory.Release();
    m_pBtnClear.Release();
    m_pBtnPlayMode.Release();
    m_pBtnAdd.Release();
    m_pStaticTotal.Release();
    m_pPlayList.Release();
    m_pLocalContent.Release();
    m_pBtnPlayList.Release();
    m_pTabList.Release();
    m_pBtnClose.Release();
    m_pBtnMaximize.Release();
    m_pBtnMinimize.Release();
    m_pControlbarFrame.Release();
    m_pLocalControlbar.Release();
    m_pLocalPanel.Release();
    m_pLocalWrapper.Release();
    m_pCBWrapper.Release();
    m_pBrowserWrapper.Release();
    m_pRightPanel.Release();
}

namespace {

// nRight is the distance from the right edge, as the button is anchored top right. The callers
// pass 92, 56 and 20, so the buttons stand 36 apart; one more to the left would take 92 + 36 =
// 128. The pressed look reuses the hover image.
void ListButton(IKPButton* p, LPCWSTR pszTip, LONG nRight, LPCWSTR pszNormal, LPCWSTR pszHover)
{
    SetAnchorName(p, u"TOPRIGHT");
    AutoSize(p);
    Hand(p);
    p->SetEnabled(1);
    Tip(p, pszTip);
    p->SetMargin(0, 5, nRight, 0);
    ButtonImages(p, pszNormal, pszHover, pszHover);
}

} // namespace

BOOL UIRightPanel::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreateFrame(&m_pRightPanel))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pRightPanel.p);
    CUIElementScope root(m_pRightPanel, pParent);
    m_pRightPanel->SetContainerOption(1);
    Name(m_pRightPanel, u"RightPanel");

    // std::addressof is needed because CComPtr's own operator& returns the address of the raw
    // pointer inside, while the loop needs the address of the member itself to choose the name.
    // The &pp->p below then takes the raw slot, which must be null at this point, since an old
    // value would be overwritten without a release.
    for (CComPtr<IKPFrame>* pp : {std::addressof(m_pBrowserWrapper), std::addressof(m_pCBWrapper)}) {
        if (!Util::KP::CreateFrame(&pp->p))
            return FALSE;
        CUIElementScope s(*pp, m_pRightPanel);
        SetAnchorName(*pp, u"TOPLEFT,BOTTOMRIGHT");
        Name(*pp, pp == std::addressof(m_pBrowserWrapper) ? u"RightPanelBrowserFrameWrapper"
                                                          : u"RightPanelCBFrameWrapper");
    }

    if (!Util::KP::CreateFrame(&m_pLocalWrapper))
        return FALSE;
    CUIElementScope wrapper(m_pLocalWrapper, m_pRightPanel);
    SetAnchorName(m_pLocalWrapper, u"TOPLEFT,BOTTOMRIGHT");
    // Covers the same area as the two wrappers above, which are not hidden here. All that follows
    // is built under this one and so stays out of sight until it is shown.
    m_pLocalWrapper->SetHidden(1);
    Name(m_pLocalWrapper, u"LoacalPlayerPanelWrapper");

    if (!Util::KP::CreateDockPanel(&m_pLocalPanel))
        return FALSE;
    CUIElementScope local(m_pLocalPanel, m_pLocalWrapper);
    m_pLocalPanel->SetContainerOption(1);
    Background(m_pLocalPanel, 0xFF26262B);
    Name(m_pLocalPanel, u"LoacalPlayerPanel");

    // The five members are passed by position: bar, inner frame, minimise, maximise, close.
    if (!BuildWindowButtonBar(
            m_pLocalPanel, u"RightPanelLocalFrameControlbar", 0xFF26262B, AnonymousName(u"Frame").c_str(),
            {m_pLocalControlbar, m_pControlbarFrame, m_pBtnMinimize, m_pBtnMaximize, m_pBtnClose}))
        return FALSE;

    if (!Util::KP::CreateFrame(&m_pTabList))
        return FALSE;
    {
        CUIElementScope tabs(m_pTabList, m_pLocalPanel, DockParams(2));
        m_pTabList->SetSize(300, 50);
        Name(m_pTabList, u"TabList");

        if (!Util::KP::CreateButton(&m_pBtnPlayList))
            return FALSE;
        CUIElementScope s(m_pBtnPlayList, m_pTabList);
        m_pBtnPlayList->SetStateCount(2);
        SetAnchorName(m_pBtnPlayList, u"LEFTCENTER");
        m_pBtnPlayList->SetSize(100, 33);
        Hand(m_pBtnPlayList);
        m_pBtnPlayList->SetText(CComBSTR(u"播放列表"), FALSE);
        m_pBtnPlayList->SetMargin(7, 0, 0, 0);
        m_pBtnPlayList->SetLookTextColor(0, 0xFFEEEEEE);
        m_pBtnPlayList->SetLookTextColor(1, 0xFFFF5C3B);
        m_pBtnPlayList->SetLookTextColor(2, 0xFFFF5C3B);
        m_pBtnPlayList->SetFont(Font(u"Microsoft YaHei", 11.0));
        // One picture serves all three checked looks, so while the tab is checked only the text
        // colour can differ between them.
        ButtonCheckedImages(m_pBtnPlayList, u"platformres:localRightList\\tabbtn_select.svg",
                            u"platformres:localRightList\\tabbtn_select.svg",
                            u"platformres:localRightList\\tabbtn_select.svg");
        Name(m_pBtnPlayList, u"btn_PlayList");
    }

    if (!Util::KP::CreateFrame(&m_pLocalContent))
        return FALSE;
    CUIElementScope content(m_pLocalContent, m_pLocalPanel, DockParams(4));
    m_pLocalContent->SetContainerOption(1);
    Name(m_pLocalContent, u"LocalPanelContent");

    if (!Util::KP::CreateFrame(&m_pPlayList))
        return FALSE;
    {
        CUIElementScope list(m_pPlayList, m_pLocalContent);
        SetAnchorName(m_pPlayList, u"TOPLEFT,BOTTOMRIGHT");
        Name(m_pPlayList, u"PlayList");

        if (!Util::KP::CreateStatic(&m_pStaticTotal))
            return FALSE;
        {
            CUIElementScope s(m_pStaticTotal, m_pPlayList);
            SetAnchorName(m_pStaticTotal, u"TOPLEFT");
            m_pStaticTotal->SetSize(100, 20);
            // The text says that there are 0 videos, which agrees with the list as built: no items
            // are added here.
            m_pStaticTotal->SetText(CComBSTR(u"共0个视频"));
            m_pStaticTotal->SetTextOptionA(1);
            m_pStaticTotal->SetTextColor(0xFFEEEEEE);
            m_pStaticTotal->SetMargin(25, 5, 0, 0);
            m_pStaticTotal->SetAutoWidth(1);
            Name(m_pStaticTotal, u"static_totalProgram");
        }
        if (!Util::KP::CreateButton(&m_pBtnAdd))
            return FALSE;
        {
            CUIElementScope s(m_pBtnAdd, m_pPlayList);
            ListButton(m_pBtnAdd, u"打开文件", 92, u"platformres:localRightList\\btn_add_normal.svg",
                       u"platformres:localRightList\\btn_add_hover.svg");
            Name(m_pBtnAdd, u"btn_AddProgram");
        }
        if (!Util::KP::CreateButton(&m_pBtnPlayMode))
            return FALSE;
        {
            CUIElementScope s(m_pBtnPlayMode, m_pPlayList);
            // Unchecked stands for playing in order, checked for repeating one video. ListButton
            // sets the unchecked tooltip and images, and the two calls after it set the checked
            // ones; a third mode would not fit this two-state button.
            m_pBtnPlayMode->SetStateCount(2);
            ListButton(m_pBtnPlayMode, u"顺序播放", 56,
                       u"platformres:localRightList\\btn_cycleorder_normal.svg",
                       u"platformres:localRightList\\btn_cycleorder_hover.svg");
            Util::KP::SetCheckedToolTip(m_pBtnPlayMode, u"单视频循环");
            ButtonCheckedImages(m_pBtnPlayMode, u"platformres:localRightList\\btn_cycleone_normal.svg",
                                u"platformres:localRightList\\btn_cycleone_hover.svg",
                                u"platformres:localRightList\\btn_cycleone_hover.svg");
            Name(m_pBtnPlayMode, u"btn_PlayMode");
        }
        if (!Util::KP::CreateButton(&m_pBtnClear))
            return FALSE;
        {
            CUIElementScope s(m_pBtnClear, m_pPlayList);
            ListButton(m_pBtnClear, u"清空", 20, u"platformres:localRightList\\btn_delete_normal.svg",
                       u"platformres:localRightList\\btn_delete_hover.svg");
            Name(m_pBtnClear, u"btn_Clear");
        }
        if (!Util::KP::CreateListCtrl(&m_pWatchHistory))
            return FALSE;
        CUIElementScope s(m_pWatchHistory, m_pPlayList);
        SetAnchorName(m_pWatchHistory, u"TOPLEFT,BOTTOMRIGHT");
        m_pWatchHistory->SetStyle(CComBSTR(u"local_watchhistory_list_ctrl"));
        // The list starts 40 below the top, clear of the count label, which ends at 5 + 20 = 25,
        // and of the buttons, which start at 5 and so have 35 units of height before they would
        // reach it.
        m_pWatchHistory->SetMargin(0, 40, 0, 0);
        Name(m_pWatchHistory, u"local_watch_history");
    }

    if (!Util::KP::CreateFrame(&m_pMoreList))
        return FALSE;
    // Has the same parent and anchors as m_pPlayList, so the two cover the same area; this one is
    // left empty and is not hidden here.
    CUIElementScope more(m_pMoreList, m_pLocalContent);
    SetAnchorName(m_pMoreList, u"TOPLEFT,BOTTOMRIGHT");
    Name(m_pMoreList, u"MoreList");
    return TRUE;
}

} // namespace ui
