/*
 * Keeps channel trees in a map from key to counted reference, so a tree lives at least until its
 * key is replaced, erased or cleared.
 */
#include "DataServiceLib/ChannelStore.h"

namespace dataservice {

CComPtr<CChannelStore> CChannelStore::Create()
{
    // m_ref starts at 0; the returned CComPtr takes the first reference.
    return CComPtr<CChannelStore>(new CChannelStore());
}

HRESULT CChannelStore::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IidOf<IUnknown>() || riid == IidOf<IChannelStore>()) {
        *ppv = static_cast<IChannelStore*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CChannelStore::AddRef()
{
    return ++m_ref;
}

ULONG CChannelStore::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

// The pointer comes back without an added reference: a caller that keeps it past a later Store or
// Clear must add its own.
INRData* CChannelStore::Lookup(LPCWSTR key, LONG bCreate)
{
    const std::u16string k(key ? key : u"");
    auto it = m_nodes.find(k);
    if (it != m_nodes.end())
        return it->second;
    if (!bCreate)
        return nullptr;
    CComPtr<INRData> node = core::NewNRData();
    m_nodes[k] = node;
    return node;
}

HRESULT CChannelStore::Store(LPCWSTR key, INRData* node)
{
    const std::u16string k(key ? key : u"");
    if (node)
        m_nodes[k] = node;
    else
        m_nodes.erase(k);
    return S_OK;
}

HRESULT CChannelStore::Clear()
{
    m_nodes.clear();
    return S_OK;
}

} // namespace dataservice
