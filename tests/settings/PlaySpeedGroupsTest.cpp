// The normal player's play speed and hot-key speed rows on the main page's
// layout: the rate the media control reports selects an item, the high rates
// follow their three switches, a playback of no rate choice (live, the host's
// detail record, the feature flags) disables the rows, hovering and clicking
// paint the captions, and a click sends the rate's command.
#include "support/SettingsSectionFixture.h"

#include "DataServiceLib/DetailInfoControl.h"
#include "NuvaroBase/UserGuid.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "settings/HotKeyPlaySpeedRadioButtonGroup.h"
#include "settings/PlaySpeedRadioButtonGroup.h"
#include "settings/UIFrmMain.h"
#include "support/RecordedCalls.h"
#include "toolkit/RVKPFrame.h"

#include <memory>

namespace {

// Text colours the tests compare: the first for a selected or hovered caption, the second for the
// others.
constexpr DWORD kHighlight = 0xFFFF5C38;
constexpr DWORD kWhite = 0xFFFFFFFF;

// Builds the main page from its layout and sets up both speed groups on its frame. The tests steer
// them through the main media control's answers, the toggles, the config and the detail records,
// then read the page's elements and the recorded commands. The control and the records are shared
// by all tests, so they are cleared on both sides of each one.
class PlaySpeedGroupsTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        MakeContainer(u"frmSettingContainer");
        m_spWnd->SetSize(400, 400);
        m_spContainer->SetSize(400, 400);
        ASSERT_TRUE(NU_GetMainMediaCtrl());
        Recorder()->Reset();
        detail_info::ClearRecords();
        base::SetUserGuid("user-7");
    }
    void TearDown() override
    {
        // The groups go before the page whose frame they were set up on, and the base fixture is
        // torn down last.
        m_speed.reset();
        m_hotKey.reset();
        m_page.reset();
        Recorder()->Reset();
        detail_info::ClearRecords();
        SettingsPageTest::TearDown();
    }
    static CComQIPtr<IMediaCtrlRecorder> Recorder()
    {
        return CComQIPtr<IMediaCtrlRecorder>(NU_GetMainMediaCtrl());
    }
    // The same control as the recorder, seen through another interface: this one sets what the
    // control reports, the recorder tells what was sent to it.
    static CComQIPtr<IMediaCtrlAnswers> Answers()
    {
        return CComQIPtr<IMediaCtrlAnswers>(NU_GetMainMediaCtrl());
    }
    static std::vector<UINT> Commands() { return khtest::RecordedCommands(Recorder()); }
    // May be called more than once in a test: every call replaces the page and both groups. Tests
    // do so after changing a switch, a stored rate or the DPI scale, to see a page made under the
    // new conditions.
    void Build()
    {
        m_page = std::make_unique<CRVKPFrame>();
        ASSERT_TRUE(m_page->CreateFromLayout(m_spContainer, ui::UIFrmMain::Make()));
        m_page->Show(5);
        m_speed = std::make_unique<CPlaySpeedRadioButtonGroup>();
        m_speed->Init(m_page->GetFrame(), u"rbgPlayRate");
        m_hotKey = std::make_unique<CHotKeyPlaySpeedRadioButtonGroup>();
        m_hotKey->Init(m_page->GetFrame(), u"rbgHotKeyPlayRate");
    }
    bool Enabled(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).enabled != FALSE; }
    DWORD Colour(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).textColor; }

    std::unique_ptr<CRVKPFrame> m_page;
    std::unique_ptr<CPlaySpeedRadioButtonGroup> m_speed;
    std::unique_ptr<CHotKeyPlaySpeedRadioButtonGroup> m_hotKey;
};

TEST_F(PlaySpeedGroupsTest, ReportedRateSelectsItsItem)
{
    Build();
    struct Case
    {
        float rate;
        const char16_t* item;
    };
    // Item numbers do not follow the order of the rates: 0.75 is rbtn_6, while 0.5 is rbtn_1. The
    // 1.1 case lands on rbtn_2.
    const Case cases[] = {{1.75f, u"rbtn_7"}, {0.75f, u"rbtn_6"}, {1.1f, u"rbtn_2"},
                          {3.0f, u"rbtn_10"}, {0.5f, u"rbtn_1"},  {2.25f, u"rbtn_8"}};
    for (const Case& c : cases) {
        Answers()->SetPlaySpeed(c.rate);
        m_speed->Refresh();
        EXPECT_EQ(Selected(u"rbgPlayRate"), c.item) << c.rate;
        EXPECT_EQ(Colour(c.item), kHighlight);
        EXPECT_TRUE(Enabled(u"rbgPlayRate"));
    }
    // The last pass selected rbtn_8, so the item highlighted for 1.1 must have been painted back.
    EXPECT_EQ(Colour(u"rbtn_2"), kWhite);
}

TEST_F(PlaySpeedGroupsTest, PlaybackWithoutRateChoiceDisablesBothRows)
{
    // Each value sets up one reason on its own, and any one of them is enough to disable both
    // rows.
    enum class Why
    {
        Live,
        FlagsClear,
        FlagsFail,
        DetailRecord
    };
    for (Why why : {Why::Live, Why::FlagsClear, Why::FlagsFail, Why::DetailRecord}) {
        Recorder()->Reset();
        // The control reports 1.5, yet the disabled row is expected to show rbtn_2, the same item
        // a page without a set rate shows in the hover test.
        Answers()->SetPlaySpeed(1.5f);
        if (why == Why::Live)
            Answers()->SetPlayType(2);
        if (why == Why::FlagsClear)
            Answers()->SetFeatureFlags(S_OK, 1);
        if (why == Why::FlagsFail)
            Answers()->SetFeatureFlags(E_FAIL, 2);
        if (why == Why::DetailRecord) {
            Answers()->SetPlayIds(CComBSTR(u"pid-9"), CComBSTR(u"cid-1"), CComBSTR(u"vid-1"));
            // The record is looked up by the playing pid. With 3 as its first number, it matches
            // through its last field, vid-1, though its other fields are empty.
            detail_info::SetRecord(u"pid-9", {3, u"", u"", u"", u"vid-1"});
        }
        Build();
        m_speed->Refresh();
        m_hotKey->RefreshEnabled();
        EXPECT_FALSE(Enabled(u"rbgPlayRate")) << int(why);
        EXPECT_FALSE(Enabled(u"rbgHotKeyPlayRate")) << int(why);
        EXPECT_EQ(Selected(u"rbgPlayRate"), u"rbtn_2") << int(why);
    }
}

TEST_F(PlaySpeedGroupsTest, DetailRecordOfAnotherVideoLeavesTheChoice)
{
    // Neither record matches. The one for pid-9 has 1 as its first number and is compared by cid,
    // so cid-2 fails even though vid-1 stands beside it; the one with the right cid belongs to
    // pid-8, which is not playing.
    Answers()->SetPlayIds(CComBSTR(u"pid-9"), CComBSTR(u"cid-1"), CComBSTR(u"vid-1"));
    detail_info::SetRecord(u"pid-9", {1, u"cid-2", u"vid-1", u"", u""});
    detail_info::SetRecord(u"pid-8", {1, u"cid-1", u"", u"", u""});
    EXPECT_FALSE(MatchCurrentPlaybackDetail());
    Build();
    m_speed->Refresh();
    EXPECT_TRUE(Enabled(u"rbgPlayRate"));
    // Replaces the record of pid-9; now both pid and cid agree with the playback.
    detail_info::SetRecord(u"pid-9", {1, u"cid-1", u"", u"", u""});
    EXPECT_TRUE(MatchCurrentPlaybackDetail());
}

TEST_F(PlaySpeedGroupsTest, HighRatesFollowTheirThreeSwitches)
{
    // Nothing is switched off yet, so the high rates are offered: the last two items show and the
    // fourth hot-key item is 3x with command 12012.
    Build();
    EXPECT_FALSE(Hidden(u"rbtn_9"));
    EXPECT_FALSE(Hidden(u"rbtn_10"));
    EXPECT_EQ(Caption(u"rhotkeybtn_4"), u"3x");
    EXPECT_EQ(m_hotKey->CommandOf(u"rhotkeybtn_4"), 12012u);

    // Each entry turns off one switch: the toggle for the rates, the config value or the D2D
    // toggle.
    const std::function<void()> offs[] = {
        [] { businesscontrol::SetToggle(u"pc_player_enable_speed_rates_250_300", false); },
        [] { WriteConfigInt(u"Player", u"enabledxva_3", 0, 0); },
        [] { businesscontrol::SetToggle(u"GetCacheEnableD2D", false); }};
    for (const auto& off : offs) {
        // Restores the other switches, so that every pass has exactly one off. Otherwise the first
        // would keep the rates hidden in the later passes and prove nothing about them.
        businesscontrol::Reset();
        RemoveConfigFiles();
        off();
        Build();
        EXPECT_TRUE(Hidden(u"rbtn_9"));
        EXPECT_TRUE(Hidden(u"rbtn_10"));
        EXPECT_FALSE(Hidden(u"rbtn_8"));
        // The high items are hidden, not removed; a lookup by name still finds them.
        EXPECT_NE(Find(u"rbtn_10"), nullptr);
        EXPECT_EQ(Caption(u"rhotkeybtn_4"), u"2.25x");
        EXPECT_EQ(m_hotKey->CommandOf(u"rhotkeybtn_4"), 12011u);
    }
}

TEST_F(PlaySpeedGroupsTest, HoverPaintsAndAClickSendsTheRate)
{
    Build();
    m_speed->Refresh();
    ASSERT_TRUE(m_driver.Enter(Find(u"rbtn_4")));
    EXPECT_EQ(Colour(u"rbtn_4"), kHighlight);
    ASSERT_TRUE(m_driver.Leave(Find(u"rbtn_4")));
    EXPECT_EQ(Colour(u"rbtn_4"), kWhite);
    ASSERT_TRUE(m_driver.Leave(Find(u"rbtn_2")));
    EXPECT_EQ(Colour(u"rbtn_2"), kHighlight); // the selected item keeps its colour

    // Forgets the commands and statistics so far, so the two clicks account for everything counted
    // below.
    Recorder()->Reset();
    hostshell::Reset();
    ASSERT_TRUE(m_driver.Click(Find(u"rbtn_7")));
    ASSERT_TRUE(m_driver.Click(Find(u"rbtn_7"))); // again: sent again
    EXPECT_EQ(Commands(), (std::vector<UINT>{12004, 12004}));
    EXPECT_EQ(Colour(u"rbtn_7"), kHighlight);
    EXPECT_EQ(Colour(u"rbtn_2"), kWhite);
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 2u);
    // The first two fields of the event are skipped and the rest compared.
    EXPECT_EQ(std::vector<std::u16string>(stats[0].event.begin() + 2, stats[0].event.end()),
              (std::vector<std::u16string>{u"设置浮层", u"切换倍速", u"click", u"设置浮层"}));
    m_speed->Refresh();
    EXPECT_EQ(Selected(u"rbgPlayRate"), u"rbtn_7"); // the control now plays 1.75x

    // A hidden row sends no report, an unknown name the default command.
    CComQIPtr<IKPFrame>(Find(u"rbgPlayRate").p)->SetHidden(TRUE);
    hostshell::Reset();
    Recorder()->Reset();
    // The handler is called directly with an element that is no rate item. It still succeeds and
    // sends 11300, whereas a null element fails.
    EXPECT_EQ(m_speed->OnItemEvent(KPEvent_Click, Find(u"frmPlaySpeedRate")), S_OK);
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
    EXPECT_EQ(Commands(), (std::vector<UINT>{11300}));
    EXPECT_EQ(m_speed->OnItemEvent(KPEvent_Click, nullptr), E_FAIL);
}

TEST_F(PlaySpeedGroupsTest, HighDpiNudgesTwoItems)
{
    Build();
    // The margins are copied before the scale changes, because the second Build replaces the page
    // they came from.
    const RECT before5 = kp::inspect::Describe(Find(u"rbtn_5")).margin;
    const RECT before7 = kp::inspect::Describe(Find(u"rbtn_7")).margin;
    kp::SetDpiScale(1.25);
    Build();
    // At a scale of 1.25 the fifth item moves one unit right and the seventh one unit left, while
    // the third has a left margin of 5.
    EXPECT_EQ(kp::inspect::Describe(Find(u"rbtn_5")).margin.left, before5.left + 1);
    EXPECT_EQ(kp::inspect::Describe(Find(u"rbtn_7")).margin.left, before7.left - 1);
    EXPECT_EQ(kp::inspect::Describe(Find(u"rbtn_3")).margin.left, 5);
}

TEST_F(PlaySpeedGroupsTest, HotKeyRowShowsTheStoredRateAndSendsItsCommand)
{
    struct Case
    {
        bool highRates;
        const char16_t* stored;
        const char16_t* selected;
    };
    // The switch decides what the fourth item stands for: 2.25 selects it only with the high rates
    // off, 3 only with them on. The unmatched rate and the empty value select nothing.
    const Case cases[] = {{false, u"1.5", u"rhotkeybtn_2"},
                          {false, u"2.25", u"rhotkeybtn_4"},
                          {true, u"2.25", u""},
                          {true, u"3", u"rhotkeybtn_4"},
                          {false, u"3", u""},
                          {false, u"", u""}};
    for (const Case& c : cases) {
        businesscontrol::SetToggle(u"pc_player_enable_speed_rates_250_300", c.highRates);
        WriteConfigString(u"HotKeyPlaySpeed", u"user_hotkeyplayspeeduser-7", c.stored, 0);
        Build();
        EXPECT_EQ(Selected(u"rbgHotKeyPlayRate"), c.selected) << std::string(core::ToUtf8(c.stored));
        // Forms the names rhotkeybtn_1 to rhotkeybtn_4. When no item is selected the expected name
        // is empty, so all four captions must be white.
        for (int k = 1; k <= 4; ++k) {
            const std::u16string name = u"rhotkeybtn_" + std::u16string(1, char16_t(u'0' + k));
            EXPECT_EQ(Colour(name.c_str()), name == c.selected ? kHighlight : kWhite);
        }
    }
    Recorder()->Reset();
    hostshell::Reset();
    ASSERT_TRUE(m_driver.Click(Find(u"rhotkeybtn_1")));
    EXPECT_EQ(Commands(), (std::vector<UINT>{12008}));
    // Unlike a click in the play speed row, a hot-key choice sends its command without a
    // statistics report.
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
}

} // namespace
