// ATL::CNRComPtr: the core library's intrusive interface pointer as the
// wrappers use it. It is a CComPtr whose release and move-assignment swap the
// pointer out atomically, so a re-entrant teardown (a destroy event arriving
// while Destroy runs) releases the object once. UI thread; owns one reference.
#pragma once

#include "com/ComPtr.h"

#include <atomic>

namespace ATL {

template <class T> class CNRComPtr : public CComPtr<T>
{
public:
    CNRComPtr() = default;
    CNRComPtr(std::nullptr_t) {}
    CNRComPtr(T* p) : CComPtr<T>(p) {}
    CNRComPtr(const CNRComPtr& o) : CComPtr<T>(o.p) {}
    CNRComPtr(CNRComPtr&& o) noexcept { this->p = ExchangeNull(o.p); }
    ~CNRComPtr() { Release(); }

    CNRComPtr& operator=(T* q)
    {
        CComPtr<T>::operator=(q);
        return *this;
    }
    CNRComPtr& operator=(const CNRComPtr& o)
    {
        CComPtr<T>::operator=(o.p);
        return *this;
    }
    // From a temporary: when the pointers differ, swap the new one in, release the
    // old one and leave the source empty.
    CNRComPtr& operator=(CNRComPtr&& o) noexcept
    {
        if (o.p != this->p) {
            T* incoming = ExchangeNull(o.p);
            T* old = std::atomic_ref<T*>(this->p).exchange(incoming);
            if (old)
                old->Release();
        }
        return *this;
    }
    CNRComPtr& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    void Release()
    {
        if (T* old = ExchangeNull(this->p))
            old->Release();
    }

private:
    static T* ExchangeNull(T*& slot) { return std::atomic_ref<T*>(slot).exchange(nullptr); }
};

} // namespace ATL
