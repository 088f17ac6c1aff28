/*
 * Assembles the pop-up in which the user picks a video definition. BuildTree puts one column into
 * the window and fills it from top to bottom with a title row, an advertisement strip and a stack
 * panel for the formats. TitleLine draws the short line on either side of the title text. The
 * formats panel is left empty, so its entries have to be added after the build. An element that
 * cannot be created makes BuildTree return FALSE at once, with the root already recorded.
 */
#include "controlbar/UIVideo_Format_Select_Wnd.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {

constexpr int kBottomRight = 1;
constexpr int kTopLeftRight = 15;
constexpr DWORD kTitleGrey = 0xFFCDCDCD;

// One of the two short lines beside the title.
BOOL TitleLine(IKPElement* pParent, const std::u16string& strName)
{
    CComPtr<IKPFrame> spLine;
    if (!Util::KP::CreateFrame(&spLine))
        return FALSE;
    CUIElementScope s(spLine, pParent);
    Util::KP::SetAlignment(spLine, kLeftCenter);
    // A frame one unit high with a filled background serves as the line, so no image is needed.
    // Sharing kTitleGrey with the text keeps the two in the same colour.
    spLine->SetSize(10, 1);
    Background(spLine, kTitleGrey);
    Name(spLine, strName.c_str());
    return TRUE;
}

} // namespace

UIVideo_Format_Select_Wnd::~UIVideo_Format_Select_Wnd() = default;

std::shared_ptr<UIVideo_Format_Select_Wnd> UIVideo_Format_Select_Wnd::Make()
{
    return MakeLayout<UIVideo_Format_Select_Wnd>();
}

BOOL UIVideo_Format_Select_Wnd::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPPopupWin> spWnd;
    if (!Util::KP::CreatePopupWin(&spWnd))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spWnd.p);
    CUIElementScope root(spWnd, pParent);
    spWnd->SetPosition(6, 6);
    spWnd->SetSize(215, 226);
    BackgroundImage(spWnd, u"platformres:ctrlbar_btn\\formatselWnd.svg");
    Name(spWnd, u"Video_Format_Select_Wnd");

    CComPtr<IKPStackPanel> spColumn;
    if (!Util::KP::CreateStackPanel(&spColumn))
        return FALSE;
    CUIElementScope column(spColumn, spWnd);
    Util::KP::SetAlignment(spColumn, kTopLeft);
    spColumn->SetOrientation(0);
    AutoSize(spColumn);
    // The side margins leave the column 215 - 16 - 16 = 183 units of the window's width.
    spColumn->SetMargin(16, 13, 16, 0);
    Name(spColumn, u"stackpanelCalculateSize");

    {
        CComPtr<IKPStackPanel> spTitle;
        if (!Util::KP::CreateStackPanel(&spTitle))
            return FALSE;
        CUIElementScope title(spTitle, spColumn);
        Util::KP::SetAlignment(spTitle, kTopCenter);
        spTitle->SetOrientation(1);
        AutoSize(spTitle);
        spTitle->SetMargin(0, 20, 0, 8);
        Name(spTitle, AnonymousName(u"StackPanel").c_str());

        // The row runs from left to right, so the order of creation gives line, text, line.
        if (!TitleLine(spTitle, AnonymousName(u"Frame")))
            return FALSE;
        CComPtr<IKPStatic> spText;
        if (!Util::KP::CreateStatic(&spText))
            return FALSE;
        {
            // This block closes the text's scope before the second line is created, so the scopes
            // nest just as the elements do.
            CUIElementScope s(spText, spTitle);
            Util::KP::SetAlignment(spText, kTopCenter);
            AutoSize(spText);
            spText->SetText(CComBSTR(u"清晰度"));
            spText->SetTextColor(kTitleGrey);
            spText->SetMargin(5, 0, 5, 0);
            CComPtr<IKPFont> spFont;
            // The font is optional: without it the title keeps its default look and the build goes
            // on.
            if (Util::KP::CreateFontObject(&spFont)) {
                spFont->SetSize(10.5);
                spFont->SetWeight(600);
                spText->SetFont(spFont);
            }
            Name(spText, AnonymousName(u"Static").c_str());
        }
        if (!TitleLine(spTitle, AnonymousName(u"Frame")))
            return FALSE;
    }

    {
        CComPtr<IKPFrame> spAd;
        if (!Util::KP::CreateFrame(&spAd))
            return FALSE;
        CUIElementScope ad(spAd, spColumn);
        Util::KP::SetAlignment(spAd, kTopLeftRight);
        // The width of 0 leaves the horizontal extent to the alignment, which stretches the strip
        // between the column's edges; just the height of 44 is fixed.
        spAd->SetSize(0, 44);
        Background(spAd, 0xFF383842);
        Name(spAd, u"frmFormatAd");

        {
            CComPtr<IKPStackPanel> spRow;
            if (!Util::KP::CreateStackPanel(&spRow))
                return FALSE;
            CUIElementScope row(spRow, spAd);
            // Logo and text sit in a row of their own so that they are centred in the strip as one
            // group, whatever the length of the text.
            Util::KP::SetAlignment(spRow, kCenter);
            spRow->SetOrientation(1);
            AutoSize(spRow);
            Name(spRow, AnonymousName(u"StackPanel").c_str());

            CComPtr<IKPImageStatic> spLogo;
            if (!Util::KP::CreateImageStatic(&spLogo))
                return FALSE;
            {
                CUIElementScope s(spLogo, spRow);
                Util::KP::SetAlignment(spLogo, kLeftCenter);
                spLogo->SetImage(CComBSTR(u"platformres:progress_slider\\ad_logo.png"));
                spLogo->SetSize(40, 23);
                Name(spLogo, u"imageStaticAdLogo");
            }

            CComPtr<IKPStatic> spText;
            if (!Util::KP::CreateStatic(&spText))
                return FALSE;
            CUIElementScope s(spText, spRow);
            Util::KP::SetAlignment(spText, kCenter);
            AutoSize(spText);
            spText->SetText(CComBSTR(u"这里要加一条广告？是"));
            // The text sizes itself, but to no more than 90 units wide. With the logo's 40 and the
            // margin of 6 the row reaches at most 136, which fits into the column's 183.
            spText->SetMaxSize(90, 0);
            spText->SetMargin(6, 0, 0, 0);
            spText->SetTextColor(0xFFCCCCCC);
            Name(spText, u"staticAdText");
        }

        CComPtr<IKPImageStatic> spIcon;
        if (!Util::KP::CreateImageStatic(&spIcon))
            return FALSE;
        // The icon's parent is the strip and not the row, so it stays in the bottom right corner
        // and does not shift the centred group.
        CUIElementScope s(spIcon, spAd);
        Util::KP::SetAlignment(spIcon, kBottomRight);
        spIcon->SetImage(CComBSTR(u"platformres:progress_slider\\ad_icon.png"));
        AutoSize(spIcon);
        spIcon->SetMargin(0, 0, 1, 1);
        Name(spIcon, u"imageStaticAdIcon");
    }

    CComPtr<IKPStackPanel> spFormats;
    if (!Util::KP::CreateStackPanel(&spFormats))
        return FALSE;
    CUIElementScope formats(spFormats, spColumn);
    Util::KP::SetAlignment(spFormats, kTopCenter);
    spFormats->SetOrientation(0);
    // The panel takes its size from its entries, and the column around it is sized in the same
    // way, so both grow as formats are added. The window keeps its fixed 215 by 226.
    AutoSize(spFormats);
    Name(spFormats, u"stackpanelFormats");
    return TRUE;
}

} // namespace ui
