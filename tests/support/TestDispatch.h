// Test doubles' IDispatch part: reference counting, QueryInterface for
// IUnknown, IDispatch and I, and type-information methods that report none.
// A double derives from DispatchBase<I> and implements I's own methods; it is
// made with new and deleted by its last Release.
#pragma once

#include "com/Unknown.h"

namespace khtest {

template <class I> class DispatchBase : public I
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>() || riid == IidOf<I>()) {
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
        ULONG r = --m_ref;
        if (!r)
            delete this;
        return r;
    }
    HRESULT GetTypeInfoCount(UINT* p) override { return *p = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    virtual ~DispatchBase() = default;

private:
    ULONG m_ref = 0;
};

} // namespace khtest
