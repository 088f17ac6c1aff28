/*
 * Builds the four long-press rates of the high-quality player as one radio group. The section
 * builder makes the frame and the group, and BuildTree then adds one check button per table entry,
 * in table order.
 */
#include "settings/UIFrmLongPressPlaySpeedRateHighQuality.h"

#include "settings/SettingRadioSteps.h"

namespace ui {

using namespace ui::steps;

UIFrmLongPressPlaySpeedRateHighQuality::~UIFrmLongPressPlaySpeedRateHighQuality() = default;

std::shared_ptr<UIFrmLongPressPlaySpeedRateHighQuality> UIFrmLongPressPlaySpeedRateHighQuality::Make()
{
    return MakeLayout<UIFrmLongPressPlaySpeedRateHighQuality>();
}

BOOL UIFrmLongPressPlaySpeedRateHighQuality::BuildTree(IKPElement* pParent)
{
    settingsteps::CRadioSectionBuild section;
    const bool bOpened =
        section.Open(pParent, u"frmLongPressPlaySpeedRateHighQuality", u"rgbLongPressPlaySpeedRate");
    // Read before bOpened is tested, so m_pRoot takes whatever root the builder has even when Open
    // failed.
    m_pRoot = static_cast<IKPElement*>(section.Root());
    if (!bOpened)
        return FALSE;
    // A plain pointer that holds no reference; section stays in scope until the return and so
    // outlasts the loop.
    IKPRadioButtonGroup* spGroup = section.Group();

    struct Item
    {
        LPCWSTR pszName;
        LPCWSTR pszCaption;
    };
    static const Item kItems[] = {{u"hotkeybtn_1", u"1.25X"},
                                  {u"hotkeybtn_2", u"1.5X"},
                                  {u"hotkeybtn_3", u"2X"},
                                  {u"hotkeybtn_4", u"2.25X"}};
    for (size_t i = 0; i < std::size(kItems); ++i) {
        CComPtr<IKPCheckButton> spItem;
        if (!Util::KP::CreateCheckButton(&spItem))
            return FALSE;
        CUIElementScope item(spItem, spGroup);
        settingsteps::RadioItemLook(spItem, kItems[i].pszCaption, true);
        if (i > 0)
            spItem->SetMargin(11, 0, 0, 0);
        Name(spItem, kItems[i].pszName);
    }
    return TRUE;
}

} // namespace ui
