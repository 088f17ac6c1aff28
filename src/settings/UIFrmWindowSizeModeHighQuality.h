// ui::UIFrmWindowSizeModeHighQuality: the code-built layout of the window-size
// section (high-quality player only): a hidden frame filling its container
// with the radio group "rgbWindowSizeMode" and its two items. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmWindowSizeModeHighQuality : public nu_meta::kp::UIElement
{
public:
    UIFrmWindowSizeModeHighQuality() = default;
    ~UIFrmWindowSizeModeHighQuality() override;

    static std::shared_ptr<UIFrmWindowSizeModeHighQuality> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
