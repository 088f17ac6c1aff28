// The brightness section: the stored setting moves the slider and the label,
// the user's slider moves and track clicks store it, opening never stores it.
#include "support/SettingsSectionFixture.h"

#include "log/LogWriter.h"

#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"
#include "settings/PlayerSettingBrightSettingFrame.h"
#include "support/LogSearch.h"

#include <memory>
#include <string>

namespace {

// Expectations in this suite rest on one relation: the slider position is the stored value plus
// 100, and the label is that position with a percent sign. A stored 0 therefore shows as 100 and
// "100%", and -100 as 0 and "0%".
class BrightSectionTest : public SettingsSectionTest<CPlayerSettingBrightSettingFrame>
{
protected:
    void SetUp() override
    {
        SettingsSectionTest::SetUp();
        MakeContainer(u"VideoBrightSlider");
    }
    // This section is built by Init, with the container as its page too.
    void Open()
    {
        m_section = std::make_unique<CPlayerSettingBrightSettingFrame>();
        ASSERT_TRUE(m_section->Init(m_spContainer, m_spContainer));
        m_section->Show(TRUE);
    }
    LONG SliderPos() { return kp::inspect::Describe(Find(u"sliderBrightness")).sliderPos; }
    std::u16string Label()
    {
        CComQIPtr<IKPStatic> sp(Find(u"staticBrightness").p);
        CComBSTR text;
        if (sp)
            sp->GetText(&text);
        return std::u16string(BstrView(text));
    }
    // An unset value reads as 0 here, just like a stored 0, so the tests store other values when
    // they need proof of a write.
    LONG Stored() { return GetConfigInt(u"Player", u"brightness", 0, 0); }
    RECT SliderRect()
    {
        // Without the slider the rectangle stays all zero, which the width assertion of the track
        // test catches before it divides.
        CComQIPtr<IKPFrame> sp(Find(u"sliderBrightness").p);
        RECT rc{};
        if (sp)
            sp->GetScreenRectUnscaled(&rc);
        return rc;
    }
};

TEST_F(BrightSectionTest, OpeningShowsTheStoredValueAndNeverWrites)
{
    Open();
    EXPECT_FALSE(Hidden(u"frmBright"));
    EXPECT_EQ(SliderPos(), 100);
    EXPECT_EQ(Label(), u"100%");

    // Out-of-range values are shown as they stand.
    WriteConfigInt(u"Player", u"brightness", 150, 0);
    // Clears the record of the test's own write; the value itself stays, as Refresh then shows 150
    // + 100 = 250.
    hostshell::Reset();
    m_section->Refresh();
    EXPECT_EQ(Label(), u"250%");
    WriteConfigInt(u"Player", u"brightness", -40, 0);
    hostshell::Reset();
    m_section->Show(TRUE);
    EXPECT_EQ(SliderPos(), 60);
    EXPECT_EQ(Label(), u"60%");
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());
}

TEST_F(BrightSectionTest, SliderMoveStoresAndReports)
{
    Open();
    hostshell::Reset();
    CComQIPtr<IKPSlider> spSlider(Find(u"sliderBrightness").p);
    ASSERT_TRUE(spSlider);
    spSlider->SetPos(0);
    // The handler gets no event data, so the value has to come from the slider itself: position 0
    // gives 0 - 100 = -100.
    m_section->OnSliderPosChanged(nullptr);
    EXPECT_EQ(Stored(), -100);
    EXPECT_EQ(Label(), u"0%");
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].event.at(3), u"调节画面亮度");
    EXPECT_EQ(stats[0].event.at(5), u"画面亮度设置浮层");

    // A hidden section stores without reporting.
    m_section->Show(FALSE);
    // Drops the report of the first move, so the empty list below speaks for the hidden section
    // alone.
    hostshell::Reset();
    spSlider->SetPos(200);
    m_section->OnSliderPosChanged(nullptr);
    EXPECT_EQ(Stored(), 100);
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
}

TEST_F(BrightSectionTest, TrackClickMapsAndClampsToTheEnds)
{
    Open();
    RECT rc = SliderRect();
    ASSERT_GT(rc.right, rc.left);
    LONG w = rc.right - rc.left;
    struct Case
    {
        LONG x;
        LONG stored;
    };
    // The middle case repeats the integer division of the mapping: a width of 300 gives 150 * 200
    // / 300 - 100 = 0, while 301 gives 99 - 100 = -1. Clicks 50 outside either end store the value
    // of that end.
    const Case cases[] = {{rc.left, -100},
                          {rc.right, 100},
                          {rc.left + w / 2, (w / 2) * 200 / w - 100},
                          {rc.left - 50, -100},
                          {rc.right + 50, 100}};
    for (const Case& c : cases) {
        m_section->OnTrackClickAt(c.x);
        EXPECT_EQ(Stored(), c.stored) << c.x;
        EXPECT_EQ(SliderPos(), c.stored + 100) << c.x;
    }

    // The drag message on the section's frame reaches the same path.
    tagBaseArg arg;
    // The loop ends with 100 stored, so reading -100 afterwards proves that the message was
    // handled. Words 2 and 3 carry the x and y of the point.
    arg.uMsg = KPMsg_Drag;
    kp::msg::SetWord(&arg, 2, rc.left);
    kp::msg::SetWord(&arg, 3, rc.top);
    kp::input::DeliverMessage(Find(u"frmBright"), &arg);
    EXPECT_EQ(Stored(), -100);
    EXPECT_EQ(Label(), u"0%");
}

TEST_F(BrightSectionTest, AZeroWidthTrackKeepsTheSettingAndSaysSo)
{
    Open();
    CComQIPtr<IKPFrame>(Find(u"sliderBrightness").p)->SetSize(0, 6);
    CComQIPtr<IKPFrame>(Find(u"sliderBrightness").p)->SetAnchor(CComBSTR(u"LEFTCENTER"));
    // The zero width has to be laid out before the click, because the mapping divides by the width
    // of the track.
    m_spWnd->EnsureLayout();
    // Earlier lines are dropped so that the message found below comes from this click.
    logwriter::ClearLines();
    hostshell::Reset();
    m_section->OnTrackClickAt(SliderRect().left);
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());
    EXPECT_TRUE(khtest::Logged(u"slider without width"));
}

TEST_F(BrightSectionTest, WithoutAContainerNothingIsBuilt)
{
    CPlayerSettingBrightSettingFrame section;
    // Init reports the failure, and the calls after it must cope with a section that has no frame
    // and no slider.
    EXPECT_FALSE(section.Init(nullptr, nullptr));
    section.Show(TRUE);
    section.OnTrackClickAt(10);
    section.OnSliderPosChanged(nullptr);
    EXPECT_FALSE(Find(u"frmBright"));
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());
}

} // namespace
