// TKPCustomElement: first of the three templates a custom control of the KP
// framework is built on. The control aggregates one standard framework control
// (the inner control) and forwards every IKPElement operation it does not
// override to it; without an inner control each forward asserts and fails.
// Also answers IDispatch and INRDump. UI thread only; the concrete class's
// COM object (com::CComObject) owns the reference count.
#pragma once

#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "core/NRAssert.h"
#include "kp/KPFramework.h"

template <class T, class TBase = IKPControl>
class TKPCustomElement : public com::CComObjectRoot, public T, public INRDump
{
public:
    TKPCustomElement()
    {
        Util::KP::CreateObject(kp::kind::Control(), IidOf<IKPControl>(),
                               reinterpret_cast<void**>(&m_spInner));
    }
    TKPCustomElement(const TKPCustomElement&) = delete;
    TKPCustomElement& operator=(const TKPCustomElement&) = delete;
    virtual ~TKPCustomElement() = default;

    // Runs once the object is counted: the inner control learns its outer object here
    // rather than in the constructor, where no reference could be taken yet.
    HRESULT FinalConstruct()
    {
        if (m_spInner)
            this->SetOuter(static_cast<T*>(this));
        return S_OK;
    }

    // IDispatch (every interface of the control)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        if (iTInfo != 0)
            return DISP_E_BADINDEX;
        return TYPE_E_CANTLOADLIBRARY; // the module holds no type library here
    }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }

    // INRDump
    STDMETHOD(Dump)(LONG nLevel) override
    {
        CComQIPtr<INRDump> sp(static_cast<IUnknown*>(m_spInner.p));
        return sp ? sp->Dump(nLevel) : S_FALSE;
    }

    // IKPElement
    STDMETHOD(SetParent)(IKPElement* pParent, INRData* pLayoutParams) override
    {
        if (m_spInner)
            return m_spInner->SetParent(pParent, pLayoutParams);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(GetParent)(IKPElement** ppParent) override
    {
        if (m_spInner)
            return m_spInner->GetParent(ppParent);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) override
    {
        if (m_spInner)
            return m_spInner->FindElementByName(bstrName, ppElement);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(SetName)(BSTR bstrName) override
    {
        if (m_spInner)
            return m_spInner->SetName(bstrName);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(GetName)(BSTR* pbstrName) override
    {
        if (m_spInner)
            return m_spInner->GetName(pbstrName);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(BeginUpdate)() override
    {
        if (m_spInner)
            return m_spInner->BeginUpdate();
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(EndUpdate)() override
    {
        if (m_spInner)
            return m_spInner->EndUpdate();
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(IsUpdating)(BOOL* pbUpdating) override
    {
        if (m_spInner)
            return m_spInner->IsUpdating(pbUpdating);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(Remove)() override
    {
        if (m_spInner)
            return m_spInner->Remove();
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(Destroy)() override
    {
        if (m_spInner)
            return m_spInner->Destroy();
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(AddDestroyListener)(IKPElementDestroyListener* pListener) override
    {
        if (m_spInner)
            return m_spInner->AddDestroyListener(pListener);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(RemoveDestroyListener)(IKPElementDestroyListener* pListener) override
    {
        if (m_spInner)
            return m_spInner->RemoveDestroyListener(pListener);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(GetData)(INRData** ppData) override
    {
        if (m_spInner)
            return m_spInner->GetData(ppData);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(SetData)(INRData* pData) override
    {
        if (m_spInner)
            return m_spInner->SetData(pData);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(SetMetadata)(INRData* pMetadata) override
    {
        if (m_spInner)
            return m_spInner->SetMetadata(pMetadata);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(SetOuter)(IKPElement* pOuter) override
    {
        if (m_spInner)
            return m_spInner->SetOuter(pOuter);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(GetOuter)(IKPElement** ppOuter) override
    {
        if (m_spInner)
            return m_spInner->GetOuter(ppOuter);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(SetStyle)(BSTR bstrStyle) override
    {
        if (m_spInner)
            return m_spInner->SetStyle(bstrStyle);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }
    STDMETHOD(GetStyle)(BSTR* pbstrStyle) override
    {
        if (m_spInner)
            return m_spInner->GetStyle(pbstrStyle);
        NRAssert(u"FALSE", u"KPCustomElement.h", 193);
        return E_FAIL;
    }

    IKPControl* GetInnerControl() const { return m_spInner; }

protected:
    // The primary interface table, as IUnknown and IDispatch.
    IUnknown* _PrimaryUnknown() { return static_cast<T*>(this); }

    CComPtr<IKPControl> m_spInner;
};
