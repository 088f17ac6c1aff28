// The host command object: one per process, a connection-point container for
// _INuvaroCommandEvents. Tests and the demo host fire its events by dispid.
// Also the host URL command entry points, which record what they received.
#include "HostShell/HostCommand.h"
#include "HostShell/HostShell.h"
#include "HostShell/HostShellState.h"

#include "com/ComPtr.h"
#include "com/ConnectionPoint.h"
#include "hostapi/NuvaroCommand.h"
#include "log/Recording.h"

#include <atomic>

using hostshell::detail::GetState;
using hostshell::detail::Text;

namespace {

const IID* const kCommandPoints[] = {&DIID__INuvaroCommandEvents()};

// One object behind two interface branches, each with its own IUnknown base. The reference methods
// here serve both, so a reference taken through one may be released through the other.
class CHostCommand : public INuvaroCommand, public com::CConnectionPointContainerImpl
{
public:
    CHostCommand() : com::CConnectionPointContainerImpl(kCommandPoints) {}

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // IUnknown is answered through the INuvaroCommand branch every time, because COM clients
        // compare IUnknown pointers to decide whether two interfaces belong to the same object.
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
        // Zero is a preset that stays: every registration then gets id 0. Any other start counts
        // up, so with 5 the callers receive 5, 6 and so on.
        if (s.nextRegistrationId != 0)
            ++s.nextRegistrationId;
        s.commandCalls.push_back({u"RegisterAdviseCookie", LONG(dwCookie)});
        records::Keep(s.commandCalls);
        // Comes after the record is stored and still under the lock, as in the other methods of
        // this interface.
        hostshell::detail::Notify(u"INuvaroCommand::RegisterAdviseCookie");
        return S_OK;
    }
    HRESULT UnregisterAdviseCookie(LONG lId) override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"UnregisterAdviseCookie", lId});
        records::Keep(GetState().commandCalls);
        hostshell::detail::Notify(u"INuvaroCommand::UnregisterAdviseCookie");
        return S_OK;
    }
    HRESULT BeginUse(LONG lFlags) override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"BeginUse", lFlags});
        records::Keep(GetState().commandCalls);
        hostshell::detail::Notify(u"INuvaroCommand::BeginUse");
        return S_OK;
    }
    HRESULT EndUse() override
    {
        std::lock_guard lock(GetState().mutex);
        GetState().commandCalls.push_back({u"EndUse", 0});
        records::Keep(GetState().commandCalls);
        hostshell::detail::Notify(u"INuvaroCommand::EndUse");
        return S_OK;
    }

    com::CConnectionPoint& Point() { return *ConnectionPointOf(DIID__INuvaroCommandEvents()); }

    // Drops every advised sink, as a host restart would.
    void ClearSinks()
    {
        CComPtr<IEnumConnections> connections;
        if (FAILED(Point().EnumConnections(&connections)) || !connections)
            return;
        // Cookies are gathered first and unadvised afterwards, so the connection list is not
        // changed while it is being enumerated.
        std::vector<DWORD> cookies;
        CONNECTDATA data;
        while (connections->Next(1, &data, nullptr) == S_OK) {
            cookies.push_back(data.dwCookie);
            // Next hands out each sink with a reference that belongs to the caller; without this
            // Release the sink would leak.
            if (data.pUnk)
                data.pUnk->Release();
        }
        for (DWORD cookie : cookies)
            Point().Unadvise(cookie);
    }

private:
    // Starts at one for the process's own reference, which the static pointer in Command stands
    // for.
    std::atomic<ULONG> m_refs{1};
};

CHostCommand& Command()
{
    static CHostCommand* c = new CHostCommand;
    return *c;
}

} // namespace

// Availability is checked on each call, so the object can be withdrawn and offered again; pointers
// given out before remain usable. The caller releases the reference it gets.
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

BOOL OpenNuvaro(LPCWSTR pszCommand)
{
    std::u16string text = Text(pszCommand);
    std::function<bool(const std::u16string&)> handler;
    bool accept = false;
    {
        std::lock_guard lock(GetState().mutex);
        // Handler and preset answer are copied under one lock. When a handler is set its result
        // replaces the preset: with openAccepts true and a handler returning false, the command is
        // refused.
        handler = GetState().openHandler;
        accept = GetState().openAccepts;
    }
    // The handler runs unlocked: a demo host may call back into the component.
    if (handler)
        accept = handler(text);
    // An empty command is refused whatever the handler said, though the handler has already been
    // called with it.
    if (text.empty())
        accept = false;
    std::lock_guard lock(GetState().mutex);
    // Recorded only now because the record includes the answer. A command that the handler itself
    // opens is therefore listed before this one.
    GetState().commands.push_back({text, false, accept});
    records::Keep(GetState().commands);
    hostshell::detail::Notify(u"OpenNuvaro " + text + (accept ? u" (accepted)" : u" (refused)"));
    return accept ? TRUE : FALSE;
}

void AsynOpenSSO(LPCWSTR pszCommand)
{
    const std::u16string text = Text(pszCommand);
    std::function<bool(const std::u16string&)> handler;
    {
        std::lock_guard lock(GetState().mutex);
        // Recorded as accepted before the handler runs, the reverse of OpenNuvaro's order, since
        // no answer is awaited. The handler still runs on the calling thread before this function
        // returns; an empty text is recorded but not passed on.
        GetState().commands.push_back({text, true, true});
        records::Keep(GetState().commands);
        hostshell::detail::Notify(u"AsynOpenSSO " + text);
        handler = GetState().openHandler;
    }
    // Nobody waits for an answer here.
    if (handler && !text.empty())
        handler(text);
}

namespace hostshell {

// Calls the advised sinks one after another on the current thread. For arguments {a, b}, rgvarg[0]
// is b and rgvarg[1] is a, the order IDispatch::Invoke expects.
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
        // A sink without IDispatch cannot receive the event; it is skipped and left out of the
        // count.
        if (FAILED(sink->QueryInterface(IidOf<IDispatch>(), reinterpret_cast<void**>(&disp))) || !disp)
            continue;
        disp->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                     nullptr);
        // Counts sinks called, not sinks that succeeded: the result of Invoke is not looked at.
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
    // VARIANT_TRUE is -1 rather than 1, so the bool is translated instead of assigned directly.
    v.boolVal = connected ? VARIANT_TRUE : VARIANT_FALSE;
    return FireCommandEvent(nuvaro_command_dispid::kNetConnectionChanged, {v});
}

size_t CommandSinkCount()
{
    return Command().Point().SinkCount();
}

namespace detail {
void ResetCommandObject()
{
    // Only the sinks go; the command object stays, so pointers that clients still hold remain
    // valid, but they must advise again to receive events.
    Command().ClearSinks();
}
} // namespace detail

} // namespace hostshell
