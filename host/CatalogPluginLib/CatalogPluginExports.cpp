// The library's COM entry points.
#include "DataServiceLib/DataServiceBackend.h"
#include "common/HostClassFactory.h"
#include "hostapi/ChannelPageService.h"

namespace catalog {
// Both must keep the creator signature that CSimpleClassFactory::Create is given below, and match
// their definitions in this namespace.
HRESULT CreateChannelPageService(REFIID riid, void** ppv);
HRESULT CreateChannelPagePreloader(REFIID riid, void** ppv);
} // namespace catalog

// riid names the interface wanted from the class factory, not from the object it later creates.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // The backend is asked first, so a class it reports as unavailable gets the same error as an
    // unknown one.
    if (!dataservice::CDataServiceBackend::Instance().IsClassAvailable(rclsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    if (rclsid == hostapi::CLSID_ChannelPageService())
        return hostlib::CSimpleClassFactory::Create(&catalog::CreateChannelPageService, riid, ppv);
    if (rclsid == hostapi::CLSID_ChannelPagePreloader())
        return hostlib::CSimpleClassFactory::Create(&catalog::CreateChannelPagePreloader, riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // S_FALSE tells COM that the library is still in use and should stay loaded.
    return S_FALSE;
}
