// ui::UIVideo_Format_Select_Wnd: the code-built layout "Video_Format_Select_Wnd"
// of the definition window: a 215 x 226 pop-up whose background points down at
// the button, holding the measured column "stackpanelCalculateSize" with the
// title "清晰度", the advertisement strip "frmFormatAd" and the list
// "stackpanelFormats". Owned by its window through a shared pointer. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIVideo_Format_Select_Wnd : public nu_meta::kp::UIElement
{
public:
    UIVideo_Format_Select_Wnd() = default;
    ~UIVideo_Format_Select_Wnd() override;

    static std::shared_ptr<UIVideo_Format_Select_Wnd> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
