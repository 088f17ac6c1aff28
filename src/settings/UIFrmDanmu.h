// ui::UIFrmDanmu: the code-built layout of the bullet-comment settings page: a
// hidden frame "frmDanmu" filling its container, with a vertical stack of the
// show-type row, the lines, font size, opacity and speed sliders with their
// value labels, and the coloured-comment switch. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmDanmu : public nu_meta::kp::UIElement
{
public:
    UIFrmDanmu() = default;
    ~UIFrmDanmu() override;

    static std::shared_ptr<UIFrmDanmu> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
