// spSkeletonJson: the reads of a skeleton file's bones, IK constraints, slots, skins with their
// attachments, events and animations with their timelines and curves.
//
// Sections: [Reading values] [Name indexes] [Animations] [Skeleton]
#include "skeleton/SkeletonJson.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "skeleton/Animation.h"
#include "skeleton/AtlasAttachmentLoader.h"
#include "skeleton/BoundingBoxAttachment.h"
#include "skeleton/Json.h"
#include "skeleton/Memory.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"
#include "skeleton/SkinnedMeshAttachment.h"
#include "skeleton/skeleton-engine.h"

namespace {

// Turns the JSON text of a skeleton file into spSkeletonData. Reader goes through the sections in
// the order their references need: bones, IK constraints, slots, skins, events, then animations,
// filling name indexes on the way that later sections look names up in. A failure before the
// events disposes of all the data and returns null, while a failed animation is just left out.
// Both leave their message in the spSkeletonJson's error. Indexes and counts from the file are
// checked before arrays are accessed with them, and lengths are multiplied by the reader's scale
// while angles and ratios are not.
const size_t kMaxErrorLength = 255;

// ---- [Reading values] ---------------------------------------------------------------------------

void setError(spSkeletonJson* self, const char* value1, const char* value2)
{
    // Either part may be null, as a loader's second error text can be; std::string must not be
    // built from a null pointer.
    std::string message = std::string(value1 ? value1 : "") + (value2 ? value2 : "");
    if (message.size() > kMaxErrorLength)
        message.resize(kMaxErrorLength);
    spAssignString(&self->error, message.c_str());
}

// A number of the file; numbers beyond float's range take the default, so that no infinity or NaN
// reaches a pose.
float readFloat(Json* object, const char* name, float defaultValue)
{
    const float value = Json_getFloat(object, name, defaultValue);
    return std::isfinite(value) ? value : defaultValue;
}

// Goes through the integer value, so any number but zero counts as true.
bool readBool(Json* object, const char* name, bool defaultValue)
{
    return Json_getInt(object, name, defaultValue ? 1 : 0) != 0;
}

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

// Reads one channel of an eight-digit hex colour, two digits for each index from 0 to 3. For
// "ff8000ff", index 1 takes "80", which is 128, and gives 128 / 255, about 0.502. A null text or
// another length gives -1, which no proper channel can be.
float toColor(const char* value, int index)
{
    if (!value || strlen(value) != 8)
        return -1;
    char digits[3] = {value[index * 2], value[index * 2 + 1], '\0'};
    char* end = nullptr;
    const long color = strtol(digits, &end, 16);
    // strtol stops at the first character that is no hex digit, so for "8g" end lies after one
    // digit and the channel is refused.
    if (end != digits + 2)
        return -1;
    return static_cast<float>(color) / 255.0f;
}

template <class Colored> void readColor(Colored* target, Json* map)
{
    const char* color = Json_getString(map, "color", nullptr);
    // Without a colour the target keeps the one it was created with.
    if (!color)
        return;
    target->r = toColor(color, 0);
    target->g = toColor(color, 1);
    target->b = toColor(color, 2);
    target->a = toColor(color, 3);
}

// The text of a member that is a string, else the fallback.
const char* stringOr(Json* object, const char* name, const char* fallback)
{
    const char* text = Json_getString(object, name, nullptr);
    return text ? text : fallback;
}

// The members of an object (their names are set); nothing for any other value.
Json* members(Json* object)
{
    return object && object->type == Json_Object ? object->child : nullptr;
}

// For array elements, which have no default of their own: infinity and NaN become 0.
float finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// A missing array gives an empty vector, so callers can treat absent and empty alike. The scale is
// applied here so that positions arrive in final units; callers pass 1 for values that are no
// lengths.
std::vector<float> readFloats(Json* array, float scale)
{
    std::vector<float> values;
    if (!array)
        return values;
    values.reserve(static_cast<size_t>(array->size));
    for (Json* item = array->child; item; item = item->next)
        values.push_back(finite(item->valueFloat) * scale);
    return values;
}

// Returns an empty vector for a missing array, like readFloats.
std::vector<int> readInts(Json* array)
{
    std::vector<int> values;
    if (!array)
        return values;
    values.reserve(static_cast<size_t>(array->size));
    for (Json* item = array->child; item; item = item->next)
        values.push_back(item->valueInt);
    return values;
}

// Gives a record an array of its own, since the vector ends with the function that read it.
template <class T> T* copyArray(const std::vector<T>& values)
{
    T* copy = spNewArray<T>(values.size());
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!values.empty())
        memcpy(copy, values.data(), sizeof(T) * values.size());
    return copy;
}

// ---- [Name indexes] -----------------------------------------------------------------------------

// The index of each name of a record array, the first record of a name winning as in the
// data's own lookups; kept beside the arrays as they fill, so that a file's references by name
// cost one lookup each however many records there are. The names are the records' own.
class NameIndex {
public:
    void add(const char* name, int index)
    {
        if (name)
            _indexes.emplace(name, index);
    }
    // -1 for a name no record has, and for none.
    int find(const char* name) const
    {
        if (!name)
            return -1;
        const auto found = _indexes.find(name);
        return found == _indexes.end() ? -1 : found->second;
    }

private:
    // The keys are views into the records' names and copy nothing, so a record must stay allocated
    // for as long as its index is used.
    std::unordered_map<std::string_view, int> _indexes;
};

// Skins are not indexed here; the animations find them through the data's own lookup.
struct NameIndexes {
    NameIndex bones;
    NameIndex slots;
    NameIndex ikConstraints;
    NameIndex events;
};

// ---- [Animations] -------------------------------------------------------------------------------

struct AnimationReader {
    spSkeletonJson* self;
    spSkeletonData* data;
    // A reference to the Reader's indexes, which are complete by the time animations are read.
    const NameIndexes& names;
    const char* animationName;
    // Owned here until read hands them to the animation.
    std::vector<spTimeline*> timelines;
    // The latest end time among the timelines added so far.
    float duration = 0;
    bool failed = false;

    // Returns false so that a reading step can report and leave in one statement.
    bool fail(const char* value1, const char* value2)
    {
        setError(self, value1, value2);
        failed = true;
        return false;
    }

    // Called right after a timeline is created and before its frames are read, so that a failure
    // halfway still finds it in the list and frees it.
    void add(spTimeline* timeline, float lastTime)
    {
        timelines.push_back(timeline);
        if (lastTime > duration)
            duration = lastTime;
    }

    // Reads how a frame blends into the next. A frame without a curve, or with one of another
    // kind, is left as the timeline was created; only a short array is an error.
    bool readCurve(spCurveTimeline* timeline, int frameIndex, int frameCount, Json* frame)
    {
        Json* curve = Json_getItem(frame, "curve");
        // The last frame has no next one to blend into: of 3 frames, only 0 and 1 take a curve.
        if (!curve || frameIndex >= frameCount - 1)
            return true;
        if (curve->type == Json_String && strcmp(curve->valueString, "stepped") == 0) {
            spCurveTimeline_setStepped(timeline, frameIndex);
        } else if (curve->type == Json_Array) {
            // Checked first because c[0] to c[3] are read without a further test.
            if (curve->size < 4)
                return fail("Curve needs four numbers: ", animationName);
            const std::vector<float> c = readFloats(curve, 1);
            spCurveTimeline_setCurve(timeline, frameIndex, c[0], c[1], c[2], c[3]);
        }
        return true;
    }

    // Returns the time of the last frame listed, not the greatest one, so it counts on frames
    // being in time order. A frame without a time counts as 0.
    static float lastFrameTime(Json* frames)
    {
        float time = 0;
        for (Json* frame = frames->child; frame; frame = frame->next)
            time = readFloat(frame, "time", 0);
        return time;
    }

    // Two levels of members: slot names, then timeline kinds, each holding a list of frames. An
    // unknown slot or kind fails the whole animation.
    bool readSlots(Json* slots)
    {
        for (Json* slotMap = members(slots); slotMap; slotMap = slotMap->next) {
            const int slotIndex = names.slots.find(slotMap->name);
            if (slotIndex == -1)
                return fail("Slot not found: ", slotMap->name);
            for (Json* timelineMap = members(slotMap); timelineMap; timelineMap = timelineMap->next) {
                const int count = timelineMap->size;
                if (strcmp(timelineMap->name, "color") == 0) {
                    // The timeline is created for exactly count frames; the loop below fills one
                    // for each child.
                    spColorTimeline* timeline = spColorTimeline_create(count);
                    timeline->slotIndex = slotIndex;
                    // The cast-free way to the base timeline, which is nested two structs deep
                    // here because colour frames have curves.
                    add(&timeline->super.super, count ? lastFrameTime(timelineMap) : 0);
                    int i = 0;
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                        const char* color = Json_getString(frame, "color", nullptr);
                        spColorTimeline_setFrame(timeline, i, readFloat(frame, "time", 0), toColor(color, 0),
                                                 toColor(color, 1), toColor(color, 2), toColor(color, 3));
                        // On failure the timeline is already in the list, so nothing has to be
                        // freed here.
                        if (!readCurve(&timeline->super, i, count, frame))
                            return false;
                    }
                } else if (strcmp(timelineMap->name, "attachment") == 0) {
                    spAttachmentTimeline* timeline = spAttachmentTimeline_create(count);
                    timeline->slotIndex = slotIndex;
                    add(&timeline->super, count ? lastFrameTime(timelineMap) : 0);
                    int i = 0;
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                        Json* name = Json_getItem(frame, "name");
                        // A name that is missing or not a string is passed on as null, for a frame
                        // that shows no attachment.
                        spAttachmentTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                                      name && name->type == Json_String ? name->valueString
                                                                                        : nullptr);
                    }
                } else {
                    return fail("Invalid timeline type for a slot: ", timelineMap->name);
                }
            }
        }
        return true;
    }

    // Same layout as the slots: bone names, then timeline kinds, then frames.
    bool readBones(Json* bones)
    {
        for (Json* boneMap = members(bones); boneMap; boneMap = boneMap->next) {
            const int boneIndex = names.bones.find(boneMap->name);
            if (boneIndex == -1)
                return fail("Bone not found: ", boneMap->name);
            for (Json* timelineMap = members(boneMap); timelineMap; timelineMap = timelineMap->next) {
                const int count = timelineMap->size;
                // Worked out once, ahead of the kinds, as all of them pass it to add.
                const float lastTime = count ? lastFrameTime(timelineMap) : 0;
                const char* kind = timelineMap->name;
                if (strcmp(kind, "rotate") == 0) {
                    spRotateTimeline* timeline = spRotateTimeline_create(count);
                    timeline->boneIndex = boneIndex;
                    add(&timeline->super.super, lastTime);
                    int i = 0;
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                        spRotateTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                                  readFloat(frame, "angle", 0));
                        if (!readCurve(&timeline->super, i, count, frame))
                            return false;
                    }
                } else if (strcmp(kind, "translate") == 0 || strcmp(kind, "scale") == 0) {
                    const bool scale = strcmp(kind, "scale") == 0;
                    // Scale and translate timelines share one struct and one setFrame function, so
                    // only their creation and the factor differ.
                    spBaseTimeline* timeline =
                        scale ? spScaleTimeline_create(count) : spTranslateTimeline_create(count);
                    // A translation is a length and follows the reader's scale, a scale is a ratio
                    // and does not. With a reader scale of 0.5, an x of 10 is stored as 5 for a
                    // translation and as 10 for a scale.
                    const float factor = scale ? 1 : self->scale;
                    timeline->boneIndex = boneIndex;
                    add(&timeline->super.super, lastTime);
                    int i = 0;
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                        spTranslateTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                                     readFloat(frame, "x", 0) * factor,
                                                     readFloat(frame, "y", 0) * factor);
                        if (!readCurve(&timeline->super, i, count, frame))
                            return false;
                    }
                } else if (strcmp(kind, "flipX") == 0 || strcmp(kind, "flipY") == 0) {
                    // 1 for flipX and 0 for flipY; it also picks the member that is read from each
                    // frame, "x" or "y".
                    const int x = strcmp(kind, "flipX") == 0;
                    spFlipTimeline* timeline = spFlipTimeline_create(count, x);
                    timeline->boneIndex = boneIndex;
                    add(&timeline->super, lastTime);
                    int i = 0;
                    // No curve is read: a flip is on or off, with nothing to blend between frames.
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i)
                        spFlipTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                                readBool(frame, x ? "x" : "y", false));
                } else {
                    return fail("Invalid timeline type for a bone: ", kind);
                }
            }
        }
        return true;
    }

    // Frames hang directly below the constraint's name, without a level for the kind, because a
    // constraint has one kind of timeline.
    bool readIk(Json* ik)
    {
        for (Json* ikMap = members(ik); ikMap; ikMap = ikMap->next) {
            // An unknown name takes the first constraint when there is one.
            const int found = names.ikConstraints.find(ikMap->name);
            // Failing here when there are no constraints keeps the fallback index 0 from naming a
            // record that does not exist.
            if (found == -1 && data->ikConstraintCount == 0)
                return fail("IK constraint not found: ", ikMap->name);
            const int index = found == -1 ? 0 : found;
            const int count = ikMap->size;
            spIkConstraintTimeline* timeline = spIkConstraintTimeline_create(count);
            timeline->ikConstraintIndex = index;
            add(&timeline->super.super, count ? lastFrameTime(ikMap) : 0);
            int i = 0;
            for (Json* frame = ikMap->child; frame; frame = frame->next, ++i) {
                // The bend direction is kept as a sign, 1 for positive and -1 for negative.
                spIkConstraintTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                                readFloat(frame, "mix", 0),
                                                readBool(frame, "bendPositive", true) ? 1 : -1);
                if (!readCurve(&timeline->super, i, count, frame))
                    return false;
            }
        }
        return true;
    }

    // Reads vertex animation, nested as skin, slot, attachment and then frames. Every frame is
    // expanded to a full set of vertexCount floats, although the file may list just a changed
    // stretch.
    bool readFfd(Json* ffd)
    {
        for (Json* skinMap = members(ffd); skinMap; skinMap = skinMap->next) {
            // A null skin, like an unknown slot, is not reported at once; it fails at the first
            // attachment listed below it.
            spSkin* skin = spSkeletonData_findSkin(data, skinMap->name);
            for (Json* slotMap = members(skinMap); slotMap; slotMap = slotMap->next) {
                const int slotIndex = names.slots.find(slotMap->name);
                for (Json* timelineMap = members(slotMap); timelineMap; timelineMap = timelineMap->next) {
                    spAttachment* attachment = skin && slotIndex >= 0
                                                   ? spSkin_getAttachment(skin, slotIndex, timelineMap->name)
                                                   : nullptr;
                    if (!attachment)
                        return fail("Attachment not found: ", timelineMap->name);
                    // Counts floats, not points. For attachments that are no meshes it stays 0,
                    // and any frame that lists values then fails the range check below.
                    int vertexCount = 0;
                    const float* setup = nullptr;
                    if (attachment->type == SP_ATTACHMENT_MESH) {
                        auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
                        vertexCount = mesh->verticesCount;
                        setup = mesh->vertices;
                    } else if (attachment->type == SP_ATTACHMENT_SKINNED_MESH) {
                        // The weights hold three floats for each bone of a vertex (x, y and
                        // weight), and the frames offset the x and y of each. So 12 weights are 4
                        // such records and need 8 floats.
                        vertexCount =
                            reinterpret_cast<spSkinnedMeshAttachment*>(attachment)->weightsCount / 3 * 2;
                    }
                    const int count = timelineMap->size;
                    // The timeline and frameVertices get the same size, so setFrame is handed as
                    // many floats as the timeline was made for.
                    spFFDTimeline* timeline = spFFDTimeline_create(count, vertexCount);
                    timeline->slotIndex = slotIndex;
                    timeline->attachment = attachment;
                    add(&timeline->super.super, count ? lastFrameTime(timelineMap) : 0);
                    std::vector<float> frameVertices(static_cast<size_t>(vertexCount));
                    int i = 0;
                    for (Json* frame = timelineMap->child; frame; frame = frame->next, ++i) {
                        Json* vertices = Json_getItem(frame, "vertices");
                        // The buffer is reused, so values of the previous frame have to be cleared
                        // first.
                        std::fill(frameVertices.begin(), frameVertices.end(), 0.0f);
                        if (!vertices) {
                            // A frame without vertices is the undeformed shape: the setup
                            // positions for a mesh, zeros for a skinned mesh, whose values are
                            // offsets.
                            if (setup)
                                std::copy(setup, setup + vertexCount, frameVertices.begin());
                        } else {
                            const int offset = Json_getInt(frame, "offset", 0);
                            // Subtracting keeps a large offset from overflowing a sum. With 8
                            // floats and an offset of 6, two values fit and three fail; an offset
                            // beyond the end makes the right side negative, so even an empty list
                            // fails.
                            if (offset < 0 || vertices->size > vertexCount - offset)
                                return fail("FFD vertices out of range: ", timelineMap->name);
                            // The listed values fill a run that starts at offset; the floats
                            // around it stay 0.
                            int v = offset;
                            for (Json* value = vertices->child; value; value = value->next)
                                frameVertices[static_cast<size_t>(v++)] =
                                    finite(value->valueFloat) * self->scale;
                            // The file stores differences from the setup shape, and for a mesh the
                            // timeline gets full positions. A setup value of 10 with a listed 3 at
                            // scale 1 becomes 13.
                            if (setup)
                                for (int k = 0; k < vertexCount; ++k)
                                    frameVertices[static_cast<size_t>(k)] += setup[k];
                        }
                        spFFDTimeline_setFrame(timeline, i, readFloat(frame, "time", 0),
                                               frameVertices.data());
                        if (!readCurve(&timeline->super, i, count, frame))
                            return false;
                    }
                }
            }
        }
        return true;
    }

    // Turns the moves of each frame into a complete order, where order[place] is the index of the
    // slot drawn at that place. The section is optional.
    bool readDrawOrder(Json* drawOrder)
    {
        if (!drawOrder)
            return true;
        const int slotCount = data->slotCount;
        const int count = drawOrder->size;
        spDrawOrderTimeline* timeline = spDrawOrderTimeline_create(count, slotCount);
        add(&timeline->super, count ? lastFrameTime(drawOrder) : 0);
        std::vector<int> order(static_cast<size_t>(slotCount));
        std::vector<int> unchanged;
        int i = 0;
        for (Json* frame = drawOrder->child; frame; frame = frame->next, ++i) {
            Json* offsets = Json_getItem(frame, "offsets");
            if (!offsets) {
                // Without offsets the frame is given null in place of an order.
                spDrawOrderTimeline_setFrame(timeline, i, readFloat(frame, "time", 0), nullptr);
                continue;
            }
            // -1 marks a place not taken yet, both for the check on moved slots and for the
            // filling afterwards.
            std::fill(order.begin(), order.end(), -1);
            unchanged.clear();
            // The lowest slot not dealt with yet; lower ones are either placed or in unchanged.
            int nextIndex = 0;
            for (Json* offsetMap = offsets->child; offsetMap; offsetMap = offsetMap->next) {
                const char* slotName = Json_getString(offsetMap, "slot", nullptr);
                const int slotIndex = names.slots.find(slotName);
                if (slotIndex == -1)
                    return fail("Slot not found: ", orEmpty(slotName));
                // Offsets name slots in increasing order and move each to a free place in range.
                const long position = static_cast<long>(slotIndex) + Json_getInt(offsetMap, "offset", 0);
                // A slot below nextIndex would be a repeat or out of order, and could otherwise
                // make the loop below run past its end. The range is tested before order is read
                // at that place.
                if (slotIndex < nextIndex || position < 0 || position >= slotCount ||
                    order[static_cast<size_t>(position)] != -1)
                    return fail("Draw order offset out of range: ", slotName);
                // Slots passed over have no move and are kept in their order.
                while (nextIndex != slotIndex)
                    unchanged.push_back(nextIndex++);
                // Places the moved slot, and the increment keeps it out of unchanged.
                order[static_cast<size_t>(position)] = slotIndex;
                ++nextIndex;
            }
            // The slots after the last moved one are unchanged too.
            while (nextIndex < slotCount)
                unchanged.push_back(nextIndex++);
            // Fills the free places from the back with the unchanged slots from the back, which
            // keeps their relative order. With four slots and slot 0 moved by 2, place 2 holds
            // slot 0 and unchanged is 1, 2, 3; the result is 1, 2, 0, 3.
            for (int k = slotCount - 1; k >= 0; --k) {
                if (order[static_cast<size_t>(k)] != -1)
                    continue;
                if (unchanged.empty())
                    return fail("Draw order offset out of range: ", animationName);
                order[static_cast<size_t>(k)] = unchanged.back();
                unchanged.pop_back();
            }
            spDrawOrderTimeline_setFrame(timeline, i, readFloat(frame, "time", 0), order.data());
        }
        return true;
    }

    // Events sit in one timeline for the whole animation. Each frame names an event of the
    // skeleton and gets an spEvent of its own.
    bool readEvents(Json* events)
    {
        if (!events)
            return true;
        const int count = events->size;
        spEventTimeline* timeline = spEventTimeline_create(count);
        add(&timeline->super, count ? lastFrameTime(events) : 0);
        int i = 0;
        for (Json* frame = events->child; frame; frame = frame->next, ++i) {
            const char* name = Json_getString(frame, "name", nullptr);
            const int eventIndex = names.events.find(name);
            // findEvent is not needed, as the index was filled when the events were read.
            spEventData* eventData = eventIndex == -1 ? nullptr : data->events[eventIndex];
            if (!eventData)
                return fail("Event not found: ", orEmpty(name));
            spEvent* event = spEvent_create(eventData);
            // Values a frame leaves out come from the event's setup record.
            event->intValue = Json_getInt(frame, "int", eventData->intValue);
            event->floatValue = readFloat(frame, "float", eventData->floatValue);
            // Copied, because the text belongs to the JSON tree or the event data and not to this
            // event.
            event->stringValue = spCopyString(Json_getString(frame, "string", eventData->stringValue));
            spEventTimeline_setFrame(timeline, i, readFloat(frame, "time", 0), event);
        }
        return true;
    }

    // The animation, or null with the error set.
    spAnimation* read(Json* root)
    {
        // The && chain stops at the first failing section, so the error set is that of the first
        // failure. A missing section is no error.
        const bool read = readSlots(Json_getItem(root, "slots")) && readBones(Json_getItem(root, "bones")) &&
                          readIk(Json_getItem(root, "ik")) && readFfd(Json_getItem(root, "ffd")) &&
                          readDrawOrder(Json_getItem(root, "drawOrder")) &&
                          readEvents(Json_getItem(root, "events"));
        // Made even after a failure: it takes over the timelines read so far, and disposing of it
        // then frees them with it.
        spAnimation* animation = spAnimation_create(animationName, static_cast<int>(timelines.size()));
        // The count rises as each timeline is put in its place.
        for (spTimeline* timeline : timelines)
            animation->timelines[animation->timelineCount++] = timeline;
        animation->duration = duration;
        if (!read) {
            spAnimation_dispose(animation);
            return nullptr;
        }
        return animation;
    }
};

// ---- [Skeleton] ---------------------------------------------------------------------------------

struct Reader {
    spSkeletonJson* self;
    // Null before read starts and again after fail; the caller owns what read returns.
    spSkeletonData* data = nullptr;
    NameIndexes names{};

    // Finds bones read so far. A null name gives null as well, so callers test just the result.
    spBoneData* findBone(const char* name) const
    {
        const int index = names.bones.find(name);
        return index == -1 ? nullptr : data->bones[index];
    }

    // Sets the message, then gives up all the data read so far. Nothing may use data after this,
    // so each caller has to return at once; the bool functions do so with a comma and false.
    spSkeletonData* fail(const char* value1, const char* value2)
    {
        setError(self, value1, value2);
        spSkeletonData_dispose(data);
        data = nullptr;
        return nullptr;
    }

    // A missing section gives a skeleton without bones. A bone without a name is an error.
    bool readBones(Json* bones)
    {
        const int count = bones ? bones->size : 0;
        // Room for every entry is made at once, while boneCount rises only as bones are stored; if
        // a later one fails, dispose visits just the finished ones.
        data->bones = spNewArray<spBoneData*>(static_cast<size_t>(count));
        for (Json* boneMap = bones ? bones->child : nullptr; boneMap; boneMap = boneMap->next) {
            const char* name = Json_getString(boneMap, "name", nullptr);
            if (!name)
                return fail("Missing key: ", "name"), false;
            spBoneData* parent = nullptr;
            if (const char* parentName = Json_getString(boneMap, "parent", nullptr)) {
                // Only bones listed earlier are in the index, so a parent that comes after its
                // child is refused. This is what keeps parents before children in the array.
                parent = findBone(parentName);
                if (!parent)
                    return fail("Parent bone not found: ", parentName), false;
            }
            spBoneData* bone = spBoneData_create(name, parent);
            // Length and position follow the reader's scale; with 0.5, a length of 100 becomes 50.
            // Rotation and the bone's own scale are taken as they are.
            bone->length = readFloat(boneMap, "length", 0) * self->scale;
            bone->x = readFloat(boneMap, "x", 0) * self->scale;
            bone->y = readFloat(boneMap, "y", 0) * self->scale;
            bone->rotation = readFloat(boneMap, "rotation", 0);
            bone->scaleX = readFloat(boneMap, "scaleX", 1);
            bone->scaleY = readFloat(boneMap, "scaleY", 1);
            bone->inheritScale = readBool(boneMap, "inheritScale", true);
            bone->inheritRotation = readBool(boneMap, "inheritRotation", true);
            bone->flipX = readBool(boneMap, "flipX", false);
            bone->flipY = readBool(boneMap, "flipY", false);
            // Added under the index that the next line uses and raises, so the two must stay
            // together.
            names.bones.add(bone->name, data->boneCount);
            data->bones[data->boneCount++] = bone;
        }
        return true;
    }

    // Needs the bones, which are read before. The constraint's bones keep the order of the file,
    // which chain walks rely on for the first and last bone.
    bool readIk(Json* ik)
    {
        const int count = ik ? ik->size : 0;
        data->ikConstraints = spNewArray<spIkConstraintData*>(static_cast<size_t>(count));
        for (Json* ikMap = ik ? ik->child : nullptr; ikMap; ikMap = ikMap->next) {
            spIkConstraintData* constraint =
                spIkConstraintData_create(orEmpty(Json_getString(ikMap, "name", "")));
            // Stored in the data before its bones and target are read, so that a failure below
            // frees it with everything else.
            names.ikConstraints.add(constraint->name, data->ikConstraintCount);
            data->ikConstraints[data->ikConstraintCount++] = constraint;
            Json* bones = Json_getItem(ikMap, "bones");
            const int boneCount = bones ? bones->size : 0;
            constraint->bones = spNewArray<spBoneData*>(static_cast<size_t>(boneCount));
            for (Json* boneName = bones ? bones->child : nullptr; boneName; boneName = boneName->next) {
                // An entry that is no string has no text to match and ends in the same error as an
                // unknown bone.
                spBoneData* bone = findBone(boneName->valueString);
                if (!bone)
                    return fail("IK bone not found: ", orEmpty(boneName->valueString)), false;
                constraint->bones[constraint->bonesCount++] = bone;
            }
            const char* targetName = Json_getString(ikMap, "target", nullptr);
            // A missing target is looked up as null and fails like an unknown one, so a constraint
            // that was read has a target.
            constraint->target = findBone(targetName);
            if (!constraint->target)
                return fail("Target bone not found: ", orEmpty(targetName)), false;
            // Kept as a sign, 1 or -1, as in the animation frames.
            constraint->bendDirection = readBool(ikMap, "bendPositive", true) ? 1 : -1;
            constraint->mix = readFloat(ikMap, "mix", 1);
        }
        return true;
    }

    // Each slot must name a bone already read. The order of the slots is the one a new skeleton
    // draws them in.
    bool readSlots(Json* slots)
    {
        const int count = slots ? slots->size : 0;
        data->slots = spNewArray<spSlotData*>(static_cast<size_t>(count));
        for (Json* slotMap = slots ? slots->child : nullptr; slotMap; slotMap = slotMap->next) {
            const char* name = Json_getString(slotMap, "name", nullptr);
            if (!name)
                return fail("Missing key: ", "name"), false;
            const char* boneName = Json_getString(slotMap, "bone", nullptr);
            spBoneData* bone = findBone(boneName);
            if (!bone)
                return fail("Slot bone not found: ", orEmpty(boneName)), false;
            spSlotData* slot = spSlotData_create(name, bone);
            names.slots.add(slot->name, data->slotCount);
            data->slots[data->slotCount++] = slot;
            readColor(slot, slotMap);
            if (Json* attachment = Json_getItem(slotMap, "attachment"))
                spSlotData_setAttachmentName(slot, attachment->valueString);
            // An unknown blend name is no error and leaves the mode the slot was created with.
            if (const char* blend = Json_getString(slotMap, "blend", nullptr)) {
                if (strcmp(blend, "additive") == 0)
                    slot->blendMode = SP_BLEND_MODE_ADDITIVE;
                else if (strcmp(blend, "multiply") == 0)
                    slot->blendMode = SP_BLEND_MODE_MULTIPLY;
                else if (strcmp(blend, "screen") == 0)
                    slot->blendMode = SP_BLEND_MODE_SCREEN;
            }
        }
        return true;
    }

    // Every triangle index names one of vertexCount vertices.
    bool trianglesInRange(const std::vector<int>& triangles, int vertexCount, const char* name)
    {
        // Checked here once, as the triangles are stored for later use as indexes into the
        // vertices. With 4 vertices the indexes 0 to 3 pass.
        for (int index : triangles)
            if (index < 0 || index >= vertexCount)
                return fail("Triangle index out of range: ", name), false;
        return true;
    }

    // Reads and checks everything into local vectors before the mesh is touched, so a refused mesh
    // has gained no arrays.
    bool fillMesh(spMeshAttachment* mesh, Json* map, const char* name)
    {
        const std::vector<float> vertices = readFloats(Json_getItem(map, "vertices"), self->scale);
        const std::vector<float> uvs = readFloats(Json_getItem(map, "uvs"), 1);
        const std::vector<int> triangles = readInts(Json_getItem(map, "triangles"));
        // The list is x and y in turn, so an odd length cannot be vertices.
        if (vertices.size() % 2 != 0)
            return fail("Mesh vertices are not pairs: ", name), false;
        // Each vertex needs a u and a v, which makes as many floats as there are in vertices.
        if (uvs.size() < vertices.size())
            return fail("Too few uvs: ", name), false;
        // Triangles index points, not floats: 8 floats are 4 vertices.
        if (!trianglesInRange(triangles, static_cast<int>(vertices.size() / 2), name))
            return false;
        // Counts floats, twice the number of vertices; readFfd sizes its frames by it.
        mesh->verticesCount = static_cast<int>(vertices.size());
        mesh->vertices = copyArray(vertices);
        mesh->trianglesCount = static_cast<int>(triangles.size());
        mesh->triangles = copyArray(triangles);
        mesh->regionUVs = copyArray(uvs);
        // Works on the mesh alone, so regionUVs and verticesCount have to be set by now.
        spMeshAttachment_updateUVs(mesh);
        readColor(mesh, map);
        mesh->hullLength = Json_getInt(map, "hull", 0);
        // Edges are optional; without them the mesh keeps its count and array as created.
        if (Json* edges = Json_getItem(map, "edges")) {
            const std::vector<int> values = readInts(edges);
            mesh->edgesCount = static_cast<int>(values.size());
            mesh->edges = copyArray(values);
        }
        // A missing size counts as 32 before scaling, so 16 at a scale of 0.5.
        mesh->width = readFloat(map, "width", 32) * self->scale;
        mesh->height = readFloat(map, "height", 32) * self->scale;
        return true;
    }

    // Decodes the packed vertex list. Each vertex is a bone count followed by four floats per
    // bone: bone index, x, y and weight. It is split into bones (the count, then the indexes) and
    // weights (x, y, weight). At scale 1 the list 1, 0, 10, 20, 1 gives bones 1, 0 and weights 10,
    // 20, 1.
    bool fillSkinnedMesh(spSkinnedMeshAttachment* mesh, Json* map, const char* name)
    {
        const std::vector<float> uvs = readFloats(Json_getItem(map, "uvs"), 1);
        // Read unscaled, because counts, bone indexes and weights share the list with the
        // positions.
        const std::vector<float> vertices = readFloats(Json_getItem(map, "vertices"), 1);
        const std::vector<int> triangles = readInts(Json_getItem(map, "triangles"));
        std::vector<int> bones;
        std::vector<float> weights;
        // The number of vertices decoded, known only once the whole list has been walked.
        size_t records = 0;
        // No step in the header: the body moves i by one for the count and by four for each bone.
        for (size_t i = 0; i < vertices.size();) {
            const float count = vertices[i++];
            // Compares the count with the whole groups of four left, so that the loop below stays
            // inside the list. In a list of 9 floats that starts with 2, 8 remain, which is 2
            // groups, and it passes; a 3 would fail. Comparing as float also keeps a huge value
            // from reaching the cast to int.
            if (count < 0 || count > static_cast<float>((vertices.size() - i) / 4))
                return fail("Skinned mesh vertices do not decode: ", name), false;
            const int n = static_cast<int>(count);
            bones.push_back(n);
            for (int k = 0; k < n; ++k, i += 4) {
                const float boneIndex = vertices[i];
                // Also tested as a float before the cast. The bones are read by now, so boneCount
                // is final.
                if (boneIndex < 0 || boneIndex >= static_cast<float>(data->boneCount))
                    return fail("Bone index out of range: ", name), false;
                bones.push_back(static_cast<int>(boneIndex));
                // Just x and y are lengths and get the scale; the weight is a share and stays as
                // it is.
                weights.push_back(vertices[i + 1] * self->scale);
                weights.push_back(vertices[i + 2] * self->scale);
                weights.push_back(vertices[i + 3]);
            }
            ++records;
        }
        // The uvs must be exactly two for each vertex. Too few or an odd number is told apart from
        // too many, because surplus uvs suggest that the vertex list was misread.
        if (uvs.size() / 2 < records || uvs.size() % 2 != 0)
            return fail("Too few uvs: ", name), false;
        if (uvs.size() / 2 > records)
            return fail("Skinned mesh vertices do not decode: ", name), false;
        // Again counted in vertices, not in entries of weights, since one vertex may have several
        // bones.
        if (!trianglesInRange(triangles, static_cast<int>(records), name))
            return false;
        // Set from here on only, when every check has passed.
        mesh->uvsCount = static_cast<int>(uvs.size());
        mesh->regionUVs = copyArray(uvs);
        mesh->bonesCount = static_cast<int>(bones.size());
        mesh->bones = copyArray(bones);
        mesh->weightsCount = static_cast<int>(weights.size());
        mesh->weights = copyArray(weights);
        mesh->trianglesCount = static_cast<int>(triangles.size());
        mesh->triangles = copyArray(triangles);
        // Comes after uvsCount and regionUVs, since the mesh is all it is given.
        spSkinnedMeshAttachment_updateUVs(mesh);
        readColor(mesh, map);
        mesh->hullLength = Json_getInt(map, "hull", 0);
        if (Json* edges = Json_getItem(map, "edges")) {
            const std::vector<int> values = readInts(edges);
            mesh->edgesCount = static_cast<int>(values.size());
            mesh->edges = copyArray(values);
        }
        mesh->width = readFloat(map, "width", 32) * self->scale;
        mesh->height = readFloat(map, "height", 32) * self->scale;
        return true;
    }

    // Makes one attachment through the loader, fills it by type and adds it to the skin. False
    // means that the error is set and the data is gone.
    bool readAttachment(spSkin* skin, int slotIndex, Json* map)
    {
        const char* entryName = map->name;
        // Each default rests on the one before: an entry "hat" without name and path uses "hat"
        // for both, and with the name "cap" its path becomes "cap" too.
        const char* name = stringOr(map, "name", entryName);
        const char* path = stringOr(map, "path", name);
        const char* typeName = stringOr(map, "type", "region");
        int type;
        if (strcmp(typeName, "region") == 0)
            type = SP_ATTACHMENT_REGION;
        else if (strcmp(typeName, "boundingbox") == 0)
            type = SP_ATTACHMENT_BOUNDING_BOX;
        else if (strcmp(typeName, "mesh") == 0)
            type = SP_ATTACHMENT_MESH;
        else if (strcmp(typeName, "skinnedmesh") == 0)
            type = SP_ATTACHMENT_SKINNED_MESH;
        else
            return fail("Unknown attachment type: ", typeName), false;

        spAttachmentLoader* loader = self->attachmentLoader;
        spAttachment* attachment = spAttachmentLoader_newAttachment(loader, skin, type, name, path);
        // No attachment is a failure only if the loader set an error; otherwise the entry is
        // skipped and reading goes on.
        if (!attachment) {
            if (loader->error1)
                return fail(loader->error1, loader->error2), false;
            return true;
        }
        bool filled = true;
        switch (type) {
        case SP_ATTACHMENT_REGION: {
            auto* region = reinterpret_cast<spRegionAttachment*>(attachment);
            // The path is kept on the attachment as well, separate from its name.
            spAssignString(&region->path, path);
            region->x = readFloat(map, "x", 0) * self->scale;
            region->y = readFloat(map, "y", 0) * self->scale;
            region->scaleX = readFloat(map, "scaleX", 1);
            region->scaleY = readFloat(map, "scaleY", 1);
            region->rotation = readFloat(map, "rotation", 0);
            region->width = readFloat(map, "width", 32) * self->scale;
            region->height = readFloat(map, "height", 32) * self->scale;
            readColor(region, map);
            // Derived from the placement and size set above, so it has to come after them.
            spRegionAttachment_updateOffset(region);
            break;
        }
        case SP_ATTACHMENT_BOUNDING_BOX: {
            auto* box = reinterpret_cast<spBoundingBoxAttachment*>(attachment);
            // Scaled like mesh vertices; the count is again one of floats.
            const std::vector<float> vertices = readFloats(Json_getItem(map, "vertices"), self->scale);
            box->verticesCount = static_cast<int>(vertices.size());
            box->vertices = copyArray(vertices);
            break;
        }
        case SP_ATTACHMENT_MESH: {
            auto* mesh = reinterpret_cast<spMeshAttachment*>(attachment);
            spAssignString(&mesh->path, path);
            filled = fillMesh(mesh, map, name);
            break;
        }
        // Only the skinned mesh is left, as unknown types were refused above.
        default: {
            auto* mesh = reinterpret_cast<spSkinnedMeshAttachment*>(attachment);
            spAssignString(&mesh->path, path);
            filled = fillSkinnedMesh(mesh, map, name);
            break;
        }
        }
        // The attachment is not in the skin yet, so disposing of the data did not free it and it
        // has to go here.
        if (!filled) {
            spAttachment_dispose(attachment);
            return false;
        }
        // Stored under the entry's key and not under the attachment's name, since the key is what
        // slots, frames and readFfd look it up by.
        spSkin_addAttachment(skin, slotIndex, entryName, attachment);
        return true;
    }

    // Nested as skin, slot and attachment. Needs the slots for their indexes and the bones for the
    // skinned meshes.
    bool readSkins(Json* skins)
    {
        const int count = skins ? skins->size : 0;
        data->skins = spNewArray<spSkin*>(static_cast<size_t>(count));
        for (Json* skinMap = members(skins); skinMap; skinMap = skinMap->next) {
            spSkin* skin = spSkin_create(skinMap->name);
            // Stored before its attachments are read, so that fail frees a half-filled skin too.
            data->skins[data->skinCount++] = skin;
            // The skin of this name also serves as the fallback for attachments that the current
            // skin lacks.
            if (strcmp(skinMap->name, "default") == 0)
                data->defaultSkin = skin;
            for (Json* slotMap = members(skinMap); slotMap; slotMap = slotMap->next) {
                const int slotIndex = names.slots.find(slotMap->name);
                for (Json* attachmentMap = members(slotMap); attachmentMap;
                     attachmentMap = attachmentMap->next)
                    if (!readAttachment(skin, slotIndex, attachmentMap))
                        return false;
            }
        }
        return true;
    }

    // Cannot fail: missing values take 0 or null. These become the defaults for the events in
    // animation frames.
    void readEvents(Json* events)
    {
        const int count = events ? events->size : 0;
        data->events = spNewArray<spEventData*>(static_cast<size_t>(count));
        for (Json* eventMap = members(events); eventMap; eventMap = eventMap->next) {
            spEventData* event = spEventData_create(eventMap->name);
            event->intValue = Json_getInt(eventMap, "int", 0);
            event->floatValue = readFloat(eventMap, "float", 0);
            event->stringValue = spCopyString(Json_getString(eventMap, "string", nullptr));
            // The key is the record's own name, as the index only keeps a view of the text.
            names.events.add(event->name, data->eventCount);
            data->events[data->eventCount++] = event;
        }
    }

    // Comes last, because timelines refer to bones, slots, constraints, skins and events alike.
    void readAnimations(Json* animations)
    {
        const int count = animations ? animations->size : 0;
        data->animations = spNewArray<spAnimation*>(static_cast<size_t>(count));
        for (Json* animationMap = members(animations); animationMap; animationMap = animationMap->next) {
            AnimationReader reader{self, data, names, animationMap->name, {}, 0, false};
            // A failed animation is left out and the next one is read, so the array can hold fewer
            // than it has room for. The data is still returned, and the error tells of the
            // failure.
            if (spAnimation* animation = reader.read(animationMap))
                data->animations[data->animationCount++] = animation;
        }
    }

    spSkeletonData* read(Json* root)
    {
        // Created first, so that fail has something to dispose of from the start.
        data = spSkeletonData_create();
        // The header is optional and its size is not scaled.
        if (Json* skeleton = Json_getItem(root, "skeleton")) {
            data->hash = spCopyString(Json_getString(skeleton, "hash", nullptr));
            data->version = spCopyString(Json_getString(skeleton, "version", nullptr));
            data->width = readFloat(skeleton, "width", 0);
            data->height = readFloat(skeleton, "height", 0);
        }
        // The order is binding: constraints and slots look up bones, and skins look up slots. On
        // failure the data is already freed by fail, so there is just null to return.
        if (!readBones(Json_getItem(root, "bones")) || !readIk(Json_getItem(root, "ik")) ||
            !readSlots(Json_getItem(root, "slots")) || !readSkins(Json_getItem(root, "skins")))
            return nullptr;
        readEvents(Json_getItem(root, "events"));
        readAnimations(Json_getItem(root, "animations"));
        return data;
    }
};

} // namespace

spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* attachmentLoader)
{
    spSkeletonJson* self = spNew<spSkeletonJson>();
    // A scale of 1 keeps the file's units; set another before reading, as it is applied while
    // values are read.
    self->scale = 1;
    // Only borrowed: ownsLoader is left unset, and dispose then does not touch the loader.
    self->attachmentLoader = attachmentLoader;
    return self;
}

spSkeletonJson* spSkeletonJson_create(spAtlas* atlas)
{
    spSkeletonJson* self = spSkeletonJson_createWithLoader(&spAtlasAttachmentLoader_create(atlas)->super);
    // The loader was made here, so dispose must free it.
    self->ownsLoader = 1;
    return self;
}

// Accepts null. Skeleton data that was read is not affected; it belongs to the caller.
void spSkeletonJson_dispose(spSkeletonJson* self)
{
    if (!self)
        return;
    if (self->ownsLoader)
        spAttachmentLoader_dispose(self->attachmentLoader);
    free(self->error);
    free(self);
}

// Returns data that the caller must dispose of, or null with the error set. Data and an error can
// come together when just an animation failed.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* self, const char* json)
{
    // Drops the message of an earlier read, so that any error found afterwards belongs to this
    // one.
    free(self->error);
    self->error = nullptr;
    Json* root = Json_create(json);
    if (!root) {
        setError(self, "Invalid skeleton JSON: ", orEmpty(Json_getError()));
        return nullptr;
    }
    Reader reader{self};
    spSkeletonData* data = reader.read(root);
    // Freed only now, because names and messages point into the tree while it is being read; it
    // goes on success and failure alike.
    Json_dispose(root);
    return data;
}

// Reads the file into memory, with kSkeletonJsonMaxBytes passed as the limit, and parses it as the
// text version does.
spSkeletonData* spSkeletonJson_readSkeletonDataFile(spSkeletonJson* self, const char* path)
{
    int length = 0;
    char* json = spUtil_readFile(path, &length, kSkeletonJsonMaxBytes);
    if (!json) {
        // The text version that would clear the old message is not reached on this path, so it is
        // done here.
        free(self->error);
        self->error = nullptr;
        setError(self, "Unable to read skeleton file: ", orEmpty(path));
        return nullptr;
    }
    spSkeletonData* data = spSkeletonJson_readSkeletonData(self, json);
    // The buffer belongs to this function and is freed whether or not the read gave data.
    free(json);
    return data;
}
