// CKinohallPlayerWindow: the framework window behind CKinohallPlayer. It owns
// the player's window element (through CRVKPWindow), its named elements, the
// hosted play control, the cinema media control and the host registrations,
// and it answers the framework's messages, events and timers, the play
// control's and the media control's events and the command object's network
// notice. CKinohallPlayer owns it and forwards the model's and the parts'
// calls to it. UI thread only.
#pragma once

#include "cinema/IKinohallPlayerCallback.h"
#include "cinema/PlayerCtrlEventSink.h"
#include "cinema/PlayerEvent.h"
#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/NuvaroCommand.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/NuvaroPlayCtrl.h"
#include "hostapi/Win7Feature.h"
#include "module/NuvaroCommandEvent.h"
#include "module/PicDownloadMgr.h"
#include "module/StatReportContext.h"
#include "toolkit/KPEventListenerHelper.h"
#include "toolkit/KPMessageListenerHelper.h"
#include "toolkit/NUBlurImageStatic.h"
#include "toolkit/PlayerShadowWnd.h"
#include "toolkit/RVKPButton.h"
#include "toolkit/RVKPWindow.h"
#include "win/WindowManager.h"

#include <memory>
#include <string>

class CKinohallPlayer;
class CKinohallPlayerPages;
class CKinohallPlayerChrome;
class CKinohallNavigation;
class CKinohallMovieList;
class CKinohallCtrlWndTop;
class CKinohallCtrlWndBottom;
class CKinohallCtrlTopBar;
class CKinohallRightPanel;
class CPlayerTipsWindowProxy;

// Timer ids of the player window.
namespace kinohall_player_timer {
constexpr UINT kHideSideButton = 104;
constexpr UINT kHideCtrlBars = 106;
constexpr UINT kWin7DelayedStart = 119;
constexpr UINT kRefreshRoomList = 174;
constexpr UINT kDelayedParts = 202;
constexpr UINT kCheckPlayerPos = 205;
constexpr UINT kDelayHidePlayer = 210;
constexpr UINT kNextVideoFrame = 211;
constexpr UINT kLightOff = 800;
} // namespace kinohall_player_timer

// The named elements of the player's layout, found once at creation. The window
// holds them until its destroy handling; the parts read them.
struct PlayerFrames
{
    CComPtr<IKPFrame> mainContainer, mainContainerContent, middlePanel, playerArea, playerContainer,
        bottomCtrlContainer, playerWrapper, rightPanelWrapper;
    CComPtr<IKPFrame> playerBG, bgLarge, bgSmall;
    CComPtr<IKPFrame> topCtrlContainer, topNavigationFrame, backgroundFrame, blurMask, closeLightMask;
    CComPtr<IKPFrame> loadingNextVideoFrame;
    CComPtr<IKPStatic> nextTitle;
};

class CKinohallPlayerWindow : public CRVKPWindow,
                              public CPlayerEvent,
                              public CNuvaroCommandEvent,
                              public CPlayerCtrlEventSink
{
public:
    CKinohallPlayerWindow(CKinohallPlayer* pPlayer, IKinohallPlayerCallback* pCallback);
    ~CKinohallPlayerWindow() override;

    // Window set-up.
    HRESULT CreatePlayer(BOOL bDelayShow);
    void ShowPlayerWindow(BOOL bShow);
    RECT CalcInitialRect();

    // Playback.
    void PlayVideo(const std::u16string& strCommand);
    LONG GetPlayState();
    HWND GetPlayCtrlVideoHwnd();
    void OnPlayerFullScreen(const VARIANT* pValue);
    void ExitFullWindow();
    void OnPlayNext();
    void OnShowNextVidDetailFrameTimeout();

    // Model operations.
    void ShowPlayer(BOOL bShow);
    void HideTemporarily(BOOL bHide);
    void SaveOrRestorePlayerState(BOOL bSave);
    BOOL TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ForwardToMediaControl(LONG lNotice, LONG lValue);
    void ShowSingleWndTips(BOOL bShow);
    void LightOnForAWhile();
    void SetCloseFully(BOOL bCloseFully) { m_bCloseFully = bCloseFully; }

    // Window operations.
    void SwitchTopMost(BOOL bTop);
    void ToggleTopMost();
    void StopPlayback();
    void LightOn();
    void LightOff();
    BOOL Minimize();
    void ReadCoverThreshold();
    void ClosePopupOfActiveElement();
    void OnAwakenClick();
    void OnCheckPlayerPos();

    void UpdateNextTitleWidth();

    // Services to the parts.
    BOOL IsFullScreen();
    BOOL IsMaximized() const { return m_bMaximized; }
    void SetUserStopClick() { m_bUserStopClick = TRUE; }

    const PlayerFrames& Frames() const { return m_frames; }
    // Set by the media control's full-screen notice.
    BOOL GetFullScreenFlag() const { return m_bFullScreen; }
    void SetMaximizedState(BOOL bMaximized);
    // The model; null once the window was destroyed.
    IKinohallPlayerCallback* GetModel() const { return m_pCallback; }

    // State the model and the tests read.
    const std::u16string& GetCurrentVid() const { return m_strCurrentVid; }
    BOOL GetIsMainPlayerPlayed() const { return m_bIsMainPlayerPlayed; }
    ULONG GetUserCloseCount() const { return m_ulUserCloseCount; }
    BOOL IsClosedByUser() const { return m_bClosedByUser; }
    BOOL IsWindowCreated() const { return m_pWnd != nullptr; }
    int GetPlacement() const { return m_nPlacement; }
    int GetInternalPlayState() const { return m_nPlayState; }
    BOOL IsTopMost() const { return m_bTopMost; }
    BOOL IsShowingLoadingNextVideoFrame() const { return m_bShowingLoadingNextVideoFrame; }
    int GetCoverTime() const { return m_nCoverTime; }
    int GetCoverThreshold() const { return m_nCoverThreshold; }
    float GetVideoRatio() const { return m_fVideoRatio; }
    const std::u16string& GetTitle() const { return m_strTitle; }
    RECT GetWindowedRect() const { return m_rcWindowed; }
    INuvaroPlayCtrl* GetPlayCtrl() const { return m_pPlayCtrl; }
    IKinohallCtrl* GetMediaCtrl() const { return m_pMediaCtrl; }
    IKPFrame* GetPlayCtrlContainer() const { return m_pPlayCtrlContainer; }

    // CRVKPWindow
    void Close() override;
    void ShowWindow(int nCmdShow) override;
    int OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
                  void* pReserved) override;
    int PreMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                   BOOL* pbContinue, void* pReserved) override;
    void OnKPEvent_Destroy(INRData* pData) override;
    BOOL OnUserClose() override;
    HRESULT OnTimer(UINT nTimerId) override;

    // CPlayerEvent
    void OnMsg(LONG lCode, VARIANT* pValue) override;

    // CNuvaroCommandEvent
    void OnNetConnectionChanged(VARIANT_BOOL bConnected) override;

    // CPlayerCtrlEventSink
    void OnTextChanged(UINT uCtrlId, BSTR bstrText) override;
    void OnShowCtrlBar(UINT uKind) override;
    void OnFullScreenChanged(LONG lFullScreen) override;
    void OnNuvaroPlayerStartPlaySession(BSTR bstrPlayGuid) override;
    void OnNuvaroPlayerGetVInfo(BSTR bstrText) override;
    void OnCommandNotify(UINT uCommandId, LONG lFlag, VARIANT* pValue) override;
    void OnShowTips(LONG lType, VARIANT* pText, VARIANT* pValue1, VARIANT* pValue2) override;

    CPlayerShadowWnd& GetShadowWnd() { return m_shadowWnd; }

private:
    // Creation steps.
    void _FindElements();
    void _CreateParts();
    void _ListenPlayerAreaMessages();
    HRESULT _CreateNuvaroPlayCtrl();
    void _InitNuvaroPlayer();
    void _CreateMediaControl();
    void _AdviseCommandEvent();
    void _CreateWin7Feature();
    void _CreateMainModule();
    void _RegisterTouchWindow();
    void _SetWindowProperties();
    void _OnUpdateIsMainPlayerPlayed(BOOL bPlayed);
    void _ExecMediaCommand(UINT uCommandId);
    void _ShowPlayCtrlWindow(int nCmdShow);
    void _ShowContainerWindow(int nCmdShow);
    bool _IsWindowElement(IKPElement* pElement) const;
    bool _IsSender(IKPElement* pSender, IKPFrame* pFrame) const;

    // Framework messages.
    int OnKPMsg_LButtonDoubleClick(IKPElement* pSender, tagBaseArg* pArg);
    int OnWndMessage806(tagBaseArg* pArg, BOOL* pbHandled, BOOL* pbContinue);
    int OnKPMsg_Activate(tagBaseArg* pArg);
    int OnKPMsg_ShowWindow(tagBaseArg* pArg);
    int OnKPMsg_SysCommand(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    int OnKPMsg_LocationChange(tagBaseArg* pArg);
    int OnWndMessage1500(tagBaseArg* pArg);
    int OnKPMsg_MouseWheel(tagBaseArg* pArg, BOOL* pbHandled);

    // Listeners of the player area, the retry button and the side button.
    HRESULT OnPlayerAreaMouseMove(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnPlayerAreaMouseLeave(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnRetryClick(INRData* pData);
    static void RemoveFrame(CComPtr<IKPFrame>& spFrame);
    CKinohallPlayerChrome& Chrome() const;
    CKinohallPlayerPages& Pages() const;
    HRESULT OnSideButtonClick(INRData* pData);
    HRESULT OnCtrlBottomShowWindow(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);

    CKinohallPlayer* m_pPlayer = nullptr; // owns this window

    HICON m_hIcon = nullptr;
    BOOL m_bShownOnce = FALSE;
    PlayerFrames m_frames;
    CPlayerShadowWnd m_shadowWnd;
    CComPtr<INuvaroPlayCtrl> m_pPlayCtrl;
    CComPtr<IKinohallCtrl> m_pMediaCtrl;
    CComPtr<IWin7Feature> m_pWin7Feature;
    CComPtr<INuvaroCommand> m_pCommand;
    std::u16string m_strCurrentVid;
    int m_nPlayKind = 0;
    std::u16string m_strVBarId;
    RECT m_rcInitial{};
    CKPMessageListenerHelper<CKinohallPlayerWindow> m_msgListener;
    RECT m_rcWindowed{0, 0, 860, 588};
    int m_nPlayState = 0;
    BOOL m_bTopMost = FALSE;
    BOOL m_bIsMainPlayerPlayed = FALSE;
    HMONITOR m_hMonitor = nullptr;
    BOOL m_bOffline = FALSE;
    LONG m_nSavedPlayState = 0;
    BOOL m_bPlayStateSaved = FALSE;
    BOOL m_bClosedByUser = TRUE;
    int m_nPlacement = 0;
    WINDOWPLACEMENT m_wpNormal{};
    float m_fVideoRatio = 0.0f;
    BOOL m_bMaximized = FALSE;
    BOOL m_bFullScreen = FALSE;
    std::u16string m_strTitle;
    RECT m_rcFrameMargins{3, 2, 3, 2};
    BOOL m_bActiveHome = TRUE;
    int m_nCoverTime = 0;
    int m_nCoverThreshold = 0;
    BOOL m_bCloseFully = TRUE;
    CComPtr<IKPFrame> m_pPlayCtrlContainer;
    CKPEventListenerHelper<CKinohallPlayerWindow> m_eventListener;
    IKinohallPlayerCallback* m_pCallback = nullptr;
    BOOL m_bRightPanelBeforeFullScreen = TRUE;
    BOOL m_bShowingLoadingNextVideoFrame = FALSE;
    BOOL m_bUserStopClick = FALSE;
    CComPtr<INuvaroMainModule> m_pMainModule;
    BOOL m_bPartsCreated = FALSE;
    BOOL m_bPlayCtrlTried = FALSE;
    BOOL m_bMainModuleTried = FALSE;
    ULONG m_ulUserCloseCount = 0;
};
