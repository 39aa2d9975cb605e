// The cost of the flat physics functions. A script calls cp.vadd one million times (argument
// count, two vector conversions, the formula, a new {x, y}) against an empty native called as
// often (the bare call) and the formula in C++; and a script steps a space of 1,000 circles
// resting on a floor 600 times against cpSpaceStep on the same scene built in C++.
#include <chipmunk/chipmunk.h>

#include <chrono>

#include "BenchSupport.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/cp/jsb_cp_manual.h"

namespace {

// The script rows share one runtime, which cpBenchCore starts on first use; evaluating the script
// source there also builds the script's space. Each script row hands bench::runScriptLoop the name
// of a global loop function and a call count, while the C++ rows time their own loops and report
// through bench::reportNsPerCall. main registers the pairs to compare, runs the rows and then
// tears the runtime down.
constexpr long kVaddCalls = 1000000;
// Only the C++ scene reads this; the script source spells out its own 1000, so the two must change
// together.
constexpr int kCircles = 1000;
constexpr long kSteps = 600;

// Both scenes use the same grid, 100 circles to a row and 5 units apart: circle 250 starts at x =
// 50 * 5 - 250 = 0, y = 3 + 2 * 5 = 13. With radius 2, neighbours start 1 unit apart and the
// lowest row starts 1 unit above the floor.
const char* const kCpBenchSource = R"(
function loopVadd(n) { var a = {x: 1, y: 2}, b = {x: 3, y: 4}, v; for (var i = 0; i < n; i++) v = cp.vadd(a, b); return v; }
function loopEmpty(n) { var a = {x: 1, y: 2}, b = {x: 3, y: 4}; for (var i = 0; i < n; i++) benchEmpty(a, b); }
var benchSpace = cp.spaceNew();
cp.spaceSetGravity(benchSpace, {x: 0, y: -100});
cp.spaceAddShape(benchSpace, cp.segmentShapeNew(cp.spaceGetStaticBody(benchSpace), {x: -2000, y: 0}, {x: 2000, y: 0}, 0));
for (var c = 0; c < 1000; c++) {
    var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 2, {x: 0, y: 0}));
    cp.spaceAddBody(benchSpace, body);
    cp.bodySetPosition(body, {x: (c % 100) * 5 - 250, y: 3 + Math.floor(c / 100) * 5});
    cp.spaceAddShape(benchSpace, cp.circleShapeNew(body, 2, {x: 0, y: 0}));
}
function loopStep(n) { for (var i = 0; i < n; i++) cp.spaceStep(benchSpace, 1 / 60); }
)";

bool benchEmpty(JSContext*, unsigned argc, JS::Value* vp)
{
    // The return slot of a native starts out holding the callee, so it is set even though the
    // arguments are ignored.
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

void cpBenchRegister(JSContext* cx, JS::HandleObject global)
{
    JS_DefineFunction(cx, global, "benchEmpty", benchEmpty, 2, 0);
}

ScriptingCore* cpBenchCore()
{
    // The static initialiser runs once, and callers evaluate it as an argument, so startup is over
    // before runScriptLoop begins.
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(jsb_register_chipmunk);
        started->addRegisterCallback(cpBenchRegister);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kCpBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_ScriptVadd(benchmark::State& state)
{
    bench::runScriptLoop(state, cpBenchCore(), "loopVadd", kVaddCalls);
}
void BM_ScriptEmpty(benchmark::State& state)
{
    bench::runScriptLoop(state, cpBenchCore(), "loopEmpty", kVaddCalls);
}
void BM_ScriptStep(benchmark::State& state)
{
    // The space lives in a script global, so a further pass goes on from where the last one left
    // the circles.
    bench::runScriptLoop(state, cpBenchCore(), "loopStep", kSteps);
}

volatile double s_cpBenchSink = 0;
// The pointer itself is volatile, so it is reloaded for each call and the compiler can neither
// inline cpvadd nor fold the loop away.
cpVect (*volatile s_vadd)(cpVect, cpVect) = cpvadd;

void BM_CppVadd(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        cpVect a = cpv(1, 2), b = cpv(3, 4), v = cpvzero;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kVaddCalls; ++i)
            v = s_vadd(a, b);
        total += std::chrono::steady_clock::now() - start;
        // Storing to a volatile after the clock has stopped keeps the result in use without adding
        // to the time.
        s_cpBenchSink = v.x;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kVaddCalls);
}

void BM_CppStep(benchmark::State& state)
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -100));
    cpSpaceAddShape(space, cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-2000, 0), cpv(2000, 0), 0));
    for (int c = 0; c < kCircles; ++c) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1, cpMomentForCircle(1, 0, 2, cpvzero)));
        // c is never negative, so integer division matches the script's Math.floor: circle 999
        // lands at (245, 48) in both.
        cpBodySetPosition(body, cpv((c % 100) * 5 - 250, 3 + (c / 100) * 5));
        cpSpaceAddShape(space, cpCircleShapeNew(body, 2, cpvzero));
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The divisor must stay floating point, since 1 / 60 in C++ would be a step of 0. One pass
        // simulates 600 / 60 = 10 seconds, and later passes continue with the same space.
        for (long i = 0; i < kSteps; ++i)
            cpSpaceStep(space, 1.0 / 60.0);
        total += std::chrono::steady_clock::now() - start;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kSteps);
}

} // namespace

BENCHMARK(BM_CppVadd)->Name("cpp-vadd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptEmpty)->Name("script-empty-native")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptVadd)->Name("script-vadd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppStep)->Name("cpp-step-1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptStep)->Name("script-step-1000")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::string unit = "ns_per_call";
    // These names must match the ones given to Name() above.
    bench::compare("cp", "script-vadd", "cpp-vadd", unit);
    bench::compare("cp", "script-vadd", "script-empty-native", unit);
    bench::compare("cp", "script-step-1000", "cpp-step-1000", unit);
    const int status = bench::runAndReport(argc, argv);
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
