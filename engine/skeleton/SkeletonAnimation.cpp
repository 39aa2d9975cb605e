// skeleton::SkeletonAnimation: creation, the frame update of its animation state, tracks and mixes,
// and the listeners of the state and of each entry.
#include "skeleton/SkeletonAnimation.h"

#include <new>

#include "foundation/base/Log.h"

namespace skeleton {

namespace {

// Runs a node's animation state and hands its notifications to std::function listeners. The state
// keeps the node in its rendererObject, while an entry with listeners keeps an EntryListeners in
// its own; the C callbacks cast these back and end in this function, where unset listeners are
// skipped. Since a listener may clear tracks or drop the node, calls that can run listeners hold a
// reference to the node, and the listeners are copied before they are called. Each frame advances
// the state, applies it to the skeleton and only then computes the world transform.
void dispatch(const SkeletonAnimation::EntryListeners& listeners, int trackIndex, spEventType type,
              spEvent* event, int loopCount)
{
    switch (type) {
    case SP_ANIMATION_START:
        if (listeners.startListener)
            listeners.startListener(trackIndex);
        break;
    case SP_ANIMATION_END:
        if (listeners.endListener)
            listeners.endListener(trackIndex);
        break;
    case SP_ANIMATION_COMPLETE:
        if (listeners.completeListener)
            listeners.completeListener(trackIndex, loopCount);
        break;
    case SP_ANIMATION_EVENT:
        if (listeners.eventListener)
            listeners.eventListener(trackIndex, event);
        break;
    }
}

// The cast is right because initialize stores a SkeletonAnimation pointer there; the call is
// virtual, so a subclass can take over the notification.
void stateCallback(spAnimationState* state, int trackIndex, spEventType type, spEvent* event, int loopCount)
{
    static_cast<SkeletonAnimation*>(state->rendererObject)
        ->onAnimationStateEvent(trackIndex, type, event, loopCount);
}

// Installed on an entry by listenersOf. It also goes through the state's rendererObject, since the
// entry's own holds the listeners and not the node.
void entryCallback(spAnimationState* state, int trackIndex, spEventType type, spEvent* event, int loopCount)
{
    static_cast<SkeletonAnimation*>(state->rendererObject)
        ->onTrackEntryEvent(trackIndex, type, event, loopCount);
}

// Replaces the plain entry disposal so that the listeners go with their entry. An entry that never
// got listeners has null here, which delete accepts.
void disposeEntry(spTrackEntry* entry)
{
    delete static_cast<SkeletonAnimation::EntryListeners*>(entry->rendererObject);
    entry->rendererObject = nullptr;
    spTrackEntry_dispose(entry);
}

} // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonDataFile,
                                                     const std::string& atlasFile, float scale)
{
    // A failed allocation gives null, and the && below then skips the load.
    auto* node = new (std::nothrow) SkeletonAnimation();
    return engine::autoreleaseOrDelete(node, node && node->initWithFile(skeletonDataFile, atlasFile, scale));
}

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::SkeletonAnimation(const std::string& skeletonDataFile, const std::string& atlasFile,
                                     float scale)
{
    // The result is dropped: after a failed load _state stays null, which the methods below check
    // for.
    initWithFile(skeletonDataFile, atlasFile, scale);
}

SkeletonAnimation::~SkeletonAnimation()
{
    if (_state) {
        // Taken out first, because _state cannot be read once it is disposed; the state goes
        // before the data it points to.
        spAnimationStateData* data = _state->data;
        spAnimationState_dispose(_state);
        if (_ownsAnimationStateData)
            spAnimationStateData_dispose(data);
    }
}

bool SkeletonAnimation::initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile,
                                     float scale)
{
    // The renderer's load comes first, as initialize needs the skeleton it makes.
    if (!SkeletonRenderer::initWithFile(skeletonDataFile, atlasFile, scale))
        return false;
    initialize();
    return true;
}

void SkeletonAnimation::initialize()
{
    // Does nothing without a skeleton, and a second call keeps the state there is.
    if (_state || !_skeleton)
        return;
    // The mix data is made right here, so the destructor has to free it along with the state.
    _ownsAnimationStateData = true;
    _state = spAnimationState_create(spAnimationStateData_create(_skeleton->data));
    _state->rendererObject = this;
    _state->listener = stateCallback;
    // Must be in place before entries get listeners, or those would not be freed with them.
    _state->disposeTrackEntry = disposeEntry;
}

void SkeletonAnimation::update(float deltaTime)
{
    if (!_skeleton || !_state)
        return;
    // Scales time for this node alone: a frame of 0.02 seconds at a time scale of 2 advances it by
    // 0.04.
    const float delta = deltaTime * _timeScale;
    // A listener may take the node out of its parent with the last reference to it, which would
    // free the state in the middle of its walk.
    engine::RefPtr<SkeletonAnimation> keep = this;
    // The order matters: the state moves its tracks on, apply writes the pose into the skeleton,
    // and the world transform is then worked out from that pose.
    spSkeleton_update(_skeleton, delta);
    spAnimationState_update(_state, delta);
    spAnimationState_apply(_state, _skeleton);
    spSkeleton_updateWorldTransform(_skeleton);
}

// The mix goes into the state's data, so without a state the call has no effect.
void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration)
{
    if (_state)
        spAnimationStateData_setMixByName(_state->data, fromAnimation.c_str(), toAnimation.c_str(), duration);
}

// An unknown name, a missing skeleton and a missing state all end in the same logged failure and
// null.
spTrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop)
{
    spAnimation* animation =
        _skeleton ? spSkeletonData_findAnimation(_skeleton->data, name.c_str()) : nullptr;
    ENGINE_FAIL_IF(!animation || !_state, nullptr, "Skeleton: Animation not found: %s", name.c_str());
    // Starting an entry can run listeners; this hold keeps the node and _state alive until
    // entryAfterStarting has looked at them.
    engine::RefPtr<SkeletonAnimation> keep = this;
    spTrackEntry* entry = spAnimationState_setAnimation(_state, trackIndex, animation, loop);
    return entryAfterStarting(trackIndex, entry);
}

// Fails and holds the node as setAnimation does; the entry is passed to the state with its delay.
spTrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay)
{
    spAnimation* animation =
        _skeleton ? spSkeletonData_findAnimation(_skeleton->data, name.c_str()) : nullptr;
    ENGINE_FAIL_IF(!animation || !_state, nullptr, "Skeleton: Animation not found: %s", name.c_str());
    engine::RefPtr<SkeletonAnimation> keep = this;
    spTrackEntry* entry = spAnimationState_addAnimation(_state, trackIndex, animation, loop, delay);
    return entryAfterStarting(trackIndex, entry);
}

spTrackEntry* SkeletonAnimation::entryAfterStarting(int trackIndex, spTrackEntry* entry)
{
    // When the caller's hold is the node's last reference, every entry goes with the node as
    // the caller returns.
    if (getReferenceCount() == 1 || !spAnimationState_hasEntry(_state, trackIndex, entry))
        return nullptr;
    return entry;
}

// Null without a state.
spTrackEntry* SkeletonAnimation::getCurrent(int trackIndex)
{
    return _state ? spAnimationState_getCurrent(_state, trackIndex) : nullptr;
}

void SkeletonAnimation::clearTracks()
{
    if (!_state)
        return;
    // An end listener may take the node away with the last reference to it, state and all.
    engine::RefPtr<SkeletonAnimation> keep = this;
    spAnimationState_clearTracks(_state);
}

void SkeletonAnimation::clearTrack(int trackIndex)
{
    if (!_state)
        return;
    // Held for the same reason as in clearTracks.
    engine::RefPtr<SkeletonAnimation> keep = this;
    spAnimationState_clearTrack(_state, trackIndex);
}

// Makes the listeners on first use and hooks up entryCallback with them, so an entry without
// listeners costs neither. The entry must not be null; the object lives until disposeEntry frees
// it.
SkeletonAnimation::EntryListeners* SkeletonAnimation::listenersOf(spTrackEntry* entry)
{
    if (!entry->rendererObject) {
        entry->rendererObject = new EntryListeners();
        entry->listener = entryCallback;
    }
    return static_cast<EntryListeners*>(entry->rendererObject);
}

// Replaces an earlier start listener of this entry. As with the setters below, an empty function
// switches that notification off, since dispatch skips it.
void SkeletonAnimation::setTrackStartListener(spTrackEntry* entry, const StartListener& listener)
{
    listenersOf(entry)->startListener = listener;
}

void SkeletonAnimation::setTrackEndListener(spTrackEntry* entry, const EndListener& listener)
{
    listenersOf(entry)->endListener = listener;
}

// Called with the track and the loop count.
void SkeletonAnimation::setTrackCompleteListener(spTrackEntry* entry, const CompleteListener& listener)
{
    listenersOf(entry)->completeListener = listener;
}

void SkeletonAnimation::setTrackEventListener(spTrackEntry* entry, const EventListener& listener)
{
    listenersOf(entry)->eventListener = listener;
}

// Handles the node-wide listeners, for every track of the state.
void SkeletonAnimation::onAnimationStateEvent(int trackIndex, spEventType type, spEvent* event, int loopCount)
{
    // Copies, so that a listener that replaces itself keeps running.
    const EntryListeners listeners{_startListener, _endListener, _completeListener, _eventListener};
    dispatch(listeners, trackIndex, type, event, loopCount);
}

// Finds the listeners through the track's current entry; without one, or without listeners on it,
// nothing is called.
void SkeletonAnimation::onTrackEntryEvent(int trackIndex, spEventType type, spEvent* event, int loopCount)
{
    spTrackEntry* entry = spAnimationState_getCurrent(_state, trackIndex);
    if (!entry || !entry->rendererObject)
        return;
    // Copied because a listener may clear the track, and disposeEntry would then delete the very
    // function that is running.
    const EntryListeners listeners = *static_cast<EntryListeners*>(entry->rendererObject);
    dispatch(listeners, trackIndex, type, event, loopCount);
}

} // namespace skeleton
