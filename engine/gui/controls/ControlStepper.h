// engine::extension::ControlStepper: a minus/plus pair that steps a value by a fixed step, held
// to its range or wrapping round at the ends. A sign whose step is not possible is greyed out,
// and a half held down repeats its step.
#pragma once

#include "gui/controls/Control.h"

namespace engine {

class Label;
class Sprite;

namespace extension {

class ControlStepper : public Control {
public:
    enum class Part { MINUS, PLUS, NONE };

    // Both sprites must be set; null when the stepper cannot be made.
    static ControlStepper* create(Sprite* minusSprite, Sprite* plusSprite);
    ~ControlStepper() override;

    bool initWithMinusSpriteAndPlusSprite(Sprite* minusSprite, Sprite* plusSprite);

    // Until init has made the signs' sprites and labels (a stepper made by new), the wrapping,
    // the range, the value and updateLayoutUsingTouchLocation change nothing.
    // Wrapping, a step past one end lands on the other, and both signs stay dark.
    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    // Sends VALUE_CHANGED, also when the value did not change.
    virtual void setValue(double value);
    virtual double getValue() const { return _value; }
    virtual void setStepValue(double stepValue) { _stepValue = stepValue; }
    virtual void setValueWithSendingEvent(double value, bool send);
    // Whether the repeated steps of a held half are sent.
    virtual bool isContinuous() const { return _continuous; }

    virtual Sprite* getMinusSprite() const { return _minusSprite; }
    virtual void setMinusSprite(Sprite* sprite);
    virtual Sprite* getPlusSprite() const { return _plusSprite; }
    virtual void setPlusSprite(Sprite* sprite);
    virtual Label* getMinusLabel() const { return _minusLabel; }
    virtual void setMinusLabel(Label* label);
    virtual Label* getPlusLabel() const { return _plusLabel; }
    virtual void setPlusLabel(Label* label);

    // The repeat tick of a held half: the first four steps come 0.45 s apart, the later ones
    // 0.15 s apart.
    void update(float dt) override;
    void startAutorepeat();
    void stopAutorepeat();
    // Picks and tints the half under the location (in the stepper's space); a half whose step is
    // not possible is not picked.
    void updateLayoutUsingTouchLocation(Vec2 location);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    // Stops the repeat and the tint without the last step: a cancelled touch must not go on
    // stepping with no finger down.
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlStepper() = default;
    bool hasParts() const { return _minusSprite && _plusSprite && _minusLabel && _plusLabel; }

    double _value = 0;
    bool _continuous = false;
    bool _autorepeat = false;
    bool _wraps = false;
    double _minimumValue = 0;
    double _maximumValue = 0;
    double _stepValue = 0;
    bool _touchInsideFlag = false;
    Part _touchedPart = Part::NONE;
    int _autorepeatCount = 0;
    RefPtr<Sprite> _minusSprite;
    RefPtr<Sprite> _plusSprite;
    RefPtr<Label> _minusLabel;
    RefPtr<Label> _plusLabel;
};

} // namespace extension
} // namespace engine
