// skeleton::SkeletonAnimation: the skeleton renderer with an animation state. Every frame it
// advances the state, applies it and poses the skeleton, and passes the state's notifications to
// listeners: first an entry's own, then the node-wide one of that kind.
#pragma once

#include <functional>

#include "skeleton/SkeletonRenderer.h"

namespace skeleton {

using StartListener = std::function<void(int trackIndex)>;
using EndListener = std::function<void(int trackIndex)>;
using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
using EventListener = std::function<void(int trackIndex, spEvent* event)>;

class SkeletonAnimation : public SkeletonRenderer {
public:
    static SkeletonAnimation* createWithFile(const std::string& skeletonDataFile,
                                             const std::string& atlasFile, float scale = 1);

    SkeletonAnimation();
    // Loads the files and makes the animation state at once (see initWithFile).
    SkeletonAnimation(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    ~SkeletonAnimation() override;

    bool initWithFile(const std::string& skeletonDataFile, const std::string& atlasFile, float scale = 1);
    // Makes the animation state over the skeleton's data (a node made by the default constructor
    // has none until then).
    void initialize();

    void update(float deltaTime) override;

    void setMix(const std::string& fromAnimation, const std::string& toAnimation, float duration);
    // The entry made, or null when there is none by the time the call returns: a listener it
    // calls (the start of a set entry) may clear the track or take the node away.
    spTrackEntry* setAnimation(int trackIndex, const std::string& name, bool loop);
    spTrackEntry* addAnimation(int trackIndex, const std::string& name, bool loop, float delay = 0);
    spTrackEntry* getCurrent(int trackIndex = 0);
    void clearTracks();
    void clearTrack(int trackIndex = 0);

    void setStartListener(const StartListener& listener) { _startListener = listener; }
    void setEndListener(const EndListener& listener) { _endListener = listener; }
    void setCompleteListener(const CompleteListener& listener) { _completeListener = listener; }
    void setEventListener(const EventListener& listener) { _eventListener = listener; }

    // Listeners of one entry, called before the node-wide ones and dropped with the entry.
    void setTrackStartListener(spTrackEntry* entry, const StartListener& listener);
    void setTrackEndListener(spTrackEntry* entry, const EndListener& listener);
    void setTrackCompleteListener(spTrackEntry* entry, const CompleteListener& listener);
    void setTrackEventListener(spTrackEntry* entry, const EventListener& listener);

    spAnimationState* getState() const { return _state; }

    virtual void onAnimationStateEvent(int trackIndex, spEventType type, spEvent* event, int loopCount);
    virtual void onTrackEntryEvent(int trackIndex, spEventType type, spEvent* event, int loopCount);

    struct EntryListeners {
        StartListener startListener;
        EndListener endListener;
        CompleteListener completeListener;
        EventListener eventListener;
    };

private:
    EntryListeners* listenersOf(spTrackEntry* entry);
    // The entry a starting call made, while that call holds the node: null when the entry is
    // gone or goes with the node once the call lets it go.
    spTrackEntry* entryAfterStarting(int trackIndex, spTrackEntry* entry);

    spAnimationState* _state = nullptr;
    bool _ownsAnimationStateData = false;
    StartListener _startListener;
    EndListener _endListener;
    CompleteListener _completeListener;
    EventListener _eventListener;
};

} // namespace skeleton
