// engine::extension::ControlSaturationBrightnessPicker: a square in which a marker picks the
// saturation (high on the left) and the brightness (high at the top). Its pictures are placed on
// a target node the caller gives, which owns them.
#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/ControlUtils.h"

namespace engine {

class Sprite;

namespace extension {

class ControlSaturationBrightnessPicker : public Control {
public:
    // The square's lower-left corner at `pos` in the target's space.
    static ControlSaturationBrightnessPicker* create(Node* target, Vec2 pos);
    ~ControlSaturationBrightnessPicker() override;

    virtual float getSaturation() const { return _saturation; }
    virtual float getBrightness() const { return _brightness; }
    virtual Sprite* getBackground() const { return _background; }
    virtual Sprite* getOverlay() const { return _overlay; }
    virtual Sprite* getShadow() const { return _shadow; }
    virtual Sprite* getSlider() const { return _slider; }
    virtual Vec2 getStartPos() const { return _startPos; }

    // False when the sheet lacks one of the pictures.
    virtual bool initWithTargetAndPos(Node* target, Vec2 pos);
    // Tints the square with the hue at full saturation and brightness.
    virtual void updateBackgroundForHSV(HSV hsv);
    // Moves the marker to the saturation and brightness of `hsv`.
    virtual void updateSliderForHSV(HSV hsv);

    // Dims the marker while disabled.
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

protected:
    friend struct engine::Creation;
    // The colour picker makes its own pair and owns them.
    friend class ControlColourPicker;
    ControlSaturationBrightnessPicker() = default;

    // Puts the marker at the location, pulled onto the picture's circle, and reads the
    // saturation and brightness from it held to the box.
    void updateSliderPosition(Vec2 location);
    // Within the picture's circle: places the marker and sends VALUE_CHANGED.
    bool checkSliderPosition(Vec2 location);
    Vec2 pictureCentre() const;

    float _saturation = 0;
    float _brightness = 0;
    Sprite* _background = nullptr;
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    int _boxPos = 0;
    int _boxSize = 0;
};

} // namespace extension
} // namespace engine
