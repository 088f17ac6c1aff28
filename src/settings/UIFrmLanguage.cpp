/*
 * Builds the language choice in two sizes with one BuildTree: a hidden outer frame, an inner frame
 * of fixed size and a radio group of four items. The constructor's flag picks the outer name, the
 * inner size and the item look, so the high-quality class only passes true and adds its own Make.
 * A creation that fails ends the build with FALSE.
 */
#include "settings/UIFrmLanguage.h"

#include "settings/SettingRadioSteps.h"

namespace ui {

using namespace ui::steps;

UIFrmLanguage::~UIFrmLanguage() = default;
UIFrmLanguageHighQuality::~UIFrmLanguageHighQuality() = default;

std::shared_ptr<UIFrmLanguage> UIFrmLanguage::Make()
{
    return MakeLayout<UIFrmLanguage>();
}

std::shared_ptr<UIFrmLanguageHighQuality> UIFrmLanguageHighQuality::Make()
{
    return MakeLayout<UIFrmLanguageHighQuality>();
}

BOOL UIFrmLanguage::BuildTree(IKPElement* pParent)
{
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    // Set before the next step that can fail, so m_pRoot already refers to the frame if a later
    // creation returns FALSE.
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    Util::KP::SetAlignment(spRoot, kTopLeftBottomRight);
    spRoot->SetHidden(TRUE);
    Name(spRoot, m_bHighQuality ? u"frmLanguageHighQuality" : u"frmLanguage");

    CComPtr<IKPFrame> spInner;
    if (!Util::KP::CreateFrame(&spInner))
        return FALSE;
    CUIElementScope inner(spInner, spRoot);
    Util::KP::SetAlignment(spInner, kTopLeft);
    if (m_bHighQuality)
        spInner->SetSize(400, 40);
    else
        spInner->SetSize(300, 30);
    Name(spInner, u"frmLanguage");

    CComPtr<IKPRadioButtonGroup> spGroup;
    if (!Util::KP::CreateRadioButtonGroup(&spGroup))
        return FALSE;
    CUIElementScope group(spGroup, spInner);
    Util::KP::SetAlignment(spGroup, kLeftCenter);
    AutoSize(spGroup);
    Name(spGroup, u"rbgLanguage");

    static const LPCWSTR kCaptions[] = {u"普通话", u"英语", u"粤语", u"日语"};
    static const LPCWSTR kNames[] = {u"rbtn_1", u"rbtn_2", u"rbtn_3", u"rbtn_4"};
    for (int i = 0; i < 4; ++i) {
        CComPtr<IKPCheckButton> spItem;
        if (!Util::KP::CreateCheckButton(&spItem))
            return FALSE;
        CUIElementScope item(spItem, spGroup);
        settingsteps::RadioItemLook(spItem, kCaptions[i], m_bHighQuality);
        // The gap belongs to the later item: items 2 to 4 get 5 on their left, and the first stays
        // flush.
        if (i > 0)
            spItem->SetMargin(5, 0, 0, 0);
        Name(spItem, kNames[i]);
    }
    return TRUE;
}

} // namespace ui
