// Hand-written natives of the core engine classes that hold script callbacks, and the event
// listeners made from scripts:
//
// - JSScheduleWrapper and the schedule natives of cc.Node and cc.Scheduler (jsb_schedules.cpp),
//   which give the core what their registries hold for the collector and for the node events
//   (ScriptingCore.h, jsb_add_script_holder and jsb_set_node_schedules);
// - JSTouchDelegate and the touch-delegate natives (jsb_touch_delegate.cpp);
// - the cc.ComponentJS natives, the event-listener create natives and the garbageCollect native
//   (engine_specifics.cpp).
//
// The callback holder they share, JSCallbackWrapper, is the runtime's (jsb_object_registry.h), and
// so are the base lifecycle natives of cc.Node (ScriptingCore.h). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "scripting/js-bindings/manual/jsb_object_registry.h"

namespace engine {
class Node;
class Scheduler;
class EventListenerTouchOneByOne;
class EventListenerTouchAllAtOnce;
class EventDispatcher;
class Touch;
class __Array;
} // namespace engine

// ---- [Schedules] --------------------------------------------------------------------------------

class JSScheduleWrapper : public JSCallbackWrapper {
public:
    JSScheduleWrapper() = default;
    explicit JSScheduleWrapper(JS::HandleValue owner) : JSCallbackWrapper(owner) {}

    // The registry, by target object. Arrays retain their wrappers; scans stop at the first empty
    // slot.
    static void setTargetForJSObject(JS::HandleObject jsTargetObj, JSScheduleWrapper* target);
    static engine::__Array* getTargetForJSObject(JS::HandleObject jsTargetObj);
    // The removals follow an unschedule on `scheduler` and take out only what that scheduler let
    // go: a wrapper it was given to leaves the registry, and so may be freed, once no other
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
    engine::RefPtr<engine::EventDispatcher> _dispatcher;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListenerOneByOne;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> _touchListenerAllAtOnce;
};

bool js_engine_registerStandardDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_registerTargetedDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_unregisterTouchDelegate(JSContext* cx, uint32_t argc, JS::Value* vp);

// ---- [Components, listeners and collections] ----------------------------------------------------

bool js_engine_ComponentJS_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ComponentJS_getScriptObject(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_engine_ComponentJS_ctor(JSContext* cx, uint32_t argc, JS::Value* vp);

bool js_EventListenerTouchOneByOne_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerMouse_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerKeyboard_create(JSContext* cx, uint32_t argc, JS::Value* vp);
bool js_EventListenerFocus_create(JSContext* cx, uint32_t argc, JS::Value* vp);

// The global garbageCollect native: one full collection.
bool js_forceGC(JSContext* cx, uint32_t argc, JS::Value* vp);
