// The listener objects through which the KP framework, the timer service and
// the web controls call back into the component. An owner never implements the
// callback interfaces itself: it embeds a holder (CKPEventListenerPtr ...) whose
// small reference-counted object forwards each call to a member function bound
// at run time. The object may outlive its owner while the framework still holds
// it, so the owner clears the bound methods on teardown; afterwards every call
// answers E_NOTIMPL. Reference counts are plain integers: UI thread only.
//
// Call rule of every listener operation:
//  1. owner null and no live weak owner: E_UNEXPECTED;
//  2. owner set and method bound: the method's result;
//  3. weak owner alive and method bound: the method's result;
//  4. otherwise E_NOTIMPL (E_UNEXPECTED when a weak owner is set but dead).
#pragma once

#include "com/ComPtr.h"
#include "com/Unknown.h"
#include "core/NRTimer.h"
#include "kp/KPListeners.h"
#include "kp/KPWeb.h"
#include "toolkit/KPWeakRef.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace kplistener {

inline HRESULT DispatchTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

// Adapts a member function with any of the usual return types to an HRESULT.
template <class R, class Owner, class... A>
std::function<HRESULT(A...)> Bind(Owner* owner, R (Owner::*pmf)(A...))
{
    return [owner, pmf](A... args) -> HRESULT {
        if constexpr (std::is_void_v<R>) {
            (owner->*pmf)(args...);
            return S_OK;
        } else {
            return static_cast<HRESULT>((owner->*pmf)(args...));
        }
    };
}

} // namespace kplistener

// The shared part of the five listener objects: count, owner, weak owner, the
// call rule and QueryInterface for IUnknown, IDispatch (dispatch-based
// interfaces only) and the one callback interface.
template <class Owner, class Itf> class CKPListenerBase : public Itf
{
public:
    explicit CKPListenerBase(Owner* pOwner) : m_pOwner(pOwner) {}
    CKPListenerBase(const CKPListenerBase&) = delete;
    CKPListenerBase& operator=(const CKPListenerBase&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        bool match = riid == IidOf<IUnknown>() || riid == IidOf<Itf>();
        if constexpr (std::is_base_of_v<IDispatch, Itf>)
            match = match || riid == IidOf<IDispatch>();
        if (!match)
            return E_NOINTERFACE;
        *ppv = static_cast<Itf*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_dwRef; }
    ULONG Release() override
    {
        ULONG n = --m_dwRef;
        if (n == 0) {
            m_dwRef = 0xC0000001; // a late release of a dead object shows in a debugger
            delete this;
        }
        return n;
    }
    using Itf::QueryInterface;

    Owner* GetOwner() const { return m_pOwner; }
    // A weak owner reached through a weak reference (takes one reference on it).
    void SetWeakOwner(Owner* pWeakOwner, CKPWeakRef* pWeakRef)
    {
        m_pWeakRef = pWeakRef;
        m_pWeakOwner = pWeakOwner;
    }

protected:
    virtual ~CKPListenerBase() = default;

    template <class F, class... A> HRESULT CallBound(const F& method, A&&... args)
    {
        bool weakAlive = m_pWeakOwner && IsWeakRefAlive(m_pWeakRef);
        if (!m_pOwner && !weakAlive)
            return E_UNEXPECTED;
        if ((m_pOwner || weakAlive) && method)
            return method(std::forward<A>(args)...);
        if (m_pWeakOwner && !weakAlive)
            return E_UNEXPECTED;
        return E_NOTIMPL;
    }

    ULONG m_dwRef = 0;
    Owner* m_pOwner = nullptr; // never cleared
    CComPtr<CKPWeakRef> m_pWeakRef;
    Owner* m_pWeakOwner = nullptr;
};

// The standard dispatch part of the KP listener interfaces: no type library.
#define KH_KPLISTENER_DISPATCH()                                                                             \
    HRESULT GetTypeInfoCount(UINT* pctinfo) override                                                         \
    {                                                                                                        \
        return kplistener::DispatchTypeInfoCount(pctinfo);                                                   \
    }                                                                                                        \
    HRESULT GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override                                     \
    {                                                                                                        \
        if (ppTInfo)                                                                                         \
            *ppTInfo = nullptr;                                                                              \
        return iTInfo != 0 ? DISP_E_BADINDEX : TYPE_E_CANTLOADLIBRARY;                                       \
    }                                                                                                        \
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override                                   \
    {                                                                                                        \
        return DISP_E_UNKNOWNNAME;                                                                           \
    }                                                                                                        \
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override            \
    {                                                                                                        \
        return DISP_E_MEMBERNOTFOUND;                                                                        \
    }

template <class Owner> class CKPEventListener : public CKPListenerBase<Owner, IKPEventListener>
{
public:
    using OnKPEventRawMethod = std::function<HRESULT(UINT, IKPElement*, INRData*)>;
    using OnKPNameEventRawMethod = std::function<HRESULT(BSTR, IKPElement*, INRData*)>;

    explicit CKPEventListener(Owner* pOwner) : CKPListenerBase<Owner, IKPEventListener>(pOwner) {}

    KH_KPLISTENER_DISPATCH()
    STDMETHODIMP OnKPEvent(UINT nEventId, IKPElement* pSender, INRData* pData) override
    {
        return this->CallBound(m_onEvent, nEventId, pSender, pData);
    }
    STDMETHODIMP OnKPNameEvent(BSTR bstrName, IKPElement* pSender, INRData* pData) override
    {
        return this->CallBound(m_onNameEvent, bstrName, pSender, pData);
    }

    void SetOnKPEventRawMethod(OnKPEventRawMethod m) { m_onEvent = std::move(m); }
    void SetOnKPNameEventRawMethod(OnKPNameEventRawMethod m) { m_onNameEvent = std::move(m); }
    template <class R> void BindOnKPEvent(R (Owner::*pmf)(UINT, IKPElement*, INRData*))
    {
        m_onEvent = kplistener::Bind(this->m_pOwner, pmf);
    }
    template <class R> void BindOnKPNameEvent(R (Owner::*pmf)(BSTR, IKPElement*, INRData*))
    {
        m_onNameEvent = kplistener::Bind(this->m_pOwner, pmf);
    }
    void ClearRawMethods()
    {
        m_onEvent = nullptr;
        m_onNameEvent = nullptr;
    }

private:
    OnKPEventRawMethod m_onEvent;
    OnKPNameEventRawMethod m_onNameEvent;
};

template <class Owner> class CKPMessageListener : public CKPListenerBase<Owner, IKPMessageListener>
{
public:
    using OnMessageRawMethod =
        std::function<HRESULT(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*, void*)>;
    using PreMessageRawMethod = OnMessageRawMethod;

    explicit CKPMessageListener(Owner* pOwner) : CKPListenerBase<Owner, IKPMessageListener>(pOwner) {}

    KH_KPLISTENER_DISPATCH()
    STDMETHODIMP OnMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                           BOOL* pbContinue, void* pReserved) override
    {
        return this->CallBound(m_onMessage, pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
    }
    STDMETHODIMP PreMessage(IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult,
                            BOOL* pbContinue, void* pReserved) override
    {
        return this->CallBound(m_preMessage, pSender, pArg, pbHandled, plResult, pbContinue, pReserved);
    }

    void SetOnMessageRawMethod(OnMessageRawMethod m) { m_onMessage = std::move(m); }
    void SetPreMessageRawMethod(PreMessageRawMethod m) { m_preMessage = std::move(m); }
    template <class R>
    void BindOnMessage(R (Owner::*pmf)(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*, void*))
    {
        m_onMessage = kplistener::Bind(this->m_pOwner, pmf);
    }
    template <class R>
    void BindPreMessage(R (Owner::*pmf)(IKPElement*, tagBaseArg*, BOOL*, LRESULT*, BOOL*, void*))
    {
        m_preMessage = kplistener::Bind(this->m_pOwner, pmf);
    }
    void ClearRawMethods()
    {
        m_onMessage = nullptr;
        m_preMessage = nullptr;
    }

private:
    OnMessageRawMethod m_onMessage;
    PreMessageRawMethod m_preMessage;
};

// One-method listeners share this shape: SetRawMethod / Bind / ClearRawMethod.
template <class Owner, class Itf, class... A> class CKPOneMethodListener : public CKPListenerBase<Owner, Itf>
{
public:
    using RawMethod = std::function<HRESULT(A...)>;

    explicit CKPOneMethodListener(Owner* pOwner) : CKPListenerBase<Owner, Itf>(pOwner) {}

    void SetRawMethod(RawMethod m) { m_method = std::move(m); }
    template <class R> void Bind(R (Owner::*pmf)(A...)) { m_method = kplistener::Bind(this->m_pOwner, pmf); }
    void ClearRawMethod() { m_method = nullptr; }

protected:
    HRESULT Call(A... args) { return this->CallBound(m_method, args...); }

private:
    RawMethod m_method;
};

template <class Owner>
class CKPElementDestroyListener : public CKPOneMethodListener<Owner, IKPElementDestroyListener, IKPElement*>
{
public:
    explicit CKPElementDestroyListener(Owner* pOwner)
        : CKPOneMethodListener<Owner, IKPElementDestroyListener, IKPElement*>(pOwner)
    {
    }
    KH_KPLISTENER_DISPATCH()
    STDMETHODIMP OnKPElementDestroy(IKPElement* pElement) override { return this->Call(pElement); }
};

template <class Owner> class CNRTimerCallback : public CKPOneMethodListener<Owner, INRTimerCallback, UINT>
{
public:
    explicit CNRTimerCallback(Owner* pOwner) : CKPOneMethodListener<Owner, INRTimerCallback, UINT>(pOwner) {}
    HRESULT OnTimer(UINT nTimerId) override { return this->Call(nTimerId); }
};

template <class Owner>
class CKPPostMessageCallback : public CKPOneMethodListener<Owner, IKPPostMessageCallback, LONG_PTR>
{
public:
    explicit CKPPostMessageCallback(Owner* pOwner)
        : CKPOneMethodListener<Owner, IKPPostMessageCallback, LONG_PTR>(pOwner)
    {
    }
    STDMETHODIMP OnPostMessage(LONG_PTR lValue) override { return this->Call(lValue); }
};

// Page-call sinks of the two web controls: (method name, arguments, result).
template <class Owner>
class CWebJSHostSink : public CKPOneMethodListener<Owner, IWebJSHost, BSTR, DISPPARAMS*, VARIANT*>
{
public:
    explicit CWebJSHostSink(Owner* pOwner)
        : CKPOneMethodListener<Owner, IWebJSHost, BSTR, DISPPARAMS*, VARIANT*>(pOwner)
    {
    }
    STDMETHODIMP JSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult) override
    {
        return this->Call(bstrMethod, pArgs, pResult);
    }
};

template <class Owner>
class CWebkit3JSHostSink : public CKPOneMethodListener<Owner, IWebkit3JSHost, BSTR, DISPPARAMS*, VARIANT*>
{
public:
    explicit CWebkit3JSHostSink(Owner* pOwner)
        : CKPOneMethodListener<Owner, IWebkit3JSHost, BSTR, DISPPARAMS*, VARIANT*>(pOwner)
    {
    }
    STDMETHODIMP OnJSInvoke(BSTR bstrMethod, DISPPARAMS* pArgs, VARIANT* pResult) override
    {
        return this->Call(bstrMethod, pArgs, pResult);
    }
};

// Holder: creates the listener with the owner and keeps the one reference the owner has.
template <class Listener, class Owner> class CKPListenerPtr
{
public:
    explicit CKPListenerPtr(Owner* pOwner) : m_p(new Listener(pOwner)) {}
    CKPListenerPtr(const CKPListenerPtr&) = delete;
    CKPListenerPtr& operator=(const CKPListenerPtr&) = delete;

    Listener* operator->() const { return m_p; }
    operator Listener*() const { return m_p; }
    Listener* Get() const { return m_p; }

private:
    CComPtr<Listener> m_p;
};

template <class Owner> using CKPEventListenerPtr = CKPListenerPtr<CKPEventListener<Owner>, Owner>;
template <class Owner> using CKPMessageListenerPtr = CKPListenerPtr<CKPMessageListener<Owner>, Owner>;
template <class Owner>
using CKPElementDestroyListenerPtr = CKPListenerPtr<CKPElementDestroyListener<Owner>, Owner>;
template <class Owner> using CNRTimerCallbackPtr = CKPListenerPtr<CNRTimerCallback<Owner>, Owner>;
template <class Owner> using CKPPostMessageCallbackPtr = CKPListenerPtr<CKPPostMessageCallback<Owner>, Owner>;
template <class Owner> using CWebJSHostSinkPtr = CKPListenerPtr<CWebJSHostSink<Owner>, Owner>;
template <class Owner> using CWebkit3JSHostSinkPtr = CKPListenerPtr<CWebkit3JSHostSink<Owner>, Owner>;
