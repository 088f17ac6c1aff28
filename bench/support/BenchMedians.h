// What the benchmarks' closing figures are taken from: the median of every
// benchmark's repetitions (5 unless --benchmark_repetitions says otherwise),
// so that one slow or lucky repetition on a shared machine moves no ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace benchmedians {

inline constexpr int kRepetitions = 5;

// The arguments with --benchmark_repetitions=5 added when they name no count,
// and, with interleave, the repetitions of the benchmarks taken in a shuffled
// order (so that a busy spell of the machine falls on all of them alike) unless
// they say otherwise. The strings live as long as the process.
inline std::vector<char*> WithRepetitions(int argc, char** argv, bool interleave = false)
{
    std::vector<char*> args(argv, argv + argc);
    auto named = [&args](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [flag](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    static std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
    static std::string shuffled = "--benchmark_enable_random_interleaving=true";
    if (!named("--benchmark_repetitions"))
        args.push_back(repetitions.data());
    if (interleave && !named("--benchmark_enable_random_interleaving"))
        args.push_back(shuffled.data());
    args.push_back(nullptr);
    return args;
}

// Collects each repetition's time per iteration (in the benchmark's unit) by the
// benchmark's name with its arguments, without the repetition or aggregate suffix.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_times[NameOf(run)].push_back(run.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }

    static std::string NameOf(const Run& run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    // 0 when the benchmark did not run.
    double Median(const std::string& name) const
    {
        auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty())
            return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // a's median over b's; 0 when either is missing.
    double Ratio(const std::string& a, const std::string& b) const
    {
        const double x = Median(a), y = Median(b);
        return x > 0 && y > 0 ? x / y : 0;
    }

private:
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace benchmedians
