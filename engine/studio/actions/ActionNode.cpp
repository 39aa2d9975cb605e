// studio::ActionNode: reading a widget's frames from JSON or the old binary tree, the parallel
// action built from its frame lists, and playing, stopping and jumping to a frame.
#include "studio/actions/ActionNode.h"

#include <algorithm>

#include <cstdlib>
#include <vector>

#include "foundation/base/Utils.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"
#include "widgets/Helper.h"
#include "widgets/Layout.h"
#include "widgets/Widget.h"

namespace studio {

// Holds one widget's key frames, in a separate list for each kind, and turns them into motion.
// Loading files the frames through addFrame() and then looks up the target widget by its action
// tag. rebuildAction() joins each list into a sequence and runs the sequences side by side in a
// Spawn, which play() starts on the target. Loading does not build that action: setUnitTime() or
// rebuildAction() must follow it, and again after frames are added. updateToFrameByTime() needs no
// built action and sets the node's state straight from the frames.
ActionNode::ActionNode() = default;

ActionNode::~ActionNode() = default;

void ActionNode::setUnitTime(float unitTime)
{
    _unitTime = unitTime;
    // The durations are fixed when the action is built, so a new unit time only takes effect
    // through a rebuild.
    rebuildAction();
}

void ActionNode::setTarget(engine::Ref* target)
{
    // rebuildAction() builds nothing without a target, so this has to come before it.
    _target = target;
}

void ActionNode::addFrame(ActionFrame* frame)
{
    // Null is accepted because the loaders pass on whatever newActionFrame() gave them. The type
    // becomes an index into _frames, hence the range check.
    if (!frame || frame->getFrameType() < 0 || frame->getFrameType() >= kKeyframeMax)
        return;
    // Appended as they come, without sorting. The first and last index, the transitions and the
    // search by time all take the list as ascending in frame index, so callers must add frames in
    // that order.
    _frames[static_cast<size_t>(frame->getFrameType())].pushBack(frame);
}

const engine::Vector<ActionFrame*>& ActionNode::getFrames(int frameType) const
{
    // A static empty list, so that the returned reference stays valid for a type out of range.
    static const engine::Vector<ActionFrame*> none;
    return frameType >= 0 && frameType < kKeyframeMax ? _frames[static_cast<size_t>(frameType)] : none;
}

int ActionNode::getFirstFrameIndex() const
{
    int first = 99999;
    bool any = false;
    for (const auto& list : _frames) {
        if (list.empty())
            continue;
        any = true;
        // Lists that start at frames 5 and 12 give 5. Only the front is looked at, which relies on
        // the ascending order.
        first = std::min(first, list.front()->getFrameIndex());
    }
    // Without any frame the answer is 0, not the starting value of the search.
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
        // Lists that end at frames 20 and 35 give 35.
        last = std::max(last, list.back()->getFrameIndex());
    }
    return any ? last : 0;
}

engine::Spawn* ActionNode::rebuildAction()
{
    // Leaves an action built earlier in place.
    if (!_target)
        return nullptr;
    engine::Vector<engine::FiniteTimeAction*> parts;
    for (const auto& list : _frames) {
        engine::Vector<engine::FiniteTimeAction*> transitions;
        // Starts at 1 because a transition belongs to the frame it ends in: n frames make n - 1
        // transitions. Frames 0, 10 and 30 with a unit time of 0.1 give durations of 1.0 and 2.0.
        for (size_t i = 1; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float duration =
                static_cast<float>(frame->getFrameIndex() - list.at(i - 1)->getFrameIndex()) * _unitTime;
            // No source frame is passed, so a rotation heads for its absolute angle here, unlike
            // in applyFrame().
            transitions.pushBack(frame->getAction(duration));
        }
        // A list of fewer than two frames has no transition, and the engine makes no sequence of
        // none: it only gives its first frame's state.
        if (!transitions.empty())
            parts.pushBack(engine::Sequence::create(transitions));
    }
    // From here until the next play(), stop() has nothing to stop and isActionDone() answers true.
    // A node that is playing should therefore be stopped before it is rebuilt.
    _runningSequence = nullptr;
    _action = nullptr;
    // With no transition in any list _action stays null, and play() then does nothing.
    if (!parts.empty())
        _action = engine::Spawn::create(parts);
    return _action;
}

void ActionNode::play()
{
    if (!_target || !_action)
        return;
    // Each play gets a new sequence around the built action; the nullptr ends the argument list.
    // _runningSequence refers to the latest one, which is what stop() and isActionDone() look at.
    engine::Sequence* sequence = engine::Sequence::create(_action, nullptr);
    _runningSequence = sequence;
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

bool ActionNode::isActionDone()
{
    // A node that was never played counts as done.
    return _runningSequence ? _runningSequence->isDone() : true;
}

engine::Node* ActionNode::getTargetNode()
{
    // The target is held as a plain Ref, so this gives null both for no target and for one that is
    // not a scene node; callers check for it.
    return dynamic_cast<engine::Node*>(_target.get());
}

bool ActionNode::updateToFrameByTime(float time)
{
    if (!_target)
        return false;
    bool result = false;
    for (const auto& list : _frames) {
        // Looks for the first frame at or after `time`. A list that ends before `time` has none
        // and leaves the node's state alone.
        for (size_t i = 0; i < list.size(); ++i) {
            ActionFrame* frame = list.at(i);
            const float frameTime = static_cast<float>(frame->getFrameIndex()) * _unitTime;
            if (frameTime == time) {
                // Progress 1 puts the node at the frame's value. The duration of 1 is merely a
                // length to build the action with; no time passes.
                applyFrame(1.0f, 1.0f, nullptr, frame);
                result = true;
                break;
            }
            if (frameTime > time) {
                if (i == 0) {
                    // Before the first frame there is nothing to blend from, so the node takes
                    // that frame's value.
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
                // With a unit time of 0.1, frames 10 and 30 and a time of 1.5, the duration is
                // 2.0, the elapsed part 0.5 and the progress 0.25; a linear move from x 0 to x 100
                // then shows x 25.
                const float progress = duration > 0.0f ? elapsed / duration : 1.0f;
                // The earlier frame is applied in full first, because the next action starts from
                // the node's current state and a rotation adds its difference to it. Without this
                // the result would depend on where the node happened to be.
                applyFrame(duration, 1.0f, nullptr, src);
                applyFrame(duration, progress, src, frame);
                result = true;
                break;
            }
        }
    }
    return result;
}

void ActionNode::applyFrame(float duration, float progress, ActionFrame* src, ActionFrame* dest)
{
    // A null source gives the action towards the absolute value; with a source, a rotation turns
    // by the difference.
    engine::ActionInterval* action = dest->getAction(duration, src);
    engine::Node* node = getTargetNode();
    if (!action || !node)
        return;
    // Starting the action by hand lets it take its start state from the node, and the single
    // update() sets the state at that progress, eased if the frame has an ease. It is never handed
    // to runAction(), so nothing goes on playing afterwards.
    action->startWithTarget(node);
    action->update(progress);
}

// ---- [Loading] ----------------------------------------------------------------------------------

namespace {

// Every frame of one entry of a frame list shares its index and easing.
template <class Frame>
Frame* newActionFrame(int frameIndex, int easingType, const std::vector<float>& parameters)
{
    // Autoreleased, so the frame lasts only if addFrame() puts it into a list.
    auto* frame = engine::createAutoreleased<Frame>();
    if (!frame)
        return nullptr;
    frame->setFrameIndex(frameIndex);
    frame->setEasingType(easingType);
    frame->setEasingParameter(parameters);
    return frame;
}

engine::Color3B colorOf(int r, int g, int b)
{
    // The casts keep the low 8 bits: 255 stays 255, and -1 also becomes 255.
    return engine::Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

float textToFloat(const char* text)
{
    return static_cast<float>(engine::utils::atof(text));
}

} // namespace

void ActionNode::initWithDictionary(const rapidjson::Value& dic, engine::Ref* root)
{
    // A root that is not a widget ends the loading before any frame is read.
    auto* rootWidget = dynamic_cast<engine::ui::Widget*>(root);
    if (!rootWidget)
        return;
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    // Has to come first, as the search on the next line uses the tag.
    setActionTag(json->getIntValue(dic, "ActionTag", 0));
    engine::ui::Widget* widget = engine::ui::Helper::seekActionWidgetByActionTag(rootWidget, _actionTag);
    // Marks a target that was found and is not a Layout; only its positions are shifted below.
    const bool offset = widget && !dynamic_cast<engine::ui::Layout*>(widget);

    const int entries = json->getArrayCount(dic, "actionframelist", 0);
    for (int i = 0; i < entries; ++i) {
        const rapidjson::Value& entry = json->getSubValueAt(dic, "actionframelist", i);
        const int frameIndex = json->getIntValue(entry, "frameid", 0);
        const int easingType = json->getIntValue(entry, "tweenType", 0);
        std::vector<float> parameters;
        const int parameterCount = json->getArrayCount(entry, "tweenParameter", 0);
        for (int j = 0; j < parameterCount; ++j)
            parameters.push_back(json->getFloatValueAt(entry, "tweenParameter", j, 0.0f));

        // One entry can make a frame of each kind, all with the same index and easing. Whether a
        // kind is present is decided by one key, here "positionx"; a missing "positiony" then
        // reads as 0.
        if (json->hasMember(entry, "positionx")) {
            engine::Vec2 position(json->getFloatValue(entry, "positionx", 0.0f),
                                  json->getFloatValue(entry, "positiony", 0.0f));
            // Moves the position by the parent's anchor point: with that anchor at (100, 50), a
            // stored (10, 20) becomes (110, 70).
            if (offset && widget->getParent())
                position += widget->getParent()->getAnchorPointInPoints();
            auto* frame = newActionFrame<ActionMoveFrame>(frameIndex, easingType, parameters);
            if (frame)
                frame->setPosition(position);
            addFrame(frame);
        }
        if (json->hasMember(entry, "scalex")) {
            auto* frame = newActionFrame<ActionScaleFrame>(frameIndex, easingType, parameters);
            if (frame) {
                frame->setScaleX(json->getFloatValue(entry, "scalex", 0.0f));
                frame->setScaleY(json->getFloatValue(entry, "scaley", 0.0f));
            }
            addFrame(frame);
        }
        if (json->hasMember(entry, "rotation")) {
            auto* frame = newActionFrame<ActionRotationFrame>(frameIndex, easingType, parameters);
            if (frame)
                frame->setRotation(json->getFloatValue(entry, "rotation", 0.0f));
            addFrame(frame);
        }
        if (json->hasMember(entry, "opacity")) {
            auto* frame = newActionFrame<ActionFadeFrame>(frameIndex, easingType, parameters);
            if (frame)
                frame->setOpacity(json->getIntValue(entry, "opacity", 0));
            addFrame(frame);
        }
        if (json->hasMember(entry, "colorr")) {
            auto* frame = newActionFrame<ActionTintFrame>(frameIndex, easingType, parameters);
            if (frame)
                frame->setColor(colorOf(json->getIntValue(entry, "colorr", 0),
                                        json->getIntValue(entry, "colorg", 0),
                                        json->getIntValue(entry, "colorb", 0)));
            addFrame(frame);
        }
    }
    // Frames are kept even if no widget has the tag; the target then stays as it was.
    attachToRoot(root);
}

void ActionNode::initWithBinary(BinaryJsonLoader* loader, BinaryJsonNode* node, engine::Ref* root)
{
    const BinaryJsonNode* frameList = nullptr;
    const int fields = node ? node->getChildCount(loader) : 0;
    const BinaryJsonNode* field = node ? node->getChildren(loader) : nullptr;
    // Runs through all fields, since the tag and the frame list may come in either order.
    for (int i = 0; i < fields; ++i) {
        const std::string name = field[i].getName(loader);
        if (name == "ActionTag")
            setActionTag(std::atoi(field[i].getValue(loader)));
        else if (name == "actionframelist")
            frameList = &field[i];
    }

    const int entries = frameList ? frameList->getChildCount(loader) : 0;
    const BinaryJsonNode* entry = frameList ? frameList->getChildren(loader) : nullptr;
    for (int i = 0; i < entries; ++i) {
        int frameIndex = 0;
        int easingType = 0;
        std::vector<float> parameters;
        float positionX = 0.0f;
        float scaleX = 0.0f;
        // Used if "colorr" comes before these keys or they are absent: colorOf() turns -1 into
        // 255.
        int green = -1;
        int blue = -1;
        const int keys = entry[i].getChildCount(loader);
        const BinaryJsonNode* key = entry[i].getChildren(loader);
        // Keys are handled in stored order, and a frame is made as soon as the last key of its
        // group arrives. "frameid", "tweenType" and "tweenParameter" must therefore precede the
        // values: frameid 10, positionx 5, positiony 8 gives a move to (5, 8) at frame 10.
        for (int k = 0; k < keys; ++k) {
            const std::string name = key[k].getName(loader);
            const char* value = key[k].getValue(loader);
            if (name == "frameid") {
                frameIndex = std::atoi(value);
            } else if (name == "tweenType") {
                easingType = std::atoi(value);
            } else if (name == "tweenParameter") {
                const BinaryJsonNode* values = key[k].getChildren(loader);
                for (int j = 0; j < key[k].getChildCount(loader); ++j)
                    parameters.push_back(textToFloat(values[j].getValue(loader)));
            } else if (name == "positionx") {
                // Only remembered here; "positiony" makes the frame, just as "scaley" does for
                // "scalex".
                positionX = textToFloat(value);
            } else if (name == "positiony") {
                auto* frame = newActionFrame<ActionMoveFrame>(frameIndex, easingType, parameters);
                if (frame)
                    frame->setPosition(engine::Vec2(positionX, textToFloat(value)));
                addFrame(frame);
            } else if (name == "scalex") {
                scaleX = textToFloat(value);
            } else if (name == "scaley") {
                auto* frame = newActionFrame<ActionScaleFrame>(frameIndex, easingType, parameters);
                if (frame) {
                    frame->setScaleX(scaleX);
                    frame->setScaleY(textToFloat(value));
                }
                addFrame(frame);
            } else if (name == "rotation") {
                auto* frame = newActionFrame<ActionRotationFrame>(frameIndex, easingType, parameters);
                if (frame)
                    frame->setRotation(textToFloat(value));
                addFrame(frame);
            } else if (name == "opacity") {
                auto* frame = newActionFrame<ActionFadeFrame>(frameIndex, easingType, parameters);
                if (frame)
                    frame->setOpacity(std::atoi(value));
                addFrame(frame);
            } else if (name == "colorb") {
                blue = std::atoi(value);
            } else if (name == "colorg") {
                green = std::atoi(value);
            } else if (name == "colorr") {
                // Red completes the colour, so blue and green are expected before it.
                auto* frame = newActionFrame<ActionTintFrame>(frameIndex, easingType, parameters);
                if (frame)
                    frame->setColor(colorOf(std::atoi(value), green, blue));
                addFrame(frame);
            }
        }
    }
    attachToRoot(root);
}

void ActionNode::attachToRoot(engine::Ref* root)
{
    auto* rootWidget = dynamic_cast<engine::ui::Widget*>(root);
    // The tag must have been read by now. If no widget carries it, the earlier target is kept.
    if (engine::ui::Widget* widget = engine::ui::Helper::seekActionWidgetByActionTag(rootWidget, _actionTag))
        setTarget(widget);
}

} // namespace studio
