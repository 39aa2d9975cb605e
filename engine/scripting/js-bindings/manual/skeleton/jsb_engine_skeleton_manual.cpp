// The conversions of the skeletal runtime's records, the hand-written sp natives the binding
// tables name (see the header), and register_all_engine_skeleton_manual.
#include "jsb_engine_skeleton_manual.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "jsb_engine_skeleton_auto.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "skeleton/SkeletonAnimation.h"

// ---- [Record conversions] -----------------------------------------------------------------------

namespace {

// Builds one plain object property by property; the first failure makes the result null (and
// clears what the failed definition left pending).
class RecordObject {
public:
    // A failed allocation leaves _ok false from the start, so the setters that follow define
    // nothing and result() gives null. Callers can therefore chain the whole record without
    // testing any step.
    explicit RecordObject(JSContext* cx) : _cx(cx), _object(cx, JS_NewPlainObject(cx)) { _ok = _object; }

    // The first failure sticks: later calls skip their definition but still return the object, so
    // a chain runs to its end. The flags make a property enumerable and not deletable, yet scripts
    // can still assign to it.
    RecordObject& set(const char* name, JS::HandleValue value)
    {
        if (_ok && !JS_DefineProperty(_cx, _object, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT))
            _ok = false;
        return *this;
    }
    RecordObject& value(const char* name, const JS::Value& value)
    {
        // The value may be a fresh string that nothing else refers to. Defining a property can
        // allocate and start a garbage collection, so the value is rooted first.
        JS::RootedValue rooted(_cx, value);
        return set(name, rooted);
    }
    RecordObject& number(const char* name, float number)
    {
        // A float is widened, not rounded: 0.1f reads as 0.10000000149011612 in the script.
        return value(name, JS::NumberValue(double(number)));
    }
    RecordObject& integer(const char* name, int number) { return value(name, JS::Int32Value(number)); }
    RecordObject& string(const char* name, const char* text)
    {
        // The string is made even after an earlier failure; only its definition is skipped.
        return value(name, c_string_to_jsval(_cx, text));
    }

    // A half-filled object never gets out: it is the complete record or null. The value returned
    // is not rooted, so a caller that allocates afterwards must put it in a Rooted first, as the
    // converters below do with nested records.
    JS::Value result()
    {
        if (!_ok) {
            // The natives return true with this null as their result, and a native that returns
            // true must not leave an exception pending.
            JS_ClearPendingException(_cx);
            return JS::NullValue();
        }
        return JS::ObjectValue(*_object);
    }

private:
    JSContext* _cx;
    // Rooted values are released in the reverse order of their creation, so a RecordObject has to
    // be a local or a temporary, never a heap object or a member of one.
    JS::RootedObject _object;
    bool _ok;
};

// The test is by exact name; a null record or one without a name is not the root.
bool isRootDefinition(const spBoneData* data)
{
    return data && data->name && std::string(data->name) == "root";
}

using Converted = std::unordered_set<const spTrackEntry*>;

// The set is shared by the whole recursion, so an entry is converted at most once per chain.
// Starting at B in A <-> B <-> C, the result is B with next C and previous A; C's previous and A's
// next, which both lead back to B, stay undefined.
JS::Value trackEntryValue(JSContext* cx, const spTrackEntry* entry, Converted& converted)
{
    if (!entry)
        return JS::NullValue();
    // Marked before its links are followed: the next entry's previous usually points back here,
    // and without the mark the two would convert each other endlessly.
    converted.insert(entry);
    // Links to entries of this chain already converted stay undefined (see the header).
    JS::RootedValue next(cx);
    // Undefined thus means no link or one already converted, while null means that the neighbour's
    // object could not be made.
    if (entry->next && !converted.count(entry->next))
        next = trackEntryValue(cx, entry->next, converted);
    JS::RootedValue previous(cx);
    if (entry->previous && !converted.count(entry->previous))
        previous = trackEntryValue(cx, entry->previous, converted);
    JS::RootedValue animation(cx, spAnimation_to_jsval(cx, entry->animation));
    return RecordObject(cx)
        .number("delay", entry->delay)
        .number("time", entry->time)
        .number("lastTime", entry->lastTime)
        .number("endTime", entry->endTime)
        .number("timeScale", entry->timeScale)
        .number("mixTime", entry->mixTime)
        .number("mixDuration", entry->mixDuration)
        .set("animation", animation)
        .set("next", next)
        .set("previous", previous)
        .result();
}

} // namespace

JS::Value spEventData_to_jsval(JSContext* cx, const spEventData* data)
{
    if (!data)
        return JS::NullValue();
    return RecordObject(cx)
        .string("name", data->name)
        .integer("intValue", data->intValue)
        .number("floatValue", data->floatValue)
        .string("stringValue", data->stringValue)
        .result();
}

JS::Value spEvent_to_jsval(JSContext* cx, const spEvent* event)
{
    if (!event)
        return JS::NullValue();
    // The event's own three values stand beside data, whose object carries the same three names
    // with the values of the event's definition.
    JS::RootedValue data(cx, spEventData_to_jsval(cx, event->data));
    return RecordObject(cx)
        .set("data", data)
        .integer("intValue", event->intValue)
        .number("floatValue", event->floatValue)
        .string("stringValue", event->stringValue)
        .result();
}

namespace {

// A record and the parents it shows, the record first: up to one with no parent or to the
// "root" definition, whose parent is not shown.
template <class Record>
std::vector<const Record*> shownChain(const Record* record, const spBoneData* (*dataOf)(const Record*))
{
    // The root test is made on the record itself, not on its parent, so the root is still
    // included. For hand, arm, root the chain is those three in that order, even if the root has a
    // parent.
    std::vector<const Record*> chain;
    for (const Record* at = record; at;
         at = at->parent && !isRootDefinition(dataOf(at)) ? at->parent : nullptr)
        chain.push_back(at);
    return chain;
}

// The identity, so that shownChain can walk definitions with the same code as bones.
const spBoneData* ownData(const spBoneData* data)
{
    return data;
}

// May be null; isRootDefinition takes that for not the root, and the walk goes on.
const spBoneData* boneData(const spBone* bone)
{
    return bone->data;
}

// The record must not be null. The parent is the finished object of the next record up, or
// undefined at the top of the chain.
JS::Value boneDataRecord(JSContext* cx, const spBoneData* data, JS::HandleValue parent)
{
    return RecordObject(cx)
        .string("name", data->name)
        .set("parent", parent)
        .number("length", data->length)
        .number("x", data->x)
        .number("y", data->y)
        .number("rotation", data->rotation)
        .number("scaleX", data->scaleX)
        .number("scaleY", data->scaleY)
        .integer("inheritScale", data->inheritScale)
        .integer("inheritRotation", data->inheritRotation)
        .result();
}

// The bone must not be null, but its data value may be null when the bone has no definition.
JS::Value boneRecord(JSContext* cx, const spBone* bone, JS::HandleValue data, JS::HandleValue parent)
{
    return RecordObject(cx)
        .set("data", data)
        .set("parent", parent)
        .number("x", bone->x)
        .number("y", bone->y)
        .number("rotation", bone->rotation)
        .number("scaleX", bone->scaleX)
        .number("scaleY", bone->scaleY)
        .number("m00", bone->m00)
        .number("m01", bone->m01)
        .number("worldX", bone->worldX)
        .number("m10", bone->m10)
        .number("m11", bone->m11)
        .number("worldY", bone->worldY)
        .number("worldRotation", bone->worldRotation)
        .number("worldScaleX", bone->worldScaleX)
        .number("worldScaleY", bone->worldScaleY)
        .result();
}

} // namespace

// Both build the chain from its top down, without recursion: a chain of any depth is one object a
// record, each parent made once (a bone's data and its parent's data are then one chain too).
JS::Value spBoneData_to_jsval(JSContext* cx, const spBoneData* data)
{
    if (!data)
        return JS::NullValue();
    const std::vector<const spBoneData*> chain = shownChain(data, ownData);
    // Starts undefined, which is what the topmost record shows as its parent.
    JS::RootedValue parent(cx);
    // The chain lists the record first, so it is walked from the back: a parent's object has to
    // exist before its child can refer to it. For hand, arm, root the order is root, arm, hand,
    // and the last one made is the result.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        parent = boneDataRecord(cx, *at, parent);
    return parent;
}

JS::Value spBone_to_jsval(JSContext* cx, const spBone* bone)
{
    if (!bone)
        return JS::NullValue();
    const std::vector<const spBone*> chain = shownChain(bone, boneData);
    JS::RootedValue parent(cx);
    // The data object of the bone handled just before, which is the parent bone; it is valid only
    // together with that step of the walk.
    JS::RootedValue parentData(cx);
    JS::RootedValue data(cx);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        // In a reverse walk at - 1 is the bone already converted, the parent of this one. The test
        // against rbegin() comes first because the top bone has no such neighbour.
        const spBoneData* own = (*at)->data;
        // A bone's data whose parent is the parent bone's data hangs under that data's object.
        const bool underParentData = at != chain.rbegin() && own && own->parent &&
                                     own->parent == (*(at - 1))->data && !isRootDefinition(own);
        // Sharing keeps the work linear: hand, arm, root need 3 data objects, where a separate
        // chain for each bone would make 3 + 2 + 1 = 6. The top bone, or one whose definition
        // hangs elsewhere, gets a chain of its own; missing data becomes null.
        data = underParentData ? boneDataRecord(cx, own, parentData) : spBoneData_to_jsval(cx, own);
        parent = boneRecord(cx, *at, data, parent);
        parentData = data;
    }
    return parent;
}

JS::Value spSkeleton_to_jsval(JSContext* cx, const spSkeleton* skeleton)
{
    if (!skeleton)
        return JS::NullValue();
    // The flips are passed on as integers, so scripts read numbers and not booleans. Bones and
    // slots appear only as counts.
    return RecordObject(cx)
        .number("x", skeleton->x)
        .number("y", skeleton->y)
        .integer("flipX", skeleton->flipX)
        .integer("flipY", skeleton->flipY)
        .number("time", skeleton->time)
        .integer("boneCount", skeleton->boneCount)
        .integer("slotCount", skeleton->slotCount)
        .result();
}

JS::Value spAttachment_to_jsval(JSContext* cx, const spAttachment* attachment)
{
    if (!attachment)
        return JS::NullValue();
    // The type is the numeric value of the runtime's enum.
    return RecordObject(cx).string("name", attachment->name).integer("type", attachment->type).result();
}

JS::Value spSlotData_to_jsval(JSContext* cx, const spSlotData* data)
{
    if (!data)
        return JS::NullValue();
    JS::RootedValue boneData(cx, spBoneData_to_jsval(cx, data->boneData));
    return RecordObject(cx)
        .string("name", data->name)
        .string("attachmentName", data->attachmentName)
        .number("r", data->r)
        .number("g", data->g)
        .number("b", data->b)
        .number("a", data->a)
        .integer("blendMode", data->blendMode)
        .set("boneData", boneData)
        .result();
}

JS::Value spSlot_to_jsval(JSContext* cx, const spSlot* slot)
{
    if (!slot)
        return JS::NullValue();
    // The bone and the slot's data are converted separately, so slot.bone.data and
    // slot.data.boneData are different objects even when both come from the same definition.
    // Scripts must not compare them by identity.
    JS::RootedValue bone(cx, spBone_to_jsval(cx, slot->bone));
    JS::RootedValue attachment(cx, spAttachment_to_jsval(cx, slot->attachment));
    JS::RootedValue data(cx, spSlotData_to_jsval(cx, slot->data));
    return RecordObject(cx)
        .number("r", slot->r)
        .number("g", slot->g)
        .number("b", slot->b)
        .number("a", slot->a)
        .set("bone", bone)
        .set("attachment", attachment)
        .set("data", data)
        .result();
}

JS::Value spTimeline_to_jsval(JSContext* cx, const spTimeline* timeline)
{
    if (!timeline)
        return JS::NullValue();
    return RecordObject(cx).integer("type", timeline->type).result();
}

JS::Value spAnimation_to_jsval(JSContext* cx, const spAnimation* animation)
{
    if (!animation)
        return JS::NullValue();
    // An animation without timelines has none to show: undefined.
    JS::RootedValue timelines(cx);
    // timelines holds one object, that of the first timeline, not an array: with a timelineCount
    // of 3 it still shows only timelines[0]. The count is tested first, so an empty array is not
    // read.
    if (animation->timelineCount > 0 && animation->timelines)
        timelines = spTimeline_to_jsval(cx, animation->timelines[0]);
    return RecordObject(cx)
        .number("duration", animation->duration)
        .integer("timelineCount", animation->timelineCount)
        .string("name", animation->name)
        .set("timelines", timelines)
        .result();
}

JS::Value spAnimationState_to_jsval(JSContext* cx, const spAnimationState* state)
{
    if (!state)
        return JS::NullValue();
    return RecordObject(cx)
        .number("timeScale", state->timeScale)
        .integer("trackCount", state->trackCount)
        .result();
}

JS::Value spTrackEntry_to_jsval(JSContext* cx, const spTrackEntry* entry)
{
    // A new set for each call, so every conversion is a fresh snapshot: asking twice for the same
    // entry gives two different objects, and neither follows the entry as it plays.
    Converted converted;
    return trackEntryValue(cx, entry, converted);
}

// ---- [Natives] ----------------------------------------------------------------------------------

namespace {

// Setting an animation grows the state's track array up to the index: an index past this many
// tracks is refused before it reaches the runtime.
constexpr int kMaxTracks = 1024;

// For a call that may grow the track array 0 to 1023 pass and 1024 is refused. A mere lookup has
// no upper limit here, only the ban on negative indexes.
bool trackIndexAccepted(int trackIndex, bool grows)
{
    return trackIndex >= 0 && (!grows || trackIndex < kMaxTracks);
}

// The skeleton of `this`, or null after the failure has been reported.
template <class Node> Node* skeletonThis(JSContext* cx, const JS::CallArgs& args, const char* native)
{
    auto* node = jsb_get_native_this<Node>(args);
    if (!node) {
        jsb_fail_object(cx, __FILE__, __LINE__, native);
        return nullptr;
    }
    return node;
}

bool failArgs(JSContext* cx, const char* native)
{
    // The line reported is this one for every caller, so the native's name is what tells the
    // failures apart.
    return jsb_fail_processing(cx, __FILE__, __LINE__, native);
}

enum class Lookup { bone, slot };

bool findRecord(JSContext* cx, unsigned argc, JS::Value* vp, Lookup lookup, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = skeletonThis<skeleton::SkeletonRenderer>(cx, args, native);
    if (!node)
        return false;
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    std::string name;
    if (!jsval_to_std_string(cx, args[0], &name))
        return failArgs(cx, native);
    // A node made without files has no skeleton to search.
    if (!node->getSkeleton()) {
        // Null with a true return: the script gets an ordinary result and no exception, the same
        // as for a name that is not found.
        args.rval().setNull();
        return true;
    }
    // The script receives a copy. It does not follow the bone or slot later, and writing to its
    // properties does not change the skeleton.
    args.rval().set(lookup == Lookup::bone ? spBone_to_jsval(cx, node->findBone(name))
                                           : spSlot_to_jsval(cx, node->findSlot(name)));
    return true;
}

enum class DebugSwitch { bones, slots };

bool setDebugSwitch(JSContext* cx, unsigned argc, JS::Value* vp, DebugSwitch which, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = skeletonThis<skeleton::SkeletonRenderer>(cx, args, native);
    if (!node)
        return false;
    if (argc != 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    // Taken as it is: only true turns the switch on.
    const bool enabled = args[0].isBoolean() && args[0].toBoolean();
    if (which == DebugSwitch::bones)
        node->setDebugBonesEnabled(enabled);
    else
        node->setDebugSlotsEnabled(enabled);
    args.rval().setUndefined();
    return true;
}

enum class Queue { set, add };

bool startAnimation(JSContext* cx, unsigned argc, JS::Value* vp, Queue queue, const char* native)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = skeletonThis<skeleton::SkeletonAnimation>(cx, args, native);
    if (!node)
        return false;
    // A set takes exactly 3 arguments, an add 3 or 4. A wrong count for an add is reported against
    // 4, the longer form.
    if (queue == Queue::set ? argc != 3 : argc != 3 && argc != 4)
        return jsb_fail_count_unnamed(cx, argc, queue == Queue::set ? 3 : 4);
    int32_t trackIndex = 0;
    std::string name;
    bool ok = jsval_to_int32(cx, args[0], &trackIndex);
    // Skipped once the index has failed, since converting an object may run script code, which
    // must not happen with a failure pending.
    ok = ok && jsval_to_std_string(cx, args[1], &name);
    // Unlike the debug switches, loop follows script truthiness: 1 or a non-empty string loops.
    // This conversion cannot fail or run script code.
    const bool loop = JS::ToBoolean(args[2]);
    // Stays 0 for an add with three arguments; a set does not use it.
    double delay = 0;
    if (ok && argc == 4)
        ok = JS::ToNumber(cx, args[3], &delay);
    // The index is checked before the node is called, because the call itself would already grow
    // the array.
    if (!ok || !trackIndexAccepted(trackIndex, true))
        return failArgs(cx, native);
    spTrackEntry* entry = queue == Queue::set
                              ? node->setAnimation(trackIndex, name, loop)
                              : node->addAnimation(trackIndex, name, loop, static_cast<float>(delay));
    // A null entry becomes null in the script, without an exception.
    args.rval().set(spTrackEntry_to_jsval(cx, entry));
    return true;
}

} // namespace

bool jsb_engine_skeleton_findBone(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    // __func__ is taken here so that failures carry the native's name; inside the shared helper it
    // would name the helper.
    return findRecord(cx, argc, vp, Lookup::bone, __func__);
}

bool jsb_engine_skeleton_findSlot(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return findRecord(cx, argc, vp, Lookup::slot, __func__);
}

bool jsb_engine_skeleton_setDebugBones(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return setDebugSwitch(cx, argc, vp, DebugSwitch::bones, __func__);
}

bool jsb_engine_skeleton_setDebugSolots(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return setDebugSwitch(cx, argc, vp, DebugSwitch::slots, __func__);
}

bool jsb_engine_skeleton_getAttachment(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = skeletonThis<skeleton::SkeletonRenderer>(cx, args, __func__);
    if (!node)
        return false;
    if (argc != 2)
        return jsb_fail_count_unnamed(cx, argc, 2);
    std::string slotName;
    std::string attachmentName;
    if (!jsval_to_std_string(cx, args[0], &slotName) || !jsval_to_std_string(cx, args[1], &attachmentName))
        return failArgs(cx, __func__);
    // Tested after the arguments, so a wrong call fails even on a node without a skeleton.
    if (!node->getSkeleton()) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(spAttachment_to_jsval(cx, node->getAttachment(slotName, attachmentName)));
    return true;
}

bool jsb_engine_skeleton_getCurrent(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = skeletonThis<skeleton::SkeletonAnimation>(cx, args, __func__);
    if (!node)
        return false;
    if (argc > 1)
        return jsb_fail_count_unnamed(cx, argc, 1);
    // Without an argument the first track, 0, is meant.
    int32_t trackIndex = 0;
    if (argc == 1 && !jsval_to_int32(cx, args[0], &trackIndex))
        return failArgs(cx, __func__);
    // Reading a track does not enlarge the array, so only a negative index is refused.
    if (!trackIndexAccepted(trackIndex, false))
        return failArgs(cx, __func__);
    args.rval().set(spTrackEntry_to_jsval(cx, node->getCurrent(trackIndex)));
    return true;
}

bool jsb_engine_skeleton_setAnimation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return startAnimation(cx, argc, vp, Queue::set, __func__);
}

bool jsb_engine_skeleton_addAnimation(JSContext* cx, uint32_t argc, JS::Value* vp)
{
    return startAnimation(cx, argc, vp, Queue::add, __func__);
}

// ---- [Registration] -----------------------------------------------------------------------------

void register_all_engine_skeleton_manual(JSContext* cx, JS::HandleObject global)
{
    // Only receives the namespace object; no native is defined through it here.
    JS::RootedObject ns(cx);
    jsb_bind_namespace(cx, global, "sp", &ns);
}
