// Reporting for the benchmark programs: after Google Benchmark has run, each program prints one
// BENCH line per figure with its ratio against the baseline case measured in the same run:
//
//     BENCH <benchmark>/<case> <value> <unit> ratio=<value / baseline> baseline=<baseline case>
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>

namespace bench {

// Declares that figure `caseName` (a Google Benchmark run name) is compared with `baselineName`.
// `unit` is "ms", "us" or "ns" for times (per iteration), or the name of a user counter for rates.
void compare(const std::string& benchmark, const std::string& caseName, const std::string& baselineName,
             const std::string& unit = "us");

// The "fps" counter: `frames` frames in `elapsed`.
void reportFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed, int frames);

// The calling thread's CPU time in seconds, for the "cpu_ms" counter of frames that are not waited
// for (the GPU's work then runs beside the main thread and only its cost there is counted).
double threadCpuSeconds();

// The "cpu_ms" counter: `cpuSeconds` of the main thread over `frames` frames.
void reportCpuMs(benchmark::State& state, double cpuSeconds, int frames);

// The "ns_per_call" counter: `calls` calls in `elapsed`.
void reportNsPerCall(benchmark::State& state, std::chrono::steady_clock::duration elapsed, long calls);

// One case of a program's table: its run name and its function.
using Case = std::pair<const char*, void (*)(benchmark::State&)>;

// Registers `cases` in their order with the argument `n`, each timed in milliseconds of real time
// for at least `minSeconds`, and returns the ending Google Benchmark gives their run names
// ("/<n>/min_time:2.000/real_time"), to name them in `compare`.
std::string registerSized(std::initializer_list<Case> cases, int n, double minSeconds = 2.0);

// Runs the registered benchmarks and prints the BENCH lines; use as the program's main.
int runAndReport(int argc, char** argv);

} // namespace bench
