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

#include <type_traits>
#include <utility>

// The one forward of the custom-control wrappers: the inner control answers
// through interface I, queried for when the inner control is not an I. Without
// one the wrapper records its assertion (its file and line) and fails.
template <class I, class... P, class... A>
HRESULT ForwardToInner(IKPControl* pInner, HRESULT (STDMETHODCALLTYPE I::*pfn)(P...), const char16_t* pszFile,
                       int nLine, A&&... args)
{
    if constexpr (std::is_base_of_v<I, IKPControl>) {
        if (pInner)
            return (pInner->*pfn)(std::forward<A>(args)...);
    } else {
        CComQIPtr<I> sp(static_cast<IUnknown*>(pInner));
        if (sp)
            return (sp.p->*pfn)(std::forward<A>(args)...);
    }
    NRAssert(u"FALSE", pszFile, nLine);
    return E_FAIL;
}

template <class T, class TBase = IKPControl>
class TKPCustomElement : public com::CComObjectRoot, public T, public INRDump
{
public:
    // A frame's GetParent(IKPFrame**) stays visible beside the element's one below.
    using T::GetParent;

    static constexpr const char16_t* kElementFile = u"KPCustomElement.h";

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
        return ForwardToInner(m_spInner, &IKPElement::SetParent, kElementFile, 193, pParent, pLayoutParams);
    }
    STDMETHOD(GetParent)(IKPElement** ppParent) override
    {
        return ForwardToInner(m_spInner, &IKPElement::GetParent, kElementFile, 193, ppParent);
    }
    STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) override
    {
        return ForwardToInner(m_spInner, &IKPElement::FindElementByName, kElementFile, 193, bstrName,
                              ppElement);
    }
    STDMETHOD(SetName)(BSTR bstrName) override
    {
        return ForwardToInner(m_spInner, &IKPElement::SetName, kElementFile, 193, bstrName);
    }
    STDMETHOD(GetName)(BSTR* pbstrName) override
    {
        return ForwardToInner(m_spInner, &IKPElement::GetName, kElementFile, 193, pbstrName);
    }
    STDMETHOD(BeginUpdate)() override
    {
        return ForwardToInner(m_spInner, &IKPElement::BeginUpdate, kElementFile, 193);
    }
    STDMETHOD(EndUpdate)() override
    {
        return ForwardToInner(m_spInner, &IKPElement::EndUpdate, kElementFile, 193);
    }
    STDMETHOD(IsUpdating)(BOOL* pbUpdating) override
    {
        return ForwardToInner(m_spInner, &IKPElement::IsUpdating, kElementFile, 193, pbUpdating);
    }
    STDMETHOD(Remove)() override { return ForwardToInner(m_spInner, &IKPElement::Remove, kElementFile, 193); }
    STDMETHOD(Destroy)() override
    {
        return ForwardToInner(m_spInner, &IKPElement::Destroy, kElementFile, 193);
    }
    STDMETHOD(AddDestroyListener)(IKPElementDestroyListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPElement::AddDestroyListener, kElementFile, 193, pListener);
    }
    STDMETHOD(RemoveDestroyListener)(IKPElementDestroyListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPElement::RemoveDestroyListener, kElementFile, 193, pListener);
    }
    STDMETHOD(GetData)(INRData** ppData) override
    {
        return ForwardToInner(m_spInner, &IKPElement::GetData, kElementFile, 193, ppData);
    }
    STDMETHOD(SetData)(INRData* pData) override
    {
        return ForwardToInner(m_spInner, &IKPElement::SetData, kElementFile, 193, pData);
    }
    STDMETHOD(SetMetadata)(INRData* pMetadata) override
    {
        return ForwardToInner(m_spInner, &IKPElement::SetMetadata, kElementFile, 193, pMetadata);
    }
    STDMETHOD(SetOuter)(IKPElement* pOuter) override
    {
        return ForwardToInner(m_spInner, &IKPElement::SetOuter, kElementFile, 193, pOuter);
    }
    STDMETHOD(GetOuter)(IKPElement** ppOuter) override
    {
        return ForwardToInner(m_spInner, &IKPElement::GetOuter, kElementFile, 193, ppOuter);
    }
    STDMETHOD(SetStyle)(BSTR bstrStyle) override
    {
        return ForwardToInner(m_spInner, &IKPElement::SetStyle, kElementFile, 193, bstrStyle);
    }
    STDMETHOD(GetStyle)(BSTR* pbstrStyle) override
    {
        return ForwardToInner(m_spInner, &IKPElement::GetStyle, kElementFile, 193, pbstrStyle);
    }

    IKPControl* GetInnerControl() const { return m_spInner; }

protected:
    // The primary interface table, as IUnknown and IDispatch.
    IUnknown* _PrimaryUnknown() { return static_cast<T*>(this); }

    CComPtr<IKPControl> m_spInner;
};
