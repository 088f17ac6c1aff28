/*
 * Builds the bullet-comment page as a stack of rows: the show-type buttons, four sliders with a
 * title and a value text each, and the colour switch. The helpers each make one element and close
 * it on return, so the elements of a row become siblings. BuildTree calls them from top to bottom,
 * reusing spRow for each new row, and gives up with FALSE at the first failure.
 */
#include "settings/UIFrmDanmu.h"

#include "settings/SettingSectionSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::settingsteps;

namespace {

constexpr DWORD kTitleColour = 0xFFEEEEEE;
constexpr DWORD kValueColour = 0xFFDDDDDD;
// Makes an auto-sized label. A right margin of 0 leaves the margin unset; the title of the colour
// row is the one label that passes a value, 40.
bool Text(IKPElement* pParent, LPCWSTR pszName, LPCWSTR pszText, DWORD argb, LPCWSTR pszAnchor,
          LONG nRightMargin = 0)
{
    CComPtr<IKPStatic> sp;
    if (!Util::KP::CreateStatic(&sp))
        return false;
    CUIElementScope scope(sp, pParent);
    AutoSize(sp);
    SetAnchorText(sp, pszAnchor);
    if (nRightMargin)
        sp->SetMargin(0, 0, nRightMargin, 0);
    sp->SetText(CComBSTR(pszText));
    sp->SetTextColor(argb);
    Name(sp, pszName);
    return true;
}

// Makes a slider that stretches with its row: the width is 0 and the anchor ties both sides. The
// margins leave 70 on the left for the title and 50 on the right for the value text.
bool Slider(IKPElement* pParent, LPCWSTR pszName, LPCWSTR pszBackground, LPCWSTR pszFill, LPCWSTR pszThumb)
{
    CComPtr<IKPSlider> sp;
    if (!Util::KP::CreateSlider(&sp))
        return false;
    CUIElementScope scope(sp, pParent);
    sp->SetSize(0, 9);
    SetAnchorText(sp, u"LEFTCENTER,RIGHT");
    sp->SetMargin(70, 0, 50, 0);
    Util::KP::SetCursor(sp, kCursorHand);
    // Res returns a temporary string that lives until the end of the statement, so its c_str() may
    // be used inside the call but not kept.
    BackgroundImage(sp, Res(pszBackground).c_str());
    sp->SetTrackImage(CComBSTR(Res(pszFill).c_str()));
    sp->SetThumbImage(CComBSTR(Res(pszThumb).c_str()));
    Name(sp, pszName);
    return true;
}

// Makes one mark of a slider's scale. The mark is a child of the row, so nLeft counts from the
// row's left edge and not from the slider's.
bool Dot(IKPElement* pParent, LPCWSTR pszName, LONG nLeft)
{
    CComPtr<IKPImageStatic> sp;
    if (!Util::KP::CreateImageStatic(&sp))
        return false;
    CUIElementScope scope(sp, pParent);
    sp->SetSize(3, 9);
    SetAnchorText(sp, u"LEFTCENTER");
    sp->SetMargin(nLeft, 0, 0, 0);
    sp->SetImage(CComBSTR(Res(u"setting_dot.svg").c_str()));
    Name(sp, pszName);
    return true;
}

// The icons are bare file names; Res puts the folder in front when the button is made.
struct ShowTypeButton
{
    LPCWSTR name, caption, normalIcon, checkedIcon;
};

// Makes one show-type button. The middle one carries the gaps for all three, 30 on each side, so
// the group takes 3 * 35 + 2 * 30 = 165, which fits in the 230 that the 300-wide row has left
// after the panel's margin of 70.
bool ShowTypeSwitch(IKPElement* pPanel, const ShowTypeButton& b, bool bMiddle)
{
    CComPtr<IKPButton> sp;
    if (!Util::KP::CreateButton(&sp))
        return false;
    CUIElementScope scope(sp, pPanel);
    sp->SetSize(35, 38);
    SetAnchorText(sp, u"RIGHTCENTER");
    if (bMiddle)
        sp->SetMargin(30, 0, 30, 0);
    // The second state is the checked one, which gets its own images below.
    sp->SetStateCount(2);
    sp->SetText(CComBSTR(b.caption), 0);
    sp->SetLookTextColor(0, 0xFF999999);
    sp->SetLookTextColor(1, 0xFFFF5C38);
    sp->SetLookTextColor(2, 0xFFFF5C38);
    // The button's icon shows the state: the normal icon unchecked, the lit one checked.
    ButtonIcons(sp, Res(b.normalIcon).c_str(), Res(b.normalIcon).c_str(), Res(b.normalIcon).c_str());
    ButtonCheckedImages(sp, Res(b.checkedIcon).c_str(), Res(b.checkedIcon).c_str(),
                        Res(b.checkedIcon).c_str());
    Name(sp, b.name);
    return true;
}

} // namespace

UIFrmDanmu::~UIFrmDanmu() = default;

std::shared_ptr<UIFrmDanmu> UIFrmDanmu::Make()
{
    return MakeLayout<UIFrmDanmu>();
}

BOOL UIFrmDanmu::BuildTree(IKPElement* pParent)
{
    CStackSectionBuild section;
    // TRUE starts the root hidden, and 20 is the top margin of the stack panel.
    const bool bOpen = section.Open(pParent, u"frmDanmu", TRUE, 20);
    // Open can fail on the panel after it has made the root, so the root is stored before bOpen is
    // checked.
    if (section.Root())
        m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpen)
        return FALSE;
    IKPStackPanel* pPanel = section.Panel();

    // Show-type row.
    CComPtr<IKPFrame> spRow = Row(pPanel, u"frmShowDanmuType", 300, 38);
    // The null test comes first, so that a failed Row never reaches Text as a parent; the rows
    // below keep the same order.
    if (!spRow ||
        !Text(spRow, AnonymousName(u"Static").c_str(), u"展示弹幕类型", kTitleColour, u"LEFTCENTER"))
        return FALSE;
    {
        CComPtr<IKPStackPanel> spButtons;
        if (!Util::KP::CreateStackPanel(&spButtons))
            return FALSE;
        // Closed at the end of this block, before spRow moves on to the next row.
        CUIElementScope buttons(spButtons, spRow);
        spButtons->SetOrientation(1);
        // The same 70 as the sliders' left margin.
        spButtons->SetMargin(70, 0, 0, 0);
        Name(spButtons, AnonymousName(u"StackPanel").c_str());
        static const ShowTypeButton kButtons[] = {
            {u"btnShowScroll", u"滚动", u"danmu_position_scroll_normal.svg",
             u"danmu_position_scroll_hover.svg"},
            {u"btnShowTop", u"顶部", u"danmu_position_top_normal.svg", u"danmu_position_top_hover.svg"},
            {u"btnShowBottom", u"底部", u"danmu_position_bottom_normal.svg",
             u"danmu_position_bottom_hover.svg"}};
        // Index 1 is the middle button, so a change to the table's order or length has to keep
        // this test in step.
        for (size_t i = 0; i < std::size(kButtons); ++i)
            if (!ShowTypeSwitch(spButtons, kButtons[i], i == 1))
                return FALSE;
    }

    // Lines.
    spRow = Row(pPanel, u"pos", 0, 35);
    if (!spRow || !Text(spRow, u"staticDanmuPos", u"显示行数", kTitleColour, u"LEFTCENTER") ||
        !Slider(spRow, u"sliderPos", u"setting_bg.svg", u"bright_bg_top3.svg",
                u"bright_anchor_normal2.svg") ||
        !Text(spRow, u"staticDanmuPosValue", u"4行", kValueColour, u"RIGHTCENTER"))
        return FALSE;

    // Font size.
    spRow = Row(pPanel, u"fontNumber", 0, 35);
    // Background and track use the same picture, so the part before the thumb looks like the part
    // after it; the marks show the steps instead.
    if (!spRow || !Text(spRow, u"staticFontNumberText", u"字号区间", kTitleColour, u"LEFTCENTER") ||
        !Slider(spRow, u"sliderFontNumber", u"setting_bg.svg", u"setting_bg.svg", u"setting_drop_normal.svg"))
        return FALSE;
    // The marks are 25 apart with the middle one at 145. These offsets are fixed while the slider
    // stretches with the row, so a change to the slider's margins or the row's width calls for new
    // ones.
    static const LONG kFontDots[] = {95, 120, 145, 170, 195};
    for (size_t i = 0; i < std::size(kFontDots); ++i) {
        // Index 0 gives "font_dot1" and index 4 "font_dot5". The number is a single character, so
        // this holds for at most nine marks.
        const std::u16string name = u"font_dot" + std::u16string(1, char16_t(u'1' + i));
        if (!Dot(spRow, name.c_str(), kFontDots[i]))
            return FALSE;
    }
    if (!Text(spRow, u"staticFontNumberValue", u"正常", kValueColour, u"RIGHTCENTER"))
        return FALSE;

    // Opacity.
    spRow = Row(pPanel, u"alpha", 0, 35);
    if (!spRow || !Text(spRow, u"staticAlpha", u"不透明度", kTitleColour, u"LEFTCENTER") ||
        !Slider(spRow, u"sliderAlpha", u"bright_bg_bottom3.svg", u"bright_bg_top3.svg",
                u"bright_anchor_normal2.svg") ||
        !Text(spRow, u"staticAlphaValue", u"80%", kValueColour, u"RIGHTCENTER"))
        return FALSE;

    // Speed.
    spRow = Row(pPanel, u"speed", 0, 35);
    if (!spRow || !Text(spRow, u"staticSpeedText", u"弹幕速度", kTitleColour, u"LEFTCENTER") ||
        !Slider(spRow, u"sliderSpeed", u"setting_bg.svg", u"setting_bg.svg", u"setting_drop_normal.svg"))
        return FALSE;
    // Three marks, 38 apart, again with the middle one at 145. They get anonymous names, unlike
    // the font marks.
    for (LONG nLeft : {107, 145, 183})
        if (!Dot(spRow, AnonymousName(u"ImageStatic").c_str(), nLeft))
            return FALSE;
    if (!Text(spRow, u"staticSpeedValue", u"正常", kValueColour, u"RIGHTCENTER"))
        return FALSE;

    // Coloured comments.
    spRow = Row(pPanel, u"danmuColor", 0, 35);
    if (!spRow || !Text(spRow, u"staticColor", u"彩色弹幕", kTitleColour, u"LEFTCENTER", 40))
        return FALSE;
    CComPtr<IKPButton> spColor;
    if (!Util::KP::CreateButton(&spColor))
        return FALSE;
    // Stays open until the function returns. Locals are destroyed in reverse order, so the switch
    // closes before section closes the panel and the root.
    CUIElementScope color(spColor, spRow);
    spColor->SetSize(24, 16);
    SetAnchorText(spColor, u"RIGHTCENTER");
    spColor->SetStateCount(2);
    ButtonImages(spColor, Res(u"switch_btn_normal.svg").c_str(), Res(u"switch_btn_hover.svg").c_str(),
                 Res(u"switch_btn_active.svg").c_str());
    // One picture for all three checked images, so a checked switch keeps the same look
    // throughout.
    ButtonCheckedImages(spColor, Res(u"switch_btn_active.svg").c_str(), Res(u"switch_btn_active.svg").c_str(),
                        Res(u"switch_btn_active.svg").c_str());
    Name(spColor, u"btnDanmuColor");
    return TRUE;
}

} // namespace ui
