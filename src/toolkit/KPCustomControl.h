// TKPCustomControl: the third custom-control template, the one concrete
// controls derive from. Adds the IKPControl forwards, the event supporter and
// QueryInterface over every interface of the stack, in the framework's order.
// UI thread only.
#pragma once

#include "toolkit/KPCustomFrame.h"

template <class T, class TBase = IKPControl>
class TKPCustomControl : public TKPCustomFrame<T, TBase>, public IKPEventSupporter
{
public:
    using TKPCustomFrame<T, TBase>::m_spInner;
    using TKPCustomFrame<T, TBase>::GetParent;

    STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) override
    {
        if (m_spInner)
            return m_spInner->FindElementByName(bstrName, ppElement);
        NRAssert(u"FALSE", u"KPCustomControl.h", 44);
        return E_FAIL;
    }

    // IDispatch of every interface table: the secondary tables come in with the
    // frame and control templates, so the one answer is given here.
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        return TKPCustomElement<T, TBase>::GetTypeInfoCount(pctinfo);
    }
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override
    {
        return TKPCustomElement<T, TBase>::GetTypeInfo(iTInfo, lcid, ppTInfo);
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return TKPCustomElement<T, TBase>::GetIDsOfNames(riid, names, count, lcid, ids);
    }
    STDMETHOD(Invoke)
    (DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
     UINT* argErr) override
    {
        return TKPCustomElement<T, TBase>::Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

    // IKPControl
    STDMETHOD(ActivateControl)() override
    {
        if (m_spInner)
            return m_spInner->ActivateControl();
        NRAssert(u"FALSE", u"KPCustomControl.h", 44);
        return E_FAIL;
    }

    // IKPEventSupporter
    STDMETHOD(AddEventListener)(UINT nEventId, IKPEventListener* pListener) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->AddEventListener(nEventId, pListener);
        NRAssert(u"FALSE", u"KPCustomControl.h", 48);
        return E_FAIL;
    }
    STDMETHOD(RemoveEventListener)(IKPEventListener* pListener) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveEventListener(pListener);
        NRAssert(u"FALSE", u"KPCustomControl.h", 51);
        return E_FAIL;
    }
    STDMETHOD(RemoveEventListenerForId)(UINT nEventId, IKPEventListener* pListener) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveEventListenerForId(nEventId, pListener);
        NRAssert(u"FALSE", u"KPCustomControl.h", 53);
        return E_FAIL;
    }
    STDMETHOD(FireEvent)(UINT nEventId, INRData* pData) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->FireEvent(nEventId, pData);
        NRAssert(u"FALSE", u"KPCustomControl.h", 55);
        return E_FAIL;
    }
    STDMETHOD(AddNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->AddNameEventListener(bstrName, pListener);
        NRAssert(u"FALSE", u"KPCustomControl.h", 57);
        return E_FAIL;
    }
    STDMETHOD(RemoveNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveNameEventListener(bstrName, pListener);
        NRAssert(u"FALSE", u"KPCustomControl.h", 58);
        return E_FAIL;
    }
    STDMETHOD(FireNameEvent)(BSTR bstrName, INRData* pData) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->FireNameEvent(bstrName, pData);
        NRAssert(u"FALSE", u"KPCustomControl.h", 60);
        return E_FAIL;
    }
    STDMETHOD(HasEventListener)(UINT nEventId, BOOL* pbHas) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->HasEventListener(nEventId, pbHas);
        NRAssert(u"FALSE", u"KPCustomControl.h", 61);
        return E_FAIL;
    }
    STDMETHOD(GetEventListenerCount)(LONG* pnCount) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->GetEventListenerCount(pnCount);
        NRAssert(u"FALSE", u"KPCustomControl.h", 62);
        return E_FAIL;
    }
    STDMETHOD(RemoveAllEventListeners)() override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->RemoveAllEventListeners();
        NRAssert(u"FALSE", u"KPCustomControl.h", 64);
        return E_FAIL;
    }
    STDMETHOD(SuspendEvents)(BOOL bSuspend) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->SuspendEvents(bSuspend);
        NRAssert(u"FALSE", u"KPCustomControl.h", 66);
        return E_FAIL;
    }
    STDMETHOD(IsEventsSuspended)(BOOL* pbSuspended) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->IsEventsSuspended(pbSuspended);
        NRAssert(u"FALSE", u"KPCustomControl.h", 67);
        return E_FAIL;
    }
    STDMETHOD(PostEvent)(UINT nEventId, INRData* pData) override
    {
        CComQIPtr<IKPEventSupporter> sp(static_cast<IUnknown*>(m_spInner.p));
        if (sp)
            return sp->PostEvent(nEventId, pData);
        NRAssert(u"FALSE", u"KPCustomControl.h", 70);
        return E_FAIL;
    }

    // QueryInterface order: own interface, IKPControl, IKPFrame, IKPElement and IDispatch
    // on the primary table, then the secondary interfaces, then the control's further ones.
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        T* primary = static_cast<T*>(this);
        IUnknown* found = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<T>() || riid == IidOf<IKPControl>() ||
            riid == IidOf<IKPFrame>() || riid == IidOf<IKPElement>() || riid == IidOf<IDispatch>())
            found = primary;
        else if (riid == IidOf<INRDump>())
            found = static_cast<INRDump*>(this);
        else if (riid == IidOf<IKPMessageSupporter>())
            found = static_cast<IKPMessageSupporter*>(this);
        else if (riid == IidOf<IKPMessageHandler>())
            found = static_cast<IKPMessageHandler*>(this);
        else if (riid == IidOf<IKPCalcSizeSupporter>())
            found = static_cast<IKPCalcSizeSupporter*>(this);
        else if (riid == IidOf<IKPEventSupporter>())
            found = static_cast<IKPEventSupporter*>(this);
        else
            found = _QueryFurtherInterface(riid);
        if (!found)
            return E_NOINTERFACE;
        found->AddRef();
        *ppv = found;
        return S_OK;
    }

protected:
    // The control's further interfaces, without a reference; null when none.
    virtual IUnknown* _QueryFurtherInterface(REFIID) { return nullptr; }

    // The control as the framework frame it stands for.
    IKPFrame* _Self() { return static_cast<T*>(this); }
};
