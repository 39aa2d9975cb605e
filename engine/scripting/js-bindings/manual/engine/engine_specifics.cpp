// Hand-written natives: the cc.ComponentJS natives, the event-listener create natives and the
// garbageCollect native (see engine_specifics.h).
//
// Sections: [COMPONENTS] [LISTENERS] [COLLECTIONS]
#include "engine_specifics.h"

#include <vector>

#include "ComponentJS.h"
#include "foundation/events/EventKeyboard.h"
#include "foundation/events/EventListenerFocus.h"
#include "foundation/events/EventListenerKeyboard.h"
#include "foundation/events/EventListenerMouse.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventMouse.h"
#include "scene/Node.h"
#include "scene/actions/Action.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_failures.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

// ---- [COMPONENTS] -------------------------------------------------------------------------------

bool js_engine_ComponentJS_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1)
        return jsb_fail_no_match(cx, "js_engine_ComponentJS_create");
    std::string file;
    if (!jsval_to_std_string(cx, args[0], &file))
        return JSB_FAIL_ARGS(cx, __func__);
    // Creating the component runs its script file before this call returns. The result is already
    // autoreleased, so this native holds no reference it would have to give back.
    engine::ComponentJS* component = engine::ComponentJS::create(file);
    // What goes back to the script is the object made from the file's class, not a separate
    // wrapper. A file that fails to load, or does not end with a class, gives null here and no
    // exception. The pointer is unrooted, so nothing that may collect can come between this line
    // and the return value.
    JSObject* jsobj = component ? component->getScriptObject() : nullptr;
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

// Hands out the same object that create returns, or null for a component whose script did not
// load. Null is thus a normal answer that callers in script have to test for.
bool js_engine_ComponentJS_getScriptObject(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    engine::ComponentJS* component = jsb_get_native_this<engine::ComponentJS>(args);
    if (!component)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, "js_engine_ComponentJS_getScriptObject", argc, 0);
    JSObject* jsobj = component->getScriptObject();
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

// Unlike create, this does not check the argument count, builds the component directly and returns
// undefined. After that it passes control to a script-side "_ctor" on `this`, when there is one.
bool js_engine_ComponentJS_ctor(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string file;
    // get(0) yields undefined when the call has no arguments, where args[0] would be out of range.
    // The string conversion then decides whether the call is refused.
    if (!jsval_to_std_string(cx, args.get(0), &file))
        return JSB_FAIL_ARGS(cx, __func__);
    auto* component = new (std::nothrow) engine::ComponentJS(file);
    if (component)
        component->autorelease();
    if (args.thisv().isObject()) {
        // Rooted because the property lookup and the "_ctor" call below can both run script, and
        // so collect or move the object.
        JS::RootedObject self(cx, &args.thisv().toObject());
        bool hasCtor = false;
        // The lookup follows the prototype chain, so a "_ctor" inherited from a class counts. A
        // false return means the lookup itself threw. The exception is then pending, and returning
        // false passes it on to the calling script.
        if (!JS_HasProperty(cx, self, "_ctor", &hasCtor))
            return false;
        if (hasCtor) {
            JS::RootedValue selfVal(cx, args.thisv());
            // "_ctor" gets the whole argument list, the file name included: for a call with
            // ("a.js", 5) it sees both values, not just the 5.
            ScriptingCore::getInstance()->executeFunctionWithOwner(selfVal, "_ctor", args.length(),
                                                                   args.array());
        }
    }
    args.rval().setUndefined();
    return true;
}

// ---- [LISTENERS] --------------------------------------------------------------------------------

namespace {

// Shared ending of the listener natives. They set callbacks only on a listener that exists and
// leave the null case to this function, which reports it as out of memory. Listener is the
// concrete type, so the script object is looked up or made for that class and not for the base
// listener.
template <class Listener> bool specificsReturnListener(JSContext* cx, JS::CallArgs& args, Listener* listener)
{
    if (!listener)
        return jsb_fail_out_of_memory(cx);
    // Used at once and never kept, since the raw pointer is not a root.
    JSObject* jsobj = js_get_or_create_jsobject<Listener>(cx, listener);
    args.rval().set(jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue());
    return true;
}

// On a wrong count the failure is already reported when this returns false, so callers just return
// false and add no error of their own.
bool specificsNoArguments(JSContext* cx, uint32_t argc)
{
    if (argc == 0)
        return true;
    return jsb_fail_count_unnamed(cx, argc, 0);
}

// The listener methods are looked up on the listener's own script object at every event;
// the callbacks hold the listener by plain pointer (the listener owns them).
void specificsTouch(engine::EventListener* listener, engine::EventTouch::EventCode phase,
                    engine::Touch* touch, engine::Event* event)
{
    // No result is asked for, so whatever the script method returns for these phases is dropped.
    // Only the began phase, which does not come through here, reads an answer.
    ScriptingCore::getInstance()->handleTouchEvent(listener, phase, touch, event);
}

void specificsTouches(engine::EventListener* listener, engine::EventTouch::EventCode phase,
                      const std::vector<engine::Touch*>& touches, engine::Event* event)
{
    ScriptingCore::getInstance()->handleTouchesEvent(listener, phase, touches, event);
}

} // namespace

bool js_EventListenerTouchOneByOne_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (listener) {
        // The capture has to stay a plain pointer: the listener stores this callback, so a counted
        // reference inside it would form a cycle and the listener would never be freed.
        listener->onTouchBegan = [listener](engine::Touch* touch, engine::Event* event) {
            ScriptingCore* core = ScriptingCore::getInstance();
            JSContext* context = core->getGlobalContext();
            // Without a context there is nothing to root the result in and no script to ask, so
            // the touch is answered with false.
            if (!context)
                return false;
            JS::RootedValue result(context);
            const bool called =
                core->handleTouchEvent(listener, engine::EventTouch::EventCode::BEGAN, touch, event, &result);
            // The script's answer is judged by truthiness: 1 or true gives true, while a method
            // that returns nothing leaves undefined and gives false. A call that did not succeed
            // gives false too, without looking at the result.
            return called && JS::ToBoolean(result);
        };
        listener->onTouchMoved = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, engine::EventTouch::EventCode::MOVED, touch, event);
        };
        listener->onTouchEnded = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, engine::EventTouch::EventCode::ENDED, touch, event);
        };
        listener->onTouchCancelled = [listener](engine::Touch* touch, engine::Event* event) {
            specificsTouch(listener, engine::EventTouch::EventCode::CANCELLED, touch, event);
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerTouchAllAtOnce_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerTouchAllAtOnce::create();
    if (listener) {
        // The touches of one event reach the script together, in a single call with the whole
        // vector. None of the four phases here returns anything, so unlike the one-by-one listener
        // the script has no say in the outcome.
        listener->onTouchesBegan = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, engine::EventTouch::EventCode::BEGAN, touches, event);
        };
        listener->onTouchesMoved = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, engine::EventTouch::EventCode::MOVED, touches, event);
        };
        listener->onTouchesEnded = [listener](const std::vector<engine::Touch*>& touches,
                                              engine::Event* event) {
            specificsTouches(listener, engine::EventTouch::EventCode::ENDED, touches, event);
        };
        listener->onTouchesCancelled = [listener](const std::vector<engine::Touch*>& touches,
                                                  engine::Event* event) {
            specificsTouches(listener, engine::EventTouch::EventCode::CANCELLED, touches, event);
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerMouse_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerMouse::create();
    if (listener) {
        // Builds one callback per event type. The inner lambda copies both the listener pointer
        // and the type, because it outlives this helper and the native's own frame; a capture by
        // reference would dangle.
        auto forward = [listener](int type) {
            return [listener, type](engine::EventMouse* event) {
                ScriptingCore::getInstance()->handleMouseEvent(listener, type, event);
            };
        };
        // These numbers are the event types handleMouseEvent receives, so they must stay in step
        // with it. A scroll, for example, arrives as handleMouseEvent(listener, 4, event).
        listener->onMouseDown = forward(1);
        listener->onMouseUp = forward(2);
        listener->onMouseMove = forward(3);
        listener->onMouseScroll = forward(4);
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerKeyboard_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerKeyboard::create();
    if (listener) {
        // Press and release share one handler and differ only in the flag, true here and false for
        // release. The downcast of the event is unchecked: it relies on a keyboard listener being
        // dispatched keyboard events only, so these callbacks must not be called with another
        // kind.
        listener->onKeyPressed = [listener](engine::EventKeyboard::KeyCode code, engine::Event* event) {
            ScriptingCore::getInstance()->handleKeyboardEvent(listener, static_cast<int>(code), true,
                                                              static_cast<engine::EventKeyboard*>(event));
        };
        listener->onKeyReleased = [listener](engine::EventKeyboard::KeyCode code, engine::Event* event) {
            ScriptingCore::getInstance()->handleKeyboardEvent(listener, static_cast<int>(code), false,
                                                              static_cast<engine::EventKeyboard*>(event));
        };
    }
    return specificsReturnListener(cx, args, listener);
}

bool js_EventListenerFocus_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!specificsNoArguments(cx, argc))
        return false;
    auto* listener = engine::EventListenerFocus::create();
    if (listener) {
        // Both widgets are passed on in the order they arrive, the one losing focus first.
        listener->onFocusChanged = [listener](engine::ui::Widget* lose, engine::ui::Widget* get) {
            ScriptingCore::getInstance()->handleFocusEvent(listener, lose, get);
        };
    }
    return specificsReturnListener(cx, args, listener);
}

// ---- [COLLECTIONS] ------------------------------------------------------------------------------

bool js_forceGC(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Runs a full collection before returning, so script objects nothing roots can be gone by the
    // next line. Native code that reaches this through a script call must have rooted any object
    // pointer it still needs. Arguments are ignored, whatever their number.
    JS_GC(cx);
    args.rval().setUndefined();
    return true;
}
