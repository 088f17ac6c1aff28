// IUnknownEventImpl<I>: IUnknown for objects that are a callback of the host
// without being reference counted: they live inside their owner, which deletes
// them; AddRef and Release count nothing. QueryInterface answers IUnknown and I.
#pragma once

#include "com/Unknown.h"

template <class I> class IUnknownEventImpl : public I
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == IidOf<I>()) {
            *ppv = static_cast<I*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    virtual ~IUnknownEventImpl() = default;
};
