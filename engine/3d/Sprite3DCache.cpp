// engine::Sprite3DCache: the per-path entries of built model data, added, found and removed.
#include "3d/Sprite3DCache.h"

namespace engine {

namespace {
// One instance for the whole program, made on first use and living until destroyInstance.
Sprite3DCache* s_cache = nullptr;
}

Sprite3DCache* Sprite3DCache::getInstance()
{
    if (!s_cache)
        s_cache = new Sprite3DCache();
    return s_cache;
}

void Sprite3DCache::destroyInstance()
{
    delete s_cache;
    // Nulled so that the next getInstance makes a fresh, empty cache instead of handing out the
    // deleted one.
    s_cache = nullptr;
}

Sprite3DCache::~Sprite3DCache()
{
    removeAllSprite3DData();
}

Sprite3DCache::Sprite3DData* Sprite3DCache::getSpriteData(const std::string& key) const
{
    const auto found = _spriteDatas.find(key);
    return found == _spriteDatas.end() ? nullptr : found->second.get();
}

bool Sprite3DCache::addSprite3DData(const std::string& key, Sprite3DData* data)
{
    // Tested before the map is touched: operator[] below would create the entry, and reset on a
    // taken key would destroy data a caller may still point to.
    if (!data || _spriteDatas.count(key))
        return false;
    _spriteDatas[key].reset(data);
    return true;
}

void Sprite3DCache::removeSprite3DData(const std::string& key)
{
    _spriteDatas.erase(key);
}

void Sprite3DCache::removeAllSprite3DData()
{
    _spriteDatas.clear();
}

} // namespace engine
