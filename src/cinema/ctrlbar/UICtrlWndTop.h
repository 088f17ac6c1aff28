// ui::UICtrlWndTop: the top control window's tree: the pop-up "CtrlWndTop"
// with the strip "Toolbar" (clock on the left, programme title in the middle,
// minimise, maximise and close on the right). UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UICtrlWndTop : public nu_meta::kp::UIElement
{
public:
    UICtrlWndTop() = default;
    ~UICtrlWndTop() override;

    CComPtr<IKPPopupWin> m_pWnd;
    CComPtr<IKPFrame> m_pToolbar;
    CComPtr<IKPStackPanel> m_pLeftPanel;
    CComPtr<IKPStatic> m_pSystemTime;
    CComPtr<IKPStackPanel> m_pMiddlePanel;
    CComPtr<IKPStatic> m_pProgramName;
    CComPtr<IKPStackPanel> m_pRightPanel;
    CComPtr<IKPButton> m_pBtnMin;
    CComPtr<IKPButton> m_pBtnMax;
    CComPtr<IKPButton> m_pBtnClose;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
