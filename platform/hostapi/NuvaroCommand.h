// The host command object and its event dispinterface. The host hands out one
// command object per process (GetCommuInst); it is a connection-point
// container for _INuvaroCommandEvents, whose sinks are registered once more by
// their advise cookie. Everything runs on the UI thread.
#pragma once

#include "com/Unknown.h"

struct INuvaroCommand : IUnknown
{
    // Registers an advised sink's cookie; *plId is the registration id (0 = none given).
    virtual HRESULT RegisterAdviseCookie(DWORD dwCookie, LONG* plId) = 0;
    virtual HRESULT UnregisterAdviseCookie(LONG lId) = 0;
    virtual HRESULT BeginUse(LONG lFlags) = 0;
    virtual HRESULT EndUse() = 0;
};
KH_DECLARE_IID(INuvaroCommand, "{6B2F5A71-3C4E-4D8A-9E61-0D5C7B3A2F10}");

// _INuvaroCommandEvents: a dispinterface, so it is reached only through IDispatch::Invoke.
struct _INuvaroCommandEvents : IDispatch
{
};
KH_DECLARE_IID(_INuvaroCommandEvents, "{05FCCD04-2D52-4F61-AE39-390E9229EB94}");

inline const IID& DIID__INuvaroCommandEvents()
{
    return IidOf<_INuvaroCommandEvents>();
}

// Dispids of _INuvaroCommandEvents with their arguments (automation types).
namespace nuvaro_command_dispid {
constexpr DISPID kEvent1 = 1;               // IDispatch
constexpr DISPID kEvent2 = 2;               // IDispatch
constexpr DISPID kEvent3 = 3;               // IDispatch
constexpr DISPID kEvent4 = 4;               // BSTR, I2, UI4, I4, I4
constexpr DISPID kEvent5 = 5;               // BSTR, I2, UI4, I4
constexpr DISPID kNetConnectionChanged = 6; // VARIANT_BOOL, VARIANT_TRUE when connected
} // namespace nuvaro_command_dispid
