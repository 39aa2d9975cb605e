// Scheduler cost per frame with 10,000 targets, as per-frame updates, as every-frame timers and
// as both, against a plain loop calling the same number of std::function objects in the same run.
#include <functional>
#include <vector>

#include "BenchSupport.h"
#include "foundation/scheduler/Scheduler.h"

namespace {

constexpr int kBenchTargets = 10000;
constexpr float kBenchFrame = 1.0f / 60.0f;

// Every callback adds to it, so no call can be optimised away.
float s_schedulerBenchSink = 0.0f;

void schedulerBenchWork(float dt)
{
    s_schedulerBenchSink += dt;
}

void BM_Loop(benchmark::State& state)
{
    std::vector<std::function<void(float)>> functions;
    for (int i = 0; i < state.range(0); ++i)
        functions.emplace_back([](float dt) { schedulerBenchWork(dt); });
    for (auto _ : state) {
        for (const auto& function : functions)
            function(kBenchFrame);
        benchmark::DoNotOptimize(s_schedulerBenchSink);
    }
}

enum class SchedulerBenchKind { Updates, Timers, Both };

void runSchedulerBench(benchmark::State& state, SchedulerBenchKind kind)
{
    auto* scheduler = new engine::Scheduler();
    std::vector<char> targets(static_cast<size_t>(state.range(0)));
    for (char& target : targets) {
        if (kind != SchedulerBenchKind::Timers)
            scheduler->schedulePerFrame([](float dt) { schedulerBenchWork(dt); }, &target, 0, false);
        // A zero interval fires every frame: one call per target per frame, like the loop.
        if (kind != SchedulerBenchKind::Updates)
            scheduler->schedule([](float dt) { schedulerBenchWork(dt); }, &target, 0.0f, false, "tick");
    }
    scheduler->update(kBenchFrame); // starts the timers
    for (auto _ : state) {
        scheduler->update(kBenchFrame);
        benchmark::DoNotOptimize(s_schedulerBenchSink);
    }
    scheduler->release();
}

void BM_Updates(benchmark::State& state)
{
    runSchedulerBench(state, SchedulerBenchKind::Updates);
}
void BM_Timers(benchmark::State& state)
{
    runSchedulerBench(state, SchedulerBenchKind::Timers);
}
void BM_UpdatesAndTimers(benchmark::State& state)
{
    runSchedulerBench(state, SchedulerBenchKind::Both);
}

} // namespace

BENCHMARK(BM_Loop)->Name("loop")->Arg(kBenchTargets)->Arg(2 * kBenchTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Updates)->Name("updates")->Arg(kBenchTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Timers)->Name("timers")->Arg(kBenchTargets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdatesAndTimers)->Name("updates+timers")->Arg(kBenchTargets)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const std::string n = std::to_string(kBenchTargets);
    const std::string n2 = std::to_string(2 * kBenchTargets);
    bench::compare("scheduler", "updates/" + n, "loop/" + n);
    bench::compare("scheduler", "timers/" + n, "loop/" + n);
    // Each target has both, so twice as many calls.
    bench::compare("scheduler", "updates+timers/" + n, "loop/" + n2);
    return bench::runAndReport(argc, argv);
}
