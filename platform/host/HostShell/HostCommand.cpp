// The host command object: one per process, a connection-point container for
// _INuvaroCommandEvents. Tests and the demo host fire its events by dispid.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellState.h"

#include "com/ComPtr.h"
#include "hostapi/NuvaroCommand.h"

#include <atomic>
#include <map>

using hostshell::detail::GetState;

namespace {

class CHostCommand;

class CCommandConnectionPoint : public IConnectionPoint
{
public:
    explicit CCommandConnectionPoint(IConnectionPointContainer* owner) : m_pOwner(owner) {}

    // IUnknown: lives inside the command object and shares its lifetime.
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IConnectionPoint>()) {
            *ppv = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return m_pOwner->AddRef(); }
    ULONG Release() override { return m_pOwner->Release(); }

    // IConnectionPoint
    HRESULT GetConnectionInterface(IID* pIID) override
    {
        if (!pIID)
            return E_POINTER;
        *pIID = DIID__INuvaroCommandEvents();
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** pp) override
    {
        if (!pp)
            return E_POINTER;
        *pp = m_pOwner;
        m_pOwner->AddRef();
        return S_OK;
    }
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
    {
        if (!pdwCookie)
            return E_POINTER;
        *pdwCookie = 0;
        if (!pUnkSink)
            return E_POINTER;
        CComPtr<IUnknown> sink;
        // The sink must answer the event interface or IDispatch, as an ATL connection point asks.
        if (FAILED(pUnkSink->QueryInterface(DIID__INuvaroCommandEvents(), reinterpret_cast<void**>(&sink))) &&
            FAILED(pUnkSink->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&sink))))
            return CONNECT_E_CANNOTCONNECT;
        std::lock_guard lock(GetState().mutex);
        DWORD cookie = m_nextCookie++;
        m_sinks[cookie] = sink;
        *pdwCookie = cookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD dwCookie) override
    {
        CComPtr<IUnknown> sink;
        {
            std::lock_guard lock(GetState().mutex);
            auto it = m_sinks.find(dwCookie);
            if (it == m_sinks.end())
                return CONNECT_E_NOCONNECTION;
            sink = it->second;
            m_sinks.erase(it);
        }
        return S_OK; // the sink is released outside the lock
    }
    HRESULT EnumConnections(IEnumConnections** ppEnum) override
    {
        if (ppEnum)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }

    std::vector<CComPtr<IUnknown>> Sinks()
    {
        std::lock_guard lock(GetState().mutex);
        std::vector<CComPtr<IUnknown>> v;
        for (auto& [cookie, sink] : m_sinks)
            v.push_back(sink);
        return v;
    }
    void Clear()
    {
        std::map<DWORD, CComPtr<IUnknown>> old;
        {
            std::lock_guard lock(GetState().mutex);
            old.swap(m_sinks);
        }
    }
    size_t Count()
    {
        std::lock_guard lock(GetState().mutex);
        return m_sinks.size();
    }

private:
    IConnectionPointContainer* m_pOwner;
    std::map<DWORD, CComPtr<IUnknown>> m_sinks;
    DWORD m_nextCookie = 1;
};

class CHostCommand : public INuvaroCommand, public IConnectionPointContainer
{
public:
    CHostCommand() : m_point(this) {}

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<INuvaroCommand>())
            *ppv = static_cast<INuvaroCommand*>(this);
        else if (riid == IidOf<IConnectionPointContainer>())
            *ppv = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; } // the process's object is never freed

    // INuvaroCommand
    HRESULT RegisterAdviseCookie(DWORD dwCookie, LONG* plId) override
    {
        if (!plId)
            return E_POINTER;
        std::lock_guard lock(GetState().mutex);
        auto& s = GetState();
        *plId = s.nextRegistrationId;
        if (s.nextRegistrationId != 0)
            ++s.nextRegistrationId;
        s.commandCalls.push_back({u"RegisterAdviseCookie", LONG(dwCookie)});
        return S_OK;
    }
    HRESULT UnregisterAdviseCookie(LONG lId) override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"UnregisterAdviseCookie", lId});
        return S_OK;
    }
    HRESULT BeginUse(LONG lFlags) override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"BeginUse", lFlags});
        return S_OK;
    }
    HRESULT EndUse() override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"EndUse", 0});
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
    {
        if (ppEnum)
            *ppEnum = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
    {
        if (!ppCP)
            return E_POINTER;
        *ppCP = nullptr;
        if (riid != DIID__INuvaroCommandEvents())
            return CONNECT_E_NOCONNECTION;
        *ppCP = &m_point;
        m_point.AddRef();
        return S_OK;
    }

    CCommandConnectionPoint& Point() { return m_point; }

private:
    std::atomic<ULONG> m_refs{1};
    CCommandConnectionPoint m_point;
};

CHostCommand& Command()
{
    static CHostCommand* c = new CHostCommand;
    return *c;
}

} // namespace

HRESULT GetCommuInst(INuvaroCommand** ppCommand)
{
    if (!ppCommand)
        return E_POINTER;
    *ppCommand = nullptr;
    {
        std::lock_guard lock(GetState().mutex);
        if (!GetState().commandObjectAvailable)
            return E_FAIL;
    }
    *ppCommand = &Command();
    Command().AddRef();
    return S_OK;
}

namespace hostshell {

size_t FireCommandEvent(DISPID dispid, const std::vector<CComVariant>& args)
{
    // DISPPARAMS carry the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // Shallow copies: the caller's variants own the values for the call's duration.
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = UINT(reversed.size());
    size_t called = 0;
    // A copy of the sink list: a sink may unadvise while it handles the event.
    for (auto& sink : Command().Point().Sinks()) {
        CComPtr<IDispatch> disp;
        if (FAILED(sink->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&disp))) || !disp)
            continue;
        disp->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                     nullptr);
        ++called;
    }
    for (auto& v : reversed)
        v.vt = VT_EMPTY; // not owned here
    return called;
}

size_t FireNetConnectionChanged(bool connected)
{
    CComVariant v;
    v.vt = VT_BOOL;
    v.boolVal = connected ? VARIANT_TRUE : VARIANT_FALSE;
    return FireCommandEvent(nuvaro_command_dispid::kNetConnectionChanged, {v});
}

size_t CommandSinkCount()
{
    return Command().Point().Count();
}

namespace detail {
void ResetCommandObject()
{
    Command().Point().Clear();
}
} // namespace detail

} // namespace hostshell
