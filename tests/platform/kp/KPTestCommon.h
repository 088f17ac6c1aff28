// Shared fixture and small recording listeners for the KP stand-in suites.
#pragma once

#include "com/Bstr.h"
#include "com/TComObject.h"
#include "core/Clock.h"
#include "core/NRAssert.h"
#include "core/Utf.h"
#include "kp/KP.h"
#include "kp/KPStateView.h"
#include "support/KPTestDriver.h"
#include "support/TestDispatch.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kptest {

// T must be an interface that the kind answers. EXPECT only records a failure, so the caller gets
// whatever the call left in p and the test runs on.
template <class T> CComPtr<T> Make(const GUID& kind)
{
    CComPtr<T> p;
    EXPECT_EQ(Util::KP::CreateObject(kind, IidOf<T>(), reinterpret_cast<void**>(&p)), S_OK);
    return p;
}

// A fatal assertion returns from this helper alone, not from the calling test, which carries on
// with the child unattached.
inline void Attach(IKPElement* child, IKPElement* parent, INRData* params = nullptr)
{
    ASSERT_EQ(child->SetParent(parent, params), S_OK);
}

// Builds the nested bag that SetParent takes for a dock panel: DockParams(2) gives attachParam
// with dock = 2, and any negative side, such as DockParams(-1), gives attachParam with client = 0.
inline CComPtr<INRData> DockParams(LONG side)
{
    auto bag = core::NewNRData();
    auto attach = core::NewNRData();
    if (side >= 0)
        attach->PutIntA("dock", side);
    else
        attach->PutIntA("client", 0);
    bag->PutDataA("attachParam", attach);
    return bag;
}

inline void Name(IKPElement* e, const char16_t* name)
{
    e->SetName(CComBSTR(name));
}

// The element must answer IKPFrame, because the queried pointer is used at once; a font, for
// example, does not.
inline RECT LayoutRect(IKPElement* e)
{
    RECT r{};
    CComQIPtr<IKPFrame>(e)->GetLayoutRect(&r);
    return r;
}

inline RECT InWindow(IKPElement* e)
{
    RECT r{};
    CComQIPtr<IKPFrame>(e)->GetRectInWindowUnscaled(&r);
    return r;
}

using khtest::DispatchBase;

struct EventRecord
{
    UINT id;
    std::u16string sender;
    LONGLONG nFace = -1;
    std::u16string name;
};

class EventRecorder final : public DispatchBase<IKPEventListener>
{
public:
    std::vector<EventRecord> events;
    // Runs after the event is stored, so a callback finds its own event as the last entry of
    // events.
    std::function<void(UINT, IKPElement*, INRData*)> onEvent;
    STDMETHODIMP OnKPEvent(UINT id, IKPElement* sender, INRData* data) override
    {
        EventRecord r{id, {}, -1, {}};
        CComBSTR n;
        // Through QueryInterface: a custom control's own table may be partial.
        if (CComQIPtr<IKPElement> e{static_cast<IUnknown*>(sender)})
            e->GetName(&n);
        r.sender = std::u16string(BstrView(n));
        if (data) {
            data->GetIntW(u"nFace", &r.nFace);
            CComBSTR name;
            if (data->GetStringW(u"name", &name) == S_OK)
                r.name = std::u16string(BstrView(name));
        }
        events.push_back(r);
        if (onEvent)
            onEvent(id, sender, data);
        return S_OK;
    }
    STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }
    size_t Count(UINT id) const
    {
        size_t n = 0;
        for (auto& e : events)
            n += e.id == id;
        return n;
    }
};

class DestroyRecorder final : public DispatchBase<IKPElementDestroyListener>
{
public:
    int calls = 0;
    STDMETHODIMP OnKPElementDestroy(IKPElement*) override { return ++calls, S_OK; }
};

class MessageRecorder final : public DispatchBase<IKPMessageListener>
{
public:
    struct Entry
    {
        bool pre;
        UINT id;
        std::u16string sender;
        // A copy of the struct taken on arrival, so later changes to the caller's message do not
        // reach the record.
        tagBaseArg arg;
    };
    std::vector<Entry> seen;
    // Message ids to consume in the pre and the on pass; 0 means none, so a message with id 0
    // cannot be consumed.
    UINT consumeInPre = 0, consumeInOn = 0;
    STDMETHODIMP OnMessage(IKPElement* s, tagBaseArg* a, BOOL* h, LRESULT* r, BOOL* c, void*) override
    {
        return Record(false, s, a, h, r, c, consumeInOn);
    }
    STDMETHODIMP PreMessage(IKPElement* s, tagBaseArg* a, BOOL* h, LRESULT* r, BOOL* c, void*) override
    {
        return Record(true, s, a, h, r, c, consumeInPre);
    }
    size_t Count(UINT id, bool pre) const
    {
        size_t n = 0;
        for (auto& e : seen)
            n += e.id == id && e.pre == pre;
        return n;
    }

private:
    // Shared by both passes. The outputs h, c and r are written on a match alone; otherwise they
    // keep the caller's values. The message is recorded either way.
    HRESULT Record(bool pre, IKPElement* s, tagBaseArg* a, BOOL* h, LRESULT* r, BOOL* c, UINT consume)
    {
        CComBSTR n;
        if (CComQIPtr<IKPElement> e{static_cast<IUnknown*>(s)})
            e->GetName(&n);
        seen.push_back(Entry{pre, a->uMsg, std::u16string(BstrView(n)), *a});
        if (consume && a->uMsg == consume) {
            *h = 1;
            *c = 0;
            *r = 1;
        }
        return S_OK;
    }
};

class PostRecorder final : public com::TComObject<IKPPostMessageCallback>
{
public:
    std::vector<LONG_PTR> values;
    STDMETHODIMP OnPostMessage(LONG_PTR v) override { return values.push_back(v), S_OK; }
};

// Manual clock, a clean window manager and call log; checks that no element leaked.
class KPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        kp::inspect::ClearCalls();
        core::ClearAssertRecords();
        kp::SetDpiScale(1.0);
        // The baseline is whatever is alive now rather than zero, so an element that outlives one
        // test is not counted again in the next.
        m_live = kp::inspect::LiveElementCount();
    }
    void TearDown() override
    {
        // Queued work may still hold elements, so it runs before the count; a derived fixture must
        // drop its own references before calling this.
        khtest::KPTestDriver::PumpMessages();
        kp::input::SetModalIdleStep(nullptr);
        kp::SetDpiScale(1.0);
        EXPECT_EQ(kp::inspect::LiveElementCount(), m_live) << "elements leaked";
        win::ResetForTests();
    }
    khtest::KPTestDriver driver;

private:
    size_t m_live = 0;
};

} // namespace kptest
