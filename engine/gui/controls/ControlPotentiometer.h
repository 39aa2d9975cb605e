// engine::extension::ControlPotentiometer: a rotary knob. A track picture, a radial progress
// timer that shows the value and a thumb turned with it; dragging round the centre turns the
// value, one whole turn for the whole range.
#pragma once

#include "gui/controls/Control.h"

#include <string>

namespace engine {

class ProgressTimer;
class Sprite;

namespace extension {

class ControlPotentiometer : public Control {
public:
    // Null when the knob cannot be made.
    static ControlPotentiometer* create(const std::string& backgroundFile, const std::string& progressFile,
                                        const std::string& thumbFile);
    ~ControlPotentiometer() override;

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* trackSprite, ProgressTimer* progressTimer,
                                                       Sprite* thumbSprite);

    // Until init has made the progress timer and the thumb (a knob made by new), the value, the
    // range and potentiometerBegan, potentiometerMoved and potentiometerEnded change nothing.
    // Clamped to the range; sent also when it did not change.
    void setValue(float value);
    float getValue() const { return _value; }
    // A new bound moves the value to the other bound, keeping the maximum above the minimum.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() const { return _minimumValue; }
    void setMaximumValue(float maximumValue);
    float getMaximumValue() const { return _maximumValue; }

    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual ProgressTimer* getProgressTimer() const { return _progressTimer; }
    virtual void setProgressTimer(ProgressTimer* timer);
    virtual Vec2 getPreviousLocation() const { return _previousLocation; }
    virtual void setPreviousLocation(Vec2 location) { _previousLocation = location; }

    // Dims the thumb while disabled.
    void setEnabled(bool enabled) override;
    // Within the circle of the smaller half side round the progress timer.
    bool isTouchInside(Touch* touch) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

    void potentiometerBegan(Vec2 location);
    void potentiometerMoved(Vec2 location);
    void potentiometerEnded(Vec2 location);

    float distanceBetweenPointAndPoint(Vec2 point1, Vec2 point2);
    // The turn from line B to line A in degrees, clockwise from the y axis counting positive.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(Vec2 beginLineA, Vec2 endLineA,
                                                                             Vec2 beginLineB, Vec2 endLineB);

protected:
    ControlPotentiometer() = default;
    bool hasParts() const { return _progressTimer && _thumbSprite; }

    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    RefPtr<Sprite> _thumbSprite;
    RefPtr<ProgressTimer> _progressTimer;
    Vec2 _previousLocation;
};

} // namespace extension
} // namespace engine
