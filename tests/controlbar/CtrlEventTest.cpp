// The media-control sinks: every dispid of each sink map reaches its handler
// with its arguments in order, unmapped events are taken silently, and
// ICtrlEventImpl advises the sink of its player type on a fresh control.
#include "HostShell/HostShellControl.h"
#include "com/Bstr.h"
#include "controlbar/ICtrlEventImpl.h"
#include "controlbar/MediaCtrlCalls.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "support/Variants.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <vector>

namespace {

// Numeric arguments are widened to double, which holds a 32-bit integer exactly, so UINT, LONG,
// VARIANT_BOOL and float share one format: 300 gives "300" and 0.25 gives "0.25".
std::u16string Num(double v)
{
    return fmt::format(u"{}", v);
}

// A null BSTR is spelled out, so a lost string argument shows up in the recorded line and is not
// mistaken for an empty one.
std::u16string Text(BSTR b)
{
    return b ? std::u16string(BstrView(b)) : u"null";
}

// Turns a variant argument into comparable text. A null pointer and an empty variant get words of
// their own; other types go through the Automation conversion to a string, so an I4 of 5 reads
// "5".
std::u16string Describe(VARIANT* p)
{
    if (!p)
        return u"null";
    // Tested before the conversion, because VariantChangeType turns VT_EMPTY into an empty string
    // and the two cases would then look alike.
    if (p->vt == VT_EMPTY)
        return u"empty";
    CComVariant copy(*p);
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &copy, 0, VT_BSTR)))
        return u"?";
    // The characters are copied out before VariantClear frees the BSTR they are read from.
    std::u16string out = Text(text.bstrVal);
    VariantClear(&text);
    return out;
}

// Owns both sinks; one body per handler name answers both, as owners of both do.
class CRecordingOwner : public ICtrlEventImpl
{
public:
    // One line for each handler call, in order of arrival. Both sinks write here, so the order of
    // calls across the two can be checked as well.
    std::vector<std::u16string> calls;

    // Formats a call as name(arg,arg): Value with 7, 300 and 0.25 becomes "Value(7,300,0.25)", and
    // a handler without arguments gives "Layout()". The expected texts in the event table must
    // follow this form exactly.
    void Rec(std::u16string name, std::initializer_list<std::u16string> args = {})
    {
        std::u16string line = name + u"(";
        bool first = true;
        for (const auto& a : args) {
            line += (first ? u"" : u",") + a;
            first = false;
        }
        calls.push_back(line + u")");
    }

    void OnEnableChanged(UINT a, LONG b) override { Rec(u"Enable", {Num(a), Num(b)}); }
    void OnCheckChanged(UINT a, LONG b) override { Rec(u"Check", {Num(a), Num(b)}); }
    void OnTextChanged(UINT a, BSTR b) override { Rec(u"Text", {Num(a), Text(b)}); }
    void OnValueChanged(UINT a, LONG b, double c) override { Rec(u"Value", {Num(a), Num(b), Num(c)}); }
    void OnVisibilityChanged(UINT a, LONG b) override { Rec(u"Visibility", {Num(a), Num(b)}); }
    void OnCtrlEvent6(UINT a, UINT b, BSTR c) override { Rec(u"E6", {Num(a), Num(b), Text(c)}); }
    void OnShowCtrlBar(UINT a) override { Rec(u"ShowCtrlBar", {Num(a)}); }
    void OnFullScreenChanged(LONG a) override { Rec(u"FullScreen", {Num(a)}); }
    void OnCtrlEvent11(LONG a) override { Rec(u"E11", {Num(a)}); }
    void OnLayoutChanged() override { Rec(u"Layout"); }
    void OnCtrlEvent20(BSTR a) override { Rec(u"E20", {Text(a)}); }
    // The third argument can hold any variant type, so it is recorded by its converted text and
    // not by its type.
    void OnCommandNotify(UINT a, LONG b, VARIANT* c) override
    {
        Rec(u"Command", {Num(a), Num(b), Describe(c)});
    }
    void OnCtrlEvent23(LONG a) override { Rec(u"E23", {Num(a)}); }
    void OnCtrlEvent25(UINT a, LONG b) override { Rec(u"E25", {Num(a), Num(b)}); }
    void OnCtrlEvent26(UINT a, LONG b) override { Rec(u"E26", {Num(a), Num(b)}); }
    void OnShowTips(LONG a, VARIANT* b, VARIANT* c, VARIANT* d) override
    {
        Rec(u"Tips", {Num(a), Describe(b), Describe(c), Describe(d)});
    }
    void OnCtrlEvent29(LONG a) override { Rec(u"E29", {Num(a)}); }
    void OnCtrlEvent30(LONG a) override { Rec(u"E30", {Num(a)}); }
    void OnCtrlEvent32(LONG a) override { Rec(u"E32", {Num(a)}); }
    void OnCtrlEvent33(double a, double b) override { Rec(u"E33", {Num(a), Num(b)}); }
    void OnCtrlEvent34() override { Rec(u"E34"); }
    void OnCtrlEvent35(UINT a) override { Rec(u"E35", {Num(a)}); }
    void OnCtrlEvent36() override { Rec(u"E36"); }
    void OnCtrlEvent37(LONG a, double b, double c) override { Rec(u"E37", {Num(a), Num(b), Num(c)}); }
    void OnNuvaroPlayerStartPlaySession(BSTR a) override { Rec(u"StartPlaySession", {Text(a)}); }
    void OnCtrlEvent14(BSTR a) override { Rec(u"E14", {Text(a)}); }
    void OnNuvaroPlayerGetVInfo(BSTR a) override { Rec(u"GetVInfo", {Text(a)}); }
    void OnCtrlEvent18() override { Rec(u"E18"); }
    void OnCtrlEvent19(LONG a) override { Rec(u"E19", {Num(a)}); }
    // Only the presence of the object is recorded, since a pointer value would differ from run to
    // run.
    void OnCtrlEvent16(IDispatch* a, LONG b) override { Rec(u"E16", {a ? u"disp" : u"null", Num(b)}); }
    void OnNuvaroPlayerStatus(LONG a) override { Rec(u"Status", {Num(a)}); }
    void OnCtrlEvent38() override { Rec(u"E38"); }
    void OnCtrlEvent39(UINT a) override { Rec(u"E39", {Num(a)}); }
    void OnCtrlEvent40() override { Rec(u"E40"); }
    // The two overloads answer dispid 41 of different sinks, this one for the main control and the
    // one without arguments for the cinema. They share the name E41, so the recorded argument list
    // tells which of them ran.
    void OnCtrlEvent41(LONG a, BSTR b) override { Rec(u"E41", {Num(a), Text(b)}); }
    void OnCtrlEvent41() override { Rec(u"E41"); }
    void OnCtrlEvent42() override { Rec(u"E42"); }
    void OnCtrlEvent43(BSTR a, BSTR b, LONG c) override { Rec(u"E43", {Text(a), Text(b), Num(c)}); }
    void OnSuperResolutionDisabled() override { Rec(u"SrDisabled"); }
    // VARIANT_TRUE is -1, so a true flag is recorded as "-1" and not as "1".
    void OnSuperResolutionChanged(BSTR a, VARIANT_BOOL b) override { Rec(u"SrChanged", {Text(a), Num(b)}); }
    void OnCtrlEvent46(LONG a) override { Rec(u"E46", {Num(a)}); }
    void OnCtrlEvent47(BSTR a) override { Rec(u"E47", {Text(a)}); }
    void OnCtrlEvent48(LONG a, BSTR b) override { Rec(u"E48", {Num(a), Text(b)}); }
    // The float is widened to double before printing. Use values that are exact in binary, such as
    // 0.5; 0.1f would print with extra digits.
    void OnCtrlEvent49(float a) override { Rec(u"E49", {Num(a)}); }
};

// Short names: the event table below is read one row a case.
constexpr auto UI4 = khtest::VariantUI4;
constexpr auto I4 = khtest::VariantI4;
constexpr auto R8 = khtest::VariantR8;
constexpr auto R4 = khtest::VariantR4;
constexpr auto Bool = khtest::VariantBool;
CComVariant Str(const char16_t* s)
{
    return CComVariant(std::u16string_view(s));
}

// Arguments in natural order; they are handed over last first, as a source fires them.
HRESULT Fire(IDispatch* sink, DISPID dispid, std::vector<CComVariant> args)
{
    // This copies the plain VARIANT part of each argument without duplicating strings. The args
    // vector still owns them and lives until the function returns, so the copies must not be
    // cleared here. For dispid 4 the array holds 0.25, 300, 7.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params;
    // An event without arguments is passed as a null array with a count of zero.
    params.rgvarg = reversed.empty() ? nullptr : reversed.data();
    params.cArgs = UINT(reversed.size());
    // No result, exception or argument-error slot is supplied, so the HRESULT is all that a test
    // can learn from the call itself.
    return sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// One event to fire and what must come of it. The same row serves both sinks: the main one has to
// record the expected text, the cinema one only when the flag is set.
struct EventCase
{
    DISPID dispid;
    std::vector<CComVariant> args;
    std::u16string expected;
    bool cinema; // in the cinema control's map as well
};

// Holds a row for each of the 43 dispids in the main map. Sixteen rows are flagged for the cinema;
// its seventeenth dispid is 41, left unflagged because the cinema's version takes no arguments and
// has a test of its own.
std::vector<EventCase> MainEvents()
{
    return {
        {1, {UI4(10012), I4(1)}, u"Enable(10012,1)", true},
        {2, {UI4(11257), I4(0)}, u"Check(11257,0)", true},
        {3, {UI4(1113), Str(u"标题")}, u"Text(1113,标题)", true},
        {4, {UI4(7), I4(300), R8(0.25)}, u"Value(7,300,0.25)", true},
        {5, {UI4(11251), I4(0)}, u"Visibility(11251,0)", true},
        {6, {UI4(1), UI4(2), Str(u"six")}, u"E6(1,2,six)", false},
        {7, {UI4(3)}, u"ShowCtrlBar(3)", true},
        {8, {I4(1)}, u"FullScreen(1)", true},
        {11, {I4(-11)}, u"E11(-11)", false},
        {12, {}, u"Layout()", true},
        {20, {Str(u"twenty")}, u"E20(twenty)", false},
        {22, {UI4(12000), I4(1), Str(u"v")}, u"Command(12000,1,v)", true},
        {23, {I4(23)}, u"E23(23)", true},
        {25, {UI4(25), I4(-1)}, u"E25(25,-1)", false},
        {26, {UI4(26), I4(2)}, u"E26(26,2)", false},
        {27, {I4(2), Str(u"tip"), I4(5), CComVariant()}, u"Tips(2,tip,5,empty)", true},
        {29, {I4(29)}, u"E29(29)", false},
        {30, {I4(30)}, u"E30(30)", false},
        {32, {I4(32)}, u"E32(32)", false},
        {33, {R8(1.5), R8(-2)}, u"E33(1.5,-2)", false},
        {34, {}, u"E34()", false},
        {35, {UI4(35)}, u"E35(35)", false},
        {36, {}, u"E36()", false},
        {37, {I4(37), R8(0.5), R8(3)}, u"E37(37,0.5,3)", false},
        {13, {Str(u"play-1")}, u"StartPlaySession(play-1)", true},
        {14, {Str(u"fourteen")}, u"E14(fourteen)", false},
        {15, {Str(u"v1")}, u"GetVInfo(v1)", true},
        {18, {}, u"E18()", false},
        {19, {I4(19)}, u"E19(19)", false},
        {16, {CComVariant(static_cast<IDispatch*>(nullptr)), I4(16)}, u"E16(null,16)", false},
        {17, {I4(3)}, u"Status(3)", true},
        {38, {}, u"E38()", false},
        {39, {UI4(39)}, u"E39(39)", false},
        {40, {}, u"E40()", false},
        {41, {I4(41), Str(u"forty-one")}, u"E41(41,forty-one)", false},
        {42, {}, u"E42()", false},
        {43, {Str(u"a"), Str(u"b"), I4(43)}, u"E43(a,b,43)", false},
        {44, {}, u"SrDisabled()", true},
        {45, {Str(u"sr"), Bool(true)}, u"SrChanged(sr,-1)", true},
        {46, {I4(46)}, u"E46(46)", false},
        {47, {Str(u"forty-seven")}, u"E47(forty-seven)", false},
        {48, {I4(48), Str(u"x")}, u"E48(48,x)", false},
        {49, {R4(0.5f)}, u"E49(0.5)", false},
    };
}

// The owner contains two sinks, each with its own dispatch object. The cast picks the base whose
// map will read the event.
IDispatch* MainSink(CRecordingOwner& owner)
{
    return static_cast<CCtrlEvent&>(owner).SinkDispatch();
}
IDispatch* CinemaSink(CRecordingOwner& owner)
{
    return static_cast<CKinohallCtrlEvent&>(owner).SinkDispatch();
}

TEST(CtrlEventSinks, EveryMappedDispidReachesItsHandlerWithItsArguments)
{
    std::vector<EventCase> cases = MainEvents();
    // The three counts tie the table to the sink maps. An entry added to a map fails here until
    // the table has a row for it.
    ASSERT_EQ(43u, cases.size());
    ASSERT_EQ(43u, CCtrlEvent::SinkTable().Entries().size());
    ASSERT_EQ(17u, CKinohallCtrlEvent::SinkTable().Entries().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dispid);
        // A fresh owner for each row keeps earlier calls out of the list, so the first entry
        // belongs to this event.
        CRecordingOwner owner;
        EXPECT_EQ(S_OK, Fire(MainSink(owner), c.dispid, c.args));
        // Stops the test when nothing was recorded, since the next line reads the first element.
        ASSERT_EQ(1u, owner.calls.size());
        EXPECT_EQ(c.expected, owner.calls[0]);

        // The cinema's map holds the same handlers for its 17 dispids (41 aside) and ignores the rest.
        CRecordingOwner cinema;
        // This row carries two arguments, which the cinema's handler without parameters refuses
        // with DISP_E_BADPARAMCOUNT, so the S_OK expected below would not hold.
        if (c.dispid == 41)
            continue;
        EXPECT_EQ(S_OK, Fire(CinemaSink(cinema), c.dispid, c.args));
        // Either the same line as on the main control or no call at all. An ignored event still
        // answers S_OK, so the return value alone would not tell the two apart.
        EXPECT_EQ(c.cinema ? std::vector<std::u16string>{c.expected} : std::vector<std::u16string>{},
                  cinema.calls);
    }
}

TEST(CtrlEventSinks, Dispid41CarriesArgumentsOnlyOnTheMainControl)
{
    CRecordingOwner owner;
    // Both events go to one owner, so the list below also shows that each sink picked its own
    // overload.
    EXPECT_EQ(S_OK, Fire(CinemaSink(owner), 41, {}));
    EXPECT_EQ(S_OK, Fire(MainSink(owner), 41, {I4(2), Str(u"t")}));
    EXPECT_EQ((std::vector<std::u16string>{u"E41()", u"E41(2,t)"}), owner.calls);
    // Each map is read against its own interface: the other's argument list does not fit.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Fire(CinemaSink(owner), 41, {I4(2), Str(u"t")}));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Fire(MainSink(owner), 41, {}));
    // The two refused calls must fail before a handler is entered, which leaves the count at the
    // earlier two.
    EXPECT_EQ(2u, owner.calls.size());
}

TEST(CtrlEventSinks, UnmappedEventsAreTakenSilently)
{
    CRecordingOwner owner;
    // These are gaps between mapped ids, the id after the last one, zero and a negative. The main
    // sink gets one argument and the cinema none, so an unmapped id must be accepted whatever its
    // argument count.
    for (DISPID id : {9, 10, 21, 24, 28, 31, 50, 0, -1}) {
        EXPECT_EQ(S_OK, Fire(MainSink(owner), id, {I4(1)})) << id;
        EXPECT_EQ(S_OK, Fire(CinemaSink(owner), id, {})) << id;
    }
    // Ids that only the main control knows are not in the cinema's map.
    for (DISPID id : {6,  11, 20, 25, 26, 29, 30, 32, 33, 34, 35, 36, 37,
                      14, 18, 19, 16, 38, 39, 40, 42, 43, 46, 47, 48, 49})
        EXPECT_EQ(S_OK, Fire(CinemaSink(owner), id, {})) << id;
    // Covers both loops. The 26 ids of the second one and the cinema's own 17 make up the 43 of
    // the main map.
    EXPECT_TRUE(owner.calls.empty());
}

// An owner with one override: every other event is answered and does nothing.
class CStatusOnly : public CCtrlEvent, public CKinohallCtrlEvent
{
public:
    // Filled from both sinks, so an event sent to each of them leaves two entries.
    std::vector<LONG> statuses;
    // Both bases declare this handler with the same signature, so a single override serves the two
    // sinks.
    void OnNuvaroPlayerStatus(LONG lStatus) override { statuses.push_back(lStatus); }
};

TEST(CtrlEventSinks, AnOwnerOfOneHandlerAnswersEveryEvent)
{
    CStatusOnly owner;
    // Runs the whole table through the default handler bodies. The arguments still have to fit
    // each map entry, or the answer would not be S_OK.
    for (const auto& c : MainEvents()) {
        EXPECT_EQ(S_OK, Fire(static_cast<CCtrlEvent&>(owner).SinkDispatch(), c.dispid, c.args)) << c.dispid;
        if (c.cinema) {
            EXPECT_EQ(S_OK, Fire(static_cast<CKinohallCtrlEvent&>(owner).SinkDispatch(), c.dispid, c.args))
                << c.dispid;
        }
    }
    // Dispid 17 carries status 3 and is in both maps, hence one entry from each sink.
    EXPECT_EQ((std::vector<LONG>{3, 3}), owner.statuses);
}

TEST(CtrlEventSinks, EachSinkAnswersItsOwnInterfaceOnly)
{
    CStatusOnly owner;
    // Pairs each sink with the event interface it must answer and the one belonging to its
    // neighbour, which it must refuse even though one object owns both.
    struct
    {
        IDispatch* sink;
        const IID& own;
        const IID& other;
    } const sinks[] = {
        {static_cast<CCtrlEvent&>(owner).SinkDispatch(), IidOf<_ICtrlEvents>(),
         IidOf<_IKinohallCtrlEvents>()},
        {static_cast<CKinohallCtrlEvent&>(owner).SinkDispatch(), IidOf<_IKinohallCtrlEvents>(),
         IidOf<_ICtrlEvents>()},
    };
    for (const auto& s : sinks) {
        for (const IID* iid : {&s.own, &IidOf<IUnknown>(), &IidOf<IDispatch>()}) {
            void* p = nullptr;
            // No Release follows a successful query. The sink is part of the owner on the stack,
            // and its count stays at 1 as checked further down.
            EXPECT_EQ(S_OK, s.sink->QueryInterface(*iid, &p));
            EXPECT_EQ(static_cast<void*>(s.sink), p);
        }
        for (const IID* iid : {&s.other, &IID_NULL}) {
            // Starts as a non-null value, so the null check below proves that a refused query
            // clears the output pointer.
            void* p = reinterpret_cast<void*>(1);
            EXPECT_EQ(E_NOINTERFACE, s.sink->QueryInterface(*iid, &p));
            EXPECT_EQ(nullptr, p);
        }
        // Embedded: the count is not real and never frees the owner.
        EXPECT_EQ(1u, s.sink->AddRef());
        EXPECT_EQ(1u, s.sink->Release());
    }
    // Queries and counting must not connect anything. Each base has a cookie of its own, so the
    // name has to be qualified.
    EXPECT_EQ(com::kSinkNotAdvised, owner.CCtrlEvent::m_dwEventCookie);
    EXPECT_EQ(com::kSinkNotAdvised, owner.CKinohallCtrlEvent::m_dwEventCookie);
}

// ICtrlEventImpl over the media-control stand-in.
class CtrlEventImplTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostshell::Reset();
        // Types 1 and 2 are the ones with a control. Their recorders are reset because sinks and
        // events are counted on them across tests.
        for (LONG type : {1, 2})
            if (auto spRecorder = Recorder(type))
                spRecorder->Reset();
    }
    void TearDown() override { hostshell::Reset(); }

    // Asks for a control on each call and returns its recorder interface. The tests depend on
    // repeated calls for one type seeing the same sinks. Sinks and FireStatus use the result
    // without a null check, so they are meant for types 1 and 2.
    static CComQIPtr<IMediaCtrlRecorder> Recorder(LONG type)
    {
        CComPtr<ICtrl> spCtrl = MediaCtrlCalls::CreateMediaCtrl(type);
        return CComQIPtr<IMediaCtrlRecorder>(spCtrl.Get());
    }
    // Starts at -1, a count that no control can have, so an output left unwritten stands out.
    static LONG Sinks(LONG type)
    {
        LONG n = -1;
        Recorder(type)->GetSinkCount(&n);
        return n;
    }
    // Sends dispid 17, which both maps contain. With a single argument there is no order to
    // reverse, and the local variant lives until the event has been delivered.
    static void FireStatus(LONG type, LONG status)
    {
        CComVariant arg(status);
        DISPPARAMS params;
        params.rgvarg = &arg;
        params.cArgs = 1;
        Recorder(type)->FireEvent(17, &params);
    }
};

TEST_F(CtrlEventImplTest, AdvisesTheSinkOfThePlayerTypeAndReportsItsTag)
{
    struct
    {
        LONG type;
        const char16_t* tag;
    } const cases[] = {{1, u"ICtrlEventImpl::CCtrlEvent"}, {2, u"ICtrlEventImpl::CKinohallCtrlEvent"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Clears the tags recorded in the previous round; the comparisons below expect lists that
        // hold this type alone.
        hostshell::Reset();
        // Swaps the two types: 3 - 1 is 2 and 3 - 2 is 1.
        const LONG other = 3 - c.type;
        const LONG before = Sinks(c.type), otherBefore = Sinks(other);
        {
            // The block ends the owner's life before the last checks, so they see what its
            // destructor did.
            CRecordingOwner owner;
            owner.AdviseCtrlEvent(c.type);
            EXPECT_EQ(c.type, owner.GetPlayerType());
            ASSERT_NE(nullptr, owner.GetMediaCtrl());
            EXPECT_EQ(before + 1, Sinks(c.type));
            EXPECT_EQ(otherBefore, Sinks(other));
            EXPECT_EQ(std::vector<std::u16string>{c.tag}, hostshell::RecordedAdvises());
            // The second event goes to the control this owner is not advised on, so only status 1
            // may arrive.
            FireStatus(c.type, 1);
            FireStatus(other, 2);
            EXPECT_EQ(std::vector<std::u16string>{u"Status(1)"}, owner.calls);

            owner.UnadviseCtrlEvent();
            EXPECT_EQ(nullptr, owner.GetMediaCtrl());
            EXPECT_EQ(before, Sinks(c.type));
            EXPECT_EQ(std::vector<std::u16string>{c.tag}, hostshell::RecordedUnadvises());
            EXPECT_EQ(com::kSinkNotAdvised, owner.CCtrlEvent::m_dwEventCookie);
            EXPECT_EQ(com::kSinkNotAdvised, owner.CKinohallCtrlEvent::m_dwEventCookie);
            // Nobody listens any more, so the list keeps its single entry from before.
            FireStatus(c.type, 3);
            EXPECT_EQ(1u, owner.calls.size());

            // Not advised any more, so it can be advised anew; the destructor unadvises.
            owner.AdviseCtrlEvent(c.type);
            EXPECT_EQ(before + 1, Sinks(c.type));
        }
        EXPECT_EQ(before, Sinks(c.type));
        // One tag comes from the explicit call and one from the destructor.
        EXPECT_EQ(2u, hostshell::RecordedUnadvises().size());
    }
}

TEST_F(CtrlEventImplTest, AnotherTypeCreatesNothingButIsKept)
{
    CRecordingOwner owner;
    owner.AdviseCtrlEvent(3);
    EXPECT_EQ(3, owner.GetPlayerType());
    EXPECT_EQ(nullptr, owner.GetMediaCtrl());
    // With no control held this must be harmless, and it leaves no tag behind.
    owner.UnadviseCtrlEvent();
    EXPECT_TRUE(hostshell::RecordedAdvises().empty());
    EXPECT_TRUE(hostshell::RecordedUnadvises().empty());
}

TEST_F(CtrlEventImplTest, ASecondAdviseIsRefusedAndASecondTypeLetsGoOfTheFirst)
{
    CRecordingOwner owner;
    CComPtr<ICtrl> spCinema = MediaCtrlCalls::CreateMediaCtrl(2);
    const LONG before = Sinks(2);
    ASSERT_EQ(S_OK, owner.CKinohallCtrlEvent::DispEventAdvise(spCinema));
    // Kept to show that the refused second advise does not overwrite it; the unadvise below still
    // depends on the first connection's cookie.
    const DWORD cookie = owner.CKinohallCtrlEvent::m_dwEventCookie;
    EXPECT_EQ(E_FAIL, owner.CKinohallCtrlEvent::DispEventAdvise(spCinema));
    EXPECT_EQ(cookie, owner.CKinohallCtrlEvent::m_dwEventCookie);
    EXPECT_EQ(before + 1, Sinks(2));
    // Frees the cinema sink for the AdviseCtrlEvent call below, as a sink that is still advised
    // refuses another advise.
    EXPECT_EQ(S_OK, owner.CKinohallCtrlEvent::DispEventUnadvise(spCinema));
    EXPECT_EQ(before, Sinks(2));

    owner.AdviseCtrlEvent(2);
    // Switching to type 1 has to drop the cinema connection first, or events of both controls
    // would reach the same handlers.
    owner.AdviseCtrlEvent(1);
    EXPECT_EQ(before, Sinks(2));
    // Just one tag: the direct DispEventUnadvise above leaves none, so this entry comes from the
    // switch of type.
    EXPECT_EQ(std::vector<std::u16string>{u"ICtrlEventImpl::CKinohallCtrlEvent"},
              hostshell::RecordedUnadvises());
    FireStatus(2, 1);
    FireStatus(1, 2);
    EXPECT_EQ(std::vector<std::u16string>{u"Status(2)"}, owner.calls);
}

} // namespace
