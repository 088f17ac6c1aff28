// CKinohallPlayerChrome: what sits around the picture. It owns the side button
// window (and its hide timer), the right panel and its switch, the top and
// bottom control windows, the top bar and the tips windows, places them after
// every change of the window or the panel, and answers the services the control
// windows, the tips and the right panel ask of the player. The right panel's
// and the side panel's calls go through here. CKinohallPlayer owns it (a plain
// back-pointer here); the window's destroy handling tears it down in its place
// of the order. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "kp/KP.h"
#include "module/StatReportContext.h"
#include "toolkit/RVKPButton.h"

#include <memory>

class CKinohallPlayer;
class CKinohallPlayerWindow;
class CKinohallPlayerPages;
class CKinohallCtrlWndTop;
class CKinohallCtrlWndBottom;
class CKinohallCtrlTopBar;
class CKinohallRightPanel;
class CPlayerTipsWindowProxy;
class CRightPannelWnd;
struct PlayerFrames;

class CKinohallPlayerChrome
{
public:
    explicit CKinohallPlayerChrome(CKinohallPlayer* pPlayer);
    CKinohallPlayerChrome(const CKinohallPlayerChrome&) = delete;
    CKinohallPlayerChrome& operator=(const CKinohallPlayerChrome&) = delete;
    ~CKinohallPlayerChrome();

    // Creation steps, called by the window in its order.
    void CreateCtrlWindows();
    void CreateTopBar();
    void CreateTips();
    void CreateSideButtonWindow();
    // Not over the loading or failure page; built once.
    void CreateRightPanel();
    // The side panel that takes the right panel's content in full screen (timer 202).
    void CreateSidePanelWindow();
    // Full screen begins (content into the side panel) or ends (content back, side panel hidden).
    void OnFullScreenChanged(bool bFullScreen);

    // Side button, right panel and control bars.
    void ShowCtrlBars(int nCmdShow);
    void ShowRightPanel(int nCmdShow);
    void ShowSideButton();
    void HideSideButtonUnlessHovered();
    void PlaceSideButton();
    // The control bars and the tips follow a change of the right panel.
    void AfterRightPanelChange();
    void UpdateTipsOffset(BOOL bBarsShown);
    void UpdateLayoutBySize();

    // Services to the parts.
    BOOL IsRightPanelShow();
    void GetRightPanelSize(SIZE* pSize);
    void SetRightPanelState(BOOL bInside);
    BOOL GetPlayerAreaScreenRect(RECT* pRect);
    BOOL IsCtrlBarHeld(BOOL bBottom);

    // What the window routes here.
    void OnWindowSize(tagBaseArg* pArg);
    void OnWindowMove();
    void OnActivateApp(tagBaseArg* pArg);
    void OnPlayerAreaMouseMove();
    void OnPlayerAreaMouseLeave();
    void OnSideButtonClick();
    void OnHideCtrlBarsTimer();

    // Teardown steps, called by the window's destroy handling in its order.
    void DestroySideButton();
    void DestroyRightPanel();
    void DestroyBars();

    IKPWnd* GetSideButtonWnd() const { return m_pSideButtonWnd; }
    CRVKPButton& SideButton() { return m_btnRightSlide; }
    CKinohallCtrlWndTop* GetCtrlWndTop() const { return m_pCtrlWndTop.get(); }
    CKinohallCtrlWndBottom* GetCtrlWndBottom() const { return m_pCtrlWndBottom.get(); }
    CKinohallCtrlTopBar* GetTopBar() const { return m_pTopBar.get(); }
    CKinohallRightPanel* GetRightPanel() const { return m_pRightPanel.get(); }
    CPlayerTipsWindowProxy* GetTipsProxy() const { return m_pTipsProxy.get(); }
    CRightPannelWnd* GetSidePanelWindow() const { return m_pRightPannelWnd.get(); }

private:
    CKinohallPlayerWindow& Wnd() const;
    CKinohallPlayerPages& Pages() const;
    const PlayerFrames& Frames() const;

    CKinohallPlayer* m_pPlayer = nullptr;
    CComPtr<IKPWnd> m_pSideButtonWnd;
    CRVKPButton m_btnRightSlide;
    StatReportContext m_statReport;
    int m_nWidth = 0;
    int m_nNavWidth = 0;
    std::unique_ptr<CKinohallCtrlWndTop> m_pCtrlWndTop;
    std::unique_ptr<CKinohallCtrlWndBottom> m_pCtrlWndBottom;
    std::unique_ptr<CKinohallCtrlTopBar> m_pTopBar;
    std::unique_ptr<CKinohallRightPanel> m_pRightPanel;
    std::unique_ptr<CPlayerTipsWindowProxy> m_pTipsProxy; // made with the part, never null
    std::unique_ptr<CRightPannelWnd> m_pRightPannelWnd;   // made with the part, never null
};
