// The component's four exported entry points, and the library constructor
// that stands in for the entry point.
#include "com/Unknown.h"
#include "component/KinohallModule.h"
#include "kp/KPFramework.h"
#include "module/KinohallResources.h"
#include "module/Trace.h"

#include <cxxabi.h>

constexpr TraceFile Trace{u"DllExports.cpp"};

// This library's own handle, the one its static objects are registered under.
extern "C" void* __dso_handle __attribute__((visibility("hidden")));

#define KH_EXPORT extern "C" __attribute__((visibility("default")))

KH_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return KinohallModule().DllGetClassObject(rclsid, riid, ppv);
}

KH_EXPORT HRESULT DllCanUnloadNow()
{
    return KinohallModule().DllCanUnloadNow();
}
KH_EXPORT HRESULT DllRegisterServer()
{
    return KinohallModule().DllRegisterServer();
}
KH_EXPORT HRESULT DllUnregisterServer()
{
    return KinohallModule().DllUnregisterServer();
}

namespace {

void OnUnload(void*)
{
    kp::RemoveClassObjectProvider(&DllGetClassObject);
    KinohallModule().DllMain(reinterpret_cast<HINSTANCE>(KinohallModuleHandle()), DLL_PROCESS_DETACH,
                             nullptr);
}

// The load-time initialiser: builds the module object, then does the entry point's work.
__attribute__((constructor)) void OnLoad()
{
    // Registered after the module object exists, the unload work runs before that
    // object is destroyed, at dlclose and at process exit alike (a destructor
    // function would run after it when the library is still loaded at exit).
    // It is registered under this library's own handle, as the static objects
    // are: a plain atexit may be kept by the runtime (ThreadSanitizer's is)
    // until process exit, after the library is gone.
    KinohallModule();
    abi::__cxa_atexit(&OnUnload, nullptr, &__dso_handle);
    if (!KinohallModule().DllMain(reinterpret_cast<HINSTANCE>(KinohallModuleHandle()), DLL_PROCESS_ATTACH,
                                  nullptr)) {
        // dlopen cannot be refused from here; the module answers E_UNEXPECTED instead.
        Trace(3, u"DllMain", u"[DllMain]module initialisation failed");
        return;
    }
    // The framework finds the component's custom controls by class id through it.
    kp::AddClassObjectProvider(&DllGetClassObject);
}

} // namespace
