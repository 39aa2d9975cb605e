// The action protocol: the base behaviour of actions, the interval step that turns frame time
// into progress, the instant step, the script update hook, and the Speed and Follow actions.
#include "scene/actions/Action.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/ScriptSupport.h"
#include "scene/Node.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionStepBound.h"

namespace engine {

// ---- [Action] -----------------------------------------------------------------------------------

Action::Action()
{
    ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
    _scriptType = engine ? engine->getScriptType() : kScriptTypeNone;
}

Action::~Action()
{
    setTarget(nullptr);
    setOriginalTarget(nullptr);
}

void Action::pointAt(Node*& field, ActionNodeLink& link, Node* node)
{
    if (field == node)
        return;
    if (field) {
        if (link.prev)
            link.prev->next = link.next;
        else
            field->_actionLinks = link.next;
        if (link.next)
            link.next->prev = link.prev;
        link.prev = link.next = nullptr;
    }
    field = node;
    if (node) {
        link.next = node->_actionLinks;
        if (link.next)
            link.next->prev = &link;
        node->_actionLinks = &link;
    }
}

void Action::forgetNode(Node* node)
{
    // Each pass takes the action of the first link off the list: both its fields naming the node
    // are cleared, and with them its links there.
    while (ActionNodeLink* link = node->_actionLinks) {
        Action* action = link->action;
        action->targetGoing(node);
        if (action->_target == node)
            action->setTarget(nullptr);
        if (action->_originalTarget == node)
            action->setOriginalTarget(nullptr);
    }
}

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
    setOriginalTarget(target);
    setTarget(target);
}

void Action::stop()
{
    setTarget(nullptr);
}

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

bool Action::takeNestingDepth(std::initializer_list<const Action*> inner, const char* caller)
{
    int deepest = 0;
    for (const Action* action : inner) {
        if (!action)
            continue;
        ENGINE_FAIL_IF(action == this, false, "%s: an action cannot hold itself", caller);
        deepest = std::max(deepest, action->_nestingDepth);
    }
    const int depth = deepest + 1;
    ENGINE_FAIL_IF(depth > MAX_NESTING_DEPTH, false, "%s: the action would nest deeper than %d levels",
                   caller, MAX_NESTING_DEPTH);
    ENGINE_FAIL_IF(_holders > 0 && depth > _nestingDepth, false,
                   "%s: an action inside another cannot nest deeper", caller);
    _nestingDepth = depth;
    return true;
}

bool Action::sendScriptUpdate(float progress, Action* action)
{
    // Only the JavaScript runtime drives actions itself; the kind is the one seen when this
    // action was made, so installing an engine later changes nothing for running actions.
    return ScriptEngineManager::sendActionEventToJS(action, kActionUpdate, &progress);
}

// ---- [FiniteTimeAction] -------------------------------------------------------------------------

FiniteTimeAction* FiniteTimeAction::clone() const
{
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    return nullptr;
}

// ---- [ActionInterval] ---------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d)
{
    _duration = d > 0.0f ? d : FLT_EPSILON;
    _elapsed = 0.0f;
    _firstTick = true;
    return true;
}

bool ActionInterval::isDone() const
{
    return _elapsed >= _duration && !_held;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _held = false;
}

void ActionInterval::step(float dt)
{
    ActionStepBound::Scope bound(_toldOfHeldStep);
    // The frame that starts an action may have been long (loading, a scene switch); its delta
    // is dropped so that every action begins at progress 0.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }

    // Written as comparisons, which compile inline: a duration below FLT_EPSILON or NaN counts
    // as FLT_EPSILON, and a NaN progress as the end.
    float progress = _elapsed / (_duration > FLT_EPSILON ? _duration : FLT_EPSILON);
    if (std::isnan(progress))
        progress = 1.0f;
    else if (progress <= 0.0f)
        progress = 0.0f;
    else if (progress > 1.0f)
        progress = 1.0f;

    if (!notifyScriptUpdate(progress, this))
        update(progress);
    _held = ActionStepBound::held();
}

ActionInterval* ActionInterval::clone() const
{
    return nullptr;
}

ActionInterval* ActionInterval::reverse() const
{
    return nullptr;
}

// ---- [ActionInstant] ----------------------------------------------------------------------------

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

// ---- [Speed] ------------------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed)
{
    auto* ret = new (std::nothrow) Speed();
    return autoreleaseOrDelete(ret, ret && ret->initWithAction(action, speed));
}

Speed::~Speed()
{
    dropAction(_innerAction);
}

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    if (!action || !takeNestingDepth({action}, "Speed::initWithAction"))
        return false;
    holdAction(_innerAction, action);
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action)
{
    if (_innerAction == action || !takeNestingDepth({action}, "Speed::setInnerAction"))
        return;
    holdAction(_innerAction, action);
}

Speed* Speed::clone() const
{
    return _innerAction ? Speed::create(_innerAction->clone(), _speed) : nullptr;
}

Speed* Speed::reverse() const
{
    return _innerAction ? Speed::create(_innerAction->reverse(), _speed) : nullptr;
}

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    if (_innerAction)
        _innerAction->startWithTarget(target);
}

void Speed::stop()
{
    if (_innerAction)
        _innerAction->stop();
    Action::stop();
}

void Speed::step(float dt)
{
    ActionStepBound::Scope bound(_toldOfHeldStep);
    if (_innerAction)
        ActionStepBound::stepInner(_innerAction.get(), dt * _speed);
}

bool Speed::isDone() const
{
    return !_innerAction || _innerAction->isDone();
}

// ---- [Follow] -----------------------------------------------------------------------------------

Follow* Follow::create(Node* followedNode, const Rect& rect)
{
    auto* ret = new (std::nothrow) Follow();
    return autoreleaseOrDelete(ret, ret && ret->initWithTarget(followedNode, rect));
}

bool Follow::initWithTarget(Node* followedNode, const Rect& rect)
{
    if (!followedNode)
        return false;
    _followedNode = followedNode;
    _worldRect = rect;
    _boundarySet = !rect.equals(Rect::ZERO);
    _boundaryFullyCovered = false;

    const Size winSize = SceneHost::current()->getWinSize();
    _fullScreenSize = Vec2(winSize.width, winSize.height);
    _halfScreenSize = _fullScreenSize * 0.5f;

    if (_boundarySet) {
        _leftBoundary = -((rect.origin.x + rect.size.width) - _fullScreenSize.x);
        _rightBoundary = -rect.origin.x;
        _topBoundary = -rect.origin.y;
        _bottomBoundary = -((rect.origin.y + rect.size.height) - _fullScreenSize.y);
        // A world narrower (or lower) than the screen is centred on that axis.
        if (_rightBoundary < _leftBoundary)
            _rightBoundary = _leftBoundary = (_leftBoundary + _rightBoundary) / 2.0f;
        if (_topBoundary < _bottomBoundary)
            _topBoundary = _bottomBoundary = (_topBoundary + _bottomBoundary) / 2.0f;
        if (_topBoundary == _bottomBoundary && _leftBoundary == _rightBoundary)
            _boundaryFullyCovered = true;
    }
    return true;
}

Follow* Follow::clone() const
{
    return _followedNode ? Follow::create(_followedNode, _worldRect) : nullptr;
}

Follow* Follow::reverse() const
{
    return clone();
}

void Follow::step(float /*dt*/)
{
    if (!_target || !_followedNode)
        return;
    const Vec2 wanted = _halfScreenSize - _followedNode->getPosition();
    if (!_boundarySet) {
        _target->setPosition(wanted);
        return;
    }
    if (_boundaryFullyCovered)
        return;
    // fmin/fmax rather than comparisons, so that a NaN limit leaves the axis unclamped instead
    // of picking an arbitrary end.
    const float x = std::fmax(std::fmin(_leftBoundary, _rightBoundary),
                              std::fmin(wanted.x, std::fmax(_leftBoundary, _rightBoundary)));
    const float y = std::fmax(std::fmin(_topBoundary, _bottomBoundary),
                              std::fmin(wanted.y, std::fmax(_topBoundary, _bottomBoundary)));
    _target->setPosition(Vec2(x, y));
}

bool Follow::isDone() const
{
    return !_followedNode || !_followedNode->isRunning();
}

void Follow::stop()
{
    Action::stop();
}

} // namespace engine
