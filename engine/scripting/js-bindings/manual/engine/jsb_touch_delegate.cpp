// Script touch delegates: a script object receiving touches without a listener object of its
// own (see engine_specifics.h).
//
// The delegate keeps its script object alive (traced, and registered under jsb._root as the
// script side expects) and retains its two listeners: the event dispatcher may drop them on its
// own (a director reset removes every listener), and a delegate must never be left pointing at a
// freed listener.
#include <new>

#include "director/Director.h"
#include "engine_specifics.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerTouch.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"

namespace {

struct DelegateKeyPolicy {
    static bool traceWeak(JSTracer*, JS::Heap<JSObject*>*, JSTouchDelegate**) { return true; }
};
using DelegateMap =
    JS::GCHashMap<JS::Heap<JSObject*>, JSTouchDelegate*, js::MovableCellHasher<JS::Heap<JSObject*>>,
                  js::SystemAllocPolicy, DelegateKeyPolicy>;

DelegateMap& delegateMap()
{
    static DelegateMap map;
    return map;
}

engine::EventDispatcher* delegateDispatcher()
{
    engine::Director* director = engine::Director::getInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

template <class Listener>
void delegateDrop(engine::EventDispatcher* dispatcher, engine::RefPtr<Listener>& listener)
{
    if (!listener)
        return;
    if (dispatcher)
        dispatcher->removeEventListener(listener);
    listener = nullptr;
}

// Drops the delegate registered for the object, if any.
void delegateUnregister(JSObject* obj)
{
    auto& map = delegateMap();
    auto found = map.lookup(obj);
    if (!found)
        return;
    JSTouchDelegate* delegate = found->value();
    map.remove(found);
    if (delegate)
        delegate->unregisterTouchDelegate();
}

void delegateRegister(JS::HandleObject obj, JSTouchDelegate* delegate)
{
    // The map joins the core's collections and cleanup when it first holds a delegate.
    static bool joined = false;
    if (!joined) {
        joined = true;
        jsb_add_script_holder({JSTouchDelegate::traceDelegates, nullptr, JSTouchDelegate::cleanupDelegates});
    }
    // One delegate per object: a second registration replaces the first, whose listeners could
    // otherwise never be removed.
    delegateUnregister(obj);
    if (!delegateMap().put(obj.get(), delegate))
        delegate->unregisterTouchDelegate();
}

} // namespace

JSTouchDelegate::~JSTouchDelegate()
{
    delegateDrop(_dispatcher, _touchListenerAllAtOnce);
    delegateDrop(_dispatcher, _touchListenerOneByOne);
    _dispatcher.reset();
    if (JSObject* obj = _obj.get()) {
        if (JSContext* cx = ScriptingCore::getInstance()->getGlobalContext()) {
            JS::RootedValue objVal(cx, JS::ObjectValue(*obj));
            js_remove_object_root(objVal);
        }
    }
}

void JSTouchDelegate::setJSObject(JS::HandleObject obj)
{
    JSContext* cx = ScriptingCore::getInstance()->getGlobalContext();
    if (!cx)
        return;
    if (JSObject* old = _obj.get()) {
        JS::RootedValue oldVal(cx, JS::ObjectValue(*old));
        js_remove_object_root(oldVal);
    }
    _obj.set(obj);
    if (obj) {
        JS::RootedValue objVal(cx, JS::ObjectValue(*obj));
        js_add_object_root(objVal);
    }
}

void JSTouchDelegate::registerStandardDelegate(int priority)
{
    engine::EventDispatcher* dispatcher = delegateDispatcher();
    delegateDrop(_dispatcher, _touchListenerAllAtOnce);
    keepDispatcher(dispatcher);
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if (!dispatcher || !listener)
        return;
    auto forward = [this](engine::EventTouch::EventCode phase) {
        return [this, phase](const std::vector<engine::Touch*>& touches, engine::Event*) {
            ScriptingCore* core = ScriptingCore::getInstance();
            JSContext* cx = core->getGlobalContext();
            if (!cx)
                return;
            JS::RootedObject obj(cx, _obj.get());
            core->executeCustomTouchesEvent(phase, touches, obj);
        };
    };
    listener->onTouchesBegan = forward(engine::EventTouch::EventCode::BEGAN);
    listener->onTouchesMoved = forward(engine::EventTouch::EventCode::MOVED);
    listener->onTouchesEnded = forward(engine::EventTouch::EventCode::ENDED);
    listener->onTouchesCancelled = forward(engine::EventTouch::EventCode::CANCELLED);
    _touchListenerAllAtOnce = listener;
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
}

void JSTouchDelegate::registerTargetedDelegate(int priority, bool swallowsTouches)
{
    engine::EventDispatcher* dispatcher = delegateDispatcher();
    delegateDrop(_dispatcher, _touchListenerOneByOne);
    keepDispatcher(dispatcher);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!dispatcher || !listener)
        return;
    listener->setSwallowTouches(swallowsTouches);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        ScriptingCore* core = ScriptingCore::getInstance();
        JSContext* cx = core->getGlobalContext();
        if (!cx)
            return false;
        JS::RootedObject obj(cx, _obj.get());
        JS::RootedValue result(cx);
        core->executeCustomTouchEvent(engine::EventTouch::EventCode::BEGAN, touch, obj, &result);
        // Only the boolean true claims: 1 or an object does not.
        return result.isBoolean() && result.toBoolean();
    };
    auto forward = [this](engine::EventTouch::EventCode phase) {
        return [this, phase](engine::Touch* touch, engine::Event*) {
            ScriptingCore* core = ScriptingCore::getInstance();
            JSContext* cx = core->getGlobalContext();
            if (!cx)
                return;
            JS::RootedObject obj(cx, _obj.get());
            core->executeCustomTouchEvent(phase, touch, obj);
        };
    };
    listener->onTouchMoved = forward(engine::EventTouch::EventCode::MOVED);
    listener->onTouchEnded = forward(engine::EventTouch::EventCode::ENDED);
    listener->onTouchCancelled = forward(engine::EventTouch::EventCode::CANCELLED);
    _touchListenerOneByOne = listener;
    dispatcher->addEventListenerWithFixedPriority(listener, priority);
}

void JSTouchDelegate::unregisterTouchDelegate()
{
    delegateDrop(_dispatcher, _touchListenerAllAtOnce);
    delegateDrop(_dispatcher, _touchListenerOneByOne);
    release();
}

void JSTouchDelegate::keepDispatcher(engine::EventDispatcher* dispatcher)
{
    if (dispatcher == _dispatcher)
        return;
    // Both listeners live in one dispatcher; listeners left in an older one go with it.
    delegateDrop(_dispatcher, _touchListenerAllAtOnce);
    delegateDrop(_dispatcher, _touchListenerOneByOne);
    _dispatcher = dispatcher;
}

void JSTouchDelegate::traceDelegates(JSTracer* trc)
{
    for (auto iter = delegateMap().modIter(); !iter.done(); iter.next())
        JS::TraceEdge(trc, &iter.get().mutableKey(), "jsb touch delegate");
}

void JSTouchDelegate::cleanupDelegates()
{
    std::vector<JSTouchDelegate*> delegates;
    auto& map = delegateMap();
    for (auto iter = map.modIter(); !iter.done(); iter.next()) {
        delegates.push_back(iter.get().value());
        iter.remove();
    }
    for (JSTouchDelegate* delegate : delegates)
        delegate->unregisterTouchDelegate();
}

bool js_engine_registerStandardDelegate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2)
        return jsb_fail_count_unnamed(cx, argc, 2);
    if (!(args[0].isObject()))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    int32_t priority = 1;
    if (argc == 2)
        if (!jsval_to_int32(cx, args[1], &priority))
            return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    JS::RootedObject target(cx, &args[0].toObject());
    auto* delegate = new (std::nothrow) JSTouchDelegate();
    if (!delegate)
        return jsb_fail_out_of_memory(cx);
    delegate->registerStandardDelegate(priority);
    delegate->setJSObject(target);
    delegateRegister(target, delegate);
    args.rval().setUndefined();
    return true;
}

bool js_engine_registerTargetedDelegate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 3)
        return jsb_fail_count_unnamed(cx, argc, 3);
    int32_t priority = 0;
    if (!(jsval_to_int32(cx, args[0], &priority) && args[2].isObject()))
        return JSB_FAIL_LOGGED(cx, jsb_fail_processing);
    const bool swallow = JS::ToBoolean(args[1]);
    JS::RootedObject target(cx, &args[2].toObject());
    auto* delegate = new (std::nothrow) JSTouchDelegate();
    if (!delegate)
        return jsb_fail_out_of_memory(cx);
    delegate->registerTargetedDelegate(priority, swallow);
    delegate->setJSObject(target);
    delegateRegister(target, delegate);
    args.rval().setUndefined();
    return true;
}

bool js_engine_unregisterTouchDelegate(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    if (args[0].isObject())
        delegateUnregister(&args[0].toObject());
    args.rval().setUndefined();
    return true;
}
