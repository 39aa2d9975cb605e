// The action manager: stepping order and completion, the per-target tables and their lifetime,
// pausing, removal by identity, tag and flags, and the re-entrant cases: actions that add,
// remove or pause actions, or remove their own node, while the manager is stepping them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionManager.h"

using actionstest::ProbeInstant;
using actionstest::ProbeInterval;
using actionstest::StepAction;
using actionstest::takeJournal;
using engine::ActionManager;
using engine::Node;
using Journal = std::vector<std::string>;

namespace {

// Drives an ActionManager by hand through update and checks the order of events, mostly as strings
// that probe actions and WatchedNode append to a journal. New nodes and actions are first held by
// the autorelease pool. drainPool drops those references, so that a freed event then shows when
// the manager let go. Journal tests therefore create, add, drain, call takeJournal to discard
// earlier events, update and compare. After a drain, a raw pointer is good only while the manager
// or a retain in the test holds its object.
void drainPool()
{
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A node that notes when it is freed.
class WatchedNode : public Node {
public:
    // The first reference is handed to the pool, so the returned pointer outlives drainPool only
    // if a manager entry or a retain holds the node.
    static WatchedNode* create(const std::string& name)
    {
        auto* node = new WatchedNode();
        node->init();
        node->setName(name);
        node->autorelease();
        return node;
    }
    ~WatchedNode() override
    {
        // Logged before onFreed runs, so whatever the callback frees comes later in the journal.
        // The name can still be read because the Node part is destroyed after this body.
        actionstest::journal().push_back(getName() + ".freed");
        if (onFreed)
            onFreed();
    }
    // Runs inside the destructor, so it may act on other targets but must not hand this node to
    // anything that would keep it. It may be left empty.
    std::function<void()> onFreed;
};

class ActionManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fixture owns this reference and gives it up in TearDown.
        manager = new ActionManager();
        takeJournal();
    }
    void TearDown() override
    {
        // This can free actions a test left behind, and those log events, so the journal is
        // emptied afterwards and not before.
        manager->release();
        takeJournal();
    }

    ActionManager* manager = nullptr;
};

TEST_F(ActionManagerTest, StepsTargetsInCreationOrderAndActionsInAddedOrder)
{
    // Created first but given its action last. What counts is when a target gets its entry, so the
    // actions of second are stepped before f.
    Node* first = Node::create();
    Node* second = Node::create();
    // More actions than the first capacity of a target's table, so it has to grow.
    for (int i = 0; i < 6; ++i)
        manager->addAction(StepAction::create("s" + std::to_string(i), 1), second, false);
    manager->addAction(StepAction::create("f", 1), first, false);
    drainPool();
    takeJournal();

    // Every action lasts one step, so the table shrinks while it is being walked. If the loop lost
    // its place on a removal, s1 would be missing from the journal.
    manager->update(0.1f);
    Journal expected;
    for (int i = 0; i < 6; ++i)
        for (const char* event : {".step", ".stop", ".freed"})
            expected.push_back("s" + std::to_string(i) + event);
    for (const char* event : {"f.step", "f.stop", "f.freed"})
        expected.push_back(event);
    EXPECT_EQ(takeJournal(), expected) << "each completed action is stopped, then released";
}

TEST_F(ActionManagerTest, IntervalAndInstantActionsRunToCompletion)
{
    Node* node = Node::create();
    ProbeInterval* interval = ProbeInterval::create("interval", 1.0f);
    ProbeInterval* zero = ProbeInterval::create("zero", 0.0f);
    ProbeInstant* instant = ProbeInstant::create("instant");
    // The casts give the list a single element type, which cannot be deduced from different
    // pointer types.
    for (engine::Action* action : {static_cast<engine::Action*>(interval), static_cast<engine::Action*>(zero),
                                   static_cast<engine::Action*>(instant)}) {
        // The manager drops its reference when an action finishes, but the test reads the actions
        // after that and runs one again.
        action->retain();
        manager->addAction(action, node, false);
    }

    // An interval's first update only starts it, whatever the dt, so interval and zero are both
    // handed 0. The instant action is handed 1 and is done.
    manager->update(0.5f);
    EXPECT_EQ(instant->progress, (std::vector<float>{1.0f}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2) << "the instant action ran once and left";
    // Even a duration of zero takes two updates: one that starts it at 0 and one that hands it 1.
    manager->update(0.5f);
    EXPECT_EQ(zero->progress, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(zero->stopCount, 1);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    manager->update(0.5f);
    EXPECT_EQ(interval->progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(interval->stopCount, 1);
    EXPECT_EQ(interval->getTarget(), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(instant->progress.size(), 1u);

    // Finished actions can be run again.
    manager->addAction(interval, node, false);
    // A rerun starts from the beginning: the first 3 seconds only yield 0, and the next 3 are cut
    // off at 1.
    manager->update(3.0f);
    manager->update(3.0f);
    EXPECT_EQ(interval->progress, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.0f, 1.0f}));
    interval->release();
    zero->release();
    instant->release();
}

TEST_F(ActionManagerTest, EntryKeepsItsTargetAliveUntilTheLastActionGoes)
{
    WatchedNode* node = WatchedNode::create("node");
    // Needs two steps where quick needs one, so the entry must outlive quick and go with slow.
    StepAction* slow = StepAction::create("slow", 2);
    manager->addAction(slow, node, false);
    manager->addAction(StepAction::create("quick", 1), node, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"slow.step", "quick.step", "quick.stop", "quick.freed"}));
    manager->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"slow.step", "slow.stop", "slow.freed", "node.freed"}));

    // Removal without completion releases without a stop.
    WatchedNode* other = WatchedNode::create("other");
    StepAction* removed = StepAction::create("removed", 5);
    manager->addAction(removed, other, false);
    drainPool();
    takeJournal();
    // Outside a pass nothing has to be kept for later, so the action, its entry and the node are
    // freed before the call returns.
    manager->removeAction(removed);
    EXPECT_EQ(takeJournal(), (Journal{"removed.freed", "other.freed"}));
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirProgress)
{
    Node* node = Node::create();
    ProbeInterval* action = ProbeInterval::create("p", 1.0f);
    manager->addAction(action, node, true);
    manager->update(0.25f);
    EXPECT_TRUE(action->progress.empty()) << "added paused";

    manager->resumeTarget(node);
    // The update spent paused did not count as a start, so this one hands out 0 and the next 0.25.
    manager->update(0.25f);
    manager->update(0.25f);
    manager->pauseTarget(node);
    manager->update(0.25f);
    manager->update(0.25f);
    EXPECT_EQ(action->progress, (std::vector<float>{0.0f, 0.25f}));
    manager->resumeTarget(node);
    // Goes on from 0.25 to 0.5; the two updates missed during the pause are not made up.
    manager->update(0.25f);
    EXPECT_EQ(action->progress, (std::vector<float>{0.0f, 0.25f, 0.5f}));

    // The argument of addAction is ignored for a target that already has an entry.
    manager->addAction(ProbeInterval::create("q", 1.0f), node, true);
    // The step to 0.75 shows that the true passed along with q did not pause the entry both
    // actions share.
    manager->update(0.25f);
    EXPECT_EQ(action->progress.back(), 0.75f);

    // Pausing a target without actions does not carry over to actions added later.
    Node* idle = Node::create();
    manager->pauseTarget(idle);
    ProbeInterval* later = ProbeInterval::create("later", 1.0f);
    manager->addAction(later, idle, false);
    manager->update(0.25f);
    EXPECT_EQ(later->progress.size(), 1u);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, PauseAllRunningActionsRestoresThePreviousState)
{
    Node* running = Node::create();
    Node* paused = Node::create();
    StepAction* runningAction = StepAction::create("r", 100);
    StepAction* pausedAction = StepAction::create("p", 100);
    manager->addAction(runningAction, running, false);
    manager->addAction(pausedAction, paused, true);

    // Returns only the targets this call has paused. The node that was paused already is left out,
    // so passing the list to resumeTargets cannot wake it.
    engine::Vector<Node*> resumed = manager->pauseAllRunningActions();
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_EQ(resumed.at(0), running);
    manager->update(0.1f);
    EXPECT_EQ(runningAction->stepCount, 0);

    manager->resumeTargets(resumed);
    manager->update(0.1f);
    EXPECT_EQ(runningAction->stepCount, 1);
    EXPECT_EQ(pausedAction->stepCount, 0) << "was paused before, stays paused";
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, RemovesByTagAndByFlags)
{
    // Held by the test: removing a node's last action would free it otherwise.
    Node* node = Node::create();
    Node* other = Node::create();
    node->retain();
    other->retain();
    auto add = [&](const char* name, int tag, unsigned int flags) {
        StepAction* action = StepAction::create(name, 100);
        action->setTag(tag);
        action->setFlags(flags);
        manager->addAction(action, node, false);
        return action;
    };
    // a, b and d share tag 7, while the flags 0x1, 0x2, 0x6 and 0x0 let a mask tell the actions
    // apart.
    StepAction* a = add("a", 7, 0x1);
    add("b", 7, 0x2);
    add("c", 8, 0x6);
    add("d", 7, 0x0);
    StepAction* foreign = StepAction::create("foreign", 100);
    foreign->setTag(7);
    manager->addAction(foreign, other, false);

    EXPECT_EQ(manager->getActionByTag(7, node), a);
    EXPECT_EQ(manager->getActionByTag(9, node), nullptr);
    EXPECT_EQ(manager->getActionByTag(7, Node::create()), nullptr);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(Node::create()), 0);
    // From here on a, b, c and d live only in the manager, so their pointers end with their
    // removal.
    drainPool();
    takeJournal();

    manager->removeActionByTag(7, node);
    EXPECT_EQ(takeJournal(), (Journal{"a.freed"})) << "only the first of those sharing the tag";
    // A mask of 0 has no bit in common with anything, so nothing goes, not even d, whose own flags
    // are 0.
    manager->removeActionsByFlags(0, node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 3);
    // One shared bit is enough: 0x6 & 0x4 is 0x4, so c goes, while b with 0x2 stays.
    manager->removeActionsByFlags(0x4, node);
    EXPECT_EQ(takeJournal(), (Journal{"c.freed"}));
    // With a and c gone, b and d are left, and they are released in the order they were added.
    manager->removeAllActionsByTag(7, node);
    EXPECT_EQ(takeJournal(), (Journal{"b.freed", "d.freed"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 1) << "other targets keep theirs";

    // An action whose original target is another node is not removed by tag or flags through
    // this node; it is found by tag all the same.
    StepAction* moved = StepAction::create("moved", 100);
    moved->setTag(3);
    moved->setFlags(0x1);
    manager->addAction(moved, node, false);
    // Changes only the original target; the action stays in the entry of node, which is why the
    // search by tag still finds it there.
    moved->setOriginalTarget(other);
    manager->removeActionByTag(3, node);
    manager->removeAllActionsByTag(3, node);
    manager->removeActionsByFlags(0x1, node);
    EXPECT_EQ(manager->getActionByTag(3, node), moved);
    moved->setOriginalTarget(node);
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0);
    node->release();
    other->release();
}

TEST_F(ActionManagerTest, NullAndUnknownArgumentsDoNothing)
{
    // Has no actions and therefore no entry, so every call below that takes it finds nothing to
    // work on.
    Node* node = Node::create();
    StepAction* notRunning = StepAction::create("n", 1);
    manager->removeAction(nullptr);
    manager->removeAction(notRunning);
    manager->removeAllActionsFromTarget(nullptr);
    manager->removeAllActionsFromTarget(node);
    manager->removeActionByTag(1, node);
    manager->removeAllActionsByTag(1, node);
    manager->removeActionsByFlags(1, node);
    manager->pauseTarget(node);
    manager->resumeTarget(node);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_TRUE(manager->pauseAllRunningActions().empty());
}

TEST_F(ActionManagerTest, ActionRemovingItselfIsReleasedAfterItsStepAndNotStopped)
{
    Node* node = Node::create();
    StepAction* self = StepAction::create("self", 5);
    self->onStep = [&](StepAction* action) {
        manager->removeAction(action);
        // Still alive here: the manager holds it until the step returns.
        actionstest::journal().push_back("after-remove:" + std::to_string(action->stepCount));
    };
    manager->addAction(self, node, false);
    manager->addAction(StepAction::create("next", 1), node, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    // There is no self.stop, since only completion stops an action. After the removal next slides
    // from slot 1 to slot 0, so the loop has to visit slot 0 again.
    EXPECT_EQ(takeJournal(),
              (Journal{"self.step", "after-remove:1", "self.freed", "next.step", "next.stop", "next.freed"}))
        << "the action after it moved into its slot and is not skipped";
}

TEST_F(ActionManagerTest, StopThatRemovesTheActionIsNotRemovedTwice)
{
    Node* node = Node::create();
    StepAction* action = StepAction::create("a", 1);
    // The only step completes the action, so the manager stops it and would remove it next, but
    // this callback has done so already. A second removal could release it twice or take out
    // whatever had moved into its slot.
    action->onStop = [&](StepAction* stopped) { manager->removeAction(stopped); };
    manager->addAction(action, node, false);
    drainPool();
    takeJournal();
    manager->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"a.step", "a.stop", "a.freed"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
}

TEST_F(ActionManagerTest, RemovingOtherActionsOfTheSameTargetDuringAStep)
{
    Node* node = Node::create();
    StepAction* before = StepAction::create("before", 100);
    StepAction* remover = StepAction::create("remover", 100);
    StepAction* after = StepAction::create("after", 100);
    StepAction* last = StepAction::create("last", 100);
    // Removing slot 0 moves remover from slot 1 to 0, and removing after leaves last right behind
    // it. A loop that kept its old index of 1 would go on at 2 and skip last.
    remover->onStep = [&](StepAction*) {
        manager->removeAction(before);
        manager->removeAction(after);
    };
    for (StepAction* action : {before, remover, after, last})
        manager->addAction(action, node, false);
    drainPool();
    takeJournal();

    // Only one pass is possible with this callback: it holds raw pointers to before and after,
    // which are freed during it.
    manager->update(0.1f);
    EXPECT_EQ(takeJournal(),
              (Journal{"before.step", "remover.step", "before.freed", "after.freed", "last.step"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 2);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, EmptiedEntryLivesUntilTheEndOfItsLoop)
{
    WatchedNode* node = WatchedNode::create("node");
    StepAction* clearer = StepAction::create("clearer", 100);
    clearer->onStep = [&](StepAction* action) {
        // Frees skipped at once but keeps the running action and its entry until the step is over,
        // so the next line can still ask the action for its target and already gets a count of 0.
        manager->removeAllActionsFromTarget(action->getTarget());
        EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(action->getTarget()), 0);
    };
    manager->addAction(clearer, node, false);
    manager->addAction(StepAction::create("skipped", 100), node, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"clearer.step", "skipped.freed", "clearer.freed", "node.freed"}))
        << "the node goes with its entry, after the loop";
}

TEST_F(ActionManagerTest, EmptiedEntryThatGetsANewActionSurvivesAndStepsIt)
{
    WatchedNode* node = WatchedNode::create("node");
    ProbeInterval* fresh = nullptr;
    StepAction* clearer = StepAction::create("clearer", 100);
    clearer->onStep = [&](StepAction* action) {
        Node* target = action->getTarget();
        // Empties the entry that is being looped over. The addAction below must reuse that entry
        // and call off its deletion.
        manager->removeAllActionsFromTarget(target);
        fresh = ProbeInterval::create("fresh", 1.0f);
        manager->addAction(fresh, target, false);
    };
    manager->addAction(clearer, node, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    // addAction starts fresh while the clearer is still in its step. The clearer is freed once
    // that step returns, and only then does the loop reach fresh and update it.
    EXPECT_EQ(takeJournal(), (Journal{"clearer.step", "fresh.start", "clearer.freed", "fresh.update"}));
    EXPECT_EQ(fresh->progress, (std::vector<float>{0.0f})) << "stepped in the same frame";
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 1);
    // fresh was created during the pass, so the pool still holds it; without this drain
    // removeAllActions would not free it.
    drainPool();
    manager->removeAllActions();
    EXPECT_EQ(takeJournal(), (Journal{"fresh.freed", "node.freed"}));
}

TEST_F(ActionManagerTest, ActionsRunDuringThePassAreSteppedWhenTheirEntryComesLater)
{
    Node* early = Node::create();
    Node* runner = Node::create();
    Node* late = Node::create();
    // Gives early an entry ahead of the runner's, so it has already been visited when the spawner
    // adds to it.
    manager->addAction(StepAction::create("early-keep", 100), early, false);
    ProbeInterval* onEarly = ProbeInterval::create("on-early", 1.0f);
    ProbeInterval* onLate = ProbeInterval::create("on-late", 1.0f);
    ProbeInterval* onSelf = ProbeInterval::create("on-self", 1.0f);
    // Lasts one step, so the second update does not add the same three probes again.
    StepAction* spawner = StepAction::create("spawner", 1);
    spawner->onStep = [&](StepAction* action) {
        manager->addAction(onEarly, early, false);
        // late has no entry before this call; the new one lands behind the runner's, where the
        // same pass still reaches it.
        manager->addAction(onLate, late, false);
        manager->addAction(onSelf, action->getTarget(), false);
    };
    manager->addAction(spawner, runner, false);

    manager->update(0.1f);
    EXPECT_TRUE(onEarly->progress.empty()) << "its entry was already stepped this frame";
    EXPECT_EQ(onSelf->progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(onLate->progress, (std::vector<float>{0.0f}));
    // onEarly lags one frame behind: it receives its starting 0 now, while onSelf moves from 0 to
    // 0.5.
    manager->update(0.5f);
    EXPECT_EQ(onEarly->progress, (std::vector<float>{0.0f}));
    EXPECT_EQ(onSelf->progress.back(), 0.5f);
    manager->removeAllActions();
}

TEST_F(ActionManagerTest, OtherTargetsClearedDuringThePass)
{
    // The entry stepped next, and one further on, are deleted while an earlier one is stepped;
    // the pass goes on with what is left, including entries made during it.
    WatchedNode* first = WatchedNode::create("first");
    WatchedNode* second = WatchedNode::create("second");
    WatchedNode* third = WatchedNode::create("third");
    WatchedNode* fourth = WatchedNode::create("fourth");
    StepAction* sweeper = StepAction::create("sweeper", 100);
    // Good for a single pass, because second and third are freed by it and the captured pointers
    // end there.
    sweeper->onStep = [&](StepAction*) {
        manager->removeAllActionsFromTarget(second);
        manager->removeAllActionsFromTarget(third);
        manager->addAction(StepAction::create("fifth-action", 1), Node::create(), false);
    };
    manager->addAction(sweeper, first, false);
    manager->addAction(StepAction::create("second-action", 100), second, false);
    manager->addAction(StepAction::create("third-action", 100), third, false);
    manager->addAction(StepAction::create("fourth-action", 100), fourth, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    // Entries that are not being stepped are deleted on the spot, so both nodes go before the
    // sweeper's step returns. The fifth entry is appended behind the fourth and completes in this
    // pass; it logs no freed event because the pool still holds its action.
    EXPECT_EQ(takeJournal(), (Journal{"sweeper.step", "second-action.freed", "second.freed",
                                      "third-action.freed", "third.freed", "fifth-action.start",
                                      "fourth-action.step", "fifth-action.step", "fifth-action.stop"}));
    manager->removeAllActions();
    drainPool();
}

TEST_F(ActionManagerTest, PausingOrRemovingAllDuringThePass)
{
    Node* node = Node::create();
    Node* other = Node::create();
    // Once their entries are gone nothing else would hold the two nodes, and the counts at the end
    // still look them up.
    node->retain();
    other->retain();
    StepAction* pauser = StepAction::create("pauser", 100);
    StepAction* sibling = StepAction::create("sibling", 100);
    StepAction* otherAction = StepAction::create("other", 100);
    pauser->onStep = [&](StepAction* action) { manager->pauseTarget(action->getTarget()); };
    manager->addAction(pauser, node, false);
    manager->addAction(sibling, node, false);
    manager->addAction(otherAction, other, false);
    drainPool();

    // A pause takes effect from the next frame on; the rest of the loop still runs.
    manager->update(0.1f);
    // In the first update pauser and sibling both step before the pause takes hold. In this one
    // only other does, which makes the counts 1, 1 and 2.
    manager->update(0.1f);
    EXPECT_EQ(pauser->stepCount, 1);
    EXPECT_EQ(sibling->stepCount, 1);
    EXPECT_EQ(otherAction->stepCount, 2);

    // Everything removed from inside a step.
    otherAction->onStep = [&](StepAction*) { manager->removeAllActions(); };
    takeJournal();
    manager->update(0.1f);
    // Within an entry the last action is released first, so sibling goes before pauser, and being
    // paused does not spare them. other is freed last because its step has to return first.
    EXPECT_EQ(takeJournal(), (Journal{"other.step", "sibling.freed", "pauser.freed", "other.freed"}));
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node), 0);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(other), 0);
    node->release();
    other->release();
}

TEST_F(ActionManagerTest, TargetsFreedWithTheirEntriesMayClearTheEntriesAfterThem)
{
    // A node freed with its entry clears the entry that would be visited next: the pass, and
    // removeAllActions, go on with the one after it.
    WatchedNode* first = WatchedNode::create("first");
    WatchedNode* second = WatchedNode::create("second");
    WatchedNode* third = WatchedNode::create("third");
    // Called from the destructor of first, in the middle of deleting its entry. A pass that had
    // noted its next entry before that deletion would go on with the freed entry of second.
    first->onFreed = [&] { manager->removeAllActionsFromTarget(second); };
    StepAction* clearer = StepAction::create("clearer", 100);
    clearer->onStep = [&](StepAction* action) { manager->removeAllActionsFromTarget(action->getTarget()); };
    manager->addAction(clearer, first, false);
    manager->addAction(StepAction::create("second-action", 100), second, false);
    manager->addAction(StepAction::create("third-action", 100), third, false);
    drainPool();
    takeJournal();

    manager->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"clearer.step", "clearer.freed", "first.freed", "second-action.freed",
                                      "second.freed", "third-action.step"}));

    WatchedNode* fourth = WatchedNode::create("fourth");
    manager->addAction(StepAction::create("fourth-action", 100), fourth, false);
    // The same chain for removeAllActions: deleting the entry of third frees the node, whose
    // callback deletes the entry that the walk would take next.
    third->onFreed = [&] { manager->removeAllActionsFromTarget(fourth); };
    drainPool();
    takeJournal();
    manager->removeAllActions();
    EXPECT_EQ(takeJournal(),
              (Journal{"third-action.freed", "third.freed", "fourth-action.freed", "fourth.freed"}));
}

TEST_F(ActionManagerTest, ManagerHeldOnlyByItsTargetSurvivesItsOwnPass)
{
    // The node holds the last reference to the manager and the entry the last reference to the
    // node: clearing the node's actions from inside its step frees both at the end of the pass.
    ActionManager* owned = new ActionManager();
    WatchedNode* node = WatchedNode::create("node");
    // The node takes a reference of its own, so after the release below it alone holds the
    // manager. Manager, entry and node then keep each other alive until the node's actions are
    // removed.
    node->setActionManager(owned);
    owned->release();
    StepAction* clearer = StepAction::create("clearer", 100);
    clearer->onStep = [](StepAction* action) { action->getTarget()->stopAllActions(); };
    node->runAction(clearer);
    // A paused entry would be passed over by the update below, and the clearer would never run.
    node->resume();
    drainPool();
    takeJournal();

    // Freeing the node drops the last outside reference, so update has to hold the manager until
    // it is finished. owned must not be used after this line.
    owned->update(0.1f);
    EXPECT_EQ(takeJournal(), (Journal{"clearer.step", "clearer.freed", "node.freed"}));
}

TEST_F(ActionManagerTest, DestroyingTheManagerReleasesEverything)
{
    ActionManager* doomed = new ActionManager();
    WatchedNode* node = WatchedNode::create("node");
    doomed->addAction(StepAction::create("a", 100), node, false);
    doomed->addAction(StepAction::create("b", 100), node, true);
    drainPool();
    takeJournal();
    doomed->release();
    // Actions are released from the last to the first, then the node they ran on. No stop is
    // logged, as none of them completed.
    EXPECT_EQ(takeJournal(), (Journal{"b.freed", "a.freed", "node.freed"}));
}

} // namespace
