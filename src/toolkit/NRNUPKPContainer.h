// CNRNUPKPContainer: the player container, a custom control that the KP framework creates by class id
// (the module's object map holds its class, creatable plainly or aggregated).
// For now only its class identity: a COM object with an empty dispatch part.
// Its own interface, the custom-control template and its behaviour come with
// the control's own work. UI thread; owned by whoever created it.
#pragma once

#include "com/ComObject.h"

class CNRNUPKPContainer : public com::CComObjectRoot, public IDispatch
{
public:
    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        return com::QueryFromTable(riid, ppv, {{IidOf<IDispatch>(), static_cast<IDispatch*>(this)}});
    }

protected:
    ~CNRNUPKPContainer() = default;
};
