/*
 * Builds the main settings page in a normal and a high-quality form: a stack of titled rows
 * holding radio groups, switches or empty named frames. Both BuildTree methods open a stack
 * section, take over its root, then create row after row and fill each through the local helpers.
 * A helper reports failure by false or a null pointer, and BuildTree then returns FALSE without
 * going on to the next row. No click is handled and no setting is read here.
 */
#include "settings/UIFrmMain.h"

#include "settings/SettingSectionSteps.h"

namespace ui {

using namespace ui::steps;
using namespace ui::settingsteps;

namespace {

constexpr DWORD kLabelColour = 0xFFAAAAAA;

struct SwitchImages
{
    LPCWSTR normal, hover, active;
};
constexpr SwitchImages kSwitch{u"platformres:ctrlbar_btn\\player_setting\\switch_btn_normal.svg",
                               u"platformres:ctrlbar_btn\\player_setting\\switch_btn_hover.svg",
                               u"platformres:ctrlbar_btn\\player_setting\\switch_btn_active.svg"};
constexpr SwitchImages kSwitchHigh{
    u"platformres:ctrlbar_btn\\player_setting\\switch_btn_normal_high_quality.svg",
    u"platformres:ctrlbar_btn\\player_setting\\switch_btn_hover_high_quality.svg",
    u"platformres:ctrlbar_btn\\player_setting\\switch_btn_active_high_quality.svg"};

// A row title or label; bRowTitle sets the framework's title flag.
bool Label(IKPElement* pParent, LPCWSTR pszName, LPCWSTR pszText, LPCWSTR pszAnchor, bool bRightMargin,
           bool bRowTitle, bool bHighQuality)
{
    CComPtr<IKPStatic> sp;
    if (!Util::KP::CreateStatic(&sp))
        return false;
    CUIElementScope scope(sp, pParent);
    AutoSize(sp);
    SetAnchorText(sp, pszAnchor);
    // 40 keeps a title clear of what stands to its right; 0 is for labels inside a horizontal
    // panel, where the next element or the panel brings its own margin.
    sp->SetMargin(0, 0, bRightMargin ? 40 : 0, 0);
    sp->SetText(CComBSTR(pszText));
    sp->SetTextColor(kLabelColour);
    if (bHighQuality) {
        CComPtr<IKPFont> spFont;
        // A font that can't be created is not a failure: the label goes without it and Label still
        // returns true.
        if (Util::KP::CreateFontObject(&spFont)) {
            Util::KP::SetFontSize(spFont, 14.0);
            sp->SetFont(spFont);
        }
    }
    if (bRowTitle)
        sp->SetFrameFlag(1);
    Name(sp, pszName);
    return true;
}

// Makes an empty frame anchored to all sides of the row but moved in from the left by nLeft, which
// leaves room for the title. With nLeft 60 it covers the row from 60 to the right edge.
bool Placeholder(IKPElement* pParent, LPCWSTR pszName, LONG nLeft)
{
    CComPtr<IKPFrame> sp;
    if (!Util::KP::CreateFrame(&sp))
        return false;
    CUIElementScope scope(sp, pParent);
    SetAnchorText(sp, u"TOPLEFT,BOTTOMRIGHT");
    sp->SetMargin(nLeft, 0, 0, 0);
    Name(sp, pszName);
    return true;
}

// A two-state switch; cx == 0 leaves its size automatic.
CComPtr<IKPButton> Switch(IKPElement* pParent, LPCWSTR pszName, LONG cx, LONG cy, bool bHand,
                          const SwitchImages& images)
{
    CComPtr<IKPButton> sp;
    if (!Util::KP::CreateButton(&sp))
        return nullptr;
    CUIElementScope scope(sp, pParent);
    // cx decides for both sizes: btnSingleRepeat passes 0 and 16, so the 16 is ignored and the
    // size is automatic.
    if (cx)
        sp->SetSize(cx, cy);
    else
        AutoSize(sp);
    SetAnchorText(sp, u"RIGHTCENTER");
    if (bHand)
        Util::KP::SetCursor(sp, kCursorHand);
    sp->SetStateCount(2);
    ButtonImages(sp, images.normal, images.hover, images.active);
    // The checked state has the active image in all three slots, so a switch that is on looks the
    // same in each of them.
    ButtonCheckedImages(sp, images.active, images.active, images.active);
    Name(sp, pszName);
    return sp;
}

// One radio button: its width, its left and top margins, and the text offset. The offsets follow
// the caption's length: -25 for "2x", -30 for "1.5x" and -34 for "1.25x", so a new caption needs a
// matching value.
struct RadioItem
{
    LPCWSTR name;
    LPCWSTR caption;
    LONG cx;
    LONG left, top;
    LONG offset;
};

// Puts the title and the radio group side by side in a horizontal panel, then adds one check
// button per entry in table order. The table arrives as a bare pointer, so count must not exceed
// its length.
bool RadioRow(IKPElement* pRow, LPCWSTR pszPanel, LPCWSTR pszStatic, LPCWSTR pszTitle, LPCWSTR pszGroup,
              LONG nTop, const RadioItem* items, int count)
{
    CComPtr<IKPStackPanel> spPanel;
    if (!Util::KP::CreateStackPanel(&spPanel))
        return false;
    CUIElementScope panel(spPanel, pRow);
    spPanel->SetOrientation(1);
    Name(spPanel, pszPanel);
    if (!Label(spPanel, pszStatic, pszTitle, u"LEFTCENTER", false, false, false))
        return false;
    CComPtr<IKPRadioButtonGroup> spGroup;
    if (!Util::KP::CreateRadioButtonGroup(&spGroup))
        return false;
    CUIElementScope group(spGroup, spPanel);
    spGroup->SetAutoHeight(1);
    SetAnchorText(spGroup, u"LEFTCENTER,RIGHT");
    spGroup->SetMargin(12, nTop, 0, 0);
    Name(spGroup, pszGroup);
    CComBSTR normal(u"platformres:ctrlbar_btn\\player_setting\\spped_normal.svg");
    CComBSTR active(u"platformres:ctrlbar_btn\\player_setting\\spped_active.svg");
    for (int i = 0; i < count; ++i) {
        CComPtr<IKPCheckButton> spItem;
        if (!Util::KP::CreateCheckButton(&spItem))
            return false;
        CUIElementScope item(spItem, spGroup);
        SetAnchorText(spItem, u"LEFTCENTER");
        Util::KP::SetCursor(spItem, kCursorHand);
        // A height left undeclared, so that the automatic one applies.
        spItem->SetSize(items[i].cx, -1);
        spItem->SetAutoHeight(1);
        spItem->SetMargin(items[i].left, items[i].top, 0, 0);
        // Only the first slot has the normal picture; the other five share the active one.
        spItem->SetImages(normal, active, active, active, active, active);
        spItem->SetText(CComBSTR(items[i].caption));
        spItem->SetTextOffset(items[i].offset);
        Name(spItem, items[i].name);
    }
    return true;
}

} // namespace

UIFrmMain::~UIFrmMain() = default;
UIFrmMainHighQuality::~UIFrmMainHighQuality() = default;

std::shared_ptr<UIFrmMain> UIFrmMain::Make()
{
    return MakeLayout<UIFrmMain>();
}

std::shared_ptr<UIFrmMainHighQuality> UIFrmMainHighQuality::Make()
{
    return MakeLayout<UIFrmMainHighQuality>();
}

// The speed and danmu rows are built one by one because their content differs; the uniform rows
// come from kPlaces and kSwitches, where a new row of the same kind takes one more table entry.
BOOL UIFrmMain::BuildTree(IKPElement* pParent)
{
    CStackSectionBuild section;
    const bool bOpen = section.Open(pParent, u"frmMain", FALSE);
    // Done before bOpen is tested, so a root left by a failed Open is still recorded; without a
    // root, m_pRoot keeps its value.
    if (section.Root())
        m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpen)
        return FALSE;
    IKPStackPanel* pPanel = section.Panel();

    // The table is shaped for two lines of five: only the last five have a top margin, and widths
    // plus left margins add up to 216 in both halves (40+45+45+45+41 and 43+38+49+41+45). The
    // numbers in the names don't follow the display order, since rbtn_6 stands second, so they
    // can't serve as an index.
    static const RadioItem kRates[] = {
        {u"rbtn_1", u"0.5x", 40, 0, 0, -30}, {u"rbtn_6", u"0.75x", 40, 5, 0, -34},
        {u"rbtn_2", u"正常", 40, 5, 0, -30}, {u"rbtn_3", u"1.25x", 40, 5, 0, -34},
        {u"rbtn_4", u"1.5x", 36, 5, 0, -30}, {u"rbtn_7", u"1.75x", 40, 3, 4, -34},
        {u"rbtn_5", u"2x", 36, 2, 4, -25},   {u"rbtn_8", u"2.25x", 40, 9, 4, -34},
        {u"rbtn_9", u"2.5x", 36, 5, 4, -30}, {u"rbtn_10", u"3x", 36, 9, 4, -25}};
    static const RadioItem kHotKeys[] = {{u"rhotkeybtn_1", u"1.25x", 40, 0, 0, -34},
                                         {u"rhotkeybtn_2", u"1.5x", 40, 5, 0, -30},
                                         {u"rhotkeybtn_3", u"2x", 40, 5, 0, -25},
                                         {u"rhotkeybtn_4", u"2.25x", 40, 5, 0, -34}};

    // spRow is reused for each row, and the assignment releases the reference to the row before.
    // The test for null comes first, so RadioRow runs only with a real row. The literal 10, like
    // the 4 below, must change along with its table.
    CComPtr<IKPFrame> spRow = Row(pPanel, u"frmPlaySpeedRate", 300, 66);
    if (!spRow ||
        !RadioRow(spRow, u"__StackPanel_1", u"__Static_1", u"播放倍速", u"rbgPlayRate", 20, kRates, 10))
        return FALSE;
    spRow = Row(pPanel, u"frmHotKeyPlaySpeedRate", 339, 27);
    if (!spRow ||
        !RadioRow(spRow, u"__StackPanel_2", u"__Static_2", u"长按倍速", u"rbgHotKeyPlayRate", 2, kHotKeys, 4))
        return FALSE;

    spRow = Row(pPanel, u"danmu", 0, 30);
    if (!spRow || !Label(spRow, u"staticScale", u"弹幕设置", u"LEFTCENTER", true, true, false))
        return FALSE;
    {
        CComPtr<IKPStatic> spArrow;
        if (!Util::KP::CreateStatic(&spArrow))
            return FALSE;
        CUIElementScope arrow(spArrow, spRow);
        spArrow->SetSize(12, 12);
        SetAnchorText(spArrow, u"RIGHTCENTER");
        Util::KP::SetCursor(spArrow, kCursorHand);
        BackgroundImage(spArrow, u"platformres:ctrlbar_btn\\player_setting\\right_arrow_normal.svg");
        spArrow->SetFrameFlag(1);
        Name(spArrow, u"__Static_3");
    }
    {
        // The width of 0 is a filler, as the left and right anchors stretch the button across the
        // row. It gets neither text nor images, so the title and the arrow supply the visible part
        // while the whole width takes the click.
        CComPtr<IKPButton> spClick;
        if (!Util::KP::CreateButton(&spClick))
            return FALSE;
        CUIElementScope click(spClick, spRow);
        spClick->SetSize(0, 20);
        SetAnchorText(spClick, u"LEFTCENTER,RIGHT");
        Util::KP::SetCursor(spClick, kCursorHand);
        Name(spClick, u"btnShowDanmuSetting");
    }

    struct PlaceRow
    {
        LPCWSTR row, title, text, holder;
    };
    static const PlaceRow kPlaces[] = {{u"videoScale", u"staticScale", u"画面比例", u"VideoScaleRadioGroup"},
                                       {u"videoBright", u"staticBright", u"画面亮度", u"VideoBrightSlider"},
                                       {u"language", u"staticLanguage", u"播放语言", u"languageTypes"}};
    for (const PlaceRow& r : kPlaces) {
        spRow = Row(pPanel, r.row, 0, 30);
        if (!spRow || !Label(spRow, r.title, r.text, u"LEFTCENTER", true, true, false) ||
            !Placeholder(spRow, r.holder, 60))
            return FALSE;
    }

    struct SwitchRow
    {
        LPCWSTR row, label, text, button;
        // cy is the height of the row and cx the width of the switch, not the two sides of one
        // box: 35 and 24 give a row 35 high with a switch of 24 by 16.
        LONG cy, cx;
        bool hand;
    };
    static const SwitchRow kSwitches[] = {
        {u"singleRepeat", u"staticSingleRepeat", u"单片循环", u"btnSingleRepeat", 30, 0, true},
        {u"multiWindow", u"staticMultiWindow", u"多窗口", u"btnMultiWindowMode", 30, 24, true},
        {u"autoSkipHeadTail", u"staticSkipHeadTail", u"自动跳过片头", u"btnSkipHeadTail", 30, 24, true},
        {u"supperResolution", u"staticColor", u"画质增强", u"btnSupperResolution", 35, 24, false}};
    for (const SwitchRow& r : kSwitches) {
        spRow = Row(pPanel, r.row, 0, r.cy);
        if (!spRow || !Label(spRow, r.label, r.text, u"LEFTCENTER", true, false, false) ||
            !Switch(spRow, r.button, r.cx, 16, r.hand, kSwitch))
            return FALSE;
    }
    return TRUE;
}

// Unlike the normal page, this one leaves the long-press speeds to a placeholder frame instead of
// building the radio group in place. Titles that need an explanation go through titleGroup, the
// others straight through Label.
BOOL UIFrmMainHighQuality::BuildTree(IKPElement* pParent)
{
    CStackSectionBuild section;
    const bool bOpen = section.Open(pParent, u"frmMainHighQuality", FALSE);
    if (section.Root())
        m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpen)
        return FALSE;
    IKPStackPanel* pPanel = section.Panel();

    // A horizontal title group: the title and, when a tip is given, its information icon.
    auto titleGroup = [](IKPElement* pRow, LPCWSTR pszPanel, LPCWSTR pszTitle, LPCWSTR pszText,
                         LPCWSTR pszAnchor, LPCWSTR pszIcon, LPCWSTR pszTip, LONG nIconLeft, LONG nIconTop,
                         bool bRowTitle) -> bool {
        CComPtr<IKPStackPanel> sp;
        if (!Util::KP::CreateStackPanel(&sp))
            return false;
        CUIElementScope scope(sp, pRow);
        AutoSize(sp);
        SetAnchorText(sp, u"LEFTCENTER");
        // The gap of 40 sits on the panel, and Label is called without its own, so that the icon
        // stays close to the title.
        sp->SetMargin(0, 0, 40, 0);
        sp->SetOrientation(1);
        Name(sp, pszPanel);
        if (!Label(sp, pszTitle, pszText, pszAnchor, false, bRowTitle, true))
            return false;
        CComPtr<IKPImageStatic> spIcon;
        if (!Util::KP::CreateImageStatic(&spIcon))
            return false;
        CUIElementScope icon(spIcon, sp);
        spIcon->SetSize(16, 16);
        SetAnchorText(spIcon, pszAnchor);
        spIcon->SetMargin(nIconLeft, nIconTop, 0, 0);
        BackgroundImage(spIcon, u"platformres:ctrlbar_btn\\player_setting\\info.svg");
        spIcon->SetToolTip(CComBSTR(pszTip));
        Name(spIcon, pszIcon);
        return true;
    };

    CComPtr<IKPFrame> spRow = Row(pPanel, u"videoScale", 0, 40);
    if (!spRow || !Label(spRow, u"staticScale", u"画面比例", u"LEFTCENTER", true, true, true) ||
        !Placeholder(spRow, u"VideoScaleRadioGroup", 103))
        return FALSE;

    // staticScale names the title in this row, in the one above and in the one below, so a search
    // for it has to start from the row to find the right label.
    spRow = Row(pPanel, u"windowSizeMode", 0, 40);
    if (!spRow ||
        !titleGroup(spRow, u"__StackPanel_1", u"staticScale", u"窗口尺寸", u"LEFTCENTER", u"__ImageStatic_1",
                    u"设置你喜欢的窗口尺寸，推荐尺寸为根据你屏幕大小设计的最佳体验尺寸，自定义尺寸为记住你调"
                    u"整的窗口尺寸",
                    4, 0, true) ||
        !Placeholder(spRow, u"WindowSizeModeRadioGroup", 103))
        return FALSE;

    spRow = Row(pPanel, u"LongPressPlaySpeedRate", 0, 40);
    if (!spRow ||
        !titleGroup(spRow, u"__StackPanel_2", u"staticScale", u"长按倍速", u"LEFTCENTER", u"__ImageStatic_2",
                    u"当长按键盘右键时，会以选择的速度快进", 4, 0, true) ||
        !Placeholder(spRow, u"LongPressPlaySpeedRateRadioGroup", 103))
        return FALSE;

    spRow = Row(pPanel, u"language", 0, 40);
    if (!spRow || !Label(spRow, u"staticLanguage", u"播放语言", u"LEFTCENTER", true, true, true) ||
        !Placeholder(spRow, u"languageTypes", 100))
        return FALSE;

    spRow = Row(pPanel, u"multiWindow", 0, 40);
    if (!spRow || !Label(spRow, u"staticMultiWindow", u"多窗口", u"LEFTCENTER", true, false, true) ||
        !Switch(spRow, u"btnMultiWindowMode", 36, 20, true, kSwitchHigh))
        return FALSE;

    spRow = Row(pPanel, u"singleRepeat", 0, 40);
    if (!spRow || !Label(spRow, u"staticSingleRepeat", u"单片循环", u"LEFTCENTER", true, false, true) ||
        !Switch(spRow, u"btnSingleRepeat", 36, 20, true, kSwitchHigh))
        return FALSE;

    spRow = Row(pPanel, u"autoSkipHeadTail", 0, 40);
    if (!spRow || !titleGroup(spRow, u"__StackPanel_3", u"staticSkipHeadTail", u"自动跳过片头片尾",
                              u"LEFTCENTER", u"tooltipSkipHeadTail", u"支持跳过片头片尾", 4, 0, true))
        return FALSE;
    {
        CComPtr<IKPButton> spSkip = Switch(spRow, u"btnSkipHeadTail", 36, 20, true, kSwitchHigh);
        if (!spSkip)
            return FALSE;
        // The real switch starts hidden and the disabled picture takes its place: both are 36 by
        // 20 at the right centre of the row. Code that shows one has to hide the other, or they
        // overlap.
        spSkip->SetHidden(TRUE);
        CComPtr<IKPButton> spDisabled;
        if (!Util::KP::CreateButton(&spDisabled))
            return FALSE;
        CUIElementScope disabled(spDisabled, spRow);
        spDisabled->SetSize(36, 20);
        SetAnchorText(spDisabled, u"RIGHTCENTER");
        Util::KP::SetCursor(spDisabled, kCursorHand);
        // One state and one picture for all slots: the button never looks pressed or checked.
        spDisabled->SetStateCount(1);
        LPCWSTR pszDisabled = u"platformres:ctrlbar_btn\\player_setting\\switch_btn_disable_high_quality.svg";
        ButtonImages(spDisabled, pszDisabled, pszDisabled, pszDisabled);
        Name(spDisabled, u"btnSkipHeadTailDisable");
    }

    spRow = Row(pPanel, u"supperResolution", 0, 40);
    if (!spRow || !Label(spRow, u"staticColor", u"画质增强", u"LEFTCENTER", true, false, true) ||
        !Switch(spRow, u"btnSupperResolution", 36, 20, false, kSwitchHigh))
        return FALSE;

    spRow = Row(pPanel, u"frmRecordUserPlayerWndSize", 0, 40);
    if (!spRow ||
        !titleGroup(spRow, u"__StackPanel_4", u"staticRecordUserPlayerWndSize", u"记忆视频窗口尺寸调整",
                    u"CENTER", u"__ImageStatic_3", u"关闭后会根据画面比例自动调整窗口尺寸", 8, 2, false) ||
        !Switch(spRow, u"btnRecordUserPlayerWndSize", 36, 20, false, kSwitchHigh))
        return FALSE;
    return TRUE;
}

} // namespace ui
