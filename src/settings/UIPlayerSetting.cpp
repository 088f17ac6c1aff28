/*
 * Builds the settings popup that surrounds the pages: a window, a shadow frame, a root frame, and
 * in it a title bar above an empty container. One BuildTree serves both players, with
 * m_bHighQuality choosing the window's size and name, the bottom margin and the title's font size.
 * The elements nest through scope objects, each given its element and the parent, so a parent has
 * to exist before its children are made.
 */
#include "settings/UIPlayerSetting.h"

#include "settings/SettingSectionSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::settingsteps;

UIPlayerSetting::~UIPlayerSetting() = default;
UIPlayerSettingHighQuality::~UIPlayerSettingHighQuality() = default;

std::shared_ptr<UIPlayerSetting> UIPlayerSetting::Make()
{
    return MakeLayout<UIPlayerSetting>();
}

std::shared_ptr<UIPlayerSettingHighQuality> UIPlayerSettingHighQuality::Make()
{
    return MakeLayout<UIPlayerSettingHighQuality>();
}

BOOL UIPlayerSetting::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPPopupWin> spWnd;
    if (!Util::KP::CreatePopupWin(&spWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    CUIElementScope wnd(spWnd, pParent);
    if (m_bHighQuality)
        spWnd->SetSize(445, 370);
    else
        spWnd->SetSize(340, 390);
    BackgroundImage(spWnd, u"platformres:ctrlbar_btn\\wndVolume.gft");
    Name(spWnd, m_bHighQuality ? u"PlayerSettingHighQuality" : u"PlayerSetting");

    CComPtr<IKPFrame> spShadow;
    if (!Util::KP::CreateFrame(&spShadow))
        return FALSE;
    CUIElementScope shadow(spShadow, spWnd);
    SetAnchorText(spShadow, u"TOPLEFT,BOTTOMRIGHT");
    // The margins of the nested frames add up. The normal window is 340 wide and loses 10 on each
    // side here and 20 on each side in root, which leaves 280 for the content; the high-quality
    // one keeps 385 of its 445.
    spShadow->SetMargin(10, 10, 10, m_bHighQuality ? 0 : 15);
    Name(spShadow, u"shadow");

    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    CUIElementScope root(spRoot, spShadow);
    SetAnchorText(spRoot, u"TOPLEFT,BOTTOMRIGHT");
    spRoot->SetMargin(20, 0, 20, 0);
    Name(spRoot, u"root");

    {
        CComPtr<IKPFrame> spTitle;
        if (!Util::KP::CreateFrame(&spTitle))
            return FALSE;
        CUIElementScope title(spTitle, spRoot);
        spTitle->SetSize(0, 40);
        SetAnchorText(spTitle, u"TOPLEFT,RIGHT");
        Name(spTitle, u"frmTitle");

        CComPtr<IKPButton> spReturn;
        if (!Util::KP::CreateButton(&spReturn))
            return FALSE;
        {
            // The inner block ends this scope before the next sibling is created, so the button's
            // scope never encloses the title text.
            CUIElementScope s(spReturn, spTitle);
            spReturn->SetSize(12, 12);
            SetAnchorText(spReturn, u"LEFTCENTER");
            Util::KP::SetCursor(spReturn, kCursorHand);
            ButtonImages(spReturn, Res(u"left_arrow_normal.svg").c_str(),
                         Res(u"left_arrow_hover.svg").c_str(), Res(u"left_arrow_click.svg").c_str());
            Name(spReturn, u"btnReturn");
        }

        CComPtr<IKPStatic> spText;
        if (!Util::KP::CreateStatic(&spText))
            return FALSE;
        {
            CUIElementScope s(spText, spTitle);
            AutoSize(spText);
            SetAnchorText(spText, u"CENTER");
            // Filler text, the Chinese word for "title".
            spText->SetText(CComBSTR(u"标题"));
            spText->SetTextColor(0xFFFFFFFF);
            CComPtr<IKPFont> spFont;
            // The font is optional: if it can't be created, the title stays without it and the
            // build goes on.
            if (Util::KP::CreateFontObject(&spFont)) {
                spFont->SetSize(m_bHighQuality ? 14.0 : 11.0);
                spFont->SetWeight(500);
                spText->SetFont(spFont);
            }
            Name(spText, u"staticTitle");
        }

        CComPtr<IKPButton> spReset;
        if (!Util::KP::CreateButton(&spReset))
            return FALSE;
        {
            CUIElementScope s(spReset, spTitle);
            spReset->SetSize(104, 16);
            SetAnchorText(spReset, u"RIGHTCENTER");
            Util::KP::SetCursor(spReset, kCursorHand);
            spReset->SetText(CComBSTR(u"恢复默认设置"), 0);
            spReset->SetLookTextColor(0, 0xFFFFFFFF);
            // Looks 1 and 2 share one colour, so only the icon can tell them apart.
            spReset->SetLookTextColor(1, 0xFFFF5C38);
            spReset->SetLookTextColor(2, 0xFFFF5C38);
            ButtonIcons(spReset, Res(u"restore-icon-normal.svg").c_str(),
                        Res(u"restore-icon-hover.svg").c_str(), Res(u"restore-icon-click.svg").c_str());
            Name(spReset, u"btnReset");
        }

        CComPtr<IKPFrame> spLine;
        if (!Util::KP::CreateFrame(&spLine))
            return FALSE;
        CUIElementScope s(spLine, spTitle);
        spLine->SetSize(0, 2);
        SetAnchorText(spLine, u"BOTTOMLEFT,RIGHT");
        Background(spLine, 0xFF4B4B55);
        Name(spLine, AnonymousName(u"Frame").c_str());
    }

    CComPtr<IKPFrame> spContainer;
    if (!Util::KP::CreateFrame(&spContainer))
        return FALSE;
    CUIElementScope container(spContainer, spRoot);
    SetAnchorText(spContainer, u"TOPLEFT,BOTTOMRIGHT");
    // The title bar is 40 high, so a top margin of 45 starts the container 5 below it. A taller
    // title bar needs a larger margin here, or the two overlap.
    spContainer->SetMargin(0, 45, 0, 0);
    Name(spContainer, u"frmSettingContainer");
    return TRUE;
}

} // namespace ui
