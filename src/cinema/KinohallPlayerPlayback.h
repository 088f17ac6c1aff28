// CKinohallPlayerPlayback: the programme in the player. It owns the hosted play
// control (in "PlayCtrlContainer"), the cinema media control and the command
// object's sink, listens to all three, plays and stops, keeps the play state,
// the current video and the user's close, saves and restores the state across a
// hide, hands keys and the wheel to the media control and shows the
// next-video frame between programmes. The media control's events about the bars
// and the tips go on to the chrome part. CKinohallPlayer owns it; the window's
// destroy handling releases the controls in their place of the order. UI thread
// only.
#pragma once

#include "cinema/KinohallPlayerParts.h"
#include "cinema/PlayerCtrlEventSink.h"
#include "cinema/PlayerEvent.h"
#include "hostapi/NuvaroCommand.h"
#include "module/NuvaroCommandEvent.h"

#include <string>

class CKinohallPlayerPlayback final : public IPlayerPlayback,
                                      public CPlayerEvent,
                                      public CNuvaroCommandEvent,
                                      public CPlayerCtrlEventSink,
                                      private CPlayerPart
{
public:
    explicit CKinohallPlayerPlayback(const PlayerParts& parts);
    CKinohallPlayerPlayback(const CKinohallPlayerPlayback&) = delete;
    CKinohallPlayerPlayback& operator=(const CKinohallPlayerPlayback&) = delete;
    ~CKinohallPlayerPlayback() override;

    // Operations of the model.
    // Plays a host play command in the hosted play control and the cinema media control.
    // A BSTR or any other NUL-terminated text; the command ends at its first NUL.
    void PlayVideo(LPCWSTR pszCommand);
    void PlayVideo(const std::u16string& strCommand);
    // The hosted play control's play state (1 playing); 0 without a play control.
    LONG GetPlayState();
    void SaveOrRestorePlayerState(BOOL bSave);
    // 1 when the key was used.
    BOOL TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ForwardToMediaControl(LONG lNotice, LONG lValue);
    // The video id of the last play command of play kind 8 (empty after a user close).
    const std::u16string& GetCurrentVid() const { return m_strCurrentVid; }
    // Set when playback of a programme started and no stop came since.
    BOOL GetIsMainPlayerPlayed() const { return m_bIsMainPlayerPlayed; }
    // Counts the user's close requests that hid the window. The model notes the
    // count when it sends a request and starts no playback from a result when the
    // count has moved since: a result that arrives after the user closed the
    // player must not bring the programme back in a hidden window.
    ULONG GetUserCloseCount() const { return m_ulUserCloseCount; }

    // What the player answers its children (the top control window, the side panel).
    HWND GetPlayCtrlVideoHwnd();
    void SetRightPanelState(BOOL bInside);

    // IPlayerPlayback
    INuvaroPlayCtrl* GetPlayCtrl() const override { return m_pPlayCtrl; }
    void ExecMediaCommand(UINT uCommandId) override;
    void ExecCommandIfCreated(UINT uCommandId) override;
    int GetInternalPlayState() const override { return m_nPlayState; }
    // Set from construction and after a user close until a video's data is ready.
    BOOL IsClosedByUser() const override { return m_bClosedByUser; }
    BOOL IsActiveHome() const override { return m_bActiveHome; }
    BOOL IsShowingLoadingNextVideoFrame() const override { return m_bShowingLoadingNextVideoFrame; }
    void ShowPlayCtrlWindow(int nCmdShow) override;
    void RestoreSavedStateOnShow() override;
    void UpdateNextTitleWidth() override;
    void SetUserStopClick(BOOL bStop) override { m_bUserStopClick = bStop; }
    void NoteUserClose() override;
    void ResetAfterUserClose() override;
    void AdviseCommandEvent() override;
    void StopPlayback() override;
    void OnLButtonDoubleClick(IKPElement* pSender) override;
    void OnMouseWheel(tagBaseArg* pArg, BOOL* pbHandled) override;
    void OnDelayHidePlayerTimer() override;
    void OnShowNextVidDetailFrameTimeout() override;
    void ReleaseControls() override;
    void ReleaseContainer() override;

    // State the tests read.
    float GetVideoRatio() const { return m_fVideoRatio; }
    const std::u16string& GetTitle() const { return m_strTitle; }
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
    static bool IsSender(IKPElement* pSender, IKPFrame* pFrame);
    HRESULT CreateNuvaroPlayCtrl();
    void InitNuvaroPlayer();
    void CreateMediaControl();
    void OnUpdateIsMainPlayerPlayed(BOOL bPlayed);
    void OnPlayNext();
    void ShowContainerWindow(int nCmdShow);
    void _ShowAndRefreshPlayCtrl();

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
