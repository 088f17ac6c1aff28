// Small helpers both browser frames share: reading an event's data bag, the
// host objects a frame creates once and keeps, and the name of the host window
// a view sits in. UI thread.
#pragma once

#include "core/NRData.h"
#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"
#include "hostapi/NuvaroMainModule.h"
#include "hostapi/UserData.h"
#include "kp/KPFramework.h"
#include "module/SharedServices.h"
#include "web/WebViewContext.h"

#include <string>

namespace webview {

// The bag's text under the key; empty without a bag or the key.
std::u16string BagText(INRData* pData, const char16_t* pszKey);
// The bag's integer under the key; 0 without a bag or the key.
LONGLONG BagInt64(INRData* pData, const char16_t* pszKey);
inline LONG BagInt(INRData* pData, const char16_t* pszKey)
{
    return static_cast<LONG>(BagInt64(pData, pszKey));
}

// The object held in spHeld, created from its library file on first need; null
// while it cannot be created (tried again on the next call).
template <class I> I* HeldHostObject(CComPtr<I>& spHeld, LPCWSTR pszLib, const CLSID& clsid, DWORD dwContext)
{
    if (!spHeld)
        CreateInstanceFromFile(pszLib, clsid, nullptr, dwContext, IidOf<I>(),
                               reinterpret_cast<void**>(&spHeld.p), nullptr);
    return spHeld;
}

// The host objects a view's page methods reach, each created on first need
// with the frame's class context and kept until the frame lets it go (the
// frames release them at points of their own teardown).
struct CViewHostObjects
{
    explicit CViewHostObjects(DWORD dwContext) : m_dwContext(dwContext) {}
    IHostWebApi* HostWebApi();
    IUserData* UserData();
    INuvaroMainModule* MainModule();
    IHostObserverCenter* ObserverCenter();

    CComPtr<IUserData> spUserData;
    CComPtr<IHostWebApi> spHostWebApi;
    CComPtr<IHostObserverCenter> spObserverCenter;
    CComPtr<INuvaroMainModule> spMainModule;

private:
    DWORD m_dwContext;
};

// The frame behind the page call, link or window event running on the element
// now, as its browser named it; outside one (or without an element) nobody: a
// child frame at the element's current URL. strOwnerOrigin goes with it.
WebCallerFrame CallerOf(IKPElement* pWeb, std::u16string strOwnerOrigin);

// "main", "player" or "kinohallPlayer" for the host window the frame's element
// sits in (or its owner); empty for any other window.
std::u16string ContainerNameOf(IKPFrame* pFrame);

} // namespace webview
