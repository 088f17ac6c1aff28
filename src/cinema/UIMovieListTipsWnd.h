// ui::UIMovieListTipsWnd: the programme list's pop-up window tree: the arrow
// that points at the hovered tab over a dock panel with the two page buttons
// and the row of programme cells. UI thread only; owned by CKinohallMovieList.
#pragma once

#include "toolkit/UIElement.h"

namespace ui {

class UIMovieListTipsWnd : public nu_meta::kp::UIElement
{
public:
    UIMovieListTipsWnd() = default;

protected:
    BOOL BuildTree(IKPElement* pParent) override;
};

} // namespace ui
