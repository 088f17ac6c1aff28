/*
 * Drives the slider bar with synthetic mouse, wheel, gesture and paint messages and checks the
 * events it fires, the rectangles it lays out and the draws it makes. The fixture binds a named
 * bar with textures and a known thumb size to a parent, then attaches a recorder. Input enters
 * through Send, events collect in recorder.events in firing order, and the tests read them by
 * index. The number of events per action is thus part of what is tested: one event more shifts the
 * later indices. Several tests clear the list between phases for that reason.
 */
#include "toolkit/NRSliderBar.h"

#include "ControlTestSupport.h"
#include "gfx/PixelCanvas.h"

#include <gtest/gtest.h>

namespace {

using namespace sliderbar;

const std::vector<std::u16string> kKeys = {u"SliderBar_Progress",      u"SliderBar_BufferProgress",
                                           u"SliderBar_TotalProgress", u"SliderBar_SeekProgress",
                                           u"SliderBar_DotBtnIndex",   u"SliderBar_DotBtnCenterX",
                                           u"SliderBar_DotBtnCenterY", u"SliderBar_MouseWheel_ZDelta"};

// A 210 x 20 bar with a 10 x 10 thumb: L = 5, span = 200, band from y 5 to 15.
struct SliderTest : ::testing::Test
{
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        // The thumb size sets the geometry the tests count on, so it is registered before the
        // layout names the texture.
        kp::SetImageSize(u"thumb.png", {10, 10});
        Util::KP::CreateObject(kp::kind::Frame(), IidOf<IKPFrame>(), reinterpret_cast<void**>(&parent));
        slider = CreateControl<CNRSliderBar, INRSliderBar>();
        ASSERT_TRUE(slider);
        CComPtr<INRData> layout = core::NewNRData();
        layout->PutStringW(u"SliderBar_BG_Texture", u"bg.png");
        layout->PutStringW(u"SliderBar_Progress_Texture", u"progress.png");
        layout->PutStringW(u"SliderBar_BufferProgress_Texture", u"buffer.png");
        layout->PutStringW(u"SliderBar_Thumb_Normal_Texture", u"thumb.png");
        layout->PutStringW(u"SliderBar_Thumb_Over_Texture", u"thumb_over.png");
        layout->PutStringW(u"SliderBar_Thumb_Down_Texture", u"thumb_down.png");
        layout->PutStringW(u"SliderBar_Thumb_Disabled_Texture", u"thumb_disabled.png");
        ASSERT_EQ(slider->SetParent(parent, layout), S_OK);
        slider->SetSize(210, 20);
        slider->SetName(CComBSTR(u"progress"));
        CComQIPtr<IKPEventSupporter> events(slider.p);
        // Listens to the whole id range from the first to the last constant, so an event numbered
        // outside it would go unrecorded. Attaching after the bind and the naming keeps events of
        // the setup itself out of the list.
        for (UINT id = kEventProgressChanged; id <= kEventDotLeave; ++id)
            events->AddEventListener(id, &recorder);
    }
    // The recorder is declared after the slider and so is destroyed before it; without this
    // removal the slider would be left with a listener that no longer exists.
    void TearDown() override
    {
        CComQIPtr<IKPEventSupporter> events(slider.p);
        if (events)
            events->RemoveEventListener(&recorder);
    }
    CNRSliderBar* Impl() { return static_cast<CNRSliderBar*>(slider.p); }
    // Messages go to the inner control, not to the wrapper the tests hold. The argument is a
    // by-value copy, so its address is good for the length of the call.
    void Send(tagBaseArg a) { kp::input::DeliverMessage(Impl()->GetInnerControl(), &a); }
    // The default y of 10 is the middle of the band.
    void Move(LONG x, LONG y = 10) { Send(MouseMessage(KPMsg_MouseMove, x, y)); }
    void Down(LONG x, LONG y = 10) { Send(MouseMessage(KPMsg_LButtonDown, x, y)); }
    void Up(LONG x, LONG y = 10) { Send(MouseMessage(KPMsg_LButtonUp, x, y)); }
    // Event i must exist and carry the key: a missing one fails in at() instead of passing as
    // zero.
    LONGLONG Int(size_t i, const char16_t* key) { return recorder.events.at(i).ints.at(key); }

    CComPtr<IKPFrame> parent;
    CComPtr<INRSliderBar> slider;
    EventRecorder recorder{kKeys};
};

TEST_F(SliderTest, DragReportsProgressAndMovesTheThumb)
{
    Down(105);
    ASSERT_EQ(recorder.Ids(), (std::vector<UINT>{kEventDragBegin, kEventProgressChanged}));
    // Progress is (x - 5) / 200 of the total: (105 - 5) / 200 of 100 gives 50, and the move to 155
    // below gives 75.
    EXPECT_EQ(Int(1, u"SliderBar_Progress"), 50);
    EXPECT_EQ(Int(1, u"SliderBar_TotalProgress"), 100);
    slider->SetProgress(10); // from outside while dragging: stored, thumb follows the cursor
    Move(155);
    ASSERT_EQ(recorder.Ids().size(), 4u);
    EXPECT_EQ(recorder.events[2].id, kEventSeekPreview);
    EXPECT_EQ(Int(2, u"SliderBar_SeekProgress"), 75);
    EXPECT_EQ(recorder.events[3].id, kEventProgressChanged);
    EXPECT_EQ(Int(3, u"SliderBar_Progress"), 75);
    // The thumb is centred on its position: 75 lies at 5 + 150 = 155, so it spans 150 to 160.
    EXPECT_EQ(Impl()->GetThumbRect(), (RECT{150, 5, 160, 15}));
    EXPECT_EQ(Impl()->GetThumbState(), 2);
    Up(155);
    EXPECT_EQ(recorder.events.back().id, kEventDragEnd);
    EXPECT_FALSE(Impl()->IsDragging());
    int progress = 0;
    slider->GetProgress(&progress);
    EXPECT_EQ(progress, 75);

    // Outside a drag SetProgress moves the thumb; values clamp at both ends.
    slider->SetProgress(0);
    EXPECT_EQ(Impl()->GetThumbRect(), (RECT{0, 5, 10, 15}));
    recorder.events.clear();
    // With no button down a move fires the seek preview alone, so the second move is event 1.
    Move(500);
    EXPECT_EQ(Int(0, u"SliderBar_SeekProgress"), 100);
    Move(-40);
    EXPECT_EQ(Int(1, u"SliderBar_SeekProgress"), 0);
}

TEST_F(SliderTest, BufferBoundaryHoldsTheProgressButNotTheSeek)
{
    slider->SetBufferProgress(40);
    slider->SetBufferBoundary(TRUE);
    Down(105);
    // x = 105 would be 50, but with the boundary on the progress stops at the buffered 40. The
    // change is reported again on the move, although the value stays 40.
    EXPECT_EQ(Int(1, u"SliderBar_Progress"), 40);
    Move(185);
    EXPECT_EQ(Int(2, u"SliderBar_SeekProgress"), 90);
    EXPECT_EQ(Int(3, u"SliderBar_Progress"), 40);
    EXPECT_EQ(Int(3, u"SliderBar_BufferProgress"), 40);
}

TEST_F(SliderTest, SegmentsAndTheirComplement)
{
    int a = 7, b = 7;
    // An empty segment is widened by one, so 7 to 7 is stored as 7 to 8.
    slider->AddSegment(&a, &b);
    a = 8, b = 10;
    slider->AddSegment(&a, &b); // touches [7, 8]: refused
    a = 20, b = 30;
    slider->AddSegment(&a, &b);
    a = 150, b = 200;
    slider->AddSegment(&a, &b);
    // The accepted range is written back through the pointers: 150 to 200 is cut to the total of
    // 100, and the start is pulled to 99 to keep a length of one.
    EXPECT_EQ(a, 99);
    EXPECT_EQ(b, 100);
    EXPECT_EQ(Impl()->GetSegments(), (std::vector<std::pair<int, int>>{{7, 8}, {20, 30}, {99, 100}}));
    EXPECT_TRUE(Impl()->GetComplement().empty()); // built only by SetShowSegments
    slider->SetShowSegments(TRUE);
    // The complement is the gaps between the segments from 0 up to the total; the last segment
    // ends at 100, so no gap follows it.
    EXPECT_EQ(Impl()->GetComplement(), (std::vector<std::pair<int, int>>{{0, 7}, {8, 20}, {30, 99}}));
    EXPECT_EQ(slider->AddSegment(nullptr, &b), E_POINTER);
    slider->ClearSegments();
    EXPECT_TRUE(Impl()->GetSegments().empty());
}

TEST_F(SliderTest, DotButtonsHoverClickAndLeave)
{
    int pos = 50;
    slider->AddDotButton(&pos);
    // A reference into the control, so the later checks see hover and clear without fetching it
    // again.
    const auto& dots = Impl()->GetDots();
    EXPECT_EQ(dots.nNormalSize, 10);
    // The dot for 50 is centred at x = 108, and the one for 60 further down at 128; the moves aim
    // at these centres.
    EXPECT_EQ(dots.vecDots[0]->rc, (RECT{103, 5, 113, 15}));

    Move(108, 7);
    ASSERT_EQ(recorder.Ids(), std::vector<UINT>{kEventDotEnter});
    EXPECT_EQ(Int(0, u"SliderBar_DotBtnIndex"), 0);
    EXPECT_EQ(slider->IsDotButtonHovered(), 1);
    EXPECT_EQ(dots.vecDots[0]->rc, (RECT{102, 4, 114, 16})); // drawn larger while hovered
    Down(108, 7);
    Up(108, 7);
    EXPECT_EQ(recorder.Ids(), (std::vector<UINT>{kEventDotEnter, kEventDotClick})); // no drag
    EXPECT_EQ(Int(1, u"SliderBar_DotBtnCenterX"), 108);
    EXPECT_EQ(Int(1, u"SliderBar_DotBtnCenterY"), 10);
    Move(30, 7);
    EXPECT_EQ(recorder.events.back().id, kEventDotLeave);
    EXPECT_EQ(slider->IsDotButtonHovered(), 0);

    // Straight from one dot onto another: only the leave of the first.
    pos = 60;
    slider->AddDotButton(&pos);
    Move(108, 7);
    recorder.events.clear();
    Move(128, 7);
    EXPECT_EQ(recorder.Ids(), std::vector<UINT>{kEventDotLeave});
    EXPECT_EQ(Int(0, u"SliderBar_DotBtnIndex"), 0);
    slider->ClearDotButtons();
    EXPECT_TRUE(dots.vecDots.empty());
    // Clearing removes the dots but leaves the computed sizes in place.
    EXPECT_EQ(dots.nHoverSize, 12);
}

TEST_F(SliderTest, WheelEnterLeaveAndTheDisabledBar)
{
    Send(MouseMessage(KPMsg_MouseEnter, 0, 0));
    Send(MouseMessage(KPMsg_MouseWheel, 50, 10, 120));
    ASSERT_EQ(recorder.Ids(), (std::vector<UINT>{kEventMouseEnter, kEventMouseWheel}));
    EXPECT_EQ(Int(1, u"SliderBar_MouseWheel_ZDelta"), 120);

    recorder.events.clear();
    Down(105);
    Send(MouseMessage(KPMsg_MouseLeave, 300, 10)); // leaving while pressed ends the drag
    EXPECT_EQ(recorder.Ids(), (std::vector<UINT>{kEventDragBegin, kEventProgressChanged, kEventSeekPreview,
                                                 kEventMouseLeave, kEventDragEnd}));
    // The preview fired on leaving carries no data, unlike those fired by moves, and the seek
    // position falls back to 0.
    EXPECT_FALSE(recorder.events[2].hasData);
    EXPECT_EQ(Impl()->GetSeekProgress(), 0);

    recorder.events.clear();
    slider->SetEnabled(FALSE);
    BOOL enabled = TRUE;
    slider->GetEnabled(&enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(slider->GetEnabled(nullptr), E_POINTER);
    Move(100);
    Down(100);
    Send(MouseMessage(KPMsg_MouseWheel, 50, 10, 120));
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(SliderTest, GestureNearTheLeftEdgeEndsTheGesture)
{
    Send(GestureMessage(30, 10, 2));
    EXPECT_EQ(recorder.Ids(), (std::vector<UINT>{kEventSeekPreview, kEventDragEnd}));
    // (30 - 5) / 200 of 100 is 12.5, reported as 12.
    EXPECT_EQ(Int(0, u"SliderBar_SeekProgress"), 12);

    recorder.events.clear();
    Send(GestureMessage(105, 10, 1)); // a begin within 200 units of the right end also counts as an end
    EXPECT_EQ(recorder.Ids(), (std::vector<UINT>{kEventDragBegin, kEventProgressChanged, kEventDragEnd}));
    Send(GestureMessage(105, 10, 4));
    EXPECT_EQ(recorder.events.back().id, kEventDragEnd);
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, -1); // the touch cursor is parked
}

TEST_F(SliderTest, CursorOverTheBand)
{
    SetCursorPos(100, 10);
    EXPECT_EQ(slider->IsCursorOver(), 1);
    SetCursorPos(100, 2); // above the band (top margin 5, less one)
    EXPECT_EQ(slider->IsCursorOver(), 0);
    int pos = 50;
    slider->AddDotButton(&pos);
    SetCursorPos(108, 7);
    // No mouse message was sent, so the hover can come only from the cursor position itself.
    slider->RefreshDotHover();
    EXPECT_EQ(slider->IsDotButtonHovered(), 1);
}

TEST_F(SliderTest, TouchMovesDoNotPreview)
{
    // This extra info makes the mouse messages count as touch. The same drag without it fires a
    // seek preview ahead of the progress change.
    win::SetMessageExtraInfo(LPARAM(0xFF515701));
    Down(105);
    recorder.events.clear();
    Move(155);
    EXPECT_EQ(recorder.Ids(), std::vector<UINT>{kEventProgressChanged});
    win::SetMessageExtraInfo(0);
}

TEST_F(SliderTest, PaintDrawsTheBarsAndThumbOnlyForANamedBar)
{
    slider->SetBufferProgress(60);
    slider->SetProgress(25);
    auto canvas = gfx::CPixelCanvas::Create(210, 20, 1);
    Send(PaintMessage(canvas));
    std::vector<std::pair<std::u16string, RECT>> drawn;
    for (const auto& d : canvas->Draws())
        drawn.emplace_back(d.path, d.rect);
    // Draws are listed back to front. Buffer 60 ends at 5 + 120 = 125, progress 25 at 5 + 50 = 55,
    // and the thumb is centred on that 55.
    EXPECT_EQ(drawn, (std::vector<std::pair<std::u16string, RECT>>{{u"bg.png", {5, 5, 205, 15}},
                                                                   {u"buffer.png", {5, 5, 125, 15}},
                                                                   {u"progress.png", {5, 5, 55, 15}},
                                                                   {u"thumb.png", {50, 5, 60, 15}}}));
    slider->SetEnabled(FALSE);
    canvas->ClearDraws();
    Send(PaintMessage(canvas));
    EXPECT_EQ(canvas->Draws().back().path, u"thumb_disabled.png");

    slider->SetName(CComBSTR(u""));
    canvas->ClearDraws();
    Send(PaintMessage(canvas));
    EXPECT_TRUE(canvas->Draws().empty());
}

TEST_F(SliderTest, ABarNotWiderThanItsThumbTakesNoPositions)
{
    slider->SetProgress(30);
    // Width 8 less the thumb's 10 leaves no span to map positions on, so the press reports the
    // stored 30 and the thumb gets an empty rectangle.
    slider->SetSize(8, 20);
    Down(4);
    EXPECT_EQ(Int(1, u"SliderBar_Progress"), 30);
    EXPECT_EQ(Impl()->GetThumbRect(), (RECT{}));
    slider->SetSize(0, 0);
    auto canvas = gfx::CPixelCanvas::Create(10, 10, 1);
    Send(PaintMessage(canvas));
    EXPECT_TRUE(canvas->Draws().empty());
    slider->SetTotalProgress(0); // a zero total lays out nothing and divides by nothing
    int pos = 5;
    slider->AddDotButton(&pos);
    Move(4);
}

TEST_F(SliderTest, MetadataAndBindWithoutLayoutData)
{
    CComPtr<INRData> meta = core::NewNRData();
    meta->PutStringW(u"name", u"seek");
    meta->PutIntW(u"totalProgress", 200);
    meta->PutIntW(u"progress", 50);
    meta->PutIntW(u"bufferBoundary", 1);
    EXPECT_EQ(slider->SetMetadata(meta), S_OK);
    // A null source changes nothing: the values read below are still those of the first call.
    EXPECT_EQ(slider->SetMetadata(nullptr), S_FALSE);
    int total = 0, progress = 0;
    BOOL boundary = FALSE;
    slider->GetTotalProgress(&total);
    slider->GetProgress(&progress);
    slider->GetBufferBoundary(&boundary);
    EXPECT_EQ(total, 200);
    EXPECT_EQ(progress, 50);
    EXPECT_TRUE(boundary);
    CComBSTR name;
    slider->GetName(&name);
    EXPECT_EQ(name.Str(), u"seek");

    auto other = CreateControl<CNRSliderBar, INRSliderBar>();
    // Binding needs layout data; the fixture's slider got its own in SetUp.
    EXPECT_EQ(other->SetParent(parent, nullptr), E_FAIL);
    EXPECT_EQ(other->GetProgress(nullptr), E_POINTER);
}

} // namespace
