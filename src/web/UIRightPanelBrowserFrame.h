// ui::UIRightPanelBrowserFrame: the right-panel browser's frame: a hidden top
// bar with minimise, maximise and close, and the frame the web view binds to.
// Built into the panel's "RightPanelBrowserFrameWrapper". UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIRightPanelBrowserFrame : public nu_meta::kp::UIElement
{
public:
    UIRightPanelBrowserFrame() = default;
    ~UIRightPanelBrowserFrame() override;

    CComPtr<IKPDockPanel> m_pRoot_;
    CComPtr<IKPDockPanel> m_pControlbar;
    CComPtr<IKPFrame> m_pButtonFrame;
    CComPtr<IKPButton> m_pBtnMinimize;
    CComPtr<IKPButton> m_pBtnMaximize;
    CComPtr<IKPButton> m_pBtnClose;
    CComPtr<IKPFrame> m_pBrowser;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
