/*
 * Checks a custom control built on TKPCustomControl, which passes calls on to an inner control. A
 * small test interface and class stand in for a real custom control: MakeCustom returns both the
 * interface pointer that owns the object and a raw pointer for reaching the class's own members.
 * The tests take the inner control through three situations: present, dropped, and asked for a
 * size under a DPI scale. Failures are read from the assertion records, so a case that provokes
 * them clears them before checking that a later call adds none.
 */
#include "ToolkitFixture.h"

#include "com/ComObject.h"
#include "toolkit/KPCustomControl.h"

namespace {

struct ITestCustom : IKPControl
{
    STDMETHOD(Ping)() = 0;
};

} // namespace
// Expanded at global scope, which is why the anonymous namespace is closed above and reopened
// below.
KH_DECLARE_IID(ITestCustom, "{6B1E3A52-8D47-4C0F-9E21-3F5A7C9D0B18}");

namespace {

// A custom control that records its size routine's constraints; it can drop its
// inner control to play a failed creation.
class CTestCustom : public TKPCustomControl<ITestCustom>
{
public:
    STDMETHODIMP Ping() override { return S_OK; }
    HRESULT OnCalcSize(LONG cx, LONG cy, SIZE* pSize) override
    {
        // Keeps the constraints as they arrive here, after CalcSize has converted them, so a test
        // can compare them with what it passed in.
        m_cx = cx;
        m_cy = cy;
        if (pSize)
            *pSize = SIZE{100, 50};
        return S_OK;
    }
    void DropInner() { m_spInner.Release(); }

    LONG m_cx = 0, m_cy = 0;
};

// The returned pointer owns the object. The raw pointer holds no reference, so it may be used only
// while the returned one lives.
CComPtr<ITestCustom> MakeCustom(CTestCustom** ppRaw)
{
    com::CComObject<CTestCustom>* p = nullptr;
    com::CComObject<CTestCustom>::CreateInstance(&p);
    CComPtr<ITestCustom> out;
    p->QueryInterface(IidOf<ITestCustom>(), reinterpret_cast<void**>(&out));
    *ppRaw = p;
    return out;
}

class KPCustomControlTest : public ToolkitTest
{
};

TEST_F(KPCustomControlTest, ForwardsToTheInnerControlAndAnswersItsInterfaces)
{
    CTestCustom* raw = nullptr;
    auto custom = MakeCustom(&raw);
    ASSERT_TRUE(raw->GetInnerControl());
    EXPECT_EQ(custom->SetSize(30, 20), S_OK);
    SIZE sz{};
    custom->GetSize(&sz);
    EXPECT_EQ(sz, (SIZE{30, 20}));
    for (const IID* iid : {&IidOf<IKPControl>(), &IidOf<IKPFrame>(), &IidOf<IKPElement>(), &IidOf<INRDump>(),
                           &IidOf<IKPMessageSupporter>(), &IidOf<IKPMessageHandler>(),
                           &IidOf<IKPCalcSizeSupporter>(), &IidOf<IKPEventSupporter>()}) {
        CComPtr<IUnknown> p;
        EXPECT_EQ(custom->QueryInterface(*iid, reinterpret_cast<void**>(&p)), S_OK);
    }
    CComQIPtr<INRDump> dump(custom.p);
    EXPECT_EQ(dump->Dump(0), S_OK);
    EXPECT_TRUE(core::AssertRecords().empty());
}

TEST_F(KPCustomControlTest, WithoutInnerControlEveryForwardAssertsAndFails)
{
    CTestCustom* raw = nullptr;
    auto custom = MakeCustom(&raw);
    raw->DropInner();
    // The braced initializers run from left to right, so the calls assert in table order and entry
    // i matches record i. The line is the one the assertion is expected to report.
    struct Case
    {
        HRESULT hr;
        int line;
    } cases[] = {
        {custom->SetName(nullptr), 193},
        {custom->SetSize(1, 1), 174},
        {custom->ActivateControl(), 44},
        {custom->FindElementByName(nullptr, nullptr), 44},
        {CComQIPtr<IKPMessageSupporter>(custom.p)->AddMessageListener(nullptr), 178},
        {CComQIPtr<IKPEventSupporter>(custom.p)->AddEventListener(1, nullptr), 48},
        {CComQIPtr<IKPEventSupporter>(custom.p)->PostEvent(1, nullptr), 70},
    };
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].hr, E_FAIL) << i;
        EXPECT_EQ(records[i].expression, u"FALSE");
        EXPECT_EQ(records[i].line, cases[i].line) << i;
    }
    // Dump has no assertion and answers S_FALSE.
    core::ClearAssertRecords();
    EXPECT_EQ(CComQIPtr<INRDump>(custom.p)->Dump(0), S_FALSE);
    EXPECT_TRUE(core::AssertRecords().empty());
}

// At scale 2 in ignore mode a height of 200 reaches OnCalcSize as 200 / 2 = 100, and its answer of
// 100 x 50 comes back as 200 x 100. The width of -1 must pass through undivided.
TEST_F(KPCustomControlTest, CalcSizeUnscalesConstraintsInScaleIgnoreMode)
{
    kp::SetDpiScale(2.0);
    CTestCustom* raw = nullptr;
    auto custom = MakeCustom(&raw);
    SIZE sz{};
    {
        CDPIScaleIgnoreHelper ignore;
        EXPECT_EQ(custom->CalcSize(-1, 200, &sz), S_OK);
    }
    EXPECT_EQ(raw->m_cx, -1);
    EXPECT_EQ(raw->m_cy, 100);
    // Asked in device pixels, answered in device pixels.
    EXPECT_EQ(sz, (SIZE{200, 100}));

    // The ignore helper has gone out of scope, so neither the constraints nor the answer are
    // converted although the scale is still 2.
    EXPECT_EQ(custom->CalcSize(300, -1, &sz), S_OK);
    EXPECT_EQ(raw->m_cx, 300);
    EXPECT_EQ(raw->m_cy, -1);
    EXPECT_EQ(sz, (SIZE{100, 50}));
}

} // namespace
