// Key frames of the UI-layout actions of layout files: the value one property of one widget has
// at one frame index, and the easing of the transition that ends there. A frame's one job is to
// make the engine action that takes a node from its current state to that value in a given
// duration, wrapped in the ease its easing type names.
#pragma once

#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "foundation/math/Vec2.h"

namespace engine {
class ActionInterval;
}

namespace studio {

// The kinds of frame; also the order of an action node's frame lists.
enum ActionFrameType {
    kKeyframeMove = 0,
    kKeyframeScale,
    kKeyframeRotate,
    kKeyframeTint,
    kKeyframeFade,
    kKeyframeMax,
};

// Easing types beside 0 (linear) and 1 to 30 (sine, quadratic, cubic, quartic, quintic,
// exponential, circle, elastic, back and bounce, each in, out and in-out).
constexpr int kActionEasingBezier = -1;

class ActionFrame : public engine::Ref {
public:
    ActionFrame();
    ~ActionFrame() override;

    // The action of the transition into this frame; null for the base class (with a log line).
    virtual engine::ActionInterval* getAction(float duration);
    // The same, knowing the frame the transition starts from; only rotations use it.
    virtual engine::ActionInterval* getAction(float duration, ActionFrame* srcFrame);
    virtual void setEasingParameter(const std::vector<float>& parameter);
    // `action` in the ease of this frame's easing type (itself for linear and unknown types);
    // null for null. A Bezier easing takes its four control values from the easing parameters,
    // 0 for each one the frame lacks.
    virtual engine::ActionInterval* getEasingAction(engine::ActionInterval* action);

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    int getFrameType() const { return _frameType; }
    void setEasingType(int easingType) { _easingType = easingType; }
    int getEasingType() const { return _easingType; }
    const std::vector<float>& getEasingParameter() const { return _parameter; }

protected:
    int _frameType = kKeyframeMove;
    int _frameIndex = 0;
    int _easingType = 0;
    std::vector<float> _parameter;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame();
    void setPosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getPosition() const { return _position; }
    engine::ActionInterval* getAction(float duration) override;

private:
    engine::Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame();
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }
    engine::ActionInterval* getAction(float duration) override;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame();
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    engine::ActionInterval* getAction(float duration) override;
    // From a source frame: by the difference of the two rotations, relative to where the node is.
    engine::ActionInterval* getAction(float duration, ActionFrame* srcFrame) override;

private:
    float _rotation = 0.0f;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame();
    void setColor(const engine::Color3B& color) { _color = color; }
    const engine::Color3B& getColor() const { return _color; }
    engine::ActionInterval* getAction(float duration) override;

private:
    engine::Color3B _color{255, 255, 255};
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame();
    // Kept as given; the action takes its low 8 bits.
    void setOpacity(int opacity) { _opacity = opacity; }
    int getOpacity() const { return _opacity; }
    engine::ActionInterval* getAction(float duration) override;

private:
    int _opacity = 255;
};

} // namespace studio
