// The pool manager's stack: a pool made over the engine's pool takes the autoreleases made while
// it is on top, pays every release it owes when it goes, and leaves the pool below current again.
#include <gtest/gtest.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"

using namespace engine;

namespace {

struct PooledObject : Ref {
    int* destroyed;
    explicit PooledObject(int* counter) : destroyed(counter) {}
    ~PooledObject() override { ++*destroyed; }
};

TEST(AutoreleasePoolStack, APoolOnTopTakesTheAutoreleasesAndPaysThemWhenItGoes)
{
    PoolManager* manager = PoolManager::getInstance();
    AutoreleasePool* below = manager->getCurrentPool();
    const size_t belowSize = below->size();

    int destroyed = 0;
    auto* kept = new PooledObject(&destroyed); // the test's reference, kept past the pool
    {
        AutoreleasePool scoped("scoped");
        EXPECT_EQ(manager->getCurrentPool(), &scoped);
        (new PooledObject(&destroyed))->autorelease();
        kept->retain();
        kept->autorelease();
        EXPECT_EQ(scoped.size(), 2u);
        EXPECT_TRUE(manager->isObjectInPools(kept));
        EXPECT_EQ(below->size(), belowSize);
    }
    EXPECT_EQ(destroyed, 1) << "the autoreleased object goes with the pool";
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "one release for the one entry";
    EXPECT_FALSE(manager->isObjectInPools(kept));
    EXPECT_EQ(manager->getCurrentPool(), below);
    kept->release();
    EXPECT_EQ(destroyed, 2);
}

} // namespace
