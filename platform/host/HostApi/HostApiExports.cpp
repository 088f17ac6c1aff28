// The host API library's COM entry points: one class table, so that further
// host API objects join it.
#include "HostApi/HostObserverCenter.h"
#include "HostApi/HostWebApi.h"

#include "com/TComObject.h"
#include "hostapi/HostObserverCenter.h"
#include "hostapi/HostWebApi.h"

namespace {

using CreateFn = HRESULT (*)(REFIID riid, void** ppv);

struct ClassEntry
{
    // Holds the address of the id function, which is called only at lookup, so the table does not
    // depend on when the id itself is initialised.
    const CLSID& (*clsid)();
    CreateFn create;
};

const ClassEntry kClasses[] = {
    {&hostapi::CLSID_HostObserverCenter, &hostapilib::CreateObserverCenter},
    {&hostapi::CLSID_HostWebApi, &hostapilib::CreateHostWebApi},
};

class CClassFactory final : public com::TComObject<IClassFactory>
{
public:
    explicit CClassFactory(CreateFn create) : m_create(create) {}

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // A controlling outer object is refused, since the create functions have no parameter to
        // receive it.
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        // The creator's result passes through unchanged: an unavailable class still yields a
        // factory and fails only here, with E_FAIL.
        return m_create(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    CreateFn m_create;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const auto& entry : kClasses) {
        if (entry.clsid() == rclsid) {
            auto* factory = new CClassFactory(entry.create);
            // Holds the factory during QueryInterface; after the Release below, the reference
            // returned in ppv is what keeps it alive.
            factory->AddRef();
            HRESULT hr = factory->QueryInterface(riid, ppv);
            factory->Release();
            return hr;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // Refusing to unload keeps the library's code and its process-wide state in place for objects
    // still in use.
    return S_FALSE;
}
