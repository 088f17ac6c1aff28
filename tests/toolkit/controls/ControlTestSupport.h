// Shared pieces of the control tests: an event recorder and message builders.
#pragma once

#include "com/ComObject.h"
#include "core/Clock.h"
#include "kp/KPFramework.h"
#include "kp/KPStateView.h"
#include "win/WindowManager.h"

#include <map>
#include <string>
#include <vector>

// One event as it arrived. A key missing from the map means that the bag had no readable integer
// of that name, which is not the same as a stored 0.
struct RecordedEvent
{
    UINT id = 0;
    std::map<std::u16string, LONGLONG> ints; // the bag's integer values that the test asked for
    bool hasData = false;
};

// An event listener that keeps every event with the named integer values of its bag.
class EventRecorder final : public IKPEventListener
{
public:
    // The keys are fixed here, because the bag is read while the event is being delivered; no
    // other values are kept.
    explicit EventRecorder(std::vector<std::u16string> keys) : m_keys(std::move(keys)) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == IidOf<IDispatch>() || riid == IidOf<IKPEventListener>()) {
            *ppv = static_cast<IKPEventListener*>(this);
            // The caller receives a counted reference, as COM requires, while an unknown interface
            // yields null and E_NOINTERFACE.
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    // Only counts down and never deletes, so the recorder may live on the stack or as a member. It
    // must outlive its registration as a listener.
    ULONG Release() override { return --m_refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT OnKPEvent(UINT id, IKPElement*, INRData* data) override
    {
        RecordedEvent e;
        e.id = id;
        e.hasData = data != nullptr;
        for (const auto& k : m_keys) {
            LONGLONG v = 0;
            // An event without data is still recorded, with hasData false and an empty map.
            if (data && SUCCEEDED(data->GetIntW(k.c_str(), &v)))
                e.ints[k] = v;
        }
        events.push_back(e);
        return S_OK;
    }
    HRESULT OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }

    // Ids in order of arrival, which allows a whole event sequence to be compared in one check.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const auto& e : events)
            ids.push_back(e.id);
        return ids;
    }
    std::vector<RecordedEvent> events;

private:
    std::vector<std::u16string> m_keys;
    ULONG m_refs = 0;
};

// The coordinates are screen coordinates in words 1 and 2, and the wheel value is in word 5.
inline tagBaseArg MouseMessage(UINT id, LONG screenX, LONG screenY, LONG wheel = 0)
{
    tagBaseArg a;
    a.uMsg = id;
    kp::msg::SetWord(&a, 1, screenX);
    kp::msg::SetWord(&a, 2, screenY);
    kp::msg::SetWord(&a, 5, wheel);
    return a;
}

inline tagBaseArg GestureMessage(LONG screenX, LONG screenY, LONG flags)
{
    tagBaseArg a;
    a.uMsg = KPMsg_Drag;
    // Here the coordinates are in words 2 and 3, one further along than in MouseMessage, so the
    // two builders are not interchangeable.
    kp::msg::SetWord(&a, 2, screenX);
    kp::msg::SetWord(&a, 3, screenY);
    kp::msg::SetWord(&a, 6, flags);
    return a;
}

inline tagBaseArg PaintMessage(IKPCanvas* canvas)
{
    tagBaseArg a;
    a.uMsg = KPMsg_Paint;
    kp::msg::SetCanvasPointer(&a, canvas);
    return a;
}

// Creates a control of class C as the module's object map does (plain, counted).
template <class C, class I> CComPtr<I> CreateControl()
{
    // Starts as null and decides below whether there is an object to query, since the result of
    // CreateInstance is not looked at.
    com::CComObject<C>* p = nullptr;
    com::CComObject<C>::CreateInstance(&p);
    CComPtr<I> sp;
    if (p)
        p->QueryInterface(IidOf<I>(), reinterpret_cast<void**>(&sp));
    // Null when creation fails or the class does not offer the interface, so callers should check
    // it before use.
    return sp;
}
