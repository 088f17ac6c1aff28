// ui::UIWndVolume: the code-built layout of the volume pop-up: a narrow pop-up
// with the volume number on top and a vertical slider below it. Built once by
// the pop-up's window; UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIWndVolume : public nu_meta::kp::UIElement
{
public:
    UIWndVolume() = default;
    ~UIWndVolume() override;

    static std::shared_ptr<UIWndVolume> Make();

    // The layout's own images of the slider (the pop-up's plain skin).
    static constexpr const char16_t* kProgressImage = u"platformres:ctrlbar_btn\\volume_slider\\progress.svg";
    static constexpr const char16_t* kTrackImage = u"platformres:ctrlbar_btn\\volume_slider\\bg.svg";
    static constexpr const char16_t* kThumbImage =
        u"platformres:ctrlbar_btn\\volume_slider\\thumb_normal.svg";

    CComPtr<IKPPopupWin> m_pWnd;
    CComPtr<IKPSlider> m_pSlider;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
