// The interval actions built on ActionInterval: composition (Sequence, Spawn, Repeat,
// RepeatForever, DelayTime, ReverseTime, TargetedAction and the empty ExtraAction), the node
// transforms and properties (move, rotate, scale, skew, jump, Bezier path, blink, fade, tint),
// ActionFloat, a free float tween with a callback, and Animate, which plays a frame animation
// on a sprite.
//
// Composites retain their inner actions and release them when they are destroyed; their
// `reverse` is null when an inner action has none. The positional actions (moves, jumps,
// Bezier paths) stack: each adds its own displacement to whatever moved the node meanwhile,
// so several of them, or other code, can move one node at once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/base/Types.h"
#include "foundation/base/Value.h"
#include "foundation/base/Vector.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scene/actions/Action.h"

#if defined(__GNUC__)
#define ENGINE_ACTIONS_NULL_TERMINATED __attribute__((sentinel))
#else
#define ENGINE_ACTIONS_NULL_TERMINATED
#endif

namespace engine {

class Animation;
class EventCustom;
class SpriteFrame;

// ---- [Composition] ------------------------------------------------------------------------------

// Runs one action after the other. Longer lists are folded from the left into nested pairs.
class Sequence : public ActionInterval {
public:
    // A null-terminated list; null when the first action is null. A single action is paired
    // with an ExtraAction.
    static Sequence* create(FiniteTimeAction* action1, ...) ENGINE_ACTIONS_NULL_TERMINATED;
    // Null for an empty vector (such a sequence would have nothing to run).
    static Sequence* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    // Null when either action is null.
    static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    Sequence() = default;
    ~Sequence() override;

    // An empty vector leaves both halves unset: the sequence then does nothing when run.
    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);
    bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // One level's update: picks the half, starts and stops halves as time crosses the split.
    void updateHalves(float t);
    static bool isPlainSequence(const FiniteTimeAction* action);

    RefPtr<FiniteTimeAction> _actions[2];
    // Whether each half is a Sequence itself (not a subclass), whose update the loop in
    // `update` may run in place.
    bool _plainHalf[2] = {false, false};
    // The first action's share of the total duration, fixed at start.
    float _split = 0.0f;
    // Which half ran on the previous update; -1 before the first.
    int _last = -1;
};

// Runs two actions side by side; the shorter one is lengthened with a delay so both end
// together. Longer lists are folded from the left into nested pairs.
class Spawn : public ActionInterval {
public:
    static Spawn* create(FiniteTimeAction* action1, ...) ENGINE_ACTIONS_NULL_TERMINATED;
    // Null for an empty vector.
    static Spawn* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    // Null when either action is null.
    static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    Spawn() = default;
    ~Spawn() override;

    // An empty vector leaves both halves unset: the spawn then does nothing when run.
    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);
    bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    RefPtr<FiniteTimeAction> _one;
    RefPtr<FiniteTimeAction> _two;
    // Which halves are instant actions, and whether they ran since the start: an instant half
    // of a spawn does its work once, not on every update.
    bool _oneIsInstant = false;
    bool _twoIsInstant = false;
    bool _oneRan = false;
    bool _twoRan = false;
};

// Runs an action `times` times. Repeating zero times does nothing and is done at once.
//
// Every repetition counts towards the bound on the work of one step of the action tree it is in
// (ActionStepBound.h), wherever it sits: past the bound the Repeat stops where it is, holding the
// tree, and goes on at the next step until all its repetitions have run, so a long frame (or a
// large time scale or speed) cannot freeze the next one and the end is exact.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    Repeat() = default;
    ~Repeat() override;

    // False when `action` is null.
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* getInnerAction() const { return _innerAction; }
    void setInnerAction(FiniteTimeAction* action);

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float dt) override;
    bool isDone() const override;

protected:
    unsigned int _times = 0;
    unsigned int _total = 0;
    // The progress at which the current repetition ends.
    float _nextDt = 0.0f;
    bool _actionInstant = false;
    RefPtr<FiniteTimeAction> _innerAction;
};

// Runs an interval action again and again, carrying the time a cycle overshot into the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    RepeatForever() = default;
    ~RepeatForever() override;

    // False when `action` is null.
    bool initWithAction(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    RefPtr<ActionInterval> _innerAction;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    DelayTime() = default;

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override;
};

// Plays an action backwards in time.
class ReverseTime : public ActionInterval {
public:
    // Plays a clone of `action`; null when `action` is null or cannot be cloned.
    static ReverseTime* create(FiniteTimeAction* action);

    ReverseTime() = default;
    ~ReverseTime() override;

    // Plays `action` itself; false when it is null.
    bool initWithAction(FiniteTimeAction* action);

    ReverseTime* clone() const override;
    // The forward action: a clone of the inner one. An inner action without a duration of its
    // own (an instant action) plays the same either way, so its ReverseTime is its own reverse.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    RefPtr<FiniteTimeAction> _other;
    // An instant inner action runs once per start, not on every update.
    bool _otherIsInstant = false;
    bool _otherRan = false;
};

// Runs an action on another node (the forced target) while it is itself run on any node, so a
// sequence on one node can drive another.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    TargetedAction() = default;
    ~TargetedAction() override;

    // False when `action` is null; the target may be null (the action then runs on no node).
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* forcedTarget);

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    RefPtr<FiniteTimeAction> _action;
    RefPtr<Node> _forcedTarget;
    // An instant inner action runs once per start, not on every update.
    bool _actionIsInstant = false;
    bool _actionRan = false;
};

// The empty filler that pairs a lone action in a Sequence or Spawn.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create();

    ExtraAction() = default;

    ExtraAction* clone() const override;
    ExtraAction* reverse() const override;
    void update(float time) override;
    void step(float dt) override;
};

// ---- [Transforms] -------------------------------------------------------------------------------

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    static MoveBy* create(float duration, const Vec3& deltaPosition);

    MoveBy() = default;

    bool initWithDuration(float duration, const Vec2& deltaPosition);
    bool initWithDuration(float duration, const Vec3& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec3 _positionDelta;
    Vec3 _startPosition;
    Vec3 _previousPosition;
};

class MoveTo : public MoveBy {
public:
    // The Vec2 form moves z to 0.
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo() = default;

    bool initWithDuration(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec3 _endPosition;
};

// Turns the shorter way to the given angles (degrees).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngle);
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    static RotateTo* create(float duration, const Vec3& dstAngle3D);

    RotateTo() = default;

    bool initWithDuration(float duration, float dstAngleX, float dstAngleY);
    bool initWithDuration(float duration, const Vec3& dstAngle3D);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    // Reduces `start` into (-360, 360) and sets `diff` to the shorter turn towards `dst`.
    void calculateAngles(float& start, float& diff, float dst);

    bool _is3D = false;
    Vec3 _dstAngle;
    Vec3 _startAngle;
    Vec3 _diffAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    static RotateBy* create(float duration, const Vec3& deltaAngle3D);

    RotateBy() = default;

    bool initWithDuration(float duration, float deltaAngle);
    bool initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);
    bool initWithDuration(float duration, const Vec3& deltaAngle3D);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    bool _is3D = false;
    Vec3 _deltaAngle;
    Vec3 _startAngle;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    // z is scaled towards 1.
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    ScaleTo() = default;

    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec3 _startScale;
    Vec3 _endScale;
    Vec3 _deltaScale;
};

// Multiplies the scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy() = default;

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float t, float sx, float sy);

    SkewTo() = default;

    bool initWithDuration(float t, float sx, float sy);

    SkewTo* clone() const override;
    SkewTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _startSkewX = 0.0f;
    float _startSkewY = 0.0f;
    float _endSkewX = 0.0f;
    float _endSkewY = 0.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float t, float deltaSkewX, float deltaSkewY);

    SkewBy() = default;

    bool initWithDuration(float t, float deltaSkewX, float deltaSkewY);

    SkewBy* clone() const override;
    SkewBy* reverse() const override;
    void startWithTarget(Node* target) override;
};

// `jumps` parabolic arcs of apex `height` above the straight line to the destination.
class JumpBy : public ActionInterval {
public:
    // A negative jump count fails the initialisation; the action is returned all the same,
    // with no jumps, height or displacement, so it leaves the node where it is.
    static JumpBy* create(float duration, const Vec2& position, float height, int jumps);

    JumpBy() = default;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Vec2 _startPosition;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 0;
    Vec2 _previousPosition;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    JumpTo() = default;

    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);

    JumpTo* clone() const override;
    JumpTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _endPosition;
};

// The points of a cubic Bezier path; the start is the node's position.
struct ccBezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// A path relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float t, const ccBezierConfig& c);

    BezierBy() = default;

    bool initWithDuration(float t, const ccBezierConfig& c);

    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ccBezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// A path through absolute points.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float t, const ccBezierConfig& c);

    BezierTo() = default;

    bool initWithDuration(float t, const ccBezierConfig& c);

    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ccBezierConfig _toConfig;
};

// ---- [Properties] -------------------------------------------------------------------------------

// Hides and shows the node `blinks` times; the visibility it had at start comes back when the
// action stops. A negative count fails the initialisation; such a Blink, like one of zero
// blinks, leaves the visibility alone.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink() = default;

    bool initWithDuration(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    int _times = 0;
    bool _startVisible = false;
};

// Opacity and colour values outside 0..255 (an overshooting ease, a large tint) are clamped.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    FadeTo() = default;

    bool initWithDuration(float duration, uint8_t opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    friend class FadeIn;
    friend class FadeOut;
    // The fade in or out this one reverses: retained, so that the link cannot outlive it;
    // linking an action to itself is ignored.
    void linkReverseAction(FadeTo* action);
    // Starts fading to the opacity the linked action started from, else to `opacity`.
    void startFadingTo(Node* target, uint8_t opacity);

    uint8_t _toOpacity = 0;
    uint8_t _fromOpacity = 0;
    RefPtr<FadeTo> _reverseAction;
};

// Fades to 255, or, as the reverse of a FadeOut, back to the opacity that FadeOut started from.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    FadeIn() = default;

    // The action whose start opacity this one fades to. Retained, so that the link cannot
    // outlive it; linking an action to itself is ignored.
    void setReverseAction(FadeTo* ac) { linkReverseAction(ac); }

    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override { startFadingTo(target, 255); }
};

// Fades to 0, or, as the reverse of a FadeIn, back to the opacity that FadeIn started from.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    FadeOut() = default;

    // As FadeIn::setReverseAction.
    void setReverseAction(FadeTo* ac) { linkReverseAction(ac); }

    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override { startFadingTo(target, 0); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo() = default;

    bool initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy() = default;

    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    int16_t _deltaR = 0;
    int16_t _deltaG = 0;
    int16_t _deltaB = 0;
    int16_t _fromR = 0;
    int16_t _fromG = 0;
    int16_t _fromB = 0;
};

// Calls back with a value running from `from` to `to` over the duration.
class ActionFloat : public ActionInterval {
public:
    typedef std::function<void(float value)> ActionFloatCallback;

    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);

    ActionFloat() = default;

    bool initWithDuration(float duration, float from, float to, ActionFloatCallback callback);

    ActionFloat* clone() const override;
    ActionFloat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float delta) override;

protected:
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
    ActionFloatCallback _callback;
};

// ---- [Frames] -----------------------------------------------------------------------------------

// Plays a frame animation on its target, which must be a Sprite: every frame whose start has
// been passed is shown in order (even when one long frame time skips several), the frame list
// repeats for the animation's loops, and with the animation's restore flag the sprite gets back
// the frame it showed before. Each frame with user information shown announces itself through
// the custom event "CCAnimationFrameDisplayedNotification", whose user data is a
// FrameDisplayedInfo valid only during the dispatch.
class Animate : public ActionInterval {
public:
    struct FrameDisplayedInfo {
        Node* target;
        const ValueMap* userInfo;
    };

    // Null when `animation` is null.
    static Animate* create(Animation* animation);

    Animate() = default;

    bool initWithAnimation(Animation* animation);

    void setAnimation(Animation* animation);
    Animation* getAnimation() { return _animation; }
    const Animation* getAnimation() const { return _animation; }
    int getCurrentFrameIndex() { return _currFrameIndex; }

    Animate* clone() const override;
    // The frames in the opposite order, with the same delays, loops and restore flag.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    // The progress within one loop at which each frame starts.
    std::vector<float> _splitTimes;
    int _nextFrame = 0;
    RefPtr<SpriteFrame> _origFrame;
    int _currFrameIndex = 0;
    unsigned int _executedLoops = 0;
    RefPtr<Animation> _animation;
    RefPtr<EventCustom> _frameDisplayedEvent;
    FrameDisplayedInfo _frameDisplayedInfo = {nullptr, nullptr};
};

} // namespace engine
