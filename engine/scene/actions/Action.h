// The action protocol: an action changes one node (its target) over time and is stepped by the
// action manager once per frame. Action is the base of every action; FiniteTimeAction adds a
// duration; ActionInterval turns frame time into a progress value in [0, 1] handed to `update`;
// ActionInstant does its whole work in one step.
//
// Actions never retain their targets: the action manager keeps the node alive while it has
// actions. Main thread only.
#pragma once

#include <string>

#include "foundation/base/Clonable.h"
#include "foundation/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    ~Action() override;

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
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action();

    // Offers `progress` for `action` to a JavaScript engine, when one was installed as this
    // action was made. True when the script consumed it: the caller then skips
    // `action->update(progress)` for this step.
    bool notifyScriptUpdate(float progress, Action* action);

    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
    int _scriptType = 0;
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

    // A duration of exactly 0 is stored as FLT_EPSILON, so that progress is always defined.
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

} // namespace engine
