// CToolTip: a one-line tip at a screen point next to the cursor (the volume
// percentage while the volume slider is dragged). A tracking tooltip control
// of the common controls: the caller decides text and position, the tip shows
// at once, follows every call and hides itself a second after it was shown.
// A hidden message window of the class receives the control's text requests
// and the hide timer. Owned as a member by its owner; UI thread only.
#pragma once

#include "core/NRTimer.h"

#include <string>

class CToolTip
{
public:
    CToolTip();
    CToolTip(const CToolTip&) = delete;
    CToolTip& operator=(const CToolTip&) = delete;
    ~CToolTip();

    bool Create();
    LRESULT Show(bool bShow);
    LRESULT SetTrackPosition(int x, int y);
    // Shows the text at the point, kept above the bottom of the tooltip's monitor.
    BOOL ShowText(std::u16string strText, int x, int y);

    HWND GetMessageWindow() const { return m_hWnd; }
    HWND GetToolTipWindow() const { return m_hToolTip; }
    int GetTipHeight() const { return m_nTipHeight; }
    bool IsShown() const { return m_bShown != 0; }

    // The message window's procedure: WM_TIMER and WM_NOTIFY; the rest to the default.
    LRESULT OnTimer(WPARAM nTimerId);
    LRESULT OnNotify(LPARAM lParam);

    // The shared system-version cache; for tests that change what the system reports.
    static void ResetVersionCacheForTests();

private:
    // The hide timer, on the host clock.
    class CHideTimer final : public INRTimerCallback
    {
    public:
        explicit CHideTimer(CToolTip* pOwner) : m_pOwner(pOwner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        HRESULT OnTimer(UINT nTimerId) override;

    private:
        CToolTip* m_pOwner;
    };

    void _FillToolInfo(struct TOOLINFOW* pInfo) const;
    void _SetHideTimer();
    void _KillHideTimer();

    HWND m_hWnd = nullptr; // the hidden message window
    HWND m_hToolTip = nullptr;
    std::u16string m_strText;
    LONG m_nTipHeight = 18;
    LONG m_nLastX = -1;
    LONG m_nLastY = -1;
    BOOL m_bAutoHide = 1;
    BOOL m_bShown = 0;
    CHideTimer m_timer{this};
};
