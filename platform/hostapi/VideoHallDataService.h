// IVideoHallDataService: the host's cinema data service (DataServiceLib). Every
// request returns at once with a request id and answers later, on the UI thread,
// through the callback; the answer's data lands in the channel-list store.
#pragma once

#include "hostapi/PbkModelCallback.h"

struct IVideoHallDataService : IUnknown
{
    virtual HRESULT RequestRoomInfo(LONG lRoomId, BSTR bstrChannelId, IPbkModelCallback* pCallback,
                                    UINT* puRequestId) = 0;
    virtual HRESULT RequestRoomList(BSTR bstrChannelId, IPbkModelCallback* pCallback, UINT* puRequestId) = 0;
    virtual HRESULT RequestRoom(LONG lRoomId, LONG lNumber, BSTR bstrChannelId, IPbkModelCallback* pCallback,
                                UINT* puRequestId) = 0;
};
KH_DECLARE_IID(IVideoHallDataService, "{E2FD2E01-25C3-4AE1-92DD-B6880A8A8060}");

namespace hostapi {
inline const CLSID& CLSID_VideoHallDataService()
{
    static const CLSID id = com::MakeGuid("{C6B1BA06-460A-49C8-8359-168E44170900}");
    return id;
}
} // namespace hostapi
