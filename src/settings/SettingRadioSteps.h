// Steps shared by the settings sections' code-built radio layouts: the look of
// one radio item (a check button) in the normal or the high-quality player.
// UI thread only.
#pragma once

#include "cinema/PlayerLayoutSteps.h"

namespace ui::settingsteps {

inline void RadioItemLook(IKPCheckButton* p, LPCWSTR pszCaption, bool bHighQuality)
{
    if (!p)
        return;
    using namespace ui::steps;
    Util::KP::SetAlignment(p, kLeftCenter);
    Util::KP::SetCursor(p, kCursorHand);
    p->SetTextColor(0xFFFFFFFF);
    AutoSize(p);
    p->SetText(CComBSTR(pszCaption));
    CComBSTR normal(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_normal_high_quality.svg"
                                 : u"platformres:ctrlbar_btn\\player_setting\\rb_normal.svg");
    CComBSTR hover(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_hover_high_quality.svg"
                                : u"platformres:ctrlbar_btn\\player_setting\\rb_hover.svg");
    CComBSTR active(bHighQuality ? u"platformres:ctrlbar_btn\\player_setting\\rb_active_high_quality.svg"
                                 : u"platformres:ctrlbar_btn\\player_setting\\rb_active.svg");
    p->SetImages(normal, hover, active, active, active, active);
}

} // namespace ui::settingsteps
