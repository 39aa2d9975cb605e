// engine::Label: creation, font selection, text and layout properties, the content pipeline and
// the letter sprites; engine::LabelLetter. The formatter is in LabelLayout.cpp, effects and
// drawing in LabelRendering.cpp.
//
// Sections: [LETTER] [CREATION] [LIFECYCLE] [FONTS] [PROPERTIES] [CONTENT] [LETTERS] [NODE]
#include "scene/Label.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Log.h"
#include "foundation/base/Macros.h"
#include "foundation/base/StringFormat.h"
#include "foundation/base/StringUtils.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "scene/DrawNode.h"
#include "scene/FontAtlas.h"
#include "scene/FontFNT.h"
#include "scene/SpriteBatchNode.h"

namespace engine {

namespace {

// A missing FileUtils instance counts as a missing file, so both TTF initialisers refuse the font
// instead of calling through a null pointer.
bool labelFontFileExists(const std::string& fontFilePath)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    return fileUtils && fileUtils->isFileExist(fontFilePath);
}

// Pixels per point of the running game. setBMFontFilePath divides a bitmap font's own size by it,
// so a font made at 48 gives a size of 24 at scale 2.
float labelContentScale()
{
    return FrameServices::getContentScaleFactor();
}

} // namespace

// ---- [LETTER] -----------------------------------------------------------------------------------

LabelLetter* LabelLetter::create()
{
    // This form is for characters with nothing to draw, such as a space: getLetter can still hand
    // out a node, but no quad stands behind it.
    auto* letter = new (std::nothrow) LabelLetter();
    letter = autoreleaseOrDelete(letter, letter && letter->init());
    if (letter) {
        // With no atlas, updateColor returns at once and updateTransform skips its write, so this
        // letter cannot touch another letter's quad.
        letter->_textureAtlas = nullptr;
        letter->_letterVisible = true;
    }
    return letter;
}

// The rectangle is the glyph's place on the font page. The caller still has to give the letter its
// page atlas and quad index before it can change what the label draws.
LabelLetter* LabelLetter::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    auto* letter = new (std::nothrow) LabelLetter();
    letter = autoreleaseOrDelete(letter, letter && letter->initWithTexture(texture, rect, rotated));
    if (letter) {
        // The node is never drawn by itself; its label's batch draws the quad.
        letter->Sprite::setVisible(false);
        // Set apart from the node's flag, which the qualified call above turned off. Going through
        // the letter's own setVisible there would have made the glyph transparent.
        letter->_letterVisible = true;
    }
    return letter;
}

// The quad stays in the label's batch whatever the node's flag says, so hiding a letter means
// writing its quad with opacity 0, and showing it means writing the displayed opacity back.
void LabelLetter::setVisible(bool visible)
{
    _letterVisible = visible;
    updateColor();
}

// Empty because the glyph's quad is drawn with the label's page atlas; drawing here as well would
// put the glyph on screen twice.
void LabelLetter::draw(Renderer* /*renderer*/, const Mat4& /*transform*/, uint32_t /*flags*/) {}

// Turns the letter's rectangle into four corners in the label's space and copies them into the
// page atlas. This is how moving, scaling or rotating a letter node shows, since the node itself
// is not drawn.
void LabelLetter::updateTransform()
{
    if (isDirty()) {
        _transformToBatch = getNodeToParentTransform();
        const Size& size = _rect.size;
        float x1 = _offsetPosition.x;
        float y1 = _offsetPosition.y;
        float x2 = x1 + size.width;
        float y2 = y1 + size.height;
        // Flipping swaps the corner positions and leaves the texture coordinates alone: with x1 =
        // 0 and x2 = 8 the left vertices land at 8 and the right ones at 0, which mirrors the
        // glyph.
        if (_flippedX)
            std::swap(x1, x2);
        if (_flippedY)
            std::swap(y1, y2);

        // The matrix is column-major: m[12] and m[13] hold the translation, m[0] and m[1] the x
        // axis, m[4] and m[5] the y axis. sr2 is m[4] negated and is subtracted below, so the two
        // signs cancel. With scale 2 and translation (10, 5), the corner (3, 4) goes to (16, 13).
        const float x = _transformToBatch.m[12];
        const float y = _transformToBatch.m[13];
        const float cr = _transformToBatch.m[0];
        const float sr = _transformToBatch.m[1];
        const float cr2 = _transformToBatch.m[5];
        const float sr2 = -_transformToBatch.m[4];
        const float ax = x1 * cr - y1 * sr2 + x;
        const float ay = x1 * sr + y1 * cr2 + y;
        const float bx = x2 * cr - y1 * sr2 + x;
        const float by = x2 * sr + y1 * cr2 + y;
        const float cx = x2 * cr - y2 * sr2 + x;
        const float cy = x2 * sr + y2 * cr2 + y;
        const float dx = x1 * cr - y2 * sr2 + x;
        const float dy = x1 * sr + y2 * cr2 + y;

        // The corners were computed going round the rectangle, a, b, c, d, while the quad names
        // them: c is the top right and d the top left. Exchanging the two would twist the quad.
        _quad.bl.vertices = Vec3(ax, ay, _positionZ);
        _quad.br.vertices = Vec3(bx, by, _positionZ);
        _quad.tl.vertices = Vec3(dx, dy, _positionZ);
        _quad.tr.vertices = Vec3(cx, cy, _positionZ);

        // A letter without an atlas or with a negative index has no slot on a page; its corners
        // then stay in its own quad.
        if (_textureAtlas && _atlasIndex >= 0)
            _textureAtlas->updateQuad(&_quad, _atlasIndex);
        _recursiveDirty = false;
        setDirty(false);
    }
    // Runs even when this letter was not dirty, outside the block above.
    Node::updateTransform();
}

// Writes the displayed colour to all four vertices and to the page atlas. It needs the atlas
// first, so a letter that has none keeps the colours its quad had.
void LabelLetter::updateColor()
{
    if (!_textureAtlas)
        return;
    const uint8_t opacity = _letterVisible ? _displayedOpacity : 0;
    Color4B color4(_displayedColor.r, _displayedColor.g, _displayedColor.b, opacity);
    // Premultiplies the colour with the opacity: a red of 200 at opacity 128 becomes 200 * 128 /
    // 255, cut to 100. A hidden letter has opacity 0 and so becomes all zero.
    if (_opacityModifyRGB) {
        color4.r = static_cast<uint8_t>(color4.r * opacity / 255.0f);
        color4.g = static_cast<uint8_t>(color4.g * opacity / 255.0f);
        color4.b = static_cast<uint8_t>(color4.b * opacity / 255.0f);
    }
    _quad.bl.colors = color4;
    _quad.br.colors = color4;
    _quad.tl.colors = color4;
    _quad.tr.colors = color4;
    if (_atlasIndex >= 0)
        _textureAtlas->updateQuad(&_quad, _atlasIndex);
}

// ---- [CREATION] ---------------------------------------------------------------------------------

Label* Label::create()
{
    // No init step follows, because the constructor leaves a complete, empty system-font label.
    auto* label = new (std::nothrow) Label();
    if (label)
        label->autorelease();
    return label;
}

// Needs no font file and so has no failure path besides allocation. The setters only store values
// and mark the label dirty; the text is turned into a sprite by the first updateContent.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, HorizontalAlignment hAlignment,
                                   VerticalAlignment vAlignment)
{
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    if (!label)
        return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, HorizontalAlignment hAlignment,
                            VerticalAlignment vAlignment)
{
    auto* label = new (std::nothrow) Label(hAlignment, vAlignment);
    // The alignments go to the constructor, which stores them; initWithTTF takes them too but does
    // not read them.
    return autoreleaseOrRelease(
        label, label && label->initWithTTF(text, fontFilePath, fontSize, dimensions, hAlignment, vAlignment));
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                            HorizontalAlignment hAlignment, int maxLineWidth)
{
    auto* label = new (std::nothrow) Label(hAlignment);
    return autoreleaseOrRelease(label,
                                label && label->initWithTTF(ttfConfig, text, hAlignment, maxLineWidth));
}

Label* Label::createWithBMFont(const std::string& bmfontPath, const std::string& text,
                               HorizontalAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset)
{
    auto* label = new (std::nothrow) Label(hAlignment);
    // The size 0 asks for the font's own size. The font comes before the width and the text
    // because a failed font change runs reset(), which would wipe both.
    const bool made = label && label->setBMFontFilePath(bmfontPath, imageOffset, 0.0f);
    if (made) {
        // Accepted because the new label still has width 0; setMaxLineWidth ignores the call once
        // setDimensions has given a width.
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
        label->setString(text);
    }
    return autoreleaseOrRelease(label, made);
}

// The three char-map creators leave the text empty, so the caller sets the string afterwards. A
// map that cannot be had gives no label.
Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap)
{
    auto* label = new (std::nothrow) Label();
    return autoreleaseOrRelease(label,
                                label && label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    auto* label = new (std::nothrow) Label();
    return autoreleaseOrRelease(label,
                                label && label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    auto* label = new (std::nothrow) Label();
    return autoreleaseOrRelease(label, label && label->setCharMap(plistFile));
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                        const Size& dimensions, HorizontalAlignment /*hAlignment*/,
                        VerticalAlignment /*vAlignment*/)
{
    // Tested before the config is applied, so that a missing file fails the creation with its path
    // in the log.
    ENGINE_FAIL_IF(!labelFontFileExists(fontFilePath), false, "Label: %s: font file not found",
                   fontFilePath.c_str());
    // DYNAMIC prepares no glyphs with the atlas; they are rendered when a text first needs them.
    TTFConfig ttfConfig(fontFilePath, fontSize, GlyphSet::DYNAMIC);
    if (setTTFConfig(ttfConfig)) {
        setDimensions(dimensions.width, dimensions.height);
        setString(text);
    }
    return true;
}

bool Label::initWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                        HorizontalAlignment /*hAlignment*/, int maxLineWidth)
{
    ENGINE_FAIL_IF(!labelFontFileExists(ttfConfig.fontFilePath), false, "Label: %s: font file not found",
                   ttfConfig.fontFilePath.c_str());
    // Unlike the form above, a font that exists but yields no atlas fails the creation here.
    if (!setTTFConfig(ttfConfig))
        return false;
    setMaxLineWidth(static_cast<float>(maxLineWidth));
    setString(text);
    return true;
}

// ---- [LIFECYCLE] --------------------------------------------------------------------------------

Label::Label(HorizontalAlignment hAlignment, VerticalAlignment vAlignment)
{
    _drawnLines = &_drawnLineRecord;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Must come before the alignments are stored, as reset() sets them back to LEFT and TOP.
    reset();
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;

    // The purge and reset events work as a pair around the rebuilding of an atlas. On purge the
    // label lets go of pages, batches and its reference; on reset it looks the font up again and
    // reconnects the letters it had handed out.
    _purgeTextureListener =
        EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) {
            // Every label hears every purge, so the atlas sent with the event is compared with the
            // label's own, and labels of other fonts do nothing.
            if (!_fontAtlas || _currentLabelType != LabelKind::TTF || event->getUserData() != _fontAtlas)
                return;
            for (auto& entry : _letters) {
                entry.second->setTextureAtlas(nullptr);
                entry.second->setTexture(nullptr);
            }
            _batchNodes.clear();
            _pageQuads.clear();
            // The pointer stays set after this release, because the reset handler matches its
            // event against it.
            FontAtlasCache::releaseFontAtlas(_fontAtlas);
        });
    _resetTextureListener =
        EventListenerCustom::create(FontAtlas::CMD_RESET_FONTATLAS, [this](EventCustom* event) {
            if (!_fontAtlas || _currentLabelType != LabelKind::TTF || event->getUserData() != _fontAtlas)
                return;
            // The reference was given back on the purge event.
            _fontAtlas = nullptr;
            // The atlas pointer is null by now, so setFontAtlas takes the new atlas without
            // releasing the old one a second time.
            setTTFConfig(_fontConfig);
            // The indices are copied first because getLetter can lay the text out and add to
            // _letters, and updateLetterSprites erases from it; walking the map itself could then
            // use a dead iterator. If the font was lost, reset() has emptied the map and nothing
            // is asked for.
            std::vector<int> indices;
            indices.reserve(_letters.size());
            for (auto& entry : _letters)
                indices.push_back(entry.first);
            for (int index : indices)
                getLetter(index);
        });
    if (_eventDispatcher) {
        _eventDispatcher->addEventListenerWithFixedPriority(_purgeTextureListener, 1);
        _eventDispatcher->addEventListenerWithFixedPriority(_resetTextureListener, 2);
    }
}

Label::~Label()
{
    if (_fontAtlas) {
        Node::removeAllChildrenWithCleanup(true);
        // The batches let go of the pages first, so that they go with the atlas. (The letters
        // handed out were children, already let go of: they may be gone.)
        _batchNodes.clear();
        _pageQuads.clear();
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    if (_eventDispatcher) {
        // Both callbacks capture this label's address, so they must leave the dispatcher before
        // the label is gone.
        _eventDispatcher->removeEventListener(_purgeTextureListener);
        _eventDispatcher->removeEventListener(_resetTextureListener);
    }
}

// Puts the label back to an empty system-font label. The constructor uses it for the defaults, and
// a font that cannot be had ends here too, so the text, dimensions, alignment and effects are lost
// then and must be set again. The two event listeners stay registered.
void Label::reset()
{
    _textSprite = nullptr;
    _shadowNode = nullptr;
    // Node's version is enough here, since the underline and letter records are cleared in the
    // lines that follow.
    Node::removeAllChildrenWithCleanup(true);
    _underlineNode = nullptr;
    _letters.clear();
    _batchNodes.clear();
    _pageQuads.clear();
    _lettersInfo.clear();
    _resumableUnits = 0;
    if (_fontAtlas) {
        FontAtlasCache::releaseFontAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }

    // With no atlas and this type, updateContent takes the system-font path.
    _currentLabelType = LabelKind::SYSTEM_FONT;
    _currLabelEffect = LabelEffectType::NORMAL;
    _contentDirty = false;
    _numberOfLines = 0;
    _lengthOfString = 0;
    _utf16Text.clear();
    _utf8Text.clear();
    // Both copies of the text are empty and agree, so neither has to be rebuilt from the other.
    _utf8Stale = false;

    _fontConfig = TTFConfig();
    _outlineSize = 0;
    _bmFontPath.clear();
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12.0f;

    _horizontalKernings.clear();
    _lineHeight = 0.0f;
    _lineSpacing = 0.0f;
    _additionalKerning = 0.0f;
    _lineBreakWithoutSpaces = false;
    _maxLineWidth = 0.0f;
    _labelDimensions = Size::ZERO;
    _labelWidth = 0.0f;
    _labelHeight = 0.0f;
    _hAlignment = HorizontalAlignment::LEFT;
    _vAlignment = VerticalAlignment::TOP;

    _effectColorF = Color4F::BLACK;
    _textColor = Color4B::WHITE;
    _textColorF = Color4F::WHITE;
    setColor(Color3B::WHITE);

    _shadowBlurRadius = 0.0f;
    _clipEnabled = false;
    _blendFuncDirty = false;
    _useDistanceField = false;
    _useA8Shader = false;
    _shadowDirty = false;
    _shadowEnabled = false;
    _blendFunc = BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    _isOpacityModifyRGB = false;
    _insideBounds = true;
    _enableWrap = true;
    // Neither zero nor positive, so that letterScale gives 1 until a bitmap font sets a size; a 0
    // here would scale the letter sprites to nothing.
    _bmFontSize = -1.0f;
    _bmfontScale = 1.0f;
    _overflow = Overflow::NONE;
    // Zero means that no size was asked for yet: setDimensions then has no size to restore.
    _originalFontSize = 0.0f;
    _boldEnabled = false;
    _strikethroughEnabled = false;
    // Takes away the lean that applyTTFConfig gives for italics.
    setRotationSkewX(0.0f);
}

// ---- [FONTS] ------------------------------------------------------------------------------------

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    // The label takes over the reference that came with the atlas. Finding the same atlas again
    // changes nothing and does not mark the content dirty, so a caller that changed something
    // else, such as the bitmap font's size, has to mark it itself.
    if (atlas == _fontAtlas) {
        // The lookup that found it again took a reference of its own.
        FontAtlasCache::releaseFontAtlas(atlas);
        return;
    }
    if (_fontAtlas)
        releaseFontAtlas();
    _fontAtlas = atlas;
    if (_fontAtlas) {
        // The font's own line height replaces any value given to setLineHeight before, so a custom
        // height has to be set after the font.
        _lineHeight = _fontAtlas->getLineHeight();
        _contentDirty = true;
        _systemFontDirty = false;
    }
    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // Callers set _currentLabelType before this call because of this test. For TTF the effect
    // depends on the outline, so applyTTFConfig picks it afterwards and updates the shader then.
    if (_currentLabelType != LabelKind::TTF) {
        _currLabelEffect = LabelEffectType::NORMAL;
        updateShaderProgram();
    }
}

// The letters handed out stay as children but lose their atlas first, since clearing the batches
// can destroy the page atlases they point to. updateLetterSprites connects them again after the
// next layout.
void Label::releaseFontAtlas()
{
    for (auto& entry : _letters)
        entry.second->setTextureAtlas(nullptr);
    _batchNodes.clear();
    _pageQuads.clear();
    FontAtlasCache::releaseFontAtlas(_fontAtlas);
    _fontAtlas = nullptr;
}

bool Label::setTTFConfig(const TTFConfig& ttfConfig)
{
    // The size asked for is remembered here and not in applyTTFConfig. scaleFontSizeDown calls
    // that one directly, so shrinking a text from 24 to 18 still leaves 24 to go back to.
    _originalFontSize = ttfConfig.fontSize;
    // A config naming no file is the one a label keeps once its font could not be had, as a
    // widget reads it back to change the size: the system font the label draws in takes it.
    if (ttfConfig.fontFilePath.empty() && _currentLabelType == LabelKind::SYSTEM_FONT) {
        if (ttfConfig.fontSize > 0.0f)
            setSystemFontSize(ttfConfig.fontSize);
        return false;
    }
    return applyTTFConfig(ttfConfig);
}

bool Label::applyTTFConfig(const TTFConfig& ttfConfig)
{
    // The atlas is looked up before the old one is given up. A successful lookup brings a
    // reference, which setFontAtlas takes over.
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasTTF(&ttfConfig);
    if (!newAtlas) {
        reset();
        // What the label draws instead, the system font, keeps the size asked for.
        if (ttfConfig.fontSize > 0.0f)
            _systemFontSize = ttfConfig.fontSize;
        return false;
    }
    // Set ahead of setFontAtlas, which would otherwise reset the effect and choose a shader as for
    // a bitmap font.
    _currentLabelType = LabelKind::TTF;
    setFontAtlas(newAtlas, ttfConfig.distanceFieldEnabled, true);

    _fontConfig = ttfConfig;
    // An outline excludes distance fields: its glyphs carry two bytes per texel, outline then
    // glyph, so the single-channel shader does not fit either. The stored config is changed to
    // match and can differ from the one passed in.
    if (_fontConfig.outlineSize > 0) {
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffectType::OUTLINE;
    } else {
        _currLabelEffect = LabelEffectType::NORMAL;
    }
    updateShaderProgram();

    // Italics lean the whole label by 12 degrees rather than choosing another face.
    if (ttfConfig.italics)
        setRotationSkewX(12.0f);
    if (ttfConfig.bold)
        enableBold();
    if (ttfConfig.underline)
        enableUnderline();
    if (ttfConfig.strikethrough)
        enableStrikethrough();
    return true;
}

// Also serves to change the size of the font already in use, by passing its path again. A size of
// 0 takes the font's own, a positive one is used as given, and a negative one leaves _bmFontSize
// as it is.
bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset, float fontSize)
{
    FontAtlas* newAtlas = FontAtlasCache::getFontAtlasFNT(bmfontFilePath, imageOffset);
    if (!newAtlas) {
        reset();
        return false;
    }
    auto* bmFont = dynamic_cast<FontFNT*>(newAtlas->getFont());
    // The font's own size is in pixels, hence the division by the content scale: 48 at scale 2 is
    // stored as 24. Without a FontFNT behind the atlas the size is left alone.
    if (std::fabs(fontSize) < FLT_EPSILON && bmFont)
        _bmFontSize = static_cast<float>(bmFont->getOriginalFontSize()) / labelContentScale();
    if (fontSize > 0.0f)
        _bmFontSize = fontSize;

    _bmFontPath = bmfontFilePath;
    _currentLabelType = LabelKind::BMFONT;
    setFontAtlas(newAtlas);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return setCharMapAtlas(
        FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return setCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& plistFile)
{
    return setCharMapAtlas(FontAtlasCache::getFontAtlasCharMap(plistFile));
}

// Common end of the three setCharMap forms, which differ in how the atlas is looked up. The
// atlas's reference passes to the label; a null atlas resets the label.
bool Label::setCharMapAtlas(FontAtlas* atlas)
{
    if (!atlas) {
        reset();
        return false;
    }
    _currentLabelType = LabelKind::CHARMAP;
    setFontAtlas(atlas);
    return true;
}

// Marks the system font dirty without building anything. The next updateContent then drops a font
// atlas the label may have and draws with the system font.
void Label::setSystemFontName(const std::string& font)
{
    if (font != _systemFont) {
        _systemFont = font;
        _systemFontDirty = true;
    }
}

void Label::setSystemFontSize(float fontSize)
{
    // The size set here also becomes the one to go back to, unlike a size that scaleFontSizeDown
    // gives to a TTF or bitmap font.
    if (_systemFontSize != fontSize) {
        _systemFontSize = fontSize;
        _originalFontSize = fontSize;
        _systemFontDirty = true;
    }
}

void Label::setBMFontSize(float fontSize)
{
    if (_currentLabelType == LabelKind::BMFONT) {
        setBMFontFilePath(_bmFontPath, Vec2::ZERO, fontSize);
        // The lookup can return the atlas the label already has, and setFontAtlas then leaves the
        // content as it was; without this mark the new size would not be laid out.
        _contentDirty = true;
    }
    _originalFontSize = fontSize;
}

float Label::getRenderingFontSize() const
{
    switch (_currentLabelType) {
    case LabelKind::TTF:
        return _fontConfig.fontSize;
    case LabelKind::SYSTEM_FONT:
        return _systemFontSize;
    case LabelKind::BMFONT:
        return _bmFontSize;
    // A character map has no font size, so its line height stands in for one.
    case LabelKind::CHARMAP:
    default:
        return getLineHeight();
    }
}

// The scale for letter sprites. A bitmap font with a size uses the factor of the layout, a bitmap
// font size of zero hides the letters, and the others, whose _bmFontSize is still -1, are drawn at
// 1.
float Label::letterScale() const
{
    if (_currentLabelType == LabelKind::BMFONT && _bmFontSize > 0.0f)
        return _bmfontScale;
    if (std::fabs(_bmFontSize) < FLT_EPSILON)
        return 0.0f;
    return 1.0f;
}

void Label::updateLetterSpriteScale(Sprite* sprite)
{
    sprite->setScale(letterScale());
}

// Applies a size and lays the text out at once. It also serves to go back up:
// rescaleWithOriginalFontSize passes the original size. For TTF and bitmap fonts _originalFontSize
// is left untouched.
void Label::scaleFontSizeDown(float fontSize)
{
    bool shouldUpdateContent = true;
    if (_currentLabelType == LabelKind::TTF) {
        TTFConfig ttfConfig = _fontConfig;
        ttfConfig.fontSize = fontSize;
        applyTTFConfig(ttfConfig);
    } else if (_currentLabelType == LabelKind::BMFONT) {
        // Zero would make setBMFontFilePath take the font's own size, the opposite of shrinking to
        // nothing, so a tiny size replaces it. The layout is then left to the next update.
        if (std::fabs(fontSize) < FLT_EPSILON) {
            fontSize = 0.1f;
            shouldUpdateContent = false;
        }
        setBMFontFilePath(_bmFontPath, Vec2::ZERO, fontSize);
        _contentDirty = true;
    } else if (_currentLabelType == LabelKind::SYSTEM_FONT) {
        setSystemFontSize(fontSize);
    }
    if (shouldUpdateContent)
        updateContent();
}

// Goes back to the size asked for without laying out. A TTF font gets its dirty mark from
// setFontAtlas, and only if the atlas differs from the current one.
void Label::restoreFontSize()
{
    if (_currentLabelType == LabelKind::SYSTEM_FONT) {
        setSystemFontSize(_originalFontSize);
    } else if (_currentLabelType == LabelKind::BMFONT) {
        setBMFontFilePath(_bmFontPath, Vec2::ZERO, _originalFontSize);
        _contentDirty = true;
    } else if (_currentLabelType == LabelKind::TTF) {
        TTFConfig ttfConfig = _fontConfig;
        ttfConfig.fontSize = _originalFontSize;
        applyTTFConfig(ttfConfig);
    }
}

void Label::rescaleWithOriginalFontSize()
{
    // Differences below one unit are left alone: a text shrunk from 24 to 18 is brought back, one
    // at 23.5 is not.
    if (_originalFontSize - getRenderingFontSize() >= 1.0f)
        scaleFontSizeDown(_originalFontSize);
}

// ---- [PROPERTIES] -------------------------------------------------------------------------------

void Label::setString(const std::string& text)
{
    // An ASCII text is its own UTF-16 units, byte for byte: one pass compares its start with the
    // last text's units and finds whether the rest is ASCII too; such a text is written over the
    // units in place, and its UTF-8 copy is made only when asked for (getString).
    const size_t shared = std::min(text.size(), _utf16Text.size());
    // Ends as the number of leading units both texts share, stopping at the first difference or
    // the first byte outside ASCII. From "score 10" to "score 12" it is 7.
    size_t common = 0;
    while (common < shared && static_cast<unsigned char>(text[common]) < 0x80 &&
           _utf16Text[common] == static_cast<char16_t>(text[common]))
        ++common;
    // Starts at common because the loop above has already shown everything before it to be ASCII.
    const bool ascii = std::all_of(text.begin() + static_cast<std::ptrdiff_t>(common), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // While _utf8Text is stale it holds an older text, so equality is judged by the units: all
    // ASCII, and both lengths matched to the end. Otherwise the bytes themselves are compared,
    // which also covers text that is not UTF-8.
    const bool same =
        _utf8Stale ? ascii && common == text.size() && common == _utf16Text.size() : text == _utf8Text;
    if (same)
        return;
    // Refused before anything is written, so the label keeps its previous text.
    ENGINE_FAIL_IF(text.size() > MAX_STRING_BYTES, , "Label: a text of %zu bytes is refused (at most %zu)",
                   text.size(), MAX_STRING_BYTES);
    if (ascii) {
        // Resizing keeps the first units, which are already right, and the loop writes the rest
        // from common on.
        _utf16Text.resize(text.size());
        for (size_t i = common; i < text.size(); ++i)
            _utf16Text[i] = static_cast<char16_t>(text[i]);
        _utf8Stale = true;
        // Passes on how many leading units are unchanged, rather than marking the whole text as
        // changed.
        _contentDirty.textChanged(common);
        return;
    }
    _utf8Text = text;
    _utf8Stale = false;
    // Text that is not UTF-8 keeps the letters of the last that was.
    std::u16string utf16;
    if (!UnicodeUtils::utf8ToUtf16(_utf8Text, utf16)) {
        // getString returns the bytes that were set, while the layout goes on using the earlier
        // units.
        _contentDirty = true;
        return;
    }
    // Counted again in UTF-16 units, as the first count stops at a non-ASCII byte: from "né1" to
    // "né2" it gave 1, while two units are shared. Cutting the first range to the shorter length
    // keeps the comparison inside both texts.
    common = static_cast<size_t>(
        std::mismatch(utf16.begin(),
                      utf16.begin() + static_cast<std::ptrdiff_t>(std::min(utf16.size(), _utf16Text.size())),
                      _utf16Text.begin())
            .first -
        utf16.begin());
    // Copied rather than swapped, so that the text stays where the last visit noted it.
    _utf16Text.assign(utf16);
    _contentDirty.textChanged(common);
}

// The UTF-8 copy is stale only after an ASCII text, so narrowing each unit to a byte loses
// nothing. The reference is to a member: after a later setString it may show the old text until
// getString is called again.
const std::string& Label::getString() const
{
    if (_utf8Stale) {
        _utf8Text.resize(_utf16Text.size());
        for (size_t i = 0; i < _utf16Text.size(); ++i)
            _utf8Text[i] = static_cast<char>(_utf16Text[i]);
        _utf8Stale = false;
    }
    return _utf8Text;
}

// The two single setters come through here with the other alignment unchanged, so a value that is
// already set costs no new layout.
void Label::setAlignment(HorizontalAlignment hAlignment, VerticalAlignment vAlignment)
{
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _contentDirty = true;
    }
}

void Label::setHorizontalAlignment(HorizontalAlignment hAlignment)
{
    setAlignment(hAlignment, _vAlignment);
}

void Label::setVerticalAlignment(VerticalAlignment vAlignment)
{
    setAlignment(_hAlignment, vAlignment);
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace)
{
    if (breakWithoutSpace != _lineBreakWithoutSpaces) {
        _lineBreakWithoutSpaces = breakWithoutSpace;
        _contentDirty = true;
    }
}

void Label::setMaxLineWidth(float maxLineWidth)
{
    // A width from setDimensions wins: while it is not 0 the value passed here is dropped, not
    // kept for later.
    if (_labelWidth == 0.0f && _maxLineWidth != maxLineWidth) {
        _maxLineWidth = maxLineWidth;
        _contentDirty = true;
    }
}

void Label::setDimensions(float width, float height)
{
    // In this mode the height follows from the text, so a requested height is replaced by 0.
    if (_overflow == Overflow::RESIZE_HEIGHT)
        height = 0.0f;
    if (height != _labelHeight || width != _labelWidth) {
        _labelWidth = width;
        _labelHeight = height;
        _labelDimensions.width = width;
        _labelDimensions.height = height;
        // The width is also the limit for line breaking, and replaces an earlier setMaxLineWidth.
        _maxLineWidth = width;
        _contentDirty = true;
        // A text shrunk for the old box starts again from its original size; otherwise it would
        // stay small in a larger box.
        if (_overflow == Overflow::SHRINK && _originalFontSize > 0.0f)
            restoreFontSize();
    }
}

void Label::setLineHeight(float height)
{
    if (_lineHeight != height) {
        _lineHeight = height;
        _contentDirty = true;
    }
}

// Zero while the text is a single system-font sprite, which has no line height here. Otherwise the
// height is scaled as the layout is: 40 at a bitmap font scale of 0.5 gives 20.
float Label::getLineHeight() const
{
    return _textSprite ? 0.0f : _lineHeight * _bmfontScale;
}

void Label::setLineSpacing(float height)
{
    if (_lineSpacing != height) {
        _lineSpacing = height;
        _contentDirty = true;
    }
}

void Label::setAdditionalKerning(float space)
{
    // System-font text is made as one sprite with no letters to move apart, so the value is
    // dropped and not kept for a later font.
    if (_currentLabelType != LabelKind::SYSTEM_FONT && _additionalKerning != space) {
        _additionalKerning = space;
        _contentDirty = true;
    }
}

void Label::enableWrap(bool enable)
{
    // RESIZE_HEIGHT relies on wrapping, so the switch is locked while that mode is on.
    if (enable == _enableWrap || _overflow == Overflow::RESIZE_HEIGHT ||
        _currentLabelType == LabelKind::SYSTEM_FONT)
        return;
    _enableWrap = enable;
    // Wrapping changes how much text fits, so a size shrunk under the old setting is first taken
    // back.
    rescaleWithOriginalFontSize();
    _contentDirty = true;
}

void Label::setOverflow(Overflow overflow)
{
    if (_overflow == overflow)
        return;
    // A character map has no size to shrink: scaleFontSizeDown has no case for it. The request is
    // ignored and the old mode stays, as it does for the modes refused to the system font below.
    if (_currentLabelType == LabelKind::CHARMAP && overflow == Overflow::SHRINK)
        return;
    if (_currentLabelType == LabelKind::SYSTEM_FONT &&
        (overflow == Overflow::CLAMP || overflow == Overflow::SHRINK))
        return;
    // Both calls must come before _overflow is set, because enableWrap returns at once when the
    // mode is already RESIZE_HEIGHT.
    if (overflow == Overflow::RESIZE_HEIGHT) {
        setDimensions(_labelDimensions.width, 0.0f);
        enableWrap(true);
    }
    _overflow = overflow;
    // Undoes what an earlier SHRINK did to the size, so the new mode starts from the size asked
    // for.
    rescaleWithOriginalFontSize();
    _contentDirty = true;
}

// Counts UTF-16 units, not characters, so one outside the basic plane, such as an emoji, counts as
// two. It also refreshes _lengthOfString, the bound getLetter checks.
int Label::getStringLength()
{
    _lengthOfString = static_cast<int>(_utf16Text.length());
    return _lengthOfString;
}

int Label::getStringNumLines()
{
    if (_contentDirty)
        updateContent();
    // A system-font label has no line records of its own, so the newlines in the text are counted;
    // lines made by wrapping are not included.
    if (_currentLabelType == LabelKind::SYSTEM_FONT)
        computeStringNumLines();
    return _numberOfLines;
}

void Label::computeStringNumLines()
{
    const size_t length = _utf16Text.length();
    if (length == 0) {
        _numberOfLines = 0;
        return;
    }
    // A newline that ends the text opens no line.
    int lines = 1;
    // The last unit is left out: "a\nb\n" has four units, the loop looks at the first three, finds
    // one newline and gives 2 lines.
    for (size_t i = 0; i + 1 < length; ++i)
        if (_utf16Text[i] == u'\n')
            ++lines;
    _numberOfLines = lines;
}

// ---- [CONTENT] ----------------------------------------------------------------------------------

void Label::updateContent()
{
    // A change of the system font's name or size switches the label over: without an atlas the
    // branch below builds a text sprite instead of letters.
    if (_systemFontDirty) {
        if (_fontAtlas)
            releaseFontAtlas();
        _systemFontDirty = false;
    }

    // The old sprites go first. While _textSprite is set, getLineHeight reports 0 and getLetter
    // refuses, which would be wrong for a label that now has a font atlas.
    _textSprite = nullptr;
    _shadowNode = nullptr;

    bool updateFinished = true;
    if (_fontAtlas) {
        updateFinished = alignText();
    } else {
        const FontDefinition fontDef = buildFontDefinition();
        createSpriteForSystemFont(fontDef);
        if (_shadowEnabled)
            createShadowSpriteForSystemFont(fontDef);
    }

    // Redrawn after the text, as the lines have to follow the layout just made.
    if (_underlineNode)
        redrawUnderline();

    // An unfinished layout is redone whole.
    _contentDirty = !updateFinished;
}

// ---- [LETTERS] ----------------------------------------------------------------------------------

Vec2 Label::letterPositionFor(int letterIndex, const LetterDefinition& letterDef) const
{
    // The index must be inside _lettersInfo; both callers check it first. With a width of 20, a
    // height of 30, scale 1, position (100, -10), a line offset of 5 and _letterOffsetY at 200,
    // the centre is (115, 175).
    const LetterPlacement& info = _lettersInfo[static_cast<size_t>(letterIndex)];
    const size_t line = static_cast<size_t>(info.lineIndex);
    const float lineOffset = line < _linesOffsetX.size() ? _linesOffsetX[line] : 0.0f;
    // The sprite is centred on its glyph as the layout scaled it.
    return Vec2(letterDef.width * _bmfontScale / 2.0f + info.positionX + lineOffset,
                _letterOffsetY + info.positionY - letterDef.height * _bmfontScale / 2.0f);
}

// Gives a node for one letter of the text, the same one each time for the same index. Null for the
// system font, an index outside the text or a placement that is not valid.
Sprite* Label::getLetter(int letterIndex)
{
    if (_systemFontDirty || _currentLabelType == LabelKind::SYSTEM_FONT)
        return nullptr;
    // Brings _lettersInfo, the batches and _lengthOfString up to date, since everything below
    // reads them.
    if (_contentDirty)
        updateContent();
    if (_textSprite || !_fontAtlas || letterIndex < 0 || letterIndex >= _lengthOfString ||
        static_cast<size_t>(letterIndex) >= _lettersInfo.size())
        return nullptr;
    const LetterPlacement& info = _lettersInfo[static_cast<size_t>(letterIndex)];
    if (!info.valid)
        return nullptr;

    // Returning the existing sprite keeps the colour and position the caller gave it and avoids
    // two nodes writing the same quad.
    auto found = _letters.find(letterIndex);
    if (found != _letters.end())
        return found->second;

    LetterDefinition letterDef;
    if (const LetterDefinition* definition = _fontAtlas->findLetterDefinition(info.code))
        letterDef = *definition;

    // From now on the label draws on its own (a letter's colour is its own): the quads lose the
    // text colour a batched draw gave them, which the label's program multiplies in again. The
    // letter edits its quad in the page's atlas, which is drawn from now on.
    if (_quadsCarryTextColor)
        writeQuadColor(quadColor(false), false);
    writeAtlasQuads();
    _atlasQuadsEdited = true;

    LabelLetter* letter = nullptr;
    // A character without a visible glyph, or one whose page has no batch, gets a bare node, so
    // that the caller can still treat it like the other letters.
    if (letterDef.width <= 0.0f || letterDef.height <= 0.0f ||
        static_cast<size_t>(letterDef.textureID) >= _batchNodes.size()) {
        letter = LabelLetter::create();
    } else {
        const Rect uvRect(letterDef.U, letterDef.V, letterDef.width, letterDef.height);
        letter = LabelLetter::createWithTexture(_fontAtlas->getTexture(letterDef.textureID), uvRect);
        if (letter) {
            // Ties the letter to its quad: the page's atlas says where to write and the index
            // which quad. The position then puts it where the layout had placed the glyph.
            letter->setTextureAtlas(_batchNodes[static_cast<size_t>(letterDef.textureID)]->getTextureAtlas());
            letter->setAtlasIndex(info.atlasIndex);
            letter->setPosition(letterPositionFor(letterIndex, letterDef));
            updateLetterSpriteScale(letter);
            letter->setOpacity(_realOpacity);
        }
    }
    if (!letter)
        return nullptr;
    // Being a child keeps the letter alive; _letters serves to find it by index. That is why
    // removeChild and removeAllChildrenWithCleanup also take letters out of the map.
    addChild(letter);
    _letters[letterIndex] = letter;
    return letter;
}

// Brings the letters handed out in line with a new layout: those beyond the end of the text are
// removed, the others move to their new glyph, page and place. It needs an atlas and current
// _lettersInfo.
void Label::updateLetterSprites()
{
    for (auto it = _letters.begin(); it != _letters.end();) {
        const int index = it->first;
        Sprite* letterSprite = it->second;
        if (index >= _lengthOfString || static_cast<size_t>(index) >= _lettersInfo.size()) {
            // Qualified: the label's own removeChild would erase from the map being walked.
            Node::removeChild(letterSprite, true);
            // erase returns the next entry, so the loop continues without its own step; advancing
            // the erased iterator would be invalid.
            it = _letters.erase(it);
            continue;
        }
        const LetterPlacement& info = _lettersInfo[static_cast<size_t>(index)];
        LetterDefinition letterDef;
        if (const LetterDefinition* definition = _fontAtlas->findLetterDefinition(info.code))
            letterDef = *definition;
        if (!info.valid || letterDef.width <= 0.0f || letterDef.height <= 0.0f ||
            static_cast<size_t>(letterDef.textureID) >= _batchNodes.size()) {
            // The character at this index may now be a space or have no glyph. The node stays for
            // its holder, but without an atlas it writes no quad.
            letterSprite->setTextureAtlas(nullptr);
        } else {
            const Rect uvRect(letterDef.U, letterDef.V, letterDef.width, letterDef.height);
            // A new layout can move the letter to another page and slot, so atlas, texture,
            // rectangle and index are renewed together. An old index would write over some other
            // letter's quad.
            letterSprite->setTextureAtlas(
                _batchNodes[static_cast<size_t>(letterDef.textureID)]->getTextureAtlas());
            letterSprite->setTexture(_fontAtlas->getTexture(letterDef.textureID));
            letterSprite->setTextureRect(uvRect, false, uvRect.size);
            letterSprite->setAtlasIndex(info.atlasIndex);
            letterSprite->setPosition(letterPositionFor(index, letterDef));
        }
        updateLetterSpriteScale(letterSprite);
        ++it;
    }
}

// ---- [NODE] -------------------------------------------------------------------------------------

std::string Label::getDescription() const
{
    return StringUtils::format("<Label | Tag = %d, Label = >", _tag) + getString();
}

const Size& Label::getContentSize() const
{
    // The size is known after a layout, which setters put off, so this const getter does the
    // pending work first.
    if (_systemFontDirty || _contentDirty)
        const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

float Label::getTextAdvance() const
{
    // Asked for first because it runs a pending layout, which _textAdvance has to reflect.
    const float width = getContentSize().width;
    if (_currentLabelType == LabelKind::SYSTEM_FONT)
        return width;
    // The larger of the two: a content width of 96 and an advance of 100 give 100.
    return std::max(width, _textAdvance);
}

// Node computes the box from the content size, which is out of date while a layout is pending.
Rect Label::getBoundingBox() const
{
    if (_systemFontDirty || _contentDirty)
        const_cast<Label*>(this)->updateContent();
    return Node::getBoundingBox();
}

// The letters and the underline are children too, so the label's pointers to them are dropped with
// them; otherwise getLetter could return a sprite that is gone.
void Label::removeAllChildrenWithCleanup(bool cleanup)
{
    Node::removeAllChildrenWithCleanup(cleanup);
    _letters.clear();
    _underlineNode = nullptr;
}

// Forgets the child before Node lets go of it, since it may be destroyed there. A child that is
// neither the underline nor a letter passes straight through.
void Label::removeChild(Node* child, bool cleanup)
{
    if (child && child == _underlineNode)
        _underlineNode = nullptr;
    for (auto it = _letters.begin(); it != _letters.end(); ++it) {
        if (it->second == child) {
            _letters.erase(it);
            // Stops at once, as the erased iterator cannot be advanced and a sprite is stored
            // under one index.
            break;
        }
    }
    Node::removeChild(child, cleanup);
}

} // namespace engine
