// ui::UIRightPanel: the right panel's tree: the root "RightPanel" with the
// browser's wrapper, the comment wrapper and the hidden local-player subtree.
// UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIRightPanel : public nu_meta::kp::UIElement
{
public:
    UIRightPanel() = default;
    ~UIRightPanel() override;

    CComPtr<IKPFrame> m_pRightPanel;
    CComPtr<IKPFrame> m_pBrowserWrapper;
    CComPtr<IKPFrame> m_pCBWrapper;
    CComPtr<IKPFrame> m_pLocalWrapper;
    CComPtr<IKPDockPanel> m_pLocalPanel;
    CComPtr<IKPDockPanel> m_pLocalControlbar;
    CComPtr<IKPFrame> m_pControlbarFrame;
    CComPtr<IKPButton> m_pBtnMinimize;
    CComPtr<IKPButton> m_pBtnMaximize;
    CComPtr<IKPButton> m_pBtnClose;
    CComPtr<IKPFrame> m_pTabList;
    CComPtr<IKPButton> m_pBtnPlayList;
    CComPtr<IKPFrame> m_pLocalContent;
    CComPtr<IKPFrame> m_pPlayList;
    CComPtr<IKPStatic> m_pStaticTotal;
    CComPtr<IKPButton> m_pBtnAdd;
    CComPtr<IKPButton> m_pBtnPlayMode;
    CComPtr<IKPButton> m_pBtnClear;
    CComPtr<IKPListCtrl> m_pWatchHistory;
    CComPtr<IKPFrame> m_pMoreList;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
