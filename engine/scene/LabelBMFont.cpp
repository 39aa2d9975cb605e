// engine::LabelBMFont: every operation forwards to the inner label.
#include "scene/LabelBMFont.h"

#include <new>

#include "foundation/base/StringFormat.h"

namespace engine {

// Wraps an inner Label that holds the text and does the layout, while this node mirrors its
// content size. The constructor makes the inner label and both create overloads reject a node
// without one, so the other methods use _label unchecked. Each setter that can alter the layout
// forwards first and then calls takeInnerContentSize.
LabelBMFont::LabelBMFont()
{
    _label = Label::create();
    if (_label) {
        // Anchoring the inner label at its bottom-left corner makes its box coincide with this
        // node's, which has the same size.
        _label->setAnchorPoint(Vec2::ZERO);
        addChild(_label);
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
}

LabelBMFont* LabelBMFont::create()
{
    auto* label = new (std::nothrow) LabelBMFont();
    return autoreleaseOrDelete(label, label && label->_label);
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    auto* label = new (std::nothrow) LabelBMFont();
    // The _label test must come before initWithString, which dereferences it.
    return autoreleaseOrDelete(label, label && label->_label &&
                                          label->initWithString(str, fntFile, width, alignment, imageOffset));
}

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset)
{
    // The font comes first: if it fails, the path, width, alignment and string are left untouched.
    if (!_label->setBMFontFilePath(fntFile, imageOffset, 0.0f))
        return false;
    _fntFile = fntFile;
    _label->setMaxLineWidth(width);
    // Label sets both alignments in one call, so the current vertical one is handed back
    // unchanged.
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    _label->setString(str);
    takeInnerContentSize();
    return true;
}

void LabelBMFont::takeInnerContentSize()
{
    Node::setContentSize(_label->getContentSize());
}

void LabelBMFont::setString(const std::string& newString)
{
    _label->setString(newString);
    takeInnerContentSize();
}

const std::string& LabelBMFont::getString() const
{
    return _label->getString();
}

void LabelBMFont::setAlignment(TextHAlignment alignment)
{
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    takeInnerContentSize();
}

void LabelBMFont::setWidth(float width)
{
    _label->setMaxLineWidth(width);
    takeInnerContentSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    takeInnerContentSize();
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset)
{
    // Only the path is compared, so a different imageOffset with the same path has no effect.
    if (fntFile == _fntFile)
        return;
    _fntFile = fntFile;
    _label->setBMFontFilePath(fntFile, imageOffset, 0.0f);
    takeInnerContentSize();
}

void LabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB)
{
    _label->setOpacityModifyRGB(isOpacityModifyRGB);
    // Children added beside the inner label get the flag here too.
    for (Node* child : _children)
        child->setOpacityModifyRGB(isOpacityModifyRGB);
}

bool LabelBMFont::isOpacityModifyRGB() const
{
    return _label->isOpacityModifyRGB();
}

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc)
{
    _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelBMFont::getBlendFunc() const
{
    return _label->getBlendFunc();
}

void LabelBMFont::setColor(const Color3B& color)
{
    _label->setColor(color);
}

Sprite* LabelBMFont::getLetter(int id)
{
    return _label->getLetter(id);
}

Node* LabelBMFont::getChildByTag(int tag) const
{
    return _label->getLetter(tag);
}

// The size is copied afresh at each call, so changes made directly on the label from
// getRenderLabel show up as well. The const_cast is needed because the copy updates _contentSize,
// to which the returned reference points.
const Size& LabelBMFont::getContentSize() const
{
    const_cast<LabelBMFont*>(this)->takeInnerContentSize();
    return _contentSize;
}

std::string LabelBMFont::getDescription() const
{
    return StringUtils::format("<LabelBMFont | Tag = %d, Label = '%s'>", _tag, _label->getString().c_str());
}

} // namespace engine
