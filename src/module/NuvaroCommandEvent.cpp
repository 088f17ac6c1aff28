/*
 * Connects a sink to the host's command object and gives each of its events an empty handler for
 * owners to override. SinkTable maps dispids to handlers, and AdviseCommand and UnadviseCommand
 * open and close the connection together with the cookie's registration.
 */
#include "module/NuvaroCommandEvent.h"

CNuvaroCommandEvent::CNuvaroCommandEvent()
    : com::CDispEventSink<CNuvaroCommandEvent>(DIID__INuvaroCommandEvents())
{
}

CNuvaroCommandEvent::~CNuvaroCommandEvent() = default;

const com::DispTable<CNuvaroCommandEvent>& CNuvaroCommandEvent::SinkTable()
{
    using T = CNuvaroCommandEvent;
    // Built once, on the first call, and shared by all sinks. The entries point to virtual
    // members, so a derived override is the one that runs.
    static const com::DispTable<T> table = {
        {nuvaro_command_dispid::kEvent1, u"", &T::OnCommandEvent1},
        {nuvaro_command_dispid::kEvent2, u"", &T::OnCommandEvent2},
        {nuvaro_command_dispid::kEvent3, u"", &T::OnCommandEvent3},
        {nuvaro_command_dispid::kEvent4, u"", &T::OnCommandEvent4},
        {nuvaro_command_dispid::kEvent5, u"", &T::OnCommandEvent5},
        {nuvaro_command_dispid::kNetConnectionChanged, u"", &T::OnNetConnectionChanged, {VT_BOOL}},
    };
    return table;
}

void CNuvaroCommandEvent::AdviseCommand(INuvaroCommand* pSource)
{
    HRESULT hr = DispEventAdvise(pSource, &DIID__INuvaroCommandEvents());
    // The cookie exists only after a successful advise, hence this order.
    if (SUCCEEDED(hr) && pSource)
        pSource->RegisterAdviseCookie(m_dwEventCookie, &m_lRegistrationId);
}

HRESULT CNuvaroCommandEvent::UnadviseCommand(INuvaroCommand* pSource)
{
    // Without a registration id the connection is still taken down: leaving it
    // would let events reach an owner that is about to be destroyed.
    if (m_lRegistrationId != 0 && pSource) {
        // Unregistered while the cookie is still connected; zeroing the id keeps a second call
        // from unregistering it again.
        pSource->UnregisterAdviseCookie(m_lRegistrationId);
        m_lRegistrationId = 0;
    }
    if (!IsAdvised())
        return S_OK;
    return DispEventUnadvise(pSource, &DIID__INuvaroCommandEvents());
}

void CNuvaroCommandEvent::OnCommandEvent1(IDispatch*) {}
void CNuvaroCommandEvent::OnCommandEvent2(IDispatch*) {}
void CNuvaroCommandEvent::OnCommandEvent3(IDispatch*) {}
void CNuvaroCommandEvent::OnCommandEvent4(BSTR, SHORT, ULONG, LONG, LONG) {}
void CNuvaroCommandEvent::OnCommandEvent5(BSTR, SHORT, ULONG, LONG) {}
void CNuvaroCommandEvent::OnNetConnectionChanged(VARIANT_BOOL) {}
