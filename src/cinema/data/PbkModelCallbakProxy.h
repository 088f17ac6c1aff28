// DataManager::CPbkModelCallbakProxy: the reference-counted IPbkModelCallback
// that a request object hands to the data services in its place. The owner
// clears the back pointer in its destructor; results that arrive later are
// answered S_FALSE and reach nobody. Counting is interlocked because services
// may hold and release it from their own threads; calls come on the UI thread.
#pragma once

#include "hostapi/PbkModelCallback.h"
#include "module/ModuleLockRef.h"

#include <atomic>

namespace DataManager {

class CPbkModelCallbakProxy final : public IPbkModelCallback
{
public:
    // Count 0; the caller's first reference makes it 1.
    static CPbkModelCallbakProxy* Create(IPbkModelCallback* pOwner);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IPbkModelCallback
    HRESULT OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2, UINT uRequestId,
                            UINT uParam3) override;

    void SetOwner(IPbkModelCallback* pOwner) { m_pOwner = pOwner; }
    IPbkModelCallback* GetOwner() const { return m_pOwner; }

private:
    explicit CPbkModelCallbakProxy(IPbkModelCallback* pOwner) : m_pOwner(pOwner) {}
    ~CPbkModelCallbakProxy() = default;

    std::atomic<ULONG> m_ref{0};
    IPbkModelCallback* m_pOwner = nullptr; // weak: the owner clears it before it dies
    CModuleLockRef m_moduleLock;           // the services may hold it after the owner is gone
};

} // namespace DataManager
