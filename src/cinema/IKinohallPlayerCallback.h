// IKinohallPlayerCallback: how the player window calls back into the cinema
// model (data of a room, requests, the watcher counter, close and minimise).
// A plain interface: no reference counting; the model outlives its player and
// the player never AddRefs or releases it. UI thread only.
#pragma once

#include "cinema/data/PlayingInformation.h"
#include "com/Types.h"

#include <string>

struct IKinohallPlayerCallback
{
    // Request type 0 for the current room.
    virtual void ReloadPlayList() = 0;
    // Request type 2 (the room list).
    virtual void RefreshRoomList() = 0;
    // Fills info with the playing information of the room at nRoomIndex and returns it.
    virtual PlayingInformation& GetPlayingInfromation(PlayingInformation& info, int nRoomIndex) = 0;
    // The same for the current room.
    virtual PlayingInformation& GetCurrentPlayingInfromation(PlayingInformation& info) = 0;
    // The player was closed (TRUE) or only hidden (FALSE); fires the close event.
    virtual HRESULT WhenCloseKinohallDlg(BOOL bClose) = 0;
    // Request type 0 for the current room.
    virtual void RefreshPlayList() = 0;
    virtual void LeaveRoom(std::u16string strRoomId) = 0;
    virtual void EnterRoom(std::u16string strRoomId) = 0;
    // Fires the minimise event with the play state.
    virtual HRESULT OnKinohallMinimize(LONG emPlayerStatus) = 0;
    virtual void Clear() = 0;
    // Takes ownership of bstrRoomId (frees it in every case).
    virtual void SendRoomRequest(LONG nNumber, BSTR bstrRoomId) = 0;
    // Request type 3 for the current room.
    virtual void RequestRoomInfo() = 0;
    virtual std::u16string GetCurrentRoomId() = 0;

protected:
    ~IKinohallPlayerCallback() = default;
};
