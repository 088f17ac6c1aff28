// CProxy_IKinohallEvents: the firing side of the cinema model's
// _IKinohallEvents connection point. The model hands over its point; each
// firing walks a copy of the advised sinks under a reference to the model, a
// failing sink does not stop it, and the last Invoke's result is returned
// (S_OK without sinks). UI thread.
#pragma once

#include "Kinohall/IKinohallEvents.h"
#include "com/ConnectionPoint.h"

constexpr DISPID kDispidOnPlayerClose = DISPID_KinohallOnPlayerClose;
constexpr DISPID kDispidOnPlayerMinimize = DISPID_KinohallOnPlayerMinimize;

class CProxy_IKinohallEvents
{
public:
    // The argument is the BOOL's value typed VT_BOOL: 1 or 0, not VARIANT_TRUE.
    HRESULT Fire_OnPlayerClose(BOOL bClose);
    HRESULT Fire_OnPlayerMinimize(LONG lPlayerStatus);

protected:
    ~CProxy_IKinohallEvents() = default;
    // The _IKinohallEvents point of the container; null when it has none.
    virtual com::CConnectionPoint* KinohallEventsPoint() = 0;
};
