// The BENCH-line reporter of the benchmark programs: collects Google Benchmark's runs and prints
// each figure with its ratio against the baseline case of the same run.
#include "BenchSupport.h"

#include <time.h>

#include <cstdio>
#include <map>
#include <vector>

namespace bench {

namespace {

// Turns declared pairs of run names into printed ratios. compare only queues a pair; runAndReport
// runs the benchmarks, lets Collector keep each successful run by name, then looks both names up
// and reads their figures with valueOf. Pairs must therefore be queued before runAndReport is
// called.
struct Comparison {
    std::string benchmark, caseName, baselineName, unit;
};

std::vector<Comparison>& comparisons()
{
    // A function-local static is built on first use, so the list is ready however early compare is
    // called.
    static std::vector<Comparison> list;
    return list;
}

// Keeps the console output and remembers each run's time (or counter) for the BENCH lines.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, benchmark::BenchmarkReporter::Run> runs;

    // No colour codes: the BENCH lines and the table are read by scripts.
    Collector() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        // Failed runs are left out, so their comparisons count as missing. A later run of the same
        // name replaces the earlier one.
        for (const Run& run : reports)
            if (!run.error_occurred)
                runs[run.benchmark_name()] = run;
    }
};

double valueOf(const benchmark::BenchmarkReporter::Run& run, const std::string& unit)
{
    // The adjusted time is per iteration and scaled to the run's own unit; dividing undoes the
    // scaling. A 2 ms run gives 2 / 1000 = 0.002 s, which "us" turns into 2000.
    double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (unit == "ms")
        return seconds * 1e3;
    if (unit == "us")
        return seconds * 1e6;
    if (unit == "ns")
        return seconds * 1e9;
    auto it = run.counters.find(unit);
    return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
}

} // namespace

std::string registerSized(std::initializer_list<Case> cases, int n, double minSeconds)
{
    for (const auto& [name, function] : cases)
        benchmark::RegisterBenchmark(name, function)
            ->Arg(n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(minSeconds);
    // Must match Google Benchmark's own formatting, or compare's names find no run.
    char minTime[32];
    std::snprintf(minTime, sizeof minTime, "%.3f", minSeconds);
    return "/" + std::to_string(n) + "/min_time:" + minTime + "/real_time";
}

void compare(const std::string& benchmark, const std::string& caseName, const std::string& baselineName,
             const std::string& unit)
{
    comparisons().push_back({benchmark, caseName, baselineName, unit});
}

void reportFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed, int frames)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
}

double threadCpuSeconds()
{
    // This clock advances only while the calling thread runs, so both readings of an interval must
    // come from the same thread.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void reportCpuMs(benchmark::State& state, double cpuSeconds, int frames)
{
    state.counters["cpu_ms"] = frames > 0 ? 1e3 * cpuSeconds / frames : 0.0;
}

void reportNsPerCall(benchmark::State& state, std::chrono::steady_clock::duration elapsed, long calls)
{
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
    state.counters["ns_per_call"] = benchmark::Counter(ns / static_cast<double>(calls));
}

int runAndReport(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    int missing = 0;
    for (const Comparison& c : comparisons()) {
        auto value = collector.runs.find(c.caseName);
        auto base = collector.runs.find(c.baselineName);
        // Either name may be absent, for instance when a command-line filter skipped it.
        if (value == collector.runs.end() || base == collector.runs.end()) {
            ++missing;
            continue;
        }
        double v = valueOf(value->second, c.unit);
        double b = valueOf(base->second, c.unit);
        std::printf("BENCH %s/%s %.4g %s ratio=%.3f baseline=%s\n", c.benchmark.c_str(), c.caseName.c_str(),
                    v, c.unit.c_str(), b > 0 ? v / b : 0.0, c.baselineName.c_str());
    }
    // Fails only if pairs were declared and none could be printed: one missing of two returns 0,
    // two of two return 1.
    return missing == static_cast<int>(comparisons().size()) && missing > 0 ? 1 : 0;
}

} // namespace bench
