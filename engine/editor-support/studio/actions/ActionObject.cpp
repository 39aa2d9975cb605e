/*
 * Plays a group of action nodes as one animation, passing play, stop and seek calls on to them
 * while a scheduled update watches for the moment they are all done. play() rewinds the nodes,
 * starts them and registers simulationActionUpdate; that update runs the stored callback and then
 * either starts another round or unregisters itself. The scheduler is retained for the object's
 * whole life and may be null, so each use tests it first.
 */
#include "editor-support/studio/actions/ActionObject.h"

#include "foundation/base/FrameServices.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/actions/ActionInstant.h"

namespace studio {

ActionObject::ActionObject() : _scheduler(engine::FrameServices::getScheduler())
{
    if (_scheduler)
        _scheduler->retain();
}

ActionObject::~ActionObject()
{
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    _actionNodes.clear();
    if (_callback)
        _callback->release();
}

void ActionObject::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    for (ActionNode* node : _actionNodes)
        node->setUnitTime(_unitTime);
}

void ActionObject::addActionNode(ActionNode* node)
{
    if (!node)
        return;
    _actionNodes.pushBack(node);
    // A node added late takes over the unit time the others already have.
    node->setUnitTime(_unitTime);
}

void ActionObject::removeActionNode(ActionNode* node)
{
    if (!node)
        return;
    _actionNodes.eraseObject(node);
}

void ActionObject::play()
{
    // Stopping first drops an update still registered from an earlier play, so a restart does not
    // inherit it.
    stop();
    updateToFrameByTime(0.0f);
    for (ActionNode* node : _actionNodes)
        node->play();
    if (_scheduler)
        _scheduler->schedule(schedule_selector(ActionObject::simulationActionUpdate), this, 0.0f, false);
    _playing = true;
}

void ActionObject::play(engine::CallFunc* func)
{
    play();
    // stop() and play() leave _callback alone, so a later play() without an argument, or a looping
    // round, runs this one again.
    engine::retainAssign(_callback, func);
}

void ActionObject::pause()
{
    _pause = true;
    _playing = false;
}

void ActionObject::stop()
{
    for (ActionNode* node : _actionNodes)
        node->stop();
    _playing = false;
    if (_scheduler)
        _scheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
    _pause = false;
}

void ActionObject::updateToFrameByTime(float time)
{
    _currentTime = time;
    for (ActionNode* node : _actionNodes)
        node->updateToFrameByTime(time);
}

void ActionObject::simulationActionUpdate(float /*dt*/)
{
    // One unfinished node is enough to wait for the next update; with no nodes the action counts
    // as done at once.
    for (ActionNode* node : _actionNodes) {
        if (!node->isActionDone())
            return;
    }
    // The callback may release this object (a scene switch that drops the file's actions) or
    // replace itself (playing again with another callback): both stay alive until this returns.
    retain();
    if (engine::CallFunc* callback = _callback) {
        callback->retain();
        callback->execute();
        callback->release();
    }
    if (_loop) {
        play();
    } else {
        _playing = false;
        if (_scheduler)
            _scheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
    }
    release();
}

} // namespace studio
