// IRightPanelPlayerInformationProvider: what the sliding side-panel window
// asks the player window. A plain interface; the side panel keeps a raw
// pointer and the player outlives it. UI thread only.
#pragma once

#include "com/Types.h"

struct IRightPanelPlayerInformationProvider
{
    virtual BOOL IsFullScreen() = 0;
    virtual BOOL IsMaximized() = 0;
    // The pointer entered (TRUE) or left the side panel; told to the media control.
    virtual void SetRightPanelState(BOOL bInside) = 0;
    virtual HWND GetPlayerHwnd() = 0;

protected:
    ~IRightPanelPlayerInformationProvider() = default;
};
