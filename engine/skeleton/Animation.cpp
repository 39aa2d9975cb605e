// spAnimation and its timeline kinds: the key-frame searches, the curve interpolation and each
// kind's apply.
//
// Sections: [Bone timelines] [Slot and constraint timelines] [Key timelines] [Animation] [Curves]
// [Creation and frames]
#include "skeleton/Animation.h"

#include <cmath>

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

namespace {

// The kind of curve is kept as a float in the first slot of each segment's block in curves. Small
// whole numbers are exact in a float, so comparing it with == is reliable.
const int kCurveLinear = 0, kCurveStepped = 1, kCurveBezier = 2;
// A block is 19 floats: one for the kind and nine x, y pairs for the inner ends of the ten Bezier
// pieces (1 + 9 * 2). The curve's own ends, (0, 0) and (1, 1), are not stored;
// spCurveTimeline_getCurvePercent supplies them.
const int kBezierSegments = 10, kBezierSize = 19;
// The time a key of a looped animation is taken at so that keys before the loop's end still fire.
const float kPastTheEnd = 2147483648.0f;

// Each timeline gets a vtable allocation of its own, which deinitTimeline frees. Two timelines
// must therefore never share one.
void initTimeline(spTimeline* self, int type, void (*dispose)(spTimeline*),
                  void (*apply)(const spTimeline*, spSkeleton*, float, float, spEvent**, int*, float))
{
    self->type = type;
    self->vtable = spNew<spTimelineVtable>();
    self->vtable->dispose = dispose;
    self->vtable->apply = apply;
}

// Frees what initTimeline allocated, not the timeline itself. The kind's dispose function frees
// the struct afterwards, since the vtable pointer is read from it here.
void deinitTimeline(spTimeline* self)
{
    free(self->vtable);
}

// A curve belongs to the gap between two keys, so there is one block fewer than there are keys: 3
// keys give 2 blocks, 38 floats. The curve setters must therefore be given a frameIndex below
// frameCount - 1; the last key has no block.
void initCurveTimeline(spCurveTimeline* self, int type, int frameCount, void (*dispose)(spTimeline*),
                       void (*apply)(const spTimeline*, spSkeleton*, float, float, spEvent**, int*, float))
{
    initTimeline(&self->super, type, dispose, apply);
    const int segments = frameCount > 1 ? frameCount - 1 : 0;
    self->curves = spNewArray<float>(static_cast<size_t>(segments) * kBezierSize);
}

void deinitCurveTimeline(spCurveTimeline* self)
{
    free(self->curves);
    deinitTimeline(&self->super);
}

// Turns through the short way: the angle brought into [-180, 180].
float wrapDegrees(float degrees)
{
    // Angles already in range skip the division and keep their exact value. Otherwise fmod keeps
    // the sign and one turn is enough to correct: 350 becomes -10, -190 becomes 170, and 540
    // becomes 180.
    if (degrees > 180 || degrees < -180) {
        degrees = std::fmod(degrees, 360.0f);
        if (degrees > 180)
            degrees -= 360;
        else if (degrees < -180)
            degrees += 360;
    }
    return degrees;
}

// Of frame records `step` floats long, the float index of the first whose time is greater than
// time; the caller has made sure the first frame is at or before time and the last after it.
int searchFrames(const float* frames, int count, float time, int step)
{
    // Record 0 is known to be at or before time, so the search starts at 1 and the last record is
    // the fallback answer. With times 0, 1, 2, 3 and time 1.5, high drops to 2, then low rises to
    // 2, and record 2 is the answer. The comparison is strict, so a key exactly at time counts as
    // reached.
    int low = 1, high = count / step - 1;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (frames[middle * step] > time)
            high = middle;
        else
            low = middle + 1;
    }
    // The record number becomes a float index, so callers step back to the previous key by
    // subtracting step, not 1.
    return low * step;
}

// How far time lies from the key at previousTime to the one at nextTime, 0 to 1; keys of one time
// (or out of order) give the later key.
float segmentPercent(float time, float previousTime, float nextTime)
{
    // The span is negative for keys in order, and so is time - nextTime, which makes the quotient
    // the part still to go. From 1 to 3 at time 1.5: 1 - (-1.5 / -2) = 0.25.
    const float span = previousTime - nextTime;
    if (span == 0)
        return 1;
    const float percent = 1 - (time - nextTime) / span;
    // Written as a negated comparison so that a NaN also ends up as 0.
    if (!(percent >= 0))
        return 0;
    return percent > 1 ? 1 : percent;
}

// The key at or before time of a timeline of single-float records (the last key after the last).
int keyAtOrBefore(const float* frames, int count, float time)
{
    // Time must not be before the first key. Handling the last key here also keeps the
    // precondition of searchFrames, which needs a key later than time.
    return time >= frames[count - 1] ? count - 1 : searchFrames(frames, count, time, 1) - 1;
}

// ---- [Bone timelines] ---------------------------------------------------------------------------

void disposeBaseTimeline(spTimeline* timeline)
{
    // The cast needs the spTimeline to sit at the very start of the struct, through the curve
    // timeline's super. The same holds for every cast of this kind in the dispose and apply
    // functions.
    auto* self = reinterpret_cast<spBaseTimeline*>(timeline);
    free(self->frames);
    deinitCurveTimeline(&self->super);
    free(self);
}

// Builds the timelines of rotation, translation and scale, which differ only in record length and
// apply function. framesCount counts floats here, not keys: 4 translate keys of 3 floats store 12.
// The color, constraint and flip timelines do the same, while attachment, event, draw order and
// FFD timelines store the number of keys.
spBaseTimeline* createBaseTimeline(int type, int frameCount, int step,
                                   void (*apply)(const spTimeline*, spSkeleton*, float, float, spEvent**,
                                                 int*, float))
{
    spBaseTimeline* self = spNew<spBaseTimeline>();
    initCurveTimeline(&self->super, type, frameCount, disposeBaseTimeline, apply);
    self->framesCount = frameCount * step;
    self->frames = spNewArray<float>(static_cast<size_t>(self->framesCount));
    return self;
}

// Interpolates the `values` floats after the time of records of `step` floats at time; false when
// time is before the first key. After the last key it gives the last key's values.
bool interpolate(const spCurveTimeline* curve, const float* frames, int count, int step, float time,
                 float* out)
{
    // Fewer floats than one record means there are no keys, so nothing before this test may read
    // frames[0].
    if (count < step || time < frames[0])
        return false;
    // The last record starts at count - step. Returning here holds the final pose after the end
    // and guarantees searchFrames a later key.
    if (time >= frames[count - step]) {
        for (int i = 1; i < step; ++i)
            out[i - 1] = frames[count - step + i];
        return true;
    }
    const int next = searchFrames(frames, count, time, step);
    const int previous = next - step;
    float percent = segmentPercent(time, frames[previous], frames[next]);
    // The block of the segment is numbered by its earlier key: with step 3 and next at 6, that is
    // block 1. The result is not clamped, so a Bezier curve can carry the values beyond either
    // key.
    percent = spCurveTimeline_getCurvePercent(curve, next / step - 1, percent);
    for (int i = 1; i < step; ++i)
        out[i - 1] = frames[previous + i] + (frames[next + i] - frames[previous + i]) * percent;
    return true;
}

// Key angles are relative to the setup pose, and alpha is the share of the way from the bone's
// present rotation to the target. It does its own interpolation instead of calling interpolate,
// because the difference between two angles has to be wrapped first.
void applyRotate(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                 float alpha)
{
    auto* self = reinterpret_cast<const spRotateTimeline*>(timeline);
    const float* frames = self->frames;
    const int count = self->framesCount;
    if (count < 2 || time < frames[0])
        return;
    spBone* bone = skeleton->bones[self->boneIndex];
    float amount;
    if (time >= frames[count - 2]) {
        amount = bone->data->rotation + frames[count - 1] - bone->rotation;
    } else {
        const int next = searchFrames(frames, count, time, 2);
        const float previousAngle = frames[next - 1];
        float percent = segmentPercent(time, frames[next - 2], frames[next]);
        percent = spCurveTimeline_getCurvePercent(&self->super, next / 2 - 1, percent);
        // Wrapping the difference makes the bone take the short way: from 170 to -170 the raw
        // difference of -340 becomes 20, so halfway gives 180 and not 0.
        const float turn = wrapDegrees(frames[next + 1] - previousAngle);
        amount = bone->data->rotation + (previousAngle + turn * percent) - bone->rotation;
    }
    // The correction is wrapped as well, so mixing also turns the short way. The rotation itself
    // may leave the range: from 350 to a target of 10, the amount -340 becomes 20 and a full mix
    // stores 370.
    bone->rotation += wrapDegrees(amount) * alpha;
}

// Keys are offsets from the setup position. With alpha 1 the bone lands on setup plus offset
// wherever it was; a smaller alpha moves it only that share of the distance, so the result depends
// on what was applied before.
void applyTranslate(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                    float alpha)
{
    auto* self = reinterpret_cast<const spTranslateTimeline*>(timeline);
    float value[2];
    if (!interpolate(&self->super, self->frames, self->framesCount, 3, time, value))
        return;
    spBone* bone = skeleton->bones[self->boneIndex];
    bone->x += (bone->data->x + value[0] - bone->x) * alpha;
    bone->y += (bone->data->y + value[1] - bone->y) * alpha;
}

// Keys are factors of the setup scale, not offsets. A setup scale of 2 and a key of 1.5 aim at 3;
// from a present scale of 1, an alpha of 0.5 then gives 2.
void applyScale(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                float alpha)
{
    auto* self = reinterpret_cast<const spScaleTimeline*>(timeline);
    float value[2];
    if (!interpolate(&self->super, self->frames, self->framesCount, 3, time, value))
        return;
    spBone* bone = skeleton->bones[self->boneIndex];
    bone->scaleX += (bone->data->scaleX * value[0] - bone->scaleX) * alpha;
    bone->scaleY += (bone->data->scaleY * value[1] - bone->scaleY) * alpha;
}

// ---- [Slot and constraint timelines] ------------------------------------------------------------

void applyColor(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                float alpha)
{
    // Colors are absolute: unlike the bone timelines, the key values are not combined with the
    // slot's setup data.
    auto* self = reinterpret_cast<const spColorTimeline*>(timeline);
    float value[4];
    if (!interpolate(&self->super, self->frames, self->framesCount, 5, time, value))
        return;
    spSlot* slot = skeleton->slots[self->slotIndex];
    // A full mix assigns the value, so the slot gets exactly the key's color, free of the rounding
    // of a subtraction and an addition.
    if (alpha < 1) {
        slot->r += (value[0] - slot->r) * alpha;
        slot->g += (value[1] - slot->g) * alpha;
        slot->b += (value[2] - slot->b) * alpha;
        slot->a += (value[3] - slot->a) * alpha;
    } else {
        slot->r = value[0];
        slot->g = value[1];
        slot->b = value[2];
        slot->a = value[3];
    }
}

void disposeColor(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spColorTimeline*>(timeline);
    free(self->frames);
    deinitCurveTimeline(&self->super);
    free(self);
}

void applyIkConstraint(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                       float alpha)
{
    auto* self = reinterpret_cast<const spIkConstraintTimeline*>(timeline);
    const float* frames = self->frames;
    const int count = self->framesCount;
    // These tests cover both cases in which interpolate would leave value unset, which is why its
    // result is not looked at below. A constraint index beyond the skeleton's own count makes the
    // timeline do nothing.
    if (count < 3 || time < frames[0] || self->ikConstraintIndex >= skeleton->ikConstraintCount)
        return;
    spIkConstraint* constraint = skeleton->ikConstraints[self->ikConstraintIndex];
    float value[2];
    interpolate(&self->super, frames, count, 3, time, value);
    // The bend direction is not mixed: it is the key's at or before time.
    const int key = time >= frames[count - 3] ? count - 3 : searchFrames(frames, count, time, 3) - 3;
    // Only value[0] is used: interpolate also blends the bend direction into value[1], but a
    // direction has no meaningful value between two keys.
    constraint->mix += (value[0] - constraint->mix) * alpha;
    // The direction takes effect in full at any alpha, even when the mix moves only a little.
    constraint->bendDirection = static_cast<int>(frames[key + 2]);
}

void disposeIkConstraint(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spIkConstraintTimeline*>(timeline);
    free(self->frames);
    deinitCurveTimeline(&self->super);
    free(self);
}

// Writes the deformed vertices into the slot's own buffer, growing it when needed. A full mix
// replaces what is there; a partial one blends with the vertices left by an earlier apply.
void applyFFD(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
              float alpha)
{
    auto* self = reinterpret_cast<const spFFDTimeline*>(timeline);
    spSlot* slot = skeleton->slots[self->slotIndex];
    const float* frames = self->frames;
    const int count = self->framesCount;
    // The vertices fit only the attachment the timeline was made for, so nothing happens while the
    // slot shows another one.
    if (slot->attachment != self->attachment || count == 0 || time < frames[0])
        return;
    const int vertexCount = self->frameVerticesCount;
    if (slot->attachmentVerticesCount < vertexCount && slot->attachmentVerticesCapacity < vertexCount) {
        // The old contents need not be kept: the count differs in this case, so alpha becomes 1
        // below and the new buffer is written in full before it is read.
        free(slot->attachmentVertices);
        slot->attachmentVertices = spNewArray<float>(static_cast<size_t>(vertexCount));
        slot->attachmentVerticesCapacity = vertexCount;
    }
    if (slot->attachmentVerticesCount != vertexCount)
        alpha = 1; // nothing to mix from
    // Stored only after the comparison above, which needs the count from before this call.
    slot->attachmentVerticesCount = vertexCount;
    float* vertices = slot->attachmentVertices;

    if (time >= frames[count - 1]) {
        const float* last = self->frameVertices[count - 1];
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = alpha < 1 ? vertices[i] + (last[i] - vertices[i]) * alpha : last[i];
        return;
    }
    const int next = searchFrames(frames, count, time, 1);
    float percent = segmentPercent(time, frames[next - 1], frames[next]);
    // A record is a single float here, so next is the key number as well and the segment's block
    // is simply next - 1.
    percent = spCurveTimeline_getCurvePercent(&self->super, next - 1, percent);
    const float* previousVertices = self->frameVertices[next - 1];
    const float* nextVertices = self->frameVertices[next];
    for (int i = 0; i < vertexCount; ++i) {
        const float value = previousVertices[i] + (nextVertices[i] - previousVertices[i]) * percent;
        vertices[i] = alpha < 1 ? vertices[i] + (value - vertices[i]) * alpha : value;
    }
}

void disposeFFD(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spFFDTimeline*>(timeline);
    // The timeline owns the vertex copy of each key as well as the array that holds them. The
    // copies go first, as their pointers are read from that array.
    for (int i = 0; i < self->framesCount; ++i)
        free(self->frameVertices[i]);
    free(self->frameVertices);
    free(self->frames);
    deinitCurveTimeline(&self->super);
    free(self);
}

// ---- [Key timelines] ----------------------------------------------------------------------------

// The key an attachment or flip timeline sets at time, or -1 when none: a key passed before
// lastTime is not set again, and a loop back to the start first takes the keys up to the end.
template <class SetKey>
void applyPassedKey(const float* frames, int count, int step, float lastTime, float time, SetKey setKey)
{
    if (count < step)
        return;
    // Finds the key in force at the time `at` and sets it unless it lies before `since`, in which
    // case an earlier apply already dealt with it. Only that one key is set: earlier ones passed
    // in the same step would be overwritten at once.
    auto keyAt = [&](float at, float since) {
        int key;
        if (at >= frames[count - step]) {
            key = count - step;
        } else {
            key = searchFrames(frames, count, at, step) - step;
        }
        if (frames[key] < since)
            return;
        setKey(key);
    };
    // Time before the first key has no key of its own, but after a loop the last key may still be
    // due. With keys at 0.5 and 1, a step from 0.9 to 0.1 sets the key at 1.
    if (time < frames[0]) {
        if (lastTime > time)
            keyAt(kPastTheEnd, lastTime);
        return;
    }
    // A lastTime greater than time means the animation wrapped. With -1, any key from 0 on counts
    // as new; the keys at the end are left out because the key at time would replace them anyway.
    if (lastTime > time)
        lastTime = -1;
    keyAt(time, lastTime);
}

void applyAttachment(const spTimeline* timeline, spSkeleton* skeleton, float lastTime, float time, spEvent**,
                     int*, float)
{
    auto* self = reinterpret_cast<const spAttachmentTimeline*>(timeline);
    // With a step of 1 the float index of the key is also its index in attachmentNames.
    applyPassedKey(self->frames, self->framesCount, 1, lastTime, time, [&](int key) {
        const char* name = self->attachmentNames[key];
        // A null name empties the slot. The name is looked up whenever a key is set, so the
        // timeline holds no attachment pointers. Alpha is ignored, as an attachment cannot be half
        // shown.
        spSlot_setAttachment(skeleton->slots[self->slotIndex],
                             name ? spSkeleton_getAttachmentForSlotIndex(skeleton, self->slotIndex, name)
                                  : nullptr);
    });
}

void disposeAttachment(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spAttachmentTimeline*>(timeline);
    for (int i = 0; i < self->framesCount; ++i)
        free(self->attachmentNames[i]);
    free(self->attachmentNames);
    free(self->frames);
    deinitTimeline(&self->super);
    free(self);
}

void applyFlip(const spTimeline* timeline, spSkeleton* skeleton, float lastTime, float time, spEvent**, int*,
               float)
{
    auto* self = reinterpret_cast<const spFlipTimeline*>(timeline);
    applyPassedKey(self->frames, self->framesCount, 2, lastTime, time, [&](int key) {
        spBone* bone = skeleton->bones[self->boneIndex];
        // Records are time and flip, so the value sits one float after the key's time. It is
        // switched whole, without regard to alpha.
        const int flip = static_cast<int>(self->frames[key + 1]);
        if (self->x)
            bone->flipX = flip;
        else
            bone->flipY = flip;
    });
}

void disposeFlip(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spFlipTimeline*>(timeline);
    free(self->frames);
    deinitTimeline(&self->super);
    free(self);
}

// Appends the events passed since lastTime to firedEvents and raises eventCount, which must be set
// by the caller beforehand. The room in the array is not checked; spAnimation_getEventCapacity
// gives the size needed. The pointers stay owned by the timeline.
void applyEvent(const spTimeline* timeline, spSkeleton*, float lastTime, float time, spEvent** firedEvents,
                int* eventCount, float)
{
    auto* self = reinterpret_cast<const spEventTimeline*>(timeline);
    if (!firedEvents || self->framesCount == 0)
        return;
    auto fire = [&](float since, float until) {
        // The interval leaves out its start and includes its end, so consecutive steps never fire
        // a key twice: a key at 0.5 fires in the step from 0.3 to 0.5 and not in the one from 0.5
        // to 0.7.
        for (int i = 0; i < self->framesCount; ++i)
            if (self->frames[i] > since && self->frames[i] <= until)
                firedEvents[(*eventCount)++] = self->events[i];
    };
    // After a loop the rest of the old round fires first, then the start of the new one, where -1
    // lets a key at time 0 through. With keys at 0 and 0.9, a step from 0.8 to 0.1 fires 0.9 and
    // then 0. The two intervals do not overlap, so one call fires a key at most once.
    if (lastTime > time) {
        fire(lastTime, kPastTheEnd);
        lastTime = -1;
    }
    if (time < self->frames[0])
        return;
    fire(lastTime, time);
}

void disposeEvent(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spEventTimeline*>(timeline);
    // The events belong to the timeline from spEventTimeline_setFrame on, so pointers handed out
    // through firedEvents must not be used after this.
    for (int i = 0; i < self->framesCount; ++i)
        spEvent_dispose(self->events[i]);
    free(self->events);
    free(self->frames);
    deinitTimeline(&self->super);
    free(self);
}

// Sets the order in force at time on each call, without looking at lastTime, so it also restores
// an order that something else changed in between.
void applyDrawOrder(const spTimeline* timeline, spSkeleton* skeleton, float, float time, spEvent**, int*,
                    float)
{
    auto* self = reinterpret_cast<const spDrawOrderTimeline*>(timeline);
    if (self->framesCount == 0 || time < self->frames[0])
        return;
    const int* order = self->drawOrders[keyAtOrBefore(self->frames, self->framesCount, time)];
    const int count = self->slotCount < skeleton->slotCount ? self->slotCount : skeleton->slotCount;
    // A null order stands for the setup order, in which the slots are drawn as they are listed in
    // the skeleton.
    if (!order) {
        memcpy(skeleton->drawOrder, skeleton->slots,
               sizeof(spSlot*) * static_cast<size_t>(skeleton->slotCount));
        return;
    }
    // The smaller of the two slot counts bounds the loop, in case the timeline was made for
    // another number of slots. An entry that names no slot leaves its place in the draw order as
    // it was.
    for (int i = 0; i < count; ++i)
        if (order[i] >= 0 && order[i] < skeleton->slotCount)
            skeleton->drawOrder[i] = skeleton->slots[order[i]];
}

void disposeDrawOrder(spTimeline* timeline)
{
    auto* self = reinterpret_cast<spDrawOrderTimeline*>(timeline);
    for (int i = 0; i < self->framesCount; ++i)
        free(self->drawOrders[i]);
    free(self->drawOrders);
    free(self->frames);
    deinitTimeline(&self->super);
    free(self);
}

void applyTimelines(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                    spEvent** firedEvents, int* eventCount, float alpha)
{
    // A duration of 0 would make fmod give NaN. Both times are brought into one round, and that is
    // how the timelines notice a loop: with a duration of 2, a step from 1.9 to 2.1 becomes 1.9 to
    // 0.1, so lastTime is the greater. Without loop, times past the end hold the last keys.
    if (loop && self->duration != 0) {
        time = std::fmod(time, self->duration);
        lastTime = std::fmod(lastTime, self->duration);
    }
    // Array order matters: an FFD timeline checks the slot's attachment at its turn, so an
    // attachment timeline placed before it takes effect in the same call.
    for (int i = 0; i < self->timelineCount; ++i)
        spTimeline_apply(self->timelines[i], skeleton, lastTime, time, firedEvents, eventCount, alpha);
}

} // namespace

// ---- [Animation] --------------------------------------------------------------------------------

spAnimation* spAnimation_create(const char* name, int timelineCapacity)
{
    // Only makes room for the timelines. The caller fills the array and sets timelineCount, which
    // bounds the loops over it, as well as duration, which looping depends on.
    spAnimation* self = spNew<spAnimation>();
    self->name = spCopyString(name);
    self->timelines =
        spNewArray<spTimeline*>(static_cast<size_t>(timelineCapacity > 0 ? timelineCapacity : 0));
    return self;
}

// The animation owns its timelines and its copy of the name. Null is accepted.
void spAnimation_dispose(spAnimation* self)
{
    if (!self)
        return;
    for (int i = 0; i < self->timelineCount; ++i)
        spTimeline_dispose(self->timelines[i]);
    free(self->timelines);
    free(self->name);
    free(self);
}

void spAnimation_apply(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                       spEvent** firedEvents, int* eventCount)
{
    applyTimelines(self, skeleton, lastTime, time, loop, firedEvents, eventCount, 1);
}

// Alpha reaches only the timelines that can blend; attachments, flips, events, draw order and the
// bend direction act in full whatever its value.
void spAnimation_mix(const spAnimation* self, spSkeleton* skeleton, float lastTime, float time, int loop,
                     spEvent** firedEvents, int* eventCount, float alpha)
{
    applyTimelines(self, skeleton, lastTime, time, loop, firedEvents, eventCount, alpha);
}

// Since one apply fires a key at most once, the total number of event keys is enough room for a
// call that starts with eventCount at 0.
int spAnimation_getEventCapacity(const spAnimation* self)
{
    int capacity = 0;
    for (int i = 0; i < self->timelineCount; ++i)
        if (self->timelines[i]->type == SP_TIMELINE_EVENT)
            capacity += reinterpret_cast<const spEventTimeline*>(self->timelines[i])->framesCount;
    return capacity;
}

void spTimeline_apply(const spTimeline* self, spSkeleton* skeleton, float lastTime, float time,
                      spEvent** firedEvents, int* eventCount, float alpha)
{
    self->vtable->apply(self, skeleton, lastTime, time, firedEvents, eventCount, alpha);
}

void spTimeline_dispose(spTimeline* self)
{
    if (self)
        self->vtable->dispose(self);
}

// ---- [Curves] -----------------------------------------------------------------------------------

void spCurveTimeline_setLinear(spCurveTimeline* self, int frameIndex)
{
    // Only the kind is written; points from an earlier Bezier curve may remain in the block, as
    // they are not read for this kind.
    self->curves[frameIndex * kBezierSize] = kCurveLinear;
}

// Keeps the earlier key's value until the next key is reached, because the curve then always
// answers 0.
void spCurveTimeline_setStepped(spCurveTimeline* self, int frameIndex)
{
    self->curves[frameIndex * kBezierSize] = kCurveStepped;
}

// Samples the cubic Bezier from (0, 0) to (1, 1) with the two given control points at t = 0.1 to
// 0.9. It uses forward differences: after the setup each point costs only additions. With cx1 =
// cx2 = 0.5, dfx starts at 0.136 and ddfx at -0.024, giving x = 0.136, then 0.136 + 0.112 = 0.248.
void spCurveTimeline_setCurve(spCurveTimeline* self, int frameIndex, float cx1, float cy1, float cx2,
                              float cy2)
{
    const float subdiv1 = 1.0f / kBezierSegments, subdiv2 = subdiv1 * subdiv1, subdiv3 = subdiv2 * subdiv1;
    const float pre1 = 3 * subdiv1, pre2 = 3 * subdiv2, pre4 = 6 * subdiv2, pre5 = 6 * subdiv3;
    const float tmp1x = -cx1 * 2 + cx2, tmp1y = -cy1 * 2 + cy2;
    const float tmp2x = (cx1 - cx2) * 3 + 1, tmp2y = (cy1 - cy2) * 3 + 1;
    float dfx = cx1 * pre1 + tmp1x * pre2 + tmp2x * subdiv3;
    float dfy = cy1 * pre1 + tmp1y * pre2 + tmp2y * subdiv3;
    float ddfx = tmp1x * pre4 + tmp2x * pre5, ddfy = tmp1y * pre4 + tmp2y * pre5;
    const float dddfx = tmp2x * pre5, dddfy = tmp2y * pre5;
    float x = dfx, y = dfy;
    float* curve = self->curves + frameIndex * kBezierSize;
    curve[0] = kCurveBezier;
    for (int i = 1; i < kBezierSize; i += 2) {
        curve[i] = x;
        curve[i + 1] = y;
        // The order of the updates matters: the first difference must take in the second before
        // the second takes in the third, and the point moves last, by the new first difference.
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        x += dfx;
        y += dfy;
    }
}

// Turns the linear share of a segment into the eased one by finding the stored piece that contains
// percent and interpolating y along it. The x values must not fall from point to point for this
// search to be right.
float spCurveTimeline_getCurvePercent(const spCurveTimeline* self, int frameIndex, float percent)
{
    const float* curve = self->curves + frameIndex * kBezierSize;
    const float kind = curve[0];
    if (kind == kCurveLinear)
        return percent;
    if (kind == kCurveStepped)
        return 0;
    float x0 = 0, y0 = 0;
    for (int i = 1; i < kBezierSize; i += 2) {
        const float x = curve[i], y = curve[i + 1];
        if (x >= percent) {
            const float span = x - x0;
            // With control points (0.5, 0) and (0.5, 1), the first two points are (0.136, 0.028)
            // and (0.248, 0.104). A percent of 0.2 lies 0.571 of the way between them and gives
            // about 0.071. Two points of equal x have no slope, so the later y is taken.
            return span == 0 ? y : y0 + (y - y0) * (percent - x0) / span;
        }
        x0 = x;
        y0 = y;
    }
    // Past the ninth point the last piece runs to the implied end (1, 1).
    const float span = 1 - x0;
    return span == 0 ? 1 : y0 + (1 - y0) * (percent - x0) / span;
}

// ---- [Creation and frames] ----------------------------------------------------------------------

spRotateTimeline* spRotateTimeline_create(int framesCount)
{
    // Two floats a record: time and angle. The bone is not chosen here; the caller sets boneIndex
    // before applying.
    return createBaseTimeline(SP_TIMELINE_ROTATE, framesCount, 2, applyRotate);
}

// Neither the index nor the order is checked. Key times have to rise with frameIndex, since
// applying relies on a binary search; this holds for the other interpolated timelines too.
void spRotateTimeline_setFrame(spRotateTimeline* self, int frameIndex, float time, float angle)
{
    self->frames[frameIndex * 2] = time;
    self->frames[frameIndex * 2 + 1] = angle;
}

spTranslateTimeline* spTranslateTimeline_create(int framesCount)
{
    return createBaseTimeline(SP_TIMELINE_TRANSLATE, framesCount, 3, applyTranslate);
}

void spTranslateTimeline_setFrame(spTranslateTimeline* self, int frameIndex, float time, float x, float y)
{
    self->frames[frameIndex * 3] = time;
    self->frames[frameIndex * 3 + 1] = x;
    self->frames[frameIndex * 3 + 2] = y;
}

spScaleTimeline* spScaleTimeline_create(int framesCount)
{
    return createBaseTimeline(SP_TIMELINE_SCALE, framesCount, 3, applyScale);
}

void spScaleTimeline_setFrame(spScaleTimeline* self, int frameIndex, float time, float x, float y)
{
    // Both kinds share one struct and record layout, so only the meaning of the numbers differs:
    // factors here, offsets there.
    spTranslateTimeline_setFrame(self, frameIndex, time, x, y);
}

spColorTimeline* spColorTimeline_create(int framesCount)
{
    spColorTimeline* self = spNew<spColorTimeline>();
    initCurveTimeline(&self->super, SP_TIMELINE_COLOR, framesCount, disposeColor, applyColor);
    // Five floats a record: the time and four color parts, matching the step applyColor passes to
    // interpolate.
    self->framesCount = framesCount * 5;
    self->frames = spNewArray<float>(static_cast<size_t>(self->framesCount));
    return self;
}

void spColorTimeline_setFrame(spColorTimeline* self, int frameIndex, float time, float r, float g, float b,
                              float a)
{
    float* frame = self->frames + frameIndex * 5;
    frame[0] = time;
    frame[1] = r;
    frame[2] = g;
    frame[3] = b;
    frame[4] = a;
}

spIkConstraintTimeline* spIkConstraintTimeline_create(int framesCount)
{
    spIkConstraintTimeline* self = spNew<spIkConstraintTimeline>();
    initCurveTimeline(&self->super, SP_TIMELINE_IKCONSTRAINT, framesCount, disposeIkConstraint,
                      applyIkConstraint);
    self->framesCount = framesCount * 3;
    self->frames = spNewArray<float>(static_cast<size_t>(self->framesCount));
    return self;
}

void spIkConstraintTimeline_setFrame(spIkConstraintTimeline* self, int frameIndex, float time, float mix,
                                     int bendDirection)
{
    float* frame = self->frames + frameIndex * 3;
    frame[0] = time;
    frame[1] = mix;
    // Kept as a float to fit the record; applyIkConstraint casts it back.
    frame[2] = static_cast<float>(bendDirection);
}

// frameVerticesCount is the number of floats in each key's vertex array, the same for all keys.
// The caller still has to set the slot index and the attachment, which applyFFD compares with the
// slot's.
spFFDTimeline* spFFDTimeline_create(int framesCount, int frameVerticesCount)
{
    spFFDTimeline* self = spNew<spFFDTimeline>();
    initCurveTimeline(&self->super, SP_TIMELINE_FFD, framesCount, disposeFFD, applyFFD);
    self->framesCount = framesCount;
    self->frames = spNewArray<float>(static_cast<size_t>(framesCount));
    self->frameVertices = spNewArray<float*>(static_cast<size_t>(framesCount));
    self->frameVerticesCount = frameVerticesCount;
    return self;
}

void spFFDTimeline_setFrame(spFFDTimeline* self, int frameIndex, float time, const float* vertices)
{
    self->frames[frameIndex] = time;
    // Lets a key be set again without leaking its old copy, and relies on the entries starting out
    // as null.
    free(self->frameVertices[frameIndex]);
    // No vertices is no deformation: zeros, so that applying never meets a missing frame.
    float* copy = spNewArray<float>(static_cast<size_t>(self->frameVerticesCount));
    if (vertices)
        memcpy(copy, vertices, sizeof(float) * static_cast<size_t>(self->frameVerticesCount));
    self->frameVertices[frameIndex] = copy;
}

spAttachmentTimeline* spAttachmentTimeline_create(int framesCount)
{
    spAttachmentTimeline* self = spNew<spAttachmentTimeline>();
    initTimeline(&self->super, SP_TIMELINE_ATTACHMENT, disposeAttachment, applyAttachment);
    self->framesCount = framesCount;
    self->frames = spNewArray<float>(static_cast<size_t>(framesCount));
    self->attachmentNames = spNewArray<char*>(static_cast<size_t>(framesCount));
    return self;
}

void spAttachmentTimeline_setFrame(spAttachmentTimeline* self, int frameIndex, float time, const char* name)
{
    self->frames[frameIndex] = time;
    spAssignString(&self->attachmentNames[frameIndex], name);
}

spEventTimeline* spEventTimeline_create(int framesCount)
{
    spEventTimeline* self = spNew<spEventTimeline>();
    initTimeline(&self->super, SP_TIMELINE_EVENT, disposeEvent, applyEvent);
    self->framesCount = framesCount;
    self->frames = spNewArray<float>(static_cast<size_t>(framesCount));
    self->events = spNewArray<spEvent*>(static_cast<size_t>(framesCount));
    return self;
}

void spEventTimeline_setFrame(spEventTimeline* self, int frameIndex, float time, spEvent* event)
{
    self->frames[frameIndex] = time;
    // The timeline takes over the event and disposes of the one it replaces, so an event must
    // belong to one key only.
    spEvent_dispose(self->events[frameIndex]);
    self->events[frameIndex] = event;
}

spDrawOrderTimeline* spDrawOrderTimeline_create(int framesCount, int slotCount)
{
    spDrawOrderTimeline* self = spNew<spDrawOrderTimeline>();
    initTimeline(&self->super, SP_TIMELINE_DRAWORDER, disposeDrawOrder, applyDrawOrder);
    self->framesCount = framesCount;
    self->frames = spNewArray<float>(static_cast<size_t>(framesCount));
    self->drawOrders = spNewArray<int*>(static_cast<size_t>(framesCount));
    // The length of each order array; spDrawOrderTimeline_setFrame copies that many ints, so
    // drawOrder must hold at least as many.
    self->slotCount = slotCount;
    return self;
}

void spDrawOrderTimeline_setFrame(spDrawOrderTimeline* self, int frameIndex, float time, const int* drawOrder)
{
    self->frames[frameIndex] = time;
    free(self->drawOrders[frameIndex]);
    if (!drawOrder) {
        // Null is kept as it is and means the setup order to applyDrawOrder.
        self->drawOrders[frameIndex] = nullptr;
        return;
    }
    int* copy = spNewArray<int>(static_cast<size_t>(self->slotCount));
    memcpy(copy, drawOrder, sizeof(int) * static_cast<size_t>(self->slotCount));
    self->drawOrders[frameIndex] = copy;
}

spFlipTimeline* spFlipTimeline_create(int framesCount, int x)
{
    spFlipTimeline* self = spNew<spFlipTimeline>();
    // x decides both the type tag and, through the field set next, which flag of the bone
    // applyFlip writes.
    initTimeline(&self->super, x ? SP_TIMELINE_FLIPX : SP_TIMELINE_FLIPY, disposeFlip, applyFlip);
    self->x = x;
    self->framesCount = framesCount * 2;
    self->frames = spNewArray<float>(static_cast<size_t>(self->framesCount));
    self->boneIndex = 0;
    return self;
}

void spFlipTimeline_setFrame(spFlipTimeline* self, int frameIndex, float time, int flip)
{
    self->frames[frameIndex * 2] = time;
    self->frames[frameIndex * 2 + 1] = static_cast<float>(flip);
}
