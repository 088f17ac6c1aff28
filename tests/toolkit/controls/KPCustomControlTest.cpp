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
    EXPECT_EQ(impl->seen.cx, -1);
    EXPECT_EQ(impl->seen.cy, 100);
    EXPECT_EQ(out.cx, 80); // back in device pixels
    EXPECT_EQ(sp->CalcSize(-1, 200, &out), S_OK);
    EXPECT_EQ(impl->seen.cy, 200);
    EXPECT_EQ(out.cx, 40);
    kp::SetDpiScale(1.0);
}

} // namespace
