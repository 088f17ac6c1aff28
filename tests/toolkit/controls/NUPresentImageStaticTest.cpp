/*
 * Checks the image presenter: which frame size it asks of a producer, which frames it takes, where
 * it places them and by which draw path. Frames enter as raw pixels through Push or as MemoryFrame
 * objects through SetFrame; Paint then delivers a paint message to the inner control, and the
 * tests read canvas pixels or GetLastDrawPath. A pushed frame also posts a repaint to the UI
 * queue, which core::RunPending works off. The last test leaves the presenter aside and calls the
 * gradient effect and its shader formula directly.
 */
#include "toolkit/NUPresentImageStatic.h"
#include "toolkit/TransparentGradientEffect.h"

#include "BusinessServices/BusinessServicesControl.h"
#include "ControlTestSupport.h"
#include "gfx/PixelCanvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A frame held in ordinary memory: it offers pixels but no shared handle and no texture.
struct MemoryFrame : INUPresentImageVideoFrame
{
    // The pitch is in bytes and alone sets the size of the buffer. A pitch below w * 4 gives a
    // buffer too small for its stated width, which the test for bad frames uses.
    MemoryFrame(int w, int h, int pitch, uint32_t colour)
        : w(w), h(h), pitch(pitch), pixels(size_t(pitch / 4) * h, colour)
    {
    }
    int GetKind() override { return 1; }
    HANDLE GetSharedHandle() override { return nullptr; }
    // The height comes before the width in this structure. The pointer leads into the frame's own
    // vector and is good only while the frame lives.
    bool GetPixels(Pixels* p) override
    {
        *p = {h, w, reinterpret_cast<const BYTE*>(pixels.data()), pitch};
        return true;
    }
    IUnknown* GetTexture() override { return nullptr; }
    void KeepTexture(IUnknown*) override {}
    int w, h, pitch;
    std::vector<uint32_t> pixels;
};

struct PresenterTest : ::testing::Test
{
    void SetUp() override
    {
        core::UseManualClock(true);
        win::ResetForTests();
        gfx::SetDirect2DLevel(2);
        Util::KP::CreateObject(kp::kind::Frame(), IidOf<IKPFrame>(), reinterpret_cast<void**>(&parent));
    }
    void TearDown() override
    {
        // Run the repaints still queued, so that they do not spill into the next test.
        core::RunPending();
        // One test lowers the level to 0, and it is not part of the control.
        gfx::SetDirect2DLevel(2);
    }
    // The size is set before the parent because the bind takes the render scale from it.
    CComPtr<INUPresentImageStatic> Make(LONG w, LONG h)
    {
        auto sp = CreateControl<CNUPresentImageStatic, INUPresentImageStatic>();
        sp->SetSize(w, h);
        sp->SetParent(parent, nullptr);
        return sp;
    }
    static CNUPresentImageStatic* Impl(INUPresentImageStatic* p)
    {
        return static_cast<CNUPresentImageStatic*>(p);
    }
    // Paints at once by a message to the inner control, without waiting for the repaint a frame
    // has posted.
    static void Paint(INUPresentImageStatic* p, IKPCanvas* canvas)
    {
        tagBaseArg a = PaintMessage(canvas);
        kp::input::DeliverMessage(Impl(p)->GetInnerControl(), &a);
    }
    static CComQIPtr<INUVideoPresent> Video(INUPresentImageStatic* p)
    {
        return CComQIPtr<INUVideoPresent>(p);
    }
    // The pixel buffer dies on return while the tests paint later, so they rely on the presenter
    // being done with it when PresentFrame returns. A failed ASSERT here ends this helper, not the
    // test that called it.
    static void Push(INUPresentImageStatic* p, int w, int h, uint32_t colour)
    {
        std::vector<uint32_t> px(size_t(w) * h, colour);
        ASSERT_TRUE(Video(p)->PresentFrame(reinterpret_cast<const BYTE*>(px.data()), w, h));
    }

    CComPtr<IKPFrame> parent;
};

TEST_F(PresenterTest, FrameSizeAskedOfTheProducer)
{
    struct Case
    {
        const char* name;
        LONG elementW, elementH;
        BOOL limit, fixed, vertical;
        int maxWidth, videoW, videoH;
        int wantW, wantH;
    };
    // The cap scales both sides: 1920 x 1080 at 1280 gives 1080 * 1280 / 1920 = 720. A fixed width
    // ignores the element's shape: 864 gives 486, a 16:9 height, although the element is 500 x
    // 300. Width 1000 is expected with height 0. The vertical video is answered with its own 720 x
    // 1280.
    const Case cases[] = {
        {"capped at 1280", 1920, 1080, 1, 0, 0, 1280, 0, 0, 1280, 720},
        {"below the cap", 800, 450, 1, 0, 0, 1280, 0, 0, 800, 450},
        {"no limit", 1920, 1080, 0, 0, 0, 1280, 0, 0, 1920, 1080},
        {"fixed 864", 500, 300, 1, 1, 0, 864, 0, 0, 864, 486},
        {"fixed 1920", 500, 300, 1, 1, 0, 1920, 0, 0, 1920, 1080},
        {"fixed 1000", 500, 300, 1, 1, 0, 1000, 0, 0, 1000, 0},
        {"vertical video", 1920, 1080, 1, 0, 1, 1280, 720, 1280, 720, 1280},
        {"vertical flag on a wide video", 1920, 1080, 1, 0, 1, 1280, 1280, 720, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made by hand instead of through Make, since the settings have to be in place before the
        // bind.
        auto sp = CreateControl<CNUPresentImageStatic, INUPresentImageStatic>();
        sp->SetSize(c.elementW, c.elementH);
        sp->SetLimitRenderWidth(c.limit);
        sp->SetFixedRenderWidth(c.fixed);
        sp->SetMaxRenderWidth(c.maxWidth);
        sp->SetVerticalVideoSupport(c.vertical);
        sp->SetVideoSize(c.videoW, c.videoH);
        sp->SetParent(parent, nullptr); // the render scale is taken on bind
        // Starting at -1 shows up an output that was not written; 0 is a valid answer here.
        int w = -1, h = -1;
        EXPECT_EQ(Video(sp)->GetFrameSize(&w, &h), S_OK);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
}

TEST_F(PresenterTest, BadFramesAreRefusedWithoutAllocation)
{
    auto sp = Make(40, 20);
    uint32_t px[4] = {};
    const BYTE* p = reinterpret_cast<const BYTE*>(px);
    EXPECT_FALSE(Video(sp)->PresentFrame(p, 0, 2));
    EXPECT_FALSE(Video(sp)->PresentFrame(p, 2, -1));
    // 100000 * 100000 pixels do not fit in 32 bits, so the size check must not wrap. The buffer
    // holds just 2 x 2 pixels and must not be read for this size.
    EXPECT_FALSE(Video(sp)->PresentFrame(p, 100000, 100000));
    EXPECT_FALSE(Video(sp)->PresentFrame(nullptr, 2, 2));
    auto canvas = gfx::CPixelCanvas::Create(40, 20, 2);
    Paint(sp, canvas);
    EXPECT_EQ(Impl(sp)->GetLastDrawPath(), 0); // nothing to draw

    // A frame object whose pitch is shorter than its rows is not drawn.
    sp->SetUseFrameObject(TRUE);
    // Four pixels need 16 bytes a row, but the pitch is 8: reading 4 x 4 pixels would take 64
    // bytes from a buffer of 32.
    sp->SetFrame(std::make_shared<MemoryFrame>(4, 4, 8, 0xFFFFFFFFu), FALSE);
    Paint(sp, canvas);
    EXPECT_EQ(canvas->Pixels().At(20, 10), 0u);
    // The same width with a full pitch of 16 is drawn, so the refusal above did not leave the
    // presenter stuck.
    sp->SetFrame(std::make_shared<MemoryFrame>(4, 2, 16, 0xFFFFFFFFu), FALSE);
    Paint(sp, canvas);
    EXPECT_EQ(canvas->Pixels().At(20, 10), 0xFFFFFFFFu);
}

TEST_F(PresenterTest, ZeroSizeElementDrawsNothing)
{
    auto sp = Make(0, 0);
    // The frame itself is accepted; it is the empty element that keeps it from being drawn.
    Push(sp, 4, 4, 0xFFFFFFFFu);
    auto canvas = gfx::CPixelCanvas::Create(10, 10, 2);
    Paint(sp, canvas);
    EXPECT_EQ(Impl(sp)->GetLastDrawPath(), 0);
    EXPECT_EQ(canvas->Pixels().At(5, 5), 0u);
    int w = -1, h = -1;
    Video(sp)->GetFrameSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(Video(sp)->GetFrameSize(nullptr, &h), E_POINTER);
}

TEST_F(PresenterTest, PushedFramesAreOpaqueAndDrawnOnEveryPath)
{
    struct Case
    {
        const char* name;
        int drawMode, d2dLevel;
        LONG renderKind;
        int wantPath;
    };
    // The last column is the number from GetLastDrawPath: 1 plain, 3 rounded, 4 software; 2 is the
    // gradient path, tested further down. Losing Direct2D or painting on a software canvas leads
    // to 4 even in mode 0.
    const Case cases[] = {{"plain", 0, 2, 2, 1},
                          {"rounded", 2, 2, 2, 3},
                          {"mode 7 is software", 7, 2, 2, 4},
                          {"no Direct2D", 0, 0, 2, 4},
                          {"software canvas", 0, 2, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::SetDirect2DLevel(c.d2dLevel);
        auto sp = Make(40, 20);
        sp->SetDrawMode(c.drawMode);
        Push(sp, 4, 2, 0x00FF0000u); // alpha 0: the presenter makes it opaque
        core::RunPending();          // the redraw posted to the UI thread
        auto canvas = gfx::CPixelCanvas::Create(40, 20, c.renderKind);
        Paint(sp, canvas);
        EXPECT_EQ(Impl(sp)->GetLastDrawPath(), c.wantPath);
        // The frame's 2:1 shape matches the element, and the centre is clear of any rounded
        // corner, so one expected colour serves all the cases.
        EXPECT_EQ(canvas->Pixels().At(20, 10), 0xFFFF0000u);
    }
}

TEST_F(PresenterTest, FitModesPlaceTheFrame)
{
    auto sp = Make(200, 100);
    Push(sp, 10, 10, 0xFF00FF00u);
    auto canvas = gfx::CPixelCanvas::Create(200, 100, 2);
    Paint(sp, canvas); // cover: the whole element
    EXPECT_EQ(canvas->Pixels().At(2, 50), 0xFF00FF00u);
    EXPECT_EQ(canvas->Pixels().At(197, 2), 0xFF00FF00u);

    sp->SetFitMode(1); // contain: centred square over black
    // A new canvas, so that green left by the first paint cannot pass for the second.
    auto contain = gfx::CPixelCanvas::Create(200, 100, 2);
    Paint(sp, contain);
    // Contain scales 10 x 10 by 10 to 100 x 100, centred from x = 50 to 150: 20 and 180 fall on
    // the black sides. Cover scales by 20 and crops the height.
    EXPECT_EQ(contain->Pixels().At(20, 50), 0xFF000000u);
    EXPECT_EQ(contain->Pixels().At(100, 50), 0xFF00FF00u);
    EXPECT_EQ(contain->Pixels().At(180, 50), 0xFF000000u);
    EXPECT_FLOAT_EQ(presenter::FitScale(10, 10, 200, 100, 1), 10.0f);
    EXPECT_FLOAT_EQ(presenter::FitScale(10, 10, 200, 100, 0), 20.0f);
}

TEST_F(PresenterTest, VerticalVideoIsCentredFullHeightOverBlack)
{
    // With the toggle off the sides are expected plain black.
    businesscontrol::SetToggle(u"pc_card_vertical_video_blur_background", false);
    auto sp = Make(160, 90);
    sp->SetVerticalVideoSupport(TRUE);
    sp->SetVideoSize(720, 1280);
    Push(sp, 9, 16, 0xFFFFFFFFu);
    auto canvas = gfx::CPixelCanvas::Create(160, 90, 2);
    Paint(sp, canvas);
    // At full height the 9 x 16 frame is scaled by 90 / 16, about 5.6, and becomes some 51 wide,
    // from about 55 to 105. So 10 and 150 lie outside it, and 80 is inside up to the top and
    // bottom rows.
    EXPECT_EQ(canvas->Pixels().At(10, 45), 0xFF000000u);
    EXPECT_EQ(canvas->Pixels().At(80, 1), 0xFFFFFFFFu);
    EXPECT_EQ(canvas->Pixels().At(80, 88), 0xFFFFFFFFu);
    EXPECT_EQ(canvas->Pixels().At(150, 45), 0xFF000000u);
}

TEST_F(PresenterTest, GradientModeRegistersTheEffectOnceAndDarkens)
{
    auto sp = Make(20, 10);
    sp->SetDrawMode(1);
    Push(sp, 20, 10, 0xFFFFFFFFu);
    auto canvas = gfx::CPixelCanvas::Create(20, 10, 2);
    Paint(sp, canvas);
    EXPECT_EQ(Impl(sp)->GetLastDrawPath(), 2);
    EXPECT_EQ(canvas->Factory()->Registrations(), 1);
    uint32_t px = canvas->Pixels().At(10, 5);
    EXPECT_EQ(gfx::A(px), 255);
    // 255 * 0.88 = 224.4.
    EXPECT_NEAR(gfx::R(px), 224, 1); // 88 %
    // A second paint on the same canvas meets the same factory and must find the effect already
    // registered.
    Paint(sp, canvas);
    EXPECT_EQ(canvas->Factory()->Registrations(), 1);
}

TEST_F(PresenterTest, ClearFrameAndDestroyDropTheFrames)
{
    auto sp = Make(40, 20);
    Push(sp, 4, 4, 0xFF0000FFu);
    sp->ClearFrame();
    auto canvas = gfx::CPixelCanvas::Create(40, 20, 2);
    Paint(sp, canvas);
    EXPECT_EQ(Impl(sp)->GetLastDrawPath(), 0);
    Push(sp, 4, 4, 0xFF0000FFu);
    EXPECT_EQ(sp->Destroy(), S_OK);
    // The repaint posted by the second Push runs here, after Destroy, and has to cope with that.
    core::RunPending();
}

TEST_F(PresenterTest, ARepaintPostedForAControlThatIsGoneDoesNothing)
{
    auto sp = Make(40, 20);
    Push(sp, 4, 4, 0xFF0000FFu);
    EXPECT_EQ(sp->Destroy(), S_OK);
    sp.Release();
    EXPECT_GE(core::RunPending(), 1u); // the repaint task runs and finds its control gone
}

// Frames from a producer thread while the UI thread paints (run it under ThreadSanitizer).
TEST_F(PresenterTest, CrossThreadHandOver)
{
    auto sp = Make(64, 36);
    // Mode 7 takes the software path, as the table of draw paths above shows.
    sp->SetDrawMode(7);
    CComQIPtr<INUVideoPresent> video(sp.p);
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<uint32_t> px(64 * 36);
        for (int i = 0; i < 300; ++i) {
            // The low bits carry the frame number, and the width alternates between 32 and 64, so
            // the frame size changes with each hand-over.
            std::fill(px.begin(), px.end(), 0xFF000000u | uint32_t(i));
            video->PresentFrame(reinterpret_cast<const BYTE*>(px.data()), i % 2 ? 64 : 32, 36);
        }
        done = true;
    });
    auto canvas = gfx::CPixelCanvas::Create(64, 36, 2);
    while (!done) {
        core::RunPending();
        Paint(sp, canvas);
    }
    // The loop may end before the last frame was painted, so one more paint follows the join.
    // Frame 299 is odd, hence 64 wide, and its colour must be what remains.
    producer.join();
    core::RunPending();
    Paint(sp, canvas);
    EXPECT_EQ(canvas->Pixels().At(32, 18), 0xFF000000u | 299u);
}

TEST(TransparentGradient, ShaderFormulaAndTransformRules)
{
    gfx::Surface input(4, 4, 0xFFC8C8C8u);
    d2d::InputSampler sampler(&input);
    TransparentGradient::Constants c{20, 10, 96, 96, 0, 0, 0, 0, 0, 0, 1, 1, 0.5f, 1, 1, 1};
    d2d::Float4 out = TransparentGradient::Shade(c, sampler, 0.5f, 0.5f);
    EXPECT_NEAR(out.a, 0.5f, 1e-4);
    // The colour comes out multiplied by the alpha and darkened: 200 / 255 * 0.5 * 0.88 is about
    // 0.345.
    EXPECT_NEAR(out.r, 200.0f / 255 * 0.5f * 0.88f, 1e-3);
    c.left = 5; // a fade on the left: the left edge itself is transparent
    EXPECT_NEAR(TransparentGradient::Shade(c, sampler, 0.0f, 0.5f).a, 0.0f, 1e-6);
    EXPECT_NEAR(TransparentGradient::Shade(c, sampler, 0.5f, 0.5f).a, 0.5f, 1e-4);

    IUnknown* raw = nullptr;
    ASSERT_EQ(CTransparentGradientEffect::CreateEffect(&raw), S_OK);
    CComPtr<IUnknown> effect;
    // Attach takes over the reference CreateEffect handed out; a plain assignment would add a
    // second one and leak the effect.
    effect.Attach(raw);
    // The cast goes back through the interface base the pointer was made from.
    auto* impl = static_cast<CTransparentGradientEffect*>(static_cast<d2d::ID2D1EffectImpl*>(raw));
    CComQIPtr<d2d::ID2D1DrawTransform> transform(raw);
    ASSERT_TRUE(transform);
    // Nothing has prepared the effect for drawing yet, so rendering is refused.
    EXPECT_EQ(impl->PrepareForRender(0), MakeHResult(0x8007139F));
    float two = 2.0f;
    // Property 11 is a four-byte float: a write with another size is refused, and so is a read
    // into a shorter buffer.
    EXPECT_EQ(impl->SetProperty(11, reinterpret_cast<BYTE*>(&two), 4), S_OK);
    EXPECT_EQ(impl->SetProperty(11, reinterpret_cast<BYTE*>(&two), 2), E_INVALIDARG);
    BYTE small[2];
    d2d::UINT32 actual = 0;
    EXPECT_EQ(impl->GetProperty(11, small, 2, &actual), MakeHResult(0x8007007A));
    d2d::RECT_L in{0, 0, 30, 20}, out2, opaque;
    EXPECT_EQ(transform->MapInputRectsToOutputRect(&in, &in, 1, &out2, &opaque), S_OK);
    // With property 11 at 2 the 30 x 20 input maps to 60 x 40.
    EXPECT_EQ(out2.right, 60);
    EXPECT_EQ(out2.bottom, 40);
    // The transform has a single input, so a count of 2 is refused. The mapping back below reuses
    // out2 and needs it unchanged by this call.
    EXPECT_EQ(transform->MapInputRectsToOutputRect(&in, &in, 2, &out2, &opaque), E_INVALIDARG);
    d2d::RECT_L back;
    EXPECT_EQ(transform->MapOutputRectToInputRects(&out2, &back, 1), S_OK);
    EXPECT_EQ(back.right, 30);
    EXPECT_EQ(transform->GetInputCount(), 1u);
}

} // namespace
