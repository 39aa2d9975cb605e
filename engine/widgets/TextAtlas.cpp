// engine::ui::TextAtlas and engine::ui::TextBMFont: their label renderers, text and sizing, and
// cloning.
//
// Sections: [TextAtlas] [TextBMFont]
#include "widgets/TextAtlas.h"

#include <new>

#include "scene/Label.h"

namespace engine {
namespace ui {

namespace {
// Two widgets that draw text from prepared glyphs, one from a character map cut into equal cells
// and one from a bitmap font file. Both follow the same path: a setter changes the label, reports
// its new size to the widget and raises a dirty flag, and adaptRenderers later calls fitGlyphLabel
// and clears the flag. Each also stores its file name and the last text its label accepted, and
// cloning rebuilds the copy from those stored values rather than from the label.
const int kGlyphLabelZOrder = -1;
const int kGlyphLabelTag = -1;

// The label at its natural size when the widget ignores content adaptation, else stretched to
// the content size; a label with nothing to show keeps scale 1 and its place.
void fitGlyphLabel(Label* label, const Size& contentSize, bool ignoreSize)
{
    if (ignoreSize) {
        label->setScale(1.0f);
    } else {
        const Size textureSize = label->getContentSize();
        // Guards the divisions below against a zero size, as with a label that has no text yet.
        if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
            label->setScale(1.0f);
            return;
        }
        // Each axis is scaled on its own, so proportions may change: a 100 by 20 label in a 200 by
        // 30 widget gets 2 and 1.5, and is then placed at 100, 15.
        label->setScaleX(contentSize.width / textureSize.width);
        label->setScaleY(contentSize.height / textureSize.height);
    }
    label->setPosition(contentSize.width * 0.5f, contentSize.height * 0.5f);
}

// Wraps a file name for getRenderFile; only the file field is filled in, the rest stays as
// ResourceData's constructor leaves it.
ResourceData localFile(const std::string& file)
{
    ResourceData data;
    data.file = file;
    return data;
}
} // namespace

// ---- [TextAtlas] --------------------------------------------------------------------------------

ObjectFactory::TInfo TextAtlas::__Type("TextAtlas", []() -> Ref* { return TextAtlas::create(); });

TextAtlas::TextAtlas() = default;

TextAtlas::~TextAtlas() = default;

TextAtlas* TextAtlas::create()
{
    auto* atlas = new (std::nothrow) TextAtlas();
    return autoreleaseOrDelete(atlas, atlas && atlas->init());
}

TextAtlas* TextAtlas::create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap)
{
    // Builds an empty widget first, since setProperty needs the label to exist; a failed creation
    // is passed on as null.
    TextAtlas* atlas = create();
    if (atlas)
        atlas->setProperty(stringValue, charMapFile, itemWidth, itemHeight, startCharMap);
    return atlas;
}

void TextAtlas::initRenderer()
{
    _labelAtlasRenderer = Label::create();
    // fitGlyphLabel puts the label's position at the middle of the content area, so the anchor
    // must be the centre for the label to cover that area evenly.
    _labelAtlasRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelAtlasRenderer, kGlyphLabelZOrder, kGlyphLabelTag);
}

void TextAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap)
{
    // The map settings are kept because copySpecialProperties reads them from the source, and
    // getRenderFile answers the file name.
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // Only the first character counts: "0" gives 48 in ASCII, "012" gives the same, and an empty
    // string gives 0. Going through signed char makes the result the same whether or not the
    // platform's plain char is signed.
    const int startChar =
        startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap[0]));
    // The map is set before the text, so the new text is laid out with the new cells and the size
    // read below reflects both.
    _labelAtlasRenderer->setCharMap(charMapFile, itemWidth, itemHeight, startChar);
    _labelAtlasRenderer->setString(stringValue);
    // A text the label refuses (it keeps what it shows) is not kept either.
    if (_labelAtlasRenderer->getString() == stringValue)
        _stringValue = stringValue;
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::setString(const std::string& value)
{
    // Compares with what the label shows, not with _stringValue, so a text refused earlier is
    // tried again.
    if (value == _labelAtlasRenderer->getString())
        return;
    _labelAtlasRenderer->setString(value);
    if (_labelAtlasRenderer->getString() == value)
        _stringValue = value;
    // Runs even when the text was refused; the size then simply reflects what the label still
    // shows.
    updateContentSizeWithTextureSize(_labelAtlasRenderer->getContentSize());
    _labelAtlasRendererAdaptDirty = true;
}

const std::string& TextAtlas::getString() const
{
    return _labelAtlasRenderer->getString();
}

int TextAtlas::getStringLength()
{
    return _labelAtlasRenderer->getStringLength();
}

ResourceData TextAtlas::getRenderFile() const
{
    return localFile(_charMapFileName);
}

std::string TextAtlas::getDescription() const
{
    return "TextAtlas";
}

Node* TextAtlas::getVirtualRenderer()
{
    return _labelAtlasRenderer;
}

Size TextAtlas::getVirtualRendererSize() const
{
    return _labelAtlasRenderer->getContentSize();
}

void TextAtlas::onSizeChanged()
{
    // The label's scale and position both depend on the content size, so any resize makes them
    // stale.
    Widget::onSizeChanged();
    _labelAtlasRendererAdaptDirty = true;
}

void TextAtlas::adaptRenderers()
{
    if (!_labelAtlasRendererAdaptDirty)
        return;
    fitGlyphLabel(_labelAtlasRenderer, _contentSize, _ignoreSize);
    _labelAtlasRendererAdaptDirty = false;
}

Widget* TextAtlas::createCloneInstance()
{
    return TextAtlas::create();
}

void TextAtlas::copySpecialProperties(Widget* model)
{
    // A model of another class leaves this widget untouched. The stored text is the last one the
    // source's label accepted.
    if (auto* source = dynamic_cast<TextAtlas*>(model))
        setProperty(source->_stringValue, source->_charMapFileName, source->_itemWidth, source->_itemHeight,
                    source->_startCharMap);
}

// ---- [TextBMFont] -------------------------------------------------------------------------------

ObjectFactory::TInfo TextBMFont::__Type("TextBMFont", []() -> Ref* { return TextBMFont::create(); });

TextBMFont::TextBMFont() = default;

TextBMFont::~TextBMFont() = default;

TextBMFont* TextBMFont::create()
{
    auto* text = new (std::nothrow) TextBMFont();
    return autoreleaseOrDelete(text, text && text->init());
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& filename)
{
    TextBMFont* widget = create();
    if (widget) {
        // The font goes in before the text, so the label already has its glyphs when the text
        // arrives; copySpecialProperties keeps the same order.
        widget->setFntFile(filename);
        widget->setString(text);
    }
    return widget;
}

void TextBMFont::initRenderer()
{
    _labelBMFontRenderer = Label::create();
    addProtectedChild(_labelBMFontRenderer, kGlyphLabelZOrder, kGlyphLabelTag);
}

void TextBMFont::setFntFile(const std::string& fileName)
{
    // An empty name keeps the current font, so cloning a widget that never had a font file skips
    // this step.
    if (fileName.empty())
        return;
    _fntFileName = fileName;
    _labelBMFontRenderer->setBMFontFilePath(fileName, Vec2::ZERO, 0.0f);
    // A new font changes the size of text already shown, so the widget is measured again although
    // the text is the same.
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::setString(const std::string& value)
{
    // Skips the layout work for text already on show; the label, not _stringValue, is the
    // reference.
    if (value == _labelBMFontRenderer->getString())
        return;
    _labelBMFontRenderer->setString(value);
    // A text the label refuses (it keeps what it shows) is not kept either.
    if (_labelBMFontRenderer->getString() == value)
        _stringValue = value;
    updateContentSizeWithTextureSize(_labelBMFontRenderer->getContentSize());
    _labelBMFontRendererAdaptDirty = true;
}

int TextBMFont::getStringLength()
{
    return _labelBMFontRenderer->getStringLength();
}

ResourceData TextBMFont::getRenderFile() const
{
    return localFile(_fntFileName);
}

void TextBMFont::resetRender()
{
    removeProtectedChild(_labelBMFontRenderer, true);
    initRenderer();
}

std::string TextBMFont::getDescription() const
{
    return "TextBMFont";
}

Node* TextBMFont::getVirtualRenderer()
{
    return _labelBMFontRenderer;
}

Size TextBMFont::getVirtualRendererSize() const
{
    return _labelBMFontRenderer->getContentSize();
}

void TextBMFont::onSizeChanged()
{
    Widget::onSizeChanged();
    _labelBMFontRendererAdaptDirty = true;
}

void TextBMFont::adaptRenderers()
{
    // Several setter calls or resizes between two passes are settled by one fit, using the latest
    // size.
    if (!_labelBMFontRendererAdaptDirty)
        return;
    fitGlyphLabel(_labelBMFontRenderer, _contentSize, _ignoreSize);
    _labelBMFontRendererAdaptDirty = false;
}

Widget* TextBMFont::createCloneInstance()
{
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(Widget* model)
{
    if (auto* source = dynamic_cast<TextBMFont*>(model)) {
        // Both values come from the source's stored fields and pass through the public setters, so
        // the copy gets its own measurement and dirty flag.
        setFntFile(source->_fntFileName);
        setString(source->_stringValue);
    }
}

} // namespace ui
} // namespace engine
