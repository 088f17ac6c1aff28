// MediaHostLib's COM entry points: the host's play control, one per creation.
#include "com/Unknown.h"

namespace mediactrl {
HRESULT GetPlayCtrlClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
} // namespace mediactrl

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    return mediactrl::GetPlayCtrlClassObject(rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    return S_FALSE;
}
