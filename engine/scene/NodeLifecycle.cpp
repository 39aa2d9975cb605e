// A Node's lifecycle: entering and leaving the running scene, the transition callbacks and
// cleanup, each offered to the script engine first, and pause and resume.
#include "foundation/base/ScriptSupport.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/ComponentContainer.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

namespace engine {

namespace {
// The JavaScript kind is told first and may take the operation over, for a node a script object
// stands for (no other can have an override). The flag of a call from script that the event
// consumes is only set by a node's own native, called on that node's script object, so a node
// without one never has it to consume.
bool nodeScriptTakesOver(Node* node, int scriptType, int code)
{
    return scriptType == kScriptTypeJavascript && node->hasScriptObject() &&
           ScriptEngineManager::sendNodeEventToJS(node, code);
}

// A copy of a lifecycle callback is run, so that a callback that replaces itself does not
// destroy the function object it is running in.
void runNodeCallback(const std::function<void()>& callback)
{
    if (callback) {
        std::function<void()> copy(callback);
        copy();
    }
}
} // namespace

bool Node::scriptTakesOverNodeEvent(int code)
{
    return _scriptType == kScriptTypeJavascript && hasScriptObject() &&
           ScriptEngineManager::sendNodeEventToJSExtended(this, code);
}

// ---- [Lifecycle] --------------------------------------------------------------------------------

// Each call holds the node: a callback, a child or a script may let go of its last reference
// (cleanup stops the actions that may be all that keeps it), and the call goes on inside it.

bool Node::isRunning() const
{
    return _running;
}

void Node::onEnter()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnEnter))
        return;

    runNodeCallback(_onEnterCallback);
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->onEnter();

    _isTransitionFinished = false;
    walkNodesSafely(_children, [](Node* child) {
        child->onEnter();
        return false;
    });

    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnEnterTransitionDidFinish))
        return;

    runNodeCallback(_onEnterTransitionDidFinishCallback);
    _isTransitionFinished = true;
    walkNodesSafely(_children, [](Node* child) {
        child->onEnterTransitionDidFinish();
        return false;
    });
}

void Node::onExitTransitionDidStart()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnExitTransitionDidStart))
        return;

    runNodeCallback(_onExitTransitionDidStartCallback);
    walkNodesSafely(_children, [](Node* child) {
        child->onExitTransitionDidStart();
        return false;
    });
}

void Node::onExit()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnExit))
        return;

    runNodeCallback(_onExitCallback);
    if (_componentContainer && !_componentContainer->isEmpty())
        _componentContainer->onExit();

    pause();
    _running = false;
    walkNodesSafely(_children, [](Node* child) {
        child->onExit();
        return false;
    });
}

void Node::cleanup()
{
    const RefPtr<Node> hold = holdDuringCall(this);
    if (nodeScriptTakesOver(this, _scriptType, kNodeOnCleanup))
        return;

    stopAllActions();
    if (_scheduler)
        _scheduler->unscheduleAllForTarget(this);

    walkNodesSafely(_children, [](Node* child) {
        child->cleanup();
        return false;
    });
}

void Node::pause()
{
    if (_scheduler)
        _scheduler->pauseTarget(this);
    if (_actionManager)
        _actionManager->pauseTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->pauseEventListenersForTarget(this, false);
}

void Node::resume()
{
    if (_scheduler)
        _scheduler->resumeTarget(this);
    if (_actionManager)
        _actionManager->resumeTarget(this);
    if (_eventDispatcher)
        _eventDispatcher->resumeEventListenersForTarget(this, false);
}

} // namespace engine
