// CKinohallPlayerChrome: what sits around the picture. It owns the side button
// window (and its hide timer), the right panel and its switch, the side panel
// that takes the panel's content in full screen, the top and bottom control
// windows, the top bar and the tips windows. It places and shows them after every
// change of the window, the panel or the screen (the screen part's notices), and
// answers what the control windows, the tips and the right panel ask of the
// player. CKinohallPlayer owns it; the window's destroy handling tears it down in
// its place of the order. UI thread only.
#pragma once

#include "cinema/KinohallPlayerParts.h"
#include "module/StatReportContext.h"
#include "toolkit/RVKPButton.h"

#include <memory>

class CKinohallCtrlWndTop;
class CKinohallCtrlWndBottom;
class CKinohallCtrlTopBar;
class CKinohallRightPanel;
class CPlayerTipsWindowProxy;
class CRightPannelWnd;

class CKinohallPlayerChrome final : public IPlayerChrome, private CPlayerPart
{
public:
    explicit CKinohallPlayerChrome(const PlayerParts& parts);
    CKinohallPlayerChrome(const CKinohallPlayerChrome&) = delete;
    CKinohallPlayerChrome& operator=(const CKinohallPlayerChrome&) = delete;
    ~CKinohallPlayerChrome();

    // Operations of the model.
    void ShowSingleWndTips(BOOL bShow);

    // What the player answers its children: the tips proxy, the side panel and
    // the control windows (which find the player through its window property).
    BOOL IsRightPanelShow();
    void GetRightPanelSize(SIZE* pSize);
    BOOL GetPlayerAreaScreenRect(RECT* pRect);
    // bBottom: the bottom window asks (cursor over the top window, or an input of the
    // bottom window focused); otherwise the top window asks (cursor over the bottom
    // window, a pop-up of its bar open, or an input there focused).
    BOOL IsCtrlBarHeld(BOOL bBottom);
    // The top bar's awaken button.
    void OnAwakenClick();

    void UpdateTipsOffset(BOOL bBarsShown);

    // IPlayerScreenObserver
    void OnScreenChange(ScreenChange change) override;

    // IPlayerChrome
    void CreateCtrlWindows() override;
    void CreateTopBar() override;
    void CreateTips() override;
    void CreateSideButtonWindow() override;
    void CreateRightPanel() override;
    void CreateSidePanelWindow() override;
    IKPButton* GetSideButton() override { return m_btnRightSlide.GetButton(); }
    IKPWnd* GetCtrlBottomElement() const override;
    void DestroySideButton() override;
    void DestroyRightPanel() override;
    void DestroyBars() override;
    void ShowCtrlBars(int nCmdShow) override;
    void ShowCtrlBottom(int nCmdShow) override;
    void PlaceCtrlBottom() override;
    void ShowRightPanel(int nCmdShow) override;
    void ShowSideButton() override;
    void HideSideButtonUnlessHovered() override;
    void HideSideButtonWindow() override;
    void PlaceSideButton() override;
    void UpdateLayoutBySize() override;
    void SetLoadingLook(BOOL bLoading) override;
    void ClearRightPanel() override;
    void OpenBriefPage(BSTR bstrRoomId, BSTR bstrVid, BSTR bstrTargetId) override;
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override;
    bool OwnsWindow(HWND hWnd) override;
    bool HasFocus(HWND hFocus) override;
    bool IsCtrlBottomInputFocused() override;
    bool IsCursorOverRightPanel() override;
    void OnShowCtrlBar(UINT uKind) override;
    void OnFullScreenNotice(LONG lFullScreen) override;
    void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2) override;
    void OnWindowSize(tagBaseArg* pArg) override;
    void OnWindowMove() override;
    void OnActivateApp(tagBaseArg* pArg) override;
    void OnCaptionDoubleClick(BOOL* pbHandled, BOOL* pbContinue) override;
    void OnPlayerAreaMouseMove() override;
    void OnPlayerAreaMouseLeave() override;
    void OnSideButtonClick() override;
    void OnHideCtrlBarsTimer() override;
    void ClosePopupOfActiveElement() override;

    // The owned windows; for tests.
    IKPWnd* GetSideButtonWnd() const { return m_pSideButtonWnd; }
    CKinohallCtrlWndTop* GetCtrlWndTop() const { return m_pCtrlWndTop.get(); }
    CKinohallCtrlWndBottom* GetCtrlWndBottom() const { return m_pCtrlWndBottom.get(); }
    CKinohallCtrlTopBar* GetTopBar() const { return m_pTopBar.get(); }
    CKinohallRightPanel* GetRightPanel() const { return m_pRightPanel.get(); }
    CPlayerTipsWindowProxy* GetTipsProxy() const { return m_pTipsProxy.get(); }
    CRightPannelWnd* GetSidePanelWindow() const { return m_pRightPannelWnd.get(); }

private:
    // The steps of full screen, at the screen part's notices.
    void _BeforeFullScreen();
    void _InFullScreen();
    void _BeforeLeavingFullScreen();
    void _AfterFullScreen();
    // The window showed or hid itself: the bars, the tips and the side button follow.
    void _FollowWindow(ScreenChange change);
    void _AfterRightPanelChange();
    void _SetCtrlBottomFullScreen(BOOL bFullScreen);
    void _SetMaximizedLook(BOOL bMaximized);
    void _ShowTips(int nType, LPCWSTR pszText);
    void _RestartHideTimer(UINT nTimerId);
    bool _IsBottomBarShown();

    CComPtr<IKPWnd> m_pSideButtonWnd;
    CRVKPButton m_btnRightSlide;
    StatReportContext m_statReport;
    int m_nWidth = 0;
    int m_nNavWidth = 0;
    // The media control's full-screen flag (its notice), apart from the play control's state.
    BOOL m_bFullScreen = FALSE;
    BOOL m_bRightPanelBeforeFullScreen = TRUE;
    std::unique_ptr<CKinohallCtrlWndTop> m_pCtrlWndTop;
    std::unique_ptr<CKinohallCtrlWndBottom> m_pCtrlWndBottom;
    std::unique_ptr<CKinohallCtrlTopBar> m_pTopBar;
    std::unique_ptr<CKinohallRightPanel> m_pRightPanel;
    std::unique_ptr<CPlayerTipsWindowProxy> m_pTipsProxy; // made with the part, never null
    std::unique_ptr<CRightPannelWnd> m_pRightPannelWnd;   // made with the part, never null
};
