// The sample game's play field as engine-play runs it (the same delegate, every binding module,
// the game's own scripts), drawn for a fixed number of frames from a fresh field with each later
// feature on, against the field without them: rocks tumbling by the physics library (without it
// they fall as the stars do) and the skeleton that cheers on catches, each alone and both. The
// field's clock counts frames, so every case draws the same game. Each counted frame is a whole
// director frame ending with glFinish; the figure is milliseconds per frame.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "platform/linux/FileUtilsLinux.h"
#include "platform/linux/PlatformApplication.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"

#ifndef BENCH_STARFALL_GAME
#define BENCH_STARFALL_GAME ""
#endif
#ifndef BENCH_STARFALL_STARTUP_ROOT
#define BENCH_STARFALL_STARTUP_ROOT ""
#endif
#ifndef BENCH_STARFALL_SCRIPT
#define BENCH_STARFALL_SCRIPT ""
#endif

namespace {

// Ten seconds of the game at 60 frames a second: a dozen pieces fall, rocks bounce and rest.
constexpr int kStarfallFrames = 600;
constexpr int kStarfallWarmUpFrames = 3;

AppDelegate s_appDelegate;
bool s_ready = false;

bool setUpStarfall()
{
    // The game folder is the bundle, as engine-play makes it, before anything reads a file.
    engine::FileUtilsLinux::setGame(
        engine::PlatformApplication::sharedApplication()->getInfoValue("CFBundleIdentifier"),
        BENCH_STARFALL_GAME);
    if (!bench::openHeadlessView(800, 600))
        return false;
    ScriptingCore::getInstance()->setStartupScriptRoot(BENCH_STARFALL_STARTUP_ROOT);
    if (!s_appDelegate.applicationDidFinishLaunching())
        return false;
    return ScriptingCore::getInstance()->runScript(BENCH_STARFALL_SCRIPT);
}

void starfallFrame()
{
    engine::Director::getInstance()->mainLoop();
    glFinish();
}

bool showField(bool rockPhysics, bool cheerer)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue owner(cx);
    if (!JS_GetProperty(cx, global, "starfallBench", &owner))
        return false;
    JS::RootedValueVector args(cx);
    return args.append(JS::BooleanValue(rockPhysics)) && args.append(JS::BooleanValue(cheerer)) &&
           core->executeFunctionWithOwner(owner, "show", args);
}

void BM_Field(benchmark::State& state)
{
    if (!s_ready) {
        state.SkipWithError("the headless view or the game's scripts did not start");
        return;
    }
    const bool rockPhysics = state.range(0) != 0, cheerer = state.range(1) != 0;
    double seconds = 0;
    int frames = 0;
    for (auto _ : state) {
        if (!showField(rockPhysics, cheerer)) {
            state.SkipWithError("starfallBench.show failed");
            return;
        }
        for (int i = 0; i < kStarfallWarmUpFrames; ++i)
            starfallFrame();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kStarfallFrames; ++i)
            starfallFrame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += kStarfallFrames;
    }
    state.counters["ms_per_frame"] = frames ? 1000.0 * seconds / frames : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    s_ready = setUpStarfall();
    if (!s_ready)
        std::fprintf(stderr, "starfall bench: the headless view or the game's scripts did not start\n");
    struct Case {
        const char* name;
        bool rockPhysics, cheerer;
    };
    const Case cases[] = {{"plain", false, false},
                          {"rock-physics", true, false},
                          {"cheerer", false, true},
                          {"all", true, true}};
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, BM_Field)
            ->Args({c.rockPhysics, c.cheerer})
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    const std::string suffix = "/iterations:3/real_time";
    for (const Case& c : cases) {
        if (std::string(c.name) != "plain")
            bench::compare("starfall",
                           std::string(c.name) + "/" + std::to_string(c.rockPhysics) + "/" +
                               std::to_string(c.cheerer) + suffix,
                           "plain/0/0" + suffix, "ms_per_frame");
    }
    const int result = bench::runAndReport(argc, argv);
    engine::ScriptEngineManager::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
