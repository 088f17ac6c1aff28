// IRightPanelBrowser: the right panel's brief-page browser as the panel drives
// it (create under a frame, open, ready check, clear, delayed reopen of its own
// page, owner window, teardown). The web views provide it; until one is handed
// to the panel, the panel keeps its URL and its load checks and opens nothing.
// UI thread only.
#pragma once

#include "kp/KP.h"

#include <string>

struct IRightPanelBrowser
{
    virtual BOOL Create(IKPFrame* pParent, LONG nKind) = 0;
    virtual BOOL IsBrowserCreated() = 0;
    virtual void OpenUrl(const std::u16string& strUrl) = 0;
    virtual BOOL IsPageReady() = 0;
    virtual void Clear() = 0;
    virtual void DelayOpenUrl(UINT nMilliseconds) = 0;
    virtual void SetOwnerWnd(HWND hWnd) = 0;
    virtual void Destroy() = 0;

protected:
    ~IRightPanelBrowser() = default;
};
