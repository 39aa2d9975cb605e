// The interval action that plays an Animation3D on a node. On a 3D sprite its curves drive the
// skeleton's bones by name, and curves named after child nodes drive those
// nodes' additional transforms; on any other node only the node curves apply. It plays a window
// of the animation at a speed (negative plays backwards) with a blend weight, cross-fades with
// the animate that was running on the same target, and sends "CCAnimate3DDisplayedNotification"
// when the playhead passes key frames that carry user data.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "3d/Animation3D.h"
#include "foundation/base/Value.h"
#include "scene/actions/Action.h"

namespace engine {

class Bone3D;
class EventCustom;
class Node;

enum class Animate3DQuality {
    QUALITY_NONE = 0,
    QUALITY_LOW = 1,
    QUALITY_HIGH = 2,
};

class Animate3D : public ActionInterval {
public:
    struct Animate3DDisplayedEventInfo {
        int frame = 0;
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr;
    };

    // The whole animation.
    static Animate3D* create(Animation3D* animation);
    // A window of `duration` seconds from `fromTime`, cut at the animation's end.
    static Animate3D* create(Animation3D* animation, float fromTime, float duration);
    static Animate3D* createWithFrames(Animation3D* animation, int startFrame, int endFrame,
                                       float frameRate = 30.0f);

    bool init(Animation3D* animation);
    bool init(Animation3D* animation, float fromTime, float duration);
    bool initWithFrames(Animation3D* animation, int startFrame, int endFrame, float frameRate);

    Animate3D* clone() const override;
    Animate3D* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    // A negative speed plays backwards; the duration follows the absolute speed.
    void setSpeed(float speed);
    float getSpeed() const { return _playReverse ? -_absSpeed : _absSpeed; }
    void setWeight(float weight);
    float getWeight() const { return _weight; }
    void setOriginInterval(float interval) { _originInterval = interval; }
    float getOriginInterval() const { return _originInterval; }
    // 1 samples every curve at its nearest key, 2 interpolates, 0 leaves the target untouched.
    void setQuality(Animate3DQuality quality);
    Animate3DQuality getQuality() const { return _quality; }

    void setKeyFrameUserInfo(int keyFrame, const ValueMap& userInfo);

    // Seconds a cross-fade takes, for every animate; negative values are ignored.
    static float getTransitionTime() { return _transTime; }
    static void setTransitionTime(float transTime);

    // The target's entries in the fade-in, fade-out and running maps that name this action.
    void removeFromMap();

    // `node` when named `name`, else the first match among its descendants, depth first.
    static Node* findChildByNameRecursively(Node* node, const std::string& name);

protected:
    enum class Animate3DState {
        FadeIn = 0,
        FadeOut = 1,
        Running = 2,
    };

    Animate3D();
    ~Animate3D() override;

    // A model that goes takes its animates out of the fade bookkeeping, so that a model made later
    // at its address starts with none.
    void targetGoing(Node* node) override;
    void mapCurves(Node* target);
    // Takes this animate's place in the bookkeeping again, by its state, after a repeat's restart.
    void rejoinFades();
    // Whether no manager steps `other` any more: it missed the whole of this one's last update
    // before the current one. Such an animate (removed by the game, which kept it) leaves the
    // bookkeeping when a partner notices.
    bool lagsBehind(const Animate3D* other) const { return other->_pass < _previousPass; }
    void dispatchKeyFrameEvents(float currentFraction, float previousFraction);

    Animate3DState _state = Animate3DState::Running;
    RefPtr<Animation3D> _animation;
    float _absSpeed = 1.0f;
    float _weight = 1.0f;
    float _start = 0.0f;
    float _last = 1.0f;
    bool _playReverse = false;
    float _accTransTime = 0.0f;
    float _lastTime = 0.0f;
    // The progress up to which the cross-fade has counted this cycle's time: 0 at every start
    // (a repeat's restart too), so that the time of a fade never runs backwards.
    float _fadeMark = 0.0f;
    // The count of animate updates (s_updates) after the update that ended this one's cycle, else
    // 0: a start on the same target while it still holds is a repeat's restart.
    uint64_t _cycleEndedAt = 0;
    // The manager update (ActionManager::updatesBegun) this one was last started or updated in,
    // and the update it was updated in before that one.
    uint64_t _pass = 0;
    uint64_t _previousPass = 0;
    float _originInterval = 0.0f;
    float _frameRate = 30.0f;
    EvaluateType _translateEvaluate = EvaluateType::INT_LINEAR;
    EvaluateType _roteEvaluate = EvaluateType::INT_QUAT_SLERP;
    EvaluateType _scaleEvaluate = EvaluateType::INT_LINEAR;
    Animate3DQuality _quality = Animate3DQuality::QUALITY_HIGH;

    std::unordered_map<Bone3D*, Animation3D::Curve*> _boneCurves;
    std::unordered_map<Node*, Animation3D::Curve*> _nodeCurves;
    std::unordered_map<int, ValueMap> _keyFrameUserInfos;
    std::unordered_map<int, RefPtr<EventCustom>> _keyFrameEvent;
    std::unordered_map<int, Animate3DDisplayedEventInfo> _displayedEventInfo;

    static float _transTime;
    // Every update of every animate counts one.
    static uint64_t s_updates;
    static std::unordered_map<Node*, Animate3D*> s_fadeInAnimates;
    static std::unordered_map<Node*, Animate3D*> s_fadeOutAnimates;
    static std::unordered_map<Node*, Animate3D*> s_runningAnimates;
};

} // namespace engine
