// Hand-written natives and the small toolkit they share:
//
// - namespace objects (`get_or_create_js_obj`) and `jsb._root`;
// - references between script values, made on the script side through jsb.registerNativeRef
//   and jsb.unregisterNativeRef, which the start-up scripts define;
// - JSCallbackWrapper, the native holder of a callback, its this object and one extra value;
// - JSScheduleWrapper and the schedule natives of cc.Node and cc.Scheduler (jsb_schedules.cpp);
// - JSTouchDelegate and the touch-delegate natives (jsb_touch_delegate.cpp);
// - the base lifecycle natives of cc.Node, the cc.ComponentJS natives and the event-listener
//   create natives (engine_specifics.cpp).
//
// Held script values live in JSBRoot slots (traced, see jsb_roots.h) in addition to the
// script-side references the older interface relied on, because the collector moves objects:
// a native holder must be told where its values went. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "jsb_js_api.h"
#include "jsb_roots.h"

namespace engine {
class Node;
class Scheduler;
class EventListenerTouchOneByOne;
class EventListenerTouchAllAtOnce;
class EventDispatcher;
class Touch;
class __Array;
} // namespace engine

// ---- [Namespace objects and references] ---------------------------------------------------------

// Reads parent[name]; when undefined stores a new plain object there. Hands out the object
// found or made, null for a null (or any non-object) value. The name is one property name: a dot
// in it is part of the name.
void get_or_create_js_obj(JSContext* cx, JS::HandleObject parent, const std::string& name,
                          JS::MutableHandleObject jsObj);
// Walks a dotted path such as "jsb._root" from the core's global object, making what is missing
// (empty pieces are skipped). A path that is empty or ends with '.' hands out nothing: jsObj
// keeps its value.
void get_or_create_js_obj(const std::string& path, JS::MutableHandleObject jsObj);

void js_add_object_root(JS::HandleValue target);
void js_remove_object_root(JS::HandleValue target);
void js_add_object_reference(JS::HandleValue owner, JS::HandleValue target);
void js_remove_object_reference(JS::HandleValue owner, JS::HandleValue target);

// Runs a short source with the object as scope and this ("(string)", line 1). The completion
// value goes to out, undefined when the evaluation fails (the failure is reported and cleared).
void js_evaluate_snippet(JSContext* cx, JS::HandleObject obj, const char* source, JS::MutableHandleValue out);

// The global garbageCollect native: one full collection.
bool js_forceGC(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- [JSCallbackWrapper] ------------------------------------------------------------------------

class JSCallbackWrapper : public engine::Ref {
public:
    // Owner jsb._root.
    JSCallbackWrapper();
    explicit JSCallbackWrapper(JS::HandleValue owner);
    ~JSCallbackWrapper() override;

    // Null or undefined leaves the held value as it is.
    void setJSCallbackFunc(JS::HandleValue callback);
    void setJSCallbackThis(JS::HandleValue jsThisObj);
    void setJSExtraData(JS::HandleValue data);

    // Handles onto traced slots, valid while the wrapper lives.
    JS::HandleValue getJSCallbackFunc() const { return _jsCallback.handle(); }
    JS::HandleValue getJSCallbackThis() const { return _jsThisObj.handle(); }
    JS::HandleValue getJSExtraData() const { return _extraData.handle(); }
    JS::HandleValue getOwner() const { return _owner.handle(); }

protected:
    void replaceHeld(JSBRoot<JS::Value>& slot, JS::HandleValue value);

    JSBRoot<JS::Value> _owner;
    JSBRoot<JS::Value> _jsCallback;
    JSBRoot<JS::Value> _jsThisObj;
    JSBRoot<JS::Value> _extraData;
};

// ---- [Schedules] --------------------------------------------------------------------------------

class JSScheduleWrapper : public JSCallbackWrapper {
public:
    JSScheduleWrapper() = default;
    explicit JSScheduleWrapper(JS::HandleValue owner) : JSCallbackWrapper(owner) {}

    // The registries. Arrays retain their wrappers; scans stop at the first empty slot.
    static void setTargetForSchedule(JS::HandleValue sched, JSScheduleWrapper* target);
    static engine::__Array* getTargetForSchedule(JS::HandleValue sched);
    static void setTargetForJSObject(JS::HandleObject jsTargetObj, JSScheduleWrapper* target);
    static engine::__Array* getTargetForJSObject(JS::HandleObject jsTargetObj);
    // The removals follow an unschedule on `scheduler` and take out only what that scheduler let
    // go: a wrapper it was given to leaves the registries, and so may be freed, once no other
    // scheduler it was given to may still hold it. A wrapper taken out while it fires lives until
    // its call returns. removeAllTargets follows a clear of the scheduler, whole or from a
    // priority on, and asks the scheduler which wrappers it still holds.
    static void removeAllTargets(engine::Scheduler* scheduler);
    static void removeAllTargetsForJSObject(JS::HandleObject jsTargetObj, engine::Scheduler* scheduler);
    static void removeTargetForJSObject(JS::HandleObject jsTargetObj, JSScheduleWrapper* target,
                                        engine::Scheduler* scheduler);

    // The schedulers the natives gave the wrapper to. They are compared, never called: one may be
    // gone while the wrapper is registered.
    void noteScheduler(engine::Scheduler* scheduler);
    bool isGivenTo(const engine::Scheduler* scheduler) const;
    // Forgets the scheduler; true when no scheduler the wrapper was given to is left.
    bool forgetScheduler(const engine::Scheduler* scheduler);

    // The timer selector: calls the callback with this as this and dt.
    void scheduleFunc(float dt);
    // The per-frame update: calls this.update(dt), looked up by name on every call.
    void update(float dt);

    void setTargetForNativeNode(engine::Node* node) { _pTarget = node; }
    engine::Node* getTargetForNativeNode() const { return _pTarget; }
    void setPriority(int priority) { _priority = priority; }
    int getPriority() const { return _priority; }
    void setUpdateSchedule(bool isUpdateSchedule) { _isUpdateSchedule = isUpdateSchedule; }
    bool isUpdateSchedule() const { return _isUpdateSchedule; }

    // Collector and cleanup support, called by ScriptingCore.
    static void traceRegistries(JSTracer* trc);
    static void sweepAnchors(JSTracer* trc);
    static void cleanupRegistries();

private:
    engine::Node* _pTarget = nullptr; // not retained
    int _priority = 0;
    bool _isUpdateSchedule = false;
    std::vector<const engine::Scheduler*> _schedulers; // not retained, compared only
};

bool js_CCNode_schedule(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCNode_scheduleOnce(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCNode_unschedule(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCNode_unscheduleAllSelectors(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_scheduleUpdate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_scheduleUpdateWithPriority(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCNode_unscheduleUpdate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_scheduleUpdateForTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_scheduleCallbackForTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_schedule(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_unscheduleCallbackForTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_unscheduleUpdateForTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_unscheduleAllCallbacksForTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCScheduler_unscheduleAll(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_pauseTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_CCScheduler_resumeTarget(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_CCScheduler_isTargetPaused(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- [Touch delegates] --------------------------------------------------------------------------

class JSTouchDelegate : public engine::Ref {
public:
    JSTouchDelegate() = default;
    ~JSTouchDelegate() override;

    void setJSObject(JS::HandleObject obj);
    void registerStandardDelegate(int priority);
    void registerTargetedDelegate(int priority, bool swallowsTouches);
    // Removes both listeners and gives up the delegate's own reference.
    void unregisterTouchDelegate();

    // The delegate map (script object -> delegate), traced and emptied by ScriptingCore.
    static void traceDelegates(JSTracer* trc);
    static void cleanupDelegates();

private:
    void keepDispatcher(engine::EventDispatcher* dispatcher);

    JSBRoot<JSObject*> _obj;
    // Retained: listeners are removed from the dispatcher they were added to, even after the
    // director that owned it is gone.
    engine::EventDispatcher* _dispatcher = nullptr;
    engine::EventListenerTouchOneByOne* _touchListenerOneByOne = nullptr;
    engine::EventListenerTouchAllAtOnce* _touchListenerAllAtOnce = nullptr;
};

bool js_engine_registerStandardDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_registerTargetedDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_unregisterTouchDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);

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

// ---- [Script components and event listeners] ----------------------------------------------------

bool js_engine_ComponentJS_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ComponentJS_getScriptObject(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ComponentJS_ctor(JSContext* cx, uint32_t argc, JS::Value* vp);

bool js_EventListenerTouchOneByOne_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerMouse_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerKeyboard_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerFocus_create(JSContext* cx, uint32_t argc, JS::Value* vp);
