// Calls that let go of the last reference to their own object: the object lives to the end of the
// call and goes then, never in the middle of it (the sanitized build reports a call that goes on
// inside a freed object). And an action asked on a node that is not running does not keep it: the
// node goes with whatever else holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/scheduler/Scheduler.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"
#include "scene/actions/ActionInstant.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionManager.h"
#include "scene/actions/TransitionScene.h"

using engine::Node;
using engine::RefPtr;
using scenetest::journal;
using scenetest::JournalNode;
using scenetest::takeJournal;

namespace {

// An object of class T that writes "<name>.freed" to the journal when it goes.
template <class T> class Noted : public T {
public:
    explicit Noted(std::string name) : _notedName(std::move(name)) {}
    ~Noted() override { journal().push_back(_notedName + ".freed"); }

private:
    std::string _notedName;
};

template <class T, class Init> T* noted(const std::string& name, Init&& init)
{
    auto* object = new Noted<T>(name);
    EXPECT_TRUE(init(object)) << name;
    object->autorelease();
    return object;
}

JournalNode* notedJournalNode(const std::string& name)
{
    return noted<JournalNode>(name, [&](JournalNode* node) {
        node->setName(name);
        return node->init();
    });
}

void clearPool()
{
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// An action that never ends by itself.
engine::FiniteTimeAction* longDelay()
{
    return engine::DelayTime::create(1000.0f);
}

// Runs a long action on `node` and has its entry hold the node (as once the node has run).
void runHeldAction(Node* node)
{
    node->runAction(longDelay());
    node->getActionManager()->resumeTarget(node);
}

// A long action on `runner` whose callback, never reached, holds `held`.
void runActionHolding(Node* runner, Node* held)
{
    RefPtr<Node> holder = held;
    runner->runAction(engine::Sequence::create(longDelay(), engine::CallFunc::create([holder] {}), nullptr));
}

struct HeldDuringCallCase {
    const char* name;
    // Builds the case (every object only held as the case says once the pool is cleared) and
    // answers the call; `stage` is a running node the test holds.
    std::function<std::function<void()>(Node* stage)> make;
    // The journal's entry of the object the call lets go of, which goes as the call returns.
    const char* freed;
    // Entries the call writes before that: its work after the release.
    std::vector<std::string> before;
};

const HeldDuringCallCase kHeldDuringCallCases[] = {
    {"a node kept only by its running action, taken out without cleanup, cleaned up",
     [](Node* stage) {
         JournalNode* node = notedJournalNode("node");
         node->addChild(JournalNode::create("child"));
         stage->addChild(node);
         node->runAction(longDelay());
         node->removeFromParentAndCleanup(false);
         return std::function<void()>([node] { node->cleanup(); });
     },
     "node.freed",
     {"node.cleanup", "child.cleanup"}},
    {"a protected node kept only by its action cleans up its protected children",
     [](Node*) {
         auto* node =
             noted<engine::ProtectedNode>("protected", [](engine::ProtectedNode* n) { return n->init(); });
         node->addProtectedChild(JournalNode::create("guarded"));
         runHeldAction(node);
         return std::function<void()>([node] { node->cleanup(); });
     },
     "protected.freed",
     {"guarded.cleanup"}},
    {"a transition kept only by its action is cleaned up",
     [](Node*) {
         auto* transition = noted<engine::TransitionScene>("transition", [](engine::TransitionScene* t) {
             return t->initWithDuration(1.0f, engine::Scene::create());
         });
         runHeldAction(transition);
         return std::function<void()>([transition] { transition->cleanup(); });
     },
     "transition.freed",
     {}},
    {"a parent kept only by its first child's action removes all its children",
     [](Node*) {
         JournalNode* parent = notedJournalNode("parent");
         JournalNode* first = JournalNode::create("first");
         parent->addChild(first);
         parent->addChild(JournalNode::create("second"));
         runActionHolding(first, parent);
         return std::function<void()>([parent] { parent->removeAllChildren(); });
     },
     "parent.freed",
     {"first.cleanup", "second.cleanup"}},
    {"a parent kept only by its child's action removes the child",
     [](Node*) {
         JournalNode* parent = notedJournalNode("parent");
         JournalNode* child = JournalNode::create("child");
         parent->addChild(child);
         parent->addChild(JournalNode::create("sibling"));
         runActionHolding(child, parent);
         return std::function<void()>([parent, child] { parent->removeChild(child, true); });
     },
     "parent.freed",
     {"child.cleanup"}},
    {"a child removes itself from a parent its action alone keeps",
     [](Node*) {
         JournalNode* parent = notedJournalNode("parent");
         JournalNode* child = JournalNode::create("child");
         parent->addChild(child);
         runActionHolding(child, parent);
         return std::function<void()>([child] { child->removeFromParent(); });
     },
     "parent.freed",
     {"child.cleanup"}},
    {"a child's enter takes its new parent out of the running tree",
     [](Node* stage) {
         JournalNode* parent = notedJournalNode("parent");
         stage->addChild(parent);
         JournalNode* child = JournalNode::create("child");
         child->setOnEnterCallback([parent] { parent->removeFromParent(); });
         return std::function<void()>([parent, held = RefPtr<Node>(child)] { parent->addChild(held); });
     },
     "parent.freed",
     {"child.enter", "parent.cleanup"}},
    {"a label item kept only by its zoom is activated",
     [](Node*) {
         auto* item = noted<engine::MenuItemLabel>("item", [](engine::MenuItemLabel* i) {
             return i->initWithLabel(Node::create(),
                                     [](engine::Ref*) { journal().push_back("item.callback"); });
         });
         item->selected();
         item->getActionManager()->resumeTarget(item);
         return std::function<void()>([item] { item->activate(); });
     },
     "item.freed",
     {"item.callback"}},
    {"an item's callback removes the item from the node that alone keeps it",
     [](Node* stage) {
         const std::string said = "item.callback";
         auto* item = noted<engine::MenuItem>("item", [said](engine::MenuItem* i) {
             return i->initWithCallback([said](engine::Ref* sender) {
                 static_cast<Node*>(sender)->removeFromParent();
                 journal().push_back(said);
             });
         });
         stage->addChild(item);
         return std::function<void()>([item] { item->activate(); });
     },
     "item.freed",
     {"item.callback"}},
    {"a timer lets go of the node that alone keeps its scheduler",
     [](Node*) {
         auto* scheduler = new Noted<engine::Scheduler>("scheduler");
         RefPtr<Node> node = Node::create();
         node->setScheduler(scheduler);
         scheduler->release();
         static int target;
         // The node is held by the timer, and holds the scheduler.
         scheduler->schedule([node](float) {}, &target, 1.0f, false, "holds the node");
         return std::function<void()>([scheduler] { scheduler->unscheduleAllForTarget(&target); });
     },
     "scheduler.freed",
     {}},
    {"a timer's callback gives its node another scheduler while the first runs it",
     [](Node*) {
         auto* scheduler = new Noted<engine::Scheduler>("scheduler");
         Node* node = Node::create();
         node->retain();
         node->setScheduler(scheduler);
         scheduler->release();
         scheduler->schedule(
             [node](float) {
                 journal().push_back("timer.fired");
                 node->setScheduler(engine::Director::getInstance()->getScheduler());
                 node->release();
             },
             node, 0.0f, false, "moves the node");
         // The first update only starts the timer's clock.
         scheduler->update(0.1f);
         return std::function<void()>([scheduler] { scheduler->update(0.1f); });
     },
     "scheduler.freed",
     {"timer.fired"}},
    {"a listener gives the node that alone keeps its dispatcher another one",
     [](Node*) {
         auto* dispatcher = new Noted<engine::EventDispatcher>("dispatcher");
         dispatcher->setEnabled(true);
         RefPtr<Node> node = Node::create();
         node->setEventDispatcher(dispatcher);
         dispatcher->release();
         dispatcher->addEventListenerWithFixedPriority(
             engine::EventListenerCustom::create(
                 "go",
                 [raw = node.get()](engine::EventCustom*) {
                     journal().push_back("listener.heard");
                     raw->setEventDispatcher(engine::Director::getInstance()->getEventDispatcher());
                 }),
             1);
         return std::function<void()>([dispatcher, node] { dispatcher->dispatchCustomEvent("go"); });
     },
     "dispatcher.freed",
     {"listener.heard"}},
};

TEST(HeldDuringCall, TheObjectGoesOnlyOnceTheCallThatLetItGoReturns)
{
    for (const HeldDuringCallCase& c : kHeldDuringCallCases) {
        SCOPED_TRACE(c.name);
        const long liveBefore = engine::Ref::liveObjectCount();
        {
            RefPtr<Node> stage = Node::create();
            stage->onEnter();
            stage->onEnterTransitionDidFinish();
            std::function<void()> call = c.make(stage);
            clearPool();
            takeJournal();
            call();
            const std::vector<std::string> seen = takeJournal();
            const auto freed = std::find(seen.begin(), seen.end(), c.freed);
            ASSERT_TRUE(freed != seen.end()) << c.freed << " is missing";
            for (const std::string& entry : c.before) {
                const auto at = std::find(seen.begin(), seen.end(), entry);
                EXPECT_TRUE(at < freed) << entry << " before " << c.freed;
            }
            stage->onExit();
            stage->cleanup();
        }
        clearPool();
        EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore) << "everything made for the case is freed";
    }
}

// ---- [Actions asked on a node that is not running] ----------------------------------------------

struct IdleActionCase {
    const char* name;
    // Makes the node the test holds (or not) and asks the action; answers the node.
    std::function<Node*(Node* stage)> make;
};

const IdleActionCase kIdleActionCases[] = {
    {"a node that never ran", [](Node*) { return static_cast<Node*>(notedJournalNode("idle")); }},
    {"a node that left the running tree with its cleanup",
     [](Node* stage) {
         JournalNode* node = notedJournalNode("idle");
         stage->addChild(node);
         node->retain();
         node->removeFromParent();
         node->autorelease();
         return static_cast<Node*>(node);
     }},
};

TEST(HeldDuringCall, AnActionAskedOnANodeThatIsNotRunningGoesWithTheNode)
{
    for (const IdleActionCase& c : kIdleActionCases) {
        SCOPED_TRACE(c.name);
        const long liveBefore = engine::Ref::liveObjectCount();
        RefPtr<Node> stage = Node::create();
        stage->onEnter();
        Node* node = c.make(stage);
        node->runAction(longDelay());
        node->runAction(engine::Sequence::create(longDelay(), engine::CallFunc::create([] {}), nullptr));
        takeJournal();
        clearPool();
        EXPECT_EQ(takeJournal(), (std::vector<std::string>{"idle.freed"}));
        stage->onExit();
        stage = nullptr;
        clearPool();
        EXPECT_EQ(engine::Ref::liveObjectCount(), liveBefore) << "its actions went with it";
    }
}

TEST(HeldDuringCall, ANodeThatRanIsKeptByItsActions)
{
    // Once entered, a node with actions is kept by them also off the stage, until they end or
    // are stopped; and actions asked off the stage keep it from its next enter on.
    RefPtr<Node> stage = Node::create();
    stage->onEnter();
    JournalNode* node = notedJournalNode("kept");
    node->runAction(longDelay());
    stage->addChild(node);
    clearPool();
    takeJournal();
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"kept.exitStart", "kept.exit"}));
    EXPECT_EQ(node->getReferenceCount(), 1u) << "its actions hold it";
    node->stopAllActions();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"kept.freed"}));
    stage->onExit();
}

TEST(HeldDuringCall, AStoppedActionLetsGoOfTheManagerThroughItsUnheldNode)
{
    // A node that is not running, held only by its own action's callback, which holds its action
    // manager: stopping the action frees the node and, through it, the manager.
    auto* manager = new Noted<engine::ActionManager>("manager");
    Node* node = notedJournalNode("node");
    node->setActionManager(manager);
    manager->release();
    engine::Action* action = engine::Sequence::create(
        longDelay(), engine::CallFunc::create([held = RefPtr<Node>(node)] {}), nullptr);
    node->runAction(action);
    clearPool();
    takeJournal();
    node->stopAction(action);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"node.freed", "manager.freed"}));
}

} // namespace
