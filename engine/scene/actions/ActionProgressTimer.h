// Progress actions: they animate the percentage of a ProgressTimer, either from whatever it
// shows when the action starts (ProgressTo) or between two given percentages (ProgressFromTo,
// which the progress transitions use). A target that is not a ProgressTimer is left alone.
#pragma once

#include "scene/actions/Action.h"

namespace engine {

class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);

    ProgressTo() = default;

    bool initWithDuration(float duration, float percent);

    ProgressTo* clone() const override;
    // None: the start depends on the timer.
    ProgressTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo() = default;

    bool initWithDuration(float duration, float fromPercentage, float toPercentage);

    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace engine
