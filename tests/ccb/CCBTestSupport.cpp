// The environment of the ccb tests: the director (and the services it starts) and the caches a
// document may name things from are made before the first test, so that they are not counted
// against any test's reference balance.
#include <gtest/gtest.h>

#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrameCache.h"

namespace {

testing::Environment* const ccbDirectorEnvironment = test::addDirectorEnvironment([] {
    engine::AnimationCache::getInstance();
    engine::SpriteFrameCache::getInstance();
});

} // namespace
