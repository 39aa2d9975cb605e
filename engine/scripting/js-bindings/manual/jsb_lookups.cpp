// Kept property reads (see jsb_lookups.h).
#include "jsb_lookups.h"

#include <cstdint>
#include <cstring>

#include <js/shadow/Object.h>
#include <jsfriendapi.h>

#include "jsb_jsc.h"

namespace {

constexpr size_t kJsbKeptReads = 256; // a power of two
// Prototype chains are short; a read that goes further is not kept.
constexpr size_t kJsbKeptDepth = 8;

struct JsbKeptRead {
    unsigned generation = 0;
    unsigned epoch = 0;
    uint64_t key = 0;
    uint32_t depth = 0; // 0: empty
    // False: a read from an object of shapes[0] is not kept (a getter, a proxy, a long chain ...),
    // and is not tried again.
    bool kept = false;
    uint32_t slot = 0;
    const JS::shadow::Shape* shapes[kJsbKeptDepth] = {};
};

JsbKeptRead s_jsbKeptReads[kJsbKeptReads];
// Raised by every major collection: a read kept before it is stale.
unsigned s_jsbKeptEpoch = 1;

const JS::shadow::Shape* jsbShapeOf(JSObject* obj)
{
    return reinterpret_cast<const JS::shadow::Object*>(obj)->shape;
}

JS::Value& jsbSlotOf(JSObject* obj, uint32_t slot)
{
    return reinterpret_cast<const JS::shadow::Object*>(obj)->slotRef(slot);
}

JsbKeptRead& jsbKeptReadFor(const JS::shadow::Shape* shape, uint64_t key)
{
    auto bits = reinterpret_cast<uintptr_t>(shape) ^ static_cast<uintptr_t>(key * 0x9E3779B97F4A7C15ull);
    bits ^= bits >> 17;
    return s_jsbKeptReads[(bits >> 3) & (kJsbKeptReads - 1)];
}

// Objects whose properties are only their own slots: no proxy, no hook that makes, finds or
// drops properties, and no property without a slot (an array's length is one).
bool jsbPlainlyStored(JSObject* obj)
{
    const JSClass* clasp = JS::GetClass(obj);
    if (!clasp->isNativeObject() || clasp->isProxyObject() || clasp->oOps)
        return false;
    const JSClassOps* ops = clasp->cOps;
    return !ops || (!ops->addProperty && !ops->delProperty && !ops->enumerate && !ops->newEnumerate &&
                    !ops->resolve && !ops->mayResolve);
}

// The slot `holder` keeps its own data property `key` in, found by writing a marker through the
// key and seeing which slot takes it (the value is put back at once). Every slot in use lies
// below the reserved slots and the own properties counted together, unless deletions left gaps
// in a dictionary's slots: a slot past that is not found.
bool jsbFindSlot(JSContext* cx, JS::HandleObject holder, JS::HandleId key, JS::HandleValue value,
                 uint32_t* slot)
{
    JS::RootedIdVector ids(cx);
    if (!js::GetPropertyKeys(cx, holder, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &ids)) {
        JS_ClearPendingException(cx);
        return false;
    }
    const size_t span = JSCLASS_RESERVED_SLOTS(JS::GetClass(holder)) + ids.length();
    bool held = false;
    for (size_t i = 0; i < span && !held; ++i)
        held = jsbSlotOf(holder, static_cast<uint32_t>(i)) == value.get();
    if (!held)
        return false;
    // Other slots may hold the same value: the one the write reaches is the key's.
    const JS::Value marker = JS::Int32Value(0x6b657074);
    JS::RootedValue written(cx, marker);
    if (!JS_SetPropertyById(cx, holder, key, written)) {
        JS_ClearPendingException(cx);
        return false;
    }
    size_t changed = span;
    size_t changes = 0;
    for (size_t i = 0; i < span; ++i) {
        if (jsbSlotOf(holder, static_cast<uint32_t>(i)) == marker) {
            changed = i;
            ++changes;
        }
    }
    bool restored = JS_SetPropertyById(cx, holder, key, value);
    if (!restored)
        JS_ClearPendingException(cx);
    if (!restored || changes != 1 || jsbSlotOf(holder, static_cast<uint32_t>(changed)) != value.get())
        return false;
    *slot = static_cast<uint32_t>(changed);
    return true;
}

// The read of obj[key] that gave `value`, with its holder's slot when its objects allow it.
JsbKeptRead jsbKeepRead(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JS::HandleValue value)
{
    JsbKeptRead read;
    read.generation = jsb_context_generation();
    read.epoch = s_jsbKeptEpoch;
    read.key = key.get().asRawBits();
    read.shapes[0] = jsbShapeOf(obj);
    read.depth = 1;
    JsbKeptRead kept = read;
    kept.depth = 0;
    if (!value.isObject())
        return read; // nothing, or a plain value: native code only asks for functions
    JS::RootedObject at(cx, obj);
    for (;;) {
        if (kept.depth == kJsbKeptDepth || !jsbPlainlyStored(at))
            return read;
        kept.shapes[kept.depth++] = jsbShapeOf(at);
        bool own = false;
        if (!JS_HasOwnPropertyById(cx, at, key, &own)) {
            JS_ClearPendingException(cx);
            return read;
        }
        if (own)
            break;
        at = js::GetStaticPrototype(at);
        if (!at)
            return read;
    }
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
    if (!JS_GetOwnPropertyDescriptorById(cx, at, key, &desc)) {
        JS_ClearPendingException(cx);
        return read;
    }
    if (desc.isNothing() || !desc->isDataDescriptor() || desc->value() != value.get())
        return read;
    if (!jsbFindSlot(cx, at, key, value, &kept.slot))
        return read;
    // Finding the slot ran no script, but the shapes are read again in case it changed one.
    JSObject* check = obj;
    for (uint32_t i = 0; i < kept.depth; ++i) {
        if (!check || jsbShapeOf(check) != kept.shapes[i])
            return read;
        if (i + 1 < kept.depth)
            check = js::GetStaticPrototype(check);
    }
    kept.kept = true;
    return kept;
}

} // namespace

bool jsb_get_property_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key,
                           JS::MutableHandleValue value)
{
    const bool collecting = JS::IsIncrementalGCInProgress(cx);
    const uint64_t bits = key.get().asRawBits();
    if (!collecting) {
        const JsbKeptRead& read = jsbKeptReadFor(jsbShapeOf(obj), bits);
        if (read.depth && read.key == bits && read.epoch == s_jsbKeptEpoch &&
            read.generation == jsb_context_generation() && read.shapes[0] == jsbShapeOf(obj)) {
            if (!read.kept)
                return JS_GetPropertyById(cx, obj, key, value);
            JSObject* at = obj;
            uint32_t i = 1;
            for (; i < read.depth; ++i) {
                at = js::GetStaticPrototype(at);
                if (!at || jsbShapeOf(at) != read.shapes[i])
                    break;
            }
            if (i == read.depth) {
                const JS::Value kept = jsbSlotOf(at, read.slot);
                JS::ExposeValueToActiveJS(kept);
                value.set(kept);
                return true;
            }
        }
    }
    if (!JS_GetPropertyById(cx, obj, key, value))
        return false;
    if (!collecting) {
        JsbKeptRead read = jsbKeepRead(cx, obj, key, value);
        // Keeping it ran no script: the read is still the one that gave value.
        jsbKeptReadFor(read.shapes[0], read.key) = read;
    }
    return true;
}

void jsb_lookups_forget()
{
    ++s_jsbKeptEpoch;
}
