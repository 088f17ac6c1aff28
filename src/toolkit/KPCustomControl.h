// TKPCustomControl: the top custom-control template. Adds the IKPControl
// forwards, the event supporter (forwarded to the inner control's, queried on
// every call) and the QueryInterface table every custom control answers.
//
// A concrete control:
//   class CMyControl : public com::CComObjectRoot, public TKPCustomControl<IMyControl> { ... };
// created as com::CComObject<CMyControl>. It overrides what makes it different
// (SetParent, Destroy, SetMetadata, OnMessage, OnCalcSize ...) and calls the
// template's operation (TKPCustomControl<IMyControl>::SetParent ...) to keep the
// forward. Further interfaces go to CustomQueryInterface as extra entries.
// UI thread only.
#pragma once

#include "com/ComObject.h"
#include "toolkit/KPCustomFrame.h"

#include <initializer_list>

template <class TItf, class TBase = IKPControl>
class TKPCustomControl : public TKPCustomFrame<TItf, TBase>, public IKPEventSupporter
{
    using Frame = TKPCustomFrame<TItf, TBase>;

public:
    using Frame::GetParent;
    using TItf::QueryInterface;

    // IDispatch
    KH_KPCUSTOM_DISPATCH()

    // IKPElement::FindElementByName, declared again at this level.
    STDMETHODIMP FindElementByName(BSTR bstrName, IKPElement** ppElement) override
    {
        return ForwardControl([&](TBase* p) { return p->FindElementByName(bstrName, ppElement); });
    }

    // IKPControl
    STDMETHODIMP ActivateControl() override
    {
        return ForwardControl([&](TBase* p) { return p->ActivateControl(); });
    }

    // IKPEventSupporter
    STDMETHODIMP AddEventListener(UINT nEventId, IKPEventListener* pListener) override
    {
        return ForwardEventSupporter(
            48, [&](IKPEventSupporter* p) { return p->AddEventListener(nEventId, pListener); });
    }
    STDMETHODIMP RemoveEventListener(IKPEventListener* pListener) override
    {
        return ForwardEventSupporter(51,
                                     [&](IKPEventSupporter* p) { return p->RemoveEventListener(pListener); });
    }
    STDMETHODIMP RemoveEventListenerForId(UINT nEventId, IKPEventListener* pListener) override
    {
        return ForwardEventSupporter(
            53, [&](IKPEventSupporter* p) { return p->RemoveEventListenerForId(nEventId, pListener); });
    }
    STDMETHODIMP FireEvent(UINT nEventId, INRData* pData) override
    {
        return ForwardEventSupporter(55, [&](IKPEventSupporter* p) { return p->FireEvent(nEventId, pData); });
    }
    STDMETHODIMP AddNameEventListener(BSTR bstrName, IKPEventListener* pListener) override
    {
        return ForwardEventSupporter(
            57, [&](IKPEventSupporter* p) { return p->AddNameEventListener(bstrName, pListener); });
    }
    STDMETHODIMP RemoveNameEventListener(BSTR bstrName, IKPEventListener* pListener) override
    {
        return ForwardEventSupporter(
            58, [&](IKPEventSupporter* p) { return p->RemoveNameEventListener(bstrName, pListener); });
    }
    STDMETHODIMP FireNameEvent(BSTR bstrName, INRData* pData) override
    {
        return ForwardEventSupporter(60,
                                     [&](IKPEventSupporter* p) { return p->FireNameEvent(bstrName, pData); });
    }
    STDMETHODIMP HasEventListener(UINT nEventId, BOOL* pbHas) override
    {
        return ForwardEventSupporter(
            61, [&](IKPEventSupporter* p) { return p->HasEventListener(nEventId, pbHas); });
    }
    STDMETHODIMP GetEventListenerCount(LONG* pnCount) override
    {
        return ForwardEventSupporter(62,
                                     [&](IKPEventSupporter* p) { return p->GetEventListenerCount(pnCount); });
    }
    STDMETHODIMP RemoveAllEventListeners() override
    {
        return ForwardEventSupporter(64, [&](IKPEventSupporter* p) { return p->RemoveAllEventListeners(); });
    }
    STDMETHODIMP SuspendEvents(BOOL bSuspend) override
    {
        return ForwardEventSupporter(66, [&](IKPEventSupporter* p) { return p->SuspendEvents(bSuspend); });
    }
    STDMETHODIMP IsEventsSuspended(BOOL* pbSuspended) override
    {
        return ForwardEventSupporter(67,
                                     [&](IKPEventSupporter* p) { return p->IsEventsSuspended(pbSuspended); });
    }
    STDMETHODIMP PostEvent(UINT nEventId, INRData* pData) override
    {
        return ForwardEventSupporter(70, [&](IKPEventSupporter* p) { return p->PostEvent(nEventId, pData); });
    }

    // QueryInterface in the control's fixed order: its own interface, IKPControl,
    // IKPFrame, IKPElement, IDispatch on the primary table, then INRDump, the
    // message supporter and handler, the size supporter, the event supporter, then
    // the extra entries.
    HRESULT CustomQueryInterface(REFIID riid, void** ppv,
                                 std::initializer_list<com::InterfaceEntry> extra = {})
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        TItf* primary = this;
        IUnknown* found = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<TItf>() || riid == IidOf<IKPControl>() ||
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
        else {
            for (const com::InterfaceEntry& e : extra) {
                if (e.iid == riid) {
                    found = e.pItf;
                    break;
                }
            }
        }
        if (!found)
            return E_NOINTERFACE;
        found->AddRef();
        *ppv = found;
        return S_OK;
    }
    // What CComObject calls; a concrete control with further interfaces hides it.
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv) { return CustomQueryInterface(riid, ppv); }

protected:
    TKPCustomControl() = default;

    template <class F> HRESULT ForwardControl(F&& call)
    {
        if (this->m_pInner)
            return call(this->m_pInner.p);
        NRAssert(u"FALSE", kpcustom::kControlSource, 44);
        return E_FAIL;
    }
    template <class F> HRESULT ForwardEventSupporter(int nLine, F&& call)
    {
        CComQIPtr<IKPEventSupporter> p(static_cast<IUnknown*>(this->m_pInner.p));
        if (p)
            return call(p.p);
        NRAssert(u"FALSE", kpcustom::kControlSource, nLine);
        return E_FAIL;
    }
};
