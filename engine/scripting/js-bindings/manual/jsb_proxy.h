// Proxies: the one script object that stands for a native object, the two maps that tie them,
// the makers of such script objects, the type registry, the finalize hook and the handle
// records of the physics-library bindings.
//
// Lifetime rule: a bound script object is kept alive (rooted) by its proxy record for as long
// as the record exists; the script object holds no reference count on the native object. When a
// native engine::Ref is destroyed its destructor has the script core drop the record, and the
// script object becomes ordinary garbage; natives called on it afterwards find no native object.
//
// Moving collector: records hold their script object in a JS::Heap slot. Rooted records are traced
// by the core's roots tracer at major collections (a minor collection calls no such tracer). A
// record bound to an object in the nursery is written without the slot's post barrier and traced,
// strongly, by the next minor collection, which moves the object out: what the barrier's entry
// would do, without a hashed entry made and taken out with every record. An object of a bound class
// keeps its record in its reserved slot, and the record is on a list the sweep walks; any other
// object's record is found through the script map, keyed by JS::Heap<JSObject*> with a hasher that
// does not depend on addresses. Both are swept and updated after every collection. A record whose
// script object dies while it is not rooted is dropped by that sweep. (A map keyed by objects gives
// each of them a unique id, a second table entry made and dropped with every object: the bound
// classes, which are nearly all that scripts make, do without it.)
//
// Native pointers of engine::Ref objects are always the address of their Ref base, so that the Ref
// destructor (which only knows a Ref*) finds the same record. A Ref holds its record itself
// (Ref::hasScriptObject answers whether it has one): the records set and clear it wherever one
// is made, dropped, moved to another native object or given up by the native side. The native
// map holds the records of other natives.
//
// Main thread only. Sections: [PROXIES] [MAKERS] [TYPES] [FINALIZE HOOK] [HANDLES] [INTERNAL]
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "foundation/base/Ref.h"
#include "jsb_js_api.h"

// ---- [PROXIES] ----------------------------------------------------------------------------------

struct js_proxy_t {
    // The native object; for an engine::Ref the address of its Ref base. Null once the native
    // side has given the script object up (the record then only answers "no native object").
    void* ptr = nullptr;
    // The script object, updated by the collector when it moves.
    JS::Heap<JSObject*> obj;
    // Traced as a root while set.
    bool rooted = false;
    // ptr is an engine::Ref; typed lookups then use dynamic_cast.
    bool isRef = false;
    // Where the record stands among those whose script object was young when bound, or -1.
    int32_t youngIndex = -1;
    // The native's exact type when it was bound (for a Ref made through the bindings' subclass
    // that only opens a protected constructor, the class it opens): every object recorded with a
    // type is of that type or derived from it. Typed lookups of non-Ref natives compare it; those
    // of Ref natives use it to skip the dynamic_cast.
    const std::type_info* type = nullptr;
    // The record of an object of a bound class lives in the object's slot and on the list of such
    // records (the script map holds the records of other objects only).
    bool inSlot = false;
    js_proxy_t* slotPrevious = nullptr;
    js_proxy_t* slotNext = nullptr;
};

// The reserved slot of bound script classes that caches the object's record. Classes made with
// jsb_alloc_bound_class have it; objects of other classes are found through the script map.
constexpr uint32_t JSB_PROXY_SLOT = 0;
extern const JSClassOps jsb_bound_class_ops;
// A class description for script objects that stand for native objects: one reserved slot, no
// finalizer (the proxy, not the collector, decides the native object's life). Allocated with
// calloc, as the start of its JsbBoundClass; the type registry frees it at cleanup once it is
// registered, else the caller does.
JSClass* jsb_alloc_bound_class(const char* name);

// What a bound class knows of its natives' classes: the type its registration named
// (jsb_register_class), and the classes a native of exactly that type was found to be, by the
// one dynamic_cast that first asked for each. A native recorded with the class's type (as nearly
// all are: the type an object is made for is the one its native has) is then known to be a T of
// a base class by a compare: a sprite given to the natives of cc.Node, called on a layer.
constexpr size_t kJsbBoundClassBases = 6;
struct JsbBoundClass {
    JSClass jsclass; // first: the class's address is the record's
    const std::type_info* type = nullptr;
    const std::type_info* bases[kJsbBoundClassBases] = {}; // the found ones first, then null
};
// The record of a class made by jsb_alloc_bound_class (its ops tell it), else null.
inline JsbBoundClass* jsb_bound_class(const JSClass* jsclass)
{
    return jsclass->cOps == &jsb_bound_class_ops
               ? reinterpret_cast<JsbBoundClass*>(const_cast<JSClass*>(jsclass))
               : nullptr;
}
// Notes that natives of the class's type are `base` objects (when there is room, once).
void jsb_bound_class_learn(JsbBoundClass* bound, const std::type_info* base);

template <class T> inline void* jsb_native_key(T* native)
{
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<engine::Ref, Plain>)
        return static_cast<void*>(static_cast<engine::Ref*>(const_cast<Plain*>(native)));
    else
        return static_cast<void*>(const_cast<Plain*>(native));
}

// Binds an untyped native pointer; prefer the typed form below.
js_proxy_t* jsb_new_proxy_untyped(void* native, bool isRef, const std::type_info* type,
                                  JS::HandleObject jsobj);

// A new record for (native, script object), or null when either is null. An older record of
// the script object is unrooted and dropped first; so is an older record of the native object
// (its script object is left without a native object rather than pointing at one that may die
// unseen). The new record is not rooted.
template <class T> js_proxy_t* jsb_new_proxy(T* native, JS::HandleObject jsobj)
{
    if (!native)
        return nullptr;
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<Plain>)
        return jsb_new_proxy_untyped(const_cast<void*>(static_cast<const void*>(native)), false, nullptr,
                                     jsobj);
    else if constexpr (std::is_base_of_v<engine::Ref, Plain>)
        return jsb_new_proxy_untyped(jsb_native_key(native), true, &typeid(*native), jsobj);
    else
        // Only a Ref comes back through dynamic_cast; any other object can only come back as the
        // class it was bound as.
        return jsb_new_proxy_untyped(jsb_native_key(native), false, &typeid(Plain), jsobj);
}

// The record of a Ref native and a new object of a bound class just made for it, where neither
// has one (what a constructor native and the makers of [MAKERS] bind), rooted: jsb_new_proxy
// followed by jsb_root_proxy, without the look-ups for older records that neither can have. Where
// one has a record after all, or the object's class is not a bound one, it is jsb_new_proxy as it
// is. Null when either is null or memory runs out.
js_proxy_t* jsb_bind_new_ref(engine::Ref* ref, const std::type_info* type, JS::HandleObject jsobj);

// Erases the record from both maps and frees it. Does not look at the root flag.
void jsb_remove_proxy(js_proxy_t* proxy);
// Drops nativeProxy when it is not null, else jsProxy.
void jsb_remove_proxy(js_proxy_t* nativeProxy, js_proxy_t* jsProxy);

// The record of a native object, or null. An engine::Ref holds its own; the native map has the
// records of other natives. A void* names neither, and is refused: a caller that holds one says
// which it is (a listener handed over as void* is a Ref).
inline js_proxy_t* jsb_get_native_proxy(const engine::Ref* native)
{
    return native ? static_cast<js_proxy_t*>(engine::ScriptObjectRecord::get(native)) : nullptr;
}
// The same for a Ref the caller holds.
inline js_proxy_t* jsb_get_native_proxy(const engine::Ref& native)
{
    return static_cast<js_proxy_t*>(engine::ScriptObjectRecord::get(&native));
}
js_proxy_t* jsb_get_plain_native_proxy(void* native);
template <class T> js_proxy_t* jsb_get_native_proxy(T* native)
{
    static_assert(!std::is_void_v<std::remove_cv_t<T>>, "a void* native may or may not be a Ref");
    if constexpr (std::is_base_of_v<engine::Ref, std::remove_cv_t<T>>)
        return jsb_get_native_proxy(static_cast<const engine::Ref*>(native));
    else
        return jsb_get_plain_native_proxy(jsb_native_key(native));
}
// The record of a script object, or null. The pointer is valid until the record is dropped:
// never keep it across a call that may run scripts or collect. Every native asks it for its this
// object, so an object of a bound class is answered here from its slot; others are looked up in
// the script map.
js_proxy_t* jsb_find_js_proxy(JSObject* jsobj);
// The same for an object (not null) whose class's record the caller has: `bound` is
// jsb_bound_class of the object's class.
inline js_proxy_t* jsb_get_js_proxy_of(JSObject* jsobj, const JsbBoundClass* bound)
{
    return bound ? JS::GetMaybePtrFromReservedSlot<js_proxy_t>(jsobj, JSB_PROXY_SLOT)
                 : jsb_find_js_proxy(jsobj);
}
inline js_proxy_t* jsb_get_js_proxy(JSObject* jsobj)
{
    return jsobj ? jsb_get_js_proxy_of(jsobj, jsb_bound_class(JS::GetClass(jsobj))) : nullptr;
}

// Unroots and drops the record when it is not null.
void jsb_remove_native_record(js_proxy_t* proxy);
// When the native object has a record: unroots and drops it.
template <class T> void jsb_remove_native_object(JSContext*, T* native)
{
    jsb_remove_native_record(jsb_get_native_proxy(native));
}

// The named roots of the older interface became a flag: the name only labelled the root.
inline void jsb_root_proxy(js_proxy_t* proxy)
{
    if (proxy)
        proxy->rooted = true;
}
inline void jsb_unroot_proxy(js_proxy_t* proxy)
{
    if (proxy)
        proxy->rooted = false;
}

// The native object of a record as a T, or null when there is none or it is not a T (for Ref
// natives: not a T or derived from T, or not implementing T when T is an interface; for other
// natives: not exactly a T). Calling a method of one class on another class's object must never
// reach memory.
//
// Natives call this on every call, so a Ref native of the exact class T costs a pointer
// comparison, and one of a class derived from T a few more: its script object's bound class
// knows which classes its natives are (JsbBoundClass). The object is then known to be a T, and
// the static downcast from its one Ref base is what the dynamic_cast would give. A native of
// another class takes the dynamic_cast (as does a type_info that is duplicated across shared
// objects). A recorded type fixes the answer for every native recorded with it: a native is of
// that type, or of the bindings' subclass that only opens its protected constructor and adds no
// class. `bound` is the record of the record's script object's class, or null.
namespace jsb_detail {
template <class T> [[gnu::noinline]] T* jsbNativeCastFound(const js_proxy_t* proxy, JsbBoundClass* bound)
{
    T* native = dynamic_cast<T*>(static_cast<engine::Ref*>(proxy->ptr));
    if (native && bound && proxy->type && bound->type == proxy->type)
        jsb_bound_class_learn(bound, &typeid(T));
    return native;
}
} // namespace jsb_detail

template <class T> T* jsb_native_cast_of(const js_proxy_t* proxy, JsbBoundClass* bound)
{
    if (!proxy || !proxy->ptr)
        return nullptr;
    if constexpr (std::is_base_of_v<engine::Ref, T>) {
        if (!proxy->isRef)
            return nullptr;
        auto* ref = static_cast<engine::Ref*>(proxy->ptr);
        const std::type_info* type = proxy->type;
        if (type == &typeid(T))
            return static_cast<T*>(ref);
        // A class without a type has learned nothing: its bases are empty.
        if (bound && bound->type == type) {
            for (const std::type_info* base : bound->bases) {
                if (base == &typeid(T))
                    return static_cast<T*>(ref);
                if (!base)
                    break;
            }
        }
        return jsb_detail::jsbNativeCastFound<T>(proxy, bound);
    } else {
        if (proxy->isRef) {
            // An interface that Ref classes implement (a second base) is reached by a cross-cast.
            if constexpr (std::is_polymorphic_v<T>)
                return dynamic_cast<T*>(static_cast<engine::Ref*>(proxy->ptr));
            return nullptr;
        }
        if (!proxy->type || *proxy->type != typeid(T))
            return nullptr;
        return static_cast<T*>(proxy->ptr);
    }
}
template <class T> T* jsb_native_cast(const js_proxy_t* proxy)
{
    JSObject* jsobj = proxy ? proxy->obj.unbarrieredGet() : nullptr;
    return jsb_native_cast_of<T>(proxy, jsobj ? jsb_bound_class(JS::GetClass(jsobj)) : nullptr);
}
// An object made by new whose engine object waits for its `_ctor` (jsb_construct): the _ctor's
// create may give it one to take over. One that is asked for its native object before that (a
// _ctor that calls an init native on it) gets its engine object made then, by `make`. The
// entries are the constructor natives' own, innermost first.
struct JsbPendingObject {
    JSContext* cx;
    JS::HandleObject obj;
    js_proxy_t* (*make)(JSContext* cx, JS::HandleObject obj);
    JsbPendingObject* outer;
};
extern JsbPendingObject* jsb_pending_objects;
// Whether the object is one that waits.
bool jsb_is_pending_object(JSObject* jsobj);
// The record of an object that waits, its engine object made now; null for any other object.
js_proxy_t* jsb_make_pending_record(JSObject* jsobj);

template <class T> T* jsb_get_native(JSObject* jsobj)
{
    if (!jsobj)
        return nullptr;
    JsbBoundClass* bound = jsb_bound_class(JS::GetClass(jsobj));
    js_proxy_t* proxy = jsb_get_js_proxy_of(jsobj, bound);
    if (!proxy && jsb_pending_objects)
        proxy = jsb_make_pending_record(jsobj);
    return jsb_native_cast_of<T>(proxy, bound);
}
template <class T> T* jsb_get_native(const JS::Value& value)
{
    return value.isObject() ? jsb_get_native<T>(&value.toObject()) : nullptr;
}

// ---- [MAKERS] -----------------------------------------------------------------------------------

struct js_type_class_t;

// Each makes a new object of the record's class and prototype and binds it; see the header
// comment of each for what else happens. A null type record makes nothing (null result).
JSObject* jsb_ref_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass,
                                  const char* debugName);
JSObject* jsb_ref_autoreleased_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass,
                                               const char* debugName);
JSObject* jsb_ref_get_or_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass,
                                         const char* debugName);
// A new unbound object of the record's class and prototype, or null (a null record makes none).
JSObject* jsb_new_bound_class_object(JSContext* cx, js_type_class_t* typeClass);
JSObject* jsb_ref_autoreleased_get_or_create_jsobject(JSContext* cx, engine::Ref* ref,
                                                      js_type_class_t* typeClass, const char* debugName);

JSObject* jsb_create_weak_jsobject_untyped(JSContext* cx, void* native, bool isRef,
                                           const std::type_info* type, js_type_class_t* typeClass,
                                           const char* debugName);
// Make, bind, root: for native objects whose life the script object does not affect.
template <class T>
JSObject* jsb_create_weak_jsobject(JSContext* cx, T* native, js_type_class_t* typeClass,
                                   const char* debugName)
{
    if (!native)
        return nullptr;
    constexpr bool isRef = std::is_base_of_v<engine::Ref, std::remove_cv_t<T>>;
    // As in jsb_new_proxy: only a Ref keeps its exact class.
    const std::type_info* type = isRef ? &typeid(*native) : &typeid(std::remove_cv_t<T>);
    return jsb_create_weak_jsobject_untyped(cx, jsb_native_key(native), isRef, type, typeClass, debugName);
}
template <class T>
JSObject* jsb_get_or_create_weak_jsobject(JSContext* cx, T* native, js_type_class_t* typeClass,
                                          const char* debugName)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(native))
        return proxy->obj;
    return jsb_create_weak_jsobject(cx, native, typeClass, debugName);
}

// Autoreleases the Ref and roots the record (normally one just made by jsb_new_proxy for the
// script's own object, in a constructor or ctor native).
void jsb_ref_init(JSContext* cx, js_proxy_t* proxy, engine::Ref* ref, const char* debugName);
// Unroots and drops the record, then binds the script object to newRef in a new record (not
// rooted); no reference count changes.
js_proxy_t* jsb_ref_rebind(JSContext* cx, JS::HandleObject jsobj, js_proxy_t* proxy, engine::Ref* oldRef,
                           engine::Ref* newRef, const char* debugName);

// ---- [TYPES] ------------------------------------------------------------------------------------

struct js_type_class_t {
    JSClass* jsclass = nullptr;
    // Traced: the prototypes move like any object.
    JS::Heap<JSObject*> proto;
    JS::Heap<JSObject*> parentProto;
};

// The record registered under a type name ("N6engine4NodeE"), or null.
js_type_class_t* jsb_find_type_class(const char* typeName);
// Raised whenever the registry changes: an answer kept from an earlier one is stale.
extern unsigned jsb_type_registry_generation;
// The record of T (jsb_find_type_class of its type's name), kept for T while the registry stays
// as it is: every object a constructor native makes asks it.
template <class T> js_type_class_t* jsb_find_type_class_of()
{
    static unsigned s_generation = 0;
    static js_type_class_t* s_record = nullptr;
    if (s_generation != jsb_type_registry_generation) {
        s_record = jsb_find_type_class(typeid(T).name());
        s_generation = jsb_type_registry_generation;
    }
    return s_record;
}
// A new record under the name, or null (and nothing else changed) when the name is registered.
// Either way the registry owns the class record from now on: a class registered a second time
// has objects of its own (its prototype at least), so its record lives until the cleanup too.
js_type_class_t* jsb_register_type_class(const char* typeName, JSClass* jsclass, JS::HandleObject proto,
                                         JS::HandleObject parentProto);
// Frees every record and its class; the runtime's cleanup calls it after the context is gone.
void jsb_clear_type_registry();

// ---- [FINALIZE HOOK] ----------------------------------------------------------------------------

// Creates jsb.FinalizeHook (on the given namespace object). A hook made with an owner releases
// the owner's native object (autoreleases it when only one reference is left) when the hook is
// collected; the owner's record is dropped then.
void jsb_register_FinalizeHook(JSContext* cx, JS::HandleObject target);
bool jsb_FinalizeHook_constructor(JSContext* cx, unsigned argc, JS::Value* vp);
// A new hook, with `owner` as its owner when it is not null; null (reported) when memory runs out.
// The hook lives as long as something holds it, as one made by the script class does.
JSObject* jsb_new_finalize_hook(JSContext* cx, JS::HandleObject owner);
void jsb_FinalizeHook_finalize(JS::GCContext* gcx, JSObject* obj);
// Inserts (hook, owner) unless the hook has an owner already.
void jsb_set_finalize_hook_owner(JSObject* hook, JSObject* owner);
// Takes the hook's owner out and returns it, or null.
JSObject* jsb_take_finalize_hook_owner(JSObject* hook);

// ---- [HANDLES] ----------------------------------------------------------------------------------

struct jsb_c_proxy_t {
    // 0: the script object owns the handle (its class's finalizer frees it); 1: it does not.
    unsigned int flags = 0;
    void* handle = nullptr;
    JSObject* jsobj = nullptr; // not traced: only compared with, never dereferenced
};

// The record lives in reserved slot JSB_PROXY_SLOT of an object of a handle class (a class with
// at least one reserved slot whose objects are made by c_class_to_jsval or given a record here).
void jsb_set_c_proxy_for_jsobject(JSObject* jsobj, void* handle, unsigned int flags);
jsb_c_proxy_t* jsb_get_c_proxy_for_jsobject(JSObject* jsobj);
void jsb_del_c_proxy_for_jsobject(JSObject* jsobj);
void jsb_set_jsobject_for_proxy(JSObject* jsobj, void* handle);
JSObject* jsb_get_jsobject_for_proxy(void* handle);
void jsb_del_jsobject_for_proxy(void* handle);
JS::Value c_class_to_jsval(JSContext* cx, void* handle, JS::HandleObject proto, const JSClass* jsclass);
bool jsval_to_c_class(JSContext* cx, JS::HandleValue value, void** outHandle, jsb_c_proxy_t** outProxy);

// ---- [INTERNAL] ---------------------------------------------------------------------------------
// Called by ScriptingCore only.

// Roots tracer part: rooted records, type-registry prototypes, the finalize hook prototype.
void jsb_proxy_trace(JSTracer* trc);
// Weak-pointer part: sweeps the script map, the finalize hooks and the handle table.
void jsb_proxy_sweep(JSTracer* trc);
// Releases the native objects that live finalize hooks own, as their collection would; the
// runtime's cleanup calls it while the context still exists.
void jsb_release_finalize_hook_natives();
// Empties both maps: every record unrooted and freed.
void jsb_remove_all_proxies();
size_t jsb_proxy_count();
