// studio::ActionObject: reading an action from JSON or the old binary tree, playing and stopping
// its nodes, and the scheduled check that ends or loops the run.
#include "studio/actions/ActionObject.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Utils.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/actions/ActionInstant.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"

namespace studio {

// Plays a set of action nodes as one run and finds its end by polling. Loading reads the unit time
// first, then each node's frames, and derives the total time from the longest node. Starting a run
// stops the previous one, puts the widgets at time 0, starts the nodes and registers a check with
// the scheduler; that check waits for the slowest node, calls the callback, then loops or
// unregisters itself. The scheduler is held by reference, so it can still be reached when the
// object is destroyed.
ActionObject::ActionObject() : _scheduler(engine::FrameServices::getScheduler()) {}

ActionObject::~ActionObject()
{
    // The scheduler holds callbacks aimed at this object, so they are withdrawn before its members
    // go away.
    if (_scheduler) {
        _scheduler->unscheduleAllForTarget(this);
        _scheduler.reset();
    }
    _actionNodes.clear();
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
    // The node rebuilds its parallel action here, with this object's timing in place of its own.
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
    // Stopping first also unregisters the check of an earlier run, so playing twice starts afresh.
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
    // Set after play, which leaves the held callback alone; the check cannot fire before this
    // because it runs from the scheduler. A null func clears the callback, while the plain play
    // keeps the last one, and looping relies on that.
    _callback = func;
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
    // One unfinished node postpones the end to a later frame. Without nodes the run is over at the
    // first check.
    for (ActionNode* node : _actionNodes) {
        if (!node->isActionDone())
            return;
    }
    // The callback may release this object (a scene switch that drops the file's actions) or
    // replace itself (playing again with another callback): both stay alive until this returns.
    engine::RefPtr<ActionObject> keep = this;
    if (engine::RefPtr<engine::CallFunc> callback = _callback)
        callback->execute();
    // Read after the callback, so a callback that changes the loop setting decides what happens
    // now.
    if (_loop) {
        play();
    } else {
        _playing = false;
        if (_scheduler)
            _scheduler->unschedule(schedule_selector(ActionObject::simulationActionUpdate), this);
    }
}

// ---- [Loading] ----------------------------------------------------------------------------------

void ActionObject::initWithDictionary(const rapidjson::Value& dic, engine::Ref* root)
{
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    setName(json->getStringValue(dic, "name", nullptr));
    setLoop(json->getBoolValue(dic, "loop", false));
    setUnitTime(json->getFloatValue(dic, "unittime", 0.0f));
    int longest = 0;
    const int count = json->getArrayCount(dic, "actionnodelist", 0);
    for (int i = 0; i < count; ++i) {
        auto* node = engine::createAutoreleased<ActionNode>();
        if (!node)
            break;
        node->initWithDictionary(json->getSubValueAt(dic, "actionnodelist", i), root);
        // Set once the frames are read, because this rebuilds the node's action from them.
        node->setUnitTime(getUnitTime());
        _actionNodes.pushBack(node);
        // A span, not an end index: frames from 5 to 25 count 20, which at 0.1 seconds per index
        // gives 2 seconds.
        longest = std::max(longest, node->getLastFrameIndex() - node->getFirstFrameIndex());
    }
    _totalTime = static_cast<float>(longest) * _unitTime;
}

void ActionObject::initWithBinary(BinaryJsonLoader* loader, BinaryJsonNode* node, engine::Ref* root)
{
    // The fields may come in any order, so the node list is only remembered here and read after
    // the loop, when the unit time is known.
    BinaryJsonNode* nodeList = nullptr;
    const int fields = node ? node->getChildCount(loader) : 0;
    BinaryJsonNode* field = node ? node->getChildren(loader) : nullptr;
    for (int i = 0; i < fields; ++i) {
        const std::string name = field[i].getName(loader);
        const char* value = field[i].getValue(loader);
        if (name == "name")
            setName(value);
        else if (name == "loop")
            setLoop(std::atoi(value) == 1);
        else if (name == "unittime")
            setUnitTime(static_cast<float>(engine::utils::atof(value)));
        else if (name == "actionnodelist")
            nodeList = &field[i];
    }
    if (!nodeList)
        return;
    int longest = 0;
    const int count = nodeList->getChildCount(loader);
    BinaryJsonNode* entries = nodeList->getChildren(loader);
    for (int i = 0; i < count; ++i) {
        auto* actionNode = engine::createAutoreleased<ActionNode>();
        if (!actionNode)
            break;
        actionNode->initWithBinary(loader, &entries[i], root);
        actionNode->setUnitTime(getUnitTime());
        _actionNodes.pushBack(actionNode);
        longest = std::max(longest, actionNode->getLastFrameIndex() - actionNode->getFirstFrameIndex());
    }
    _totalTime = static_cast<float>(longest) * _unitTime;
}

} // namespace studio
