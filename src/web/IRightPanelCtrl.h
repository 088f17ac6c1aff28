// IRightPanelCtrl: what the right panel offers the side panel and the player:
// the owner window for its browser, its frame and that frame's parent. The
// frames are not add-ref'd. The last two operations are notices the cinema's
// panel leaves empty. UI thread only.
#pragma once

#include "kp/KP.h"

struct IRightPanelCtrl
{
    virtual void SetOwnerWnd(HWND hWnd, IKPFrame* pFrame) = 0;
    virtual IKPFrame* GetFrame() = 0;
    virtual IKPFrame* GetParentFrame() = 0;
    virtual void OnPanelShowChanged() {}
    virtual void OnPanelShowNotify(BOOL) {}

protected:
    ~IRightPanelCtrl() = default;
};
