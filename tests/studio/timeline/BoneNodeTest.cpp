// Timeline bones: children split into child bones and skins (also through refused adds and
// removals), skin switching, the sub-bone walk, the visible-skins box, colour and opacity handed
// to the skins, and a free bone drawing its skins and its rack, read back as pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoneTestSupport.h"
#include "renderer/Renderer.h"
#include "studio/timeline/BoneNode.h"

namespace {

using bonetest::kBlack;
using bonetest::kGreen;
using bonetest::kRed;
using bonetest::pixelNear;
using bonetest::readPixel;
using engine::BlendFunc;
using engine::Color3B;
using engine::Node;
using engine::Vec2;
using studio::timeline::BoneNode;

// Builds small trees of bones and sprites and compares what BoneNode reports with literal lists,
// flags, boxes and colours; the last test draws a bone and reads pixels back. The sprites share
// the white texture that the fixture makes in SetUp, so a skin's colour on screen is the colour it
// was given. Objects from create() are left to the autorelease pool, which TearDown clears before
// it releases that texture. Window coordinates and scene coordinates are the same, so a node's
// position can be used directly as a pixel to read.
class BoneNodeTest : public bonetest::BoneGLTest {};

// Keeps the list order, so the order of a walk can be compared with a literal vector of names.
std::vector<std::string> namesOf(const engine::Vector<BoneNode*>& bones)
{
    std::vector<std::string> names;
    for (BoneNode* bone : bones)
        names.push_back(bone->getName());
    return names;
}

// One flag per skin in list order, so a comparison fails on a wrong number of skins as well as on
// a wrong flag.
std::vector<bool> visibility(const engine::Vector<Node*>& skins)
{
    std::vector<bool> shown;
    for (Node* skin : skins)
        shown.push_back(skin->isVisible());
    return shown;
}

TEST_F(BoneNodeTest, RackSizesAreWholePoints)
{
    BoneNode* plain = BoneNode::create();
    EXPECT_EQ(plain->getDebugDrawLength(), 50.0f);
    EXPECT_EQ(plain->getDebugDrawWidth(), 20.0f);
    EXPECT_FALSE(plain->isDebugDrawEnabled());
    EXPECT_EQ(BoneNode::create(30)->getDebugDrawLength(), 30.0f);
    // Fractions are cut towards zero: 12.7 becomes 12, not 13, and -3.9 becomes -3, not -4. The
    // sign is kept.
    plain->setDebugDrawLength(12.7f);
    plain->setDebugDrawWidth(-3.9f);
    EXPECT_EQ(plain->getDebugDrawLength(), 12.0f);
    EXPECT_EQ(plain->getDebugDrawWidth(), -3.0f);
}

TEST_F(BoneNodeTest, ChildrenSplitIntoBonesAndSkins)
{
    BoneNode* bone = BoneNode::create();
    BoneNode* child = BoneNode::create();
    engine::Sprite* sprite = skin(Color3B::RED, 0, 0, "arm");
    // A blend unlike the bone's own, so the later check can pass only if adding the sprite
    // overwrites it.
    sprite->setBlendFunc(BlendFunc::DISABLE);
    bone->addChild(child);
    // Order 3 has no effect on the checks here, but tag 7 is what removeChildByTag uses further
    // down.
    bone->addChild(sprite, 3, 7);
    EXPECT_EQ(bone->getChildBones().size(), 1u);
    EXPECT_EQ(bone->getChildBones().at(0), child);
    ASSERT_EQ(bone->getSkins().size(), 1u);
    EXPECT_EQ(bone->getSkins().at(0), sprite);
    EXPECT_TRUE(sprite->getBlendFunc() == BlendFunc::forAlpha(false)) << "the bone's blend reaches the skin";
    EXPECT_EQ(bone->getChildrenCount(), 2);

    // A child that another node holds is refused by the node and stays out of the lists.
    BoneNode* other = BoneNode::create();
    engine::Sprite* taken = skin(Color3B::RED, 0, 0);
    other->addChild(taken);
    bone->addChild(taken);
    bone->addChild(nullptr);
    // A bone cannot become its own child. Like the null and the taken sprite, this must leave both
    // lists at one entry.
    bone->addChild(bone);
    EXPECT_EQ(bone->getSkins().size(), 1u);
    EXPECT_EQ(bone->getChildBones().size(), 1u);

    // Removing a node that is not a child changes nothing; removing through the node's forms does.
    bone->removeChild(taken);
    EXPECT_EQ(other->getSkins().size(), 1u);
    // Neither removal names a list: one goes by tag, the other starts from the child. Both must
    // still clear the bone's own lists, not just the node's children.
    bone->removeChildByTag(7);
    child->removeFromParent();
    EXPECT_TRUE(bone->getSkins().empty());
    EXPECT_TRUE(bone->getChildBones().empty());
    EXPECT_EQ(bone->getChildrenCount(), 0);

    // Skins and child bones keep the node order after a reorder.
    engine::Sprite* front = skin(Color3B::RED, 0, 0, "front");
    engine::Sprite* back = skin(Color3B::RED, 0, 0, "back");
    bone->addChild(front, 5);
    bone->addChild(back, -1);
    // `front` was added first, so the insertion order is front, back. Sorting by -1 and 5 turns it
    // round, and the skin list has to follow.
    bone->sortAllChildren();
    EXPECT_EQ(bone->getSkins().at(0), back);
    EXPECT_EQ(bone->getSkins().at(1), front);
}

TEST_F(BoneNodeTest, SkinsAreSwitched)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; the bone and its
        // three starting skins come in as arguments.
        void (*change)(BoneNode*, const engine::Vector<Node*>&);
        std::vector<bool> shown;
    };
    // Three skins, shown as (true, false, true) before each change; the first two are named "a".
    const Case cases[] = {
        {"added hiding the others",
         [](BoneNode* b, const engine::Vector<Node*>&) {
             Node* extra = Node::create();
             b->addSkin(extra, true, true);
         },
         {false, false, false, true}},
        {"added hidden, keeping the others",
         [](BoneNode* b, const engine::Vector<Node*>&) { b->addSkin(Node::create(), false); },
         {true, false, true, false}},
        {"one shown hiding the others",
         [](BoneNode* b, const engine::Vector<Node*>& s) { b->displaySkin(s.at(1), true); },
         {false, true, false}},
        {"one shown keeping the others",
         [](BoneNode* b, const engine::Vector<Node*>& s) { b->displaySkin(s.at(1), false); },
         {true, true, true}},
        {"by name, keeping the others",
         [](BoneNode* b, const engine::Vector<Node*>&) { b->displaySkin("a", false); },
         {true, true, true}},
        {"by name, hiding the others",
         [](BoneNode* b, const engine::Vector<Node*>&) { b->displaySkin("a", true); },
         {true, true, false}},
        {"an absent name only hides",
         [](BoneNode* b, const engine::Vector<Node*>&) { b->displaySkin("none", true); },
         {false, false, false}},
    };
    // A new bone for each row, so the visibility left by one change cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoneNode* bone = BoneNode::create();
        engine::Vector<Node*> skins;
        // The repeated "a" shows that a lookup by name takes in both matches: the second one
        // starts hidden and must turn visible.
        for (const char* name : {"a", "a", "b"}) {
            Node* s = Node::create();
            s->setName(name);
            skins.pushBack(s);
            bone->addChild(s);
        }
        skins.at(1)->setVisible(false);
        c.change(bone, skins);
        // Read from the bone, not from `skins`, because an added skin appears in the bone's list
        // as a fourth flag.
        EXPECT_EQ(visibility(bone->getSkins()), c.shown);
        // Checked against the number of true flags, for example 2 for (true, false, true, false).
        EXPECT_EQ(bone->getVisibleSkins().size(),
                  static_cast<size_t>(std::count(c.shown.begin(), c.shown.end(), true)));
    }
}

TEST_F(BoneNodeTest, SubBonesComeAfterTheirParentLastChildFirst)
{
    BoneNode* root = BoneNode::create();
    auto bone = [](const char* name, BoneNode* parent) {
        BoneNode* b = BoneNode::create();
        b->setName(name);
        parent->addChild(b);
        // One skin for each bone made here, so the four bones below the root account for four
        // skins.
        b->addChild(Node::create());
        return b;
    };
    BoneNode* a = bone("A", root);
    bone("B", root);
    bone("A1", a);
    bone("A2", a);
    root->addChild(Node::create());
    // The walk takes the root's children from last to first, so B precedes A although A was added
    // first. A's own children follow it in the same reversed order, A2 then A1.
    EXPECT_EQ(namesOf(root->getAllSubBones()), (std::vector<std::string>{"B", "A", "A2", "A1"}));
    EXPECT_EQ(root->getAllSubSkins().size(), 4u) << "one each, the root's own not among them";
    EXPECT_TRUE(BoneNode::create()->getAllSubSkins().empty());
}

TEST_F(BoneNodeTest, VisibleSkinsBoxJoinsShownSkinsOnly)
{
    BoneNode* bone = BoneNode::create();
    // Debug drawing is on so that the empty box shows the rack is not counted, even when it would
    // be drawn.
    bone->setDebugDrawEnabled(true);
    EXPECT_TRUE(bone->getVisibleSkinsRect().equals(engine::Rect::ZERO)) << "a rack alone has no box";
    engine::Sprite* left = skin(Color3B::RED, 0, 0);     // -20..20 both ways
    engine::Sprite* right = skin(Color3B::RED, 100, 50); // 80..120, 30..70
    engine::Sprite* hidden = skin(Color3B::RED, -500, -500);
    bone->addChild(left);
    bone->addChild(right);
    bone->addSkin(hidden, false);
    bone->addChild(Node::create()); // no size: no box
    // The union runs from -20 to 120 across and from -20 to 70 up, hence 140 by 90. The hidden
    // skin at -500 would stretch it far to the left and down.
    EXPECT_TRUE(bone->getVisibleSkinsRect().equals(engine::Rect(-20, -20, 140, 90)));
    bone->setPosition(Vec2(10, 5));
    bone->setScale(2.0f);
    // The same box in the parent's space: -20 * 2 + 10 = -30 and -20 * 2 + 5 = -35, with both
    // sides doubled to 280 and 180.
    EXPECT_TRUE(bone->getBoundingBox().equals(engine::Rect(-30, -35, 280, 180)));
}

TEST_F(BoneNodeTest, ColourAndOpacityReachTheSkinsFromTheBoneOnly)
{
    Node* parent = Node::create();
    // The parent cascades a blue and a low opacity, so a bone that took them in would visibly
    // change the numbers below.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor(Color3B(0, 0, 255));
    parent->setOpacity(10);
    BoneNode* bone = BoneNode::create();
    parent->addChild(bone);
    BoneNode* child = BoneNode::create();
    engine::Sprite* sprite = skin(Color3B::WHITE, 0, 0);
    bone->addChild(sprite);
    bone->addChild(child);
    bone->setCascadeColorEnabled(true);
    bone->setCascadeOpacityEnabled(true);
    bone->setColor(Color3B(200, 100, 50));
    bone->setOpacity(128);
    EXPECT_EQ(sprite->getDisplayedColor(), Color3B(200, 100, 50)) << "the parent's blue is not used";
    // The skin's own opacity is full, so the bone's 128 arrives unchanged; the parent's 10 would
    // have made it far lower.
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE) << "child bones are passed nothing";
    parent->setColor(Color3B(0, 255, 0));
    EXPECT_EQ(sprite->getDisplayedColor(), Color3B(200, 100, 50));
    // Turning the cascade off must also restore the skins' own colour and opacity, not just stop
    // later updates.
    bone->setCascadeColorEnabled(false);
    bone->setCascadeOpacityEnabled(false);
    EXPECT_EQ(sprite->getDisplayedColor(), Color3B::WHITE);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 255);

    const BlendFunc additive{GL_SRC_ALPHA, GL_ONE};
    // The skin is already attached here, so a new blend has to be passed on to existing skins, not
    // just applied as they are added.
    bone->setBlendFunc(additive);
    EXPECT_TRUE(sprite->getBlendFunc() == additive);
}

TEST_F(BoneNodeTest, FreeBoneDrawsItsSkinsAndItsRack)
{
    Node* root = Node::create();
    BoneNode* bone = BoneNode::create(200);
    bone->setPosition(Vec2(100, 100));
    // Centred at (100, 200) in the window and 40 wide, so it covers y 180 to 220 and stays clear
    // of the rack around y 100.
    bone->addChild(skin(Color3B::GREEN, 0, 100));
    bone->setDebugDrawWidth(60);
    bone->setDebugDrawColor(engine::Color4F::RED);
    root->addChild(bone);

    drawTree(root);
    EXPECT_TRUE(pixelNear(readPixel(100, 200), kGreen)) << "the skin";
    EXPECT_TRUE(pixelNear(readPixel(150, 100), kBlack)) << "no rack while debug drawing is off";

    bone->setDebugDrawEnabled(true);
    // The picture and the counters both start afresh, otherwise the first drawing would add to the
    // batches and vertices counted below.
    renderertest::clearTo(0, 0, 0, 1);
    renderer()->clearDrawStats();
    drawTree(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "the rack's fan and the skin";
    EXPECT_EQ(renderer()->getDrawnVertices(), 4 + 6)
        << "the rack's four corners and the skin's two triangles";
    // The kite runs from (100, 100) to its point at (300, 100), widest (60) at x 120.
    for (Vec2 inside : {Vec2(120, 100), Vec2(150, 110), Vec2(250, 100)})
        EXPECT_TRUE(pixelNear(readPixel(int(inside.x), int(inside.y)), kRed)) << inside.x << ", " << inside.y;
    // Two points lie 5 beyond the kite's ends. At x 250 its half width is 30 * 50 / 180, about 8,
    // so 25 above the axis is outside too.
    for (Vec2 outside : {Vec2(95, 100), Vec2(305, 100), Vec2(250, 125)})
        EXPECT_TRUE(pixelNear(readPixel(int(outside.x), int(outside.y)), kBlack))
            << outside.x << ", " << outside.y;
    EXPECT_TRUE(pixelNear(readPixel(100, 200), kGreen));
}

} // namespace
