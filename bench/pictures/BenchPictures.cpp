// bench_pictures: the blur of a poster (on one core and on the threads the blur
// uses) and the presenter's frame hand-over, printed as ratios of medians
// against memcpy of the same bytes (the bound no copy beats).
#include "toolkit/NUPresentImageStatic.h"

#include "BenchMedians.h"
#include "com/ComObject.h"
#include "core/Clock.h"
#include "gfx/Pixels.h"
#include "kp/KP.h"
#include "kppaint/KPPainter.h"
#include "win/WindowManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Four bytes a pixel: 1920 x 1080 x 4 = 8,294,400 bytes, the amount each benchmark here reports
// per iteration.
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

// Opaque pixels whose three colour bytes vary along x, along y and with both, each wrapped to
// 0-255. At x = 10, y = 3 they are 70, 15 and 9, which gives 0xFF460F09.
std::vector<uint32_t> Poster()
{
    std::vector<uint32_t> px(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            px[size_t(y) * kWidth + x] = 0xFF000000u | uint32_t((x * 7) & 255) << 16 |
                                         uint32_t((y * 5) & 255) << 8 | uint32_t((x ^ y) & 255);
    return px;
}

void BM_Memcpy1080p(benchmark::State& state)
{
    // Both buffers are filled before the loop, so the first touch of their memory is not timed.
    std::vector<uint32_t> src = Poster(), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        // Together with DoNotOptimize this makes the compiler treat the copied bytes as read, so
        // it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMillisecond);

// The cinema blurs its poster backdrop with a radius of 30; the argument is the
// most threads the blur may use.
void BM_BlurPoster1080p(benchmark::State& state)
{
    std::vector<uint32_t> poster = Poster();
    // The view points into poster, with rows 7,680 bytes apart, so the vector must outlive it. The
    // picture is not rebuilt between iterations: each blur gets the buffer as the previous one
    // left it, and no copying is added to the time.
    gfx::PixelView view{poster.data(), kWidth, kHeight, kWidth * 4};
    for (auto _ : state) {
        gfx::GaussianBlur(view, 30.0f, 30.0f, int(state.range(0)));
        benchmark::DoNotOptimize(poster.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
// The arguments become part of the names, "/1" and "/" plus kBlurThreads, and main looks the
// medians up by exactly these names.
BENCHMARK(BM_BlurPoster1080p)->Arg(1)->Arg(gfx::kBlurThreads)->Unit(benchmark::kMillisecond);

void BM_PresentFrame1080p(benchmark::State& state)
{
    core::UseManualClock(true);
    com::CComObject<CNUPresentImageStatic>* p = nullptr;
    com::CComObject<CNUPresentImageStatic>::CreateInstance(&p);
    CComPtr<INUVideoPresent> video;
    // The reference held by video is the one this function takes on the presenter; p is not used
    // after this.
    p->QueryInterface(IidOf<INUVideoPresent>(), reinterpret_cast<void**>(&video));
    std::vector<uint32_t> frame = Poster();
    int n = 0;
    for (auto _ : state) {
        video->PresentFrame(reinterpret_cast<const BYTE*>(frame.data()), kWidth, kHeight);
        // Draining on every 64th frame keeps the posted work from piling up over a long run, and
        // spreads its cost over the frames that caused it.
        if (++n % 64 == 0)
            core::RunPending(); // the repaints posted to the UI thread
    }
    // Runs what the last frames left, outside the timing and while video still holds the
    // presenter: after 100 frames, what was posted since the 64th.
    core::RunPending();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_PresentFrame1080p)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 window as the cinema's player looks: a backdrop, a bar of
// forty labelled tabs and a video area, painted whole.
void BM_PaintWindow1080p(benchmark::State& state)
{
    core::UseManualClock(true);
    CComPtr<IKPWnd> wnd;
    Util::KP::CreateObject(kp::kind::Wnd(), IidOf<IKPWnd>(), reinterpret_cast<void**>(&wnd));
    wnd->SetPosition(0, 0);
    wnd->SetSize(kWidth, kHeight);
    // Makes a filled frame under the given parent. The rectangle holds edges, not a size: {40,
    // 120, 1560, 1040} becomes a frame of 1520 x 920 at (40, 120).
    auto colored = [&](IKPElement* parent, RECT r, DWORD argb) {
        CComPtr<IKPFrame> f;
        Util::KP::CreateObject(kp::kind::Frame(), IidOf<IKPFrame>(), reinterpret_cast<void**>(&f));
        f->SetParent(parent, nullptr);
        f->SetPosition(r.left, r.top);
        f->SetSize(r.right - r.left, r.bottom - r.top);
        CComPtr<IKPColor> c;
        Util::KP::CreateObject(kp::kind::Color(), IidOf<IKPColor>(), reinterpret_cast<void**>(&c));
        c->SetColor(argb);
        f->SetBackground(c);
        return f;
    };
    colored(wnd, {0, 0, kWidth, kHeight}, 0xFF202020);
    colored(wnd, {40, 120, 1560, 1040}, 0xFF000000);
    for (int i = 0; i < 40; ++i) {
        CComPtr<IKPStatic> label;
        Util::KP::CreateObject(kp::kind::Static(), IidOf<IKPStatic>(), reinterpret_cast<void**>(&label));
        label->SetParent(wnd, nullptr);
        // Four rows of ten: label 23 is in column 3 of row 2, at x = 40 + 450 = 490 and y = 20 +
        // 48 = 68. The last row starts at y = 92 and is 22 high, so it ends at 114, above the
        // video area's top at 120.
        CComQIPtr<IKPFrame>(label)->SetPosition(40 + (i % 10) * 150, 20 + (i / 10) * 24);
        CComQIPtr<IKPFrame>(label)->SetSize(140, 22);
        label->SetText(CComBSTR(u"经典电影厅 4.0W人在看"));
        label->SetTextColor(0xFFFFFFFF);
    }
    // The window is built and shown before the loop, so only the painting is timed.
    wnd->ShowWindow(SW_SHOW);
    for (auto _ : state) {
        // The surface lives for one iteration, so releasing it is part of the time too.
        gfx::Surface s = kp::paint::PaintWindow(wnd);
        benchmark::DoNotOptimize(s.pixels.data());
    }
    wnd->Destroy();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_PaintWindow1080p)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks are interleaved because each ratio below divides by the memcpy median, which
    // should have met the same load on the machine.
    std::vector<char*> args = benchmedians::WithRepetitions(argc, argv, true);
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchmedians::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The name must match the registered one, arguments included. A benchmark without times gives
    // a ratio of 0 and prints nothing, so a filtered run shows just the ratios it can form.
    auto ratio = [&](const std::string& name, const char* what) {
        if (const double r = reporter.Ratio(name, "BM_Memcpy1080p"); r > 0)
            std::printf("%s / memcpy of the same bytes (medians): %.2f\n", what, r);
    };
    ratio("BM_BlurPoster1080p/1", "Blur, one core");
    // The name is built from the same constant as the registration, so the two stay in step when
    // the thread count changes. The temporary label string lives until the call returns, which
    // keeps its c_str() valid.
    ratio("BM_BlurPoster1080p/" + std::to_string(gfx::kBlurThreads),
          ("Blur, " + std::to_string(gfx::kBlurThreads) + " threads").c_str());
    ratio("BM_PresentFrame1080p", "PresentFrame");
    ratio("BM_PaintWindow1080p", "PaintWindow");
    benchmark::Shutdown();
    return 0;
}
