/*
 * Builds the element tree of the bottom control window from the outside in: the window, the
 * control bar, the slider holder, then a frame that holds a left and a right stack panel. An
 * element is created straight into its public member, gets a CUIElementScope that ties it to its
 * parent, and only then receives its look and name. The plain picture buttons come from two
 * constant tables walked by one helper, while the time text and the definition button are built by
 * hand between them. The first creation that fails ends the build with FALSE, and what was built
 * up to then stays in the members.
 */
#include "cinema/ctrlbar/UICtrlWndBottom.h"

#include "toolkit/CtrlLayoutSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::ctrlsteps;

namespace {

// The two-state buttons of the bar's left panel (stop, play).
void LeftButton(IKPButton* p, LPCWSTR pszTip)
{
    SetAnchorName(p, u"LEFTCENTER");
    Hand(p);
    // Set here for both left buttons; BuildButton sets the same count again, since both rows of
    // kLeftButtons carry checked pictures.
    p->SetStateCount(2);
    Tip(p, pszTip);
    p->SetIntOptionB(100);
    // The order is left, top, right, bottom. Left buttons keep their gap of 24 on the left, right
    // ones a gap of 16 on the right; the bottom 14 is shared with the time text and the definition
    // button, so change it in all four places or the row no longer lines up.
    p->SetMargin(24, 0, 0, 14);
    AutoSize(p);
}

// The bar's small text face (time, quality button).
CComPtr<IKPFont> BarFont()
{
    CComPtr<IKPFont> spFont = Font(u"Tahoma", 9.0);
    if (spFont)
        spFont->SetFontOption(0);
    // May be null. Callers test it and then leave the element's font as it was.
    return spFont;
}

// Has the same signature as LeftButton so that either can stand in BarButton::look. A null tip is
// skipped here, while LeftButton hands its tip on unchecked, so a row using LeftButton should
// carry a text.
void RightButton(IKPButton* p, LPCWSTR pszTip)
{
    SetAnchorName(p, u"CENTER");
    Hand(p);
    if (pszTip)
        Tip(p, pszTip);
    AutoSize(p);
    p->SetMargin(0, 0, 16, 14);
    p->SetPairOptionB(0, 0);
}

// The bar's button panels: a row sized by its children, 8 apart.
void PanelLook(IKPStackPanel* p, LPCWSTR pszAnchor, LPCWSTR pszName)
{
    SetAnchorName(p, pszAnchor);
    p->SetOrientation(1);
    AutoSize(p);
    p->SetIntOption(8);
    Name(p, pszName);
}

// One picture button of the bar: its panel's look, then its own tips, pictures
// and name. A button with checked pictures has two states.
struct BarButton
{
    // A pointer to member, not to a button: the table is constant and shared, and BuildButton
    // binds it to the bar it is given. This is why the button fields of the class have to stay
    // public.
    CComPtr<IKPButton> UICtrlWndBottom::*pButton;
    void (*look)(IKPButton*, LPCWSTR);
    LPCWSTR pszTip, pszCheckedTip;
    bool bHidden;
    // The first entry of checkedImages decides for the whole set: null there, as the initialiser
    // {} gives, means a one-look button and the other two are not read.
    LPCWSTR images[3], checkedImages[3];
    LPCWSTR pszName;
};

// Row order is creation order in the panel, so stop comes before play. Stop starts hidden.
const BarButton kLeftButtons[] = {
    {&UICtrlWndBottom::m_pBtnStop,
     LeftButton,
     u"停止",
     nullptr,
     true,
     {u"platformres:ctrl_btn2\\btn_stop_normal.svg", u"platformres:ctrl_btn2\\btn_stop_hover.svg",
      u"platformres:ctrl_btn2\\btn_stop_click.svg"},
     {u"platformres:ctrl_btn2\\pelto_btn_stop_nor.svg", u"platformres:ctrl_btn2\\pelto_btn_stop_hover.svg",
      u"platformres:ctrl_btn2\\pelto_btn_stop_click.svg"},
     u"Btn_Stop"},
    {&UICtrlWndBottom::m_pBtnPlay,
     LeftButton,
     u"播放",
     u"暂停",
     false,
     {u"platformres:ctrl_btn2\\btn_play_normal.svg", u"platformres:ctrl_btn2\\btn_play_hover.svg",
      u"platformres:ctrl_btn2\\btn_play_down.svg"},
     {u"platformres:ctrl_btn2\\btn_pause_normal.svg", u"platformres:ctrl_btn2\\btn_pause_hover.svg",
      u"platformres:ctrl_btn2\\btn_pause_down.svg"},
     u"Btn_Play"},
};

// These rows follow the definition button, which BuildTree creates first in the same panel.
// Settings has no checked pictures and so gets no state count; volume has checked pictures but no
// checked tip; full screen has both.
const BarButton kRightButtons[] = {
    {&UICtrlWndBottom::m_pBtnPlayConfig,
     RightButton,
     u"播放设置",
     nullptr,
     true,
     {u"platformres:ctrlbar_btn\\play_config_normal.svg",
      u"platformres:ctrlbar_btn\\play_config_select_hover.svg",
      u"platformres:ctrlbar_btn\\play_config_select_hover.svg"},
     {},
     u"Btn_PlayConfig"},
    {&UICtrlWndBottom::m_pBtnVolume,
     RightButton,
     u"音量",
     nullptr,
     false,
     {u"platformres:ctrlbar_btn\\btn_volume2_normal.svg", u"platformres:ctrlbar_btn\\btn_volume2_hover.svg",
      u"platformres:ctrlbar_btn\\btn_volume2_click.svg"},
     {u"platformres:ctrlbar_btn\\btn_mute2_normal.svg", u"platformres:ctrlbar_btn\\btn_mute2_hover.svg",
      u"platformres:ctrlbar_btn\\btn_mute2_click.svg"},
     u"btnVolume"},
    {&UICtrlWndBottom::m_pBtnFullScreen,
     RightButton,
     u"全屏",
     u"取消全屏",
     false,
     {u"platformres:ctrlbar_btn\\fullscreen_normal_big.svg",
      u"platformres:ctrlbar_btn\\fullscreen_hover_big.svg",
      u"platformres:ctrlbar_btn\\fullscreen_down_big.svg"},
     {u"platformres:ctrlbar_btn\\fullscreen_selected_normal_big.svg",
      u"platformres:ctrlbar_btn\\fullscreen_selected_hover_big.svg",
      u"platformres:ctrlbar_btn\\fullscreen_selected_down_big.svg"},
     u"btnFullScreen"},
};

// Turns one table row into a button under pPanel. The common look runs first and the row's own
// settings after it. For the settings row that means: RightButton look, hidden, no checked tip, no
// state count, normal pictures, name. FALSE means the button could not be created, and the caller
// then gives up the whole tree.
BOOL BuildButton(UICtrlWndBottom& bar, IKPElement* pPanel, const BarButton& b)
{
    // A reference, so the creation call fills the window's own member and not a local copy.
    CComPtr<IKPButton>& sp = bar.*b.pButton;
    if (!Util::KP::CreateButton(&sp))
        return FALSE;
    CUIElementScope s(sp, pPanel);
    b.look(sp, b.pszTip);
    if (b.bHidden)
        sp->SetHidden(1);
    if (b.pszCheckedTip)
        Util::KP::SetCheckedToolTip(sp, b.pszCheckedTip);
    // The second state is declared before its pictures are handed over below; both steps hang on
    // the same test, so a button cannot get one without the other.
    if (b.checkedImages[0])
        sp->SetStateCount(2);
    ButtonImages(sp, b.images[0], b.images[1], b.images[2]);
    if (b.checkedImages[0])
        ButtonCheckedImages(sp, b.checkedImages[0], b.checkedImages[1], b.checkedImages[2]);
    Name(sp, b.pszName);
    return TRUE;
}

} // namespace

// Scopes opened at function level (root, bar, frame, right) last until the return and close in
// reverse order, children before parents. Elements that take no further children after their
// section have their scope in a block of its own, so it is closed before the next sibling is
// opened.
BOOL UICtrlWndBottom::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreatePopupWin(&m_pWnd))
        return FALSE;
    // Set as soon as the window exists, so m_pRoot already refers to it if a later creation fails.
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    OverlayPopup(m_pWnd, 1000, 60, u"platformres:ctrl_btn2\\ctrlBottomShadow.gft");
    Name(m_pWnd, u"CtrlWndBottom");

    if (!Util::KP::CreateFrame(&m_pCtrlBar))
        return FALSE;
    CUIElementScope bar(m_pCtrlBar, m_pWnd);
    m_pCtrlBar->SetContainerOption(1);
    m_pCtrlBar->SetMargin(0, 0, 0, 0);
    Name(m_pCtrlBar, u"frm_mainPlayerCtrlBar");

    if (!Util::KP::CreateFrame(&m_pSliderBarContainer))
        return FALSE;
    {
        CUIElementScope s(m_pSliderBarContainer, m_pCtrlBar);
        SetAnchorName(m_pSliderBarContainer, u"TOPLEFT,RIGHT");
        // The anchor names both the left and the right side, and the width is passed as 0; only
        // the height is a real measure.
        m_pSliderBarContainer->SetSize(0, 27);
        m_pSliderBarContainer->SetMargin(0, 0, 0, 0);
        Name(m_pSliderBarContainer, u"Frame_NormalProgressSliderBarContainer");

        if (!Util::KP::CreateFrame(&m_pSliderBar))
            return FALSE;
        CUIElementScope t(m_pSliderBar, m_pSliderBarContainer);
        SetAnchorName(m_pSliderBar, u"BOTTOMLEFT,RIGHT");
        // The negative side margins let the slider bar reach 14 past its holder on the left and on
        // the right.
        m_pSliderBar->SetMargin(-14, -1, -14, 0);
        m_pSliderBar->SetSize(0, 27);
        Name(m_pSliderBar, u"Frame_NormalProgressSliderBar");
    }

    if (!Util::KP::CreateFrame(&m_pCtrlBarFrame))
        return FALSE;
    CUIElementScope frame(m_pCtrlBarFrame, m_pCtrlBar);
    SetAnchorName(m_pCtrlBarFrame, u"TOPLEFT,BOTTOMRIGHT");
    // The top margin of 14 is less than the slider holder's height of 27, so the two overlap by
    // 13. Changing either number moves the buttons against the slider.
    m_pCtrlBarFrame->SetMargin(0, 14, 0, 0);
    m_pCtrlBarFrame->SetLayoutOption(0);
    Name(m_pCtrlBarFrame, u"ctrlbar_frame");

    if (!Util::KP::CreateStackPanel(&m_pLeftPanel))
        return FALSE;
    {
        CUIElementScope left(m_pLeftPanel, m_pCtrlBarFrame);
        PanelLook(m_pLeftPanel, u"LEFTCENTER", u"LeftPanel");

        // Runs before the time text is created, which puts the text after stop and play in the
        // row.
        for (const BarButton& b : kLeftButtons)
            if (!BuildButton(*this, m_pLeftPanel, b))
                return FALSE;
        if (!Util::KP::CreateStatic(&m_pStaticTime))
            return FALSE;
        CUIElementScope s(m_pStaticTime, m_pLeftPanel);
        SetAnchorName(m_pStaticTime, u"LEFTCENTER");
        m_pStaticTime->SetTextColor(0xFFFFFFFF);
        AutoSize(m_pStaticTime);
        m_pStaticTime->SetLayoutOption(1);
        m_pStaticTime->SetMargin(20, 0, 0, 14);
        if (CComPtr<IKPFont> spFont = BarFont())
            m_pStaticTime->SetFont(spFont);
        Name(m_pStaticTime, u"static_time");
    }

    if (!Util::KP::CreateStackPanel(&m_pRightPanel))
        return FALSE;
    CUIElementScope right(m_pRightPanel, m_pCtrlBarFrame);
    PanelLook(m_pRightPanel, u"RIGHTCENTER", u"RightPanel");

    // Built by hand because a BarButton row has no place for a caption, text colours, a font or
    // the disabled state. It comes ahead of the table loop so that it is the first child of the
    // right panel.
    if (!Util::KP::CreateButton(&m_pBtnVideoFormat))
        return FALSE;
    {
        CUIElementScope s(m_pBtnVideoFormat, m_pRightPanel);
        SetAnchorName(m_pBtnVideoFormat, u"CENTER");
        m_pBtnVideoFormat->SetText(CComBSTR(u"画质"), FALSE);
        // The text colour is kept per look, so the same opaque white has to be set for indexes 0
        // to 2.
        for (LONG nLook = 0; nLook < 3; ++nLook)
            m_pBtnVideoFormat->SetLookTextColor(nLook, 0xFFFFFFFF);
        if (CComPtr<IKPFont> spFont = BarFont())
            m_pBtnVideoFormat->SetFont(spFont);
        Hand(m_pBtnVideoFormat);
        AutoSize(m_pBtnVideoFormat);
        m_pBtnVideoFormat->SetMargin(0, 0, 16, 14);
        m_pBtnVideoFormat->SetPairOptionB(0, 0);
        // Disabled and hidden are separate flags; code that brings this button into use has to
        // change both.
        m_pBtnVideoFormat->SetEnabled(0);
        m_pBtnVideoFormat->SetHidden(1);
        m_pBtnVideoFormat->SetPairOptionA(0, 0);
        ButtonImages(m_pBtnVideoFormat, u"platformres:ctrlbar_btn\\PlayerBtn_normal.svg",
                     u"platformres:ctrlbar_btn\\PlayerBtn_hover.svg",
                     u"platformres:ctrlbar_btn\\PlayerBtn_hover.svg");
        Name(m_pBtnVideoFormat, u"Btn_Video_Format");
    }
    for (const BarButton& b : kRightButtons)
        if (!BuildButton(*this, m_pRightPanel, b))
            return FALSE;
    return TRUE;
}

} // namespace ui
