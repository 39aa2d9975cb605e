// Node tree: adding and removing children, sibling order and z-order sorting, lookup by tag,
// name and pattern, refusal of adds that would break the tree, and safety of removals made
// while the tree is being visited or enumerated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Ref.h"
#include "scene/Node.h"
#include "scene/ProtectedNode.h"
#include "scene/Scene.h"
#include "support/TestSupport.h"

using engine::Node;
using scenetest::JournalNode;
using scenetest::takeJournal;

namespace {

std::vector<std::string> childNames(Node* parent)
{
    std::vector<std::string> names;
    for (Node* child : parent->getChildren())
        names.push_back(child->getName());
    return names;
}

std::vector<std::string> drawOrder(Node* root)
{
    takeJournal();
    root->visit(nullptr, engine::Mat4::IDENTITY, 0);
    std::vector<std::string> draws;
    for (const std::string& entry : takeJournal()) {
        if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".draw") == 0)
            draws.push_back(entry.substr(0, entry.size() - 5));
    }
    return draws;
}

TEST(NodeTree, AddChildFormsSetTagOrNameAndKeepTheOther)
{
    Node* parent = Node::create();
    Node* a = Node::create();
    EXPECT_EQ(a->getTag(), -1) << "a new node's tag";
    EXPECT_EQ(a->getName(), "");
    a->setName("keep");
    a->setTag(5);
    Node* b = Node::create();
    b->setName("old");
    b->setTag(9);

    parent->addChild(a, 3, 42);
    EXPECT_EQ(a->getTag(), 42);
    EXPECT_EQ(a->getName(), "keep");
    EXPECT_EQ(a->getLocalZOrder(), 3);

    parent->addChild(b, -1, std::string("new"));
    EXPECT_EQ(b->getName(), "new");
    EXPECT_EQ(b->getTag(), 9);
    EXPECT_EQ(b->getParent(), parent);

    EXPECT_EQ(parent->getChildByTag(42), a);
    EXPECT_EQ(parent->getChildByName("new"), b);
    EXPECT_EQ(parent->getChildByName("old"), nullptr);
    EXPECT_EQ(parent->getChildByTag(-7), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 2);
    EXPECT_GT(b->getOrderOfArrival(), a->getOrderOfArrival());
}

TEST(NodeTree, SiblingOrderIsZThenArrivalAndReorderGoesBehindEquals)
{
    Node* parent = Node::create();
    JournalNode* first = JournalNode::create("first");
    JournalNode* second = JournalNode::create("second");
    parent->addChild(first, 0);
    parent->addChild(second, 0);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"first", "second"}));

    // The same value changes nothing; reordering to the same value moves behind the sibling.
    first->setLocalZOrder(0);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"first", "second"}));
    parent->reorderChild(first, 0);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"second", "first"}));

    second->setLocalZOrder(1);
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"first", "second"}));
}

TEST(NodeTree, NegativeChildrenDrawBeforeTheParent)
{
    JournalNode* parent = JournalNode::create("parent");
    // Added out of order: the lazy sort runs at the visit.
    for (int z : {3, -1, 0, -2}) {
        JournalNode* child = JournalNode::create("z" + std::to_string(z));
        parent->addChild(child, z);
    }
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"z-2", "z-1", "parent", "z0", "z3"}));
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"z-2", "z-1", "z0", "z3"}));
}

TEST(NodeTree, SortingManyEqualSiblingsKeepsArrivalOrder)
{
    Node* parent = Node::create();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        Node* child = Node::create();
        child->setName(std::to_string(i));
        parent->addChild(child, i % 2);
    }
    for (int z : {0, 1}) {
        for (int i = z; i < 40; i += 2)
            expected.push_back(std::to_string(i));
    }
    parent->sortAllChildren();
    EXPECT_EQ(childNames(parent), expected);
}

TEST(NodeTree, RemovalFreesChildrenAndIgnoresStrangers)
{
    long before = engine::Ref::liveObjectCount();
    Node* parent = Node::create();
    parent->retain();
    Node* stranger = Node::create();
    stranger->retain();
    for (int i = 0; i < 3; ++i) {
        Node* child = Node::create();
        child->setTag(i);
        Node* grandChild = Node::create();
        child->addChild(grandChild);
        parent->addChild(child);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Only the parent and the stranger (retained here) and the parent's tree are alive now.
    EXPECT_EQ(engine::Ref::liveObjectCount() - before, 8);

    parent->removeChild(stranger);
    parent->removeChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 3);

    Node* middle = parent->getChildByTag(1);
    parent->removeChildByTag(1);
    EXPECT_EQ(parent->getChildrenCount(), 2);
    EXPECT_EQ(parent->getChildByTag(1), nullptr);
    EXPECT_EQ(engine::Ref::liveObjectCount() - before, 6) << "the removed child and its child are freed";
    (void)middle;

    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_EQ(engine::Ref::liveObjectCount() - before, 2);
    parent->release();
    stranger->release();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(NodeTree, AddsThatWouldBreakTheTreeAreRefused)
{
    Node* root = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    Node* other = Node::create();
    root->addChild(child);
    child->addChild(grandChild);

    test::LogCapture capture;
    grandChild->addChild(root);  // a cycle
    child->addChild(child);      // itself
    other->addChild(grandChild); // a second parent
    other->addChild(nullptr);
    EXPECT_EQ(capture.lineCount(), 4);

    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandChild->getParent(), child);
    EXPECT_EQ(other->getChildrenCount(), 0);
    EXPECT_EQ(child->getChildrenCount(), 1);
}

// A chain of `levels` nodes below a new root, the deepest last; the root is autoreleased.
std::vector<Node*> chainOf(int levels)
{
    std::vector<Node*> chain{Node::create()};
    for (int i = 0; i < levels; ++i) {
        Node* next = Node::create();
        chain.back()->addChild(next);
        chain.push_back(next);
    }
    return chain;
}

TEST(NodeTree, AddsPastTheDepthCapAreRefusedWithOneLine)
{
    const long before = engine::Ref::liveObjectCount();
    {
        // The deepest a node may sit: MAX_TREE_DEPTH ancestors.
        const std::vector<Node*> tree = chainOf(Node::MAX_TREE_DEPTH);
        ASSERT_EQ(tree.back()->getParent(), tree[tree.size() - 2]);
        Node* deepest = tree.back();

        // Where a subtree of a given height goes, and whether it is taken: the deepest node
        // of the subtree ends up with (depth of the new parent + 1 + height) ancestors.
        struct Case {
            int parentDepth;
            int height;
            bool protectedLevels;
            bool taken;
        } cases[] = {
            {Node::MAX_TREE_DEPTH, 0, false, false},      // a leaf below the deepest node
            {Node::MAX_TREE_DEPTH - 1, 0, false, true},   // a leaf beside it
            {Node::MAX_TREE_DEPTH - 11, 10, false, true}, // a subtree that just fits
            {Node::MAX_TREE_DEPTH - 10, 10, false, false},
            {Node::MAX_TREE_DEPTH - 10, 10, true, false}, // its levels in protected children
            {Node::MAX_TREE_DEPTH - 11, 10, true, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "parent depth " << c.parentDepth << ", height " << c.height
                                            << (c.protectedLevels ? ", protected" : ""));
            Node* subtree = nullptr;
            if (c.protectedLevels) {
                engine::ProtectedNode* top = engine::ProtectedNode::create();
                engine::ProtectedNode* at = top;
                for (int i = 0; i < c.height; ++i) {
                    engine::ProtectedNode* next = engine::ProtectedNode::create();
                    at->addProtectedChild(next);
                    at = next;
                }
                subtree = top;
            } else {
                subtree = chainOf(c.height).front();
            }
            Node* parent = tree[static_cast<size_t>(c.parentDepth)];
            test::LogCapture capture;
            parent->addChild(subtree);
            const std::string log = capture.take();
            EXPECT_EQ(subtree->getParent(), c.taken ? parent : nullptr);
            if (c.taken) {
                EXPECT_EQ(log, "");
                subtree->removeFromParent();
            } else {
                EXPECT_EQ(log, "Node::addChild: the tree would be deeper than 1024 levels\n");
            }
        }
        EXPECT_EQ(deepest->getChildrenCount(), 0);

        // Below another node the whole chain is one level too deep; without its root it fits,
        // and the tree at the cap is entered, visited and freed without running out of stack.
        Node* scene = Node::create();
        {
            test::LogCapture capture;
            scene->addChild(tree[0]);
            EXPECT_EQ(capture.lineCount(), 1);
        }
        EXPECT_EQ(tree[0]->getParent(), nullptr);
        tree[1]->retain();
        tree[1]->removeFromParent();
        scene->addChild(tree[1]);
        tree[1]->release();
        ASSERT_EQ(tree[1]->getParent(), scene);
        scene->onEnter();
        scene->visit(nullptr, engine::Mat4::IDENTITY, 0);
        scene->onExit();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST(NodeTree, NameLookupComparesTheWholeName)
{
    Node* parent = Node::create();
    for (const char* name : {"alpha", "alphabet", "", "beta"}) {
        Node* child = Node::create();
        parent->addChild(child, 0, std::string(name));
    }
    EXPECT_EQ(parent->getChildByName("alphabet")->getName(), "alphabet");
    EXPECT_EQ(parent->getChildByName("alpha")->getName(), "alpha");
    EXPECT_EQ(parent->getChildByName("alph"), nullptr);
    EXPECT_NE(parent->getChildByName(""), nullptr);

    // Renaming keeps lookups right.
    parent->getChildByName("beta")->setName("gamma");
    EXPECT_EQ(parent->getChildByName("beta"), nullptr);
    EXPECT_EQ(parent->getChildByName("gamma")->getName(), "gamma");
}

class NodeEnumerate : public testing::Test {
protected:
    // root
    //   a        (children: x1, x2, y)
    //   b        (children: x1 (children: x1))
    //   node1, node22, nodeZ
    void SetUp() override
    {
        root = Node::create();
        root->retain();
        Node* a = add(root, "a");
        add(a, "x1");
        add(a, "x2");
        add(a, "y");
        Node* b = add(root, "b");
        Node* bx = add(b, "x1");
        add(bx, "x1");
        add(root, "node1");
        add(root, "node22");
        add(root, "nodeZ");
        // From here on the tree alone holds its nodes.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override { root->release(); }

    Node* add(Node* parent, const std::string& name)
    {
        Node* child = Node::create();
        parent->addChild(child, 0, name);
        return child;
    }

    // The names found, each with its parent's name in front.
    std::vector<std::string> find(const std::string& pattern, int stopAfter = -1)
    {
        std::vector<std::string> found;
        root->enumerateChildren(pattern, [&](Node* node) {
            found.push_back(node->getParent()->getName() + ":" + node->getName());
            return stopAfter >= 0 && static_cast<int>(found.size()) >= stopAfter;
        });
        return found;
    }

    Node* root = nullptr;
};

TEST_F(NodeEnumerate, PatternSyntax)
{
    root->setName("root");
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a", {"root:a"}},
        {"node[0-9]+", {"root:node1", "root:node22"}},
        {"x1", {}},
        {"//x1", {"a:x1", "b:x1", "x1:x1"}},
        {"a/.*", {"a:x1", "a:x2", "a:y"}},
        {"b/x1/x1", {"x1:x1"}},
        {"//x[0-9]", {"a:x1", "a:x2", "b:x1", "x1:x1"}},
        // A trailing "/.." puts one level of any alphanumeric name in front.
        {"x1/..", {"a:x1", "b:x1"}},
        {"//y", {"a:y"}},
        // Two characters: searched among the direct children as a plain expression.
        {"//", {}},
        {"a.", {}},
        {"..", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.pattern), c.expected) << "pattern " << c.pattern;
}

TEST_F(NodeEnumerate, CallbackReturningTrueStopsEverything)
{
    EXPECT_EQ(find("//x1", 1).size(), 1u);
    EXPECT_EQ(find("//.*", 3).size(), 3u);
    EXPECT_EQ(find("//.*").size(), 10u);
}

TEST_F(NodeEnumerate, BadPatternsAndEmptyCallbacksAreReportedNotThrown)
{
    test::LogCapture capture;
    EXPECT_NO_THROW(root->enumerateChildren("//x[1", [](Node*) { return false; }));
    EXPECT_NO_THROW(root->enumerateChildren("a", nullptr));
    EXPECT_EQ(capture.lineCount(), 2);
    // A bad expression is only compiled when there is a child to test it on.
    test::LogCapture quiet;
    Node* leaf = Node::create();
    leaf->enumerateChildren("x[1", [](Node*) { return false; });
    EXPECT_EQ(quiet.lineCount(), 0);
}

TEST_F(NodeEnumerate, NodesRemovedByTheCallbackAreSafe)
{
    long before = engine::Ref::liveObjectCount();
    std::vector<std::string> seen;
    // Every match removes itself; and on reaching node1 also its later sibling node22.
    root->enumerateChildren("//.*", [&](Node* node) {
        seen.push_back(node->getName());
        Node* parent = node->getParent();
        if (node->getName() == "node1")
            parent->removeChildByName("node22");
        if (node->getName() != "a")
            node->removeFromParent();
        return false;
    });
    // "a" stays, so its children are still searched from it; node22 went before it was reached.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "node1", "nodeZ", "x1", "x2", "y"}));
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"a"}));
    EXPECT_EQ(root->getChildByName("a")->getChildrenCount(), 0);
    EXPECT_LT(engine::Ref::liveObjectCount(), before);
}

TEST(NodeTree, RemovalDuringTheParentsVisitIsSafe)
{
    JournalNode* parent = JournalNode::create("parent");
    parent->retain();
    JournalNode* a = JournalNode::create("a");
    JournalNode* b = JournalNode::create("b");
    JournalNode* c = JournalNode::create("c");
    JournalNode* d = JournalNode::create("d");
    parent->addChild(a, -1);
    parent->addChild(b, 0);
    parent->addChild(c, 0);
    parent->addChild(d, 0);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    // a removes itself before the parent draws; b removes itself and its next sibling.
    a->onDraw = [](JournalNode* self) { self->removeFromParent(); };
    b->onDraw = [](JournalNode* self) {
        Node* parent = self->getParent();
        parent->removeChildByName("c");
        self->removeFromParent();
    };
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"a", "parent", "b", "d"}));
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"d"}));

    // The parent draw removing every child ends the visit cleanly.
    parent->addChild(JournalNode::create("e"), 1);
    parent->onDraw = [](JournalNode* self) { self->removeAllChildren(); };
    EXPECT_EQ(drawOrder(parent), (std::vector<std::string>{"parent"}));
    parent->onDraw = nullptr;
    parent->release();
}

TEST(NodeTree, SceneAndDescription)
{
    engine::Scene* scene = engine::Scene::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    scene->addChild(child);
    child->addChild(grandChild);
    EXPECT_EQ(grandChild->getScene(), scene);
    EXPECT_EQ(child->getScene(), scene);
    EXPECT_EQ(scene->getScene(), nullptr);

    Node* loose = Node::create();
    Node* looseChild = Node::create();
    loose->addChild(looseChild);
    EXPECT_EQ(loose->getScene(), nullptr);
    EXPECT_EQ(looseChild->getScene(), nullptr);

    loose->setTag(7);
    EXPECT_EQ(loose->getDescription(), "<Node | Tag = 7");
    scene->setTag(3);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 3>");
}

TEST(NodeTree, UserObjectIsRetainedAndReleased)
{
    Node* node = Node::create();
    Node* object = Node::create();
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    node->setUserObject(object);
    EXPECT_EQ(object->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    int data = 0;
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);
}

TEST(NodeTree, DestroyedParentLeavesSurvivingChildrenWithoutParent)
{
    Node* child = Node::create();
    child->retain();
    {
        Node* parent = Node::create();
        parent->addChild(child);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    child->release();
}

} // namespace
