// The action protocol: the base behaviour of actions, the interval step that turns frame time
// into progress, the instant step, and the script update hook.
#include "scene/actions/Action.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "foundation/base/ScriptSupport.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Action
// ---------------------------------------------------------------------------------------------

Action::Action()
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Action::~Action() = default;

std::string Action::description() const
{
    char text[48];
    std::snprintf(text, sizeof(text), "<Action | Tag = %d", _tag);
    return text;
}

Action* Action::clone() const
{
    return nullptr;
}

Action* Action::reverse() const
{
    return nullptr;
}

bool Action::isDone() const
{
    return true;
}

void Action::startWithTarget(Node* target)
{
    _originalTarget = target;
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

bool Action::notifyScriptUpdate(float progress, Action* action)
{
    // Only the JavaScript runtime drives actions itself; the kind is the one seen when this
    // action was made, so installing an engine later changes nothing for running actions.
    if (_scriptType != kScriptTypeJavascript)
        return false;
    return ScriptEngineManager::sendActionEventToJS(action, kActionUpdate, &progress);
}

// ---------------------------------------------------------------------------------------------
// FiniteTimeAction
// ---------------------------------------------------------------------------------------------

FiniteTimeAction* FiniteTimeAction::clone() const
{
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// ActionInterval
// ---------------------------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d)
{
    _duration = d == 0.0f ? FLT_EPSILON : d;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
}

void ActionInterval::step(float dt)
{
    // The frame that starts an action may have been long (loading, a scene switch); its delta
    // is dropped so that every action begins at progress 0.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }

    float progress = _elapsed / std::fmax(_duration, FLT_EPSILON);
    if (std::isnan(progress))
        progress = 1.0f;
    else if (progress <= 0.0f)
        progress = 0.0f;
    else
        progress = std::fmin(progress, 1.0f);

    if (!notifyScriptUpdate(progress, this))
        update(progress);
}

ActionInterval* ActionInterval::clone() const
{
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const
{
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// ActionInstant
// ---------------------------------------------------------------------------------------------

bool ActionInstant::isDone() const
{
    return true;
}

void ActionInstant::step(float /*dt*/)
{
    if (!notifyScriptUpdate(1.0f, this))
        update(1.0f);
}

void ActionInstant::update(float /*time*/) {}

ActionInstant* ActionInstant::clone() const
{
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const
{
    return nullptr;
}

} // namespace engine
