// engine::extension::ControlHuePicker: a ring on which a marker picks the hue. Its pictures are
// placed on a target node the caller gives, not under the picker.
#pragma once

#include "gui/controls/Control.h"

namespace engine {

class Sprite;

namespace extension {

class ControlHuePicker : public Control {
public:
    // The ring's lower-left corner at `pos` in the target's space.
    static ControlHuePicker* create(Node* target, Vec2 pos);
    ~ControlHuePicker() override;

    // False when the sheet lacks the ring or the marker.
    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);

    virtual float getHue() const { return _hue; }
    // Degrees.
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() const { return _huePercentage; }
    // 0 to 1 for the whole turn; moves the marker round the ring.
    virtual void setHuePercentage(float hueValueInPercent);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);
    virtual Sprite* getSlider() const { return _slider; }
    virtual void setSlider(Sprite* sprite);
    virtual Vec2 getStartPos() const { return _startPos; }

    // Dims the marker while disabled.
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

protected:
    friend struct engine::Creation;
    // The colour picker makes its own pair and owns them.
    friend class ControlColourPicker;
    ControlHuePicker() = default;

    // On the ring: sets the hue from the location and sends VALUE_CHANGED.
    bool checkSliderPosition(Vec2 location);
    Vec2 ringCentre() const;

    float _hue = 0;
    float _huePercentage = 0;
    RefPtr<Sprite> _background;
    RefPtr<Sprite> _slider;
    Vec2 _startPos;
};

} // namespace extension
} // namespace engine
