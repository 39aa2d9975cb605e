// engine::FontFNT: the bitmap font over a parsed .fnt configuration: its atlas, one texture per
// page, and its kerning.
#include "scene/FontFNT.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "foundation/base/FrameServices.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlas.h"
#include "scene/SceneHost.h"

namespace engine {

namespace {

float fontFNTContentScale()
{
    return FrameServices::getContentScaleFactor();
}

// Used twice for a page: create() checks that it loads, and createFontAtlas() asks again by the
// same path, since the font itself keeps no texture.
Texture2D* fontFNTPageTexture(const std::string& atlasName)
{
    SceneHost* host = SceneHost::current();
    TextureCache* cache = host ? host->getTextureCache() : nullptr;
    return cache ? cache->addImage(atlasName) : nullptr;
}

} // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset)
{
    // Fonts made from the same path share this cached configuration, so it must not be changed on
    // behalf of one font. It stays cached even when a page fails to load below.
    BMFontConfiguration* configuration = FNTConfigLoadFile(fntFilePath);
    if (!configuration)
        return nullptr;
    // The image loader has said why a page cannot be had.
    for (const std::string& page : configuration->getPageFiles())
        if (!fontFNTPageTexture(page))
            return nullptr;
    auto* font = new (std::nothrow) FontFNT(configuration, imageOffset);
    if (!font)
        return nullptr;
    font->autorelease();
    return font;
}

// The configuration must not be null, as the body reads it at once. The offset is divided by the
// content scale here because createFontAtlas() adds it to coordinates already divided.
FontFNT::FontFNT(BMFontConfiguration* theContfig, const Vec2& imageOffset)
    : _configuration(theContfig), _imageOffset(imageOffset / fontFNTContentScale())
{
    _fontSize = static_cast<float>(_configuration->getFontSize());
}

FontFNT::~FontFNT() = default;

int FontFNT::getOriginalFontSize() const
{
    return _configuration->getFontSize();
}

int FontFNT::getHorizontalKerningForChars(char16_t firstChar, char16_t secondChar) const
{
    return _configuration->getKerningAmount(firstChar, secondChar);
}

// Entry c holds the amount between letters c-1 and c. Entries before fromUnit are kept from the
// previous call, so the caller must pass the same vector and a text unchanged up to that point.
bool FontFNT::getHorizontalKerningForTextUTF16(const std::u16string& text, std::vector<int>& kernings,
                                               size_t fromUnit) const
{
    // A font without pairs has no kerning to give: its labels skip a lookup a letter.
    if (text.empty() || _configuration->getKerningDictionary().empty()) {
        kernings.clear();
        return false;
    }
    // The vector cannot hold that many earlier results, so all are computed afresh; otherwise
    // resize() would leave zeros in the gap.
    if (fromUnit > kernings.size())
        fromUnit = 0;
    kernings.resize(text.size());
    if (fromUnit == 0)
        kernings[0] = 0;
    // Starts at 1 at the lowest, since the first letter has no predecessor. With a text grown from
    // 5 to 8 units and fromUnit 5, entries 5 to 7 are filled, the first from letters 4 and 5.
    for (size_t c = std::max<size_t>(fromUnit, 1); c < text.size(); ++c)
        kernings[c] = getHorizontalKerningForChars(text[c - 1], text[c]);
    return true;
}

FontAtlas* FontFNT::createFontAtlas()
{
    const auto& definitions = _configuration->getFontDefDictionary();
    if (definitions.empty() || !_configuration->getCharacterSet() ||
        _configuration->getCharacterSet()->empty() || _configuration->getCommonHeight() == 0)
        return nullptr;

    // The holder releases the half-built atlas if a page texture is missing further down.
    auto atlas = RefPtr<FontAtlas>::adopt(new (std::nothrow) FontAtlas(*this));
    if (!atlas)
        return nullptr;

    const float originalSize = static_cast<float>(_configuration->getFontSize());
    // A nominal size of 32 set to 48 gives 1.5, so a common height of 40 becomes a line height of
    // 60. Equal sizes take the first branch, which also avoids 0/0 when both are 0. Only the line
    // height uses this factor; the letters keep the file's size.
    const float factor = std::fabs(_fontSize - originalSize) < FLT_EPSILON ? 1.0f : _fontSize / originalSize;
    atlas->setLineHeight(static_cast<float>(_configuration->getCommonHeight()) * factor);

    const float scale = fontFNTContentScale();
    for (const auto& entry : definitions) {
        const BMFontCharDef& fontDef = entry.second;
        const Rect rect(fontDef.rect.origin.x / scale, fontDef.rect.origin.y / scale,
                        fontDef.rect.size.width / scale, fontDef.rect.size.height / scale);
        LetterDefinition definition;
        // Both terms are already divided by the content scale; offsets and advance below keep the
        // file's units.
        definition.U = rect.origin.x + _imageOffset.x;
        definition.V = rect.origin.y + _imageOffset.y;
        definition.width = rect.size.width;
        definition.height = rect.size.height;
        definition.offsetX = fontDef.xOffset;
        definition.offsetY = fontDef.yOffset;
        // The page id doubles as the texture slot, which holds because the pages are added below
        // under their index.
        definition.textureID = fontDef.page;
        definition.validDefinition = true;
        definition.xAdvance = fontDef.xAdvance;
        atlas->addLetterDefinition(static_cast<char16_t>(fontDef.charID & 0xFFFF), definition);
    }

    const std::vector<std::string>& pages = _configuration->getPageFiles();
    for (size_t page = 0; page < pages.size(); ++page) {
        Texture2D* texture = fontFNTPageTexture(pages[page]);
        if (!texture)
            return nullptr;
        atlas->addTexture(texture, static_cast<int>(page));
    }
    // Passes the creation reference on to the caller; returning the pointer without detaching
    // would release the atlas on exit.
    return atlas.detach();
}

} // namespace engine
