// ui::UIPlayerSetting / ui::UIPlayerSettingHighQuality: the code-built layout
// of the settings float window: the pop-up, its shadow and root frames, the
// title bar "frmTitle" (return button, title, reset button, underline) and the
// container "frmSettingContainer" that the pages build into. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIPlayerSetting : public nu_meta::kp::UIElement
{
public:
    explicit UIPlayerSetting(bool bHighQuality = false) : m_bHighQuality(bHighQuality) {}
    ~UIPlayerSetting() override;

    static std::shared_ptr<UIPlayerSetting> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    bool m_bHighQuality;
};

class UIPlayerSettingHighQuality : public UIPlayerSetting
{
public:
    UIPlayerSettingHighQuality() : UIPlayerSetting(true) {}
    ~UIPlayerSettingHighQuality() override;

    static std::shared_ptr<UIPlayerSettingHighQuality> Make();
};

} // namespace ui
