// studio::SpriteFrameRegistry: the sprite frames each sheet brought, retained while the sheet is
// registered.
#include "studio/armature/SpriteFrameRegistry.h"

#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace studio {

namespace {
// Pairs each sheet loaded into the shared sprite frame cache with a list of counted references,
// keyed by the sheet's path. Adding loads the sheet and then retains its frames by name; removing
// takes it out of the cache and then drops the references. The single instance is made on first
// use, and its destructor removes the sheets that are still registered.
SpriteFrameRegistry* s_registry = nullptr;
}

SpriteFrameRegistry* SpriteFrameRegistry::getInstance()
{
    if (!s_registry)
        s_registry = new SpriteFrameRegistry();
    return s_registry;
}

void SpriteFrameRegistry::destroyInstance()
{
    SpriteFrameRegistry* registry = s_registry;
    s_registry = nullptr;
    delete registry;
}

SpriteFrameRegistry::~SpriteFrameRegistry()
{
    for (auto it = _frames.begin(); it != _frames.end();) {
        // The path is copied and the iterator moved on first, because the removal erases this map
        // entry together with its key.
        const std::string path = it->first;
        ++it;
        removeSpriteFrameFromFile(path);
    }
}

void SpriteFrameRegistry::addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
    retainSpriteFrames(plistPath);
}

void SpriteFrameRegistry::removeSpriteFrameFromFile(const std::string& plistPath)
{
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plistPath);
    releaseSpriteFrames(plistPath);
}

void SpriteFrameRegistry::retainSpriteFrames(const std::string& plistPath)
{
    // A path already held keeps its first list; it has to be released before its frames can be
    // collected again.
    if (_frames.count(plistPath))
        return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const engine::ValueMap sheet = files->getValueMapFromFile(files->fullPathForFilename(plistPath));
    std::vector<engine::RefPtr<engine::SpriteFrame>> held;
    // A property list without a "frames" dictionary brought no frames: an empty list is held.
    auto frames = sheet.find("frames");
    if (frames != sheet.end() && frames->second.getType() == engine::Value::Type::MAP) {
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        for (const auto& entry : frames->second.asValueMap()) {
            held.emplace_back(cache->getSpriteFrameByName(entry.first));
        }
    }
    // The key is the path as the caller wrote it, not the resolved one, so a release must use the
    // same spelling.
    _frames.emplace(plistPath, std::move(held));
}

void SpriteFrameRegistry::releaseSpriteFrames(const std::string& plistPath)
{
    auto found = _frames.find(plistPath);
    if (found != _frames.end())
        _frames.erase(found);
}

const std::vector<engine::RefPtr<engine::SpriteFrame>>*
SpriteFrameRegistry::heldFrames(const std::string& plistPath) const
{
    auto found = _frames.find(plistPath);
    // The pointer leads into the map and is valid only until this sheet is released.
    return found == _frames.end() ? nullptr : &found->second;
}

} // namespace studio
