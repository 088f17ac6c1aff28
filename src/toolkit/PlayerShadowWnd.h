// CPlayerShadowWnd: the drop shadow of a window (its owner), drawn by a separate
// tool window that stays directly behind the owner and covers the owner's
// rectangle grown by fixed margins (logical pixels). Held as a member by the
// window it shadows; UI thread only.
#pragma once

#include "toolkit/RVKPWindow.h"

class CPlayerShadowWnd : public CRVKPWindow
{
public:
    CPlayerShadowWnd() = default;
    ~CPlayerShadowWnd() override;

    // Builds and sets up the shadow window for the owner, once.
    void Create(HWND hWndOwner) override;
    // Places the shadow around the owner and shows it without activation, or hides it.
    void ShowShadow(bool bShow);
    // Places the shadow around the owner's current rectangle; visibility and stacking stay.
    void UpdatePosition();

private:
    void PlaceAroundOwner();

    LONG m_nLeftMargin = 15;
    LONG m_nTopMargin = 13;
    LONG m_nRightMargin = 15;
    LONG m_nBottomMargin = 22;
};
