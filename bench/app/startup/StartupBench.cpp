// Start-up: the time from starting `engine-play --headless --frames 1` until it has drawn its
// first frame and exited, on the sample game and on an empty game (the sample's start-up scripts
// and a main script that shows an empty scene: what the engine costs before any of a game's own
// loading), against a bare SDL + EGL program (BareFirstFrame.cpp) that opens the same view, draws
// one cleared frame and exits. All are timed from the spawn to the end of the process, so each
// side's teardown after its frame counts too. One run of each warms the file cache first; the
// games keep their data, and the empty game its scripts, in a temporary folder of the benchmark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

std::string s_dataHome;
std::string s_emptyGame;

// The empty game: a main script that runs an empty scene, on the engine's start-up scripts.
bool writeEmptyGame(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0)
        return false;
    std::ofstream main(folder + "/main.js");
    main << "cc.director.runWithScene(new cc.Scene());\n";
    return bool(main);
}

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

void BM_EnginePlayEmptyGameFirstFrame(benchmark::State& state)
{
    startupMeasure(state, {BENCH_STARTUP_PLAY, s_emptyGame, "--headless", "--frames", "1"});
}

void BM_BareSdlEglFirstFrame(benchmark::State& state)
{
    startupMeasure(state, {BENCH_STARTUP_BARE});
}

BENCHMARK(BM_EnginePlayFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePlayEmptyGameFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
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
    s_emptyGame = s_dataHome + "/empty-game";
    int result = 1;
    if (writeEmptyGame(s_emptyGame)) {
        for (const char* caseName : {"BM_EnginePlayFirstFrame/iterations:7/manual_time",
                                     "BM_EnginePlayEmptyGameFirstFrame/iterations:7/manual_time"})
            bench::compare("startup", caseName, "BM_BareSdlEglFirstFrame/iterations:7/manual_time", "ms");
        result = bench::runAndReport(argc, argv);
    } else {
        std::fprintf(stderr, "startup bench: the empty game could not be written to %s\n",
                     s_emptyGame.c_str());
    }
    const std::string remove = "rm -rf '" + s_dataHome + "'";
    if (std::system(remove.c_str()) != 0)
        std::fprintf(stderr, "startup bench: %s was not removed\n", s_dataHome.c_str());
    return result;
}
