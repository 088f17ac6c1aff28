/*
 * Builds the picture-scale choice as one radio group, with four items in the normal player and two
 * in the high-quality one. The flag given to the constructor selects the frame name, the item
 * table and the item look, so UIFrmScaleHighQuality needs no BuildTree of its own.
 */
#include "settings/UIFrmScale.h"

#include "settings/SettingRadioSteps.h"

namespace ui {

using namespace ui::steps;

UIFrmScale::~UIFrmScale() = default;
UIFrmScaleHighQuality::~UIFrmScaleHighQuality() = default;

std::shared_ptr<UIFrmScale> UIFrmScale::Make()
{
    return MakeLayout<UIFrmScale>();
}

std::shared_ptr<UIFrmScaleHighQuality> UIFrmScaleHighQuality::Make()
{
    return MakeLayout<UIFrmScaleHighQuality>();
}

BOOL UIFrmScale::BuildTree(IKPElement* pParent)
{
    settingsteps::CRadioSectionBuild section;
    const bool bOpened =
        section.Open(pParent, m_bHighQuality ? u"frmScaleHighQuality" : u"frmScale", u"rbgScale");
    m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpened)
        return FALSE;
    IKPRadioButtonGroup* spGroup = section.Group();

    struct Item
    {
        LPCWSTR pszName;
        LPCWSTR pszCaption;
        // Left margin, set per item because the gaps differ; 0 means that SetMargin is not called
        // at all.
        LONG nLeft;
    };
    static const Item kNormal[] = {{u"checkButton_16_9_scale", u"16:9", 0},
                                   {u"checkButton_4_3_scale", u"4:3", 18},
                                   {u"original_scale", u"原始", 17},
                                   {u"full_scale", u"铺满", 17}};
    static const Item kHighQuality[] = {{u"original_scale", u"原始比例", 0},
                                        {u"full_scale", u"铺满全屏", 24}};
    // The table and its length hang on the same flag and must be chosen together: with kNormal's
    // length of 4, kHighQuality would be read past its second entry.
    const Item* pItems = m_bHighQuality ? kHighQuality : kNormal;
    size_t nItems = m_bHighQuality ? std::size(kHighQuality) : std::size(kNormal);
    for (size_t i = 0; i < nItems; ++i) {
        CComPtr<IKPCheckButton> spItem;
        if (!Util::KP::CreateCheckButton(&spItem))
            return FALSE;
        CUIElementScope item(spItem, spGroup);
        settingsteps::RadioItemLook(spItem, pItems[i].pszCaption, m_bHighQuality);
        if (pItems[i].nLeft)
            spItem->SetMargin(pItems[i].nLeft, 0, 0, 0);
        Name(spItem, pItems[i].pszName);
    }
    return TRUE;
}

} // namespace ui
