// The two web elements on the scripted driver: page calls (order, types, the
// untouched result, the legacy name filter), both event tables, failure
// injection, the host window after a move, the browser process after Start.
#include "KPTestCommon.h"
#include "kp/KPWebDriver.h"

#include <cmath>
#include <set>

using namespace kptest;
using namespace kp::web;

namespace {

// Records each page call as it reached the sink; answers with a set result.
struct Recorder
{
    struct Call
    {
        std::u16string name;
        // These two note whether the pointers were non-null, so that a call with no argument list
        // can be told from one with an empty list.
        bool hasArgs = false, hasResult = false;
        // CComVariant copies, so the values can still be checked after the page call has returned
        // and its own arguments are gone.
        std::vector<CComVariant> args;
    };
    std::vector<Call> calls;
    // Optional. It gets the caller's VARIANT to fill in; while it is empty the result is passed
    // back exactly as it came.
    std::function<void(VARIANT*)> answer;

    HRESULT Record(BSTR name, DISPPARAMS* args, VARIANT* result)
    {
        Call c{std::u16string(BstrView(name)), args != nullptr, result != nullptr, {}};
        // Arguments are copied in storage order, index 0 first, without the reversal that
        // IDispatch callers usually need. A test that finds the page's first argument in args[0]
        // is therefore checking the raw layout of rgvarg.
        for (UINT i = 0; args && i < args->cArgs; ++i)
            c.args.emplace_back(args->rgvarg[i]);
        // The call is stored before the answer runs, so it stays on record whatever the answer
        // does. With a null result the answer is skipped, since it would have nothing to write to.
        calls.push_back(std::move(c));
        if (answer && result)
            answer(result);
        return S_OK;
    }
};

// Forwards the legacy control's callback to a Recorder. The two sinks differ in the interface and
// method name they implement, so the tests can check both elements against the same kind of
// record.
class LegacySink final : public com::TComObject<IWebJSHost>
{
public:
    Recorder r;
    STDMETHODIMP JSInvoke(BSTR name, DISPPARAMS* args, VARIANT* result) override
    {
        return r.Record(name, args, result);
    }
};

class ViewSink final : public com::TComObject<IWebkit3JSHost>
{
public:
    Recorder r;
    STDMETHODIMP OnJSInvoke(BSTR name, DISPPARAMS* args, VARIANT* result) override
    {
        return r.Record(name, args, result);
    }
};

// Passes the names as an array of BSTRs. The strings belong to this function and are freed when it
// returns, so the array is good for the duration of the call.
HRESULT Register(IKPWebControl* web, std::vector<std::u16string> names, LONG flags)
{
    std::vector<CComBSTR> owned;
    std::vector<BSTR> raw;
    for (auto& n : names)
        owned.emplace_back(n);
    // Pointers are collected in a second loop, after owned has stopped growing. Taken in the first
    // loop they could dangle, because a vector that reallocates may copy its CComBSTRs and free
    // the earlier strings.
    for (auto& b : owned)
        raw.push_back(b.m_str);
    return web->RegisterMethodNames(raw.data(), static_cast<LONG>(raw.size()), flags);
}

class KPWeb : public KPTest
{
protected:
    // Puts both web elements side by side in one frame inside a popup window, each with its own
    // sink. Tests can thus use either element, or move one and see that the other is not affected.
    void SetUp() override
    {
        KPTest::SetUp();
        wnd = Make<IKPFrame>(kp::kind::PopupWin());
        wnd->SetSize(400, 300);
        frame = Make<IKPFrame>(kp::kind::Frame());
        Attach(frame, wnd);
        frame->SetSize(250, 100);
        legacy = Make<IKPWebControl>(kp::kind::WebControl());
        view = Make<IKPWebkit3>(kp::kind::Webkit3());
        Attach(legacy, frame);
        Attach(view, frame);
        legacy->SetJSHost(legacySink);
        view->SetJSHost(viewSink);
    }
    void TearDown() override
    {
        legacy.Release();
        view.Release();
        frame.Release();
        // TearDown also runs after a fatal failure in SetUp, so the window may not exist. The
        // fixture gives up its references to the children before the window is destroyed, and the
        // base class cleans up last.
        if (wnd)
            wnd->Destroy();
        wnd.Release();
        KPTest::TearDown();
    }
    CComPtr<IKPFrame> wnd, frame;
    CComPtr<IKPWebControl> legacy;
    CComPtr<IKPWebkit3> view;
    // The fixture keeps its own reference to each sink, so the records stay readable even after a
    // test has detached the sink. Every test gets a new fixture and so starts with empty records.
    CComPtr<LegacySink> legacySink{new LegacySink};
    CComPtr<ViewSink> viewSink{new ViewSink};
};

TEST_F(KPWeb, PageCallsArriveInThePagesOrderTypedAsThePagePassedThem)
{
    // Non-ASCII characters, quotes and a backslash would each show up a lossy conversion or a
    // stray escaping step on the way to the sink.
    const std::u16string text = u"片名 \"quoted\" back\\slash";
    auto r = CallFromPage(
        view, u"AnyName",
        {PageText(text), PageInt(-7), PageBool(true), PageNumber(2.5), PageNull(), PageUndefined()});
    EXPECT_EQ(r.hr, S_OK);
    ASSERT_EQ(viewSink->r.calls.size(), 1u);
    // This reference points into the calls vector. A further page call may reallocate it, so c
    // must not be used after the next call below.
    const auto& c = viewSink->r.calls[0];
    EXPECT_EQ(c.name, u"AnyName");
    ASSERT_EQ(c.args.size(), 6u);
    EXPECT_EQ(c.args[0].vt, VT_BSTR);
    EXPECT_EQ(BstrView(c.args[0].bstrVal), text);
    EXPECT_EQ(c.args[1].vt, VT_I4);
    EXPECT_EQ(c.args[1].lVal, -7);
    EXPECT_EQ(c.args[2].vt, VT_BOOL);
    // VARIANT_TRUE is -1, not 1, so the exact value is compared rather than just non-zero.
    EXPECT_EQ(c.args[2].boolVal, VARIANT_TRUE);
    EXPECT_EQ(c.args[3].vt, VT_R8);
    EXPECT_EQ(c.args[3].dblVal, 2.5);
    // Null and undefined stay distinct: null arrives as VT_NULL, undefined as VT_EMPTY.
    EXPECT_EQ(c.args[4].vt, VT_NULL);
    EXPECT_EQ(c.args[5].vt, VT_EMPTY);
    // Nothing written: the result is left untouched and the page gets undefined.
    EXPECT_TRUE(r.untouched);
    EXPECT_EQ(r.value.type, PageValue::Type::Undefined);

    // A null argument list and a null result reach the sink as such.
    EXPECT_EQ(CallFromPageRaw(view, u"NoArgs", nullptr, nullptr), S_OK);
    ASSERT_EQ(viewSink->r.calls.size(), 2u);
    EXPECT_FALSE(viewSink->r.calls[1].hasArgs);
    EXPECT_FALSE(viewSink->r.calls[1].hasResult);
    // An empty list is a list.
    CallFromPage(view, u"Empty", {});
    EXPECT_TRUE(viewSink->r.calls[2].hasArgs);
    EXPECT_TRUE(viewSink->r.calls[2].args.empty());
}

TEST_F(KPWeb, WhatTheSinkWritesIsWhatThePageGets)
{
    // Each case pairs a writer for the sink with the type and value the page must then see. The
    // two flag cases share type code 12 and differ in the value: -1 must read as true, 0 as false.
    struct Case
    {
        const char* what;
        std::function<void(VARIANT*)> write;
        PageValue::Type type;
        std::function<bool(const PageValue&)> check;
    } cases[] = {
        {"text", [](VARIANT* v) { v->vt = VT_BSTR, v->bstrVal = SysAllocString(u"ok"); },
         PageValue::Type::Text, [](const PageValue& p) { return p.text == u"ok"; }},
        {"number", [](VARIANT* v) { v->vt = VT_I4, v->lVal = 2190; }, PageValue::Type::Int,
         [](const PageValue& p) { return p.i == 2190; }},
        // The bridge's flag result: type code 12, 16-bit value -1.
        {"flag", [](VARIANT* v) { v->vt = 12, v->iVal = -1; }, PageValue::Type::Bool,
         [](const PageValue& p) { return p.b; }},
        {"false flag", [](VARIANT* v) { v->vt = 12, v->iVal = 0; }, PageValue::Type::Bool,
         [](const PageValue& p) { return !p.b; }},
        {"cleared", [](VARIANT* v) { VariantClear(v); }, PageValue::Type::Undefined,
         [](const PageValue&) { return true; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the writer of the previous case; the recorded calls simply pile up, and this
        // test does not look at them.
        viewSink->r.answer = c.write;
        auto r = CallFromPage(view, u"GetVersion", {});
        // Even a written VT_EMPTY is told apart from the untouched start.
        EXPECT_FALSE(r.untouched);
        EXPECT_EQ(r.value.type, c.type);
        EXPECT_TRUE(c.check(r.value));
    }
}

TEST_F(KPWeb, TheLegacyControlDeliversOnlyRegisteredNamesAndTheWebViewAnyName)
{
    EXPECT_EQ(Register(legacy, {u"GetObject", u"CallHandler"}, 1), S_OK);
    // CallHandler is in both lists. Registration adds to what is there and skips names already
    // known, so two plus two names give three, in the order they were first seen.
    EXPECT_EQ(Register(legacy, {u"CallHandler", u"WatchOnNuvaro"}, 0), S_OK);
    EXPECT_EQ(State(legacy).methodNames,
              (std::vector<std::u16string>{u"GetObject", u"CallHandler", u"WatchOnNuvaro"}));
    // The flags are kept per call, not merged: one entry for each registration.
    EXPECT_EQ(State(legacy).registerFlags, (std::vector<LONG>{1, 0}));

    for (const char16_t* name : {u"GetObject", u"CallHandler", u"WatchOnNuvaro"})
        EXPECT_EQ(CallFromPage(legacy, name, {PageText(u"a")}).hr, S_OK) << core::ToUtf8(name);
    // Names compare exactly.
    for (const char16_t* name : {u"callHandler", u"GetVersion", u""})
        EXPECT_EQ(CallFromPage(legacy, name, {}).hr, DISP_E_UNKNOWNNAME) << core::ToUtf8(name);
    // Three accepted names, three records: the refused names never reached the sink. Index 2 is
    // therefore the WatchOnNuvaro call, the last one let through.
    EXPECT_EQ(legacySink->r.calls.size(), 3u);
    EXPECT_EQ(legacySink->r.calls[2].args[0].vt, VT_BSTR);

    EXPECT_EQ(CallFromPage(view, u"getSystemInfo", {}).hr, S_OK);
    EXPECT_EQ(CallFromPage(view, u"whatever", {}).hr, S_OK);
    EXPECT_EQ(viewSink->r.calls.size(), 2u);

    // The sink asks which frame called; a link event can say the same.
    view->put_url(CComBSTR(u"https://a.test/brief"));
    std::vector<std::pair<HRESULT, PageCaller>> seen;
    // The caller is known only while the call is running, so it has to be asked for inside the
    // answer and kept for the checks afterwards.
    viewSink->r.answer = [&](VARIANT*) {
        PageCaller c;
        HRESULT hr = GetCurrentPageCaller(view, &c);
        seen.emplace_back(hr, c);
    };
    CallFromPage(view, u"a", {}, PageCaller{u"https://ads.test/f", false});
    // With no caller given, the call counts as coming from the main frame, and the frame URL is
    // the one set by put_url above.
    CallFromPage(view, u"b", {});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, S_OK);
    EXPECT_EQ(seen[0].second.frameUrl, u"https://ads.test/f");
    EXPECT_FALSE(seen[0].second.bMainFrame);
    EXPECT_EQ(seen[1].second.frameUrl, u"https://a.test/brief");
    EXPECT_TRUE(seen[1].second.bMainFrame);
    PageCaller c;
    // Outside a call there is no caller, which is S_FALSE and not an error. An element that is no
    // web element gives E_INVALIDARG.
    EXPECT_EQ(GetCurrentPageCaller(view, &c), S_FALSE);
    EXPECT_EQ(GetCurrentPageCaller(frame, &c), E_INVALIDARG);
    class CallerListener final : public DispatchBase<IKPEventListener>
    {
    public:
        // A plain pointer that holds no reference; the fixture's view keeps the element alive
        // while the listener is in use.
        IKPElement* web = nullptr;
        PageCaller caller;
        HRESULT hr = E_FAIL;
        STDMETHODIMP OnKPEvent(UINT, IKPElement*, INRData*) override
        {
            // The comma expression stores the lookup's result in hr for the test, then returns
            // S_OK to the event source whatever the lookup gave.
            return hr = GetCurrentPageCaller(web, &caller), S_OK;
        }
        STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }
    };
    CComPtr<CallerListener> l(new CallerListener);
    l->web = view;
    CComQIPtr<IKPEventSupporter>(view)->AddEventListener(webview::ChildBeforeNavigate, l);
    PageCaller from{u"https://ads.test/f", false};
    FireEvent(view, webview::ChildBeforeNavigate, {{u"URL", u"nuvaro://sso/x"}, {u"bFrameID", 2}}, &from);
    EXPECT_EQ(l->hr, S_OK);
    EXPECT_EQ(l->caller.frameUrl, u"https://ads.test/f");
    // The same event without a caller: the listener gets S_FALSE, so the caller of the previous
    // event has not lingered.
    FireEvent(view, webview::ChildBeforeNavigate, {{u"URL", u"https://a.test/x"}, {u"bFrameID", 2}});
    EXPECT_EQ(l->hr, S_FALSE);
    CComQIPtr<IKPEventSupporter>(view)->RemoveEventListener(l);

    // No sink: not implemented.
    view->SetJSHost(nullptr);
    EXPECT_EQ(CallFromPage(view, u"x", {}).hr, E_NOTIMPL);
}

// A listener that notes each bag and writes every answer key of the event.
class BagListener final : public DispatchBase<IKPEventListener>
{
public:
    // Holds a reference to each bag, so its values can be read after FireEvent has returned. A
    // null bag is noted too, as a null entry.
    std::vector<std::pair<UINT, CComPtr<INRData>>> seen;
    // A view of the element's event table, not a copy. Listen sets it before any event can arrive.
    std::span<const EventDef> table;
    STDMETHODIMP OnKPEvent(UINT id, IKPElement*, INRData* data) override
    {
        seen.emplace_back(id, CComPtr<INRData>(data));
        // An id outside the table or a null bag gets no answers, though the event has already been
        // noted. The value 1 is what the table test later expects back for each answer key.
        if (const EventDef* event = FindEvent(table, id); event && data)
            for (const char16_t* key : event->answers)
                data->PutIntW(key, 1);
        return S_OK;
    }
    STDMETHODIMP OnKPNameEvent(BSTR, IKPElement*, INRData*) override { return S_OK; }
};

// Subscribes one listener to each id in the element's own table, so a test can also show that
// nothing was fired.
void Listen(IKPElement* e, BagListener* l)
{
    CComQIPtr<IKPEventSupporter> events(e);
    l->table = EventsOf(e);
    for (const EventDef& event : l->table)
        events->AddEventListener(event.id, l);
}

// Builds a full bag with a value of the declared type for each key. Text values contain the key's
// name, so a mix-up between two text keys would show.
std::vector<BagEntry> SampleBag(const EventDef& event)
{
    std::vector<BagEntry> bag;
    for (const BagKey& k : event.keys) {
        switch (k.type) {
        case BagType::Text:
            bag.push_back({k.name, std::u16string(u"v:") + k.name});
            break;
        case BagType::Int:
            bag.push_back({k.name, -201});
            break;
        case BagType::Int64:
            // 1LL << 40 is 1099511627776, too large for 32 bits, so a value cut down on the way
            // would not compare equal. The negative sample for Int does the same for a lost sign.
            bag.push_back({k.name, 1LL << 40});
            break;
        case BagType::Bool:
            bag.push_back({k.name, true});
            break;
        }
    }
    return bag;
}

TEST_F(KPWeb, EachKindFiresItsOwnTableWithTypedBagsAndReadsTheAnswersBack)
{
    // The two smart pointers have different types, so both are cast to the common base to fit in
    // one list.
    for (IKPElement* e : {static_cast<IKPElement*>(legacy.p), static_cast<IKPElement*>(view.p)}) {
        auto table = EventsOf(e);
        SCOPED_TRACE(table.size());
        CComPtr<BagListener> listener(new BagListener);
        Listen(e, listener);
        std::set<UINT> ids;
        for (const EventDef& event : table) {
            SCOPED_TRACE(event.name);
            // insert reports false in second when the id was already in the set, which is how a
            // duplicate is caught.
            EXPECT_TRUE(ids.insert(event.id).second) << "ids are unique within a kind";
            // The size check after firing expects exactly one entry, so the bags of the previous
            // event have to go first.
            listener->seen.clear();
            EventAnswer a = FireEvent(e, event.id, SampleBag(event));
            ASSERT_EQ(a.hr, S_OK);
            ASSERT_EQ(listener->seen.size(), 1u);
            EXPECT_EQ(listener->seen[0].first, event.id);
            INRData* bag = listener->seen[0].second;
            for (const BagKey& k : event.keys) {
                LONGLONG n = 0;
                CComBSTR text;
                switch (k.type) {
                case BagType::Text:
                    EXPECT_EQ(bag->GetStringW(k.name, &text), S_OK);
                    EXPECT_EQ(BstrView(text), std::u16string(u"v:") + k.name);
                    EXPECT_EQ(bag->GetIntW(k.name, &n), E_FAIL) << "text stays text";
                    break;
                case BagType::Int:
                case BagType::Int64:
                    // Both integer types are read through the same 64-bit getter; only the
                    // expected value differs.
                    EXPECT_EQ(bag->GetIntW(k.name, &n), S_OK);
                    EXPECT_EQ(n, k.type == BagType::Int ? -201 : 1LL << 40);
                    break;
                case BagType::Bool: {
                    BOOL b = FALSE;
                    EXPECT_EQ(bag->GetBoolW(k.name, &b), S_OK);
                    EXPECT_TRUE(b);
                    break;
                }
                }
            }
            ASSERT_EQ(a.answers.size(), event.answers.size());
            for (const char16_t* key : event.answers)
                EXPECT_EQ(a.Get(key), 1) << core::ToUtf8(key);
        }
        CComQIPtr<IKPEventSupporter>(e)->RemoveEventListener(listener);
    }
    // Fixed counts, so adding or dropping an event has to be a deliberate change here as well.
    EXPECT_EQ(LegacyEvents().size(), 11u);
    EXPECT_EQ(WebviewEvents().size(), 25u);
}

TEST_F(KPWeb, TheTwoTablesGiveOneIdDifferentMeaningsAndTypes)
{
    // 66548: a crash on the legacy control, a start-up failure with a text code on the WebView2 element.
    const EventDef* crash = FindEvent(LegacyEvents(), legacy::Crash);
    const EventDef* init = FindEvent(WebviewEvents(), webview::InitFailed);
    ASSERT_TRUE(crash && init);
    // The same number stands for two events, so an id has meaning only together with the table of
    // the element it came from.
    EXPECT_EQ(crash->id, init->id);
    EXPECT_STREQ(crash->name, "Crash");
    auto typeOf = [](const EventDef* s, std::u16string_view key) {
        for (const BagKey& k : s->keys)
            if (key == k.name)
                return k.type;
        // A missing key is reported as a failure; the value returned after it only satisfies the
        // return type.
        ADD_FAILURE() << "no key";
        return BagType::Text;
    };
    EXPECT_EQ(typeOf(init, u"ErrCode"), BagType::Text);
    EXPECT_EQ(typeOf(FindEvent(WebviewEvents(), webview::NavigateError), u"ErrCode"), BagType::Int);
    EXPECT_EQ(typeOf(FindEvent(LegacyEvents(), legacy::BeforeNavigate), u"bMain"), BagType::Int);
    EXPECT_EQ(typeOf(FindEvent(WebviewEvents(), webview::BeforeNavigate), u"bMain"), BagType::Bool);

    // The driver refuses what the element would never send, and fires nothing.
    CComPtr<BagListener> listener(new BagListener);
    Listen(view, listener);
    // ErrCode is text for this event, so the number is refused. The next line is the same for
    // bMain, which is Bool here: an integer 1 is not taken as true.
    EXPECT_EQ(FireEvent(view, webview::InitFailed, {{u"ErrCode", -1}}).hr, E_INVALIDARG);
    EXPECT_EQ(FireEvent(view, webview::BeforeNavigate, {{u"bMain", 1}}).hr, E_INVALIDARG);
    EXPECT_EQ(FireEvent(view, webview::BeforeNavigate, {{u"Url", u"x"}}).hr, E_INVALIDARG);
    EXPECT_EQ(FireEvent(view, 66558, {}).hr, E_INVALIDARG);
    EXPECT_EQ(FireEvent(legacy, webview::BeforeNavigate + 100, {}).hr, E_INVALIDARG);
    // A frame is not a web element and has no event table to look in.
    EXPECT_EQ(FireEvent(frame, legacy::Crash, {}).hr, E_INVALIDARG);
    EXPECT_TRUE(listener->seen.empty());
    // Missing keys are allowed; a raw bag goes as it is.
    EXPECT_EQ(FireEvent(view, webview::Crash, {}).hr, S_OK);
    EXPECT_EQ(FireRawEvent(view, webview::Crash, nullptr).hr, S_OK);
    // The refused events left no trace, so these two are the empty bag and the null one.
    EXPECT_EQ(listener->seen.size(), 2u);
    CComQIPtr<IKPEventSupporter>(view)->RemoveEventListener(listener);
    // The plug-in download bag is passed on whole: any key rides along.
    EXPECT_EQ(FireEvent(legacy, legacy::PluginDownloadComplete, {{u"name", u"flash"}, {u"size", 3}}).hr,
              S_OK);
}

TEST_F(KPWeb, InjectedFailuresRunOutAfterTheirCount)
{
    // Arms the next two calls of this one operation with the given error; the third goes through.
    FailNext(view, FailOp::PutUrl, 2, E_ACCESSDENIED);
    EXPECT_EQ(view->put_url(CComBSTR(u"https://a.test/1")), E_ACCESSDENIED);
    EXPECT_EQ(view->put_url(CComBSTR(u"https://a.test/1")), E_ACCESSDENIED);
    EXPECT_EQ(view->put_url(CComBSTR(u"https://a.test/2")), S_OK);
    // A failed navigation is not recorded, so only the third URL is in the list.
    EXPECT_EQ(State(view).navigations, (std::vector<std::u16string>{u"https://a.test/2"}));

    // Without a count and a code, one call fails with E_FAIL.
    FailNext(view, FailOp::GetUrl);
    CComBSTR stale(u"stale");
    // Starts as a non-null pointer so that the check can see GetUrl clear it on failure. The
    // string still belongs to stale, so overwriting out leaks nothing.
    BSTR out = stale.m_str;
    EXPECT_EQ(view->GetUrl(&out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    auto urlOf = [](IKPWebkit3* web) {
        CComBSTR url;
        EXPECT_EQ(web->GetUrl(&url), S_OK);
        return std::u16string(BstrView(url));
    };
    EXPECT_EQ(urlOf(view), u"https://a.test/2");
    // The page moved on by itself; the next navigation forgets that.
    SetPageUrl(view, u"https://a.test/2#next");
    EXPECT_EQ(urlOf(view), u"https://a.test/2#next");
    view->put_url(CComBSTR(u"https://a.test/3"));
    EXPECT_EQ(urlOf(view), u"https://a.test/3");

    FailNext(legacy, FailOp::CallFunction);
    CComBSTR args[] = {CComBSTR(u"onPageShow"), CComBSTR(u"{\"code\":0}"), CComBSTR(u"0")};
    // Borrowed pointers; the CComBSTRs in args own the strings and must outlive both calls.
    BSTR raw[] = {args[0], args[1], args[2]};
    EXPECT_EQ(legacy->CallPageFunction(CComBSTR(u"Nuvaro_OnObserve"), 3, raw, nullptr), E_FAIL);
    EXPECT_EQ(legacy->CallPageFunction(CComBSTR(u"Nuvaro_OnObserve"), 3, raw, nullptr), S_OK);
    ASSERT_EQ(State(legacy).functionCalls.size(), 1u);
    EXPECT_EQ(State(legacy).functionCalls[0].name, u"Nuvaro_OnObserve");
    EXPECT_EQ(State(legacy).functionCalls[0].args,
              (std::vector<std::u16string>{u"onPageShow", u"{\"code\":0}", u"0"}));

    // Moving the control between frames: each move fails once, the retry works.
    auto other = Make<IKPFrame>(kp::kind::Frame());
    Attach(other, wnd);
    // Failures are armed on the child, though the call that fails is made on its parent. The two
    // operations are armed together and count down separately.
    FailNext(legacy, FailOp::RemoveChild);
    FailNext(legacy, FailOp::AddChild);
    EXPECT_EQ(frame->RemoveChild(legacy), E_FAIL);
    // The retry can work only because the failed removal left the control in the frame.
    EXPECT_EQ(frame->RemoveChild(legacy), S_OK);
    EXPECT_EQ(other->AddChild(legacy, 0), E_FAIL);
    EXPECT_EQ(other->AddChild(legacy, 0), S_OK);
    LONG n = 0;
    other->GetChildCount(&n);
    EXPECT_EQ(n, 1);
    // Other children are not affected.
    FailNext(legacy, FailOp::RemoveChild, 5);
    EXPECT_EQ(frame->RemoveChild(view), S_OK);
    // A count of 0 clears the five that are still pending; otherwise the removal below would fail.
    FailNext(legacy, FailOp::RemoveChild, 0);
    EXPECT_EQ(other->RemoveChild(legacy), S_OK);
}

TEST_F(KPWeb, TheHostWindowFollowsTheElementIntoAnotherWindow)
{
    HWND first = nullptr, now = nullptr, frameHwnd = nullptr;
    ASSERT_EQ(legacy->GetHwnd(&first), S_OK);
    frame->GetHwnd(&frameHwnd);
    // The control reports the window of the frame it sits in, which is what makes the handle
    // change when it moves.
    EXPECT_EQ(first, frameHwnd);
    auto full = Make<IKPFrame>(kp::kind::Wnd());
    full->SetSize(1024, 768);
    // The control has to leave its old parent before it joins the new one, the same two steps as
    // in the move back below.
    ASSERT_EQ(frame->RemoveChild(legacy), S_OK);
    ASSERT_EQ(full->AddChild(legacy, 0), S_OK);
    legacy->GetHwnd(&now);
    HWND fullHwnd = nullptr;
    full->GetHwnd(&fullHwnd);
    EXPECT_NE(now, first);
    EXPECT_EQ(now, fullHwnd);
    legacy->GetHostHwnd(&now);
    EXPECT_EQ(now, fullHwnd);
    full->RemoveChild(legacy);
    frame->AddChild(legacy, 0);
    legacy->GetHwnd(&now);
    // Back in the old frame, the control reports the very handle it started with.
    EXPECT_EQ(now, first);
    // The fixture destroys only its own window, so this one is destroyed here, after the control
    // has moved out of it.
    full->Destroy();
}

TEST_F(KPWeb, TheBrowserProcessAndTheSandboxSettingAreKnownAfterStart)
{
    // Starts at 1 so that the 0 expected before Start must have been written by the call.
    DWORD pid = 1;
    EXPECT_EQ(view->GetBrowserProcessId(&pid), S_OK);
    EXPECT_EQ(pid, 0u) << "no browser before Start";
    // Has to come before Start, which takes a copy of the setting for the browser it launches.
    view->SetDisableSandbox(TRUE);
    ASSERT_EQ(view->Start(), S_OK);
    view->GetBrowserProcessId(&pid);
    EXPECT_NE(pid, 0u);
    EXPECT_TRUE(State(view).sandboxDisabledAtStart);
    // A later change is the setting, not what the running browser took.
    view->SetDisableSandbox(FALSE);
    EXPECT_FALSE(State(view).sandboxDisabled);
    EXPECT_TRUE(State(view).sandboxDisabledAtStart);
    SetBrowserProcessId(view, 4321);
    view->GetBrowserProcessId(&pid);
    EXPECT_EQ(pid, 4321u);
    EXPECT_EQ(view->GetBrowserProcessId(nullptr), E_POINTER);
    // Giving the element another process id does not count as a start.
    EXPECT_EQ(State(view).starts, 1);
}

TEST_F(KPWeb, SettersKeepTheirStateAndRaiseNothing)
{
    // Subscribed to the control's whole table, so an event raised by any call below, navigation
    // and reloads included, would be caught.
    CComPtr<BagListener> listener(new BagListener);
    Listen(legacy, listener);
    legacy->SetLoadingImage(CComBSTR(u"platformres:Common\\loading.gif"));
    legacy->SetErrorText(CComBSTR(u"很抱歉，加载失败了"));
    legacy->SetLoadingTextColor(0xFF888888);
    legacy->ShowLoading(TRUE);
    legacy->ShowErrorPage();
    legacy->DisableContextMenu(TRUE);
    legacy->ExecuteMenuCommand(CComBSTR(u"Copy"));
    legacy->Navigate(CComBSTR(u"about:blank"));
    legacy->Reload();
    legacy->ReloadIgnoreCache();
    // A copy taken after all the calls; later changes to the control would not show in it.
    WebState s = State(legacy);
    EXPECT_EQ(s.loadingImage, u"platformres:Common\\loading.gif");
    EXPECT_EQ(s.errorText, u"很抱歉，加载失败了");
    EXPECT_EQ(s.loadingTextColor, 0xFF888888u);
    EXPECT_TRUE(s.loadingShown);
    EXPECT_EQ(s.errorPagesShown, 1);
    EXPECT_TRUE(s.contextMenuDisabled);
    EXPECT_EQ(s.menuCommands, (std::vector<std::u16string>{u"Copy"}));
    EXPECT_EQ(s.url, u"about:blank");
    EXPECT_EQ(s.reloads, 1);
    EXPECT_EQ(s.reloadsIgnoringCache, 1);
    EXPECT_EQ(kp::inspect::Describe(legacy).url, u"about:blank");
    EXPECT_TRUE(listener->seen.empty());
    CComQIPtr<IKPEventSupporter>(legacy)->RemoveEventListener(listener);

    // Creation properties come with the placement.
    auto placed = Make<IKPWebControl>(kp::kind::WebControl());
    // Creation properties travel as a bag within a bag: the inner one sits under the key
    // "properties" of the bag passed on attaching.
    auto inner = core::NewNRData();
    inner->PutStringW(u"UA", u" Nuvaro/9/2");
    inner->PutIntW(u"windowless", 1);
    inner->PutIntW(u"blendnone", 0);
    auto outer = core::NewNRData();
    outer->PutDataW(u"properties", inner);
    Attach(placed, frame, outer);
    // The leading space is kept; the text is not trimmed.
    EXPECT_EQ(State(placed).userAgent, u" Nuvaro/9/2");
    // A property that was not given reads as empty.
    EXPECT_EQ(State(placed).cachePath, u"");
    EXPECT_EQ(State(placed).windowless, 1);
    EXPECT_EQ(State(placed).blendNone, 0);
    // This control was attached without properties: -1 means not given, which stays distinct from
    // an explicit 0 such as blendnone above.
    EXPECT_EQ(State(legacy).windowless, -1);

    view->SetOption301(TRUE);
    view->SetZoomFactor(1.5);
    view->SetPreloadCache(nullptr, 1);
    EXPECT_TRUE(State(view).option301);
    EXPECT_EQ(State(view).zoomFactor, 1.5);
    EXPECT_EQ(State(view).preloadCacheMode, 1);
    // NaN is refused with an error, unlike the 1.5 set above.
    EXPECT_EQ(view->SetZoomFactor(std::nan("")), E_INVALIDARG);
    // The window switch of the same name stays the window's.
    CComQIPtr<IKPWnd>(wnd)->SetOption301(TRUE);
    EXPECT_EQ(kp::inspect::Describe(wnd).options["Option301"], 1);
}

} // namespace
