// CRightPannelWnd: the sliding side panel of the full-screen cinema player. A
// borderless child window of the player that slides in over the player's
// right edge and out again half a second after the pointer leaves it. It does
// not own the panel's content: it moves the right panel's frame from the
// player's "RightPanelWrapper" into its own and back, and hands the browser
// the window that now shows it. Registers its window with the host's two
// window-registration services while it exists. A member of the player
// window, which keeps it until its own teardown; the provider (the player) and
// the panel control outlive it. UI thread only.
#pragma once

#include "toolkit/RVKPFrame.h"
#include "toolkit/RVKPWindow.h"
#include "web/IRightPanelCtrl.h"
#include "web/IRightPanelPlayerInformationProvider.h"

// Its Create hides the window's Create(HWND) on purpose: this window is made
// only with its panel.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
class CRightPannelWnd : public CRVKPWindow
{
public:
    static constexpr UINT kTimerAutoHide = 1;
    static constexpr UINT kAutoHideMs = 500;

    explicit CRightPannelWnd(IRightPanelPlayerInformationProvider* pProvider);
    ~CRightPannelWnd() override;

    // Once: nothing happens while the window element exists.
    void Create(IKPElement* pPlayerWnd, IRightPanelCtrl* pPanelCtrl, int nMode);
    // 1 moves the right panel's content into this window; 0 gives it back and hides the window.
    bool HostPanelContent(BOOL bTake);
    void ShowPanel(BOOL bShow, BOOL bNotify);
    BOOL IsPanelShown() const { return m_bShown; }

    // CRVKPWindow
    void Destroy() override;
    void ShowWindow(int nCmdShow) override;
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;
    void OnKPEvent_Destroy(INRData* pData) override;
    HRESULT OnTimer(UINT nTimerId) override;

    IKPFrame* GetWrapper() const { return m_frmWrapper.GetFrame(); }

private:
    void _UnregisterWindow();

    IRightPanelPlayerInformationProvider* m_pProvider = nullptr;
    IRightPanelCtrl* m_pPanelCtrl = nullptr;
    CRVKPFrame m_frmWrapper;
    CComPtr<IKPElement> m_pPlayerWnd;
    CComPtr<IKPFrame> m_pPlayerWrapper;
    BOOL m_bShown = FALSE;
    int m_nMode = 1;
    HWND m_hRegistered = nullptr;
};
#pragma GCC diagnostic pop
