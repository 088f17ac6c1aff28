// The host's Direct2D resource cache and owner registry, kept beside the
// picture service: resources per (window, owner key, kind), owners per window.
// One instance of each per creation; the component keeps one of each. UI thread.
#include "hostapi/HostD2DResourceCache.h"

#include "DataServiceLib/DataServiceClassTable.h"
#include "com/ComPtr.h"

#include <map>
#include <set>
#include <tuple>

namespace {

using OwnerKey = std::pair<HWND, const void*>;

// Owners and resources are kept apart: SetResource and GetResource do not check that the pair was
// added as an owner, but RemoveOwner clears both.
class CHostD2DResourceCache final : public hostlib::TComObject<IHostD2DResourceCache>
{
public:
    HRESULT AddOwner(HWND hWnd, const void* pKey) override
    {
        m_owners.insert({hWnd, pKey});
        return S_OK;
    }
    HRESULT RemoveOwner(HWND hWnd, const void* pKey) override
    {
        m_owners.erase({hWnd, pKey});
        // Releases the resources of every kind under this pair. The loop continues from erase's
        // return value because erasing invalidates the current iterator. With kinds 1 and 2 under
        // (A, k) and kind 1 under (B, k), removing (A, k) leaves only the last.
        for (auto it = m_resources.begin(); it != m_resources.end();)
            it = (std::get<0>(it->first) == hWnd && std::get<1>(it->first) == pKey) ? m_resources.erase(it)
                                                                                    : std::next(it);
        return S_OK;
    }
    HRESULT GetResource(HWND hWnd, const void* pKey, LONG lKind, IUnknown** pp) override
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        auto it = m_resources.find({hWnd, pKey, lKind});
        // A miss is S_FALSE, which SUCCEEDED accepts, so callers must test for S_OK or a non-null
        // pointer. A hit hands out its own reference.
        if (it == m_resources.end())
            return S_FALSE;
        return it->second.CopyTo(pp);
    }
    HRESULT SetResource(HWND hWnd, const void* pKey, LONG lKind, IUnknown* p) override
    {
        // Null removes the entry, so the table never holds a null pointer. A non-null value
        // replaces the earlier one, whose reference is released.
        if (p)
            m_resources[{hWnd, pKey, lKind}] = p;
        else
            m_resources.erase({hWnd, pKey, lKind});
        return S_OK;
    }
    HRESULT GetResourceCount(LONG* pl) override
    {
        if (!pl)
            return E_POINTER;
        *pl = LONG(m_resources.size());
        return S_OK;
    }

private:
    std::set<OwnerKey> m_owners;
    std::map<std::tuple<HWND, const void*, LONG>, CComPtr<IUnknown>> m_resources;
};

// Ownership is a set, not a count: adding a pair twice and removing it once leaves no owner. The
// set is separate from the cache's own.
class CHostD2DOwnerRegistry final : public hostlib::TComObject<IHostD2DOwnerRegistry>
{
public:
    HRESULT AddOwner(HWND hWnd, const void* pKey) override
    {
        m_owners.insert({hWnd, pKey});
        return S_OK;
    }
    HRESULT RemoveOwner(HWND hWnd, const void* pKey) override
    {
        m_owners.erase({hWnd, pKey});
        return S_OK;
    }
    HRESULT IsOwner(HWND hWnd, const void* pKey) override
    {
        // Both answers are success codes, so the result must be compared with S_OK.
        return m_owners.count({hWnd, pKey}) ? S_OK : S_FALSE;
    }

private:
    std::set<OwnerKey> m_owners;
};

dataservice::DataServiceClassRegistrar s_cache("{B3E8F1A6-4C27-4D95-8E60-1F9A7C3D52E1}",
                                               &hostlib::CreateComObject<CHostD2DResourceCache>);
dataservice::DataServiceClassRegistrar s_registry("{7F06C4D2-9B31-4E8A-A5C7-3D2E8B1F6094}",
                                                  &hostlib::CreateComObject<CHostD2DOwnerRegistry>);

} // namespace
