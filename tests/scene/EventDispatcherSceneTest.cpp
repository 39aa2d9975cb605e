// Event dispatcher over a running scene: scene-graph order (global z, then the in-order walk of
// local z orders, through protected children too), its place between negative and positive fixed priorities,
// re-sorting after reorders, listeners following their node's lifecycle, nodes destroyed before or during a
// dispatch, camera masks for touches, swallowing between nodes, and which listeners a touch walk
// offers while its handlers change them or send touches of their own.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "DirectorEnvironment.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "scene/Camera.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Puts a fresh scene straight into the director's running slot, so that listeners on its nodes are
// live and ranked without a real scene change. Handlers append their tags to one shared list, and
// the tests compare that list with the expected order.
class EventDispatcherSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director = Director::getInstance();
        ASSERT_NE(director, nullptr);
        dispatcher = director->getEventDispatcher();
        ASSERT_NE(dispatcher, nullptr);
        wasEnabled = dispatcher->isEnabled();
        dispatcher->setEnabled(true);
        scene = Scene::create();
        // Some tests clear the autorelease pool half way through, which would drop the reference
        // from create(); this one keeps the scene until TearDown.
        scene->retain();
        // Entering before any child is added means that nodes attached later start running at
        // once, and so do their listeners.
        scene->onEnter();
        previousScene = test::runningSceneSlot(director);
        test::runningSceneSlot(director) = scene;
    }

    // Fixed-priority listeners belong to no node, so they do not go away with the scene and must
    // be removed by hand. The running slot is given back before the scene exits and is released,
    // so the director no longer refers to it by then.
    void TearDown() override
    {
        for (EventListener* listener : fixedListeners)
            dispatcher->removeEventListener(listener);
        test::runningSceneSlot(director) = std::move(previousScene);
        scene->onExit();
        scene->release();
        dispatcher->setEnabled(wasEnabled);
    }

    // The new node has two references, the pool's from create() and the parent's. Removing it from
    // the parent therefore destroys it only once the pool has been cleared.
    Node* child(Node* parent, int localZ = 0, const std::string& name = "")
    {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, localZ);
        return node;
    }

    // A custom listener of "probe" on `node` (scene graph) that writes `tag` down.
    EventListenerCustom* listen(Node* node, const std::string& tag, std::function<void()> extra = nullptr)
    {
        // The tag is written before `extra` runs, so the order in the list holds even when `extra`
        // removes nodes. Both are captured by value, because the handler outlives this call.
        auto* listener = EventListenerCustom::create("probe", [this, tag, extra](EventCustom*) {
            calls.push_back(tag);
            if (extra)
                extra();
        });
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    void listenFixed(const std::string& tag, int priority)
    {
        auto* listener =
            EventListenerCustom::create("probe", [this, tag](EventCustom*) { calls.push_back(tag); });
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
        fixedListeners.push_back(listener);
    }

    // Dispatching is synchronous, so the list is complete when the call returns. Swapping it out
    // leaves `calls` empty for the next probe.
    Calls probe()
    {
        calls.clear();
        dispatcher->dispatchCustomEvent("probe");
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    Director* director = nullptr;
    EventDispatcher* dispatcher = nullptr;
    Scene* scene = nullptr;
    // Holds a reference to the scene that was running before, so it survives while its slot is
    // taken.
    RefPtr<Scene> previousScene;
    bool wasEnabled = false;
    // Filled by listenFixed() so that TearDown can find the listeners that no node owns.
    std::vector<EventListener*> fixedListeners;
    Calls calls;
};

// The registration order (3, node, -5) differs from the expected one, so the result can only come
// from the priorities.
TEST_F(EventDispatcherSceneTest, SceneGraphListenersSitBetweenNegativeAndPositiveFixedPriorities)
{
    listenFixed("fixed 3", 3);
    listen(child(scene), "node");
    listenFixed("fixed -5", -5);
    EXPECT_EQ(probe(), (Calls{"fixed -5", "node", "fixed 3"}));
}

TEST_F(EventDispatcherSceneTest, TopMostNodeFirstByGlobalZThenByDrawingOrder)
{
    struct Case {
        const char* name;
        int childLocalZ;
        Calls expected;
    };
    // Listeners are asked in the reverse of drawing order. At local z -1 the child is drawn first
    // and the parent covers it, so the parent is asked first; at 0 and 1 the child is drawn last
    // and asked first.
    const std::vector<Case> cases = {
        {"child behind its parent", -1, {"parent", "child"}},
        {"child in front of its parent", 1, {"child", "parent"}},
        {"child at zero draws after its parent", 0, {"child", "parent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = child(scene);
        listen(parent, "parent");
        listen(child(parent, c.childLocalZ), "child");
        EXPECT_EQ(probe(), c.expected);
        parent->removeFromParent();
        // Drops the pool's references, so this case's nodes are destroyed before the next case
        // registers listeners with the same tags.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // Siblings draw in local z order; a higher global z beats any drawing order.
    Node* back = child(scene, -3);
    Node* front = child(scene, 4);
    Node* lifted = child(back, -1);
    listen(back, "back");
    listen(front, "front");
    listen(lifted, "lifted");
    // The drawing order is lifted (-1 under back), back (-3), front (4), and the calls come in
    // reverse. A global z of 1 then moves lifted ahead of both, although its parent stays behind
    // front.
    EXPECT_EQ(probe(), (Calls{"front", "back", "lifted"}));
    lifted->setGlobalZOrder(1.0f);
    EXPECT_EQ(probe(), (Calls{"lifted", "front", "back"}));
}

TEST_F(EventDispatcherSceneTest, ProtectedChildrenRankInDrawingOrderThroughEveryContainer)
{
    // A node draws its children behind it, then its protected children behind it, itself, its
    // other protected children and its other children. Here protected children hold plain
    // children that hold protected children again.
    auto part = [](ProtectedNode* holder, int localZ, Node* node) {
        // Handing the node back lets creating, attaching and listening fit in one expression, as
        // child() does for plain children.
        holder->addProtectedChild(node, localZ);
        return node;
    };
    ProtectedNode* outer = ProtectedNode::create();
    scene->addChild(outer);
    listen(outer, "outer");
    listen(child(outer, 2), "child in front");
    listen(child(outer, -1), "child behind");
    Node* partBehind = part(outer, -1, Node::create());
    listen(partBehind, "part behind");
    auto* middle = static_cast<ProtectedNode*>(part(outer, 1, ProtectedNode::create()));
    listen(middle, "middle");
    // This holder and the inner node below have no listeners of their own; the walk still has to
    // pass through them to rank the leaves.
    Node* holder = part(middle, 0, Node::create());
    auto* inner = ProtectedNode::create();
    holder->addChild(inner);
    listen(part(inner, 0, Node::create()), "leaf");
    listen(part(inner, -1, Node::create()), "leaf behind");
    // Drawn from back to front: child behind, part behind, outer, middle, leaf behind, leaf, child
    // in front. The expected calls are that list reversed.
    EXPECT_EQ(probe(), (Calls{"child in front", "leaf", "leaf behind", "middle", "outer", "part behind",
                              "child behind"}));

    // Reordering a protected child moves its whole subtree, through protected lists as well.
    outer->reorderProtectedChild(middle, -2);
    // At -2 the middle part is drawn before the part at -1, so its whole subtree is now asked
    // after "part behind".
    EXPECT_EQ(probe(), (Calls{"child in front", "outer", "part behind", "leaf", "leaf behind", "middle",
                              "child behind"}));
    // Now both parts are at -1. The one reordered last is drawn over its equal, so the middle
    // subtree is asked before "part behind".
    outer->reorderProtectedChild(middle, -1);
    EXPECT_EQ(probe(), (Calls{"child in front", "outer", "leaf", "leaf behind", "middle", "part behind",
                              "child behind"}));
    // At an unchanged z order a reorder puts the part over its equals; the next sort (here for
    // a new listener) places it there.
    outer->reorderProtectedChild(partBehind, -1);
    // Local z -5 puts the new node behind everything under outer, so it comes last and does not
    // disturb the order being checked.
    listen(child(scene, -5), "new");
    EXPECT_EQ(probe(), (Calls{"child in front", "outer", "part behind", "leaf", "leaf behind", "middle",
                              "child behind", "new"}));
}

TEST_F(EventDispatcherSceneTest, ReorderingNodesReSortsTheirListenersAtTheNextDispatch)
{
    Node* a = child(scene, 0);
    Node* b = child(scene, 1);
    listen(a, "a");
    listen(b, "b");
    EXPECT_EQ(probe(), (Calls{"b", "a"}));
    // Only the node is touched, never the dispatcher, so the changed z order alone has to cause
    // the new sort.
    a->setLocalZOrder(2);
    EXPECT_EQ(probe(), (Calls{"a", "b"}));

    // A reorder higher up marks the listeners of the whole subtree.
    Node* holder = child(scene, -5);
    // Neither the holder nor the node between has a listener, so the mark must travel down through
    // nodes the dispatcher has no listeners for.
    Node* deep = child(child(holder), 0);
    listen(deep, "deep");
    EXPECT_EQ(probe(), (Calls{"a", "b", "deep"}));
    holder->setLocalZOrder(5);
    EXPECT_EQ(probe(), (Calls{"deep", "a", "b"}));
}

// NaN compares false with everything, so a plain comparison would call it equal to both 1 and 2
// and break the strict weak ordering that sorting relies on. NaN is ranked after all other values
// instead, even after minus infinity.
TEST_F(EventDispatcherSceneTest, NonFiniteGlobalZOrdersStillGiveAStrictOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Node* plain = child(scene);
    Node* notANumber = child(scene);
    Node* otherNaN = child(scene);
    Node* top = child(scene);
    Node* bottom = child(scene);
    notANumber->setGlobalZOrder(nan);
    otherNaN->setGlobalZOrder(nan);
    top->setGlobalZOrder(inf);
    bottom->setGlobalZOrder(-inf);
    listen(plain, "plain");
    listen(notANumber, "nan");
    // Both NaN nodes use the same tag, so the test does not depend on which of the two comes
    // first.
    listen(otherNaN, "nan");
    listen(top, "top");
    listen(bottom, "bottom");
    EXPECT_EQ(probe(), (Calls{"top", "plain", "bottom", "nan", "nan"}));
}

TEST_F(EventDispatcherSceneTest, ListenersFollowTheirNodeOnAndOffStage)
{
    Node* offStage = Node::create();
    EventListenerCustom* listener = listen(offStage, "node");
    EXPECT_TRUE(listener->isPaused()) << "its node is not running";
    EXPECT_EQ(listener->getAssociatedNode(), offStage);
    EXPECT_TRUE(probe().empty());

    scene->addChild(offStage);
    EXPECT_EQ(probe(), (Calls{"node"}));
    offStage->pause();
    EXPECT_TRUE(probe().empty());
    offStage->resume();
    EXPECT_EQ(probe(), (Calls{"node"}));

    // The extra reference keeps the node alive between leaving the scene and being added again.
    offStage->retain();
    // Passing false skips the cleanup, so the listener is only paused and comes back when the node
    // enters again.
    offStage->removeFromParentAndCleanup(false);
    EXPECT_TRUE(probe().empty()) << "a node leaving the stage pauses its listeners";
    scene->addChild(offStage);
    offStage->release();
    EXPECT_EQ(probe(), (Calls{"node"}));

    // Registered on a node that already runs: live at once.
    listen(child(scene), "running");
    // Both nodes are at local z 0; the one added later is drawn on top and is asked first.
    EXPECT_EQ(probe(), (Calls{"running", "node"}));
}

TEST_F(EventDispatcherSceneTest, ListenerOfANodeOutsideTheRunningSceneComesLast)
{
    Scene* other = Scene::create();
    // Entering makes the scene's nodes run, so the listener is not paused, although the walk of
    // the director's running scene never reaches its node. It is thus called after the ranked
    // listeners, yet still before positive fixed priorities.
    other->onEnter();
    listen(child(other), "elsewhere");
    listen(child(scene), "here");
    listenFixed("fixed 1", 1);
    EXPECT_EQ(probe(), (Calls{"here", "elsewhere", "fixed 1"}));
    other->onExit();
}

TEST_F(EventDispatcherSceneTest, DestroyedNodesLoseTheirListenersEvenDuringADispatch)
{
    Node* gone = child(scene, 0);
    EventListenerCustom* listener = listen(gone, "gone");
    listener->retain();
    // Drops the pool's references to the node and the listener. The scene's reference to the node
    // is then the last one, and the count taken next cannot change because of the pool.
    PoolManager::getInstance()->getCurrentPool()->clear();
    const unsigned int held = listener->getReferenceCount();
    gone->removeFromParent(); // the scene held the last reference: the node is destroyed here
    // Exactly one reference goes, the one held for the registration; the test's own keeps the
    // listener readable for the checks below.
    EXPECT_EQ(listener->getReferenceCount(), held - 1);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    EXPECT_TRUE(probe().empty());
    listener->release();

    // The upper node's handler destroys the lower node before its turn comes.
    Node* victim = child(scene, 0);
    victim->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    victim->release(); // the scene holds the only reference now
    listen(victim, "victim");
    // The killer runs in both probes, but the victim pointer dangles after the first, so the flag
    // keeps it from being used again.
    bool killed = false;
    listen(child(scene, 1), "killer", [victim, &killed] {
        if (!killed)
            victim->removeFromParent();
        killed = true;
    });
    EXPECT_EQ(probe(), (Calls{"killer"}));
    EXPECT_EQ(probe(), (Calls{"killer"}));
}

TEST_F(EventDispatcherSceneTest, RemovingAndPausingForATargetCanCoverItsSubtree)
{
    Node* root = child(scene);
    Node* leaf = child(root);
    listen(root, "root");
    listen(leaf, "leaf");

    dispatcher->pauseEventListenersForTarget(root, true);
    EXPECT_TRUE(probe().empty());
    // Without the subtree flag only the root's own listener resumes; the leaf stays paused until
    // the recursive call below.
    dispatcher->resumeEventListenersForTarget(root, false);
    EXPECT_EQ(probe(), (Calls{"root"}));
    dispatcher->resumeEventListenersForTarget(root, true);
    EXPECT_EQ(probe(), (Calls{"leaf", "root"}));

    dispatcher->removeEventListenersForTarget(root);
    EXPECT_EQ(probe(), (Calls{"leaf"}));
    listen(root, "root again");
    dispatcher->removeEventListenersForTarget(root, true);
    EXPECT_TRUE(probe().empty());
}

// Removing one of a node's listeners leaves the others filed under the node: pausing and
// resuming for the node still reach them.
TEST_F(EventDispatcherSceneTest, ANodesOtherListenersStayFiledUnderItWhenOneIsRemoved)
{
    // Two listeners share the node. After the first is removed, silence and then "second" show
    // that the node's remaining entry is still found by both target calls.
    Node* node = child(scene);
    EventListenerCustom* first = listen(node, "first");
    listen(node, "second");
    dispatcher->removeEventListener(first);
    dispatcher->pauseEventListenersForTarget(node);
    EXPECT_TRUE(probe().empty());
    dispatcher->resumeEventListenersForTarget(node);
    EXPECT_EQ(probe(), (Calls{"second"}));
}

// ---- [Touches on nodes] -------------------------------------------------------------------------

class SceneTouchTest : public EventDispatcherSceneTest {
protected:
    // The handler returns true and so claims the touch; a one-by-one listener gets the later
    // events of a touch only if it claimed its beginning, and swallowing also takes effect only on
    // a claim.
    EventListenerTouchOneByOne* touchOn(Node* node, const std::string& tag, bool swallow,
                                        std::function<void()> extra = nullptr)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, tag, extra](Touch*, Event* event) {
            calls.push_back(tag + " began");
            EXPECT_NE(event->getCurrentTarget(), nullptr);
            if (extra)
                extra();
            return true;
        };
        listener->onTouchEnded = [this, tag](Touch*, Event*) { calls.push_back(tag + " ended"); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // Sends one touch with id 0 at (5, 5). The handlers test no bounds, so the position does not
    // decide who is called.
    Calls send(EventTouch::EventCode code)
    {
        calls.clear();
        finger.setTouchInfo(0, 5, 5);
        EventTouch event;
        event.setEventCode(code);
        event.setTouches({&finger});
        dispatcher->dispatchEvent(&event);
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    // A member and not a local of send(), so BEGAN and ENDED carry the same Touch object and a
    // claim can be matched.
    Touch finger;
};

TEST_F(SceneTouchTest, UpperNodeSwallowingHidesTheTouchFromLowerNodes)
{
    touchOn(child(scene, 0), "lower", false);
    touchOn(child(scene, 1), "upper", true);
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"upper began"}));
    // The lower node never saw the beginning, so it gets no end either.
    EXPECT_EQ(send(EventTouch::EventCode::ENDED), (Calls{"upper ended"}));
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr) << "reset after the camera walk";
}

TEST_F(SceneTouchTest, TouchesReachNodesOnlyThroughCamerasThatSeeThem)
{
    Node* hidden = child(scene);
    // No camera with this flag is in the scene yet, so the first touch cannot reach the node.
    hidden->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
    touchOn(hidden, "user1", false);
    touchOn(child(scene), "default", false);
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"default began"}));

    Camera* camera = Camera::createOrthographic(10, 10, -1, 1);
    camera->setCameraFlag(CameraFlag::USER1);
    // The higher depth renders this camera later, so its nodes are asked before the default
    // camera's.
    camera->setDepth(1);
    scene->addChild(camera);
    // The last camera in render order is asked first.
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"user1 began", "default began"}));
    camera->setVisible(false);
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"default began"}));
}

TEST_F(SceneTouchTest, NodeDestroyedByAnEarlierTouchHandlerIsNotOffered)
{
    Node* victim = child(scene, 0);
    victim->retain();
    PoolManager::getInstance()->getCurrentPool()->clear();
    victim->release();
    touchOn(victim, "victim", false);
    // This runs only on BEGAN, and the test sends just one, so the victim pointer is not used
    // after the node is gone.
    touchOn(child(scene, 1), "killer", false, [victim] { victim->removeFromParent(); });
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"killer began"}));
    EXPECT_EQ(send(EventTouch::EventCode::ENDED), (Calls{"killer ended"}));
}

TEST_F(SceneTouchTest, ListenersAreOfferedAsTheyStoodWhenTheirTouchWalkBegan)
{
    Node* top = child(scene, 2);
    Node* middle = child(scene, 1);
    Node* low = child(scene, 0);
    EventListenerTouchOneByOne* middleListener = touchOn(middle, "middle", false);
    touchOn(low, "low", false);
    bool nest = false;
    touchOn(top, "top", false, [&] {
        if (!nest)
            return;
        // Cleared before the nested dispatch, because that one calls this handler again and would
        // otherwise nest without end.
        nest = false;
        // Not asked again while the walk goes on, but asked by the walk of a touch sent now.
        middleListener->setEnabled(false);
        EventTouch nested;
        nested.setEventCode(EventTouch::EventCode::BEGAN);
        nested.setTouches({&finger});
        dispatcher->dispatchEvent(&nested);
    });

    middleListener->setEnabled(false);
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"top began", "low began"}));
    middleListener->setEnabled(true);
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"top began", "middle began", "low began"}));
    nest = true;
    // The outer walk calls top, whose handler disables middle and sends the nested touch; that
    // walk finds top and low. The outer walk then goes on with its own list, which still holds
    // middle and low.
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN),
              (Calls{"top began", "top began", "low began", "middle began", "low began"}))
        << "the nested touch walks its own listeners; the outer one goes on with those it began with";
    // Nothing has enabled middle again, so a walk that begins now leaves it out.
    EXPECT_EQ(send(EventTouch::EventCode::BEGAN), (Calls{"top began", "low began"}));
}

} // namespace
