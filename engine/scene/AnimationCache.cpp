// The animation cache and its property-list reader (formats 1 and 2).
#include "scene/AnimationCache.h"

#include <new>
#include <utility>

#include "foundation/base/Log.h"
#include "foundation/base/Vector.h"
#include "platform/FileUtils.h"
#include "scene/Animation.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Holds one reference to the shared cache, or null before the first getInstance and after
// destroyInstance.
AnimationCache* s_sharedAnimationCache = nullptr;

const Value* animationCacheFind(const ValueMap& map, const char* key)
{
    // Returns a pointer into the map instead of a copy, so it is good only while the map lives and
    // keeps that entry. Null means the key is absent, which lets the readers tell a missing
    // setting from one that is present.
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

AnimationCache* AnimationCache::getInstance()
{
    if (!s_sharedAnimationCache) {
        // The smart pointer owns the new object until init has succeeded, and detach then hands
        // that reference to the static slot. If either step fails the slot stays null, the caller
        // gets null and the next call tries again.
        auto made = RefPtr<AnimationCache>::adopt(new (std::nothrow) AnimationCache());
        if (made && made->init())
            s_sharedAnimationCache = made.detach();
    }
    return s_sharedAnimationCache;
}

// A later getInstance builds a new, empty cache; animations added before are not carried over.
void AnimationCache::destroyInstance()
{
    // The slot is cleared before the reference it held goes.
    RefPtr<AnimationCache>::adopt(std::exchange(s_sharedAnimationCache, nullptr));
}

AnimationCache::AnimationCache() = default;

AnimationCache::~AnimationCache() = default;

bool AnimationCache::init()
{
    return true;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    // The name alone is the key. Animations from all property lists share this one map, and the
    // list they came from is not part of the key.
    _animations.insert(name, animation);
}

void AnimationCache::removeAnimation(const std::string& name)
{
    if (name.empty())
        return;
    _animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name)
{
    return _animations.at(name);
}

void AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    FileUtils* fileUtils = FileUtils::getInstance();
    // Without a FileUtils the path is empty as well, so the check below also covers the use of
    // fileUtils after it.
    const std::string fullPath = fileUtils ? fileUtils->fullPathForFilename(plist) : std::string();
    ENGINE_FAIL_IF(fullPath.empty(), , "AnimationCache: %s: cannot be found", plist.c_str());
    // Passes the name as given, not the full path: it appears in the log messages, and the sheet
    // folder is worked out from it again.
    addAnimationsWithDictionary(fileUtils->getValueMapFromFile(fullPath), plist);
}

void AnimationCache::addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist)
{
    // Checked before the sprite sheets are touched, so a dictionary without animations loads none.
    const Value* animations = animationCacheFind(dictionary, "animations");
    ENGINE_FAIL_IF(!animations || animations->getType() != Value::Type::MAP, ,
                   "AnimationCache: %s: has no \"animations\" dictionary", plist.c_str());

    // A dictionary without "properties" is read as format 1 and names no sheets, so its sprite
    // frames must already be in the sprite frame cache.
    int format = 1;
    if (const Value* properties = animationCacheFind(dictionary, "properties")) {
        // If "properties" is not a map, both lookups give null, and the check below refuses the
        // dictionary without asValueMap being called on the wrong type.
        const Value* formatValue = properties->getType() == Value::Type::MAP
                                       ? animationCacheFind(properties->asValueMap(), "format")
                                       : nullptr;
        const Value* sheets = properties->getType() == Value::Type::MAP
                                  ? animationCacheFind(properties->asValueMap(), "spritesheets")
                                  : nullptr;
        ENGINE_FAIL_IF(!formatValue || !sheets || sheets->getType() != Value::Type::VECTOR, ,
                       "AnimationCache: %s: \"properties\" needs \"format\" and a \"spritesheets\" list",
                       plist.c_str());
        format = formatValue->asInt();

        // Sheet names come from the file: they are resolved from the folder it lies in.
        FileUtils* fileUtils = FileUtils::getInstance();
        const std::string fullPath = fileUtils->fullPathForFilename(plist);
        // The path is empty when the name cannot be found as a file, for instance with a
        // dictionary built in memory. The folder is then taken from the given name itself.
        const std::string& base = fullPath.empty() ? plist : fullPath;
        const size_t slash = base.rfind('/');
        // Keeps the slash: "ui/hero.plist" gives "ui/", and a bare "hero.plist" gives "./".
        const std::string root = slash == std::string::npos ? std::string("./") : base.substr(0, slash + 1);
        SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
        // The sheets have to be loaded before the switch below, because both parsers look up
        // sprite frames by name in the sprite frame cache.
        for (const Value& sheet : sheets->asValueVector()) {
            std::string why;
            const std::string path = fileUtils->resolveNameFromData(root, sheet.asString(), &why);
            // A refused sheet is only skipped. The other sheets and the animations are still read,
            // and frames found only in the refused sheet are later reported as not known.
            if (path.empty()) {
                engine::log("AnimationCache: %s: sprite sheet %s is refused: %s", plist.c_str(),
                            sheet.asString().c_str(), why.c_str());
                continue;
            }
            if (frameCache)
                frameCache->addSpriteFramesWithFile(path);
        }
    }

    switch (format) {
    case 1:
        parseVersion1(animations->asValueMap(), plist);
        break;
    case 2:
        parseVersion2(animations->asValueMap(), plist);
        break;
    default:
        // Any sheets listed have been loaded by this point, but no animation is added.
        engine::log("AnimationCache: %s: animation format %d is not 1 or 2", plist.c_str(), format);
        break;
    }
}

void AnimationCache::parseVersion1(const ValueMap& animations, const std::string& plist)
{
    // In format 1 each frame is a bare name that lasts one unit, so "delay" is the time per frame.
    // Four names of which one is unknown, with a delay of 0.25, give three entries and 0.75
    // seconds.
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        // A malformed animation is passed over on its own, so the rest of the dictionary still
        // loads.
        if (value.getType() != Value::Type::MAP)
            continue;
        const ValueMap& description = value.asValueMap();
        const Value* frameNames = animationCacheFind(description, "frames");
        const Value* delay = animationCacheFind(description, "delay");
        if (!frameNames || frameNames->getType() != Value::Type::VECTOR || !delay) {
            engine::log("AnimationCache: %s: animation %s needs a \"frames\" list and a \"delay\"",
                        plist.c_str(), name.c_str());
            continue;
        }
        // An empty list is dropped silently; otherwise it would reach the check below and be
        // logged as having no known frames.
        if (frameNames->asValueVector().empty())
            continue;
        // The number is room to reserve, not a fill: the empty and size checks after the loop
        // count only what was pushed.
        Vector<AnimationFrame*> frames(frameNames->asValueVector().size());
        for (const Value& frameName : frameNames->asValueVector()) {
            SpriteFrame* spriteFrame =
                frameCache ? frameCache->getSpriteFrameByName(frameName.asString()) : nullptr;
            if (!spriteFrame)
                continue;
            if (AnimationFrame* frame = AnimationFrame::create(spriteFrame, 1.0f, ValueMap()))
                frames.pushBack(frame);
        }
        if (frames.empty()) {
            engine::log("AnimationCache: %s: none of the frames of animation %s are known", plist.c_str(),
                        name.c_str());
            continue;
        }
        // A partly known animation is still added, only shorter; the one with no frames at all was
        // left out above.
        if (frames.size() != frameNames->asValueVector().size())
            engine::log("AnimationCache: %s: animation %s leaves out frames that are not known",
                        plist.c_str(), name.c_str());
        // Format 1 has no setting for loops, so they are fixed at 1.
        addAnimation(Animation::create(frames, delay->asFloat(), 1), name);
    }
}

void AnimationCache::parseVersion2(const ValueMap& animations, const std::string& plist)
{
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    for (const auto& [name, value] : animations) {
        if (value.getType() != Value::Type::MAP)
            continue;
        const ValueMap& description = value.asValueMap();
        const Value* entries = animationCacheFind(description, "frames");
        // The type test comes before asValueVector, so the list is only read as one when it is
        // one.
        if (!entries || entries->getType() != Value::Type::VECTOR || entries->asValueVector().empty())
            continue;

        Vector<AnimationFrame*> frames(entries->asValueVector().size());
        // Counts entries that are not maps, have no "spriteframe" or name an unknown one, for a
        // single message per animation.
        size_t missing = 0;
        for (const Value& entryValue : entries->asValueVector()) {
            if (entryValue.getType() != Value::Type::MAP) {
                ++missing;
                continue;
            }
            const ValueMap& entry = entryValue.asValueMap();
            const Value* frameName = animationCacheFind(entry, "spriteframe");
            SpriteFrame* spriteFrame =
                frameName && frameCache ? frameCache->getSpriteFrameByName(frameName->asString()) : nullptr;
            if (!spriteFrame) {
                ++missing;
                continue;
            }
            // Without "delayUnits" an entry lasts 0 units, not the 1 of format 1. Entries of 1, 2
            // and none at 0.1 seconds per unit add up to 3 units, or 0.3 seconds.
            const Value* units = animationCacheFind(entry, "delayUnits");
            const Value* notification = animationCacheFind(entry, "notification");
            // Only a map is taken as user data; a missing or different "notification" leaves it
            // empty.
            const ValueMap userInfo = notification && notification->getType() == Value::Type::MAP
                                          ? notification->asValueMap()
                                          : ValueMap();
            if (AnimationFrame* frame =
                    AnimationFrame::create(spriteFrame, units ? units->asFloat() : 0.0f, userInfo))
                frames.pushBack(frame);
        }
        // This only reports: the animation is still built from the entries that were found.
        if (missing > 0)
            engine::log("AnimationCache: %s: animation %s leaves out %zu frames that are not known",
                        plist.c_str(), name.c_str(), missing);

        // All three are optional; the defaults are 0 seconds per unit, one loop and no restoring
        // of the first frame.
        const Value* delayPerUnit = animationCacheFind(description, "delayPerUnit");
        const Value* loops = animationCacheFind(description, "loops");
        const Value* restore = animationCacheFind(description, "restoreOriginalFrame");
        // The loop count is read as a signed number and then converted, so -1 becomes the largest
        // unsigned int.
        Animation* animation = Animation::create(frames, delayPerUnit ? delayPerUnit->asFloat() : 0.0f,
                                                 loops ? static_cast<unsigned int>(loops->asInt()) : 1u);
        if (!animation)
            continue;
        // Set after the null check because create does not take this flag.
        animation->setRestoreOriginalFrame(restore && restore->asBool());
        addAnimation(animation, name);
    }
}

} // namespace engine
