// ui::UIMovieListTemplateFrame: the code-built tree of one programme cell (an
// icon frame with the playing and on-demand icons, the start time and the
// title). UI thread only; owned by CKinohallMovieListTemplate.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIMovieListTemplateFrame : public nu_meta::kp::UIElement
{
public:
    UIMovieListTemplateFrame() = default;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
