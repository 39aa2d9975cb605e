// The action protocol: an action changes one node (its target) over time and is stepped by the
// action manager once per frame. Action is the base of every action; FiniteTimeAction adds a
// duration; ActionInterval turns frame time into a progress value in [0, 1] handed to `update`;
// ActionInstant does its whole work in one step. Speed and Follow are plain actions without a
// duration of their own: one plays an interval action at another pace, the other keeps a node
// in view.
//
// Actions never retain their targets: the action manager keeps the node alive while it has
// actions. An action that outlives its node (kept by a script, or by a composite kept elsewhere)
// is left pointing at nothing: its target and original target become null as the node goes.
// Main thread only.
#pragma once

#include <initializer_list>
#include <string>

#include "foundation/base/Clonable.h"
#include "foundation/base/Ref.h"
#include "foundation/base/ScriptSupport.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"

namespace engine {

class Action;
class Node;

// An action's entry in the list of a node it points at, as its target or as its original target;
// the node heads the list (`Node::_actionLinks`).
struct ActionNodeLink {
    Action* action = nullptr;
    ActionNodeLink* prev = nullptr;
    ActionNodeLink* next = nullptr;
};

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;
    // The most levels an action and the actions inside it may have (a sequence of n actions is n
    // levels deep). Starting, stepping, stopping, copying, reversing and releasing an action
    // descend once a level, so a deeper one would run out of native stack; a composite that
    // would be deeper is refused.
    static constexpr int MAX_NESTING_DEPTH = 1024;

    ~Action() override;
    // The nodes' lists name each action by its own links: a copy would be in none.
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // "<Action | Tag = N", without a closing bracket.
    virtual std::string description() const;
    // A new autoreleased copy of the configuration (never of the running state); null here.
    Action* clone() const override;
    // A new autoreleased action playing the opposite change, or null where there is none.
    virtual Action* reverse() const;
    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called once when the action completes or is stopped by its owner; clears the target.
    virtual void stop();
    virtual void step(float dt);
    // `time` is the normalised progress, 0 at the start and 1 at the end.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { pointAt(_target, _targetLink, target); }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget)
    {
        pointAt(_originalTarget, _originalTargetLink, originalTarget);
    }

    // Called by a node as it goes: every action pointing at it hears `targetGoing` and is left
    // with a null target and original target where they named the node.
    static void forgetNode(Node* node);
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }
    // 1 for an action that holds no other, else one more than its deepest inner action.
    int getNestingDepth() const { return _nestingDepth; }

protected:
    Action();

    // The node `node`, which this action points at, is going: what the action keeps about it goes
    // too (the target fields are cleared afterwards). Nothing here.
    virtual void targetGoing(Node* /*node*/) {}

    // The nesting rules of a composite about to hold `inner` (nulls skipped) in place of what it
    // holds: it does not hold itself, it stays within MAX_NESTING_DEPTH levels, and while another
    // composite holds it, it grows no deeper (so the depths of the composites above it stay true
    // and no cycle can form). Takes the new depth; a refusal is logged as `caller`'s and changes
    // nothing.
    bool takeNestingDepth(std::initializer_list<const Action*> inner, const char* caller);
    // Puts `action` in a composite's `slot` in place of what it held: held there and counted as
    // held (null empties the slot).
    template <class A> static void holdAction(RefPtr<A>& slot, A* action)
    {
        if (slot == action)
            return;
        if (action)
            ++static_cast<Action*>(action)->_holders;
        if (slot)
            --static_cast<Action*>(slot.get())->_holders;
        slot = action;
    }
    template <class A> static void dropAction(RefPtr<A>& slot) { holdAction(slot, static_cast<A*>(nullptr)); }

    // Offers `progress` for `action` to a JavaScript engine, when one was installed as this
    // action was made. True when the script consumed it: the caller then skips
    // `action->update(progress)` for this step.
    // Inline, as every step of every action asks: only the JavaScript kind goes further, and only
    // for an action a script object stands for (no other can have the script's update).
    bool notifyScriptUpdate(float progress, Action* action)
    {
        return _scriptType == kScriptTypeJavascript && action->hasScriptObject() &&
               sendScriptUpdate(progress, action);
    }
    bool sendScriptUpdate(float progress, Action* action);
    // `action->update(progress)` unless the script engine takes the value for this action.
    void updateWithScriptHook(Action* action, float progress)
    {
        if (!notifyScriptUpdate(progress, action))
            action->update(progress);
    }

    // Written only through setTarget and setOriginalTarget (startWithTarget and stop too), which
    // keep the nodes' lists of the actions pointing at them.
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    int _scriptType = 0;

private:
    // Points `field` at `node`, moving `link` from the old node's list to the new one's.
    void pointAt(Node*& field, ActionNodeLink& link, Node* node);

    ActionNodeLink _targetLink{this};
    ActionNodeLink _originalTargetLink{this};
    int _nestingDepth = 1;
    // How many composite slots hold this action.
    int _holders = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;

    float _duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return _elapsed; }
    // A plain interval action has no amplitude: setting it does nothing and it reads as 0.
    void setAmplitudeRate(float /*amplitude*/) {}
    float getAmplitudeRate() const { return 0.0f; }

    // A duration of 0 is stored as FLT_EPSILON, so that progress is always defined; so are a
    // negative and a NaN duration, which would otherwise end the action before it ever reached
    // its end (negative) or never end it (NaN).
    bool initWithDuration(float d);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
    // Whether the last step stopped at the bound of a step's work (ActionStepBound.h): the action
    // is not done until a later step has gone on from there.
    bool _held = false;
    bool _toldOfHeldStep = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override;
    void step(float dt) override;
    void update(float time) override;

    ActionInstant* clone() const override;
    ActionInstant* reverse() const override;

protected:
    ActionInstant() = default;
};

class ActionInterval;

// Plays an interval action `speed` times as fast: a factor of 2 halves its running time, 0
// stops it (it then never completes). Any factor is kept as given: what one step of a large
// factor runs is bounded by the repetitions of the repeats inside (ActionStepBound.h).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    Speed() = default;
    ~Speed() override;

    // False when `action` is null.
    bool initWithAction(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _innerAction; }
    void setInnerAction(ActionInterval* action);

    Speed* clone() const override;
    // Null when the inner action has no reverse.
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    float _speed = 0.0f;
    bool _toldOfHeldStep = false;
    RefPtr<ActionInterval> _innerAction;
};

// Moves its target (typically the layer holding the world) so that the followed node stays at
// the centre of the screen, within the limits of a world rectangle when one is given. Done once
// the followed node leaves the running scene.
class Follow : public Action {
public:
    // A zero rectangle means no limits.
    static Follow* create(Node* followedNode, const Rect& rect = Rect::ZERO);

    Follow() = default;

    // Retains the followed node; false when it is null. The limits are worked out from the
    // director's window size at this moment.
    bool initWithTarget(Node* followedNode, const Rect& rect = Rect::ZERO);

    bool isBoundarySet() const { return _boundarySet; }
    void setBoundarySet(bool value) { _boundarySet = value; }

    Follow* clone() const override;
    // Following has no opposite: a clone.
    Follow* reverse() const override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

protected:
    RefPtr<Node> _followedNode;
    bool _boundarySet = false;
    bool _boundaryFullyCovered = false;
    Vec2 _halfScreenSize;
    Vec2 _fullScreenSize;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    Rect _worldRect;
};

} // namespace engine
