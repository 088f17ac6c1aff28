// ui::UISingleWndModeTips and ui::UISingleWndModeTipsForPlayer: the
// single-window-mode bubble for the host's main window and for the cinema
// player: a pop-up window with the notice and a close button. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UISingleWndModeTips : public nu_meta::kp::UIElement
{
public:
    explicit UISingleWndModeTips(BOOL bForPlayer = FALSE) : m_bForPlayer(bForPlayer) {}
    ~UISingleWndModeTips() override;

    static std::shared_ptr<UISingleWndModeTips> Make();

    CComPtr<IKPPopupWin> m_pWnd;
    CComPtr<IKPButton> m_pBtnClose;

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    BOOL m_bForPlayer = FALSE;
};

class UISingleWndModeTipsForPlayer : public UISingleWndModeTips
{
public:
    UISingleWndModeTipsForPlayer() : UISingleWndModeTips(TRUE) {}
    static std::shared_ptr<UISingleWndModeTipsForPlayer> Make();
};

} // namespace ui
