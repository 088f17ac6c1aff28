// ui::UIPlayerTipsWnd: the code-built layout of the player tips window: a
// pop-up with one horizontal panel holding the tips text, the long-press speed
// indicator with its first-use hint, two action buttons and a close button.
// Built once under the tips window's parent frame; UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIPlayerTipsWnd : public nu_meta::kp::UIElement
{
public:
    UIPlayerTipsWnd() = default;
    ~UIPlayerTipsWnd() override;

    static std::shared_ptr<UIPlayerTipsWnd> Make();

    CComPtr<IKPPopupWin> m_pWnd;
    CComPtr<IKPStackPanel> m_pPanel;
    CComPtr<IKPRichStatic> m_pLinkTips;

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    BOOL BuildSpeedFrame(IKPElement* pPanel);
    BOOL BuildButtons(IKPElement* pPanel);
};

} // namespace ui
