// The cost of the studio bindings on what scripts do most with armatures and scene files: a base
// record's "x" read and written through its accessor properties, and
// armature.getAnimation().play(name), one million calls each from a script against the same engine
// calls from C++; and ccs.CSLoader.createNode of a 1,000-node scene file against
// engine::CSLoader::createNode of the same file, in the same run.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_studio_auto.h"
#include "jsb_engine_ui_auto.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/studio/jsb_engine_studio_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_ui_manual.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/ArmatureRecords.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/SceneBuffer.h"

namespace {

// main writes the scene file, loads the walker, creates the C++ side's objects, runs all cases and
// then tears everything down. The script cases go through ccsBenchCore, which starts the engine's
// script core on first use and defines the loop functions they call by name. The C++ cases run the
// matching loops through ccsBenchCppLoop on objects that main keeps alive. Both sides report
// ns_per_call, and the compare calls pair them by registered name. The scene file and the walker
// data must exist before a case runs.
constexpr long kCcsBenchCalls = 1000000;
constexpr int kCcsBenchSceneNodes = 1000;

std::string ccsBenchScenePath()
{
    // The one place that names the file: main writes and removes it here, the C++ loader reads it,
    // and the script gets the same path as benchScene.
    return engine::FileUtils::getInstance()->getWritablePath() + "bench_ccs_scene.csb";
}

// A root with 1,000 plain child nodes, as the editor exports them.
bool writeCcsBenchScene()
{
    namespace csb = studio::csb;
    // Starts with a 1 MiB buffer; the builder grows it if the scene needs more.
    flatbuffers::FlatBufferBuilder builder(1u << 20);
    const auto nodeOf = [&builder](const std::string& name,
                                   const std::vector<flatbuffers::Offset<csb::NodeTree>>& kids) {
        // These are flatbuffers structs, which are stored inside the table itself, so they can be
        // added by address while the table is open.
        const csb::RotationSkew skew(0.0f, 0.0f);
        const csb::Position position(1.0f, 2.0f);
        const csb::Scale scale(1.0f, 1.0f);
        const csb::AnchorPoint anchor(0.0f, 0.0f);
        const csb::Color color(255, 255, 255, 255);
        const csb::FlatSize size(0.0f, 0.0f);
        // The string has to be finished before the table builder opens, because flatbuffers does
        // not allow one object to be built inside another.
        auto nameText = builder.CreateString(name);
        csb::WidgetOptionsBuilder widget(builder);
        widget.add_name(nameText);
        widget.add_rotationSkew(&skew);
        widget.add_position(&position);
        widget.add_scale(&scale);
        widget.add_anchorPoint(&anchor);
        widget.add_color(&color);
        widget.add_size(&size);
        auto widgetOptions = widget.Finish();
        // The field is declared as an offset to OptionsData while the table written is
        // WidgetOptions. Only the offset number is carried over; the class name "Node" has to tell
        // a reader which table is there.
        auto options = csb::CreateOptions(builder, flatbuffers::Offset<csb::OptionsData>(widgetOptions.o));
        return csb::CreateNodeTree(builder, builder.CreateString("Node"), builder.CreateVector(kids),
                                   options);
    };
    std::vector<flatbuffers::Offset<csb::NodeTree>> children;
    // Children are written before their parent, since the parent's vector holds their finished
    // offsets. They are named n0 to n999, and the root comes on top of the 1,000.
    for (int i = 0; i < kCcsBenchSceneNodes; ++i)
        children.push_back(nodeOf("n" + std::to_string(i), {}));
    auto root = nodeOf("root", children);
    builder.Finish(csb::CreateCsbRoot(builder, builder.CreateString("3.10.0.0"), 0, 0, root));
    std::FILE* out = std::fopen(ccsBenchScenePath().c_str(), "wb");
    if (!out)
        return false;
    // With an element size of 1, fwrite returns the number of bytes written, so a short write
    // shows up as a smaller number.
    const bool written =
        std::fwrite(builder.GetBufferPointer(), 1, builder.GetSize(), out) == builder.GetSize();
    // fclose stands first so that the file is closed even after a short write, and so that an
    // error while flushing also counts as failure.
    return std::fclose(out) == 0 && written;
}

// The holder is retained and owns the armature as its child, so both outlive the pool clearing
// between runs. The loops copy the global into a local first, which keeps a global lookup out of
// each pass, and loopGetX returns its sum so that the reads have a use.
const char* const kCcsBenchSource = R"(
var benchHolder = new cc.Node();
benchHolder.retain();
var benchArmature = ccs.Armature.create("walker");
benchHolder.addChild(benchArmature);
var benchData = benchArmature.getBone("bone00").getWorldInfo();
function loopGetX(n) { var d = benchData, x = 0; for (var i = 0; i < n; i++) x += d.x; return x; }
function loopSetX(n) { var d = benchData; for (var i = 0; i < n; i++) d.x = i; }
function loopPlay(n) { var a = benchArmature; for (var i = 0; i < n; i++) a.getAnimation().play("walk"); }
function loopLoad(n) { for (var i = 0; i < n; i++) ccs.CSLoader.createNode(benchScene); }
)";

void ccsBenchPrepare(JSContext* cx, JS::HandleObject global)
{
    // Makes cc and a stub cc.Class with an extend function, keeping a cc that is already there.
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString(
        "var cc = cc || {}; cc.Class = function () {}; cc.Class.extend = function () {};", &ignored, nullptr,
        cx, global);
}

ScriptingCore* ccsBenchCore()
{
    // The static runs the start-up once, on the first call from a script case; later cases share
    // the core and its globals. The walker has to be loaded by then, because the script creates an
    // armature from it.
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        // Added ahead of the bindings, so that cc.Class is there for them.
        started->addRegisterCallback(ccsBenchPrepare);
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_ui);
        started->addRegisterCallback(register_all_engine_studio);
        started->addRegisterCallback(register_all_engine_manual);
        started->addRegisterCallback(register_all_engine_ui_manual);
        started->addRegisterCallback(register_all_engine_studio_manual);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(("var benchScene = \"" + ccsBenchScenePath() + "\";").c_str(), &ignored);
        started->evalString(kCcsBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_ScriptGetX(benchmark::State& state)
{
    bench::runScriptLoop(state, ccsBenchCore(), "loopGetX", kCcsBenchCalls);
}

void BM_ScriptSetX(benchmark::State& state)
{
    bench::runScriptLoop(state, ccsBenchCore(), "loopSetX", kCcsBenchCalls);
}

void BM_ScriptPlay(benchmark::State& state)
{
    bench::runScriptLoop(state, ccsBenchCore(), "loopPlay", kCcsBenchCalls);
}

void BM_ScriptLoad(benchmark::State& state)
{
    // One call loads the whole scene, so ns_per_call here means nanoseconds per file, as it does
    // in BM_CppLoad.
    bench::runScriptLoop(state, ccsBenchCore(), "loopLoad", 1);
}

// The C++ side works on objects of its own, through pointers the compiler cannot see through.
studio::BaseData* volatile s_ccsBenchData = nullptr;
studio::Armature* volatile s_ccsBenchArmature = nullptr;
// A write to a volatile has to happen, so the sum in BM_CppGetX, and with it the reads, cannot be
// optimised away.
volatile float s_ccsBenchSink = 0.0f;

template <class Body> void ccsBenchCppLoop(benchmark::State& state, long calls, Body body)
{
    // Only the body is timed by hand. Clearing the pool frees what the calls left there, such as
    // the loaded node trees, and stays out of ns_per_call.
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body(calls);
        total += std::chrono::steady_clock::now() - start;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // First the mean per iteration, then per call: 10 iterations taking 50 ms in all are 5 ms
    // each, and over 1,000,000 calls that is 5 ns per call.
    bench::reportNsPerCall(state, total / state.iterations(), calls);
}

void BM_CppGetX(benchmark::State& state)
{
    ccsBenchCppLoop(state, kCcsBenchCalls, [](long n) {
        float sum = 0.0f;
        // The pointer is volatile and so is read again on each pass, which keeps the compiler from
        // folding the loop into one read.
        for (long i = 0; i < n; ++i)
            sum += s_ccsBenchData->x;
        s_ccsBenchSink = sum;
    });
}

void BM_CppSetX(benchmark::State& state)
{
    ccsBenchCppLoop(state, kCcsBenchCalls, [](long n) {
        // All values up to 999,999 fit a float exactly, so the conversion does not round.
        for (long i = 0; i < n; ++i)
            s_ccsBenchData->x = static_cast<float>(i);
    });
}

void BM_CppPlay(benchmark::State& state)
{
    ccsBenchCppLoop(state, kCcsBenchCalls, [](long n) {
        for (long i = 0; i < n; ++i)
            s_ccsBenchArmature->getAnimation()->play("walk");
    });
}

void BM_CppLoad(benchmark::State& state)
{
    const std::string path = ccsBenchScenePath();
    ccsBenchCppLoop(state, 1,
                    [&path](long) { benchmark::DoNotOptimize(engine::CSLoader::createNode(path)); });
}

} // namespace

// The names given here are the keys the compare calls in main look for; rename both together.
BENCHMARK(BM_CppGetX)->Name("cpp-get-x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppSetX)->Name("cpp-set-x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppPlay)->Name("cpp-play")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppLoad)->Name("cpp-createNode-1000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptGetX)->Name("script-get-x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptSetX)->Name("script-set-x")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptPlay)->Name("script-play")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptLoad)->Name("script-createNode-1000")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!writeCcsBenchScene()) {
        std::fprintf(stderr, "ccs bench: the scene file could not be written\n");
        return 1;
    }
    // Has to come before either side creates an armature named "walker".
    studio::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(BENCH_CCS_FIXTURES) +
                                                                    "/walker.json");
    studio::BaseData* data = studio::BaseData::create();
    // Both objects are retained because ccsBenchCppLoop clears the pool after each iteration while
    // the global pointers still refer to them.
    data->retain();
    s_ccsBenchData = data;
    studio::Armature* armature = studio::Armature::create("walker");
    armature->retain();
    s_ccsBenchArmature = armature;
    const std::string unit = "ns_per_call";
    bench::compare("ccs", "script-get-x", "cpp-get-x", unit);
    bench::compare("ccs", "script-set-x", "cpp-set-x", unit);
    bench::compare("ccs", "script-play", "cpp-play", unit);
    bench::compare("ccs", "script-createNode-1000", "cpp-createNode-1000", unit);
    const int status = bench::runAndReport(argc, argv);
    armature->release();
    data->release();
    // The script core goes first, while the pool and the managers its objects may use still exist;
    // the pool follows, and the managers come last.
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    studio::ArmatureDataManager::destroyInstance();
    engine::CSLoader::destroyInstance();
    std::remove(ccsBenchScenePath().c_str());
    return status;
}
