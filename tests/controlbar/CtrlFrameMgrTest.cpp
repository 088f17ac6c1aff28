/*
 * Checks how a frame manager decides which frames stay visible in a row of limited width. Tests
 * build frames of known width, register them under a name and a priority, and call AdjustFrame,
 * which takes whole priority groups from the lowest number upwards until one no longer fits. Other
 * cases cover width sums, priority changes and index lookup. Entries with callbacks report their
 * own width and are told to show or hide, and such a callback may move its entry while the fitting
 * runs. The fixture clears the log before each test because some cases count log lines.
 */
#include "controlbar/CtrlFrameMgr.h"

#include "com/ComPtr.h"
#include "core/Clock.h"
#include "log/LogWriter.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"
#include "win/WindowManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class CtrlFrameMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock, UI thread, window state and log are process-wide, so each test starts by
        // putting them in a known state.
        core::UseManualClock(true);
        core::SetUiThread();
        win::ResetForTests();
        logwriter::ClearLines();
    }

    // A frame of the given width (margins count as width too).
    CComPtr<IKPFrame> Make(LONG cx, LONG marginLeft = 0, LONG marginRight = 0)
    {
        CComPtr<IKPFrame> f;
        EXPECT_TRUE(Util::KP::CreateFrame(&f));
        f->SetSize(cx, 20);
        // The margins add to the space a frame takes: Make(80, 10, 10) counts as 100.
        f->SetMargin(marginLeft, 0, marginRight, 0);
        return f;
    }
    static bool Hidden(IKPFrame* f)
    {
        BOOL b = FALSE;
        f->GetHidden(&b);
        return b != FALSE;
    }
};

struct WidthCase
{
    int width;
    bool aShown, bShown, cShown;
};

// A (0, 100), B (2, 50), C (4, 40): groups go from the back; priority 0 stays put.
TEST_F(CtrlFrameMgrTest, KeepsWholeGroupsThatFitTheWidth)
{
    // The running totals are 100, 150 and 190. A group that fills the width exactly still fits, so
    // 190 keeps C and 189 drops it, just as 150 keeps B and 149 drops it.
    const WidthCase cases[] = {
        {190, true, true, true},   {189, true, true, false},  {160, true, true, false},
        {150, true, true, false},  {149, true, false, false}, {140, true, false, false},
        {100, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CCtrlFrameMgr mgr;
        auto a = Make(80, 10, 10), b = Make(50), cc = Make(40);
        // Registered out of priority order on purpose; the fitting must go by priority and not by
        // the order of adding.
        mgr.AddManagedFrame(u"C", cc, 4);
        mgr.AddManagedFrame(u"A", a, 0);
        mgr.AddManagedFrame(u"B", b, 2);
        a->SetHidden(TRUE); // a plain priority-0 entry is shown when its group fits
        mgr.AdjustFrame(c.width, 40);
        EXPECT_EQ(c.aShown, !Hidden(a));
        EXPECT_EQ(c.bShown, !Hidden(b));
        EXPECT_EQ(c.cShown, !Hidden(cc));
    }
}

TEST_F(CtrlFrameMgrTest, OverflowOfTheFirstGroupLeavesPriorityZeroAsItWas)
{
    CCtrlFrameMgr mgr;
    auto a = Make(100), b = Make(50), c = Make(40);
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(u"C", c, 4);
    // A alone needs 100, so the very first group overflows at 90. The later groups are hidden, but
    // priority 0 is not touched.
    mgr.AdjustFrame(90, 40);
    EXPECT_FALSE(Hidden(a));
    EXPECT_TRUE(Hidden(b));
    EXPECT_TRUE(Hidden(c));
    // The same call with A hidden beforehand shows that its state is kept, not forced to visible.
    a->SetHidden(TRUE);
    mgr.AdjustFrame(90, 40);
    EXPECT_TRUE(Hidden(a));
}

TEST_F(CtrlFrameMgrTest, AGroupAfterTheOverflowIsHiddenEvenWhenItWouldFit)
{
    CCtrlFrameMgr mgr;
    auto a = Make(100), b = Make(80), c = Make(10);
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(u"C", c, 4);
    // A and B need 180 and overflow. A and C would need just 110, yet everything behind the
    // overflowing group goes, so a less important frame never outlives a more important one.
    mgr.AdjustFrame(150, 40);
    EXPECT_TRUE(Hidden(b));
    EXPECT_TRUE(Hidden(c));
}

TEST_F(CtrlFrameMgrTest, ZeroWidthAndEmptyManagerChangeNothing)
{
    CCtrlFrameMgr empty;
    empty.AdjustFrame(500, 40);
    EXPECT_EQ(1u, khtest::LogCount(u"[CCtrlFrameMgr::AdjustFrame]m_vecSpManagedObject is empty",
                                   {.level = 3, .module = u"NuvaroMainModule.dll"}));
    EXPECT_EQ(0, empty.SumFrameWidths({}, TRUE));
    EXPECT_EQ(-1, empty.GetFramePriority(nullptr));

    CCtrlFrameMgr mgr;
    auto b = Make(50);
    mgr.AddManagedFrame(u"B", b, 2);
    // A width of zero or less leaves the frames alone, although B's 50 could not fit.
    for (int w : {0, -5}) {
        mgr.AdjustFrame(w, 40);
        EXPECT_FALSE(Hidden(b));
    }
    // A height of zero does not stop the fitting: B needs 50, has 10 and is hidden.
    mgr.AdjustFrame(10, 0);
    EXPECT_TRUE(Hidden(b));
}

TEST_F(CtrlFrameMgrTest, HiddenFlagTakesNoPartAndIsHiddenAgainInTheCutRange)
{
    CCtrlFrameMgr mgr;
    auto a = Make(100), b = Make(50), c = Make(40);
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(u"C", c, 4);
    mgr.SetFrameHidden(b, TRUE, TRUE);
    EXPECT_TRUE(Hidden(b));
    // 100 + 40. B is left out although hidden elements are asked for, because it was hidden
    // through the manager and not directly on the frame.
    EXPECT_EQ(140, mgr.SumFrameWidths({}, TRUE));
    mgr.AdjustFrame(140, 40); // B adds nothing, so C fits
    EXPECT_TRUE(Hidden(b));
    EXPECT_FALSE(Hidden(c));
    mgr.AdjustFrame(120, 40);
    EXPECT_TRUE(Hidden(c));

    // An element that was never registered is still hidden when asked to apply.
    auto x = Make(10);
    mgr.SetFrameHidden(x, TRUE, TRUE);
    EXPECT_TRUE(Hidden(x));
    // A null element must be tolerated; the test passes by returning from the call.
    mgr.SetFrameHidden(nullptr, TRUE, TRUE);
}

TEST_F(CtrlFrameMgrTest, SumsWidthsWithExclusionsAndHiddenElements)
{
    CCtrlFrameMgr mgr;
    auto a = Make(100, 5, 5), b = Make(50), c = Make(40);
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(u"C", c, 4);
    // An entry without a frame adds nothing to the sums, even though its width callback offers
    // 1000.
    mgr.AddManagedFrame(u"N", nullptr, 0, nullptr, [] { return 1000; });
    c->SetHidden(TRUE);
    // With margins A takes 110, so the sum is 110 + 50 + 40. Without the hidden C it is 160, and
    // without A it is 90.
    EXPECT_EQ(200, mgr.SumFrameWidths({}, TRUE));
    EXPECT_EQ(160, mgr.SumFrameWidths({}, FALSE));
    EXPECT_EQ(90, mgr.SumFrameWidths({a.p}, TRUE));
}

TEST_F(CtrlFrameMgrTest, PrioritiesOfElementsAndTheListThatOnlyGrows)
{
    CCtrlFrameMgr mgr;
    auto a = Make(10);
    // One element is registered twice, under priorities 2 and 4; the lookup below answers with 4.
    mgr.AddManagedFrame(u"A2", a, 2);
    mgr.AddManagedFrame(u"A4", a, 4);
    EXPECT_EQ(4, mgr.GetFramePriority(a));
    mgr.SetFramePriority(Make(5), 7); // unknown element: only the list grows
    EXPECT_EQ((std::vector<int>{2, 4, 7}), mgr.Priorities());
    mgr.SetFramePriority(a, 0);
    EXPECT_EQ((std::vector<int>{0, 2, 4, 7}), mgr.Priorities());
    // Entries stay sorted after a change of priority, so the one moved to 0 is now in front.
    EXPECT_EQ(0, mgr.Entries().front().nPriority);
}

// A priority stays listed after its last entry moved away; a listed value without
// entries joins every later entry to the group before it.
TEST_F(CtrlFrameMgrTest, AStalePriorityJoinsTheLaterEntriesToTheGroupBeforeIt)
{
    CCtrlFrameMgr mgr;
    auto a = Make(100), b = Make(50), c = Make(40);
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(u"C", c, 4);
    mgr.SetFramePriority(b, 6); // 2 stays listed with no entry
    ASSERT_EQ((std::vector<int>{0, 2, 4, 6}), mgr.Priorities());

    // One group of 190: it overflows as a whole, though A and C alone would fit.
    mgr.AdjustFrame(160, 20);
    EXPECT_FALSE(Hidden(a)); // priority 0 keeps its state
    EXPECT_TRUE(Hidden(b));
    EXPECT_TRUE(Hidden(c));
    mgr.AdjustFrame(190, 20);
    EXPECT_FALSE(Hidden(b));
    EXPECT_FALSE(Hidden(c));
}

TEST_F(CtrlFrameMgrTest, FindFrameGivesTheEntryIndexInPriorityOrder)
{
    CCtrlFrameMgr mgr;
    auto a = Make(10), b = Make(10);
    EXPECT_EQ(-1, mgr.FindFrame(a));
    mgr.AddManagedFrame(u"A", a, 4);
    mgr.AddManagedFrame(u"B", b, 1);
    // B was added later but has the lower priority, so it takes index 0 and A moves to 1.
    EXPECT_EQ(1, mgr.FindFrame(a));
    EXPECT_EQ(0, mgr.FindFrame(b));
    EXPECT_EQ(-1, mgr.FindFrame(Make(10)));
    EXPECT_EQ(-1, mgr.FindFrame(nullptr));
    mgr.AddManagedFrame(u"none", nullptr, 0); // an entry without element is never found
    EXPECT_EQ(-1, mgr.FindFrame(nullptr));
}

TEST_F(CtrlFrameMgrTest, SelfManagedEntryIsAskedToShowThenToHide)
{
    // T reports 50 through its callback, so the total is 150 whatever its frame measures. At 200
    // it is asked to show and stays. At 120 it is asked to show first, overflows and is then told
    // to hide.
    for (int width : {200, 120}) {
        SCOPED_TRACE(width);
        CCtrlFrameMgr mgr;
        auto a = Make(100);
        std::vector<BOOL> calls;
        mgr.AddManagedFrame(u"A", a, 0);
        mgr.AddManagedFrame(
            u"T", Make(0), 4, [&](BOOL b) { calls.push_back(b); }, [] { return 50; });
        mgr.AdjustFrame(width, 40);
        if (width == 200)
            EXPECT_EQ((std::vector<BOOL>{FALSE}), calls);
        else
            EXPECT_EQ((std::vector<BOOL>{FALSE, TRUE}), calls);
    }
}

TEST_F(CtrlFrameMgrTest, ACallbackThatMovesItsEntryRestartsTheFitting)
{
    CCtrlFrameMgr mgr;
    // B is 31 wide so that the second pass misses by one: 100 + 20 + 31 is 151 against 150. In the
    // first pass A and B take 131 and fit, so T's turn comes.
    auto a = Make(100), b = Make(31), t = Make(0);
    int width = 60;
    int calls = 0;
    mgr.AddManagedFrame(u"A", a, 0);
    mgr.AddManagedFrame(u"B", b, 2);
    mgr.AddManagedFrame(
        u"T", t, 4,
        [&](BOOL bHide) {
            ++calls;
            if (!bHide) {
                width = 20;
                mgr.SetFramePriority(t, 0); // little room left: most important, narrow
            }
        },
        [&] { return width; });
    mgr.AdjustFrame(150, 40);
    // After the restart T sits in group 0 (120 wide), B overflows.
    EXPECT_EQ(0, mgr.GetFramePriority(t));
    EXPECT_EQ(2, calls); // FALSE at priority 4 (restart), FALSE at priority 0
    EXPECT_FALSE(Hidden(a));
    EXPECT_TRUE(Hidden(b));
}

TEST_F(CtrlFrameMgrTest, ACallbackThatNeverSettlesIsBounded)
{
    CCtrlFrameMgr mgr;
    auto t = Make(0);
    int calls = 0;
    mgr.AddManagedFrame(u"A", Make(10), 0);
    mgr.AddManagedFrame(
        u"T", t, 4,
        [&](BOOL bHide) {
            ++calls;
            // Each request to show moves T between 4 and 6, so each restart causes another and the
            // manager has to stop by itself.
            if (!bHide)
                mgr.SetFramePriority(t, mgr.GetFramePriority(t) == 4 ? 6 : 4);
        },
        [] { return 10; });
    mgr.AdjustFrame(500, 40);
    // An upper bound and not an exact count, which leaves room for the calls around the last
    // restart.
    EXPECT_LE(calls, CCtrlFrameMgr::kMaxRestarts + 2);
    EXPECT_EQ(1u,
              khtest::LogCount(u"priority keeps changing", {.level = 3, .module = u"NuvaroMainModule.dll"}));
}

} // namespace
