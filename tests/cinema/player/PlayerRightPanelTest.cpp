// The right panel inside the player on the scripted web driver, in both
// browser kinds: the side button in full screen slides the side panel with the
// brief page in and out, the brief page (not on the white list) is trusted as
// the page the panel opened and nothing else is, and the brief page's bad
// behaviour (never ready, ready twice, a failed load, calls after the player
// closed) changes nothing it should not and leaves a trace.
#include "PlayerFixture.h"

#include "BusinessServices/BusinessWebControl.h"
#include "BusinessServices/BusinessWebView2Control.h"
#include "HostApi/HostApiControl.h"
#include "win/Shell.h"

#include "cinema/KinohallRightPanel.h"
#include "cinema/data/MediaCtrlCommand.h"
#include "hostapi/VideoInfo.h"
#include "kp/KPWebDriver.h"
#include "support/LogSearch.h"
#include "toolkit/UtilKP.h"
#include "web/RightPanelBrowser.h"
#include "web/RightPannelWnd.h"

namespace {

using kp::web::PageText;

const std::u16string kPlay =
    u"nuvaro://sso/roomid=1001&videoid=v1&openKinohallPlayer=1&SkipAD=1&start=30&active=0";
constexpr char16_t kBrief[] = u"https://live.example/brief?vid=v1&targetid=t1&roomId=1001";

// The parameter: the right panel uses the WebView2 view.
class PlayerRightPanelTest : public PlayerTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        businesswebcontrol::Reset();
        businesswebcontrol::SetWhiteList({u"nuvaro.test"}); // the brief page's host is not on it
        hostapicontrol::Reset();
        win::ClearShellExecuted();
        webview2control::Reset();
        webview2control::Values values;
        values.installed = {{0, u"", u"120.0.1"}};
        values.bRightPanelUseWebView2 = GetParam();
        webview2control::SetValues(values);
    }
    // A play session of room 1001 whose brief page is open (and not yet ready).
    void PlayWithBriefPage()
    {
        businesscontrol::SetRemoteConfig(u"URL_KINOHALL_RIGHTPAGE", u"https://live.example/brief");
        CreatePlayer();
        m_callback.current.targetId = u"t1";
        m_pPlayer->Pages().ResetRoomList(nullptr, u"1001", FALSE);
        m_pPlayer->Window().ShowPlayerWindow(TRUE);
        m_pPlayer->Playback().PlayVideo(kPlay);
        khtest::KPTestDriver::PumpMessages();
        CComPtr<IAllVideoInfo> spInfo;
        spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v1"}}, 1));
        hostshell::SetCurrentAllVideoInfo(spInfo);
        Playback()->OnNuvaroPlayerStartPlaySession(CComBSTR(u"guid-1"));
        ASSERT_TRUE(Web());
        ASSERT_EQ(kBrief, kp::web::State(Web()).url);
        logwriter::ClearLines();
    }
    void TearDown() override
    {
        hostshell::SetCurrentAllVideoInfo(nullptr);
        PlayerTest::TearDown();
        webview2control::Reset();
        businesswebcontrol::Reset();
        hostapicontrol::Reset();
    }
    IKPElement* Web() const
    {
        CKinohallRightPanel* pPanel = Chrome()->GetRightPanel();
        if (!pPanel)
            return nullptr;
        CRightPanelBrowser& browser = pPanel->GetRightPanelBrowser();
        if (GetParam())
            return browser.UsesWebView2() ? browser.WebView2View().GetWebview() : nullptr;
        return browser.LegacyView().GetWebControl();
    }
    // The element's event of each kind: the legacy control's or the WebView2 element's.
    UINT Event(UINT legacyId, UINT webviewId) const { return GetParam() ? webviewId : legacyId; }
    // The main-frame flag as each kind types it.
    kp::web::BagValue Main(bool bMain) const
    {
        return GetParam() ? kp::web::BagValue(bMain) : kp::web::BagValue(bMain ? 1 : 0);
    }
    std::vector<std::u16string> Navigations() const { return kp::web::State(Web()).navigations; }
    kp::web::PageCallResult Page(std::u16string_view command, std::u16string_view params = u"")
    {
        return kp::web::CallFromPage(Web(), u"CallHandler", {PageText(command), PageText(params)});
    }
    bool ContentIn(IKPFrame* pWrapper) const
    {
        CComPtr<IKPFrame> spParent = Chrome()->GetRightPanel()->GetParentFrame();
        return spParent && spParent.IsEqualObject(pWrapper);
    }
};

TEST_P(PlayerRightPanelTest, SideButtonInFullScreenSlidesThePageInAndOutWithoutReloadingIt)
{
    for (const char16_t* side : {u"right", u"left"})
        for (const char16_t* look : {u"_normal.svg", u"_hover.svg", u"_click.svg"})
            kp::SetImageSize(std::u16string(u"platformres:side_btn\\") + side + look, SIZE{24, 64});
    PlayWithBriefPage();
    khtest::KPTestDriver::AdvanceClock(1000); // timer 202 makes the side panel
    CRightPannelWnd* pSide = Chrome()->GetSidePanelWindow();
    ASSERT_TRUE(pSide && pSide->GetKPWnd());
    const size_t nNavigations = Navigations().size();

    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::FullScreen);
    ASSERT_TRUE(Screen()->IsFullScreen());
    EXPECT_TRUE(ContentIn(pSide->GetWrapper()));
    EXPECT_FALSE(pSide->IsPanelShown());

    // The pointer over the picture brings the side button, and moves on to it.
    ASSERT_TRUE(m_driver.Move(u"PlayerAreaContainer"));
    khtest::KPTestDriver side(Chrome()->GetSideButtonWnd());
    auto spButton = side.FindAs<IKPButton>(u"RightSlideButton");
    ASSERT_TRUE(spButton);
    LONG nCheck = -1;
    ASSERT_TRUE(side.Click(u"RightSlideButton"));
    EXPECT_TRUE(pSide->IsPanelShown());
    EXPECT_TRUE(::IsWindowVisible(pSide->GetHWND()));
    spButton->GetCheckState(&nCheck);
    EXPECT_EQ(1, nCheck);
    // The panel covers the right edge of the full-screen player, 250 wide.
    RECT rcPlayer{}, rcSide{};
    ::GetWindowRect(m_pPlayer->Window().GetHWND(), &rcPlayer);
    ::GetWindowRect(pSide->GetHWND(), &rcSide);
    EXPECT_EQ(rcPlayer.right, rcSide.right);
    EXPECT_EQ(250, rcSide.right - rcSide.left);

    ASSERT_TRUE(side.Click(u"RightSlideButton"));
    EXPECT_FALSE(pSide->IsPanelShown());
    spButton->GetCheckState(&nCheck);
    EXPECT_EQ(0, nCheck);
    EXPECT_TRUE(ContentIn(pSide->GetWrapper())); // the second take moves nothing

    ASSERT_TRUE(side.Click(u"RightSlideButton"));
    MediaCtrlCalls::ExecCommand(m_spMedia, MediaCtrlCmd::LeaveFullScreen);
    EXPECT_FALSE(pSide->IsPanelShown());
    EXPECT_TRUE(ContentIn(Util::KP::FindFrame(Wnd(), u"RightPanelWrapper")));
    // The page went with its frame both ways: it was never opened again.
    EXPECT_EQ(nNavigations, Navigations().size());
    EXPECT_EQ(kBrief, kp::web::State(Web()).url);
}

TEST_P(PlayerRightPanelTest, APageReadyTwiceIsKeptAndEachAnswerIsTraced)
{
    PlayWithBriefPage();
    Page(u"OnReady");
    Page(u"OnReady");
    EXPECT_TRUE(Chrome()->GetRightPanel()->GetBrowser()->IsPageReady());
    EXPECT_EQ(2u, khtest::LogCount(u"[info][CRightPanelBrowser::CallHandler]OnReady"));
    khtest::KPTestDriver::AdvanceClock(60000);
    EXPECT_EQ(std::vector<std::u16string>{kBrief}, Navigations());
    EXPECT_EQ(0u, Chrome()->GetRightPanel()->GetReopenCount());
}

TEST_P(PlayerRightPanelTest, APageThatNeverAnswersIsReopenedTwiceThenLeftBlank)
{
    PlayWithBriefPage();
    khtest::KPTestDriver::AdvanceClock(45000);
    const std::vector<std::u16string> expected{kBrief,         u"about:blank", kBrief,
                                               u"about:blank", kBrief,         u"about:blank"};
    EXPECT_EQ(expected, Navigations());
    EXPECT_EQ(1u, khtest::LogCount(u"retry time 1"));
    EXPECT_EQ(1u, khtest::LogCount(u"retry time 2"));
    khtest::KPTestDriver::AdvanceClock(60000);
    EXPECT_EQ(expected.size(), Navigations().size());
    // Its late answer is not taken for the page that gave up.
    Page(u"OnReady");
    EXPECT_FALSE(Chrome()->GetRightPanel()->GetBrowser()->IsPageReady());
    EXPECT_EQ(1u, khtest::LogCount(u"page call CallHandler after clear, ignored"));
}

TEST_P(PlayerRightPanelTest, AFailedLoadShowsTheFailurePageAndIsTriedAgain)
{
    PlayWithBriefPage();
    std::vector<kp::web::BagEntry> error = {{u"URL", kBrief}, {u"bMain", Main(true)}, {u"ErrCode", -105}};
    if (GetParam())
        error.push_back({u"HttpCode", 0});
    ASSERT_EQ(S_OK, kp::web::FireEvent(
                        Web(), Event(kp::web::legacy::NavigateError, kp::web::webview::NavigateError), error)
                        .hr);
    CRightPanelBrowser& browser = Chrome()->GetRightPanel()->GetRightPanelBrowser();
    if (GetParam()) {
        EXPECT_TRUE(browser.WebView2View().Overlay().IsErrorShown());
    } else {
        const kp::web::WebState state = kp::web::State(Web());
        EXPECT_EQ(u"platformres:LeftPanel\\load_fail.png", state.errorImage);
        EXPECT_EQ(0xFF888888u, state.errorTextColor);
        EXPECT_EQ(1u, khtest::LogCount(u"[CRightPanelBrowser::OnNavigateError]m_urlBriefPage="));
    }
    EXPECT_FALSE(Chrome()->GetRightPanel()->GetBrowser()->IsPageReady());
    khtest::KPTestDriver::AdvanceClock(15000);
    EXPECT_EQ(kBrief, Navigations().back());
    EXPECT_EQ(1u, khtest::LogCount(u"retry time 1"));
}

TEST_P(PlayerRightPanelTest, CallsAfterThePlayerClosedChangeNothing)
{
    PlayWithBriefPage();
    Page(u"OnReady");
    ASSERT_TRUE(m_driver.CloseWindow(Wnd()));
    EXPECT_EQ(u"about:blank", Navigations().back());
    const size_t nNavigations = Navigations().size();
    const std::u16string caption = business::GetCommonInfo(u"CaptionKey", u"-");

    auto r = Page(u"setCaptionKey", u"{\"captionKey\":\"fr\"}");
    EXPECT_TRUE(r.untouched);
    Page(u"OnReady");
    kp::web::CallFromPage(Web(), u"OpenDialogueWebBrowser", {PageText(u"https%3A%2F%2Fx.test%2F")});
    EXPECT_EQ(caption, business::GetCommonInfo(u"CaptionKey", u"-"));
    EXPECT_FALSE(Chrome()->GetRightPanel()->GetBrowser()->IsPageReady());
    EXPECT_EQ(3u, khtest::LogCount(u"after clear, ignored"));
    khtest::KPTestDriver::AdvanceClock(60000);
    EXPECT_EQ(nNavigations, Navigations().size());
}

// The panel trusts the brief page it opened, off the white list: its handler
// answers, the global "play" handler, observers, host commands, dialogs, links and
// the panel's own commands all work. A child frame never gets them, of the page's
// own site or another, and neither does the page once it moved to another origin.
TEST_P(PlayerRightPanelTest, TheBriefPageItOpenedIsTrustedAndNothingElseIs)
{
    PlayWithBriefPage();
    struct Caller
    {
        const char* label;
        kp::web::PageCaller from;
        const char16_t* pageNow;
        bool trusted;
    } callers[] = {
        {"the brief page", {u"", true}, kBrief, true},
        {"a child frame of its site", {u"https://live.example/ad", false}, kBrief, false},
        {"a child frame of another site", {u"https://ads.example/f", false}, kBrief, false},
        {"the page moved to another origin", {u"", true}, u"https://live.example:8443/brief", false},
        {"the brief page again", {u"", true}, kBrief, true},
    };
    for (const auto& c : callers) {
        SCOPED_TRACE(c.label);
        kp::web::SetPageUrl(Web(), c.pageNow);
        hostapicontrol::Reset();
        hostapicontrol::ResetHostWebApi();
        hostshell::Reset();
        business::SetCommonInfo(u"CaptionKey", u"-", 1, nullptr);
        logwriter::ClearLines();
        auto call = [&](std::u16string_view name, std::vector<kp::web::PageValue> args) {
            return kp::web::CallFromPage(Web(), name, args, c.from);
        };
        auto system = call(u"CallHandler", {PageText(u"getSystemInfo"), PageText(u"{}")});
        EXPECT_EQ(c.trusted, system.value.text.find(u"\"deviceUuid\":\"") != std::u16string::npos)
            << core::ToUtf8(system.value.text);
        call(u"CallHandler", {PageText(u"play"), PageText(u"{\"expansion\":\"videoid=v7\",\"vid\":\"v7\"}")});
        auto observe = call(u"AddObserver", {PageText(u"OnLoginStatusChange")});
        EXPECT_EQ(c.trusted, observe.value.b);
        EXPECT_EQ(c.trusted ? 0 : 2, call(u"OpenNuvaro", {PageText(u"nuvaro://sso/videoid=v8")}).value.i);
        auto guid = call(u"GetGUID", {});
        EXPECT_EQ(c.trusted, !guid.value.text.empty());
        call(u"CallHandler", {PageText(u"setCaptionKey"), PageText(u"{\"captionKey\":\"en\"}")});
        EXPECT_EQ(c.trusted ? u"en" : u"-", business::GetCommonInfo(u"CaptionKey", u"-"));
        call(u"OpenDialogueWebBrowser", {PageText(u"https%3A%2F%2Flive.example%2Fd")});
        kp::web::FireEvent(Web(), Event(kp::web::legacy::BeforeNavigate, kp::web::webview::BeforeNavigate),
                           {{u"URL", u"nuvaro://sso/videoid=v9"}, {u"bMain", Main(true)}}, &c.from);

        std::vector<std::u16string> commands = hostapicontrol::RecordedCommandUrls();
        for (const auto& command : hostshell::RecordedCommands())
            commands.push_back(command.text);
        size_t nPlay = 0, nOpen = 0, nLink = 0;
        for (const auto& command : commands) {
            nPlay += command.find(u"videoid=v7") != std::u16string::npos;
            nOpen += command == u"nuvaro://sso/videoid=v8";
            nLink += command == u"nuvaro://sso/videoid=v9";
        }
        EXPECT_EQ(c.trusted ? 1u : 0u, nPlay) << testing::PrintToString(commands);
        EXPECT_EQ(c.trusted ? 1u : 0u, nOpen);
        EXPECT_EQ(c.trusted ? 1u : 0u, nLink);
        size_t nDialogue = 0;
        for (const auto& n : hostapicontrol::RecordedNotices())
            nDialogue += n.name == u"OnOpenDialogueWebBrowser";
        EXPECT_EQ(c.trusted ? 1u : 0u, nDialogue);
        EXPECT_EQ(c.trusted, khtest::LogCount(u"for an untrusted caller") == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PlayerRightPanelTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WebView2" : "Legacy";
                         });

} // namespace
