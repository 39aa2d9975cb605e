// studio::timeline::Frame and its kinds, one per animated property: entering a frame, the tween to
// the next one, and cloning.
//
// Sections: [Frame] [VisibleFrame] [TextureFrame] [RotationFrame] [SkewFrame] [PositionFrame]
// [ScaleFrame] [AnchorPointFrame] [InnerActionFrame] [ColorFrame] [AlphaFrame] [EventFrame]
// [ZOrderFrame] [BlendFuncFrame]
#include "studio/timeline/Frame.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureProtocol.h"
#include "scene/actions/TweenFunction.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/Timeline.h"

namespace studio {
namespace timeline {

namespace {

// A tweened colour channel: computed in float, negative results give 0, then the low 8 bits.
uint8_t tweenedChannel(float start, int32_t between, float percent)
{
    // Starting at 200 with a difference of -100, 0.5 gives 150. A percent beyond 1, which an
    // easing curve may produce, can leave the byte range: 200 + 100 * 1.5 = 350, whose low 8 bits
    // are 94.
    const float value = start + static_cast<float>(between) * percent;
    // Written as a negated test so that NaN also ends here: comparisons with NaN are false, and
    // converting it to an integer would be undefined.
    if (!(value > 0.0f))
        return 0;
    // As a float this constant rounds to 4294967296, so whatever passes the test fits into
    // uint32_t. Converting a larger float would be undefined.
    if (value >= 4294967295.0f)
        return 0xFF;
    return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

// The key frame after `self`, read as self's own kind; a frame of another kind (or none) counts
// as self, so that nothing is tweened towards it.
template <typename T> const T* nextOf(Frame* next, const T* self)
{
    // A null next also gives null here. With self as the target the differences computed by the
    // callers come out as 0.
    const T* same = dynamic_cast<const T*>(next);
    return same ? same : self;
}

} // namespace

// ---- [Frame] ------------------------------------------------------------------------------------

Frame::Frame() = default;

Frame::~Frame() = default;

void Frame::setFrameIndex(unsigned int frameIndex)
{
    // An unchanged index returns early and spares the timeline the reordering.
    if (frameIndex == _frameIndex)
        return;
    // The new index is stored before the timeline is told, so that keepInOrder already sees it
    // when it places the frame.
    _frameIndex = frameIndex;
    if (_timeline)
        _timeline->keepInOrder(this);
}

// Applies the tween at a point between this key frame and the next. The kinds compute their
// differences in onFrameEnter, and only while _tween is set, so a frame has to be entered before
// this is called.
void Frame::apply(float percent)
{
    if (!_tween)
        return;
    // These two tween types use the percent as it is; the others go through easePercent, whose
    // result may lie outside 0 to 1.
    const float progress = (_tweenType == 0 || _tweenType == 10000) ? percent : easePercent(percent);
    applyTween(progress);
}

float Frame::easePercent(float percent) const
{
    if (_easingParams.empty())
        return engine::tweenfunc::tweenTo(percent, _tweenType, nullptr);
    // The custom curve reads four control points; a file may give fewer, and the missing ones
    // count as 0 rather than being read past the parameters.
    constexpr size_t kCustomCurveParams = 8;
    // Six values, for example, are copied and the last two stay 0. The size test also keeps the
    // copy within the array. Other tween types receive the parameters unpadded.
    if (_tweenType == engine::tweenfunc::Custom && _easingParams.size() < kCustomCurveParams) {
        float padded[kCustomCurveParams] = {};
        std::copy(_easingParams.begin(), _easingParams.end(), padded);
        return engine::tweenfunc::tweenTo(percent, _tweenType, padded);
    }
    return engine::tweenfunc::tweenTo(percent, _tweenType, _easingParams.data());
}

// Null while the frame is on no timeline, so callers have to test the result.
ActionTimeline* Frame::actionTimeline() const
{
    return _timeline ? _timeline->getActionTimeline() : nullptr;
}

void Frame::raiseFrameEvent()
{
    if (ActionTimeline* action = actionTimeline())
        action->dispatchFrameEvent(this);
}

// Takes over the timing and easing that the kinds share; clone() calls it after setting the kind's
// own values. The node and timeline are not copied. The index is written directly, not through
// setFrameIndex, so no timeline is asked to reorder.
void Frame::copyFrameProperties(const Frame* source)
{
    _frameIndex = source->getFrameIndex();
    _tween = source->isTween();
    _tweenType = source->getTweenType();
    setEasingParams(source->getEasingParams());
}

// ---- [VisibleFrame] -----------------------------------------------------------------------------

VisibleFrame* VisibleFrame::create()
{
    return engine::createAutoreleased<VisibleFrame>();
}

void VisibleFrame::onFrameEnter(Frame*, int)
{
    if (_node)
        _node->setVisible(_visible);
}

// The pattern of the clone methods below: create the same kind, copy its own values, then the
// shared ones. The copy has no node until setNode is called on it, and null means that creation
// failed.
Frame* VisibleFrame::clone() const
{
    VisibleFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setVisible(_visible);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [TextureFrame] -----------------------------------------------------------------------------

TextureFrame* TextureFrame::create()
{
    return engine::createAutoreleased<TextureFrame>();
}

// The cast is done once here instead of at each entry. A node that is not a sprite, or a null one,
// leaves _sprite null and onFrameEnter then does nothing.
void TextureFrame::setNode(engine::Node* node)
{
    Frame::setNode(node);
    _sprite = dynamic_cast<engine::Sprite*>(node);
}

void TextureFrame::onFrameEnter(Frame*, int)
{
    if (!_sprite)
        return;
    // Remembered because changing the texture may change the sprite's blend function; it is put
    // back below if it differs.
    const engine::BlendFunc blend = _sprite->getBlendFunc();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The cache is asked first, so a sprite frame of this name wins over a texture file of the
    // same name. An unknown name is taken as a file.
    engine::SpriteFrame* spriteFrame = frames ? frames->getSpriteFrameByName(_textureName) : nullptr;
    if (spriteFrame)
        _sprite->setSpriteFrame(spriteFrame);
    else
        _sprite->setTexture(_textureName);
    if (_sprite->getBlendFunc() != blend)
        _sprite->setBlendFunc(blend);
}

Frame* TextureFrame::clone() const
{
    TextureFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setTextureName(_textureName);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [RotationFrame] ----------------------------------------------------------------------------

RotationFrame* RotationFrame::create()
{
    return engine::createAutoreleased<RotationFrame>();
}

void RotationFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    _node->setRotation(_rotation);
    // The plain difference is used, not the shorter way round: from 350 to 10 it is -340, so the
    // node passes 180 at half way.
    if (_tween)
        _betweenRotation = nextOf(nextFrame, this)->_rotation - _rotation;
}

void RotationFrame::applyTween(float percent)
{
    // With no difference the value set on entry still holds, so the node is not touched again.
    // Several other kinds skip the write in the same way.
    if (_node && _betweenRotation != 0.0f)
        _node->setRotation(_rotation + percent * _betweenRotation);
}

Frame* RotationFrame::clone() const
{
    RotationFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setRotation(_rotation);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [SkewFrame] --------------------------------------------------------------------------------

SkewFrame* SkewFrame::create()
{
    return engine::createAutoreleased<SkewFrame>();
}

// Callers test _node first. RotationSkewFrame has its own version of this step, which lets both
// kinds share the entering and tweening code.
void SkewFrame::setOnNode(float x, float y)
{
    _node->setSkewX(x);
    _node->setSkewY(y);
}

void SkewFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    setOnNode(_skewX, _skewY);
    if (_tween) {
        const SkewFrame* next = nextOf<SkewFrame>(nextFrame, this);
        _betweenSkewX = next->_skewX - _skewX;
        _betweenSkewY = next->_skewY - _skewY;
    }
}

void SkewFrame::applyTween(float percent)
{
    // Both axes are written when either one changes; the axis without a difference just gets its
    // start value again.
    if (_node && (_betweenSkewX != 0.0f || _betweenSkewY != 0.0f))
        setOnNode(_skewX + percent * _betweenSkewX, _skewY + percent * _betweenSkewY);
}

Frame* SkewFrame::clone() const
{
    SkewFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    frame->copyFrameProperties(this);
    return frame;
}

RotationSkewFrame* RotationSkewFrame::create()
{
    return engine::createAutoreleased<RotationSkewFrame>();
}

void RotationSkewFrame::setOnNode(float x, float y)
{
    _node->setRotationSkewX(x);
    _node->setRotationSkewY(y);
}

// Needs its own clone: SkewFrame's would create a SkewFrame, and the copy would then skew the node
// instead of setting its rotation skew.
Frame* RotationSkewFrame::clone() const
{
    RotationSkewFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setSkewX(_skewX);
    frame->setSkewY(_skewY);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [PositionFrame] ----------------------------------------------------------------------------

PositionFrame* PositionFrame::create()
{
    return engine::createAutoreleased<PositionFrame>();
}

void PositionFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    _node->setPosition(_position);
    // The differences are taken once on entry and reused at each step. From x 100 to x 300 the
    // difference is 200, so a percent of 0.25 puts the node at 150.
    if (_tween) {
        const PositionFrame* next = nextOf(nextFrame, this);
        _betweenX = next->_position.x - _position.x;
        _betweenY = next->_position.y - _position.y;
    }
}

void PositionFrame::applyTween(float percent)
{
    if (_node && (_betweenX != 0.0f || _betweenY != 0.0f))
        _node->setPosition(
            engine::Vec2(_position.x + percent * _betweenX, _position.y + percent * _betweenY));
}

Frame* PositionFrame::clone() const
{
    PositionFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setPosition(_position);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [ScaleFrame] -------------------------------------------------------------------------------

ScaleFrame* ScaleFrame::create()
{
    return engine::createAutoreleased<ScaleFrame>();
}

void ScaleFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    _node->setScaleX(_scaleX);
    _node->setScaleY(_scaleY);
    if (_tween) {
        // If the next frame is of another kind, next is this frame, both differences are 0 and the
        // scale holds.
        const ScaleFrame* next = nextOf(nextFrame, this);
        _betweenScaleX = next->_scaleX - _scaleX;
        _betweenScaleY = next->_scaleY - _scaleY;
    }
}

void ScaleFrame::applyTween(float percent)
{
    if (!_node || (_betweenScaleX == 0.0f && _betweenScaleY == 0.0f))
        return;
    _node->setScaleX(_scaleX + percent * _betweenScaleX);
    _node->setScaleY(_scaleY + percent * _betweenScaleY);
}

Frame* ScaleFrame::clone() const
{
    ScaleFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setScaleX(_scaleX);
    frame->setScaleY(_scaleY);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [AnchorPointFrame] -------------------------------------------------------------------------

AnchorPointFrame* AnchorPointFrame::create()
{
    return engine::createAutoreleased<AnchorPointFrame>();
}

void AnchorPointFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    if (_tween)
        _betweenAnchorPoint = nextOf(nextFrame, this)->_anchorPoint - _anchorPoint;
    _node->setAnchorPoint(_anchorPoint);
}

void AnchorPointFrame::applyTween(float percent)
{
    // Comparing with exactly 0 is enough here, since equal anchors, or a frame tweened towards
    // itself, subtract to exactly 0.
    if (!_node || (_betweenAnchorPoint.x == 0.0f && _betweenAnchorPoint.y == 0.0f))
        return;
    _node->setAnchorPoint(engine::Vec2(_anchorPoint.x + percent * _betweenAnchorPoint.x,
                                       _anchorPoint.y + percent * _betweenAnchorPoint.y));
}

Frame* AnchorPointFrame::clone() const
{
    AnchorPointFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setAnchorPoint(_anchorPoint);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [InnerActionFrame] -------------------------------------------------------------------------

const std::string InnerActionFrame::AnimationAllName = "-- ALL --";

InnerActionFrame* InnerActionFrame::create()
{
    return engine::createAutoreleased<InnerActionFrame>();
}

// The range setters work only outside name mode and setAnimationName only inside it, and a call in
// the wrong mode is silently dropped. Choose the mode with setEnterWithName before setting either.
void InnerActionFrame::setStartFrameIndex(int frameIndex)
{
    if (!_enterWithName)
        _startFrameIndex = frameIndex;
}

void InnerActionFrame::setEndFrameIndex(int frameIndex)
{
    if (!_enterWithName)
        _endFrameIndex = frameIndex;
}

void InnerActionFrame::setAnimationName(const std::string& animationName)
{
    if (_enterWithName)
        _animationName = animationName;
}

// Starts or positions another timeline action that runs on the same node. The range comes from the
// stored indices or from a named animation, and is cut so that it does not outlast the outer
// action.
void InnerActionFrame::onFrameEnter(Frame*, int)
{
    if (!_node)
        return;
    // The inner action is found by the node's own tag, so it must carry that tag. The cast gives
    // null when there is no such action or it is of another type.
    auto* inner = dynamic_cast<ActionTimeline*>(_node->getActionByTag(_node->getTag()));
    ActionTimeline* outer = actionTimeline();
    // On the node that runs this frame's own action (the scene's root, whose action carries the
    // root's tag) the lookup finds that action: driving it from here would re-enter this frame.
    if (!inner || inner == outer)
        return;
    // Handled before the range is worked out because a single frame needs neither a range nor the
    // outer action.
    if (_innerActionType == SingleFrame) {
        inner->gotoFrameAndPause(_singleFrameIndex);
        return;
    }
    int start = _startFrameIndex;
    int end = _endFrameIndex;
    // A name that the inner action does not know leaves the stored start and end in use.
    if (_enterWithName) {
        if (_animationName == AnimationAllName) {
            start = 0;
            end = inner->getDuration();
        } else if (inner->IsAnimationInfoExists(_animationName)) {
            const AnimationInfo info = inner->getAnimationInfo(_animationName);
            start = info.startIndex;
            end = info.endIndex;
        }
    }
    // Without the outer action there is no duration to cut the range against, so nothing is
    // played.
    if (!outer)
        return;
    // In 64 bits: indices from files may be anything.
    const int64_t duration = outer->getDuration();
    const int64_t index = _frameIndex;
    // The range may be no longer than what is left of the outer action. With duration 100, index
    // 80 and range 10 to 60, the sum is -30, so end becomes 100 - 80 + 10 = 30 and 20 frames are
    // played.
    if (duration - index - end + start < 0)
        end = static_cast<int>(duration - index + start);
    if (_innerActionType == LoopAction)
        inner->gotoFrameAndPlay(start, end, true);
    else if (_innerActionType == NoLoopAction)
        inner->gotoFrameAndPlay(start, end, false);
}

Frame* InnerActionFrame::clone() const
{
    InnerActionFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setInnerActionType(_innerActionType);
    frame->setSingleFrameIndex(_singleFrameIndex);
    // The mode is set first because the setters depend on it. The other branch relies on a new
    // frame starting outside name mode, or its range would be ignored.
    if (_enterWithName) {
        frame->setEnterWithName(true);
        frame->setAnimationName(_animationName);
    } else {
        frame->setStartFrameIndex(_startFrameIndex);
        frame->setEndFrameIndex(_endFrameIndex);
    }
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [ColorFrame] -------------------------------------------------------------------------------

ColorFrame* ColorFrame::create()
{
    return engine::createAutoreleased<ColorFrame>();
}

void ColorFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    _node->setColor(_color);
    if (_tween) {
        const engine::Color3B& next = nextOf(nextFrame, this)->_color;
        // Widened to signed 32 bits because a channel may fall: from 200 to 50 the difference is
        // -150, which a byte cannot hold.
        _betweenRed = int32_t(next.r) - int32_t(_color.r);
        _betweenGreen = int32_t(next.g) - int32_t(_color.g);
        _betweenBlue = int32_t(next.b) - int32_t(_color.b);
    }
}

void ColorFrame::applyTween(float percent)
{
    if (!_node || (_betweenRed == 0 && _betweenGreen == 0 && _betweenBlue == 0))
        return;
    _node->setColor(engine::Color3B(tweenedChannel(_color.r, _betweenRed, percent),
                                    tweenedChannel(_color.g, _betweenGreen, percent),
                                    tweenedChannel(_color.b, _betweenBlue, percent)));
}

Frame* ColorFrame::clone() const
{
    ColorFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setColor(_color);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [AlphaFrame] -------------------------------------------------------------------------------

AlphaFrame* AlphaFrame::create()
{
    return engine::createAutoreleased<AlphaFrame>();
}

void AlphaFrame::onFrameEnter(Frame* nextFrame, int)
{
    if (!_node)
        return;
    _node->setOpacity(_alpha);
    if (_tween)
        _betweenAlpha = int32_t(nextOf(nextFrame, this)->_alpha) - int32_t(_alpha);
}

// There is no shortcut for a zero difference here: the opacity is written at each step, and a
// constant alpha just writes the same value again.
void AlphaFrame::applyTween(float percent)
{
    if (_node)
        _node->setOpacity(tweenedChannel(_alpha, _betweenAlpha, percent));
}

Frame* AlphaFrame::clone() const
{
    AlphaFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setAlpha(_alpha);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [EventFrame] -------------------------------------------------------------------------------

EventFrame* EventFrame::create()
{
    // A failed allocation gives null instead of throwing, and the && below then skips init().
    EventFrame* frame = new (std::nothrow) EventFrame();
    return engine::autoreleaseOrDelete(frame, frame && frame->init());
}

bool EventFrame::init()
{
    _enterWhenPassed = true;
    return true;
}

// The action is looked up here and kept, so the frame must already be on a timeline that has its
// action. Otherwise _action is null and onFrameEnter raises nothing until setNode is called again.
void EventFrame::setNode(engine::Node* node)
{
    Frame::setNode(node);
    _action = actionTimeline();
}

void EventFrame::onFrameEnter(Frame*, int currentFrameIndex)
{
    if (!_action)
        return;
    // Widened to a signed type because _frameIndex is unsigned: compared directly, a
    // currentFrameIndex of -1 would convert to 4294967295 and pass the test below.
    const int64_t index = _frameIndex;
    // The event is raised only inside the played range, both ends included, and once playback has
    // reached the frame. Playing 10 to 40 with an event at 25, it is raised at current frame 25 or
    // 30, but not at 20; an event at 5 is not raised at all.
    if (index < _action->getStartFrame() || index > _action->getEndFrame() || index > currentFrameIndex)
        return;
    raiseFrameEvent();
}

// _action is not copied, so the clone raises no events until it is on a timeline and setNode has
// been called on it.
Frame* EventFrame::clone() const
{
    EventFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setEvent(_event);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [ZOrderFrame] ------------------------------------------------------------------------------

ZOrderFrame* ZOrderFrame::create()
{
    return engine::createAutoreleased<ZOrderFrame>();
}

// The order is set outright on entry; the next frame is not looked at.
void ZOrderFrame::onFrameEnter(Frame*, int)
{
    if (_node)
        _node->setLocalZOrder(_zorder);
}

Frame* ZOrderFrame::clone() const
{
    ZOrderFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setZOrder(_zorder);
    frame->copyFrameProperties(this);
    return frame;
}

// ---- [BlendFuncFrame] ---------------------------------------------------------------------------

BlendFuncFrame* BlendFuncFrame::create()
{
    return engine::createAutoreleased<BlendFuncFrame>();
}

void BlendFuncFrame::onFrameEnter(Frame*, int)
{
    // A cast across to the blending interface: it gives null for a node without blending and for a
    // null _node, so no separate test of _node is needed.
    if (auto* blending = dynamic_cast<engine::BlendProtocol*>(_node))
        blending->setBlendFunc(_blendFunc);
}

Frame* BlendFuncFrame::clone() const
{
    BlendFuncFrame* frame = create();
    if (!frame)
        return nullptr;
    frame->setBlendFunc(_blendFunc);
    frame->copyFrameProperties(this);
    return frame;
}

} // namespace timeline
} // namespace studio
