// studio::ActionFrame and its kinds (move, scale, rotation, fade, tint): the eased action each
// frame makes.
//
// Sections: [ActionFrame] [Frame kinds]
#include "studio/actions/ActionFrame.h"

#include "foundation/base/Log.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInterval.h"

namespace studio {

namespace {

// The ease of each easing type 1 to 30, in the numbering the engine's easing curves share.
using EaseMaker = engine::ActionInterval* (*)(engine::ActionInterval*);

// Turns key frames into engine actions. Each kind builds the action that leads to its own value
// and passes it through getEasingAction(), which wraps it according to the frame's easing type: by
// the table of makers, as a Bezier ease, or not at all. This template gives the different ease
// classes one common function type, so that they fit in that table. The form of getAction() with a
// source frame falls back on the form without one, except for rotations.
template <class Ease> engine::ActionInterval* makeEase(engine::ActionInterval* action)
{
    return Ease::create(action);
}

// The position is the easing type less one: type 1 is EaseSineIn at index 0, type 5 is
// EaseQuadraticActionOut at index 4, type 30 is EaseBounceInOut at index 29. Layout files store
// these numbers, so a changed order would change how existing files play.
const EaseMaker kUiActionEases[] = {
    makeEase<engine::EaseSineIn>,
    makeEase<engine::EaseSineOut>,
    makeEase<engine::EaseSineInOut>,
    makeEase<engine::EaseQuadraticActionIn>,
    makeEase<engine::EaseQuadraticActionOut>,
    makeEase<engine::EaseQuadraticActionInOut>,
    makeEase<engine::EaseCubicActionIn>,
    makeEase<engine::EaseCubicActionOut>,
    makeEase<engine::EaseCubicActionInOut>,
    makeEase<engine::EaseQuarticActionIn>,
    makeEase<engine::EaseQuarticActionOut>,
    makeEase<engine::EaseQuarticActionInOut>,
    makeEase<engine::EaseQuinticActionIn>,
    makeEase<engine::EaseQuinticActionOut>,
    makeEase<engine::EaseQuinticActionInOut>,
    makeEase<engine::EaseExponentialIn>,
    makeEase<engine::EaseExponentialOut>,
    makeEase<engine::EaseExponentialInOut>,
    makeEase<engine::EaseCircleActionIn>,
    makeEase<engine::EaseCircleActionOut>,
    makeEase<engine::EaseCircleActionInOut>,
    makeEase<engine::EaseElasticIn>,
    makeEase<engine::EaseElasticOut>,
    makeEase<engine::EaseElasticInOut>,
    makeEase<engine::EaseBackIn>,
    makeEase<engine::EaseBackOut>,
    makeEase<engine::EaseBackInOut>,
    makeEase<engine::EaseBounceIn>,
    makeEase<engine::EaseBounceOut>,
    makeEase<engine::EaseBounceInOut>,
};

// Counted from the table, so the range check in getEasingAction() follows when an ease is added at
// the end.
constexpr int kUiActionEaseCount = static_cast<int>(sizeof(kUiActionEases) / sizeof(kUiActionEases[0]));

} // namespace

// ---- [ActionFrame] ------------------------------------------------------------------------------

ActionFrame::ActionFrame() = default;

ActionFrame::~ActionFrame() = default;

engine::ActionInterval* ActionFrame::getAction(float /*duration*/)
{
    // The kinds below all override this form, so the line is logged only for a plain ActionFrame
    // or a kind that lacks the override.
    engine::log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

engine::ActionInterval* ActionFrame::getAction(float duration, ActionFrame* /*srcFrame*/)
{
    // A virtual call: a kind that has no use for the source frame overrides only the one-argument
    // form and is still reached from here.
    return getAction(duration);
}

void ActionFrame::setEasingParameter(const std::vector<float>& parameter)
{
    _parameter = parameter;
}

engine::ActionInterval* ActionFrame::getEasingAction(engine::ActionInterval* action)
{
    if (!action)
        return nullptr;
    // The lower bound keeps 0 and the Bezier type -1 from becoming negative indices.
    if (_easingType >= 1 && _easingType <= kUiActionEaseCount)
        return kUiActionEases[_easingType - 1](action);
    if (_easingType == kActionEasingBezier) {
        engine::EaseBezierAction* bezier = engine::EaseBezierAction::create(action);
        if (!bezier)
            return nullptr;
        float p[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Bounded on both sides: parameters {0.3, 0.7} give 0.3, 0.7, 0, 0, and a fifth parameter
        // is ignored.
        for (size_t i = 0; i < 4 && i < _parameter.size(); ++i)
            p[i] = _parameter[i];
        bezier->setBezierParamer(p[0], p[1], p[2], p[3]);
        return bezier;
    }
    return action;
}

// ---- [Frame kinds] ------------------------------------------------------------------------------

ActionMoveFrame::ActionMoveFrame()
{
    _frameType = kKeyframeMove;
}

engine::ActionInterval* ActionMoveFrame::getAction(float duration)
{
    return getEasingAction(engine::MoveTo::create(duration, _position));
}

ActionScaleFrame::ActionScaleFrame()
{
    // The base class starts as kKeyframeMove; without this line ActionNode::addFrame() would file
    // scale frames among the moves.
    _frameType = kKeyframeScale;
}

engine::ActionInterval* ActionScaleFrame::getAction(float duration)
{
    return getEasingAction(engine::ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionRotationFrame::ActionRotationFrame()
{
    _frameType = kKeyframeRotate;
}

engine::ActionInterval* ActionRotationFrame::getAction(float duration)
{
    return getEasingAction(engine::RotateTo::create(duration, _rotation));
}

engine::ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* srcFrame)
{
    // The cast gives null for a null source as well as for a frame of another kind; both then turn
    // to the absolute angle.
    auto* source = dynamic_cast<ActionRotationFrame*>(srcFrame);
    if (!source)
        return getAction(duration);
    // From 30 to 90 this turns by 60, so a node standing at 30 ends at 90, but one standing at 50
    // ends at 110. The node must therefore be at the source rotation when the action starts.
    return getEasingAction(engine::RotateBy::create(duration, _rotation - source->_rotation));
}

ActionTintFrame::ActionTintFrame()
{
    _frameType = kKeyframeTint;
}

engine::ActionInterval* ActionTintFrame::getAction(float duration)
{
    return getEasingAction(engine::TintTo::create(duration, _color.r, _color.g, _color.b));
}

ActionFadeFrame::ActionFadeFrame()
{
    _frameType = kKeyframeFade;
}

engine::ActionInterval* ActionFadeFrame::getAction(float duration)
{
    // The cast wraps: 255 stays 255, 300 becomes 44.
    return getEasingAction(engine::FadeTo::create(duration, static_cast<uint8_t>(_opacity)));
}

} // namespace studio
