// engine::LabelTTF: every operation forwards to the inner label.
#include "scene/LabelTTF.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

#include "foundation/base/Utils.h"

namespace engine {

LabelTTF::LabelTTF()
{
    _renderLabel = Label::create();
    if (_renderLabel) {
        _renderLabel->setAnchorPoint(Vec2::ZERO);
        addChild(_renderLabel);
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _contentDirty = false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

LabelTTF* LabelTTF::create()
{
    auto* label = new (std::nothrow) LabelTTF();
    return autoreleaseOrDelete(label, label && label->_renderLabel);
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    LabelTTF* label = create();
    if (label)
        label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    return label;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string, const FontDefinition& textDefinition)
{
    LabelTTF* label = create();
    if (label)
        label->initWithStringAndTextDefinition(string, textDefinition);
    return label;
}

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    _renderLabel->setString(string);
    _renderLabel->setSystemFontSize(fontSize);
    _renderLabel->setDimensions(dimensions.width, dimensions.height);
    _renderLabel->setAlignment(hAlignment, vAlignment);
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string,
                                               const FontDefinition& textDefinition)
{
    _renderLabel->applyFontDefinition(textDefinition);
    _renderLabel->setString(string);
    _contentDirty = true;
    return true;
}

void LabelTTF::setString(const std::string& string)
{
    _renderLabel->setString(string);
    _contentDirty = true;
}

const std::string& LabelTTF::getString() const
{
    return _renderLabel->getString();
}

std::string LabelTTF::getDescription() const
{
    // "%f" of the size, in the "C" locale whatever the process locale is.
    char size[64];
    const auto result = std::to_chars(size, size + sizeof(size), _renderLabel->getSystemFontSize(),
                                      std::chars_format::fixed, 6);
    const std::string fontSize =
        result.ec == std::errc() ? std::string(size, result.ptr) : std::string("0.000000");
    return "<LabelTTF | FontName = " + _renderLabel->getSystemFontName() + ", FontSize = " + fontSize +
           ", Label = '" + _renderLabel->getString() + "'>";
}

TextHAlignment LabelTTF::getHorizontalAlignment() const
{
    return _renderLabel->getHorizontalAlignment();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment)
{
    _renderLabel->setAlignment(alignment, _renderLabel->getVerticalAlignment());
    _contentDirty = true;
}

TextVAlignment LabelTTF::getVerticalAlignment() const
{
    return _renderLabel->getVerticalAlignment();
}

void LabelTTF::setVerticalAlignment(TextVAlignment verticalAlignment)
{
    _renderLabel->setAlignment(_renderLabel->getHorizontalAlignment(), verticalAlignment);
    _contentDirty = true;
}

const Size& LabelTTF::getDimensions() const
{
    return _renderLabel->getDimensions();
}

void LabelTTF::setDimensions(const Size& dim)
{
    _renderLabel->setDimensions(dim.width, dim.height);
    _contentDirty = true;
}

float LabelTTF::getFontSize() const
{
    return _renderLabel->getSystemFontSize();
}

void LabelTTF::setFontSize(float fontSize)
{
    _renderLabel->setSystemFontSize(fontSize);
    _contentDirty = true;
}

const std::string& LabelTTF::getFontName() const
{
    return _renderLabel->getSystemFontName();
}

void LabelTTF::setFontName(const std::string& fontName)
{
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                            bool /*updateTexture*/)
{
    _renderLabel->enableShadow(Color4B(0, 0, 0, labelShadowAlpha(shadowOpacity)), shadowOffset,
                               utils::clampToInt(shadowBlur));
    _contentDirty = true;
}

void LabelTTF::disableShadow(bool /*updateTexture*/)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool /*updateTexture*/)
{
    _renderLabel->enableOutline(Color4B(strokeColor), utils::clampToInt(strokeSize));
    _contentDirty = true;
}

void LabelTTF::disableStroke(bool /*updateTexture*/)
{
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool /*updateTexture*/)
{
    _renderLabel->setTextColor(Color4B(tintColor));
}

void LabelTTF::setTextDefinition(const FontDefinition& theDefinition)
{
    _renderLabel->applyFontDefinition(theDefinition);
    _contentDirty = true;
}

const FontDefinition& LabelTTF::getTextDefinition()
{
    _fontDef = _renderLabel->buildFontDefinition();
    return _fontDef;
}

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc)
{
    _renderLabel->setBlendFunc(blendFunc);
}

const BlendFunc& LabelTTF::getBlendFunc() const
{
    return _renderLabel->getBlendFunc();
}

void LabelTTF::setFlippedX(bool flippedX)
{
    _renderLabel->setScaleX(flippedX ? -1.0f : 1.0f);
    _contentDirty = true;
}

void LabelTTF::setFlippedY(bool flippedY)
{
    _renderLabel->setScaleY(flippedY ? -1.0f : 1.0f);
    _contentDirty = true;
}

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_contentDirty) {
        Node::setContentSize(_renderLabel->getContentSize());
        _contentDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

const Size& LabelTTF::getContentSize() const
{
    const_cast<LabelTTF*>(this)->Node::setContentSize(_renderLabel->getContentSize());
    return _contentSize;
}

Rect LabelTTF::getBoundingBox() const
{
    const_cast<LabelTTF*>(this)->Node::setContentSize(_renderLabel->getContentSize());
    return Node::getBoundingBox();
}

} // namespace engine
