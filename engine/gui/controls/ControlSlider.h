// engine::extension::ControlSlider: a horizontal slider. A background bar, a progress bar that
// shows as much of itself as the value fills, and a thumb that is swapped for a "selected" thumb
// while it is dragged; every change of the value is sent as VALUE_CHANGED.
#pragma once

#include "gui/controls/Control.h"

#include <string>

namespace engine {

class Sprite;

namespace extension {

class ControlSlider : public Control {
public:
    // The selected thumb is the thumb's picture tinted grey.
    static ControlSlider* create(const std::string& bgFile, const std::string& progressFile,
                                 const std::string& thumbFile);
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    static ControlSlider* create(const std::string& bgFile, const std::string& progressFile,
                                 const std::string& thumbFile, const std::string& selectedThumbSpriteFile);
    static ControlSlider* create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);
    ~ControlSlider() override;

    // The sprites must all be set.
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite);
    virtual bool initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                 Sprite* selectedThumbSprite);

    // Setting a bound also sets its allowed bound and keeps the maximum above the minimum.
    virtual void setMaximumValue(float maximumValue);
    // Clamped to the range; sent also when it did not change.
    virtual void setValue(float value);
    virtual void setMinimumValue(float minimumValue);
    virtual float getValue() const { return _value; }
    virtual float getMinimumValue() const { return _minimumValue; }
    virtual float getMaximumValue() const { return _maximumValue; }
    // The range a touch may pick from, narrower than the range or not.
    virtual float getMinimumAllowedValue() const { return _minimumAllowedValue; }
    virtual void setMinimumAllowedValue(float value) { _minimumAllowedValue = value; }
    virtual float getMaximumAllowedValue() const { return _maximumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { _maximumAllowedValue = value; }

    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Sprite* getSelectedThumbSprite() const { return _selectedThumbSprite; }
    virtual void setSelectedThumbSprite(Sprite* sprite);
    virtual Sprite* getProgressSprite() const { return _progressSprite; }
    virtual void setProgressSprite(Sprite* sprite);
    virtual Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Sprite* sprite);

    // Dims the thumb while disabled.
    void setEnabled(bool enabled) override;
    // The box widened by half a thumb on either side.
    bool isTouchInside(Touch* touch) override;
    void needsLayout() override;

    // The touch in the slider's space, x held to the background's width.
    Vec2 locationFromTouch(Touch* touch);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    friend struct engine::Creation;
    ControlSlider() = default;

    float valueForLocation(const Vec2& location) const;

    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 0;
    float _minimumAllowedValue = 0;
    float _maximumAllowedValue = 0;
    RefPtr<Sprite> _thumbSprite;
    RefPtr<Sprite> _selectedThumbSprite;
    RefPtr<Sprite> _progressSprite;
    RefPtr<Sprite> _backgroundSprite;
};

} // namespace extension
} // namespace engine
