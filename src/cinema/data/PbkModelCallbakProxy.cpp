/*
 * Stands between a request object and the services that call it back. The reference count governs
 * the proxy's own life alone; the owner pointer is uncounted and cleared separately, so a result
 * is forwarded only while an owner is set.
 */
#include "cinema/data/PbkModelCallbakProxy.h"

namespace DataManager {

CPbkModelCallbakProxy* CPbkModelCallbakProxy::Create(IPbkModelCallback* pOwner)
{
    return new CPbkModelCallbakProxy(pOwner);
}

HRESULT CPbkModelCallbakProxy::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IPbkModelCallback>() || riid == IidOf<IUnknown>()) {
        *ppv = static_cast<IPbkModelCallback*>(this);
        AddRef();
        return S_OK;
    }
    // Callers of the host library expect E_NOTIMPL here, not E_NOINTERFACE.
    *ppv = nullptr;
    return E_NOTIMPL;
}

ULONG CPbkModelCallbakProxy::AddRef()
{
    return ++m_ref;
}

ULONG CPbkModelCallbakProxy::Release()
{
    // The new count is kept in a local because m_ref must not be read after the delete; when
    // several threads release at once, just one sees 0.
    const ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CPbkModelCallbakProxy::OnRequestFinish(UINT uKind, UINT uResultCode, UINT uParam1, UINT uParam2,
                                               UINT uRequestId, UINT uParam3)
{
    if (!m_pOwner)
        return S_FALSE;
    return m_pOwner->OnRequestFinish(uKind, uResultCode, uParam1, uParam2, uRequestId, uParam3);
}

} // namespace DataManager
