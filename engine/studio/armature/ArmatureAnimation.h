// An armature's movement player: plays the movements of its animation data by name or index, alone
// or as a list, with blend-in, loops and a speed factor, and hands movement and key-frame events to
// the game's listeners once the frame's poses are computed.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "studio/armature/ArmatureRecords.h"
#include "studio/armature/ProcessBase.h"

namespace studio {

class Armature;
class Bone;
class Tween;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public ProcessBase {
public:
    using MovementListener = std::function<void(Armature*, MovementEventType, const std::string&)>;
    using FrameListener = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);

    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;

    // Until init has given it an armature (a player made by new), the speed and the movements
    // change nothing.
    virtual bool init(Armature* armature);
    // The armature it plays, null before init.
    Armature* getArmature() const { return _armature; }

    void pause() override;
    void resume() override;
    void stop() override;
    void update(float dt) override;

    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale() const { return _speedScale; }

    // duration to -1: the movement's own blend-in; loop negative: the movement's own loop flag.
    virtual void play(const std::string& name, int durationTo = -1, int loop = -1);
    // An index outside the movement names is ignored.
    virtual void playWithIndex(int index, int durationTo = -1, int loop = -1);
    virtual void playWithNames(const std::vector<std::string>& names, int durationTo = -1, bool loop = true);
    // Indexes outside the movement names are left out of the list.
    virtual void playWithIndexes(const std::vector<int>& indexes, int durationTo = -1, bool loop = true);
    // Frame indexes outside the movement are ignored; the frames jumped over raise no events.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual void setAnimationData(AnimationData* data);
    virtual AnimationData* getAnimationData() const { return _animationData; }
    virtual engine::Ref* getUserObject() { return _userObject; }
    virtual const engine::Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(engine::Ref* userObject);

    int getMovementCount() const;
    std::string getCurrentMovementID() const;
    MovementData* getCurrentMovementData() const { return _movementData; }

    void setMovementEventCallFunc(MovementListener listener) { _movementListener = std::move(listener); }
    void setFrameEventCallFunc(FrameListener listener) { _frameListener = std::move(listener); }

    // Events are kept only while a listener is set, and delivered at the end of update.
    void queueFrameEvent(Bone* bone, const std::string& eventName, int originFrameIndex,
                         int currentFrameIndex);
    void queueMovementEvent(Armature* armature, MovementEventType type, const std::string& movementID);
    bool isIgnoringFrameEvents() const { return _ignoreFrameEvent; }

protected:
    void handleProgress() override;
    void updateMovementList();

    struct FrameEvent {
        Bone* bone;
        std::string frameEventName;
        int originFrameIndex;
        int currentFrameIndex;
    };
    struct MovementEvent {
        Armature* armature;
        MovementEventType movementType;
        std::string movementID;
    };

    engine::RefPtr<AnimationData> _animationData;
    float _speedScale = 1.0f;
    MovementData* _movementData = nullptr;
    Armature* _armature = nullptr;
    std::string _movementID;
    std::vector<Tween*> _tweenList;
    bool _ignoreFrameEvent = false;
    std::deque<FrameEvent> _frameEventQueue;
    std::deque<MovementEvent> _movementEventQueue;
    std::vector<std::string> _movementList;
    bool _onMovementList = false;
    bool _movementListLoop = false;
    unsigned int _movementIndex = 0;
    int _movementListDurationTo = -1;
    engine::RefPtr<engine::Ref> _userObject;
    MovementListener _movementListener;
    FrameListener _frameListener;

private:
    // The clock's own start is no part of a movement player's interface, which plays movements
    // by name or index.
    using ProcessBase::play;
};

} // namespace studio
