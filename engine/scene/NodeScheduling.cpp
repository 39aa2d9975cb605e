// What runs on a Node: the managers it is given (event dispatcher, action manager, scheduler),
// its timers and per-frame update, its actions, and its components, which that update drives.
// A call that lets go of what the node was given (an action, a timer, a component, a listener) holds
// the node until it returns: what it lets go of may hold the node's last reference.
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

namespace engine {

// ---- [Managers] ---------------------------------------------------------------------------------

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    // Setting the same dispatcher again must not drop the node's listeners, which the removal
    // below would do.
    if (dispatcher == _eventDispatcher)
        return;
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_eventDispatcher)
        _eventDispatcher->removeEventListenersForTarget(this, false);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    // Returning early keeps the running actions alive when the manager does not change.
    if (actionManager == _actionManager)
        return;
    // The old manager's actions may hold the last references to this node.
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    const RefPtr<Node> hold = holdDuringCall(this);
    // Timers are dropped from the old scheduler, not carried over to the new one; whoever swaps
    // schedulers has to schedule them again.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
    _scheduler = scheduler;
}

// ---- [Timers] -----------------------------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The last argument starts the update paused while the node is not running; resume, called
    // from onEnter, sets it going. Without a scheduler the request is dropped, not remembered.
    if (_scheduler)
        _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_scheduler)
        _scheduler->unscheduleUpdate(this);
    // Done even without a scheduler. Zero means no handler: clearing it stops update from sending
    // the script event and keeps a second call from removing the same handler twice.
    if (_updateScriptHandler) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine)
            engine->removeScriptHandler(_updateScriptHandler);
        _updateScriptHandler = 0;
    }
}

void Node::schedule(SEL_SCHEDULE selector)
{
    // The shorter overloads end in the four-argument one, which holds the checks for a null
    // selector and a missing scheduler.
    schedule(selector, 0.0f, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, kRepeatForever, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    // As with the per-frame update, a timer set on a node that is not running starts paused.
    if (selector && _scheduler)
        _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (selector && _scheduler)
        _scheduler->unschedule(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    // This leaves _updateScriptHandler as it is; unscheduleUpdate is what lets go of it.
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const
{
    // The cast is needed because this method is const while the scheduler takes a non-const
    // target; a node without a scheduler reports false.
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::update(float delta)
{
    // The script handler hears of the frame first, then the components, both with the same delta.
    if (_updateScriptHandler) {
        ScriptEngineProtocol* engine = ScriptEngineManager::getInstance()->getScriptEngine();
        if (engine) {
            // The data and the event live on the stack, so they are valid only until sendEvent
            // returns.
            SchedulerScriptData data(_updateScriptHandler, delta);
            ScriptEvent event(kScheduleEvent, &data);
            engine->sendEvent(&event);
        }
    }
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->visit(delta);
}

// ---- [Actions] ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    // An action given to a node that is not running is added paused and waits for resume.
    if (action && _actionManager)
        _actionManager->addAction(action, this, !_running);
    // The argument comes back in every case, also when it is null or there is no manager, so the
    // result does not tell whether the action was started.
    return action;
}

void Node::stopAllActions()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_actionManager)
        _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    // The request names the action alone, whereas the calls by tag and by flags also pass this
    // node to limit what they remove.
    if (_actionManager)
        _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_actionManager)
        _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_actionManager)
        _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags)
{
    // An empty mask selects nothing, so the manager is not asked.
    if (flags == 0)
        return;
    const RefPtr<Node> hold = holdDuringCall(this);
    if (_actionManager)
        _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag)
{
    return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr;
}

ssize_t Node::getNumberOfRunningActions() const
{
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- [Components] -------------------------------------------------------------------------------

bool Node::addComponent(Component* component)
{
    // The container is created with the first component, so the other methods here must expect it
    // to be null.
    if (!_componentContainer) {
        _componentContainer.reset(new (std::nothrow) ComponentContainer(this));
        if (!_componentContainer)
            return false;
    }
    // The components are updated from the node's own per-frame update.
    scheduleUpdate();
    // The result tells whether the container took the component; the update has been scheduled by
    // then either way.
    return _componentContainer->add(component);
}

Component* Node::getComponent(const std::string& name)
{
    return _componentContainer ? _componentContainer->get(name) : nullptr;
}

bool Node::removeComponent(const std::string& name)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    // Without a container there is nothing to remove, and the answer is false.
    return _componentContainer ? _componentContainer->remove(name) : false;
}

bool Node::removeComponent(Component* component)
{
    const RefPtr<Node> hold = holdDuringCall(this);
    return _componentContainer ? _componentContainer->remove(component) : false;
}

void Node::removeAllComponents()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    // The per-frame update stays scheduled; update skips the container while it is empty.
    if (_componentContainer)
        _componentContainer->removeAll();
}

void Node::setPhysicsBody(Component* physicsBody)
{
    if (_physicsBody) {
        Component* old = _physicsBody;
        // Cleared before the removal, so that code reached from removeComponent no longer finds
        // the outgoing body in the member.
        _physicsBody = nullptr;
        removeComponent(old);
    }
    // The body is recorded only once the container has accepted it. Passing null just detaches the
    // old body, and a refused one leaves the member null.
    if (physicsBody && addComponent(physicsBody))
        _physicsBody = physicsBody;
}

} // namespace engine
