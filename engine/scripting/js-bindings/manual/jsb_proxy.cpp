// Proxies, type registry, finalize hook and handle records (see jsb_proxy.h).
//
// Sections: [MAPS] [PROXIES] [MAKERS] [TYPES] [FINALIZE HOOK] [HANDLES] [GC]
#include "jsb_proxy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/base/Sanitizers.h"
#include "jsb_context.h"
#include "jsb_failures.h"
#include "jsb_frame.h"
#include "jsb_roots.h"

// ---- [MAPS] -------------------------------------------------------------------------------------

namespace {

// Script-map entries are swept explicitly in jsb_proxy_sweep, so the map's own entry policy is
// never asked to decide.
struct JsbProxyKeyPolicy {
    static bool traceWeak(JSTracer* trc, JS::Heap<JSObject*>* key, js_proxy_t**)
    {
        return JS_UpdateWeakPointerAfterGC(trc, key);
    }
};
using JsbScriptMap =
    JS::GCHashMap<JS::Heap<JSObject*>, js_proxy_t*, js::MovableCellHasher<JS::Heap<JSObject*>>,
                  js::SystemAllocPolicy, JsbProxyKeyPolicy>;

// Handle -> script object. Weak: each handle class's finalizer removes its entry, and the sweep
// drops entries whose object died without one and follows objects that moved. Keyed by the
// whole pointer (the older table used 4 bytes of it, which mixes up handles on 64-bit).
std::unordered_map<void*, JS::Heap<JSObject*>>& jsbHandleTable()
{
    static std::unordered_map<void*, JS::Heap<JSObject*>> table;
    return table;
}

// Native -> record, for natives that are not engine::Ref objects (a Ref holds its own record).
// Open addressing: an entry costs no allocation of its own.
using JsbNativeMap =
    mozilla::HashMap<void*, js_proxy_t*, mozilla::DefaultHasher<void*>, js::SystemAllocPolicy>;

JsbNativeMap& jsbNativeMap()
{
    static JsbNativeMap map;
    return map;
}

// A native's entry is left vacant (no record) when its record goes, rather than removed: the map
// would shrink as a frame's objects die and grow again as the next frame's are made, and the
// allocator hands the next objects the same addresses, whose vacant entries they take. The vacant
// entries are cleared out only once they are many more than the records.
constexpr uint32_t kJsbVacantNativesKept = 8192;
uint32_t s_jsbVacantNatives = 0;

void jsbClearVacantNatives()
{
    auto& natives = jsbNativeMap();
    for (auto iter = natives.modIter(); !iter.done(); iter.next()) {
        if (!iter.get().value())
            iter.remove();
    }
    s_jsbVacantNatives = 0;
}

void jsbVacateNative(JsbNativeMap::Ptr entry)
{
    entry->value() = nullptr;
    ++s_jsbVacantNatives;
    const uint32_t live = jsbNativeMap().count() - s_jsbVacantNatives;
    if (s_jsbVacantNatives > kJsbVacantNativesKept && s_jsbVacantNatives > 2 * live)
        jsbClearVacantNatives();
}

// The last native found in the map and its record: a node's events, its destruction and the
// results that name it ask for the same object several times in a row. Forgotten whenever that
// native's entry goes.
struct JsbLastNative {
    void* native = nullptr;
    js_proxy_t* proxy = nullptr;
};
JsbLastNative s_jsbLastNative;

void jsbForgetLastNative(void* native)
{
    if (s_jsbLastNative.native == native)
        s_jsbLastNative = JsbLastNative{};
}

// Records are made and dropped with every script object that stands for a native one: those
// dropped are kept for the next ones, up to a frame's worth, rather than handed back to the
// allocator each time. Under the address sanitizer every record goes back, so that a use of a
// dropped one is caught.
#ifdef ENGINE_UNDER_ASAN
constexpr size_t kJsbSpareRecords = 0;
#else
constexpr size_t kJsbSpareRecords = 4096;
#endif
struct JsbSpareRecord {
    JsbSpareRecord* next;
};
struct JsbSpareRecords {
    JsbSpareRecord* first = nullptr;
    size_t count = 0;
};
JsbSpareRecords s_jsbSpareRecords;

// The records bound to objects in the nursery since the last minor collection and not dropped
// since: a dropped one's place takes the last record's, so that the list holds no more than the
// young records alive (a large nursery sees many frames of objects made and dropped between two
// collections). A minor collection calls no roots tracer, but it traces what persistent
// roots hold: there it moves each of their objects out of the nursery and updates the record,
// strongly, as the slot's post barrier would have had it do, and the list starts again empty.
struct JsbYoungRecords {
    std::vector<js_proxy_t*> records;

    void trace(JSTracer* trc)
    {
        // Major collections see the records through the roots tracer and the sweep; they start
        // with a minor collection, so nothing is young by then.
        if (!JS::RuntimeHeapIsMinorCollecting())
            return;
        for (js_proxy_t* proxy : records) {
            if (proxy) {
                JS::TraceEdge(trc, &proxy->obj, "young jsb proxy");
                proxy->youngIndex = -1;
            }
        }
        records.clear();
    }
};

// Made with the first young record of a runtime and dropped with the runtime's records. Never
// destroyed itself: at exit the runtime whose list it would leave may be gone.
std::optional<JS::PersistentRooted<JsbYoungRecords>>& jsbYoungRecords()
{
    static auto* young = new std::optional<JS::PersistentRooted<JsbYoungRecords>>();
    return *young;
}
// The list of the runtime's young records while it has one, reached without the look-ups above.
std::vector<js_proxy_t*>* s_jsbYoungList = nullptr;

[[gnu::noinline]] std::vector<js_proxy_t*>* jsbStartYoungList()
{
    auto& young = jsbYoungRecords();
    if (!young) {
        if (JSContext* cx = jsb_context())
            young.emplace(cx);
    }
    s_jsbYoungList = young ? &young->get().records : nullptr;
    return s_jsbYoungList;
}

// Writes the new record's script object. One in the nursery goes on the young list in place of
// the collector's post barrier; a tenured one needs no barrier at all.
inline void jsbSetRecordObject(js_proxy_t* proxy, JSObject* jsobj)
{
    if (js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(jsobj))) {
        std::vector<js_proxy_t*>* records = s_jsbYoungList ? s_jsbYoungList : jsbStartYoungList();
        if (!records) {
            // No runtime to trace the list: the barrier it is.
            proxy->obj = jsobj;
            return;
        }
        proxy->youngIndex = static_cast<int32_t>(records->size());
        records->push_back(proxy);
    }
    *proxy->obj.unsafeGet() = jsobj;
}

// Memory for a record: a spare one, else the allocator's; null when memory runs out.
inline void* jsbRecordMemory()
{
    JsbSpareRecords& spare = s_jsbSpareRecords;
    if (JsbSpareRecord* record = spare.first) {
        spare.first = record->next;
        --spare.count;
        record->~JsbSpareRecord();
        return record;
    }
    return ::operator new(sizeof(js_proxy_t), std::nothrow);
}

// A new record of (native, jsobj), not yet in either map; null when memory runs out.
inline js_proxy_t* jsbNewRecord(void* native, bool isRef, const std::type_info* type, JSObject* jsobj)
{
    void* memory = jsbRecordMemory();
    if (!memory)
        return nullptr;
    auto* proxy = new (memory) js_proxy_t();
    proxy->ptr = native;
    jsbSetRecordObject(proxy, jsobj);
    proxy->isRef = isRef;
    proxy->type = type;
    return proxy;
}

inline void jsbDeleteRecord(js_proxy_t* proxy)
{
    // The slot is cleared without the barrier where the collector's store buffer cannot hold it:
    // a young record's was written without one, and a tenured object is never in the buffer (the
    // barrier would only be a call that finds nothing to take out). Only an object in the nursery
    // written with the barrier (no runtime had a young list for it) goes through it.
    // A record whose slot holds nothing is ended without its destructor, which would only be
    // that call (its other members are plain values).
    if (proxy->youngIndex >= 0) {
        std::vector<js_proxy_t*>& records = *s_jsbYoungList;
        js_proxy_t* last = records.back();
        records[static_cast<size_t>(proxy->youngIndex)] = last;
        last->youngIndex = proxy->youngIndex;
        records.pop_back();
        proxy->youngIndex = -1;
        *proxy->obj.unsafeGet() = nullptr;
    } else if (JSObject* jsobj = proxy->obj.unbarrieredGet();
               jsobj && !js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(jsobj))) {
        *proxy->obj.unsafeGet() = nullptr;
    }
    if (proxy->obj.unbarrieredGet())
        proxy->~js_proxy_t();
    if constexpr (kJsbSpareRecords > 0) {
        JsbSpareRecords& spare = s_jsbSpareRecords;
        if (spare.count < kJsbSpareRecords) {
            spare.first = new (static_cast<void*>(proxy)) JsbSpareRecord{spare.first};
            ++spare.count;
            return;
        }
    }
    ::operator delete(static_cast<void*>(proxy));
}

JsbScriptMap& jsbScriptMap()
{
    static JsbScriptMap map;
    return map;
}

// The records of objects of bound classes, which their objects' slots hold: a list, newest first.
struct JsbSlotRecords {
    js_proxy_t* first = nullptr;
    size_t count = 0;
};

JsbSlotRecords& jsbSlotRecords()
{
    static JsbSlotRecords records;
    return records;
}

void jsbSlotRecordsAdd(js_proxy_t* proxy)
{
    JsbSlotRecords& records = jsbSlotRecords();
    proxy->inSlot = true;
    proxy->slotPrevious = nullptr;
    proxy->slotNext = records.first;
    if (records.first)
        records.first->slotPrevious = proxy;
    records.first = proxy;
    ++records.count;
}

void jsbSlotRecordsRemove(js_proxy_t* proxy)
{
    JsbSlotRecords& records = jsbSlotRecords();
    if (proxy->slotPrevious)
        proxy->slotPrevious->slotNext = proxy->slotNext;
    else
        records.first = proxy->slotNext;
    if (proxy->slotNext)
        proxy->slotNext->slotPrevious = proxy->slotPrevious;
    proxy->slotPrevious = proxy->slotNext = nullptr;
    proxy->inSlot = false;
    --records.count;
}

bool jsbIsBoundObject(JSObject* jsobj)
{
    return JS::GetClass(jsobj)->cOps == &jsb_bound_class_ops;
}

// Writes a Heap slot without barriers: only for slots whose object the collector has just
// found dead, which must not be looked at again.
void jsbProxyForgetSlot(JS::Heap<JSObject*>& slot)
{
    *slot.unsafeGet() = nullptr;
}

void jsbProxySetSlotCache(JSObject* jsobj, js_proxy_t* proxy)
{
    if (jsbIsBoundObject(jsobj))
        JS::SetReservedSlot(jsobj, JSB_PROXY_SLOT, proxy ? JS::PrivateValue(proxy) : JS::UndefinedValue());
}

js_proxy_t* jsbRefRecord(const engine::Ref* ref)
{
    return static_cast<js_proxy_t*>(engine::ScriptObjectRecord::get(ref));
}

// Takes the record from its native object (the Ref's own record or the native map) without
// touching its script object (for collector time).
void jsbProxyUnlinkNative(js_proxy_t* proxy)
{
    if (proxy->isRef) {
        auto* ref = static_cast<engine::Ref*>(proxy->ptr);
        if (jsbRefRecord(ref) == proxy)
            engine::ScriptObjectRecord::set(ref, nullptr);
        return;
    }
    auto& natives = jsbNativeMap();
    if (auto entry = natives.lookup(proxy->ptr); entry && entry->value() == proxy) {
        jsbVacateNative(entry);
        jsbForgetLastNative(proxy->ptr);
    }
}

} // namespace

const JSClassOps jsb_bound_class_ops = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr};

JSClass* jsb_alloc_bound_class(const char* name)
{
    void* memory = std::calloc(1, sizeof(JsbBoundClass));
    if (!memory)
        return nullptr;
    // Freed as the JSClass it begins with: nothing of it has a destructor.
    static_assert(std::is_trivially_destructible_v<JsbBoundClass>);
    JSClass* jsclass = &(new (memory) JsbBoundClass())->jsclass;
    jsclass->name = name;
    jsclass->flags = JSCLASS_HAS_RESERVED_SLOTS(1);
    jsclass->cOps = &jsb_bound_class_ops;
    return jsclass;
}

void jsb_bound_class_learn(JsbBoundClass* bound, const std::type_info* base)
{
    for (const std::type_info*& known : bound->bases) {
        if (known == base)
            return;
        if (!known) {
            known = base;
            return;
        }
    }
}

// ---- [PROXIES] ----------------------------------------------------------------------------------

namespace {

// Files the record under its script object (the object's slot and the list of slot records, or
// the script map); false when memory runs out.
// Files the record of an object of a bound class in the object's slot and on the list.
inline void jsbProxyLinkSlot(js_proxy_t* proxy, JS::HandleObject jsobj)
{
    jsbSlotRecordsAdd(proxy);
    JS::SetReservedSlot(jsobj, JSB_PROXY_SLOT, JS::PrivateValue(proxy));
}

bool jsbProxyLinkScript(js_proxy_t* proxy, JS::HandleObject jsobj)
{
    if (jsbIsBoundObject(jsobj)) {
        jsbProxyLinkSlot(proxy, jsobj);
        return true;
    }
    return jsbScriptMap().put(jsobj.get(), proxy);
}

// The new record of a Ref native, held by the Ref itself.
js_proxy_t* jsbNewRefProxy(engine::Ref* ref, const std::type_info* type, JS::HandleObject jsobj)
{
    if (js_proxy_t* old = jsbRefRecord(ref))
        jsb_remove_proxy(old);
    js_proxy_t* proxy = jsbNewRecord(ref, true, type, jsobj);
    if (!proxy)
        return nullptr;
    if (!jsbProxyLinkScript(proxy, jsobj)) {
        jsbDeleteRecord(proxy);
        return nullptr;
    }
    engine::ScriptObjectRecord::set(ref, proxy);
    return proxy;
}

} // namespace

js_proxy_t* jsb_bind_new_ref(engine::Ref* ref, const std::type_info* type, JS::HandleObject jsobj)
{
    if (!ref || !jsobj)
        return nullptr;
    if (jsbRefRecord(ref) || !jsbIsBoundObject(jsobj) ||
        JS::GetMaybePtrFromReservedSlot<js_proxy_t>(jsobj, JSB_PROXY_SLOT)) {
        js_proxy_t* proxy = jsb_new_proxy_untyped(ref, true, type, jsobj);
        jsb_root_proxy(proxy);
        return proxy;
    }
    // Neither has a record: the Ref's own binding, without the look-ups for older ones.
    js_proxy_t* proxy = jsbNewRecord(ref, true, type, jsobj);
    if (!proxy)
        return nullptr;
    proxy->rooted = true;
    jsbProxyLinkSlot(proxy, jsobj);
    engine::ScriptObjectRecord::set(ref, proxy);
    return proxy;
}

js_proxy_t* jsb_new_proxy_untyped(void* native, bool isRef, const std::type_info* type,
                                  JS::HandleObject jsobj)
{
    if (!native || !jsobj)
        return nullptr;
    if (js_proxy_t* old = jsb_get_js_proxy(jsobj))
        jsb_remove_proxy(old);
    // The older interface left a previous record of the native object reachable through its
    // script object; that record's pointer dangled once the native object died.
    if (isRef)
        return jsbNewRefProxy(static_cast<engine::Ref*>(native), type, jsobj);
    auto& natives = jsbNativeMap();
    auto entry = natives.lookupForAdd(native);
    if (entry && entry->value()) {
        jsb_remove_proxy(entry->value());
        entry = natives.lookupForAdd(native);
    }

    js_proxy_t* proxy = jsbNewRecord(native, isRef, type, jsobj);
    if (!proxy)
        return nullptr;
    jsbForgetLastNative(native);
    if (entry) {
        entry->value() = proxy;
        --s_jsbVacantNatives;
    } else if (!natives.add(entry, native, proxy)) {
        jsbDeleteRecord(proxy);
        return nullptr;
    }
    if (!jsbProxyLinkScript(proxy, jsobj)) {
        if (auto added = natives.lookup(native))
            jsbVacateNative(added);
        jsbDeleteRecord(proxy);
        return nullptr;
    }
    return proxy;
}

namespace {

// jsb_remove_proxy of a record the script map holds.
[[gnu::noinline]] void jsbRemoveMappedRecord(js_proxy_t* proxy)
{
    if (proxy->ptr)
        jsbProxyUnlinkNative(proxy);
    JSObject* jsobj = proxy->obj.unbarrieredGet();
    if (jsobj) {
        auto& scripts = jsbScriptMap();
        if (auto entry = scripts.lookup(jsobj); entry && entry->value() == proxy)
            scripts.remove(entry);
    }
    if (jsobj)
        jsbProxySetSlotCache(jsobj, nullptr);
    jsbDeleteRecord(proxy);
}

} // namespace

void jsb_remove_proxy(js_proxy_t* proxy)
{
    if (!proxy)
        return;
    if (!proxy->inSlot) {
        jsbRemoveMappedRecord(proxy);
        return;
    }
    // The record of an object of a bound class, nearly always a Ref's (the one a dying engine
    // object drops): its native's hold, the list of slot records and the slot.
    if (proxy->ptr) {
        if (proxy->isRef) {
            auto* ref = static_cast<engine::Ref*>(proxy->ptr);
            if (jsbRefRecord(ref) == proxy)
                engine::ScriptObjectRecord::set(ref, nullptr);
        } else {
            jsbProxyUnlinkNative(proxy);
        }
    }
    jsbSlotRecordsRemove(proxy);
    // Only its slot is written, with no object: nothing is read through it, so no read barrier.
    if (JSObject* jsobj = proxy->obj.unbarrieredGet())
        JS::SetReservedSlot(jsobj, JSB_PROXY_SLOT, JS::UndefinedValue());
    jsbDeleteRecord(proxy);
}

void jsb_remove_proxy(js_proxy_t* nativeProxy, js_proxy_t* jsProxy)
{
    jsb_remove_proxy(nativeProxy ? nativeProxy : jsProxy);
}

js_proxy_t* jsb_get_plain_native_proxy(void* native)
{
    if (native && native == s_jsbLastNative.native)
        return s_jsbLastNative.proxy;
    auto entry = jsbNativeMap().lookup(native);
    if (!entry || !entry->value())
        return nullptr;
    s_jsbLastNative = JsbLastNative{native, entry->value()};
    return entry->value();
}

js_proxy_t* jsb_find_js_proxy(JSObject* jsobj)
{
    if (!jsobj)
        return nullptr;
    if (jsbIsBoundObject(jsobj))
        return JS::GetMaybePtrFromReservedSlot<js_proxy_t>(jsobj, JSB_PROXY_SLOT);
    auto entry = jsbScriptMap().lookup(jsobj);
    return entry ? entry->value() : nullptr;
}

JsbPendingObject* jsb_pending_objects = nullptr;

bool jsb_is_pending_object(JSObject* jsobj)
{
    for (JsbPendingObject* pending = jsb_pending_objects; pending; pending = pending->outer) {
        if (pending->obj.get() == jsobj)
            return true;
    }
    return false;
}

js_proxy_t* jsb_make_pending_record(JSObject* jsobj)
{
    for (JsbPendingObject* pending = jsb_pending_objects; pending; pending = pending->outer) {
        if (pending->obj.get() == jsobj)
            return pending->make(pending->cx, pending->obj);
    }
    return nullptr;
}

void jsb_remove_native_record(js_proxy_t* proxy)
{
    if (proxy) {
        jsb_unroot_proxy(proxy);
        jsb_remove_proxy(proxy);
    }
}

void jsb_remove_all_proxies()
{
    auto& natives = jsbNativeMap();
    natives.clearAndCompact();
    s_jsbVacantNatives = 0;
    s_jsbLastNative = JsbLastNative{};
    // The handle table's objects belong to the runtime that goes with the proxies.
    jsbHandleTable().clear();
    auto& scripts = jsbScriptMap();
    for (auto iter = scripts.modIter(); !iter.done(); iter.next()) {
        js_proxy_t* proxy = iter.get().value();
        if (proxy->isRef && proxy->ptr)
            jsbProxyUnlinkNative(proxy);
        if (JSObject* jsobj = iter.get().key())
            jsbProxySetSlotCache(jsobj, nullptr);
        jsbDeleteRecord(proxy);
        iter.remove();
    }
    scripts.clear();
    JsbSlotRecords& records = jsbSlotRecords();
    while (js_proxy_t* proxy = records.first) {
        jsbSlotRecordsRemove(proxy);
        if (proxy->isRef && proxy->ptr)
            jsbProxyUnlinkNative(proxy);
        if (JSObject* jsobj = proxy->obj)
            jsbProxySetSlotCache(jsobj, nullptr);
        jsbDeleteRecord(proxy);
    }
    // Its runtime goes next: the list is rooted there.
    jsbYoungRecords().reset();
    s_jsbYoungList = nullptr;
}

size_t jsb_proxy_count()
{
    return jsbScriptMap().count() + jsbSlotRecords().count;
}

// ---- [MAKERS] -----------------------------------------------------------------------------------

namespace {

JSObject* jsbProxyMake(JSContext* cx, js_type_class_t* typeClass)
{
    if (!typeClass || !typeClass->jsclass)
        return nullptr;
    // The record's prototype is traced as a root for as long as the record lives, and a moving
    // collection updates it where it is: that place is the handle, with no root of its own and no
    // read barrier (a root's object is marked already).
    return JS_NewObjectWithGivenProto(cx, typeClass->jsclass,
                                      JS::HandleObject::fromMarkedLocation(typeClass->proto.address()));
}

} // namespace

JSObject* jsb_new_bound_class_object(JSContext* cx, js_type_class_t* typeClass)
{
    return jsbProxyMake(cx, typeClass);
}

JSObject* jsb_ref_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass, const char*)
{
    JS::RootedObject jsobj(cx, jsbProxyMake(cx, typeClass));
    if (!jsobj)
        return nullptr;
    if (ref) {
        jsb_bind_new_ref(ref, &typeid(*ref), jsobj);
        ref->autorelease();
    }
    return jsobj;
}

JSObject* jsb_ref_autoreleased_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass,
                                               const char*)
{
    JS::RootedObject jsobj(cx, jsbProxyMake(cx, typeClass));
    if (!jsobj)
        return nullptr;
    if (ref)
        jsb_bind_new_ref(ref, &typeid(*ref), jsobj);
    return jsobj;
}

JSObject* jsb_create_weak_jsobject_untyped(JSContext* cx, void* native, bool isRef,
                                           const std::type_info* type, js_type_class_t* typeClass,
                                           const char*)
{
    JS::RootedObject jsobj(cx, jsbProxyMake(cx, typeClass));
    if (!jsobj)
        return nullptr;
    jsb_root_proxy(jsb_new_proxy_untyped(native, isRef, type, jsobj));
    return jsobj;
}

JSObject* jsb_ref_get_or_create_jsobject(JSContext* cx, engine::Ref* ref, js_type_class_t* typeClass,
                                         const char* debugName)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(ref))
        return proxy->obj;
    return jsb_ref_autoreleased_create_jsobject(cx, ref, typeClass, debugName);
}

JSObject* jsb_ref_autoreleased_get_or_create_jsobject(JSContext* cx, engine::Ref* ref,
                                                      js_type_class_t* typeClass, const char* debugName)
{
    if (js_proxy_t* proxy = jsb_get_native_proxy(ref))
        return proxy->obj;
    return jsb_ref_autoreleased_create_jsobject(cx, ref, typeClass, debugName);
}

void jsb_ref_init(JSContext*, js_proxy_t* proxy, engine::Ref* ref, const char*)
{
    if (ref)
        ref->autorelease();
    jsb_root_proxy(proxy);
}

js_proxy_t* jsb_ref_rebind(JSContext*, JS::HandleObject jsobj, js_proxy_t* proxy, engine::Ref*,
                           engine::Ref* newRef, const char*)
{
    jsb_unroot_proxy(proxy);
    jsb_remove_proxy(proxy);
    return jsb_new_proxy(newRef, jsobj);
}

// ---- [TYPES] ------------------------------------------------------------------------------------

unsigned jsb_type_registry_generation = 1;

namespace {

std::unordered_map<std::string, js_type_class_t*>& jsbTypeRegistry()
{
    static std::unordered_map<std::string, js_type_class_t*> registry;
    return registry;
}

// The last answers, by the address of the name asked for (nearly always a type_info's name, which
// does not move), a name with no record among them (the bindings' subclass of a class is asked
// for first): a hit is checked against the name's text, so a buffer reused for another name
// misses. Emptied whenever the registry changes.
struct JsbTypeCacheEntry {
    const char* asked = nullptr;
    std::string name;
    js_type_class_t* record = nullptr;
};
constexpr size_t kJsbTypeCacheSize = 64;

JsbTypeCacheEntry* jsbTypeCache()
{
    static JsbTypeCacheEntry cache[kJsbTypeCacheSize];
    return cache;
}

void jsbTypeCacheClear()
{
    ++jsb_type_registry_generation;
    for (size_t i = 0; i < kJsbTypeCacheSize; ++i)
        jsbTypeCache()[i] = JsbTypeCacheEntry{};
}

// Class records of names registered a second time, kept for the same cleanup.
std::vector<JSClass*>& jsbSecondClasses()
{
    static std::vector<JSClass*> classes;
    return classes;
}

} // namespace

js_type_class_t* jsb_find_type_class(const char* typeName)
{
    if (!typeName)
        return nullptr;
    JsbTypeCacheEntry& cached =
        jsbTypeCache()[(reinterpret_cast<uintptr_t>(typeName) >> 3) % kJsbTypeCacheSize];
    if (cached.asked == typeName && std::strcmp(cached.name.c_str(), typeName) == 0)
        return cached.record;
    auto& registry = jsbTypeRegistry();
    auto it = registry.find(typeName);
    js_type_class_t* record = it == registry.end() ? nullptr : it->second;
    cached.asked = typeName;
    cached.name = typeName;
    cached.record = record;
    return record;
}

js_type_class_t* jsb_register_type_class(const char* typeName, JSClass* jsclass, JS::HandleObject proto,
                                         JS::HandleObject parentProto)
{
    auto& registry = jsbTypeRegistry();
    if (!typeName || registry.count(typeName)) {
        if (jsclass)
            jsbSecondClasses().push_back(jsclass);
        return nullptr;
    }
    auto* record = new (std::nothrow) js_type_class_t();
    if (!record)
        return nullptr;
    record->jsclass = jsclass;
    record->proto = proto;
    record->parentProto = parentProto;
    registry.emplace(typeName, record);
    jsbTypeCacheClear();
    return record;
}

void jsb_clear_type_registry()
{
    auto& registry = jsbTypeRegistry();
    for (auto& entry : registry) {
        std::free(entry.second->jsclass);
        // The context is gone: the prototypes must not be touched by barriers any more.
        jsbProxyForgetSlot(entry.second->proto);
        jsbProxyForgetSlot(entry.second->parentProto);
        delete entry.second;
    }
    registry.clear();
    jsbTypeCacheClear();
    for (JSClass* jsclass : jsbSecondClasses())
        std::free(jsclass);
    jsbSecondClasses().clear();
}

// ---- [FINALIZE HOOK] ----------------------------------------------------------------------------

namespace {

// One per hook object, in reserved slot 0 of the hook: the owner map of the older interface,
// keyed by the hook itself. When the collector finds the hook dying, the sweep resolves the
// owner's native object here, because by the time the hook's finalizer runs the owner may be
// gone from the script map as well.
struct JsbFinalizeHookRecord {
    JS::Heap<JSObject*> hook;
    JS::Heap<JSObject*> owner;
    bool resolved = false;
    void* native = nullptr;
    bool nativeIsRef = false;
};

std::unordered_set<JsbFinalizeHookRecord*>& jsbFinalizeHooks()
{
    static std::unordered_set<JsbFinalizeHookRecord*> hooks;
    return hooks;
}

const JSClassOps s_jsbFinalizeHookOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, jsb_FinalizeHook_finalize,
    nullptr, nullptr, nullptr};
const JSClass s_jsbFinalizeHookClass = {"FinalizeHook",
                                        JSCLASS_HAS_RESERVED_SLOTS(2) | JSCLASS_FOREGROUND_FINALIZE,
                                        &s_jsbFinalizeHookOps,
                                        nullptr,
                                        nullptr,
                                        nullptr};

JSBRoot<JSObject*>& jsbFinalizeHookProto()
{
    static JSBRoot<JSObject*> proto;
    return proto;
}

JsbFinalizeHookRecord* jsbFinalizeHookRecordOf(JSObject* hook)
{
    if (!hook || JS::GetClass(hook) != &s_jsbFinalizeHookClass)
        return nullptr;
    return JS::GetMaybePtrFromReservedSlot<JsbFinalizeHookRecord>(hook, 0);
}

// The last reference is never dropped here: the hook runs inside the collector, where a
// destructor could reach scripts; the autorelease pool drops it at the end of the frame.
void jsbFinalizeHookReleaseNative(void* native, bool isRef)
{
    if (!native || !isRef)
        return;
    auto* ref = static_cast<engine::Ref*>(native);
    if (ref->getReferenceCount() == 1)
        ref->autorelease();
    else
        ref->release();
}

} // namespace

void jsb_register_FinalizeHook(JSContext* cx, JS::HandleObject target)
{
    JS::RootedObject proto(cx,
                           JS_InitClass(cx, target, nullptr, &s_jsbFinalizeHookClass,
                                        jsb_FinalizeHook_constructor, 0, nullptr, nullptr, nullptr, nullptr));
    jsbFinalizeHookProto().set(proto);
}

JSObject* jsb_new_finalize_hook(JSContext* cx, JS::HandleObject owner)
{
    JS::RootedObject proto(cx, jsbFinalizeHookProto().get());
    JS::RootedObject hook(cx, JS_NewObjectWithGivenProto(cx, &s_jsbFinalizeHookClass, proto));
    if (!hook)
        return nullptr;
    auto* record = new (std::nothrow) JsbFinalizeHookRecord();
    if (!record) {
        jsb_fail_out_of_memory(cx);
        return nullptr;
    }
    record->hook = hook;
    jsbFinalizeHooks().insert(record);
    JS::SetReservedSlot(hook, 0, JS::PrivateValue(record));
    if (owner)
        jsb_set_finalize_hook_owner(hook, owner);
    return hook;
}

bool jsb_FinalizeHook_constructor(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject owner(cx);
    if (args.length() > 0 && !args[0].isNullOrUndefined() && !JS_ValueToObject(cx, args[0], &owner))
        return false;
    JSObject* hook = jsb_new_finalize_hook(cx, owner);
    if (!hook)
        return false;
    args.rval().setObject(*hook);
    return true;
}

void jsb_FinalizeHook_finalize(JS::GCContext*, JSObject* obj)
{
    auto* record = JS::GetMaybePtrFromReservedSlot<JsbFinalizeHookRecord>(obj, 0);
    if (!record)
        return;
    if (record->resolved)
        jsbFinalizeHookReleaseNative(record->native, record->nativeIsRef);
    jsbFinalizeHooks().erase(record);
    jsbProxyForgetSlot(record->hook);
    jsbProxyForgetSlot(record->owner);
    delete record;
}

void jsb_set_finalize_hook_owner(JSObject* hook, JSObject* owner)
{
    JsbFinalizeHookRecord* record = jsbFinalizeHookRecordOf(hook);
    if (record && !record->owner && !record->resolved)
        record->owner = owner;
}

JSObject* jsb_take_finalize_hook_owner(JSObject* hook)
{
    JsbFinalizeHookRecord* record = jsbFinalizeHookRecordOf(hook);
    if (!record)
        return nullptr;
    JSObject* owner = record->owner;
    record->owner = nullptr;
    return owner;
}

void jsb_release_finalize_hook_natives()
{
    for (JsbFinalizeHookRecord* record : jsbFinalizeHooks()) {
        if (record->resolved || !record->owner)
            continue;
        js_proxy_t* proxy = jsb_get_js_proxy(record->owner);
        record->owner = nullptr;
        record->resolved = true;
        if (!proxy || !proxy->ptr)
            continue;
        void* native = proxy->ptr;
        const bool isRef = proxy->isRef;
        jsb_unroot_proxy(proxy);
        jsb_remove_proxy(proxy);
        jsbFinalizeHookReleaseNative(native, isRef);
    }
}

// ---- [HANDLES] ----------------------------------------------------------------------------------

namespace {

// The classes whose reserved slot 0 holds a handle record.
std::unordered_set<const JSClass*>& jsbHandleClasses()
{
    static std::unordered_set<const JSClass*> classes;
    return classes;
}

} // namespace

void jsb_set_c_proxy_for_jsobject(JSObject* jsobj, void* handle, unsigned int flags)
{
    const JSClass* jsclass = JS::GetClass(jsobj);
    if (JSCLASS_RESERVED_SLOTS(jsclass) < 1)
        return;
    auto* record = static_cast<jsb_c_proxy_t*>(std::malloc(sizeof(jsb_c_proxy_t)));
    if (!record)
        return;
    record->flags = flags;
    record->handle = handle;
    record->jsobj = jsobj;
    jsbHandleClasses().insert(jsclass);
    JS::SetReservedSlot(jsobj, JSB_PROXY_SLOT, JS::PrivateValue(record));
}

jsb_c_proxy_t* jsb_get_c_proxy_for_jsobject(JSObject* jsobj)
{
    if (!jsobj || !jsbHandleClasses().count(JS::GetClass(jsobj)))
        return nullptr;
    return JS::GetMaybePtrFromReservedSlot<jsb_c_proxy_t>(jsobj, JSB_PROXY_SLOT);
}

void jsb_del_c_proxy_for_jsobject(JSObject* jsobj)
{
    jsb_c_proxy_t* record = jsb_get_c_proxy_for_jsobject(jsobj);
    if (!record)
        return;
    JS::SetReservedSlot(jsobj, JSB_PROXY_SLOT, JS::UndefinedValue());
    std::free(record);
}

void jsb_set_jsobject_for_proxy(JSObject* jsobj, void* handle)
{
    jsbHandleTable()[handle] = jsobj;
}

JSObject* jsb_get_jsobject_for_proxy(void* handle)
{
    auto& table = jsbHandleTable();
    auto it = table.find(handle);
    return it == table.end() ? nullptr : it->second.get();
}

void jsb_del_jsobject_for_proxy(void* handle)
{
    jsbHandleTable().erase(handle);
}

JS::Value c_class_to_jsval(JSContext* cx, void* handle, JS::HandleObject proto, const JSClass* jsclass)
{
    if (JSObject* existing = jsb_get_jsobject_for_proxy(handle))
        return JS::ObjectValue(*existing);
    if (!jsclass || JSCLASS_RESERVED_SLOTS(jsclass) < 1)
        return JS::NullValue();
    JS::RootedObject jsobj(cx, JS_NewObjectWithGivenProto(cx, jsclass, proto));
    if (!jsobj)
        return JS::NullValue();
    jsb_set_c_proxy_for_jsobject(jsobj, handle, 1);
    jsb_set_jsobject_for_proxy(jsobj, handle);
    return JS::ObjectValue(*jsobj);
}

bool jsval_to_c_class(JSContext* cx, JS::HandleValue value, void** outHandle, jsb_c_proxy_t** outProxy)
{
    JS::RootedObject jsobj(cx);
    jsb_c_proxy_t* record = nullptr;
    if (JS_ValueToObject(cx, value, &jsobj) && jsobj)
        record = jsb_get_c_proxy_for_jsobject(jsobj);
    if (!record)
        return JSB_FAIL_LOGGED(cx, jsb_fail_jsval_to_object);
    if (outHandle)
        *outHandle = record->handle;
    if (outProxy)
        *outProxy = record;
    return true;
}

// ---- [GC] ---------------------------------------------------------------------------------------

void jsb_proxy_trace(JSTracer* trc)
{
    auto& scripts = jsbScriptMap();
    for (auto iter = scripts.iter(); !iter.done(); iter.next()) {
        js_proxy_t* proxy = iter.get().value();
        if (proxy->rooted)
            JS::TraceEdge(trc, &proxy->obj, "jsb proxy");
    }
    for (js_proxy_t* proxy = jsbSlotRecords().first; proxy; proxy = proxy->slotNext) {
        if (proxy->rooted)
            JS::TraceEdge(trc, &proxy->obj, "jsb proxy");
    }
    for (auto& entry : jsbTypeRegistry()) {
        JS::TraceEdge(trc, &entry.second->proto, "jsb type prototype");
        JS::TraceEdge(trc, &entry.second->parentProto, "jsb type parent prototype");
    }
}

void jsb_proxy_sweep(JSTracer* trc)
{
    // 1. The script map and the slot records: follow moved objects, take out the dead ones.
    // Dying records are looked up by their object's old address only for finalize hooks whose
    // owner died with them, so they are sorted once, when the first such hook is met.
    std::vector<std::pair<JSObject*, js_proxy_t*>> dying;
    auto& scripts = jsbScriptMap();
    for (auto iter = scripts.modIter(); !iter.done(); iter.next()) {
        JSObject* before = iter.get().key().unbarrieredGet();
        js_proxy_t* proxy = iter.get().value();
        if (JS_UpdateWeakPointerAfterGC(trc, &iter.get().mutableKey())) {
            JS_UpdateWeakPointerAfterGC(trc, &proxy->obj);
        } else {
            dying.emplace_back(before, proxy);
            iter.remove();
        }
    }
    for (js_proxy_t* proxy = jsbSlotRecords().first; proxy;) {
        js_proxy_t* next = proxy->slotNext;
        JSObject* before = proxy->obj.unbarrieredGet();
        if (!before || !JS_UpdateWeakPointerAfterGC(trc, &proxy->obj)) {
            jsbSlotRecordsRemove(proxy);
            dying.emplace_back(before, proxy);
        }
        proxy = next;
    }
    bool dyingSorted = false;
    auto findDying = [&](JSObject* before) -> js_proxy_t* {
        if (!dyingSorted) {
            std::sort(dying.begin(), dying.end());
            dyingSorted = true;
        }
        auto it = std::lower_bound(dying.begin(), dying.end(),
                                   std::make_pair(before, static_cast<js_proxy_t*>(nullptr)));
        return it != dying.end() && it->first == before ? it->second : nullptr;
    };

    // 2. Finalize hooks. A hook found dying resolves its owner's native object now, while the
    // owner's record (alive or dying) can still be found.
    for (JsbFinalizeHookRecord* record : jsbFinalizeHooks()) {
        JSObject* ownerBefore = record->owner.unbarrieredGet();
        const bool ownerAlive = ownerBefore && JS_UpdateWeakPointerAfterGC(trc, &record->owner);
        const bool hookAlive = JS_UpdateWeakPointerAfterGC(trc, &record->hook);
        if (hookAlive || record->resolved || !ownerBefore)
            continue;
        js_proxy_t* proxy = nullptr;
        if (ownerAlive) {
            JSObject* owner = record->owner.unbarrieredGet();
            if (jsbIsBoundObject(owner)) {
                proxy = JS::GetMaybePtrFromReservedSlot<js_proxy_t>(owner, JSB_PROXY_SLOT);
            } else {
                auto entry = scripts.lookup(owner);
                proxy = entry ? entry->value() : nullptr;
            }
        } else {
            proxy = findDying(ownerBefore);
        }
        record->resolved = true;
        jsbProxyForgetSlot(record->owner);
        if (!proxy || !proxy->ptr)
            continue;
        record->native = proxy->ptr;
        record->nativeIsRef = proxy->isRef;
        if (ownerAlive) {
            // The owner lives on without a native object. Its record stays (in the script map or
            // its slot) with no native pointer (natives then see "no native object") until the owner dies;
            // writing the owner's slot is not allowed while the collector runs.
            jsbProxyUnlinkNative(proxy);
            proxy->rooted = false;
            proxy->ptr = nullptr;
        }
    }

    // 3. Records whose script object died.
    for (auto& entry : dying) {
        js_proxy_t* proxy = entry.second;
        if (proxy->ptr)
            jsbProxyUnlinkNative(proxy);
        jsbProxyForgetSlot(proxy->obj);
        jsbDeleteRecord(proxy);
    }

    // 4. The handle table.
    auto& handles = jsbHandleTable();
    for (auto it = handles.begin(); it != handles.end();) {
        if (JS_UpdateWeakPointerAfterGC(trc, &it->second))
            ++it;
        else
            it = handles.erase(it);
    }
}
