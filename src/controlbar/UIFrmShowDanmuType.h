// ui::UIFrmShowDanmuType: the code-built layout "frmShowDanmuType" of the
// bullet-comment page's show-type row: three two-state buttons "btnShowScroll",
// "btnShowTop" and "btnShowBottom" side by side, checked while that kind of
// comment is shown. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmShowDanmuType : public nu_meta::kp::UIElement
{
public:
    UIFrmShowDanmuType() = default;
    ~UIFrmShowDanmuType() override;

    static std::shared_ptr<UIFrmShowDanmuType> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
