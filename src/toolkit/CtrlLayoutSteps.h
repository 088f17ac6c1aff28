// Small steps of the control windows' code-built layouts, beside LayoutSteps.h.
#pragma once

#include "toolkit/LayoutSteps.h"

namespace ui::ctrlsteps {

// Like Hand and Tip below, ignores a null frame, so a layout can call it without a test of its
// own. The string passed on is a temporary that is freed once the call returns.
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

// The window buttons' bar a right-panel page docks on top, hidden until the page
// is a window of its own: minimise, maximise (restore pictures when checked) and
// close, each named after the bar ("<bar>Minimize" ...).
struct WindowButtonBar
{
    // The members are references to the caller's own pointers: the builder fills those in place,
    // and they must outlive this struct.
    CComPtr<IKPDockPanel>& spBar;
    CComPtr<IKPFrame>& spButtons;
    CComPtr<IKPButton>& spMinimize;
    CComPtr<IKPButton>& spMaximize;
    CComPtr<IKPButton>& spClose;
};

// Builds from the outside in: bar, button frame, then the three buttons. It stops with FALSE at
// the first element that cannot be created, and the pointers filled before that are not reset
// here.
inline BOOL BuildWindowButtonBar(IKPElement* pDock, LPCWSTR pszBarName, DWORD argbBack,
                                 LPCWSTR pszButtonsName, const WindowButtonBar& bar)
{
    using namespace ui::steps;
    if (!Util::KP::CreateDockPanel(&bar.spBar))
        return FALSE;
    CUIElementScope scope(bar.spBar, pDock, DockParams(2));
    bar.spBar->SetHidden(1);
    bar.spBar->SetSize(0, 46);
    Background(bar.spBar, argbBack);
    Name(bar.spBar, pszBarName);

    if (!Util::KP::CreateFrame(&bar.spButtons))
        return FALSE;
    CUIElementScope buttons(bar.spButtons, bar.spBar, DockParams(1));
    bar.spButtons->SetSize(162, 22);
    Name(bar.spButtons, pszButtonsName);

    struct Button
    {
        CComPtr<IKPButton>& sp;
        LONG x;
        LPCWSTR pszNormal, pszHover, pszName;
    };
    // The buttons are 22 wide and 54 apart, which centres them in the frame's 162: 16 is free on
    // the left, and the last one ends at 124 + 22 = 146, leaving 16 on the right.
    const Button kButtons[] = {
        {bar.spMinimize, 16, u"platformres:localRightList\\window-minimize.svg",
         u"platformres:localRightList\\window-minimize-hover.svg", u"Minimize"},
        {bar.spMaximize, 70, u"platformres:localRightList\\window-maximize.svg",
         u"platformres:localRightList\\window-maximize-hover.svg", u"Maximize"},
        {bar.spClose, 124, u"platformres:localRightList\\window-close.svg",
         u"platformres:localRightList\\window-close-hover.svg", u"Close"},
    };
    for (const Button& b : kButtons) {
        if (!Util::KP::CreateButton(&b.sp))
            return FALSE;
        CUIElementScope s(b.sp, bar.spButtons);
        b.sp->SetSize(22, 22);
        b.sp->SetPosition(b.x, 12);
        Hand(b.sp);
        // The hover picture is passed twice, so it also serves as the third picture.
        ButtonImages(b.sp, b.pszNormal, b.pszHover, b.pszHover);
        // Compares where the pointers are stored, not what they point to, so the caller must
        // supply a separate pointer for each button. Only the maximize button gets a second state,
        // with the restore pictures for checked.
        if (&b.sp == &bar.spMaximize) {
            b.sp->SetStateCount(2);
            ButtonCheckedImages(b.sp, u"platformres:localRightList\\window-restore.svg",
                                u"platformres:localRightList\\window-restore-hover.svg",
                                u"platformres:localRightList\\window-restore-hover.svg");
        }
        Name(b.sp, (std::u16string(pszBarName) + b.pszName).c_str());
    }
    return TRUE;
}

} // namespace ui::ctrlsteps
