// engine::ui::Text: its text and font, effects, layout, the press scaling and cloning.
//
// Sections: [Effects] [Layout] [Press scaling] [Cloning]
#include "widgets/Text.h"

#include <new>

#include "platform/FileUtils.h"
#include "scene/Label.h"

namespace engine {
namespace ui {

namespace {
// Feeds one label: the setters hand it text, fonts, colours and effects. Changes to text, font,
// area or outline also go through updateSizeFromLabel, which reports the label's new size to the
// widget and marks the layout stale. adaptRenderers later turns that mark into a scale and a
// position, and the press handlers work from the scale recorded there. _type remembers whether the
// label runs on a font file or a platform font, which decides how a size is applied and whether
// glow is passed on. Cloning replays the setters on the copy.
const int kTextRendererZOrder = -1;
const int kTextRendererTag = -1;

// Label colours are kept as floats; widgets answer bytes, truncated.
Color4B textColourBytes(const Color4F& c)
{
    // Channels are expected between 0 and 1: 1.0 gives 255, while 0.5 gives 127.5 and is cut to
    // 127.
    return Color4B(static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                   static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(c.a * 255));
}
} // namespace

ObjectFactory::TInfo Text::__Type("Text", []() -> Ref* { return Text::create(); });

Text::Text() = default;

Text::~Text() = default;

Text* Text::create()
{
    // The nothrow form answers null when memory runs out; the && then skips init, and
    // autoreleaseOrDelete receives null with false.
    auto* text = new (std::nothrow) Text();
    return autoreleaseOrDelete(text, text && text->init());
}

Text* Text::create(const std::string& textContent, const std::string& fontName, float fontSize)
{
    auto* text = new (std::nothrow) Text();
    return autoreleaseOrDelete(text, text && text->init(textContent, fontName, fontSize));
}

bool Text::init()
{
    return Widget::init();
}

bool Text::init(const std::string& textContent, const std::string& fontName, float fontSize)
{
    if (!Widget::init())
        return false;
    // These setters use _labelRenderer directly, so Widget::init has to succeed first. The name
    // goes before the size because it settles _type, which setFontSize branches on; a font file is
    // therefore first configured at the default 10 and then at fontSize.
    setFontName(fontName);
    setFontSize(fontSize);
    setString(textContent);
    return true;
}

void Text::initRenderer()
{
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, kTextRendererZOrder, kTextRendererTag);
}

std::string Text::getDescription() const
{
    return "Label";
}

// Shared last step of the setters that can alter the label's measurements. The widget hears of the
// new size at once, while scaling and placing wait for adaptRenderers, so several setters in a row
// cost one layout.
void Text::updateSizeFromLabel()
{
    updateContentSizeWithTextureSize(_labelRenderer->getContentSize());
    _labelRendererAdaptDirty = true;
}

void Text::setString(const std::string& text)
{
    if (text == _labelRenderer->getString())
        return;
    _labelRenderer->setString(text);
    updateSizeFromLabel();
}

const std::string& Text::getString() const
{
    return _labelRenderer->getString();
}

int Text::getStringLength()
{
    return _labelRenderer->getStringLength();
}

void Text::setFontSize(float size)
{
    if (_type == Type::SYSTEM) {
        _labelRenderer->setSystemFontSize(size);
    } else {
        // The current configuration is read back and only its size replaced, so the font file and
        // the other settings survive.
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontSize = size;
        _labelRenderer->setTTFConfig(config);
    }
    _fontSize = size;
    updateSizeFromLabel();
}

void Text::setFontName(const std::string& name)
{
    if (FileUtils::getInstance()->isFileExist(name)) {
        TTFConfig config = _labelRenderer->getTTFConfig();
        config.fontFilePath = name;
        // The size travels with the file, so a size set earlier under a platform font carries
        // over.
        config.fontSize = _fontSize;
        _labelRenderer->setTTFConfig(config);
        _type = Type::TTF;
    } else {
        _labelRenderer->setSystemFontName(name);
        // Reads the type from before this call, so it must stay above the assignment to _type.
        // Only a change from a font file to a platform font asks for the refresh.
        if (_type == Type::TTF)
            _labelRenderer->requestSystemFontRefresh();
        _type = Type::SYSTEM;
    }
    _fontName = name;
    updateSizeFromLabel();
}

void Text::setTextAreaSize(const Size& size)
{
    _labelRenderer->setDimensions(size.width, size.height);
    // The area becomes the widget's custom size only when the widget keeps its own size; otherwise
    // it only limits the label, and the widget follows the label's resulting size.
    if (!_ignoreSize)
        _customSize = size;
    updateSizeFromLabel();
}

const Size& Text::getTextAreaSize() const
{
    return _labelRenderer->getDimensions();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _labelRenderer->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const
{
    return _labelRenderer->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment)
{
    _labelRenderer->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const
{
    return _labelRenderer->getVerticalAlignment();
}

void Text::setTextColor(const Color4B& color)
{
    _labelRenderer->setTextColor(color);
}

const Color4B& Text::getTextColor() const
{
    return _labelRenderer->getTextColor();
}

// ---- [Effects] ----------------------------------------------------------------------------------

void Text::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius)
{
    _labelRenderer->enableShadow(shadowColor, offset, blurRadius);
}

void Text::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    _labelRenderer->enableOutline(outlineColor, outlineSize);
    updateSizeFromLabel();
}

void Text::enableGlow(const Color4B& glowColor)
{
    if (_type == Type::TTF)
        _labelRenderer->enableGlow(glowColor);
}

void Text::disableEffect()
{
    _labelRenderer->disableEffect();
    updateSizeFromLabel();
}

void Text::disableEffect(LabelEffectType type)
{
    _labelRenderer->disableEffect(type);
    // Of the single effects only the outline leads to a new measurement, matching enableOutline;
    // removing another one leaves the widget's size alone.
    if (type == LabelEffectType::OUTLINE)
        updateSizeFromLabel();
}

bool Text::isShadowEnabled() const
{
    return _labelRenderer->isShadowEnabled();
}

Size Text::getShadowOffset() const
{
    return _labelRenderer->getShadowOffset();
}

float Text::getShadowBlurRadius() const
{
    return _labelRenderer->getShadowBlurRadius();
}

Color4B Text::getShadowColor() const
{
    return textColourBytes(_labelRenderer->getShadowColor());
}

int Text::getOutlineSize() const
{
    return _labelRenderer->getOutlineSize();
}

int Text::getLabelEffectType() const
{
    return static_cast<int>(_labelRenderer->getLabelEffectType());
}

Color4B Text::getEffectColor() const
{
    return textColourBytes(_labelRenderer->getEffectColor());
}

// ---- [Layout] -----------------------------------------------------------------------------------

Node* Text::getVirtualRenderer()
{
    return _labelRenderer;
}

Size Text::getVirtualRendererSize() const
{
    return _labelRenderer->getContentSize();
}

Size Text::getAutoRenderSize()
{
    Size size = _labelRenderer->getContentSize();
    // A widget with its own size has its label held to set dimensions, so they are lifted to 0 by
    // 0 for the measurement and then set to the content size, as labelScaleChangedWithSize does.
    // The label is altered for a moment even though this is a getter.
    if (!_ignoreSize) {
        _labelRenderer->setDimensions(0, 0);
        size = _labelRenderer->getContentSize();
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    return size;
}

void Text::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelRendererAdaptDirty = true;
}

void Text::adaptRenderers()
{
    // The flag starts out true, so the first call always lays the label out; later calls work only
    // after a size or label change.
    if (!_labelRendererAdaptDirty)
        return;
    labelScaleChangedWithSize();
    _labelRendererAdaptDirty = false;
}

void Text::labelScaleChangedWithSize()
{
    if (_ignoreSize) {
        _labelRenderer->setScale(1.0f);
        // The press handlers use these as the resting scale, so they are reset along with the
        // label's own scale.
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        // The dimensions must be set before measuring, since the ratio below is taken from the
        // size the label has under them. With a content size of 200 by 50 and a label measuring
        // 100 by 50, the scales become 2 and 1.
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
        const Size textureSize = _labelRenderer->getContentSize();
        // An empty label can measure zero, which would make the divisions below meaningless.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            _labelRenderer->setScale(1.0f);
            return;
        }
        const float scaleX = _contentSize.width / textureSize.width;
        const float scaleY = _contentSize.height / textureSize.height;
        _labelRenderer->setScaleX(scaleX);
        _labelRenderer->setScaleY(scaleY);
        _normalScaleValueX = scaleX;
        _normalScaleValueY = scaleY;
    }
    _labelRenderer->setPosition(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
}

// ---- [Press scaling] ----------------------------------------------------------------------------

void Text::onPressStateChangedToNormal()
{
    if (!_touchScaleChangeEnabled)
        return;
    _labelRenderer->setScaleX(_normalScaleValueX);
    _labelRenderer->setScaleY(_normalScaleValueY);
}

void Text::onPressStateChangedToPressed()
{
    if (!_touchScaleChangeEnabled)
        return;
    // The offset is added, not multiplied: a resting scale of 2 by 1 becomes 2.5 by 1.5. Starting
    // from the stored values rather than the label's current scale keeps repeated presses from
    // adding up.
    _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
    _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
}

void Text::onPressStateChangedToDisabled() {}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* Text::createCloneInstance()
{
    return Text::create();
}

void Text::copySpecialProperties(Widget* model)
{
    auto* source = dynamic_cast<Text*>(model);
    if (!source)
        return;
    Label* from = source->_labelRenderer;
    // The name comes first because it sets this widget's _type, which setFontSize and enableGlow
    // both test.
    setFontName(source->_fontName);
    setFontSize(source->_fontSize);
    _labelRenderer->setTextColor(from->getTextColor());
    setString(from->getString());
    setTouchScaleChangeEnabled(source->_touchScaleChangeEnabled);
    setTextHorizontalAlignment(from->getHorizontalAlignment());
    setTextVerticalAlignment(from->getVerticalAlignment());
    setTextAreaSize(from->getDimensions());
    // The font, text and area setters above each report the label's size to the widget, so the
    // source's content size is applied after them.
    setContentSize(source->getContentSize());

    const LabelEffectType effect = from->getLabelEffectType();
    if (effect == LabelEffectType::OUTLINE)
        enableOutline(source->getEffectColor(), source->getOutlineSize());
    else if (effect == LabelEffectType::GLOW)
        enableGlow(source->getEffectColor());
    // Tested apart from the effect type, so a shadow is copied alongside an outline or a glow. The
    // blur radius is read as a float and loses its fraction here.
    if (from->isShadowEnabled())
        enableShadow(source->getShadowColor(), from->getShadowOffset(),
                     static_cast<int>(from->getShadowBlurRadius()));
}

} // namespace ui
} // namespace engine
