// engine::ui::Button: its three images, cap insets, size, the press-state looks, the title and
// cloning.
//
// Sections: [Images] [Scale-9 and cap insets] [Size] [Press-state looks] [Title] [Cloning]
#include "widgets/Button.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionInterval.h"
#include "widgets/Helper.h"
#include "widgets/Scale9Sprite.h"

namespace engine {
namespace ui {

namespace {
// The title's order is above that of the images, so it is drawn over them. The three images share
// one order, so showing one or another is a matter of visibility.
const int kButtonImageZOrder = -2;
const int kButtonTitleZOrder = -1;
// The images and the title all carry this tag, so a lookup by tag cannot tell them apart.
const int kButtonRendererTag = -1;
const float kButtonZoomDuration = 0.05f;

// Loads `name` of `type` into `renderer`; an empty name clears it. Answers whether it counts as
// loaded: any non-empty name does, whatever the renderer made of it.
bool loadButtonImage(Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type)
{
    if (name.empty()) {
        renderer->resetRender();
        return false;
    }
    Widget::loadRendererImage(renderer, name, type);
    return true;
}

ResourceData buttonResourceData(Widget::TextureResType type, const std::string& file)
{
    ResourceData data;
    data.type = static_cast<int>(type);
    data.file = file;
    return data;
}

void placeAtButtonCentre(Node* node, const Size& size)
{
    node->setPosition(size.width * 0.5f, size.height * 0.5f);
}
} // namespace

// Ties the name "Button" to a function that makes an empty button, so that one can be built from
// its type name.
ObjectFactory::TInfo Button::__Type("Button", []() -> Ref* { return Button::create(); });

// _contentSize belongs to a base class and is already constructed here, so the three texture sizes
// can start from it.
Button::Button()
    : _normalTextureSize(_contentSize), _pressedTextureSize(_contentSize), _disabledTextureSize(_contentSize)
{
    setTouchEnabled(true);
}

Button::~Button() = default;

Button* Button::create()
{
    // The nothrow form gives null when memory runs out, and the && below then skips init.
    auto* button = new (std::nothrow) Button();
    return autoreleaseOrDelete(button, button && button->init());
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType)
{
    auto* button = new (std::nothrow) Button();
    return autoreleaseOrDelete(button,
                               button && button->init(normalImage, selectedImage, disableImage, texType));
}

bool Button::init()
{
    return Widget::init();
}

bool Button::init(const std::string& normalImage, const std::string& selectedImage,
                  const std::string& disableImage, TextureResType texType)
{
    if (!Widget::init())
        return false;
    // The loaders use the three renderers without a null check, so initRenderer must have run by
    // now.
    loadTextures(normalImage, selectedImage, disableImage, texType);
    return true;
}

void Button::initRenderer()
{
    _buttonNormalRenderer = Scale9Sprite::create();
    _buttonClickedRenderer = Scale9Sprite::create();
    _buttonDisabledRenderer = Scale9Sprite::create();
    // SIMPLE is the type that goes with scale-9 being off; setScale9Enabled later switches all
    // three renderers together.
    for (Scale9Sprite* renderer : {_buttonClickedRenderer, _buttonNormalRenderer, _buttonDisabledRenderer})
        renderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    for (Scale9Sprite* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer})
        addProtectedChild(renderer, kButtonImageZOrder, kButtonRendererTag);
}

std::string Button::getDescription() const
{
    return "Button";
}

// ---- [Images] -----------------------------------------------------------------------------------

void Button::loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                          TextureResType texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const std::string& normal, TextureResType texType)
{
    _normalFileName = normal;
    _normalTexType = texType;
    const bool loaded = loadButtonImage(_buttonNormalRenderer, normal, texType);
    // A button of fixed size whose custom size was never set takes the size of its first image:
    // with a 120x40 image, the custom size goes from 0x0 to 120x40. A custom size that is already
    // set stays as it is.
    if (!_ignoreSize && _customSize.equals(Size::ZERO))
        _customSize = _buttonNormalRenderer->getContentSize();
    setupNormalTexture(loaded);
}

void Button::loadTexturePressed(const std::string& selected, TextureResType texType)
{
    _clickedFileName = selected;
    _pressedTexType = texType;
    // Unlike the normal image, this one never changes the button's size; it is fitted to that size
    // later by adaptRenderers.
    setupPressedTexture(loadButtonImage(_buttonClickedRenderer, selected, texType));
}

void Button::loadTextureDisabled(const std::string& disabled, TextureResType texType)
{
    _disabledFileName = disabled;
    _disabledTexType = texType;
    setupDisabledTexture(loadButtonImage(_buttonDisabledRenderer, disabled, texType));
}

void Button::setupNormalTexture(bool loaded)
{
    // The size is read from the renderer, so the image must be in it before this call. Loading by
    // name and cloning both keep to that order.
    _normalTextureSize = _buttonNormalRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    // With a unified size the title counts too, through getNormalSize, and a scale-9 button keeps
    // the content size it has. Without it the image alone is passed on.
    if (_unifySize) {
        if (!_scale9Enabled)
            updateContentSizeWithTextureSize(getNormalSize());
    } else {
        updateContentSizeWithTextureSize(_normalTextureSize);
    }
    _normalTextureLoaded = loaded;
    // The renderer is not fitted here: the flag leaves that to the next adaptRenderers, so several
    // changes in a row cost one pass.
    _normalTextureAdaptDirty = true;
}

void Button::setupPressedTexture(bool loaded)
{
    _pressedTextureSize = _buttonClickedRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _pressedTextureLoaded = loaded;
    _pressedTextureAdaptDirty = true;
}

void Button::setupDisabledTexture(bool loaded)
{
    _disabledTextureSize = _buttonDisabledRenderer->getContentSize();
    updateChildrenDisplayedRGBA();
    _disabledTextureLoaded = loaded;
    _disabledTextureAdaptDirty = true;
}

void Button::resetNormalRender()
{
    _normalFileName.clear();
    _normalTexType = TextureResType::LOCAL;
    _normalTextureSize = Size::ZERO;
    _normalTextureLoaded = false;
    // With the image gone there is nothing left to fit, so a pending adaptation is dropped. The
    // content size and the stored cap insets are not recomputed.
    _normalTextureAdaptDirty = false;
    _buttonNormalRenderer->resetRender();
}

void Button::resetPressedRender()
{
    _clickedFileName.clear();
    _pressedTexType = TextureResType::LOCAL;
    _pressedTextureSize = Size::ZERO;
    _pressedTextureLoaded = false;
    _pressedTextureAdaptDirty = false;
    _buttonClickedRenderer->resetRender();
}

void Button::resetDisabledRender()
{
    _disabledFileName.clear();
    _disabledTexType = TextureResType::LOCAL;
    _disabledTextureSize = Size::ZERO;
    _disabledTextureLoaded = false;
    _disabledTextureAdaptDirty = false;
    _buttonDisabledRenderer->resetRender();
}

ResourceData Button::getNormalFile() const
{
    return buttonResourceData(_normalTexType, _normalFileName);
}

ResourceData Button::getPressedFile() const
{
    return buttonResourceData(_pressedTexType, _clickedFileName);
}

ResourceData Button::getDisabledFile() const
{
    return buttonResourceData(_disabledTexType, _disabledFileName);
}

Size Button::getNormalSize() const
{
    Size title;
    if (_titleRenderer)
        title = _titleRenderer->getContentSize();
    const Size image = _buttonNormalRenderer->getContentSize();
    // Each axis is taken on its own: a 90x20 title over a 60x40 image gives 90x40, which is the
    // size of neither.
    return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

Node* Button::getVirtualRenderer()
{
    // A button that is not bright gives the disabled renderer whether or not a disabled image is
    // loaded. A bright one whose style is neither NORMAL nor HIGHLIGHT gives null, so callers have
    // to check.
    if (!_bright)
        return _buttonDisabledRenderer;
    switch (_brightStyle) {
    case BrightStyle::NORMAL:
        return _buttonNormalRenderer;
    case BrightStyle::HIGHLIGHT:
        return _buttonClickedRenderer;
    default:
        return nullptr;
    }
}

Size Button::getVirtualRendererSize() const
{
    if (_unifySize)
        return getNormalSize();
    // The title sets the size only for a text button, one with no normal image and a text that is
    // not empty. Once a normal image is loaded, its size wins even over a larger title.
    if (_titleRenderer && !_normalTextureLoaded && !_titleRenderer->getString().empty())
        return _titleRenderer->getContentSize();
    return _normalTextureSize;
}

// ---- [Scale-9 and cap insets] -------------------------------------------------------------------

void Button::setScale9Enabled(bool enabled)
{
    if (_scale9Enabled == enabled)
        return;
    // The flag is changed before ignoreContentAdaptWithSize is called below, because that method
    // refuses `true` while scale-9 is on and would block the restoring call.
    _scale9Enabled = enabled;
    const auto type = enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    for (Scale9Sprite* renderer : {_buttonNormalRenderer, _buttonClickedRenderer, _buttonDisabledRenderer})
        renderer->setRenderingType(type);
    if (enabled) {
        // ignoreContentAdaptWithSize(false) also overwrites _prevIgnoreSize, so the old setting is
        // saved first and put back after. If it was true, _prevIgnoreSize goes to false and back
        // to true, and turning scale-9 off later restores true.
        const bool ignoreBefore = _ignoreSize;
        ignoreContentAdaptWithSize(false);
        _prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(_prevIgnoreSize);
    }
    // While scale-9 is off the insets are only stored. Setting them again restricts them to the
    // current images and, when scale-9 is now on, hands them to the renderers.
    setCapInsetsNormalRenderer(_capInsetsNormal);
    setCapInsetsPressedRenderer(_capInsetsPressed);
    setCapInsetsDisabledRenderer(_capInsetsDisabled);
    // The style is cleared before setBright gets the unchanged flag. Until a new style is set,
    // getVirtualRenderer gives null for a bright button.
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    setAllAdaptDirty();
}

void Button::setCapInsets(const Rect& capInsets)
{
    setCapInsetsNormalRenderer(capInsets);
    setCapInsetsPressedRenderer(capInsets);
    setCapInsetsDisabledRenderer(capInsets);
}

void Button::setCapInsetsNormalRenderer(const Rect& capInsets)
{
    // Only the restricted rect is kept, measured against the image loaded at this moment. Insets
    // meant for a new image therefore have to be set after that image is loaded.
    _capInsetsNormal = Helper::restrictCapInsetRect(capInsets, _normalTextureSize);
    if (_scale9Enabled)
        _buttonNormalRenderer->setCapInsets(_capInsetsNormal);
}

void Button::setCapInsetsPressedRenderer(const Rect& capInsets)
{
    _capInsetsPressed = Helper::restrictCapInsetRect(capInsets, _pressedTextureSize);
    if (_scale9Enabled)
        _buttonClickedRenderer->setCapInsets(_capInsetsPressed);
}

void Button::setCapInsetsDisabledRenderer(const Rect& capInsets)
{
    _capInsetsDisabled = Helper::restrictCapInsetRect(capInsets, _disabledTextureSize);
    if (_scale9Enabled)
        _buttonDisabledRenderer->setCapInsets(_capInsetsDisabled);
}

// ---- [Size] -------------------------------------------------------------------------------------

void Button::ignoreContentAdaptWithSize(bool ignore)
{
    // With a unified size the `ignore` argument has no effect and is not remembered; the call only
    // recomputes the size.
    if (_unifySize) {
        updateContentSize();
        return;
    }
    // A scale-9 button is stretched to a given size, so a request to follow the image size is
    // dropped here and does not reach _prevIgnoreSize either.
    if (_scale9Enabled && ignore)
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
    _prevIgnoreSize = ignore;
}

void Button::updateContentSize()
{
    if (_unifySize) {
        // This goes straight to Node's setter, past Widget's, and onSizeChanged is called
        // explicitly so that the title is centred again and the images are marked for fitting.
        Node::setContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
        return;
    }
    // A button of fixed size without a unified size falls through here unchanged, whatever its
    // title or image measures.
    if (_ignoreSize)
        Widget::setContentSize(getVirtualRendererSize());
}

void Button::setAllAdaptDirty()
{
    _normalTextureAdaptDirty = true;
    _pressedTextureAdaptDirty = true;
    _disabledTextureAdaptDirty = true;
}

void Button::onSizeChanged()
{
    Widget::onSizeChanged();
    // The title is only moved, and at once; the images also have to be resized, which waits for
    // adaptRenderers.
    if (_titleRenderer)
        placeAtButtonCentre(_titleRenderer, _contentSize);
    setAllAdaptDirty();
}

void Button::adaptRenderers()
{
    // Each renderer is paired with the address of its own flag, so the loop can clear the member
    // itself and an image that has not changed is skipped.
    const struct {
        Scale9Sprite* renderer;
        bool* dirty;
    } renderers[] = {{_buttonNormalRenderer, &_normalTextureAdaptDirty},
                     {_buttonClickedRenderer, &_pressedTextureAdaptDirty},
                     {_buttonDisabledRenderer, &_disabledTextureAdaptDirty}};
    for (const auto& r : renderers) {
        if (!*r.dirty)
            continue;
        r.renderer->setPreferredSize(_contentSize);
        placeAtButtonCentre(r.renderer, _contentSize);
        *r.dirty = false;
    }
}

// ---- [Press-state looks] ------------------------------------------------------------------------

void Button::onPressStateChangedToNormal()
{
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(false);
    _buttonDisabledRenderer->setVisible(false);
    // Takes back the gray that onPressStateChangedToDisabled may have left on the normal image.
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);

    if (_pressedTextureLoaded) {
        // With a pressed image and no press action, swapping the visible renderer is the whole
        // effect, so the scales are left alone.
        if (!_pressedActionEnabled)
            return;
        // Actions are stopped before the scale is set, otherwise a zoom still running would write
        // its own value over it on the next frame.
        _buttonNormalRenderer->stopAllActions();
        _buttonClickedRenderer->stopAllActions();
        _buttonNormalRenderer->setScale(1.0f);
        _buttonClickedRenderer->setScale(1.0f);
        if (_titleRenderer) {
            _titleRenderer->stopAllActions();
            // Only a button with a unified size lets the title shrink back over the zoom duration;
            // otherwise it returns in one step.
            if (_unifySize) {
                _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, 1.0f, 1.0f));
            } else {
                _titleRenderer->setScaleX(1.0f);
                _titleRenderer->setScaleY(1.0f);
            }
        }
        return;
    }
    // Without a pressed image the pressed look always enlarges the normal image, whatever
    // _pressedActionEnabled says, so the scale is always reset here.
    _buttonNormalRenderer->stopAllActions();
    _buttonNormalRenderer->setScale(1.0f);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScaleX(1.0f);
        _titleRenderer->setScaleY(1.0f);
    }
}

void Button::onPressStateChangedToPressed()
{
    _buttonNormalRenderer->setState(Scale9Sprite::State::NORMAL);
    // _zoomScale is an addition to full size, not a factor: 0.1 gives a scale of 1.1, 0 gives no
    // zoom, and a negative value shrinks the button.
    const float zoomed = 1.0f + _zoomScale;

    if (_pressedTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonClickedRenderer->setVisible(true);
        _buttonDisabledRenderer->setVisible(false);
        if (_pressedActionEnabled) {
            _buttonNormalRenderer->stopAllActions();
            _buttonClickedRenderer->stopAllActions();
            // The visible pressed image grows over the zoom duration, while the normal image,
            // hidden at this point, takes its final scale directly.
            _buttonClickedRenderer->runAction(ScaleTo::create(kButtonZoomDuration, zoomed, zoomed));
            _buttonNormalRenderer->setScale(zoomed, zoomed);
            if (_titleRenderer) {
                _titleRenderer->stopAllActions();
                _titleRenderer->runAction(ScaleTo::create(kButtonZoomDuration, zoomed, zoomed));
            }
        }
        return;
    }
    // With no pressed image the normal one stays visible, and the enlargement, applied in one
    // step, is what shows the press.
    _buttonNormalRenderer->setVisible(true);
    _buttonClickedRenderer->setVisible(true);
    _buttonDisabledRenderer->setVisible(false);
    _buttonNormalRenderer->stopAllActions();
    _buttonNormalRenderer->setScale(zoomed, zoomed);
    if (_titleRenderer) {
        _titleRenderer->stopAllActions();
        _titleRenderer->setScaleX(zoomed);
        _titleRenderer->setScaleY(zoomed);
    }
}

void Button::onPressStateChangedToDisabled()
{
    // A disabled image takes the place of the normal one. Without it, a loaded normal image is
    // turned gray instead, and with neither only the clicked renderer is hidden and the scales are
    // reset.
    if (_disabledTextureLoaded) {
        _buttonNormalRenderer->setVisible(false);
        _buttonDisabledRenderer->setVisible(true);
    } else if (_normalTextureLoaded) {
        _buttonNormalRenderer->setState(Scale9Sprite::State::GRAY);
    }
    _buttonClickedRenderer->setVisible(false);
    _buttonNormalRenderer->setScale(1.0f);
    _buttonClickedRenderer->setScale(1.0f);
}

// ---- [Title] ------------------------------------------------------------------------------------

void Button::createTitleRendererIfNull()
{
    // The label is made on first use, so a button that never gets a title has none; the getters
    // and the layout code therefore test for null. The setters call this first.
    if (_titleRenderer)
        return;
    _titleRenderer = Label::create();
    // Anchored at its middle, so that placing it at the button's centre centres the text.
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, kButtonTitleZOrder, kButtonRendererTag);
}

void Button::setTitleText(const std::string& text)
{
    // An unchanged text costs no new layout. On a button with no label the current text counts as
    // empty, so setting an empty text creates no label.
    if (text == getTitleText())
        return;
    createTitleRendererIfNull();
    _titleRenderer->setString(text);
    // A label just created does not know the stored font size yet, so it is applied again.
    setTitleFontSize(static_cast<float>(_fontSize));
    // setTitleFontSize skips this for a bitmap font, but the new text may have another width there
    // too.
    updateContentSize();
    // updateContentSize does nothing for a fixed size, so a new label would stay off centre
    // without this line.
    placeAtButtonCentre(_titleRenderer, _contentSize);
}

std::string Button::getTitleText() const
{
    return _titleRenderer ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color)
{
    createTitleRendererIfNull();
    _titleRenderer->setTextColor(Color4B(color));
}

Color3B Button::getTitleColor() const
{
    if (!_titleRenderer)
        return Color3B::WHITE;
    return Color3B(_titleRenderer->getTextColor());
}

void Button::setTitleFontSize(float size)
{
    createTitleRendererIfNull();
    // The size is kept as a whole number. For a bitmap font it is only stored, and it takes effect
    // once setTitleFontName switches to a TTF or system font.
    _fontSize = utils::clampToInt(size);
    if (_type == FontType::TTF) {
        // The configuration is fetched, changed and set back, so that its other fields, such as
        // the font file, keep their values.
        TTFConfig config = _titleRenderer->getTTFConfig();
        config.fontSize = static_cast<float>(_fontSize);
        _titleRenderer->setTTFConfig(config);
    } else if (_type == FontType::SYSTEM) {
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
    }
    if (_type != FontType::BMFONT)
        updateContentSize();
}

void Button::setTitleFontName(const std::string& fontName)
{
    createTitleRendererIfNull();
    // The name decides the kind of font: an existing file is a bitmap font if its name contains
    // ".fnt" and a TTF font otherwise; a name that is no file is taken as a system font.
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        std::string lower = fontName;
        // Only the copy is lowered, so "Title.FNT" is recognised while the label gets the name as
        // passed. The unsigned char parameter matters because tolower is undefined for negative
        // values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find(".fnt") != std::string::npos) {
            _titleRenderer->setBMFontFilePath(fontName, Vec2::ZERO, 0.0f);
            _type = FontType::BMFONT;
        } else {
            TTFConfig config = _titleRenderer->getTTFConfig();
            config.fontFilePath = fontName;
            config.fontSize = static_cast<float>(_fontSize);
            _titleRenderer->setTTFConfig(config);
            _type = FontType::TTF;
        }
    } else {
        _titleRenderer->setSystemFontName(fontName);
        // This looks at the kind of font used until now, so it must come before _type is
        // overwritten below.
        if (_type == FontType::TTF)
            _titleRenderer->requestSystemFontRefresh();
        _titleRenderer->setSystemFontSize(static_cast<float>(_fontSize));
        _type = FontType::SYSTEM;
    }
    _fontName = fontName;
    // The size is measured last, once the label has its new font.
    updateContentSize();
}

std::string Button::getTitleFontName() const
{
    if (!_titleRenderer)
        return _fontName;
    switch (_type) {
    case FontType::TTF:
        return _titleRenderer->getTTFConfig().fontFilePath;
    case FontType::SYSTEM:
        return _titleRenderer->getSystemFontName();
    case FontType::BMFONT:
        return _titleRenderer->getBMFontFilePath();
    }
    // Reached only if _type holds none of the three listed values.
    return _fontName;
}

void Button::setTitleAlignment(TextHAlignment hAlignment)
{
    createTitleRendererIfNull();
    // Only the horizontal alignment changes; the label's present vertical one is passed back in.
    _titleRenderer->setAlignment(hAlignment, _titleRenderer->getVerticalAlignment());
}

void Button::setTitleAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    createTitleRendererIfNull();
    _titleRenderer->setAlignment(hAlignment, vAlignment);
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* Button::createCloneInstance()
{
    // Gives an empty button only; the images, insets and title come from copySpecialProperties.
    return Button::create();
}

void Button::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<Button*>(model);
    if (!source)
        return;
    _prevIgnoreSize = source->_prevIgnoreSize;
    setScale9Enabled(source->_scale9Enabled);

    // Answers -1 when the source has no sprite, and the target is then left alone; 0 for a sprite
    // without a frame, which counts as not loaded; 1 when there is a frame.
    auto copyFrame = [](Scale9Sprite* from, Scale9Sprite* to) -> int {
        Sprite* sprite = from->getSprite();
        if (!sprite)
            return -1;
        SpriteFrame* frame = sprite->getSpriteFrame();
        to->initWithSpriteFrame(frame);
        return frame ? 1 : 0;
    };
    const int normal = copyFrame(source->_buttonNormalRenderer, _buttonNormalRenderer);
    if (normal >= 0)
        setupNormalTexture(normal == 1);
    const int pressed = copyFrame(source->_buttonClickedRenderer, _buttonClickedRenderer);
    if (pressed >= 0)
        setupPressedTexture(pressed == 1);
    const int disabled = copyFrame(source->_buttonDisabledRenderer, _buttonDisabledRenderer);
    if (disabled >= 0)
        setupDisabledTexture(disabled == 1);

    // The insets come after the images because they are restricted to the texture sizes that the
    // setup calls above have just stored.
    setCapInsetsNormalRenderer(source->_capInsetsNormal);
    setCapInsetsPressedRenderer(source->_capInsetsPressed);
    setCapInsetsDisabledRenderer(source->_capInsetsDisabled);
    if (source->_titleRenderer) {
        // The text goes first and the font name before the size, because the kind of font found
        // from the name decides how setTitleFontSize applies the size.
        setTitleText(source->getTitleText());
        setTitleFontName(source->getTitleFontName());
        setTitleFontSize(static_cast<float>(source->_fontSize));
        setTitleColor(source->getTitleColor());
    }
    // These two are read only when a press state changes, so copying them last needs no refresh.
    _pressedActionEnabled = source->_pressedActionEnabled;
    _zoomScale = source->_zoomScale;
}

} // namespace ui
} // namespace engine
