// CChannelStore: a keyed store of channel data trees (IChannelStore). One
// channel-list store and one channel-information store per process, owned by
// the data-service backend. UI thread only.
#pragma once

#include "com/ComPtr.h"
#include "hostapi/AsyncTaskService.h"

#include <atomic>
#include <map>
#include <string>

namespace dataservice {

class CChannelStore final : public IChannelStore
{
public:
    static CComPtr<CChannelStore> Create();

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IChannelStore
    INRData* Lookup(LPCWSTR key, LONG bCreate) override;
    HRESULT Store(LPCWSTR key, INRData* node) override;
    HRESULT Clear() override;

private:
    CChannelStore() = default;
    ~CChannelStore() = default;

    std::atomic<ULONG> m_ref{0};
    std::map<std::u16string, CComPtr<INRData>> m_nodes;
};

} // namespace dataservice
