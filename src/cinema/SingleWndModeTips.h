// CSingleWndModeTips: the bubble that tells the user the client switched to
// single-window mode, with a close button. Its look follows its owner (the
// host's main window or the cinema player); destroying it tells the main
// player's media control that the tips closed. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPWindow.h"

class CSingleWndModeTips : public CRVKPWindow
{
public:
    CSingleWndModeTips() = default;
    ~CSingleWndModeTips() override;

    void Create(HWND hWndOwner) override;
    void Destroy() override;
    void SetAnchor(IKPElement* pAnchor);
    void Show(BOOL bShow);
    void Reposition();

    // 0 the host's main window look, 1 the player look.
    int GetLook() const { return m_nLook; }

private:
    CRVKPButton m_btnClose;
    int m_nLook = 1;
    CComPtr<IKPElement> m_spAnchor;
};
