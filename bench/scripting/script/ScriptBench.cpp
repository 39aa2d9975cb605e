// Costs of crossing the script boundary, with the script compilers on as the engine runs:
//
// - getter: a script calls a cheap native method of a bound object 10 million times (the proxy
//   lookup, the type check and the result conversion of every generated native);
// - empty-native / script-function: the same loop calling an empty native, and an empty script
//   function: the baselines of the script side;
// - vec2: a native that converts a {x, y} argument to a Vec2 and returns a new {x, y}, against the
//   empty native given the same argument;
// - callback: native code calling a script method by name (executeFunctionWithOwner) against a
//   direct JS_CallFunctionValue of the same empty function and an empty C++ std::function.
//
// Every figure is nanoseconds per call; each loop has a fixed count (sized for the interpreter,
// where one pass took about a second, and kept so that figures compare across runs).
#include <chrono>
#include <functional>
#include <string>

#include "BenchSupport.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_object_registry.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

namespace {

constexpr long kScriptBenchNativeCalls = 10000000;
constexpr long kScriptBenchVec2Calls = 1000000;
constexpr long kScriptBenchCallbacks = 1000000;

class ScriptBenchObject : public engine::Ref {
public:
    int tag = 7;
};
ScriptBenchObject* s_scriptBenchTarget = nullptr;

bool scriptBenchEmpty(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    return true;
}

bool scriptBenchGetTag(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ScriptBenchObject* object = jsb_get_native_this<ScriptBenchObject>(args);
    JSB_PRECONDITION2(object, cx, "getTag : Invalid Native Object");
    args.rval().set(int32_to_jsval(cx, object->tag));
    return true;
}

bool scriptBenchVec2(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Vec2 point;
    JSB_PRECONDITION2(argc == 1 && jsval_to_Vec2(cx, args[0], &point), cx,
                      "vec2 : Error processing arguments");
    args.rval().set(Vec2_to_jsval(cx, point));
    return true;
}

// All three are methods of the bound object, so that every loop pays the same method lookup.
const JSFunctionSpec kScriptBenchMethods[] = {JS_FN("getTag", scriptBenchGetTag, 0, 0),
                                              JS_FN("empty", scriptBenchEmpty, 0, 0),
                                              JS_FN("vec2", scriptBenchVec2, 1, 0), JS_FS_END};

const char* const kScriptBenchSource = R"(
var benchTarget = new BenchObject();
var scriptTarget = {empty: function () {}};
var emptyFunction = scriptTarget.empty;
var callbackOwner = {callback: function () {}};
function loopGetter(n) { var o = benchTarget; for (var i = 0; i < n; i++) o.getTag(); }
function loopEmptyNative(n) { var o = benchTarget; for (var i = 0; i < n; i++) o.empty(); }
function loopScriptFunction(n) { var o = scriptTarget; for (var i = 0; i < n; i++) o.empty(); }
function loopVec2(n) { var o = benchTarget; for (var i = 0; i < n; i++) o.vec2({x: i, y: 2}); }
function loopVec2Empty(n) { var o = benchTarget; for (var i = 0; i < n; i++) o.empty({x: i, y: 2}); }
)";

bool scriptBenchNew(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    js_type_class_t* record = jsb_find_type_class(typeid(ScriptBenchObject).name());
    JS::RootedObject self(cx, JS_NewObjectForConstructor(cx, record->jsclass, args));
    if (!self)
        return false;
    auto* object = new ScriptBenchObject();
    jsb_ref_init(cx, jsb_new_proxy(object, self), object, "BenchObject");
    // The benchmark keeps it for the whole run.
    object->retain();
    s_scriptBenchTarget = object;
    args.rval().setObject(*self);
    return true;
}

void scriptBenchRegister(JSContext* cx, JS::HandleObject global)
{
    JSClass* jsclass = jsb_alloc_bound_class("BenchObject");
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, jsclass, scriptBenchNew, 0, nullptr,
                                            kScriptBenchMethods, nullptr, nullptr));
    jsb_register_class<ScriptBenchObject>(cx, jsclass, proto, nullptr);
}

ScriptingCore* scriptBenchCore()
{
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(scriptBenchRegister);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kScriptBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_Getter(benchmark::State& state)
{
    bench::runScriptLoop(state, scriptBenchCore(), "loopGetter", kScriptBenchNativeCalls);
}
void BM_EmptyNative(benchmark::State& state)
{
    bench::runScriptLoop(state, scriptBenchCore(), "loopEmptyNative", kScriptBenchNativeCalls);
}
void BM_ScriptFunction(benchmark::State& state)
{
    bench::runScriptLoop(state, scriptBenchCore(), "loopScriptFunction", kScriptBenchNativeCalls);
}
void BM_Vec2(benchmark::State& state)
{
    bench::runScriptLoop(state, scriptBenchCore(), "loopVec2", kScriptBenchVec2Calls);
}
void BM_Vec2EmptyNative(benchmark::State& state)
{
    bench::runScriptLoop(state, scriptBenchCore(), "loopVec2Empty", kScriptBenchVec2Calls);
}

// Native code calling the empty script method `callback` of an object.
void BM_CallbackByName(benchmark::State& state)
{
    ScriptingCore* core = scriptBenchCore();
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue owner(cx);
    JS_GetProperty(cx, core->getGlobalObject(), "callbackOwner", &owner);
    JS::RootedValueArray<1> args(cx);
    args[0].setInt32(1);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kScriptBenchCallbacks; ++i)
            core->executeFunctionWithOwner(owner, "callback", args);
        total += std::chrono::steady_clock::now() - start;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kScriptBenchCallbacks);
}

void BM_CallbackDirect(benchmark::State& state)
{
    ScriptingCore* core = scriptBenchCore();
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue function(cx);
    JS_GetProperty(cx, core->getGlobalObject(), "emptyFunction", &function);
    JS::RootedValueArray<1> args(cx);
    args[0].setInt32(1);
    JS::RootedValue ignored(cx);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kScriptBenchCallbacks; ++i)
            JS_CallFunctionValue(cx, nullptr, function, args, &ignored);
        total += std::chrono::steady_clock::now() - start;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kScriptBenchCallbacks);
}

volatile int s_scriptBenchSink = 0;

void BM_CallbackNative(benchmark::State& state)
{
    std::function<void(int)> empty = [](int v) { s_scriptBenchSink = v; };
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kScriptBenchCallbacks; ++i)
            empty(static_cast<int>(i));
        total += std::chrono::steady_clock::now() - start;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kScriptBenchCallbacks);
}

} // namespace

BENCHMARK(BM_ScriptFunction)->Name("script-function")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyNative)->Name("empty-native")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Getter)->Name("getter")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vec2EmptyNative)->Name("vec2-empty-native")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Vec2)->Name("vec2")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackNative)->Name("callback-cpp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackDirect)->Name("callback-direct")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CallbackByName)->Name("callback")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::string unit = "ns_per_call";
    bench::compare("script", "getter", "empty-native", unit);
    bench::compare("script", "getter", "script-function", unit);
    bench::compare("script", "empty-native", "script-function", unit);
    bench::compare("script", "vec2", "vec2-empty-native", unit);
    bench::compare("script", "vec2", "script-function", unit);
    bench::compare("script", "callback", "callback-direct", unit);
    bench::compare("script", "callback", "callback-cpp", unit);
    const int status = bench::runAndReport(argc, argv);
    if (s_scriptBenchTarget)
        s_scriptBenchTarget->release();
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
