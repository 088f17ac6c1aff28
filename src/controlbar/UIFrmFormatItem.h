// ui::UIFrmFormatItem: the code-built layout "frmFormatItem" of one definition
// entry: a 123 x 37 frame with the centred caption button "btnFormat" and its
// badge "imagestaticIcon", over a separator line at the bottom. Made per entry
// and dropped once built (the entry keeps the root). UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmFormatItem : public nu_meta::kp::UIElement
{
public:
    UIFrmFormatItem() = default;
    ~UIFrmFormatItem() override;

    static std::shared_ptr<UIFrmFormatItem> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
