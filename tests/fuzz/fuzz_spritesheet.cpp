// Sprite-sheet property lists (formats 0 to 3, polygons included) as SpriteFrameCache reads them,
// with the sheet's picture beside the file, and sprites made from the frames they define.
#include "FuzzSupport.h"
#include "foundation/base/Value.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("sprites/sheet.png", "sheet.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(path);
    // Sprites from the frames the sheet defined, as a game makes them by name.
    engine::ValueMap dict = engine::FileUtils::getInstance()->getValueMapFromFile(path);
    auto frames = dict.find("frames");
    if (frames != dict.end() && frames->second.getType() == engine::Value::Type::MAP) {
        int made = 0;
        for (const auto& entry : frames->second.asValueMap()) {
            if (++made > 8)
                break;
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry.first))
                (void)sprite->getContentSize();
        }
    }
    cache->removeSpriteFramesFromFile(path);
    fuzz::endInput();
    return 0;
}
