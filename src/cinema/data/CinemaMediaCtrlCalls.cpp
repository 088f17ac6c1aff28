/*
 * Forwards calls to a media control that may be null, turning text into a BSTR that lives just for
 * the call.
 */
#include "cinema/data/CinemaMediaCtrlCalls.h"

#include "com/Bstr.h"

namespace MediaCtrlCalls {

HRESULT SetPlayParam(ICtrl* pCtrl, const std::u16string& strParam)
{
    if (!pCtrl)
        return S_FALSE;
    CComBSTR bstrParam(strParam);
    return pCtrl->SetPlayParam(bstrParam);
}

HRESULT SetPlayCtrl(ICtrl* pCtrl, IUnknown* pPlayCtrl)
{
    return pCtrl ? pCtrl->SetPlayCtrl(pPlayCtrl) : S_FALSE;
}

bool GetHoldState(ICtrl* pCtrl)
{
    // Preset so that a missing control reads as not held.
    VARIANT_BOOL bHold = VARIANT_FALSE;
    if (pCtrl)
        pCtrl->GetHoldState(&bHold);
    return bHold == VARIANT_TRUE;
}

} // namespace MediaCtrlCalls
