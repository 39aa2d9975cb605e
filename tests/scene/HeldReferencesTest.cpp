// What the scene's holders keep of what they are given: one reference while they hold it, whether
// it is given once or again, and none once they let it go or go themselves.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Camera.h"
#include "scene/CameraBackgroundBrush.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/actions/ActionManager.h"

using engine::Node;
using engine::Ref;
using engine::RefPtr;

namespace {

// Holder and held travel as base pointers so one test body can drive each row; `hold` casts them
// back without a check, so a row's two makers must produce the types its `hold` casts to.
struct HeldReferenceCase {
    const char* name;
    // Both autoreleased, or new and adopted.
    std::function<RefPtr<Node>()> makeHolder;
    // Either way the test's RefPtr ends up with the sole reference: clearing the pool drops an
    // autoreleased object's extra one, and adopting takes over the one that `new` left.
    std::function<RefPtr<Ref>()> makeHeld;
    // `held` null: the holder lets go.
    std::function<void(Node* holder, Ref* held)> hold;
};

const HeldReferenceCase kHeldReferenceCases[] = {
    {"a node's user object", [] { return RefPtr<Node>(Node::create()); },
     [] { return RefPtr<Ref>(Node::create()); },
     [](Node* holder, Ref* held) { holder->setUserObject(held); }},
    {"a node's scheduler", [] { return RefPtr<Node>(Node::create()); },
     [] { return RefPtr<Ref>::adopt(new engine::Scheduler()); },
     [](Node* holder, Ref* held) { holder->setScheduler(static_cast<engine::Scheduler*>(held)); }},
    {"a node's action manager", [] { return RefPtr<Node>(Node::create()); },
     [] { return RefPtr<Ref>::adopt(new engine::ActionManager()); },
     [](Node* holder, Ref* held) { holder->setActionManager(static_cast<engine::ActionManager*>(held)); }},
    {"a node's event dispatcher", [] { return RefPtr<Node>(Node::create()); },
     [] { return RefPtr<Ref>::adopt(new engine::EventDispatcher()); },
     [](Node* holder, Ref* held) {
         holder->setEventDispatcher(static_cast<engine::EventDispatcher*>(held));
     }},
    {"a scene's 3D physics debug camera", [] { return RefPtr<Node>(engine::Scene::create()); },
     [] { return RefPtr<Ref>(engine::Camera::create()); },
     [](Node* holder, Ref* held) {
         static_cast<engine::Scene*>(holder)->setPhysics3DDebugCamera(static_cast<engine::Camera*>(held));
     }},
    {"a scene's navigation debug camera", [] { return RefPtr<Node>(engine::Scene::create()); },
     [] { return RefPtr<Ref>(engine::Camera::create()); },
     [](Node* holder, Ref* held) {
         static_cast<engine::Scene*>(holder)->setNavMeshDebugCamera(static_cast<engine::Camera*>(held));
     }},
    {"a camera's background brush", [] { return RefPtr<Node>(engine::Camera::create()); },
     [] { return RefPtr<Ref>(engine::CameraBackgroundBrush::createNoneBrush()); },
     [](Node* holder, Ref* held) {
         static_cast<engine::Camera*>(holder)->setBackgroundBrush(
             static_cast<engine::CameraBackgroundBrush*>(held));
     }},
};

TEST(HeldReferences, AHolderKeepsOneReferenceUntilItLetsGoOrGoes)
{
    for (const HeldReferenceCase& c : kHeldReferenceCases) {
        SCOPED_TRACE(c.name);
        // Counted before anything is made, so the last check sees a leak of the holder as well as
        // of the held object.
        const long liveBefore = Ref::liveObjectCount();
        {
            RefPtr<Node> holder = c.makeHolder();
            RefPtr<Ref> held = c.makeHeld();
            ASSERT_TRUE(holder && held);
            // Without this the pool's references would still count: the holder would stand at 2
            // below, and nulling its RefPtr would not destroy it.
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
            // The later checks are relative to this count. If it is 1, the held object goes 2, 2,
            // 1, then 2 again and back to 1 when the holder goes.
            const unsigned int alone = held->getReferenceCount();

            c.hold(holder, held);
            EXPECT_EQ(held->getReferenceCount(), alone + 1);
            // A setter that retained again without releasing the old value would reach `alone + 2`
            // here.
            c.hold(holder, held);
            EXPECT_EQ(held->getReferenceCount(), alone + 1) << "given again, it is held once";
            c.hold(holder, nullptr);
            EXPECT_EQ(held->getReferenceCount(), alone) << "let go";

            // Held once more, so that the holder's destructor, not its setter, has a reference to
            // give back.
            c.hold(holder, held);
            // Asserted, since the step below proves nothing about the destructor unless this
            // RefPtr is the holder's last reference.
            ASSERT_EQ(holder->getReferenceCount(), 1u);
            holder = nullptr;
            EXPECT_EQ(held->getReferenceCount(), alone) << "the holder went";
        }
        // Anything autoreleased since the first clear would otherwise still count as live.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(Ref::liveObjectCount(), liveBefore) << "everything made for the case is freed";
    }
}

} // namespace
