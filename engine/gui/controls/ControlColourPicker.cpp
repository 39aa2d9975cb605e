// engine::extension::ControlColourPicker: its inner pickers, the colour kept as HSV and the changes
// they send.
#include "gui/controls/ControlColourPicker.h"

#include "gui/controls/ControlHuePicker.h"
#include "gui/controls/ControlSaturationBrightnessPicker.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrameCache.h"

namespace engine {
namespace extension {

namespace {

const char* const kSheetPlist = "extensions/CCControlColourPickerSpriteSheet.plist";
const char* const kSheetImage = "extensions/CCControlColourPickerSpriteSheet.png";
// Every picture of the sheet fits in one batch of this many.
constexpr ssize_t kBatchCapacity = 29;

} // namespace

ControlColourPicker* ControlColourPicker::create()
{
    // Handed out even when init fails: a sheet without one of the pickers' pictures still gives a
    // panel, whose incomplete picker takes no touch.
    return createInitialised<ControlColourPicker>([](ControlColourPicker* picker) {
        picker->init();
        return true;
    });
}

ControlColourPicker::~ControlColourPicker() = default;

// Builds the panel from the back forwards: frames and batch, background, the two pickers placed
// relative to it, then the registrations and the first marker positions. A failure returns early
// and leaves the later members unset, which is why other methods test the pickers for null.
bool ControlColourPicker::init()
{
    if (!Control::init())
        return false;

    // The frames have to be in the cache before sprites are made from them by name. The batch uses
    // the image of the same sheet, as sprites in one batch share a texture.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheetPlist);
    SpriteBatchNode* batch = SpriteBatchNode::create(kSheetImage, kBatchCapacity);
    if (!batch)
        return false;
    addChild(batch);

    _hsv = HSV();

    setBackground(ControlUtils::addSpriteToTarget("menuColourPanelBackground.png", batch, Vec2::ZERO,
                                                  Vec2(0.5f, 0.5f)));
    if (!_background)
        return false;

    const Size panel = _background->getContentSize();
    // The background is centred on its position, so half its size leads to the lower left corner.
    // For a 200 x 160 panel at (0, 0) that is (-100, -80); the hue picker then gets (-92, -72) and
    // the square (-72, -52).
    const Vec2 corner = _background->getPosition() - Vec2(panel.width / 2, panel.height / 2);

    _huePicker = RefPtr<ControlHuePicker>::adopt(new ControlHuePicker());
    const bool hueMade = _huePicker->initWithTargetAndPos(batch, corner + Vec2(8, 8));
    _colourPicker = RefPtr<ControlSaturationBrightnessPicker>::adopt(new ControlSaturationBrightnessPicker());
    const bool squareMade = _colourPicker->initWithTargetAndPos(batch, corner + Vec2(28, 28));
    // A sheet without the ring's or the square's pictures leaves pickers that cannot place their
    // markers.
    if (!hueMade || !squareMade)
        return false;

    // The inner pickers report to this panel, and the panel sends its own VALUE_CHANGED on. Users
    // of the panel therefore register with it and not with the inner pickers.
    _huePicker->addTargetWithActionForControlEvents(
        this, static_cast<ActionHandler>(&ControlColourPicker::hueSliderValueChanged),
        EventType::VALUE_CHANGED);
    _colourPicker->addTargetWithActionForControlEvents(
        this, static_cast<ActionHandler>(&ControlColourPicker::colourSliderValueChanged),
        EventType::VALUE_CHANGED);

    updateHueAndControlPicker();
    addChild(_huePicker);
    addChild(_colourPicker);
    setContentSize(_background->getContentSize());
    return true;
}

void ControlColourPicker::setcolourPicker(ControlSaturationBrightnessPicker* picker)
{
    // Only the held picker changes; the children and the registrations stay as init made them.
    _colourPicker = picker;
}

void ControlColourPicker::setHuePicker(ControlHuePicker* picker)
{
    _huePicker = picker;
}

void ControlColourPicker::setBackground(Sprite* sprite)
{
    _background = sprite;
}

void ControlColourPicker::setColor(const Color3B& color)
{
    Control::setColor(color);
    RGBA rgba;
    // The divisor is a floating-point number on purpose: whole-number division would turn each
    // channel below 255 into 0. A channel of 128 becomes about 0.502.
    rgba.r = color.r / 255.0;
    rgba.g = color.g / 255.0;
    rgba.b = color.b / 255.0;
    rgba.a = 1.0;
    _hsv = ControlUtils::hsvFromRgb(rgba);
    updateHueAndControlPicker();
}

void ControlColourPicker::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    // The pickers are missing when init stopped early, for example without a batch, and create
    // hands out such a panel too.
    if (_huePicker)
        _huePicker->setEnabled(enabled);
    if (_colourPicker)
        _colourPicker->setEnabled(enabled);
}

// Unlike updateHueAndControlPicker, this leaves the square's marker alone: a change of hue
// recolours the square but does not move the chosen saturation and brightness.
void ControlColourPicker::updateControlPicker()
{
    if (!_huePicker || !_colourPicker)
        return;
    _huePicker->setHue(static_cast<float>(_hsv.h));
    _colourPicker->updateBackgroundForHSV(_hsv);
}

void ControlColourPicker::updateHueAndControlPicker()
{
    if (!_huePicker || !_colourPicker)
        return;
    _huePicker->setHue(static_cast<float>(_hsv.h));
    _colourPicker->updateBackgroundForHSV(_hsv);
    _colourPicker->updateSliderForHSV(_hsv);
}

void ControlColourPicker::hueSliderValueChanged(Ref* sender, EventType)
{
    // The cast relies on init registering this action with the hue picker alone.
    _hsv.h = static_cast<ControlHuePicker*>(sender)->getHue();
    // The node's own colour: this class's setter would move the markers back.
    Control::setColor(color3BFromRGBA(ControlUtils::rgbFromHsv(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    // Runs after the event and so reads _hsv as the actions left it: if one of them called
    // setColor, the pickers get that colour.
    updateControlPicker();
}

void ControlColourPicker::colourSliderValueChanged(Ref* sender, EventType)
{
    auto* square = static_cast<ControlSaturationBrightnessPicker*>(sender);
    // The hue is kept from _hsv and not worked out from the RGB colour, which has none at black or
    // grey: after dragging the brightness to 0 and up again, the old hue returns. The square is
    // the sender, so nothing has to be pushed back to it.
    _hsv.s = square->getSaturation();
    _hsv.v = square->getBrightness();
    Control::setColor(color3BFromRGBA(ControlUtils::rgbFromHsv(_hsv)));
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

// The panel claims no touch itself; the inner pickers are controls with touch handling of their
// own.
bool ControlColourPicker::onTouchBegan(Touch*, Event*)
{
    return false;
}

void ControlColourPicker::onTouchMoved(Touch*, Event*) {}

} // namespace extension
} // namespace engine
