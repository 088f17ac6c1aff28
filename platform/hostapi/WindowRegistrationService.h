// IWindowRegistrationService: the host's window-registration services
// (DataServiceLib). Two services with the same two operations, each under its
// own class and interface id: the host keeps the windows the component
// registers (so its own window logic leaves them alone) until they are
// unregistered. A handle registered twice is kept once. UI thread.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

struct IWindowRegistrationService : IUnknown
{
    virtual HRESULT RegisterWindow(HWND hWnd) = 0;
    virtual HRESULT UnregisterWindow(HWND hWnd) = 0;
};

namespace hostapi {
// The first service.
inline const CLSID& CLSID_WindowRegistrationService()
{
    static const CLSID id = com::MakeGuid("{97E08BA0-B2DA-4B9A-909F-91DAE3B9042D}");
    return id;
}
inline const IID& IID_WindowRegistrationService()
{
    static const IID id = com::MakeGuid("{1C7076FE-2053-4490-8A43-0CB59AC147A8}");
    return id;
}
// The second service.
inline const CLSID& CLSID_WindowRegistrationService2()
{
    static const CLSID id = com::MakeGuid("{11B08241-250C-46A5-8E78-1912CB557B61}");
    return id;
}
inline const IID& IID_WindowRegistrationService2()
{
    static const IID id = com::MakeGuid("{60F70E60-6275-4266-B30D-76167DFE92BD}");
    return id;
}
} // namespace hostapi
