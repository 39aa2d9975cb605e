// ActionNode: the key frames of one widget in a UI-layout action, one list per frame kind, turned
// into one parallel engine action (a sequence of transitions per list) that runs on the widget.
// The first frame of each list only gives the starting state; its first transition starts when
// the node starts playing. The node can also put its widget at once into the state of any time
// of the action (updateToFrameByTime), without running anything.
#pragma once

#include <array>

#include <rapidjson/document.h>

#include "foundation/base/Ref.h"
#include "foundation/base/Vector.h"
#include "studio/actions/ActionFrame.h"

namespace engine {
class Node;
class Sequence;
class Spawn;
} // namespace engine

namespace studio {

class BinaryJsonLoader;
class BinaryJsonNode;

class ActionNode : public engine::Ref {
public:
    ActionNode();
    ~ActionNode() override;

    // Stores the seconds per frame index and rebuilds the parallel action.
    void setUnitTime(float unitTime);
    float getUnitTime() const { return _unitTime; }
    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    // The widget the frames act on (retained); nothing plays or moves without one.
    void setTarget(engine::Ref* target);
    engine::Ref* getTarget() const { return _target; }

    // Appends the frame (retained) to the list of its kind; null and unknown kinds are ignored.
    void addFrame(ActionFrame* frame);
    // The frames of one kind in the order they were added (empty for an unknown kind).
    const engine::Vector<ActionFrame*>& getFrames(int frameType) const;
    // The smallest index of the first frames and the largest of the last frames of the lists
    // that have frames; 0 when no list has any.
    int getFirstFrameIndex() const;
    int getLastFrameIndex() const;

    // Puts the target into its state at `time` seconds: on a frame's time that frame's state,
    // between two frames the earlier one's state moved on by the later one's transition, before
    // a list's first frame that frame's state. True when the last list that decided lay at or
    // after its first frame.
    virtual bool updateToFrameByTime(float time);
    // Runs the parallel action on the target node.
    virtual void play();
    virtual void stop();
    // Whether the run that play started is over (true when none is held).
    virtual bool isActionDone();
    virtual engine::Node* getTargetNode();
    // Builds the parallel action from the frame lists; null without a target or without any
    // transition. Drops the running sequence without stopping it.
    virtual engine::Spawn* rebuildAction();

    // Reads the action tag and the frames of one action node of a layout file's action list, and
    // takes the widget with that action tag under `root` as the target. From JSON the node stays
    // empty unless `root` is a widget, and move frames of widgets that are not layouts are
    // offset by their parent's anchor point in points.
    virtual void initWithDictionary(const rapidjson::Value& dic, engine::Ref* root);
    virtual void initWithBinary(BinaryJsonLoader* loader, BinaryJsonNode* node, engine::Ref* root);

protected:
    virtual void runOnTarget();
    virtual void attachToRoot(engine::Ref* root);
    // Moves the target at once to `progress` of `dest`'s transition (from `src` when given).
    virtual void applyFrame(float duration, float progress, ActionFrame* src, ActionFrame* dest);

    float _unitTime = 0.1f;
    int _actionTag = 0;
    engine::RefPtr<engine::Spawn> _action;
    engine::RefPtr<engine::Sequence> _runningSequence;
    engine::RefPtr<engine::Ref> _target;
    std::array<engine::Vector<ActionFrame*>, kKeyframeMax> _frames;
};

} // namespace studio
