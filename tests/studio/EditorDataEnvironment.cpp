// Makes the director before the first test of the program, so that its services (scheduler,
// action manager, event dispatcher) are not counted against any test's reference balance.
#include <gtest/gtest.h>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"

namespace {

class DirectorEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        engine::Director::getInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

testing::Environment* const directorEnvironment = testing::AddGlobalTestEnvironment(new DirectorEnvironment);

} // namespace
