/*
 * Wraps the host media control in calls that tolerate a null pointer and turn failures into fixed
 * answers. Controls come either from the process-wide pair (the Take functions) or from the
 * library (the Create functions), and all of them return a counted pointer the caller owns. The
 * remaining functions take that pointer as a plain ICtrl and keep no state between calls. Text
 * getters share TextOf, while numeric getters share one pattern: preset, call, preset again on
 * failure.
 */
#include "controlbar/MediaCtrlCalls.h"

#include "HostShell/HostShell.h"
#include "com/Bstr.h"

namespace MediaCtrlCalls {
namespace {

// The raw out pointer is attached, not assigned, because the creation call already counted a
// reference for the caller; assigning would add a second one and leak the object.
template <class T> CComPtr<T> CreateFromLibrary(REFCLSID clsid, DWORD dwClsContext)
{
    CComPtr<T> spCtrl;
    T* pCtrl = nullptr;
    HRESULT hr = FileCoCreateInstance(kMediaControlLib, clsid, nullptr, dwClsContext, IidOf<T>(),
                                      reinterpret_cast<void**>(&pCtrl));
    spCtrl.Attach(pCtrl);
    // Only a plain success counts: an object handed out with any other answer is let go.
    if (hr != S_OK)
        spCtrl.Release();
    return spCtrl;
}

// A text getter whose answer is dropped unless the call succeeded.
template <class Fn> std::u16string TextOf(ICtrl* pCtrl, Fn get)
{
    // A null control and a failed call both give an empty string, so callers can't tell them from
    // a control that answered with empty text.
    if (!pCtrl)
        return {};
    CComBSTR bstr;
    if (FAILED((pCtrl->*get)(&bstr)))
        return {};
    return bstr.Str();
}

} // namespace

CComPtr<IKinohallCtrl> TakeKinohallMediaCtrl()
{
    return NU_GetKinohallMediaCtrl();
}

CComPtr<ICtrl> TakeMainMediaCtrl()
{
    return NU_GetMainMediaCtrl();
}

CComPtr<ICtrl> TakeMediaCtrl(LONG lPlayerType)
{
    if (lPlayerType == 1)
        return TakeMainMediaCtrl();
    // The typed pointer is a temporary that gives up its reference at the end of the statement;
    // the new CComPtr<ICtrl> takes its own before that, so the control stays held.
    if (lPlayerType == 2)
        return CComPtr<ICtrl>(TakeKinohallMediaCtrl().Get());
    return {};
}

CComPtr<IKinohallCtrl> CreateKinohallMediaCtrl(DWORD dwClsContext)
{
    return CreateFromLibrary<IKinohallCtrl>(hostapi::CLSID_KinohallMediaCtrl(), dwClsContext);
}

CComPtr<ICtrl> CreateMainMediaCtrl(DWORD dwClsContext)
{
    return CreateFromLibrary<ICtrl>(hostapi::CLSID_MainMediaCtrl(), dwClsContext);
}

CComPtr<ICtrl> CreateMediaCtrl(LONG lPlayerType, DWORD dwClsContext)
{
    if (lPlayerType == 1)
        return CreateMainMediaCtrl(dwClsContext);
    if (lPlayerType == 2)
        return CComPtr<ICtrl>(CreateKinohallMediaCtrl(dwClsContext).Get());
    return {};
}

std::u16string GetPlayerId(ICtrl* pCtrl)
{
    return TextOf(pCtrl, &ICtrl::GetPlayerId);
}

HRESULT ExecCommand(ICtrl* pCtrl, UINT uCommandId)
{
    return pCtrl ? pCtrl->ExecCommand(uCommandId) : S_FALSE;
}

HRESULT SetVideoScale(ICtrl* pCtrl, LONG lMode)
{
    return pCtrl ? pCtrl->SetVideoScale(lMode) : S_FALSE;
}

LONG GetVideoScale(ICtrl* pCtrl)
{
    // The value is set again after a failure because the control may have written to it before
    // failing. A success that writes nothing also leaves 1.
    LONG lMode = 1;
    if (pCtrl && FAILED(pCtrl->GetVideoScale(&lMode)))
        lMode = 1;
    return lMode;
}

LONG GetPlayType(ICtrl* pCtrl)
{
    LONG lType = 1;
    if (pCtrl && FAILED(pCtrl->GetPlayType(&lType)))
        lType = 1;
    return lType;
}

LONG GetVolume(ICtrl* pCtrl)
{
    LONG lVolume = 0;
    if (pCtrl && FAILED(pCtrl->GetVolume(&lVolume)))
        lVolume = 0;
    return lVolume;
}

HRESULT SetVolume(ICtrl* pCtrl, LONG lVolume)
{
    return pCtrl ? pCtrl->SetVolume(lVolume) : S_FALSE;
}

HRESULT SwitchFormat(ICtrl* pCtrl, const std::u16string& strFormat, LONG lEnhance)
{
    if (!pCtrl)
        return S_FALSE;
    CComBSTR bstrFormat(strFormat);
    return pCtrl->SwitchFormat(bstrFormat, lEnhance, 1, 0);
}

CurrentFormat GetCurrentFormat(ICtrl* pCtrl)
{
    CurrentFormat format;
    if (!pCtrl)
        return format;
    // The control writes straight into the result, so a failure has to put lEnhance back to 0; the
    // name is copied only on success.
    CComBSTR bstrName;
    if (SUCCEEDED(pCtrl->GetCurrentFormat(&format.lEnhance, &bstrName)))
        format.strName = bstrName.Str();
    else
        format.lEnhance = 0;
    return format;
}

HRESULT NotifyClose(ICtrl* pCtrl)
{
    return pCtrl ? pCtrl->NotifyClose(2) : S_FALSE;
}

HRESULT NotifyMouseInside(ICtrl* pCtrl, const std::u16string& strArea, BOOL bInside)
{
    if (!pCtrl)
        return S_FALSE;
    CComBSTR bstrArea(strArea);
    return pCtrl->NotifyMouseInside(bstrArea, bInside);
}

std::u16string GetPlayCommandUrl(ICtrl* pCtrl)
{
    return TextOf(pCtrl, &ICtrl::GetPlayCommandUrl);
}

HRESULT Prepare(ICtrl* pCtrl)
{
    return pCtrl ? pCtrl->Prepare() : S_FALSE;
}

HRESULT GetCtrlState(ICtrl* pCtrl, UINT uCtrlId, LONG* pl1, LONG* pl2, LONG* pl3, LONG* pl4)
{
    // Cleared before the null test, so the caller reads zeros even when S_FALSE comes back for a
    // missing control.
    for (LONG* p : {pl1, pl2, pl3, pl4})
        if (p)
            *p = 0;
    return pCtrl ? pCtrl->GetCtrlState(uCtrlId, pl1, pl2, pl3, pl4) : S_FALSE;
}

std::u16string GetPrimaryId(ICtrl* pCtrl)
{
    return TextOf(pCtrl, &ICtrl::GetPrimaryId);
}

std::u16string GetSecondaryId(ICtrl* pCtrl)
{
    return TextOf(pCtrl, &ICtrl::GetSecondaryId);
}

float GetPlaySpeed(ICtrl* pCtrl)
{
    float fRate = 1.0f;
    if (pCtrl && FAILED(pCtrl->GetPlaySpeed(&fRate)))
        fRate = 1.0f;
    return fRate;
}

std::u16string GetPid(ICtrl* pCtrl)
{
    return TextOf(pCtrl, &ICtrl::GetPid);
}

CComPtr<IUnknown> GetAdInfo(ICtrl* pCtrl)
{
    CComPtr<IUnknown> spAdInfo;
    if (!pCtrl)
        return spAdInfo;
    // Received raw and attached even on failure, so an object handed out along with an error is
    // released here and not leaked.
    IUnknown* pAdInfo = nullptr;
    HRESULT hr = pCtrl->GetAdInfo(&pAdInfo);
    spAdInfo.Attach(pAdInfo);
    if (FAILED(hr))
        spAdInfo.Release();
    return spAdInfo;
}

bool IsSpeedChoiceAllowed(ICtrl* pCtrl)
{
    LONG lFlags = 0;
    if (!pCtrl || FAILED(pCtrl->GetFeatureFlags(&lFlags)))
        return false;
    // Tests one bit and ignores the others: flags 6 allow the choice (6 & 2 is 2), flags 5 do not
    // (5 & 2 is 0).
    return (lFlags & 2) != 0;
}

LONG GetWindowSizeMode(ICtrl* pCtrl)
{
    LONG lMode = 1;
    if (pCtrl && FAILED(pCtrl->GetWindowSizeMode(&lMode)))
        lMode = 1;
    return lMode;
}

HRESULT SetWindowSizeMode(ICtrl* pCtrl, LONG lMode)
{
    return pCtrl ? pCtrl->SetWindowSizeMode(lMode) : S_FALSE;
}

} // namespace MediaCtrlCalls
