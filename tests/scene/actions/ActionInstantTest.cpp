// Instant actions: each does its work in the frame it runs and is gone by the end of it; their
// reverses and clones; removing the node from inside a sequence (with and without clean-up, the
// node freed while its actions run); callbacks that receive their node inside composites or
// clear the node's actions while the manager is stepping them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"

using namespace engine;

namespace {

class Instants : public actionstest::SteppedActionsTest {};

// Reports when it is freed.
class FreedProbeNode : public Node {
public:
    explicit FreedProbeNode(bool* freed) : _freed(freed) { init(); }
    ~FreedProbeNode() override { *_freed = true; }

private:
    bool* _freed;
};

TEST_F(Instants, EachActsInTheFrameItRuns)
{
    struct Case {
        const char* what;
        std::function<void(Node*)> setUp;
        std::function<ActionInstant*()> make;
        std::function<bool(Node*)> done;
    };
    const Case cases[] = {
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](Node* n) { return n->isVisible(); }},
        {"Hide", [](Node*) {}, [] { return Hide::create(); }, [](Node* n) { return !n->isVisible(); }},
        {"ToggleVisibility", [](Node*) {}, [] { return ToggleVisibility::create(); },
         [](Node* n) { return !n->isVisible(); }},
        {"Place", [](Node*) {}, [] { return Place::create(Vec2(3.0f, -4.0f)); },
         [](Node* n) { return n->getPosition() == Vec2(3.0f, -4.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        c.setUp(n);
        run(c.make(), n);
        EXPECT_FALSE(c.done(n)) << "nothing before the first step";
        step(0.016f);
        EXPECT_TRUE(c.done(n));
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(n), 0) << "removed in the same frame";
    }

    // Toggling twice in a sequence leaves the visibility as it was.
    run(Sequence::create(ToggleVisibility::create(), DelayTime::create(0.5f), ToggleVisibility::create(),
                         nullptr));
    step(0.0f);
    EXPECT_FALSE(node->isVisible());
    step(0.6f);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(Instants, ReversesAndClones)
{
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<ToggleVisibility*>(ToggleVisibility::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Show::create()->clone()), nullptr);

    // Flips: the reverse flips the other way, twice gives the flag back.
    Sprite* sprite = actionstest::bareSprite();
    FlipX* flipX = FlipX::create(true);
    FlipY* flipY = FlipY::create(true);
    run(flipX->reverse()->reverse(), sprite);
    run(flipY->reverse(), sprite);
    step(0.0f);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());
    run(flipY->clone(), sprite);
    step(0.0f);
    EXPECT_TRUE(sprite->isFlippedY());

    // Place and RemoveSelf reverse into the same action.
    Node* n = Node::create();
    run(Place::create(Vec2(9.0f, 9.0f))->reverse(), n);
    step(0.0f);
    EXPECT_EQ(n->getPosition(), Vec2(9.0f, 9.0f));

    // Callbacks: clones and reverses call the same function; with nothing to call, nothing
    // happens.
    int calls = 0;
    CallFunc* call = CallFunc::create([&calls] { ++calls; });
    std::vector<Node*> seen;
    CallFuncN* callN = CallFuncN::create([&seen](Node* target) { seen.push_back(target); });
    run(call->clone());
    run(call->reverse());
    run(callN->clone());
    run(callN->reverse());
    run(CallFunc::create(nullptr));
    run(CallFuncN::create(nullptr));
    step(0.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, (std::vector<Node*>{node, node}));
    EXPECT_EQ(running(), 0);
}

TEST_F(Instants, CallFuncNReceivesItsNodeInsideComposites)
{
    std::vector<Node*> seen;
    auto record = [&seen](Node* target) { seen.push_back(target); };
    Node* other = Node::create();
    run(Sequence::create(DelayTime::create(0.2f), CallFuncN::create(record), nullptr));
    run(Spawn::create(CallFuncN::create(record), MoveBy::create(0.5f, Vec2(1.0f, 0.0f)), nullptr));
    run(Repeat::create(CallFuncN::create(record), 2));
    run(TargetedAction::create(other, CallFuncN::create(record)));
    step(0.0f);
    EXPECT_EQ(seen, (std::vector<Node*>{node, node, node, other}));
    step(0.3f);
    EXPECT_EQ(seen, (std::vector<Node*>{node, node, node, other, node}));
}

// Composites that hand every update to their inner actions give an instant one a single update
// per start: a callback in a spawn, a reversed or a targeted action runs once.
TEST_F(Instants, InstantsInsideCompositesRunOncePerStart)
{
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    Node* other = Node::create();
    run(Spawn::create(CallFunc::create([&a] { ++a; }), CallFunc::create([&b] { ++b; }), nullptr));
    run(Spawn::create(CallFunc::create([&c] { ++c; }), nullptr));
    run(ReverseTime::create(CallFunc::create([&d] { ++d; })));
    run(TargetedAction::create(other, CallFunc::create([&e] { ++e; })));
    for (int i = 0; i < 4; ++i)
        step(0.1f);
    EXPECT_EQ(running(), 0);
    EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{1, 1, 1, 1, 1}));

    // Restarted by a repeat, it runs once per repetition.
    int f = 0;
    run(Repeat::create(Spawn::create(CallFunc::create([&f] { ++f; }), nullptr), 3));
    for (int i = 0; i < 4; ++i)
        step(0.1f);
    EXPECT_EQ(f, 3);
}

TEST_F(Instants, RemoveSelfAtTheEndOfASequence)
{
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with clean-up" : "without clean-up");
        Node* parent = Node::create();
        Node* child = Node::create();
        child->setActionManager(manager);
        parent->addChild(child);
        run(Sequence::create(MoveBy::create(1.0f, Vec2(10.0f, 0.0f)), RemoveSelf::create(cleanup), nullptr),
            child);
        run(RotateBy::create(5.0f, 50.0f), child);
        step(0.0f);
        step(0.5f);
        EXPECT_EQ(child->getParent(), parent);
        step(0.5f);
        // Removed on the move's last step, with the move finished.
        EXPECT_EQ(child->getParent(), nullptr);
        EXPECT_EQ(child->getPosition(), Vec2(10.0f, 0.0f));
        // Clean-up stops the node's other actions; without it they go on.
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(child), cleanup ? 0 : 1);
        const float rotation = child->getRotation();
        step(0.5f);
        EXPECT_EQ(child->getRotation() != rotation, !cleanup);
        manager->removeAllActionsFromTarget(child);
    }
}

// A node held only by its parent removes itself in the middle of a sequence: it is freed at the
// end of the manager's pass, the rest of the sequence never runs, and nothing leaks.
TEST_F(Instants, NodeFreedWhileItsActionsRun)
{
    Node* parent = Node::create();
    parent->retain();
    bool laterRan = false;
    bool otherRan = false;
    bool childFreed = false;
    {
        auto* child = new FreedProbeNode(&childFreed);
        child->setActionManager(manager);
        parent->addChild(child);
        child->release();
        run(Sequence::create(MoveBy::create(0.5f, Vec2(5.0f, 0.0f)), RemoveSelf::create(true),
                             DelayTime::create(0.2f), CallFunc::create([&laterRan] { laterRan = true; }),
                             nullptr),
            child);
        run(RotateBy::create(2.0f, 90.0f), child);
        run(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&otherRan] { otherRan = true; }),
                             nullptr));
    }
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    step(0.0f);
    step(0.6f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(childFreed) << "freed at the end of its loop in the pass";
    EXPECT_TRUE(otherRan) << "the other target's actions ran in the same pass";
    step(0.5f);
    EXPECT_FALSE(laterRan) << "clean-up stopped the sequence before its next half";
    parent->release();
}

// A callback inside a sequence that clears every action of its node (its own sequence included)
// and starts a new one: the rest of the old sequence never runs, the new action is stepped in
// the same frame, and the cleared actions are released without being stopped twice.
TEST_F(Instants, CallbackClearingItsNodesActionsFromInsideASequence)
{
    bool tailRan = false;
    ActionManager* m = manager;
    Node* n = node;
    actionstest::ProbeInterval* fresh = actionstest::ProbeInterval::create("fresh", 1.0f);
    actionstest::ProbeInterval* sibling = actionstest::ProbeInterval::create("sibling", 1.0f);
    run(sibling);
    run(Sequence::create(DelayTime::create(0.1f), CallFunc::create([m, n, fresh] {
                             m->removeAllActionsFromTarget(n);
                             m->addAction(fresh, n, false);
                         }),
                         DelayTime::create(0.1f), CallFunc::create([&tailRan] { tailRan = true; }), nullptr));
    step(0.0f);
    actionstest::takeJournal();
    step(0.15f);
    EXPECT_FALSE(tailRan);
    EXPECT_EQ(fresh->progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(sibling->stopCount, 0) << "removed, not stopped";
    EXPECT_EQ(running(), 1);
    step(0.5f);
    EXPECT_FALSE(tailRan);
    EXPECT_EQ(fresh->progress.back(), 0.5f);
    actionstest::takeJournal();
}

} // namespace
