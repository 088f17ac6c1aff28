// ui::UIFrmBright: the code-built layout of the brightness section: a hidden
// frame filling its container with a 30-high row holding the slider
// "sliderBrightness" and its percentage label "staticBrightness". UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmBright : public nu_meta::kp::UIElement
{
public:
    UIFrmBright() = default;
    ~UIFrmBright() override;

    static std::shared_ptr<UIFrmBright> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
