// IKinohallCallback: what the player window offers the navigation bar, the
// programme list and the bottom control window. A plain interface: the parts
// keep a raw pointer; the player outlives them. An operation that receives a
// BSTR owns it and frees it before it returns. UI thread only.
#pragma once

#include "com/Types.h"

#include <string>

struct IKinohallCallback
{
    // Centre of the room's tab in the navigation bar; 0 without the bar.
    virtual int GetRoomTabCenterX(BSTR bstrRoomId) = 0;
    virtual void NotifyTabChange(LONG nIndex, BSTR bstrRoomId) = 0;
    virtual void ShowMovieList(BOOL bShow) = 0;
    virtual void LeaveRoom(std::u16string strRoomId) = 0;
    virtual void EnterRoom(std::u16string strRoomId) = 0;
    // The user pressed stop: the next-programme frame stays away until the next play.
    virtual void SetUserStopClick() = 0;
    virtual void RefreshPlayList() = 0;
    virtual void SendRoomRequest(LONG nNumber, BSTR bstrRoomId) = 0;

protected:
    ~IKinohallCallback() = default;
};
