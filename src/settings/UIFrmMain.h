// ui::UIFrmMain / ui::UIFrmMainHighQuality: the code-built layouts of the main
// settings page. The page, its speed groups and the float window find rows,
// switches, radio groups and placeholder frames by name. UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmMain : public nu_meta::kp::UIElement
{
public:
    UIFrmMain() = default;
    ~UIFrmMain() override;

    static std::shared_ptr<UIFrmMain> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

class UIFrmMainHighQuality : public nu_meta::kp::UIElement
{
public:
    UIFrmMainHighQuality() = default;
    ~UIFrmMainHighQuality() override;

    static std::shared_ptr<UIFrmMainHighQuality> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
