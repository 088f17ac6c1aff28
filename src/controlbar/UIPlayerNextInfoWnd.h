// ui::UIPlayerNextInfoWnd: the code-built layout "PlayerNextInfoWnd" of the
// next-episode tips: a 390 x 80 pop-up with the cover picture (over a
// placeholder) on the left and the words "下一个" above the next video's title
// on the right. Owned by its window through a shared pointer. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIPlayerNextInfoWnd : public nu_meta::kp::UIElement
{
public:
    UIPlayerNextInfoWnd() = default;
    ~UIPlayerNextInfoWnd() override;

    static std::shared_ptr<UIPlayerNextInfoWnd> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
