/*
 * Sends an event to the sinks of a connection point through IDispatch::Invoke, with small helpers
 * that build typed arguments.
 */
#include "MediaControlLib/EventFiring.h"

#include <algorithm>

namespace mediactrl {

HRESULT FireEventRaw(com::CConnectionPoint* point, DISPID dispid, DISPPARAMS* params)
{
    if (!point)
        return S_OK;
    DISPPARAMS empty;
    HRESULT hr = S_OK;
    for (const CComPtr<IUnknown>& sink : point->Sinks()) {
        CComPtr<IDispatch> spDispatch;
        // A sink without IDispatch is skipped, and the others still get the event.
        if (!sink || FAILED(sink->QueryInterface(&spDispatch)) || !spDispatch)
            continue;
        hr = spDispatch->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                params ? params : &empty, nullptr, nullptr, nullptr);
    }
    // The result is that of the last sink invoked, or S_OK when none was.
    return hr;
}

HRESULT FireEvent(com::CConnectionPoint* point, DISPID dispid, const std::vector<CComVariant>& args)
{
    std::vector<VARIANT> reversed;
    // Arguments {a, b} become rgvarg[0] = b and rgvarg[1] = a.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        reversed.push_back(*it); // shallow: args keep ownership
    DISPPARAMS params;
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = UINT(reversed.size());
    return FireEventRaw(point, dispid, &params);
}

CComVariant VariantUI4(ULONG value)
{
    CComVariant v;
    v.vt = VT_UI4;
    v.ulVal = value;
    return v;
}

CComVariant VariantI4(LONG value)
{
    return CComVariant(value);
}

CComVariant VariantBool(bool value)
{
    return CComVariant(value);
}

} // namespace mediactrl
