/*
 * Checks calls by dispatch id and the delivery of events through connection points. CCalc and
 * CRecordingSink each supply a static table that ties an id and a name to a member function;
 * Invoke finds the id there, converts the VARIANT arguments and calls the member. CSource fires id
 * 7 to the sinks advised on its connection point, and CRecordingSink stores what arrives. A sink
 * gets events only between Advise and Unadvise, and the cookie from Advise is what ends the
 * connection.
 */
#include "com/Dispatch.h"
#include "com/ComObject.h"
#include "com/ConnectionPoint.h"
#include "com/DispEventSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ICalc : IDispatch
{
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    virtual HRESULT Join(BSTR a, BSTR b) = 0;
};
KH_DECLARE_IID(ICalc, "{0D7E2F10-4A5B-4C3D-8E9F-102132435465}");

namespace {

class CCalc : public com::CComObjectRoot, public com::CDispatchImpl<CCalc, ICalc>
{
public:
    // Called through Invoke, sum is not among the caller's arguments: two are passed, and the
    // value written here comes back in the result VARIANT.
    HRESULT Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a * 100 + b; // order-sensitive on purpose
        return S_OK;
    }
    HRESULT Join(BSTR a, BSTR b) override
    {
        // Copies the text, so joined stays valid after the caller frees its strings.
        joined = std::u16string(BstrView(a)) + u"|" + std::u16string(BstrView(b));
        return S_OK;
    }
    // The first call gives S_OK and later ones S_FALSE, which lets a test see that Invoke passes
    // on the member's own success code.
    HRESULT Clear()
    {
        ++clears;
        return clears > 1 ? S_FALSE : S_OK;
    }
    // Returns nothing, so Invoke has to supply S_OK itself.
    void Touch() { ++touches; }
    static const com::DispTable<CCalc>& DispatchTable()
    {
        // A function static, built once and shared by all CCalc objects. The ids here are the ones
        // the tests pass to Invoke, and the names are what GetIDsOfNames looks up.
        static const com::DispTable<CCalc> table{{1, u"Add", &CCalc::Add},
                                                 {2, u"Join", &CCalc::Join},
                                                 {3, u"Clear", &CCalc::Clear},
                                                 {4, u"Touch", &CCalc::Touch}};
        return table;
    }
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        // IDispatch is answered with the ICalc pointer, because ICalc derives from it and one base
        // serves both ids.
        return com::QueryFromTable(
            riid, ppv,
            {{IidOf<ICalc>(), static_cast<ICalc*>(this)}, {IidOf<IDispatch>(), static_cast<ICalc*>(this)}});
    }
    std::u16string joined;
    int clears = 0;
    int touches = 0;
};

TEST(Dispatch, NamesMapToDispidsWithoutRegardToCase)
{
    com::CComObject<CCalc>* calc = nullptr;
    ASSERT_EQ(com::CComObject<CCalc>::CreateInstance(&calc), S_OK);
    CComPtr<ICalc> keep(calc);
    // LPOLESTR is a pointer to writable text, so the names are kept in strings and passed by
    // data(), not as literals.
    std::u16string name = u"jOiN";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(calc->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2);
    std::u16string unknown = u"Nope";
    names[0] = unknown.data();
    EXPECT_EQ(calc->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // The failed lookup overwrites the 2 left from the first one, so a caller that ignores the
    // error does not call Join by mistake.
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST(Dispatch, InvokeReadsArgumentsInReverseOrderAndConverts)
{
    com::CComObject<CCalc>* calc = nullptr;
    ASSERT_EQ(com::CComObject<CCalc>::CreateInstance(&calc), S_OK);
    CComPtr<ICalc> keep(calc);

    // Add(3, "4") with the retval: rgvarg holds the last argument first.
    VARIANT args[2];
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(u"4");
    // Add takes two LONGs, so the VT_I2 3 and the text "4" are both converted. The sum is 3 * 100
    // + 4 = 304; with the arguments swapped it would be 403.
    args[1].vt = VT_I2;
    args[1].iVal = 3;
    DISPPARAMS params{args, nullptr, 2, 0};
    CComVariant result;
    EXPECT_EQ(calc->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 304);

    CComVariant a(u"first"), b(u"second");
    // Plain VARIANT copies that share their strings with a and b. b comes first because it is the
    // last argument.
    VARIANT joinArgs[2] = {b, a};
    DISPPARAMS joinParams{joinArgs, nullptr, 2, 0};
    EXPECT_EQ(calc->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &joinParams, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(calc->joined, u"first|second");
    // A raw VARIANT has no destructor, so the string from SysAllocString is freed by hand.
    // joinArgs needs no such call, since a and b free their own text.
    VariantClear(&args[0]);
}

TEST(Dispatch, InvokeRejectsWrongCallsWithDispatchErrors)
{
    com::CComObject<CCalc>* calc = nullptr;
    ASSERT_EQ(com::CComObject<CCalc>::CreateInstance(&calc), S_OK);
    CComPtr<ICalc> keep(calc);
    VARIANT one;
    one.vt = VT_I4;
    one.lVal = 1;
    // One argument for Join, which takes two. The same parameters go to id 9 below, where the
    // unknown id is the error reported.
    DISPPARAMS tooFew{&one, nullptr, 1, 0};
    EXPECT_EQ(calc->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &tooFew, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(calc->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &tooFew, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);

    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = 1;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocString(u"not a number");
    DISPPARAMS bad{args, nullptr, 2, 0};
    // Starts at a value that is no valid index, so the test can tell that Invoke wrote to it.
    UINT argErr = 99;
    CComVariant result;
    EXPECT_EQ(calc->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &bad, &result, nullptr, &argErr),
              DISP_E_TYPEMISMATCH);
    // args[1] holds the first parameter, a, because the order is reversed. The number in args[0]
    // converts without trouble.
    EXPECT_EQ(argErr, 1u); // index into rgvarg
    VariantClear(&args[1]);
}

TEST(Dispatch, MembersWithoutParametersTakeNoArguments)
{
    com::CComObject<CCalc>* calc = nullptr;
    ASSERT_EQ(com::CComObject<CCalc>::CreateInstance(&calc), S_OK);
    CComPtr<ICalc> keep(calc);
    // No DISPPARAMS at all, and an empty one, both mean no arguments; the member's own result comes back.
    EXPECT_EQ(calc->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), S_OK);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(calc->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);
    EXPECT_EQ(calc->Invoke(4, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);

    VARIANT one;
    one.vt = VT_I4;
    one.lVal = 1;
    DISPPARAMS extra{&one, nullptr, 1, 0};
    // Both calls are refused before the member runs, so the counts below stay at 2 for Clear and 1
    // for Touch.
    for (DISPID id : {3, 4})
        EXPECT_EQ(calc->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &extra, nullptr, nullptr, nullptr),
                  DISP_E_BADPARAMCOUNT)
            << id;
    EXPECT_EQ(calc->clears, 2);
    EXPECT_EQ(calc->touches, 1);
}

// ---- connection points and sinks ----

const IID DIID_ITestEvents = com::MakeGuid("{8A1B2C3D-0000-4000-8000-00000000AA01}");
// The event interfaces a CSource offers. Asking it for a connection point with another id gives
// CONNECT_E_NOCONNECTION.
const IID* const kTestPoints[] = {&DIID_ITestEvents};

class CSource : public com::CComObjectRoot, public com::CConnectionPointContainerImpl
{
public:
    CSource() : CConnectionPointContainerImpl(kTestPoints) {}
    HRESULT _InternalQueryInterface(REFIID riid, void** ppv)
    {
        return com::QueryFromTable(
            riid, ppv, {{IidOf<IConnectionPointContainer>(), static_cast<IConnectionPointContainer*>(this)}});
    }
    // Sends the value as the one argument of event 7, the id that CRecordingSink maps to OnValue.
    // The result is S_OK with no sink advised too.
    HRESULT Fire(LONG value)
    {
        CComVariant v(value);
        return ConnectionPointOf(DIID_ITestEvents)->FireDispatch(7, {v});
    }
};

// The sinks are locals of the tests and their AddRef returns a constant 1, so a connection does
// not keep one alive. End the connection before the sink goes out of scope if the source may still
// fire.
class CRecordingSink : public com::CDispEventSink<CRecordingSink>
{
public:
    CRecordingSink() : CDispEventSink(DIID_ITestEvents) {}
    static const com::DispTable<CRecordingSink>& SinkTable()
    {
        // Id 8 names its argument type outright. VARIANT_BOOL is an integer type in C++, and a
        // VT_BOOL argument has to arrive as VARIANT_TRUE, which is -1, and not as the number 1.
        static const com::DispTable<CRecordingSink> table{{7, u"OnValue", &CRecordingSink::OnValue},
                                                          {8, u"OnFlag", &CRecordingSink::OnFlag, {VT_BOOL}}};
        return table;
    }
    void OnValue(LONG v)
    {
        // Stores the value before running the hook, because the hook may end the connection or
        // release the source.
        values.push_back(v);
        if (onValue)
            onValue();
    }
    void OnFlag(VARIANT_BOOL b) { flags.push_back(b); }
    std::vector<LONG> values;
    std::vector<VARIANT_BOOL> flags;
    // Empty unless a test sets it. It runs inside the event call, which lets a test change
    // connections while a firing is under way.
    std::function<void()> onValue;
};

TEST(ConnectionPoint, CookiesAdviseAndUnadvise)
{
    com::CComObject<CSource>* source = nullptr;
    ASSERT_EQ(com::CComObject<CSource>::CreateInstance(&source), S_OK);
    CComPtr<IConnectionPointContainer> container(source);
    CComPtr<IConnectionPoint> cp;
    EXPECT_EQ(container->FindConnectionPoint(IidOf<IDispatch>(), &cp), CONNECT_E_NOCONNECTION);
    ASSERT_EQ(container->FindConnectionPoint(DIID_ITestEvents, &cp), S_OK);

    CRecordingSink a, b;
    DWORD ca = 0, cb = 0;
    EXPECT_EQ(cp->Advise(a.SinkDispatch(), &ca), S_OK);
    EXPECT_EQ(cp->Advise(b.SinkDispatch(), &cb), S_OK);
    // Cookies are nonzero and differ between connections. Zero is what a failed Advise leaves, as
    // the check on failed shows.
    EXPECT_NE(ca, 0u);
    EXPECT_NE(ca, cb);
    DWORD failed = 5;
    EXPECT_EQ(cp->Advise(nullptr, &failed), E_POINTER);
    EXPECT_EQ(failed, 0u);
    EXPECT_EQ(source->Fire(5), S_OK);
    EXPECT_EQ(a.values, std::vector<LONG>{5});
    EXPECT_EQ(b.values, std::vector<LONG>{5});
    EXPECT_EQ(cp->Unadvise(ca), S_OK);
    // A cookie is good for one Unadvise. Using it again reports that there is no such connection.
    EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
    // Only b is still connected, so 6 reaches b while a keeps its single 5.
    source->Fire(6);
    EXPECT_EQ(a.values, std::vector<LONG>{5});
    EXPECT_EQ(b.values, (std::vector<LONG>{5, 6}));
    cp->Unadvise(cb);
    EXPECT_EQ(source->Fire(1), S_OK); // no sink: S_OK
}

TEST(ConnectionPoint, FiringSurvivesASinkThatUnadvisesAndReleasesTheSource)
{
    com::CComObject<CSource>* source = nullptr;
    ASSERT_EQ(com::CComObject<CSource>::CreateInstance(&source), S_OK);
    CComPtr<IConnectionPointContainer> container(source);
    CRecordingSink first, second;
    ASSERT_EQ(first.DispEventAdvise(container), S_OK);
    ASSERT_EQ(second.DispEventAdvise(container), S_OK);
    // Runs from OnValue while Fire is still on the stack. Once container is released, no pointer
    // in this test keeps the source alive, so source must not be used after Fire returns.
    first.onValue = [&] {
        // The first sink drops both connections and the last outside reference.
        first.DispEventUnadvise(container);
        // Needs container, so it has to come before the Release that empties it.
        second.DispEventUnadvise(container);
        container.Release();
    };
    // The source dies when the firing lets go of it (AddressSanitizer watches the rest).
    source->Fire(3);
    // The second sink was in the copy taken before the first handler ran.
    EXPECT_EQ(second.values, std::vector<LONG>{3});
    // Checks that an unadvise made from inside the handler still resets the sink's own record of
    // the connection.
    EXPECT_FALSE(first.IsAdvised());
}

TEST(ConnectionPoint, EnumeratorsWalkACopyAndClonesKeepTheirPlace)
{
    com::CComObject<CSource>* source = nullptr;
    ASSERT_EQ(com::CComObject<CSource>::CreateInstance(&source), S_OK);
    CComPtr<IConnectionPointContainer> container(source);
    CComPtr<IConnectionPoint> cp;
    ASSERT_EQ(container->FindConnectionPoint(DIID_ITestEvents, &cp), S_OK);
    CRecordingSink a, b;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(cp->Advise(a.SinkDispatch(), &ca), S_OK);
    ASSERT_EQ(cp->Advise(b.SinkDispatch(), &cb), S_OK);

    CComPtr<IEnumConnections> conns;
    ASSERT_EQ(cp->EnumConnections(&conns), S_OK);
    // Taken before the unadvise: the enumerator still holds both.
    cp->Unadvise(cb);
    CONNECTDATA got[3];
    ULONG fetched = 9;
    // The fetched count may be left out only when one item is asked for. This refused call does
    // not move the position: the next one still gets the first connection.
    EXPECT_EQ(conns->Next(3, got, nullptr), E_POINTER);
    EXPECT_EQ(conns->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].dwCookie, ca);
    // Next gives out pUnk with a reference that the caller has to release, here and after the
    // later calls.
    got[0].pUnk->Release();
    CComPtr<IEnumConnections> clone;
    // Made after one item was read, so the clone starts at the second. Later calls on conns do not
    // move it.
    ASSERT_EQ(conns->Clone(&clone), S_OK);
    // Three are asked for and one is left, so the result is S_FALSE with fetched at 1. Only got[0]
    // was filled by this call.
    EXPECT_EQ(conns->Next(3, got, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(got[0].dwCookie, cb);
    EXPECT_EQ(got[0].pUnk, static_cast<IUnknown*>(b.SinkDispatch()));
    got[0].pUnk->Release();
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK); // the clone resumes where it was made
    EXPECT_EQ(got[0].dwCookie, cb);
    got[0].pUnk->Release();
    // The clone has read its last item, so it cannot skip one more. After Reset, Skip(2) passes
    // exactly the two entries and succeeds, and Next then finds nothing.
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    EXPECT_EQ(clone->Reset(), S_OK);
    EXPECT_EQ(clone->Skip(2), S_OK);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    cp->Unadvise(ca);

    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(points->Next(1, &point, &fetched), S_OK);
    // The enumerator gives out the same object that FindConnectionPoint returned, not a new one.
    EXPECT_EQ(point, cp.Get());
    point->Release();
    EXPECT_EQ(points->Next(1, &point, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST(ConnectionPoint, AdviseHelpersNeedAContainerWithThePoint)
{
    com::CComObject<CSource>* source = nullptr;
    ASSERT_EQ(com::CComObject<CSource>::CreateInstance(&source), S_OK);
    CComPtr<IConnectionPointContainer> container(source);
    CRecordingSink sink;
    DWORD cookie = 0;
    // The helpers tell three failures apart: a null object is E_INVALIDARG, an object that is no
    // container (here a sink) is E_NOINTERFACE, and a container without the wanted point is
    // CONNECT_E_NOCONNECTION.
    EXPECT_EQ(com::AtlAdvise(nullptr, sink.SinkDispatch(), DIID_ITestEvents, &cookie), E_INVALIDARG);
    EXPECT_EQ(com::AtlUnadvise(nullptr, DIID_ITestEvents, 1), E_INVALIDARG);
    EXPECT_EQ(com::AtlAdvise(sink.SinkDispatch(), sink.SinkDispatch(), DIID_ITestEvents, &cookie),
              E_NOINTERFACE);
    EXPECT_EQ(com::AtlAdvise(container, sink.SinkDispatch(), IidOf<IDispatch>(), &cookie),
              CONNECT_E_NOCONNECTION);
    ASSERT_EQ(com::AtlAdvise(container, sink.SinkDispatch(), DIID_ITestEvents, &cookie), S_OK);
    source->Fire(4);
    EXPECT_EQ(sink.values, std::vector<LONG>{4});
    EXPECT_EQ(com::AtlUnadvise(container, DIID_ITestEvents, cookie), S_OK);
    EXPECT_EQ(com::AtlUnadvise(container, DIID_ITestEvents, cookie), CONNECT_E_NOCONNECTION);
}

TEST(DispEventSink, QueryRulesCookieAndIgnoredEvents)
{
    CRecordingSink sink;
    void* p = nullptr;
    EXPECT_EQ(sink.SinkDispatch()->QueryInterface(IID_NULL, &p), E_NOINTERFACE);
    // A sink answers to the id of its event interface with its dispatch pointer, as events arrive
    // through Invoke.
    EXPECT_EQ(sink.SinkDispatch()->QueryInterface(DIID_ITestEvents, &p), S_OK);
    EXPECT_EQ(p, sink.SinkDispatch());
    EXPECT_EQ(sink.SinkDispatch()->QueryInterface(IidOf<IDispatch>(), nullptr), E_POINTER);
    EXPECT_EQ(sink.SinkDispatch()->AddRef(), 1u);
    EXPECT_EQ(sink.m_dwEventCookie, com::kSinkNotAdvised);

    // An event the table does not know is accepted; VT_I4 1 reaches a VT_BOOL handler as VARIANT_TRUE.
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = 1;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // CCalc answers an unknown id with DISP_E_MEMBERNOTFOUND. A sink returns S_OK, since a source
    // may fire events that a sink does not handle.
    EXPECT_EQ(
        sink.SinkDispatch()->Invoke(42, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(
        sink.SinkDispatch()->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
        S_OK);
    EXPECT_EQ(sink.flags, std::vector<VARIANT_BOOL>{VARIANT_TRUE});
    // The failed call leaves the cookie at its "not advised" mark.
    EXPECT_EQ(sink.DispEventUnadvise(nullptr), E_INVALIDARG);
    EXPECT_EQ(sink.m_dwEventCookie, com::kSinkNotAdvised);
}

} // namespace
