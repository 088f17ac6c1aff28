// The window-size section: high-quality player only; the media control's mode
// selects an item, a user's choice sends its mode, and the items carry their
// element-report ids.
#include "support/SettingsSectionFixture.h"

#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "settings/PlayerSettingWindowSizeModeSettingFrame.h"
#include "support/RecordedCalls.h"

namespace {

// These tests cover the window-size radio group, which is built only under the high-quality
// toggle. Each test creates its own section in the fixture's container, so the toggle can be set
// first and the result of Create checked directly. A choice is sent to the recorded main media
// control as a mode number, and Refresh selects the item for the mode that the control holds.
class WindowSizeSectionTest : public SettingsSectionTest<CPlayerSettingWindowSizeModeSettingFrame>
{
protected:
    void SetUp() override
    {
        SettingsSectionTest::SetUp();
        MakeContainer(u"WindowSizeModeRadioGroup");
        RecordMainCtrl();
    }
    static std::vector<std::u16string> SizeCalls() { return MainCalls(u"SetWindowSizeMode"); }
};

TEST_F(WindowSizeSectionTest, ChoiceSendsModeWithoutClickReport)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    CPlayerSettingWindowSizeModeSettingFrame section;
    ASSERT_TRUE(section.Create(m_spContainer));
    section.Show(TRUE);
    EXPECT_FALSE(Hidden(u"frmWindowSizeModeHighQuality"));
    EXPECT_EQ(Selected(u"rgbWindowSizeMode"), u"recommend_size");
    EXPECT_EQ(Caption(u"customize_size"), u"自定义尺寸");

    ASSERT_TRUE(m_driver.Click(Find(u"customize_size")));
    // customize_size is mode 2. Unlike the scale section, this choice sends no click statistic, so
    // the statistics must stay empty.
    EXPECT_EQ(SizeCalls(), (std::vector<std::u16string>{u"SetWindowSizeMode(2)"}));
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
    section.Refresh();
    EXPECT_EQ(Selected(u"rgbWindowSizeMode"), u"customize_size");
    // A mode without an item of its own, such as 7, falls back to recommend_size.
    EXPECT_EQ(section.Group().NameOfMode(7), u"recommend_size");
}

TEST_F(WindowSizeSectionTest, ItemsCarryTheirReportIds)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    CPlayerSettingWindowSizeModeSettingFrame section;
    ASSERT_TRUE(section.Create(m_spContainer));
    for (LPCWSTR name : {u"recommend_size", u"customize_size"}) {
        CComPtr<IKPElement> spItem = Find(name);
        ASSERT_TRUE(spItem);
        CComPtr<IUnknown> spIdentity;
        // COM guarantees one IUnknown pointer per object, while other interface pointers to it may
        // differ. Both the item and each report target are reduced to that pointer before they are
        // compared.
        spItem->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spIdentity));
        std::vector<std::vector<std::u16string>> calls;
        for (const auto& r : hostshell::RecordedElementReports()) {
            CComPtr<IUnknown> spTarget;
            if (r.target)
                r.target->QueryInterface(IidOf<IUnknown>(), reinterpret_cast<void**>(&spTarget));
            if (spTarget == spIdentity)
                calls.push_back({r.method, r.key, r.value});
        }
        // The whole list is compared, so the order counts too: first the element id, which equals
        // the item's name, then the two parameters. A repeated or extra report would also fail.
        EXPECT_EQ(calls, (std::vector<std::vector<std::u16string>>{
                             {u"SetElementId", name, u""},
                             {u"SetElementParam", u"pgid", u"page_detail_left"},
                             {u"SetElementParam", u"mod_id", u"player_setting"}}));
    }
}

TEST_F(WindowSizeSectionTest, AbsentOutsideTheHighQualityPlayer)
{
    // The toggle is left off, so Create refuses even though the container is valid, and no frame
    // may be left behind in it.
    CPlayerSettingWindowSizeModeSettingFrame section;
    EXPECT_FALSE(section.Create(m_spContainer));
    EXPECT_FALSE(Find(u"frmWindowSizeModeHighQuality"));
    // A section never built changes nothing when the float window refreshes it.
    section.Refresh();
    section.Show(TRUE);
    EXPECT_TRUE(SizeCalls().empty());
}

} // namespace
