// IPlayerTipsInfoProvider: what the tips windows ask the player window when
// they place themselves. A plain interface; the tips keep a raw pointer and the
// player outlives them. UI thread only.
#pragma once

#include "com/Types.h"

struct IPlayerTipsInfoProvider
{
    // The right panel is not hidden.
    virtual BOOL IsRightPanelShow() = 0;
    // The right panel's size; 0 x 0 when it is gone.
    virtual void GetRightPanelSize(SIZE* pSize) = 0;
    // The hosted play control reports full screen.
    virtual BOOL IsFullScreen() = 0;

protected:
    ~IPlayerTipsInfoProvider() = default;
};
