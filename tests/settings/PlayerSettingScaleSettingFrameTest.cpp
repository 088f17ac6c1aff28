// The picture scale section: the media control's mode selects an item, and a
// user's choice sends its mode and reports it while the group is shown.
#include "support/SettingsSectionFixture.h"

#include "core/Utf.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "settings/PlayerSettingScaleSettingFrame.h"
#include "support/RecordedCalls.h"

#include <memory>

namespace {

// These tests check the link between the picture-scale radio group and the main media control. The
// fixture starts recording the control before a section is opened, so each SetVideoScale call can
// be read back through ScaleCalls. A choice goes from the selected item's name to a mode number
// and on to the control; Refresh goes the other way, from the control's mode to an item.
class ScaleSectionTest : public SettingsSectionTest<CPlayerSettingScaleSettingFrame>
{
protected:
    void SetUp() override
    {
        SettingsSectionTest::SetUp();
        MakeContainer(u"VideoScaleRadioGroup");
        RecordMainCtrl();
    }
    static std::vector<std::u16string> ScaleCalls() { return MainCalls(u"SetVideoScale"); }
};

TEST_F(ScaleSectionTest, NormalPlayerChoiceSendsModeAndReports)
{
    Open();
    EXPECT_FALSE(Hidden(u"frmScale"));
    for (LPCWSTR name :
         {u"checkButton_16_9_scale", u"checkButton_4_3_scale", u"original_scale", u"full_scale"})
        EXPECT_TRUE(Find(name)) << std::string(core::ToUtf8(name));
    EXPECT_EQ(Caption(u"checkButton_4_3_scale"), u"4:3");

    // The item name maps to mode 4, and the click yields exactly one call and one report.
    ASSERT_TRUE(m_driver.Click(Find(u"checkButton_4_3_scale")));
    EXPECT_EQ(ScaleCalls(), (std::vector<std::u16string>{u"SetVideoScale(4)"}));
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].event, (std::vector<std::u16string>{u"player", u"player_normalmode", u"设置浮层",
                                                           u"画面比例4 : 3", u"click", u"画面比例设置浮层"}));

    // The next opening shows what the control now holds.
    ASSERT_TRUE(m_driver.Click(Find(u"full_scale")));
    // The click stored mode 2 in the control. Refresh reads it back, so full_scale is selected
    // from the control's state.
    m_section->Refresh();
    EXPECT_EQ(Selected(u"rbgScale"), u"full_scale");
    EXPECT_EQ(m_section->Group().GetSelectedMode(), 2);
}

TEST_F(ScaleSectionTest, HiddenGroupSendsWithoutReport)
{
    Open();
    CComQIPtr<IKPFrame> spGroup(Find(u"rbgScale").p);
    ASSERT_TRUE(spGroup);
    // A hidden group takes no clicks, so the framework's event is raised as it would be.
    spGroup->SetHidden(TRUE);
    CComQIPtr<IKPRadioButtonGroup> spRbg(spGroup.p);
    spRbg->SetSelectedName(CComBSTR(u"checkButton_16_9_scale"));
    // The handler takes the choice from the group, not from its argument, so the name is set
    // first: checkButton_16_9_scale gives mode 3.
    m_section->Group().OnSelectionChanged(nullptr);
    EXPECT_EQ(ScaleCalls(), (std::vector<std::u16string>{u"SetVideoScale(3)"}));
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
}

TEST_F(ScaleSectionTest, HighQualityOffersTwoItemsAndFallsBackToOriginal)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    // Mode 3 belongs to the 16:9 item, which this layout lacks. Setting it before Open makes the
    // first selection take the fallback; mode 4 falls back in the same way, while mode 2 keeps its
    // item.
    NU_GetMainMediaCtrl()->SetVideoScale(3);
    Open();
    EXPECT_TRUE(Find(u"frmScaleHighQuality"));
    EXPECT_FALSE(Find(u"checkButton_16_9_scale"));
    EXPECT_FALSE(Find(u"checkButton_4_3_scale"));
    EXPECT_EQ(Caption(u"full_scale"), u"铺满全屏");
    EXPECT_EQ(Selected(u"rbgScale"), u"original_scale");
    EXPECT_EQ(m_section->Group().NameOfMode(4), u"original_scale");
    EXPECT_EQ(m_section->Group().NameOfMode(2), u"full_scale");
}

TEST_F(ScaleSectionTest, WithoutAFrameNothingHappens)
{
    CPlayerSettingScaleSettingFrame section;
    // Create fails without a parent. Show and Refresh must then do nothing, and the group answers
    // with mode 1 because it has no item to ask.
    EXPECT_FALSE(section.Create(nullptr));
    section.Show(TRUE);
    section.Refresh();
    EXPECT_EQ(section.Group().GetSelectedMode(), 1);
    EXPECT_TRUE(ScaleCalls().empty());
}

} // namespace
