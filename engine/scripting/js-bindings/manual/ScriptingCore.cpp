// ScriptingCore: start, teardown, script loading, the default global functions and the
// collector hooks (see ScriptingCore.h).
//
// Sections: [STATE] [STOP SIGNALS] [HOST] [LOADING] [DEFAULT NATIVES] [GC]
#include "ScriptingCore.h"

#include <semaphore.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "director/Director.h"
#include "foundation/base/Log.h"
#include "foundation/base/QuitRequest.h"
#include "js_manual_conversions.h"
#include "jsb_context.h"
#include "jsb_failures.h"
#include "jsb_file_sandbox.h"
#include "jsb_frame.h"
#include "jsb_job_queue.h"
#include "jsb_jsc.h"
#include "jsb_lookups.h"
#include "jsb_memory_limit.h"
#include "jsb_name_keys.h"
#include "jsb_proxy.h"
#include "jsb_roots.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"

// ---- [STATE] ------------------------------------------------------------------------------------

namespace {

ScriptingCore* s_scriptingCore = nullptr;

std::vector<sc_register_sth>& scoreRegisterCallbacks()
{
    static std::vector<sc_register_sth> callbacks;
    return callbacks;
}

// The runtime's heap limits: 8 MiB at creation, then the script memory limit (jsb_memory_limit.h);
// a nursery of 4 to 16 MiB; 500000 bytes of native stack for scripts. The runtime would shrink the
// nursery to a fraction of a MiB while few objects outlive it, and the bound objects a frame makes
// and drops (a few thousand of them, kept by their engine objects until the frame's end) would
// then be collected young several times a frame, each collection moving all that were alive to the
// tenured heap, to be freed only by a full collection.
constexpr uint32_t kScoreInitialMaxBytes = 8u * 1024 * 1024;
constexpr uint32_t kScoreNurseryBytes = 16u * 1024 * 1024;
constexpr uint32_t kScoreMinNurseryBytes = 4u * 1024 * 1024;
constexpr size_t kScoreStackQuota = 500000;

struct ScoreTrustedPrincipals final : public JSPrincipals {
    ScoreTrustedPrincipals() { refcount = 1; }
    bool write(JSContext*, JSStructuredCloneWriter*) override { return false; }
    bool isSystemOrAddonPrincipal() override { return false; }
};
ScoreTrustedPrincipals s_scoreTrustedPrincipals;

bool scoreContentSecurityAllows(JSContext*, JS::RuntimeCode, JS::HandleString)
{
    return true;
}
const JSSecurityCallbacks s_scoreSecurityCallbacks = {scoreContentSecurityAllows, nullptr};

const JSClass s_scoreGlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

void scoreWarningReporter(JSContext* cx, JSErrorReport* report)
{
    // A script stopped for memory carries its own error; the engine's note that it ended a script
    // would call it a timeout.
    if (ScriptMemoryLimit::takeEndedNote())
        return;
    jsb_report_error(cx, report->message().c_str(), report);
}

// ---- [STOP SIGNALS] -----------------------------------------------------------------------------

// SIGINT and SIGTERM end the process as closing the window does. Whoever caught them before
// (the window system's layer turns them into a quit event, read at the next event pump) still
// gets them, but a script that never returns would keep that pump from ever running: the
// handler also asks the context to stop at its next interrupt check, where the interrupt
// callback ends the running script. The handler is installed with a context only over a handler that is
// already there, and the previous one is put back when the context goes: a program that never caught the
// signals keeps the default action.
//
// The request a signal handler may make (atomic stores only) is seen by the interpreter and the
// compiled code, but not by the regular-expression matcher, whose backtracking heeds only the
// urgent request; that one takes locks, which a handler must not. The handler therefore also
// wakes a thread of the context's (a semaphore post is safe in a handler), which makes it.
// Native code a script called (a large file being read) never reaches an interrupt check: the
// handler notes the quit for such jobs as well (foundation/base/QuitRequest.h).
constexpr int kScoreStopSignals[] = {SIGINT, SIGTERM};
constexpr size_t kScoreStopSignalCount = sizeof kScoreStopSignals / sizeof kScoreStopSignals[0];
struct sigaction s_scorePreviousActions[kScoreStopSignalCount];
bool s_scoreStopSignalInstalled[kScoreStopSignalCount] = {};

std::atomic<JSContext*> s_scoreStopContext{nullptr};
// Handlers between reading s_scoreStopContext and done with it: the context is destroyed only
// once none is.
std::atomic<int> s_scoreStopHandlersRunning{0};
std::atomic<bool> s_scoreStopRequested{false};

sem_t s_scoreStopWake;
bool s_scoreStopWakeMade = false;
std::atomic<bool> s_scoreStopWakerEnds{false};
std::atomic<bool> s_scoreStopWakerRuns{false};
std::thread s_scoreStopWaker;

void scoreStopWaker()
{
    for (;;) {
        while (sem_wait(&s_scoreStopWake) != 0 && errno == EINTR) {
        }
        if (s_scoreStopWakerEnds.load())
            return;
        if (JSContext* cx = s_scoreStopContext.load())
            JS_RequestInterruptCallback(cx);
    }
}

void scoreStartStopWaker()
{
    if (!s_scoreStopWakeMade) {
        if (sem_init(&s_scoreStopWake, 0, 0) != 0)
            return;
        s_scoreStopWakeMade = true;
    }
    s_scoreStopWakerEnds.store(false);
    try {
        s_scoreStopWaker = std::thread(scoreStopWaker);
        s_scoreStopWakerRuns.store(true);
    } catch (const std::system_error&) {
        engine::log("ScriptingCore: no thread for quit signals; a regular expression may outlast one");
    }
}

void scoreEndStopWaker()
{
    if (!s_scoreStopWaker.joinable())
        return;
    s_scoreStopWakerRuns.store(false);
    s_scoreStopWakerEnds.store(true);
    sem_post(&s_scoreStopWake);
    s_scoreStopWaker.join();
}

void scoreStopSignalHandler(int signal, siginfo_t* info, void* ucontext);

void scoreInstallStopHandler(int signal)
{
    struct sigaction ours = {};
    ours.sa_sigaction = scoreStopSignalHandler;
    ours.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&ours.sa_mask);
    sigaction(signal, &ours, nullptr);
}

void scoreStopSignalHandler(int signal, siginfo_t* info, void* ucontext)
{
    const int savedErrno = errno;
    s_scoreStopRequested.store(true);
    engine::noteQuitRequest();
    s_scoreStopHandlersRunning.fetch_add(1);
    // Only atomic stores inside the engine: safe from a signal handler on any thread.
    if (JSContext* cx = s_scoreStopContext.load()) {
        JS_RequestInterruptCallbackCanWait(cx);
        if (s_scoreStopWakerRuns.load())
            sem_post(&s_scoreStopWake);
    }
    s_scoreStopHandlersRunning.fetch_sub(1);
    for (size_t i = 0; i < kScoreStopSignalCount; ++i) {
        if (kScoreStopSignals[i] != signal || !s_scoreStopSignalInstalled[i])
            continue;
        const struct sigaction& previous = s_scorePreviousActions[i];
        if (previous.sa_flags & SA_SIGINFO)
            previous.sa_sigaction(signal, info, ucontext);
        else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
            previous.sa_handler(signal);
        // A previous handler may put itself back; this one stays in front while the context lives.
        scoreInstallStopHandler(signal);
    }
    errno = savedErrno;
}

bool scoreHandlerIsFunction(const struct sigaction& action)
{
    if (action.sa_flags & SA_SIGINFO)
        return action.sa_sigaction != nullptr && action.sa_sigaction != scoreStopSignalHandler;
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void scoreInstallStopSignals(JSContext* cx)
{
    scoreStartStopWaker();
    s_scoreStopContext.store(cx);
    for (size_t i = 0; i < kScoreStopSignalCount; ++i) {
        if (s_scoreStopSignalInstalled[i])
            continue;
        struct sigaction current = {};
        if (sigaction(kScoreStopSignals[i], nullptr, &current) != 0 || !scoreHandlerIsFunction(current))
            continue;
        s_scorePreviousActions[i] = current;
        s_scoreStopSignalInstalled[i] = true;
        scoreInstallStopHandler(kScoreStopSignals[i]);
    }
}

void scoreRemoveStopSignals()
{
    for (size_t i = 0; i < kScoreStopSignalCount; ++i) {
        if (!s_scoreStopSignalInstalled[i])
            continue;
        sigaction(kScoreStopSignals[i], &s_scorePreviousActions[i], nullptr);
        s_scoreStopSignalInstalled[i] = false;
    }
    s_scoreStopContext.store(nullptr);
    while (s_scoreStopHandlersRunning.load() != 0) {
    }
    scoreEndStopWaker();
}

bool scoreInterruptCallback(JSContext* cx)
{
    // One signal ends one script; the quit event that follows it ends the frames.
    if (!s_scoreStopRequested.exchange(false))
        return ScriptMemoryLimit::check(cx);
    engine::log("ScriptingCore: asked to quit, the running script is ended");
    return false;
}

constexpr const char* kScorePrepareScript = "script/jsb_prepare.js";

// The class register functions give every class the preparation script's cc.Class.extend; one
// that defines none is named here once, and the classes go without (jsb_bind_extend).
void scoreCheckClassFactory(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue value(cx, JS::ObjectValue(*global));
    for (const char* name : {"cc", "Class", "extend"}) {
        JS::RootedObject owner(cx, value.isObject() ? &value.toObject() : nullptr);
        value.setUndefined();
        if (owner && !JS_GetProperty(cx, owner, name, &value)) {
            JS_ClearPendingException(cx);
            value.setUndefined();
        }
    }
    if (JS_TypeOfValue(cx, value) != JSTYPE_FUNCTION)
        engine::log("ScriptingCore: %s defines no cc.Class.extend; the bound classes have no extend",
                    kScorePrepareScript);
}

} // namespace

// ---- [HOST] -------------------------------------------------------------------------------------

ScriptingCore* ScriptingCore::getInstance()
{
    if (!s_scriptingCore)
        s_scriptingCore = new ScriptingCore();
    return s_scriptingCore;
}

ScriptingCore::ScriptingCore()
{
    initRegister();
}

ScriptingCore::~ScriptingCore()
{
    cleanup();
    if (_cx)
        tearDownContext();
    if (s_scriptingCore == this)
        s_scriptingCore = nullptr;
}

void ScriptingCore::initRegister()
{
    addRegisterCallback(registerDefaultClasses);
}

void ScriptingCore::addRegisterCallback(sc_register_sth callback)
{
    if (callback)
        scoreRegisterCallbacks().push_back(callback);
}

void ScriptingCore::start()
{
    ScriptFileSandbox::begin(engine::FileUtils::getInstance());
    createGlobalContext();
}

JS::HandleObject ScriptingCore::getGlobalObject() const
{
    if (!_global.initialized())
        return nullptr;
    return _global;
}

JS::HandleObject ScriptingCore::getDebugGlobal() const
{
    if (!_debugGlobal.initialized())
        return nullptr;
    return _debugGlobal;
}

void ScriptingCore::createGlobalContext()
{
    // A context that is still there goes with everything that refers to it; the one context
    // per thread rule leaves no other choice (a second one crashes on creation).
    if (_cx) {
        std::vector<sc_register_sth> callbacks = scoreRegisterCallbacks();
        _needCleanup = true;
        cleanup();
        scoreRegisterCallbacks() = std::move(callbacks);
    }
    if (!jsb_init_script_engine())
        return;

    _cx = JS_NewContext(kScoreInitialMaxBytes);
    if (!_cx)
        return;
    jsb_note_context_alive(true);
    jsb_set_context(_cx, &_global);
    _rt = JS_GetRuntime(_cx);
    JS_SetGCParameter(_cx, JSGC_MAX_NURSERY_BYTES, kScoreNurseryBytes);
    JS_SetGCParameter(_cx, JSGC_MIN_NURSERY_BYTES, kScoreMinNurseryBytes);
    JS_SetTrustedPrincipals(_cx, &s_scoreTrustedPrincipals);
    JS_SetSecurityCallbacks(_cx, &s_scoreSecurityCallbacks);
    JS_SetNativeStackQuota(_cx, kScoreStackQuota);
    // The optimising compiler, then the baseline compiler; the baseline interpreter is on by
    // default. The options are process-wide.
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_ION_ENABLE, 1);
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_BASELINE_ENABLE, 1);
    // The scripts are the game's own and reach the files, the network and the engine through
    // their natives: the compilers' guards against a script reading this process's memory on a
    // mispredicted path (a barrier after each call into native code, masked indices and values,
    // checked object and string reads) would keep nothing from them, and cost a call into a
    // native about half its time.
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_SPECTRE_JIT_TO_CXX_CALLS, 0);
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_SPECTRE_INDEX_MASKING, 0);
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_SPECTRE_OBJECT_MITIGATIONS, 0);
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_SPECTRE_STRING_MITIGATIONS, 0);
    JS_SetGlobalJitCompilerOption(_cx, JSJITCOMPILER_SPECTRE_VALUE_MASKING, 0);
    JS::SetWarningReporter(_cx, scoreWarningReporter);
    if (!JS::InitSelfHostedCode(_cx)) {
        engine::log("ScriptingCore: the script engine's self-hosted code could not be initialised");
        tearDownContext();
        return;
    }
    JS_AddExtraGCRootsTracer(_cx, traceRoots, this);
    JS_AddWeakPointerZonesCallback(_cx, sweepWeak, this);
    ScriptJobQueue::install(_cx);
    if (JS_AddInterruptCallback(_cx, scoreInterruptCallback)) {
        scoreInstallStopSignals(_cx);
        ScriptMemoryLimit::start(_cx, _memoryLimit);
    }

    JS::RootedObject global(_cx, jsb_new_global_object(_cx, false));
    if (!global) {
        jsb_report_pending_exception(_cx);
        engine::log("ScriptingCore: the global object could not be made");
        tearDownContext();
        return;
    }
    _global.init(_cx, global);
    _globalRealm = JS::GetObjectRealmOrNull(global);

    {
        JSAutoRealm realm(_cx, global);
        if (runStartupScript(kScorePrepareScript))
            scoreCheckClassFactory(_cx, global);
        // Run by index: a register function may add callbacks for the next start.
        auto& callbacks = scoreRegisterCallbacks();
        for (size_t i = 0; i < callbacks.size(); ++i) {
            callbacks[i](_cx, global);
            jsb_report_pending_exception(_cx);
        }
    }
    _needCleanup = true;
}

void ScriptingCore::cleanup()
{
    if (!_needCleanup)
        return;
    JSContext* cx = _cx;
    if (cx && _global.initialized() && _global) {
        JSAutoRealm realm(cx, _global);
        // What the modules hold may call back into scripts (releasing wrappers removes their
        // references), so it goes while everything still works.
        jsb_run_cleanup();
        // Natives kept only by a finalize hook would leak otherwise: the hooks are never
        // collected once the records are gone.
        jsb_release_finalize_hook_natives();
        jsb_report_pending_exception(cx);
    }
    if (cx) {
        removeAllRoots(cx);
        jsb_detail::JSBRootLink::resetAll();
        _scripts.clear();
        garbageCollect();
        tearDownContext();
    }
    jsb_clear_type_registry();
    _scripts.clear();
    scoreRegisterCallbacks().clear();
    _needCleanup = false;
}

void ScriptingCore::tearDownContext()
{
    if (!_cx)
        return;
    scoreRemoveStopSignals();
    ScriptMemoryLimit::stop();
    ScriptJobQueue::uninstall(_cx);
    JS_RemoveWeakPointerZonesCallback(_cx, sweepWeak);
    JS_RemoveExtraGCRootsTracer(_cx, traceRoots, this);
    _scripts.clear();
    if (_global.initialized())
        _global.reset();
    _globalRealm = nullptr;
    if (_debugGlobal.initialized())
        _debugGlobal.reset();
    JS_SetTrustedPrincipals(_cx, nullptr);
    JS_DestroyContext(_cx);
    jsb_note_context_alive(false);
    // The kept reads name the context's shapes and objects.
    jsb_lookups_forget();
    jsb_set_context(nullptr, nullptr);
    _cx = nullptr;
    _rt = nullptr;
}

void ScriptingCore::setMemoryLimit(size_t bytes)
{
    if (bytes > ScriptMemoryLimit::largestLimit()) {
        engine::log("ScriptingCore: scripts may use at most %zu MiB; the limit is held to that",
                    ScriptMemoryLimit::largestLimit() >> 20);
        bytes = ScriptMemoryLimit::largestLimit();
    }
    _memoryLimit = bytes;
    if (_cx)
        ScriptMemoryLimit::setLimit(bytes);
}

void ScriptingCore::reset()
{
    cleanup();
    initRegister();
    if (engine::Application* application = engine::Application::getInstance())
        application->applicationDidFinishLaunching();
}

void ScriptingCore::removeAllRoots(JSContext*)
{
    jsb_remove_all_proxies();
}

size_t ScriptingCore::proxyCount()
{
    return jsb_proxy_count();
}

JSObject* jsb_new_global_object(JSContext* cx, bool debug)
{
    JS::RealmOptions options;
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &s_scoreGlobalClass, &s_scoreTrustedPrincipals,
                                                   JS::DontFireOnNewGlobalHook, options));
    if (!global)
        return nullptr;
    {
        JSAutoRealm realm(cx, global);
        // Reflect is one of the standard classes in this engine.
        if (!JS::InitRealmStandardClasses(cx))
            return nullptr;
        if (debug && !JS_DefineDebuggerObject(cx, global))
            return nullptr;
    }
    JS_FireOnNewGlobalObject(cx, global);
    return global;
}

void ScriptingCore::dropStopRequest()
{
    s_scoreStopRequested.store(false);
    engine::dropQuitRequest();
}

// ---- [LOADING] ----------------------------------------------------------------------------------

std::string ScriptingCore::bytecodePath(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return path + ".jsc";
    return path.substr(0, dot) + ".jsc";
}

bool ScriptingCore::loadCompiledFile(JSContext* cx, const std::string& jscPath)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    engine::Data data = files->getDataFromFile(jscPath);
    std::string reason;
    JS::RootedScript script(cx);
    if (data.isNull())
        reason = "empty or unreadable";
    else
        script = jsb_jsc_decode(cx, data.getBytes(), static_cast<size_t>(data.getSize()), &reason);
    ENGINE_FAIL_IF(!script, false, "ScriptingCore: %s refused: %s; the source is used when present",
                   jscPath.c_str(), reason.c_str());
    _scripts[jscPath] = std::make_unique<JS::PersistentRootedScript>(cx, script);
    return true;
}

void ScriptingCore::compileScript(const char* path, JS::HandleObject global, JSContext* cx)
{
    if (!path || getScript(path))
        return;
    if (!cx)
        cx = _cx;
    if (!cx || !global)
        return;
    JSAutoRealm realm(cx, global);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string jscPath = bytecodePath(path);
    // Existence is asked of the resolved path: the lookup cache may remember a file since removed.
    const std::string jscFullPath = files->fullPathForFilename(jscPath);
    if (!jscFullPath.empty() && files->isFileExist(jscFullPath) && loadCompiledFile(cx, jscPath))
        return;
    jsb_report_pending_exception(cx);

    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty() || !files->isFileExist(fullPath))
        return;
    engine::Data data = files->getDataFromFile(fullPath);
    const char* bytes = data.isNull() ? "" : reinterpret_cast<const char*>(data.getBytes());
    const size_t size = data.isNull() ? 0 : static_cast<size_t>(data.getSize());
    JS::CompileOptions options(cx);
    options.setFileAndLine(fullPath.c_str(), 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    if (!source.init(cx, bytes, size, JS::SourceOwnership::Borrowed)) {
        jsb_report_pending_exception(cx);
        return;
    }
    JS::RootedScript script(cx, JS::Compile(cx, options, source));
    if (!script) {
        jsb_report_pending_exception(cx);
        return;
    }
    _scripts[fullPath] = std::make_unique<JS::PersistentRootedScript>(cx, script);
}

JSScript* ScriptingCore::getScript(const char* path)
{
    if (!path)
        return nullptr;
    auto it = _scripts.find(bytecodePath(path));
    if (it != _scripts.end())
        return it->second->get();
    it = _scripts.find(engine::FileUtils::getInstance()->fullPathForFilename(path));
    return it != _scripts.end() ? it->second->get() : nullptr;
}

void ScriptingCore::cleanScript(const char* path)
{
    if (!path)
        return;
    _scripts.erase(bytecodePath(path));
    _scripts.erase(engine::FileUtils::getInstance()->fullPathForFilename(path));
}

bool ScriptingCore::runCompiled(const char* path, JS::HandleObject global, JSContext* cx,
                                JS::MutableHandleValue completion, bool requireForm, bool propagate)
{
    if (!cx)
        cx = _cx;
    if (!cx || !global || !path)
        return false;
    compileScript(path, global, cx);
    JS::RootedScript script(cx, getScript(path));
    if (!script)
        return false;
    JSAutoRealm realm(cx, global);
    const bool ok = JS_ExecuteScript(cx, script, completion);
    if (!ok) {
        if (requireForm)
            engine::log("(evaluatedOK == JS_FALSE)");
        else
            engine::log("Evaluating %s failed (evaluatedOK == JS_FALSE)", path);
        if (!propagate)
            jsb_report_pending_exception(cx);
    }
    ScriptJobQueue::checkpoint(cx);
    return ok;
}

std::string ScriptingCore::startupScriptFile(const std::string& path) const
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files)
        return std::string();
    for (const std::string& candidate : {path, bytecodePath(path)}) {
        const std::string full = files->fullPathForFilename(candidate);
        if (!full.empty() && files->isFileExist(full))
            return path;
    }
    if (_startupScriptRoot.empty())
        return std::string();
    const std::string engineCopy = _startupScriptRoot + "/" + path;
    return files->isFileExist(engineCopy) ? engineCopy : std::string();
}

bool ScriptingCore::runStartupScript(const std::string& path)
{
    const std::string file = startupScriptFile(path);
    if (file.empty()) {
        engine::log("ScriptingCore: start-up script %s: neither the game nor the engine (%s) has it",
                    path.c_str(), _startupScriptRoot.empty() ? "no folder set" : _startupScriptRoot.c_str());
        return false;
    }
    if (runScript(file, getGlobalObject(), _cx))
        return true;
    engine::log("ScriptingCore: start-up script %s (%s) failed; what it defines is missing", path.c_str(),
                file.c_str());
    return false;
}

bool ScriptingCore::runScript(const std::string& path)
{
    return runScript(path, getGlobalObject(), _cx);
}

bool ScriptingCore::runScript(const std::string& path, JS::HandleObject global, JSContext* cx)
{
    if (!cx)
        cx = _cx;
    if (!cx)
        return false;
    JS::RootedValue completion(cx);
    return runCompiled(path.c_str(), global, cx, &completion, false, false);
}

bool ScriptingCore::requireScript(const char* path, JS::MutableHandleValue completion)
{
    return requireScript(path, getGlobalObject(), _cx, completion);
}

bool ScriptingCore::requireScript(const char* path, JS::HandleObject global, JSContext* cx,
                                  JS::MutableHandleValue completion)
{
    return runCompiled(path, global, cx, completion, true, false);
}

bool ScriptingCore::evalString(const char* source, JS::MutableHandleValue outVal, const char*, JSContext* cx,
                               JS::HandleObject global)
{
    if (!cx)
        cx = _cx;
    JS::HandleObject target = global ? global : getGlobalObject();
    if (!cx || !target || !source)
        return false;
    JSAutoRealm realm(cx, target);
    JS::CompileOptions options(cx);
    options.setFileAndLine("ScriptingCore::evalString", 1);
    JS::SourceText<mozilla::Utf8Unit> text;
    bool ok = text.init(cx, source, std::strlen(source), JS::SourceOwnership::Borrowed) &&
              JS::Evaluate(cx, options, text, outVal);
    if (!ok)
        jsb_report_pending_exception(cx);
    ScriptJobQueue::checkpoint(cx);
    return ok;
}

int ScriptingCore::evalString(const char* source)
{
    if (!_cx)
        return 0;
    JS::RootedValue ignored(_cx);
    return evalString(source, &ignored) ? 1 : 0;
}

bool ScriptingCore::callFunctionWithOwner(JS::HandleValue owner, const char* name,
                                          const JS::HandleValueArray& args, JS::MutableHandleValue retVal)
{
    return jsb_call_function_with_owner(_cx, owner, name, args, retVal);
}

bool ScriptingCore::executeFunctionWithOwner(JS::HandleValue owner, const char* name,
                                             const JS::HandleValueArray& args, JS::MutableHandleValue retVal)
{
    return jsb_execute_function_with_owner(_cx, owner, name, args, retVal);
}

bool ScriptingCore::executeFunctionWithOwner(JS::HandleValue owner, const char* name,
                                             const JS::HandleValueArray& args)
{
    if (!_cx)
        return false;
    JS::RootedValue ignored(_cx);
    return executeFunctionWithOwner(owner, name, args, &ignored);
}

bool ScriptingCore::executeFunctionWithOwner(JS::HandleValue owner, const char* name, uint32_t argc,
                                             JS::Value* vp)
{
    return executeFunctionWithOwner(owner, name, JS::HandleValueArray::fromMarkedLocation(argc, vp));
}

bool ScriptingCore::executeFunctionWithOwner(JS::HandleValue owner, const char* name, uint32_t argc,
                                             JS::Value* vp, JS::MutableHandleValue retVal)
{
    return executeFunctionWithOwner(owner, name, JS::HandleValueArray::fromMarkedLocation(argc, vp), retVal);
}

// ---- [DEFAULT NATIVES] --------------------------------------------------------------------------

namespace {

bool scoreUtf8(JSContext* cx, JS::HandleValue value, JS::UniqueChars* out)
{
    JS::RootedString str(cx, JS::ToString(cx, value));
    if (!str)
        return false;
    *out = JS_EncodeStringToUTF8(cx, str);
    return static_cast<bool>(*out);
}

bool scoreSetInternedString(JSContext* cx, JS::CallArgs& args, const char* text)
{
    JSString* str = JS_AtomizeAndPinString(cx, text);
    if (!str)
        return false;
    args.rval().setString(str);
    return true;
}

bool JSB_core_getPlatform(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_invalid_count_in(cx, "__getPlatform");
    // This platform only ever reports a phone, with or without an application object.
    engine::Application* application = engine::Application::getInstance();
    const engine::Platform platform =
        application ? application->getTargetPlatform() : engine::Platform::PHONE;
    args.rval().setInt32(static_cast<int32_t>(platform));
    return true;
}

bool JSB_core_getOS(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_invalid_count_in(cx, "__getOS");
    return scoreSetInternedString(cx, args, "iOS");
}

bool JSB_core_getVersion(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_invalid_count_in(cx, "__getVersion");
    char version[256];
    std::snprintf(version, sizeof version - 1, "%s", engine::engineVersion());
    return scoreSetInternedString(cx, args, version);
}

bool JSB_core_restartVM(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!(argc == 0))
        return JSB_FAIL_COUNT_LOGGED(cx, argc, 0);
    // The director restarts at its next pass and then sends the restart event, which resets
    // the core: never from inside this call, while scripts still run in the context.
    if (engine::Director* director = engine::Director::getInstance())
        director->restart();
    args.rval().setUndefined();
    return true;
}

bool JSB_cleanScript(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_invalid_count_in(cx, "JSB_cleanScript");
    if (!args[0].isString())
        return JSB_FAIL_LOGGED(cx, jsb_fail_clean_script);
    JS::UniqueChars path;
    if (!scoreUtf8(cx, args[0], &path))
        return JSB_FAIL_LOGGED(cx, jsb_fail_clean_script);
    ScriptingCore::getInstance()->cleanScript(path.get());
    args.rval().setUndefined();
    return true;
}

bool JSB_core_close(JSContext*, uint32_t, JS::Value*)
{
    // The context cannot be destroyed under the script that is calling this: the process ends
    // with it instead.
    if (engine::Director* director = engine::Director::getInstance())
        director->end();
    std::fflush(stdout);
    std::exit(0);
}

} // namespace

bool ScriptingCore::log(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc > 0) {
        JS::UniqueChars text;
        if (!scoreUtf8(cx, args[0], &text))
            return false;
        js_log("%s", text.get());
    }
    args.rval().setUndefined();
    return true;
}

bool ScriptingCore::executeScript(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (argc == 0)
        return true;
    // Converted once, whole: a NUL byte in the name is seen rather than cutting it short.
    JS::RootedString text(cx, JS::ToString(cx, args[0]));
    if (!text)
        return false;
    JS::RootedValue textValue(cx, JS::StringValue(text));
    std::string path;
    if (!jsval_to_std_string(cx, textValue, &path))
        return false;
    if (argc == 2 && args[1].isString()) {
        JS::UniqueChars name;
        if (!scoreUtf8(cx, args[1], &name))
            return false;
        // Nothing makes the debug global in this system.
        return jsb_fail_global_object(cx, name.get());
    }
    // Scripts load only from the resource folders and the writable folder; a refusal is null.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!ScriptFileSandbox::mayRead(files, path, "running a script") ||
        !ScriptFileSandbox::mayRead(files, bytecodePath(path), "running a script")) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    ScriptingCore* core = getInstance();
    // An exception of the file stays pending for the caller to catch.
    const bool ok = core->runCompiled(path.c_str(), global, cx, args.rval(), true, true);
    if (!ok && !JS_IsExceptionPending(cx))
        return jsb_fail_run_script(cx, path.c_str());
    return ok;
}

bool ScriptingCore::forceGC(JSContext* cx, uint32_t, JS::Value*)
{
    JS_GC(cx);
    return true;
}

bool ScriptingCore::dumpRoot(JSContext*, uint32_t, JS::Value*)
{
    return true;
}

bool ScriptingCore::isObjectValid(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_invalid_count_expecting(cx, argc, 1);
    const js_proxy_t* proxy = args[0].isObject() ? jsb_get_js_proxy(&args[0].toObject()) : nullptr;
    args.rval().setBoolean(proxy && proxy->ptr);
    return true;
}

void registerDefaultClasses(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, global, "cc", &value))
        return;
    if (value.isUndefined()) {
        JS::RootedObject cc(cx, JS_NewPlainObject(cx));
        JS::RootedValue ccVal(cx, JS::ObjectValue(*cc));
        if (!cc || !JS_SetProperty(cx, global, "cc", ccVal))
            return;
    }
    JS::RootedObject jsc(cx, JS_NewPlainObject(cx));
    JS::RootedValue jscVal(cx, JS::ObjectValue(*jsc));
    if (!jsc || !JS_SetProperty(cx, global, "__jsc__", jscVal))
        return;

    const unsigned fixed = JSPROP_READONLY | JSPROP_PERMANENT;
    JS_DefineFunction(cx, jsc, "garbageCollect", ScriptingCore::forceGC, 0, JSPROP_ENUMERATE | fixed);
    JS_DefineFunction(cx, jsc, "dumpRoot", ScriptingCore::dumpRoot, 0, JSPROP_ENUMERATE | fixed);
    JS_DefineFunction(cx, jsc, "executeScript", ScriptingCore::executeScript, 1, JSPROP_ENUMERATE | fixed);
    JS_DefineFunction(cx, global, "require", ScriptingCore::executeScript, 1, JSPROP_PERMANENT);
    JS_DefineFunction(cx, global, "log", ScriptingCore::log, 0, fixed);
    JS_DefineFunction(cx, global, "executeScript", ScriptingCore::executeScript, 1, fixed);
    JS_DefineFunction(cx, global, "forceGC", ScriptingCore::forceGC, 0, fixed);
    JS_DefineFunction(cx, global, "__getPlatform", JSB_core_getPlatform, 0, fixed);
    JS_DefineFunction(cx, global, "__getOS", JSB_core_getOS, 0, fixed);
    JS_DefineFunction(cx, global, "__getVersion", JSB_core_getVersion, 0, fixed);
    JS_DefineFunction(cx, global, "__restartVM", JSB_core_restartVM, 0, JSPROP_ENUMERATE | fixed);
    JS_DefineFunction(cx, global, "__cleanScript", JSB_cleanScript, 1, fixed);
    JS_DefineFunction(cx, global, "__isObjectValid", ScriptingCore::isObjectValid, 1, fixed);
    JS_DefineFunction(cx, global, "close", JSB_core_close, 0, fixed);
}

// ---- [GC] ---------------------------------------------------------------------------------------

void ScriptingCore::garbageCollect()
{
    if (!_cx)
        return;
    JS_GC(_cx);
    JS_GC(_cx);
}

void ScriptingCore::compactingGC()
{
    if (!_cx)
        return;
    JS::PrepareForFullGC(_cx);
    JS::NonIncrementalGC(_cx, JS::GCOptions::Shrink, JS::GCReason::API);
}

void ScriptingCore::traceRoots(JSTracer* trc, void*)
{
    jsb_proxy_trace(trc);
    jsb_detail::JSBRootLink::traceAll(trc);
    jsb_trace_holders(trc);
}

void ScriptingCore::sweepWeak(JSTracer* trc, void*)
{
    jsb_lookups_forget();
    jsb_proxy_sweep(trc);
    jsb_sweep_holders(trc);
}
