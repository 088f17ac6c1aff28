// The main settings page: the rows and switches of both layouts read from the
// host configuration, the business services and the media control; the media
// control's notices; the skip tips of each head and tail case; the per-video
// rows; the reports of a show.
#include "support/SettingsSectionFixture.h"

#include "BusinessServices/BusinessServices.h"
#include "NuvaroBase/NuvaroBaseWindows.h"
#include "hostapi/MediaCtrl.h"
#include "hostapi/MediaCtrlRecorder.h"
#include "hostapi/VideoInfo.h"
#include "kp/KPFramework.h"
#include "settings/LanguageInfoHelper.h"
#include "settings/PlayerSettingMainFrame.h"
#include "support/HostReports.h"
#include "support/RecordedCalls.h"
#include "support/Variants.h"

#include <algorithm>
#include <memory>

namespace {

using khtest::VariantBool;
using khtest::VariantI4;
using khtest::VariantUI4;

// These tests build the main settings page in a pop-up window and check it against a recorded
// host. Each test first sets the inputs: config values, service toggles, the media control's
// answers and the current video. Make then creates the page, and a Show, a Refresh, a fired notice
// or a click makes it act. Results come back two ways: element state is read by name through
// Check, Enabled, Tip and Hidden, and outgoing effects are read from the host's records. Those
// records also grow during setup, so tests that count them often reset them just before the step
// they measure.
class CRecordingCallback : public PlayerSettingMainFrameCallback
{
public:
    void OnSwitchPage(int nPageType) override { pages.push_back(nPageType); }
    std::vector<int> pages;
};

class MainPageTest : public SettingsPageTest
{
protected:
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        MakeContainer(u"frmSettingContainer");
        // MakeContainer leaves the window and the container 40 high, enough for one section. The
        // page stacks many rows, so both are enlarged before a page is built into them.
        m_spWnd->SetSize(400, 500);
        m_spContainer->SetSize(400, 500);
        khtest::ResetMediaCtrlRecords();
    }
    void TearDown() override
    {
        // The page goes first, while the container it was built into and the callback it points to
        // still exist. The base TearDown then destroys the window.
        m_page.reset();
        khtest::ResetMediaCtrlRecords();
        SettingsPageTest::TearDown();
    }
    // Player type 2 selects the Kinohall control and any other value the main one, the same rule
    // as in Fire. The cast gives both branches of the conditional one pointer type.
    static CComQIPtr<IMediaCtrlAnswers> Answers(LONG lType = 1)
    {
        return CComQIPtr<IMediaCtrlAnswers>(lType == 2 ? static_cast<ICtrl*>(NU_GetKinohallMediaCtrl())
                                                       : NU_GetMainMediaCtrl());
    }
    // The player type is set before Create, so the page already knows its player while it builds.
    // A failed assertion here leaves only this helper, not the calling test.
    void Make(LONG lType = 1)
    {
        m_page = std::make_unique<CPlayerSettingMainFrame>();
        m_page->SetPlayerType(lType);
        ASSERT_TRUE(m_page->Create(m_spContainer));
        m_page->SetCallback(&m_callback);
    }
    // Makes a video current with its head and tail points, where 0 means that the episode has no
    // such point. The page is not told, so a test follows with Show or a notice to have the new
    // video read.
    void PlayVideo(LONG lHead, LONG lTail, std::vector<hostshell::HostVideoFormat> formats = {})
    {
        hostshell::HostVideoPlay play;
        play.headTime = lHead;
        play.tailTime = lTail;
        play.formats = std::move(formats);
        CComPtr<IAllVideoInfo> sp;
        // Attach takes over the reference that the create call returned, without adding one, so sp
        // gives it back at the end of the scope.
        sp.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 1, true, play));
        hostshell::SetCurrentAllVideoInfo(sp);
    }
    LONG Check(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).checkState; }
    bool Enabled(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).enabled != FALSE; }
    std::u16string Tip(LPCWSTR pszName) { return kp::inspect::Describe(Find(pszName)).toolTip; }
    // Raises a media control event through the recorder of the given player type. Callers list the
    // arguments in their natural order; the vector is taken by value, so reordering it here does
    // not touch the caller.
    static void Fire(LONG lType, DISPID dispid, std::vector<CComVariant> args)
    {
        CComQIPtr<IMediaCtrlRecorder> spRec(lType == 2 ? static_cast<ICtrl*>(NU_GetKinohallMediaCtrl())
                                                       : NU_GetMainMediaCtrl());
        // DISPPARAMS holds its arguments last to first. {11250, 1} is therefore passed as {1,
        // 11250}, and without the reversal a handler would take the value for the id.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
        spRec->FireEvent(dispid, &params);
    }

    std::unique_ptr<CPlayerSettingMainFrame> m_page;
    // The page receives the address of this member. Members are destroyed in reverse order, this
    // one before m_page, which is why TearDown resets the page explicitly.
    CRecordingCallback m_callback;
};

// The multi-window switch is the inverse of the stored value: enableSingle 1 gives check state 0.
// The skip switch has no stored value here and shows its default of 1.
TEST_F(MainPageTest, ShownValuesComeFromTheHost)
{
    WriteConfigDword(u"Player", u"enableSingle", 1, 0);
    Answers()->SetCtrlState(11250, 1, 0, 1, 0);
    Answers()->SetCtrlState(10011, 1, 1, 0, 0);
    PlayVideo(10, 20);
    Make();
    // Records made while building are dropped, so the check for no config writes covers the show
    // alone: displaying a value must not store it again.
    hostshell::Reset();
    m_page->Show(TRUE);
    EXPECT_EQ(Check(u"btnMultiWindowMode"), 0);
    EXPECT_EQ(Check(u"btnSkipHeadTail"), 1); // nothing stored: on
    EXPECT_TRUE(Enabled(u"btnSkipHeadTail"));
    EXPECT_TRUE(Enabled(u"btnShowDanmuSetting"));
    EXPECT_FALSE(Hidden(u"singleRepeat"));
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty());

    // Without the bullet-comment control, or for a live programme.
    Answers()->SetCtrlState(10011, 1, 0, 0, 0);
    Answers()->SetPlayType(2);
    Answers()->SetCtrlState(11250, 1, 0, 0, 0);
    m_page->Refresh();
    EXPECT_FALSE(Enabled(u"btnShowDanmuSetting"));
    EXPECT_FALSE(Enabled(u"btnSkipHeadTail"));
    EXPECT_TRUE(Hidden(u"singleRepeat"));
}

// Config and notice have opposite senses. LoopMode 1 shows the switch on, while a CheckChanged
// notice with 1 turns it off and one with 0 turns it on. The visibility notice is not inverted: 0
// hides the row and 1 shows it.
TEST_F(MainPageTest, TheLoopSwitchShowsTheInverseOfTheNotice)
{
    WriteConfigInt(u"Player", u"LoopMode", 1, 0);
    Make();
    EXPECT_EQ(Check(u"btnSingleRepeat"), 1);
    Fire(1, CtrlEventId::CheckChanged, {VariantUI4(11250), VariantI4(1)});
    EXPECT_EQ(Check(u"btnSingleRepeat"), 0);
    Fire(1, CtrlEventId::CheckChanged, {VariantUI4(11250), VariantI4(0)});
    EXPECT_EQ(Check(u"btnSingleRepeat"), 1);
    Fire(1, CtrlEventId::VisibilityChanged, {VariantUI4(11250), VariantI4(0)});
    EXPECT_TRUE(Hidden(u"singleRepeat"));
    Fire(1, CtrlEventId::VisibilityChanged, {VariantUI4(11250), VariantI4(1)});
    EXPECT_FALSE(Hidden(u"singleRepeat"));
}

TEST_F(MainPageTest, TheCinemaHidesTheLoopRowAndDisablesTheSkipSwitch)
{
    Answers(2)->SetCtrlState(11250, 1, 0, 1, 0);
    Make(2);
    m_page->Show(TRUE);
    EXPECT_TRUE(Hidden(u"singleRepeat"));
    EXPECT_FALSE(Enabled(u"btnSkipHeadTail"));
    // The notice is chosen so that the main player's inverse rule would move the switch: from 1 it
    // sends 1, which would give 0, and from 0 it sends 0, which would give 1. An unchanged state
    // thus proves that the cinema page ignores it.
    const LONG nLoop = Check(u"btnSingleRepeat");
    Fire(2, CtrlEventId::CheckChanged, {VariantUI4(11250), VariantI4(nLoop ? 1 : 0)});
    EXPECT_EQ(Check(u"btnSingleRepeat"), nLoop);
    // Visibility notices still count in the cinema, even though the row starts hidden there.
    Fire(2, CtrlEventId::VisibilityChanged, {VariantUI4(11250), VariantI4(1)});
    EXPECT_FALSE(Hidden(u"singleRepeat"));
}

TEST_F(MainPageTest, PictureEnhancementFollowsTheFormats)
{
    Make();
    EXPECT_EQ(Check(u"btnSupperResolution"), 0);
    EXPECT_FALSE(Enabled(u"btnSupperResolution")); // no formats
    hostshell::HostVideoFormat hd;
    hd.name = u"hd";
    hd.enhance = 1;
    PlayVideo(0, 0, {hd});
    // The format named in the notice must exist in the current video, so PlayVideo comes first.
    // The switch was disabled before because there was no format list to look in.
    Fire(1, CtrlEventId::SuperResolutionChanged, {CComVariant(u"hd"), VariantBool(true)});
    EXPECT_TRUE(Enabled(u"btnSupperResolution"));
    Fire(1, CtrlEventId::SuperResolutionDisabled, {});
    EXPECT_FALSE(Enabled(u"btnSupperResolution"));

    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    // The toggle is checked on a newly built page, and the row is already hidden after Create,
    // without a Show.
    m_page.reset();
    Make();
    EXPECT_TRUE(Hidden(u"supperResolution"));
}

TEST_F(MainPageTest, SkipTipsOfEachCase)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    struct Case
    {
        LONG head, tail;
        const char16_t* tip;
        bool unavailableShown;
        // A null pointer means that the switch's own tip is not checked, because the switch is
        // hidden in that case. An empty string is a real expectation: with both points present the
        // switch must carry no tip.
        const char16_t* switchTip;
    };
    const Case cases[] = {{0, 0, u"该集不支持跳过片头片尾", true, nullptr},
                          {0, 90, u"该集仅支持跳过片尾", false, u"该集仅支持跳过片尾"},
                          {30, 0, u"该集仅支持跳过片头", false, u"该集仅支持跳过片头"},
                          {30, 90, u"该集支持跳过片头片尾", false, u""}};
    Make();
    for (const Case& c : cases) {
        PlayVideo(c.head, c.tail);
        // One page serves all cases, so each Show has to replace the tip and the visibility left
        // by the case before. The last case, for instance, must clear the switch tip set for head
        // 30 and tail 0.
        m_page->Show(TRUE);
        EXPECT_EQ(Tip(u"tooltipSkipHeadTail"), c.tip) << c.head << "," << c.tail;
        EXPECT_EQ(!Hidden(u"btnSkipHeadTailDisable"), c.unavailableShown);
        EXPECT_EQ(Hidden(u"btnSkipHeadTail"), c.unavailableShown);
        if (c.switchTip) {
            EXPECT_EQ(Tip(u"btnSkipHeadTail"), c.switchTip);
        }
    }
    // The separate-process player's points are in milliseconds.
    businesscontrol::SetToggle(u"IsMainPlayerEnableOpkPlayer", true);
    businesscontrol::IpcVideoPlay play;
    play.tailTimeMs = 900;
    IPCMAllVideoInfo* pIpc = businesscontrol::CreateIPCMAllVideoInfo({{"vid", "v1"}}, 1, true, play);
    // The in-process video is removed, so the tail time can come only from the separate-process
    // object set next.
    hostshell::SetCurrentAllVideoInfo(nullptr);
    businesscontrol::SetCurrentIPCMAllVideoInfo(pIpc);
    // The test gives up its own reference right after handing the object over; the object stays
    // current through the reference that the setter holds.
    pIpc->Release();
    // Milliseconds become whole seconds, rounded down: 900 gives 0, the same value as for an
    // episode without a tail point, and 90000 gives 90.
    EXPECT_EQ(CPlayerSettingMainFrame::GetCurrentVideoTailTime(), 0);
    play.tailTimeMs = 90000;
    pIpc = businesscontrol::CreateIPCMAllVideoInfo({{"vid", "v1"}}, 1, true, play);
    businesscontrol::SetCurrentIPCMAllVideoInfo(pIpc);
    pIpc->Release();
    EXPECT_EQ(CPlayerSettingMainFrame::GetCurrentVideoTailTime(), 90);
}

// The high-quality toggle is left off here. An episode with points 0 and 0 hides the switch, and
// the next Show with a tail of 90 must bring it back with the tail-only tip.
TEST_F(MainPageTest, NormalLayoutHidesTheSkipSwitchForAnEpisodeWithoutPoints)
{
    Make();
    PlayVideo(0, 0);
    m_page->Show(TRUE);
    EXPECT_TRUE(Hidden(u"btnSkipHeadTail"));
    PlayVideo(0, 90);
    m_page->Show(TRUE);
    EXPECT_FALSE(Hidden(u"btnSkipHeadTail"));
    EXPECT_EQ(Tip(u"btnSkipHeadTail"), u"该集仅支持跳过片尾");
}

TEST_F(MainPageTest, HighQualityRowsOfTheEditionAndTheSizeRules)
{
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    // This toggle removes the multi-window and skip rows from the high-quality layout.
    businesscontrol::SetToggle(u"GetIsVideoManagerApp", true);
    Make();
    EXPECT_TRUE(Hidden(u"multiWindow"));
    EXPECT_TRUE(Hidden(u"autoSkipHeadTail"));
    EXPECT_FALSE(Hidden(u"frmRecordUserPlayerWndSize"));
    EXPECT_TRUE(Hidden(u"windowSizeMode"));
    m_page.reset();
    // The two size rows exclude each other. With the toggle off the remembered-size row shows,
    // with it on the window-size modes take its place. The toggles are set before Make so that the
    // new page is built under them.
    businesscontrol::SetToggle(u"IsPlayerUseNewSize", true);
    Make();
    EXPECT_TRUE(Hidden(u"frmRecordUserPlayerWndSize"));
    EXPECT_FALSE(Hidden(u"windowSizeMode"));
    // The play type is read again at every Show, so the long-press row goes and comes back on the
    // same page without a rebuild.
    Answers()->SetPlayType(2);
    m_page->Show(TRUE);
    EXPECT_TRUE(Hidden(u"LongPressPlaySpeedRate"));
    Answers()->SetPlayType(1);
    m_page->Show(TRUE);
    EXPECT_FALSE(Hidden(u"LongPressPlaySpeedRate"));
}

TEST_F(MainPageTest, VideoRowsOffClearTheLanguageInformation)
{
    Answers()->SetCtrlState(10011, 1, 1, 0, 0);
    business::SetCommonInfo(u"player_language", uR"({"languages":[{"name":"a","cid":"c","vid":"v"}]})");
    // The list is filled from the same stored text, because the call below has to clear both the
    // text and the parsed list.
    CLanguageInfoHelper::UpdateLanguageInfo(business::GetCommonInfo(u"player_language", u""));
    Make();
    m_page->SetVideoRowsEnabled(FALSE);
    EXPECT_FALSE(Enabled(u"btnShowDanmuSetting"));
    EXPECT_FALSE(Enabled(u"btnSkipHeadTail"));
    // The fallback differs from the expected result: an empty string shows that the entry itself
    // was emptied, while u"none" would mean that it was not found.
    EXPECT_EQ(business::GetCommonInfo(u"player_language", u"none"), u"");
    EXPECT_TRUE(CLanguageInfoHelper::GetLanguageInfoList().empty());
    m_page->Show(TRUE); // the next show decides anew
    EXPECT_TRUE(Enabled(u"btnShowDanmuSetting"));
    EXPECT_TRUE(Enabled(u"btnSkipHeadTail"));
}

// The click does two separate things: it asks the callback for page 1 and it sends a statistic.
// With the callback removed, the second click must still report and must not fail on the null
// pointer.
TEST_F(MainPageTest, TheDanmuRowOpensItsPageAndReportsEvenWithoutCallback)
{
    Answers()->SetCtrlState(10011, 1, 1, 0, 0);
    Make();
    m_page->Show(TRUE);
    hostshell::Reset();
    ASSERT_TRUE(m_driver.Click(Find(u"btnShowDanmuSetting")));
    EXPECT_EQ(m_callback.pages, (std::vector<int>{1}));
    m_page->SetCallback(nullptr);
    ASSERT_TRUE(m_driver.Click(Find(u"btnShowDanmuSetting")));
    auto stats = hostshell::RecordedStatistics();
    ASSERT_EQ(stats.size(), 2u);
    // Index 1 is the report of the second click, made without a callback. The first two fields are
    // skipped, as this test is about the rest.
    EXPECT_EQ(std::vector<std::u16string>(stats[1].event.begin() + 2, stats[1].event.end()),
              (std::vector<std::u16string>{u"弹幕发送设置", u"点击弹幕设置", u"click", u"设置浮层"}));
}

TEST_F(MainPageTest, AShowTagsTheSwitchesAndAHideDoesNothing)
{
    Make();
    hostshell::Reset();
    m_page->Show(FALSE);
    EXPECT_TRUE(hostshell::RecordedElementReports().empty());
    EXPECT_TRUE(hostshell::RecordedStatistics().empty());
    m_page->Show(TRUE);
    // Each comparison adds 0 or 1, so the sum counts the elements that received the setting_panel
    // id.
    size_t nPanel = 0;
    for (const auto& r : hostshell::RecordedElementReports())
        nPanel += r.method == u"SetElementId" && r.key == u"setting_panel";
    EXPECT_EQ(nPanel, 2u); // skip and multi-window; the normal layout has no others
}

} // namespace

namespace {

// One click on each switch changes its setting once; a second click changes it back.
class MainPageSwitchTest : public MainPageTest
{
protected:
    // The sizes are registered before any page exists, since the tests call Make only after this.
    void SetUp() override
    {
        MainPageTest::SetUp();
        // The switch pictures give the automatic-size loop switch its size.
        for (const char16_t* path : {u"platformres:ctrlbar_btn\\player_setting\\switch_btn_normal.svg",
                                     u"platformres:ctrlbar_btn\\player_setting\\switch_btn_hover.svg",
                                     u"platformres:ctrlbar_btn\\player_setting\\switch_btn_active.svg"})
            kp::SetImageSize(path, SIZE{24, 16});
    }
    static std::vector<std::u16string> Reported() { return khtest::ReportedElements(); }
    // Returns the main control's recorded calls that match the prefix, so calls made for other
    // reasons do not disturb a comparison of the whole list.
    static std::vector<std::u16string> Calls(LPCWSTR pszPrefix)
    {
        return khtest::RecordedCalls(NU_GetMainMediaCtrl(), pszPrefix);
    }
};

TEST_F(MainPageSwitchTest, MultiWindowPostsOnThenOff)
{
    // Posted messages are looked up by their target window, so a real window stands in for the
    // daemon.
    HWND hDaemon = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    base::SetNuvaroDaemonWnd(hDaemon);
    // A stored 1 starts the switch at 0, so the first click is the one that turns it on.
    WriteConfigDword(u"Player", u"enableSingle", 1, 0);
    Make();
    m_page->Show(TRUE);
    ASSERT_EQ(Check(u"btnMultiWindowMode"), 0);
    hostshell::Reset();
    win::ClearCalls();
    ASSERT_TRUE(m_driver.Click(Find(u"btnMultiWindowMode")));
    EXPECT_EQ(Check(u"btnMultiWindowMode"), 1);
    ASSERT_TRUE(m_driver.Click(Find(u"btnMultiWindowMode")));
    EXPECT_EQ(Check(u"btnMultiWindowMode"), 0);
    std::vector<LONG_PTR> wParams;
    // args[0] is the message and 0x111 is WM_COMMAND, with the command in args[1]. Switching on
    // posts 440 and switching off 439, in click order.
    for (const auto& c : win::CallsOf("PostMessageW", hDaemon))
        if (c.args.size() >= 2 && c.args[0] == 0x111)
            wParams.push_back(c.args[1]);
    EXPECT_EQ(wParams, (std::vector<LONG_PTR>{440, 439}));
    EXPECT_EQ(Reported(), (std::vector<std::u16string>{u"开启多窗口", u"关闭多窗口"}));
    EXPECT_TRUE(hostshell::RecordedConfigWrites().empty()); // the host stores it, not the page
    // The handle is withdrawn before the window is destroyed, so later tests do not find a dead
    // daemon window.
    base::SetNuvaroDaemonWnd(nullptr);
    DestroyWindow(hDaemon);
}

TEST_F(MainPageSwitchTest, SkipWritesOffThenOn)
{
    Make();
    m_page->Show(TRUE);
    hostshell::Reset();
    ASSERT_EQ(Check(u"btnSkipHeadTail"), 1);
    // The normal layout hides the switch for an episode without points, so one with head 10 and
    // tail 20 is shown before the click.
    PlayVideo(10, 20);
    m_page->Show(TRUE);
    ASSERT_TRUE(m_driver.Click(Find(u"btnSkipHeadTail")));
    EXPECT_EQ(Check(u"btnSkipHeadTail"), 0);
    // The default passed is the opposite of the expected value, here 1 against 0 and below 0
    // against 1. A missing entry would fail the check instead of passing by accident.
    EXPECT_EQ(GetConfigDword(u"Setup", u"skiptype", 1, 0), 0u);
    ASSERT_TRUE(m_driver.Click(Find(u"btnSkipHeadTail")));
    EXPECT_EQ(Check(u"btnSkipHeadTail"), 1);
    EXPECT_EQ(GetConfigDword(u"Setup", u"skiptype", 0, 0), 1u);
    EXPECT_EQ(hostshell::RecordedConfigWrites().size(), 2u);
    std::vector<std::u16string> reports = Reported();
    EXPECT_EQ(reports, (std::vector<std::u16string>{u"取消跳过片头", u"选中跳过片头"}));
}

TEST_F(MainPageSwitchTest, RememberedWindowSizeTurnsOnThenOff)
{
    // Set before Make because the row exists only in the high-quality layout, which is chosen when
    // the page is built.
    businesscontrol::SetToggle(u"UseHighQualityPlayer", true);
    Make();
    m_page->Show(TRUE);
    ASSERT_TRUE(m_driver.Click(Find(u"btnRecordUserPlayerWndSize")));
    EXPECT_EQ(Check(u"btnRecordUserPlayerWndSize"), 1);
    ASSERT_TRUE(m_driver.Click(Find(u"btnRecordUserPlayerWndSize")));
    EXPECT_EQ(Check(u"btnRecordUserPlayerWndSize"), 0);
    EXPECT_EQ(businesscontrol::RecordedRecordWndSizeWrites(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(business::IsEnableRecordUserPlayerWndSize());
}

TEST_F(MainPageSwitchTest, LoopSendsItsCommandAndTheNoticeMovesTheSwitch)
{
    Answers()->SetCtrlState(11250, 1, 0, 1, 0);
    Make();
    m_page->Show(TRUE);
    hostshell::Reset();
    // The click only sends the command. The switch moves with the notice, so it cannot show a
    // state that the player has not taken: notice 0 turns it on, notice 1 off.
    ASSERT_TRUE(m_driver.Click(Find(u"btnSingleRepeat")));
    EXPECT_EQ(Check(u"btnSingleRepeat"), 0); // until the player says so
    Fire(1, CtrlEventId::CheckChanged, {VariantUI4(11250), VariantI4(0)});
    EXPECT_EQ(Check(u"btnSingleRepeat"), 1);
    ASSERT_TRUE(m_driver.Click(Find(u"btnSingleRepeat")));
    Fire(1, CtrlEventId::CheckChanged, {VariantUI4(11250), VariantI4(1)});
    EXPECT_EQ(Check(u"btnSingleRepeat"), 0);
    // Both directions send the same command, which works as a toggle. Only the element reports
    // tell on from off, so the page has to pick them by its current state.
    EXPECT_EQ(Calls(u"ExecCommand"),
              (std::vector<std::u16string>{u"ExecCommand(11250)", u"ExecCommand(11250)"}));
    EXPECT_EQ(Reported(), (std::vector<std::u16string>{u"单片循环", u"取消单片循环"}));
}

TEST_F(MainPageSwitchTest, PictureEnhancementSwitchesTheFormatOnThenOff)
{
    hostshell::HostVideoFormat hd;
    hd.name = u"hd";
    hd.enhance = 1;
    // The video with an enhanceable format must be current before the show, or the switch stays
    // disabled and takes no click.
    PlayVideo(0, 0, {hd});
    Make();
    m_page->Show(TRUE);
    ASSERT_TRUE(Enabled(u"btnSupperResolution"));
    ASSERT_TRUE(m_driver.Click(Find(u"btnSupperResolution")));
    Fire(1, CtrlEventId::SuperResolutionChanged, {CComVariant(u"hd"), VariantBool(true)});
    EXPECT_EQ(Check(u"btnSupperResolution"), 1);
    ASSERT_TRUE(m_driver.Click(Find(u"btnSupperResolution")));
    Fire(1, CtrlEventId::SuperResolutionChanged, {CComVariant(u"hd"), VariantBool(false)});
    EXPECT_EQ(Check(u"btnSupperResolution"), 0);
    // The second argument is the wanted state, 1 then 0, while the format name stays the same.
    // Unlike the loop notice, the answer carries the state as it is, not inverted.
    EXPECT_EQ(Calls(u"SwitchFormat"),
              (std::vector<std::u16string>{u"SwitchFormat(hd,1,1,0)", u"SwitchFormat(hd,0,1,0)"}));
    EXPECT_EQ(Reported(), (std::vector<std::u16string>{u"选中画质增强", u"取消画质增强"}));
}

} // namespace
