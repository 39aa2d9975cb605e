// The environment of the ccb tests: the director (and the services it starts) is made before the
// first test, so that it is not counted against any test's reference balance.
#include <gtest/gtest.h>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"

namespace {

class CCBDirectorEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        engine::Director::getInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

testing::Environment* const ccbDirectorEnvironment =
    testing::AddGlobalTestEnvironment(new CCBDirectorEnvironment);

} // namespace
