// A bone's walk over its key frames in the playing movement: finds the key frames around the
// played time, eases between them into the bone's tween data, blends in from the previous pose,
// and at every key frame switches z order and blending, starts the child armature's movement and
// queues the key frame's event.
#pragma once

#include "studio/armature/ArmatureRecords.h"
#include "studio/armature/ProcessBase.h"

namespace studio {

class ArmatureAnimation;
class Bone;

class Tween : public ProcessBase {
public:
    static Tween* create(Bone* bone);

    Tween() = default;
    ~Tween() override;

    virtual bool init(Bone* bone);
    virtual void play(MovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);

    virtual void setMovementBoneData(MovementBoneData* data) { _movementBoneData = data; }
    virtual MovementBoneData* getMovementBoneData() const { return _movementBoneData; }
    virtual void setAnimation(ArmatureAnimation* animation) { _animation = animation; }
    virtual ArmatureAnimation* getAnimation() const { return _animation; }

protected:
    using ProcessBase::play;
    void handleProgress() override;
    // The eased progress within the current segment, finding the segment again when the played
    // time left it.
    virtual float locateFrame(float progress);
    virtual void setSegment(FrameData* from, FrameData* to, bool limit = true);
    virtual FrameData* applyPose(float percent, FrameData* node = nullptr);
    virtual void applyColor(float percent, FrameData* node);
    virtual void enterKeyFrame(FrameData* keyFrame);

    MovementBoneData* _movementBoneData = nullptr;
    FrameData* _tweenData = nullptr;
    engine::RefPtr<FrameData> _from;
    engine::RefPtr<FrameData> _between;
    Bone* _bone = nullptr;
    int _frameTweenEasing = 0;
    int _betweenDuration = 0;
    int _totalDuration = 0;
    int _fromIndex = 0;
    int _toIndex = 0;
    ArmatureAnimation* _animation = nullptr;
    bool _passLastFrame = false;
};

} // namespace studio
