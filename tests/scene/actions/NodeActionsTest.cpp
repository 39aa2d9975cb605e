// A node's actions: forwarded to the director's action manager, which the director's scheduler
// steps before every other per-frame update; paused while the node is not running; dropped by
// cleanup and when the node changes manager; and a node that removes itself from inside its own
// action's step.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

using actionstest::StepAction;
using actionstest::takeJournal;
using engine::ActionManager;
using engine::Director;
using engine::Node;
using Journal = std::vector<std::string>;

namespace {

// Steps the director's scheduler by hand in frames of a sixtieth of a second and reads from step
// counts, journal order and reference releases what became of a node's actions. The director and
// its manager outlive a single test, so entered nodes, scheduled updates or journal entries left
// behind would disturb the next one. Actions given 1000 steps cannot finish in the few frames run
// here; when one of them goes away, the call under test has dropped it.
void frame(int count = 1)
{
    for (int i = 0; i < count; ++i)
        Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
}

// Writes its own destruction into the journal, so that the moment a node is freed can be ordered
// against the entries of its actions.
class NoteFreedNode : public Node {
public:
    static NoteFreedNode* create(const std::string& name)
    {
        auto* node = new NoteFreedNode();
        node->init();
        node->setName(name);
        node->autorelease();
        return node;
    }
    ~NoteFreedNode() override { actionstest::journal().push_back(getName() + ".freed"); }
};

TEST(NodeActions, RunAndStopThroughTheDirectorsManager)
{
    Node* node = Node::create();
    EXPECT_EQ(node->getActionManager(), Director::getInstance()->getActionManager());
    // Without entering, the node's actions would stay paused and the step counts below would
    // remain 0.
    node->onEnter();

    auto run = [&](const char* name, int tag, unsigned int flags) {
        StepAction* action = StepAction::create(name, 1000);
        action->setTag(tag);
        action->setFlags(flags);
        EXPECT_EQ(node->runAction(action), action);
        return action;
    };
    // Actions a and b share a tag but not a flag bit, so the checks can tell a stop of the first
    // match from a stop of all matches.
    StepAction* a = run("a", 1, 0x1);
    StepAction* b = run("b", 1, 0x2);
    StepAction* c = run("c", 2, 0x4);
    StepAction* d = run("d", 3, 0x8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4);
    EXPECT_EQ(node->getActionByTag(1), a);
    EXPECT_EQ(node->getActionByTag(9), nullptr);

    frame();
    EXPECT_EQ(a->stepCount, 1);
    EXPECT_EQ(d->stepCount, 1);

    // Takes only the first match: a goes, and b now answers for tag 1.
    node->stopActionByTag(1);
    EXPECT_EQ(node->getActionByTag(1), b);
    // A mask of 0 shares no bit with any action, so b, c and d all stay.
    node->stopActionsByFlags(0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    // The mask 0xC meets c (0x4) and d (0x8) but not b (0x2), which leaves one.
    node->stopActionsByFlags(0x4 | 0x8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAction(b);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // Reading c and d after they were stopped relies on the autorelease pool still holding them,
    // so the pool must not be cleared earlier in this test.
    EXPECT_EQ(c->stopCount + d->stopCount, 0) << "stopping through the node releases without stop";

    run("e", 5, 0);
    run("f", 5, 0);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    run("g", 6, 0);
    run("h", 7, 0);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    node->onExit();
    takeJournal();
}

TEST(NodeActions, ManagerStepsBeforeOtherPerFrameUpdates)
{
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::vector<std::string> order;
    int marker = 0;
    // One above the smallest int leaves a single earlier priority, so an action that still comes
    // first shows the manager ahead of nearly every priority a caller can pick. The address of
    // marker serves only as the key for unscheduling.
    scheduler->schedulePerFrame([&](float) { order.push_back("early-update"); }, &marker,
                                std::numeric_limits<int>::min() + 1, false);
    Node* node = Node::create();
    node->onEnter();
    StepAction* action = StepAction::create("a", 2);
    action->onStep = [&](StepAction*) { order.push_back("action"); };
    node->runAction(action);

    frame(3);
    // Frames one and two write both entries; the action is then done with its two steps, so frame
    // three writes only the update.
    EXPECT_EQ(order,
              (std::vector<std::string>{"action", "early-update", "action", "early-update", "early-update"}))
        << "done after two steps";
    EXPECT_FLOAT_EQ(action->lastDt, 1.0f / 60.0f);
    // The callback holds references to locals of this test, so it has to leave the shared
    // scheduler before they go out of scope.
    scheduler->unscheduleUpdate(&marker);
    node->onExit();
    takeJournal();
}

TEST(NodeActions, ActionsArePausedWhileTheNodeIsNotRunning)
{
    Node* root = Node::create();
    root->onEnter();
    Node* child = Node::create();
    StepAction* action = StepAction::create("a", 1000);
    child->runAction(action);
    frame(2);
    EXPECT_EQ(action->stepCount, 0) << "run before the node entered";

    // Adding the child to a running parent makes it enter, and that resumes the waiting action.
    root->addChild(child);
    frame(2);
    EXPECT_EQ(action->stepCount, 2);

    // Removed without cleanup: paused and kept; added again: going on.
    child->retain();
    root->removeChild(child, false);
    frame(2);
    EXPECT_EQ(action->stepCount, 2);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1);
    root->addChild(child);
    frame();
    // Frames that pass while the child is detached are lost, not caught up: 2 steps before, 1
    // after, 3 in all.
    EXPECT_EQ(action->stepCount, 3);

    // With cleanup the actions are gone.
    root->removeChild(child, true);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    child->release();
    root->onExit();
    takeJournal();
}

TEST(NodeActions, ChangingManagerDropsTheActionsOfTheOldOne)
{
    Node* node = Node::create();
    node->runAction(StepAction::create("a", 1000));
    ActionManager* other = new ActionManager();
    node->setActionManager(other);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    node->runAction(StepAction::create("b", 1000));
    // The count includes paused actions; this node never entered, and b is still counted.
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(node), 1);
    // Moving back first empties the other manager, so its release below has no action of this node
    // left to drop.
    node->setActionManager(Director::getInstance()->getActionManager());
    EXPECT_EQ(other->getNumberOfRunningActionsInTarget(node), 0);
    other->release();
    takeJournal();
}

TEST(NodeActions, ChangingManagerOfANodeHeldOnlyByItsActions)
{
    Node* node = NoteFreedNode::create("held");
    // Running: an entry holds its node once the node has entered.
    node->onEnter();
    node->runAction(StepAction::create("a", 1000));
    engine::PoolManager::getInstance()->getCurrentPool()->clear(); // only the action manager holds it
    takeJournal();

    ActionManager* other = new ActionManager();
    // The node's last reference goes during this call on the node itself, so the pointer must not
    // be used afterwards.
    node->setActionManager(other);
    EXPECT_EQ(takeJournal(), (Journal{"a.freed", "held.freed"})) << "freed once its last holder let go";
    other->release();
}

TEST(NodeActions, NodeRemovingItselfFromInsideItsAction)
{
    // The node is held only by its parent; removing it with cleanup from inside its own action
    // leaves it alive to the end of its loop in the manager, and frees it then.
    Node* root = Node::create();
    // Needed because the pool is cleared below, which would otherwise free the root and its child
    // with it.
    root->retain();
    root->onEnter();
    NoteFreedNode* node = NoteFreedNode::create("node");
    root->addChild(node);
    StepAction* remover = StepAction::create("remover", 1000);
    // The hook still reads the target after removing it; that works only because the manager keeps
    // the node until its loop is through.
    remover->onStep = [](StepAction* action) {
        Node* target = action->getTarget();
        target->removeFromParentAndCleanup(true);
        actionstest::journal().push_back(target->getName() + ".removed");
    };
    node->runAction(remover);
    node->runAction(StepAction::create("next", 1000));
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    takeJournal();

    frame();
    // The removal frees the waiting action at once, before it had a step, but keeps the one being
    // stepped until its hook returns. Then that action goes, and the node follows as the last.
    EXPECT_EQ(takeJournal(),
              (Journal{"remover.step", "next.freed", "node.removed", "remover.freed", "node.freed"}));
    frame();
    EXPECT_TRUE(takeJournal().empty());
    root->onExit();
    root->release();
}

} // namespace
