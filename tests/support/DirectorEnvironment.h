// The director made before a program's first test, so that its services (scheduler, action
// manager, event dispatcher) and whatever else a program makes once are not counted against any
// test's reference balance. A program registers it once, at namespace scope:
//     const auto* const environment = test::addDirectorEnvironment([] { ... });
// where the function, when given, makes the program's own singletons after the director; what
// the set-up autoreleased is released before the first test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "director/Director.h"
#include "director/SceneSwitch.h"
#include "foundation/base/AutoreleasePool.h"

namespace test {

class DirectorEnvironment : public testing::Environment {
public:
    explicit DirectorEnvironment(std::function<void()> setUp = {}) : _setUp(std::move(setUp)) {}

    void SetUp() override
    {
        engine::Director::getInstance();
        if (_setUp)
            _setUp();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

private:
    std::function<void()> _setUp;
};

inline testing::Environment* addDirectorEnvironment(std::function<void()> setUp = {})
{
    return testing::AddGlobalTestEnvironment(new DirectorEnvironment(std::move(setUp)));
}

namespace detail {
struct DirectorSwitchAccess : engine::Director {
    static std::unique_ptr<engine::SceneSwitch> engine::Director::*member()
    {
        return &DirectorSwitchAccess::_scenes;
    }
};
struct SwitchRunningAccess : engine::SceneSwitch {
    static engine::RefPtr<engine::Scene> engine::SceneSwitch::*member()
    {
        return &SwitchRunningAccess::_running;
    }
};
} // namespace detail

// The director's running scene is only ever set by its frame switch; a test that needs a scene to
// count as running without a switch (and without its hooks) sets it here, and puts the one it
// found back at its end.
inline engine::RefPtr<engine::Scene>& runningSceneSlot(engine::Director* director)
{
    return (director->*detail::DirectorSwitchAccess::member()).get()->*detail::SwitchRunningAccess::member();
}

} // namespace test
