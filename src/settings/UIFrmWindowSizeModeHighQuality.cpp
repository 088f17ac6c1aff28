/*
 * Builds the choice between the recommended and the customized window size as a radio group of two
 * items, each made from one entry of a local table.
 */
#include "settings/UIFrmWindowSizeModeHighQuality.h"

#include "settings/SettingRadioSteps.h"

namespace ui {

using namespace ui::steps;

UIFrmWindowSizeModeHighQuality::~UIFrmWindowSizeModeHighQuality() = default;

std::shared_ptr<UIFrmWindowSizeModeHighQuality> UIFrmWindowSizeModeHighQuality::Make()
{
    return MakeLayout<UIFrmWindowSizeModeHighQuality>();
}

BOOL UIFrmWindowSizeModeHighQuality::BuildTree(IKPElement* pParent)
{
    settingsteps::CRadioSectionBuild section;
    const bool bOpened = section.Open(pParent, u"frmWindowSizeModeHighQuality", u"rgbWindowSizeMode");
    // Must come before the early return, so that m_pRoot reflects the builder's root on failure as
    // well.
    m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpened)
        return FALSE;
    IKPRadioButtonGroup* spGroup = section.Group();

    struct Item
    {
        LPCWSTR pszName;
        LPCWSTR pszCaption;
        LONG nLeft;
    };
    static const Item kItems[] = {{u"recommend_size", u"推荐尺寸", 0},
                                  {u"customize_size", u"自定义尺寸", 24}};
    for (const Item& it : kItems) {
        CComPtr<IKPCheckButton> spItem;
        if (!Util::KP::CreateCheckButton(&spItem))
            return FALSE;
        CUIElementScope item(spItem, spGroup);
        settingsteps::RadioItemLook(spItem, it.pszCaption, true);
        // Only the second item has a margin, which puts 24 between the two; the first keeps the
        // margin it was created with.
        if (it.nLeft)
            spItem->SetMargin(it.nLeft, 0, 0, 0);
        Name(spItem, it.pszName);
    }
    return TRUE;
}

} // namespace ui
