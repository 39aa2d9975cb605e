// What the gl functions cost over the GL itself. gl.uniform4f is called 100,000 times from a script
// against an empty native that converts the same five arguments the same way (the cost of the
// checks and the GL call on top of the script boundary); gl.bufferData uploads a 256 KiB
// Float32Array 1,000 times against glBufferData of the same bytes from C++ (the view is handed over
// without a copy, so the two should be close).
#include <GLES2/gl2.h>
#include <chrono>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_auto.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/gl/jsb_opengl_checks.h"
#include "scripting/js-bindings/manual/gl/jsb_opengl_manual.h"
#include "scripting/js-bindings/manual/jsb_failures.h"

namespace {

// main opens a headless view first, because the script source creates its shaders, program and
// buffer as soon as glBenchCore evaluates it. That happens once, on first use, and the runtime is
// then shared by the script rows and by the C++ uniform row, which reads the program and location
// back out of the script's globals. The C++ upload row needs no script and makes its own buffer.
// Script rows run through bench::runScriptLoop; the C++ rows keep setup outside the clock and time
// only their loops.
constexpr long kUniformCalls = 100000;
constexpr long kUploads = 1000;
// The script writes this size out again as 256 * 1024 / 4 = 65536 floats, so a change here needs
// the same change there.
constexpr size_t kUploadBytes = 256 * 1024;

// The vertex shader reads u into gl_Position, which keeps the uniform active; an unused one could
// be dropped by the linker and its location would be -1. The loops select the program or bind the
// buffer once, before the first iteration, so that cost is spread over all n calls.
const char* const kGLBenchSource = R"(
var benchProgram = (function () {
    function shader(type, source) {
        var s = gl._createShader(type);
        gl._shaderSource(s, source);
        gl._compileShader(s);
        return s;
    }
    var p = gl._createProgram();
    gl._attachShader(p, shader(35633, "uniform vec4 u; void main() { gl_Position = u; }"));
    gl._attachShader(p, shader(35632, "void main() { gl_FragColor = vec4(1.0); }"));
    gl._linkProgram(p);
    return p;
})();
var benchLocation = gl._getUniformLocation(benchProgram, "u");
var benchBuffer = gl._createBuffer();
var benchData = new Float32Array(256 * 1024 / 4);
function loopUniform(n) { gl._useProgram(benchProgram); for (var i = 0; i < n; i++) gl.uniform4f(benchLocation, i, 1, 2, 3); }
function loopEmpty(n) { for (var i = 0; i < n; i++) benchEmpty(benchLocation, i, 1, 2, 3); }
function loopBufferData(n) { gl._bindBuffer(34962, benchBuffer); for (var i = 0; i < n; i++) gl.bufferData(34962, benchData, 35044); }
)";

// The baseline of uniform4f: the same count test and conversions, no checks and no GL call.
bool benchEmpty(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 5)
        return JSB_FAIL_LOGGED(cx, jsb_fail_invalid_count_logged);
    bool ok = true;
    int32_t location = 0;
    GLfloat v[4] = {};
    // The &= does not short-circuit, so a failed conversion does not skip the later ones, and a
    // single test after the loop covers all five.
    ok &= jsval_to_int32(cx, args.get(0), &location);
    // Argument 0 is the location, so component i comes from argument i + 1: the last, i = 3, reads
    // argument 4.
    for (unsigned i = 0; i < 4; ++i)
        ok &= jsb_gl_to_float(cx, args.get(i + 1), &v[i]);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    args.rval().setUndefined();
    return true;
}

// Gives the global a cc.Class with an extend that does nothing and returns undefined, keeping a cc
// that already exists. glBenchCore adds this callback ahead of the engine bindings.
void glBenchPrepare(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString(
        "var cc = cc || {}; cc.Class = function () {}; cc.Class.extend = function () {};", &ignored, nullptr,
        cx, global);
    JS_DefineFunction(cx, global, "benchEmpty", benchEmpty, 5, 0);
}

ScriptingCore* glBenchCore()
{
    // The callbacks are added before start(), and the benchmark source is evaluated after it
    // because it calls gl functions at its top level. A GL context must be current by then.
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(glBenchPrepare);
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_manual);
        started->addRegisterCallback(JSB_register_opengl);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kGLBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_ScriptUniform4f(benchmark::State& state)
{
    bench::runScriptLoop(state, glBenchCore(), "loopUniform", kUniformCalls);
}

void BM_ScriptEmptyNative(benchmark::State& state)
{
    bench::runScriptLoop(state, glBenchCore(), "loopEmpty", kUniformCalls);
}

void BM_ScriptBufferData(benchmark::State& state)
{
    bench::runScriptLoop(state, glBenchCore(), "loopBufferData", kUploads);
}

// The GL call alone, on the program and location the script uses.
void BM_CppUniform4f(benchmark::State& state)
{
    // Asking for the core here makes the row independent of order: the program exists even if no
    // script row has run yet.
    ScriptingCore* core = glBenchCore();
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue program(cx), location(cx);
    // Evaluating a bare global name yields its value, here the number the script holds for the
    // program; toNumber() below requires a value that is already a number.
    core->evalString("benchProgram", &program);
    core->evalString("benchLocation", &location);
    // glUniform4f writes to the program in use, so this has to come before the loop, and it stays
    // outside the timing.
    glUseProgram(static_cast<GLuint>(program.toNumber()));
    const GLint where = static_cast<GLint>(location.toNumber());
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The first component changes with i, as in the script's loop, so both rows send the same
        // values.
        for (long i = 0; i < kUniformCalls; ++i)
            glUniform4f(where, static_cast<GLfloat>(i), 1.0f, 2.0f, 3.0f);
        // Nothing waits for the GL to finish, so this is the time taken to issue the calls, not to
        // complete any work they queue.
        total += std::chrono::steady_clock::now() - start;
    }
    bench::reportNsPerCall(state, total / state.iterations(), kUniformCalls);
}

void BM_CppBufferData(benchmark::State& state)
{
    // 65536 zero floats make 262144 bytes, the same size and content as the script's new
    // Float32Array.
    std::vector<float> data(kUploadBytes / sizeof(float), 0.0f);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Each call replaces the whole store of the one bound buffer, so a pass hands over 1,000 *
        // 256 KiB = 250 MiB without the buffer growing.
        for (long i = 0; i < kUploads; ++i)
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kUploadBytes), data.data(), GL_STATIC_DRAW);
        total += std::chrono::steady_clock::now() - start;
    }
    // Leaves no array buffer bound for the rows that follow; the script's upload loop binds its
    // own.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);
    bench::reportNsPerCall(state, total / state.iterations(), kUploads);
}

} // namespace

BENCHMARK(BM_ScriptEmptyNative)->Name("script-empty-native")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptUniform4f)->Name("script-uniform4f")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppUniform4f)->Name("cpp-uniform4f")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppBufferData)->Name("cpp-bufferData")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptBufferData)->Name("script-bufferData")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Without a view there is no GL to measure, so the program ends here with status 1 before any
    // row or the script runtime starts.
    if (!bench::openHeadlessView(480, 320))
        return 1;
    const std::string unit = "ns_per_call";
    // One script row is set against two baselines, so both comparisons draw on the same
    // measurement.
    bench::compare("gl", "script-uniform4f", "script-empty-native", unit);
    bench::compare("gl", "script-uniform4f", "cpp-uniform4f", unit);
    bench::compare("gl", "script-bufferData", "cpp-bufferData", unit);
    // The status is kept so that the runtime and the pool can be cleared away before it is
    // returned.
    const int status = bench::runAndReport(argc, argv);
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
