/*
 * Drives a tracking tooltip through simulated windows, a manual clock and recorded window
 * messages. Showing a text places the tip and lets it hide again after a while, and the tests read
 * the outcome from the tooltip's state and the message log. The reported system version, the cache
 * built on it and the availability of the common controls outlast a single tooltip, so the fixture
 * sets them before and after each test.
 */
#include "toolkit/ToolTip.h"

#include "ControlTestSupport.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "gfx/CommCtrl.h"

#include <gtest/gtest.h>

namespace {

struct ToolTipTest : ::testing::Test
{
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        // The version is set before the cache is dropped, so the next lookup reads 10 and not a
        // value kept from an earlier test.
        base::SetOsVersionForTests(10);
        CToolTip::ResetVersionCacheForTests();
        commctrl::SetCommonControlsAvailable(true);
    }
    void TearDown() override
    {
        base::SetOsVersionForTests(10);
        CToolTip::ResetVersionCacheForTests();
        commctrl::SetCommonControlsAvailable(true);
    }
    static RECT RectOf(HWND h)
    {
        RECT rc;
        GetWindowRect(h, &rc);
        return rc;
    }
    static size_t Count(HWND h, UINT msg)
    {
        size_t n = 0;
        for (const auto& m : win::Messages())
            n += m.hwnd == h && m.message == msg;
        return n;
    }
};

TEST_F(ToolTipTest, KeptAboveTheBottomOfItsMonitor)
{
    CToolTip tip;
    ASSERT_TRUE(tip.Create());
    EXPECT_EQ(tip.GetTipHeight(), 25);
    // The monitor ends at 1080 and the tip is 25 high, so 1070 is moved up to 1080 - 25 = 1055;
    // the 500 below fits and stays.
    tip.ShowText(u"50%", 300, 1070);
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).trackPosition, (POINT{300, 1055}));
    tip.ShowText(u"50%", 300, 500);
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).trackPosition, (POINT{300, 500}));
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).text, u"50%");
    EXPECT_TRUE(IsWindowVisible(tip.GetToolTipWindow()));

    // The monitor is the one the tooltip lies on, not the one of the point.
    win::SetMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
                      {{0, 1080, 1920, 2160}, {0, 1080, 1920, 2120}, false}});
    tip.ShowText(u"60%", 300, 1500); // the tip still lies on the first monitor: clamped to 1055
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).trackPosition, (POINT{300, 1055}));
    // Puts the window itself on the second monitor, since that decides which bottom edge applies.
    // The two flags make the call ignore the null window and the zero sizes.
    SetWindowPos(tip.GetToolTipWindow(), nullptr, 300, 1500, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tip.ShowText(u"61%", 300, 2150);
    // 2160 - 25 = 2135: the limit is the monitor's full rectangle, not its work area, which ends
    // at 2120.
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).trackPosition, (POINT{300, 2135}));
    tip.ShowText(u"62%", 300, 1500);
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).trackPosition, (POINT{300, 1500}));
}

TEST_F(ToolTipTest, SameTextAndPointOnlyShowsAndRaises)
{
    CToolTip tip;
    ASSERT_TRUE(tip.Create());
    tip.ShowText(u"70%", 10, 20);
    // Taken after the first show, so an equal count later means the repeated call sent no further
    // position or update message.
    size_t moves = Count(tip.GetToolTipWindow(), TTM_TRACKPOSITION),
           updates = Count(tip.GetToolTipWindow(), TTM_UPDATE);
    win::ClearCalls();
    EXPECT_TRUE(tip.ShowText(u"70%", 10, 20));
    EXPECT_EQ(Count(tip.GetToolTipWindow(), TTM_TRACKPOSITION), moves);
    EXPECT_EQ(Count(tip.GetToolTipWindow(), TTM_UPDATE), updates);
    auto raises = win::CallsOf("SetWindowPos", tip.GetToolTipWindow());
    ASSERT_EQ(raises.size(), 1u);
    EXPECT_EQ(raises[0].args.back(), 0x213);
}

TEST_F(ToolTipTest, HidesOneSecondAfterItWasShown)
{
    CToolTip tip;
    ASSERT_TRUE(tip.Create());
    tip.ShowText(u"a", 10, 10);
    core::AdvanceClock(600);
    tip.ShowText(u"b", 10, 10); // a new text does not restart the second
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).text, u"b");
    // 600 + 399 = 999 ms after the first show the tip is still up, and one more millisecond hides
    // it.
    core::AdvanceClock(399);
    EXPECT_TRUE(tip.IsShown());
    core::AdvanceClock(1);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_FALSE(IsWindowVisible(tip.GetToolTipWindow()));
    tip.ShowText(u"c", 10, 10);
    EXPECT_TRUE(tip.IsShown());
    core::AdvanceClock(999);
    EXPECT_TRUE(tip.IsShown());
    core::AdvanceClock(1);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(tip.OnTimer(2), 1);
}

TEST_F(ToolTipTest, LongTextsAreCutAt79Characters)
{
    CToolTip tip;
    ASSERT_TRUE(tip.Create());
    // 79 characters plus a terminator fill the 80 elements of szText in NMTTDISPINFOW.
    std::u16string text(120, u'x');
    tip.ShowText(text, 10, 10);
    EXPECT_EQ(commctrl::TooltipStateOf(tip.GetToolTipWindow()).text, std::u16string(79, u'x'));
    NMTTDISPINFOW other;
    other.hdr.code = TTN_GETDISPINFOW;
    other.uFlags = 0; // not a window tool
    EXPECT_EQ(tip.OnNotify(reinterpret_cast<LPARAM>(&other)), 0);
}

TEST_F(ToolTipTest, CreateTwiceReplacesTheControlAndFailuresAreQuiet)
{
    CToolTip tip;
    ASSERT_TRUE(tip.Create());
    HWND messageWindow = tip.GetMessageWindow(), first = tip.GetToolTipWindow();
    EXPECT_EQ(win::WindowText(messageWindow), u"TipWindow");
    // The message window is kept, while the old tooltip control is destroyed and a new one made.
    ASSERT_TRUE(tip.Create());
    EXPECT_EQ(tip.GetMessageWindow(), messageWindow);
    EXPECT_NE(tip.GetToolTipWindow(), first);
    EXPECT_FALSE(IsWindow(first));

    commctrl::SetCommonControlsAvailable(false);
    CToolTip broken;
    EXPECT_FALSE(broken.Create());
    broken.ShowText(u"x", 1, 1); // messages to a null window do nothing

    base::SetOsVersionForTests(0); // the version cannot be read
    // Without this the earlier version could still be cached; with version 0 the height is 18
    // instead of 25.
    CToolTip::ResetVersionCacheForTests();
    CToolTip old;
    EXPECT_EQ(old.GetTipHeight(), 18);
}

} // namespace
