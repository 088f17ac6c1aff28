// ui::UIRightSlideButtonWnd: the side button window at the right edge of the
// player area, a pop-up window with the two-state button "RightSlideButton"
// (and a second, unused one). Built on the player's window element.
// UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIRightSlideButtonWnd : public nu_meta::kp::UIElement
{
public:
    UIRightSlideButtonWnd() = default;

    CComPtr<IKPButton> m_pRightSlideButton;
    CComPtr<IKPButton> m_pRightSlideButtonNew;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
