// CKinohallPlayerPlayback: the programme in the player. It owns the hosted play
// control (in "PlayCtrlContainer"), the cinema media control and the command
// object's sink, listens to all three, plays and stops, keeps the play state,
// the current video and the user's close, saves and restores the state across a
// hide, hands keys and the wheel to the media control and shows the
// next-video frame between programmes. CKinohallPlayer owns it (a plain
// back-pointer here); the window's destroy handling releases the controls in
// their place of the order. UI thread only.
#pragma once

#include "cinema/PlayerCtrlEventSink.h"
#include "cinema/PlayerEvent.h"
#include "com/ComPtr.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/NuvaroCommand.h"
#include "hostapi/NuvaroPlayCtrl.h"
#include "kp/KP.h"
#include "module/NuvaroCommandEvent.h"

#include <string>

class CKinohallPlayer;
class CKinohallPlayerWindow;
class CKinohallPlayerChrome;
class CKinohallPlayerPages;
struct PlayerFrames;

class CKinohallPlayerPlayback : public CPlayerEvent, public CNuvaroCommandEvent, public CPlayerCtrlEventSink
{
public:
    explicit CKinohallPlayerPlayback(CKinohallPlayer* pPlayer);
    CKinohallPlayerPlayback(const CKinohallPlayerPlayback&) = delete;
    CKinohallPlayerPlayback& operator=(const CKinohallPlayerPlayback&) = delete;
    ~CKinohallPlayerPlayback() override;

    void PlayVideo(const std::u16string& strCommand);
    LONG GetPlayState();
    HWND GetPlayCtrlVideoHwnd();
    void StopPlayback();
    void OnPlayNext();
    void OnShowNextVidDetailFrameTimeout();
    void SaveOrRestorePlayerState(BOOL bSave);
    BOOL TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ForwardToMediaControl(LONG lNotice, LONG lValue);
    void UpdateNextTitleWidth();

    // Steps the window and the other parts take.
    void CreateMediaControl();
    void AdviseCommandEvent();
    void ExecMediaCommand(UINT uCommandId);
    void ShowPlayCtrlWindow(int nCmdShow);
    void ShowContainerWindow(int nCmdShow);
    void RestoreSavedStateOnShow();
    void OnDelayHidePlayerTimer();
    void OnLButtonDoubleClick(IKPElement* pSender);
    void OnMouseWheel(tagBaseArg* pArg, BOOL* pbHandled);
    void SetUserStopClick(BOOL bStop) { m_bUserStopClick = bStop; }
    // The user closed the window: counted, and no result may bring the programme back.
    void NoteUserClose();
    void ResetAfterUserClose();
    // Teardown steps, called by the window's destroy handling in its order.
    void ReleaseControls();
    void ReleaseContainer();

    // State the model and the tests read.
    const std::u16string& GetCurrentVid() const { return m_strCurrentVid; }
    BOOL GetIsMainPlayerPlayed() const { return m_bIsMainPlayerPlayed; }
    ULONG GetUserCloseCount() const { return m_ulUserCloseCount; }
    BOOL IsClosedByUser() const { return m_bClosedByUser; }
    BOOL IsActiveHome() const { return m_bActiveHome; }
    int GetInternalPlayState() const { return m_nPlayState; }
    BOOL IsShowingLoadingNextVideoFrame() const { return m_bShowingLoadingNextVideoFrame; }
    float GetVideoRatio() const { return m_fVideoRatio; }
    const std::u16string& GetTitle() const { return m_strTitle; }
    INuvaroPlayCtrl* GetPlayCtrl() const { return m_pPlayCtrl; }
    IKinohallCtrl* GetMediaCtrl() const { return m_pMediaCtrl; }
    IKPFrame* GetPlayCtrlContainer() const { return m_pPlayCtrlContainer; }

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

private:
    CKinohallPlayerWindow& Wnd() const;
    CKinohallPlayerChrome& Chrome() const;
    CKinohallPlayerPages& Pages() const;
    const PlayerFrames& Frames() const;
    static bool IsSender(IKPElement* pSender, IKPFrame* pFrame);
    HRESULT CreateNuvaroPlayCtrl();
    void InitNuvaroPlayer();
    void OnUpdateIsMainPlayerPlayed(BOOL bPlayed);

    CKinohallPlayer* m_pPlayer = nullptr;
    CComPtr<IKPFrame> m_pPlayCtrlContainer;
    CComPtr<INuvaroPlayCtrl> m_pPlayCtrl;
    CComPtr<IKinohallCtrl> m_pMediaCtrl;
    CComPtr<INuvaroCommand> m_pCommand;
    std::u16string m_strCurrentVid;
    int m_nPlayKind = 0;
    std::u16string m_strVBarId;
    int m_nPlayState = 0;
    BOOL m_bIsMainPlayerPlayed = FALSE;
    BOOL m_bOffline = FALSE;
    LONG m_nSavedPlayState = 0;
    BOOL m_bPlayStateSaved = FALSE;
    BOOL m_bClosedByUser = TRUE;
    ULONG m_ulUserCloseCount = 0;
    float m_fVideoRatio = 0.0f;
    std::u16string m_strTitle;
    BOOL m_bActiveHome = TRUE;
    BOOL m_bShowingLoadingNextVideoFrame = FALSE;
    BOOL m_bUserStopClick = FALSE;
    BOOL m_bPlayCtrlTried = FALSE;
};
