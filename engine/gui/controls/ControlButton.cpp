// engine::extension::ControlButton: the per-state looks, the shown title and background with their
// sizes, colour and opacity, flags and layout, and touches.
//
// Sections: [Per-state looks] [Shown pair, sizes and anchor] [Colour and opacity reach every look]
// [Flags and layout] [Touches]
#include "gui/controls/ControlButton.h"

#include "gui/controls/ControlUtils.h"
#include "scene/Label.h"
#include "scene/LabelProtocol.h"
#include "scene/actions/ActionInterval.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace extension {

namespace {

// The per-state tables are keyed by the State value as an int; this is the key of the entry that
// the per-state getters fall back to.
constexpr int kNormal = static_cast<int>(Control::State::NORMAL);

// Some title getters return a reference, so their "no such font" answer has to be a string that
// outlives the call; the static one does.
const std::string& emptyString()
{
    static const std::string empty;
    return empty;
}

Label* systemFontLabel(const std::string& text, const std::string& font, float size)
{
    return Label::createWithSystemFont(text, font, size, Size::ZERO, TextHAlignment::LEFT,
                                       TextVAlignment::TOP);
}

} // namespace

ControlButton* ControlButton::create()
{
    return createInitialised<ControlButton>();
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite)
{
    return create(label, backgroundSprite, true);
}

ControlButton* ControlButton::create(Node* label, ui::Scale9Sprite* backgroundSprite,
                                     bool adjustBackGroundSize)
{
    return createInitialised<ControlButton>([&](ControlButton* button) {
        return button->initWithLabelAndBackgroundSprite(label, backgroundSprite, adjustBackGroundSize);
    });
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName, float fontSize)
{
    return createInitialised<ControlButton>([&](ControlButton* button) {
        return button->initWithTitleAndFontNameAndFontSize(title, fontName, fontSize);
    });
}

ControlButton* ControlButton::create(ui::Scale9Sprite* sprite)
{
    return createInitialised<ControlButton>(
        [&](ControlButton* button) { return button->initWithBackgroundSprite(sprite); });
}

ControlButton::~ControlButton() = default;

// Starts with an empty title and an empty sprite in adjusting mode, so the margins alone already
// make the background at least 16 x 4 (twice 8 and twice 2).
bool ControlButton::init()
{
    return initWithLabelAndBackgroundSprite(systemFontLabel("", "Helvetica", 12), ui::Scale9Sprite::create(),
                                            true);
}

bool ControlButton::initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                        float fontSize)
{
    return initWithLabelAndBackgroundSprite(systemFontLabel(title, fontName, fontSize),
                                            ui::Scale9Sprite::create(), true);
}

// Here the sprite rules the size: with adjusting off, the layout takes the sprite's own preferred
// size and uses the empty label only for a side that is not positive.
bool ControlButton::initWithBackgroundSprite(ui::Scale9Sprite* sprite)
{
    return initWithLabelAndBackgroundSprite(systemFontLabel("", "Arial", 30), sprite, false);
}

// The common end of all the initialisers. The setters called here lay the button out several
// times; layouts that run before the tables hold the label and the sprite find null for both and
// skip them, which is why needsLayout tests each one.
bool ControlButton::initWithLabelAndBackgroundSprite(Node* label, ui::Scale9Sprite* backgroundSprite,
                                                     bool adjustBackGroundSize)
{
    if (!label || !backgroundSprite || !Control::init())
        return false;
    // From here on needsLayout does its work; before this flag is set it returns at once.
    _parentInited = true;
    _isPushed = false;

    // The order of these two calls matters: a 0 x 0 preferred size switches adjusting on, so the
    // caller's choice has to come second or it would be overwritten.
    setPreferredSize(Size::ZERO);
    setAdjustBackgroundImage(adjustBackGroundSize);
    _zoomOnTouchDown = true;
    _scaleRatio = 1.1f;

    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));

    setTitleLabel(label);
    setBackgroundSprite(backgroundSprite);
    setColor(Color3B::WHITE);
    setOpacity(255);
    setOpacityModifyRGB(true);

    // The NORMAL entries are taken from the label itself, so that a layout, which writes title and
    // colour back into the label, leaves its look as the caller made it. A node without the label
    // protocol simply gets no title entry.
    if (auto* protocol = dynamic_cast<LabelProtocol*>(label))
        setTitleForState(protocol->getString(), State::NORMAL);
    setTitleColorForState(label->getColor(), State::NORMAL);
    setTitleLabelForState(label, State::NORMAL);
    setBackgroundSpriteForState(backgroundSprite, State::NORMAL);

    setLabelAnchorPoint(Vec2(0.5f, 0.5f));
    needsLayout();
    return true;
}

// ---- [Per-state looks] --------------------------------------------------------------------------

std::string ControlButton::getTitleForState(State state)
{
    auto it = _titleDispatchTable.find(static_cast<int>(state));
    if (it != _titleDispatchTable.end())
        return it->second;
    it = _titleDispatchTable.find(kNormal);
    return it != _titleDispatchTable.end() ? it->second : std::string();
}

// Erasing first makes an empty title mean "no entry", so the state falls back to the NORMAL title.
// The layout runs only when the exact state is the current one; otherwise the new title is picked
// up by the next layout that looks it up.
void ControlButton::setTitleForState(const std::string& title, State state)
{
    _titleDispatchTable.erase(static_cast<int>(state));
    if (!title.empty())
        _titleDispatchTable[static_cast<int>(state)] = title;
    if (getState() == state)
        needsLayout();
}

Color3B ControlButton::getTitleColorForState(State state) const
{
    auto it = _titleColorDispatchTable.find(static_cast<int>(state));
    if (it != _titleColorDispatchTable.end())
        return it->second;
    it = _titleColorDispatchTable.find(kNormal);
    return it != _titleColorDispatchTable.end() ? it->second : Color3B::WHITE;
}

void ControlButton::setTitleColorForState(const Color3B& color, State state)
{
    _titleColorDispatchTable[static_cast<int>(state)] = color;
    if (getState() == state)
        needsLayout();
}

// A state without a label of its own gets the NORMAL node itself, not a copy, so several states
// can share one node. The result is null while neither entry exists, as during initialisation.
Node* ControlButton::getTitleLabelForState(State state)
{
    if (Node* label = _titleLabelDispatchTable.at(static_cast<int>(state)))
        return label;
    return _titleLabelDispatchTable.at(kNormal);
}

void ControlButton::setTitleLabelForState(Node* label, State state)
{
    const int key = static_cast<int>(state);
    // Without this the replaced label would stay a child of the button with no table entry, out of
    // reach of the colour and opacity loops.
    if (Node* previous = _titleLabelDispatchTable.at(key)) {
        removeChild(previous, true);
        _titleLabelDispatchTable.erase(key);
    }
    _titleLabelDispatchTable.insert(key, label);
    // The node stays hidden until a layout picks it for the current state; otherwise the labels of
    // several states would show at once.
    label->setVisible(false);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Order 1 puts the title above the backgrounds, which are added without an order of their own,
    // whichever of the two is set first.
    addChild(label, 1);
    if (getState() == state)
        needsLayout();
}

// Makes a new label rather than changing the font of the old one, so the size starts again at 12
// and a size set earlier for this state has to be set again. The text is the state's title, or the
// NORMAL one if it has none.
void ControlButton::setTitleTTFForState(const std::string& fontName, State state)
{
    setTitleLabelForState(systemFontLabel(getTitleForState(state), fontName, 12), state);
}

const std::string& ControlButton::getTitleTTFForState(State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        return label->getSystemFontName();
    return emptyString();
}

// The label comes through the NORMAL fallback: sizing HIGHLIGHTED while it has no label of its own
// resizes the node that NORMAL shows too. A title node that is not a Label is left alone.
void ControlButton::setTitleTTFSizeForState(float size, State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        label->setSystemFontSize(size);
}

float ControlButton::getTitleTTFSizeForState(State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        return label->getSystemFontSize();
    return 0;
}

void ControlButton::setTitleBMFontForState(const std::string& fntFile, State state)
{
    // A font that does not load (its reader said why) leaves the state's title as it was.
    if (Label* label =
            Label::createWithBMFont(fntFile, getTitleForState(state), TextHAlignment::LEFT, 0, Vec2::ZERO))
        setTitleLabelForState(label, state);
}

const std::string& ControlButton::getTitleBMFontForState(State state)
{
    if (auto* label = dynamic_cast<Label*>(getTitleLabelForState(state)))
        return label->getBMFontFilePath();
    return emptyString();
}

ui::Scale9Sprite* ControlButton::getBackgroundSpriteForState(State state)
{
    if (ui::Scale9Sprite* sprite = _backgroundSpriteDispatchTable.at(static_cast<int>(state)))
        return sprite;
    return _backgroundSpriteDispatchTable.at(kNormal);
}

// Replaces the state's sprite in the same way as setTitleLabelForState does for labels, and also
// hands the new sprite the button's preferred size, since setPreferredSize reached only the
// sprites that were in the table at the time.
void ControlButton::setBackgroundSpriteForState(ui::Scale9Sprite* sprite, State state)
{
    const Size oldPreferredSize = _preferredSize;
    const int key = static_cast<int>(state);
    if (ui::Scale9Sprite* previous = _backgroundSpriteDispatchTable.at(key)) {
        removeChild(previous, true);
        _backgroundSpriteDispatchTable.erase(key);
    }
    _backgroundSpriteDispatchTable.insert(key, sprite);
    sprite->setVisible(false);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(sprite);

    // At 0 x 0 there is no fixed size to pass on; the layout then sizes the sprite.
    if (_preferredSize.width != 0 || _preferredSize.height != 0) {
        // A size one larger first, so that the sprite lays itself out anew even when it already
        // had the preferred size.
        if (oldPreferredSize.equals(_preferredSize))
            sprite->setPreferredSize(Size(oldPreferredSize.width + 1, oldPreferredSize.height + 1));
        sprite->setPreferredSize(_preferredSize);
    }
    if (getState() == state)
        needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state)
{
    // A frame no sprite can be made of (one without a texture) leaves the state's background as
    // it was.
    if (ui::Scale9Sprite* sprite = ui::Scale9Sprite::createWithSpriteFrame(spriteFrame))
        setBackgroundSpriteForState(sprite, state);
}

// Each margin counts on both sides: setMargins(10, 5) makes an adjusted background 20 wider and 10
// higher than the title. Without adjusting, the layout does not use the margins.
void ControlButton::setMargins(int marginH, int marginV)
{
    _marginV = marginV;
    _marginH = marginH;
    needsLayout();
}

// ---- [Shown pair, sizes and anchor] -------------------------------------------------------------

void ControlButton::setTitleLabel(Node* label)
{
    // A node set here lasts until the next layout, which chooses again from the per-state table.
    _titleLabel = label;
}

void ControlButton::setBackgroundSprite(ui::Scale9Sprite* sprite)
{
    _backgroundSprite = sprite;
}

void ControlButton::setPreferredSize(const Size& size)
{
    // Only both sides at zero mean automatic sizing. A size of 0 x 40 counts as fixed, and the
    // layout then fills the missing width from the title.
    if (size.width == 0 && size.height == 0) {
        _doesAdjustBackgroundImage = true;
    } else {
        _doesAdjustBackgroundImage = false;
        for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
            sprite->setPreferredSize(size);
    }
    _preferredSize = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust)
{
    // Changes the mode alone and leaves _preferredSize as it is; the next setPreferredSize call
    // decides the mode anew.
    _doesAdjustBackgroundImage = adjust;
    needsLayout();
}

void ControlButton::setLabelAnchorPoint(const Vec2& anchor)
{
    // The anchor is kept as well as applied, because needsLayout applies it again to the label it
    // finds.
    _labelAnchorPoint = anchor;
    if (_titleLabel)
        _titleLabel->setAnchorPoint(anchor);
}

// ---- [Colour and opacity reach every look] ------------------------------------------------------

void ControlButton::setOpacity(uint8_t opacity)
{
    Control::setOpacity(opacity);
    // The loops go over the tables, not just the shown pair, so that a look hidden now already has
    // the right opacity when its state comes up.
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        sprite->setOpacity(opacity);
    for (auto& [state, label] : _titleLabelDispatchTable)
        label->setOpacity(opacity);
}

// Hands down the parent's value and not the button's own displayed one: setOpacity has already
// given each look the button's opacity, which would otherwise count twice.
void ControlButton::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Control::updateDisplayedOpacity(parentOpacity);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        sprite->updateDisplayedOpacity(parentOpacity);
    for (auto& [state, label] : _titleLabelDispatchTable)
        label->updateDisplayedOpacity(parentOpacity);
}

void ControlButton::setColor(const Color3B& color)
{
    Control::setColor(color);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        sprite->setColor(color);
    // On the shown label this colour holds only until the next layout, which writes the state's
    // title colour over it. To change a title's colour lastingly, use setTitleColorForState.
    for (auto& [state, label] : _titleLabelDispatchTable)
        label->setColor(color);
}

void ControlButton::updateDisplayedColor(const Color3B& parentColor)
{
    Control::updateDisplayedColor(parentColor);
    for (auto& [state, sprite] : _backgroundSpriteDispatchTable)
        sprite->updateDisplayedColor(parentColor);
    for (auto& [state, label] : _titleLabelDispatchTable)
        label->updateDisplayedColor(parentColor);
}

// ---- [Flags and layout] -------------------------------------------------------------------------

void ControlButton::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    needsLayout();
}

void ControlButton::setSelected(bool selected)
{
    Control::setSelected(selected);
    needsLayout();
}

// The state is set before the layout, which uses it to choose title, colour, label and background.
// The zoom comes last and is separate from the layout: it scales the whole button and leaves the
// content size alone.
void ControlButton::setHighlighted(bool highlighted)
{
    // Also while disabled: the highlight decides the state.
    _state = highlighted ? State::HIGHLIGHTED : State::NORMAL;
    Control::setHighlighted(highlighted);
    // A zoom still running from the last change would work against the new one, for example on a
    // quick tap that ends within the 0.05 seconds.
    if (getActionByTag(kZoomActionTag))
        stopActionByTag(kZoomActionTag);
    needsLayout();
    if (_zoomOnTouchDown) {
        // The target is an absolute scale, not a factor on the present one: with the initial ratio
        // a press goes to 1.1 and a release to 1.0. While zooming is on, a scale set on the button
        // from outside is therefore replaced at the next highlight change.
        const float scale = isHighlighted() && isEnabled() && !isSelected() ? _scaleRatio : 1.0f;
        Action* zoom = ScaleTo::create(0.05f, scale);
        zoom->setTag(kZoomActionTag);
        runAction(zoom);
    }
}

// Shows the look of the current state and fits the button round it. It hides the old pair, fetches
// the new one, sizes the background, takes the union of both boxes as content size, then centres
// and shows the pair. An unscaled title of 100 x 20 with margins 8 and 2 gives a background and a
// button of 116 x 24, with both nodes at (58, 12).
void ControlButton::needsLayout()
{
    if (!_parentInited)
        return;
    // Hidden before the held nodes are swapped below; afterwards the old pair could no longer be
    // reached through these fields and would stay on screen under the new one.
    if (_titleLabel)
        _titleLabel->setVisible(false);
    if (_backgroundSprite)
        _backgroundSprite->setVisible(false);
    setLabelAnchorPoint(_labelAnchorPoint);

    const State state = getState();
    _currentTitle = getTitleForState(state);
    _currentTitleColor = getTitleColorForState(state);
    setTitleLabel(getTitleLabelForState(state));

    const Vec2 centre(_contentSize.width / 2, _contentSize.height / 2);
    // Text and colour are written at each layout because states may share the NORMAL label: with
    // "Go" for NORMAL and "Stop" for HIGHLIGHTED, one node has to change its string on every
    // press. An empty title leaves the node's own string.
    if (auto* protocol = dynamic_cast<LabelProtocol*>(_titleLabel.get()); protocol && !_currentTitle.empty())
        protocol->setString(_currentTitle);
    if (_titleLabel) {
        _titleLabel->setColor(_currentTitleColor);
        _titleLabel->setPosition(centre);
    }
    setBackgroundSprite(getBackgroundSpriteForState(state));
    if (_backgroundSprite)
        _backgroundSprite->setPosition(centre);

    // Measured only after the string is set, so that the background fits the new text and not the
    // previous one.
    const Size titleSize = _titleLabel ? _titleLabel->getBoundingBox().size : Size::ZERO;
    if (_backgroundSprite) {
        if (_doesAdjustBackgroundImage) {
            _backgroundSprite->setContentSize(
                Size(titleSize.width + 2.0f * _marginH, titleSize.height + 2.0f * _marginV));
        } else {
            // Each side is filled in on its own: a preferred size of 0 x 40 with a title of 100 x
            // 20 gives 100 x 40.
            Size preferred = _backgroundSprite->getPreferredSize();
            if (preferred.width <= 0)
                preferred.width = titleSize.width;
            if (preferred.height <= 0)
                preferred.height = titleSize.height;
            _backgroundSprite->setContentSize(preferred);
        }
    }

    // The title's box is read with the background's, now resized, and both are centred on the same
    // point. The union therefore also covers a title that is larger than a fixed background.
    const Rect titleBox = _titleLabel ? _titleLabel->getBoundingBox() : Rect::ZERO;
    const Rect backgroundBox = _backgroundSprite ? _backgroundSprite->getBoundingBox() : Rect::ZERO;
    setContentSize(ControlUtils::rectUnion(titleBox, backgroundBox).size);

    // The content size has just changed, so the centre used for measuring may no longer be the
    // middle of the button.
    const Vec2 newCentre(_contentSize.width / 2, _contentSize.height / 2);
    if (_titleLabel) {
        _titleLabel->setPosition(newCentre);
        _titleLabel->setVisible(true);
    }
    if (_backgroundSprite) {
        _backgroundSprite->setPosition(newCentre);
        _backgroundSprite->setVisible(true);
    }
}

// ---- [Touches] ----------------------------------------------------------------------------------

bool ControlButton::onTouchBegan(Touch* touch, Event*)
{
    // Returning false leaves the touch to others; a disabled or hidden button, or one under a
    // hidden parent, claims nothing.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible() || !hasVisibleParents())
        return false;
    // The flag and the highlight are set before the event, so that an action called by TOUCH_DOWN
    // already sees the button pressed.
    _isPushed = true;
    setHighlighted(true);
    sendActionsForControlEvents(EventType::TOUCH_DOWN);
    return true;
}

// The highlight serves as the memory of where the finger was at the last move. Sliding out sends
// DRAG_EXIT once and then DRAG_OUTSIDE for each further move; coming back sends DRAG_ENTER once
// and then DRAG_INSIDE.
void ControlButton::onTouchMoved(Touch* touch, Event*)
{
    // An action may disable or select the button while the finger is down. The highlight is then
    // dropped and the drag goes on without events.
    if (!isEnabled() || !isPushed() || isSelected()) {
        if (isHighlighted())
            setHighlighted(false);
        return;
    }
    const bool inside = isTouchInside(touch);
    const bool highlighted = isHighlighted();
    if (inside && !highlighted) {
        setHighlighted(true);
        sendActionsForControlEvents(EventType::DRAG_ENTER);
    } else if (inside) {
        sendActionsForControlEvents(EventType::DRAG_INSIDE);
    } else if (highlighted) {
        setHighlighted(false);
        sendActionsForControlEvents(EventType::DRAG_EXIT);
    } else {
        sendActionsForControlEvents(EventType::DRAG_OUTSIDE);
    }
}

// Push flag and highlight are reset before the event, so an action sees the button released and
// may change its looks without this method undoing that afterwards.
void ControlButton::onTouchEnded(Touch* touch, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(isTouchInside(touch) ? EventType::TOUCH_UP_INSIDE
                                                     : EventType::TOUCH_UP_OUTSIDE);
}

// Ends the press as onTouchEnded does, but sends TOUCH_CANCEL wherever the finger is, so actions
// registered for a release are not called.
void ControlButton::onTouchCancelled(Touch*, Event*)
{
    _isPushed = false;
    setHighlighted(false);
    sendActionsForControlEvents(EventType::TOUCH_CANCEL);
}

} // namespace extension
} // namespace engine
