// The target of an action that outlives its node: a node that goes leaves every action still
// pointing at it (removed, ended, inside a composite, pointed elsewhere) with none, and an action
// run again names its new node.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ActionsTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionManager.h"

using engine::ActionManager;
using engine::Node;

namespace {

using TargetJournal = std::vector<std::string>;

void drainTargetPool()
{
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A node that notes in the journal when it is freed.
class GoingNode : public Node {
public:
    static GoingNode* create(const std::string& name)
    {
        auto* node = new GoingNode();
        node->init();
        node->setName(name);
        node->autorelease();
        return node;
    }
    ~GoingNode() override { actionstest::journal().push_back(getName() + ".freed"); }
};

class ActionTargetTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = new ActionManager();
        actionstest::takeJournal();
    }
    void TearDown() override
    {
        manager->release();
        actionstest::takeJournal();
    }

    ActionManager* manager = nullptr;
};

} // namespace

TEST_F(ActionTargetTest, ActionsKeptAfterTheirNodeGoesPointAtNothing)
{
    // Each way a kept action still names a node as it goes: removed while it ran (target and
    // original target), ended (the original target only), inside a removed sequence, and pointed
    // at another node than the one it runs on.
    struct Kept {
        engine::RefPtr<engine::Action> action;
        Node* goes;      // the node freed
        Node* stays;     // the one left, or null
        bool keepsStays; // the original target names `stays`
    };
    const struct {
        const char* what;
        std::function<Kept(ActionManager*)> make;
    } cases[] = {
        {"removed while it ran",
         [](ActionManager* manager) {
             GoingNode* node = GoingNode::create("node");
             engine::MoveBy* move = engine::MoveBy::create(5, engine::Vec2(1, 0));
             manager->addAction(move, node, false);
             manager->update(0);
             Kept kept{move, node, nullptr, false};
             manager->removeAction(move);
             return kept;
         }},
        {"ended",
         [](ActionManager* manager) {
             GoingNode* node = GoingNode::create("node");
             engine::MoveBy* move = engine::MoveBy::create(0.1f, engine::Vec2(1, 0));
             manager->addAction(move, node, false);
             manager->update(0);
             manager->update(0.2f);
             return Kept{move, node, nullptr, false};
         }},
        {"inside a removed sequence",
         [](ActionManager* manager) {
             GoingNode* node = GoingNode::create("node");
             engine::MoveBy* move = engine::MoveBy::create(5, engine::Vec2(1, 0));
             engine::Sequence* sequence =
                 engine::Sequence::create(move, engine::DelayTime::create(1), nullptr);
             manager->addAction(sequence, node, false);
             manager->update(0);
             manager->update(0.1f);
             Kept kept{move, node, nullptr, false};
             manager->removeAction(sequence);
             return kept;
         }},
        {"pointed at another node",
         [](ActionManager* manager) {
             GoingNode* node = GoingNode::create("node");
             GoingNode* other = GoingNode::create("other");
             engine::MoveBy* move = engine::MoveBy::create(5, engine::Vec2(1, 0));
             manager->addAction(move, node, false);
             move->setTarget(other);
             return Kept{move, other, node, true};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Kept kept = c.make(manager);
        const std::string goes = kept.goes->getName() + ".freed";
        drainTargetPool();
        const TargetJournal freed = actionstest::takeJournal();
        ASSERT_NE(std::find(freed.begin(), freed.end(), goes), freed.end()) << "the node went";
        EXPECT_EQ(kept.action->getTarget(), nullptr);
        EXPECT_EQ(kept.action->getOriginalTarget(), kept.keepsStays ? kept.stays : nullptr);

        // Run again, it names its new node, and leaves it as well when that one goes.
        manager->removeAllActions();
        actionstest::takeJournal();
        GoingNode* next = GoingNode::create("next");
        manager->addAction(kept.action, next, false);
        EXPECT_EQ(kept.action->getTarget(), next);
        manager->removeAllActions();
        drainTargetPool();
        EXPECT_EQ(actionstest::takeJournal(), TargetJournal{"next.freed"});
        EXPECT_EQ(kept.action->getTarget(), nullptr);
        EXPECT_EQ(kept.action->getOriginalTarget(), nullptr);
    }
}
