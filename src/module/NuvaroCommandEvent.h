// CNuvaroCommandEvent: the one sink base on the host command object's
// _INuvaroCommandEvents. Owners (cinema model, player window, right panel,
// picture download) derive from it, override OnNetConnectionChanged and
// advise it with AdviseCommand; they must call UnadviseCommand before they
// die, since the destructor does not unadvise. The sink lives inside its owner
// (AddRef/Release answer 1 unless the owner routes them). UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/NuvaroCommand.h"

class CNuvaroCommandEvent : public com::CDispEventSink<CNuvaroCommandEvent>
{
public:
    CNuvaroCommandEvent();
    ~CNuvaroCommandEvent() override;

    // Advises the sink and registers its cookie with the command object.
    void AdviseCommand(INuvaroCommand* pSource);
    // Unregisters the cookie (when one was registered) and unadvises the
    // connection; S_OK without any call when the sink was never advised.
    HRESULT UnadviseCommand(INuvaroCommand* pSource);

    // _INuvaroCommandEvents, one handler per dispid; all do nothing here.
    virtual void OnCommandEvent1(IDispatch* pDisp);
    virtual void OnCommandEvent2(IDispatch* pDisp);
    virtual void OnCommandEvent3(IDispatch* pDisp);
    virtual void OnCommandEvent4(BSTR bsText, SHORT nValue, ULONG ulValue, LONG lValue1, LONG lValue2);
    virtual void OnCommandEvent5(BSTR bsText, SHORT nValue, ULONG ulValue, LONG lValue);
    // Connected is VARIANT_TRUE (-1) exactly; every other value means disconnected.
    virtual void OnNetConnectionChanged(VARIANT_BOOL bConnected);

    static const com::DispTable<CNuvaroCommandEvent>& SinkTable();

    LONG GetRegistrationId() const { return m_lRegistrationId; }

protected:
    LONG m_lRegistrationId = 0; // what RegisterAdviseCookie gave for the cookie; 0 = none
};
