// ui::UIRightPanelDlg: the sliding side panel's window ("RightPanelDlg") and
// the wrapper that takes the right panel's content in full screen. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIRightPanelDlg : public nu_meta::kp::UIElement
{
public:
    UIRightPanelDlg() = default;
    ~UIRightPanelDlg() override;

    CComPtr<IKPNormalWindow> m_pWnd;
    CComPtr<IKPFrame> m_pWrapper;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
