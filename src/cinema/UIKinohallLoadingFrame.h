// ui::UIKinohallLoadingFrame: the player's loading page (an animation and
// "页面加载中..."), built hidden under "MainContainer". UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIKinohallLoadingFrame : public nu_meta::kp::UIElement
{
public:
    UIKinohallLoadingFrame() = default;

    CComPtr<IKPStackPanel> m_pEmptyPanel;
    CComPtr<IKPStatic> m_pText;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
