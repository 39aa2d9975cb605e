// The text formatter of engine::Label for atlas fonts: letter placement, line breaking by word
// or by character, alignment offsets, clamping and shrinking to the label's box, and the quads
// laid out for the glyph pages.
//
// Sections: [ENTRY] [WRAP] [ALIGNMENT] [QUADS] [SHRINK]
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/base/FrameServices.h"
#include "foundation/base/StringUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/FontAtlas.h"
#include "scene/FontFNT.h"
#include "scene/Label.h"
#include "scene/SpriteBatchNode.h"

namespace engine {

namespace {

float labelLayoutContentScale()
{
    return FrameServices::getContentScaleFactor();
}

// Pixels to points: the division by the content scale factor, skipped where that factor is 1 and
// it would change nothing.
float labelLayoutToPoints(float pixels, float contentScaleFactor)
{
    return contentScaleFactor == 1.0f ? pixels : pixels / contentScaleFactor;
}

// Texels to texture coordinates along one side of a page: the division by the side's texels,
// taken as the product by their inverse where that is the same number (a power of two).
class LabelLayoutPageSide {
public:
    explicit LabelLayoutPageSide(int texels)
        : _texels(static_cast<float>(texels)), _inverse(1.0f / _texels),
          _exact(texels > 0 && (texels & (texels - 1)) == 0)
    {
    }
    float operator()(float x) const { return _exact ? x * _inverse : x / _texels; }

private:
    float _texels;
    float _inverse;
    bool _exact;
};

} // namespace

// ---- [ENTRY] ------------------------------------------------------------------------------------

bool Label::alignText()
{
    _textAdvance = 0.0f;
    // Where the last layout may be gone on from, before anything of it changes.
    const int fromIndex = resumableIndex();
    _resumableUnits = 0;
    if (!_fontAtlas || _utf16Text.empty()) {
        setContentSize(Size::ZERO);
        return true;
    }

    // The kernings and glyphs of the units before fromIndex are the last text's.
    computeHorizontalKernings(fromIndex);
    _fontAtlas->prepareLetterDefinitions(_utf16Text, static_cast<size_t>(fromIndex));
    const int pages = _fontAtlas->getNumPages();
    for (int index = static_cast<int>(_batchNodes.size()); index < pages; ++index) {
        Texture2D* texture = _fontAtlas->getTexture(index);
        SpriteBatchNode* batchNode = texture ? SpriteBatchNode::createWithTexture(texture) : nullptr;
        // Batches are indexed by page: a page that cannot be batched ends the list.
        if (!batchNode)
            break;
        _isOpacityModifyRGB = batchNode->getTexture()->hasPremultipliedAlpha();
        _blendFunc = batchNode->getBlendFunc();
        batchNode->setAnchorPoint(Vec2(0.0f, 1.0f));
        batchNode->setPosition(Vec2::ZERO);
        _batchNodes.emplace_back(batchNode);
        _pageQuads.emplace_back();
        _pageQuads.back().atlas = batchNode->getTextureAtlas();
    }
    if (_batchNodes.empty())
        return true;

    _lengthOfString = 0;
    _textDesiredHeight = 0.0f;
    const float letterOffsetBefore = _letterOffsetY;
    wrapAndAlignLines(fromIndex);

    if (_overflow == Overflow::SHRINK && getRenderingFontSize() > 0.0f && isVerticalClamped())
        shrinkLabelToContentSize(&Label::isVerticalClamped);

    // The quads of the letters before fromIndex stay where they are when nothing moves them: the
    // lines start at the left, nothing is clipped, the text block's top did not move and one page
    // holds them. (Their colour is the draw's.)
    const bool keepQuads = fromIndex > 0 && _hAlignment == HorizontalAlignment::LEFT && _labelWidth <= 0.0f &&
                           _labelHeight <= 0.0f && _letterOffsetY == letterOffsetBefore &&
                           _batchNodes.size() == 1;
    // The quads' layout looks back from its first letter for the last quad kept.
    _layoutReadFrom = keepQuads ? fromIndex - 1 : 0;
    const bool laidOut = updateQuads(keepQuads ? fromIndex : 0);
    // The quads are coloured as the next draw wants them (see updateColor). The atlases hold
    // them only once written again, which the letters handed out need: they edit them.
    const bool batched = canBatchText();
    _quadColor = quadColor(batched);
    _quadsCarryTextColor = batched;
    _atlasQuadsWritten = false;
    _atlasQuadsEdited = !_letters.empty();
    if (!laidOut) {
        if (_overflow == Overflow::SHRINK)
            shrinkLabelToContentSize(&Label::isHorizontalClamped);
        return false;
    }
    if (_atlasQuadsEdited)
        writeAtlasQuads();
    updateLetterSprites();
    // Letters let go of may change how the quads are to be coloured.
    if (_atlasQuadsEdited && canBatchText() != _quadsCarryTextColor)
        updateColor();
    // Glyphs the atlas held back come at the next layout, the label staying dirty until then.
    return !_fontAtlas->hasGlyphsToCome();
}

bool Label::computeHorizontalKernings(int fromIndex)
{
    if (_fontAtlas && _fontAtlas->getFont())
        return _fontAtlas->getFont()->getHorizontalKerningForTextUTF16(_utf16Text, _horizontalKernings,
                                                                       static_cast<size_t>(fromIndex));
    _horizontalKernings.clear();
    return false;
}

// ---- [WRAP] -------------------------------------------------------------------------------------

int Label::getFirstCharLen(const std::u16string& utf16Text, int startIndex, int /*textLen*/) const
{
    return UnicodeUtils::unitsOfCharacterAt(utf16Text, static_cast<size_t>(startIndex));
}

int Label::getFirstWordLen(const std::u16string& utf16Text, int startIndex, int textLen) const
{
    char16_t character = utf16Text[static_cast<size_t>(startIndex)];
    if (UnicodeUtils::isCJK(character) || character == u'\n' || UnicodeUtils::isSpace(character))
        return 1;
    int len = 1;
    for (int index = startIndex + 1; index < textLen; ++index) {
        character = utf16Text[static_cast<size_t>(index)];
        if (character == u'\n' || UnicodeUtils::isSpace(character) || UnicodeUtils::isCJK(character))
            break;
        ++len;
    }
    return len;
}

int Label::resumableIndex() const
{
    if (_overflow == Overflow::SHRINK)
        return 0;
    const size_t kept = std::min({_contentDirty.keptUnits(), static_cast<size_t>(_resumableUnits),
                                  _utf16Text.size(), _lettersInfo.size()});
    if (kept < 2)
        return 0;
    // The last letter that stayed moves on by its kerning with the first that changed: the
    // layout goes on from it (from the start of its surrogate pair).
    auto index = kept - 1;
    if (UnicodeUtils::unitsOfCharacterAt(_utf16Text, index - 1) == 2)
        --index;
    return static_cast<int>(index);
}

void Label::wrapAndAlignLines(int fromIndex)
{
    if (_maxLineWidth > 0.0f && !_lineBreakWithoutSpaces)
        multilineTextWrap(true, 0);
    else
        multilineTextWrap(false, fromIndex);
    computeAlignmentOffset();
}

bool Label::multilineTextWrapByWord()
{
    return multilineTextWrap(true);
}

bool Label::multilineTextWrapByChar()
{
    return multilineTextWrap(false);
}

bool Label::multilineTextWrap(bool byWord, int fromIndex)
{
    const int textLen = getStringLength();
    const float contentScaleFactor = labelLayoutContentScale();
    const float lineSpacing = _lineSpacing * contentScaleFactor;

    if (_currentLabelType == LabelKind::BMFONT) {
        auto* bmFont = dynamic_cast<FontFNT*>(_fontAtlas->getFont());
        const float originalFontSize = bmFont ? static_cast<float>(bmFont->getOriginalFontSize()) : 0.0f;
        _bmfontScale = originalFontSize != 0.0f ? _bmFontSize * contentScaleFactor / originalFontSize : 1.0f;
    } else {
        _bmfontScale = 1.0f;
    }

    WrapState resumed;
    if (fromIndex > 0 && fromIndex < textLen && static_cast<size_t>(fromIndex) < _lettersInfo.size())
        resumed = _lettersInfo[static_cast<size_t>(fromIndex)].start;
    else
        fromIndex = 0;
    // The breaking state is held in locals, kept in registers: each unit's copy of it is then
    // written from them rather than read back from memory just written field by field.
    float penX = resumed.penX;
    float penY = resumed.penY;
    float lineRight = resumed.lineRight;
    float longestLine = resumed.longestLine;
    float widestPen = resumed.widestPen;
    float highestY = resumed.highestY;
    float lowestY = resumed.lowestY;
    int lineIndex = resumed.lineIndex;
    bool advances = resumed.advances;
    // The lines before the one the layout goes on from keep their widths.
    _linesWidth.resize(static_cast<size_t>(std::min(lineIndex, static_cast<int>(_linesWidth.size()))));
    if (_lettersInfo.size() < static_cast<size_t>(textLen))
        _lettersInfo.resize(static_cast<size_t>(textLen));
    const float lineAdvance = _lineHeight * _bmfontScale + lineSpacing;
    const float bmfontScale = _bmfontScale;
    const float additionalKerning = _additionalKerning;
    const float maxLineWidth = _enableWrap ? _maxLineWidth : 0.0f;
    const char16_t* text = _utf16Text.data();
    // Kernings of an older text than this one reach no further than that text did.
    const int* kernings = _horizontalKernings.data();
    const int kerningUnits = std::min(textLen, static_cast<int>(_horizontalKernings.size()));
    LetterPlacement* placements = _lettersInfo.data();
    // Ends the current line (its width kept) and puts the pen at the start of the next.
    const auto breakLine = [&] {
        _linesWidth.push_back(lineRight);
        widestPen = std::max(widestPen, penX);
        lineRight = 0.0f;
        lineIndex++;
        penX = 0.0f;
        penY -= lineAdvance;
    };
    const auto placeholder = [&](int letterIndex, char32_t code) {
        LetterPlacement& info = placements[letterIndex];
        info.code = code;
        info.valid = false;
    };
    const auto place = [&](int letterIndex, char32_t code, float letterX, float letterY) {
        LetterPlacement& info = placements[letterIndex];
        info.lineIndex = lineIndex;
        info.code = code;
        info.valid = true;
        info.positionX = letterX;
        info.positionY = letterY;
        info.atlasIndex = -1;
    };
    // How far a letter moves the pen: its advance and the kerning with the letter after it.
    const auto penAdvance = [&](int letterIndex, int units, const LetterDefinition& letterDef) {
        float advance = 0.0f;
        if (letterIndex + units < kerningUnits)
            advance = static_cast<float>(kernings[letterIndex + units]);
        return advance + static_cast<float>(letterDef.xAdvance) * bmfontScale + additionalKerning;
    };

    // Breaking by character, every unit is a token of its own (a surrogate pair one of two
    // units), so the line's state is the token's: this loop is the word loop below with tokens of
    // one letter, its state kept in fewer registers.
    for (int index = byWord ? textLen : fromIndex; index < textLen;) {
        placements[index].start =
            WrapState{penX, penY, lineRight, longestLine, widestPen, highestY, lowestY, lineIndex, advances};
        const char16_t character = text[index];
        if (character == u'\n') {
            breakLine();
            placeholder(index, character);
            index++;
            continue;
        }
        int units = 1;
        char32_t code = character;
        if (character >= 0xD800 && character <= 0xDBFF &&
            UnicodeUtils::unitsOfCharacterAt(_utf16Text, static_cast<size_t>(index)) == 2) {
            units = 2;
            code = UnicodeUtils::codePointAt(_utf16Text, static_cast<size_t>(index));
            placeholder(index + 1, text[index + 1]);
        }
        // A backspace keeps the next letter at the same pen position.
        if (character == u'\r' || character == u'\b') {
            advances = advances && character != u'\b';
            placeholder(index, character);
            index += units;
            continue;
        }
        const LetterDefinition* found = _fontAtlas->findLetterDefinition(code);
        if (!found || !found->validDefinition) {
            placeholder(index, code);
            index += units;
            continue;
        }
        const LetterDefinition& letterDef = *found;
        const float letterX = labelLayoutToPoints(penX + letterDef.offsetX * bmfontScale, contentScaleFactor);
        if (maxLineWidth > 0.0f && penX > 0.0f && letterX + letterDef.width * bmfontScale > maxLineWidth &&
            !UnicodeUtils::isSpace(character) && advances) {
            breakLine();
            continue; // the same unit again, on the next line
        }
        const float letterY = labelLayoutToPoints(penY - letterDef.offsetY * bmfontScale, contentScaleFactor);
        place(index, code, letterX, letterY);
        if (advances) {
            penX += penAdvance(index, units, letterDef);
            lineRight = letterX + letterDef.width * bmfontScale;
        }
        advances = true;
        if (highestY < letterY)
            highestY = letterY;
        if (lowestY > letterY - letterDef.height * bmfontScale)
            lowestY = letterY - letterDef.height * bmfontScale;
        if (longestLine < lineRight)
            longestLine = lineRight;
        index += units;
    }

    for (int index = byWord ? fromIndex : textLen; index < textLen;) {
        placements[index].start =
            WrapState{penX, penY, lineRight, longestLine, widestPen, highestY, lowestY, lineIndex, advances};
        char16_t character = text[index];
        if (character == u'\n') {
            breakLine();
            placeholder(index, character);
            index++;
            continue;
        }

        // Only a high surrogate may start a letter of two units.
        const bool highSurrogate = character >= 0xD800 && character <= 0xDBFF;
        const int tokenLen = byWord          ? getFirstWordLen(_utf16Text, index, textLen)
                             : highSurrogate ? getFirstCharLen(_utf16Text, index, textLen)
                                             : 1;
        float tokenHighestY = highestY;
        float tokenLowestY = lowestY;
        float tokenRight = lineRight;
        float nextLetterX = penX;
        bool newLine = false;
        int units = 1;
        for (int tmp = 0; tmp < tokenLen; tmp += units) {
            const int letterIndex = index + tmp;
            character = text[letterIndex];
            // A surrogate pair is one letter; its second unit holds a placeholder.
            const bool pair =
                character >= 0xD800 && character <= 0xDBFF && tokenLen - tmp >= 2 &&
                UnicodeUtils::unitsOfCharacterAt(_utf16Text, static_cast<size_t>(letterIndex)) == 2;
            units = pair ? 2 : 1;
            const char32_t code =
                pair ? UnicodeUtils::codePointAt(_utf16Text, static_cast<size_t>(letterIndex)) : character;
            if (pair)
                placeholder(letterIndex + 1, text[letterIndex + 1]);
            if (character == u'\r') {
                placeholder(letterIndex, character);
                continue;
            }
            // A backspace keeps the next letter at the same pen position.
            if (character == u'\b') {
                advances = false;
                placeholder(letterIndex, character);
                continue;
            }
            const LetterDefinition* found = _fontAtlas->findLetterDefinition(code);
            if (!found || !found->validDefinition) {
                placeholder(letterIndex, code);
                continue;
            }
            const LetterDefinition& letterDef = *found;

            const float letterX =
                labelLayoutToPoints(nextLetterX + letterDef.offsetX * bmfontScale, contentScaleFactor);
            if (maxLineWidth > 0.0f && penX > 0.0f &&
                letterX + letterDef.width * bmfontScale > maxLineWidth && !UnicodeUtils::isSpace(character) &&
                advances) {
                breakLine();
                newLine = true;
                break;
            }
            const float letterY =
                labelLayoutToPoints(penY - letterDef.offsetY * bmfontScale, contentScaleFactor);
            place(letterIndex, code, letterX, letterY);
            if (advances) {
                nextLetterX += penAdvance(letterIndex, units, letterDef);
                tokenRight = letterX + letterDef.width * bmfontScale;
            }
            advances = true;

            if (tokenHighestY < letterY)
                tokenHighestY = letterY;
            if (tokenLowestY > letterY - letterDef.height * bmfontScale)
                tokenLowestY = letterY - letterDef.height * bmfontScale;
        }
        if (newLine)
            continue;

        penX = nextLetterX;
        lineRight = tokenRight;
        if (highestY < tokenHighestY)
            highestY = tokenHighestY;
        if (lowestY > tokenLowestY)
            lowestY = tokenLowestY;
        if (longestLine < lineRight)
            longestLine = lineRight;
        index += tokenLen;
    }
    _resumableUnits = byWord ? 0 : textLen;

    _linesWidth.push_back(lineRight);
    _textAdvance = std::max(widestPen, penX) / contentScaleFactor;
    _numberOfLines = lineIndex + 1;
    _textDesiredHeight =
        (static_cast<float>(_numberOfLines) * _lineHeight * _bmfontScale) / contentScaleFactor;
    if (_numberOfLines > 1)
        _textDesiredHeight += static_cast<float>(_numberOfLines - 1) * _lineSpacing;

    Size contentSize(_labelWidth, _labelHeight);
    if (_labelWidth <= 0.0f)
        contentSize.width = longestLine;
    if (_labelHeight <= 0.0f)
        contentSize.height = _textDesiredHeight;
    setContentSize(contentSize);

    _tailoredTopY = contentSize.height;
    _tailoredBottomY = 0.0f;
    if (highestY > 0.0f)
        _tailoredTopY = contentSize.height + highestY;
    if (lowestY < -_textDesiredHeight)
        _tailoredBottomY = _textDesiredHeight + lowestY;
    return true;
}

// ---- [ALIGNMENT] --------------------------------------------------------------------------------

void Label::computeAlignmentOffset()
{
    _linesOffsetX.clear();
    switch (_hAlignment) {
    case HorizontalAlignment::LEFT:
        _linesOffsetX.assign(static_cast<size_t>(_numberOfLines), 0.0f);
        break;
    case HorizontalAlignment::CENTER:
        for (float lineWidth : _linesWidth)
            _linesOffsetX.push_back((_contentSize.width - lineWidth) / 2.0f);
        break;
    case HorizontalAlignment::RIGHT:
        for (float lineWidth : _linesWidth)
            _linesOffsetX.push_back(_contentSize.width - lineWidth);
        break;
    }
    switch (_vAlignment) {
    case VerticalAlignment::TOP:
        _letterOffsetY = _contentSize.height;
        break;
    case VerticalAlignment::CENTER:
        _letterOffsetY = (_contentSize.height + _textDesiredHeight) / 2.0f;
        break;
    case VerticalAlignment::BOTTOM:
        _letterOffsetY = _textDesiredHeight;
        break;
    }
}

// ---- [QUADS] ------------------------------------------------------------------------------------

bool Label::updateQuads(int fromLetter)
{
    bool ret = true;
    // The quads kept end with the last letter before fromLetter that has one.
    size_t keptQuads = 0;
    for (int ctr = std::min(fromLetter, static_cast<int>(_lettersInfo.size())) - 1; ctr >= 0; --ctr) {
        const LetterPlacement& info = _lettersInfo[static_cast<size_t>(ctr)];
        if (info.valid && info.atlasIndex >= 0) {
            keptQuads = static_cast<size_t>(info.atlasIndex) + 1;
            break;
        }
    }
    for (PageQuads& page : _pageQuads)
        page.quads.resize(std::min(keptQuads, page.quads.size()));

    const float scale = letterScale();
    const float csf = labelLayoutContentScale();
    const float bmfontScale = _bmfontScale;
    const bool clipsHeight = _labelHeight > 0.0f;
    const bool clipsWidth = _labelWidth > 0.0f;
    const size_t pages = std::min(_batchNodes.size(), _pageQuads.size());
    // The page the last quad went to: its quads (null for a page without a texture) and sides.
    size_t pageIndex = pages;
    std::vector<LetterQuad>* quads = nullptr;
    LabelLayoutPageSide pageWide(1);
    LabelLayoutPageSide pageHigh(1);

    // What every letter reads, in locals: the placements written through would otherwise have
    // the label's fields read again for each.
    const int letters = std::min(_lengthOfString, static_cast<int>(_lettersInfo.size()));
    LetterPlacement* placements = _lettersInfo.data();
    const FontAtlas* fontAtlas = _fontAtlas;
    const float* linesOffsetX = _linesOffsetX.data();
    const size_t lineCount = _linesOffsetX.size();
    const float letterOffsetY = _letterOffsetY;
    for (int ctr = fromLetter; ctr < letters; ++ctr) {
        LetterPlacement& info = placements[ctr];
        if (!info.valid)
            continue;
        const LetterDefinition* found = fontAtlas->findLetterDefinition(info.code);
        if (!found)
            continue;
        const LetterDefinition& letterDef = *found;
        const auto line = static_cast<size_t>(info.lineIndex);
        const float lineOffset = line < lineCount ? linesOffsetX[line] : 0.0f;

        Rect rect(letterDef.U, letterDef.V, letterDef.width, letterDef.height);
        float py = info.positionY + letterOffsetY;
        if (clipsHeight) {
            if (py > _tailoredTopY) {
                const float clipTop = py - _tailoredTopY;
                rect.origin.y += clipTop;
                rect.size.height -= clipTop;
                py -= clipTop;
            }
            if (py - letterDef.height * bmfontScale < _tailoredBottomY)
                rect.size.height = (py < _tailoredBottomY) ? 0.0f : (py - _tailoredBottomY);
        }

        if (clipsWidth) {
            const float px = lineOffset + info.positionX + letterDef.width * 0.5f * bmfontScale;
            bool outside = px > _contentSize.width || px < 0.0f;
            if (outside && _enableWrap)
                outside = line < _linesWidth.size() && _linesWidth[line] > _contentSize.width;
            if (outside) {
                if (_overflow == Overflow::CLAMP) {
                    rect.size.width = 0.0f;
                } else if (_overflow == Overflow::SHRINK) {
                    if (_contentSize.width > letterDef.width) {
                        ret = false;
                        break;
                    }
                    rect.size.width = 0.0f;
                }
            }
        }

        if (rect.size.height <= 0.0f || rect.size.width <= 0.0f ||
            static_cast<size_t>(letterDef.textureID) >= pages)
            continue;
        const auto letterPage = static_cast<size_t>(letterDef.textureID);
        if (letterPage != pageIndex) {
            pageIndex = letterPage;
            const Texture2D* texture = _pageQuads[pageIndex].atlas->getTexture();
            quads = texture ? &_pageQuads[pageIndex].quads : nullptr;
            if (texture) {
                pageWide = LabelLayoutPageSide(texture->getPixelsWide());
                pageHigh = LabelLayoutPageSide(texture->getPixelsHigh());
            }
        }
        if (!quads)
            continue;
        info.atlasIndex = static_cast<int>(quads->size());

        // The glyph's top-left corner at (left, py), its rect shown at the letter's scale.
        LetterQuad quad;
        quad.left = info.positionX + lineOffset;
        quad.top = py;
        quad.right = quad.left + rect.size.width * scale;
        quad.bottom = py - rect.size.height * scale;
        quad.u0 = pageWide(rect.origin.x * csf);
        quad.u1 = pageWide(rect.origin.x * csf + rect.size.width * csf);
        quad.v0 = pageHigh(rect.origin.y * csf);
        quad.v1 = pageHigh(rect.origin.y * csf + rect.size.height * csf);
        quads->push_back(quad);
    }
    return ret;
}

// ---- [SHRINK] -----------------------------------------------------------------------------------

bool Label::isVerticalClamped()
{
    return _contentSize.height < _textDesiredHeight;
}

bool Label::isHorizontalClamped()
{
    if (_labelWidth <= 0.0f)
        return false;
    for (int ctr = 0; ctr < _lengthOfString && static_cast<size_t>(ctr) < _lettersInfo.size(); ++ctr) {
        const LetterPlacement& info = _lettersInfo[static_cast<size_t>(ctr)];
        if (!info.valid)
            continue;
        const LetterDefinition* found = _fontAtlas->findLetterDefinition(info.code);
        if (!found)
            continue;
        const float px = info.positionX + found->width / 2.0f * _bmfontScale;
        const auto line = static_cast<size_t>(info.lineIndex);
        if (_contentSize.width < px) {
            if (!_enableWrap)
                return true;
            if (line < _linesWidth.size() && _contentSize.width < _linesWidth[line])
                return true;
        }
    }
    return false;
}

void Label::shrinkLabelToContentSize(bool (Label::*isClamped)())
{
    const float fontSize = getRenderingFontSize();
    int i = 0;
    FontAtlas::LetterDefinitionMap letterDefinition = _fontAtlas->getLetterDefinitions();
    FontAtlas::LetterDefinitionMap tempLetterDefinition = letterDefinition;
    const float originalLineHeight = _lineHeight;
    bool changed = false;
    while ((this->*isClamped)()) {
        ++i;
        const float newFontSize = fontSize - static_cast<float>(i);
        changed = true;
        if (newFontSize <= 0.0f)
            break;
        const float scale = newFontSize / fontSize;
        _fontAtlas->swapLetterDefinitions(tempLetterDefinition);
        _fontAtlas->scaleLetterDefinition(scale);
        _lineHeight = originalLineHeight * scale;
        wrapAndAlignLines();
        tempLetterDefinition = letterDefinition;
    }
    _lineHeight = originalLineHeight;
    _fontAtlas->swapLetterDefinitions(letterDefinition);

    if (!changed)
        return;
    float finalSize = fontSize - static_cast<float>(i);
    // A font rendered at size 0 fails and would empty the label: stop at the smallest size that
    // was tried instead. Re-applying the starting size would only shrink again from it.
    if (finalSize <= 0.0f && _currentLabelType != LabelKind::BMFONT)
        finalSize = fontSize - static_cast<float>(i - 1);
    const bool usable = finalSize > 0.0f || (_currentLabelType == LabelKind::BMFONT && finalSize >= 0.0f);
    if (usable && finalSize < fontSize)
        scaleFontSizeDown(finalSize);
}

} // namespace engine
