// CComPtr: an owning, reference-counted interface pointer; CComQIPtr queries on assignment.
#pragma once

#include "com/Unknown.h"

#include <memory>
#include <utility>

// A non-null p stands for one reference that this object must give back. Construction and
// assignment from a raw pointer add that reference, while moves, Attach and Detach transfer it
// without touching the count.
template <class T> class CComPtr
{
public:
    CComPtr() = default;
    CComPtr(std::nullptr_t) {}
    CComPtr(T* p) : p(p)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& o) : CComPtr(o.p) {}
    CComPtr(CComPtr&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
    // A compile-time cast without QueryInterface, so U and T must be related by inheritance.
    template <class U> CComPtr(const CComPtr<U>& o) : CComPtr(static_cast<T*>(o.p)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* q)
    {
        // AddRef comes first so that assigning the pointer already held cannot destroy the object:
        // a count of 1 goes to 2 and back to 1 instead of reaching 0.
        if (q)
            q->AddRef();
        T* old = std::exchange(p, q);
        if (old)
            old->Release();
        return *this;
    }
    CComPtr& operator=(const CComPtr& o) { return *this = o.p; }
    CComPtr& operator=(CComPtr&& o) noexcept
    {
        // std::addressof is needed because the overloaded operator& yields the address of p, not
        // of the wrapper.
        if (this != std::addressof(o)) {
            T* old = std::exchange(p, std::exchange(o.p, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }
    CComPtr& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    operator T*() const { return p; }
    // Like ATL: only for out parameters of an empty pointer.
    T** operator&() { return &p; }
    explicit operator bool() const { return p != nullptr; }
    bool operator!() const { return p == nullptr; }

    T* Get() const { return p; }
    void Release()
    {
        // Cleared before the release so that re-entrant code sees null.
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    // Takes over a reference the caller already owns, hence no AddRef.
    void Attach(T* q)
    {
        T* old = std::exchange(p, q);
        if (old)
            old->Release();
    }
    // The reference passes to the caller, who must release it.
    T* Detach() { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T** out) const
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** out) const
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!p)
            return E_POINTER;
        return p->QueryInterface(IidOf<Q>(), reinterpret_cast<void**>(out));
    }
    // Identity comparison through IUnknown.
    bool IsEqualObject(IUnknown* other) const;

    T* p = nullptr;
};

// One object may expose different pointers for its interfaces, but COM requires a single IUnknown
// pointer for its identity, so both sides are queried before comparing. Two nulls are equal; null
// and non-null are not.
template <class T> bool CComPtr<T>::IsEqualObject(IUnknown* other) const
{
    if (!p && !other)
        return true;
    if (!p || !other)
        return false;
    CComPtr<IUnknown> a, b;
    p->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&a.p));
    other->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&b.p));
    return a.p == b.p;
}

template <class T> class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() = default;
    CComQIPtr(T* p) : CComPtr<T>(p) {}
    // The query supplies the reference, so none is added here. Its result is dropped: test the
    // pointer to learn whether T is supported.
    CComQIPtr(IUnknown* unk)
    {
        if (unk)
            unk->QueryInterface(IidOf<T>(), reinterpret_cast<void**>(&this->p));
    }
    template <class U> CComQIPtr(const CComPtr<U>& o) : CComQIPtr(static_cast<IUnknown*>(o.p)) {}
    CComQIPtr& operator=(IUnknown* unk)
    {
        // After the swap tmp releases the old pointer. An unsupported interface therefore leaves
        // null, not the previous value.
        CComQIPtr tmp(unk);
        std::swap(this->p, tmp.p);
        return *this;
    }
};
