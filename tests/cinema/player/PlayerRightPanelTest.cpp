// The right panel inside the player on the scripted web driver: the side button
// in full screen slides the side panel with the brief page in and out, and the
// brief page's bad behaviour (never ready, ready twice, a failed load, calls
// after the player closed) changes nothing it should not and leaves a trace.
#include "PlayerFixture.h"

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

class PlayerRightPanelTest : public PlayerTest
{
protected:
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
    }
    IKPElement* Web() const
    {
        CKinohallRightPanel* pPanel = Chrome()->GetRightPanel();
        return pPanel ? pPanel->GetRightPanelBrowser().LegacyView().GetWebControl() : nullptr;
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

TEST_F(PlayerRightPanelTest, SideButtonInFullScreenSlidesThePageInAndOutWithoutReloadingIt)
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

TEST_F(PlayerRightPanelTest, APageReadyTwiceIsKeptAndEachAnswerIsTraced)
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

TEST_F(PlayerRightPanelTest, APageThatNeverAnswersIsReopenedTwiceThenLeftBlank)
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

TEST_F(PlayerRightPanelTest, AFailedLoadShowsTheFailurePageAndIsTriedAgain)
{
    PlayWithBriefPage();
    kp::web::FireEvent(Web(), kp::web::legacy::NavigateError,
                       {{u"URL", kBrief}, {u"bMain", 1}, {u"ErrCode", -105}});
    const kp::web::WebState state = kp::web::State(Web());
    EXPECT_EQ(u"platformres:LeftPanel\\load_fail.png", state.errorImage);
    EXPECT_EQ(0xFF888888u, state.errorTextColor);
    EXPECT_FALSE(Chrome()->GetRightPanel()->GetBrowser()->IsPageReady());
    EXPECT_EQ(1u, khtest::LogCount(u"[CRightPanelBrowser::OnNavigateError]m_urlBriefPage="));
    khtest::KPTestDriver::AdvanceClock(15000);
    EXPECT_EQ(kBrief, Navigations().back());
    EXPECT_EQ(1u, khtest::LogCount(u"retry time 1"));
}

TEST_F(PlayerRightPanelTest, CallsAfterThePlayerClosedChangeNothing)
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

} // namespace
