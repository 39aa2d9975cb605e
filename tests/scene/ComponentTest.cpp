// Components and their container: names are unique, removal detaches and releases, the
// container's walks tolerate components that leave during them, and the JavaScript runtime is
// told of life events unless the call came from script.
#include <gtest/gtest.h>

#include <string>

#include "SceneTestSupport.h"
#include "director/Director.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Component.h"
#include "scene/ComponentContainer.h"
#include "scene/Node.h"

using engine::Component;
using engine::ComponentContainer;
using engine::Node;

namespace {

Component* named(const std::string& name)
{
    Component* component = Component::create();
    component->setName(name);
    return component;
}

TEST(Component, ContainerKeepsOneComponentPerName)
{
    Node* owner = Node::create();
    ComponentContainer container(owner);
    EXPECT_TRUE(container.isEmpty());

    Component* first = named("a");
    Component* twin = named("a");
    EXPECT_TRUE(container.add(first));
    EXPECT_FALSE(container.add(twin));
    EXPECT_EQ(container.get("a"), first);
    EXPECT_EQ(first->getOwner(), owner);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(twin->getReferenceCount(), 1u);

    // Two unnamed components: the second is refused.
    EXPECT_TRUE(container.add(Component::create()));
    EXPECT_FALSE(container.add(Component::create()));

    EXPECT_FALSE(container.remove("missing"));
    EXPECT_FALSE(container.remove(twin)) << "only the very component held under the name";
    EXPECT_EQ(container.get("a"), first);
    EXPECT_TRUE(container.remove(first));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(container.get("a"), nullptr);

    container.removeAll();
    EXPECT_TRUE(container.isEmpty());
    EXPECT_FALSE(container.add(nullptr));
}

TEST(Component, EmptyContainerLeavesTheOwnersUpdateRunning)
{
    struct CountingNode : Node {
        void update(float) override { ++updates; }
        int updates = 0;
    };
    auto* owner = new CountingNode();
    owner->autorelease();
    owner->onEnter();
    owner->scheduleUpdate();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    ComponentContainer container(owner);
    container.removeAll();
    scheduler->update(0.1f);
    EXPECT_EQ(owner->updates, 1);

    container.add(named("x"));
    container.removeAll();
    scheduler->update(0.1f);
    EXPECT_EQ(owner->updates, 1) << "emptying a container that held something stops it";
    EXPECT_TRUE(container.isEmpty());
    owner->onExit();
}

TEST(Component, ScriptEventsUnderJavaScript)
{
    scenetest::ScopedScriptEngine script(engine::kScriptTypeJavascript);
    Node* owner = Node::create();
    ComponentContainer container(owner);
    Component* component = named("c");
    // A script object stands for the component (itself standing in for the runtime's record); the
    // other has none and is never offered one.
    engine::ScriptObjectRecord::set(component, component);
    Component* unscripted = named("u");
    container.add(unscripted);

    // Called from script: nothing is sent, but the flag is cleared for the next event.
    script.get()->calledFromScript = true;
    container.add(component);
    EXPECT_TRUE(script.get()->received.empty());
    EXPECT_FALSE(script.get()->calledFromScript);

    container.onEnter();
    container.visit(0.5f);
    container.onExit();
    container.remove("c");
    container.remove("u");
    std::vector<int> codes;
    for (const auto& received : script.get()->received) {
        EXPECT_EQ(received.type, engine::kComponentEvent);
        EXPECT_EQ(received.object, component);
        codes.push_back(received.code);
    }
    EXPECT_EQ(codes, (std::vector<int>{engine::kComponentOnEnter, engine::kComponentOnUpdate,
                                       engine::kComponentOnExit, engine::kComponentOnRemove}));
}

TEST(Component, NoScriptEventsWithoutJavaScript)
{
    scenetest::ScopedScriptEngine script(engine::kScriptTypeLua);
    Node* owner = Node::create();
    ComponentContainer container(owner);
    container.add(named("c"));
    container.onEnter();
    container.visit(0.1f);
    container.removeAll();
    EXPECT_TRUE(script.get()->received.empty());
}

} // namespace
