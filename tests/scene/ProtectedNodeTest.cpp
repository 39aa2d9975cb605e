// ProtectedNode: protected children stay out of reach of the ordinary child operations, are
// drawn in their own place among the ordinary children, follow the lifecycle and the cascade,
// and are freed with the node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/ProtectedNode.h"

using engine::Color3B;
using engine::Node;
using engine::ProtectedNode;
using scenetest::JournalNode;
using scenetest::takeJournal;

namespace {

// A protected node that writes its own draw into the journal.
class JournalProtectedNode : public ProtectedNode {
public:
    // The result of init is not checked. The pool owns the only reference after autorelease, so a
    // test must not delete the node.
    static JournalProtectedNode* create()
    {
        auto* node = new JournalProtectedNode();
        node->init();
        node->autorelease();
        return node;
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override
    {
        // The entry has no dot, so draws() keeps it whole, while a JournalNode's "p1.draw" is cut
        // to "p1".
        scenetest::journal().push_back("self");
    }
};

// Visits the tree once and returns the names in drawing order. The journal is emptied first, since
// entries left by adding or entering nodes would otherwise be read as draws. Names must not
// contain a dot, because each entry is cut at its first one.
std::vector<std::string> draws(Node* root)
{
    takeJournal();
    root->visit(nullptr, engine::Mat4::IDENTITY, 0);
    std::vector<std::string> names;
    for (const std::string& entry : takeJournal())
        names.push_back(entry.substr(0, entry.find('.')));
    return names;
}

TEST(ProtectedNode, DrawOrderInterleavesTheTwoLists)
{
    JournalProtectedNode* node = JournalProtectedNode::create();
    node->addChild(JournalNode::create("c1"), 1);
    node->addChild(JournalNode::create("c-1"), -1);
    node->addProtectedChild(JournalNode::create("p1"), 1);
    node->addProtectedChild(JournalNode::create("p-1"), -1);
    node->addProtectedChild(JournalNode::create("p0"), 0);
    // At equal z the ordinary child lies outside the protected one: c-1 comes before p-1, but c1
    // comes after p1.
    EXPECT_EQ(draws(node), (std::vector<std::string>{"c-1", "p-1", "self", "p0", "p1", "c1"}));

    // Reordering among equal protected siblings puts the child behind them.
    Node* p0 = node->getProtectedChildren().at(1);
    // Index 1 holds p0 only because the visit above sorted the list. In the order of adding (p1,
    // p-1, p0) it would be p-1.
    ASSERT_EQ(p0->getName(), "p0");
    node->reorderProtectedChild(p0, 1);
    EXPECT_EQ(draws(node), (std::vector<std::string>{"c-1", "p-1", "self", "p1", "p0", "c1"}));
}

TEST(ProtectedNode, OrdinaryOperationsDoNotSeeProtectedChildren)
{
    ProtectedNode* node = ProtectedNode::create();
    JournalNode* part = JournalNode::create("part");
    JournalNode* child = JournalNode::create("child");
    node->addProtectedChild(part, 0, 5);
    node->addChild(child, 0, 6);
    EXPECT_EQ(node->getChildByTag(5), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(6), nullptr);
    EXPECT_EQ(node->getProtectedChildByTag(5), part);
    int found = 0;
    // The pattern matches any name at any depth, and returning false keeps the search going. A
    // count of 2 would mean that part was found as well.
    node->enumerateChildren("//.*", [&](Node*) {
        ++found;
        return false;
    });
    EXPECT_EQ(found, 1);

    node->removeAllChildren();
    EXPECT_EQ(node->getProtectedChildren().size(), 1u);
    EXPECT_EQ(part->getParent(), node);
    // The node is a plain ProtectedNode, so no "self" entry appears, and part still draws after
    // the ordinary list was emptied.
    EXPECT_EQ(draws(node), (std::vector<std::string>{"part"}));

    node->removeProtectedChildByTag(5);
    EXPECT_TRUE(node->getProtectedChildren().empty());
    // Reading part after its removal works because the autorelease pool still holds a reference to
    // it.
    EXPECT_EQ(part->getParent(), nullptr);
}

TEST(ProtectedNode, LifecycleCascadeAndMaskReachProtectedChildren)
{
    ProtectedNode* node = ProtectedNode::create();
    JournalNode* part = JournalNode::create("part");
    node->addProtectedChild(part);
    takeJournal();
    node->onEnter();
    node->onEnterTransitionDidFinish();
    EXPECT_TRUE(part->isRunning());
    JournalNode* late = JournalNode::create("late");
    node->addProtectedChild(late);
    // Adding to a running node enters the child at once, which is why late.enter and
    // late.enterDone follow each other in the journal below.
    EXPECT_TRUE(late->isRunning());
    node->removeProtectedChild(late);
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();
    EXPECT_FALSE(part->isRunning());
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"part.enter", "part.enterDone", "late.enter", "late.enterDone",
                                        "late.exitStart", "late.exit", "late.cleanup", "part.exitStart",
                                        "part.exit", "part.cleanup"}));

    // Protected children follow the displayed values even without cascading.
    part->setOpacity(128);
    node->setOpacity(128);
    node->setColor(Color3B(128, 0, 255));
    // 128 * 128 / 255 is 64.25, cut to 64.
    EXPECT_EQ(part->getDisplayedOpacity(), 64);
    EXPECT_EQ(part->getDisplayedColor(), Color3B(128, 0, 255));
    // Switching on first makes the next call a real change from on to off, and that change does
    // the reset.
    node->setCascadeOpacityEnabled(true);
    node->setCascadeOpacityEnabled(false);
    EXPECT_EQ(part->getDisplayedOpacity(), 128) << "turning cascading off resets them";

    node->setCameraMask(4);
    EXPECT_EQ(part->getCameraMask(), 4);
}

TEST(ProtectedNode, DestructionFreesProtectedChildren)
{
    // Taken before anything is created, so the node, part and its child must all be gone for the
    // counts to match.
    long before = engine::Ref::liveObjectCount();
    ProtectedNode* node = ProtectedNode::create();
    JournalNode* part = JournalNode::create("part");
    part->addChild(Node::create());
    node->addProtectedChild(part);
    // The node is still running when it is freed, so part must get its exit calls and cleanup from
    // the destruction itself.
    node->onEnter();
    takeJournal();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"part.exitStart", "part.exit", "part.cleanup"}));
}

} // namespace
