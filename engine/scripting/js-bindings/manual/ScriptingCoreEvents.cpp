// ScriptingCore as the engine's script engine: object lifetime calls into the script side, and
// node, component, action, touch, mouse, keyboard and focus events into script functions.
//
// Handlers look functions up by name at every event, so handlers defined or replaced after
// registration are the ones called. Records are looked up again after every script call: the
// script may have dropped or replaced them.
//
// Sections: [LIFETIME] [EVENTS] [INPUT] [SCHEDULES] [NODE LIFECYCLE]
#include <iterator>
#include <typeinfo>

#include <js/shadow/Object.h>

#include "ScriptingCore.h"
#include "director/Director.h"
#include "foundation/base/LegacyArray.h"
#include "foundation/events/Event.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventMouse.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "foundation/scheduler/Scheduler.h"
#include "js_manual_conversions.h"
#include "jsb_failures.h"
#include "jsb_frame.h"
#include "jsb_lookups.h"
#include "jsb_name_keys.h"
#include "jsb_object_registry.h"
#include "jsb_proxy.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/actions/Action.h"
#include "widgets/Widget.h"

// ---- [LIFETIME] ---------------------------------------------------------------------------------

JSObject* ScriptingCore::jsbNamespace(JSContext* cx)
{
    // Enters no realm of its own, so the caller must already be in the global's. The pointer comes
    // back unrooted and may be null: root it at once, as releaseAllNativeRefs does.
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, getGlobalObject(), "jsb", &jsb);
    return jsb;
}

namespace {

// Calls jsb[function](owner's object, target's object) when both records exist.
void scoreCallNativeRef(ScriptingCore* core, const char* function, engine::Ref* owner, engine::Ref* target)
{
    JSContext* cx = core->getGlobalContext();
    // Both refs must already have script objects, otherwise the script side is told nothing.
    // Asking the refs themselves comes before the realm is entered and the records are searched,
    // so objects unknown to scripts cost little.
    if (!cx || !core->getGlobalObject() || !owner || !target || !owner->hasScriptObject() ||
        !target->hasScriptObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, core->getGlobalObject(), "jsb", &jsb);
    // The records are fetched after the namespace lookup, so no record pointer is held across a
    // call that can reach script.
    js_proxy_t* ownerProxy = jsb_get_native_proxy(owner);
    js_proxy_t* targetProxy = jsb_get_native_proxy(target);
    if (!jsb || !ownerProxy || !targetProxy || !targetProxy->obj)
        return;
    // The arguments are rooted because the call allocates and may collect; the order is owner
    // first, target second, for registering and unregistering alike.
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*ownerProxy->obj);
    args[1].setObject(*targetProxy->obj);
    JS::RootedValue jsbVal(cx, JS::ObjectValue(*jsb));
    core->executeFunctionWithOwner(jsbVal, function, args);
}

// Calls jsb[function](jsb._root, target's object) when the target has a record.
void scoreCallRootRef(ScriptingCore* core, const char* function, engine::Ref* target)
{
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject() || !target || !target->hasScriptObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedObject jsb(cx);
    get_or_create_js_obj(cx, core->getGlobalObject(), "jsb", &jsb);
    js_proxy_t* targetProxy = jsb_get_native_proxy(target);
    // Checked before _root is asked for, so a target without a record does not cause that object
    // to be created.
    if (!jsb || !targetProxy || !targetProxy->obj)
        return;
    JS::RootedObject root(cx);
    get_or_create_js_obj(cx, jsb, "_root", &root);
    if (!root)
        return;
    // Looking up _root may have reached script and dropped the target's record, so the pointer
    // fetched above is stale by now and is fetched again.
    targetProxy = jsb_get_native_proxy(target);
    if (!targetProxy || !targetProxy->obj)
        return;
    JS::RootedValueArray<2> args(cx);
    args[0].setObject(*root);
    args[1].setObject(*targetProxy->obj);
    JS::RootedValue jsbVal(cx, JS::ObjectValue(*jsb));
    core->executeFunctionWithOwner(jsbVal, function, args);
}

} // namespace

// Records on the script side that owner refers to target. It must be paired with
// releaseScriptObject on the same two objects, and both do nothing when either has no script
// object.
void ScriptingCore::retainScriptObject(engine::Ref* owner, engine::Ref* target)
{
    scoreCallNativeRef(this, "registerNativeRef", owner, target);
}

void ScriptingCore::releaseScriptObject(engine::Ref* owner, engine::Ref* target)
{
    scoreCallNativeRef(this, "unregisterNativeRef", owner, target);
}

// Uses the same script function as retainScriptObject, with the shared jsb._root object standing
// in as the owner. Unlike rootObject, which works on the record directly, this calls into script.
void ScriptingCore::rootScriptObject(engine::Ref* target)
{
    scoreCallRootRef(this, "registerNativeRef", target);
}

void ScriptingCore::unrootScriptObject(engine::Ref* target)
{
    scoreCallRootRef(this, "unregisterNativeRef", target);
}

// Undoes the parent-to-child references of a whole subtree, each parent's link before the child's
// own. For a node with child A and grandchild B it tells (node, A), then (A, B). The link from the
// node's own parent is left alone.
void ScriptingCore::releaseAllChildrenRecursive(engine::Node* node)
{
    if (!node)
        return;
    // A copy: the script side may change the tree while it is told.
    const engine::Vector<engine::Node*> children = node->getChildren();
    for (engine::Node* child : children) {
        releaseScriptObject(node, child);
        // Goes on even when the child has no script object and the call above told nothing, since
        // its descendants may have theirs.
        releaseAllChildrenRecursive(child);
    }
}

void ScriptingCore::releaseAllNativeRefs(engine::Ref* owner)
{
    if (!_cx || !getGlobalObject())
        return;
    // The realm must be entered before jsbNamespace runs on the next line, as that helper relies
    // on the caller's.
    JSAutoRealm realm(_cx, getGlobalObject());
    JS::RootedObject jsb(_cx, jsbNamespace(_cx));
    js_proxy_t* proxy = jsb_get_native_proxy(owner);
    if (!jsb || !proxy || !proxy->obj)
        return;
    JS::RootedValueArray<1> args(_cx);
    args[0].setObject(*proxy->obj);
    JS::RootedValue jsbVal(_cx, JS::ObjectValue(*jsb));
    executeFunctionWithOwner(jsbVal, "unregisterAllNativeRefs", args);
}

void ScriptingCore::removeScriptObjectByObject(engine::Ref* object)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(object)) {
        // Unrooting works on the record, so it has to happen while the record still exists; the
        // pointer must not be used after the removal.
        jsb_unroot_proxy(proxy);
        jsb_remove_proxy(proxy);
    }
}

// Roots through the record alone, without calling script. An object with no record is silently
// left as it is.
void ScriptingCore::rootObject(engine::Ref* object)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(object))
        jsb_root_proxy(proxy);
}

void ScriptingCore::unrootObject(engine::Ref* object)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(object))
        jsb_unroot_proxy(proxy);
}

// ---- [EVENTS] -----------------------------------------------------------------------------------

int ScriptingCore::sendEvent(engine::ScriptEvent* event)
{
    // The result is 1 when the handler reports true and 0 otherwise, so 0 covers a null event,
    // missing data, an unknown type and a handler that answered false.
    if (!event)
        return 0;
    switch (event->type) {
    case engine::kNodeEvent:
        return handleNodeEvent(event->data) ? 1 : 0;
    case engine::kTouchEvent: {
        auto* data = static_cast<ScriptingCoreTouchData*>(event->data);
        // The && binds tighter than the conditional, so null data gives 0 without the handler
        // being called.
        return data && handleTouchEvent(data->nativeObject, data->phase, data->touch, data->event) ? 1 : 0;
    }
    case engine::kTouchesEvent: {
        auto* data = static_cast<ScriptingCoreTouchesData*>(event->data);
        // The list is carried by pointer and tested separately, because the next call dereferences
        // it into a reference.
        return data && data->touches &&
                       handleTouchesEvent(data->nativeObject, data->phase, *data->touches, data->event)
                   ? 1
                   : 0;
    }
    case engine::kComponentEvent:
        return handleComponentEvent(event->data) ? 1 : 0;
    case engine::kScriptActionEvent:
        return handleActionEvent(event->data) ? 1 : 0;
    case engine::kRestartGame:
        // The restart has no handler of its own to report on, so it answers 0 even though it was
        // carried out.
        reset();
        return 0;
    default:
        return 0;
    }
}

namespace {

// Whether the function `key` names on obj is anything but the native: a script's override (or
// any other object); nothing or a plain value there is no override. Called in obj's realm.
bool scoreOverrides(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JSNative native)
{
    JsbKeptFunction what = JsbKeptFunction::kNone;
    // A failed lookup counts as no override. The exception is reported here so that it does not
    // stay pending and surface in some later, unrelated script call.
    if (!jsb_get_function_kept(cx, obj, key, native, &what)) {
        jsb_report_pending_exception(cx);
        return false;
    }
    return what == JsbKeptFunction::kOther;
}

// The realm of an object the runtime made (never a wrapper), as its shape holds it.
JS::Realm* scoreRealmOf(JSObject* obj)
{
    // Reads the realm straight through the engine's shadow layout, in a few loads. The object must
    // not be null, and the header's layout must match the engine that is linked.
    return reinterpret_cast<const JS::shadow::Object*>(obj)->shape->base->realm;
}

// The node events' handlers, by the event's code.
const JsbFunctionName kScoreNodeHandlers[] = {
    {"onEnter", js_engine_Node_onEnter},
    {"onExit", js_engine_Node_onExit},
    {"onEnterTransitionDidFinish", js_engine_Node_onEnterTransitionDidFinish},
    {"onExitTransitionDidStart", js_engine_Node_onExitTransitionDidStart},
    {"cleanup", js_engine_Node_cleanup},
};
// The event code is used directly as the index here and in the hook table. Code 2, for example,
// must pick onEnterTransitionDidFinish; reordering either the codes or the table would call the
// wrong handler.
static_assert(engine::kNodeOnEnter == 0 && engine::kNodeOnExit == 1 &&
                  engine::kNodeOnEnterTransitionDidFinish == 2 &&
                  engine::kNodeOnExitTransitionDidStart == 3 && engine::kNodeOnCleanup == 4,
              "the handlers are listed by the events' codes");
// Asked about together: one kept entry tells all five for the objects of one shape.
JsbFunctionSet s_scoreNodeHandlers{kScoreNodeHandlers, std::size(kScoreNodeHandlers)};

// What the schedule natives do with a node's schedules at each node event, by the event's code
// (see [SCHEDULES]): resume them on enter, pause them on exit, clear them at cleanup; null where
// nothing is done, and for every event before anything was scheduled.
using ScoreNodeEventHook = void (*)(js_proxy_t* proxy);
// Indexed by the same codes as the handlers. Slots 0, 1 and 4 are filled by
// jsb_set_node_schedules; slots 2 and 3, the two transition events, stay null.
ScoreNodeEventHook s_scoreNodeEventHooks[std::size(kScoreNodeHandlers)] = {};

} // namespace

bool ScriptingCore::isFunctionOverridedInJS(JS::HandleObject obj, const char* name, JSNative native)
{
    if (!_cx || !obj || !name)
        return false;
    mozilla::Maybe<JSAutoRealm> realm;
    // The realm is entered only when the object's differs from the current one. The Maybe keeps it
    // entered until the function returns, so the key and the lookup below both run in it.
    if (JS::GetObjectRealmOrNull(obj) != JS::GetCurrentRealmOrNull(_cx))
        realm.emplace(_cx, obj);
    JS::RootedId key(_cx);
    if (!jsb_name_key(_cx, name, &key)) {
        jsb_report_pending_exception(_cx);
        return false;
    }
    return scoreOverrides(_cx, obj, key, native);
}

// The entry for a node's own lifecycle. True means a script override ran and answered true; false
// leaves open whether nothing ran, the event was held back or the override answered false.
bool ScriptingCore::sendNodeEvent(engine::Node* node, int action, engine::NodeEventFlag flag)
{
    // When a script's onEnter calls the native onEnter, scoreNodeBase sets _callFromScript and the
    // node sends its event again. Stopping here with false breaks that loop, which would otherwise
    // call the override without end. kConsume also clears the flag so the next event goes through;
    // kIgnore sends the event whatever the flag says.
    if (_callFromScript && flag != engine::NodeEventFlag::kIgnore) {
        if (flag == engine::NodeEventFlag::kConsume)
            _callFromScript = false;
        return false;
    }
    // The common event, which every node entering or leaving the scene pays: the node's object
    // has no override of the handler, as the entry last found for the handlers tells by shapes
    // and one slot; then only the schedules are told. Nothing is kept across a call. A node's
    // own lifecycle sends its events: the node is never null here.
    const auto index = static_cast<uint32_t>(action);
    js_proxy_t* proxy = jsb_get_native_proxy(*node);
    if (proxy && index < std::size(kScoreNodeHandlers)) {
        // A raw read without the collector's read barrier. The pointer serves the two quick checks
        // and is not used once the hook has been called.
        JSObject* obj = proxy->obj.unbarrieredGet();
        // A negative answer may mean an override or just that no entry is kept for this shape;
        // both fall through to handleNodeEvent, which settles it with a full lookup.
        if (obj && jsb_kept_set_native(s_scoreNodeHandlers, obj, index)) {
            // No override runs, so the cleanup's part may come after the answer (it changes
            // nothing the answer reads); only an object that may have schedules has a part.
            if (ScoreNodeEventHook hook = s_scoreNodeEventHooks[index])
                if (jsb_may_have_schedules(obj))
                    hook(proxy);
            return false;
        }
    }
    return handleNodeEvent(node, action);
}

// Unpacks the generic event data: value points to an int holding the event code. A null record or
// value means there is no event to deliver.
bool ScriptingCore::handleNodeEvent(void* data)
{
    auto* scriptData = static_cast<engine::BasicScriptData*>(data);
    if (!scriptData || !scriptData->value)
        return false;
    // A static_cast from void* adjusts no address, so the sender must have stored the pointer as a
    // Node pointer and not as some other base of the object.
    return handleNodeEvent(static_cast<engine::Node*>(scriptData->nativeObject),
                           *static_cast<int*>(scriptData->value));
}

// Out of line: the common event above saves no registers.
[[gnu::noinline]] bool ScriptingCore::handleNodeEvent(engine::Node* node, int action)
{
    // The cast lets one comparison reject both ends of the range: an action of -1 becomes
    // 4294967295, which is not below 5.
    const auto index = static_cast<uint32_t>(action);
    js_proxy_t* proxy = jsb_get_native_proxy(node);
    if (!proxy || !proxy->obj || !_cx || index >= std::size(kScoreNodeHandlers))
        return false;

    // The schedules' part comes first where the override may drop the record.
    if (action == engine::kNodeOnCleanup)
        cleanupSchedulesAndActions(proxy);

    // Nearly always told by the kept entry of the node's object, in no realm, to be the native:
    // then only the schedules are told. The rest needs a realm.
    JsbKeptFunction what = JsbKeptFunction::kNone;
    // When told is false the kept entry knows nothing about this object, and the value in what
    // must not be relied on until the full lookup has set it.
    const bool told = jsb_kept_set_function(s_scoreNodeHandlers, proxy->obj.unbarrieredGet(), index, &what);
    // Goes the slow way both for a known override and for an object not yet looked up; the latter
    // may still turn out to have the native, in which case no script is called.
    if (!told || what == JsbKeptFunction::kOther)
        return runNodeEventOverride(node, proxy, index, told, what);
    tellNodeEventSchedules(proxy, action);
    return false;
}

// Takes the action as an index without checking it; both callers have already held it to 0 through
// 4.
void ScriptingCore::tellNodeEventSchedules(js_proxy_t* proxy, int action)
{
    // The cleanup's part came before the handler.
    if (action != engine::kNodeOnCleanup)
        if (ScoreNodeEventHook hook = s_scoreNodeEventHooks[action])
            hook(proxy);
}

// Out of line: the common event (no override, told by the kept entry) saves none of its registers.
[[gnu::noinline]] bool ScriptingCore::runNodeEventOverride(engine::Node* node, js_proxy_t* proxy,
                                                           uint32_t index, bool told, JsbKeptFunction what)
{
    // Node events come inside the global's realm nearly always, and the node's object is made in
    // it: entering either again costs.
    JS::Realm* current = JS::GetCurrentRealmOrNull(_cx);
    mozilla::Maybe<JSAutoRealm> realm;
    // An unset _globalRealm is treated like a different realm, so the global is entered in that
    // case too. The current realm is read again afterwards because the comparison below depends on
    // it.
    if (!_globalRealm || _globalRealm != current) {
        realm.emplace(_cx, getGlobalObject());
        current = JS::GetCurrentRealmOrNull(_cx);
    }
    // Rooted before the lookup and the script call, either of which may collect or drop the record
    // that proxy points to.
    JS::RootedObject target(_cx, proxy->obj);
    if (!told) {
        // The target's own realm is entered for the lookup alone; this scope ends before the
        // handler is called, which therefore runs in the global's realm.
        mozilla::Maybe<JSAutoRealm> targetRealm;
        if (scoreRealmOf(target) != current)
            targetRealm.emplace(_cx, target);
        if (!jsb_get_set_function(_cx, target, s_scoreNodeHandlers, index, &what)) {
            jsb_report_pending_exception(_cx);
            // A failed lookup is turned into no handler: no script is called, but the schedules
            // are still told below.
            what = JsbKeptFunction::kNone;
        }
    }
    bool ret = false;
    if (what == JsbKeptFunction::kOther) {
        JS::RootedValue targetVal(_cx, JS::ObjectValue(*target));
        JS::RootedValueArray<1> args(_cx);
        args[0].setInt32(1);
        // Called by name, so the property is looked up once more and the function found at that
        // moment is the one that runs. It gets a single argument, the number 1.
        ret = executeFunctionWithOwner(targetVal, kScoreNodeHandlers[index].name, args);
        // The override may have dropped the node's record.
        proxy = jsb_get_native_proxy(node);
    }
    // Resuming and pausing follow the handler, so schedules an onEnter override adds are already
    // there when the resume hook runs. The record passed may be null if the override dropped it.
    tellNodeEventSchedules(proxy, static_cast<int>(index));
    return ret;
}

bool ScriptingCore::handleComponentEvent(void* data)
{
    auto* scriptData = static_cast<engine::BasicScriptData*>(data);
    if (!_cx || !scriptData || !scriptData->nativeObject || !scriptData->value)
        return false;
    auto* component = static_cast<engine::Component*>(scriptData->nativeObject);
    const int action = *static_cast<int*>(scriptData->value);
    js_proxy_t* proxy = jsb_get_native_proxy(component);
    // Takes the enter and update codes as the ends of the valid range. Without this check the
    // default case below would turn a code beyond them into a call of update.
    if (!proxy || !proxy->obj || action < engine::kComponentOnEnter || action > engine::kComponentOnUpdate)
        return false;

    // Unlike node events, component events go straight to the function by name, with no test for
    // an override first.
    JSAutoRealm realm(_cx, getGlobalObject());
    JS::RootedValue targetVal(_cx, JS::ObjectValue(*proxy->obj));
    JS::RootedValueArray<1> args(_cx);
    args[0].setInt32(1);
    bool ret = false;
    switch (action) {
    case engine::kComponentOnEnter:
        ret = executeFunctionWithOwner(targetVal, "onEnter", args);
        // The record is fetched anew because onEnter may have dropped it. The schedules are
        // resumed whatever the handler answered.
        resumeSchedulesAndActions(jsb_get_native_proxy(component));
        break;
    case engine::kComponentOnExit:
        ret = executeFunctionWithOwner(targetVal, "onExit", args);
        // Pausing comes after onExit has returned, so the handler still runs with its schedules
        // active.
        pauseSchedulesAndActions(jsb_get_native_proxy(component));
        break;
    case engine::kComponentOnAdd:
        ret = executeFunctionWithOwner(targetVal, "onAdd", args);
        break;
    case engine::kComponentOnRemove:
        ret = executeFunctionWithOwner(targetVal, "onRemove", args);
        break;
    default:
        ret = executeFunctionWithOwner(targetVal, "update", args);
        break;
    }
    return ret;
}

bool ScriptingCore::handleActionEvent(void* data)
{
    auto* scriptData = static_cast<engine::ActionObjectScriptData*>(data);
    if (!_cx || !scriptData || !scriptData->nativeObject || !scriptData->eventType)
        return false;
    auto* action = static_cast<engine::Action*>(scriptData->nativeObject);
    js_proxy_t* proxy = jsb_get_native_proxy(action);
    // The update event is the one action event passed to scripts; others end here with false.
    if (!proxy || !proxy->obj || *scriptData->eventType != engine::kActionUpdate)
        return false;
    JSAutoRealm realm(_cx, getGlobalObject());
    JS::RootedObject target(_cx, proxy->obj);
    // Without an override, "update" would find the native binding itself, so each step would
    // travel through script only to come back. False reports that no script function took the
    // step.
    if (!isFunctionOverridedInJS(target, "update", js_engine_Action_update))
        return false;
    JS::RootedValueArray<1> args(_cx);
    // A missing time counts as 0. The float is widened to double without rounding, so a script
    // sees 0.1f as about 0.10000000149.
    const float t = scriptData->param ? *static_cast<float*>(scriptData->param) : 0.0f;
    args[0].setNumber(static_cast<double>(t));
    JS::RootedValue targetVal(_cx, JS::ObjectValue(*target));
    return executeFunctionWithOwner(targetVal, "update", args);
}

bool ScriptingCore::parseConfig(engine::ConfigType type, const std::string& text)
{
    if (!_cx || !getGlobalObject())
        return false;
    JSAutoRealm realm(_cx, getGlobalObject());
    JS::RootedValueArray<2> args(_cx);
    // The script function gets the type as its plain integer value, so the enumerators' numbers
    // are part of the contract with the script side.
    args[0].setInt32(static_cast<int32_t>(type));
    args[1].set(std_string_to_jsval(_cx, text));
    JS::RootedValue globalVal(_cx, JS::ObjectValue(*getGlobalObject()));
    return executeFunctionWithOwner(globalVal, "__onParseConfig", args);
}

// ---- [INPUT] ------------------------------------------------------------------------------------

namespace {

const char* scoreTouchName(engine::EventTouch::EventCode phase)
{
    // There is no default case, which lets compilers warn when a phase is added to the enumeration
    // but not named here.
    switch (phase) {
    case engine::EventTouch::EventCode::BEGAN:
        return "onTouchBegan";
    case engine::EventTouch::EventCode::MOVED:
        return "onTouchMoved";
    case engine::EventTouch::EventCode::ENDED:
        return "onTouchEnded";
    case engine::EventTouch::EventCode::CANCELLED:
        return "onTouchCancelled";
    }
    return "";
}

const char* scoreTouchesName(engine::EventTouch::EventCode phase)
{
    switch (phase) {
    case engine::EventTouch::EventCode::BEGAN:
        return "onTouchesBegan";
    case engine::EventTouch::EventCode::MOVED:
        return "onTouchesMoved";
    case engine::EventTouch::EventCode::ENDED:
        return "onTouchesEnded";
    case engine::EventTouch::EventCode::CANCELLED:
        return "onTouchesCancelled";
    }
    return "";
}

const char* scoreMouseName(int type)
{
    switch (type) {
    case 1:
        return "onMouseDown";
    case 2:
        return "onMouseUp";
    case 3:
        return "onMouseMove";
    case 4:
        return "onMouseScroll";
    default:
        return "";
    }
}

// The record of the object's own type, else of the type the event declares.
template <class Declared> js_type_class_t* scoreTypeOf(const engine::Ref* object)
{
    // Dereferencing null inside typeid would throw, hence the test. For a polymorphic object
    // typeid gives the dynamic type, so a Widget subclass with its own record gets that one, and a
    // subclass without one falls back to Widget's. The result is null if neither is registered.
    if (object)
        if (js_type_class_t* own = jsb_find_type_class(typeid(*object).name()))
            return own;
    return jsb_find_type_class(typeid(Declared).name());
}

// A temporary script object for an event argument, found or made with the record given.
JS::Value scoreArgumentObject(JSContext* cx, engine::Ref* object, js_type_class_t* typeClass,
                              const char* rootName)
{
    // A missing native reaches the script as null and keeps its argument position. The value
    // returned is not rooted, so callers must store it in a rooted place before anything else
    // allocates.
    if (!object)
        return JS::NullValue();
    JSObject* jsobj = jsb_get_or_create_weak_jsobject(cx, object, typeClass, rootName);
    return jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue();
}

} // namespace

// Shared by the touch, mouse, keyboard and focus handlers. It expects the global's realm to be
// entered and args to be rooted; the script's own return value goes to result, apart from the
// bool.
bool ScriptingCore::callTouchFunction(JS::HandleObject target, const char* name,
                                      const JS::HandleValueArray& args, JS::MutableHandleValue result)
{
    JS::RootedValue targetVal(_cx, JS::ObjectValue(*target));
    return executeFunctionWithOwner(targetVal, name, args, result);
}

bool ScriptingCore::handleTouchEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                                     engine::Touch* touch, engine::Event* event)
{
    // Tested before the Rooted below, which needs a context to register itself with.
    if (!_cx)
        return false;
    JS::RootedValue ignored(_cx);
    return handleTouchEvent(nativeObj, phase, touch, event, &ignored);
}

bool ScriptingCore::handleTouchEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                                     engine::Touch* touch, engine::Event* event,
                                     JS::MutableHandleValue result)
{
    if (!_cx || !getGlobalObject())
        return false;
    bool ret = false;
    // As with node events, the address must have been stored as that of the Ref, since the cast
    // from void* adjusts nothing.
    js_proxy_t* proxy = jsb_get_native_proxy(static_cast<engine::Ref*>(nativeObj));
    if (proxy && proxy->obj) {
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedObject target(_cx, proxy->obj);
        JS::RootedValueArray<2> args(_cx);
        // Each argument goes into the rooted array as soon as it is made, because making the
        // second may collect the first.
        args[0].set(scoreArgumentObject(_cx, touch, scoreTypeOf<engine::Touch>(touch), "engine::Touch"));
        args[1].set(
            scoreArgumentObject(_cx, event, scoreTypeOf<engine::EventTouch>(event), "engine::EventTouch"));
        ret = callTouchFunction(target, scoreTouchName(phase), args, result);
    }
    // The argument objects serve this one event and are dropped afterwards, even when the target
    // had no record and nothing was called. Scripts should copy the values they want to keep.
    if (touch)
        jsb_remove_native_object(_cx, touch);
    if (event)
        jsb_remove_native_object(_cx, event);
    return ret;
}

bool ScriptingCore::handleTouchesEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                                       const std::vector<engine::Touch*>& touches, engine::Event* event)
{
    if (!_cx)
        return false;
    JS::RootedValue ignored(_cx);
    return handleTouchesEvent(nativeObj, phase, touches, event, &ignored);
}

bool ScriptingCore::handleTouchesEvent(void* nativeObj, engine::EventTouch::EventCode phase,
                                       const std::vector<engine::Touch*>& touches, engine::Event* event,
                                       JS::MutableHandleValue result)
{
    if (!_cx || !getGlobalObject())
        return false;
    // A copy: a script may change the event's touch list while it is called.
    const std::vector<engine::Touch*> list = touches;
    bool ret = false;
    {
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedObject array(_cx, JS::NewArrayObject(_cx, 0));
        if (array) {
            // The record is looked up once for the whole list, from the first touch, so five
            // touches cost one search. This relies on the touches sharing one type; an empty list
            // uses the declared type.
            js_type_class_t* touchType = scoreTypeOf<engine::Touch>(list.empty() ? nullptr : list.front());
            uint32_t index = 0;
            for (engine::Touch* touch : list) {
                JS::RootedValue touchVal(_cx, scoreArgumentObject(_cx, touch, touchType, "engine::Touch"));
                // On a failure the exception is cleared and filling stops, but the handler is
                // still called with what was stored: a failure on the third touch leaves an array
                // of two. A null touch is stored as null and keeps its index.
                if (!JS_SetElement(_cx, array, index++, touchVal)) {
                    JS_ClearPendingException(_cx);
                    break;
                }
            }
            // Fetched after the touch objects have been made, so the record pointer is not held
            // across that work.
            js_proxy_t* proxy = jsb_get_native_proxy(static_cast<engine::Ref*>(nativeObj));
            if (proxy && proxy->obj) {
                JS::RootedObject target(_cx, proxy->obj);
                JS::RootedValueArray<2> args(_cx);
                args[0].setObject(*array);
                args[1].set(scoreArgumentObject(_cx, event, scoreTypeOf<engine::EventTouch>(event),
                                                "engine::EventTouch"));
                ret = callTouchFunction(target, scoreTouchesName(phase), args, result);
            }
        }
    }
    // Walks the copy and not the caller's list, so the touches dropped are the ones handed to the
    // script even if the script changed the list.
    for (engine::Touch* touch : list)
        if (touch)
            jsb_remove_native_object(_cx, touch);
    if (event)
        jsb_remove_native_object(_cx, event);
    return ret;
}

bool ScriptingCore::handleMouseEvent(void* nativeObj, int type, engine::EventMouse* event)
{
    if (!_cx)
        return false;
    JS::RootedValue ignored(_cx);
    return handleMouseEvent(nativeObj, type, event, &ignored);
}

bool ScriptingCore::handleMouseEvent(void* nativeObj, int type, engine::EventMouse* event,
                                     JS::MutableHandleValue result)
{
    if (!_cx || !getGlobalObject())
        return false;
    js_proxy_t* proxy = jsb_get_native_proxy(static_cast<engine::Ref*>(nativeObj));
    // No argument object has been made at this point, so returning early leaves nothing to drop.
    if (!proxy || !proxy->obj)
        return false;
    bool ret = false;
    {
        // The inner block ends the realm and the roots before the event's object is dropped below.
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedObject target(_cx, proxy->obj);
        JS::RootedValueArray<1> args(_cx);
        args[0].set(
            scoreArgumentObject(_cx, event, scoreTypeOf<engine::EventMouse>(event), "engine::EventMouse"));
        ret = callTouchFunction(target, scoreMouseName(type), args, result);
    }
    if (event)
        jsb_remove_native_object(_cx, event);
    return ret;
}

bool ScriptingCore::handleKeyboardEvent(void* nativeObj, int keyCode, bool isPressed,
                                        engine::EventKeyboard* event)
{
    if (!_cx || !getGlobalObject())
        return false;
    js_proxy_t* proxy = jsb_get_native_proxy(static_cast<engine::Ref*>(nativeObj));
    if (!proxy || !proxy->obj)
        return false;
    bool ret = false;
    {
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedObject target(_cx, proxy->obj);
        JS::RootedValueArray<2> args(_cx);
        // The key code is passed as a plain number, ahead of the event object; whether the key
        // went down or up is told by which function is called.
        args[0].setInt32(keyCode);
        args[1].set(scoreArgumentObject(_cx, event, scoreTypeOf<engine::EventKeyboard>(event),
                                        "engine::EventKeyboard"));
        JS::RootedValue ignored(_cx);
        ret = callTouchFunction(target, isPressed ? "_onKeyPressed" : "_onKeyReleased", args, &ignored);
    }
    if (event)
        jsb_remove_native_object(_cx, event);
    return ret;
}

bool ScriptingCore::handleFocusEvent(void* nativeObj, engine::ui::Widget* widgetLoseFocus,
                                     engine::ui::Widget* widgetGetFocus)
{
    if (!_cx || !getGlobalObject())
        return false;
    js_proxy_t* proxy = jsb_get_native_proxy(static_cast<engine::Ref*>(nativeObj));
    if (!proxy || !proxy->obj)
        return false;
    JSAutoRealm realm(_cx, getGlobalObject());
    JS::RootedObject target(_cx, proxy->obj);
    // Converted to Ref pointers first, as scoreTypeOf works on those; the object's dynamic type is
    // still found. Either widget may be null, and the script then gets null in that place.
    engine::Ref* lose = widgetLoseFocus;
    engine::Ref* get = widgetGetFocus;
    JS::RootedValueArray<2> args(_cx);
    args[0].set(scoreArgumentObject(_cx, lose, scoreTypeOf<engine::ui::Widget>(lose), "engine::ui::Widget"));
    args[1].set(scoreArgumentObject(_cx, get, scoreTypeOf<engine::ui::Widget>(get), "engine::ui::Widget"));
    JS::RootedValue ignored(_cx);
    // The widgets' script objects are not dropped after the call, unlike those of touches and
    // events: widgets are not made for a single event.
    return callTouchFunction(target, "onFocusChanged", args, &ignored);
}

bool ScriptingCore::executeCustomTouchEvent(engine::EventTouch::EventCode phase, engine::Touch* touch,
                                            JS::HandleObject target)
{
    // True is the answer here even though nothing was called; the return value does not tell
    // whether a handler ran.
    if (!_cx)
        return true;
    JS::RootedValue ignored(_cx);
    return executeCustomTouchEvent(phase, touch, target, &ignored);
}

bool ScriptingCore::executeCustomTouchEvent(engine::EventTouch::EventCode phase, engine::Touch* touch,
                                            JS::HandleObject target, JS::MutableHandleValue result)
{
    // The target is a script object given directly, so no native record is needed for it, but a
    // touch is required.
    if (!_cx || !getGlobalObject() || !touch || !target)
        return true;
    {
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedValueArray<1> args(_cx);
        args[0].set(scoreArgumentObject(_cx, touch, scoreTypeOf<engine::Touch>(touch), "engine::Touch"));
        // The call's bool is ignored on purpose of the constant answer below; what the script
        // returned is available through result.
        callTouchFunction(target, scoreTouchName(phase), args, result);
    }
    jsb_remove_native_object(_cx, touch);
    return true;
}

bool ScriptingCore::executeCustomTouchesEvent(engine::EventTouch::EventCode phase,
                                              const std::vector<engine::Touch*>& touches,
                                              JS::HandleObject target)
{
    if (!_cx || !getGlobalObject() || !target)
        return true;
    // Copied for the same reason as in handleTouchesEvent: the list must stay the same from
    // filling the array to dropping the touches.
    const std::vector<engine::Touch*> list = touches;
    {
        JSAutoRealm realm(_cx, getGlobalObject());
        JS::RootedObject array(_cx, JS::NewArrayObject(_cx, 0));
        if (array) {
            uint32_t index = 0;
            for (engine::Touch* touch : list) {
                // Here the type is found for each touch separately, so a list of mixed types gives
                // each its own record.
                JS::RootedValue touchVal(
                    _cx, scoreArgumentObject(_cx, touch, scoreTypeOf<engine::Touch>(touch), "engine::Touch"));
                if (!JS_SetElement(_cx, array, index++, touchVal)) {
                    JS_ClearPendingException(_cx);
                    break;
                }
            }
            // One argument, the array; there is no event object in the custom calls, so handlers
            // shared with handleTouchesEvent find their second parameter undefined.
            JS::RootedValueArray<1> args(_cx);
            args[0].setObject(*array);
            JS::RootedValue ignored(_cx);
            callTouchFunction(target, scoreTouchesName(phase), args, &ignored);
        }
    }
    for (engine::Touch* touch : list)
        if (touch)
            jsb_remove_native_object(_cx, touch);
    return true;
}

// ---- [SCHEDULES] --------------------------------------------------------------------------------

void jsb_set_node_schedules(const ScriptNodeSchedules& schedules)
{
    // Replaces all three hooks at once; a null member switches that part off. Resume and pause may
    // be given a null record, when a handler dropped it, so they have to accept one.
    s_scoreNodeEventHooks[engine::kNodeOnEnter] = schedules.resume;
    s_scoreNodeEventHooks[engine::kNodeOnExit] = schedules.pause;
    s_scoreNodeEventHooks[engine::kNodeOnCleanup] = schedules.cleanup;
}

// Shares the node's exit hook, so components and nodes pause in the same way. Before hooks are
// installed this does nothing.
void ScriptingCore::pauseSchedulesAndActions(js_proxy_t* proxy)
{
    if (_cx && s_scoreNodeEventHooks[engine::kNodeOnExit])
        s_scoreNodeEventHooks[engine::kNodeOnExit](proxy);
}

void ScriptingCore::resumeSchedulesAndActions(js_proxy_t* proxy)
{
    if (_cx && s_scoreNodeEventHooks[engine::kNodeOnEnter])
        s_scoreNodeEventHooks[engine::kNodeOnEnter](proxy);
}

void ScriptingCore::forgetNode(engine::Node* node)
{
    // The schedules' own part of the node's cleanup: their wrappers leave the node's scheduler
    // and the registries, which would keep them (and the node's script object) for good.
    js_proxy_t* proxy = jsb_get_native_proxy(node);
    // Runs the cleanup hook without sending an event, so no script handler is called. Nodes
    // without a record, or whose object cannot have schedules, are passed over.
    if (proxy && s_scoreNodeEventHooks[engine::kNodeOnCleanup] && proxy->obj &&
        jsb_may_have_schedules(proxy->obj.unbarrieredGet()))
        cleanupSchedulesAndActions(proxy);
}

void ScriptingCore::cleanupSchedulesAndActions(js_proxy_t* proxy)
{
    // Reached before a cleanup override runs, and from forgetNode; in both cases the record is
    // still present.
    if (_cx && s_scoreNodeEventHooks[engine::kNodeOnCleanup])
        s_scoreNodeEventHooks[engine::kNodeOnCleanup](proxy);
}

// ---- [NODE LIFECYCLE] ---------------------------------------------------------------------------

namespace {

template <void (engine::Node::*Method)()>
bool scoreNodeBase(JSContext* cx, uint32_t argc, JS::Value* vp, const char* nativeName)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The result is null when the script's this value does not stand for a node, for instance when
    // the function was detached and called alone. The call then fails with an error naming the
    // native.
    engine::Node* node = jsb_get_native_this<engine::Node>(args);
    if (!node)
        return JSB_FAIL_THIS(cx, nativeName);
    // The node's hook finds the flag, clears it and runs its native body instead of sending the
    // event back into the script override that is calling us.
    ScriptingCore::getInstance()->setCalledFromScript(true);
    (node->*Method)();
    args.rval().setUndefined();
    return true;
}

} // namespace

// Besides being callable, this function is the identity kScoreNodeHandlers compares with: an
// object whose onEnter still resolves to it counts as not overridden. The binding must register
// this very function, or plain nodes would be taken for overridden ones.
bool js_engine_Node_onEnter(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return scoreNodeBase<&engine::Node::onEnter>(cx, argc, vp, "js_engine_Node_onEnter");
}

// When an override calls this, the node's schedules are not yet paused; that follows once the
// override has returned.
bool js_engine_Node_onExit(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return scoreNodeBase<&engine::Node::onExit>(cx, argc, vp, "js_engine_Node_onExit");
}

bool js_engine_Node_onEnterTransitionDidFinish(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return scoreNodeBase<&engine::Node::onEnterTransitionDidFinish>(
        cx, argc, vp, "js_engine_Node_onEnterTransitionDidFinish");
}

bool js_engine_Node_onExitTransitionDidStart(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return scoreNodeBase<&engine::Node::onExitTransitionDidStart>(cx, argc, vp,
                                                                  "js_engine_Node_onExitTransitionDidStart");
}

// When an override calls this, the schedules have already been cleared: handleNodeEvent does so
// before running the override, and the event sent from here stops at the flag without reaching a
// hook.
bool js_engine_Node_cleanup(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return scoreNodeBase<&engine::Node::cleanup>(cx, argc, vp, "js_engine_Node_cleanup");
}
