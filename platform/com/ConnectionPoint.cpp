/*
 * Connects event sources to the sinks that subscribe to them by interface ID. AtlAdvise asks the
 * source's container for the point of that ID, and the point stores the sink under a cookie that
 * AtlUnadvise later uses to drop it. A point has no count of its own: its references are counted
 * on the container, so holding a point or an enumerator of points keeps the container alive. Each
 * point guards its sink list and cookie counter with a mutex, and both enumeration and firing work
 * from a copy taken under it.
 */
#include "com/ConnectionPoint.h"

#include "com/TComObject.h"

#include <new>

namespace com {
namespace {

// A held sink as an enumerator hands it out.
struct HeldConnection
{
    CComPtr<IUnknown> sink;
    DWORD cookie = 0;
};

// The sink is used without a null check because Advise refuses to store a null one.
void HandOut(const HeldConnection& c, CONNECTDATA& out)
{
    out.pUnk = c.sink;
    out.pUnk->AddRef();
    out.dwCookie = c.cookie;
}

void HandOut(const CComPtr<IConnectionPoint>& p, IConnectionPoint*& out)
{
    out = p;
    out->AddRef();
}

// An enumerator over a copied list; each item handed out carries its own reference.
template <class Itf, class Item, class Out> class TEnumOverCopy final : public TComObject<Itf>
{
public:
    explicit TEnumOverCopy(std::vector<Item> items) : m_items(std::move(items)) {}
    HRESULT Next(ULONG count, Out* out, ULONG* fetched) override
    {
        // fetched may be omitted for a single item, since the return code alone then tells whether
        // it was delivered.
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_pos < m_items.size())
            HandOut(m_items[m_pos++], out[n++]);
        if (fetched)
            *fetched = n;
        // With three items, Next(2) returns S_OK with two, and a second Next(2) returns S_FALSE
        // with the remaining one. A count of zero gives S_OK.
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        // Landing exactly on the end is still S_OK. From position 2 of 3, Skip(2) reaches 4, is
        // pulled back to 3 and gives S_FALSE.
        m_pos += count;
        if (m_pos > m_items.size()) {
            m_pos = m_items.size();
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT Reset() override
    {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(Itf** pp) override
    {
        if (!pp)
            return E_POINTER;
        // The copied list takes its own references, so the clone starts at the same position but
        // advances and lives independently.
        auto* e = new (std::nothrow) TEnumOverCopy(m_items);
        if (!e)
            return E_OUTOFMEMORY;
        e->m_pos = m_pos;
        e->AddRef();
        *pp = e;
        return S_OK;
    }

    // Hands out a new enumerator over items with one reference.
    static HRESULT Create(std::vector<Item> items, Itf** pp)
    {
        auto* e = new (std::nothrow) TEnumOverCopy(std::move(items));
        if (!e)
            return E_OUTOFMEMORY;
        e->AddRef();
        *pp = e;
        return S_OK;
    }

private:
    ~TEnumOverCopy() override = default;
    std::vector<Item> m_items;
    size_t m_pos = 0;
};

using CEnumConnections = TEnumOverCopy<IEnumConnections, HeldConnection, CONNECTDATA>;
using CEnumConnectionPoints =
    TEnumOverCopy<IEnumConnectionPoints, CComPtr<IConnectionPoint>, IConnectionPoint*>;

// The connection point of source for iid.
HRESULT FindPointOf(IUnknown* source, REFIID iid, CComPtr<IConnectionPoint>& point)
{
    if (!source)
        return E_INVALIDARG;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr =
        source->QueryInterface(IidOf<IConnectionPointContainer>(), reinterpret_cast<void**>(&container));
    if (FAILED(hr))
        return hr;
    return container->FindConnectionPoint(iid, &point);
}

} // namespace

HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* pdwCookie)
{
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPointOf(source, iid, point);
    if (FAILED(hr))
        return hr;
    return point->Advise(sink, pdwCookie);
}

// Needs the same source and iid as the advise: every point here numbers its cookies from 1, so the
// same cookie can name a different sink on another point.
HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD dwCookie)
{
    CComPtr<IConnectionPoint> point;
    HRESULT hr = FindPointOf(source, iid, point);
    if (FAILED(hr))
        return hr;
    return point->Unadvise(dwCookie);
}

HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // Interfaces of the container are refused even though the count is shared; reach them through
    // GetConnectionPointContainer.
    if (riid != IidOf<IUnknown>() && riid != IidOf<IConnectionPoint>())
        return E_NOINTERFACE;
    AddRef();
    *ppv = static_cast<IConnectionPoint*>(this);
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = m_iid;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = m_pContainer;
    m_pContainer->AddRef();
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    if (!pUnkSink)
        return E_POINTER;
    CComPtr<IUnknown> sink;
    // What is stored is the pointer the sink returned for m_iid, merely typed as IUnknown.
    // FireDispatch relies on this when it casts the pointer to IDispatch.
    if (FAILED(pUnkSink->QueryInterface(m_iid, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    // Locked only after the query, so the sink's QueryInterface does not run under the mutex.
    std::lock_guard<std::mutex> lock(m_cs);
    DWORD cookie = m_nextCookie++;
    // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1, which keeps 0 free as the
    // value a failed Advise reports.
    if (m_nextCookie == 0)
        m_nextCookie = 1;
    m_connections.push_back({cookie, std::move(sink)});
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD dwCookie)
{
    // Declared outside the locked block so that it is destroyed after the guard. The mutex is not
    // recursive, and a sink calling back into this point under the lock would deadlock.
    CComPtr<IUnknown> released;
    {
        std::lock_guard<std::mutex> lock(m_cs);
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (it->cookie == dwCookie) {
                // Released outside the lock: the sink's destructor may call back.
                released = std::move(it->sink);
                m_connections.erase(it);
                return S_OK;
            }
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    std::vector<HeldConnection> held;
    {
        // Copying takes a reference on each sink, so the enumerator stays valid when sinks are
        // unadvised later, and it does not show sinks added later.
        std::lock_guard<std::mutex> lock(m_cs);
        for (const auto& c : m_connections)
            held.push_back({c.sink, c.cookie});
    }
    return CEnumConnections::Create(std::move(held), ppEnum);
}

size_t CConnectionPoint::SinkCount() const
{
    std::lock_guard<std::mutex> lock(m_cs);
    return m_connections.size();
}

std::vector<CComPtr<IUnknown>> CConnectionPoint::Sinks() const
{
    std::lock_guard<std::mutex> lock(m_cs);
    std::vector<CComPtr<IUnknown>> out;
    out.reserve(m_connections.size());
    for (const auto& c : m_connections)
        out.push_back(c.sink);
    return out;
}

HRESULT CConnectionPoint::FireDispatch(DISPID dispid, std::initializer_list<VARIANT> args)
{
    // A sink may release the source from its handler: keep it alive to the end.
    CComPtr<IConnectionPointContainer> self(m_pContainer);
    HRESULT hr = S_OK;
    // Sinks() has dropped the lock before the first call, so handlers may advise or unadvise. A
    // sink unadvised during the loop still receives this event, and one added during it does not.
    for (const CComPtr<IUnknown>& sink : Sinks()) {
        if (!sink)
            continue;
        // Sinks of a dispinterface are IDispatch implementations.
        hr = InvokeMethod(static_cast<IDispatch*>(sink.Get()), dispid, args, nullptr, LOCALE_USER_DEFAULT);
    }
    return hr;
}

CConnectionPointContainerImpl::CConnectionPointContainerImpl(std::span<const IID* const> table)
{
    // The IID is copied into the point, and the container pointer is only stored, as the derived
    // object is not yet constructed.
    for (const IID* iid : table)
        m_points.push_back(std::make_unique<CConnectionPoint>(this, *iid));
}

HRESULT CConnectionPointContainerImpl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
{
    if (!ppEnum)
        return E_POINTER;
    *ppEnum = nullptr;
    std::vector<CComPtr<IConnectionPoint>> points;
    // Each entry adds a reference that the point forwards to the container.
    for (const auto& p : m_points)
        points.emplace_back(p.get());
    return CEnumConnectionPoints::Create(std::move(points), ppEnum);
}

HRESULT CConnectionPointContainerImpl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    CConnectionPoint* p = ConnectionPointOf(riid);
    if (!p)
        return CONNECT_E_NOCONNECTION;
    p->AddRef();
    *ppCP = p;
    return S_OK;
}

// Returns a borrowed pointer, valid while the container lives; FindConnectionPoint adds the
// caller's reference. If the table repeats an IID, the first point is found.
CConnectionPoint* CConnectionPointContainerImpl::ConnectionPointOf(REFIID riid) const
{
    for (const auto& p : m_points)
        if (p->Iid() == riid)
            return p.get();
    return nullptr;
}

} // namespace com
