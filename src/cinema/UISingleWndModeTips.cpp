/*
 * Builds a 296 by 46 pop-up with one line of text and a close button. One BuildTree serves both
 * classes: the flag m_bForPlayer, fixed by the constructor, picks the window's name, the text and
 * the close button's images. The Make functions differ only in the type they pass to MakeLayout.
 */
#include "cinema/UISingleWndModeTips.h"

#include "toolkit/CtrlLayoutSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

// The button's reference is released before that of the window it sits in.
UISingleWndModeTips::~UISingleWndModeTips()
{
    m_pBtnClose.Release();
    m_pWnd.Release();
}

std::shared_ptr<UISingleWndModeTips> UISingleWndModeTips::Make()
{
    return MakeLayout<UISingleWndModeTips>();
}

std::shared_ptr<UISingleWndModeTipsForPlayer> UISingleWndModeTipsForPlayer::Make()
{
    // The derived constructor passes TRUE to the base, so the shared BuildTree takes its player
    // branch without an override.
    return MakeLayout<UISingleWndModeTipsForPlayer>();
}

BOOL UISingleWndModeTips::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreatePopupWin(&m_pWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    OverlayPopup(m_pWnd, 296, 46, u"platformres:mainwindow\\SingleWnd_Tips.svg");
    m_pWnd->SetWindowOption(1);
    Name(m_pWnd, m_bForPlayer ? u"SingleWndModeTipsForPlayer" : u"SingleWndModeTips");

    CComPtr<IKPStatic> spLabel;
    if (!Util::KP::CreateStatic(&spLabel))
        return FALSE;
    {
        CUIElementScope s(spLabel, m_pWnd);
        SetAnchorName(spLabel, u"CENTER");
        AutoSize(spLabel);
        spLabel->SetMargin(10, -4, 0, 0);
        // The player's bubble offers to open the main window, the other one offers to open the
        // player.
        spLabel->SetText(CComBSTR(m_bForPlayer ? u"已切换单窗口模式 点击这里打开主界面"
                                               : u"已切换单窗口模式 点击这里打开播放器"));
        spLabel->SetTextColor(0xFFFFFFFF);
        spLabel->SetTextOptionA(1);
        spLabel->SetLayoutOption(1);
        spLabel->SetFont(Font(u"Microsoft YaHei", 9.0));
        // No member refers to the label, so it gets a name made by AnonymousName instead of a
        // fixed one like the close button's.
        Name(spLabel, AnonymousName(u"Static").c_str());
    }

    if (!Util::KP::CreateButton(&m_pBtnClose))
        return FALSE;
    CUIElementScope s(m_pBtnClose, m_pWnd);
    SetAnchorName(m_pBtnClose, u"RIGHTCENTER");
    m_pBtnClose->SetSize(9, 9);
    Hand(m_pBtnClose);
    m_pBtnClose->SetMargin(0, 0, 20, 4);
    if (m_bForPlayer)
        ButtonImages(m_pBtnClose, u"platformres:mainwindow\\SingleWnd_close_normal.png",
                     u"platformres:mainwindow\\SingleWnd_close_hover.png",
                     u"platformres:mainwindow\\SingleWnd_close_click.png");
    else
        ButtonImages(m_pBtnClose, u"platformres:mainwindow\\SingleWnd_close_normal.svg",
                     u"platformres:mainwindow\\SingleWnd_close_hover.svg",
                     u"platformres:mainwindow\\SingleWnd_close_click.svg");
    Name(m_pBtnClose, u"btn_close");
    return TRUE;
}

} // namespace ui
