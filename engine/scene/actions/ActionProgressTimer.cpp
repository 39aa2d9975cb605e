// Progress actions: a percentage from a start to an end value written to a ProgressTimer.
#include "scene/actions/ActionProgressTimer.h"

#include <new>

#include "scene/ProgressTimer.h"

namespace engine {

// ---- [ProgressTo] -------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percent)
{
    auto* ret = new (std::nothrow) ProgressTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent)
{
    ActionInterval::initWithDuration(duration);
    _to = percent;
    return true;
}

ProgressTo* ProgressTo::clone() const
{
    // The copy takes only the duration and the end value; its start is read when it is itself
    // started.
    return ProgressTo::create(_duration, _to);
}

ProgressTo* ProgressTo::reverse() const
{
    // The start value is unknown until the action runs on a timer, so there is nothing to go back
    // to. Callers must be ready for null.
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Read at each start, so a rerun continues from whatever the timer shows then. A target of
    // another type leaves _from alone, and update then does nothing.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        _from = timer->getPercentage();
}

void ProgressTo::update(float time)
{
    // From 20 to 80, a time of 0.5 writes 50. Time is not clamped here, so a value above 1 goes
    // past _to.
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * time);
}

// ---- [ProgressFromTo] ---------------------------------------------------------------------------

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage)
{
    auto* ret = new (std::nothrow) ProgressFromTo();
    return autoreleaseOrDelete(ret, ret && ret->initWithDuration(duration, fromPercentage, toPercentage));
}

bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage)
{
    ActionInterval::initWithDuration(duration);
    _from = fromPercentage;
    _to = toPercentage;
    return true;
}

ProgressFromTo* ProgressFromTo::clone() const
{
    return ProgressFromTo::create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const
{
    // Both ends are known up front, so 10 to 90 simply becomes 90 to 10 over the same duration.
    return ProgressFromTo::create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target)
{
    // Unlike ProgressTo, the timer's present percentage is not read: the first update moves it
    // onto the line between the two given values, wherever it stood.
    ActionInterval::startWithTarget(target);
}

void ProgressFromTo::update(float time)
{
    if (auto* timer = dynamic_cast<ProgressTimer*>(_target))
        timer->setPercentage(_from + (_to - _from) * time);
}

} // namespace engine
