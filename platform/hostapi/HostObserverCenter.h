// The host's notice centre: named notices (a name and a text value) between the
// host's modules. Every centre object made from the host API library (HostApi)
// reaches the same subscriptions. Subscribers are not counted: each ends its
// subscriptions (RemoveObserver with "*") before it is destroyed. Notices are
// delivered on the UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IObserver : IUnknown
{
    // A notice of a subscribed name with the flag it was published with
    // (VARIANT_TRUE or VARIANT_FALSE); subscribers that have no use for the
    // flag ignore it. Subscribers answer S_OK.
    virtual HRESULT Observe(BSTR bstrName, BSTR bstrValue, VARIANT_BOOL bFlag) = 0;
};
KH_DECLARE_IID(IObserver, "{EF7779B5-F610-4B36-BE3B-33C33A71B146}");

struct IHostObserverCenter : IUnknown
{
    // Subscribes the observer to one name; a second subscription to the same name changes nothing.
    virtual HRESULT AddObserver(BSTR bstrName, IObserver* pObserver) = 0;
    // Ends one subscription; "*" ends all of the observer's subscriptions.
    virtual HRESULT RemoveObserver(BSTR bstrName, IObserver* pObserver) = 0;
    // Publishes a notice to the name's subscribers. The sender, when given, does
    // not hear its own notice unless it is also named as the second observer.
    // A notice that names a second observer reaches every subscriber with the
    // flag VARIANT_TRUE; one without, with VARIANT_FALSE.
    virtual HRESULT NotifyObservers(BSTR bstrName, BSTR bstrValue, IObserver* pSender,
                                    IObserver* pSecond) = 0;
};
KH_DECLARE_IID(IHostObserverCenter, "{753EAE1B-7514-41B6-846E-2FC9D8E54DD8}");

namespace hostapi {
inline const CLSID& CLSID_HostObserverCenter()
{
    static const CLSID id = com::MakeGuid("{1FC3F690-77B0-49F0-B288-CCF94A7DD323}");
    return id;
}
} // namespace hostapi
