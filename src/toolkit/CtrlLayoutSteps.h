// Small steps of the control windows' code-built layouts, beside LayoutSteps.h.
#pragma once

#include "toolkit/LayoutSteps.h"

namespace ui::ctrlsteps {

inline void SetAnchorName(IKPFrame* p, LPCWSTR pszAnchor)
{
    if (p)
        p->SetAnchor(CComBSTR(pszAnchor));
}

inline void Hand(IKPFrame* p)
{
    if (p)
        p->SetCursor(CComBSTR(u"hand"));
}

inline void Tip(IKPFrame* p, LPCWSTR pszTip)
{
    if (p)
        p->SetToolTip(CComBSTR(pszTip));
}

} // namespace ui::ctrlsteps
