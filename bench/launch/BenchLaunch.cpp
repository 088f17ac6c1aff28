// Parses realistic host commands with ParseLaunchCommand and, in the same run,
// with Boost.URL (parse, then iterate and decode every parameter), and prints
// how many times longer ParseLaunchCommand takes per command set (medians of
// the repetitions).
#include "module/LaunchParams.h"

#include "BenchMedians.h"
#include "core/Utf.h"

#include <benchmark/benchmark.h>
#include <boost/url/parse.hpp>
#include <boost/url/parse_query.hpp>

#include <cstdio>
#include <vector>

namespace {

// Both benchmarks walk this one list, so an iteration of either covers the same twelve commands
// and their times can be divided. Some values carry escapes, %3D for '=' and %26 for '&', that
// keep a nested list inside one parameter: playstatisic=pg_type%3Dkinohall%26room%3D7 splits into
// one key and one value, not two parameters.
const std::vector<std::string>& Commands()
{
    static const std::vector<std::string> commands = {
        "nuvaro://sso/videoid=mzc002001&openKinohallPlayer=1&kinohallOnNext=1&active=0&SkipAD=1&"
        "playstatisic=pg_type%3Dkinohall%26room%3D7%26pos%3D2",
        "nuvaro://sso/roomid=r7&videoid=mzc00200&openKinohallPlayer=1&SkipAD=1&start=125&"
        "playstatisic=pg_type%3Dkinohall&KinohallRefresh=1&active=1",
        "nuvaro://sso/roomid=r12&openKinohallPlayer=1&SkipAD=1&hoverRefresh=1",
        "nuvaro://sso/roomid=r12&openKinohallPlayer=1&SkipAD=1&clickRefresh=1",
        "nuvaro://sso/vbarid=b1204&videoid=v9qf33&playstatisic=pg_type%3Dlist%26cell%3D4",
        "nuvaro://sso/cid=c5cw2&vid=v5x1&active=0&start=300&SkipAD=1",
        "nuvaro://sso/vbarid=b1&videoid=v1&defsrc=3&stoplast=1",
        "nuvaro://sso/videoid=v1q2&pid=p77&mid=m3&sid=12&defn=fhd",
        "nuvaro://sso/changeaccount=1&parent=player&silentlogout=0&hidephone=1",
        "nuvaroex://sso/minipayurl=https%3A%2F%2Fpay.example.com%2Fmini%3Fvid%3Dv1%26from%3Dplayer",
        "nuvaro://toast/msg=%E5%B7%B2%E5%88%87%E6%8D%A2&parent=player&duration=3",
        "nuvaroex://openportal/name=Hall&id=42&picurl=https%3A%2F%2Fimg%2Fa.png&portalurl=https%3A%2F%2Fp&"
        "copyrightowner=1&type=2",
    };
    return commands;
}

// The same commands in the same order as UTF-16, converted once on the first call.
// BM_ParseLaunchCommand asks for them before its loop, so the conversion stays out of the measured
// time.
const std::vector<std::u16string>& WideCommands()
{
    static const std::vector<std::u16string> wide = [] {
        std::vector<std::u16string> v;
        for (auto& c : Commands())
            v.push_back(core::FromUtf8(c));
        return v;
    }();
    return wide;
}

void BM_ParseLaunchCommand(benchmark::State& state)
{
    const auto& commands = WideCommands();
    for (auto _ : state) {
        for (const auto& c : commands) {
            // A new object for each command, so nothing carries over from the previous parse; its
            // construction and destruction count in the time.
            LaunchParams params;
            params.ParseLaunchCommand(c, TRUE);
            benchmark::DoNotOptimize(params);
        }
    }
    // An item is one command: 1,000 iterations over twelve commands report 12,000 items.
    state.SetItemsProcessed(int64_t(state.iterations() * commands.size()));
}
BENCHMARK(BM_ParseLaunchCommand);

// The host's parameters stand in the path ("nuvaro://sso/k=v&k=v"), so the
// path after its "/" is read as a query.
void BM_BoostUrl(benchmark::State& state)
{
    const auto& commands = Commands();
    boost::urls::encoding_opts opts;
    // A '+' in a key or value decodes to a space.
    opts.space_as_plus = true;
    for (auto _ : state) {
        for (const auto& c : commands) {
            auto url = boost::urls::parse_uri(c);
            if (!url) {
                // A run that ends in an error is left out of the reporter's times, so main prints
                // no ratio taken from a partial pass.
                state.SkipWithError("Boost.URL refused a command");
                return;
            }
            boost::urls::string_view path = url->encoded_path();
            if (!path.empty() && path.front() == '/')
                path.remove_prefix(1);
            auto params = boost::urls::parse_query(path);
            if (!params) {
                state.SkipWithError("Boost.URL refused a parameter list");
                return;
            }
            for (auto p : *params) {
                // Walking the encoded list leaves the escapes as they are, so the decoding has to
                // be asked for here to be part of the time.
                std::string key = p.key.decode(opts);
                std::string value = p.value.decode(opts);
                benchmark::DoNotOptimize(key);
                benchmark::DoNotOptimize(value);
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * commands.size()));
}
BENCHMARK(BM_BoostUrl);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args = benchmedians::WithRepetitions(argc, argv, true);
    // The vector ends in a null pointer, as argv does, which is not counted as an argument.
    int count = int(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    benchmedians::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Zero when either benchmark has no times, for instance when a filter left one out; then no
    // line is printed.
    if (const double ratio = reporter.Ratio("BM_ParseLaunchCommand", "BM_BoostUrl"); ratio > 0)
        std::printf("ParseLaunchCommand / Boost.URL time ratio (medians): %.2f\n", ratio);
    benchmark::Shutdown();
    return 0;
}
