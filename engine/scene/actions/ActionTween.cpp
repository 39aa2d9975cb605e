// ActionTween: a value from `from` to `to` handed to the target's tween delegate.
#include "scene/actions/ActionTween.h"

#include <new>

#include "scene/Node.h"

namespace engine {

// Interpolates a keyed value linearly: startWithTarget must run first, since it computes the
// `_delta` that update uses to pass each value to the delegate.
ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to)
{
    auto* ret = new (std::nothrow) ActionTween();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, key, from, to));
}

bool ActionTween::initWithDuration(float duration, const std::string& key, float from, float to)
{
    ActionInterval::initWithDuration(duration);
    _key = key;
    _from = from;
    _to = to;
    return true;
}

ActionTween* ActionTween::clone() const
{
    return ActionTween::create(_duration, _key, _from, _to);
}

ActionTween* ActionTween::reverse() const
{
    return ActionTween::create(_duration, _key, _to, _from);
}

void ActionTween::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

// Measuring back from `_to` makes `dt` = 1 give exactly `_to`. From 10 to 30, `_delta` is 20, so
// `dt` = 0.25 gives 30 - 20 * 0.75 = 15.
void ActionTween::update(float dt)
{
    if (auto* delegate = dynamic_cast<ActionTweenDelegate*>(_target))
        delegate->updateTweenAction(_to - _delta * (1.0f - dt), _key);
}

} // namespace engine
