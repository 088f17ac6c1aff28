// ui::UIKinohallEmptyFrame: the player's failure page ("很抱歉，加载失败了" and
// a retry button), built hidden under "MainContainer". UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIKinohallEmptyFrame : public nu_meta::kp::UIElement
{
public:
    UIKinohallEmptyFrame() = default;

    CComPtr<IKPStackPanel> m_pEmptyPanel;
    CComPtr<IKPStatic> m_pText;
    CComPtr<IKPButton> m_pButtonRetry;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
