// engine::AnimationCache: the process-wide registry of named frame animations, filled by code or
// from animation property lists (formats 1 and 2), whose sprite sheets it has the sprite-frame
// cache load first. Main thread only.
#pragma once

#include <string>

#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"

namespace engine {

class Animation;

class AnimationCache : public Ref {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();

    bool init();

    // Replaces (and releases) an animation of that name.
    void addAnimation(Animation* animation, const std::string& name);
    void removeAnimation(const std::string& name);
    Animation* getAnimation(const std::string& name);

    void addAnimationsWithFile(const std::string& plist);
    // `plist` is the file the dictionary came from: sheet names are resolved beside it.
    void addAnimationsWithDictionary(const ValueMap& dictionary, const std::string& plist);

protected:
    AnimationCache();
    ~AnimationCache() override;

    void parseVersion1(const ValueMap& animations, const std::string& plist);
    void parseVersion2(const ValueMap& animations, const std::string& plist);

    Map<std::string, Animation*> _animations;
};

} // namespace engine
