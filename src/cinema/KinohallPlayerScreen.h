// CKinohallPlayerScreen: how the player window sits on the screen. It enters and
// leaves full screen (and tells the daemon window), keeps the window's placement
// through maximise, minimise and restore, switches topmost, hides the window for
// a while and brings it back, turns the light off and on, watches whether other
// windows cover it, owns the window's shadow and applies the single-window close
// rule. It does not touch the bars, the tips or the lists: it tells them what it
// did (ScreenChange) and they follow. CKinohallPlayer owns it. UI thread only.
#pragma once

#include "cinema/KinohallPlayerParts.h"
#include "toolkit/PlayerShadowWnd.h"

class CKinohallPlayerScreen final : public IPlayerScreen, private CPlayerPart
{
public:
    explicit CKinohallPlayerScreen(const PlayerParts& parts);
    CKinohallPlayerScreen(const CKinohallPlayerScreen&) = delete;
    CKinohallPlayerScreen& operator=(const CKinohallPlayerScreen&) = delete;
    ~CKinohallPlayerScreen();

    // Operations of the model.
    void ShowPlayer(BOOL bShow);
    void HideTemporarily(BOOL bHide);
    void LightOnForAWhile();
    // The model passes 0 before it closes the window; the close buttons pass 1.
    void SetCloseFully(BOOL bCloseFully) { m_bCloseFully = bCloseFully; }

    void SwitchTopMost(BOOL bTop);

    // IPlayerScreen
    BOOL IsFullScreen() override;
    BOOL IsMaximized() const override { return m_bMaximized; }
    void SetMaximizedState(BOOL bMaximized) override { m_bMaximized = bMaximized; }
    void ReadCoverThreshold() override;
    void LightOn() override;
    void LightOff() override;
    void OnPlayerFullScreen(const VARIANT* pValue) override;
    void ExitFullWindow() override;
    bool PostExitOnClose() override;
    CPlayerShadowWnd& GetShadowWnd() override { return m_shadowWnd; }
    const RECT& FrameMargins() const override { return m_rcFrameMargins; }
    void OnActivate(tagBaseArg* pArg) override;
    void OnShowWindowMessage(tagBaseArg* pArg) override;
    void OnSysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) override;
    void OnLocationChange() override;
    void OnTopMostCommand() override;
    void OnCheckPlayerPos() override;

    // State the tests read.
    BOOL IsCloseFully() const { return m_bCloseFully; }
    BOOL IsTopMost() const { return m_bTopMost; }
    int GetPlacement() const { return m_nPlacement; }
    int GetCoverTime() const { return m_nCoverTime; }
    int GetCoverThreshold() const { return m_nCoverThreshold; }
    RECT GetWindowedRect() const { return m_rcWindowed; }

private:
    void Notify(ScreenChange change);
    void _LayOutContent(bool bFullScreen);
    void EnterFullScreen();
    void LeaveFullScreen();
    void ToggleTopMost();
    BOOL Minimize();

    CPlayerShadowWnd m_shadowWnd;
    RECT m_rcWindowed{0, 0, 860, 588};
    RECT m_rcFrameMargins{3, 2, 3, 2};
    BOOL m_bTopMost = FALSE;
    HMONITOR m_hMonitor = nullptr;
    int m_nPlacement = 0;
    WINDOWPLACEMENT m_wpNormal{};
    BOOL m_bMaximized = FALSE;
    int m_nCoverTime = 0;
    int m_nCoverThreshold = 0;
    BOOL m_bCloseFully = TRUE;
};
