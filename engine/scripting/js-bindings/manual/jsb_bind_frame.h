// The frame of every generated native (tools/bindgen writes them; hand-written bodies that a
// binding table names use it too): the failure reports with their exact texts, the bound-object
// arguments (the this-object is found by jsb_get_native_this, as in every native), the argument
// conversions with their fast paths, the result conversions, object creation for constructors,
// ctor natives and create functions, the callback scope, and the class registration steps.
//
// The success path of a native builds no string and allocates nothing beyond what its
// conversions must (a std::string argument, a callback wrapper): the reports below format their
// text only once a native has failed.
//
// Failure texts of the generated natives (every native's name is the one its messages begin with;
// the functions are in jsb_failures.h):
//   invalid this     "<native> : Invalid Native Object"          jsb_fail_this, logged
//   wrong count      "<native> : wrong number of arguments: %d, was expecting %d"   jsb_fail_count
//   no form fits     "<native> : wrong number of arguments"      jsb_fail_no_match
//   bad argument     "<native> : Error processing arguments"     jsb_fail_args, logged
//   bad object arg   "Invalid Native Object"                     jsb_fail_object, logged
// The bare ones replace an exception already pending: the script sees the count problem.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "ScriptingCore.h"
#include "js_manual_conversions.h"
#include "jsb_context.h"
#include "jsb_failures.h"
#include "jsb_frame.h"
#include "jsb_lookups.h"
#include "jsb_object_registry.h"
#include "jsb_templates.h"

// The constructor of the classes that scripts may not construct and that do not say why. It
// still leaves an error pending (its message is empty): a native that returns false without
// one ends the whole script uncatchably.
bool refusing_constructor(JSContext* cx, unsigned argc, JS::Value* vp);

// An abandoned form may have left an exception (a throwing valueOf); the next form starts clean.
inline void jsb_next_form(JSContext* cx)
{
    if (JS_IsExceptionPending(cx))
        JS_ClearPendingException(cx);
}

// ---- [Native objects] ---------------------------------------------------------------------------

// What a bound-object argument turned out to be.
enum class JsbObjectArg : uint8_t {
    ok,         // null, or an object whose native object is a T
    notObject,  // neither null nor an object: the conversion fails
    noNative,   // an object without a native object: the object failure, at once
    otherClass, // a native object that is not a T
};

template <class T> JsbObjectArg jsb_to_object(JS::HandleValue value, T** out)
{
    if (value.isNull()) {
        *out = nullptr;
        return JsbObjectArg::ok;
    }
    if (!value.isObject())
        return JsbObjectArg::notObject;
    JSObject* jsobj = &value.toObject();
    JsbBoundClass* bound = jsb_bound_class(JS::GetClass(jsobj));
    const js_proxy_t* proxy = jsb_get_js_proxy_of(jsobj, bound);
    if (!proxy || !proxy->ptr)
        return JsbObjectArg::noNative;
    T* native = jsb_native_cast_of<T>(proxy, bound);
    if (!native)
        return JsbObjectArg::otherClass;
    *out = native;
    return JsbObjectArg::ok;
}

// An argument of a class the engine only declares (no script object can stand for one): null
// passes, an object without a native object is the object failure, and any bound object is of
// another class.
template <class T> JsbObjectArg jsb_to_opaque(JS::HandleValue value, T** out)
{
    if (value.isNull()) {
        *out = nullptr;
        return JsbObjectArg::ok;
    }
    if (!value.isObject())
        return JsbObjectArg::notObject;
    const js_proxy_t* proxy = jsb_get_js_proxy(&value.toObject());
    return proxy && proxy->ptr ? JsbObjectArg::otherClass : JsbObjectArg::noNative;
}

// ---- [Argument conversions] ---------------------------------------------------------------------
// Each returns success and writes out only on success. The fast paths take int32 and double
// values as they are; everything else goes through the runtime's conversions.

inline bool jsb_to_double(JSContext* cx, JS::HandleValue value, double* out)
{
    double d;
    if (value.isInt32())
        d = value.toInt32();
    else if (value.isDouble())
        d = value.toDouble();
    else if (!JS::ToNumber(cx, value, &d))
        return false;
    if (std::isnan(d))
        return false;
    *out = d;
    return true;
}

inline bool jsb_to_float(JSContext* cx, JS::HandleValue value, float* out)
{
    double d;
    if (!jsb_to_double(cx, value, &d))
        return false;
    *out = static_cast<float>(d);
    return true;
}

inline bool jsb_to_int32(JSContext* cx, JS::HandleValue value, int32_t* out)
{
    if (value.isInt32()) {
        *out = value.toInt32();
        return true;
    }
    return jsval_to_int32(cx, value, out);
}

inline bool jsb_to_uint32(JSContext* cx, JS::HandleValue value, uint32_t* out)
{
    if (value.isInt32() && value.toInt32() >= 0) {
        *out = static_cast<uint32_t>(value.toInt32());
        return true;
    }
    return jsval_to_uint32(cx, value, out);
}

// Opacity and other byte values: the 16-bit conversion, of which the low 8 bits are kept.
inline bool jsb_to_ubyte(JSContext* cx, JS::HandleValue value, uint8_t* out)
{
    uint16_t wide = 0;
    if (!jsval_to_uint16(cx, value, &wide))
        return false;
    *out = static_cast<uint8_t>(wide & 0xff);
    return true;
}

// A `const char*` argument: the text lives in storage the native owns for the call.
inline bool jsb_to_cstring(JSContext* cx, JS::HandleValue value, std::string* storage, const char** out)
{
    if (!jsval_to_std_string(cx, value, storage))
        return false;
    *out = storage->c_str();
    return true;
}

// An enum argument: an int that is one of the values its binding table lists for E; any other int
// fails the conversion, so that the engine never holds a value its type does not have.
template <class E, size_t N>
bool jsb_to_enum(JSContext* cx, JS::HandleValue value, E* out, const E (&values)[N])
{
    int32_t number = 0;
    if (!jsb_to_int32(cx, value, &number))
        return false;
    for (const E candidate : values) {
        if (static_cast<int32_t>(candidate) == number) {
            *out = candidate;
            return true;
        }
    }
    return false;
}

// An enum argument whose every int is a value: a scoped enum the engine takes whole (a mask it reads
// bit by bit, a value it reads where it knows it).
template <class E> bool jsb_to_enum(JSContext* cx, JS::HandleValue value, E* out)
{
    static_assert(sizeof(E) >= sizeof(int32_t) && !std::is_convertible_v<E, int32_t>,
                  "a mask is a scoped enum of at least 32 bits, which holds every int");
    int32_t number = 0;
    if (!jsb_to_int32(cx, value, &number))
        return false;
    *out = static_cast<E>(number);
    return true;
}

// An index argument against the count of what it indexes (an engine count may be signed or
// unsigned, of any width): inside 0 .. count - 1. A negative index, and every index of a count of
// zero or less, is outside.
template <class I, class C> constexpr bool jsb_index_below(I index, C count)
{
    static_assert(std::is_integral_v<I> && std::is_integral_v<C>, "an index and a count are integers");
    if constexpr (std::is_signed_v<I>) {
        if (index < 0)
            return false;
    }
    if constexpr (std::is_signed_v<C>) {
        if (count <= 0)
            return false;
    }
    return static_cast<unsigned long long>(index) < static_cast<unsigned long long>(count);
}

// ---- [Result conversions] -----------------------------------------------------------------------

// The script object of a native object (its own, or a new one of its run-time class's record,
// else T's); null for a null pointer or when none can be made. A new script object of a class that
// does not count references records T as the bound type: such objects are cast by exact type, and
// their run-time class (an application delegate deriving from engine::Application) is no class
// any native names.
template <class T> JS::Value jsb_object_to_jsval(JSContext* cx, const T* constNative)
{
    T* native = const_cast<T*>(constNative);
    if (!native)
        return JS::NullValue();
    // Most results (a parent, a child, the running scene) have their script object already; only
    // a new one needs the type registry.
    JSObject* jsobj = nullptr;
    if (js_proxy_t* proxy = jsb_get_native_proxy(native))
        jsobj = proxy->obj;
    else if constexpr (std::is_base_of_v<engine::Ref, T>)
        jsobj = js_get_or_create_jsobject<T>(cx, native);
    else
        jsobj = jsb_create_weak_jsobject_untyped(cx, jsb_native_key(native), false, &typeid(T),
                                                 jsb_get_type_class(native), typeid(T).name());
    return jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue();
}

// An object result the caller owns (a new image the engine made for it): handed to the current
// autorelease pool, then converted as any object result.
template <class T> JS::Value jsb_owned_object_to_jsval(JSContext* cx, T* native)
{
    if (native)
        native->autorelease();
    return jsb_object_to_jsval<T>(cx, native);
}

// A fresh script object for the already autoreleased result of a create function.
template <class T> JS::Value jsb_new_object_to_jsval(JSContext* cx, T* native, const char* debugName)
{
    if (!native)
        return JS::NullValue();
    JSObject* jsobj = jsb_ref_autoreleased_create_jsobject(cx, native, jsb_get_type_class(native), debugName);
    return jsobj ? JS::ObjectValue(*jsobj) : JS::NullValue();
}

// The reserved slot of weakly bound objects that holds the native object they own.
constexpr uint32_t JSB_OWNED_NATIVE_SLOT = 1;

// A result of a class not derived from engine::Ref that nobody else owns (a parsed file that
// createNonRefCounted hands over): its script object, made here and rooted for the rest of the
// context's life, owns it, and the class's finalizer deletes it when the context goes.
template <class T> JS::Value jsb_adopted_object_to_jsval(JSContext* cx, T* native)
{
    if (!native)
        return JS::NullValue();
    if (js_proxy_t* proxy = jsb_get_native_proxy(native))
        return JS::ObjectValue(*proxy->obj);
    JS::RootedObject jsobj(cx,
                           jsb_create_weak_jsobject_untyped(cx, jsb_native_key(native), false, &typeid(T),
                                                            jsb_get_type_class(native), typeid(T).name()));
    if (!jsobj) {
        delete native;
        return JS::NullValue();
    }
    JS::SetReservedSlot(jsobj, JSB_OWNED_NATIVE_SLOT, JS::PrivateValue(native));
    return JS::ObjectValue(*jsobj);
}

// ---- [Record fields] ----------------------------------------------------------------------------
// The accessor properties of plain records (generated from the tables' "fields"). A list or map is
// built aside and stored whole by the setter, so that a failure leaves the record as it was.

// A new array of {x, y}, one per point; filling stops at the first point that cannot be stored.
// Null when the array cannot be made.
JS::Value jsb_points_to_jsval(JSContext* cx, const std::vector<engine::Vec2>& points);
// The points of an array: an element that cannot be read or is no {x, y} with numeric fields is
// skipped. False, without a report, when the value is no array.
bool jsb_points_from_jsval(JSContext* cx, JS::HandleValue value, std::vector<engine::Vec2>* points);

// The elements of an array that are bound T objects. An element that cannot be read is skipped;
// one without a native object is the logged "Invalid Native Object", any other value (null and
// objects of another class included) the accessor's "Error processing arguments"; a value that is
// no array fails without a text of its own. The failures are reported here.
template <class T>
bool jsb_ccvector_from_jsval(JSContext* cx, JS::HandleValue value, const char* accessor,
                             engine::Vector<T*>* out)
{
    bool isArray = false;
    if (!value.isObject() || !JS::IsArrayObject(cx, value, &isArray) || !isArray)
        return jsb_fail_silent(cx);
    JS::RootedObject array(cx, &value.toObject());
    uint32_t length = 0;
    if (!jsb_array_length(cx, array, &length))
        return jsb_fail_silent(cx);
    engine::Vector<T*> list;
    list.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue element(cx);
        if (!JS_GetElement(cx, array, i, &element)) {
            JS_ClearPendingException(cx);
            continue;
        }
        T* native = nullptr;
        const JsbObjectArg state =
            element.isNull() ? JsbObjectArg::notObject : jsb_to_object(element, &native);
        if (state == JsbObjectArg::noNative)
            return JSB_FAIL_OBJECT(cx, accessor);
        if (state != JsbObjectArg::ok)
            return jsb_fail_args(cx, __FILE__, __LINE__, accessor);
        list.pushBack(native);
    }
    *out = std::move(list);
    return true;
}

// The own enumerable string-keyed properties of an object whose values are bound T objects. One
// without a native object is the logged "<accessor> : Invalid Native Object.", any other value
// "<accessor> : Error processing arguments."; a value that is no object
// "<accessor>: the js value is not an object.". The failures are reported here.
template <class T>
bool jsb_ccmap_from_jsval(JSContext* cx, JS::HandleValue value, const char* accessor,
                          engine::Map<std::string, T*>* out)
{
    if (!value.isObject())
        return jsb_fail_value_not_object(cx, __FILE__, __LINE__, accessor);
    JS::RootedObject object(cx, &value.toObject());
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    if (!JS_Enumerate(cx, object, &ids))
        return false;
    engine::Map<std::string, T*> map;
    for (size_t i = 0; i < ids.length(); ++i) {
        if (!ids[i].isString())
            continue;
        JS::RootedValue key(cx);
        JS::RootedValue element(cx);
        std::string name;
        if (!JS_IdToValue(cx, ids[i], &key) || !jsval_to_std_string(cx, key, &name))
            return false;
        JS::RootedId id(cx, ids[i]);
        if (!JS_GetPropertyById(cx, object, id, &element))
            return false;
        T* native = nullptr;
        const JsbObjectArg state =
            element.isNull() ? JsbObjectArg::notObject : jsb_to_object(element, &native);
        if (state == JsbObjectArg::noNative)
            return jsb_fail_object_stop(cx, __FILE__, __LINE__, accessor);
        if (state != JsbObjectArg::ok)
            return jsb_fail_args_stop(cx, __FILE__, __LINE__, accessor);
        map.insert(name, native);
    }
    *out = std::move(map);
    return true;
}

// A map read through a copy: the copy holds every value while their script objects are made.
template <class T> JS::Value jsb_ccmap_copy_to_jsval(JSContext* cx, const engine::Map<std::string, T*>& map)
{
    const engine::Map<std::string, T*> copy(map);
    return ccmap_to_jsval(cx, copy);
}

// A native object the engine is about to delete while its script object may live on (a singleton
// that does not count references): the script object is unbound first, so that its natives refuse
// it instead of reaching freed memory.
template <class T> void jsb_unbind_native(JSContext* cx, T* native)
{
    if (native)
        jsb_remove_native_object(cx, native);
}

// ---- [Construction] -----------------------------------------------------------------------------

namespace jsb_detail {

// Most engine classes keep their constructors protected (create functions are the public way);
// the bindings reach them through this final subclass, which adds nothing. Its objects find the
// type record of T through the fallback every lookup has, and their proxy records name T as the
// bound type (jsb_record_constructed_type).
template <class T> class JSBConstructible final : public T {
public:
    template <class... A> explicit JSBConstructible(A&&... a) : T(std::forward<A>(a)...) {}
};

template <class T, class Tuple, class = void> struct JSBPublicCtor : std::false_type {
};
template <class T, class... A>
struct JSBPublicCtor<T, std::tuple<A...>, std::void_t<decltype(::new (std::nothrow) T(std::declval<A>()...))>>
    : std::true_type {
};

} // namespace jsb_detail

// A new native object made with the non-throwing new and the given constructor arguments, or null.
template <class T, class... A> T* jsb_new_native(A&&... a)
{
    if constexpr (jsb_detail::JSBPublicCtor<T, std::tuple<A...>>::value) {
        return new (std::nothrow) T(std::forward<A>(a)...);
    } else {
        // Whoever deletes it holds a T*.
        static_assert(std::has_virtual_destructor_v<T>,
                      "a class made through its subclass deletes virtually");
        return new (std::nothrow) jsb_detail::JSBConstructible<T>(std::forward<A>(a)...);
    }
}

// A JSBConstructible<T> is a T for every purpose of the bindings: the record of an object that
// jsb_new_native<T> made names T as its type, so that the natives of T find it without a
// dynamic_cast.
template <class T> void jsb_record_constructed_type(js_proxy_t* proxy)
{
    if (proxy)
        proxy->type = &typeid(T);
}

// Calls `_ctor` on the new script object with the caller's arguments when it has one. Its result
// is ignored. False when it threw: the exception is left pending, unreported, and the native
// fails with it, so that the script's `new` throws what its `_ctor` threw. (Succeeding with an
// exception pending would let it surface at some later, unrelated call, or mask that call's own
// error.)
bool jsb_call_ctor_hook(JSContext* cx, JS::HandleObject jsobj, const JS::CallArgs& args);
// The two halves of it: the object's `_ctor` into ctor (undefined when it has none; false with an
// exception pending when the read failed), and the call of one that is not undefined.
bool jsb_read_ctor_hook(JSContext* cx, JS::HandleObject jsobj, JS::MutableHandleValue ctor);
bool jsb_run_ctor_hook(JSContext* cx, JS::HandleObject jsobj, JS::HandleValue ctor, const JS::CallArgs& args);

// What the kept look-up told of the functions of a new object's form (see JsbOwnForm): the set's
// entry for the object, read when the form asks, or else the members found to be natives.
struct JsbOwnFormTold {
    const JsbKeptSet* entry = nullptr;
    const JS::shadow::Object* object = nullptr;
    uint32_t natives = 0; // where there is no entry: bit i for the set's function i
};
// Whether the set's function `index` is told to be its table native on the object; false tells
// nothing. Asked before anything the form calls could run a script or collect.
inline bool jsb_own_form_native(const JsbOwnFormTold& told, uint32_t index)
{
    if (!told.entry)
        return (told.natives >> index) & 1u;
    const JsbKeptMember& member = told.entry->members[index];
    return member.depth && member.kind == JsbKeptFunction::kNative &&
           jsb_kept_member_holds_function(member, told.object);
}

// A constructor native's own doing of the form the boot script gives its class's `new` (one that
// the boot script marks as the native's to do, jsb_script_half.js's set with native true), for
// the arguments it knows. `set` names `_ctor` first (under no native), then the init natives the
// form calls: one kept look-up tells them all. `run` does the form: *done true when it has done it
// (false with an exception pending where the form would have thrown), *done false, and nothing
// done, for arguments it leaves to the form. `told` tells which of the set's functions are their
// table natives on the object (jsb_own_form_native); one it does not tell the form reads itself,
// once. It runs while the object waits for its engine object (JsbPendingObject), as the form would.
struct JsbOwnForm {
    JsbFunctionSet* set;
    bool (*run)(JSContext* cx, const JS::CallArgs& args, JS::HandleObject obj, const JsbOwnFormTold& told,
                bool* done);
    // The last `_ctor` found to run the form for objects of ranProto, while nothing that could
    // change the answer happened since (see jsb_own_form_told).
    mutable JSObject* ranCtor = nullptr;
    mutable JSObject* ranProto = nullptr;
    mutable unsigned ranEpoch = 0;
    mutable unsigned ranKeeps = 0;
    mutable unsigned ranGeneration = 0;
};
// Whether ctor, the `_ctor` an object of the prototype found, is the root's _ctor that runs the
// boot script's form marked for the native to do.
bool jsb_ctor_runs_own_form(JSObject* proto, const JS::Value& ctor);
// Raised whenever the script half's keep changes which _ctor runs a form.
extern unsigned jsb_own_form_keeps;

// What the kept look-up tells of a new object of the prototype, before anything runs: whether its
// `_ctor` runs the form (*runs) and what it tells of the form's functions (*told). False where it
// does not tell it (the caller reads `_ctor` then, as the form would). A new object of a class
// nothing extended has the shape the set's last entry has: its answer is a few compares of shapes
// and a slot, and a `_ctor` already found to run the form is known by its address until a
// collection or a keep could have changed that.
bool jsb_own_form_told_slow(const JsbOwnForm& form, JSObject* obj, JSObject* proto, bool* runs,
                            JsbOwnFormTold* told);
inline bool jsb_own_form_told(const JsbOwnForm& form, JSObject* obj, JSObject* proto, bool* runs,
                              JsbOwnFormTold* told)
{
    const auto* object = reinterpret_cast<const JS::shadow::Object*>(obj);
    const JsbKeptSet* entry = jsb_kept_set_last(*form.set, object);
    if (!entry || !entry->members[0].depth)
        return jsb_own_form_told_slow(form, obj, proto, runs, told);
    const JS::Value ctor = jsb_kept_member_value(entry->members[0], object);
    if (!ctor.isObject() || &ctor.toObject() != form.ranCtor || proto != form.ranProto ||
        form.ranEpoch != jsb_kept_sets_epoch || form.ranKeeps != jsb_own_form_keeps ||
        form.ranGeneration != jsb_context_generation())
        return jsb_own_form_told_slow(form, obj, proto, runs, told);
    *runs = true;
    told->entry = entry;
    told->object = object;
    return true;
}

// The constructor native's body once jsb_new_native<T> has made the native object: a new script
// object of the record of the native's run-time class (else T's), bound, the native
// autoreleased, then `_ctor`. The new object is the result.
template <class T>
bool jsb_construct(JSContext* cx, const JS::CallArgs& args, T* native, const char* debugName)
{
    JS::RootedObject jsobj(cx, jsb_ref_create_jsobject(cx, native, jsb_get_type_class(native), debugName));
    if (!jsobj) {
        // Nothing took the object over: it would leak.
        native->release();
        args.rval().setNull();
        return true;
    }
    jsb_record_constructed_type<T>(jsb_get_js_proxy(jsobj));
    args.rval().setObject(*jsobj);
    return jsb_call_ctor_hook(cx, jsobj, args);
}

namespace jsb_detail {

// The engine object of T for a script object made by new that its _ctor gave none: made, bound,
// autoreleased and the record rooted, as jsb_construct does; null when memory runs out.
template <class T> T* jsbMakeConstructedNative(JSContext*, JS::HandleObject jsobj)
{
    T* native = jsb_new_native<T>();
    if (!native)
        return nullptr;
    // Both are new: bound and rooted at once, T as the record's type (jsb_record_constructed_type).
    if (!jsb_bind_new_ref(native, &typeid(T), jsobj)) {
        native->release();
        return nullptr;
    }
    native->autorelease();
    return native;
}
// The same, answering the record.
template <class T> js_proxy_t* jsbMakeConstructed(JSContext* cx, JS::HandleObject jsobj)
{
    T* native = jsbMakeConstructedNative<T>(cx, jsobj);
    return native ? jsb_get_native_proxy(native) : nullptr;
}

} // namespace jsb_detail

// The engine object of T for a script object that waits for it (JsbPendingObject), made now as a
// native called on the object makes it; the one it has where it has one. Null when memory runs
// out (a native would fail then).
template <class T> T* jsb_make_pending_native(JSContext* cx, JS::HandleObject jsobj)
{
    if (js_proxy_t* proxy = jsb_get_js_proxy(jsobj))
        return jsb_native_cast<T>(proxy);
    // The T just made is the object's native, of the record's type.
    return jsb_detail::jsbMakeConstructedNative<T>(cx, jsobj);
}

// The constructor native of a class whose engine constructor takes no arguments: a new script
// object of T's record, then `_ctor`, while the object waits for its engine object
// (JsbPendingObject). A _ctor whose create made one gives it to the object, so that new makes a
// single engine object; one that calls a native on the object first has T's made then; one that
// does neither (or throws) leaves the object to have T's made after it. Where `_ctor` would run
// the boot script's form that ownForm does, ownForm does it in its place for the arguments it
// knows. The new object is the result.
template <class T>
bool jsb_construct_deferred(JSContext* cx, const JS::CallArgs& args, const char* nativeName,
                            const JsbOwnForm* ownForm = nullptr)
{
    js_type_class_t* typeClass = jsb_find_type_class_of<T>();
    JS::RootedObject jsobj(cx, jsb_new_bound_class_object(cx, typeClass));
    if (!jsobj) {
        args.rval().setNull();
        return true;
    }
    args.rval().setObject(*jsobj);
    JsbPendingObject pending{cx, jsobj, &jsb_detail::jsbMakeConstructed<T>, jsb_pending_objects};
    jsb_pending_objects = &pending;
    // Where the form is the native's to do, `_ctor` is only compared with the form's, and read
    // for a call only when the native does not do it.
    JS::RootedValue ctor(cx);
    bool ok = true;
    bool read = false;
    bool done = false;
    if (ownForm) {
        JSObject* proto = typeClass->proto.unbarrieredGet();
        bool runs = false;
        JsbOwnFormTold told;
        if (!jsb_own_form_told(*ownForm, jsobj, proto, &runs, &told)) {
            // Read once, as the form reads it; what the look-up keeps is only looked at.
            ok = jsb_read_ctor_hook(cx, jsobj, &ctor);
            read = true;
            if (ok) {
                jsb_keep_set_read(cx, jsobj, *ownForm->set, 0, ctor);
                runs = jsb_ctor_runs_own_form(proto, ctor);
            }
        }
        if (ok && runs)
            ok = ownForm->run(cx, args, jsobj, told, &done);
    }
    if (ok && !done)
        ok = (read || jsb_read_ctor_hook(cx, jsobj, &ctor)) && jsb_run_ctor_hook(cx, jsobj, ctor, args);
    jsb_pending_objects = pending.outer;
    if (!jsb_get_js_proxy(jsobj) && !jsb_detail::jsbMakeConstructed<T>(cx, jsobj))
        return ok ? jsb_fail_alloc(cx, nativeName) : false;
    return ok;
}

// The same for classes that do not count references: the script object owns the native one
// (the class's finalizer deletes it).
template <class T>
bool jsb_construct_weak(JSContext* cx, const JS::CallArgs& args, T* native, const char* debugName)
{
    JS::RootedObject jsobj(
        cx, jsb_create_weak_jsobject(cx, native, jsb_find_type_class(typeid(T).name()), debugName));
    if (!jsobj) {
        delete native;
        args.rval().setNull();
        return true;
    }
    JS::SetReservedSlot(jsobj, JSB_OWNED_NATIVE_SLOT, JS::PrivateValue(native));
    args.rval().setObject(*jsobj);
    return jsb_call_ctor_hook(cx, jsobj, args);
}

// The ctor native's body: binds the native object jsb_new_native<T> made to the script object
// under construction (the caller has made sure the this value is an object).
template <class T> bool jsb_ctor(JSContext* cx, const JS::CallArgs& args, T* native, const char* debugName)
{
    JS::RootedObject jsobj(cx, &args.thisv().toObject());
    js_proxy_t* proxy = jsb_new_proxy(native, jsobj);
    if (!proxy) {
        native->release();
        return jsb_fail_alloc(cx, debugName);
    }
    jsb_record_constructed_type<T>(proxy);
    jsb_ref_init(cx, proxy, native, debugName);
    args.rval().setUndefined();
    return jsb_call_ctor_hook(cx, jsobj, args);
}

// Finalizer of weakly bound classes: deletes the native object the script object owns. Its record
// is gone by then (a record keeps its object alive; the sweep drops the others first).
template <class T> void jsb_finalize_weak(JS::GCContext*, JSObject* obj)
{
    delete JS::GetMaybePtrFromReservedSlot<T>(obj, JSB_OWNED_NATIVE_SLOT);
}

// Deletes, at once and with the engine's own function, a native object that a weakly bound
// script object owns (a model reader from new or createBundle): the script object lets it go
// first, so that its finalizer does not delete it a second time, and is unbound, so that its
// natives refuse it from then on. Null goes to the engine's function as it is.
template <class T> void jsb_destroy_owned(JSContext* cx, T* native, void (*destroy)(T*))
{
    if (native) {
        if (js_proxy_t* proxy = jsb_get_native_proxy(native)) {
            JSObject* owner = proxy->obj;
            if (owner && JS::GetMaybePtrFromReservedSlot<T>(owner, JSB_OWNED_NATIVE_SLOT) == native)
                JS::SetReservedSlot(owner, JSB_OWNED_NATIVE_SLOT, JS::UndefinedValue());
            jsb_remove_native_object(cx, native);
        }
    }
    destroy(native);
}

// ---- [Callbacks] --------------------------------------------------------------------------------

// A script function handed to the engine as a callback, with the this value of the native that
// received it as this object and owner. Null for a value that is not a function.
std::shared_ptr<JSFunctionWrapper> jsb_make_callback(JSContext* cx, const JS::CallArgs& args,
                                                     JS::HandleValue function);

// Entered at the start of every callback body: the live runtime's context in its global's realm.
// After the runtime has gone (a restart while the engine still held the callback) live() is false
// and the body returns at once. Leaving it runs the promise jobs the callback queued
// (jsb_job_queue.h).
class JSBCallbackScope {
public:
    JSBCallbackScope();
    ~JSBCallbackScope();
    JSBCallbackScope(const JSBCallbackScope&) = delete;
    JSBCallbackScope& operator=(const JSBCallbackScope&) = delete;

    bool live() const { return _cx != nullptr; }
    JSContext* cx() const { return _cx; }
    // Calls the function; an exception it left is reported. The script's result goes to rval.
    bool invoke(JSFunctionWrapper& function, const JS::HandleValueArray& argv, JS::MutableHandleValue rval);

private:
    JSContext* _cx = nullptr;
    std::optional<JSAutoRealm> _realm;
};

// ---- [Registration] -----------------------------------------------------------------------------

// The attributes of a table function ("property" in its entry): by default enumerable, writable and
// permanent; "readonly" for the static create functions that the script side must not replace;
// "hidden" for functions left out of enumeration.
constexpr unsigned JSB_FUNCTION_ATTRS = JSPROP_ENUMERATE | JSPROP_PERMANENT;
constexpr unsigned JSB_FUNCTION_ATTRS_READONLY = JSPROP_READONLY | JSPROP_PERMANENT;
constexpr unsigned JSB_FUNCTION_ATTRS_HIDDEN = JSPROP_PERMANENT;

// A zero-filled class record named after the script class with two reserved slots, the first of
// which caches the proxy record. Classes with a finalizer give their own hooks (the record is then
// finalized in the foreground); the hooks must outlive the record. The type registry frees the
// record at cleanup once jsb_register_class has entered it.
JSClass* jsb_bind_class(const char* scriptName, const JSClassOps* finalizingOps = nullptr);

// After JS_InitClass: keeps the class record and prototype in their globals (the prototype traced
// while the context lives; both reset to null when it goes) and sets "_className", "__nativeObj"
// and "__is_ref" on the prototype (none of them with a null className: the hand-written classes
// whose prototypes carry no such marks).
void jsb_bind_prototype(JSContext* cx, JSClass** classGlobal, JSClass* jsclass,
                        JS::Heap<JSObject*>* protoGlobal, JS::HandleObject proto, const char* className,
                        bool isRef);

// Evaluates "(function () { <nsName>.<scriptName>.extend = cc.Class.extend; })()" with the namespace
// object as scope; a missing cc.Class leaves the class without extend.
void jsb_bind_extend(JSContext* cx, JS::HandleObject ns, const char* nsName, const char* scriptName);

// Runs a module's script half once its classes are registered: hands `data`, the JSON text the
// generator writes from the module's tables, to the fixed code of script/jsb_script_half.js
// (evaluated once per context, at the first module's call), which gives the classes' _ctor
// functions, which make `new X(args)` the object `X.create(args)` makes, and the core module's ease
// descriptors and action shortcuts. The fixed code's keep(prototype, ctor) is the runtime's: ctor
// (null: no longer) runs, for an object of the prototype, the form the constructor native does
// (jsb_ctor_runs_own_form). So is adopt(object, made, className, arguments): it makes object
// (made by new, or by a subclass's ctor) stand for the engine object of made (a create
// function's result) from then on: made is left without one, and the engine object object stood
// for goes with its autorelease pool. A made that is null (the create refused the arguments) leaves object as
// it is, with the line of jsb_log_nothing_created naming the class and the arguments.
void jsb_bind_script_half(JSContext* cx, JS::HandleObject global, const char* data);

// One number a table publishes: a script name and the enumerator's value.
struct JsbConstant {
    const char* name;
    int32_t value;
};

// Defines each constant (enumerable, writable, configurable: as a script's assignment would) on
// the object at `path` from the global ("cc.EventListener", "cc.KEY"); a part of the path that is
// undefined is made a plain object.
void jsb_bind_constants(JSContext* cx, JS::HandleObject global, const char* path,
                        std::initializer_list<JsbConstant> constants);

// The namespace object of a module register function: global[name], made when undefined.
void jsb_bind_namespace(JSContext* cx, JS::HandleObject global, const char* name, JS::MutableHandleObject ns);
