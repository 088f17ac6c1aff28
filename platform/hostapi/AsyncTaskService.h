// IAsyncTaskService: the host's data-service task object (DataServiceLib). It
// runs posted tasks on the UI thread (flag 1) or on a worker (flag 2 and up), and
// hands out the process-wide channel stores that the data services fill.
#pragma once

#include "core/NRData.h"

struct IAsyncTask : IUnknown
{
    virtual HRESULT Run() = 0;
};
KH_DECLARE_IID(IAsyncTask, "{415DFFEA-0AEF-4375-89DA-1F14F1E7A55E}");

// A keyed store of data-bag trees: the channel-list store (key: channel id, the
// channel's list data) and the channel-information store (key: channel id,
// "specialChannelType", "showShortVideo"). UI thread only.
struct IChannelStore : IUnknown
{
    // The node kept under the key, not AddRef'd for the caller (the store keeps
    // it). bCreate non-zero makes an empty node when there is none; 0 gives null.
    virtual INRData* Lookup(LPCWSTR key, LONG bCreate) = 0;
    // Replaces the node under the key (null removes it).
    virtual HRESULT Store(LPCWSTR key, INRData* node) = 0;
    virtual HRESULT Clear() = 0;
};
KH_DECLARE_IID(IChannelStore, "{02953A4D-0D3E-4C4E-926B-013A2233C599}");

struct IAsyncTaskService : IUnknown
{
    // The service keeps its own reference to the task until it has run it.
    virtual HRESULT PostTask(IAsyncTask* pTask, LONG lThreadFlag) = 0;
    // Not AddRef'd for the caller: the stores live as long as the process.
    virtual IChannelStore* GetChannelListStore() = 0;
    virtual IChannelStore* GetChannelInfoStore() = 0;
};
KH_DECLARE_IID(IAsyncTaskService, "{4362F162-4D2F-48DB-B720-300D7A5BEF24}");

namespace hostapi {
inline const CLSID& CLSID_AsyncTaskService()
{
    static const CLSID id = com::MakeGuid("{65868211-28C3-41FB-8116-3F486B05C670}");
    return id;
}
} // namespace hostapi
