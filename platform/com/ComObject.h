// ATL-like object building blocks. A COM class derives from CComObjectRoot
// (its reference count and outer unknown) and its interfaces, and answers
// _InternalQueryInterface with QueryFromTable; the final classes below supply
// IUnknown: CComObject (plain, holds a module lock for its life),
// CComObjectCached (a module lock only while someone besides the cache holds
// it), CComAggObject (aggregated). Header-only so that each binary's objects
// lock that binary's own module.
#pragma once

#include "com/ComPtr.h"
#include "com/Module.h"
#include "com/Unknown.h"

#include <atomic>
#include <initializer_list>
#include <new>

namespace com {

struct InterfaceEntry
{
    const IID& iid;
    IUnknown* pItf;
};

// QueryInterface over a table of (iid, interface) pairs; IUnknown is answered
// with the first entry, so every query for IUnknown gives the same pointer.
inline HRESULT QueryFromTable(REFIID riid, void** ppv, std::initializer_list<InterfaceEntry> entries)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (entries.size() == 0)
        return E_NOINTERFACE;
    IUnknown* found = nullptr;
    if (riid == IidOf<IUnknown>()) {
        found = entries.begin()->pItf;
    } else {
        for (const InterfaceEntry& e : entries) {
            if (e.iid == riid) {
                found = e.pItf;
                break;
            }
        }
    }
    if (!found)
        return E_NOINTERFACE;
    found->AddRef();
    *ppv = found;
    return S_OK;
}

KH_BINARY_LOCAL inline void ModuleLock()
{
    if (_pAtlModule)
        _pAtlModule->Lock();
}
KH_BINARY_LOCAL inline void ModuleUnlock()
{
    if (_pAtlModule)
        _pAtlModule->Unlock();
}

// Reference count and outer unknown of an object. Single: a plain counter
// (apartment-threaded objects, UI thread only); Multi: interlocked.
template <bool Multi> class CComObjectRootEx
{
public:
    ULONG InternalAddRef() { return ++m_dwRef; }
    ULONG InternalRelease() { return --m_dwRef; }
    ULONG RefCount() const { return m_dwRef; }

    // Called by the creators after construction; a failure deletes the object.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}
    static void ObjectMain(bool) {}

    // Set for an aggregated object: where AddRef, Release and QueryInterface go.
    IUnknown* m_pOuterUnknown = nullptr;

protected:
    std::conditional_t<Multi, std::atomic<ULONG>, ULONG> m_dwRef{0};
};

using CComObjectRoot = CComObjectRootEx<false>;
using CComObjectRootMulti = CComObjectRootEx<true>;

// Makes a final object with a reference count of 0 (callers QueryInterface it).
// FinalConstruct runs with the count held at 1, so an AddRef/Release pair inside
// it cannot delete the object; a failure deletes it. The final classes befriend
// this to reach their private destructors.
template <class Final, class... A> HRESULT CreateFinal(Final** pp, A&&... args)
{
    if (!pp)
        return E_POINTER;
    *pp = nullptr;
    auto* p = new (std::nothrow) Final(std::forward<A>(args)...);
    if (!p)
        return E_OUTOFMEMORY;
    p->m_dwRef = 1;
    HRESULT hr = p->FinalConstruct();
    p->m_dwRef = 0;
    if (FAILED(hr)) {
        delete p;
        return hr;
    }
    *pp = p;
    return S_OK;
}

// A plain creatable object. Base supplies _InternalQueryInterface.
template <class Base> class CComObject final : public Base
{
public:
    template <class... A> explicit CComObject(A&&... args) : Base(std::forward<A>(args)...) { ModuleLock(); }

    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        ULONG n = this->InternalRelease();
        if (n == 0) {
            // Guard against re-entrant releases from FinalRelease.
            this->m_dwRef = 1;
            this->FinalRelease();
            delete this;
        }
        return n;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return this->_InternalQueryInterface(riid, ppv);
    }

    // Creates the object with a reference count of 0 (callers QueryInterface it).
    template <class... A> static HRESULT CreateInstance(CComObject** pp, A&&... args)
    {
        return CreateFinal(pp, std::forward<A>(args)...);
    }

private:
    template <class F, class... A> friend HRESULT CreateFinal(F**, A&&...);
    ~CComObject() { ModuleUnlock(); }
};

// An object held by a cache (a class factory, the module): the cache's own
// reference never holds the module. AddRef to 2 locks it, Release from 2 to 1
// unlocks it, Release to 0 deletes the object.
template <class Base> class CComObjectCached final : public Base
{
public:
    template <class... A> explicit CComObjectCached(A&&... args) : Base(std::forward<A>(args)...) {}

    ULONG AddRef() override
    {
        ULONG n = this->InternalAddRef();
        if (n == 2)
            ModuleLock();
        return n;
    }
    ULONG Release() override
    {
        ULONG n = this->InternalRelease();
        if (n == 0) {
            this->m_dwRef = 1;
            this->FinalRelease();
            delete this;
        } else if (n == 1) {
            ModuleUnlock();
        }
        return n;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return this->_InternalQueryInterface(riid, ppv);
    }

    template <class... A> static HRESULT CreateInstance(CComObjectCached** pp, A&&... args)
    {
        return CreateFinal(pp, std::forward<A>(args)...);
    }

private:
    template <class F, class... A> friend HRESULT CreateFinal(F**, A&&...);
    ~CComObjectCached() = default;
};

// The inner part of an aggregated object: its interfaces delegate IUnknown to the outer object.
template <class Base> class CComContainedObject final : public Base
{
public:
    explicit CComContainedObject(IUnknown* outer) { this->m_pOuterUnknown = outer; }
    ULONG AddRef() override { return this->m_pOuterUnknown->AddRef(); }
    ULONG Release() override { return this->m_pOuterUnknown->Release(); }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return this->m_pOuterUnknown->QueryInterface(riid, ppv);
    }
};

// An aggregated object: the outer object holds this non-delegating IUnknown.
template <class Base> class CComAggObject final : public IUnknown
{
public:
    explicit CComAggObject(IUnknown* outer) : m_contained(outer) { ModuleLock(); }

    ULONG AddRef() override { return ++m_dwRef; }
    ULONG Release() override
    {
        ULONG n = --m_dwRef;
        if (n == 0) {
            m_dwRef = 1;
            m_contained.FinalRelease();
            delete this;
        }
        return n;
    }
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>()) {
            AddRef();
            *ppv = static_cast<IUnknown*>(this);
            return S_OK;
        }
        // The contained object's AddRef goes to the outer object, as COM's identity rule wants.
        return m_contained._InternalQueryInterface(riid, ppv);
    }

    static HRESULT CreateInstance(IUnknown* outer, CComAggObject** pp)
    {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        if (!outer)
            return CLASS_E_NOAGGREGATION;
        return CreateFinal(pp, outer);
    }

    CComContainedObject<Base> m_contained;

private:
    template <class F, class... A> friend HRESULT CreateFinal(F**, A&&...);
    ~CComAggObject() { ModuleUnlock(); }
    HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
    ULONG m_dwRef = 0;
};

// Creates a final object and queries it for riid; the object dies when the query fails.
template <class Final> HRESULT CreateAndQuery(Final* p, REFIID riid, void** ppv)
{
    p->AddRef();
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

// Instance creators for object-map entries.
template <class Base> HRESULT CreatePlain(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    CComObject<Base>* p = nullptr;
    HRESULT hr = CComObject<Base>::CreateInstance(&p);
    if (FAILED(hr))
        return hr;
    return CreateAndQuery(p, riid, ppv);
}

// Plain or aggregated: an outer object may ask only for the inner IUnknown.
template <class Base> HRESULT CreatePlainOrAggregated(IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!pUnkOuter)
        return CreatePlain<Base>(nullptr, riid, ppv);
    if (riid != IidOf<IUnknown>())
        return CLASS_E_NOAGGREGATION;
    CComAggObject<Base>* p = nullptr;
    HRESULT hr = CComAggObject<Base>::CreateInstance(pUnkOuter, &p);
    if (FAILED(hr))
        return hr;
    return CreateAndQuery(p, riid, ppv);
}

// The plain class factory: every CreateInstance runs the entry's instance creator.
class CComClassFactory : public CComObjectRootMulti, public IClassFactory
{
public:
    explicit CComClassFactory(CreatorFn pfnCreate = nullptr) : m_pfnCreateInstance(pfnCreate) {}

    // IClassFactory
    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!m_pfnCreateInstance)
            return E_UNEXPECTED;
        // COM's rule: an outer object may ask only for IUnknown.
        if (pUnkOuter && riid != IidOf<IUnknown>())
            return CLASS_E_NOAGGREGATION;
        return m_pfnCreateInstance(pUnkOuter, riid, ppv);
    }
    HRESULT LockServer(BOOL fLock) override
    {
        if (fLock)
            ModuleLock();
        else
            ModuleUnlock();
        return S_OK;
    }

    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        return QueryFromTable(riid, ppv, {{IidOf<IClassFactory>(), static_cast<IClassFactory*>(this)}});
    }

protected:
    CreatorFn m_pfnCreateInstance;
};

// The singleton class factory: the first CreateInstance creates the one object
// (a cached object over T) and every call hands out that object. A failed
// creation is kept and returned by every later call.
template <class T> class CComClassFactorySingleton : public CComClassFactory
{
public:
    explicit CComClassFactorySingleton(CreatorFn = nullptr) {}

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        if (m_hrCreate == S_OK && !m_spObj) {
            std::lock_guard<std::mutex> lock(m_cs);
            if (m_hrCreate == S_OK && !m_spObj) {
                CComObjectCached<T>* p = nullptr;
                m_hrCreate = CComObjectCached<T>::CreateInstance(&p);
                if (SUCCEEDED(m_hrCreate)) {
                    IUnknown* unk = nullptr;
                    m_hrCreate =
                        p->_InternalQueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&unk));
                    if (SUCCEEDED(m_hrCreate))
                        m_spObj.Attach(unk);
                    else
                        p->AddRef(), p->Release(); // deletes the half-made object
                }
            }
        }
        if (m_hrCreate != S_OK)
            return m_hrCreate;
        return m_spObj->QueryInterface(riid, ppv);
    }

    // The one object, when made (tests and the module's own bookkeeping).
    IUnknown* Object() const { return m_spObj; }

private:
    std::mutex m_cs;
    HRESULT m_hrCreate = S_OK;
    CComPtr<IUnknown> m_spObj;
};

// One object through a library's class-object export: its factory for rclsid,
// then the factory's CreateInstance. A library that claims success without a
// factory, or a factory without an object, gives E_FAIL; *ppv is null on failure.
inline HRESULT CreateThroughClassObject(PFN_DllGetClassObject getClassObject, REFCLSID rclsid,
                                        IUnknown* pUnkOuter, REFIID riid, void** ppv)
{
    CComPtr<IClassFactory> factory;
    HRESULT hr = getClassObject(rclsid, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    if (!factory)
        return E_FAIL;
    hr = factory->CreateInstance(pUnkOuter, riid, ppv);
    if (FAILED(hr)) {
        *ppv = nullptr;
        return hr;
    }
    return *ppv ? hr : E_FAIL;
}

// Class-object creators for object-map entries: the factory is a cached object.
template <class Factory> HRESULT CreateClassObject(CreatorFn pfnCreateInstance, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    CComObjectCached<Factory>* p = nullptr;
    HRESULT hr = CComObjectCached<Factory>::CreateInstance(&p, pfnCreateInstance);
    if (FAILED(hr))
        return hr;
    return CreateAndQuery(p, riid, ppv);
}

} // namespace com
