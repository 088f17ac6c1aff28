// ui::UICtrlWndBottom: the bottom control window's tree: the pop-up window
// "CtrlWndBottom" with the control bar "frm_mainPlayerCtrlBar" (slider bar
// holder, the left panel with stop, play and the time, the right panel with
// definition, settings, volume and full screen). UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UICtrlWndBottom : public nu_meta::kp::UIElement
{
public:
    UICtrlWndBottom() = default;

    CComPtr<IKPPopupWin> m_pWnd;
    CComPtr<IKPFrame> m_pCtrlBar;
    CComPtr<IKPFrame> m_pSliderBarContainer;
    CComPtr<IKPFrame> m_pSliderBar;
    CComPtr<IKPFrame> m_pCtrlBarFrame;
    CComPtr<IKPStackPanel> m_pLeftPanel;
    CComPtr<IKPButton> m_pBtnStop;
    CComPtr<IKPButton> m_pBtnPlay;
    CComPtr<IKPStatic> m_pStaticTime;
    CComPtr<IKPStackPanel> m_pRightPanel;
    CComPtr<IKPButton> m_pBtnVideoFormat;
    CComPtr<IKPButton> m_pBtnPlayConfig;
    CComPtr<IKPButton> m_pBtnVolume;
    CComPtr<IKPButton> m_pBtnFullScreen;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
