// The volume button: mute clicks go to the media control and are reported by
// player type, the host's mute state comes back as the check state, hovering
// opens the pop-up (never while muted), the image sets and the pop-up's end.
#include "VolumeFixture.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "hostapi/VideoInfo.h"
#include "win/Library.h"

namespace {

TEST_F(VolumeTest, CinemaClickMutesThroughTheHostAndReportsTheChannelPage)
{
    InitButton(2);
    EXPECT_EQ(std::vector<std::u16string>{u"ICtrlEventImpl::CKinohallCtrlEvent"},
              hostshell::RecordedAdvises());

    // Sound on: the click mutes.
    m_driver.Click(m_spButton);
    EXPECT_EQ(1u, CallsOf(u"ExecCommand(11257)"));
    EXPECT_EQ(1u, ActionReports(398));
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ((std::vector<std::u16string>{u"player", u"channel_page", u"Kinohall", u"静音", u"click",
                                           u"Kinohall"}),
              Events()[0]);
    EXPECT_TRUE(hostshell::RecordedElementReports().empty());
    // The host toggled its mute and told every sink: the button shows the muted state.
    EXPECT_EQ(1, kp::inspect::Describe(m_spButton).checkState);

    // Muted: the second click unmutes, without action 398.
    m_driver.Click(m_spButton);
    EXPECT_EQ(2u, CallsOf(u"ExecCommand(11257)"));
    EXPECT_EQ(1u, ActionReports(398));
    ASSERT_EQ(2u, Events().size());
    EXPECT_EQ(u"取消静音", Events()[1][3]);
    EXPECT_EQ(0, kp::inspect::Describe(m_spButton).checkState);
}

TEST_F(VolumeTest, MainPlayerClickSendsTheContextReportAndTagsTheButton)
{
    CComPtr<IAllVideoInfo> spInfo;
    spInfo.Attach(hostshell::CreateAllVideoInfo({{u"vid", u"v7"}, {u"cid", u"c3"}}));
    hostshell::SetCurrentAllVideoInfo(spInfo);
    InitButton(1);
    m_driver.Click(m_spButton);

    EXPECT_EQ(1u, CallsOf(u"ExecCommand(11257)", 1));
    EXPECT_EQ(0u, CallsOf(u"ExecCommand(11257)", 2));
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ((std::vector<std::u16string>{u"player", u"player_normalmode", u"play_control_area", u"静音",
                                           u"click", u"player_normalmode"}),
              Events()[0]);
    std::vector<std::u16string> got;
    for (const auto& r : hostshell::RecordedElementReports()) {
        EXPECT_EQ(static_cast<IUnknown*>(m_spButton.p), r.target);
        got.push_back(r.method + u" " + r.key + u"=" + r.value);
    }
    EXPECT_EQ((std::vector<std::u16string>{
                  u"SetElementId button=", u"SetOption27 =", u"SetOption32 =1", u"SetSecondReportPolicy =1",
                  u"SetElementParam pgid=page_detail_left", u"SetElementParam mod_id=bottom",
                  u"SetElementParam title=volume", u"SetElementParam status=0", u"SetElementParam remark=",
                  u"SetElementParam cid=c3", u"SetElementParam vid=v7"}),
              got);
}

HRESULT RefuseClassObject(REFCLSID, REFIID, void** ppv)
{
    if (ppv)
        *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

TEST_F(VolumeTest, WithoutAMediaControlClicksReportButSendNothing)
{
    win::PlantClassFactory(u"MediaControlLib", &RefuseClassObject);
    InitButton(2);
    win::UnplantLibrary(u"MediaControlLib");
    EXPECT_TRUE(hostshell::RecordedAdvises().empty());
    m_driver.Click(m_spButton);
    ASSERT_EQ(1u, Events().size());
    EXPECT_EQ(u"静音", Events()[0][3]);
    EXPECT_EQ(0u, CallsOf(u"ExecCommand(11257)"));
    // Nobody turned the mute on, so the button still shows the sound on.
    EXPECT_EQ(0, kp::inspect::Describe(m_spButton).checkState);
}

TEST_F(VolumeTest, HoverOpensThePopupButNeverWhileMuted)
{
    InitButton(2);
    Fire(CtrlEventId::CheckChanged, {CComVariant(LONG(kCtrlIdMute)), CComVariant(LONG(1))});
    EXPECT_EQ(1, kp::inspect::Describe(m_spButton).checkState);
    EXPECT_EQ(nullptr, OpenPopup());
    EXPECT_FALSE(m_button->IsVolumeWndVisible());

    m_driver.Leave(m_spButton);
    Fire(CtrlEventId::CheckChanged, {CComVariant(LONG(kCtrlIdMute)), CComVariant(LONG(0))});
    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(m_button->IsVolumeWndVisible());
    EXPECT_EQ(2, pWnd->GetWndPlayerType());

    // Another control's check state leaves button and pop-up alone.
    Fire(CtrlEventId::CheckChanged, {CComVariant(LONG(11251)), CComVariant(LONG(1))});
    EXPECT_EQ(0, kp::inspect::Describe(m_spButton).checkState);
    EXPECT_TRUE(m_button->IsVolumeWndVisible());

    // A mute from the host hides the open pop-up at once and ends its hold on the pointer.
    const size_t nMark = Mark();
    Fire(CtrlEventId::CheckChanged, {CComVariant(LONG(kCtrlIdMute)), CComVariant(LONG(1))});
    EXPECT_FALSE(m_button->IsVolumeWndVisible());
    EXPECT_FALSE(::IsWindowVisible(pWnd->GetHWND()));
    EXPECT_EQ(std::vector<std::u16string>{u"NotifyMouseInside(PopWnd,0)"}, CallsSince(nMark));
    EXPECT_FALSE(hostshell::RecordedCtrlPopWndVisible().back());
    core::AdvanceClock(1000);
    EXPECT_FALSE(m_button->IsVolumeWndVisible());
}

TEST_F(VolumeTest, SkinPicksTheImageSetsAndReachesThePopup)
{
    InitButton(2);
    auto images = [&] { return kp::inspect::Describe(m_spButton).images; };
    const auto before = images();
    m_button->SetSkin(FALSE); // the same flag: nothing
    EXPECT_EQ(before, images());

    m_button->SetSkin(TRUE);
    auto set = images();
    EXPECT_EQ(u"platformres:ctrlbar_btn\\btn_volume2_normal.svg", set["bkNormal"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\pelto_btn_volume_hover.svg", set["bkHover"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\pelto_btn_volume_click.svg", set["bkPressed"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\btn_mute2_normal.svg", set["checkedBkNormal"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\pelto_btn_mute_hover.svg", set["checkedBkHover"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\pelto_btn_mute_click.svg", set["checkedBkPressed"]);

    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_TRUE(pWnd->GetSkin());
    auto spSlider = PopupElement(u"sliderVolume");
    EXPECT_EQ(u"platformres:ctrlbar_btn\\volume_slider\\pelto_progress.svg",
              kp::inspect::Describe(spSlider).background.imagePath);

    m_button->SetSkin(FALSE);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\btn_volume2_hover.svg", images()["bkHover"]);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\btn_mute2_click.svg", images()["checkedBkPressed"]);
    EXPECT_FALSE(pWnd->GetSkin());
    EXPECT_EQ(u"platformres:ctrlbar_btn\\volume_slider\\progress.svg",
              kp::inspect::Describe(spSlider).background.imagePath);
}

TEST_F(VolumeTest, DestroyingThePopupAndTheButtonLetsGoOfEverything)
{
    LONG nSinksBefore = 0;
    CComQIPtr<IMediaCtrlRecorder> spRec{Ctrl(2)};
    spRec->GetSinkCount(&nSinksBefore);
    InitButton(2);
    EXPECT_FALSE(m_button->IsVolumeWndVisible());
    m_button->DestroyVolumeWnd(); // nothing to destroy

    CVolumeWnd* pWnd = OpenPopup();
    ASSERT_NE(nullptr, pWnd);
    HWND hPopup = pWnd->GetHWND();
    IObserver* pObserver = pWnd->GetNoticeLink().Observer();
    EXPECT_EQ(std::vector<std::u16string>{u"PlayerProgressReady"},
              hostapicontrol::SubscribedNames(pObserver));
    LONG nSinks = 0;
    spRec->GetSinkCount(&nSinks);
    EXPECT_EQ(nSinksBefore + 3, nSinks); // button, pop-up and slider

    m_button->DestroyVolumeWnd();
    EXPECT_EQ(nullptr, m_button->GetVolumeWnd());
    EXPECT_FALSE(m_button->IsVolumeWndVisible());
    EXPECT_FALSE(::IsWindow(hPopup));
    EXPECT_TRUE(hostapicontrol::SubscribedNames(pObserver).empty());
    spRec->GetSinkCount(&nSinks);
    EXPECT_EQ(nSinksBefore + 1, nSinks);
    core::AdvanceClock(1000); // no timer of the pop-up is left to fire

    // A new hover makes a new pop-up; the button's end takes it along and keeps its element.
    ASSERT_NE(nullptr, OpenPopup());
    m_button.reset();
    spRec->GetSinkCount(&nSinks);
    EXPECT_EQ(nSinksBefore, nSinks);
    EXPECT_NE(nullptr, kp::inspect::FindByName(m_spBar, u"btnVolume"));
    // Each of the five sinks (two pop-ups with their sliders, the button) told the host it went.
    const auto unadvises = hostshell::RecordedUnadvises();
    EXPECT_EQ(5, std::count(unadvises.begin(), unadvises.end(),
                            std::u16string(u"ICtrlEventImpl::CKinohallCtrlEvent")));
}

} // namespace
