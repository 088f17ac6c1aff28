// The host's playback records (data-service library): where the user stopped
// watching a video, kept per cid and vid.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IPlaybackRecord : IUnknown
{
    virtual HRESULT GetVid(BSTR* pbstrVid) = 0;
    // Seconds from the start of the video.
    virtual HRESULT GetStartPosition(LONG* plStart) = 0;
};
KH_DECLARE_IID(IPlaybackRecord, "{B2E0F5A1-3C7D-4E8B-9A61-5D2C8F0E4B17}");

struct IPlaybackRecordService : IUnknown
{
    // The record of the programme, or S_FALSE and null when the host keeps none.
    virtual HRESULT GetRecord(BSTR bstrCid, BSTR bstrVid, IPlaybackRecord** ppRecord) = 0;
};
KH_DECLARE_IID(IPlaybackRecordService, "{59A80C3B-A64D-4174-8503-E0AA0C1F3C2B}");

namespace hostapi {
inline const CLSID& CLSID_PlaybackRecordService()
{
    static const CLSID id = com::MakeGuid("{894C2E33-9389-4948-A655-F408CE74A04E}");
    return id;
}
} // namespace hostapi
