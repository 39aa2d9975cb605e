// Holds, per sprite-sheet property list, a reference on every sprite frame the sheet brought into
// the sprite frame cache, for as long as the armature data manager keeps that sheet registered.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/base/Ref.h"

namespace engine {
class SpriteFrame;
}

namespace studio {

class SpriteFrameRegistry {
public:
    static SpriteFrameRegistry* getInstance();
    static void destroyInstance();

    // Loads the sheet into the sprite frame cache and holds its frames (once per path).
    void addSpriteFrameFromFile(const std::string& plistPath, const std::string& imagePath);
    // Takes the sheet out of the cache and drops the frames held for it.
    void removeSpriteFrameFromFile(const std::string& plistPath);
    void retainSpriteFrames(const std::string& plistPath);
    void releaseSpriteFrames(const std::string& plistPath);

    // The frames held for a sheet (null entries for names the cache did not know), or null.
    const std::vector<engine::RefPtr<engine::SpriteFrame>>* heldFrames(const std::string& plistPath) const;

private:
    SpriteFrameRegistry() = default;
    ~SpriteFrameRegistry();

    std::map<std::string, std::vector<engine::RefPtr<engine::SpriteFrame>>> _frames;
};

} // namespace studio
