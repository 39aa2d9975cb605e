// Kept property reads (see jsb_lookups.h).
//
// Sections: [FUNCTION SETS] [SET VALUES]
#include "jsb_lookups.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <js/shadow/Object.h>
#include <jsfriendapi.h>

#include "jsb_jsc.h"

namespace {

constexpr size_t kJsbKeptReads = 256; // a power of two
// Prototype chains are short; a read that goes further is not kept.
constexpr size_t kJsbKeptDepth = 8;

// A read's objects, from the object read (levels[0]) through its prototypes to the holder.
struct JsbKeptLevel {
    const JS::shadow::Shape* shape = nullptr;
    // The prototype (none at levels[0], whose object is the one read); an object's shape fixes its
    // prototype, so the kept ones are compared by their shapes, never looked up. All tenured: an
    // object in the nursery moves at the next minor collection.
    JSObject* object = nullptr;
};

// What a hit reads comes first, on as few cache lines as the chain allows.
struct alignas(64) JsbKeptRead {
    uint64_t key = 0;
    unsigned generation = 0;
    unsigned epoch = 0;
    uint32_t depth = 0; // 0: empty
    uint32_t slot = 0;
    // The holder's fixed slots, as its shape has them: the slot is found without reading it.
    uint32_t fixedSlots = 0;
    // False: a read from an object of levels[0]'s shape is not kept (a getter, a proxy, a long
    // chain ...), and is not tried again.
    bool kept = false;
    // The tenured function last found in the slot to be the native `native`: while the slot holds
    // it, it still is, and is not looked at again.
    JSObject* nativeFunction = nullptr;
    JSNative native = nullptr;
    JsbKeptLevel levels[kJsbKeptDepth];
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
    read.levels[0].shape = jsbShapeOf(obj);
    read.depth = 1;
    JsbKeptRead kept = read;
    kept.depth = 0;
    if (!value.isObject())
        return read; // nothing, or a plain value: native code only asks for functions
    JS::RootedObject at(cx, obj);
    for (;;) {
        if (kept.depth == kJsbKeptDepth || !jsbPlainlyStored(at))
            return read;
        if (kept.depth) {
            if (js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(at.get())))
                return JsbKeptRead{}; // tried again once the prototype is tenured
            kept.levels[kept.depth].object = at;
        }
        kept.levels[kept.depth++].shape = jsbShapeOf(at);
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
    kept.fixedSlots =
        static_cast<uint32_t>(reinterpret_cast<const JS::shadow::Object*>(at.get())->numFixedSlots());
    // Finding the slot ran no script, but the shapes are read again in case it changed one.
    JSObject* check = obj;
    for (uint32_t i = 0; i < kept.depth; ++i) {
        if (!check || jsbShapeOf(check) != kept.levels[i].shape || (i && check != kept.levels[i].object))
            return read;
        if (i + 1 < kept.depth)
            check = js::GetStaticPrototype(check);
    }
    kept.kept = true;
    return kept;
}

// The kept read of obj[key], while obj and its prototypes have the shapes it went through; else
// nullptr, with *unkept set where obj's shape has a read not to keep.
JsbKeptRead* jsbKeptReadOf(JSObject* obj, uint64_t key, bool* unkept)
{
    const JS::shadow::Shape* shape = jsbShapeOf(obj);
    JsbKeptRead& read = jsbKeptReadFor(shape, key);
    if (!read.depth || read.key != key || read.levels[0].shape != shape || read.epoch != s_jsbKeptEpoch ||
        read.generation != jsb_context_generation())
        return nullptr;
    if (!read.kept) {
        *unkept = true;
        return nullptr;
    }
    for (uint32_t i = 1; i < read.depth; ++i)
        if (jsbShapeOf(read.levels[i].object) != read.levels[i].shape)
            return nullptr;
    return &read;
}

// Slot `slot` of a holder that has the shape a read was kept with, whose slots therefore lie as
// they did then: `fixedSlots` of them in the object, the rest in its slots array.
JS::Value jsbKeptSlot(const JSObject* obj, uint32_t slot, uint32_t fixedSlots)
{
    const auto* holder = reinterpret_cast<const JS::shadow::Object*>(obj);
    return slot < fixedSlots ? holder->fixedSlots()[slot] : holder->slots[slot - fixedSlots];
}

JS::Value jsbKeptValue(const JsbKeptRead& read, JSObject* obj)
{
    return jsbKeptSlot(read.depth == 1 ? obj : read.levels[read.depth - 1].object, read.slot,
                       read.fixedSlots);
}

// obj[key] read by the engine, and kept for the next read where its objects allow it.
bool jsbReadAndKeep(JSContext* cx, JS::HandleObject obj, JS::HandleId key, bool collecting,
                    JS::MutableHandleValue value)
{
    if (!JS_GetPropertyById(cx, obj, key, value))
        return false;
    if (!collecting) {
        JsbKeptRead read = jsbKeepRead(cx, obj, key, value);
        // Keeping it ran no script: the read is still the one that gave value.
        jsbKeptReadFor(jsbShapeOf(obj), key.get().asRawBits()) = read;
    }
    return true;
}

JsbKeptFunction jsbFunctionKind(const JS::Value& value, JSNative native)
{
    if (!value.isObject())
        return JsbKeptFunction::kNone;
    JSObject* function = &value.toObject();
    return JS_ObjectIsFunction(function) && JS_IsNativeFunction(function, native) ? JsbKeptFunction::kNative
                                                                                  : JsbKeptFunction::kOther;
}

// ---- [FUNCTION SETS] ----------------------------------------------------------------------------

static_assert(kJsbKeptSetDepth == kJsbKeptDepth, "a set's entry keeps the chains a read keeps");
static_assert(offsetof(JsbKeptSet, protos) + 2 * sizeof(JsbKeptSetLevel) <= 64,
              "the header and the first two prototypes share a line");

constexpr size_t kJsbKeptSets = 64; // a power of two
JsbKeptSet s_jsbKeptSets[kJsbKeptSets];

JsbKeptSet& jsbKeptSetFor(const JS::shadow::Shape* shape, const JsbFunctionSet& set)
{
    auto bits = reinterpret_cast<uintptr_t>(shape);
    bits ^= bits >> 11;
    return s_jsbKeptSets[((bits >> 3) ^ set.salt) & (kJsbKeptSets - 1)];
}

uint32_t s_jsbSetSalts = 0;

// Before the entry in slot is replaced or emptied: the set it belongs to no longer has it as its
// last, since the inline answer does not compare sets. A set's last is then always one of its
// own entries, or the entry of no shape.
void jsbKeptSetLeave(JsbKeptSet& slot)
{
    if (slot.set && slot.set->last == &slot)
        slot.set->last = &jsb_kept_set_none;
}

// The set's entry for obj while it is current and obj and its prototypes have its shapes.
JsbKeptSet* jsbCurrentSetOf(const JsbFunctionSet& set, JSObject* obj)
{
    const JS::shadow::Shape* shape = jsbShapeOf(obj);
    JsbKeptSet& entry = jsbKeptSetFor(shape, set);
    if (entry.shape != shape || entry.set != &set || entry.epoch != jsb_kept_sets_epoch ||
        entry.generation != jsb_context_generation())
        return nullptr;
    for (uint32_t i = 0; i + 1 < entry.depth; ++i)
        if (jsbShapeOf(entry.protos[i].object) != entry.protos[i].shape)
            return nullptr;
    return &entry;
}

// The names' keys, pinned: a set lives as long as the program and its names are few.
bool jsbSetKeys(JSContext* cx, JsbFunctionSet& set)
{
    const unsigned generation = jsb_context_generation();
    if (set.generation == generation)
        return true;
    if (!set.salt)
        set.salt = ++s_jsbSetSalts;
    for (uint32_t i = 0; i < set.count; ++i) {
        JS::RootedString atom(cx, JS_AtomizeAndPinString(cx, set.names[i].name));
        JS::RootedId key(cx);
        if (!atom || !JS_StringToId(cx, atom, &key))
            return false;
        set.keys[i] = key.get();
    }
    set.generation = generation;
    return true;
}

// The value of obj[key] where it is a data property found through plainly stored objects, read
// without running anything; false where finding it could run a script or it is an accessor.
bool jsbPeekDataProperty(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JS::MutableHandleValue value)
{
    JS::RootedObject at(cx, obj);
    for (size_t depth = 0; at && depth < kJsbKeptDepth; ++depth) {
        if (!jsbPlainlyStored(at))
            return false;
        bool own = false;
        if (!JS_HasOwnPropertyById(cx, at, key, &own)) {
            JS_ClearPendingException(cx);
            return false;
        }
        if (own) {
            JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> desc(cx);
            if (!JS_GetOwnPropertyDescriptorById(cx, at, key, &desc)) {
                JS_ClearPendingException(cx);
                return false;
            }
            if (desc.isNothing() || !desc->isDataDescriptor())
                return false;
            value.set(desc->value());
            return true;
        }
        at = js::GetStaticPrototype(at);
    }
    return false;
}

// The inline answer's view of a member (JsbKeptMember::slots), from what the member keeps; for a
// member where it stays (the view of a fixed slot points into the member).
void jsbKeptMemberView(JsbKeptMember& member)
{
    member.slots = &jsb_kept_no_slots;
    member.at = 0;
    member.nativeBits = 0;
    member.fixedSlotsOf = nullptr;
    if (member.kind != JsbKeptFunction::kNative || !member.function || !member.holder)
        return;
    auto* holder = reinterpret_cast<JS::shadow::Object*>(member.holder);
    if (member.slot < member.fixedSlots) {
        member.fixedSlotsOf = holder->fixedSlots();
        member.slots = &member.fixedSlotsOf;
        member.at = member.slot;
    } else {
        member.slots = &holder->slots;
        member.at = member.slot - member.fixedSlots;
    }
    member.nativeBits = JS::ObjectValue(*member.function).asRawBits();
}

// A member's read joined to the entry: its levels must be the ones the entry has so far or go
// on from them. False when it cannot be (the entry is then not kept at all).
bool jsbJoinMember(JsbKeptSet& entry, uint32_t index, const JsbKeptRead& read, const JS::Value& value,
                   JsbKeptFunction kind)
{
    JsbKeptMember& member = entry.members[index];
    member = JsbKeptMember{};
    if (!read.kept)
        return true;
    if (read.fixedSlots > UINT8_MAX)
        return false;
    for (uint32_t level = 1; level < read.depth; ++level) {
        JsbKeptSetLevel& kept = entry.protos[level - 1];
        if (level < entry.depth) {
            if (kept.shape != read.levels[level].shape || kept.object != read.levels[level].object)
                return false;
        } else {
            kept.shape = read.levels[level].shape;
            kept.object = read.levels[level].object;
        }
    }
    if (read.depth > entry.depth)
        entry.depth = read.depth;
    member.depth = static_cast<uint8_t>(read.depth);
    member.slot = read.slot;
    member.fixedSlots = static_cast<uint8_t>(read.fixedSlots);
    if (read.depth > 1)
        member.holder = read.levels[read.depth - 1].object;
    if (value.isObject() && !js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(&value.toObject()))) {
        member.function = &value.toObject();
        member.kind = kind;
    }
    return true;
}

// How many times an entry was kept for a set and a shape since the last sweep, a few at a time.
// Objects of two shapes asked about in turn may hash to the same entry, each then dropping the
// other's: after more keeps than a game's changes to a prototype would take, the set is left
// unkept for that shape until the next sweep, so that the other's entry stays and this shape's
// reads go as they would without one.
struct JsbSetKeeps {
    const JsbFunctionSet* set = nullptr;
    const JS::shadow::Shape* shape = nullptr;
    unsigned epoch = 0;
    unsigned generation = 0;
    unsigned count = 0;
};
constexpr unsigned kJsbSetKeepsMost = 16;
constexpr size_t kJsbSetKeepsShapes = 16; // a power of two
JsbSetKeeps s_jsbSetKeeps[kJsbSetKeepsShapes];

bool jsbMayKeepSet(const JsbFunctionSet& set, JSObject* obj)
{
    const JS::shadow::Shape* shape = jsbShapeOf(obj);
    const auto bits = reinterpret_cast<uintptr_t>(shape);
    JsbSetKeeps& keeps = s_jsbSetKeeps[((bits >> 3) ^ (bits >> 9) ^ set.salt) & (kJsbSetKeepsShapes - 1)];
    if (keeps.set != &set || keeps.shape != shape || keeps.epoch != s_jsbKeptEpoch ||
        keeps.generation != jsb_context_generation())
        keeps = JsbSetKeeps{&set, shape, s_jsbKeptEpoch, jsb_context_generation(), 0};
    return ++keeps.count <= kJsbSetKeepsMost;
}

// Keeps the entry of the set for obj, after obj[key of index] was read into `asked`: the other
// members are peeked at, never read through a getter, so that no script runs for them.
void jsbKeepSet(JSContext* cx, JS::HandleObject obj, const JsbFunctionSet& set, uint32_t index,
                JS::HandleValue asked)
{
    if (!jsbMayKeepSet(set, obj))
        return;
    JsbKeptSet entry;
    entry.set = &set;
    entry.shape = jsbShapeOf(obj);
    entry.generation = jsb_context_generation();
    entry.epoch = jsb_kept_sets_epoch;
    entry.depth = 1;
    JS::RootedValue value(cx);
    JS::RootedId key(cx);
    for (uint32_t i = 0; i < set.count; ++i) {
        key = set.keys[i];
        if (i == index)
            value = asked;
        else if (!jsbPeekDataProperty(cx, obj, key, &value))
            value.setUndefined();
        const JsbKeptRead read = jsbKeepRead(cx, obj, key, value);
        if (!read.depth)
            return; // a prototype still in the nursery: tried again once it is tenured
        if (!jsbJoinMember(entry, i, read, value, jsbFunctionKind(value, set.names[i].native)))
            return;
    }
    // Keeping ran no script, but the shapes are read again in case it changed one.
    if (jsbShapeOf(obj) != entry.shape)
        return;
    JSObject* check = js::GetStaticPrototype(obj);
    for (uint32_t i = 1; i < entry.depth; ++i) {
        if (!check || check != entry.protos[i - 1].object || jsbShapeOf(check) != entry.protos[i - 1].shape)
            return;
        check = js::GetStaticPrototype(check);
    }
    JsbKeptSet& slot = jsbKeptSetFor(entry.shape, set);
    jsbKeptSetLeave(slot);
    slot = entry;
    for (JsbKeptMember& member : slot.members)
        jsbKeptMemberView(member);
}

} // namespace

unsigned jsb_kept_sets_epoch = 1;
JsbKeptSet jsb_kept_set_none;
namespace {
const JS::Value s_jsbNoSlotValue = JS::UndefinedValue();
} // namespace
const JS::Value* const jsb_kept_no_slots = &s_jsbNoSlotValue;

[[gnu::noinline]] JsbKeptSet* jsb_kept_set_find(JsbFunctionSet& set, const JS::shadow::Shape* shape)
{
    JsbKeptSet& entry = jsbKeptSetFor(shape, set);
    if (entry.shape != shape || entry.set != &set)
        return nullptr;
    set.last = &entry;
    return &entry;
}

// Out of line: the answers that need it are few, and the inline one then saves no registers.
[[gnu::noinline]] JsbKeptFunction jsb_kept_set_learn(JsbFunctionSet& set, JsbKeptMember& member,
                                                     uint32_t index, JS::Value value)
{
    const JsbKeptFunction what = jsbFunctionKind(value, set.names[index].native);
    if (value.isObject() && !js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(&value.toObject()))) {
        member.function = &value.toObject();
        member.kind = what;
        jsbKeptMemberView(member);
    }
    return what;
}

bool jsb_get_set_function(JSContext* cx, JS::HandleObject obj, JsbFunctionSet& set, uint32_t index,
                          JsbKeptFunction* what)
{
    if (jsb_kept_set_function(set, obj, index, what))
        return true;
    if (index >= set.count) {
        *what = JsbKeptFunction::kNone;
        return true;
    }
    if (!jsbSetKeys(cx, set))
        return false;
    JS::RootedId key(cx, set.keys[index]);
    JS::RootedValue value(cx);
    if (!JS_GetPropertyById(cx, obj, key, &value))
        return false;
    *what = jsbFunctionKind(value, set.names[index].native);
    // A current entry that does not tell this member has it as a read not to keep.
    if (!JS::IsIncrementalGCInProgress(cx) && !jsbCurrentSetOf(set, obj))
        jsbKeepSet(cx, obj, set, index, value);
    return true;
}

bool jsb_get_property_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key,
                           JS::MutableHandleValue value)
{
    bool unkept = false;
    if (const JsbKeptRead* read = jsbKeptReadOf(obj, key.get().asRawBits(), &unkept)) {
        const JS::Value kept = jsbKeptValue(*read, obj);
        JS::ExposeValueToActiveJS(kept);
        value.set(kept);
        return true;
    }
    if (unkept)
        return JS_GetPropertyById(cx, obj, key, value);
    return jsbReadAndKeep(cx, obj, key, JS::IsIncrementalGCInProgress(cx), value);
}

namespace {

// jsb_kept_function, with *unkept set where obj's shape has a read not to keep.
bool jsbKeptFunction(JSObject* obj, JS::PropertyKey key, JSNative native, JsbKeptFunction* what, bool* unkept)
{
    JsbKeptRead* read = jsbKeptReadOf(obj, key.asRawBits(), unkept);
    if (!read)
        return false;
    // Only looked at, never handed out: nothing here can collect.
    const JS::Value kept = jsbKeptValue(*read, obj);
    if (kept.isObject() && &kept.toObject() == read->nativeFunction && read->native == native) {
        *what = JsbKeptFunction::kNative;
        return true;
    }
    *what = jsbFunctionKind(kept, native);
    if (*what == JsbKeptFunction::kNative &&
        !js::gc::IsInsideNursery(reinterpret_cast<js::gc::Cell*>(&kept.toObject()))) {
        read->nativeFunction = &kept.toObject();
        read->native = native;
    }
    return true;
}

} // namespace

bool jsb_kept_function(JSObject* obj, JS::PropertyKey key, JSNative native, JsbKeptFunction* what)
{
    bool unkept = false;
    return jsbKeptFunction(obj, key, native, what, &unkept);
}

bool jsb_get_function_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JSNative native,
                           JsbKeptFunction* what)
{
    bool unkept = false;
    if (jsbKeptFunction(obj, key, native, what, &unkept))
        return true;
    JS::RootedValue value(cx);
    if (unkept ? !JS_GetPropertyById(cx, obj, key, &value)
               : !jsbReadAndKeep(cx, obj, key, JS::IsIncrementalGCInProgress(cx), &value))
        return false;
    *what = jsbFunctionKind(value, native);
    return true;
}

// ---- [SET VALUES] -------------------------------------------------------------------------------

bool jsb_peek_set_values(const JsbFunctionSet& set, JSObject* obj, JS::Value* values)
{
    const JsbKeptSet* entry = jsbCurrentSetOf(set, obj);
    if (!entry)
        return false;
    for (uint32_t i = 0; i < set.count; ++i) {
        const JsbKeptMember& member = entry->members[i];
        if (!member.depth)
            return false;
        values[i] = jsb_kept_member_value(member, reinterpret_cast<const JS::shadow::Object*>(obj));
    }
    return true;
}

void jsb_keep_set_read(JSContext* cx, JS::HandleObject obj, JsbFunctionSet& set, uint32_t index,
                       JS::HandleValue value)
{
    if (index >= set.count || JS::IsIncrementalGCInProgress(cx) || jsbCurrentSetOf(set, obj))
        return;
    if (!jsbSetKeys(cx, set)) {
        JS_ClearPendingException(cx);
        return;
    }
    jsbKeepSet(cx, obj, set, index, value);
}

void jsb_lookups_forget()
{
    ++s_jsbKeptEpoch;
    ++jsb_kept_sets_epoch;
    // The inline answer compares an entry's shapes only: no entry is left to match a shape that
    // the collection frees, or an object it moves.
    for (JsbKeptSet& entry : s_jsbKeptSets) {
        jsbKeptSetLeave(entry);
        entry = JsbKeptSet{};
    }
}
