// ui::UIPlayerShadow: the code-built layout of the player's shadow window: one
// top-level window element "PlayerShadow" whose background is the shadow image.
// UI thread only; owned through the shared pointer MakeLayout gives.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIPlayerShadow : public nu_meta::kp::UIElement
{
protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
