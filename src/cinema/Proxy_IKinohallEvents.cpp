#include "cinema/Proxy_IKinohallEvents.h"

HRESULT CProxy_IKinohallEvents::Fire_OnPlayerClose(BOOL bClose)
{
    com::CConnectionPoint* pPoint = KinohallEventsPoint();
    if (!pPoint)
        return S_OK;
    // Written as a 32-bit integer, then retyped: the sink sees the BOOL's own
    // value in the 16-bit field, 1 for a close and 0 for a hide.
    VARIANT arg;
    VariantInit(&arg);
    arg.lVal = bClose;
    arg.vt = VT_BOOL;
    return pPoint->FireDispatch(kDispidOnPlayerClose, {arg});
}

HRESULT CProxy_IKinohallEvents::Fire_OnPlayerMinimize(LONG lPlayerStatus)
{
    com::CConnectionPoint* pPoint = KinohallEventsPoint();
    if (!pPoint)
        return S_OK;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = lPlayerStatus;
    return pPoint->FireDispatch(kDispidOnPlayerMinimize, {arg});
}
