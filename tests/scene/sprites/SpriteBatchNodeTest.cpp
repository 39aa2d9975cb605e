// The batch node: one draw call for ten thousand children, runs past 16,384 quads drawn where they
// belong, the slot bookkeeping of appends, removals, reorders and nesting (checked against a batch
// built afresh from the resulting tree), growth of the atlas, and dirty quads.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "SpritesTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

namespace {

using engine::Node;
using engine::Scene;
using engine::Sprite;
using engine::SpriteBatchNode;
using engine::Vec2;

class SpriteBatchNodeTest : public spritetest::SpritesGLTest {
protected:
    void SetUp() override
    {
        spritetest::SpritesGLTest::SetUp();
        _texture = spritetest::makeQuadrantTexture(32, 32);
    }

    void TearDown() override
    {
        _texture->release();
        spritetest::SpritesGLTest::TearDown();
    }

    Sprite* sprite(int tag, const Vec2& position, int z = 0)
    {
        Sprite* s = Sprite::createWithTexture(_texture);
        s->setTag(tag);
        s->setPosition(position);
        s->setLocalZOrder(z);
        return s;
    }

    // Sorts and writes the quads as a frame would, drawing into the current surface.
    void drawOnce(Node* node)
    {
        node->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    engine::Texture2D* _texture = nullptr;
};

// The tree under a batch node, as tags, z orders, positions and children in sibling order.
struct BatchTreeNode {
    int tag;
    int z;
    Vec2 position;
    bool visible;
    std::vector<BatchTreeNode> children;
};

std::vector<BatchTreeNode> batchTreeOf(Node* parent)
{
    std::vector<BatchTreeNode> tree;
    for (Node* child : parent->getChildren())
        tree.push_back({child->getTag(), child->getLocalZOrder(), child->getPosition(), child->isVisible(),
                        batchTreeOf(child)});
    return tree;
}

// What a batch holds must be exactly what a batch built afresh from the same tree holds.
void expectSameAsFreshBatch(SpriteBatchNode* batch, engine::Texture2D* texture,
                            const std::function<void(Node*)>& draw)
{
    std::function<void(Node*, const std::vector<BatchTreeNode>&)> build =
        [&](Node* parent, const std::vector<BatchTreeNode>& nodes) {
            for (const BatchTreeNode& n : nodes) {
                Sprite* s = Sprite::createWithTexture(texture);
                s->setTag(n.tag);
                s->setPosition(n.position);
                s->setVisible(n.visible);
                parent->addChild(s, n.z);
                build(s, n.children);
            }
        };
    // Drawn first, so that its children are in their sorted order when the tree is read.
    draw(batch);
    SpriteBatchNode* fresh = SpriteBatchNode::createWithTexture(texture);
    build(fresh, batchTreeOf(batch));
    draw(fresh);

    const auto& ours = batch->getDescendants();
    const auto& theirs = fresh->getDescendants();
    ASSERT_EQ(ours.size(), theirs.size());
    ASSERT_EQ(batch->getTextureAtlas()->getTotalQuads(), static_cast<ssize_t>(ours.size()));
    const engine::VertexQuad* ourQuads = batch->getTextureAtlas()->getQuads();
    const engine::VertexQuad* theirQuads = fresh->getTextureAtlas()->getQuads();
    for (size_t i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(ours[i]->getTag(), theirs[i]->getTag());
        EXPECT_EQ(ours[i]->getAtlasIndex(), static_cast<ssize_t>(i));
        EXPECT_EQ(std::memcmp(&ourQuads[i], &theirQuads[i], sizeof(engine::VertexQuad)), 0);
    }
}

TEST_F(SpriteBatchNodeTest, TenThousandChildrenDrawInOneCall)
{
    Scene* scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture, 10000);
    std::mt19937 random(7);
    for (int i = 0; i < 10000; ++i)
        batch->addChild(
            sprite(i, Vec2(static_cast<float>(random() % 480), static_cast<float>(random() % 320))));
    scene->addChild(batch);
    ssize_t draws = -1;
    ssize_t vertices = -1;
    test::showForOneFrame(scene, [&]() {
        draws = renderer()->getDrawnBatches();
        vertices = renderer()->getDrawnVertices();
    });
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(vertices, 10000 * 6);
}

TEST_F(SpriteBatchNodeTest, QuadsPastTheSixteenBitRangeDrawWhereTheyBelong)
{
    // 16,384 quads fill the 16-bit index range; the ten after them are the ones on screen.
    constexpr int kHidden = 16384;
    Scene* scene = Scene::create();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture, kHidden + 10);
    for (int i = 0; i < kHidden; ++i)
        batch->addChild(sprite(i, Vec2(-200.0f, -200.0f)));
    for (int i = 0; i < 10; ++i)
        batch->addChild(sprite(kHidden + i, Vec2(30.0f + 42.0f * i, 160.0f)));
    scene->addChild(batch);
    std::vector<spritetest::Pixel> seen;
    ssize_t draws = 0;
    test::showForOneFrame(scene, [&]() {
        draws = renderer()->getDrawnBatches();
        for (int i = 0; i < 10; ++i) {
            seen.push_back(spritetest::readPixel(22 + 42 * i, 168));
            seen.push_back(spritetest::readPixel(38 + 42 * i, 152));
        }
    });
    EXPECT_EQ(draws, 2);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(spritetest::pixelNear(seen[static_cast<size_t>(2 * i)], spritetest::kRed))
            << "sprite " << i;
        EXPECT_TRUE(spritetest::pixelNear(seen[static_cast<size_t>(2 * i + 1)], spritetest::kYellow))
            << "sprite " << i;
    }
}

TEST_F(SpriteBatchNodeTest, EachTransformSetterRewritesTheQuadsBelowIt)
{
    // A turned parent and a trimmed child (its quad starts at an offset, (8, 4)), so that no matrix
    // entry or corner can stand for another. Each setter, after a frame, leaves both quads where
    // the transforms now place them.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture);
    Sprite* parent = sprite(1, Vec2(100, 100));
    parent->setRotation(30.0f);
    Sprite* child = sprite(2, Vec2(10, 6));
    child->setTextureRect(engine::Rect(0, 0, 16, 16), false, engine::Size(32, 24));
    parent->addChild(child);
    batch->addChild(parent);
    // One never moved: made dirty by its creation alone, it sits centred on the batch's origin.
    Sprite* still = Sprite::createWithTexture(_texture);
    batch->addChild(still);
    drawOnce(batch);
    const engine::Vec3& corner = batch->getTextureAtlas()->getQuads()[still->getAtlasIndex()].bl.vertices;
    EXPECT_EQ(corner, engine::Vec3(-16, -16, 0));

    auto expectQuad = [batch](Sprite* s, const engine::Mat4& toBatch) {
        const engine::VertexQuad& q = batch->getTextureAtlas()->getQuads()[s->getAtlasIndex()];
        const Vec2 low = s->getOffsetPosition();
        const Vec2 high = low + Vec2(s->getTextureRect().size.width, s->getTextureRect().size.height);
        const std::pair<const engine::PosColorTexVertex*, Vec2> corners[] = {
            {&q.bl, low}, {&q.br, Vec2(high.x, low.y)}, {&q.tl, Vec2(low.x, high.y)}, {&q.tr, high}};
        for (const auto& [vertex, local] : corners) {
            engine::Vec3 expected(local.x, local.y, 0.0f);
            toBatch.transformPoint(&expected);
            EXPECT_NEAR(vertex->vertices.x, expected.x, 1e-3f) << "sprite " << s->getTag();
            EXPECT_NEAR(vertex->vertices.y, expected.y, 1e-3f) << "sprite " << s->getTag();
            EXPECT_EQ(vertex->vertices.z, s->getPositionZ()) << "sprite " << s->getTag();
        }
    };
    const std::pair<const char*, std::function<void(Sprite*)>> changes[] = {
        {"position", [](Sprite* s) { s->setPosition(Vec2(130, 90)); }},
        {"position x, y", [](Sprite* s) { s->setPosition(140.0f, 95.0f); }},
        {"position z", [](Sprite* s) { s->setPositionZ(3.0f); }},
        {"scale", [](Sprite* s) { s->setScale(1.5f); }},
        {"scale x, y", [](Sprite* s) { s->setScale(2.0f, 0.5f); }},
        {"scale x", [](Sprite* s) { s->setScaleX(0.75f); }},
        {"scale y", [](Sprite* s) { s->setScaleY(1.25f); }},
        {"skew x", [](Sprite* s) { s->setSkewX(20.0f); }},
        {"skew y", [](Sprite* s) { s->setSkewY(-15.0f); }},
        {"rotation", [](Sprite* s) { s->setRotation(50.0f); }},
        {"rotation x", [](Sprite* s) { s->setRotationSkewX(40.0f); }},
        {"rotation y", [](Sprite* s) { s->setRotationSkewY(-25.0f); }},
        {"anchor", [](Sprite* s) { s->setAnchorPoint(Vec2(0.25f, 0.75f)); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const engine::VertexQuad before = batch->getTextureAtlas()->getQuads()[parent->getAtlasIndex()];
        change(parent);
        drawOnce(batch);
        // Each change moves the parent's quad (a setter that stored nothing would match too).
        EXPECT_NE(std::memcmp(&before, &batch->getTextureAtlas()->getQuads()[parent->getAtlasIndex()],
                              sizeof(before)),
                  0);
        expectQuad(parent, parent->getNodeToParentTransform());
        expectQuad(child, parent->getNodeToParentTransform() * child->getNodeToParentTransform());
    }
}

TEST_F(SpriteBatchNodeTest, ABatchFromAFileReordersAndLetsItsSpritesGo)
{
    Sprite* kept = nullptr;
    {
        engine::AutoreleasePool scoped("batch");
        SpriteBatchNode* batch = SpriteBatchNode::create(spritetest::fixture("disc64.png"), 3);
        ASSERT_NE(batch, nullptr);
        ASSERT_NE(batch->getTexture(), nullptr);
        EXPECT_EQ(batch->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 3);
        kept = Sprite::createWithTexture(batch->getTexture());
        kept->retain();
        batch->addChild(kept);
        EXPECT_EQ(kept->getBatchNode(), batch);
        // A reorder asked of the batch itself stores the child's new order.
        batch->reorderChild(kept, 5);
        EXPECT_EQ(kept->getLocalZOrder(), 5);
    }
    // The batch went with its pool; the sprite held elsewhere no longer names it.
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    kept->release();
}

TEST_F(SpriteBatchNodeTest, ReorderingRemovingAndAddingKeepTheAtlasConsistent)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture, 8);
    batch->retain();
    std::mt19937 random(11);
    auto position = [&random]() {
        return Vec2(static_cast<float>(random() % 400), static_cast<float>(random() % 300));
    };
    std::vector<Sprite*> all;
    int nextTag = 0;
    for (int i = 0; i < 30; ++i) {
        Sprite* s = sprite(nextTag++, position(), static_cast<int>(random() % 5) - 2);
        batch->addChild(s, s->getLocalZOrder());
        all.push_back(s);
        // Every third sprite gets children on both sides of it, one of them nested again.
        if (i % 3 == 0) {
            Sprite* below = sprite(nextTag++, position());
            Sprite* above = sprite(nextTag++, position());
            s->addChild(below, -1);
            s->addChild(above, 2);
            above->addChild(sprite(nextTag++, position()), -3);
            all.push_back(below);
            all.push_back(above);
        }
    }
    auto draw = [this](Node* node) { drawOnce(node); };
    expectSameAsFreshBatch(batch, _texture, draw);

    // Reorder at both levels.
    for (int round = 0; round < 20; ++round) {
        Sprite* s = all[random() % all.size()];
        s->setLocalZOrder(static_cast<int>(random() % 7) - 3);
    }
    expectSameAsFreshBatch(batch, _texture, draw);

    // Remove a sprite with children, a nested child, and a few plain ones.
    all[0]->removeFromParent();
    all[7]->removeFromParent();
    batch->removeChild(batch->getChildren().at(5), true);
    batch->removeChildAtIndex(0, true);
    expectSameAsFreshBatch(batch, _texture, draw);

    // Add new sprites under a batched sprite alone, then two levels down, then reorder there.
    Sprite* host = static_cast<Sprite*>(batch->getChildren().at(3));
    host->addChild(sprite(nextTag++, position()), 4);
    host->addChild(sprite(nextTag++, position()), -2);
    expectSameAsFreshBatch(batch, _texture, draw);
    Sprite* middle = static_cast<Sprite*>(host->getChildren().back());
    Sprite* first = sprite(nextTag++, position());
    Sprite* second = sprite(nextTag++, position());
    middle->addChild(first, 1);
    middle->addChild(second, 2);
    expectSameAsFreshBatch(batch, _texture, draw);
    first->setLocalZOrder(3);
    expectSameAsFreshBatch(batch, _texture, draw);
    // A fresh batch made the same way sorts the same way: the order itself, after their parent.
    EXPECT_EQ(second->getAtlasIndex(), middle->getAtlasIndex() + 1);
    EXPECT_EQ(first->getAtlasIndex(), middle->getAtlasIndex() + 2);

    // Add new sprites at the top level, then hide one.
    for (int i = 0; i < 6; ++i)
        batch->addChild(sprite(nextTag++, position()), static_cast<int>(random() % 5) - 2);
    static_cast<Sprite*>(batch->getChildren().at(1))->setVisible(false);
    expectSameAsFreshBatch(batch, _texture, draw);

    // A batched sprite emptied of its children gives their quads back.
    host->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(host->getChildrenCount(), 0);
    expectSameAsFreshBatch(batch, _texture, draw);

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    batch->release();
}

TEST_F(SpriteBatchNodeTest, SlotsFollowTheEdgeCases)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture, 0);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    // Without a count, or with a negative one, 29 slots as well; over a texture without
    // premultiplied alpha the batch blends by the source's alpha.
    EXPECT_EQ(SpriteBatchNode::createWithTexture(_texture)->getTextureAtlas()->getCapacity(), 29);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(_texture, -3)->getTextureAtlas()->getCapacity(), 29);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(_texture, 1)->getTextureAtlas()->getCapacity(), 1);
    EXPECT_FALSE(_texture->hasPremultipliedAlpha());
    EXPECT_EQ(batch->getBlendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    for (int i = 0; i < 30; ++i)
        batch->addChild(sprite(i, Vec2(10, 10)));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);

    // A sprite with two children takes three slots; after sorting, the child below comes first.
    SpriteBatchNode* family = SpriteBatchNode::createWithTexture(_texture);
    Sprite* parent = sprite(1, Vec2(50, 50));
    Sprite* below = sprite(2, Vec2(0, 0));
    Sprite* above = sprite(3, Vec2(0, 0));
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    family->addChild(parent);
    EXPECT_EQ(family->getTextureAtlas()->getTotalQuads(), 3);
    EXPECT_EQ(parent->getAtlasIndex(), 0);
    family->sortAllChildren();
    EXPECT_EQ(below->getAtlasIndex(), 0);
    EXPECT_EQ(parent->getAtlasIndex(), 1);
    EXPECT_EQ(above->getAtlasIndex(), 2);

    // The index a child would take, by its place among its siblings and its z; the lowest and
    // highest index under a sprite.
    Sprite* next = sprite(4, Vec2(0, 0));
    family->addChild(next);
    ASSERT_EQ(next->getAtlasIndex(), 3);
    struct Place {
        const char* name;
        Sprite* child;
        int z;
        ssize_t index;
    };
    const Place places[] = {
        {"first child of the batch", parent, 0, 0},      {"after a sprite with children", next, 0, 3},
        {"first child, below its parent", below, -1, 1}, {"first child, above its parent", below, 1, 2},
        {"above, after a child below", above, 1, 2},     {"below, after a child below", above, -1, 1},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(family->atlasIndexForChild(p.child, p.z), p.index);
    }
    EXPECT_EQ(family->lowestAtlasIndexInChild(parent), 0);
    EXPECT_EQ(family->highestAtlasIndexInChild(parent), 2);
    EXPECT_EQ(family->lowestAtlasIndexInChild(next), 3);
    EXPECT_EQ(family->lowestAtlasIndexInChild(nullptr), 0);
    EXPECT_EQ(family->highestAtlasIndexInChild(nullptr), 0);

    // A batched sprite initialised again belongs to no batch: no index, no atlas.
    SpriteBatchNode* single = SpriteBatchNode::createWithTexture(_texture);
    Sprite* again = sprite(1, Vec2(0, 0));
    single->addChild(again);
    ASSERT_EQ(again->getTextureAtlas(), single->getTextureAtlas());
    ASSERT_TRUE(again->initWithTexture(_texture, engine::Rect(0, 0, 8, 8), false));
    EXPECT_EQ(again->getBatchNode(), nullptr);
    EXPECT_EQ(again->getAtlasIndex(), -1);
    EXPECT_EQ(again->getTextureAtlas(), nullptr);

    // Removing slot 2 of 5 moves the later slots down.
    SpriteBatchNode* row = SpriteBatchNode::createWithTexture(_texture);
    std::vector<Sprite*> five;
    for (int i = 0; i < 5; ++i) {
        five.push_back(sprite(i, Vec2(10.0f * i, 0)));
        row->addChild(five.back());
    }
    drawOnce(row);
    const engine::VertexQuad fourth = row->getTextureAtlas()->getQuads()[3];
    row->removeChild(five[2], true);
    EXPECT_EQ(five[3]->getAtlasIndex(), 2);
    EXPECT_EQ(five[4]->getAtlasIndex(), 3);
    EXPECT_EQ(std::memcmp(&row->getTextureAtlas()->getQuads()[2], &fourth, sizeof(fourth)), 0);
    EXPECT_EQ(five[2]->getBatchNode(), nullptr);

    // A sprite placed without a quad goes before the first one whose index is not below its z.
    SpriteBatchNode* tiles = SpriteBatchNode::createWithTexture(_texture);
    const int indices[] = {1, 3, 7};
    for (int i = 0; i < 3; ++i)
        tiles->addSpriteWithoutQuad(sprite(i, Vec2(0, 0)), indices[i], i);
    Sprite* fifth = sprite(9, Vec2(0, 0));
    tiles->addSpriteWithoutQuad(fifth, 5, 9);
    EXPECT_EQ(tiles->getDescendants().at(2), fifth);

    // A sprite placed without a quad and given one at its slot afterwards sorts with sprites
    // added the usual way, though the ones it went before kept their old indices.
    SpriteBatchNode* mixed = SpriteBatchNode::createWithTexture(_texture);
    mixed->addChild(sprite(1, Vec2(10, 0)), 3);
    mixed->addChild(sprite(2, Vec2(20, 0)), 2);
    Sprite* placed = sprite(3, Vec2(30, 0));
    mixed->addSpriteWithoutQuad(placed, 1, 3);
    mixed->insertQuadFromSprite(placed, 1);
    mixed->reorderBatch(true);
    expectSameAsFreshBatch(mixed, _texture, [this](Node* node) { drawOnce(node); });

    // Non-sprites are refused with a line; the batch is unchanged.
    test::LogCapture log;
    row->addChild(Node::create());
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(row->getTextureAtlas()->getTotalQuads(), 4);
}

// A batch node as scripts can make one: by its constructor, with an init still to come.
class UninitialisedBatchNode : public SpriteBatchNode {
public:
    static UninitialisedBatchNode* create()
    {
        auto* batch = new UninitialisedBatchNode();
        batch->autorelease();
        return batch;
    }
};

TEST_F(SpriteBatchNodeTest, ABatchNodeWithoutAnAtlasIgnoresTheAtlasWork)
{
    struct Case {
        const char* name;
        std::function<SpriteBatchNode*()> make;
    };
    const Case cases[] = {
        {"never initialised", [] { return UninitialisedBatchNode::create(); }},
        {"failed init",
         [] {
             SpriteBatchNode* batch = UninitialisedBatchNode::create();
             EXPECT_FALSE(batch->initWithTexture(nullptr, 4));
             return batch;
         }},
        {"atlas taken away",
         [this] {
             SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture);
             batch->setTextureAtlas(nullptr);
             return batch;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteBatchNode* batch = c.make();
        ASSERT_EQ(batch->getTextureAtlas(), nullptr);
        batch->increaseAtlasCapacity();

        Sprite* loose = sprite(1, Vec2(0, 0));
        batch->insertQuadFromSprite(loose, 0);
        EXPECT_EQ(loose->getBatchNode(), nullptr);
        batch->removeSpriteFromAtlas(loose);

        // Children in an order the sort must change, and one placed without a quad.
        Sprite* parent = sprite(2, Vec2(10, 10), 1);
        parent->addChild(sprite(3, Vec2(0, 0)), -1);
        batch->addChild(parent);
        batch->addChild(sprite(4, Vec2(20, 20), -1));
        batch->addSpriteWithoutQuad(sprite(5, Vec2(0, 0)), 0, 5);
        batch->reorderBatch(true);
        drawOnce(batch);
        EXPECT_EQ(batch->rebuildIndexInOrder(parent, 0), 2);
        EXPECT_EQ(batch->rebuildIndexInOrder(nullptr, 7), 7);

        batch->removeChild(batch->getChildByTag(5), true);
        batch->removeChild(parent, true);
        batch->removeAllChildrenWithCleanup(true);
        EXPECT_EQ(batch->getChildrenCount(), 0);
    }

    // A batch with an atlas numbers nothing for a null parent either.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture);
    EXPECT_EQ(batch->rebuildIndexInOrder(nullptr, 3), 3);
}

TEST_F(SpriteBatchNodeTest, MovedAndHiddenSpritesRewriteTheirQuads)
{
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(_texture);
    Sprite* parent = sprite(1, Vec2(100, 100));
    Sprite* child = sprite(2, Vec2(10, 10));
    parent->addChild(child);
    batch->addChild(parent);
    drawOnce(batch);
    EXPECT_FALSE(parent->isDirty());
    EXPECT_FALSE(child->isDirty());

    parent->setPosition(Vec2(120, 100));
    EXPECT_TRUE(parent->isDirty());
    EXPECT_TRUE(child->isDirty());
    drawOnce(batch);
    // The child's quad follows its parent: its lower-left corner is at parent + child - anchors.
    const engine::Vec3& bl = batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bl.vertices;
    EXPECT_FLOAT_EQ(bl.x, 120 - 16 + 10 - 16);
    EXPECT_FLOAT_EQ(bl.y, 100 - 16 + 10 - 16);

    parent->setVisible(false);
    drawOnce(batch);
    for (Sprite* s : {parent, child}) {
        const engine::VertexQuad& q = batch->getTextureAtlas()->getQuads()[s->getAtlasIndex()];
        for (const engine::PosColorTexVertex* v : {&q.bl, &q.br, &q.tl, &q.tr})
            EXPECT_EQ(v->vertices, engine::Vec3(0, 0, 0)) << "sprite " << s->getTag();
    }

    // An empty batch queues nothing.
    SpriteBatchNode* empty = SpriteBatchNode::createWithTexture(_texture);
    renderer()->clearDrawStats();
    drawOnce(empty);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_EQ(empty->getDescription(), "<SpriteBatchNode | tag = -1>");
}

} // namespace
