// TKPCustomElement: the bottom of the three custom-control templates. A custom
// control is an aggregate around one standard framework control (the inner
// control, created by kind in the constructor): every IKPElement operation the
// control does not override is forwarded to it; without an inner control each
// call asserts and answers E_FAIL. UI thread only. The concrete control is a
// COM object (CComObject over a class deriving CComObjectRoot and
// TKPCustomControl) and owns its inner control.
#pragma once

#include "toolkit/UtilKP.h"

#include <utility>

namespace kpcustom {

inline constexpr const char16_t* kElementSource = u"Src\\KPWrapper\\KPCustomElement.h";
inline constexpr const char16_t* kFrameSource = u"Src\\KPWrapper\\KPCustomFrame.h";
inline constexpr const char16_t* kControlSource = u"Src\\KPWrapper\\KPCustomControl.h";

// The dispatch part of every interface of a custom control: one type-information
// entry, nothing behind it in the stand-in.
inline HRESULT GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}
inline HRESULT GetTypeInfo(UINT iTInfo, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    if (iTInfo != 0)
        return DISP_E_BADINDEX;
    return TYPE_E_CANTLOADLIBRARY;
}

} // namespace kpcustom

// Declares the four IDispatch operations; every template that adds a dispatch-based
// interface repeats it so that all of its IDispatch bases get the same answers.
#define KH_KPCUSTOM_DISPATCH()                                                                               \
    HRESULT GetTypeInfoCount(UINT* pctinfo) override                                                         \
    {                                                                                                        \
        return kpcustom::GetTypeInfoCount(pctinfo);                                                          \
    }                                                                                                        \
    HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override                                     \
    {                                                                                                        \
        return kpcustom::GetTypeInfo(iTInfo, ppTInfo);                                                       \
    }                                                                                                        \
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override                                   \
    {                                                                                                        \
        return DISP_E_UNKNOWNNAME;                                                                           \
    }                                                                                                        \
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override            \
    {                                                                                                        \
        return DISP_E_MEMBERNOTFOUND;                                                                        \
    }

// TItf: the control's own interface (derived from TBase); TBase: IKPControl.
template <class TItf, class TBase = IKPControl> class TKPCustomElement : public TItf, public INRDump
{
public:
    // IDispatch
    KH_KPCUSTOM_DISPATCH()

    // IKPElement
    STDMETHODIMP SetParent(IKPElement* pParent, INRData* pLayoutParams) override
    {
        return ForwardElement([&](TBase* p) { return p->SetParent(pParent, pLayoutParams); });
    }
    STDMETHODIMP GetParent(IKPElement** ppParent) override
    {
        return ForwardElement([&](TBase* p) { return p->GetParent(ppParent); });
    }
    STDMETHODIMP FindElementByName(BSTR bstrName, IKPElement** ppElement) override
    {
        return ForwardElement([&](TBase* p) { return p->FindElementByName(bstrName, ppElement); });
    }
    STDMETHODIMP SetName(BSTR bstrName) override
    {
        return ForwardElement([&](TBase* p) { return p->SetName(bstrName); });
    }
    STDMETHODIMP GetName(BSTR* pbstrName) override
    {
        return ForwardElement([&](TBase* p) { return p->GetName(pbstrName); });
    }
    STDMETHODIMP BeginUpdate() override
    {
        return ForwardElement([&](TBase* p) { return p->BeginUpdate(); });
    }
    STDMETHODIMP EndUpdate() override
    {
        return ForwardElement([&](TBase* p) { return p->EndUpdate(); });
    }
    STDMETHODIMP IsUpdating(BOOL* pbUpdating) override
    {
        return ForwardElement([&](TBase* p) { return p->IsUpdating(pbUpdating); });
    }
    STDMETHODIMP Remove() override
    {
        return ForwardElement([&](TBase* p) { return p->Remove(); });
    }
    STDMETHODIMP Destroy() override
    {
        return ForwardElement([&](TBase* p) { return p->Destroy(); });
    }
    STDMETHODIMP AddDestroyListener(IKPElementDestroyListener* pListener) override
    {
        return ForwardElement([&](TBase* p) { return p->AddDestroyListener(pListener); });
    }
    STDMETHODIMP RemoveDestroyListener(IKPElementDestroyListener* pListener) override
    {
        return ForwardElement([&](TBase* p) { return p->RemoveDestroyListener(pListener); });
    }
    STDMETHODIMP GetData(INRData** ppData) override
    {
        return ForwardElement([&](TBase* p) { return p->GetData(ppData); });
    }
    STDMETHODIMP SetData(INRData* pData) override
    {
        return ForwardElement([&](TBase* p) { return p->SetData(pData); });
    }
    STDMETHODIMP SetMetadata(INRData* pMetadata) override
    {
        return ForwardElement([&](TBase* p) { return p->SetMetadata(pMetadata); });
    }
    STDMETHODIMP GetOuter(IKPElement** ppOuter) override
    {
        return ForwardElement([&](TBase* p) { return p->GetOuter(ppOuter); });
    }
    STDMETHODIMP SetStyle(BSTR bstrStyle) override
    {
        return ForwardElement([&](TBase* p) { return p->SetStyle(bstrStyle); });
    }
    STDMETHODIMP GetStyle(BSTR* pbstrStyle) override
    {
        return ForwardElement([&](TBase* p) { return p->GetStyle(pbstrStyle); });
    }
    // The inner control reports this object as its outer one.
    STDMETHODIMP SetOuter(IKPElement* pOuter) override
    {
        return ForwardElement([&](TBase* p) { return p->SetOuter(pOuter); });
    }

    // INRDump: the inner control's dump; S_FALSE without one, no assertion.
    STDMETHODIMP Dump(LONG nLevel) override
    {
        CComQIPtr<INRDump> dump(static_cast<IUnknown*>(m_pInner.p));
        return dump ? dump->Dump(nLevel) : S_FALSE;
    }

    // The inner control (null when its creation failed).
    TBase* GetInnerControl() const { return m_pInner; }

protected:
    TKPCustomElement()
    {
        if (Util::KP::CreateControl(reinterpret_cast<IKPControl**>(&m_pInner)) && m_pInner)
            SetOuter(static_cast<TItf*>(this));
    }
    virtual ~TKPCustomElement()
    {
        // The inner element may outlive us in its tree: it must not point back here.
        if (m_pInner)
            m_pInner->SetOuter(nullptr);
    }
    TKPCustomElement(const TKPCustomElement&) = delete;
    TKPCustomElement& operator=(const TKPCustomElement&) = delete;

    template <class F> HRESULT ForwardElement(F&& call)
    {
        if (m_pInner)
            return call(m_pInner.p);
        NRAssert(u"FALSE", kpcustom::kElementSource, 193);
        return E_FAIL;
    }

    CComPtr<TBase> m_pInner;
};
