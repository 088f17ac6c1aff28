/*
 * Builds the brightness section element by element: the root, a row in it, then the slider and the
 * label side by side in that row. Each element is created, opened under its parent by a
 * CUIElementScope and then configured, and a failed creation ends the build with FALSE.
 */
#include "settings/UIFrmBright.h"

#include "toolkit/LayoutSteps.h"

namespace ui {

using namespace ui::steps;

namespace {
constexpr int kTopLeftRight = 15;
constexpr int kLeftCenterRight = 11;
} // namespace

UIFrmBright::~UIFrmBright() = default;

std::shared_ptr<UIFrmBright> UIFrmBright::Make()
{
    return MakeLayout<UIFrmBright>();
}

BOOL UIFrmBright::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    // Stored before the rest is built, so m_pRoot is already set if a later step fails.
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    Util::KP::SetAlignment(spRoot, kTopLeftBottomRight);
    spRoot->SetHidden(TRUE);
    Name(spRoot, u"frmBright");

    CComPtr<IKPFrame> spRow;
    if (!Util::KP::CreateFrame(&spRow))
        return FALSE;
    CUIElementScope row(spRow, spRoot);
    Util::KP::SetAlignment(spRow, kTopLeftRight);
    spRow->SetSize(0, 30);
    Name(spRow, AnonymousName(u"Frame").c_str());

    CComPtr<IKPSlider> spSlider;
    if (!Util::KP::CreateSlider(&spSlider))
        return FALSE;
    {
        // This scope ends with the block, so the slider is closed before the label opens in the
        // same row.
        CUIElementScope s(spSlider, spRow);
        Util::KP::SetAlignment(spSlider, kLeftCenterRight);
        Util::KP::SetCursor(spSlider, kCursorHand);
        spSlider->SetSize(0, 6);
        // The right margin of 35 keeps the slider clear of the label at the row's right edge.
        spSlider->SetMargin(0, 0, 35, 0);
        BackgroundImage(spSlider, u"platformres:ctrlbar_btn\\player_setting\\bright_bg_bottom.svg");
        spSlider->SetTrackImage(CComBSTR(u"platformres:ctrlbar_btn\\player_setting\\bright_bg_top.svg"));
        spSlider->SetThumbImage(
            CComBSTR(u"platformres:ctrlbar_btn\\player_setting\\bright_anchor_normal.svg"));
        Name(spSlider, u"sliderBrightness");
    }

    CComPtr<IKPStatic> spLabel;
    if (!Util::KP::CreateStatic(&spLabel))
        return FALSE;
    CUIElementScope label(spLabel, spRow);
    Util::KP::SetAlignment(spLabel, kRightCenter);
    AutoSize(spLabel);
    spLabel->SetText(CComBSTR(u"80%"));
    spLabel->SetTextColor(0xFFFFFFFF);
    Name(spLabel, u"staticBrightness");
    return TRUE;
}

} // namespace ui
