// ui::UIKinohallPlayerDlg: the code-built tree of the cinema's player window
// (a normal window with the background, top bar, navigation frame, main
// container, right panel wrapper, bottom control container and player area).
// Built once with no parent; the player finds the named elements afterwards.
// UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIKinohallPlayerDlg : public nu_meta::kp::UIElement
{
public:
    UIKinohallPlayerDlg() = default;

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    BOOL _BuildTopCtrl(IKPElement* pParent);
    BOOL _BuildMainContainer(IKPElement* pParent);
    BOOL _BuildMiddlePanel(IKPElement* pParent);

public:
    // The named elements, in build order (the root is the window "KinohallPlayerDlg").
    CComPtr<IKPFrame> m_pBGFrm;
    CComPtr<IKPImageStatic> m_pBlurMask, m_pCloseLightMask;
    CComPtr<IKPFrame> m_pTopCtrlContainer, m_pToolbar;
    CComPtr<IKPImageStatic> m_pLightPic, m_pBgPic;
    CComPtr<IKPStackPanel> m_pLeftPanel;
    CComPtr<IKPStatic> m_pSystemTime;
    CComPtr<IKPButton> m_pBtnAwaken;
    CComPtr<IKPStackPanel> m_pRightPanel;
    CComPtr<IKPButton> m_pBtnTopmost, m_pBtnMin, m_pBtnMax, m_pBtnClose;
    CComPtr<IKPFrame> m_pTopNavigationFrame, m_pMainContainer;
    CComPtr<IKPDockPanel> m_pMainContainerContentWrapper;
    CComPtr<IKPFrame> m_pRightPanelWrapper, m_pBottomCtrlContainer, m_pMiddlePanelWrapper,
        m_pLoadingNextVideoFrame;
    CComPtr<IKPStatic> m_pNextTitle;
    CComPtr<IKPDockPanel> m_pPlayerAreaContainer;
    CComPtr<IKPFrame> m_pBlooperWrapper, m_pPlayerWrapper, m_pPlayerBG;
    CComPtr<IKPImageStatic> m_pBGLarge, m_pBGSmall;
    CComPtr<IKPButton> m_pPlayerContainer;
};

} // namespace ui
