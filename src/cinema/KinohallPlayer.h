// CKinohallPlayer: the cinema's player window. The hosted play control shows
// the room's programme in "PlayCtrlContainer"; around it sit the navigation
// bar, the programme list, the right panel, the side button, the top bar and
// the control windows. The cinema model creates exactly one player, keeps it
// until its teardown and deletes it (after destroying its window); the player
// calls the model only through IKinohallPlayerCallback, never owning it.
// A close request never destroys the window: it is hidden and playback stops.
// UI thread only.
//
// The player owns five parts, each the owner of one concern; they reach one
// another only through the faces in KinohallPlayerParts.h:
//   CKinohallPlayerWindow    the framework window built from its layout, the layout's
//                            named elements, the host registrations and listeners; its
//                            message and timer switches route each case to the part
//                            that owns it; the order of creation and teardown.
//   CKinohallPlayerScreen    where the window sits: full screen, maximise, minimise and
//                            restore, topmost, hiding for a while, the light, the cover
//                            watch, the shadow and the single-window close rule. It
//                            tells the others what it did (ScreenChange); changing full
//                            screen needs no other part's code.
//   CKinohallPlayerChrome    what sits around the picture: the side button, the right
//                            panel and the side panel, the control windows, the top
//                            bar and the tips; they follow the screen part's notices.
//   CKinohallPlayerPages     the loading and failure pages, the room data, the navigation
//                            bar, the programme list and the blurred poster.
//   CKinohallPlayerPlayback  the hosted play control, the cinema media control and the
//                            command sink: playing, the play state, the current video,
//                            the user's close, the next-video frame, keys and the wheel.
// The model, the control windows and the top bar call the part that does the work
// (Window(), Screen(), Chrome(), Pages(), Playback()). The player itself answers
// only the interfaces its children hold, each call going to the part that owns it.
#pragma once

#include "cinema/IKinohallCallback.h"
#include "cinema/IKinohallPlayerCallback.h"
#include "cinema/IVideoDetailRequestHelper.h"
#include "cinema/KinohallPlayerParts.h"
#include "com/Types.h"
#include "controlbar/IPlayerTipsInfoProvider.h"
#include "web/IRightPanelPlayerInformationProvider.h"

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

    // The parts, for the model, the control windows, the top bar and the tests.
    CKinohallPlayerWindow& Window() const { return *m_pWindow; }
    CKinohallPlayerScreen& Screen() const { return *m_pScreen; }
    CKinohallPlayerChrome& Chrome() const { return *m_pChrome; }
    CKinohallPlayerPages& Pages() const { return *m_pPages; }
    CKinohallPlayerPlayback& Playback() const { return *m_pPlayback; }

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

private:
    // The links the parts reach one another by; made before the parts.
    PlayerParts m_parts;
    std::unique_ptr<CKinohallPlayerPages> m_pPages;
    std::unique_ptr<CKinohallPlayerChrome> m_pChrome;
    std::unique_ptr<CKinohallPlayerPlayback> m_pPlayback;
    std::unique_ptr<CKinohallPlayerScreen> m_pScreen;
    // Destroyed first (its destroy handling still uses the parts).
    std::unique_ptr<CKinohallPlayerWindow> m_pWindow;
};
