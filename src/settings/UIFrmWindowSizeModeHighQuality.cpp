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
    CComPtr<IKPFrame> spRoot;
    if (!Util::KP::CreateFrame(&spRoot))
        return FALSE;
    m_pRoot = static_cast<IKPElement*>(spRoot.p);
    CUIElementScope root(spRoot, pParent);
    Util::KP::SetAlignment(spRoot, kTopLeftBottomRight);
    spRoot->SetHidden(TRUE);
    Name(spRoot, u"frmWindowSizeModeHighQuality");

    CComPtr<IKPRadioButtonGroup> spGroup;
    if (!Util::KP::CreateRadioButtonGroup(&spGroup))
        return FALSE;
    CUIElementScope group(spGroup, spRoot);
    Util::KP::SetAlignment(spGroup, kLeftCenter);
    AutoSize(spGroup);
    Name(spGroup, u"rgbWindowSizeMode");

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
        if (it.nLeft)
            spItem->SetMargin(it.nLeft, 0, 0, 0);
        Name(spItem, it.pszName);
    }
    return TRUE;
}

} // namespace ui
