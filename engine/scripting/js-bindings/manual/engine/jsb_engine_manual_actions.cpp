// Hand-written natives of the action classes and the natives that hand script functions to the
// engine: sequences and spawns from argument lists or one array, the chaining forms of interval
// actions (repeat, repeatForever, _speed, easing), the callback action, the spline and Bezier
// actions whose points arrive as script arrays, and cc.RenderTexture.prototype.saveToFile.
//
// Chaining rebinds the script object in place: from then on it stands for the wrapping action.
// The wrapping action is treated like one a create native made: autoreleased, with its script
// object rooted until it goes, so it lives exactly while the engine or a script retain holds it.
//
// Sections: [HELPERS] [COMPOSITES] [CHAINING] [PATHS] [CALLBACKS]
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "engine_specifics.h"
#include "foundation/base/Utils.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_manual.h"
#include "scene/Node.h"
#include "scene/RenderTexture.h"
#include "scene/actions/ActionCatmullRom.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/js_manual_conversions.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/jsb_frame.h"
#include "scripting/js-bindings/manual/jsb_job_queue.h"
#include "scripting/js-bindings/manual/jsb_templates.h"

// ---- [HELPERS] ----------------------------------------------------------------------------------

namespace {

// A new script object for a new action, which takes the action's reference over (it autoreleases
// it). The action is released again when no script class is registered for it.
template <class T>
bool actionsReturnNew(JSContext* cx, const JS::CallArgs& args, engine::RefPtr<T> action, const char* rootName)
{
    JSObject* jsobj = jsb_ref_create_jsobject(cx, action, jsb_get_type_class(action.get()), rootName);
    if (!jsobj)
        return jsb_fail_invalid_object(cx);
    // The script object took the reference over.
    static_cast<void>(action.detach());
    args.rval().setObject(*jsobj);
    return true;
}

// The script object of this now stands for `wrapper`, a new action (count 1) that holds the
// action it stood for before.
bool actionsRebind(JSContext* cx, const JS::CallArgs& args, engine::Action* old, engine::Action* wrapper,
                   const char* rootName)
{
    JS::RootedObject self(cx, &args.thisv().toObject());
    js_proxy_t* proxy = jsb_ref_rebind(cx, self, jsb_get_js_proxy(self), old, wrapper, rootName);
    jsb_ref_init(cx, proxy, wrapper, rootName);
    args.rval().setObject(*self);
    return true;
}

// A block of points converted from a script array, freed with the holder.
struct ActionsPoints {
    engine::Vec2* points = nullptr;
    int count = 0;
    ~ActionsPoints() { delete[] points; }
    bool convert(JSContext* cx, JS::HandleValue value)
    {
        return !JS_IsExceptionPending(cx) && jsval_to_Vec2_array(cx, value, &points, &count);
    }
    engine::PointArray* toPointArray() const
    {
        engine::PointArray* array = engine::PointArray::create(count);
        if (array)
            for (int i = 0; i < count; ++i)
                array->addControlPoint(points[i]);
        return array;
    }
};

bool actionsNumber(JSContext* cx, JS::HandleValue value, double* out)
{
    return !JS_IsExceptionPending(cx) && JS::ToNumber(cx, value, out);
}

// The node callback of both callback-action natives. The values live in the wrapper's traced
// slots; a restart empties them, and the callback then does nothing.
void actionsCallNodeCallback(const engine::RefPtr<JSCallbackWrapper>& wrapper, engine::Node* sender)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx || !core->getGlobalObject())
        return;
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue callback(cx, wrapper->getJSCallbackFunc());
    if (callback.isNullOrUndefined())
        return;
    JS::RootedValueArray<2> callArgs(cx);
    JSObject* senderObject =
        sender ? jsb_ref_get_or_create_jsobject(cx, sender, jsb_get_type_class(sender), "engine::Node")
               : nullptr;
    if (senderObject)
        callArgs[0].setObject(*senderObject);
    else
        callArgs[0].setNull();
    callArgs[1].set(wrapper->getJSExtraData());
    if (callArgs[1].isUndefined())
        callArgs[1].setNull();
    JS::RootedValue thisValue(cx, wrapper->getJSCallbackThis());
    JS::RootedObject thisObject(cx, thisValue.isObject() ? &thisValue.toObject() : nullptr);
    JS::RootedValue ignored(cx);
    // The action manager is native code: what the function throws is reported here, as on every
    // other way into scripts, rather than left pending for whichever script runs next.
    if (!JS_CallFunctionValue(cx, thisObject, callback, callArgs, &ignored))
        jsb_report_pending_exception(cx);
    ScriptJobQueue::checkpoint(cx);
}

engine::RefPtr<JSCallbackWrapper> actionsMakeWrapper(const JS::CallArgs& args, JS::HandleValue owner)
{
    auto wrapper = engine::RefPtr<JSCallbackWrapper>::adopt(new (std::nothrow) JSCallbackWrapper(owner));
    if (!wrapper)
        return nullptr;
    wrapper->setJSCallbackFunc(args[0]);
    if (args.length() >= 2)
        wrapper->setJSCallbackThis(args[1]);
    if (args.length() >= 3)
        wrapper->setJSExtraData(args[2]);
    return wrapper;
}

} // namespace

// ---- [COMPOSITES] -------------------------------------------------------------------------------

namespace {

template <class T>
bool actionsComposite(JSContext* cx, uint32_t argc, JS::Value* vp, const char* rootName, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0)
        return jsb_fail_no_match_unnamed(cx);
    engine::Vector<engine::FiniteTimeAction*> actions;
    bool isArray = false;
    if (argc == 1 && args[0].isObject()) {
        JS::RootedObject first(cx, &args[0].toObject());
        if (!JS::IsArrayObject(cx, first, &isArray))
            return false;
    }
    if (isArray) {
        if (!jsval_to_ccvector(cx, args[0], &actions))
            return jsb_fail_processing(cx, __FILE__, __LINE__, native);
    } else {
        for (unsigned i = 0; i < argc; ++i) {
            auto* action = jsb_get_native<engine::FiniteTimeAction>(args[i]);
            if (!action)
                return jsb_fail_invalid_object(cx);
            actions.pushBack(action);
        }
    }
    auto composite = engine::RefPtr<T>::adopt(new (std::nothrow) T());
    if (!composite || !composite->init(actions))
        return jsb_fail_no_match_unnamed(cx);
    return actionsReturnNew(cx, args, std::move(composite), rootName);
}

} // namespace

bool js_engine_CCSequence_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsComposite<engine::Sequence>(cx, argc, vp, "engine::Sequence", __func__);
}

bool js_engine_CCSpawn_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsComposite<engine::Spawn>(cx, argc, vp, "engine::Spawn", __func__);
}

// ---- [CHAINING] ---------------------------------------------------------------------------------

bool js_engine_ActionInterval_repeat(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = jsb_get_native_this<engine::ActionInterval>(args);
    if (!action)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return jsb_fail_count(cx, __func__, argc, 1);
    double number = 0.0;
    if (!JS::ToNumber(cx, args[0], &number))
        return false;
    const int32_t times = engine::utils::clampToInt(number);
    if (times < 1)
        return jsb_fail_repeat_times(cx);
    auto repeat = engine::RefPtr<engine::Repeat>::adopt(new (std::nothrow) engine::Repeat());
    if (!repeat)
        return jsb_fail_out_of_memory(cx);
    // Refused only past the nesting cap (the engine logs why), as a composite's create is.
    if (!repeat->initWithAction(action, static_cast<unsigned int>(times)))
        return jsb_fail_no_match_unnamed(cx);
    return actionsRebind(cx, args, action, repeat.detach(), "engine::Repeat");
}

bool js_engine_ActionInterval_repeatForever(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = jsb_get_native_this<engine::ActionInterval>(args);
    if (!action)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 0)
        return jsb_fail_count(cx, __func__, argc, 0);
    auto forever = engine::RefPtr<engine::RepeatForever>::adopt(new (std::nothrow) engine::RepeatForever());
    if (!forever)
        return jsb_fail_out_of_memory(cx);
    if (!forever->initWithAction(action))
        return jsb_fail_no_match_unnamed(cx);
    return actionsRebind(cx, args, action, forever.detach(), "engine::RepeatForever");
}

bool js_engine_ActionInterval_speed(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = jsb_get_native_this<engine::ActionInterval>(args);
    if (!action)
        return JSB_FAIL_THIS(cx, __func__);
    if (argc != 1)
        return jsb_fail_count(cx, __func__, argc, 1);
    double factor = 0.0;
    if (!JS::ToNumber(cx, args[0], &factor))
        return false;
    if (factor < 0.0)
        return jsb_fail_negative_speed(cx);
    auto speed = engine::RefPtr<engine::Speed>::adopt(new (std::nothrow) engine::Speed());
    if (!speed)
        return jsb_fail_out_of_memory(cx);
    if (!speed->initWithAction(action, static_cast<float>(factor)))
        return jsb_fail_no_match_unnamed(cx);
    return actionsRebind(cx, args, action, speed.detach(), "engine::Speed");
}

namespace {

// Reads obj[name] as a number: NaN when absent; false when the read or the conversion throws
// (the exception is dropped: such a descriptor is only skipped).
bool actionsEaseNumber(JSContext* cx, JS::HandleObject obj, const char* name, double* out)
{
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, obj, name, &value) || !JS::ToNumber(cx, value, out)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return true;
}

} // namespace

bool js_engine_ActionInterval_easing(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = jsb_get_native_this<engine::ActionInterval>(args);
    if (!action)
        return JSB_FAIL_THIS(cx, __func__);
    engine::RefPtr<engine::ActionInterval> result;
    for (unsigned i = 0; i < argc; ++i) {
        if (!args[i].isObject())
            continue;
        JS::RootedObject descriptor(cx, &args[i].toObject());
        double tagNumber = 0.0;
        double param = 0.0;
        if (!actionsEaseNumber(cx, descriptor, "tag", &tagNumber) ||
            !actionsEaseNumber(cx, descriptor, "param", &param))
            continue;
        // The kinds are the lines of the ease table (auto/engine/actions_ease.py).
        if (!(tagNumber >= 0.0 && tagNumber < jsb_engine_ease_kinds) || tagNumber != std::floor(tagNumber))
            continue;
        const int tag = static_cast<int>(tagNumber);
        double params[4] = {param, 0.0, 0.0, 0.0};
        if (jsb_engine_ease_reads_bezier(tag) && (!actionsEaseNumber(cx, descriptor, "param2", &params[1]) ||
                                                  !actionsEaseNumber(cx, descriptor, "param3", &params[2]) ||
                                                  !actionsEaseNumber(cx, descriptor, "param4", &params[3])))
            continue;
        engine::RefPtr<engine::ActionInterval> ease = jsb_engine_make_ease(tag, action, params);
        if (!ease)
            return jsb_fail_ease_parameter(cx);
        // Only the last descriptor's ease is kept; each wraps the action this stood for.
        result = std::move(ease);
    }
    if (!result) {
        // Nothing to ease with: the object keeps standing for its action.
        args.rval().set(args.thisv());
        return true;
    }
    return actionsRebind(cx, args, action, result.detach(), "engine::EaseAction");
}

// ---- [PATHS] ------------------------------------------------------------------------------------

namespace {

// The first three points of a Bezier path: two control points and the end position.
engine::ccBezierConfig actionsBezierConfig(const ActionsPoints& points)
{
    engine::ccBezierConfig config;
    config.controlPoint_1 = points.points[0];
    config.controlPoint_2 = points.points[1];
    config.endPosition = points.points[2];
    return config;
}

template <class T> bool actionsBezierCreate(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 2)
        return jsb_fail_count_unnamed(cx, argc, 2);
    double duration = 0.0;
    if (!JS::ToNumber(cx, args[0], &duration))
        return false;
    ActionsPoints points;
    if (!points.convert(cx, args[1]) || points.count < 3)
        return jsb_fail_processing(cx, __FILE__, __LINE__, native);
    auto action = engine::RefPtr<T>::adopt(new (std::nothrow) T());
    if (!action)
        return jsb_fail_out_of_memory(cx);
    action->initWithDuration(static_cast<float>(duration), actionsBezierConfig(points));
    const char* rootName = typeid(*action).name();
    return actionsReturnNew(cx, args, std::move(action), rootName);
}

template <class T> bool actionsBezierInit(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    const char* native = "js_engine_Bezier_initWithDuration";
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* action = jsb_get_native_this<T>(args);
    if (!action)
        return JSB_FAIL_THIS(cx, native);
    if (argc != 2)
        return jsb_fail_count(cx, "js_engine_BezierTo_initWithDuration", argc, 2);
    double duration = 0.0;
    ActionsPoints points;
    bool ok = actionsNumber(cx, args[0], &duration);
    ok &= points.convert(cx, args[1]);
    if (!ok || points.count < 3)
        return JSB_FAIL_ARGS(cx, native);
    args.rval().setBoolean(
        action->initWithDuration(static_cast<float>(duration), actionsBezierConfig(points)));
    return true;
}

// The arguments of the spline natives: (duration, points) and, for the cardinal splines, a
// tension; Catmull-Rom splines are cardinal splines of tension 0.5. All are converted before any
// is judged.
struct ActionsSpline {
    double duration = 0.0;
    double tension = 0.5;
    ActionsPoints points;

    static unsigned count(bool withTension) { return withTension ? 3 : 2; }
    bool convert(JSContext* cx, const JS::CallArgs& args, bool withTension)
    {
        bool ok = actionsNumber(cx, args[0], &duration);
        ok &= points.convert(cx, args[1]);
        if (withTension)
            ok &= actionsNumber(cx, args[2], &tension);
        return ok;
    }
};

// cc.CardinalSplineBy/To.create and cc.CatmullRomBy/To.create.
template <class T, bool WithTension>
bool actionsSplineCreate(JSContext* cx, uint32_t argc, JS::Value* vp, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const unsigned needed = ActionsSpline::count(WithTension);
    if (argc != needed)
        return jsb_fail_count_unnamed(cx, argc, needed);
    ActionsSpline spline;
    if (!spline.convert(cx, args, WithTension))
        return jsb_fail_processing(cx, __FILE__, __LINE__, native);
    engine::PointArray* pointArray = spline.points.toPointArray();
    auto action = engine::RefPtr<T>::adopt(new (std::nothrow) T());
    if (!action || !pointArray)
        return jsb_fail_out_of_memory(cx);
    if constexpr (WithTension)
        action->initWithDuration(static_cast<float>(spline.duration), pointArray,
                                 static_cast<float>(spline.tension));
    else
        action->initWithDuration(static_cast<float>(spline.duration), pointArray);
    const char* rootName = typeid(*action).name();
    return actionsReturnNew(cx, args, std::move(action), rootName);
}

// The initWithDuration natives of the cardinal and Catmull-Rom splines; `function` is the native's
// own name for the log, `native` the name its messages begin with.
bool actionsSplineInit(JSContext* cx, uint32_t argc, JS::Value* vp, bool withTension, const char* function,
                       const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* action = jsb_get_native_this<engine::CardinalSplineTo>(args);
    if (!action)
        return jsb_fail_this_of(cx, __FILE__, __LINE__, function, native);
    if (argc != ActionsSpline::count(withTension))
        return jsb_fail_count(cx, native, argc, ActionsSpline::count(withTension));
    ActionsSpline spline;
    if (!spline.convert(cx, args, withTension))
        return jsb_fail_args_of(cx, __FILE__, __LINE__, function, native);
    engine::PointArray* pointArray = spline.points.toPointArray();
    if (!pointArray)
        return jsb_fail_out_of_memory(cx);
    args.rval().setBoolean(action->initWithDuration(static_cast<float>(spline.duration), pointArray,
                                                    static_cast<float>(spline.tension)));
    return true;
}

} // namespace

bool js_BezierBy_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsBezierCreate<engine::BezierBy>(cx, argc, vp, "js_BezierActions_create");
}

bool js_BezierTo_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsBezierCreate<engine::BezierTo>(cx, argc, vp, "js_BezierActions_create");
}

bool js_BezierBy_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsBezierInit<engine::BezierBy>(cx, argc, vp);
}

bool js_BezierTo_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsBezierInit<engine::BezierTo>(cx, argc, vp);
}

bool js_CardinalSplineBy_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsSplineCreate<engine::CardinalSplineBy, true>(cx, argc, vp,
                                                               "js_CardinalSplineActions_create");
}

bool js_CardinalSplineTo_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsSplineCreate<engine::CardinalSplineTo, true>(cx, argc, vp,
                                                               "js_CardinalSplineActions_create");
}

bool js_engine_CardinalSplineTo_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsSplineInit(cx, argc, vp, true, __func__, __func__);
}

bool js_CatmullRomBy_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsSplineCreate<engine::CatmullRomBy, false>(cx, argc, vp, "js_CatmullRomActions_create");
}

bool js_CatmullRomTo_create(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return actionsSplineCreate<engine::CatmullRomTo, false>(cx, argc, vp, "js_CatmullRomActions_create");
}

bool js_CatmullRomActions_initWithDuration(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // One native for both Catmull-Rom classes: each is a cardinal spline of tension 0.5.
    return actionsSplineInit(cx, argc, vp, false, __func__, "js_engine_CatmullRom_initWithDuration");
}

// ---- [CALLBACKS] --------------------------------------------------------------------------------

bool js_engine_CallFunc_initWithFunction(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3)
        return jsb_fail_invalid_count(cx);
    auto* action = jsb_get_native_this<engine::CallFuncN>(args);
    if (!action)
        return JSB_FAIL_LOGGED(cx, jsb_fail_object);
    engine::RefPtr<JSCallbackWrapper> wrapper = actionsMakeWrapper(args, args.thisv());
    if (!wrapper)
        return jsb_fail_out_of_memory(cx);
    action->initWithFunction([wrapper](engine::Node* sender) { actionsCallNodeCallback(wrapper, sender); });
    args.rval().setUndefined();
    return true;
}

bool js_callFunc(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3)
        return jsb_fail_invalid_count_of(cx, "js_callFunc");
    auto made = engine::RefPtr<engine::CallFuncN>::adopt(new (std::nothrow) engine::CallFuncN());
    if (!made)
        return jsb_fail_out_of_memory(cx);
    JS::RootedObject jsobj(
        cx, jsb_ref_create_jsobject(cx, made, jsb_get_type_class(made.get()), "engine::CallFuncN"));
    if (!jsobj)
        return jsb_fail_invalid_object(cx);
    // The script object took the action's reference over (it autoreleases it).
    engine::CallFuncN* action = made.detach();
    JS::RootedValue owner(cx, JS::ObjectValue(*jsobj));
    engine::RefPtr<JSCallbackWrapper> wrapper = actionsMakeWrapper(args, owner);
    if (!wrapper)
        return jsb_fail_out_of_memory(cx);
    // The sender is the node the action runs on, which is also its target: the callback holds no
    // pointer to the action itself, which a clone of the action would outlive.
    if (action->initWithFunction(
            [wrapper](engine::Node* sender) { actionsCallNodeCallback(wrapper, sender); }))
        args.rval().setObject(*jsobj);
    return true;
}

bool js_engine_RenderTexture_saveToFile(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = jsb_get_native_this<engine::RenderTexture>(args);
    if (!texture)
        return JSB_FAIL_THIS(cx, __func__);

    auto makeCallback = [cx, &args](JS::HandleValue function) -> engine::RenderTexture::SaveCallback {
        JS::RootedObject self(cx, &args.thisv().toObject());
        auto wrapper = std::make_shared<JSFunctionWrapper>(cx, self, function, args.thisv());
        return [wrapper](engine::RenderTexture* rendered, const std::string& path) {
            ScriptingCore* core = ScriptingCore::getInstance();
            JSContext* context = core->getGlobalContext();
            if (!context || !core->getGlobalObject())
                return;
            JSAutoRealm realm(context, core->getGlobalObject());
            JS::RootedValueArray<2> callArgs(context);
            JSObject* renderedObject =
                rendered ? js_get_or_create_jsobject<engine::RenderTexture>(context, rendered) : nullptr;
            if (renderedObject)
                callArgs[0].setObject(*renderedObject);
            else
                callArgs[0].setNull();
            callArgs[1].set(std_string_to_jsval(context, path));
            JS::RootedValue ignored(context);
            if (!wrapper->invoke(callArgs, &ignored))
                jsb_report_pending_exception(context);
        };
    };

    using Format = engine::RenderTexture::SaveFormat;
    std::string name;
    int32_t format = 0;
    // The forms with a format come first: a second argument that converts to a number is one.
    if (argc >= 2 && argc <= 4 && jsval_to_std_string(cx, args[0], &name) &&
        jsval_to_int32(cx, args[1], &format)) {
        const bool rgba = argc >= 3 ? JS::ToBoolean(args[2]) : true;
        engine::RenderTexture::SaveCallback callback = argc == 4 ? makeCallback(args[3]) : nullptr;
        args.rval().setBoolean(texture->saveToFile(name, static_cast<Format>(format), rgba, callback));
        return true;
    }
    JS_ClearPendingException(cx);
    if (argc >= 1 && argc <= 3 && jsval_to_std_string(cx, args[0], &name)) {
        const bool rgba = argc >= 2 ? JS::ToBoolean(args[1]) : true;
        engine::RenderTexture::SaveCallback callback = argc == 3 ? makeCallback(args[2]) : nullptr;
        args.rval().setBoolean(texture->saveToFile(name, rgba, callback));
        return true;
    }
    JS_ClearPendingException(cx);
    return jsb_fail_no_match(cx, __func__);
}
