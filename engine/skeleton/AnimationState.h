// spAnimationState: plays animations on numbered tracks with queues and crossfades, and tells a
// listener of the state and one of each entry when entries start, end, complete and fire events.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/AnimationStateData.h"
#include "skeleton/Event.h"

struct spSkeleton;
struct spAnimationState;

enum spEventType { SP_ANIMATION_START, SP_ANIMATION_END, SP_ANIMATION_COMPLETE, SP_ANIMATION_EVENT };

typedef void (*spAnimationStateListener)(spAnimationState* state, int trackIndex, spEventType type,
                                         spEvent* event, int loopCount);

struct spTrackEntry {
    spAnimationState* state;
    spTrackEntry* next;
    spTrackEntry* previous;
    spAnimation* animation;
    int loop;
    float delay, time, lastTime, endTime, timeScale;
    spAnimationStateListener listener;
    float mixTime, mixDuration, mix;
    void* rendererObject;
    // Internal: set while the entry's end is being told. Such an entry counts as gone from its
    // track for the listeners, and the call that began its end disposes it.
    int ending;
};

struct spAnimationState {
    spAnimationStateData* data;
    float timeScale;
    spAnimationStateListener listener;
    int trackCount;
    spTrackEntry** tracks;
    void* rendererObject;
    // The events of one apply of one track; grown to the animation's event keys.
    spEvent** events;
    int eventsCapacity;
    spTrackEntry* (*createTrackEntry)(spAnimationState* state);
    void (*disposeTrackEntry)(spTrackEntry* entry);
};

spAnimationState* spAnimationState_create(spAnimationStateData* data);
void spAnimationState_dispose(spAnimationState* self);
void spAnimationState_update(spAnimationState* self, float delta);
void spAnimationState_apply(spAnimationState* self, spSkeleton* skeleton);
void spAnimationState_clearTracks(spAnimationState* self);
void spAnimationState_clearTrack(spAnimationState* self, int trackIndex);
spTrackEntry* spAnimationState_setAnimationByName(spAnimationState* self, int trackIndex, const char* name,
                                                  int loop);
spTrackEntry* spAnimationState_setAnimation(spAnimationState* self, int trackIndex, spAnimation* animation,
                                            int loop);
spTrackEntry* spAnimationState_addAnimationByName(spAnimationState* self, int trackIndex, const char* name,
                                                  int loop, float delay);
spTrackEntry* spAnimationState_addAnimation(spAnimationState* self, int trackIndex, spAnimation* animation,
                                            int loop, float delay);
spTrackEntry* spAnimationState_getCurrent(spAnimationState* self, int trackIndex);
// Whether the track still holds the entry: as its current entry, queued after it, or fading out
// beneath one of those. A listener called while an entry starts may have disposed of it.
int spAnimationState_hasEntry(const spAnimationState* self, int trackIndex, const spTrackEntry* entry);

// The default hooks: a zero-filled entry with its initial values, and disposal of an entry with
// the entry it was fading from.
spTrackEntry* spTrackEntry_create(spAnimationState* state);
void spTrackEntry_dispose(spTrackEntry* entry);
