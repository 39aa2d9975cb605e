// Start-up: the time from starting `engine-play --headless --frames 1` on the sample game until
// it has drawn its first frame and exited, against a bare SDL + EGL program (BareFirstFrame.cpp)
// that opens the same view, draws one cleared frame and exits. Both are timed from the spawn to
// the end of the process, so each side's teardown after its frame counts too. One run of each
// warms the file cache first; the game keeps its data in a temporary folder of the benchmark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

std::string s_dataHome;

// Starts the program with its output discarded and waits for it; false when it failed.
bool startupRun(const std::vector<std::string>& arguments, std::chrono::steady_clock::duration& elapsed)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    elapsed = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void startupMeasure(benchmark::State& state, const std::vector<std::string>& arguments)
{
    std::chrono::steady_clock::duration elapsed{};
    if (!startupRun(arguments, elapsed)) {
        state.SkipWithError("the program failed");
        return;
    }
    for (auto _ : state) {
        if (!startupRun(arguments, elapsed)) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    }
}

void BM_EnginePlayFirstFrame(benchmark::State& state)
{
    startupMeasure(state, {BENCH_STARTUP_PLAY, BENCH_STARTUP_GAME, "--headless", "--frames", "1"});
}

void BM_BareSdlEglFirstFrame(benchmark::State& state)
{
    startupMeasure(state, {BENCH_STARTUP_BARE});
}

BENCHMARK(BM_EnginePlayFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlEglFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/engine-startup-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "startup bench: no temporary folder\n");
        return 1;
    }
    s_dataHome = pattern;
    setenv("XDG_DATA_HOME", s_dataHome.c_str(), 1);
    bench::compare("startup", "BM_EnginePlayFirstFrame/iterations:7/manual_time",
                   "BM_BareSdlEglFirstFrame/iterations:7/manual_time", "ms");
    const int result = bench::runAndReport(argc, argv);
    const std::string remove = "rm -rf '" + s_dataHome + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "startup bench: %s was not removed\n", s_dataHome.c_str());
    return result;
}
