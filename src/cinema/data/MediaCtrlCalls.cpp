/*
 * Wraps the host's media controls so that callers need no null checks of their own: each
 * forwarding function tests the pointer first and converts text to or from BSTR for the call. The
 * take functions hand out the shared controls, the create functions make new ones.
 */
#include "cinema/data/MediaCtrlCalls.h"

#include "cinema/data/DataObjects.h"
#include "com/Bstr.h"

namespace MediaCtrlCalls {

CComPtr<IKinohallCtrl> TakeKinohallMediaCtrl()
{
    return NU_GetKinohallMediaCtrl();
}
CComPtr<ICtrl> TakeMainMediaCtrl()
{
    return NU_GetMainMediaCtrl();
}

CComPtr<IKinohallCtrl> CreateKinohallMediaCtrl()
{
    CComPtr<IKinohallCtrl> spCtrl;
    // The HRESULT is dropped, so a caller learns of a failure only from the null pointer.
    kinohall::data::CreateHostObject(kinohall::data::kMediaControlLib, hostapi::CLSID_KinohallMediaCtrl(),
                                     &spCtrl);
    return spCtrl;
}

CComPtr<ICtrl> CreateMainMediaCtrl()
{
    CComPtr<ICtrl> spCtrl;
    kinohall::data::CreateHostObject(kinohall::data::kMediaControlLib, hostapi::CLSID_MainMediaCtrl(),
                                     &spCtrl);
    return spCtrl;
}

HRESULT ExecCommand(ICtrl* pCtrl, UINT uCommandId)
{
    return pCtrl ? pCtrl->ExecCommand(uCommandId) : S_FALSE;
}

std::u16string GetPlayerId(ICtrl* pCtrl)
{
    if (!pCtrl)
        return {};
    // bstrId owns the returned string and frees it when the function ends.
    CComBSTR bstrId;
    pCtrl->GetPlayerId(&bstrId);
    return bstrId.Str();
}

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

HRESULT NotifyMouseInside(ICtrl* pCtrl, const std::u16string& strArea, BOOL bInside)
{
    if (!pCtrl)
        return S_FALSE;
    CComBSTR bstrArea(strArea);
    return pCtrl->NotifyMouseInside(bstrArea, bInside);
}

bool GetHoldState(ICtrl* pCtrl)
{
    // Preset because a null control never writes it. Only VARIANT_TRUE (-1) counts as held; a 1
    // would read as false.
    VARIANT_BOOL bHold = VARIANT_FALSE;
    if (pCtrl)
        pCtrl->GetHoldState(&bHold);
    return bHold == VARIANT_TRUE;
}

} // namespace MediaCtrlCalls
