// The high-quality player's long-press rate section: the user's stored rate
// selects an item, a choice sends its rate's command, and the normal player
// has no such section.
#include "support/SettingsSectionFixture.h"

#include "HostShell/HostShell.h"
#include "NuvaroBase/UserGuid.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "settings/PlayerSettingLongPressPlaySpeedRateFrame.h"
#include "support/RecordedCalls.h"

#include <memory>

namespace {

// Runs the section against the recorded main media control, with the high-quality player on and
// the high rates off. A test stores a rate, opens the section, then reads the selected item or the
// commands its clicks have sent. Toggles that differ from these are set before the section is
// opened.
class LongPressRateTest : public SettingsSectionTest<CPlayerSettingLongPressPlaySpeedRateFrame>
{
protected:
    void SetUp() override
    {
        SettingsSectionTest::SetUp();
        MakeContainer(u"LongPressPlaySpeedRateRadioGroup");
        RecordMainCtrl();
        base::SetUserGuid("user-7");
        businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
        // The 2.5x and 3x rates are the host's to allow; these cases start without them.
        businesscontrol::SetToggle(u"pc_player_enable_speed_rates_250_300", false);
    }
    static std::vector<std::u16string> Commands() { return MainCalls(u"ExecCommand"); }
    // The user's guid ends the key, so the rate is found only while it matches the "user-7" given
    // in SetUp.
    void StoreRate(LPCWSTR pszRate)
    {
        WriteConfigString(u"HotKeyPlaySpeed", u"user_hotkeyplayspeeduser-7", pszRate, 0);
    }
};

TEST_F(LongPressRateTest, StoredRateSelectsItsItem)
{
    struct Case
    {
        LPCWSTR stored;
        std::u16string selected;
    };
    // With the high rates off, 2.25 belongs to the fourth item and 3 to none. Text that is no
    // number and an empty value select nothing either, rather than falling back to some item.
    const Case cases[] = {{u"1.5", u"hotkeybtn_2"},
                          {u"2.25", u"hotkeybtn_4"},
                          {u"1.25", u"hotkeybtn_1"},
                          {u"3", u""},
                          {u"fast", u""},
                          {u"", u""}};
    for (const Case& c : cases) {
        StoreRate(c.stored);
        CLongPressPlaySpeedRateRadioButtonGroup group;
        EXPECT_EQ(group.NameOfStoredRate(), c.selected) << std::string(core::ToUtf8(c.stored));
    }
    StoreRate(u"2");
    Open();
    EXPECT_FALSE(Hidden(u"frmLongPressPlaySpeedRateHighQuality"));
    EXPECT_EQ(Selected(u"rgbLongPressPlaySpeedRate"), u"hotkeybtn_3");
    EXPECT_EQ(Caption(u"hotkeybtn_4"), u"2.25X");
}

TEST_F(LongPressRateTest, ChoiceSendsTheRateCommand)
{
    Open();
    // Drops whatever opening the section recorded, so the comparison below sees the two clicks
    // alone.
    MainRecorder()->Reset();
    ASSERT_TRUE(m_driver.Click(Find(u"hotkeybtn_1")));
    ASSERT_TRUE(m_driver.Click(Find(u"hotkeybtn_4")));
    EXPECT_EQ(Commands(), (std::vector<std::u16string>{u"ExecCommand(12008)", u"ExecCommand(12011)"}));
    // The name with a leading r is not one of this section's items, so the group answers with the
    // default command 11300.
    EXPECT_EQ(m_section->Group().CommandOf(u"rhotkeybtn_1"), 11300u);
}

TEST_F(LongPressRateTest, HighRatesMakeTheFourthItemThreeTimes)
{
    // The fourth item changes its caption from 2.25X to 3X and its command from 12011 to 12012;
    // the first item keeps 12008.
    businesscontrol::SetToggle(u"pc_player_enable_speed_rates_250_300", true);
    StoreRate(u"3");
    Open();
    EXPECT_TRUE(m_section->Group().HighRatesAllowed());
    EXPECT_EQ(Caption(u"hotkeybtn_4"), u"3X");
    EXPECT_EQ(Selected(u"rgbLongPressPlaySpeedRate"), u"hotkeybtn_4");
    // The stored rate is read again on each call: without reopening the section, 2.25 now finds no
    // item, since the fourth stands for 3.
    StoreRate(u"2.25");
    EXPECT_EQ(m_section->Group().NameOfStoredRate(), u"");
    MainRecorder()->Reset();
    ASSERT_TRUE(m_driver.Click(Find(u"hotkeybtn_1")));
    ASSERT_TRUE(m_driver.Click(Find(u"hotkeybtn_4")));
    EXPECT_EQ(Commands(), (std::vector<std::u16string>{u"ExecCommand(12008)", u"ExecCommand(12012)"}));
}

TEST_F(LongPressRateTest, HighQualityCaptionsTakeSizeFourteen)
{
    Open();
    const kp::inspect::ElementInfo info = kp::inspect::Describe(Find(u"hotkeybtn_2"));
    ASSERT_TRUE(info.hasFont);
    EXPECT_DOUBLE_EQ(info.font.size, 14.0);
}

TEST_F(LongPressRateTest, NormalPlayerHasNoSection)
{
    // Overrides the fixture's toggle before the section is created, so Create has to refuse and
    // leave nothing in the container.
    businesscontrol::SetToggle(u"UseHighQualityPlayer", false);
    CPlayerSettingLongPressPlaySpeedRateFrame section;
    EXPECT_FALSE(section.Create(m_spContainer));
    EXPECT_FALSE(Find(u"frmLongPressPlaySpeedRateHighQuality"));
    // After the refused Create, showing the section and a selection change without an item must
    // both be harmless and send no command.
    section.Show(TRUE);
    section.Group().OnSelectionChanged(nullptr);
    EXPECT_TRUE(Commands().empty());
}

} // namespace
