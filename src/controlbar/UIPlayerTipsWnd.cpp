/*
 * Lays out a tips pop-up as a single row: the tips text, a speed indicator, two action buttons and
 * a close button. BuildTree makes the window, a frame and the row panel, then hands the panel to
 * BuildSpeedFrame and BuildButtons, which append their elements to it. The window, the panel and
 * the tips text are kept in public members for use after the build; the rest can be told apart by
 * name. The speed indicator and the action buttons start hidden, so a new layout shows just the
 * text and the close button.
 */
#include "controlbar/UIPlayerTipsWnd.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {

// The pointer is tested here so that the build steps can call this without a check of their own.
void SetAnchorText(IKPFrame* p, LPCWSTR pszAnchor)
{
    if (p)
        p->SetAnchor(CComBSTR(pszAnchor));
}

void Hand(IKPFrame* p)
{
    if (p)
        p->SetCursor(CComBSTR(u"hand"));
}

} // namespace

// References are given up from the inside out: the text, then the panel that holds it, then the
// window.
UIPlayerTipsWnd::~UIPlayerTipsWnd()
{
    m_pLinkTips.Release();
    m_pPanel.Release();
    m_pWnd.Release();
}

std::shared_ptr<UIPlayerTipsWnd> UIPlayerTipsWnd::Make()
{
    return MakeLayout<UIPlayerTipsWnd>();
}

BOOL UIPlayerTipsWnd::BuildTree(IKPElement* pParent)
{
    if (!Util::KP::CreatePopupWin(&m_pWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(m_pWnd.p);
    CUIElementScope root(m_pWnd, pParent);
    m_pWnd->SetOption94(1);
    m_pWnd->SetOption301(1);
    Name(m_pWnd, u"PlayerTipsWnd");

    CComPtr<IKPFrame> spFrame;
    if (!Util::KP::CreateFrame(&spFrame))
        return FALSE;
    CUIElementScope frame(spFrame, m_pWnd);
    spFrame->SetOption143(1);
    spFrame->SetPadding(0, 0, -1, 0);
    Name(spFrame, AnonymousName(u"Frame").c_str());

    if (!Util::KP::CreateStackPanel(&m_pPanel))
        return FALSE;
    CUIElementScope panel(m_pPanel, spFrame);
    m_pPanel->SetOrientation(1);
    AutoSize(m_pPanel);
    Background(m_pPanel, 0xFF2A2A2A);
    m_pPanel->SetAlpha(250);
    Name(m_pPanel, u"stackpanelElems");

    if (!Util::KP::CreateRichStatic(&m_pLinkTips))
        return FALSE;
    {
        CUIElementScope s(m_pLinkTips, m_pPanel);
        SetAnchorText(m_pLinkTips, u"LEFTCENTER");
        AutoSize(m_pLinkTips);
        m_pLinkTips->SetMargin(14, 3, 14, 5);
        m_pLinkTips->SetOption290(1);
        m_pLinkTips->SetTextColor(0xFFEEEEEE);
        Name(m_pLinkTips, u"linkTips");
    }
    // The locals outlive the return expression, so the scopes of the window, frame and panel are
    // still open while the helpers add to the panel. The order of the calls is the order in the
    // row, and if the speed frame fails the buttons are not attempted.
    return BuildSpeedFrame(m_pPanel) && BuildButtons(m_pPanel);
}

BOOL UIPlayerTipsWnd::BuildSpeedFrame(IKPElement* pPanel)
{
    CComPtr<IKPFrame> spSpeed;
    if (!Util::KP::CreateFrame(&spSpeed))
        return FALSE;
    CUIElementScope speed(spSpeed, pPanel);
    SetAnchorText(spSpeed, u"CENTER");
    AutoSize(spSpeed);
    // Just this outer frame is hidden. The icon and the hint inside carry no hidden flag of their
    // own.
    spSpeed->SetHidden(1);
    Name(spSpeed, u"frm_multispeed_playing");

    CComPtr<IKPPicture> spIcon;
    if (!Util::KP::CreatePicture(&spIcon))
        return FALSE;
    {
        CUIElementScope s(spIcon, spSpeed);
        SetAnchorText(spIcon, u"LEFTCENTER");
        spIcon->SetSize(34, 13);
        spIcon->SetMargin(0, 0, 8, 0);
        spIcon->SetPicture(CComBSTR(u"sysres:Common/playspeed.webp"));
        Name(spIcon, u"playspeed");
    }

    CComPtr<IKPFrame> spHint;
    if (!Util::KP::CreateFrame(&spHint))
        return FALSE;
    CUIElementScope hint(spHint, spSpeed);
    SetAnchorText(spHint, u"CENTER");
    AutoSize(spHint);
    // The left margin of 42 clears the icon, which is 34 wide with a right margin of 8. A change
    // to the icon's size has to be carried over here, or the hint will overlap it or drift away.
    spHint->SetMargin(42, 0, 16, 0);
    Name(spHint, u"frm_firstusehotkey_playspeed");

    CComPtr<IKPImageStatic> spBorder;
    if (!Util::KP::CreateImageStatic(&spBorder))
        return FALSE;
    {
        // An image one unit wide serves as the divider at the left edge of the hint; the tip
        // beside it starts 8 units in, which keeps the two apart.
        CUIElementScope s(spBorder, spHint);
        SetAnchorText(spBorder, u"LEFTCENTER");
        spBorder->SetSize(1, 12);
        BackgroundImage(spBorder, u"sysres:Common/gap.png");
        Name(spBorder, u"imageborder");
    }

    CComPtr<IKPStatic> spTip;
    if (!Util::KP::CreateStatic(&spTip))
        return FALSE;
    CUIElementScope s(spTip, spHint);
    SetAnchorText(spTip, u"LEFTCENTER");
    spTip->SetSize(154, 22);
    spTip->SetMargin(8, 0, 0, 0);
    spTip->SetText(CComBSTR(u"可在设置中选择长按倍速"));
    spTip->SetTextColor(0xFFFFFFFF);
    spTip->SetFont(Font(u"Microsoft YaHei", 10.5, 400));
    Name(spTip, u"multispeedtip");
    return TRUE;
}

BOOL UIPlayerTipsWnd::BuildButtons(IKPElement* pPanel)
{
    // The two action buttons differ in name alone. They get no caption here and stay hidden until
    // something fills and shows them.
    for (LPCWSTR pszName : {u"btn1", u"btn2"}) {
        CComPtr<IKPButton> spBtn;
        if (!Util::KP::CreateButton(&spBtn))
            return FALSE;
        CUIElementScope s(spBtn, pPanel);
        SetAnchorText(spBtn, u"LEFTCENTER");
        AutoSize(spBtn);
        spBtn->SetMargin(0, 5, 5, 3);
        spBtn->SetHidden(1);
        // The three looks get the same colour, so the text does not change colour between them.
        for (LONG nLook : {0, 1, 2})
            spBtn->SetLookTextColor(nLook, 0xFFFF5C38);
        Hand(spBtn);
        CComPtr<IKPFont> spFont;
        // A font that cannot be created does not stop the build, unlike a missing button; the
        // button then keeps the font it has.
        if (Util::KP::CreateFontObject(&spFont)) {
            spFont->SetOption67(1);
            spBtn->SetFont(spFont);
        }
        Name(spBtn, pszName);
    }

    // Added last to stand at the end of the row, and not hidden, unlike the two buttons before it.
    CComPtr<IKPButton> spClose;
    if (!Util::KP::CreateButton(&spClose))
        return FALSE;
    CUIElementScope s(spClose, pPanel);
    SetAnchorText(spClose, u"LEFTCENTER");
    AutoSize(spClose);
    spClose->SetMargin(0, 6, 10, 4);
    Hand(spClose);
    ButtonImages(spClose, u"platformres:player_wnd\\close_normal.svg",
                 u"platformres:player_wnd\\close_hover.svg", u"platformres:player_wnd\\close_click.svg");
    Name(spClose, u"btnClose");
    return TRUE;
}

} // namespace ui
