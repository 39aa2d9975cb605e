// engine::extension::ControlColourPicker: a hue ring and a saturation/brightness square on one
// panel. It keeps the colour as HSV and as its own node colour, and sends every change the inner
// pickers make as VALUE_CHANGED. Its pictures come from the sheet
// "extensions/CCControlColourPickerSpriteSheet.plist".
#pragma once

#include "gui/controls/Control.h"
#include "gui/controls/ControlUtils.h"

namespace engine {

class Sprite;

namespace extension {

class ControlHuePicker;
class ControlSaturationBrightnessPicker;

class ControlColourPicker : public Control {
public:
    static ControlColourPicker* create();
    ~ControlColourPicker() override;

    virtual ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    virtual void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    virtual ControlHuePicker* getHuePicker() const { return _huePicker; }
    virtual void setHuePicker(ControlHuePicker* picker);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);

    // False without the panel's picture or either inner picker.
    bool init() override;
    // Moves both markers to the colour without sending anything.
    void setColor(const Color3B& color) override;
    void setEnabled(bool enabled) override;
    // The inner pickers follow their own touches; the panel takes none.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

    void hueSliderValueChanged(Ref* sender, EventType controlEvent);
    void colourSliderValueChanged(Ref* sender, EventType controlEvent);

    const HSV& getHSV() const { return _hsv; }

protected:
    friend struct engine::Creation;
    ControlColourPicker() = default;

    void updateControlPicker();
    void updateHueAndControlPicker();

    HSV _hsv;
    RefPtr<ControlSaturationBrightnessPicker> _colourPicker;
    RefPtr<ControlHuePicker> _huePicker;
    RefPtr<Sprite> _background;
};

} // namespace extension
} // namespace engine
