// Timeline skeletons: the bone map kept through adds, removals and renames (first name wins),
// suits, the bounding box, and drawing read back as pixels: skins ordered by local z across the
// whole skeleton, a hidden bone hiding its sub-tree, and every bone's rack in one command.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BoneTestSupport.h"
#include "renderer/Renderer.h"
#include "studio/timeline/SkeletonNode.h"

namespace {

using bonetest::kBlack;
using bonetest::kBlue;
using bonetest::kGreen;
using bonetest::kRed;
using bonetest::pixelNear;
using bonetest::readPixel;
using engine::Color3B;
using engine::Node;
using engine::Vec2;
using studio::timeline::BoneNode;
using studio::timeline::SkeletonNode;

// Fixture for tests that build small bone trees, then check the skeleton's bookkeeping directly or
// draw the tree and read pixels back.
class SkeletonNodeTest : public bonetest::BoneGLTest {
protected:
    // The name is set before addChild, so the bone joins the parent's skeleton under its final
    // name and not through a later rename.
    static BoneNode* bone(const char* name, BoneNode* parent, int z = 0)
    {
        BoneNode* b = BoneNode::create();
        b->setName(name);
        parent->addChild(b, z);
        return b;
    }

    // Checks while it collects: each key must equal its bone's current name and each mapped bone
    // must have this skeleton as root. The names are sorted, so expected lists do not depend on
    // the map's iteration order.
    static std::vector<std::string> mapped(SkeletonNode* skeleton)
    {
        std::vector<std::string> names;
        for (const auto& entry : skeleton->getAllSubBonesMap()) {
            EXPECT_EQ(entry.first, entry.second->getName());
            EXPECT_EQ(entry.second->getRootSkeletonNode(), skeleton);
            names.push_back(entry.first);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void drawAgain(Node* root)
    {
        // Without the clear, pixels of the previous draw would still be there to read; without the
        // reset, its batches and vertices would be counted again.
        renderertest::clearTo(0, 0, 0, 1);
        renderer()->clearDrawStats();
        drawTree(root);
    }
};

TEST_F(SkeletonNodeTest, NewSkeletonIsItsOwnRoot)
{
    // A skeleton can be passed wherever a bone is wanted, so its root is itself, while a bone
    // outside any skeleton has a null root.
    SkeletonNode* skeleton = SkeletonNode::create();
    EXPECT_EQ(skeleton->getRootSkeletonNode(), skeleton);
    EXPECT_EQ(skeleton->getDebugDrawLength(), 20.0f);
    EXPECT_EQ(skeleton->getDebugDrawWidth(), 20.0f);
    EXPECT_TRUE(skeleton->getDebugDrawColor() == engine::Color4F::WHITE);
    EXPECT_EQ(BoneNode::create()->getRootSkeletonNode(), nullptr);
}

TEST_F(SkeletonNodeTest, BonesJoinAndLeaveTheMap)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    BoneNode* arm = bone("arm", skeleton);
    // A sub-tree built apart joins whole when its top is added.
    BoneNode* hand = BoneNode::create();
    hand->setName("hand");
    // At this point hand has no skeleton, so neither child is registered until hand is added to
    // arm.
    bone("finger", hand);
    BoneNode* twin = bone("arm", hand); // the name is taken: kept out of the map
    arm->addChild(hand);
    EXPECT_EQ(mapped(skeleton), (std::vector<std::string>{"arm", "finger", "hand"}));
    EXPECT_EQ(skeleton->getBoneNode("arm"), arm);
    EXPECT_EQ(twin->getRootSkeletonNode(), skeleton);
    EXPECT_EQ(skeleton->getBoneNode("leg"), nullptr);

    // The rename moves the bone's key from "hand" to "palm"; the old key must not stay behind.
    hand->setName("palm");
    twin->setName("finger"); // taken: the map stays
    EXPECT_EQ(mapped(skeleton), (std::vector<std::string>{"arm", "finger", "palm"}));

    // The twin leaving does not take the entry of the bone that holds its old name.
    twin->setName("arm");
    hand->removeChild(twin);
    EXPECT_EQ(twin->getRootSkeletonNode(), nullptr);
    EXPECT_EQ(skeleton->getBoneNode("arm"), arm);

    // A nested skeleton keeps its bones.
    SkeletonNode* inner = SkeletonNode::create();
    BoneNode* tail = bone("tail", inner);
    arm->addChild(inner);
    EXPECT_EQ(tail->getRootSkeletonNode(), inner);
    EXPECT_EQ(skeleton->getBoneNode("tail"), nullptr);

    // Holds arm across its removal, so the checks below do not rely on the autorelease pool's
    // reference. Its children hand and inner stay attached to it.
    arm->retain();
    skeleton->removeChild(arm);
    EXPECT_TRUE(mapped(skeleton).empty());
    EXPECT_EQ(arm->getRootSkeletonNode(), nullptr);
    EXPECT_EQ(hand->getRootSkeletonNode(), nullptr);
    EXPECT_EQ(tail->getRootSkeletonNode(), inner);
    arm->release();
}

TEST_F(SkeletonNodeTest, DestroyedSkeletonLeavesNoBonePointingAtIt)
{
    BoneNode* kept = nullptr;
    BoneNode* twin = nullptr;
    {
        SkeletonNode* skeleton = SkeletonNode::create();
        skeleton->retain();
        kept = bone("a", skeleton);
        twin = bone("a", kept); // registered but not mapped
        kept->retain();
        twin->retain();
        // Drops the references left by create(), so the retain above is the skeleton's last one
        // and the release below destroys it. The two bones survive through their own retains.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        skeleton->release();
    }
    EXPECT_EQ(kept->getRootSkeletonNode(), nullptr);
    EXPECT_EQ(twin->getRootSkeletonNode(), nullptr);
    // Order and visibility changes run on a bone whose skeleton is gone; a root pointer left
    // behind would be used after free here.
    twin->setLocalZOrder(3);
    twin->setVisible(false);
    // twin is still a child of kept, so it lives on until kept's release destroys both.
    twin->release();
    kept->release();
}

TEST_F(SkeletonNodeTest, SuitsShowTheirSkins)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    BoneNode* head = bone("head", skeleton);
    BoneNode* body = bone("body", skeleton);
    // Passing true shows the new skin and leaves earlier ones visible, so both bones start with
    // "plain" and "fancy" shown.
    for (BoneNode* b : {head, body}) {
        for (const char* name : {"plain", "fancy"}) {
            Node* s = Node::create();
            s->setName(name);
            b->addSkin(s, true);
        }
    }
    auto shown = [](BoneNode* b) {
        std::string names;
        for (Node* s : b->getVisibleSkins())
            names += s->getName() + " ";
        return names;
    };
    // No bone is called "wing", and that entry is passed over. The second "party" does not replace
    // the first: head still turns "fancy" below.
    skeleton->addSkinGroup("party", {{"head", "fancy"}, {"body", "fancy"}, {"wing", "fancy"}});
    skeleton->addSkinGroup("party", {{"head", "plain"}});
    skeleton->addSkinGroup("work", {{"head", "plain"}});
    // An unknown group name leaves the visible skins as they are.
    skeleton->changeSkins("nothing");
    EXPECT_EQ(shown(head), "plain fancy ");
    skeleton->changeSkins("party");
    EXPECT_EQ(shown(head), "fancy ");
    EXPECT_EQ(shown(body), "fancy ");
    // "work" names only head, so body keeps what "party" gave it.
    skeleton->changeSkins("work");
    EXPECT_EQ(shown(head), "plain ");
    EXPECT_EQ(shown(body), "fancy ");
    // No skin of body is called "none", so all of its skins end up hidden.
    skeleton->changeSkins(std::map<std::string, std::string>{{"body", "none"}});
    EXPECT_EQ(shown(body), "");
}

TEST_F(SkeletonNodeTest, BoundingBoxJoinsTheBonesVisibleSkins)
{
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(Vec2(30, 40));
    BoneNode* arm = bone("arm", skeleton);
    arm->addSkin(skin(Color3B::RED, 0, 0), false);
    // The only skin is hidden, which leaves an empty box at the skeleton's own position.
    EXPECT_TRUE(skeleton->getBoundingBox().equals(engine::Rect(30, 40, 0, 0)));
    arm->setPosition(Vec2(100, 0));
    BoneNode* hand = bone("hand", arm);
    hand->setPosition(Vec2(0, 100));
    hand->addChild(skin(Color3B::RED, 0, 0));
    arm->addChild(skin(Color3B::RED, 0, 0));
    // arm's skin: 80..120 by -20..20; hand's: 80..120 by 80..120; then moved by (30, 40).
    EXPECT_TRUE(skeleton->getBoundingBox().equals(engine::Rect(110, 20, 40, 140)));
}

TEST_F(SkeletonNodeTest, SkinsDrawInBoneOrderAcrossTheSkeleton)
{
    Node* root = Node::create();
    SkeletonNode* skeleton = SkeletonNode::create();
    root->addChild(skeleton);
    BoneNode* left = bone("left", skeleton);
    BoneNode* right = bone("right", skeleton);
    // Red and green overlap around (200, 150); red's bone is under the first parent with z 2,
    // green's under the second with z 1. Each parent has its own skin apart.
    BoneNode* red = bone("red", left, 2);
    BoneNode* green = bone("green", right, 1);
    red->addChild(skin(Color3B::RED, 200, 150));
    green->addChild(skin(Color3B::GREEN, 210, 150));
    left->addChild(skin(Color3B::BLUE, 100, 250));
    right->addChild(skin(Color3B::BLUE, 300, 250));

    drawTree(root);
    // Skins are 40 wide around their position: red covers x 180..220 and green 190..230. So 205
    // lies in the overlap, 225 is green alone and 185 red alone.
    EXPECT_TRUE(pixelNear(readPixel(205, 150), kRed)) << "z 2 over z 1 whatever their parents";
    EXPECT_TRUE(pixelNear(readPixel(225, 150), kGreen));

    // Red's z of 0 is now below green's 1, so green covers the overlap.
    red->setLocalZOrder(0);
    drawAgain(root);
    EXPECT_TRUE(pixelNear(readPixel(205, 150), kGreen)) << "re-ordered on the next visit";

    left->setVisible(false);
    drawAgain(root);
    EXPECT_TRUE(pixelNear(readPixel(185, 150), kBlack)) << "the hidden bone's child is gone";
    EXPECT_TRUE(pixelNear(readPixel(100, 250), kBlack)) << "and its own skin";
    EXPECT_TRUE(pixelNear(readPixel(300, 250), kBlue));
    EXPECT_TRUE(pixelNear(readPixel(225, 150), kGreen));

    // Showing the parent again brings back its own skin and its child's, with no need to add or
    // reorder anything.
    left->setVisible(true);
    drawAgain(root);
    EXPECT_TRUE(pixelNear(readPixel(185, 150), kRed));
    EXPECT_TRUE(pixelNear(readPixel(100, 250), kBlue));
}

TEST_F(SkeletonNodeTest, AllRacksDrawInOneCommand)
{
    Node* root = Node::create();
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition(Vec2(50, 50));
    root->addChild(skeleton);
    // Three bones along y, racks 100 long and 20 wide; the first alone has its own switch on.
    std::vector<BoneNode*> bones;
    // With the skeleton at (50, 50), the racks start at x 150 and lie at y 100, 160 and 220, so x
    // 200 is the middle of each.
    for (int i = 0; i < 3; ++i) {
        BoneNode* b = BoneNode::create(100);
        b->setPosition(Vec2(100, 50.0f + 60.0f * i));
        b->setDebugDrawColor(engine::Color4F::BLUE);
        b->setDebugDrawEnabled(i == 0);
        skeleton->addChild(b);
        bones.push_back(b);
    }
    BoneNode* hidden = bone("hidden", bones[2]);
    // Relative to the third bone, this puts the hidden one at y 220 + 50 = 270, the row read
    // below.
    hidden->setPosition(Vec2(0, 50));
    hidden->setVisible(false);

    drawTree(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "bones in a skeleton leave their racks to it";

    skeleton->setDebugDrawEnabled(true);
    drawAgain(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2) << "the skeleton's star and one for all bones";
    // The star takes 8 vertices and each visible rack 4, so 20 in all; a rack for the hidden bone
    // would make it 24.
    EXPECT_EQ(renderer()->getDrawnVertices(), 8 + 3 * 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pixelNear(readPixel(200, 100 + 60 * i), kBlue)) << "bone " << i;
    EXPECT_TRUE(pixelNear(readPixel(200, 270), kBlack)) << "the hidden bone";
    EXPECT_TRUE(pixelNear(readPixel(50, 52), kBlack)) << "the star has no colour until one is set";

    skeleton->setDebugDrawColor(engine::Color4F::GREEN);
    drawAgain(root);
    // The two points lie 2 pixels above and 2 pixels right of the skeleton's position, so they
    // test two different arms of the star.
    EXPECT_TRUE(pixelNear(readPixel(50, 52), kGreen));
    EXPECT_TRUE(pixelNear(readPixel(52, 50), kGreen));
}

} // namespace
