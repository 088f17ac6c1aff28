// CPlayerEvent: the player window's sink on the hosted play control's events
// (_IPlayerEvents). Only dispid 2 (a message code and a value) reaches a
// handler that derived windows override; the other twelve events are taken
// and ignored. The sink lives inside its owner (AddRef and Release answer 1);
// the owner unadvises before it dies. UI thread.
#pragma once

#include "com/DispEventSink.h"
#include "hostapi/NuvaroPlayCtrl.h"

class CPlayerEvent : public com::CDispEventSink<CPlayerEvent>
{
public:
    CPlayerEvent();
    ~CPlayerEvent() override;

    // Advises the sink on the play control's connection point for _IPlayerEvents.
    HRESULT AdvisePlayer(IUnknown* pSource);
    // Unadvises when advised; the cookie is back to "not advised" afterwards.
    HRESULT UnadvisePlayer(IUnknown* pSource);

    // dispid 2: a message code of the play control and its value.
    virtual void OnMsg(LONG lCode, VARIANT* pValue);

    static const com::DispTable<CPlayerEvent>& SinkTable();

private:
    void OnEvent1(LONG, double, double) {}
    void OnEvent3(LONG, VARIANT*, VARIANT*, VARIANT*) {}
    void OnEvent4(BSTR) {}
    void OnEvent5(BSTR) {}
    void OnEvent6(BSTR, BSTR) {}
    void OnEvent7(IUnknown*) {}
    void OnEvent8(BOOL) {}
    void OnEvent9(BOOL) {}
    void OnEvent10() {}
    void OnEvent11() {}
    void OnEvent12(IUnknown*) {}
    void OnEvent13(float) {}
};
