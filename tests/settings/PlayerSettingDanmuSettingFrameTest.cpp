// The bullet-comment settings page: slider positions become record values and
// labels with the host notice of each change, the host's line cap, the font
// and speed snaps, one report per slider gesture on the manual clock, the
// colour switch, the reset, and a refresh that only shows.
#include "support/SettingsSectionFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "controlbar/DanmuSettingHelper.h"
#include "controlbar/DanmuSettings.h"
#include "hostapi/VideoInfo.h"
#include "log/LogWriter.h"
#include "settings/PlayerSettingDanmuSettingFrame.h"
#include "support/HostReports.h"

#include <memory>

namespace {

// The record and the line cap are shared by all pages and outlive them, so both are put back
// before and after each test. Notices go out during a change, while slider reports wait on the
// manual clock; the helpers below exist to keep the two apart.
class DanmuPageTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        MakeContainer(u"frmSettingContainer");
        m_spWnd->SetSize(400, 400);
        m_spContainer->SetSize(400, 400);
        DanmuSettingHelper::ResetDanmuSettings();
        CPlayerSettingDanmuSettingFrame::SetMaxSupportedLinesForTests(20);
        m_page = std::make_unique<CPlayerSettingDanmuSettingFrame>();
        ASSERT_TRUE(m_page->Init(m_spContainer));
        m_page->Show(TRUE);
        // This also removes the observers of the page built above, which is why a second page is
        // made. Without it the page under test would not hear the host's line cap.
        hostapicontrol::Reset();
        m_page = std::make_unique<CPlayerSettingDanmuSettingFrame>(); // subscribed again after the reset
        ASSERT_TRUE(m_page->Init(m_spContainer));
        m_page->Show(TRUE);
        // Building and showing the page may leave records behind; the tests count from an empty
        // list.
        hostshell::Reset();
    }
    void TearDown() override
    {
        // Pending reports have to run before the next test starts, or they would be counted there.
        FlushReports();
        m_page.reset();
        DanmuSettingHelper::ResetDanmuSettings();
        CPlayerSettingDanmuSettingFrame::SetMaxSupportedLinesForTests(20);
        SettingsPageTest::TearDown();
    }
    // Moves a slider as a user does: the position, then the framework's change event.
    void SlideTo(LPCWSTR pszSlider, LONG nPos)
    {
        CComQIPtr<IKPSlider> sp(Find(pszSlider).p);
        // A failed assertion leaves only this helper, and the calling test goes on with its own
        // checks.
        ASSERT_TRUE(sp);
        sp->SetPos(nPos);
        CComPtr<INRData> data = core::NewNRData();
        data->PutIntW(u"nPos", nPos);
        CComQIPtr<IKPEventSupporter>(sp.p)->FireEvent(KPEvent_PosChanged, data);
    }
    LONG Pos(LPCWSTR pszSlider) { return kp::inspect::Describe(Find(pszSlider)).sliderPos; }
    std::u16string Text(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).text; }
    // Keeps the order of sending and skips notices of other names, so comparing the whole vector
    // also proves that no extra setting notice was sent.
    static std::vector<std::u16string> Notices()
    {
        std::vector<std::u16string> out;
        for (const auto& n : hostapicontrol::RecordedNotices())
            if (n.name == u"ClickDanmuSetting")
                out.push_back(n.value);
        return out;
    }
    static std::vector<std::u16string> Reports() { return khtest::ReportedElements(u"弹幕显示设置"); }
    // The report tasks outlive the page: let what is due go before counting.
    static void FlushReports()
    {
        // The button goes up first, because a report keeps waiting while it is down and the clock
        // alone would not release it. One second is well beyond the 100 ms wait.
        win::SetKeyDown(VK_LBUTTON, false);
        core::AdvanceClock(1000);
    }
    void Forget()
    {
        // Flushing comes before the resets; the other way round, a late report would land in the
        // freshly emptied list.
        FlushReports();
        hostapicontrol::Reset();
        hostshell::Reset();
        businesscontrol::ResetDanmu();
        // The reset above took the page's subscriptions away. Only the line cap notice is needed
        // by these tests, so only that one is added again.
        m_page->NoticeLink().AddObserver(u"SetInfo_OnDanmuMaxLineSupport");
    }

    std::unique_ptr<CPlayerSettingDanmuSettingFrame> m_page;
};

TEST_F(DanmuPageTest, ShowingTellsTheHostAndRefreshOnlyShows)
{
    Forget();
    // The page is already visible, and showing it again still sends the opening notice.
    m_page->Show(TRUE);
    EXPECT_EQ(Notices(), (std::vector<std::u16string>{
                             u"{\"setting_status\":\"\",\"setting_type\":\"open_setting_panel\"}"}));
    // The line slider works in tenths of a line: position 40 stands for 4 lines.
    EXPECT_EQ(Pos(u"sliderPos"), 40);
    EXPECT_EQ(Text(u"staticDanmuPosValue"), u"4行");
    EXPECT_EQ(Pos(u"sliderAlpha"), 100);
    EXPECT_EQ(Text(u"staticAlphaValue"), u"100%");
    EXPECT_EQ(Pos(u"sliderSpeed"), 150);
    EXPECT_EQ(Text(u"staticSpeedValue"), u"正常");
    EXPECT_EQ(kp::inspect::Describe(Find(u"btnDanmuColor")).checkState, 1);
    // Gives a delayed report the time to appear; checked at once, the empty list would prove
    // nothing about it.
    core::AdvanceClock(1000);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(businesscontrol::SentDanmuSettings().empty());
    EXPECT_EQ(Notices().size(), 1u);
}

// Lines round to the nearest ten, so 44 gives 4 and 45 gives 5, while the slider stays where the
// user left it. Speed snaps instead and moves the slider too: 124 goes to 100 and 225 to 250. The
// opacity notice carries the transparency, so 80 is sent as 100 - 80 = 20%.
TEST_F(DanmuPageTest, SliderPositionsBecomeRecordValuesLabelsAndNotices)
{
    struct Case
    {
        LPCWSTR slider;
        LONG pos;
        LONG shownPos;
        LPCWSTR label;
        LPCWSTR labelText;
        std::u16string notice;
    };
    const Case cases[] = {
        {u"sliderPos", 44, 44, u"staticDanmuPosValue", u"4行",
         u"\"setting_status\":\"4\",\"setting_type\":\"display_area\""},
        {u"sliderPos", 45, 45, u"staticDanmuPosValue", u"5行",
         u"\"setting_status\":\"5\",\"setting_type\":\"display_area\""},
        {u"sliderAlpha", 80, 80, u"staticAlphaValue", u"80%",
         u"\"setting_status\":\"20%\",\"setting_type\":\"transparency\""},
        {u"sliderSpeed", 124, 100, u"staticSpeedValue", u"慢",
         u"\"setting_status\":\"慢\",\"setting_type\":\"speed\""},
        {u"sliderSpeed", 225, 250, u"staticSpeedValue", u"超快",
         u"\"setting_status\":\"超快\",\"setting_type\":\"speed\""},
    };
    for (const Case& c : cases) {
        // Each row starts with empty records, which lets it demand exactly one notice and one
        // message with settings.
        Forget();
        SlideTo(c.slider, c.pos);
        EXPECT_EQ(Pos(c.slider), c.shownPos) << c.pos;
        EXPECT_EQ(Text(c.label), c.labelText) << c.pos;
        EXPECT_EQ(Notices(), (std::vector<std::u16string>{u"{" + c.notice + u"}"})) << c.pos;
        EXPECT_EQ(businesscontrol::SentDanmuSettings().size(), 1u);
    }
    // The record keeps the last row of each slider: 45 became 5 lines, 80 stayed 80 and 225 became
    // 250.
    EXPECT_EQ(DanmuSettings.nMaxLine, 5);
    EXPECT_EQ(DanmuSettings.nAlpha, 80);
    EXPECT_EQ(DanmuSettings.nSpeed, 250);
}

TEST_F(DanmuPageTest, FontSizeSnapsToItsLevel)
{
    Forget();
    SlideTo(u"sliderFontNumber", 23);
    const int nLevel = DanmuSettingHelper::GetDanmuLevelByValue(23);
    // Levels count from 1 and positions from 0, so level 1 sits at 0 and level 3 at two steps.
    // Both numbers come from the helper, which lets the test follow a change of the step.
    const int nSnapped = (nLevel - 1) * DanmuSettingHelper::GetDanmuLevelStep();
    EXPECT_EQ(DanmuSettings.nFontSize, nSnapped);
    EXPECT_EQ(Pos(u"sliderFontNumber"), nSnapped);
    EXPECT_EQ(Text(u"staticFontNumberValue"), DanmuSettingHelper::GetDanmuLevelText(23));
    // Asserted rather than expected, since the lines below index the first notice.
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_NE(Notices()[0].find(u"\"setting_type\":\"font_size\""), std::u16string::npos);
    EXPECT_NE(Notices()[0].find(DanmuSettingHelper::GetDanmuLevelText(nSnapped)), std::u16string::npos);
}

// A report is held back until the button is up and 100 ms have passed, so a long drag counts once.
// Notices do not wait: each change of position sends its own.
TEST_F(DanmuPageTest, OneReportPerGestureAfterTheButtonIsUp)
{
    Forget();
    win::SetKeyDown(VK_LBUTTON, true);
    // From 90 down to 40 in steps of 5 makes 11 moves, the number of notices expected below.
    for (LONG p = 90; p >= 40; p -= 5) {
        SlideTo(u"sliderAlpha", p);
        core::AdvanceClock(60);
    }
    // Twenty times the usual wait passes, so it is the held button and not the time that keeps the
    // report back.
    core::AdvanceClock(2000);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Notices().size(), 11u);
    // The next check after the release sends it.
    win::SetKeyDown(VK_LBUTTON, false);
    core::AdvanceClock(100);
    EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"调节弹幕不透明度"}));
    // No second report may follow for the same gesture.
    core::AdvanceClock(1000);
    EXPECT_EQ(Reports().size(), 1u);

    // Keys or the wheel: 100 ms after the last change; each slider reports under its own name.
    SlideTo(u"sliderPos", 60);
    // This second change comes before the first slider's report is due and must not replace it.
    // The list below still starts with the opacity report, as nothing was reset in between.
    SlideTo(u"sliderSpeed", 200);
    core::AdvanceClock(100);
    EXPECT_EQ(Reports(),
              (std::vector<std::u16string>{u"调节弹幕不透明度", u"调节弹幕显示区域", u"调节弹幕速度"}));
}

TEST_F(DanmuPageTest, HostCapsTheLinesAndBadCapsChangeNothing)
{
    Forget();
    // The return value is the number of observers reached: just the one that Forget added again.
    EXPECT_EQ(hostapicontrol::Publish(u"SetInfo_OnDanmuMaxLineSupport", u"3"), 1u);
    EXPECT_EQ(CPlayerSettingDanmuSettingFrame::MaxSupportedLines(), 3);
    EXPECT_EQ(Pos(u"sliderPos"), 30);
    EXPECT_EQ(Text(u"staticDanmuPosValue"), u"3行");
    // The cap limits what is shown and leaves the record alone, so the user's 4 lines are not
    // lost.
    EXPECT_EQ(DanmuSettings.nMaxLine, 4);
    // Empty text, letters, digits with a tail and a number too large for an int are refused, and
    // the cap of 3 stays.
    for (LPCWSTR pszBad : {u"", u"many", u"7x", u"99999999999999"}) {
        hostapicontrol::Publish(u"SetInfo_OnDanmuMaxLineSupport", pszBad);
        EXPECT_EQ(CPlayerSettingDanmuSettingFrame::MaxSupportedLines(), 3)
            << std::string(core::ToUtf8(pszBad));
    }
    // Three lines at ten positions each.
    EXPECT_EQ(kp::inspect::Describe(Find(u"sliderPos")).sliderMax, 30);
    // A cap set by the host is not a user's change and must not be sent back as one.
    EXPECT_TRUE(Notices().empty());
}

TEST_F(DanmuPageTest, APageSetLineCountStaysInsideTheSlider)
{
    // With the cap at 20 the slider runs from 10 to 200, that is 1 to 20 lines. Both 0 and -3 fall
    // below it, and 500 lines would be position 5000. The label has to follow the limited
    // position, not the record.
    for (int nLines : {0, -3, 500}) {
        DanmuSettings.nMaxLine = nLines;
        m_page->Refresh();
        const LONG nPos = Pos(u"sliderPos");
        EXPECT_GE(nPos, 10) << nLines;
        EXPECT_LE(nPos, 200) << nLines;
        EXPECT_EQ(Text(u"staticDanmuPosValue"), core::FromUtf8(std::to_string(nPos / 10)) + u"行");
        EXPECT_EQ(DanmuSettings.nMaxLine, nLines); // shown inside the range, kept as set
    }
}

TEST_F(DanmuPageTest, VideoKindTwoHidesTheShowTypeAndColourRows)
{
    CComPtr<IAllVideoInfo> spInfo;
    // Attach takes over the reference that the call returns without adding another. The second
    // argument is the video kind.
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 2));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    m_page->Refresh();
    EXPECT_TRUE(Hidden(u"frmShowDanmuType"));
    EXPECT_TRUE(Hidden(u"danmuColor"));
    spInfo.Release();
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 1));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    // Going back to kind 1 proves that a refresh also brings the rows back and does not only hide
    // them.
    m_page->Refresh();
    EXPECT_FALSE(Hidden(u"frmShowDanmuType"));
    EXPECT_FALSE(Hidden(u"danmuColor"));
}

TEST_F(DanmuPageTest, NewEngineMovesTheFontDotsAndItsRange)
{
    businesscontrol::SetToggle(u"IsNewDanmuEnable", true);
    // Showing the page again picks up the toggle; no new page is needed.
    m_page->Show(TRUE);
    EXPECT_EQ(kp::inspect::Describe(Find(u"sliderFontNumber")).sliderMax, 50);
    EXPECT_TRUE(Hidden(u"font_dot5"));
    EXPECT_EQ(kp::inspect::Describe(Find(u"font_dot1")).margin.left, 100);
    EXPECT_EQ(kp::inspect::Describe(Find(u"font_dot4")).margin.left, 190);
    EXPECT_TRUE(Hidden(u"frmShowDanmuType")); // normal player, new engine
    businesscontrol::SetToggle(u"IsNewDanmuEnable", false);
    // The old layout has to be restored in full on the same page: the range, the fifth dot and the
    // margin of the first.
    m_page->Show(TRUE);
    EXPECT_EQ(kp::inspect::Describe(Find(u"sliderFontNumber")).sliderMax, 60);
    EXPECT_FALSE(Hidden(u"font_dot5"));
    EXPECT_EQ(kp::inspect::Describe(Find(u"font_dot1")).margin.left, 95);
}

TEST_F(DanmuPageTest, ResetRestoresTheDefaultsAndReportsAtOnce)
{
    // Moves the value off its default, so the reset has something to restore. Forget then flushes
    // the report of this move.
    SlideTo(u"sliderAlpha", 40);
    Forget();
    m_page->ResetToDefault();
    EXPECT_EQ(DanmuSettings.nAlpha, 100);
    EXPECT_EQ(Pos(u"sliderAlpha"), 100);
    // Moving the slider back to 100 must not send a transparency notice of its own; the one
    // default_setting notice stands for the whole reset.
    EXPECT_EQ(Notices(), (std::vector<std::u16string>{
                             u"{\"setting_status\":\"\",\"setting_type\":\"default_setting\"}"}));
    // The clock has not moved since the reset, so this report does not take the delayed path of
    // the sliders.
    EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"恢复弹幕默认设置"}));
    EXPECT_EQ(businesscontrol::SentDanmuSettings().size(), 1u);
}

TEST_F(DanmuPageTest, WithoutANoticeCentreTheRecordStillChanges)
{
    // The old page goes first, so the new one is built and initialised with the notice centre
    // already gone.
    m_page.reset();
    hostapicontrol::SetObserverCenterAvailable(false);
    m_page = std::make_unique<CPlayerSettingDanmuSettingFrame>();
    ASSERT_TRUE(m_page->Init(m_spContainer));
    m_page->Show(TRUE);
    FlushReports();
    hostshell::Reset();
    // Earlier notices stay in the list, so the counts before and after the move are compared.
    const size_t nNotices = Notices().size();
    SlideTo(u"sliderAlpha", 60);
    EXPECT_EQ(DanmuSettings.nAlpha, 60);
    EXPECT_EQ(Notices().size(), nNotices);
    // The report does not depend on the notice centre and keeps its usual 100 ms.
    core::AdvanceClock(100);
    EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"调节弹幕不透明度"}));
}

} // namespace

namespace {

// The button and the record are opposites: checked means coloured comments are shown, while
// bHideColorful is then false. Unchecking therefore sends "on" for color_invisible. Both reports
// are there without a step of the clock, unlike those of the sliders.
TEST_F(DanmuPageTest, TheColourSwitchHidesThenShowsColouredComments)
{
    Forget();
    ASSERT_EQ(kp::inspect::Describe(Find(u"btnDanmuColor")).checkState, 1);
    ASSERT_TRUE(m_driver.Click(Find(u"btnDanmuColor")));
    EXPECT_EQ(kp::inspect::Describe(Find(u"btnDanmuColor")).checkState, 0);
    EXPECT_TRUE(DanmuSettings.bHideColorful);
    ASSERT_TRUE(m_driver.Click(Find(u"btnDanmuColor")));
    EXPECT_EQ(kp::inspect::Describe(Find(u"btnDanmuColor")).checkState, 1);
    EXPECT_FALSE(DanmuSettings.bHideColorful);
    EXPECT_EQ(Notices(), (std::vector<std::u16string>{
                             u"{\"setting_status\":\"on\",\"setting_type\":\"color_invisible\"}",
                             u"{\"setting_status\":\"off\",\"setting_type\":\"color_invisible\"}"}));
    EXPECT_EQ(Reports(), (std::vector<std::u16string>{u"屏蔽彩色弹幕", u"取消屏蔽彩色弹幕"}));
}

} // namespace
