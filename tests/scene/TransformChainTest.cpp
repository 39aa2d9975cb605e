// TransformChain: the transforms from a node up to its root, told to hold while they are the
// ones noted; without comparing while no node transform has changed since, and always by
// comparing through a node whose transform follows something outside it.
#include <gtest/gtest.h>

#include <functional>

#include "scene/Node.h"
#include "scene/TransformChain.h"

using engine::Mat4;
using engine::Node;
using engine::Size;
using engine::TransformChain;
using engine::Vec2;
using engine::Vec3;

namespace {

// A node that counts the reads of its node-to-parent transform. Given a matrix to follow, it
// gives that matrix instead, which can change without the node knowing.
class ProbeNode : public Node {
public:
    static ProbeNode* create(const Mat4* followed = nullptr)
    {
        auto* node = new ProbeNode(followed);
        return engine::autoreleaseOrDelete(node, node->init());
    }

    const Mat4& getNodeToParentTransform() const override
    {
        ++reads;
        return _followed ? *_followed : Node::getNodeToParentTransform();
    }
    using Node::getNodeToParentTransform;

    mutable int reads = 0;

private:
    explicit ProbeNode(const Mat4* followed) : _followed(followed) { _reportsTransformChanges = !followed; }

    const Mat4* _followed;
};

// root <- mid <- leaf, and a second root placed elsewhere to move `mid` under.
struct Tree {
    Tree()
    {
        root->setPosition3D(Vec3(10, 20, 30));
        other->setPosition3D(Vec3(-5, 0, 0));
        mid->setRotation(15);
        leaf->setContentSize(Size(10, 20));
        leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
        root->addChild(mid);
        mid->addChild(leaf);
    }

    Node* root = Node::create();
    Node* other = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
};

} // namespace

TEST(TransformChain, EveryChangeOfATransformInTheChainUndoesTheHold)
{
    Mat4 moved;
    Mat4::createTranslation(Vec3(1, 2, 3), &moved);
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
    };
    const Case cases[] = {
        {"position", [](Tree& t) { t.leaf->setPosition(4, 5); }},
        {"position z", [](Tree& t) { t.leaf->setPositionZ(6); }},
        {"rotation", [](Tree& t) { t.leaf->setRotation(30); }},
        {"3D rotation", [](Tree& t) { t.leaf->setRotation3D(Vec3(10, 20, 0)); }},
        {"scale", [](Tree& t) { t.leaf->setScale(2); }},
        {"skew", [](Tree& t) { t.leaf->setSkewX(10); }},
        {"anchor", [](Tree& t) { t.leaf->setAnchorPoint(Vec2(0, 0)); }},
        {"content size", [](Tree& t) { t.leaf->setContentSize(Size(30, 40)); }},
        {"anchor ignored for the position", [](Tree& t) { t.leaf->ignoreAnchorPointForPosition(true); }},
        {"additional transform", [&moved](Tree& t) { t.leaf->setAdditionalTransform(&moved); }},
        {"node to parent transform set", [&moved](Tree& t) { t.leaf->setNodeToParentTransform(moved); }},
        {"a change on an ancestor", [](Tree& t) { t.root->setScale(3); }},
        {"reparenting an ancestor",
         [](Tree& t) {
             t.mid->retain();
             t.mid->removeFromParent();
             t.other->addChild(t.mid);
             t.mid->release();
         }},
        {"removing the node from its parent", [](Tree& t) { t.leaf->removeFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        TransformChain chain;
        chain.note(tree.leaf);
        ASSERT_TRUE(chain.holds(tree.leaf));
        ASSERT_TRUE(chain.holds(tree.leaf));
        c.change(tree);
        EXPECT_FALSE(chain.holds(tree.leaf));
        chain.note(tree.leaf);
        EXPECT_TRUE(chain.holds(tree.leaf)) << "noted again";
    }
}

TEST(TransformChain, HoldsWithoutComparingWhileNoTransformChanged)
{
    ProbeNode* root = ProbeNode::create();
    ProbeNode* leaf = ProbeNode::create();
    root->addChild(leaf);
    leaf->setPosition(3, 4);
    auto reads = [&] { return root->reads + leaf->reads; };

    TransformChain chain;
    EXPECT_FALSE(chain.holds(leaf)) << "nothing noted";
    chain.note(leaf);
    const int noted = reads();
    EXPECT_TRUE(chain.holds(leaf));
    EXPECT_TRUE(chain.holds(leaf));
    EXPECT_EQ(reads(), noted) << "nothing changed: nothing compared";

    // A change elsewhere makes the chain compare once, and then trust itself again.
    Node::create()->setPosition(1, 2);
    EXPECT_TRUE(chain.holds(leaf));
    const int compared = reads();
    EXPECT_EQ(compared, noted + 2);
    EXPECT_TRUE(chain.holds(leaf));
    EXPECT_EQ(reads(), compared);

    // A change undone leaves the same bytes: it holds by comparing.
    leaf->setPosition(5, 0);
    leaf->setPosition(3, 4);
    EXPECT_TRUE(chain.holds(leaf));
    EXPECT_GT(reads(), compared);

    // Another node's chain is not the noted one, and asking about it leaves the trust in place.
    EXPECT_FALSE(chain.holds(root));
    const int asked = reads();
    EXPECT_TRUE(chain.holds(leaf));
    EXPECT_EQ(reads(), asked);

    chain.clear();
    EXPECT_FALSE(chain.holds(leaf)) << "forgotten";
}

TEST(TransformChain, ANodeFollowingAMatrixOfItsOwnIsAlwaysCompared)
{
    Mat4 bone;
    Mat4::createTranslation(Vec3(0, 1, 0), &bone);
    ProbeNode* attached = ProbeNode::create(&bone);
    Node* root = Node::create();
    Node* hung = Node::create();
    root->addChild(attached);
    attached->addChild(hung);
    hung->setPosition(1, 0);

    TransformChain chain;
    chain.note(hung);
    for (int ask = 0; ask < 2; ++ask) {
        const int before = attached->reads;
        EXPECT_TRUE(chain.holds(hung));
        EXPECT_EQ(attached->reads, before + 1) << "asked " << ask;
    }

    // The followed matrix moves without any node being told.
    Mat4::createTranslation(Vec3(0, 2, 0), &bone);
    EXPECT_FALSE(chain.holds(hung));
    chain.note(hung);
    EXPECT_TRUE(chain.holds(hung));
}
