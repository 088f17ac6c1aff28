// A sibling library for the tests of object creation from a file: one class
// that works, one whose class object claims success without a factory, and one
// whose factory claims success without an object.
#include "TestSibling.h"

#include <atomic>

namespace {

// The count starts at 1, so whoever calls new owns the first reference and has to release it. Each
// successful QueryInterface adds one for the pointer it hands out.
class CSiblingObject final : public ITestSibling
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<ITestSibling>()) {
            *ppv = static_cast<ITestSibling*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        // The new count goes into a local because m_refs is gone after delete this.
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetValue(LONG* p) override
    {
        *p = 42;
        return S_OK;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

class CSiblingFactory : public IClassFactory
{
public:
    explicit CSiblingFactory(bool giveNothing) : m_giveNothing(giveNothing) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IClassFactory>()) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Both factories are function statics, so these counts are constants and no Release deletes a
    // factory. That is why QueryInterface above hands out its pointer without calling AddRef.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_giveNothing)
            return S_OK;
        auto* object = new CSiblingObject;
        HRESULT hr = object->QueryInterface(riid, ppv);
        // Gives up the reference from construction. After a successful query the count goes 1, 2,
        // 1 and the caller holds the last one. After E_NOINTERFACE it goes 1, 0, so the object is
        // deleted here and *ppv stays null.
        object->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    bool m_giveNothing;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            void** ppv)
{
    // Built on the first call and kept, so a factory pointer stays valid between calls.
    static CSiblingFactory working(false), empty(true);
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid == com::MakeGuid(kTestSiblingClass))
        return working.QueryInterface(riid, ppv);
    if (rclsid == com::MakeGuid(kTestSiblingEmptyFactoryClass))
        return empty.QueryInterface(riid, ppv);
    if (rclsid == com::MakeGuid(kTestSiblingNoFactoryClass))
        return S_OK; // claims success and gives nothing
    return CLASS_E_CLASSNOTAVAILABLE;
}
