// CKinohallPlayer: the cinema's player window. The hosted play control shows
// the room's programme in "PlayCtrlContainer"; around it sit the navigation
// bar, the programme list, the right panel, the side button, the top bar and
// the control windows. The cinema model creates exactly one player, keeps it
// until its teardown and deletes it (after destroying its window); the player
// calls the model only through IKinohallPlayerCallback, never owning it.
// A close request never destroys the window: it is hidden and playback stops.
// Behind this face sit its owned parts (the window, pages, chrome, screen,
// playback); the model and the other parts see only this class.
// UI thread only.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "cinema/IKinohallPlayerCallback.h"
#include "cinema/IRightPanelPlayerInformationProvider.h"
#include "cinema/IVideoDetailRequestHelper.h"
#include "com/Types.h"
#include "controlbar/IPlayerTipsInfoProvider.h"
#include "core/NRData.h"

#include <memory>
#include <string>

class CKinohallPlayerWindow;
class CKinohallPlayerPages;
class CKinohallPlayerChrome;
class CKinohallPlayerPlayback;
class CKinohallPlayerScreen;

class CKinohallPlayer : public IPlayerTipsInfoProvider,
                        public IVideoDetailRequestHelper,
                        public IRightPanelPlayerInformationProvider,
                        public IKinohallCallback
{
public:
    explicit CKinohallPlayer(IKinohallPlayerCallback* pCallback);
    CKinohallPlayer(const CKinohallPlayer&) = delete;
    CKinohallPlayer& operator=(const CKinohallPlayer&) = delete;
    virtual ~CKinohallPlayer();

    // Operations of the model.
    // Builds the window once (a second call does nothing); the model passes 0 (show now).
    HRESULT Create(BOOL bDelayShow);
    void ShowOrHideLoadingFrame(BOOL bShow);
    void ShowOrHideErrorFrame(BOOL bShow);
    // Hands over the channel's control list (item 0 of the channel list data) and the room to select.
    int ResetRoomList(INRData* pRoomData, const std::u16string& strRoomId, BOOL bFlag);
    // The video id of the last play command of play kind 8 (empty after a user close).
    const std::u16string& GetCurrentVid() const;
    // Plays a host play command in the hosted play control and the cinema media control.
    // A BSTR or any other NUL-terminated text; the command ends at its first NUL.
    void PlayVideo(LPCWSTR pszCommand);
    void PlayVideo(const std::u16string& strCommand);
    void ShowPlayer(BOOL bShow);
    void HideTemporarily(BOOL bHide);
    void SaveOrRestorePlayerState(BOOL bSave);
    void ForwardToMediaControl(LONG lNotice, LONG lValue);
    // 1 when the key was used.
    BOOL TranslateKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    void ShowSingleWndTips(BOOL bShow);
    // The model passes 0 before it closes the window; the close buttons pass 1.
    void SetCloseFully(BOOL bCloseFully);
    void LightOnForAWhile();
    // The hosted play control's play state (1 playing); 0 without a play control.
    LONG GetPlayState();
    void ShowPlayerWindow(BOOL bShow);
    void RequestPoster();
    void ResetNavigationPage();
    void ResetNavigationByOffset();
    // Set when playback of a programme started and no stop came since.
    BOOL GetIsMainPlayerPlayed() const;

    // Counts the user's close requests that hid the window. The model notes the
    // count when it sends a request and starts no playback from a result when the
    // count has moved since: a result that arrives after the user closed the
    // player must not bring the programme back in a hidden window.
    ULONG GetUserCloseCount() const;
    // Set from construction and after a user close until a video's data is ready.
    BOOL IsClosedByUser() const;

    // The window wrapper's operations that the model uses.
    void Close();
    void Destroy();
    void ShowWindow(int nCmdShow);
    HWND GetHWND() const;
    BOOL IsWindowVisible() const;
    // The framework window element exists.
    BOOL IsWindowCreated() const;

    // Operations of the control windows, the main control frame and the top bar
    // (they find the player through the window property "KINOHALLPLAYER_DLG_OBJECT").
    BOOL GetPlayerAreaScreenRect(RECT* pRect);
    HWND GetPlayCtrlVideoHwnd();
    // bBottom: the bottom window asks (cursor over the top window, or an input of the
    // bottom window focused); otherwise the top window asks (cursor over the bottom
    // window, a pop-up of its bar open, or an input there focused).
    BOOL IsCtrlBarHeld(BOOL bBottom);
    void ClosePopupOfActiveElement();
    void OnAwakenClick();

    // IPlayerTipsInfoProvider and IRightPanelPlayerInformationProvider
    BOOL IsRightPanelShow() override;
    void GetRightPanelSize(SIZE* pSize) override;
    BOOL IsFullScreen() override;
    BOOL IsMaximized() override;
    void SetRightPanelState(BOOL bInside) override;
    HWND GetPlayerHwnd() override;

    // IVideoDetailRequestHelper
    void RequestVideoDetail(BSTR bstrVid) override;

    // IKinohallCallback
    int GetRoomTabCenterX(BSTR bstrRoomId) override;
    void NotifyTabChange(LONG nIndex, BSTR bstrRoomId) override;
    void ShowMovieList(BOOL bShow) override;
    void LeaveRoom(std::u16string strRoomId) override;
    void EnterRoom(std::u16string strRoomId) override;
    void SetUserStopClick() override;
    void RefreshPlayList() override;
    void SendRoomRequest(LONG nNumber, BSTR bstrRoomId) override;

    // The owned parts behind this face; each holds a plain pointer back to it
    // and reaches the others through it.
    CKinohallPlayerWindow& Window() const { return *m_pWindow; }
    CKinohallPlayerPages& Pages() const { return *m_pPages; }
    CKinohallPlayerChrome& Chrome() const { return *m_pChrome; }
    CKinohallPlayerPlayback& Playback() const { return *m_pPlayback; }
    CKinohallPlayerScreen& Screen() const { return *m_pScreen; }
    // The window itself (framework hooks, timers); for tests.
    CKinohallPlayerWindow* GetWindowObject() const { return m_pWindow.get(); }

private:
    std::unique_ptr<CKinohallPlayerPages> m_pPages;
    std::unique_ptr<CKinohallPlayerChrome> m_pChrome;
    std::unique_ptr<CKinohallPlayerPlayback> m_pPlayback;
    std::unique_ptr<CKinohallPlayerScreen> m_pScreen;
    // Destroyed first (its destroy handling still uses the parts).
    std::unique_ptr<CKinohallPlayerWindow> m_pWindow;
    IKinohallPlayerCallback* m_pCallback = nullptr; // the model, not owned
};
