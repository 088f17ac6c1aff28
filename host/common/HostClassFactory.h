// The COM plumbing every host sibling library shares: CSimpleClassFactory, an
// IClassFactory over a creation function as handed out from DllGetClassObject
// (reference counted; an outer unknown is refused with CLASS_E_NOAGGREGATION),
// TComObject for objects of one interface, and the one-class DllGetClassObject.
#pragma once

#include "com/TComObject.h"
#include "com/Unknown.h"

namespace hostlib {

using CreateFn = HRESULT (*)(REFIID riid, void** ppv);

// Reference counting and QueryInterface for an object of one interface I.
template <class I> using TComObject = com::TComObject<I>;

class CSimpleClassFactory final : public TComObject<IClassFactory>
{
public:
    static HRESULT Create(CreateFn create, REFIID riid, void** ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        auto* factory = new CSimpleClassFactory(create);
        factory->AddRef();
        HRESULT hr = factory->QueryInterface(riid, ppv);
        factory->Release();
        return hr;
    }

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        return m_create(riid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }

private:
    explicit CSimpleClassFactory(CreateFn create) : m_create(create) {}
    ~CSimpleClassFactory() override = default;

    CreateFn m_create;
};

// Creates T with new, hands out riid and lets the reference decide its life.
template <class T> HRESULT CreateComObject(REFIID riid, void** ppv)
{
    T* object = new T();
    object->AddRef();
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

// DllGetClassObject of a library that serves the one class `served`.
inline HRESULT GetOneClassObject(REFCLSID rclsid, REFCLSID served, CreateFn create, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != served)
        return CLASS_E_CLASSNOTAVAILABLE;
    return CSimpleClassFactory::Create(create, riid, ppv);
}

} // namespace hostlib
