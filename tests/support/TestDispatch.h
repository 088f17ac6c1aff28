// Test doubles' IDispatch part: reference counting and QueryInterface for
// IUnknown and I (com::TComObject), IDispatch answered with the same pointer,
// and type-information methods that report none. A double derives from
// DispatchBase<I> and implements I's own methods; it is made with new and
// deleted by its last Release.
#pragma once

#include "com/TComObject.h"
#include "com/Unknown.h"

namespace khtest {

template <class I> class DispatchBase : public com::TComObject<I>
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv && riid == IidOf<IDispatch>()) {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        return com::TComObject<I>::QueryInterface(riid, ppv);
    }
    HRESULT GetTypeInfoCount(UINT* p) override { return *p = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    ~DispatchBase() override = default;
};

} // namespace khtest
