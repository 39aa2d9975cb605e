// Node lifecycle: enter and exit order across the tree, children entered and left as they are
// added to and removed from running parents, timers paused while a node is not running and gone
// after cleanup, the per-frame update, components, the colour and opacity cascade, the script
// hooks, and the freeing of a whole tree at teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using engine::Color3B;
using engine::Node;
using engine::Scheduler;
using scenetest::JournalNode;
using scenetest::takeJournal;

namespace {

// The director's scheduler is looked up on each call, so no helper keeps a pointer to it. Nodes
// tick on it unless a test gives them another one.
Scheduler* scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

// Runs `frames` scheduler steps of 1/60 s.
void step(int frames = 1)
{
    // The steps drive the one scheduler the tests share, so a timer that a test left running would
    // tick in the tests after it.
    for (int i = 0; i < frames; ++i)
        scheduler()->update(1.0f / 60.0f);
}

// Counts the two ways a node can be driven apart from each other: `ticks` for a selector passed to
// schedule(), `updates` for the per-frame update. A test can then tell which of them ran.
class TickingNode : public Node {
public:
    static TickingNode* create()
    {
        auto* node = new TickingNode();
        node->init();
        // The reference from `new` passes to the autorelease pool, so the caller owns nothing. The
        // pool also keeps a node readable after its parent has let go of it, until the pool is
        // cleared.
        node->autorelease();
        return node;
    }
    void tick(float) { ++ticks; }
    void update(float delta) override
    {
        ++updates;
        // The step is passed on so that the base class still does its own per-frame work, which
        // the script handler and component tests watch through this node.
        Node::update(delta);
    }
    int ticks = 0;
    int updates = 0;
};

// Counts its updates, enters and exits without calling the base class, and lets a test run code of
// its own in the middle of an update.
class CountingComponent : public engine::Component {
public:
    static CountingComponent* create(const std::string& name)
    {
        auto* component = new CountingComponent();
        component->init();
        component->setName(name);
        component->autorelease();
        return component;
    }
    void update(float) override
    {
        // Counted before the callback, so an update in which the component removes itself still
        // counts.
        ++updates;
        // Calling an empty std::function throws, and most components here have no callback set.
        if (onUpdate)
            onUpdate(this);
    }
    void onEnter() override { ++enters; }
    void onExit() override { ++exits; }
    int updates = 0;
    int enters = 0;
    int exits = 0;
    std::function<void(CountingComponent*)> onUpdate;
};

TEST(NodeLifecycle, EnterRunsTopDownAndMarksParentsRunningAfterChildren)
{
    JournalNode* root = JournalNode::create("root");
    JournalNode* child = JournalNode::create("child");
    JournalNode* grandChild = JournalNode::create("grand");
    root->addChild(child);
    child->addChild(grandChild);
    // Both flags start as true and are expected to end as false, so a callback that never ran
    // would fail the test too.
    bool rootRunningWhenChildEntered = true;
    bool rootRunningWhenChildLeft = true;
    // The callbacks hold references to this test's locals, so the tree has to be entered and left
    // before the test returns.
    child->setOnEnterCallback([&] { rootRunningWhenChildEntered = root->isRunning(); });
    child->setOnExitCallback([&] { rootRunningWhenChildLeft = root->isRunning(); });

    // Reading the journal also empties it, so this drops whatever building the tree may have
    // recorded.
    takeJournal();
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_TRUE(root->isRunning());
    EXPECT_TRUE(grandChild->isRunning());
    EXPECT_FALSE(rootRunningWhenChildEntered);
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"root.enter", "child.enter", "grand.enter", "root.enterDone",
                                        "child.enterDone", "grand.enterDone"}));

    root->onExitTransitionDidStart();
    root->onExit();
    // Entering marks the root as running last and leaving unmarks it first, so the child sees a
    // root that is not running both times.
    EXPECT_FALSE(rootRunningWhenChildLeft);
    EXPECT_FALSE(grandChild->isRunning());
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"root.exitStart", "child.exitStart", "grand.exitStart",
                                                       "root.exit", "child.exit", "grand.exit"}));
}

TEST(NodeLifecycle, ChildrenOfRunningParentsEnterAndLeaveAtOnce)
{
    JournalNode* root = JournalNode::create("root");
    root->onEnter();
    JournalNode* early = JournalNode::create("early");
    root->addChild(early);
    EXPECT_TRUE(early->isRunning());
    // The root was entered before `early` came, but its transition finishes only here. From now on
    // a child that is added gets both events at once, as `late` does.
    root->onEnterTransitionDidFinish();
    JournalNode* late = JournalNode::create("late");
    takeJournal();
    root->addChild(late);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"late.enter", "late.enterDone"}));

    root->removeChild(late, true);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"late.exitStart", "late.exit", "late.cleanup"}));
    // Without cleanup the child only leaves: the journal shows no "early.cleanup", unlike the
    // removal of `late` above.
    root->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"early.exitStart", "early.exit"}));
    root->onExit();
    takeJournal();

    // Nothing is entered under a parent that is not running.
    JournalNode* idle = JournalNode::create("idle");
    root->addChild(idle);
    // Nor does it leave: it never ran, and no cleanup is asked for, so the journal stays empty.
    root->removeChild(idle, false);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{}));
}

TEST(NodeLifecycle, TimersArePausedOffStageAndGoneAfterCleanup)
{
    Node* root = Node::create();
    root->onEnter();
    TickingNode* node = TickingNode::create();
    // A pointer to a member of the derived class needs an explicit cast to become the base-class
    // selector type. It may be used only on a TickingNode, which `node` is.
    node->schedule(static_cast<engine::SEL_SCHEDULE>(&TickingNode::tick));
    step(3);
    EXPECT_EQ(node->ticks, 0) << "scheduled while not running: paused";

    root->addChild(node);
    step(3);
    // This and the later check ask only that the count grows, not for an exact number, so they do
    // not depend on whether the first step after a start already fires.
    EXPECT_GT(node->ticks, 0);

    // Removed without cleanup: paused but kept; added again: running again.
    node->retain();
    root->removeChild(node, false);
    // Taken after the removal, so an equal count three steps later means that no tick came while
    // the node was off the tree.
    int ticks = node->ticks;
    step(3);
    EXPECT_EQ(node->ticks, ticks);
    root->addChild(node);
    step(2);
    EXPECT_GT(node->ticks, ticks);

    // With cleanup the timer is gone for good.
    root->removeChild(node, true);
    // Adding the node again tells a removed timer from a paused one: a paused timer would start
    // ticking here, as it did after the first removal.
    root->addChild(node);
    ticks = node->ticks;
    step(3);
    EXPECT_EQ(node->ticks, ticks);
    // Balances the retain above. The node is a child of the root again, so the root's exit and
    // cleanup still reach it.
    node->release();
    root->onExit();
    root->cleanup();
}

TEST(NodeLifecycle, UpdateScriptHandlerAndManagers)
{
    scenetest::ScopedScriptEngine script(engine::kScriptTypeNone);
    TickingNode* node = TickingNode::create();
    // Entered first, because whatever is scheduled on a node that is not running stays paused.
    node->onEnter();
    node->scheduleUpdate();
    node->setUpdateScriptHandler(77);
    step(2);
    EXPECT_EQ(node->updates, 2);
    // An ASSERT, since back() on an empty vector is undefined and the test must stop before it.
    ASSERT_FALSE(script.get()->received.empty());
    EXPECT_EQ(script.get()->received.back().type, engine::kScheduleEvent);
    EXPECT_EQ(script.get()->received.back().code, 77);

    node->unscheduleUpdate();
    // Stopping the update also drops the handler: the node reads 0 and the script engine is told
    // that 77 is gone.
    EXPECT_EQ(node->getUpdateScriptHandler(), 0);
    EXPECT_EQ(script.get()->removedHandlers, (std::vector<int>{77}));
    step(2);
    EXPECT_EQ(node->updates, 2);

    // A new scheduler takes over; the old one forgets the node.
    node->schedule(static_cast<engine::SEL_SCHEDULE>(&TickingNode::tick), 0.0f);
    Scheduler* other = new Scheduler();
    node->setScheduler(other);
    // One reference from `new` and one held by the node.
    EXPECT_EQ(other->getReferenceCount(), 2u);
    int ticks = node->ticks;
    // step() drives the director's scheduler and not `other`, so a count that stands still shows
    // that the timer has left the old scheduler.
    step(3);
    EXPECT_EQ(node->ticks, ticks);
    // The node goes back to the director's scheduler before the test gives up its own reference to
    // `other`.
    node->setScheduler(scheduler());
    other->release();
    node->onExit();
}

TEST(NodeLifecycle, ComponentsFollowTheNode)
{
    TickingNode* node = TickingNode::create();
    CountingComponent* first = CountingComponent::create("c");
    // Has the same name as `first`. Names are unique within a node, so it is refused and left
    // without an owner, which lets it be added further down once the name is free.
    CountingComponent* twin = CountingComponent::create("c");
    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(twin));
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("c"), first);
    EXPECT_EQ(first->getOwner(), node);

    node->onEnter();
    EXPECT_EQ(first->enters, 1);
    step(2);
    EXPECT_EQ(first->updates, 2) << "addComponent schedules the node's update";

    // A component that removes itself while being updated is safe.
    first->onUpdate = [node](CountingComponent* self) { node->removeComponent(self); };
    // The callback takes the component out while the node is still going through its components.
    // The pool's reference keeps `first` readable for the checks that follow.
    step(1);
    EXPECT_EQ(node->getComponent("c"), nullptr);
    EXPECT_EQ(first->getOwner(), nullptr);

    EXPECT_TRUE(node->addComponent(twin));
    node->removeAllComponents();
    int updates = node->updates;
    step(2);
    EXPECT_EQ(node->updates, updates) << "emptying the container stops the node's update";
    // Removing a name that is not there answers false.
    EXPECT_FALSE(node->removeComponent("c"));
    node->onExit();
}

TEST(NodeLifecycle, OpacityAndColourCascade)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    parent->addChild(child);
    child->addChild(grandChild);
    // A new node is opaque and white, set and shown, and passes neither on.
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_EQ(child->getColor(), Color3B::WHITE);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    EXPECT_FALSE(child->isCascadeOpacityEnabled());
    EXPECT_FALSE(child->isCascadeColorEnabled());
    // The child's own values differ from the parent's and in each channel, so a displayed value
    // shows which inputs went into it.
    child->setOpacity(128);
    child->setColor(Color3B(255, 0, 100));

    // Without cascading nothing reaches the children.
    parent->setOpacity(128);
    parent->setColor(Color3B(128, 128, 128));
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 100));

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64) << "128 x 128 / 255 = 64.25, truncated";
    // Each channel is multiplied and truncated in the same way: 255 x 128 / 255 = 128, 0 stays 0,
    // and 100 x 128 / 255 = 50.2 gives 50.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 50));
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 255) << "the child does not cascade itself";

    child->setCascadeOpacityEnabled(true);
    // The child passes on its displayed opacity and not the one it was set to: 255 x 64 / 255 =
    // 64, where the set value would give 128.
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 64);

    // A child added later receives the cascade.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), Color3B(128, 128, 128));

    parent->setCascadeOpacityEnabled(false);
    parent->setCascadeColorEnabled(false);
    // Switching the parent's cascade off gives the child its own values back. The child still
    // cascades, so the grandchild follows it from 64 to 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 100));
    EXPECT_EQ(grandChild->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(parent->getDisplayedOpacity(), 128);
    EXPECT_EQ(parent->getOpacity(), 128);
}

TEST(NodeLifecycle, JavaScriptHookCanTakeOverTheLifecycle)
{
    scenetest::ScopedScriptEngine script(engine::kScriptTypeJavascript);
    script.get()->handled = {engine::kNodeOnEnter};
    JournalNode* parent = JournalNode::create("parent");
    JournalNode* child = JournalNode::create("child");
    // Script objects stand for both (each node stands in for the runtime's record of it).
    engine::ScriptObjectRecord::set(parent, parent);
    engine::ScriptObjectRecord::set(child, child);
    parent->addChild(child);
    takeJournal();
    parent->onEnter();
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(child->isRunning());
    // The journal has no "child.enter": once the script takes the event over, the parent's native
    // work does not run, and that work includes entering the children.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"parent.enter"}));

    // The script calling back into the native method: the flag is cleared and the native work
    // runs.
    script.get()->calledFromScript = true;
    parent->onEnter();
    // The flag serves for one call. It is used up on the parent before the child is entered, so
    // the child's hook is asked as usual and taken over.
    EXPECT_FALSE(script.get()->calledFromScript);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_FALSE(child->isRunning()) << "the child's own hook is taken over too";

    script.get()->handled.clear();
    // The parent already runs and does not enter its children a second time, so the child is
    // entered by hand.
    child->onEnter();
    EXPECT_TRUE(child->isRunning());
    parent->onExit();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(parent->getScriptType(), engine::kScriptTypeJavascript);
}

// The engine offers a node's events only for a node a script object stands for (the mark the
// script runtime keeps on it): each event, through the plain hook and through the one subclasses
// use, with the mark set, cleared and set again.
TEST(NodeLifecycle, OnlyNodesWithAScriptObjectAreOfferedTheirEvents)
{
    scenetest::ScopedScriptEngine script(engine::kScriptTypeJavascript);
    // Gives the test a public way to call scriptTakesOverNodeEvent().
    struct HookNode : Node {
        static HookNode* create()
        {
            auto* node = new HookNode();
            node->init();
            node->autorelease();
            return node;
        }
        bool offer(int code) { return scriptTakesOverNodeEvent(code); }
    };
    // Listed in the order of a life, so each round leaves both nodes exited before the next one
    // enters them. Calls through these pointers are still virtual.
    const struct {
        int code;
        void (Node::*method)();
    } events[] = {
        {engine::kNodeOnEnter, &Node::onEnter},
        {engine::kNodeOnEnterTransitionDidFinish, &Node::onEnterTransitionDidFinish},
        {engine::kNodeOnExitTransitionDidStart, &Node::onExitTransitionDidStart},
        {engine::kNodeOnExit, &Node::onExit},
        {engine::kNodeOnCleanup, &Node::cleanup},
    };
    HookNode* node = HookNode::create();
    HookNode* other = HookNode::create();
    // Stays marked through all rounds, so it must be offered each event once, whatever happens to
    // the mark on `node`.
    engine::ScriptObjectRecord::set(other, other);
    for (const bool marked : {false, true, false}) {
        engine::ScriptObjectRecord::set(node, marked ? node : nullptr);
        EXPECT_EQ(node->hasScriptObject(), marked);
        for (const auto& event : events) {
            script.get()->received.clear();
            (node->*event.method)();
            node->offer(event.code);
            (other->*event.method)();
            std::vector<void*> offered;
            for (const auto& received : script.get()->received) {
                EXPECT_EQ(received.code, event.code);
                offered.push_back(received.object);
            }
            // A marked `node` appears twice, once from the lifecycle method and once from offer().
            // Unmarked, it appears in neither.
            const std::vector<void*> expected =
                marked ? std::vector<void*>{node, node, other} : std::vector<void*>{other};
            EXPECT_EQ(offered, expected) << "event " << event.code << ", marked " << marked;
        }
    }
    EXPECT_TRUE(other->hasScriptObject()) << "one node's mark is its own";
}

TEST(NodeLifecycle, OnlyTheJavaScriptKindHearsNodeEvents)
{
    // Another kind of script engine is neither asked first nor told afterwards.
    scenetest::ScopedScriptEngine script(engine::kScriptTypeLua);
    // The engine would answer that it handles both events, so if it were asked and obeyed, the
    // node would not start running.
    script.get()->handled = {engine::kNodeOnEnter, engine::kNodeOnExit};
    Node* node = Node::create();
    engine::ScriptObjectRecord::set(node, node);
    node->onEnter();
    EXPECT_TRUE(node->isRunning()) << "the answer is ignored";
    node->onExit();
    EXPECT_FALSE(node->isRunning());
    node->cleanup();
    for (const auto& received : script.get()->received)
        EXPECT_FALSE(received.type == engine::kNodeEvent && received.object == node) << received.code;
}

TEST(NodeLifecycle, TeardownOfARunningSceneFreesEveryNode)
{
    long before = engine::Ref::liveObjectCount();
    engine::Scene* scene = engine::Scene::create();
    // Keeps the scene alive when the pool is cleared below.
    scene->retain();
    Node* level = scene;
    // Builds 6 levels of 3 nodes, 18 in all, each with a timer and a component. The z orders -1, 0
    // and 1 follow the order of adding, so at(1) is the middle node, and it carries the next
    // level.
    for (int depth = 0; depth < 6; ++depth) {
        for (int i = 0; i < 3; ++i) {
            TickingNode* node = TickingNode::create();
            node->schedule(static_cast<engine::SEL_SCHEDULE>(&TickingNode::tick), 0.5f);
            node->addComponent(CountingComponent::create("c"));
            level->addChild(node, i - 1);
        }
        level = level->getChildren().at(1);
    }
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    // Two steps are 1/30 s, well short of the 0.5 s interval, so the timers are still waiting when
    // the scene is torn down.
    step(2);
    scene->onExitTransitionDidStart();
    scene->onExit();
    scene->cleanup();
    // Drops the references left from creation. The tree then hangs on the scene alone, and the
    // release below must free all of it.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    scene->release();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
    // A timer or update entry that had outlived its node would be run here on freed memory.
    step(2);
}

} // namespace
