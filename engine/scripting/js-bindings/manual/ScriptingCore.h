// ScriptingCore: the one host of the SpiderMonkey 102 runtime. It owns the single context and the
// global object, builds them at start and tears them down at cleanup or restart, runs the
// preparation script and the module register functions, defines the default global functions,
// loads script files (a compiled .jsc beside a .js is preferred) into a cache by path, and is the
// engine's script engine: object lifetime (jsb_proxy.h) and engine events into scripts.
//
// Rules every entry from native code into scripts follows here: it enters the global's realm,
// and a pending exception is reported (file, line and message through engine::log) and cleared
// on the way out, so the next entry starts clean and the frame goes on. Everything runs on the
// main thread; nothing is locked.
//
// Sections of the implementation: ScriptingCore.cpp [HOST] [LOADING] [DEFAULT NATIVES] [GC];
// ScriptingCoreEvents.cpp [LIFETIME] [EVENTS] [INPUT]
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/base/Macros.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventTouch.h"
#include "jsb_context.h"
#include "jsb_js_api.h"
#include "jsb_lookups.h"
#include "jsb_memory_limit.h"
#include "jsb_report.h"

namespace engine {
class Touch;
class Event;
class Node;
class Component;
class Action;
class EventMouse;
class EventKeyboard;
namespace ui {
class Widget;
}
} // namespace engine

struct js_proxy_t;

// A module register function: adds its classes and functions to the global.
typedef void (*sc_register_sth)(JSContext* cx, JS::HandleObject global);

// Data of the touch events of type 4 and 5 (the engine never sends them to this runtime; the
// script-made listeners and delegates deliver touches instead).
struct ScriptingCoreTouchData {
    engine::EventTouch::EventCode phase;
    void* nativeObject;
    engine::Touch* touch;
    engine::Event* event;
};
struct ScriptingCoreTouchesData {
    engine::EventTouch::EventCode phase;
    void* nativeObject;
    const std::vector<engine::Touch*>* touches;
    engine::Event* event;
};

class ScriptingCore : public engine::ScriptEngineProtocol {
public:
    // The core, created on first use; null only when that allocation failed.
    static ScriptingCore* getInstance();
    ~ScriptingCore() override;

    // ---- [HOST] ---------------------------------------------------------------------------------
    // Callbacks added after start run at the next start.
    void addRegisterCallback(sc_register_sth callback);
    void initRegister();
    void start();
    void createGlobalContext();
    void cleanup();
    // Cleanup, then the application's launch handler starts everything again.
    void reset();
    // The memory scripts may make the process hold (jsb_memory_limit.h), in bytes; kept across
    // restarts and applied at once to a running context. A limit past
    // ScriptMemoryLimit::largestLimit() is held to it, with a log line.
    void setMemoryLimit(size_t bytes);
    size_t getMemoryLimit() const { return _memoryLimit; }

    JSContext* getGlobalContext() const { return _cx; }
    JSRuntime* getRuntime() const { return _rt; }
    // The global object; a null handle before start and after cleanup.
    JS::HandleObject getGlobalObject() const;
    // Null in this system (nothing creates the debug global).
    JS::HandleObject getDebugGlobal() const;

    // ---- [LOADING] ------------------------------------------------------------------------------
    // A null context means the core's context.
    bool runScript(const std::string& path);
    bool runScript(const std::string& path, JS::HandleObject global, JSContext* cx = nullptr);
    // The start-up scripts, "script/jsb_prepare.js" (run by start, before the register
    // functions) and "script/jsb_boot.js" (run by the application after them): the game's own
    // copy when its folder or search paths hold one, else the engine's, which is installed beside
    // the program (setStartupScriptRoot). A start-up script found in neither place, or one that
    // throws, is named in one log line; false then.
    bool runStartupScript(const std::string& path);
    // The folder under which the engine's start-up scripts lie by their relative names
    // ("<root>/script/jsb_boot.js"); empty (the default): the game's copies only.
    void setStartupScriptRoot(const std::string& root) { _startupScriptRoot = root; }
    const std::string& getStartupScriptRoot() const { return _startupScriptRoot; }
    // The file a start-up script runs from: path itself when the game has it (or its compiled
    // form), else the engine's copy, else empty.
    std::string startupScriptFile(const std::string& path) const;
    bool requireScript(const char* path, JS::MutableHandleValue completion);
    bool requireScript(const char* path, JS::HandleObject global, JSContext* cx,
                       JS::MutableHandleValue completion);
    void compileScript(const char* path, JS::HandleObject global, JSContext* cx = nullptr);
    // The cached script for the path (compiled form first, then the source's full path), or
    // null. Valid until the next call that may collect: root it before using it.
    JSScript* getScript(const char* path);
    void cleanScript(const char* path);
    // The compiled-form path of a script path: up to the last '.', then ".jsc".
    static std::string bytecodePath(const std::string& path);

    // Evaluates source in the given global; the file name given is not used (the engine is told
    // "ScriptingCore::evalString", line 1). An uncaught exception is reported and cleared.
    bool evalString(const char* source, JS::MutableHandleValue outVal, const char* filename = nullptr,
                    JSContext* cx = nullptr, JS::HandleObject global = nullptr);
    int evalString(const char* source);

    // Calls owner[name](args) when the owner is an object that has the property and it is not
    // undefined; returns that call's success (false when nothing was called). An exception the
    // call throws is reported and cleared.
    bool executeFunctionWithOwner(JS::HandleValue owner, const char* name, const JS::HandleValueArray& args,
                                  JS::MutableHandleValue retVal);
    bool executeFunctionWithOwner(JS::HandleValue owner, const char* name, const JS::HandleValueArray& args);
    // vp must point at rooted values (a JS::RootedValueArray, the arguments of a native, ...).
    bool executeFunctionWithOwner(JS::HandleValue owner, const char* name, uint32_t argc, JS::Value* vp);
    bool executeFunctionWithOwner(JS::HandleValue owner, const char* name, uint32_t argc, JS::Value* vp,
                                  JS::MutableHandleValue retVal);
    // The same call for a native that hands what the function throws to its own caller: the
    // exception is left pending, unreported.
    bool callFunctionWithOwner(JS::HandleValue owner, const char* name, const JS::HandleValueArray& args,
                               JS::MutableHandleValue retVal);

    // SIGINT and SIGTERM end the script running when they arrive (and the shell then quits as
    // on a closed window). A signal that arrived while no script ran would end the first script
    // of the teardown instead: the shell drops it once its run loop has ended (with the note
    // that long native jobs ask about).
    static void dropStopRequest();

    // Collections. forceGC-like natives use garbageCollect; compactingGC is a full collection
    // that also moves objects together (the strongest test of the rooting rules).
    void garbageCollect() override;
    void compactingGC();

    // ---- [engine::ScriptEngineProtocol, in slot order] ------------------------------------------
    engine::ScriptType getScriptType() override { return engine::kScriptTypeJavascript; }
    void retainScriptObject(engine::Ref* owner, engine::Ref* target) override;
    void rootScriptObject(engine::Ref* target) override;
    void releaseScriptObject(engine::Ref* owner, engine::Ref* target) override;
    void unrootScriptObject(engine::Ref* target) override;
    void releaseAllChildrenRecursive(engine::Node* node) override;
    void releaseAllNativeRefs(engine::Ref* owner) override;
    void removeScriptObjectByObject(engine::Ref* object) override;
    void forgetNode(engine::Node* node) override;
    void removeScriptHandler(int) override {}
    int reallocateScriptHandler(int) override { return 0; }
    int executeString(const char*) override { return 0; }
    int executeScriptFile(const char*) override { return 0; }
    int executeGlobalFunction(const char*) override { return 0; }
    int sendEvent(engine::ScriptEvent* event) override;
    // Sent by a node's own lifecycle, for that node: never null.
    bool sendNodeEvent(engine::Node* node, int action, engine::NodeEventFlag flag) override;
    bool handleAssert(const char*) override { return false; }
    void setCalledFromScript(bool called) override { _callFromScript = called; }
    bool isCalledFromScript() override { return _callFromScript; }
    bool parseConfig(engine::ConfigType type, const std::string& text) override;
    void rootObject(engine::Ref* object) override;
    void unrootObject(engine::Ref* object) override;

    // ---- [EVENTS] -------------------------------------------------------------------------------
    bool isFunctionOverridedInJS(JS::HandleObject obj, const char* name, JSNative native);
    bool handleNodeEvent(void* data);
    bool handleNodeEvent(engine::Node* node, int action);
    bool handleComponentEvent(void* data);
    bool handleActionEvent(void* data);
    bool handleTouchEvent(void* nativeObj, engine::EventTouch::EventCode phase, engine::Touch* touch,
                          engine::Event* event);
    bool handleTouchEvent(void* nativeObj, engine::EventTouch::EventCode phase, engine::Touch* touch,
                          engine::Event* event, JS::MutableHandleValue result);
    bool handleTouchesEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                            const std::vector<engine::Touch*>& touches, engine::Event* event);
    bool handleTouchesEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                            const std::vector<engine::Touch*>& touches, engine::Event* event,
                            JS::MutableHandleValue result);
    bool handleMouseEvent(void* nativeObj, int type, engine::EventMouse* event);
    bool handleMouseEvent(void* nativeObj, int type, engine::EventMouse* event,
                          JS::MutableHandleValue result);
    bool handleKeyboardEvent(void* nativeObj, int keyCode, bool isPressed, engine::EventKeyboard* event);
    bool handleFocusEvent(void* nativeObj, engine::ui::Widget* widgetLoseFocus,
                          engine::ui::Widget* widgetGetFocus);
    bool executeCustomTouchEvent(engine::EventTouch::EventCode phase, engine::Touch* touch,
                                 JS::HandleObject target);
    bool executeCustomTouchEvent(engine::EventTouch::EventCode phase, engine::Touch* touch,
                                 JS::HandleObject target, JS::MutableHandleValue result);
    bool executeCustomTouchesEvent(engine::EventTouch::EventCode phase,
                                   const std::vector<engine::Touch*>& touches, JS::HandleObject target);
    void pauseSchedulesAndActions(js_proxy_t* proxy);
    void resumeSchedulesAndActions(js_proxy_t* proxy);
    void cleanupSchedulesAndActions(js_proxy_t* proxy);

    // ---- [DEFAULT NATIVES] ----------------------------------------------------------------------
    static bool log(JSContext* cx, uint32_t argc, JS::Value* vp);
    static bool executeScript(JSContext* cx, uint32_t argc, JS::Value* vp);
    static bool forceGC(JSContext* cx, uint32_t argc, JS::Value* vp);
    static bool dumpRoot(JSContext* cx, uint32_t argc, JS::Value* vp);
    static bool isObjectValid(JSContext* cx, uint32_t argc, JS::Value* vp);

    // Test and tool support: how many proxy records exist, how many scripts are cached.
    static size_t proxyCount();
    size_t scriptCacheSize() const { return _scripts.size(); }

private:
    ScriptingCore();

    bool runCompiled(const char* path, JS::HandleObject global, JSContext* cx,
                     JS::MutableHandleValue completion, bool requireForm, bool propagate);
    bool loadCompiledFile(JSContext* cx, const std::string& jscPath);
    void tearDownContext();
    void removeAllRoots(JSContext* cx);
    JSObject* jsbNamespace(JSContext* cx);
    bool callTouchFunction(JS::HandleObject target, const char* name, const JS::HandleValueArray& args,
                           JS::MutableHandleValue result);
    // A node event's part that needs a realm: whether the handler is overridden, where the kept
    // entry did not tell (`told` false), the override's call, and then the schedules.
    bool runNodeEventOverride(engine::Node* node, js_proxy_t* proxy, uint32_t index, bool told,
                              JsbKeptFunction what);
    // The schedules' part of a node event after its handler: resumed on enter, paused on exit.
    void tellNodeEventSchedules(js_proxy_t* proxy, int action);

    static void traceRoots(JSTracer* trc, void* data);
    static void sweepWeak(JSTracer* trc, void* data);

    JSRuntime* _rt = nullptr;
    JSContext* _cx = nullptr;
    JS::PersistentRootedObject _global;
    // The global's realm while there is one (a global never changes realm): events compare it
    // with the current one.
    JS::Realm* _globalRealm = nullptr;
    JS::PersistentRootedObject _debugGlobal;
    bool _needCleanup = false;
    bool _callFromScript = false;
    size_t _memoryLimit = ScriptMemoryLimit::defaultLimit();
    std::string _startupScriptRoot;
    std::unordered_map<std::string, std::unique_ptr<JS::PersistentRootedScript>> _scripts;
};

// A new global object of the runtime's global class; null on failure.
JSObject* jsb_new_global_object(JSContext* cx, bool debug);
// The first register callback: the default global functions.
void registerDefaultClasses(JSContext* cx, JS::HandleObject global);

// The schedules the script natives made for a node's or a component's script object, which the
// core pauses, resumes and cleans up with the object's node events (set by the schedule natives
// when they first schedule; nothing to do before).
struct ScriptNodeSchedules {
    void (*pause)(js_proxy_t* proxy);
    void (*resume)(js_proxy_t* proxy);
    void (*cleanup)(js_proxy_t* proxy);
};
void jsb_set_node_schedules(const ScriptNodeSchedules& schedules);
// Which script objects may be targets of schedules of their own, by one bit of each object's
// address (the schedule natives set the bits, see jsb_schedules.cpp): the node events call the
// hooks above only for an object whose bit is set, as the hooks would do nothing for the others.
constexpr size_t kJsbScheduleTargetBits = 4096; // a power of two
extern uint64_t jsb_schedule_target_bits[kJsbScheduleTargetBits / 64];
inline size_t jsb_schedule_target_bit(const JSObject* obj)
{
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(obj));
    return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> 52) & (kJsbScheduleTargetBits - 1);
}
inline bool jsb_may_have_schedules(const JSObject* obj)
{
    const size_t bit = jsb_schedule_target_bit(obj);
    return (jsb_schedule_target_bits[bit / 64] >> (bit % 64)) & 1;
}

// ---- [Node lifecycle base natives] --------------------------------------------------------------
// The script-visible base methods of cc.Node: they set the core's called-from-script flag and
// call the node's own method, so the engine does not send the event back into the override.

bool js_engine_Node_onEnter(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Node_onExit(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Node_onEnterTransitionDidFinish(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Node_onExitTransitionDidStart(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_Node_cleanup(JSContext* cx, uint32_t argc, JS::Value* vp);
// The generated native behind cc.Action.prototype.update (its table is actions_base.py), which the
// action event compares script functions with.
bool js_engine_Action_update(JSContext* cx, uint32_t argc, JS::Value* vp);
