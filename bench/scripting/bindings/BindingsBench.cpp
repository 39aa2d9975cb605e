// The cost of the binding frame on the two calls a game makes most: setting and reading a node's
// position. A script calls node.setPosition(x, y) (hand-written native) and node.getPosition()
// (generated native: this lookup, count test, the call, a new {x, y}) one million times each; C++
// makes the same engine calls as often in the same run. The ratio is the binding's overhead per call
// with the script compilers on, as the engine runs. getPosition is also set against a native of the
// node's prototype that does nothing, called the same way: what the call from a script costs by
// itself.
#include <chrono>

#include "BenchSupport.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_auto.h"
#include "scene/Node.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"

namespace {

constexpr long kBindingsBenchCalls = 1000000;

const char* const kBindingsBenchSource = R"(
var benchNode = new cc.Node();
benchNode.retain();
function loopSetPosition(n) { var o = benchNode; for (var i = 0; i < n; i++) o.setPosition(i, 2); }
function loopGetPosition(n) { var o = benchNode, p; for (var i = 0; i < n; i++) p = o.getPosition(); return p; }
function loopEmptyNative(n) { var o = benchNode, p; for (var i = 0; i < n; i++) p = o.benchEmpty(); return p; }
)";

bool bindingsBenchEmpty(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    return true;
}

// Puts the empty native on cc.Node's prototype, beside getPosition.
void bindingsBenchAddEmpty(JSContext* cx, JS::HandleObject)
{
    JS::RootedObject proto(cx, jsb_engine_Node_prototype);
    JS_DefineFunction(cx, proto, "benchEmpty", bindingsBenchEmpty, 0, 0);
}

// What a game's preparation script gives the register functions: a cc.Class whose extend the
// extendable classes copy.
void bindingsBenchPrepare(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString(
        "var cc = cc || {}; cc.Class = function () {}; cc.Class.extend = function () {};", &ignored, nullptr,
        cx, global);
}

ScriptingCore* bindingsBenchCore()
{
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(bindingsBenchPrepare);
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_manual);
        started->addRegisterCallback(bindingsBenchAddEmpty);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kBindingsBenchSource, &ignored);
        return started;
    }();
    return core;
}

void bindingsBenchReport(benchmark::State& state, std::chrono::steady_clock::duration elapsed)
{
    bench::reportNsPerCall(state, elapsed, kBindingsBenchCalls);
}

void BM_ScriptSetPosition(benchmark::State& state)
{
    bench::runScriptLoop(state, bindingsBenchCore(), "loopSetPosition", kBindingsBenchCalls);
}

void BM_ScriptGetPosition(benchmark::State& state)
{
    bench::runScriptLoop(state, bindingsBenchCore(), "loopGetPosition", kBindingsBenchCalls);
}

void BM_ScriptEmptyNative(benchmark::State& state)
{
    bench::runScriptLoop(state, bindingsBenchCore(), "loopEmptyNative", kBindingsBenchCalls);
}

// The C++ side works on a node of its own, through a pointer the compiler cannot see through, so
// that the calls are made as a game's code makes them.
engine::Node* volatile s_bindingsBenchNode = nullptr;
volatile float s_bindingsBenchSink = 0.0f;

void BM_CppSetPosition(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        engine::Node* node = s_bindingsBenchNode;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kBindingsBenchCalls; ++i)
            node->setPosition(static_cast<float>(i), 2.0f);
        total += std::chrono::steady_clock::now() - start;
    }
    bindingsBenchReport(state, total / state.iterations());
}

void BM_CppGetPosition(benchmark::State& state)
{
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        engine::Node* node = s_bindingsBenchNode;
        float sum = 0.0f;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kBindingsBenchCalls; ++i)
            sum += s_bindingsBenchNode->getPosition().x;
        total += std::chrono::steady_clock::now() - start;
        s_bindingsBenchSink = sum + node->getPosition().y;
    }
    bindingsBenchReport(state, total / state.iterations());
}

} // namespace

BENCHMARK(BM_CppSetPosition)->Name("cpp-setPosition")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppGetPosition)->Name("cpp-getPosition")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptSetPosition)->Name("script-setPosition")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptGetPosition)->Name("script-getPosition")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptEmptyNative)->Name("script-empty-native")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    engine::Node* node = engine::Node::create();
    node->retain();
    s_bindingsBenchNode = node;
    const std::string unit = "ns_per_call";
    bench::compare("bindings", "script-setPosition", "cpp-setPosition", unit);
    bench::compare("bindings", "script-getPosition", "cpp-getPosition", unit);
    bench::compare("bindings", "script-getPosition", "script-empty-native", unit);
    const int status = bench::runAndReport(argc, argv);
    node->release();
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
