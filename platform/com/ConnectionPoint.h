// Connection points: an object that fires events derives from
// CConnectionPointContainerImpl with its table of outgoing interfaces; each
// CConnectionPoint keeps the advised sinks under increasing cookies. Firing
// holds a reference to the container and walks a copy of the sink list, so a
// sink may unadvise, or release the source, from inside its handler.
// Stand-in for ATL's IConnectionPointContainerImpl / IConnectionPointImpl.
// Thread: the owner's (UI thread); the sink list itself is locked.
#pragma once

#include "com/ComPtr.h"
#include "com/Dispatch.h"
#include "com/Unknown.h"

#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace com {

// Advises sink on source's connection point for iid.
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* pdwCookie);
HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD dwCookie);

// One connection point; lives inside its container and shares its reference count.
class CConnectionPoint final : public IConnectionPoint
{
public:
    CConnectionPoint(IConnectionPointContainer* container, const IID& iid)
        : m_pContainer(container), m_iid(iid)
    {
    }
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return m_pContainer->AddRef(); }
    ULONG Release() override { return m_pContainer->Release(); }

    // IConnectionPoint
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    const IID& Iid() const { return m_iid; }
    size_t SinkCount() const;
    // A copy of the advised sinks (each the interface the sink gave for the point's IID).
    std::vector<CComPtr<IUnknown>> Sinks() const;

    // Fires a dispinterface method on every sink: one Invoke per sink with
    // DISPATCH_METHOD, lcid 0x400, IID_NULL and the positional arguments
    // (first to last). A failing sink does not stop the loop; the result of the
    // last Invoke is returned, S_OK without sinks.
    HRESULT FireDispatch(DISPID dispid, std::initializer_list<VARIANT> args);

private:
    struct Connection
    {
        DWORD cookie = 0;
        CComPtr<IUnknown> sink;
    };

    IConnectionPointContainer* m_pContainer; // owner, not counted
    IID m_iid;
    mutable std::mutex m_cs;
    std::vector<Connection> m_connections;
    DWORD m_nextCookie = 1;
};

// The container side: one connection point per IID of the table, in table order.
class CConnectionPointContainerImpl : public IConnectionPointContainer
{
public:
    explicit CConnectionPointContainerImpl(std::span<const IID* const> table);

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // The point for iid, or null.
    CConnectionPoint* ConnectionPointOf(REFIID riid) const;

protected:
    ~CConnectionPointContainerImpl() = default;

private:
    std::vector<std::unique_ptr<CConnectionPoint>> m_points;
};

} // namespace com
