// The table of library-object ids: making, resolving and retiring ids, the script objects bound to
// them, body user data, roots, and tracing and sweeping for the collector.
#include "jsb_cp_handles.h"

#include <unordered_map>
#include <vector>

#include "scene/physics/PhysicsDebugNode.h"
#include "scene/physics/PhysicsSprite.h"

namespace cpids {
namespace {

// Slot in the low 20 bits, kind in the next 3, generation in the top 9 (an id may read as a
// negative number, as the pointer bits it stands for did).
constexpr uint32_t kSlotBits = 20;
constexpr uint32_t kKindBits = 3;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kKindMask = (1u << kKindBits) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kSlotBits - kKindBits)) - 1;

struct Slot {
    void* object = nullptr;
    CpKind kind = CpKind::None;
    uint32_t generation = 1;
    JS::Heap<JSObject*> script;
    JS::Heap<JSObject*> userData;
    bool rooted = false;
    // The bound script object owns the library object.
    bool owned = false;
    bool orphan = false;
    // A body's count of the shapes and joints naming it; a shape's or joint's bodies, as ids (a
    // body freed under it leaves an id that resolves to nothing).
    uint32_t namers = 0;
    int32_t named[2] = {0, 0};
};

struct Table {
    // Slot 0 is never used, so that no id is 0.
    std::vector<Slot> slots = std::vector<Slot>(1);
    std::vector<uint32_t> freeSlots;
    std::unordered_map<void*, uint32_t> byObject;
};

Table& table()
{
    static Table* instance = new Table();
    return *instance;
}

int32_t makeId(uint32_t slot, CpKind kind, uint32_t generation)
{
    return static_cast<int32_t>((generation << (kSlotBits + kKindBits)) |
                                (static_cast<uint32_t>(kind) << kSlotBits) | slot);
}

Slot* slotOf(void* object)
{
    Table& t = table();
    auto found = t.byObject.find(object);
    return found == t.byObject.end() ? nullptr : &t.slots[found->second];
}

void clearSlot(Slot& slot)
{
    slot.script = nullptr;
    slot.userData = nullptr;
    slot.rooted = false;
    slot.owned = false;
    slot.orphan = false;
    slot.namers = 0;
    slot.named[0] = slot.named[1] = 0;
}

// A body gains or loses one shape or joint naming it.
void countNamer(int32_t bodyId, int delta)
{
    if (void* body = resolve(bodyId, CpKind::Body)) {
        Slot* slot = slotOf(body);
        if (delta > 0)
            ++slot->namers;
        else if (slot->namers > 0)
            --slot->namers;
    }
}

// The bodies a new shape or joint names, counted on them.
void nameBodies(uint32_t index, void* object, CpKind kind)
{
    cpBody* bodies[2] = {nullptr, nullptr};
    if (kind == CpKind::Shape) {
        bodies[0] = cpShapeGetBody(static_cast<cpShape*>(object));
    } else if (kind == CpKind::Constraint) {
        bodies[0] = cpConstraintGetBodyA(static_cast<cpConstraint*>(object));
        bodies[1] = cpConstraintGetBodyB(static_cast<cpConstraint*>(object));
    }
    for (int i = 0; i < 2; ++i) {
        // idFor may grow the slots: the slot is found again after it.
        const int32_t bodyId = idFor(bodies[i], CpKind::Body);
        table().slots[index].named[i] = bodyId;
        countNamer(bodyId, +1);
    }
}

} // namespace

int32_t idFor(void* object, CpKind kind)
{
    if (!object)
        return 0;
    Table& t = table();
    auto found = t.byObject.find(object);
    if (found != t.byObject.end()) {
        Slot& slot = t.slots[found->second];
        // A recycled address of another kind (the library freed the first object without us):
        // the old id must not reach the new object.
        if (slot.kind != kind) {
            slot.generation = (slot.generation + 1) & kGenerationMask;
            slot.kind = kind;
            clearSlot(slot);
            const uint32_t index = found->second;
            nameBodies(index, object, kind);
            return makeId(index, kind, t.slots[index].generation);
        }
        return makeId(found->second, slot.kind, slot.generation);
    }
    uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        if (t.slots.size() > kSlotMask)
            return 0;
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& slot = t.slots[index];
    slot.object = object;
    slot.kind = kind;
    t.byObject.emplace(object, index);
    nameBodies(index, object, kind);
    return makeId(index, kind, t.slots[index].generation);
}

void* resolve(int32_t id, CpKind kind)
{
    const uint32_t bits = static_cast<uint32_t>(id);
    const uint32_t index = bits & kSlotMask;
    Table& t = table();
    if (index == 0 || index >= t.slots.size())
        return nullptr;
    const Slot& slot = t.slots[index];
    if (!slot.object || static_cast<uint32_t>(slot.kind) != ((bits >> kSlotBits) & kKindMask) ||
        slot.kind != kind || slot.generation != (bits >> (kSlotBits + kKindBits)))
        return nullptr;
    return slot.object;
}

void* resolveAny(int32_t id)
{
    const uint32_t kind = (static_cast<uint32_t>(id) >> kSlotBits) & kKindMask;
    return resolve(id, static_cast<CpKind>(kind));
}

void retire(void* object)
{
    Table& t = table();
    auto found = t.byObject.find(object);
    if (found == t.byObject.end())
        return;
    Slot& slot = t.slots[found->second];
    // Nodes of the scene keep bare pointers to what they follow or draw: they let go first.
    if (slot.kind == CpKind::Body)
        engine::extension::PhysicsSprite::forgetBody(static_cast<cpBody*>(object));
    else if (slot.kind == CpKind::Space)
        engine::extension::PhysicsDebugNode::forgetSpace(static_cast<cpSpace*>(object));
    const int32_t named[2] = {slot.named[0], slot.named[1]};
    slot.object = nullptr;
    slot.kind = CpKind::None;
    clearSlot(slot);
    // Generation 0 is skipped so that no id of a used slot can equal one never given out.
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0)
        slot.generation = 1;
    t.freeSlots.push_back(found->second);
    t.byObject.erase(found);
    countNamer(named[0], -1);
    countNamer(named[1], -1);
}

JSObject* scriptObject(void* object)
{
    Slot* slot = object ? slotOf(object) : nullptr;
    return slot ? slot->script.get() : nullptr;
}

void bindScriptObject(void* object, JSObject* script, bool owner)
{
    if (Slot* slot = object ? slotOf(object) : nullptr) {
        slot->script = script;
        slot->owned = script && owner;
        if (!script)
            slot->rooted = false;
    }
}

bool boundToOwner(void* object)
{
    Slot* slot = object ? slotOf(object) : nullptr;
    return slot && slot->owned;
}

bool known(void* object)
{
    return object && slotOf(object);
}

JSObject* userData(void* object)
{
    Slot* slot = object ? slotOf(object) : nullptr;
    return slot ? slot->userData.get() : nullptr;
}

void setUserData(void* object, JSObject* data)
{
    if (Slot* slot = object ? slotOf(object) : nullptr)
        slot->userData = data;
}

void setRooted(void* object, bool rooted)
{
    if (Slot* slot = object ? slotOf(object) : nullptr)
        slot->rooted = rooted && slot->script;
}

bool isRooted(void* object)
{
    Slot* slot = object ? slotOf(object) : nullptr;
    return slot && slot->rooted;
}

void setOrphan(void* object, bool orphan)
{
    if (Slot* slot = object ? slotOf(object) : nullptr)
        slot->orphan = orphan;
}

bool isOrphan(void* object)
{
    Slot* slot = object ? slotOf(object) : nullptr;
    return slot && slot->orphan;
}

uint32_t namers(cpBody* body)
{
    Slot* slot = body ? slotOf(body) : nullptr;
    return slot ? slot->namers : 0;
}

void namedBodies(void* object, cpBody* out[2])
{
    Slot* slot = object ? slotOf(object) : nullptr;
    for (int i = 0; i < 2; ++i)
        out[i] = slot ? static_cast<cpBody*>(resolve(slot->named[i], CpKind::Body)) : nullptr;
}

void renameBody(cpShape* shape, cpBody* body)
{
    Slot* slot = slotOf(shape);
    if (!slot)
        return;
    const int32_t old = slot->named[0];
    const int32_t bodyId = idFor(body, CpKind::Body);
    // idFor may grow the slots.
    slotOf(shape)->named[0] = bodyId;
    countNamer(bodyId, +1);
    countNamer(old, -1);
}

LiveObjects liveObjects()
{
    LiveObjects live;
    for (const auto& entry : table().byObject) {
        switch (table().slots[entry.second].kind) {
        case CpKind::Space:
            ++live.spaces;
            break;
        case CpKind::Body: {
            auto* body = static_cast<cpBody*>(entry.first);
            cpSpace* space = cpBodyGetSpace(body);
            if (!space || cpSpaceGetStaticBody(space) != body)
                ++live.bodies;
            break;
        }
        case CpKind::Shape:
            ++live.shapes;
            break;
        case CpKind::Constraint:
            ++live.constraints;
            break;
        default:
            break;
        }
    }
    return live;
}

void trace(JSTracer* trc)
{
    for (Slot& slot : table().slots) {
        if (slot.rooted && slot.script)
            JS::TraceEdge(trc, &slot.script, "cp rooted member");
        if (slot.userData)
            JS::TraceEdge(trc, &slot.userData, "cp body user data");
    }
}

std::vector<cpSpace*> sweep(JSTracer* trc)
{
    std::vector<cpSpace*> ownersDied;
    for (Slot& slot : table().slots) {
        if (slot.script && !slot.rooted) {
            JS_UpdateWeakPointerAfterGC(trc, &slot.script);
            if (!slot.script && slot.owned && slot.kind == CpKind::Space)
                ownersDied.push_back(static_cast<cpSpace*>(slot.object));
            if (!slot.script)
                slot.owned = false;
        }
    }
    return ownersDied;
}

void reset()
{
    Table& t = table();
    for (Slot& slot : t.slots) {
        slot.script = nullptr;
        slot.userData = nullptr;
        slot.rooted = false;
        slot.owned = false;
    }
}

} // namespace cpids
