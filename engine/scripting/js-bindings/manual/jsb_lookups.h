// Property reads that native code repeats on many objects of a few kinds (a node event's handler,
// the `_ctor` of every object made with new), answered from a cache where the objects' shapes
// allow it.
//
// A read is kept as the shapes of the objects it went through (the object, then each prototype
// up to the one that holds the property) and the slot the holder keeps the value in. An object's
// shape changes whenever one of its properties is added, removed or redefined, or its prototype
// is switched, so a later read whose objects have the same shapes finds the property at the same
// holder and slot; the value is read from that slot, so that assigning a new one is seen too. As
// the shape fixes the prototype, the prototypes are kept too and their shapes read straight from
// them. A read is kept only through ordinary objects (no proxies, no class hooks that resolve or
// look up properties themselves), only for a data property (a getter runs every time) and only
// through tenured prototypes (a minor collection moves the others). Shapes are only compared,
// never followed. Every major collection may free or move them and the prototypes: the cache is
// emptied before it sweeps anything, and no read is kept while a collection is in progress, so a
// kept read is one made after the last sweep began and before the next one, whose objects are
// where they were (a hit may be used while a collection marks).
//
// Main thread only, in the realm of the object that is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include <js/shadow/Object.h>

#include "jsb_js_api.h"
#include "jsb_jsc.h"

// obj[key] into value. False, with an exception pending, when the read failed.
bool jsb_get_property_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key,
                           JS::MutableHandleValue value);

// What obj[key] is to a caller that asks whether it is the native function `native`.
enum class JsbKeptFunction : uint8_t {
    kNone,   // no object: nothing, or a plain value
    kNative, // that native function
    kOther,  // any other object: a script's function, another native's, ...
};

// Reads obj[key] as jsb_get_property_kept does, for what it is to `native`: a kept read looks at
// the slot without handing its value out, and a function once found to be the native is known
// by its address while the slot holds it. False, with an exception pending, when the read failed.
bool jsb_get_function_kept(JSContext* cx, JS::HandleObject obj, JS::HandleId key, JSNative native,
                           JsbKeptFunction* what);

// What obj[key] is to `native` where a kept read tells it, without reading anything (no getter
// runs, nothing collects); false where none tells it.
bool jsb_kept_function(JSObject* obj, JS::PropertyKey key, JSNative native, JsbKeptFunction* what);

// A few functions native code asks about together on the same objects (a node's event
// handlers), each by its name (a string literal) and the native the engine binds under it. The
// set's keys are made once for each context, and what each of its functions is on objects of one
// shape is kept in one entry, found by one look-up.
struct JsbFunctionName {
    const char* name;
    JSNative native;
};
constexpr size_t kJsbFunctionSetMost = 8;
// Prototype chains are short; a read that goes further is not kept.
constexpr size_t kJsbKeptSetDepth = 8;
struct JsbKeptSet;
// The entry of no shape: a set's last entry before any is found.
extern JsbKeptSet jsb_kept_set_none;
struct JsbFunctionSet {
    const JsbFunctionName* names; // `count` of them, of static storage
    uint32_t count;               // at most kJsbFunctionSetMost
    // The names' keys, made for the context of `generation` (0: none yet).
    unsigned generation = 0;
    JS::PropertyKey keys[kJsbFunctionSetMost] = {};
    // The entry last found for the set: objects of one shape come in runs (a game makes many of
    // one kind), and one of that shape is answered without the look-up. Only a hint: it is
    // checked as every entry is, but for its set, since another set's entry taking its place in
    // the table sends the hint back to the entry of no shape.
    mutable JsbKeptSet* last = &jsb_kept_set_none;
    // The set's own number, given with its first keys: it is mixed into where the set's entries
    // go, so that the entries of two sets for one shape never take each other's place.
    uint32_t salt = 0;
};

// What obj[the set's function `index`] is to its native, as jsb_get_function_kept tells it, told
// by the set's entry for obj's shape alone: no realm is entered, no script runs and nothing can
// collect. False when the entry does not tell it (none kept yet, a shape changed, a read not to
// keep ...): jsb_get_set_function does then.
inline bool jsb_kept_set_function(JsbFunctionSet& set, JSObject* obj, uint32_t index, JsbKeptFunction* what);
// The same, read and kept where the entry does not tell it. Called in obj's realm. False, with
// an exception pending, when a read failed.
bool jsb_get_set_function(JSContext* cx, JS::HandleObject obj, JsbFunctionSet& set, uint32_t index,
                          JsbKeptFunction* what);
// The common answer alone: true only where the entry last found for the set tells that
// obj[the set's function `index`] is its native (see its definition); false tells nothing.
inline bool jsb_kept_set_native(const JsbFunctionSet& set, JSObject* obj, uint32_t index);

// The kept entries, for the inline answer above (nothing else reads them).

// An object the read went through, beyond the object read: a tenured prototype, with the shape
// it had (the object read's shape fixes its prototype, and so on up, so that the prototypes are
// compared by their shapes, never looked up).
struct JsbKeptSetLevel {
    const JS::shadow::Shape* shape = nullptr;
    JSObject* object = nullptr;
};

// What the inline answer reads for a member that is no native held by a prototype: a slot array
// whose one value is never a function's.
extern const JS::Value* const jsb_kept_no_slots;

// A member of a set as its entry keeps it: the read through levels [0, depth) and the holder's
// slot, or nothing (depth 0) where the read is not kept.
struct JsbKeptMember {
    // What the tenured object last found in the slot is to the member's native: while the slot
    // holds that object, it still is.
    JSObject* function = nullptr;
    // The kept prototype that holds the slot (levels[depth - 1]), or null where the object read
    // holds it itself.
    JSObject* holder = nullptr;
    uint32_t slot = 0;
    uint8_t depth = 0;
    uint8_t fixedSlots = 0; // the holder's, as its shape has them (at most 16)
    // kNone while no function is kept.
    JsbKeptFunction kind = JsbKeptFunction::kNone;
    // The inline answer's view of a member whose kept function is the native and whose holder is
    // a kept prototype (see jsb_kept_set_native): the holder's slot is (*slots)[at] and holds the
    // native while its bits are nativeBits. `slots` is the address of the holder's own pointer
    // to its slot array, or of fixedSlots below for a fixed slot: the slot is read through the
    // array the holder has now. Any other member reads jsb_kept_no_slots, never nativeBits.
    const JS::Value* const* slots = &jsb_kept_no_slots;
    uint32_t at = 0;
    uint64_t nativeBits = 0;
    const JS::Value* fixedSlotsOf = nullptr; // the holder's fixed slots, for a fixed slot
};

// A hit reads the first cache line (the header and the first two prototypes, all that a chain of
// the bound classes has) and its member's.
struct alignas(64) JsbKeptSet {
    const JsbFunctionSet* set = nullptr;
    const JS::shadow::Shape* shape = nullptr; // the object's
    unsigned generation = 0;
    unsigned epoch = 0;
    // The levels every hit compares: the deepest kept member's. Level 0 is the object read; the
    // prototypes from level 1 on are kept, level i at protos[i - 1].
    uint32_t depth = 0;
    JsbKeptSetLevel protos[kJsbKeptSetDepth - 1];
    JsbKeptMember members[kJsbFunctionSetMost];
};

// Raised by every major collection (jsb_lookups_forget): an entry kept before it is stale.
extern unsigned jsb_kept_sets_epoch;
// The set's entry for shape from its table, and what a member's slot holds now that the entry
// did not know (kept for the next answer). The entries are emptied when a context goes too, so
// that an entry's shapes are always of the live context.
JsbKeptSet* jsb_kept_set_find(JsbFunctionSet& set, const JS::shadow::Shape* shape);
JsbKeptFunction jsb_kept_set_learn(JsbFunctionSet& set, JsbKeptMember& member, uint32_t index,
                                   JS::Value value);

// What a kept member's slot holds now, for an object of the entry's shape whose prototypes have
// the entry's shapes.
inline JS::Value jsb_kept_member_value(const JsbKeptMember& member, const JS::shadow::Object* object)
{
    const auto* holder = member.holder ? reinterpret_cast<const JS::shadow::Object*>(member.holder) : object;
    return member.slot < member.fixedSlots ? holder->fixedSlots()[member.slot]
                                           : holder->slots[member.slot - member.fixedSlots];
}

// The set's entry for obj where it is the one last found, current, and obj's prototypes have its
// shapes; else null (the entry may still be in the table). Nothing is read but shapes. Every
// major collection empties the entries (jsb_lookups_forget), so an entry of obj's shape is one
// kept since the last; and the last entry found is the set's own while it is in the table.
inline const JsbKeptSet* jsb_kept_set_last(const JsbFunctionSet& set, const JS::shadow::Object* object)
{
    const JsbKeptSet* entry = set.last;
    if (entry->shape != object->shape)
        return nullptr;
    for (uint32_t i = 0; i + 1 < entry->depth; ++i)
        if (reinterpret_cast<const JS::shadow::Object*>(entry->protos[i].object)->shape !=
            entry->protos[i].shape)
            return nullptr;
    return entry;
}

// Whether the member's slot still holds the function the entry last found there (a kept member
// with a function of its own), for an object of the entry's shape and prototypes.
inline bool jsb_kept_member_holds_function(const JsbKeptMember& member, const JS::shadow::Object* object)
{
    return member.depth && member.function &&
           jsb_kept_member_value(member, object).asRawBits() == JS::ObjectValue(*member.function).asRawBits();
}

// By shapes and one slot: the answer for an object of the shape the set was last asked about, as a
// game makes and drops many of one kind. No realm is entered, nothing runs or collects; index is
// below set.count. Only a native that a prototype holds is told: the object's own shape says
// that it has no property of the name, and the prototypes' shapes that none of them but the
// holder has one; the slot's value is read through the holder's slot array of now.
inline bool jsb_kept_set_native(const JsbFunctionSet& set, JSObject* obj, uint32_t index)
{
    const auto* object = reinterpret_cast<const JS::shadow::Object*>(obj);
    const JsbKeptSet* entry = jsb_kept_set_last(set, object);
    if (!entry)
        return false;
    const JsbKeptMember& member = entry->members[index];
    return (*member.slots)[member.at].asRawBits() == member.nativeBits;
}

inline bool jsb_kept_set_function(JsbFunctionSet& set, JSObject* obj, uint32_t index, JsbKeptFunction* what)
{
    if (index >= set.count)
        return false;
    const auto* object = reinterpret_cast<const JS::shadow::Object*>(obj);
    const JsbKeptSet* entry = jsb_kept_set_last(set, object);
    if (!entry) {
        // Another shape's, or none yet: the table's entry for this shape, checked the same way.
        if (!jsb_kept_set_find(set, object->shape) || !(entry = jsb_kept_set_last(set, object)))
            return false;
    }
    JsbKeptMember& member = const_cast<JsbKeptSet*>(entry)->members[index];
    if (!member.depth)
        return false;
    if (jsb_kept_member_holds_function(member, object)) {
        *what = member.kind;
        return true;
    }
    // Only looked at, never handed out: nothing here can collect.
    *what = jsb_kept_set_learn(set, member, index, jsb_kept_member_value(member, object));
    return true;
}

// obj[each of the set's functions] into values (set.count of them) where the set's entry for
// obj's shape tells every one, without reading anything (no getter runs, nothing collects); false
// where it does not tell them all. Values only to compare: they are not exposed to the running
// script, so they are neither handed to script nor kept.
bool jsb_peek_set_values(const JsbFunctionSet& set, JSObject* obj, JS::Value* values);
// Keeps the set's entry for obj after the caller read obj[the set's function `index`] into value
// itself (once, as a script would), where no current entry has it: the other functions are looked
// at without a getter running. Called in obj's realm; a failure only leaves the entry unkept.
void jsb_keep_set_read(JSContext* cx, JS::HandleObject obj, JsbFunctionSet& set, uint32_t index,
                       JS::HandleValue value);

// Forgets every kept read; the runtime's weak sweep calls it on every major collection.
void jsb_lookups_forget();
