// CKinohallPlayerWindow: the framework window behind CKinohallPlayer. It builds
// the window from its layout, finds the layout's named elements, holds the host
// registrations (main module, Win7 feature, the window's properties and icon)
// and the listeners, and tears everything down in its destroy handling. Its
// message switch and timer switch route each case to the part that owns it
// (pages, chrome, screen, playback; all reached through the player).
// CKinohallPlayer owns it; a plain back-pointer here. UI thread only.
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
class CKinohallPlayerPlayback;
class CKinohallPlayerScreen;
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

class CKinohallPlayerWindow : public CRVKPWindow
{
public:
    CKinohallPlayerWindow(CKinohallPlayer* pPlayer, IKinohallPlayerCallback* pCallback);
    ~CKinohallPlayerWindow() override;

    // Window set-up.
    HRESULT CreatePlayer(BOOL bDelayShow);
    void ShowPlayerWindow(BOOL bShow);
    RECT CalcInitialRect();

    // Playback.

    // Model operations.

    // Window operations.
    void ClosePopupOfActiveElement();

    // Services to the parts.

    const PlayerFrames& Frames() const { return m_frames; }
    // Made on the first show or play from version 7 on.
    void CreateWin7Feature();
    IWin7Feature* GetWin7Feature() const { return m_pWin7Feature; }
    INuvaroMainModule* GetMainModule() const { return m_pMainModule; }
    // The model; null once the window was destroyed.
    IKinohallPlayerCallback* GetModel() const { return m_pCallback; }

    // State the model and the tests read.
    BOOL IsWindowCreated() const { return m_pWnd != nullptr; }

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

private:
    // Creation steps.
    void _FindElements();
    void _CreateParts();
    void _ListenPlayerAreaMessages();
    void _CreateMainModule();
    void _RegisterTouchWindow();
    void _SetWindowProperties();
    bool _IsWindowElement(IKPElement* pElement) const;

    // Framework messages.
    int OnWndMessage1500(tagBaseArg* pArg);

    // Listeners of the player area, the retry button and the side button.
    HRESULT OnPlayerAreaMouseMove(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnPlayerAreaMouseLeave(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);
    HRESULT OnRetryClick(INRData* pData);
    static void RemoveFrame(CComPtr<IKPFrame>& spFrame);
    CKinohallPlayerScreen& Screen() const;
    CKinohallPlayerPlayback& Playback() const;
    CKinohallPlayerChrome& Chrome() const;
    CKinohallPlayerPages& Pages() const;
    HRESULT OnSideButtonClick(INRData* pData);
    HRESULT OnCtrlBottomShowWindow(tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue);

    CKinohallPlayer* m_pPlayer = nullptr; // owns this window

    HICON m_hIcon = nullptr;
    BOOL m_bShownOnce = FALSE;
    PlayerFrames m_frames;
    CComPtr<IWin7Feature> m_pWin7Feature;
    RECT m_rcInitial{};
    CKPMessageListenerHelper<CKinohallPlayerWindow> m_msgListener;
    CKPEventListenerHelper<CKinohallPlayerWindow> m_eventListener;
    IKinohallPlayerCallback* m_pCallback = nullptr;
    CComPtr<INuvaroMainModule> m_pMainModule;
    BOOL m_bPartsCreated = FALSE;
    BOOL m_bMainModuleTried = FALSE;
};
