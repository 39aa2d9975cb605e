// The instant actions: show, hide or toggle a node, remove it from its parent, flip a sprite,
// place a node, or call back into game code. Each does its whole work in one update and is
// done at once; inside a Sequence it may receive the progress 0 or 1, which it ignores.
#pragma once

#include <functional>

#include "foundation/math/Vec2.h"
#include "scene/actions/Action.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();

    Show() = default;

    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();

    Hide() = default;

    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    ToggleVisibility() = default;

    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;
};

// Removes the target from its parent; with `isNeedCleanUp` its actions and schedules go too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);

    RemoveSelf() = default;

    bool init(bool isNeedCleanUp);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    bool _isNeedCleanUp = true;
};

// Sets the horizontal flip of the target, which must be a Sprite.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool x);

    FlipX() = default;

    bool initWithFlipX(bool x);

    FlipX* clone() const override;
    FlipX* reverse() const override;
    void update(float time) override;

protected:
    bool _flipX = false;
};

// Sets the vertical flip of the target, which must be a Sprite.
class FlipY : public ActionInstant {
public:
    static FlipY* create(bool y);

    FlipY() = default;

    bool initWithFlipY(bool y);

    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float time) override;

protected:
    bool _flipY = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);

    Place() = default;

    bool initWithPosition(const Vec2& pos);

    Place* clone() const override;
    Place* reverse() const override;
    void update(float time) override;

protected:
    Vec2 _position;
};

// Member-function selectors a CallFunc can call on its selector target.
typedef void (Ref::*SEL_CallFunc)();
typedef void (Ref::*SEL_CallFuncN)(Node*);

// Calls a function (or a selector on a retained object). The call runs inside the action
// manager's step and may run, stop or remove actions, remove the node, or release this action.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    CallFunc() = default;

    bool initWithFunction(const std::function<void()>& func);
    // The object the selector is called on; retained.
    bool initWithTarget(Ref* target);

    // The selector on its target when one is set, else the function when one is set.
    virtual void execute();

    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;

protected:
    RefPtr<Ref> _selectorTarget;
    SEL_CallFunc _callFunc = nullptr;
    std::function<void()> _function;
};

// A CallFunc whose function receives the node the action runs on.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    CallFuncN() = default;

    bool initWithFunction(const std::function<void(Node*)>& func);

    void execute() override;

    CallFuncN* clone() const override;

protected:
    SEL_CallFuncN _callFuncN = nullptr;
    std::function<void(Node*)> _functionN;
};

} // namespace engine
