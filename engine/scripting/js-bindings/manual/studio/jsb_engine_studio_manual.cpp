// The hand-written studio natives that the binding tables name (see the header), and
// register_all_engine_studio_manual.
#include "jsb_engine_studio_manual.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/LegacyDictionary.h"
#include "jsb_engine_studio_auto.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/Bone.h"
#include "studio/armature/ColliderDetector.h"
#include "studio/timeline/Frame.h"

// ---- [Armature callbacks] -----------------------------------------------------------------------

// Carries a script function (and its this-object) into the armature runtime: movement and frame
// events of an animation, and the completion of an asynchronous load. The owner is the script
// object of the animation or the data manager whose native made it; the base keeps the callback and
// the this-object alive while that object lives.
class JSArmatureWrapper : public JSCallbackWrapper {
public:
    explicit JSArmatureWrapper(JS::HandleValue owner) : JSCallbackWrapper(owner) {}

    // Runs inside the listener that setAnimationCallback installs for movement events. Script
    // receives (armature, type as its integer value, movement id).
    void movementEventCallback(studio::Armature* armature, studio::MovementEventType type,
                               const std::string& movementId);
    // Counterpart for frame events. Script receives (bone, event name, origin frame index, current
    // frame index), with both indexes passed on unchanged.
    void frameEventCallback(studio::Bone* bone, const std::string& eventName, int originFrameIndex,
                            int currentFrameIndex);
    // Reached through a schedule selector instead of a lambda, so the signature has to stay a
    // single float returning void. The cast in jsb_Animation_addArmatureFileInfoAsyncCallFunc
    // depends on it.
    void asyncLoadCallback(float fraction);

private:
    // Calls the callback with its this-object; an exception it leaves is reported, and the
    // engine goes on either way.
    void call(JSContext* cx, const JS::HandleValueArray& argv);
};

void JSArmatureWrapper::call(JSContext* cx, const JS::HandleValueArray& argv)
{
    // Callback, this-object and result are rooted because the call runs script, which can trigger
    // a garbage collection.
    JS::RootedValue callback(cx, getJSCallbackFunc());
    JS::RootedValue self(cx, getJSCallbackThis());
    // A target that is not an object (null when the script gave none, or a number) becomes a null
    // this-object; the function is still called.
    JS::RootedObject thisObj(cx, self.isObject() ? &self.toObject() : nullptr);
    JS::RootedValue rval(cx);
    // The script's return value is dropped. A call can also fail with nothing pending, when the
    // script is terminated instead of throwing, and then there is nothing to report. A callback
    // that is not callable fails here as well, at the event and not when it was set.
    if (!JS_CallFunctionValue(cx, thisObj, callback, argv, &rval) && JS_IsExceptionPending(cx))
        jsb_report_pending_exception(cx);
}

void JSArmatureWrapper::movementEventCallback(studio::Armature* armature, studio::MovementEventType type,
                                              const std::string& movementId)
{
    // The scope supplies the context for an event raised by the engine, where no native call is
    // there to pass one in. When it is not live the event is dropped.
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    JS::RootedValueArray<3> argv(cx);
    argv[0].set(jsb_object_to_jsval<studio::Armature>(cx, armature));
    // An undefined callback gets this far, because setAnimationCallback treats only null as a
    // request to clear. The event then ends here without a call.
    if (getJSCallbackFunc().isNullOrUndefined())
        return;
    argv[1].setInt32(static_cast<int32_t>(type));
    argv[2].set(std_string_to_jsval(cx, movementId));
    call(cx, argv);
}

void JSArmatureWrapper::frameEventCallback(studio::Bone* bone, const std::string& eventName,
                                           int originFrameIndex, int currentFrameIndex)
{
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    JS::RootedValueArray<4> argv(cx);
    argv[0].set(jsb_object_to_jsval<studio::Bone>(cx, bone));
    // Same rule as for movement events: a listener set with undefined stays installed but calls
    // nothing.
    if (getJSCallbackFunc().isNullOrUndefined())
        return;
    argv[1].set(std_string_to_jsval(cx, eventName));
    argv[2].setInt32(originFrameIndex);
    argv[3].setInt32(currentFrameIndex);
    call(cx, argv);
}

void JSArmatureWrapper::asyncLoadCallback(float fraction)
{
    // Tested before the scope is entered, so a load started without a callback function reports
    // its progress to nobody and needs no context.
    if (getJSCallbackFunc().isNullOrUndefined())
        return;
    JSBCallbackScope scope;
    if (!scope.live())
        return;
    JSContext* cx = scope.cx();
    JS::RootedValueArray<1> argv(cx);
    argv[0].setNumber(static_cast<double>(fraction));
    call(cx, argv);
}

namespace {

// A new autoreleased wrapper whose owner is the call's this-value, with the callback and this-object
// given (either may be undefined).
JSArmatureWrapper* newArmatureWrapper(JSContext* cx, const JS::CallArgs& args, JS::HandleValue callback,
                                      JS::HandleValue self)
{
    // Uses the non-throwing new, so exhausted memory comes back as null and the calling native can
    // turn it into a script exception.
    auto* wrapper = new (std::nothrow) JSArmatureWrapper(args.thisv());
    if (!wrapper)
        return nullptr;
    // From here the autorelease pool gives up the creating reference later, so a caller that needs
    // the wrapper beyond the current call must see that something else holds a reference.
    // setAnimationCallback does so with its RefPtr.
    wrapper->autorelease();
    (void)cx;
    wrapper->setJSCallbackFunc(callback);
    wrapper->setJSCallbackThis(self);
    return wrapper;
}

// The animation's user-object dictionary, made on first use.
engine::__Dictionary* userDictionary(studio::ArmatureAnimation* animation)
{
    // The cast gives null both when there is no user object and when it is of another type. In the
    // second case the new dictionary below takes that object's place.
    if (auto* dictionary = dynamic_cast<engine::__Dictionary*>(animation->getUserObject()))
        return dictionary;
    auto dictionary = engine::RefPtr<engine::__Dictionary>::adopt(new (std::nothrow) engine::__Dictionary());
    if (!dictionary)
        return nullptr;
    // The local RefPtr lets go on return, so the raw pointer handed back is borrowed: it is good
    // only while the animation keeps the dictionary as its user object.
    animation->setUserObject(dictionary);
    return dictionary;
}

// Selects which listener setAnimationCallback sets or clears, and under which dictionary key the
// wrapper is listed.
enum class AnimationEvent { movement, frame };

// setMovementEventCallFunc and setFrameEventCallFunc: (callback [, target]); a null callback
// clears the listener whatever follows it.
bool setAnimationCallback(JSContext* cx, unsigned argc, JS::Value* vp, AnimationEvent kind,
                          const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* animation = jsb_get_native_this<studio::ArmatureAnimation>(args);
    if (!animation)
        return jsb_fail_object(cx, __FILE__, __LINE__, native);
    // Has to come before the null test, which reads args[0].
    if (argc == 0)
        return jsb_fail_invalid_count(cx);
    if (args[0].isNull()) {
        if (kind == AnimationEvent::movement)
            animation->setMovementEventCallFunc(nullptr);
        else
            animation->setFrameEventCallFunc(nullptr);
        return true;
    }
    // Checked only once null is ruled out: (null, a, b) clears the listener and succeeds, while
    // (fn, a, b) is refused.
    if (argc > 2)
        return jsb_fail_invalid_count(cx);
    // Without a target, this is null for the callback; the animation's script object is not
    // substituted.
    JS::RootedValue self(cx, argc == 2 ? args[1] : JS::NullValue());
    JSArmatureWrapper* wrapper = newArmatureWrapper(cx, args, args[0], self);
    // One test covers both allocations, since a missing wrapper leaves the dictionary null too. If
    // only the dictionary fails, the wrapper is already autoreleased and needs no cleanup.
    engine::__Dictionary* dictionary = wrapper ? userDictionary(animation) : nullptr;
    if (!dictionary)
        return jsb_fail_alloc(cx, native);
    // The engine's listener holds its own reference to the wrapper: the user-object dictionary that
    // also lists it may be replaced while the animation still raises events.
    engine::RefPtr<JSArmatureWrapper> kept = wrapper;
    if (kind == AnimationEvent::movement) {
        // Movement and frame wrappers use separate keys, so setting one kind of listener leaves
        // the other's entry alone.
        dictionary->setObject(wrapper, "moveEvent");
        animation->setMovementEventCallFunc([kept](studio::Armature* armature, studio::MovementEventType type,
                                                   const std::string& movementId) {
            kept->movementEventCallback(armature, type, movementId);
        });
    } else {
        dictionary->setObject(wrapper, "frameEvent");
        animation->setFrameEventCallFunc(
            [kept](studio::Bone* bone, const std::string& eventName, int origin, int current) {
                kept->frameEventCallback(bone, eventName, origin, current);
            });
    }
    return true;
}

// A string argument of the asynchronous load, passed on as it converts (empty when it does not).
std::string pathOf(JSContext* cx, JS::HandleValue value)
{
    std::string path;
    if (!jsval_to_std_string(cx, value, &path)) {
        // A failed conversion is not an error for the load. The exception must be cleared, or it
        // would still be pending when the native returns true.
        JS_ClearPendingException(cx);
        path.clear();
    }
    return path;
}

} // namespace

bool js_engine_ArmatureAnimation_setMovementEventCallFunc(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // Passes its own __func__, so that a failure raised in the shared code carries this native's
    // name and not the helper's.
    return setAnimationCallback(cx, argc, vp, AnimationEvent::movement, __func__);
}

bool js_engine_ArmatureAnimation_setFrameEventCallFunc(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return setAnimationCallback(cx, argc, vp, AnimationEvent::frame, __func__);
}

bool jsb_Animation_addArmatureFileInfoAsyncCallFunc(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* manager = jsb_get_native_this<studio::ArmatureDataManager>(args);
    if (!manager)
        return JSB_FAIL_OBJECT(cx, __func__);
    // Two forms are accepted: (path, callback, target) and (path, path, path, callback, target).
    // The target cannot be left out, though it may be null.
    if (argc != 3 && argc != 5)
        return jsb_fail_invalid_count(cx);
    // Counted from the end because both forms finish with callback and target: indexes 1 and 2 for
    // three arguments, 3 and 4 for five.
    JS::RootedValue callback(cx, args[argc - 2]);
    JS::RootedValue self(cx, args[argc - 1]);
    JSArmatureWrapper* wrapper = newArmatureWrapper(cx, args, callback, self);
    if (!wrapper)
        return jsb_fail_alloc(cx, __func__);
    const engine::SEL_SCHEDULE selector = schedule_selector(JSArmatureWrapper::asyncLoadCallback);
    if (argc == 5)
        manager->addArmatureFileInfoAsync(pathOf(cx, args[0]), pathOf(cx, args[1]), pathOf(cx, args[2]),
                                          wrapper, selector);
    else
        manager->addArmatureFileInfoAsync(pathOf(cx, args[0]), wrapper, selector);
    return true;
}

// ---- [Collision bodies] -------------------------------------------------------------------------

bool js_engine_studio_ColliderBody_getCalculatedVertexList(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* body = jsb_get_native_this<studio::ColliderBody>(args);
    if (!body)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    // Starts empty and grows by one element per vertex, so its length always equals the number of
    // points stored.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return false;
    uint32_t index = 0;
    // Scripts can enumerate x and y and assign to them, but cannot delete them.
    constexpr unsigned attrs = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    for (const engine::Vec2& vertex : body->getCalculatedVertexList()) {
        JS::RootedObject point(cx, JS_NewPlainObject(cx));
        JS::RootedValue x(cx, JS::NumberValue(static_cast<double>(vertex.x)));
        JS::RootedValue y(cx, JS::NumberValue(static_cast<double>(vertex.y)));
        // The null test must come first, as the defines need a real object. The index advances
        // only when both coordinates are in place.
        if (!point || !JS_DefineProperty(cx, point, "x", x, attrs) ||
            !JS_DefineProperty(cx, point, "y", y, attrs) || !JS_SetElement(cx, array, index++, point)) {
            // Failure part way is not passed on: if the third of four points fails, the script
            // gets an array of two. Clearing the exception is what allows the native to return
            // true.
            JS_ClearPendingException(cx);
            break;
        }
    }
    args.rval().setObject(*array);
    return true;
}

// ---- [UI actions] -------------------------------------------------------------------------------

bool js_engine_studio_ActionManagerEx_initWithDictionaryEx(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* manager = jsb_get_native_this<studio::ActionManagerEx>(args);
    if (!manager)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 3)
        return jsb_fail_count(cx, __func__, argc, 3);
    std::string fileName;
    std::string json;
    // Both conversions are attempted and their results combined; the verdict waits until the third
    // argument has been examined.
    bool ok = jsval_to_std_string(cx, args[0], &fileName);
    ok &= jsval_to_std_string(cx, args[1], &json);
    // The document is local and is destroyed when this native returns, so the manager may use it
    // only during initWithDictionary.
    rapidjson::Document document;
    // A text that does not parse leaves the document as far as it got; the engine reads that.
    document.Parse<0>(json.c_str());
    engine::Ref* root = nullptr;
    // A null root counts as not an object and ends in the argument failure below, so scripts
    // cannot pass null for "no root".
    const JsbObjectArg rootState = args[2].isNull() ? JsbObjectArg::notObject : jsb_to_object(args[2], &root);
    // Tested ahead of the general check, so a script object without a native gets the object
    // failure even when a string argument is bad too.
    if (rootState == JsbObjectArg::noNative)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (!ok || rootState != JsbObjectArg::ok)
        return JSB_FAIL_ARGS(cx, __func__);
    manager->initWithDictionary(fileName.c_str(), document, root);
    args.rval().setUndefined();
    return true;
}

// ---- [Easing parameters] ------------------------------------------------------------------------

bool js_engine_studio_Frame_setEasingParams(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* frame = jsb_get_native_this<studio::timeline::Frame>(args);
    if (!frame)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    bool isArray = false;
    // Only real arrays pass: typed arrays and array-like objects such as {length: 2} are refused.
    // isObject comes first because toObject below requires it.
    if (!args[0].isObject() || !JS::IsArrayObject(cx, args[0], &isArray) || !isArray)
        return jsb_fail_silent(cx);
    JS::RootedObject array(cx, &args[0].toObject());
    uint32_t length = 0;
    if (!jsb_array_length(cx, array, &length))
        return JSB_FAIL_ARGS(cx, __func__);
    std::vector<float> params;
    params.reserve(length);
    // The length is read once, before any element. A hole reads as undefined and is stored as NaN,
    // the string "0.5" is stored as 0.5, and a symbol makes the call fail.
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        double number = 0;
        if (!JS_GetElement(cx, array, i, &element) || !JS::ToNumber(cx, element, &number))
            return JSB_FAIL_ARGS(cx, __func__);
        params.push_back(static_cast<float>(number));
    }
    // Reached only when every element has converted, so a failed call leaves the frame's
    // parameters as they were.
    frame->setEasingParams(params);
    args.rval().setUndefined();
    return true;
}

bool js_engine_studio_Frame_getEasingParams(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* frame = jsb_get_native_this<studio::timeline::Frame>(args);
    if (!frame)
        return JSB_FAIL_OBJECT(cx, __func__);
    if (argc != 0)
        return jsb_fail_count_unnamed(cx, argc, 0);
    const std::vector<float> params = frame->getEasingParams();
    // Created at its full length and then filled by index; no parameters give an empty array, not
    // null.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, params.size()));
    if (!array)
        return false;
    bool stored = true;
    for (size_t i = 0; i < params.size(); ++i) {
        // Widening is exact but shows the float's rounding: a parameter set from script as 0.1
        // reads back as 0.10000000149011612.
        JS::RootedValue value(cx, JS::NumberValue(static_cast<double>(params[i])));
        stored &= JS_SetElement(cx, array, static_cast<uint32_t>(i), value);
    }
    if (!stored)
        return JSB_FAIL_ARGS(cx, __func__);
    args.rval().setObject(*array);
    return true;
}

// ---- [Registration] -----------------------------------------------------------------------------

void register_all_engine_studio_manual(JSContext* cx, JS::HandleObject global)
{
    JS::RootedObject ns(cx);
    // Called for its effect alone: it makes sure ccs exists, and nothing is added to the namespace
    // here.
    jsb_bind_namespace(cx, global, "ccs", &ns);
}
