// The frame of the generated natives: failure reports, construction, callbacks, registration
// (see jsb_bind_frame.h).
#include "jsb_bind_frame.h"
#include "jsb_lookups.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <js/JSON.h>

#include "jsb_job_queue.h"
#include "jsb_name_keys.h"

// ---- [Failures] ---------------------------------------------------------------------------------

bool refusing_constructor(JSContext* cx, unsigned, JS::Value*)
{
    return jsb_fail_silent(cx);
}

// ---- [Record fields] ----------------------------------------------------------------------------

JS::Value jsb_points_to_jsval(JSContext* cx, const std::vector<engine::Vec2>& points)
{
    // The array starts empty and grows by one per stored point, so if the third of five points
    // fails, the script gets an array of length 2 rather than five slots with holes.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (!array)
        return JS::NullValue();
    uint32_t index = 0;
    for (const engine::Vec2& point : points) {
        JS::RootedValue element(cx, Vec2_to_jsval(cx, point));
        // The null test comes first, so a point that could not be converted neither advances index
        // nor reaches the array. The pending exception is cleared because the caller gets a
        // shorter array, not a failure.
        if (element.isNull() || !JS_SetElement(cx, array, index++, element)) {
            JS_ClearPendingException(cx);
            break;
        }
    }
    return JS::ObjectValue(*array);
}

bool jsb_points_from_jsval(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec2>* points)
{
    bool isArray = false;
    if (!value.isObject() || !JS::IsArrayObject(cx, value, &isArray) || !isArray)
        return false;
    JS::RootedObject array(cx, &value.toObject());
    uint32_t length = 0;
    if (!jsb_array_length(cx, array, &length))
        return false;
    // Skipped elements leave no gap: [{x:1,y:2}, "a", {x:3,y:4}] gives two points, the second of
    // which was at index 2. The caller's vector is replaced only at the end, so each early return
    // leaves it as it was.
    std::vector<engine::Vec2> collected;
    collected.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        engine::Vec2 point;
        if (JS_GetElement(cx, array, i, &element) && jsval_to_Vec2(cx, element, &point))
            collected.push_back(point);
        else
            JS_ClearPendingException(cx);
    }
    *points = std::move(collected);
    return true;
}

// ---- [Construction] -----------------------------------------------------------------------------

bool jsb_read_ctor_hook(JSContext* cx, JS::HandleObject jsobj, JS::MutableHandleValue ctor)
{
    // Looked up once, by a kept key: every script object made with new comes through here.
    JS::RootedId key(cx);
    // False means an exception from making the key or from a throwing getter; an object without a
    // `_ctor` succeeds and leaves ctor undefined.
    return jsb_literal_name_key(cx, "_ctor", &key) && jsb_get_property_kept(cx, jsobj, key, ctor);
}

// Only undefined counts as having no hook. A `_ctor` that is null or a number still goes to the
// call, which fails with an exception pending, and the native's `new` fails with it.
bool jsb_run_ctor_hook(JSContext* cx, JS::HandleObject jsobj, JS::HandleValue ctor, const JS::CallArgs& args)
{
    // None, or one that is undefined: nothing is called.
    if (ctor.isUndefined())
        return true;
    JS::RootedValue ignored(cx);
    return JS_CallFunctionValue(cx, jsobj, ctor, args, &ignored);
}

bool jsb_call_ctor_hook(JSContext* cx, JS::HandleObject jsobj, const JS::CallArgs& args)
{
    JS::RootedValue ctor(cx);
    return jsb_read_ctor_hook(cx, jsobj, &ctor) && jsb_run_ctor_hook(cx, jsobj, ctor, args);
}

// ---- [Callbacks] --------------------------------------------------------------------------------

std::shared_ptr<JSFunctionWrapper> jsb_make_callback(JSContext* cx, const JS::CallArgs& args,
                                                     JS::HandleValue function)
{
    // Tested before anything is allocated, so a caller can pass an optional callback argument
    // straight in and check the result for null.
    if (JS_TypeOfValue(cx, function) != JSTYPE_FUNCTION)
        return nullptr;
    // A native called without an object as its this value gives the wrapper a null this object,
    // while owner takes the this value as it is.
    JS::RootedObject jsthis(cx, args.thisv().isObject() ? &args.thisv().toObject() : nullptr);
    JS::RootedValue owner(cx, args.thisv());
    return std::make_shared<JSFunctionWrapper>(cx, jsthis, function, owner);
}

JSBCallbackScope::JSBCallbackScope()
{
    ScriptingCore* core = ScriptingCore::getInstance();
    if (!core)
        return;
    JSContext* cx = core->getGlobalContext();
    JS::HandleObject global = core->getGlobalObject();
    // Returning here leaves _cx null: live() is then false and the destructor runs no jobs.
    if (!cx || !global)
        return;
    // Set together with the realm, so a scope that is live() has also entered the global's realm.
    _cx = cx;
    _realm.emplace(cx, global);
}

JSBCallbackScope::~JSBCallbackScope()
{
    // The callback may itself have restarted the runtime, so the context is compared again before
    // its jobs are run. Members are destroyed after this body, so the jobs still run inside
    // _realm.
    if (_cx && ScriptingCore::getInstance()->getGlobalContext() == _cx)
        ScriptJobQueue::checkpoint(_cx);
}

bool JSBCallbackScope::invoke(JSFunctionWrapper& function, const JS::HandleValueArray& argv,
                              JS::MutableHandleValue rval)
{
    // A call can fail without leaving an exception, when the script was ended uncatchably; then
    // there is nothing to report, but the caller still gets false.
    const bool ok = function.invoke(argv, rval);
    if (!ok && JS_IsExceptionPending(_cx))
        jsb_report_pending_exception(_cx);
    return ok;
}

// ---- [Registration] -----------------------------------------------------------------------------

unsigned jsb_own_form_keeps = 1;

namespace {

// Points at the globals of one bound class, which live elsewhere: the list owns neither the record
// nor the prototype, it only knows where to trace and what to reset.
struct JsbBoundGlobals {
    JSClass** jsclass;
    JS::Heap<JSObject*>* proto;
};

std::vector<JsbBoundGlobals>& jsbBindGlobals()
{
    static std::vector<JsbBoundGlobals> globals;
    return globals;
}

// The context that jsbBindTrace is registered in; null before the first registration and again
// after the cleanup. The lists here belong to this context only.
JSContext* s_jsbBindTracedContext = nullptr;
// The function jsb_script_half.js gives, which every module's script half is handed to.
JS::Heap<JSObject*> s_jsbScriptHalf;

// A prototype whose objects' root _ctor runs the boot script's form that the class's constructor
// native does itself (the script half's keep).
struct JsbOwnFormCtor {
    // The key of the list: bindFrameKeep erases an older entry before adding one, so a prototype
    // has one entry at most.
    JS::Heap<JSObject*> proto;
    JS::Heap<JSObject*> ctor;
};

std::vector<JsbOwnFormCtor>& jsbOwnFormCtors()
{
    static std::vector<JsbOwnFormCtor> ctors;
    return ctors;
}

void jsbBindTrace(JSTracer* trc, void*)
{
    // Tracing the global itself, not a copy, keeps the prototype alive and lets a moving
    // collection write the new address into it.
    for (const JsbBoundGlobals& entry : jsbBindGlobals())
        JS::TraceEdge(trc, entry.proto, "jsb prototype global");
    JS::TraceEdge(trc, &s_jsbScriptHalf, "jsb script half");
    for (JsbOwnFormCtor& entry : jsbOwnFormCtors()) {
        JS::TraceEdge(trc, &entry.proto, "jsb own form prototype");
        JS::TraceEdge(trc, &entry.ctor, "jsb own form ctor");
    }
}

// Runs while the context still exists: the globals must not outlive it, and the tracer goes with
// them. The class records themselves are the type registry's to free.
void jsbBindCleanup()
{
    // The globals are reset through the list, so this has to come before the list is cleared.
    for (const JsbBoundGlobals& entry : jsbBindGlobals()) {
        *entry.proto = nullptr;
        *entry.jsclass = nullptr;
    }
    jsbBindGlobals().clear();
    s_jsbScriptHalf = nullptr;
    jsbOwnFormCtors().clear();
    // A JsbOwnForm remembers a `_ctor` by its bare address together with this count. Raising it
    // makes each remembered answer stale, so an address reused in a later context cannot match.
    ++jsb_own_form_keeps;
    if (s_jsbBindTracedContext)
        JS_RemoveExtraGCRootsTracer(s_jsbBindTracedContext, jsbBindTrace, nullptr);
    // With null here the next registration goes through jsbBindTraceIn in full, even if a new
    // context happens to get the old one's address.
    s_jsbBindTracedContext = nullptr;
}

// What the registration keeps is traced in the context registering now.
void jsbBindTraceIn(JSContext* cx)
{
    // The usual case: all modules after the first register in the same context and keep what the
    // earlier ones entered.
    if (s_jsbBindTracedContext == cx)
        return;
    // Static, so the step is added once for the process and not again for each new context.
    static bool cleanupAdded = false;
    if (!cleanupAdded) {
        jsb_add_cleanup_step(jsbBindCleanup);
        cleanupAdded = true;
    }
    // Reached with a context still noted when another one registers before the cleanup ran. The
    // lists hold objects of the old context, so they are emptied before the tracer is added to the
    // new one.
    if (s_jsbBindTracedContext)
        JS_RemoveExtraGCRootsTracer(s_jsbBindTracedContext, jsbBindTrace, nullptr);
    jsbBindGlobals().clear();
    s_jsbScriptHalf = nullptr;
    jsbOwnFormCtors().clear();
    ++jsb_own_form_keeps;
    JS_AddExtraGCRootsTracer(cx, jsbBindTrace, nullptr);
    s_jsbBindTracedContext = cx;
}

} // namespace

JSClass* jsb_bind_class(const char* scriptName, const JSClassOps* finalizingOps)
{
    JSClass* jsclass = jsb_alloc_bound_class(scriptName);
    if (!jsclass)
        return nullptr;
    jsclass->flags = JSCLASS_HAS_RESERVED_SLOTS(2);
    if (finalizingOps) {
        jsclass->cOps = finalizingOps;
        // A class with a finalize hook has to say where it runs; in the foreground the hook
        // deletes engine objects on the script's own thread rather than on a collector's helper
        // thread.
        jsclass->flags |= JSCLASS_FOREGROUND_FINALIZE;
    }
    return jsclass;
}

void jsb_bind_prototype(JSContext* cx, JSClass** classGlobal, JSClass* jsclass,
                        JS::Heap<JSObject*>* protoGlobal, JS::HandleObject proto, const char* className,
                        bool isRef)
{
    // Has to come first: on a change of context it empties the list that the entry below is added
    // to.
    jsbBindTraceIn(cx);
    bool known = false;
    // A class registered again with the same global updates the global but gets no second entry;
    // the address of the global decides, not the class record.
    for (const JsbBoundGlobals& entry : jsbBindGlobals())
        known = known || entry.proto == protoGlobal;
    if (!known)
        jsbBindGlobals().push_back({classGlobal, protoGlobal});
    *classGlobal = jsclass;
    *protoGlobal = proto;
    // The globals are already set and listed at this point, so a class without marks is still
    // traced and reset.
    if (!proto || !className)
        return;

    JS::RootedValue value(cx, std_string_to_jsval(cx, className));
    JS_SetProperty(cx, proto, "_className", value);
    value.setBoolean(true);
    JS_SetProperty(cx, proto, "__nativeObj", value);
    value.setBoolean(isRef);
    JS_SetProperty(cx, proto, "__is_ref", value);
}

void jsb_bind_extend(JSContext* cx, JS::HandleObject ns, const char* nsName, const char* scriptName)
{
    std::string source = "(function () { ";
    // Every module's classes subclass through the one cc.Class of the preparation script; without
    // one (the runtime has named the script once) the class goes without.
    source.append("if (typeof cc === 'object' && cc && cc.Class && typeof cc.Class.extend === 'function') ");
    // For "cc" and "Sprite" this appends cc.Sprite.extend = cc.Class.extend, the one statement the
    // condition before it guards.
    source.append(nsName).append(".").append(scriptName).append(".extend = cc.Class.extend; })()");
    JS::RootedValue ignored(cx);
    js_evaluate_snippet(cx, ns, source.c_str(), &ignored);
}

namespace {

// A script value as a log line names it, without running script code: strings quoted and cut,
// numbers and the constants as written, bound objects by their class, others by their kind.
std::string bindFrameDescribe(JSContext* cx, JS::HandleValue value)
{
    constexpr size_t kShown = 64;
    if (value.isString()) {
        JS::RootedString str(cx, value.toString());
        const size_t length = JS_GetStringLength(str);
        // Cut before it is encoded, so a huge string costs no more than its first 64 units: one of
        // 100 units is shown as those 64 and then three dots inside the quotes.
        if (length > kShown)
            str = JS_NewDependentString(cx, str, 0, kShown);
        JS::UniqueChars bytes = str ? JS_EncodeStringToUTF8(cx, str) : nullptr;
        if (!bytes) {
            JS_ClearPendingException(cx);
            return "a string";
        }
        std::string text = bytes.get();
        for (char& c : text) {
            // Control characters such as a line break would split the log line. The cast matters:
            // where char is signed, the bytes of non-ASCII UTF-8 are negative and would be
            // replaced too.
            if (static_cast<unsigned char>(c) < 0x20)
                c = '?';
        }
        return "\"" + text + (length > kShown ? "...\"" : "\"");
    }
    // Converting these primitives calls no toString or valueOf of a script. Symbols are kept out,
    // since converting one to a string throws.
    if (value.isNumber() || value.isBoolean() || value.isNullOrUndefined()) {
        JS::RootedString str(cx, JS::ToString(cx, value));
        JS::UniqueChars bytes = str ? JS_EncodeStringToUTF8(cx, str) : nullptr;
        if (!bytes) {
            JS_ClearPendingException(cx);
            return "a number";
        }
        return bytes.get();
    }
    if (value.isObject()) {
        JS::RootedObject object(cx, &value.toObject());
        // Only an object that still has its engine object is named by its class; one that waits
        // for it or has lost it falls through to the plain kinds.
        js_proxy_t* proxy = jsb_get_js_proxy(object);
        if (proxy && proxy->ptr)
            return std::string("a ") + JS::GetClass(object)->name;
        return JS_ObjectIsFunction(object) ? "a function" : "an object";
    }
    return value.isSymbol() ? "a symbol" : "a big integer";
}

// The arguments new was given (an arguments object), as the log line of a create that made nothing
// names them: the first eight, then "...".
std::string bindFrameDescribeArguments(JSContext* cx, JS::HandleValue given)
{
    constexpr uint32_t kShown = 8;
    if (!given.isObject())
        return std::string();
    JS::RootedObject list(cx, &given.toObject());
    JS::RootedValue lengthValue(cx);
    uint32_t length = 0;
    // A script can overwrite the length of an arguments object, so anything but a non-negative
    // int32 is not trusted, and the line shows only dots.
    if (!JS_GetProperty(cx, list, "length", &lengthValue) || !lengthValue.isInt32() ||
        lengthValue.toInt32() < 0) {
        JS_ClearPendingException(cx);
        return "...";
    }
    length = static_cast<uint32_t>(lengthValue.toInt32());
    std::string text;
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length && i < kShown; ++i) {
        // An element whose read threw is shown as undefined, so that describing the arguments
        // never adds an error of its own.
        if (!JS_GetElement(cx, list, i, &element)) {
            JS_ClearPendingException(cx);
            element.setUndefined();
        }
        text += (i ? ", " : "") + bindFrameDescribe(cx, element);
    }
    if (length > kShown)
        text += ", ...";
    return text;
}

bool bindFrameAdopt(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (argc != 4 || !args[0].isObject() || !args[2].isString())
        return jsb_fail_invalid_object(cx);
    JS::RootedObject self(cx, &args[0].toObject());
    // The object is either bound to a reference-counted engine object or still waiting for one; in
    // any other state the call fails.
    js_proxy_t* selfProxy = jsb_get_js_proxy(self);
    // An object of new that waits for its engine object takes the create's as its first.
    const bool waiting = !selfProxy && jsb_is_pending_object(self);
    if (!waiting && (!selfProxy || !selfProxy->ptr || !selfProxy->isRef))
        return jsb_fail_invalid_object(cx);
    // A waiting object goes on waiting here: jsb_construct_deferred gives it T's engine object
    // once `_ctor` has returned.
    if (!args[1].isObject()) {
        // The object of new stays as the engine's constructor made it; the game goes on.
        std::string className;
        jsval_to_std_string(cx, args[2], &className);
        jsb_log_nothing_created(className.c_str(), bindFrameDescribeArguments(cx, args[3]).c_str());
        return true;
    }
    JS::RootedObject made(cx, &args[1].toObject());
    js_proxy_t* madeProxy = jsb_get_js_proxy(made);
    // The isRef test is what makes the cast to engine::Ref below valid, as ptr carries no type of
    // its own.
    if (!madeProxy || !madeProxy->ptr || !madeProxy->isRef)
        return jsb_fail_invalid_object(cx);
    // The create answered with the object itself. Going on would remove the very record that is to
    // be kept.
    if (madeProxy == selfProxy)
        return true;
    // Taken out before the record is removed, since the record must not be read afterwards. The
    // removal in turn comes before the new binding, so that the engine object never has two
    // records.
    auto* ref = static_cast<engine::Ref*>(madeProxy->ptr);
    // The create's script object is dropped unused; its rooted record goes with it.
    jsb_unroot_proxy(madeProxy);
    jsb_remove_proxy(madeProxy);
    if (waiting) {
        jsb_root_proxy(jsb_new_proxy(ref, self));
        return true;
    }
    // The object already stands for an engine object, so its record is moved from the old one to
    // the new one instead of a fresh record being made.
    auto* old = static_cast<engine::Ref*>(selfProxy->ptr);
    jsb_root_proxy(jsb_ref_rebind(cx, self, selfProxy, old, ref, "adopted"));
    return true;
}

// keep(prototype, ctor): from now on ctor, found by an object of the prototype, runs the form its
// constructor native does; keep(prototype, null): no _ctor does.
bool bindFrameKeep(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (argc != 2 || !args[0].isObject() || !(args[1].isObject() || args[1].isNull()))
        return jsb_fail_invalid_object(cx);
    // A raw pointer is enough: nothing between here and its storing in the list allocates a script
    // object, so no collection can move it.
    JSObject* proto = &args[0].toObject();
    std::vector<JsbOwnFormCtor>& ctors = jsbOwnFormCtors();
    for (auto it = ctors.begin(); it != ctors.end(); ++it) {
        if (it->proto.get() == proto) {
            ctors.erase(it);
            break;
        }
    }
    // Raised for a null ctor as well, since dropping an entry changes the answer just as adding
    // one does.
    ++jsb_own_form_keeps;
    if (args[1].isObject()) {
        ctors.emplace_back();
        ctors.back().proto = proto;
        ctors.back().ctor = &args[1].toObject();
    }
    return true;
}

} // namespace

// Answers where the inline check could not: it finds or makes the kept entry for the object's
// shape, checks each function of the set anew, and remembers a `_ctor` that runs the form so that
// the next object passes the inline check.
bool jsb_own_form_told_slow(const JsbOwnForm& form, JSObject* obj, JSObject* proto, bool* runs,
                            JsbOwnFormTold* told)
{
    JsbFunctionSet& set = *form.set;
    const auto* object = reinterpret_cast<const JS::shadow::Object*>(obj);
    const JsbKeptSet* entry = jsb_kept_set_last(set, object);
    // When the last entry does not fit, the look-up by shape may supply one, and the last entry is
    // then asked for again. False sends the caller to read `_ctor` itself.
    if (!entry && (!jsb_kept_set_find(set, object->shape) || !(entry = jsb_kept_set_last(set, object))))
        return false;
    // A single member without a depth makes the whole set untold, because the bits below could not
    // speak for it.
    for (uint32_t i = 0; i < set.count; ++i)
        if (!entry->members[i].depth)
            return false;
    // Only looked at: nothing here runs a script or collects.
    uint32_t bits = 0;
    // Starts at 1 because member 0 is `_ctor`, which has no native. With a count of 3 and both
    // others found native, bits becomes 2 + 4 = 6.
    for (uint32_t i = 1; i < set.count; ++i) {
        JsbKeptMember& member = const_cast<JsbKeptSet*>(entry)->members[i];
        JsbKeptFunction what = member.kind;
        // The slot may hold another function than the one the kind was learned for, so the kind is
        // then learned again from the present value.
        if (!jsb_kept_member_holds_function(member, object))
            what = jsb_kept_set_learn(set, member, i, jsb_kept_member_value(member, object));
        if (what == JsbKeptFunction::kNative)
            bits |= 1u << i;
    }
    const JS::Value ctor = jsb_kept_member_value(entry->members[0], object);
    *runs = jsb_ctor_runs_own_form(proto, ctor);
    // told->entry stays null on this path, which makes jsb_own_form_native answer from these bits.
    told->natives = bits;
    // A tenured function moves or goes only in a major collection, which raises the epoch.
    if (*runs && !js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(&ctor.toObject()))) {
        // Kept as bare addresses that nothing traces, valid only while the epoch, the keeps count
        // and the context generation stored with them stay the same. A negative answer is not
        // stored and is worked out each time.
        form.ranCtor = &ctor.toObject();
        form.ranProto = proto;
        form.ranEpoch = jsb_kept_sets_epoch;
        form.ranKeeps = jsb_own_form_keeps;
        form.ranGeneration = jsb_context_generation();
    }
    return true;
}

bool jsb_ctor_runs_own_form(JSObject* proto, const JS::Value& ctor)
{
    if (!ctor.isObject())
        return false;
    // Only compared: no read barrier is needed for an object nothing reads through.
    for (const JsbOwnFormCtor& entry : jsbOwnFormCtors()) {
        // One entry per prototype, so the first match settles it: another `_ctor`, such as one a
        // script put in its place, does not run the form.
        if (entry.proto.unbarrieredGet() == proto)
            return entry.ctor.unbarrieredGet() == &ctor.toObject();
    }
    return false;
}

// The fixed code of the script half, engine/scripting/script/jsb_script_half.js, built in.
extern const char kJsbScriptHalfSource[];

void jsb_bind_script_half(JSContext* cx, JS::HandleObject global, const char* data)
{
    jsbBindTraceIn(cx);
    JSAutoRealm realm(cx, global);
    // Filled only after all steps below succeed, so a module whose call failed here leaves the
    // next module to try again.
    if (!s_jsbScriptHalf) {
        // Evaluated once per context: it gives the function each module's data is handed to.
        JS::RootedValue fixed(cx);
        js_evaluate_snippet(cx, global, kJsbScriptHalfSource, &fixed);
        if (!fixed.isObject())
            return;
        JS::RootedValueArray<3> argv(cx);
        JSFunction* adopt = JS_NewFunction(cx, bindFrameAdopt, 4, 0, "adopt");
        // Stored in the rooted array before keep is made, because making the second function can
        // start a collection.
        if (adopt)
            argv[0].setObject(*JS_GetFunctionObject(adopt));
        // Null also when adopt failed, so the single test below covers both. The fixed code
        // receives adopt, keep and the global in this order.
        JSFunction* keep = adopt ? JS_NewFunction(cx, bindFrameKeep, 2, 0, "keep") : nullptr;
        if (!keep) {
            jsb_report_pending_exception(cx);
            return;
        }
        argv[1].setObject(*JS_GetFunctionObject(keep));
        argv[2].setObject(*global);
        JS::RootedValue bind(cx);
        if (!JS_CallFunctionValue(cx, global, fixed, argv, &bind) || !bind.isObject()) {
            jsb_report_pending_exception(cx);
            return;
        }
        s_jsbScriptHalf = &bind.toObject();
    }
    // The generator's data is ASCII.
    JS::RootedValue half(cx);
    // The JSON parser takes UTF-16, and each ASCII char widens to exactly one unit.
    const std::u16string text(data, data + std::strlen(data));
    if (!JS_ParseJSON(cx, text.data(), static_cast<uint32_t>(text.size()), &half)) {
        jsb_report_pending_exception(cx);
        return;
    }
    JS::RootedValue bind(cx, JS::ObjectValue(*s_jsbScriptHalf));
    JS::RootedValue ignored(cx);
    if (!JS_CallFunctionValue(cx, global, bind, JS::HandleValueArray(half), &ignored))
        jsb_report_pending_exception(cx);
}

void jsb_bind_constants(JSContext* cx, JS::HandleObject global, const char* path,
                        std::initializer_list<JsbConstant> constants)
{
    JSAutoRealm realm(cx, global);
    JS::RootedObject object(cx, global);
    const std::string text(path);
    // For "cc.KEY" the first round takes "cc" (start 0, end 2) and the second "KEY" (start 3, end
    // 6); start is then 7, past the size of 6, and the loop ends.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('.', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string name = text.substr(start, end - start);
        JS::RootedValue part(cx);
        if (!JS_GetProperty(cx, object, name.c_str(), &part)) {
            jsb_report_pending_exception(cx);
            return;
        }
        // Only undefined is filled in. An existing object is reused, so constants join what is
        // already there, such as a class's own functions.
        if (part.isUndefined()) {
            JS::RootedObject made(cx, JS_NewPlainObject(cx));
            if (!made || !JS_DefineProperty(cx, object, name.c_str(), made, JSPROP_ENUMERATE)) {
                jsb_report_pending_exception(cx);
                return;
            }
            part.setObject(*made);
        }
        // A part that is null or a primitive cannot carry properties, so nothing is defined, and
        // no report is made.
        if (!part.isObject())
            return;
        object = &part.toObject();
        start = end + 1;
    }
    // By now object is the last part of the path. A failure stops the list, and the constants
    // defined before it stay.
    for (const JsbConstant& constant : constants) {
        if (!JS_DefineProperty(cx, object, constant.name, constant.value, JSPROP_ENUMERATE)) {
            jsb_report_pending_exception(cx);
            return;
        }
    }
}

void jsb_bind_namespace(JSContext* cx, JS::HandleObject global, const char* name, JS::MutableHandleObject ns)
{
    get_or_create_js_obj(cx, global, name, ns);
}
