// Script schedules: JSScheduleWrapper, its registry, and the schedule natives of cc.Node and
// cc.Scheduler (see engine_specifics.h).
//
// The engine's scheduler only knows native targets, so each scheduled script function gets a
// wrapper as its target. The registry finds wrappers by target object, each target's in the
// order they were made; a function is found among its target's few wrappers, never among every
// target's, so that scheduling and unscheduling cost the same however many objects have
// schedules. It is keyed by script objects through an address-independent hasher and traced,
// because the collector moves the objects. The scheduler's own `schedule` keys its timers by target
// object: such a target is represented by a native anchor that stays put while the object moves.
// Schedulers hold wrappers by plain pointer, so a wrapper notes the schedulers it was given to and
// stays registered while one of them may still hold it: one scheduler's removals never free what
// another still calls. A node's schedules leave at its cleanup, and at the latest when it is
// destroyed (ScriptingCore::forgetNode): a node that never ran, or left without a cleanup, would
// otherwise leave its wrappers, their arrays and its script object behind for good.
//
// Sections: [REGISTRIES] [WRAPPER] [CONVERSIONS] [NODE NATIVES] [SCHEDULER NATIVES]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "director/Director.h"
#include "engine_specifics.h"
#include "foundation/base/LegacyArray.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Node.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_census.h"
#include "scripting/js-bindings/manual/jsb_context.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_job_queue.h"

// ---- [REGISTRIES] -------------------------------------------------------------------------------

uint64_t jsb_schedule_target_bits[kJsbScheduleTargetBits / 64] = {};

namespace {

struct SchedKeyPolicy {
    static bool traceWeak(JSTracer*, JS::Heap<JSObject*>*, engine::__Array**) { return true; }
};
using SchedRegistry =
    JS::GCHashMap<JS::Heap<JSObject*>, engine::__Array*, js::MovableCellHasher<JS::Heap<JSObject*>>,
                  js::SystemAllocPolicy, SchedKeyPolicy>;

SchedRegistry& schedTargetRegistry()
{
    static SchedRegistry registry;
    return registry;
}

// Which objects may be keys of the target registry (jsb_schedule_target_bits): a key's bit is
// set as it goes in, and set anew for every key whenever the registry is traced, which every
// collection that moves the keys does. An object whose bit is clear has no schedules of its own,
// and the node events of the many nodes without any ask no more than that; a key that leaves
// keeps its bit until the next tracing.
void schedMarkTarget(const JSObject* obj)
{
    const size_t bit = jsb_schedule_target_bit(obj);
    jsb_schedule_target_bits[bit / 64] |= uint64_t{1} << (bit % 64);
}

bool schedMayBeTarget(const JSObject* obj)
{
    return jsb_may_have_schedules(obj);
}

// The scheduler target standing for a script object in the `schedule` native's timers.
struct SchedAnchor {
    char unused = 0;
};
struct SchedAnchorPolicy {
    static bool traceWeak(JSTracer* trc, JS::Heap<JSObject*>* key, SchedAnchor**)
    {
        return JS_UpdateWeakPointerAfterGC(trc, key);
    }
};
using SchedAnchorMap =
    JS::GCHashMap<JS::Heap<JSObject*>, SchedAnchor*, js::MovableCellHasher<JS::Heap<JSObject*>>,
                  js::SystemAllocPolicy, SchedAnchorPolicy>;

SchedAnchorMap& schedAnchors()
{
    static SchedAnchorMap anchors;
    return anchors;
}

void schedJoinCore();

// What the registry holds for the census: the wrappers registered by target object and the
// anchors standing for the targets of the scheduler's own `schedule`.
long schedRegisteredCount()
{
    long count = static_cast<long>(schedAnchors().count());
    for (auto iter = schedTargetRegistry().iter(); !iter.done(); iter.next())
        if (const engine::__Array* array = iter.get().value(); array && array->data)
            count += array->data->count;
    return count;
}

void* schedAnchorFor(JSObject* obj, bool create)
{
    auto& anchors = schedAnchors();
    if (auto found = anchors.lookup(obj))
        return found->value();
    if (!create)
        return nullptr;
    schedJoinCore();
    auto* anchor = new (std::nothrow) SchedAnchor();
    if (!anchor || !anchors.put(obj, anchor)) {
        delete anchor;
        return nullptr;
    }
    return anchor;
}

JSObject* schedFunctionKey(JS::HandleValue function)
{
    return function.isObject() ? &function.toObject() : nullptr;
}

engine::__Array* schedLookup(SchedRegistry& registry, JSObject* key)
{
    auto found = registry.lookup(key);
    return found ? found->value() : nullptr;
}

void schedAppend(SchedRegistry& registry, JSObject* key, JSScheduleWrapper* wrapper)
{
    schedJoinCore();
    engine::__Array* array = schedLookup(registry, key);
    if (!array) {
        array = new (std::nothrow) engine::__Array();
        if (!array || !array->init() || !registry.put(key, array)) {
            if (array)
                array->release();
            return;
        }
    }
    array->addObject(wrapper);
}

// Wrappers taken out of the registry are released only once the registry is consistent
// again: the last release runs the wrapper's destructor, which calls into scripts.
class SchedReleaseLater {
public:
    ~SchedReleaseLater()
    {
        // In the order kept.
        for (engine::RefPtr<engine::Ref>& ref : _refs)
            ref.reset();
    }
    void keep(engine::Ref* ref) { _refs.emplace_back(ref); }

private:
    std::vector<engine::RefPtr<engine::Ref>> _refs;
};

// Removes the first occurrence of the wrapper; the entry goes when its array is empty.
void schedRemoveFrom(SchedRegistry& registry, JSObject* key, engine::Ref* wrapper, SchedReleaseLater& later)
{
    auto found = registry.lookup(key);
    if (!found)
        return;
    engine::__Array* array = found->value();
    if (!array->containsObject(wrapper))
        return;
    later.keep(wrapper);
    array->removeObject(wrapper);
    if (array->data->count == 0) {
        registry.remove(found);
        later.keep(array);
        array->release();
    }
}

template <class Visit> void schedEach(engine::__Array* array, Visit visit)
{
    if (!array || !array->data)
        return;
    for (int i = 0; i < array->data->count; ++i) {
        engine::Ref* item = array->data->items[i];
        if (!item)
            break;
        visit(static_cast<JSScheduleWrapper*>(item));
    }
}

// Takes the wrapper out of the target's array. Nothing between finding a key and using it can
// collect: the releases wait in `later`.
void schedTakeOut(JSObject* target, JSScheduleWrapper* wrapper, SchedReleaseLater& later)
{
    later.keep(wrapper);
    schedRemoveFrom(schedTargetRegistry(), target, wrapper, later);
}

void schedEmpty(SchedRegistry& registry, SchedReleaseLater& later)
{
    for (auto iter = registry.modIter(); !iter.done(); iter.next()) {
        engine::__Array* array = iter.get().value();
        later.keep(array);
        schedEach(array, [&](JSScheduleWrapper* wrapper) { later.keep(wrapper); });
        array->removeAllObjects();
        array->release();
        iter.remove();
    }
}

// The scheduler a record's script schedules run on: a node's own, else the director's (the
// scheduler object's natives schedule any other target there). The older code read every
// record as a node, which for a component read a Component as a Node.
engine::Scheduler* schedSchedulerOf(js_proxy_t* proxy)
{
    if (auto* node = jsb_native_cast<engine::Node>(proxy))
        return node->getScheduler();
    engine::Director* director = engine::Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}

template <class Visit> void schedEachOfTarget(JSContext* cx, js_proxy_t* proxy, bool stopAtEmpty, Visit visit)
{
    if (!cx || !proxy || !proxy->obj || !schedMayBeTarget(proxy->obj.unbarrieredGet()))
        return;
    JS::RootedObject target(cx, proxy->obj);
    engine::__Array* wrappers = JSScheduleWrapper::getTargetForJSObject(target);
    engine::Scheduler* scheduler = schedSchedulerOf(proxy);
    if (!wrappers || !wrappers->data || !scheduler)
        return;
    // Kept for the walk: pausing or unscheduling may drop entries.
    engine::RefPtr<engine::__Array> keep = wrappers;
    for (int i = 0; i < wrappers->data->count; ++i) {
        engine::Ref* wrapper = wrappers->data->items[i];
        if (!wrapper) {
            if (stopAtEmpty)
                break;
            continue;
        }
        visit(scheduler, wrapper);
    }
}

// What the core does with a node's or a component's schedules at its node events.
void schedPauseTargetsOf(js_proxy_t* proxy)
{
    schedEachOfTarget(jsb_context(), proxy, false, [](engine::Scheduler* scheduler, engine::Ref* wrapper) {
        scheduler->pauseTarget(wrapper);
    });
}

void schedResumeTargetsOf(js_proxy_t* proxy)
{
    schedEachOfTarget(jsb_context(), proxy, false, [](engine::Scheduler* scheduler, engine::Ref* wrapper) {
        scheduler->resumeTarget(wrapper);
    });
}

void schedCleanupTargetsOf(js_proxy_t* proxy)
{
    JSContext* cx = jsb_context();
    if (!cx || !proxy || !proxy->obj || !schedMayBeTarget(proxy->obj.unbarrieredGet()))
        return;
    JS::RootedObject target(cx, proxy->obj);
    schedEachOfTarget(cx, proxy, true, [](engine::Scheduler* scheduler, engine::Ref* wrapper) {
        scheduler->unscheduleAllForTarget(wrapper);
    });
    JSScheduleWrapper::removeAllTargetsForJSObject(target, schedSchedulerOf(proxy));
}

// The registry joins the core's collections, cleanup and node events when it first holds
// something.
void schedJoinCore()
{
    static bool joined = false;
    if (joined)
        return;
    joined = true;
    jsb_add_script_holder({JSScheduleWrapper::traceRegistries, JSScheduleWrapper::sweepAnchors,
                           JSScheduleWrapper::cleanupRegistries});
    jsb_set_node_schedules({schedPauseTargetsOf, schedResumeTargetsOf, schedCleanupTargetsOf});
    census::addCount("script schedules", schedRegisteredCount);
}

} // namespace

void JSScheduleWrapper::setTargetForJSObject(JS::HandleObject jsTargetObj, JSScheduleWrapper* target)
{
    if (jsTargetObj)
        schedMarkTarget(jsTargetObj);
    schedAppend(schedTargetRegistry(), jsTargetObj, target);
}

engine::__Array* JSScheduleWrapper::getTargetForJSObject(JS::HandleObject jsTargetObj)
{
    return schedLookup(schedTargetRegistry(), jsTargetObj);
}

void JSScheduleWrapper::removeAllTargets(engine::Scheduler* scheduler)
{
    // The scheduler's own answer, not the wrappers' priorities: asked for another priority while
    // the updates run, a scheduler keeps an update at the priority it had.
    SchedReleaseLater later;
    std::vector<std::pair<JSObject*, JSScheduleWrapper*>> leaving;
    for (auto iter = schedTargetRegistry().iter(); !iter.done(); iter.next()) {
        JSObject* target = iter.get().key().unbarrieredGet();
        schedEach(iter.get().value(), [&](JSScheduleWrapper* wrapper) {
            if (wrapper->isGivenTo(scheduler) && !scheduler->isTargetScheduled(wrapper) &&
                wrapper->forgetScheduler(scheduler))
                leaving.emplace_back(target, wrapper);
        });
    }
    for (const auto& [target, wrapper] : leaving)
        schedTakeOut(target, wrapper, later);
}

void JSScheduleWrapper::removeAllTargetsForJSObject(JS::HandleObject jsTargetObj,
                                                    engine::Scheduler* scheduler)
{
    SchedReleaseLater later;
    std::vector<JSScheduleWrapper*> leaving;
    schedEach(getTargetForJSObject(jsTargetObj), [&](JSScheduleWrapper* wrapper) {
        if (wrapper->forgetScheduler(scheduler))
            leaving.push_back(wrapper);
    });
    for (JSScheduleWrapper* wrapper : leaving)
        schedTakeOut(jsTargetObj, wrapper, later);
}

void JSScheduleWrapper::removeTargetForJSObject(JS::HandleObject jsTargetObj, JSScheduleWrapper* target,
                                                engine::Scheduler* scheduler)
{
    if (!target->forgetScheduler(scheduler))
        return;
    SchedReleaseLater later;
    schedTakeOut(jsTargetObj, target, later);
}

void JSScheduleWrapper::noteScheduler(engine::Scheduler* scheduler)
{
    if (scheduler && !isGivenTo(scheduler))
        _schedulers.push_back(scheduler);
}

bool JSScheduleWrapper::isGivenTo(const engine::Scheduler* scheduler) const
{
    return std::find(_schedulers.begin(), _schedulers.end(), scheduler) != _schedulers.end();
}

bool JSScheduleWrapper::forgetScheduler(const engine::Scheduler* scheduler)
{
    _schedulers.erase(std::remove(_schedulers.begin(), _schedulers.end(), scheduler), _schedulers.end());
    return _schedulers.empty();
}

void JSScheduleWrapper::traceRegistries(JSTracer* trc)
{
    // The keys' bits, at the addresses the keys have now.
    std::fill(std::begin(jsb_schedule_target_bits), std::end(jsb_schedule_target_bits), 0);
    for (auto iter = schedTargetRegistry().modIter(); !iter.done(); iter.next()) {
        JS::TraceEdge(trc, &iter.get().mutableKey(), "jsb schedule registry");
        schedMarkTarget(iter.get().key().unbarrieredGet());
    }
}

void JSScheduleWrapper::sweepAnchors(JSTracer* trc)
{
    auto& anchors = schedAnchors();
    for (auto iter = anchors.modIter(); !iter.done(); iter.next()) {
        if (!JS_UpdateWeakPointerAfterGC(trc, &iter.get().mutableKey())) {
            delete iter.get().value();
            iter.remove();
        }
    }
}

void JSScheduleWrapper::cleanupRegistries()
{
    {
        SchedReleaseLater later;
        schedEmpty(schedTargetRegistry(), later);
    }
    auto& anchors = schedAnchors();
    for (auto iter = anchors.modIter(); !iter.done(); iter.next()) {
        delete iter.get().value();
        iter.remove();
    }
}

// ---- [WRAPPER] ----------------------------------------------------------------------------------

void JSScheduleWrapper::scheduleFunc(float dt)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject() || _jsCallback.get().isNullOrUndefined())
        return;
    // The callback may unschedule itself, which releases this wrapper.
    engine::RefPtr<JSScheduleWrapper> keep = this;
    {
        JSAutoRealm realm(cx, core->getGlobalObject());
        JS::RootedValue callback(cx, _jsCallback.get());
        JS::RootedObject self(cx, _jsThisObj.get().isObject() ? &_jsThisObj.get().toObject() : nullptr);
        JS::RootedValueArray<1> args(cx);
        args[0].setNumber(static_cast<double>(dt));
        JS::RootedValue ignored(cx);
        if (!JS_CallFunctionValue(cx, self, callback, args, &ignored))
            jsb_report_pending_exception(cx);
        ScriptJobQueue::checkpoint(cx);
    }
}

void JSScheduleWrapper::update(float dt)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject())
        return;
    engine::RefPtr<JSScheduleWrapper> keep = this;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue self(cx, _jsThisObj.get());
    JS::RootedValueArray<1> args(cx);
    args[0].setNumber(static_cast<double>(dt));
    core->executeFunctionWithOwner(self, "update", args);
}

// ---- [CONVERSIONS] ------------------------------------------------------------------------------

namespace {

bool schedFloat(JSContext* cx, const JS::CallArgs& args, unsigned index, float fallback, float* out)
{
    if (index >= args.length()) {
        *out = fallback;
        return true;
    }
    double d = 0.0;
    if (!JS::ToNumber(cx, args[index], &d))
        return false;
    *out = static_cast<float>(d);
    return true;
}

// Repeat counts: truncated, negative and NaN giving 0, beyond the range the largest count.
bool schedRepeat(JSContext* cx, const JS::CallArgs& args, unsigned index, unsigned fallback, unsigned* out)
{
    if (index >= args.length()) {
        *out = fallback;
        return true;
    }
    double d = 0.0;
    if (!JS::ToNumber(cx, args[index], &d))
        return false;
    if (std::isnan(d) || d <= 0.0)
        *out = 0;
    else if (d >= 4294967295.0)
        *out = 4294967295u;
    else
        *out = static_cast<unsigned>(d);
    return true;
}

bool schedBool(const JS::CallArgs& args, unsigned index)
{
    return index < args.length() && JS::ToBoolean(args[index]);
}

bool schedSameCallback(JS::HandleValue held, JS::HandleValue function)
{
    // A missing update function is held as null and looked for as undefined: both mean "none".
    if (held.isNullOrUndefined() && function.isNullOrUndefined())
        return true;
    return held.get() == function.get();
}

enum class SchedVariant { Node, Scheduler };

// The wrapper registered for (target, function) and kind of registration, made and registered
// when there is none.
JSScheduleWrapper* schedFindOrMake(JSContext* cx, JS::HandleObject target, JS::HandleValue function,
                                   SchedVariant variant, bool update, engine::Node* node)
{
    JSScheduleWrapper* found = nullptr;
    schedEach(JSScheduleWrapper::getTargetForJSObject(target), [&](JSScheduleWrapper* wrapper) {
        if (!found && wrapper->isUpdateSchedule() == update &&
            schedSameCallback(wrapper->getJSCallbackFunc(), function))
            found = wrapper;
    });
    if (found)
        return found;
    JS::RootedValue targetVal(cx, JS::ObjectValue(*target));
    JSScheduleWrapper* wrapper = variant == SchedVariant::Node ? new (std::nothrow)
                                                                     JSScheduleWrapper(targetVal)
                                                               : new (std::nothrow) JSScheduleWrapper();
    if (!wrapper)
        return nullptr;
    wrapper->autorelease();
    wrapper->setJSCallbackThis(targetVal);
    wrapper->setJSCallbackFunc(function);
    wrapper->setTargetForNativeNode(variant == SchedVariant::Node ? node : nullptr);
    wrapper->setUpdateSchedule(update);
    JSScheduleWrapper::setTargetForJSObject(target, wrapper);
    return wrapper;
}

// this.update when it exists; false when asking failed (the failure is reported and cleared).
bool schedUpdateFunction(JSContext* cx, JS::HandleObject target, JS::MutableHandleValue function)
{
    bool has = false;
    if (!JS_HasProperty(cx, target, "update", &has) ||
        (has && !JS_GetProperty(cx, target, "update", function))) {
        jsb_report_pending_exception(cx);
        return false;
    }
    return true;
}

const engine::SEL_SCHEDULE kSchedSelector = schedule_selector(JSScheduleWrapper::scheduleFunc);

// The engine's scheduler never unschedules the empty key, while scripts schedule under it by
// default and remove with it; the natives give it a name the scheduler accepts.
std::string schedKeyName(const std::string& key)
{
    return key.empty() ? std::string("\x01jsb-default") : key;
}

// The object of a target argument; scheduler natives refuse other values instead of using them
// as objects.
bool schedTargetArg(const JS::CallArgs& args, unsigned index, JS::MutableHandleObject target)
{
    if (index >= args.length() || !args[index].isObject())
        return false;
    target.set(&args[index].toObject());
    return true;
}

} // namespace

// ---- [NODE NATIVES] -----------------------------------------------------------------------------

bool js_CCNode_schedule(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1)
        return jsb_fail_no_match_unnamed(cx);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return jsb_fail_invalid_object(cx);
    float interval = 0.0f, delay = 0.0f;
    unsigned repeat = engine::kRepeatForever;
    bool ok = schedFloat(cx, args, 1, 0.0f, &interval);
    ok = schedRepeat(cx, args, 2, engine::kRepeatForever, &repeat) && ok;
    ok = schedFloat(cx, args, 3, 0.0f, &delay) && ok;
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    engine::Scheduler* scheduler = node->getScheduler();
    JS::RootedObject self(cx, &args.thisv().toObject());
    JSScheduleWrapper* wrapper = schedFindOrMake(cx, self, args[0], SchedVariant::Node, false, node);
    if (wrapper && scheduler) {
        const bool paused = !node->isRunning();
        wrapper->noteScheduler(scheduler);
        // Five or more arguments are taken as the four-argument form.
        if (argc == 1)
            scheduler->schedule(kSchedSelector, wrapper, 0.0f, engine::kRepeatForever, 0.0f, paused);
        else if (argc == 2)
            scheduler->schedule(kSchedSelector, wrapper, interval, engine::kRepeatForever, 0.0f, paused);
        else if (argc == 3)
            scheduler->schedule(kSchedSelector, wrapper, interval, repeat, 0.0f, paused);
        else
            scheduler->schedule(kSchedSelector, wrapper, interval, repeat, delay, paused);
    }
    args.rval().setUndefined();
    return true;
}

bool js_CCNode_scheduleOnce(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1)
        return jsb_fail_no_match_unnamed(cx);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return jsb_fail_invalid_object(cx);
    float delay = 0.0f;
    if (!schedFloat(cx, args, 1, 0.0f, &delay))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    JS::RootedObject self(cx, &args.thisv().toObject());
    JSScheduleWrapper* wrapper = schedFindOrMake(cx, self, args[0], SchedVariant::Node, false, node);
    if (wrapper && node->getScheduler()) {
        wrapper->noteScheduler(node->getScheduler());
        node->getScheduler()->schedule(kSchedSelector, wrapper, 0.0f, 0, delay, !node->isRunning());
    }
    args.rval().setUndefined();
    return true;
}

bool js_CCNode_unschedule(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (argc != 1)
        return true;
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    // The wrapper of this node and callback, first in the order they were made: the node's own
    // array holds what the callback's array holds for it, in the same order, and stays short
    // where many nodes schedule one shared method.
    JS::RootedObject self(cx, &args.thisv().toObject());
    JSObject* callback = schedFunctionKey(args[0]);
    JSScheduleWrapper* found = nullptr;
    schedEach(JSScheduleWrapper::getTargetForJSObject(self), [&](JSScheduleWrapper* wrapper) {
        if (!found && wrapper->getTargetForNativeNode() == node &&
            schedFunctionKey(wrapper->getJSCallbackFunc()) == callback)
            found = wrapper;
    });
    if (found) {
        if (node->getScheduler())
            node->getScheduler()->unschedule(kSchedSelector, found);
        JSScheduleWrapper::removeTargetForJSObject(self, found, node->getScheduler());
    }
    return true;
}

bool js_CCNode_unscheduleAllSelectors(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return jsb_fail_invalid_object(cx);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    node->unscheduleAllCallbacks();
    JS::RootedObject self(cx, &args.thisv().toObject());
    if (engine::__Array* wrappers = JSScheduleWrapper::getTargetForJSObject(self)) {
        for (int i = 0; i < wrappers->data->count; ++i)
            if (engine::Ref* wrapper = wrappers->data->items[i])
                if (node->getScheduler())
                    node->getScheduler()->unscheduleAllForTarget(wrapper);
        JSScheduleWrapper::removeAllTargetsForJSObject(self, node->getScheduler());
    }
    args.rval().setUndefined();
    return true;
}

namespace {

bool schedNodeUpdate(JSContext* cx, JS::CallArgs& args, engine::Node* node, bool withPriority, int priority)
{
    args.rval().setUndefined();
    JS::RootedObject self(cx, &args.thisv().toObject());
    JS::RootedValue function(cx);
    if (!schedUpdateFunction(cx, self, &function))
        return true;
    JSScheduleWrapper* wrapper = schedFindOrMake(cx, self, function, SchedVariant::Node, true, node);
    if (!wrapper || !node->getScheduler())
        return true;
    if (withPriority)
        wrapper->setPriority(priority);
    wrapper->noteScheduler(node->getScheduler());
    node->getScheduler()->scheduleUpdate(wrapper, withPriority ? priority : 0, !node->isRunning());
    return true;
}

} // namespace

bool js_engine_CCNode_scheduleUpdate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    return schedNodeUpdate(cx, args, node, false, 0);
}

bool js_engine_CCNode_scheduleUpdateWithPriority(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    int32_t priority = 0;
    if (!jsval_to_int32(cx, args[0], &priority))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    return schedNodeUpdate(cx, args, node, true, priority);
}

bool js_engine_CCNode_unscheduleUpdate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return jsb_fail_invalid_object(cx);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    node->unscheduleUpdate();
    JS::RootedObject self(cx, &args.thisv().toObject());
    JSScheduleWrapper* found = nullptr;
    schedEach(JSScheduleWrapper::getTargetForJSObject(self), [&](JSScheduleWrapper* wrapper) {
        if (!found && wrapper->isUpdateSchedule())
            found = wrapper;
    });
    if (found) {
        if (node->getScheduler())
            node->getScheduler()->unscheduleUpdate(found);
        JSScheduleWrapper::removeTargetForJSObject(self, found, node->getScheduler());
    }
    args.rval().setUndefined();
    return true;
}

// ---- [SCHEDULER NATIVES] ------------------------------------------------------------------------

bool js_CCScheduler_scheduleUpdateForTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1)
        return jsb_fail_no_match_unnamed(cx);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return jsb_fail_invalid_object(cx);
    JS::RootedObject target(cx);
    if (!schedTargetArg(args, 0, &target))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    args.rval().setUndefined();
    JS::RootedValue function(cx);
    if (!schedUpdateFunction(cx, target, &function))
        return true;
    int32_t priority = 0;
    if (argc > 1)
        if (!jsval_to_int32(cx, args[1], &priority))
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    const bool paused = schedBool(args, 2);
    JSScheduleWrapper* wrapper =
        schedFindOrMake(cx, target, function, SchedVariant::Scheduler, true, nullptr);
    if (wrapper) {
        wrapper->setPriority(priority);
        wrapper->noteScheduler(scheduler);
        scheduler->scheduleUpdate(wrapper, priority, paused);
    }
    return true;
}

bool js_CCScheduler_scheduleCallbackForTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2)
        return jsb_fail_no_match_unnamed(cx);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return jsb_fail_invalid_object(cx);
    JS::RootedObject target(cx);
    float interval = 0.0f, delay = 0.0f;
    unsigned repeat = engine::kRepeatForever;
    bool ok = schedTargetArg(args, 0, &target);
    ok = schedFloat(cx, args, 2, 0.0f, &interval) && ok;
    ok = schedRepeat(cx, args, 3, engine::kRepeatForever, &repeat) && ok;
    ok = schedFloat(cx, args, 4, 0.0f, &delay) && ok;
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    const bool paused = schedBool(args, 5);
    JSScheduleWrapper* wrapper =
        schedFindOrMake(cx, target, args[1], SchedVariant::Scheduler, false, nullptr);
    if (wrapper) {
        wrapper->noteScheduler(scheduler);
        scheduler->schedule(kSchedSelector, wrapper, interval, repeat, delay, paused);
    }
    args.rval().setUndefined();
    return true;
}

bool js_CCScheduler_schedule(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2)
        return jsb_fail_no_match_unnamed(cx);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return jsb_fail_invalid_object(cx);
    JS::RootedValue callback(cx);
    JS::RootedObject target(cx);
    bool ok = true;
    if (JS_TypeOfValue(cx, args[0]) == JSTYPE_FUNCTION) {
        callback = args[0];
        ok = schedTargetArg(args, 1, &target);
    } else if (JS_TypeOfValue(cx, args[1]) == JSTYPE_FUNCTION) {
        callback = args[1];
        ok = schedTargetArg(args, 0, &target);
    } else {
        ok = false;
    }
    float interval = 0.0f, delay = 0.0f;
    unsigned repeat = engine::kRepeatForever;
    ok = schedFloat(cx, args, 2, 0.0f, &interval) && ok;
    ok = schedRepeat(cx, args, 3, engine::kRepeatForever, &repeat) && ok;
    ok = schedFloat(cx, args, 4, 0.0f, &delay) && ok;
    const bool paused = schedBool(args, 5);
    std::string key;
    if (argc > 6 && !jsval_to_std_string(cx, args[6], &key))
        JS_ClearPendingException(cx);
    if (!ok)
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    void* anchor = schedAnchorFor(target, true);
    auto function = std::make_shared<JSFunctionWrapper>(cx, target, callback);
    if (anchor) {
        scheduler->schedule(
            [function](float dt) {
                JSContext* context = ScriptingCore::getInstance()->getGlobalContext();
                if (!context)
                    return;
                JS::RootedValueArray<1> callArgs(context);
                callArgs[0].setNumber(static_cast<double>(dt));
                JS::RootedValue ignored(context);
                function->invoke(callArgs, &ignored);
            },
            anchor, interval, repeat, delay, paused, schedKeyName(key));
    }
    args.rval().setUndefined();
    return true;
}

bool js_CCScheduler_unscheduleCallbackForTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return jsb_fail_invalid_object(cx);
    if (argc != 2)
        return jsb_fail_count_unnamed(cx, argc, 2);
    args.rval().setUndefined();
    if (args[0].isString()) {
        std::string key;
        if (!jsval_to_std_string(cx, args[0], &key))
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing_key);
        if (args[1].isObject())
            if (void* anchor = schedAnchorFor(&args[1].toObject(), false))
                scheduler->unschedule(schedKeyName(key), anchor);
        return true;
    }
    JS::RootedObject target(cx);
    if (!schedTargetArg(args, 0, &target))
        return true;
    JSScheduleWrapper* found = nullptr;
    schedEach(JSScheduleWrapper::getTargetForJSObject(target), [&](JSScheduleWrapper* wrapper) {
        if (!found && wrapper->getJSCallbackFunc().get() == args[1].get())
            found = wrapper;
    });
    if (found) {
        scheduler->unschedule(kSchedSelector, found);
        JSScheduleWrapper::removeTargetForJSObject(target, found, scheduler);
    }
    return true;
}

namespace {

// The natives that take exactly one target: count, this and target checks.
bool schedOneTarget(JSContext* cx, JS::CallArgs& args, engine::Scheduler** scheduler,
                    JS::MutableHandleObject target, bool loggedThis)
{
    *scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!*scheduler)
        return loggedThis ? JSB_FAIL_LOGGED(cx, jsb_fail_object) : jsb_fail_invalid_object(cx);
    if (args.length() != 1)
        return jsb_fail_count_unnamed(cx, args.length(), 1);
    schedTargetArg(args, 0, target);
    return true;
}

} // namespace

bool js_CCScheduler_unscheduleUpdateForTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = nullptr;
    JS::RootedObject target(cx);
    if (!schedOneTarget(cx, args, &scheduler, &target, false))
        return false;
    args.rval().setUndefined();
    if (!target)
        return true;
    JSScheduleWrapper* found = nullptr;
    schedEach(JSScheduleWrapper::getTargetForJSObject(target), [&](JSScheduleWrapper* wrapper) {
        if (!found && wrapper->isUpdateSchedule())
            found = wrapper;
    });
    if (found) {
        scheduler->unscheduleUpdate(found);
        JSScheduleWrapper::removeTargetForJSObject(target, found, scheduler);
    }
    return true;
}

bool js_CCScheduler_unscheduleAllCallbacksForTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = nullptr;
    JS::RootedObject target(cx);
    if (!schedOneTarget(cx, args, &scheduler, &target, false))
        return false;
    args.rval().setUndefined();
    if (!target)
        return true;
    if (engine::__Array* wrappers = JSScheduleWrapper::getTargetForJSObject(target)) {
        schedEach(wrappers, [&](JSScheduleWrapper* wrapper) { scheduler->unscheduleAllForTarget(wrapper); });
        JSScheduleWrapper::removeAllTargetsForJSObject(target, scheduler);
    }
    return true;
}

bool js_engine_CCScheduler_unscheduleAll(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    scheduler->unscheduleAll();
    JSScheduleWrapper::removeAllTargets(scheduler);
    args.rval().setUndefined();
    return true;
}

bool js_engine_CCScheduler_unscheduleAllCallbacksWithMinPriority(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = jsb_get_native_this<engine::Scheduler>(args);
    if (!scheduler)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    int32_t minPriority = 0;
    if (!jsval_to_int32(cx, args[0], &minPriority))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    scheduler->unscheduleAllWithMinPriority(minPriority);
    JSScheduleWrapper::removeAllTargets(scheduler);
    args.rval().setUndefined();
    return true;
}

namespace {

bool schedPauseOrResume(JSContext* cx, uint32_t argc, JS::Value* vp, bool pause)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = nullptr;
    JS::RootedObject target(cx);
    if (!schedOneTarget(cx, args, &scheduler, &target, false))
        return false;
    args.rval().setUndefined();
    if (!target)
        return true;
    schedEach(JSScheduleWrapper::getTargetForJSObject(target), [&](JSScheduleWrapper* wrapper) {
        if (pause)
            scheduler->pauseTarget(wrapper);
        else
            scheduler->resumeTarget(wrapper);
    });
    return true;
}

} // namespace

bool js_CCScheduler_pauseTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return schedPauseOrResume(cx, argc, vp, true);
}

bool js_CCScheduler_resumeTarget(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return schedPauseOrResume(cx, argc, vp, false);
}

bool js_engine_CCScheduler_isTargetPaused(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::Scheduler* scheduler = nullptr;
    JS::RootedObject target(cx);
    if (!schedOneTarget(cx, args, &scheduler, &target, true))
        return false;
    bool paused = false;
    if (target) {
        JSScheduleWrapper* first = nullptr;
        schedEach(JSScheduleWrapper::getTargetForJSObject(target), [&](JSScheduleWrapper* wrapper) {
            if (!first)
                first = wrapper;
        });
        paused = first && scheduler->isTargetPaused(first);
    }
    args.rval().setBoolean(paused);
    return true;
}
