// ui::UIFrmLanguage / ui::UIFrmLanguageHighQuality: the code-built layouts of
// the language section: a hidden outer frame filling its container, an inner
// frame with the radio group "rbgLanguage" and its four items "rbtn_1" to
// "rbtn_4" (placeholder captions; the group sets the real ones). UI thread only.
#pragma once

#include "toolkit/UIElement.h"

#include <memory>

namespace ui {

class UIFrmLanguage : public nu_meta::kp::UIElement
{
public:
    explicit UIFrmLanguage(bool bHighQuality = false) : m_bHighQuality(bHighQuality) {}
    ~UIFrmLanguage() override;

    static std::shared_ptr<UIFrmLanguage> Make();

protected:
    BOOL BuildTree(IKPElement* pParent) override;

private:
    bool m_bHighQuality;
};

class UIFrmLanguageHighQuality : public UIFrmLanguage
{
public:
    UIFrmLanguageHighQuality() : UIFrmLanguage(true) {}
    ~UIFrmLanguageHighQuality() override;

    static std::shared_ptr<UIFrmLanguageHighQuality> Make();
};

} // namespace ui
