/*
 * Checks how the custom control wrapper passes calls on to its inner control and what it answers
 * once that is gone. Two tests use a CBareControl through its interfaces, drop the inner control
 * and compare the assert records with the calls that failed; the third follows a size request
 * through the DPI conversion. The assert records and the DPI scale are kept outside the control,
 * so the tests clear or restore them around their own checks.
 */
#include "toolkit/KPCustomControl.h"

#include "ControlTestSupport.h"
#include "core/NRAssert.h"

#include <gtest/gtest.h>

namespace {

// A custom control whose inner control can be taken away, as when its creation failed.
class CBareControl : public TKPCustomControl<IKPControl>
{
public:
    void DropInner() { m_spInner.Release(); }
    // Remembers its input and answers a fixed 40 x 20, so that a test can see the unit conversion
    // both on the way in and on the way out.
    HRESULT OnCalcSize(LONG cx, LONG cy, SIZE* pSize) override
    {
        seen = {cx, cy};
        pSize->cx = 40;
        pSize->cy = 20;
        return S_OK;
    }
    SIZE seen;
};

TEST(KPCustomControl, ForwardsToTheInnerControlOrAssertsWithoutIt)
{
    auto sp = CreateControl<CBareControl, IKPControl>();
    ASSERT_TRUE(sp);
    auto* impl = static_cast<CBareControl*>(sp.p);
    EXPECT_EQ(sp->SetSize(30, 10), S_OK);
    SIZE size;
    EXPECT_EQ(sp->GetSize(&size), S_OK);
    EXPECT_EQ(size.cx, 30);
    CComQIPtr<IKPEventSupporter> events(sp.p);
    CComQIPtr<INRDump> dump(sp.p);
    ASSERT_TRUE(events && dump);
    UINT count = 0;
    EXPECT_EQ(sp->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(sp->GetTypeInfo(1, 0, nullptr), DISP_E_BADINDEX);

    impl->DropInner();
    // Forget what earlier calls recorded, so that records[0] belongs to the SetSize below.
    core::ClearAssertRecords();
    EXPECT_EQ(sp->SetSize(1, 1), E_FAIL);
    EXPECT_EQ(sp->ActivateControl(), E_FAIL);
    EXPECT_EQ(events->FireEvent(1, nullptr), E_FAIL);
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].source, u"KPCustomFrame.h");
    EXPECT_EQ(records[0].line, 174);
    EXPECT_EQ(records[1].line, 44);
    EXPECT_EQ(records[2].source, u"KPCustomControl.h");
    EXPECT_EQ(records[2].line, 55);
    EXPECT_EQ(records[0].expression, u"FALSE");
    EXPECT_EQ(dump->Dump(0), S_FALSE); // no assertion for the dump
    EXPECT_EQ(core::AssertRecords().size(), 3u);
}

// Each wrapper layer records its own file and line when the inner control is gone,
// whether it forwards directly or through a queried interface; both GetParent
// overloads reach their own wrapper.
TEST(KPCustomControl, EachLayerAssertsAtItsOwnPlaceWithoutTheInnerControl)
{
    auto sp = CreateControl<CBareControl, IKPControl>();
    ASSERT_TRUE(sp);
    IKPElement* pElement = sp.p;
    CComPtr<IKPFrame> spParent;
    CComPtr<IKPElement> spParentElement;
    EXPECT_EQ(sp->GetParent(&spParent), S_FALSE); // no parent yet: the inner answer as it is
    EXPECT_EQ(pElement->GetParent(&spParentElement), S_FALSE);
    CComQIPtr<IKPMessageSupporter> messages(sp.p);
    ASSERT_TRUE(messages);
    LONG nListeners = -1;
    EXPECT_EQ(messages->GetMessageListenerCount(&nListeners), S_OK);
    EXPECT_EQ(nListeners, 0);

    static_cast<CBareControl*>(sp.p)->DropInner();
    core::ClearAssertRecords();
    CComBSTR name;
    // The calls run while this table is being filled, and a braced list is evaluated in order, so
    // records[i] belongs to cases[i]. A new row must therefore leave exactly one record.
    const struct
    {
        HRESULT hr;
        const char16_t* source;
        int line;
    } cases[] = {
        {pElement->GetName(&name), u"KPCustomElement.h", 193},
        {pElement->GetParent(&spParentElement), u"KPCustomElement.h", 193},
        {sp->GetParent(&spParent), u"KPCustomFrame.h", 174},
        {messages->GetMessageListenerCount(&nListeners), u"KPCustomFrame.h", 185},
    };
    auto records = core::AssertRecords();
    ASSERT_EQ(records.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].hr, E_FAIL) << i;
        EXPECT_EQ(records[i].source, cases[i].source) << i;
        EXPECT_EQ(records[i].line, cases[i].line) << i;
    }
}

TEST(KPCustomControl, SizeRoutineRunsInDesignUnits)
{
    kp::SetDpiScale(2.0);
    auto sp = CreateControl<CBareControl, IKPControl>();
    auto* impl = static_cast<CBareControl*>(sp.p);
    SIZE out;
    {
        CDPIScaleIgnoreHelper ignore; // the caller works in device pixels
        EXPECT_EQ(sp->CalcSize(-1, 200, &out), S_OK);
    }
    // At scale 2 the height of 200 device pixels reaches the routine as 100, while -1 passes
    // unscaled.
    EXPECT_EQ(impl->seen.cx, -1);
    EXPECT_EQ(impl->seen.cy, 100);
    EXPECT_EQ(out.cx, 80); // back in device pixels
    // With the helper out of scope nothing is converted: 200 arrives as 200 and the width 40 comes
    // back as 40.
    EXPECT_EQ(sp->CalcSize(-1, 200, &out), S_OK);
    EXPECT_EQ(impl->seen.cy, 200);
    EXPECT_EQ(out.cx, 40);
    // The scale does not belong to the control and would carry over into later tests.
    kp::SetDpiScale(1.0);
}

} // namespace
