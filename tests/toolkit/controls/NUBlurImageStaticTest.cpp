#include "toolkit/NUBlurImageStatic.h"

#include "ControlTestSupport.h"
#include "component/KinohallModule.h"
#include "core/Utf.h"
#include "gfx/ImageCodec.h"
#include "gfx/PixelCanvas.h"
#include "toolkit/AsyncTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::u16string Picture(const std::string& name, int w, int h, uint32_t colour)
{
    const char* base = std::getenv("KH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "blurimage";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> bytes;
    gfx::EncodePng(gfx::Surface(w, h, colour), bytes);
    std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return core::FromUtf8(p.string());
}

// True once a thread of this process other than the caller sits in openat(),
// read from the kernel's record of each thread's current system call.
bool WaitForAThreadInOpen()
{
    const std::string self = std::to_string(syscall(SYS_gettid));
    for (int i = 0; i < 1000; ++i) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            if (entry.path().filename() == self)
                continue;
            std::ifstream in(entry.path() / "syscall");
            long nr = -1;
            if (in >> nr && nr == SYS_openat)
                return true;
        }
        usleep(10 * 1000);
    }
    return false;
}

struct Owner : nu_image::NUImageCallback
{
    void OnImageReady(INUBlurImageStatic*) override { ++ready; }
    int ready = 0;
};

struct BlurImageTest : ::testing::Test
{
    void SetUp() override
    {
        KinohallModule(); // so that the controls count on the module's lock from the start
        core::UseManualClock(true);
        win::ResetForTests();
        gfx::SetDirect2DLevel(2);
        Util::KP::CreateObject(kp::kind::Frame(), IidOf<IKPFrame>(), reinterpret_cast<void**>(&parent));
        image = CreateControl<CNUBlurImageStatic, INUBlurImageStatic>();
        image->SetParent(parent, nullptr);
        image->SetSize(400, 85);
        image->SetCallback(&owner);
    }
    void TearDown() override
    {
        if (image)
            image->SetCallback(nullptr);
    }
    // The decoder runs on the task service's worker: wait (in real time, bounded) for its answer.
    void WaitReady(int want)
    {
        for (int i = 0; i < 200 && owner.ready < want; ++i) {
            core::WaitForTask(50);
            core::RunPending();
        }
    }
    // Waits (in real time, bounded) until the task worker has run every task posted before,
    // and the UI thread every hop those made: a marker goes the same way behind them.
    static void DrainDecodes()
    {
        auto bDone = std::make_shared<std::atomic<bool>>(false);
        ASSERT_TRUE(PostAsyncTask([bDone] { SwitchToUIThread([bDone] { *bDone = true; }); }, 4));
        for (int i = 0; i < 200 && !*bDone; ++i) {
            core::WaitForTask(50);
            core::RunPending();
        }
        ASSERT_TRUE(*bDone) << "the task worker did not get through its queue";
    }
    CNUBlurImageStatic* Impl() { return static_cast<CNUBlurImageStatic*>(image.p); }
    void Paint(IKPCanvas* canvas)
    {
        tagBaseArg a = PaintMessage(canvas);
        kp::input::DeliverMessage(Impl()->GetInnerControl(), &a);
    }

    CComPtr<IKPFrame> parent;
    CComPtr<INUBlurImageStatic> image;
    Owner owner;
};

TEST_F(BlurImageTest, DecodesBlurredAndDarkenedThenPaintsTheCrop)
{
    std::u16string grey = Picture("grey.png", 1000, 1000, 0xFF808080u);
    EXPECT_EQ(image->SetImagePath(grey.c_str()), S_OK);
    EXPECT_EQ(image->SetImagePath(grey.c_str()), S_OK); // the same path: no second decode
    EXPECT_EQ(Impl()->GetDecodesStarted(), 1);
    WaitReady(1);
    ASSERT_EQ(owner.ready, 1);

    auto canvas = gfx::CPixelCanvas::Create(400, 85, 2);
    Paint(canvas);
    EXPECT_EQ(Impl()->GetLastSourceRect(), (RECT{0, 0, 800, 170}));
    uint32_t px = canvas->Pixels().At(200, 40);
    EXPECT_EQ(gfx::A(px), 255);
    EXPECT_NEAR(gfx::R(px), 0x80 * 85 / 255, 2); // darkened by 0xAA000000

    auto software = gfx::CPixelCanvas::Create(400, 85, 1);
    Paint(software);
    EXPECT_EQ(software->Draws().at(0).op, "DrawTexture");
    EXPECT_NEAR(gfx::R(software->Pixels().At(200, 40)), 0x80 * 85 / 255, 2);

    // Narrower and wider elements crop the result to their own aspect, centred.
    image->SetSize(200, 170);
    Paint(canvas);
    EXPECT_EQ(Impl()->GetLastSourceRect(), (RECT{300, 0, 500, 170}));
    image->SetSize(1600, 170);
    Paint(canvas);
    EXPECT_EQ(Impl()->GetLastSourceRect(), (RECT{0, 42, 800, 128}));
}

TEST_F(BlurImageTest, ZeroSizeElementAndNoDecoder)
{
    auto canvas = gfx::CPixelCanvas::Create(10, 10, 2);
    tagBaseArg a = PaintMessage(canvas);
    BOOL handled = FALSE, cont = TRUE;
    LRESULT result = 0;
    CComQIPtr<IKPMessageHandler> handler(image.p);
    EXPECT_EQ(handler->OnMessage(image, &a, &handled, &result, &cont), E_FAIL); // no decoder yet
    std::u16string grey = Picture("small.png", 20, 20, 0xFF808080u);
    image->SetImagePath(grey.c_str());
    WaitReady(1);
    image->SetSize(0, 0);
    EXPECT_EQ(handler->OnMessage(image, &a, &handled, &result, &cont), S_OK);
    EXPECT_TRUE(canvas->Draws().empty());
    EXPECT_EQ(canvas->Pixels().At(5, 5), 0u);
}

TEST_F(BlurImageTest, CentreCropKeepsTheMiddleBand)
{
    EXPECT_EQ(NUDetail::CenterCropRect(1000, 1000, 800, 170), (RECT{0, 394, 1000, 606}));
    EXPECT_EQ(NUDetail::CenterCropRect(800, 170, 800, 170), (RECT{0, 0, 800, 170}));
}

TEST_F(BlurImageTest, OnlyTheLastOfQuickChangesReports)
{
    std::u16string a = Picture("a.png", 50, 50, 0xFFFF0000u), b = Picture("b.png", 50, 50, 0xFF00FF00u),
                   c = Picture("c.png", 50, 50, 0xFF0000FFu);
    image->SetImagePath(a.c_str());
    image->SetImagePath(b.c_str());
    image->SetImagePath(c.c_str());
    WaitReady(1);
    DrainDecodes(); // anything late has arrived now
    EXPECT_EQ(owner.ready, 1);
    auto canvas = gfx::CPixelCanvas::Create(400, 85, 2);
    Paint(canvas);
    uint32_t px = canvas->Pixels().At(200, 40);
    EXPECT_GT(gfx::B(px), gfx::R(px)); // the blue picture
}

TEST_F(BlurImageTest, EmptyBadAndNullPaths)
{
    EXPECT_EQ(image->SetImagePath(nullptr), E_FAIL);
    EXPECT_EQ(image->GetImagePath(nullptr), E_INVALIDARG);
    HBITMAP bmp = nullptr;
    EXPECT_EQ(image->GetRegionBitmap(0, 0, 1, 1, &bmp), E_FAIL);
    EXPECT_EQ(image->GetRegionBitmap2(0, 0, 1, 1, nullptr), E_POINTER);

    std::u16string good = Picture("good.png", 40, 40, 0xFF808080u);
    image->SetImagePath(good.c_str());
    WaitReady(1);
    image->SetImagePath(u"/no/such/picture.png"); // leaves the previous result, reports nothing
    DrainDecodes();
    EXPECT_EQ(owner.ready, 1);

    image->SetImagePath(u""); // a blank result, reported with the flag off; nothing painted
    WaitReady(2);
    EXPECT_EQ(owner.ready, 2);
    auto canvas = gfx::CPixelCanvas::Create(400, 85, 2);
    Paint(canvas);
    EXPECT_EQ(canvas->Pixels().At(200, 40), 0u);

    SIZE target;
    image->GetTargetSize(&target);
    EXPECT_EQ(target.cx, 800);
    EXPECT_EQ(target.cy, 170);
    image->SetImageSource(nullptr); // always starts a decode
    EXPECT_EQ(Impl()->GetDecodesStarted(), 4);
    WaitReady(3);
}

} // namespace

// A slow picture: a named pipe holds the decoder in its open() until the test
// writes to it, long after the host released the control.
TEST_F(BlurImageTest, UnloadIsRefusedWhileADecodeIsHeldMidway)
{
    CKinohallModule& module = KinohallModule();
    const char* base = std::getenv("KH_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "blurimage";
    std::filesystem::create_directories(dir);
    std::filesystem::path pipe = dir / ("slow-" + std::to_string(getpid()) + ".png");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    image->SetImagePath(core::FromUtf8(pipe.string()).c_str());
    // The decoder's open() waits for a writer, so a worker thread sitting in that
    // call is the decode held midway; the writer is opened only after the checks.
    ASSERT_TRUE(WaitForAThreadInOpen()) << "the decoder never opened the picture";
    image->SetCallback(nullptr);
    image = nullptr; // the host closes the cinema
    parent = nullptr;
    EXPECT_EQ(module.DllCanUnloadNow(), S_FALSE);

    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            usleep(10 * 1000);
    }
    ASSERT_GE(fd, 0);
    // Closing the writer lets the decoder go on (it finds no picture).
    close(fd);
    for (int i = 0; i < 1000 && module.DllCanUnloadNow() != S_OK; ++i) {
        core::WaitForTask(10);
        core::RunPending();
    }
    EXPECT_EQ(module.DllCanUnloadNow(), S_OK);
    std::filesystem::remove(pipe);
}
