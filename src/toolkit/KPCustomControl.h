// TKPCustomControl: the third custom-control template, the one concrete
// controls derive from. Adds the IKPControl forwards, the event supporter and
// QueryInterface over every interface of the stack, in the framework's order.
// UI thread only.
#pragma once

#include "toolkit/KPCustomFrame.h"

// Completes a custom control around the inner control held by the element template. Calls on the
// control and event interfaces go through ForwardToInner to that inner control, so listeners added
// here and events fired here meet in the same object and no event state is kept in the wrapper.
// IDispatch calls are answered by the element template instead, and _InternalQueryInterface picks
// the interface table a caller receives. A concrete control passes its interface as T and adds
// more by overriding _QueryFurtherInterface.
template <class T, class TBase = IKPControl>
class TKPCustomControl : public TKPCustomFrame<T, TBase>, public IKPEventSupporter
{
public:
    using TKPCustomFrame<T, TBase>::m_spInner;
    using TKPCustomFrame<T, TBase>::GetParent;

    // Recorded with the number in each forward when the assertion fires. Those numbers are plain
    // arguments and do not follow the lines of this file.
    static constexpr const char16_t* kControlFile = u"KPCustomControl.h";

    // Overrides the element template's forward of the same call, so a failure is recorded under
    // this template's file name. The search itself is still the inner control's.
    STDMETHOD(FindElementByName)(BSTR bstrName, IKPElement** ppElement) override
    {
        return ForwardToInner(m_spInner, &IKPControl::FindElementByName, kControlFile, 44, bstrName,
                              ppElement);
    }

    // IDispatch of every interface table: the secondary tables come in with the
    // frame and control templates, so the one answer is given here.
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override
    {
        // The qualified name makes this a direct call to the element template; an unqualified one
        // would be virtual and come straight back here. The answer is a count of 1, or E_POINTER
        // for a null pctinfo.
        return TKPCustomElement<T, TBase>::GetTypeInfoCount(pctinfo);
    }
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override
    {
        // Yields no type information: index 0 gives TYPE_E_CANTLOADLIBRARY, any other index
        // DISP_E_BADINDEX, and *ppTInfo is cleared in both cases.
        return TKPCustomElement<T, TBase>::GetTypeInfo(iTInfo, lcid, ppTInfo);
    }
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        // Answers DISP_E_UNKNOWNNAME for any name and leaves ids unwritten.
        return TKPCustomElement<T, TBase>::GetIDsOfNames(riid, names, count, lcid, ids);
    }
    STDMETHOD(Invoke)
    (DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
     UINT* argErr) override
    {
        // Answers DISP_E_MEMBERNOTFOUND; result, info and argErr are left as the caller set them.
        return TKPCustomElement<T, TBase>::Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

    // IKPControl
    STDMETHOD(ActivateControl)() override
    {
        return ForwardToInner(m_spInner, &IKPControl::ActivateControl, kControlFile, 44);
    }

    // IKPEventSupporter
    STDMETHOD(AddEventListener)(UINT nEventId, IKPEventListener* pListener) override
    {
        // IKPEventSupporter is not a base of IKPControl, so this and the forwards below query the
        // inner control for it on each call. An inner control that lacks it ends like a missing
        // one: assertion and E_FAIL.
        return ForwardToInner(m_spInner, &IKPEventSupporter::AddEventListener, kControlFile, 48, nEventId,
                              pListener);
    }
    STDMETHOD(RemoveEventListener)(IKPEventListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::RemoveEventListener, kControlFile, 51,
                              pListener);
    }
    STDMETHOD(RemoveEventListenerForId)(UINT nEventId, IKPEventListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::RemoveEventListenerForId, kControlFile, 53,
                              nEventId, pListener);
    }
    STDMETHOD(FireEvent)(UINT nEventId, INRData* pData) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::FireEvent, kControlFile, 55, nEventId, pData);
    }
    STDMETHOD(AddNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::AddNameEventListener, kControlFile, 57, bstrName,
                              pListener);
    }
    STDMETHOD(RemoveNameEventListener)(BSTR bstrName, IKPEventListener* pListener) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::RemoveNameEventListener, kControlFile, 58,
                              bstrName, pListener);
    }
    STDMETHOD(FireNameEvent)(BSTR bstrName, INRData* pData) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::FireNameEvent, kControlFile, 60, bstrName,
                              pData);
    }
    // When the forward finds no event supporter, *pbHas is not written, so the HRESULT has to be
    // checked before the value is used. The same holds for the count and the suspended flag below.
    STDMETHOD(HasEventListener)(UINT nEventId, BOOL* pbHas) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::HasEventListener, kControlFile, 61, nEventId,
                              pbHas);
    }
    STDMETHOD(GetEventListenerCount)(LONG* pnCount) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::GetEventListenerCount, kControlFile, 62,
                              pnCount);
    }
    STDMETHOD(RemoveAllEventListeners)() override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::RemoveAllEventListeners, kControlFile, 64);
    }
    STDMETHOD(SuspendEvents)(BOOL bSuspend) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::SuspendEvents, kControlFile, 66, bSuspend);
    }
    STDMETHOD(IsEventsSuspended)(BOOL* pbSuspended) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::IsEventsSuspended, kControlFile, 67,
                              pbSuspended);
    }
    STDMETHOD(PostEvent)(UINT nEventId, INRData* pData) override
    {
        return ForwardToInner(m_spInner, &IKPEventSupporter::PostEvent, kControlFile, 70, nEventId, pData);
    }

    // QueryInterface order: own interface, IKPControl, IKPFrame, IKPElement and IDispatch
    // on the primary table, then the secondary interfaces, then the control's further ones.
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        // The output is cleared before the search, so a refused interface leaves null behind.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        // One pointer answers for IUnknown and the whole primary chain. COM identity needs the
        // same IUnknown address on every query, and a direct cast of this to IUnknown would be
        // ambiguous among the several bases.
        T* primary = static_cast<T*>(this);
        // Typed as IUnknown, but each cast below first selects a base, so the address kept is that
        // interface's own table. An override of _QueryFurtherInterface must likewise return the
        // requested interface's table, as the caller will use the pointer as that type.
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
        // The single reference handed to the caller. _QueryFurtherInterface returns its pointer
        // uncounted, so an override that also called AddRef would leak one reference per query.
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
