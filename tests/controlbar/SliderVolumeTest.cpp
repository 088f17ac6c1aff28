// The volume slider inside the pop-up: arrow keys and the wheel step the host
// volume by 5 up to 1000, drags map the pointer onto 0..100, the slider's own
// position changes set and report the volume, the host's volume events refresh
// number, slider and tooltip, and the hover look.
#include "VolumeFixture.h"

#include "win/Library.h"

namespace {

class SliderVolumeTest : public VolumeTest
{
protected:
    void SetUp() override
    {
        VolumeTest::SetUp();
        InitButton(2);
        m_pWnd = OpenPopup();
        ASSERT_NE(nullptr, m_pWnd);
        m_spSlider = PopupElement(u"sliderVolume");
        m_spNumber = PopupElement(u"staticVolume");
        ASSERT_TRUE(m_spSlider && m_spNumber);
        CComQIPtr<IKPFrame> spFrame{m_spSlider};
        spFrame->GetScreenRectUnscaled(&m_rcSlider);
    }
    void TearDown() override
    {
        m_spSlider.Release();
        m_spNumber.Release();
        VolumeTest::TearDown();
    }
    CSliderVolume& Slider() { return m_pWnd->GetSliderVolume(); }
    std::u16string TipText()
    {
        return commctrl::TooltipStateOf(Slider().GetToolTip().GetToolTipWindow()).text;
    }
    LONG SliderPos() { return kp::inspect::Describe(m_spSlider).sliderPos; }
    // The drag messages with the pointer at (x, y).
    void DragMessage(UINT uMsg, LONG x, LONG y)
    {
        SetCursorPos(x, y);
        m_driver.Send(m_spSlider, uMsg, {0, x, y, 0, 0, 2});
    }

    CVolumeWnd* m_pWnd = nullptr;
    CComPtr<IKPElement> m_spSlider, m_spNumber;
    RECT m_rcSlider{};
};

TEST_F(SliderVolumeTest, ArrowKeysAndWheelStepByFiveWithinTheHostRange)
{
    struct Case
    {
        LONG start;
        std::function<void()> input;
        LONG want;
        std::u16string tip;
    };
    const std::u16string kHint = u"100（按↑或滚轮向上继续增大音量）";
    const Case cases[] = {
        {100, [this] { m_driver.KeyDown(m_spSlider, 38); }, 105, u"105"},
        {95, [this] { m_driver.KeyDown(m_spSlider, 38); }, 100, kHint},
        {50, [this] { m_driver.KeyDown(m_spSlider, 40); }, 45, u"45"},
        {998, [this] { m_driver.Wheel(m_spSlider, 120); }, 1000, u"1000"},
        {3, [this] { m_driver.Wheel(m_spSlider, -120); }, 0, u"0"},
    };
    for (const Case& c : cases) {
        SetHostVolume(c.start);
        c.input();
        EXPECT_EQ(c.want, HostVolume()) << c.start;
        EXPECT_EQ(core::FromUtf8(std::to_string(c.want)), Text(m_spNumber)) << c.start;
        EXPECT_EQ(std::min<LONG>(c.want, 100), SliderPos()) << c.start;
        EXPECT_EQ(c.tip, TipText()) << c.start;
        EXPECT_TRUE(Slider().GetToolTip().IsShown());
    }

    // Other keys and a wheel message without a turn change nothing.
    SetHostVolume(60);
    const size_t nMark = Mark();
    m_driver.KeyDown(m_spSlider, 37);
    m_driver.Wheel(m_spSlider, 0);
    EXPECT_TRUE(CallsSince(nMark).empty());
}

TEST_F(SliderVolumeTest, DragMapsThePointerOntoTheSliderAndClampsIt)
{
    const LONG b = m_rcSlider.bottom;
    const LONG x = (m_rcSlider.left + m_rcSlider.right) / 2;
    struct Case
    {
        LONG y;
        LONG want;
    };
    // (bottom - y - 10) * 100 / 110, truncated, within 0..100.
    for (Case c : {Case{b + 5, 0}, Case{b - 130, 100}, Case{b - 65, 50}, Case{b - 21, 10}}) {
        DragMessage(KPMsg_DragStart, x, c.y);
        EXPECT_EQ(c.want, HostVolume()) << c.y;
        EXPECT_EQ(c.want, SliderPos()) << c.y;
        EXPECT_EQ(core::FromUtf8(std::to_string(c.want)), Text(m_spNumber));
        DragMessage(KPMsg_DragEnd, x, c.y);
    }

    // Moves count only between start and end; the release point is taken.
    DragMessage(KPMsg_DragStart, x, b - 65);
    DragMessage(KPMsg_Drag, x, b - 32);
    EXPECT_EQ(20, HostVolume());
    DragMessage(KPMsg_DragEnd, x, b - 43);
    EXPECT_EQ(30, HostVolume());
    EXPECT_FALSE(Slider().IsDragging());
    DragMessage(KPMsg_Drag, x, b - 130);
    EXPECT_EQ(30, HostVolume());
}

TEST_F(SliderVolumeTest, PositionChangesSetAndReportTheVolumeButNotAfterAKeyStep)
{
    const POINT c = khtest::KPTestDriver::CenterOf(m_spSlider);
    m_driver.Click(m_spSlider);
    const LONG v = SliderPos();
    EXPECT_EQ(v, HostVolume());
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ((std::vector<std::u16string>{u"player", u"player_normalmode", u"play_control_area", u"调整音量",
                                           u"click", u"player_normalmode"}),
              events.back());

    // The framework moves the slider for the arrow key and raises its event: the step set the
    // volume already, so neither a report nor a second setting follows.
    SetHostVolume(30);
    m_driver.KeyDown(m_spSlider, 38);
    EXPECT_TRUE(Slider().IsKeyStep());
    const size_t nEvents = Events().size(), nMark = Mark();
    Slider().OnPosChanged(nullptr);
    EXPECT_EQ(nEvents, Events().size());
    EXPECT_TRUE(CallsSince(nMark).empty());
    EXPECT_EQ(35, HostVolume());

    // A key step whose event never came does not swallow the next press on the slider.
    m_driver.KeyDown(m_spSlider, 40);
    ASSERT_TRUE(Slider().IsKeyStep());
    m_driver.ButtonDown(m_spSlider, c.x, m_rcSlider.bottom - 33);
    m_driver.ButtonUp(m_spSlider, c.x, m_rcSlider.bottom - 33);
    EXPECT_EQ(SliderPos(), HostVolume());
    EXPECT_NE(30, HostVolume());
    EXPECT_EQ(nEvents + 1, Events().size());
}

TEST_F(SliderVolumeTest, HostVolumeEventsRefreshNumberSliderAndTip)
{
    SetHostVolume(70); // the host fires its volume event to every sink
    EXPECT_EQ(u"70", Text(m_spNumber));
    EXPECT_EQ(70, SliderPos());
    EXPECT_EQ(u"70", TipText());
    SetHostVolume(100);
    EXPECT_EQ(u"100（按↑或滚轮向上继续增大音量）", TipText());

    // Another control's value is not the volume.
    Fire(CtrlEventId::ValueChanged, {CComVariant(LONG(1107)), CComVariant(LONG(5)), CComVariant(LONG(5))});
    EXPECT_EQ(u"100", Text(m_spNumber));
}

TEST_F(SliderVolumeTest, TipSitsBesideTheCursorNearTheSliderAndAboveItElsewhere)
{
    RECT rc{};
    CComQIPtr<IKPFrame>
    {
        m_spSlider
        } -> GetScreenRect(&rc);
    SetCursorPos(rc.left - 5, rc.top - 15); // within the widened rectangle
    SetHostVolume(10);
    POINT p = commctrl::TooltipStateOf(Slider().GetToolTip().GetToolTipWindow()).trackPosition;
    EXPECT_EQ(rc.left + 15, p.x);
    EXPECT_EQ(rc.top - 15, p.y);
    SetCursorPos(rc.left - 11, rc.top + 10);
    SetHostVolume(20);
    p = commctrl::TooltipStateOf(Slider().GetToolTip().GetToolTipWindow()).trackPosition;
    EXPECT_EQ(rc.left - 1, p.x);
    EXPECT_EQ(rc.top - 10, p.y);
}

TEST_F(SliderVolumeTest, HoverAndPressShowTheBigThumbUntilBothEnd)
{
    const POINT c = khtest::KPTestDriver::CenterOf(m_spSlider);
    m_driver.Move(m_spSlider, c.x, c.y);
    EXPECT_TRUE(Slider().IsHover());
    EXPECT_EQ(28, kp::inspect::Describe(m_spSlider).declaredSize.cx);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\volume_slider\\thumb_normal_big.svg",
              kp::inspect::Describe(m_spSlider).images["thumb"]);
    m_driver.ButtonDown(m_spSlider, c.x, c.y);
    EXPECT_TRUE(Slider().IsPressed());
    // Pressed keeps the big thumb while the pointer wanders off.
    m_driver.Move(m_spSlider, c.x + 100, c.y);
    EXPECT_FALSE(Slider().IsHover());
    EXPECT_EQ(28, kp::inspect::Describe(m_spSlider).declaredSize.cx);
    m_driver.ButtonUp(m_spSlider, c.x + 100, c.y);
    EXPECT_EQ(20, kp::inspect::Describe(m_spSlider).declaredSize.cx);
    EXPECT_EQ(u"platformres:ctrlbar_btn\\volume_slider\\thumb_normal.svg",
              kp::inspect::Describe(m_spSlider).images["thumb"]);

    m_driver.Move(m_spSlider, c.x, c.y);
    ASSERT_TRUE(Slider().IsHover());
    SetCursorPos(900, 100);
    m_driver.Leave(m_spButton);
    core::AdvanceClock(200); // the pop-up hides and resets the look
    EXPECT_FALSE(Slider().IsHover());
    EXPECT_EQ(20, kp::inspect::Describe(m_spSlider).declaredSize.cx);
}

HRESULT RefuseClassObject(REFCLSID, REFIID, void** ppv)
{
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

TEST_F(SliderVolumeTest, BindsOnceAndWorksWithoutAMediaControl)
{
    EXPECT_EQ(0, Slider().Init(m_pWnd->GetKPWnd(), u"frmVolume", 2)); // already bound
    CSliderVolume other;
    EXPECT_EQ(0, other.Init(m_pWnd->GetKPWnd(), u"noSuchFrame", 2));
    EXPECT_FALSE(other.IsBound());

    win::PlantClassFactory(u"MediaControlLib", &RefuseClassObject);
    CSliderVolume lonely;
    EXPECT_EQ(1, lonely.Init(m_pWnd->GetKPWnd(), u"frmVolume", 2));
    win::UnplantLibrary(u"MediaControlLib");
    EXPECT_EQ(nullptr, lonely.GetMediaCtrl());
    const size_t nMark = Mark();
    lonely.RefreshFromHost();
    lonely.OnKeyDown(38);
    lonely.OnMouseWheel(0x00780000, 0);
    lonely.OnDragStart(0, 0);
    EXPECT_TRUE(CallsSince(nMark).empty());
}

} // namespace
