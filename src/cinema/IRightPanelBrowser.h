// IRightPanelBrowser: the right panel's brief-page browser as the panel and the
// player drive it (create under a frame, open, ready check, clear, blank page,
// delayed reopen of its own page, owner window, teardown). The panel's own
// right-panel browser serves it; tests may hand the panel another. UI thread only.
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
    virtual void OpenBlankPage() = 0;
    virtual void DelayOpenUrl(UINT nMilliseconds) = 0;
    virtual void SetOwnerWnd(HWND hWnd) = 0;
    virtual void Destroy() = 0;

protected:
    ~IRightPanelBrowser() = default;
};
