// The key frames of editor timelines. A frame holds the value of one node property at one frame
// index; its Timeline enters it when playing reaches it (the frame sets its value on its node and,
// when it tweens, keeps the difference to the next key frame) and applies the progress between it
// and the next key frame. All frames of one timeline are of one kind, so the next frame handed to
// onFrameEnter is read as the entered frame's own kind.
//
// A frame is retained by its timeline; its timeline and node are plain back references. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "foundation/math/Vec2.h"
#include "renderer/RenderTypes.h"

namespace engine {
class Node;
class Sprite;
} // namespace engine

namespace studio {
namespace timeline {

class Timeline;
class ActionTimeline;

class Frame : public engine::Ref {
public:
    ~Frame() override;

    // Changing the index of a frame that is on a timeline moves it to its place in the order.
    virtual void setFrameIndex(unsigned int frameIndex);
    virtual unsigned int getFrameIndex() const { return _frameIndex; }

    virtual void setTimeline(Timeline* timeline) { _timeline = timeline; }
    virtual Timeline* getTimeline() const { return _timeline; }

    virtual void setNode(engine::Node* node) { _node = node; }
    virtual engine::Node* getNode() const { return _node; }

    virtual void setTween(bool tween) { _tween = tween; }
    virtual bool isTween() const { return _tween; }

    // The curve number of engine::tweenfunc::tweenTo; 0 (and 10000) is linear.
    virtual void setTweenType(int tweenType) { _tweenType = tweenType; }
    virtual int getTweenType() const { return _tweenType; }

    virtual void setEasingParams(const std::vector<float>& params) { _easingParams = params; }
    virtual const std::vector<float>& getEasingParams() const { return _easingParams; }

    virtual bool isEnterWhenPassed() const { return _enterWhenPassed; }

    // Sets the frame's value on its node; `nextFrame` is the key frame that follows (the frame
    // itself after the last one) and `currentFrameIndex` where the timeline is.
    virtual void onFrameEnter(Frame* nextFrame, int currentFrameIndex) = 0;
    // Applies `percent` of the way to the next key frame, eased; nothing without tween.
    virtual void apply(float percent);
    // A new autoreleased frame of the same kind and values, without node or timeline.
    virtual Frame* clone() const = 0;

protected:
    Frame();

    virtual void applyTween(float /*percent*/) {}
    virtual float easePercent(float percent) const;
    // Hands the frame to the frame-event listener of its timeline's action timeline.
    virtual void raiseFrameEvent();
    // Index, tween, tween type and easing parameters.
    virtual void copyFrameProperties(const Frame* source);

    // The owning action timeline, through the timeline; null when there is none.
    ActionTimeline* actionTimeline() const;

    unsigned int _frameIndex = 0;
    bool _tween = true;
    bool _enterWhenPassed = false;
    int _tweenType = 0;
    std::vector<float> _easingParams;
    Timeline* _timeline = nullptr;
    engine::Node* _node = nullptr;
};

class VisibleFrame : public Frame {
public:
    static VisibleFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

protected:
    bool _visible = true;
};

// Shows a sprite frame of that name when one is cached, else loads the name as an image file; the
// sprite keeps its blend function either way. Does nothing on a node that is no sprite.
class TextureFrame : public Frame {
public:
    static TextureFrame* create();
    void setNode(engine::Node* node) override;
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setTextureName(const std::string& textureName) { _textureName = textureName; }
    const std::string& getTextureName() const { return _textureName; }

protected:
    engine::Sprite* _sprite = nullptr;
    std::string _textureName;
};

class RotationFrame : public Frame {
public:
    static RotationFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }

protected:
    void applyTween(float percent) override;

    float _rotation = 0.0f;
    float _betweenRotation = 0.0f;
};

class SkewFrame : public Frame {
public:
    static SkewFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setSkewX(float skewX) { _skewX = skewX; }
    float getSkewX() const { return _skewX; }
    void setSkewY(float skewY) { _skewY = skewY; }
    float getSkewY() const { return _skewY; }

protected:
    void applyTween(float percent) override;
    // The node setters; the rotation-skew frame puts its own in.
    virtual void setOnNode(float x, float y);

    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _betweenSkewX = 0.0f;
    float _betweenSkewY = 0.0f;
};

// The skew frame's two values, set as rotation-skew x and y.
class RotationSkewFrame : public SkewFrame {
public:
    static RotationSkewFrame* create();
    Frame* clone() const override;

protected:
    void setOnNode(float x, float y) override;
};

class PositionFrame : public Frame {
public:
    static PositionFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setPosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getPosition() const { return _position; }
    void setX(float x) { _position.x = x; }
    float getX() const { return _position.x; }
    void setY(float y) { _position.y = y; }
    float getY() const { return _position.y; }

protected:
    void applyTween(float percent) override;

    engine::Vec2 _position;
    float _betweenX = 0.0f;
    float _betweenY = 0.0f;
};

class ScaleFrame : public Frame {
public:
    static ScaleFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setScale(float scale) { _scaleX = _scaleY = scale; }
    void setScaleX(float scaleX) { _scaleX = scaleX; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scaleY) { _scaleY = scaleY; }
    float getScaleY() const { return _scaleY; }

protected:
    void applyTween(float percent) override;

    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _betweenScaleX = 0.0f;
    float _betweenScaleY = 0.0f;
};

class AnchorPointFrame : public Frame {
public:
    static AnchorPointFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setAnchorPoint(const engine::Vec2& point) { _anchorPoint = point; }
    const engine::Vec2& getAnchorPoint() const { return _anchorPoint; }

protected:
    void applyTween(float percent) override;

    engine::Vec2 _betweenAnchorPoint;
    engine::Vec2 _anchorPoint{0.5f, 0.5f};
};

enum InnerActionType : int32_t { LoopAction = 0, NoLoopAction = 1, SingleFrame = 2 };

// Drives the nested scene's action that runs on the frame's node under the node's own tag: plays
// a range of it (looping or once) or shows one of its frames.
class InnerActionFrame : public Frame {
public:
    // The animation name that stands for the whole inner action.
    static const std::string AnimationAllName;

    static InnerActionFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setInnerActionType(InnerActionType type) { _innerActionType = type; }
    InnerActionType getInnerActionType() const { return _innerActionType; }
    // Ignored while the frame enters by animation name.
    void setStartFrameIndex(int frameIndex);
    int getStartFrameIndex() const { return _startFrameIndex; }
    void setEndFrameIndex(int frameIndex);
    int getEndFrameIndex() const { return _endFrameIndex; }
    void setSingleFrameIndex(int frameIndex) { _singleFrameIndex = frameIndex; }
    int getSingleFrameIndex() const { return _singleFrameIndex; }
    void setEnterWithName(bool isEnterWithName) { _enterWithName = isEnterWithName; }
    // Ignored unless the frame enters by animation name.
    void setAnimationName(const std::string& animationName);
    const std::string& getAnimationName() const { return _animationName; }

protected:
    InnerActionType _innerActionType = SingleFrame;
    int _startFrameIndex = 0;
    int _endFrameIndex = 0;
    int _singleFrameIndex = 0;
    std::string _animationName;
    bool _enterWithName = false;
};

class ColorFrame : public Frame {
public:
    static ColorFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setColor(const engine::Color3B& color) { _color = color; }
    const engine::Color3B& getColor() const { return _color; }

protected:
    void applyTween(float percent) override;

    engine::Color3B _color{255, 255, 255};
    int32_t _betweenRed = 0;
    int32_t _betweenGreen = 0;
    int32_t _betweenBlue = 0;
};

class AlphaFrame : public Frame {
public:
    static AlphaFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setAlpha(uint8_t alpha) { _alpha = alpha; }
    uint8_t getAlpha() const { return _alpha; }

protected:
    void applyTween(float percent) override;

    uint8_t _alpha = 255;
    int32_t _betweenAlpha = 0;
};

// Raised to the action timeline's frame-event listener when playing reaches or passes it within
// the played range.
class EventFrame : public Frame {
public:
    static EventFrame* create();
    bool init();
    void setNode(engine::Node* node) override;
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setEvent(const std::string& event) { _event = event; }
    const std::string& getEvent() const { return _event; }

protected:
    std::string _event;
    ActionTimeline* _action = nullptr;
};

class ZOrderFrame : public Frame {
public:
    static ZOrderFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setZOrder(int zorder) { _zorder = zorder; }
    int getZOrder() const { return _zorder; }

protected:
    int _zorder = 0;
};

// Sets the blend function of nodes that have one.
class BlendFuncFrame : public Frame {
public:
    static BlendFuncFrame* create();
    void onFrameEnter(Frame* nextFrame, int currentFrameIndex) override;
    Frame* clone() const override;

    void setBlendFunc(engine::BlendFunc blendFunc) { _blendFunc = blendFunc; }
    engine::BlendFunc getBlendFunc() const { return _blendFunc; }

protected:
    engine::BlendFunc _blendFunc = engine::BlendFunc::forAlpha(true);
};

} // namespace timeline
} // namespace studio
