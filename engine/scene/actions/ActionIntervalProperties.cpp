// The interval actions that change a node's properties: Blink (visibility), the fades (opacity)
// and the tints (colour), which capture their start values when started and write through the
// node's setters on every update; and ActionFloat, which hands a value going from one float to
// another to its callback.
#include <cmath>
#include <new>
#include <utility>

#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"

namespace engine {

namespace {

// Colour channels and opacities are bytes; a value an overshooting ease or a large tint pushes
// out of 0..255 is clamped (converting such a float to an unsigned byte is undefined), and in
// range the value is truncated, not rounded. NaN gives 0.
uint8_t intervalActionToByte(float value)
{
    // The test is negated rather than written as value <= 0 because NaN fails both comparisons:
    // this way it returns here and does not reach the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

} // namespace

// ---- [Blink] ------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks)
{
    auto* ret = new (std::nothrow) Blink();
    if (!ret)
        return nullptr;
    ret->initWithDuration(duration, blinks);
    ret->autorelease();
    return ret;
}

// A negative count is refused after the duration has been set and leaves _times as it was. Zero is
// accepted, and update then does nothing.
bool Blink::initWithDuration(float duration, int blinks)
{
    ActionInterval::initWithDuration(duration);
    if (blinks < 0)
        return false;
    _times = blinks;
    return true;
}

Blink* Blink::clone() const
{
    return Blink::create(_duration, _times);
}

// Blinking has no direction, so the reverse is simply another blink with the same count.
Blink* Blink::reverse() const
{
    return Blink::create(_duration, _times);
}

// Remembers the visibility so that stop can put it back, whichever phase the blinking ends in.
void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _startVisible = target->isVisible();
}

// The restore comes before the base stop because it needs _target.
void Blink::stop()
{
    if (_target)
        _target->setVisible(_startVisible);
    ActionInterval::stop();
}

// Cuts the progress into _times equal slices, hidden in the first half of each and shown in the
// second. With _times 2 a slice is 0.5: progress 0.1 hides the node, 0.3 shows it, and 0.6 leaves
// a remainder of about 0.1 and hides it again. Once isDone() holds nothing is written, which
// leaves the final visibility to stop.
void Blink::update(float time)
{
    // Without a count there are no slices: the visibility is left alone rather than hidden for
    // the whole duration.
    if (!_target || isDone() || _times <= 0)
        return;
    const float slice = 1.0f / static_cast<float>(_times);
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2.0f);
}

// ---- [FadeTo, FadeIn, FadeOut] ------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* ret = new (std::nothrow) FadeTo();
    // A nothrow new can give null, so the init runs only when there is an object.
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const
{
    return FadeTo::create(_duration, _toOpacity);
}

// Null, since the action knows only the opacity it goes to; callers have to check for it.
FadeTo* FadeTo::reverse() const
{
    return nullptr;
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    if (!_target)
        return;
    // Held as a float so that the difference below can be negative. Fading from 255 to 0, progress
    // 0.25 gives 191.25, written as 191.
    const float from = _fromOpacity;
    _target->setOpacity(intervalActionToByte(from + (static_cast<float>(_toOpacity) - from) * time));
}

// Linking an action to itself is ignored, since startFadingTo would then read its own start value
// as its goal.
void FadeTo::linkReverseAction(FadeTo* action)
{
    if (action == this || action == _reverseAction)
        return;
    _reverseAction = action;
}

// With a linked action the goal is the opacity that action captured when it started, and the
// argument is ignored. If a fade out began at 200, the fade in linked to it ends at 200 and not at
// 255. The goal is worked out at each start, so the linked action has to have started before this
// one.
void FadeTo::startFadingTo(Node* target, uint8_t opacity)
{
    _toOpacity = _reverseAction ? _reverseAction->_fromOpacity : opacity;
    // The qualified call bypasses virtual dispatch, so a subclass override of startWithTarget is
    // not entered from here.
    FadeTo::startWithTarget(target);
}

FadeIn* FadeIn::create(float d)
{
    auto* ret = new (std::nothrow) FadeIn();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const
{
    return FadeIn::create(_duration);
}

// The opposite fade is handed this action, so that it can return to the opacity this one started
// from. The cast is needed because reverse is const while the setter takes a mutable pointer.
FadeTo* FadeIn::reverse() const
{
    FadeOut* action = FadeOut::create(_duration);
    if (action)
        action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

FadeOut* FadeOut::create(float d)
{
    auto* ret = new (std::nothrow) FadeOut();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const
{
    return FadeOut::create(_duration);
}

FadeTo* FadeOut::reverse() const
{
    FadeIn* action = FadeIn::create(_duration);
    if (action)
        action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

// ---- [TintTo, TintBy] ---------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    auto* ret = new (std::nothrow) TintTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    return create(duration, color.r, color.g, color.b);
}

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue)
{
    ActionInterval::initWithDuration(duration);
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const
{
    return TintTo::create(_duration, _to);
}

// Null for the same reason as in FadeTo: the starting colour is not known before the action runs.
TintTo* TintTo::reverse() const
{
    return nullptr;
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _from = target->getColor();
}

void TintTo::update(float time)
{
    if (!_target)
        return;
    // The byte channels are promoted to int before the subtraction, so a falling channel works:
    // from 200 to 50 the difference is -150, and progress 0.5 gives 125.
    _target->setColor(Color3B(intervalActionToByte(_from.r + (_to.r - _from.r) * time),
                              intervalActionToByte(_from.g + (_to.g - _from.g) * time),
                              intervalActionToByte(_from.b + (_to.b - _from.b) * time)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    auto* ret = new (std::nothrow) TintBy();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue)
{
    ActionInterval::initWithDuration(duration);
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const
{
    return TintBy::create(_duration, _deltaR, _deltaG, _deltaB);
}

// Negates the deltas, which undoes the tint only where no channel was clamped. 200 plus 100 is
// written as 255, and the reverse then ends at 155.
TintBy* TintBy::reverse() const
{
    return TintBy::create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                          static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

// Each value is computed from the captured start and not from the node's current colour, so
// clamping and truncation do not add up over updates. It also means that a colour set by other
// code meanwhile is overwritten.
void TintBy::update(float time)
{
    if (!_target)
        return;
    _target->setColor(Color3B(intervalActionToByte(_fromR + _deltaR * time),
                              intervalActionToByte(_fromG + _deltaG * time),
                              intervalActionToByte(_fromB + _deltaB * time)));
}

// ---- [ActionFloat] ------------------------------------------------------------------------------

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* ret = new (std::nothrow) ActionFloat();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, from, to, std::move(callback)));
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback)
{
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const
{
    return ActionFloat::create(_duration, _from, _to, _callback);
}

// Swaps the two ends and keeps the callback, which then receives the values in the opposite order.
ActionFloat* ActionFloat::reverse() const
{
    return ActionFloat::create(_duration, _to, _from, _callback);
}

// The difference is worked out here, so update relies on the action having been started.
void ActionFloat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

// The parameter is the progress, not a time step. Counting back from _to makes progress 1 give _to
// itself, without rounding error: from 10 to 30, progress 0.25 gives 30 - 20 * 0.75 = 15. No
// target is needed, and an overshooting progress passes values beyond the two ends.
void ActionFloat::update(float delta)
{
    if (_callback)
        _callback(_to - _delta * (1.0f - delta));
}

} // namespace engine
