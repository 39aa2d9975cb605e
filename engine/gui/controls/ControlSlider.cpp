// engine::extension::ControlSlider: value and range, its sprites, and touches.
//
// Sections: [Value and range] [Sprites] [Touches]
#include "gui/controls/ControlSlider.h"

#include "foundation/events/Touch.h"
#include "gui/controls/ControlUtils.h"
#include "scene/Sprite.h"

#include <algorithm>

namespace engine {
namespace extension {

namespace {

} // namespace

// Builds a horizontal slider from its sprites and turns touches into a value along the
// background's width. Every way of creating one ends in the initWithSprites that takes four
// sprites, which sizes the control, adds the children and sets the first value. A touch goes
// through locationFromTouch and valueForLocation to setValue, which clamps, lays the sprites out
// through needsLayout and sends VALUE_CHANGED. The thumb and the selected thumb move together, and
// a touch only swaps which of them is visible.
ControlSlider* ControlSlider::create(const std::string& bgFile, const std::string& progressFile,
                                     const std::string& thumbFile)
{
    return create(Sprite::create(bgFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    return createInitialised<ControlSlider>([&](ControlSlider* slider) {
        return slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite);
    });
}

// The fourth picture stands in for the tinted copy of the thumb that the form with three makes.
ControlSlider* ControlSlider::create(const std::string& bgFile, const std::string& progressFile,
                                     const std::string& thumbFile, const std::string& selectedThumbSpriteFile)
{
    return create(Sprite::create(bgFile), Sprite::create(progressFile), Sprite::create(thumbFile),
                  Sprite::create(selectedThumbSpriteFile));
}

ControlSlider* ControlSlider::create(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                     Sprite* selectedThumbSprite)
{
    return createInitialised<ControlSlider>([&](ControlSlider* slider) {
        return slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite, selectedThumbSprite);
    });
}

ControlSlider::~ControlSlider() = default;

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite)
{
    // Tested here as well as in the other overload, because the next step already reads the
    // thumb's texture.
    if (!thumbSprite)
        return false;
    // The copy shares the thumb's texture and picture area; only the tint tells the two apart.
    Sprite* selected =
        Sprite::createWithTexture(thumbSprite->getTexture(), thumbSprite->getTextureRect(), false);
    if (!selected)
        return false;
    selected->setColor(kControlPressedTint);
    return initWithSprites(backgroundSprite, progressSprite, thumbSprite, selected);
}

bool ControlSlider::initWithSprites(Sprite* backgroundSprite, Sprite* progressSprite, Sprite* thumbSprite,
                                    Sprite* selectedThumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite || !selectedThumbSprite || !Control::init())
        return false;
    // From here the slider's position means its anchor point, not its lower-left corner.
    ignoreAnchorPointForPosition(false);

    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);
    setSelectedThumbSprite(selectedThumbSprite);

    // Taken before the sprites are moved below. With both centred on one point, a bar of 200 by 20
    // and a thumb of 30 by 40 give 200 by 40, so a thumb taller than the bar still fits.
    const Rect bounds =
        ControlUtils::rectUnion(backgroundSprite->getBoundingBox(), thumbSprite->getBoundingBox());
    setContentSize(bounds.size);
    const float middle = _contentSize.height / 2;

    _backgroundSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    _backgroundSprite->setPosition(Vec2(_contentSize.width / 2, middle));
    addChild(_backgroundSprite);

    // Anchored at its left edge, so the bar grows to the right when needsLayout changes its width.
    _progressSprite->setAnchorPoint(Vec2(0.0f, 0.5f));
    _progressSprite->setPosition(Vec2(0.0f, middle));
    addChild(_progressSprite);

    // The height set here stays: needsLayout changes only x and reads y back from each thumb.
    _thumbSprite->setPosition(Vec2(0.0f, middle));
    addChild(_thumbSprite);
    _selectedThumbSprite->setPosition(Vec2(0.0f, middle));
    _selectedThumbSprite->setVisible(false);
    addChild(_selectedThumbSprite);

    // The bounds only: the allowed range keeps what it had, so until a bound is set through its
    // setter every touch picks the minimum allowed value.
    _minimumValue = 0;
    // Both bounds must be in place before setValue, which clamps to them and divides by their
    // difference in needsLayout.
    _maximumValue = 1;
    setValue(_minimumValue);
    return true;
}

// ---- [Value and range] --------------------------------------------------------------------------

void ControlSlider::setValue(float value)
{
    // Held to the bounds only. The allowed range limits touches, in valueForLocation, and not
    // values set from code.
    value = std::min(std::max(value, _minimumValue), _maximumValue);
    _value = value;
    // The sprites move before the event goes out, so a listener sees thumb and value agree. The
    // event is sent even when the value stays the same.
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float minimumValue)
{
    _minimumValue = minimumValue;
    _minimumAllowedValue = minimumValue;
    // With a maximum of 1, a new minimum of 3 moves the maximum to 4, so the range never becomes
    // empty or reversed here.
    if (_minimumValue >= _maximumValue)
        _maximumValue = _minimumValue + 1.0f;
    setValue(_value);
}

void ControlSlider::setMaximumValue(float maximumValue)
{
    _maximumValue = maximumValue;
    _maximumAllowedValue = maximumValue;
    if (_maximumValue <= _minimumValue)
        _minimumValue = _maximumValue - 1.0f;
    // Clamps the current value to the new range: 8 under a new maximum of 5 becomes 5. A value
    // that still fits is kept, but the event is sent all the same.
    setValue(_value);
}

float ControlSlider::valueForLocation(const Vec2& location) const
{
    // On a background 200 wide with a range of 0 to 10, x = 50 is a quarter of the way and gives
    // 2.5, before the allowed range is applied.
    const float fraction = location.x / _backgroundSprite->getContentSize().width;
    const float value = _minimumValue + fraction * (_maximumValue - _minimumValue);
    return std::max(std::min(value, _maximumAllowedValue), _minimumAllowedValue);
}

// ---- [Sprites] ----------------------------------------------------------------------------------

void ControlSlider::setThumbSprite(Sprite* sprite)
{
    _thumbSprite = sprite;
}

void ControlSlider::setSelectedThumbSprite(Sprite* sprite)
{
    _selectedThumbSprite = sprite;
}

void ControlSlider::setProgressSprite(Sprite* sprite)
{
    _progressSprite = sprite;
}

void ControlSlider::setBackgroundSprite(Sprite* sprite)
{
    _backgroundSprite = sprite;
}

void ControlSlider::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    // The selected thumb needs no dimming: it is shown by onTouchBegan, which a disabled slider
    // refuses.
    if (_thumbSprite)
        _thumbSprite->setOpacity(enabled ? 255 : kControlDisabledOpacity);
}

void ControlSlider::needsLayout()
{
    // setValue comes through here, so a value set before the sprites exist is kept and simply not
    // drawn.
    if (!_thumbSprite || !_selectedThumbSprite || !_progressSprite || !_backgroundSprite)
        return;
    // The reverse of valueForLocation: 2.5 in 0 to 10 on a background 200 wide puts both thumbs at
    // x = 50.
    const float percent = (_value - _minimumValue) / (_maximumValue - _minimumValue);
    const float x = percent * _backgroundSprite->getContentSize().width;
    _thumbSprite->setPosition(Vec2(x, _thumbSprite->getPositionY()));
    _selectedThumbSprite->setPosition(Vec2(x, _selectedThumbSprite->getPositionY()));

    // The bar shows its first x points.
    Rect rect = _progressSprite->getTextureRect();
    // The picture is cropped, not scaled, so its pattern is not squeezed at low values. The
    // rotated flag is passed on so that a picture stored turned in its sheet still reads properly.
    rect.size.width = x;
    _progressSprite->setTextureRect(rect, _progressSprite->isTextureRectRotated(), rect.size);
}

// ---- [Touches] ----------------------------------------------------------------------------------

bool ControlSlider::isTouchInside(Touch* touch)
{
    if (!_parent || !_thumbSprite)
        return false;
    // getBoundingBox is in the parent's space, so the touch is converted to that space and not to
    // the slider's own.
    const Vec2 location = _parent->convertToNodeSpace(touch->getLocation());
    Rect box = getBoundingBox();
    const float thumbWidth = _thumbSprite->getContentSize().width;
    // At either end half the thumb hangs over the bar. A slider 200 wide with a thumb of 30 takes
    // touches from 15 before its left edge to 15 past its right one.
    box.origin.x -= thumbWidth / 2;
    box.size.width += thumbWidth;
    return box.containsPoint(location);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch)
{
    Vec2 location = convertToNodeSpace(touch->getLocation());
    // Held to the bar, so a finger dragged past an end gives that end's value.
    location.x = std::min(std::max(location.x, 0.0f), _backgroundSprite->getContentSize().width);
    return location;
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*)
{
    // isTouchInside comes first and is false without a thumb, which the lines below rely on.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    setSelected(true);
    _thumbSprite->setVisible(false);
    _selectedThumbSprite->setVisible(true);
    // The value jumps to the touch at once; the finger need not start on the thumb.
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

// No test for being inside, so a drag goes on when the finger strays above or below the bar.
void ControlSlider::onTouchMoved(Touch* touch, Event*)
{
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*)
{
    // Where the thumb stands, not where the finger rose: the last move already put it there.
    if (isSelected())
        setValue(valueForLocation(_thumbSprite->getPosition()));
    // The hidden thumb was moved along with the selected one all through the drag, so swapping
    // them back causes no jump.
    _thumbSprite->setVisible(true);
    _selectedThumbSprite->setVisible(false);
    setSelected(false);
}

} // namespace extension
} // namespace engine
