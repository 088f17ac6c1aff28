// IPlayerPageDetailInfoMgr: the host's page-detail service (DataServiceLib).
// It remembers, per player id, the video whose detail page is shown and the one
// that comes next, so the host's pages can show them. Each object is a
// connection-point container for _IPlayerPageDetailInfoMgrEvent; a next-video
// detail set through any object reaches the sinks of every object.
#pragma once

#include "com/Unknown.h"

struct IPlayerPageDetailInfoMgr : IUnknown
{
    virtual HRESULT SetCurrentVideoDetail(BSTR bstrPlayerId, BSTR bstrVid) = 0;
    virtual HRESULT SetNextVideoDetail(BSTR bstrPlayerId, BSTR bstrCid, BSTR bstrNextVid, BSTR bstrNextTitle,
                                       BSTR bstrNextPic, BSTR bstrExtra) = 0;
    // The vid that was current before the present one (empty when none).
    virtual HRESULT GetPrevVid(BSTR bstrPlayerId, BSTR* pbstrVid) = 0;
    virtual HRESULT SetDetailPagePureVersion(BSTR bstrPlayerId, BSTR bstrVid, BOOL bPure) = 0;
    virtual HRESULT SetLoadingTimeCost(BSTR bstrPlayerId, LONG lTimeMs) = 0;
};
KH_DECLARE_IID(IPlayerPageDetailInfoMgr, "{CF7203FD-2C67-48BB-A99B-72E157CBBF51}");

// Dispatch event interface of the service: only Invoke is called on it.
struct _IPlayerPageDetailInfoMgrEvent : IDispatch
{
};
KH_DECLARE_IID(_IPlayerPageDetailInfoMgrEvent, "{3B65D4E9-0747-4434-8A81-4A8D73B90614}");

namespace PageDetailEventId {
// (BSTR player id, BSTR cid, BSTR vid, BSTR title, BSTR picture URL, BSTR detail task)
constexpr DISPID NextPlayInfo = 1;
} // namespace PageDetailEventId

namespace hostapi {
inline const CLSID& CLSID_PlayerPageDetailInfoMgr()
{
    static const CLSID id = com::MakeGuid("{D3D8B1E8-2294-4B57-AF24-43ADF709CC43}");
    return id;
}
} // namespace hostapi
