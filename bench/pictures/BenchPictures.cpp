// bench_pictures: the blur of a poster and the presenter's frame hand-over,
// printed as ratios against memcpy of the same bytes (the bound no copy beats).
#include "toolkit/NUPresentImageStatic.h"

#include "com/ComObject.h"
#include "core/Clock.h"
#include "gfx/Pixels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kBytes = size_t(kWidth) * kHeight * 4;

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
    std::vector<uint32_t> src = Poster(), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_Memcpy1080p)->Unit(benchmark::kMillisecond);

// The cinema blurs its poster backdrop with a radius of 30.
void BM_BlurPoster1080p(benchmark::State& state)
{
    std::vector<uint32_t> poster = Poster();
    gfx::PixelView view{poster.data(), kWidth, kHeight, kWidth * 4};
    for (auto _ : state) {
        gfx::GaussianBlur(view, 30.0f, 30.0f);
        benchmark::DoNotOptimize(poster.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_BlurPoster1080p)->Unit(benchmark::kMillisecond);

void BM_PresentFrame1080p(benchmark::State& state)
{
    core::UseManualClock(true);
    com::CComObject<CNUPresentImageStatic>* p = nullptr;
    com::CComObject<CNUPresentImageStatic>::CreateInstance(&p);
    CComPtr<INUVideoPresent> video;
    p->QueryInterface(IidOf<INUVideoPresent>(), reinterpret_cast<void**>(&video));
    std::vector<uint32_t> frame = Poster();
    int n = 0;
    for (auto _ : state) {
        video->PresentFrame(reinterpret_cast<const BYTE*>(frame.data()), kWidth, kHeight);
        if (++n % 64 == 0)
            core::RunPending(); // the repaints posted to the UI thread
    }
    core::RunPending();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_PresentFrame1080p)->Unit(benchmark::kMillisecond);

// Keeps the best time per iteration of every benchmark (over repetitions) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
                if (!fresh)
                    it->second = std::min(it->second, r.GetAdjustedRealTime());
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name) {
        auto a = reporter.times.find(name), b = reporter.times.find("BM_Memcpy1080p");
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("%s / memcpy of the same bytes: %.2f\n", name, a->second / b->second);
    };
    ratio("BM_BlurPoster1080p");
    ratio("BM_PresentFrame1080p");
    benchmark::Shutdown();
    return 0;
}
