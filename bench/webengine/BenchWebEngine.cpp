// bench_webengine: the median time of a synchronous page call (page to host and
// back, timed by the page), and of an engine's creation to its loaded loopback
// page, each printed with its goal and as a ratio against a bare protocol round
// trip (host to browser and back) measured in the same run.
#include "WebEngineTestSupport.h"

#include "core/Clock.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using kp::web::PageValue;
using namespace wetest;

namespace {

// The benchmark bodies fill this under their own names and main reads it after the run. The key in
// both places must match, since a name with no samples gives an empty vector and a median of 0.
std::map<std::string, std::vector<double>> g_samples; // milliseconds, per benchmark

// Works on a copy, so sorting leaves the recorded order alone. With an even count it returns the
// upper of the two middle values: 4 samples give index 2.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Built on first use and not deleted, so the URLs stay served for the whole run and no static
// destructor has to run at exit.
LoopbackServer& Server()
{
    static LoopbackServer* server = [] {
        auto* s = new LoopbackServer;
        s->Page("/call", R"HTML(<!doctype html><script>
            function go() {
                var t0 = performance.now();
                window.external.Ping(1, 'x');
                window.external.Took(performance.now() - t0);
            }
        </script>)HTML");
        s->Page("/load", "<!doctype html><title>loaded</title><p>a loopback page</p>");
        return s;
    }();
    return *server;
}

// The first call creates the page and loads it; later calls return that same page, so its cost
// falls on whoever calls first.
TestPage& CallPage()
{
    static TestPage* page = [] {
        auto* p = new TestPage;
        p->Load(Server().Url("/call"));
        return p;
    }();
    return *page;
}

void BM_ProtocolRoundTrip(benchmark::State& state)
{
    TestPage& page = CallPage();
    for (auto _ : state) {
        // The reply sets this local through a reference, so the wait below has to outlast the
        // reply before the iteration may end.
        bool done = false;
        auto t0 = std::chrono::steady_clock::now();
        Json::Value params;
        params["expression"] = "1";
        page.engine->SendForTest("Runtime.evaluate", params,
                                 [&](const Json::Value&, const std::string&) { done = true; });
        PumpUntil([&] { return done; });
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        g_samples["BM_ProtocolRoundTrip"].push_back(ms);
        // The library takes seconds: a sample of 1.5 ms is reported as 0.0015.
        state.SetIterationTime(ms / 1000);
    }
}
// Manual time makes the library report the value set in the loop, not its own clock. The fixed
// count gives 300 samples, of which Median picks index 150.
BENCHMARK(BM_ProtocolRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_PageCall(benchmark::State& state)
{
    TestPage& page = CallPage();
    for (auto _ : state) {
        size_t before = page.events.calls.size();
        page.engine->CallFunction(u"go", {});
        // One run of go() makes two host calls, Ping and then Took, so a count of 10 has to reach
        // 12. The last call then holds the time the page measured.
        PumpUntil([&] { return page.events.calls.size() >= before + 2; });
        const auto& took = page.events.calls.back();
        // The elapsed time may arrive as an integer or as a double, so the type is checked before
        // the value is read.
        double ms = took.args.empty()
                        ? 0
                        : (took.args[0].type == PageValue::Type::Int ? took.args[0].i : took.args[0].d);
        g_samples["BM_PageCall"].push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_PageCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_EngineToLoadedPage(benchmark::State& state)
{
    CallPage(); // the browser is up: this measures a page, not the browser's start
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner scope destroys the page before the clock is read again, so a sample
            // includes the teardown as well as the load.
            TestPage page;
            page.Load(Server().Url("/load"));
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        g_samples["BM_EngineToLoadedPage"].push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_EngineToLoadedPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    // A missing browser ends the run with exit code 0, so it does not count as a failure.
    if (webengine::FindBrowser().empty()) {
        std::printf("bench_webengine: no browser (chromium-headless-shell); nothing measured\n");
        return 0;
    }
    core::SetUiThread();
    auto t0 = std::chrono::steady_clock::now();
    // Called before the benchmarks so that the browser's start is timed here and does not fall
    // into the first iteration of one of them.
    CallPage();
    double firstPage =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    double round = Median(g_samples["BM_ProtocolRoundTrip"]);
    double call = Median(g_samples["BM_PageCall"]);
    double load = Median(g_samples["BM_EngineToLoadedPage"]);
    std::printf("browser start to the first loaded page: %.1f ms\n", firstPage);
    std::printf("page call (page to host to page), median: %.3f ms (goal < 1 ms)\n", call);
    std::printf("engine creation to a loaded loopback page, median: %.1f ms (goal < 150 ms)\n", load);
    // A benchmark filter on the command line can leave the round trip out; its median is then 0
    // and the ratios are not printed.
    if (round > 0) {
        std::printf("page call / protocol round trip: %.2f\n", call / round);
        std::printf("loaded page / protocol round trip: %.1f\n", load / round);
    }
    benchmark::Shutdown();
    webengine::Shutdown();
    return 0;
}
