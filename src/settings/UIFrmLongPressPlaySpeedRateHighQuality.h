// ui::UIFrmLongPressPlaySpeedRateHighQuality: the code-built layout of the
// high-quality player's long-press speed section: a hidden frame filling its
// container with the radio group "rgbLongPressPlaySpeedRate" and its four rate
// items. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmLongPressPlaySpeedRateHighQuality : public nu_meta::kp::UIElement
{
public:
    UIFrmLongPressPlaySpeedRateHighQuality() = default;
    ~UIFrmLongPressPlaySpeedRateHighQuality() override;

    static std::shared_ptr<UIFrmLongPressPlaySpeedRateHighQuality> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
