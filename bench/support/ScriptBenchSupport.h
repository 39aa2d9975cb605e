// The timed script loop of the script-boundary benchmarks: a global script function that runs
// its own loop of `n` calls, called once per iteration. Header-only, for the programs that link
// the script runtime.
#pragma once

#include <chrono>

#include "BenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"

namespace bench {

// Calls the global function `loop` of the core's global object with `calls` as its argument,
// once per iteration, and reports ns_per_call over the calls it makes. A call that throws ends
// the benchmark with an error (the exception is logged). What an iteration autoreleased is
// freed after it, outside the timing.
inline void runScriptLoop(benchmark::State& state, ScriptingCore* core, const char* loop, long calls)
{
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValueArray<1> args(cx);
    args[0].setNumber(static_cast<double>(calls));
    JS::RootedValue ignored(cx);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!JS_CallFunctionName(cx, core->getGlobalObject(), loop, args, &ignored)) {
            jsb_report_pending_exception(cx);
            state.SkipWithError("the script loop failed");
            return;
        }
        total += std::chrono::steady_clock::now() - start;
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    reportNsPerCall(state, total / state.iterations(), calls);
}

} // namespace bench
