/*
 * Turns keyframes, kept in one list per frame type, into a single engine action for a target, and
 * can also pose the target at a given time. rebuildAction chains each list into a Sequence and
 * joins these in a Spawn, which play() wraps and runs. Adding a frame or setting a target does not
 * rebuild, so call rebuildAction before play(); setUnitTime does it itself. updateToFrameByTime
 * works from the frames directly and needs no built action.
 */
#include "editor-support/studio/actions/ActionNode.h"

#include <algorithm>

#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"

namespace studio {

ActionNode::ActionNode() = default;

ActionNode::~ActionNode()
{
    if (_runningSequence)
        _runningSequence->release();
    if (_action)
        _action->release();
    if (_target)
        _target->release();
}

void ActionNode::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    rebuildAction();
}

void ActionNode::setTarget(engine::Ref* target)
{
    engine::retainAssign(_target, target);
}

// Drops null frames and types outside 0 to kKeyframeMax - 1 without a word. Frames are appended
// unsorted, so callers add them by rising frame index.
void ActionNode::addFrame(ActionFrame* frame)
{
    if (!frame || frame->getFrameType() < 0 || frame->getFrameType() >= kKeyframeMax)
        return;
    _frames[static_cast<size_t>(frame->getFrameType())].pushBack(frame);
}

const engine::Vector<ActionFrame*>& ActionNode::getFrames(int frameType) const
{
    // Gives an unknown type an empty list that outlives the call, as the result is a reference.
    static const engine::Vector<ActionFrame*> none;
    return frameType >= 0 && frameType < kKeyframeMax ? _frames[static_cast<size_t>(frameType)] : none;
}

// Looks only at the front of each list, which is the lowest index when frames were added in order:
// lists starting at 5 and 12 give 5. No frames give 0.
int ActionNode::getFirstFrameIndex() const
{
    int first = 99999;
    bool any = false;
    for (const auto& list : _frames) {
        if (list.empty())
            continue;
        any = true;
        first = std::min(first, list.front()->getFrameIndex());
    }
    return any ? first : 0;
}

int ActionNode::getLastFrameIndex() const
{
    int last = -1;
    bool any = false;
    for (const auto& list : _frames) {
        if (list.empty())
            continue;
        any = true;
        last = std::max(last, list.back()->getFrameIndex());
    }
    return any ? last : 0;
}

engine::Spawn* ActionNode::rebuildAction()
{
    if (!_target)
        return nullptr;
    engine::Vector<engine::FiniteTimeAction*> parts;
    for (const auto& list : _frames) {
        engine::Vector<engine::FiniteTimeAction*> transitions;
        for (size_t i = 1; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            // The later frame supplies the move towards itself, lasting the gap: indexes 10 and 25
            // with a unit time of 0.1 give 1.5.
            const float duration =
                static_cast<float>(frame->getFrameIndex() - list.at(i - 1)->getFrameIndex()) * _unitTime;
            transitions.pushBack(frame->getAction(duration));
        }
        // A list of fewer than two frames has no transition, and the engine makes no sequence of
        // none: it only gives its first frame's state.
        if (!transitions.empty())
            parts.pushBack(engine::Sequence::create(transitions));
    }
    // Once this reference is dropped, stop() can no longer reach the sequence and isActionDone()
    // reports true.
    if (_runningSequence) {
        _runningSequence->release();
        _runningSequence = nullptr;
    }
    if (_action) {
        _action->release();
        _action = nullptr;
    }
    _action = parts.empty() ? nullptr : engine::Spawn::create(parts);
    if (_action)
        _action->retain();
    return _action;
}

void ActionNode::play()
{
    if (!_target || !_action)
        return;
    engine::Sequence* sequence = engine::Sequence::create(_action, nullptr);
    engine::retainAssign(_runningSequence, sequence);
    runOnTarget();
}

void ActionNode::runOnTarget()
{
    engine::Node* node = getTargetNode();
    if (node && _runningSequence)
        node->runAction(_runningSequence);
}

void ActionNode::stop()
{
    engine::Node* node = getTargetNode();
    if (node && _runningSequence)
        node->stopAction(_runningSequence);
}

// With nothing started, the answer is true.
bool ActionNode::isActionDone()
{
    return _runningSequence ? _runningSequence->isDone() : true;
}

engine::Node* ActionNode::getTargetNode()
{
    // The target is stored as a Ref; one that is not a Node gives null, and running, stopping and
    // posing then do nothing.
    return dynamic_cast<engine::Node*>(_target);
}

bool ActionNode::updateToFrameByTime(float time)
{
    if (!_target)
        return false;
    bool result = false;
    for (const auto& list : _frames) {
        for (size_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float frameTime = static_cast<float>(frame->getFrameIndex()) * _unitTime;
            if (frameTime == time) {
                applyFrame(1.0f, 1.0f, nullptr, frame);
                result = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    applyFrame(1.0f, 1.0f, nullptr, frame);
                    result = false;
                    break;
                }
                ActionFrame* src = list.at(i - 1);
                const float duration =
                    static_cast<float>(frame->getFrameIndex() - src->getFrameIndex()) * _unitTime;
                // Frames out of order (or a negative unit time) can leave no time between the two:
                // the later frame then counts as reached.
                const float elapsed = time - static_cast<float>(src->getFrameIndex()) * _unitTime;
                const float progress = duration > 0.0f ? elapsed / duration : 1.0f;
                // The earlier frame is applied in full first, so that an action which starts from
                // the node's present state starts from that frame.
                applyFrame(duration, 1.0f, nullptr, src);
                applyFrame(duration, progress, src, frame);
                result = true;
                break;
            }
        }
    }
    return result;
}

// Drives the action by hand, without running it on the node: it is started and moved straight to
// the given progress, where 1 is its end state.
void ActionNode::applyFrame(float duration, float progress, ActionFrame* src, ActionFrame* dest)
{
    engine::ActionInterval* action = dest->getAction(duration, src);
    engine::Node* node = getTargetNode();
    if (!action || !node)
        return;
    action->startWithTarget(node);
    action->update(progress);
}

} // namespace studio
