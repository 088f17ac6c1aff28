// TComObject<I>: reference counting and QueryInterface for a small object of
// one interface I (IUnknown and I answer with the same pointer). Made with new,
// deleted by its last Release; the count is interlocked, so references may be
// dropped on any thread. Holds no module lock: objects that must keep their
// binary loaded use CComObject (ComObject.h).
#pragma once

#include "com/Unknown.h"

#include <atomic>

namespace com {

template <class I> class TComObject : public I
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == IidOf<I>()) {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_ref; }
    ULONG Release() override
    {
        ULONG n = --m_ref;
        if (n == 0)
            delete this;
        return n;
    }

protected:
    virtual ~TComObject() = default;

private:
    std::atomic<ULONG> m_ref{0};
};

} // namespace com
