// ui::UIKinohallNavigationFrame: the room navigation bar's code-built tree (the
// frame, its dock panel with the two page buttons and the row of tabs), and
// ui::UINavigationBtn: one room tab (title over watcher count, a separator
// after it) built into that row. UI thread only; owned by CKinohallNavigation.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIKinohallNavigationFrame : public nu_meta::kp::UIElement
{
public:
    UIKinohallNavigationFrame() = default;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

class UINavigationBtn : public nu_meta::kp::UIElement
{
public:
    UINavigationBtn() = default;

    // The tab's button (the root).
    CComPtr<IKPButton> m_pButton;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
