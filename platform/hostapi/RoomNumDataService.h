// IRoomNumDataService: the host's watcher counter (DataServiceLib). Entering and
// leaving a room changes the room's "ddwPersonCount"; answers come later through
// the callback on the UI thread.
#pragma once

#include "hostapi/PbkModelCallback.h"

struct IRoomNumDataService : IUnknown
{
    virtual HRESULT EnterRoom(LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) = 0;
    // lFlag is passed through unchanged by the callers (always 1).
    virtual HRESULT LeaveRoom(LONG lFlag, LONG lRoomId, IPbkModelCallback* pCallback, UINT* puRequestId) = 0;
};
KH_DECLARE_IID(IRoomNumDataService, "{991CA162-DAAF-4B79-9256-FFB1D4B0BA5C}");

namespace hostapi {
inline const CLSID& CLSID_RoomNumDataService()
{
    static const CLSID id = com::MakeGuid("{25728E52-6C2F-4ACB-AFA5-CD9C757B6A25}");
    return id;
}
} // namespace hostapi
