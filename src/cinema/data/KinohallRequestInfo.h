// The request types of the cinema's data requests and what is kept per request
// in flight until its result arrives.
#pragma once

#include "com/Types.h"

#include <string>

enum KinohallRequestType : LONG
{
    KinohallRequest_PlayList = 0,   // the room's channel page
    KinohallRequest_HoverRoom = 1,  // a hovered room
    KinohallRequest_RoomList = 2,   // the room list (room "0")
    KinohallRequest_RoomInfo = 3,   // a clicked room, the 30-minute refresh
    KinohallRequest_NextPlay = 4,   // after the next programme was started
    KinohallRequest_FixTime = 5,    // fix-time retry
    KinohallRequest_Room = 6,       // room request for the player window
    KinohallRequest_DelayCheck = 8, // delayed check after an error or no next programme
};

struct KinohallRequestInfo
{
    LONG type = 0;
    std::u16string roomId;
    std::u16string extra; // types 4 and 5: the vid that was ending
};

// The channel of every cinema request.
inline constexpr char16_t kKinohallChannelId[] = u"channel_video_hall";
