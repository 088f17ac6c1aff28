// ui::UIFrmScale / ui::UIFrmScaleHighQuality: the code-built layouts of the
// scale section: a hidden frame filling its container with the radio group
// "rbgScale" and its items (four in the normal player, two in the high-quality
// player). UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmScale : public nu_meta::kp::UIElement
{
public:
    explicit UIFrmScale(bool bHighQuality = false) : m_bHighQuality(bHighQuality) {}
    ~UIFrmScale() override;

    static std::shared_ptr<UIFrmScale> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    bool m_bHighQuality;
};

class UIFrmScaleHighQuality : public UIFrmScale
{
public:
    UIFrmScaleHighQuality() : UIFrmScale(true) {}
    ~UIFrmScaleHighQuality() override;

    static std::shared_ptr<UIFrmScaleHighQuality> Make();
};

} // namespace ui
