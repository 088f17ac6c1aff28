// The KP framework's notification interfaces: the listeners the component
// implements and the supporter/handler interfaces every element answers.
// Stand-in for the framework's imported headers; slot order is fixed here and
// never reshaped (new operations go at the end of an interface).
// UI thread only.
#pragma once

#include "com/Unknown.h"
#include "core/NRData.h"
#include "kp/KPMessages.h"

struct IKPElement;

// Event notification. OnKPEvent gets the numbered events (KPEventId); OnKPNameEvent the named ones.
struct IKPEventListener : IDispatch
{
    STDMETHOD(OnKPEvent)(UINT nEventId, IKPElement* pSender, INRData* pData) = 0;
    STDMETHOD(OnKPNameEvent)(BSTR bstrName, IKPElement* pSender, INRData* pData) = 0;
};
KH_DECLARE_IID(IKPEventListener, "{78B5F698-78D3-46F0-8834-E70176D03440}");

// Message notification: PreMessage runs for every listener before the element's own
// handling, OnMessage after it. See KPMessages.h for the record and the four values.
struct IKPMessageListener : IDispatch
{
    STDMETHOD(OnMessage)
    (IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
     void* pReserved) = 0;
    STDMETHOD(PreMessage)
    (IKPElement* pSender, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue,
     void* pReserved) = 0;
};
KH_DECLARE_IID(IKPMessageListener, "{EC31A64F-0B54-4FCA-A0E2-0745503C6078}");

// Called once when the element is destroyed (IKPElement::Destroy or the end of its window).
struct IKPElementDestroyListener : IDispatch
{
    STDMETHOD(OnKPElementDestroy)(IKPElement* pElement) = 0;
};
KH_DECLARE_IID(IKPElementDestroyListener, "{F830282F-3599-42C2-83D6-D3F94849F08B}");

// Kept in a window's data bag under "PostMessageCallback"; values posted to the
// window (IKPWnd::PostCallbackMessage, or PostMessageW of KP_WM_POSTCALLBACK to its
// handle) arrive here on the UI loop, one call per post.
struct IKPPostMessageCallback : IUnknown
{
    STDMETHOD(OnPostMessage)(LONG_PTR lValue) = 0;
};
KH_DECLARE_IID(IKPPostMessageCallback, "{B14923B0-A20E-4E13-81E4-B5E527453A88}");

// Every element answers it. Listeners get a reference while they are registered.
struct IKPEventSupporter : IDispatch
{
    STDMETHOD(AddEventListener)(UINT nEventId, IKPEventListener* pListener) = 0;
    // Removes the listener from every id and every name.
    STDMETHOD(RemoveEventListener)(IKPEventListener* pListener) = 0;
    STDMETHOD(RemoveEventListenerForId)(UINT nEventId, IKPEventListener* pListener) = 0;
    // Delivers the event to the listeners of the id, in registration order.
    STDMETHOD(FireEvent)(UINT nEventId, INRData* pData) = 0;
    STDMETHOD(AddNameEventListener)(BSTR bstrName, IKPEventListener* pListener) = 0;
    STDMETHOD(RemoveNameEventListener)(BSTR bstrName, IKPEventListener* pListener) = 0;
    STDMETHOD(FireNameEvent)(BSTR bstrName, INRData* pData) = 0;
    STDMETHOD(HasEventListener)(UINT nEventId, BOOL* pbHas) = 0;
    STDMETHOD(GetEventListenerCount)(LONG* pnCount) = 0;
    STDMETHOD(RemoveAllEventListeners)() = 0;
    // While suspended, fired events are dropped.
    STDMETHOD(SuspendEvents)(BOOL bSuspend) = 0;
    STDMETHOD(IsEventsSuspended)(BOOL* pbSuspended) = 0;
    // Fires the event later, from the UI loop (core::PostTask).
    STDMETHOD(PostEvent)(UINT nEventId, INRData* pData) = 0;
};
KH_DECLARE_IID(IKPEventSupporter, "{6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4}");

// Every frame answers it. A listener registered on a window also sees the messages
// of every element inside that window (sender = the element).
struct IKPMessageSupporter : IDispatch
{
    STDMETHOD(AddMessageListener)(IKPMessageListener* pListener) = 0;
    STDMETHOD(RemoveMessageListener)(IKPMessageListener* pListener) = 0;
    STDMETHOD(HasMessageListener)(IKPMessageListener* pListener, BOOL* pbHas) = 0;
    STDMETHOD(GetMessageListenerCount)(LONG* pnCount) = 0;
    STDMETHOD(RemoveAllMessageListeners)() = 0;
};
KH_DECLARE_IID(IKPMessageSupporter, "{85675A56-F6F5-4D26-8334-888FF31DDE43}");

// The element's own message handling (the standard controls' default behaviour).
// The framework calls the handler of the element's outer object when it has one,
// so a custom control sees its messages first and forwards the rest.
struct IKPMessageHandler : IDispatch
{
    STDMETHOD(OnMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) = 0;
    STDMETHOD(PreMessage)
    (IKPElement* pElement, tagBaseArg* pArg, BOOL* pbHandled, LRESULT* plResult, BOOL* pbContinue) = 0;
    STDMETHOD(GetHandlerFlags)(LONG* pnFlags) = 0;
};
KH_DECLARE_IID(IKPMessageHandler, "{24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B}");

// Natural size of an element or image; -1 means unconstrained.
struct IKPCalcSizeSupporter : IDispatch
{
    STDMETHOD(CalcSize)(LONG cx, LONG cy, SIZE* pSize) = 0;
};
KH_DECLARE_IID(IKPCalcSizeSupporter, "{6AD9DE48-EFF6-4432-B542-339A62B03E5E}");

// Diagnostic dump of an object (the framework's standard controls answer S_OK).
struct INRDump : IUnknown
{
    STDMETHOD(Dump)(LONG nLevel) = 0;
};
KH_DECLARE_IID(INRDump, "{9294FFA1-C82F-22B5-382C-AA0C9FC6299C}");

// A message value posted to a KP window's native handle that reaches its post-message callback.
constexpr UINT KP_WM_POSTCALLBACK = 0x8000 + 0x4B50; // WM_APP + 'KP'
