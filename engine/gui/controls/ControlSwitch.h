// engine::extension::ControlSwitch: an on/off switch. Its picture, ControlSwitchSprite, is one
// strip of an "on" half, a thumb and an "off" half, with optional labels, clipped by a mask image
// and slid sideways; a tap toggles it, a drag leaves it on the side the finger rose on, and every
// setting is sent as VALUE_CHANGED.
#pragma once

#include "gui/controls/Control.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionTween.h"

namespace engine {

class Label;
class Texture2D;

namespace extension {

class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    // The labels may be null.
    static ControlSwitchSprite* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                       Sprite* thumbSprite, Label* onLabel, Label* offLabel);
    ~ControlSwitchSprite() override;

    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                            Label* onLabel, Label* offLabel);
    // Places the strip, the labels and the stencil for the slider position.
    void needsLayout();

    // Whatever the key: the only tweened value is the slider position.
    void updateTweenAction(float value, const std::string& key) override;

    // Held between the off and the on position; every change lays the strip out.
    void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return _sliderXPosition; }

    virtual float getOnPosition() const { return _onPosition; }
    virtual void setOnPosition(float onPosition) { _onPosition = onPosition; }
    virtual float getOffPosition() const { return _offPosition; }
    virtual void setOffPosition(float offPosition) { _offPosition = offPosition; }
    virtual Texture2D* getMaskTexture() const { return _maskTexture; }
    virtual void setMaskTexture(Texture2D* texture);
    virtual Sprite* getOnSprite() const { return _onSprite; }
    virtual void setOnSprite(Sprite* sprite);
    virtual Sprite* getOffSprite() const { return _offSprite; }
    virtual void setOffSprite(Sprite* sprite);
    virtual Sprite* getThumbSprite() const { return _thumbSprite; }
    virtual void setThumbSprite(Sprite* sprite);
    virtual Label* getOnLabel() const { return _onLabel; }
    virtual void setOnLabel(Label* label);
    virtual Label* getOffLabel() const { return _offLabel; }
    virtual void setOffLabel(Label* label);

protected:
    friend struct engine::Creation;
    ControlSwitchSprite() = default;

    float _sliderXPosition = 0;
    float _onPosition = 0;
    float _offPosition = 0;
    RefPtr<Texture2D> _maskTexture;
    RefPtr<Sprite> _onSprite;
    RefPtr<Sprite> _offSprite;
    RefPtr<Sprite> _thumbSprite;
    RefPtr<Label> _onLabel;
    RefPtr<Label> _offLabel;
    RefPtr<Sprite> _clipperStencil;
};

class ControlSwitch : public Control {
public:
    // The mask, on, off and thumb sprites must be set; null when the switch cannot be made.
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                 Sprite* thumbSprite);
    static ControlSwitch* create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                 Label* onLabel, Label* offLabel);
    ~ControlSwitch() override;

    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite);
    bool initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                            Label* onLabel, Label* offLabel);

    void setOn(bool isOn);
    // Animated, the strip slides there in 0.2 s; the event is sent when the slide starts, also
    // when the flag did not change. Until init has made the strip (a switch made by new), nothing
    // changes and nothing is sent.
    void setOn(bool isOn, bool animated);
    bool isOn() const { return _on; }
    bool hasMoved() const { return _moved; }
    ControlSwitchSprite* getSwitchSprite() const { return _switchSprite; }

    // Keeps the state and the layout as they are: only the flag and the picture's opacity change.
    void setEnabled(bool enabled) override;

    // The touch in the switch's space, as it is.
    Vec2 locationFromTouch(Touch* touch);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    ControlSwitch() = default;
    void touchFinished(Touch* touch);

    RefPtr<ControlSwitchSprite> _switchSprite;
    float _initialTouchXPosition = 0;
    bool _moved = false;
    bool _on = false;
};

} // namespace extension
} // namespace engine
