// CKinohallPlayerScreen: how the player window sits on the screen. It enters and
// leaves full screen (and tells the daemon window), keeps the window's placement
// through maximise, minimise and restore, switches topmost, hides the window for
// a while and brings it back, turns the light off and on, watches whether other
// windows cover it, owns the window's shadow and applies the single-window close
// rule. CKinohallPlayer owns it (a plain back-pointer here); the window routes
// its framework messages about placement here. UI thread only.
#pragma once

#include "com/Types.h"
#include "kp/KP.h"
#include "toolkit/PlayerShadowWnd.h"
#include "win/WindowManager.h"

class CKinohallPlayer;
class CKinohallPlayerWindow;
class CKinohallPlayerChrome;
class CKinohallPlayerPages;
class CKinohallPlayerPlayback;
struct PlayerFrames;

class CKinohallPlayerScreen
{
public:
    explicit CKinohallPlayerScreen(CKinohallPlayer* pPlayer);
    CKinohallPlayerScreen(const CKinohallPlayerScreen&) = delete;
    CKinohallPlayerScreen& operator=(const CKinohallPlayerScreen&) = delete;
    ~CKinohallPlayerScreen();

    // Full screen.
    void OnPlayerFullScreen(const VARIANT* pValue);
    void ExitFullWindow();
    BOOL IsFullScreen();
    // The media control's full-screen notice.
    void OnFullScreenNotice(LONG lFullScreen);
    BOOL GetFullScreenFlag() const { return m_bFullScreen; }

    // Showing, hiding, topmost, minimise and light.
    void ShowPlayer(BOOL bShow);
    void HideTemporarily(BOOL bHide);
    void ShowSingleWndTips(BOOL bShow);
    void SwitchTopMost(BOOL bTop);
    void ToggleTopMost();
    BOOL Minimize();
    void LightOn();
    void LightOff();
    void LightOnForAWhile();
    void ReadCoverThreshold();
    void OnCheckPlayerPos();
    void OnAwakenClick();
    void SetMaximizedState(BOOL bMaximized);
    void SetCloseFully(BOOL bCloseFully) { m_bCloseFully = bCloseFully; }
    // The single-window rule: true when the close became an exit request to the daemon window.
    bool PostExitOnClose();

    // What the window routes here.
    void OnCaptionDoubleClick(BOOL* pbHandled, BOOL* pbContinue);
    void OnActivate(tagBaseArg* pArg);
    void OnShowWindowMessage(tagBaseArg* pArg);
    void OnSysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    void OnLocationChange();
    void OnTopMostCommand();

    CPlayerShadowWnd& GetShadowWnd() { return m_shadowWnd; }
    const RECT& FrameMargins() const { return m_rcFrameMargins; }
    BOOL IsCloseFully() const { return m_bCloseFully; }
    BOOL IsMaximized() const { return m_bMaximized; }
    BOOL IsTopMost() const { return m_bTopMost; }
    int GetPlacement() const { return m_nPlacement; }
    int GetCoverTime() const { return m_nCoverTime; }
    int GetCoverThreshold() const { return m_nCoverThreshold; }
    RECT GetWindowedRect() const { return m_rcWindowed; }

private:
    CKinohallPlayerWindow& Wnd() const;
    CKinohallPlayerChrome& Chrome() const;
    CKinohallPlayerPages& Pages() const;
    CKinohallPlayerPlayback& Playback() const;
    const PlayerFrames& Frames() const;

    CKinohallPlayer* m_pPlayer = nullptr;
    CPlayerShadowWnd m_shadowWnd;
    RECT m_rcWindowed{0, 0, 860, 588};
    RECT m_rcFrameMargins{3, 2, 3, 2};
    BOOL m_bTopMost = FALSE;
    HMONITOR m_hMonitor = nullptr;
    int m_nPlacement = 0;
    WINDOWPLACEMENT m_wpNormal{};
    BOOL m_bMaximized = FALSE;
    BOOL m_bFullScreen = FALSE;
    BOOL m_bRightPanelBeforeFullScreen = TRUE;
    int m_nCoverTime = 0;
    int m_nCoverThreshold = 0;
    BOOL m_bCloseFully = TRUE;
};
