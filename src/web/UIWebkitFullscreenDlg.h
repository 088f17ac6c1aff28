// ui::UIWebkitFullscreenDlg: the code-built layout of the window a legacy web
// control moves into while its page is full screen: one black window element
// "WebkitFullscreenDlg", 1024 x 768, at least 300 x 160. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIWebkitFullscreenDlg : public nu_meta::kp::UIElement
{
protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
