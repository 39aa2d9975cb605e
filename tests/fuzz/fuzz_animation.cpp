// Animation property lists (versions 1 and 2) as AnimationCache reads them, against the frames of
// a sprite sheet the seeds name, and the animate actions made from what was read.
#include "FuzzSupport.h"
#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/actions/ActionInterval.h"

// Set-up runs once and leaves the sheet picture and both property lists in the scratch folder,
// where each input finds them by bare file name. The caches filled from them last only for one
// input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("sprites/sheet.png", "sheet.png");
    fuzz::copyFixture("sprites/format2.plist", "format2.plist");
    fuzz::copyFixture("sprites/format0.plist", "format0.plist");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    // Loaded again for every input, because endInput empties the sprite-frame cache.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("format0.plist");
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    cache->addAnimationsWithFile(path);
    // The file is parsed a second time just to learn the animation names, which the cache is then
    // asked for one by one.
    engine::ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    auto animations = dict.find("animations");
    // The input may give this key a value of another type, so the type is checked before the map
    // is read.
    if (animations != dict.end() && animations->second.getType() == engine::Value::Type::MAP) {
        int made = 0;
        for (const auto& entry : animations->second.asValueMap()) {
            // Counts entries, not animations found: the ninth entry ends the loop even if earlier
            // lookups gave null.
            if (++made > 8)
                break;
            if (engine::Animation* animation = cache->getAnimation(entry.first)) {
                (void)animation->getDuration();
                if (engine::Animate* animate = engine::Animate::create(animation)) {
                    engine::Sprite* sprite = engine::Sprite::create();
                    animate->startWithTarget(sprite);
                    for (float t : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f})
                        animate->update(t);
                    animate->stop();
                }
            }
        }
    }
    fuzz::endInput();
    return 0;
}
