// engine::extension::ControlSwitchSprite (the clipped strip and its slide) and
// engine::extension::ControlSwitch (its state and touches).
//
// Sections: [Switch sprite] [Switch]
#include "gui/controls/ControlSwitch.h"

#include "foundation/events/Touch.h"
#include "gui/controls/ControlUtils.h"
#include "renderer/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/Label.h"

#include <algorithm>
#include <new>

namespace engine {
namespace extension {

namespace {

// The key the slide tweens; the sprite takes any key as its slider position.
const char* const kSliderXPositionKey = "sliderXPosition";

} // namespace

// ---- [Switch sprite] ----------------------------------------------------------------------------

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                                 Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    // The captured references are used while this call runs, to pass the parts on to init.
    return createInitialised<ControlSwitchSprite>([&](ControlSwitchSprite* sprite) {
        return sprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    });
}

// Texture2D and Label are forward-declared in the header and complete here, where the RefPtr
// members release them.
ControlSwitchSprite::~ControlSwitchSprite() = default;

bool ControlSwitchSprite::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                             Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite ||
        !Sprite::initWithTexture(maskSprite->getTexture()))
        return false;

    _onPosition = 0;
    // At the off position the thumb's left edge meets the strip's window at x = 0. With an "on"
    // half 100 wide and a thumb 40 wide the position is 20 - 100 = -80, which puts the thumb's
    // centre at 100 - 80 = 20, half its width.
    _offPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    _sliderXPosition = _onPosition;

    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);

    ClippingNode* clipper = ClippingNode::create();
    // The stencil is a sprite of its own with the mask's texture; the mask sprite passed in is not
    // kept or added to the tree.
    _clipperStencil = Sprite::createWithTexture(maskSprite->getTexture());
    // Parts of the mask with an alpha of 0.1 or less cut the strip away, so the mask's transparent
    // area shapes the switch.
    clipper->setAlphaThreshold(0.1f);
    clipper->setStencil(_clipperStencil);

    clipper->addChild(onSprite);
    clipper->addChild(offSprite);
    if (onLabel)
        clipper->addChild(onLabel);
    if (offLabel)
        clipper->addChild(offLabel);
    // Added after both halves and the labels, the thumb is drawn on top of them.
    clipper->addChild(thumbSprite);
    addChild(clipper);

    // The mask texture, the stencil and the three strip sprites must be set before needsLayout,
    // which reads them without a test; the labels alone may be missing.
    setMaskTexture(maskSprite->getTexture());
    setContentSize(_maskTexture->getContentSize());

    needsLayout();
    return true;
}

void ControlSwitchSprite::needsLayout()
{
    const Size on = _onSprite->getContentSize();
    const Size off = _offSprite->getContentSize();
    const Size thumb = _thumbSprite->getContentSize();
    const Size mask = _maskTexture->getContentSize();
    const float s = _sliderXPosition;

    // The halves and the thumb share the offset s and so move as one. With halves 100 wide, the
    // centres are 50, 150 and 100 for "on", "off" and thumb when s is 0, and -30, 70 and 20 when s
    // is -80.
    _onSprite->setPosition(Vec2(on.width / 2 + s, on.height / 2));
    _offSprite->setPosition(Vec2(on.width + off.width / 2 + s, off.height / 2));
    _thumbSprite->setPosition(Vec2(on.width + s, mask.height / 2));
    // The stencil takes no offset: the window stays still while the strip slides behind it.
    _clipperStencil->setPosition(Vec2(mask.width / 2, mask.height / 2));
    if (_onLabel) {
        _onLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Each label sits a sixth of the thumb's width off its half's centre, away from the thumb,
        // which covers the inner end of both halves.
        _onLabel->setPosition(Vec2(_onSprite->getPositionX() - thumb.width / 6, on.height / 2));
    }
    if (_offLabel) {
        _offLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
        _offLabel->setPosition(Vec2(_offSprite->getPositionX() + thumb.width / 6, off.height / 2));
    }
    setFlippedY(true);
}

void ControlSwitchSprite::updateTweenAction(float value, const std::string&)
{
    // Going through the setter clamps each tween step and lays the strip out again, so the slide
    // becomes visible.
    setSliderXPosition(value);
}

void ControlSwitchSprite::setSliderXPosition(float sliderXPosition)
{
    // The off position is the lower bound and must not exceed the on position. Between -80 and 0,
    // a drag to -100 stops at -80 and one to 15 stops at 0.
    _sliderXPosition = std::max(_offPosition, std::min(sliderXPosition, _onPosition));
    needsLayout();
}

void ControlSwitchSprite::setMaskTexture(Texture2D* texture)
{
    _maskTexture = texture;
}

void ControlSwitchSprite::setOnSprite(Sprite* sprite)
{
    _onSprite = sprite;
}

void ControlSwitchSprite::setOffSprite(Sprite* sprite)
{
    _offSprite = sprite;
}

void ControlSwitchSprite::setThumbSprite(Sprite* sprite)
{
    _thumbSprite = sprite;
}

void ControlSwitchSprite::setOnLabel(Label* label)
{
    _onLabel = label;
}

void ControlSwitchSprite::setOffLabel(Label* label)
{
    _offLabel = label;
}

// ---- [Switch] -----------------------------------------------------------------------------------

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                     Sprite* thumbSprite)
{
    auto* control = new (std::nothrow) ControlSwitch();
    return autoreleaseOrDelete(
        control, control && control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite));
}

ControlSwitch* ControlSwitch::create(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                     Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    auto* control = new (std::nothrow) ControlSwitch();
    return autoreleaseOrDelete(control,
                               control && control->initWithMaskSprite(maskSprite, onSprite, offSprite,
                                                                      thumbSprite, onLabel, offLabel));
}

ControlSwitch::~ControlSwitch() = default;

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                       Sprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool ControlSwitch::initWithMaskSprite(Sprite* maskSprite, Sprite* onSprite, Sprite* offSprite,
                                       Sprite* thumbSprite, Label* onLabel, Label* offLabel)
{
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !Control::init())
        return false;
    // This matches the strip, which starts at its on position. Setting the flag directly sends no
    // event while the switch is being made.
    _on = true;

    _switchSprite =
        ControlSwitchSprite::create(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel);
    // The strip can fail by itself, for instance when its texture init does; the switch then fails
    // too, so a successful init leaves _switchSprite set for the touch handlers.
    if (!_switchSprite)
        return false;
    const Size size = _switchSprite->getContentSize();
    // The switch takes the strip's size, which is the mask's, and centres the strip in it, so the
    // touch box matches the picture.
    _switchSprite->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(_switchSprite);

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    return true;
}

void ControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void ControlSwitch::setOn(bool isOn, bool animated)
{
    if (!_switchSprite)
        return;
    _on = isOn;
    const float target = _on ? _switchSprite->getOnPosition() : _switchSprite->getOffPosition();
    // The tween starts from the present position, not from the opposite end, so a strip let go
    // halfway through a drag continues from there. The flag is already changed, so isOn gives the
    // new state during the slide.
    if (animated)
        _switchSprite->runAction(
            ActionTween::create(0.2f, kSliderXPositionKey, _switchSprite->getSliderXPosition(), target));
    else
        _switchSprite->setSliderXPosition(target);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::setEnabled(bool enabled)
{
    // The flag is stored even before the strip exists; the opacity then has nothing to act on and
    // is left out.
    _enabled = enabled;
    if (_switchSprite)
        _switchSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
}

Vec2 ControlSwitch::locationFromTouch(Touch* touch)
{
    return convertToNodeSpace(touch->getLocation());
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    _moved = false;
    // Keeps the distance between finger and strip, so the strip does not jump under the finger
    // when a drag begins. A touch at 30 with the strip at -80 stores 110; a move to 60 then gives
    // 60 - 110 = -50, the same 30 to the right.
    _initialTouchXPosition = locationFromTouch(touch).x - _switchSprite->getSliderXPosition();
    _switchSprite->getThumbSprite()->setColor(kControlPressedTint);
    _switchSprite->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*)
{
    // A single move event is enough to make the touch a drag, however short the way; touchFinished
    // then goes by the finger's place instead of toggling.
    _moved = true;
    _switchSprite->setSliderXPosition(locationFromTouch(touch).x - _initialTouchXPosition);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*)
{
    touchFinished(touch);
}

void ControlSwitch::onTouchCancelled(Touch* touch, Event*)
{
    // A cancelled touch is settled like a lifted one, so a strip dragged partway does not stay
    // between its two positions.
    touchFinished(touch);
}

void ControlSwitch::touchFinished(Touch* touch)
{
    _switchSprite->getThumbSprite()->setColor(Color3B::WHITE);
    // After a drag the finger's x decides, not the strip's position, and the exact middle counts
    // as on: in a switch 120 wide, 60 gives on and 59 gives off. The result goes through setOn
    // even when the state is the same, which slides the strip back to its end.
    if (_moved)
        setOn(locationFromTouch(touch).x >= _switchSprite->getContentSize().width / 2, true);
    else
        setOn(!_on, true);
}

} // namespace extension
} // namespace engine
