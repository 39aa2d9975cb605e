// engine::FontAtlasCache: the process-wide map from atlas keys to the atlases labels share.
#include "scene/FontAtlasCache.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <vector>

#include "renderer/Texture2D.h"
#include "scene/FontAtlas.h"
#include "scene/FontCharMap.h"
#include "scene/FontFNT.h"
#include "scene/FontFreeType.h"

namespace engine {

namespace {

// Not counted as a reference of its own: an atlas enters with the reference it was made with.
std::unordered_map<std::string, FontAtlas*> atlasCacheMap;
// Atlases being purged by purgeCachedData: no longer found by key, but their labels can still
// give their references back while the purge events run.
std::vector<FontAtlas*> atlasCachePurging;

// Keys are cut to what the original 255-byte key buffer held.
constexpr size_t kAtlasCacheMaxKeyLength = 254;

// "%.2f" in the "C" locale whatever the process locale is.
std::string atlasCacheFixed2(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.00");
}

std::string atlasCacheCut(std::string key)
{
    if (key.size() > kAtlasCacheMaxKeyLength)
        key.resize(kAtlasCacheMaxKeyLength);
    return key;
}

FontAtlas* atlasCacheHit(const std::string& key)
{
    auto found = atlasCacheMap.find(key);
    if (found == atlasCacheMap.end())
        return nullptr;
    return RefPtr<FontAtlas>(found->second).detach();
}

FontAtlas* atlasCacheStore(const std::string& key, FontAtlas* atlas)
{
    if (atlas)
        atlasCacheMap[key] = atlas;
    return atlas;
}

} // namespace

std::string FontAtlasCache::keyForTTF(const TTFConfig& config)
{
    const bool useDistanceField = config.distanceFieldEnabled && config.outlineSize < 1;
    return atlasCacheCut((useDistanceField ? "df " : "") + atlasCacheFixed2(config.fontSize) + " " +
                         std::to_string(config.outlineSize) + " " + config.fontFilePath);
}

std::string FontAtlasCache::keyForFNT(const std::string& fontFileName, const Vec2& imageOffset)
{
    return atlasCacheCut(atlasCacheFixed2(imageOffset.x) + " " + atlasCacheFixed2(imageOffset.y) + " " +
                         fontFileName);
}

bool FontAtlasCache::isCached(const std::string& key)
{
    return atlasCacheMap.find(key) != atlasCacheMap.end();
}

size_t FontAtlasCache::getCachedCount()
{
    return atlasCacheMap.size();
}

FontAtlas* FontAtlasCache::getFontAtlasTTF(const TTFConfig* config)
{
    if (!config)
        return nullptr;
    const bool useDistanceField = config->distanceFieldEnabled && config->outlineSize < 1;
    const std::string key = keyForTTF(*config);
    if (FontAtlas* hit = atlasCacheHit(key))
        return hit;
    FontFreeType* font = FontFreeType::create(config->fontFilePath, config->fontSize, config->glyphs,
                                              config->customGlyphs, useDistanceField, config->outlineSize);
    if (!font)
        return nullptr;
    FontAtlas* atlas = font->createFontAtlas();
    // Without an atlas the font's creation reference was never handed on: it goes here.
    if (!atlas)
        RefPtr<FontFreeType>::adopt(font);
    return atlasCacheStore(key, atlas);
}

FontAtlas* FontAtlasCache::getFontAtlasFNT(const std::string& fontFileName, const Vec2& imageOffset)
{
    const std::string key = keyForFNT(fontFileName, imageOffset);
    if (FontAtlas* hit = atlasCacheHit(key))
        return hit;
    FontFNT* font = FontFNT::create(fontFileName, imageOffset);
    return font ? atlasCacheStore(key, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& plistFile)
{
    if (FontAtlas* hit = atlasCacheHit(plistFile))
        return hit;
    FontCharMap* font = FontCharMap::create(plistFile);
    return font ? atlasCacheStore(plistFile, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(Texture2D* texture, int itemWidth, int itemHeight,
                                               int startCharMap)
{
    if (!texture)
        return nullptr;
    const std::string key = "name:" + std::to_string(texture->getName()) + "_" + std::to_string(itemWidth) +
                            "_" + std::to_string(itemHeight) + "_" + std::to_string(startCharMap);
    if (FontAtlas* hit = atlasCacheHit(key))
        return hit;
    FontCharMap* font = FontCharMap::create(texture, itemWidth, itemHeight, startCharMap);
    return font ? atlasCacheStore(key, font->createFontAtlas()) : nullptr;
}

FontAtlas* FontAtlasCache::getFontAtlasCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                               int startCharMap)
{
    const std::string key = atlasCacheCut(std::to_string(itemWidth) + " " + std::to_string(itemHeight) + " " +
                                          std::to_string(startCharMap) + " " + charMapFile);
    if (FontAtlas* hit = atlasCacheHit(key))
        return hit;
    FontCharMap* font = FontCharMap::create(charMapFile, itemWidth, itemHeight, startCharMap);
    return font ? atlasCacheStore(key, font->createFontAtlas()) : nullptr;
}

bool FontAtlasCache::releaseFontAtlas(FontAtlas* atlas)
{
    if (!atlas)
        return false;
    for (auto it = atlasCacheMap.begin(); it != atlasCacheMap.end(); ++it) {
        if (it->second != atlas)
            continue;
        if (atlas->getReferenceCount() == 1)
            atlasCacheMap.erase(it);
        // The reference the caller gives back goes.
        RefPtr<FontAtlas>::adopt(atlas);
        return true;
    }
    for (FontAtlas* purging : atlasCachePurging) {
        if (purging == atlas) {
            RefPtr<FontAtlas>::adopt(atlas);
            return true;
        }
    }
    return false;
}

void FontAtlasCache::purgeCachedData()
{
    // The labels of a purged atlas give it back on the first event and ask for a new one on the
    // second: the old atlases must be out of the map by then (so that the new ones are made and
    // counted) yet still accept the labels' references, and must outlive their own events.
    //
    // Bitmap-font and character-map atlases have no glyphs to purge and their labels never switch
    // atlases: they stay, so that their labels can still give them back.
    std::vector<RefPtr<FontAtlas>> atlases;
    atlases.reserve(atlasCacheMap.size());
    for (auto it = atlasCacheMap.begin(); it != atlasCacheMap.end();) {
        if (!dynamic_cast<const FontFreeType*>(it->second->getFont())) {
            ++it;
            continue;
        }
        atlases.emplace_back(it->second);
        atlasCachePurging.push_back(it->second);
        it = atlasCacheMap.erase(it);
    }
    for (FontAtlas* atlas : atlases)
        atlas->purgeTexturesAtlas();
    for (RefPtr<FontAtlas>& atlas : atlases) {
        for (auto it = atlasCachePurging.begin(); it != atlasCachePurging.end(); ++it) {
            if (*it == atlas) {
                atlasCachePurging.erase(it);
                break;
            }
        }
        atlas = nullptr;
    }
}

} // namespace engine
