// ActionTween animates one named property of any node that implements ActionTweenDelegate
// (the scroll view's offsets, the switch control's positions): the delegate is called with the
// current value and the property's key on every update.
#pragma once

#include <string>

#include "scene/actions/Action.h"

namespace engine {

class ActionTweenDelegate {
public:
    virtual ~ActionTweenDelegate() = default;
    virtual void updateTweenAction(float value, const std::string& key) = 0;
};

class ActionTween : public ActionInterval {
public:
    static ActionTween* create(float duration, const std::string& key, float from, float to);

    ActionTween() = default;

    bool initWithDuration(float duration, const std::string& key, float from, float to);

    ActionTween* clone() const override;
    // The same key from `to` back to `from`.
    ActionTween* reverse() const override;
    void startWithTarget(Node* target) override;
    // A target that is not an ActionTweenDelegate is left alone.
    void update(float dt) override;

protected:
    std::string _key;
    float _from = 0.0f;
    float _to = 0.0f;
    float _delta = 0.0f;
};

} // namespace engine
