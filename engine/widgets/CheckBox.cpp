// engine::ui::AbstractCheckButton (its five images, selection and press looks) and
// engine::ui::CheckBox (toggling and its events).
//
// Sections: [AbstractCheckButton] [CheckBox]
#include "widgets/CheckBox.h"

#include <new>

#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace engine {
namespace ui {

namespace {
const int kCheckRendererZOrder = -1;
const int kCheckRendererTag = -1;
} // namespace

// ---- [AbstractCheckButton] ----------------------------------------------------------------------

AbstractCheckButton::AbstractCheckButton()
{
    setTouchEnabled(true);
}

AbstractCheckButton::~AbstractCheckButton() = default;

bool AbstractCheckButton::init()
{
    if (!Widget::init())
        return false;
    // _isSelected starts true, so this call gets past the early return in setSelected and hides
    // the cross. Were the field to start false, the cross would stay visible on an unselected box.
    // It needs the cross sprite, so it must follow Widget::init.
    setSelected(false);
    return true;
}

bool AbstractCheckButton::init(const std::string& background, const std::string& backgroundSelected,
                               const std::string& cross, const std::string& backgroundDisabled,
                               const std::string& frontCrossDisabled, TextureResType texType)
{
    if (!Widget::init())
        return false;
    setSelected(false);
    loadTextures(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, texType);
    return true;
}

// The child list owns the sprites; the fields are plain pointers. The loop relies on renderer()
// giving a sprite for each value below IMAGES, so a new image needs an enum entry, a field, a case
// there and a dirty flag that starts true.
void AbstractCheckButton::initRenderer()
{
    _backGroundBoxRenderer = Sprite::create();
    _backGroundSelectedBoxRenderer = Sprite::create();
    _frontCrossRenderer = Sprite::create();
    _backGroundBoxDisabledRenderer = Sprite::create();
    _frontCrossDisabledRenderer = Sprite::create();
    for (int i = 0; i < IMAGES; ++i)
        addProtectedChild(renderer(static_cast<Image>(i)), kCheckRendererZOrder, kCheckRendererTag);
}

Sprite* AbstractCheckButton::renderer(Image image) const
{
    switch (image) {
    case BACKGROUND:
        return _backGroundBoxRenderer;
    case BACKGROUND_SELECTED:
        return _backGroundSelectedBoxRenderer;
    case CROSS:
        return _frontCrossRenderer;
    case BACKGROUND_DISABLED:
        return _backGroundBoxDisabledRenderer;
    // Stands for CROSS_DISABLED, but a new Image value without its own case would end up here too
    // and share that sprite.
    default:
        return _frontCrossDisabledRenderer;
    }
}

void AbstractCheckButton::loadTextures(const std::string& background, const std::string& backgroundSelected,
                                       const std::string& cross, const std::string& backgroundDisabled,
                                       const std::string& frontCrossDisabled, TextureResType texType)
{
    loadTextureBackGround(background, texType);
    loadTextureBackGroundSelected(backgroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backgroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// The shared path of the five loaders: it records the name and type for the file getters, fills
// the sprite and marks it dirty. Scaling waits for adaptRenderers.
void AbstractCheckButton::loadImage(Image image, const std::string& name, TextureResType texType)
{
    _fileNames[image] = name;
    // These flags choose the looks in the press-state methods. They follow the name alone, not the
    // outcome of the load. The normal background and cross have none, being what the box falls
    // back on.
    if (image == BACKGROUND_SELECTED)
        _isBackgroundSelectedTextureLoaded = !name.empty();
    else if (image == BACKGROUND_DISABLED)
        _isBackgroundDisabledTextureLoaded = !name.empty();
    else if (image == CROSS_DISABLED)
        _isFrontCrossDisabledTextureLoaded = !name.empty();
    _texTypes[image] = texType;
    Sprite* sprite = renderer(image);
    loadRendererImage(sprite, name, texType);
    updateChildrenDisplayedRGBA();
    // Only the background offers its size to the widget; the other images are fitted to whatever
    // size results.
    if (image == BACKGROUND)
        updateContentSizeWithTextureSize(sprite->getContentSize());
    _adaptDirty[image] = true;
}

void AbstractCheckButton::loadTextureBackGround(const std::string& name, TextureResType texType)
{
    loadImage(BACKGROUND, name, texType);
}

void AbstractCheckButton::loadTextureBackGroundSelected(const std::string& name, TextureResType texType)
{
    loadImage(BACKGROUND_SELECTED, name, texType);
}

void AbstractCheckButton::loadTextureFrontCross(const std::string& name, TextureResType texType)
{
    loadImage(CROSS, name, texType);
}

void AbstractCheckButton::loadTextureBackGroundDisabled(const std::string& name, TextureResType texType)
{
    loadImage(BACKGROUND_DISABLED, name, texType);
}

void AbstractCheckButton::loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType)
{
    loadImage(CROSS_DISABLED, name, texType);
}

void AbstractCheckButton::setSelected(bool selected)
{
    // Because of this return, repeating the current state does not touch the cross: while the
    // disabled look hides it on a selected box, setSelected(true) does not bring it back.
    if (selected == _isSelected)
        return;
    _isSelected = selected;
    _frontCrossRenderer->setVisible(_isSelected);
}

namespace {
ResourceData checkFile(Widget::TextureResType type, const std::string& file)
{
    ResourceData data;
    data.type = static_cast<int>(type);
    data.file = file;
    return data;
}
} // namespace

ResourceData AbstractCheckButton::getBackNormalFile() const
{
    return checkFile(_texTypes[BACKGROUND], _fileNames[BACKGROUND]);
}

ResourceData AbstractCheckButton::getBackPressedFile() const
{
    return checkFile(_texTypes[BACKGROUND_SELECTED], _fileNames[BACKGROUND_SELECTED]);
}

ResourceData AbstractCheckButton::getBackDisabledFile() const
{
    return checkFile(_texTypes[BACKGROUND_DISABLED], _fileNames[BACKGROUND_DISABLED]);
}

ResourceData AbstractCheckButton::getCrossNormalFile() const
{
    return checkFile(_texTypes[CROSS], _fileNames[CROSS]);
}

ResourceData AbstractCheckButton::getCrossDisabledFile() const
{
    return checkFile(_texTypes[CROSS_DISABLED], _fileNames[CROSS_DISABLED]);
}

Node* AbstractCheckButton::getVirtualRenderer()
{
    return _backGroundBoxRenderer;
}

// The content size leaves out the sprite's scale, so neither the fit nor a press zoom changes the
// result.
Size AbstractCheckButton::getVirtualRendererSize() const
{
    return _backGroundBoxRenderer->getContentSize();
}

void AbstractCheckButton::onSizeChanged()
{
    Widget::onSizeChanged();
    // Every fit depends on the widget's size. Marking alone is cheap, so several size changes
    // before the next adaptRenderers cost one fit per image.
    for (bool& dirty : _adaptDirty)
        dirty = true;
}

void AbstractCheckButton::adaptRenderers()
{
    for (int i = 0; i < IMAGES; ++i) {
        if (!_adaptDirty[i])
            continue;
        fitRenderer(static_cast<Image>(i));
        _adaptDirty[i] = false;
    }
}

// Fills the widget on each axis separately, so proportions may change: a 50 by 50 texture on a 100
// by 50 widget gets scales 2 and 1. With _ignoreSize on, the image keeps its own size and is only
// centred.
void AbstractCheckButton::fitRenderer(Image image)
{
    Sprite* sprite = renderer(image);
    const bool background = image == BACKGROUND;
    if (_ignoreSize) {
        sprite->setScale(1.0f);
        if (background)
            _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
    } else {
        const Size textureSize = sprite->getContentSize();
        // An image without area would divide by zero below. It keeps its present position, and the
        // stored background scale goes back to 1 so that a later press does not zoom from an old
        // value.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            sprite->setScale(1.0f);
            if (background)
                _backgroundTextureScaleX = _backgroundTextureScaleY = 1.0f;
            return;
        }
        const float scaleX = _contentSize.width / textureSize.width;
        const float scaleY = _contentSize.height / textureSize.height;
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
        // Kept as the resting scale. The press-state methods start from it rather than from the
        // sprite, which may be zoomed at that moment, so repeated presses do not add up.
        if (background) {
            _backgroundTextureScaleX = scaleX;
            _backgroundTextureScaleY = scaleY;
        }
    }
    sprite->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

// The cross gets the background's scale, which fits it only when both textures are the same size.
// On a 40 by 40 widget an 80 by 80 background rests at 0.5, while a 20 by 20 cross needs 2.
void AbstractCheckButton::setBackgroundAndCrossScale(float sx, float sy)
{
    _backGroundBoxRenderer->setScale(sx, sy);
    _frontCrossRenderer->setScale(sx, sy);
}

void AbstractCheckButton::onPressStateChangedToNormal()
{
    _backGroundBoxRenderer->setVisible(true);
    _backGroundSelectedBoxRenderer->setVisible(false);
    _backGroundBoxDisabledRenderer->setVisible(false);
    _frontCrossDisabledRenderer->setVisible(false);
    // Takes off the grey state that the disabled look may have put on these two sprites.
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    setBackgroundAndCrossScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    // The cross now has the background's scale, so a visible one is marked for its own fit in the
    // next adaptRenderers. An unselected one needs no hiding here, as setSelected does that.
    if (_isSelected) {
        _frontCrossRenderer->setVisible(true);
        _adaptDirty[CROSS] = true;
    }
}

void AbstractCheckButton::onPressStateChangedToPressed()
{
    _backGroundBoxRenderer->setGLProgramState(getNormalGLProgramState());
    _frontCrossRenderer->setGLProgramState(getNormalGLProgramState());
    if (_isBackgroundSelectedTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundSelectedBoxRenderer->setVisible(true);
        _backGroundBoxDisabledRenderer->setVisible(false);
        _frontCrossDisabledRenderer->setVisible(false);
    } else {
        // The zoom is added, not multiplied, so it shows more on images that are scaled down: with
        // the default 0.1, a resting 0.5 becomes 0.6, a fifth larger, but 2.0 becomes 2.1, only a
        // twentieth.
        setBackgroundAndCrossScale(_backgroundTextureScaleX + _zoomScale,
                                   _backgroundTextureScaleY + _zoomScale);
    }
}

void AbstractCheckButton::onPressStateChangedToDisabled()
{
    // The disabled background is used only when the disabled cross is loaded as well; with just
    // one of them the normal background is greyed instead.
    if (_isBackgroundDisabledTextureLoaded && _isFrontCrossDisabledTextureLoaded) {
        _backGroundBoxRenderer->setVisible(false);
        _backGroundBoxDisabledRenderer->setVisible(true);
    } else {
        _backGroundBoxRenderer->setGLProgramState(getGrayGLProgramState());
        _frontCrossRenderer->setGLProgramState(getGrayGLProgramState());
    }
    _backGroundSelectedBoxRenderer->setVisible(false);
    _frontCrossRenderer->setVisible(false);
    setBackgroundAndCrossScale(_backgroundTextureScaleX, _backgroundTextureScaleY);
    if (_isSelected) {
        _frontCrossDisabledRenderer->setVisible(true);
        _adaptDirty[CROSS_DISABLED] = true;
    }
}

// Takes the images as sprite frames from the model's sprites instead of loading them by name. The
// loaded flags, which loadImage would have set, are therefore copied separately below.
void AbstractCheckButton::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<AbstractCheckButton*>(model);
    if (!source)
        return;
    for (int i = 0; i < IMAGES; ++i) {
        const auto image = static_cast<Image>(i);
        if (SpriteFrame* frame = source->renderer(image)->getSpriteFrame())
            renderer(image)->setSpriteFrame(frame);
        updateChildrenDisplayedRGBA();
        if (image == BACKGROUND)
            updateContentSizeWithTextureSize(_backGroundBoxRenderer->getContentSize());
        _adaptDirty[i] = true;
    }
    // Goes through setSelected so that the cross's visibility changes together with the flag.
    setSelected(source->_isSelected);
    _zoomScale = source->_zoomScale;
    // These hold only until adaptRenderers refits the background, marked dirty above, and works
    // them out from this box's own size.
    _backgroundTextureScaleX = source->_backgroundTextureScaleX;
    _backgroundTextureScaleY = source->_backgroundTextureScaleY;
    _isBackgroundSelectedTextureLoaded = source->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = source->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = source->_isFrontCrossDisabledTextureLoaded;
}

// ---- [CheckBox] ---------------------------------------------------------------------------------

ObjectFactory::TInfo CheckBox::__Type("CheckBox", []() -> Ref* { return CheckBox::create(); });

CheckBox::CheckBox() = default;

CheckBox::~CheckBox() = default;

CheckBox* CheckBox::create()
{
    auto* box = new (std::nothrow) CheckBox();
    return autoreleaseOrDelete(box, box && box->init());
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, TextureResType texType)
{
    auto* box = new (std::nothrow) CheckBox();
    return autoreleaseOrDelete(box, box && box->init(background, "", cross, "", "", texType));
}

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType)
{
    auto* box = new (std::nothrow) CheckBox();
    return autoreleaseOrDelete(box, box && box->init(background, backgroundSelected, cross,
                                                     backgroundDisabled, frontCrossDisabled, texType));
}

std::string CheckBox::getDescription() const
{
    return "CheckBox";
}

void CheckBox::onTouchEnded(Touch* touch, Event* unusedEvent)
{
    // Toggling comes first, so whatever Widget::onTouchEnded calls already sees the new selection.
    // The flag is read again for the report, which thus carries the state as it is after those
    // calls.
    setSelected(!_isSelected);
    Widget::onTouchEnded(touch, unusedEvent);
    dispatchSelectChangedEvent(_isSelected);
}

void CheckBox::dispatchSelectChangedEvent(bool selected)
{
    const EventType event = selected ? EventType::SELECTED : EventType::UNSELECTED;
    // A callback may drop the last outside reference to the box; this one keeps it alive until the
    // remaining receivers have been served.
    RefPtr<CheckBox> keep = this;
    deliverEvent(this, _checkBoxEventCallback, this, event);
    // This receiver gets the enum's number, which runs opposite to the bool: 0 for selected, 1 for
    // unselected.
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(event));
    if (_checkBoxEventListener && _checkBoxEventSelector)
        (_checkBoxEventListener->*_checkBoxEventSelector)(this, event);
}

Widget* CheckBox::createCloneInstance()
{
    return CheckBox::create();
}

void CheckBox::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<CheckBox*>(model);
    if (!source)
        return;
    AbstractCheckButton::copySpecialProperties(model);
    // The copy reports to the same receivers as the model. The listener is a plain pointer that
    // neither box retains, so it has to outlive both.
    _checkBoxEventListener = source->_checkBoxEventListener;
    _checkBoxEventSelector = source->_checkBoxEventSelector;
    _checkBoxEventCallback = source->_checkBoxEventCallback;
    _ccEventCallback = source->_ccEventCallback;
}

} // namespace ui
} // namespace engine
