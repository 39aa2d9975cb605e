// spAnimationState and spTrackEntry: tracks, queued entries and crossfades, the per-frame update
// and apply, and the listener notifications.
#include "skeleton/AnimationState.h"

#include <climits>
#include <cmath>

#include "skeleton/Memory.h"
#include "skeleton/Skeleton.h"

namespace {

// Plays a chain of entries per track: update advances the times, then apply poses the skeleton and
// reports events. Update reads the lastTime that apply writes, so queued entries start and
// finished ones are cleared only after apply has shown the time reached. Both setAnimation and
// entries coming off the queue go through setCurrent, which ends the old entry, picks what to fade
// from and tells the start. Listeners may call back in and free entries, so the code checks the
// track's pointer before it goes on with an entry. The state owns its tracks, entries and event
// buffer, but not the data.
const int kInitialEventsCapacity = 64;

// Follows next only; the entry being faded from is left to the dispose hook. The next pointer is
// read first because the hook may free the entry. Null does nothing.
void disposeAllEntries(spAnimationState* self, spTrackEntry* entry)
{
    while (entry) {
        spTrackEntry* next = entry->next;
        self->disposeTrackEntry(entry);
        entry = next;
    }
}

// The track's current entry, growing the tracks to hold the index.
spTrackEntry* expandToIndex(spAnimationState* self, int index)
{
    if (index < self->trackCount)
        return self->tracks[index];
    // Index 3 with one track gives four slots. The slots in between must read as null, since
    // update and apply skip null tracks. Growing moves the array, so tracks has to be read again
    // after any listener call.
    spTrackEntry** tracks = spNewArray<spTrackEntry*>(static_cast<size_t>(index) + 1);
    if (self->tracks && self->trackCount > 0)
        memcpy(tracks, self->tracks, sizeof(spTrackEntry*) * static_cast<size_t>(self->trackCount));
    free(self->tracks);
    self->tracks = tracks;
    self->trackCount = index + 1;
    return nullptr;
}

// Compares pointers without reading the entry, which may already be freed. The count is checked
// too because a listener's clearTracks can shrink it.
bool trackStillShows(const spAnimationState* self, int index, const spTrackEntry* entry)
{
    return index < self->trackCount && self->tracks[index] == entry;
}

// Needs no check between the two calls: callers set ending first, so a listener's clear leaves the
// entry alone and it stays valid for the second listener.
void notifyEnd(spAnimationState* self, int index, spTrackEntry* entry)
{
    if (entry->listener)
        entry->listener(self, index, SP_ANIMATION_END, nullptr, 0);
    if (self->listener)
        self->listener(self, index, SP_ANIMATION_END, nullptr, 0);
}

// The track's current entry, growing the tracks to hold the index; null as well while the current
// entry's end is being told, so that a listener's clear ends nothing twice and what it sets or
// queues starts on an empty track.
spTrackEntry* liveCurrent(spAnimationState* self, int index)
{
    spTrackEntry* current = expandToIndex(self, index);
    return current && !current->ending ? current : nullptr;
}

// Takes over the entry and disposes of whatever it displaces. The old entry's queue must be
// detached beforehand, as update and setAnimation do, because only the entry itself is handled
// here.
void setCurrent(spAnimationState* self, int index, spTrackEntry* entry)
{
    spTrackEntry* current = liveCurrent(self, index);
    if (current) {
        // Detaching the older entry before the listeners run keeps a fade one level deep: whatever
        // becomes entry->previous has no previous of its own.
        spTrackEntry* previous = current->previous;
        current->previous = nullptr;
        current->ending = 1;
        notifyEnd(self, index, current);
        current->ending = 0;
        // What a listener set or queued on the track meanwhile is replaced by the entry too.
        if (self->tracks[index] != current) {
            disposeAllEntries(self, self->tracks[index]);
            self->tracks[index] = current;
        }
        entry->mixDuration = spAnimationStateData_getMix(self->data, current->animation, entry->animation);
        if (entry->mixDuration > 0) {
            // With mixTime 0.1 of 0.4 the ratio is 0.25, so the older entry stays as the base and
            // the current one is disposed of. At 0.3 of 0.4 the current one becomes the base and
            // the older one goes. Either way the local previous ends up holding the one to drop.
            entry->mixTime = 0;
            // The crossfade goes on from whichever of the two is still more visible.
            if (previous && current->mixTime / current->mixDuration < 0.5f) {
                entry->previous = previous;
                previous = current;
            } else {
                entry->previous = current;
            }
        } else {
            if (previous)
                self->disposeTrackEntry(previous);
            previous = current;
        }
        if (previous)
            self->disposeTrackEntry(previous);
    }
    self->tracks[index] = entry;
    if (entry->listener) {
        entry->listener(self, index, SP_ANIMATION_START, nullptr, 0);
        // The entry's own listener may have replaced and freed it, and then its start is not told
        // to the state's listener.
        if (!trackStillShows(self, index, entry))
            return;
    }
    if (self->listener)
        self->listener(self, index, SP_ANIMATION_START, nullptr, 0);
}

// Reads the duration, so callers must rule out a null animation first.
spTrackEntry* newEntry(spAnimationState* self, spAnimation* animation, int loop)
{
    spTrackEntry* entry = self->createTrackEntry(self);
    entry->animation = animation;
    entry->loop = loop;
    entry->endTime = animation->duration;
    return entry;
}

// Notifies both listeners; false when the track no longer shows the entry afterwards.
bool notify(spAnimationState* self, int index, spTrackEntry* entry, spEventType type, spEvent* event,
            int loopCount)
{
    if (entry->listener) {
        entry->listener(self, index, type, event, loopCount);
        if (!trackStillShows(self, index, entry))
            return false;
    }
    if (self->listener) {
        self->listener(self, index, type, event, loopCount);
        if (!trackStillShows(self, index, entry))
            return false;
    }
    return true;
}

} // namespace

spTrackEntry* spTrackEntry_create(spAnimationState* state)
{
    spTrackEntry* entry = spNew<spTrackEntry>();
    entry->state = state;
    entry->timeScale = 1;
    // Below zero so that the first apply covers time 0, and so that an animation of zero length
    // still completes once (-1 < 0 and 0 >= 0).
    entry->lastTime = -1;
    entry->mix = 1;
    return entry;
}

// Goes through the state's hook for the faded entry, so a replaced hook sees that one too. The
// queue behind the entry is not touched.
void spTrackEntry_dispose(spTrackEntry* entry)
{
    if (!entry)
        return;
    if (entry->previous)
        entry->state->disposeTrackEntry(entry->previous);
    free(entry);
}

spAnimationState* spAnimationState_create(spAnimationStateData* data)
{
    spAnimationState* self = spNew<spAnimationState>();
    self->data = data;
    self->timeScale = 1;
    self->eventsCapacity = kInitialEventsCapacity;
    self->events = spNewArray<spEvent*>(kInitialEventsCapacity);
    self->createTrackEntry = spTrackEntry_create;
    self->disposeTrackEntry = spTrackEntry_dispose;
    return self;
}

// Frees the entries without telling any listener of their end.
void spAnimationState_dispose(spAnimationState* self)
{
    if (!self)
        return;
    free(self->events);
    for (int i = 0; i < self->trackCount; ++i)
        disposeAllEntries(self, self->tracks[i]);
    free(self->tracks);
    free(self);
}

void spAnimationState_update(spAnimationState* self, float delta)
{
    delta *= self->timeScale;
    for (int i = 0; i < self->trackCount; ++i) {
        spTrackEntry* current = self->tracks[i];
        if (!current)
            continue;
        current->time += delta * current->timeScale;
        if (current->previous) {
            const float previousDelta = delta * current->previous->timeScale;
            current->previous->time += previousDelta;
            // The fade advances at the time scale of the outgoing entry, not of the incoming one.
            current->mixTime += previousDelta;
        }
        if (spTrackEntry* next = current->next) {
            // The delay counts from the start of the current entry. With delay 1 and lastTime 1.25
            // the next entry starts at 0.25, so the overshoot is not lost.
            next->time = current->lastTime - next->delay;
            if (next->time >= 0) {
                current->next = nullptr;
                setCurrent(self, i, next);
            }
        } else if (!current->loop && current->lastTime >= current->endTime) {
            // Tests lastTime rather than time, so the end pose has been applied once before the
            // track is cleared. A waiting next entry prevents this and keeps the current one in
            // place.
            spAnimationState_clearTrack(self, i);
        }
    }
}

void spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton)
{
    for (int i = 0; i < self->trackCount; ++i) {
        spTrackEntry* current = self->tracks[i];
        if (!current)
            continue;
        // Grown before applying so that every event key fits. The old contents belong to an
        // earlier apply and need no copy.
        const int capacity = spAnimation_getEventCapacity(current->animation);
        if (capacity > self->eventsCapacity) {
            free(self->events);
            self->events = spNewArray<spEvent*>(static_cast<size_t>(capacity));
            self->eventsCapacity = capacity;
        }
        int eventCount = 0;
        float time = current->time;
        if (!current->loop && time > current->endTime)
            time = current->endTime;

        if (spTrackEntry* previous = current->previous) {
            float previousTime = previous->time;
            if (!previous->loop && previousTime > previous->endTime)
                previousTime = previous->endTime;
            // The outgoing pose is laid down first and the current one mixed over it. Equal times
            // and null event arguments mean that a fading entry reports no events.
            spAnimation_apply(previous->animation, skeleton, previousTime, previousTime, previous->loop,
                              nullptr, nullptr);
            // mixTime 0.1 of 0.4 with mix 1 gives 0.25. From 1 on nothing of the outgoing entry
            // remains, so it is released.
            float alpha = current->mixTime / current->mixDuration * current->mix;
            if (alpha >= 1) {
                alpha = 1;
                self->disposeTrackEntry(previous);
                current->previous = nullptr;
            }
            spAnimation_mix(current->animation, skeleton, current->lastTime, time, current->loop,
                            self->events, &eventCount, alpha);
        } else if (current->mix == 1) {
            spAnimation_apply(current->animation, skeleton, current->lastTime, time, current->loop,
                              self->events, &eventCount);
        } else {
            spAnimation_mix(current->animation, skeleton, current->lastTime, time, current->loop,
                            self->events, &eventCount, current->mix);
        }

        bool stillCurrent = true;
        for (int e = 0; e < eventCount && stillCurrent; ++e)
            stillCurrent = notify(self, i, current, SP_ANIMATION_EVENT, self->events[e], 0);
        // The entry may be freed by now, so it must not be read again, not even to store lastTime.
        if (!stillCurrent)
            continue;

        const float endTime = current->endTime;
        // A loop completes when the time within it wraps: with endTime 2, going from 3.9 to 4.1
        // compares 1.9 with 0.1, and the loop count is 2. Otherwise the end must be crossed in
        // this step, so it is told once.
        const bool completed = current->loop
                                   ? std::fmod(current->lastTime, endTime) > std::fmod(time, endTime)
                                   : current->lastTime < endTime && time >= endTime;
        if (completed) {
            const double loops = endTime > 0 ? static_cast<double>(time) / endTime : 1.0;
            // Converting a double beyond the int range is undefined, hence the limit.
            const int loopCount = loops >= INT_MAX ? INT_MAX : static_cast<int>(loops);
            if (!notify(self, i, current, SP_ANIMATION_COMPLETE, nullptr, loopCount))
                continue;
        }
        // Stores the unclamped time, so a queued delay longer than the animation is still reached:
        // with endTime 1 and delay 1.5, a time of 1.6 starts the next entry at 0.1.
        current->lastTime = current->time;
    }
}

void spAnimationState_clearTracks(spAnimationState* self)
{
    for (int i = 0; i < self->trackCount; ++i)
        spAnimationState_clearTrack(self, i);
    // The tracks end after the last one a listener filled again while they were cleared (and
    // after one whose end is still being told), else there are none.
    while (self->trackCount > 0 && !self->tracks[self->trackCount - 1])
        --self->trackCount;
}

void spAnimationState_clearTrack(spAnimationState* self, int trackIndex)
{
    if (trackIndex < 0 || trackIndex >= self->trackCount)
        return;
    spTrackEntry* current = self->tracks[trackIndex];
    if (!current || current->ending)
        return;
    current->ending = 1;
    notifyEnd(self, trackIndex, current);
    // If a listener put a new entry on the track during the end call, that one stays; only the old
    // entry and its queue are disposed of. Queued entries get no end notification.
    if (trackIndex < self->trackCount && self->tracks[trackIndex] == current)
        self->tracks[trackIndex] = nullptr;
    disposeAllEntries(self, current);
}

spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* name,
                                                  int loop)
{
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, name);
    return animation ? spAnimationState_setAnimation(self, trackIndex, animation, loop) : nullptr;
}

spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation,
                                            int loop)
{
    if (trackIndex < 0 || !animation)
        return nullptr;
    if (spTrackEntry* current = liveCurrent(self, trackIndex)) {
        // The queue goes first, since setCurrent would leave it behind when it drops or fades the
        // current entry.
        disposeAllEntries(self, current->next);
        current->next = nullptr;
    }
    spTrackEntry* entry = newEntry(self, animation, loop);
    setCurrent(self, trackIndex, entry);
    return entry;
}

spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* name,
                                                  int loop, float delay)
{
    spAnimation* animation = spSkeletonData_findAnimation(self->data->skeletonData, name);
    return animation ? spAnimationState_addAnimation(self, trackIndex, animation, loop, delay) : nullptr;
}

// On an empty track the entry becomes current at once, with no start notification, and its delay
// is not waited for.
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation,
                                            int loop, float delay)
{
    if (trackIndex < 0 || !animation)
        return nullptr;
    spTrackEntry* entry = newEntry(self, animation, loop);
    spTrackEntry* last = liveCurrent(self, trackIndex);
    if (last) {
        while (last->next)
            last = last->next;
        last->next = entry;
    } else {
        self->tracks[trackIndex] = entry;
    }
    // Zero or less counts back from the end of the last entry, less the crossfade: endTime 2, mix
    // 0.25 and delay 0 give 1.75, so the fade finishes as the old animation ends.
    if (delay <= 0)
        delay =
            last ? delay + last->endTime - spAnimationStateData_getMix(self->data, last->animation, animation)
                 : 0;
    entry->delay = delay;
    return entry;
}

// Also returns an entry whose end is being told. Null means an empty track or an index out of
// range.
spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex)
{
    if (trackIndex < 0 || trackIndex >= self->trackCount)
        return nullptr;
    return self->tracks[trackIndex];
}

int spAnimationState_hasEntry(const spAnimationState* self, int trackIndex, const spTrackEntry* entry)
{
    if (!entry || trackIndex < 0 || trackIndex >= self->trackCount)
        return 0;
    // Only addresses are compared, so a pointer to an entry already disposed of can be passed.
    for (const spTrackEntry* queued = self->tracks[trackIndex]; queued; queued = queued->next)
        for (const spTrackEntry* fading = queued; fading; fading = fading->previous)
            if (fading == entry)
                return 1;
    return 0;
}
