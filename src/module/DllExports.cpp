// The component's four exported entry points.
#include "com/Unknown.h"

// C linkage leaves the names unmangled, so they can be looked up by their plain names.
#define KH_EXPORT extern "C" __attribute__((visibility("default")))

// Refuses each class id after clearing the out pointer.
KH_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

KH_EXPORT HRESULT DllCanUnloadNow() { return S_OK; }
KH_EXPORT HRESULT DllRegisterServer() { return E_NOTIMPL; }
KH_EXPORT HRESULT DllUnregisterServer() { return E_NOTIMPL; }
