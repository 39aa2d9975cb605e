// NodeGrid without an active grid: its subtree draws as under a plain node, the target first,
// and the flags it hands down never carry a content-size change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "scene/Layer.h"
#include "scene/NodeGrid.h"

namespace {

using engine::Node;
using engine::NodeGrid;

// Notes the order in which nodes draw and the flags each was visited with.
class RecordingNode : public Node {
public:
    // The node comes back autoreleased with its log attached. The log stays the caller's and must
    // be alive at each draw, since draw writes to it without a null check.
    static RecordingNode* create(const std::string& name, std::vector<std::string>* log)
    {
        auto* node = new RecordingNode();
        node->init();
        node->setName(name);
        node->_log = log;
        node->autorelease();
        return node;
    }
    // The flags are noted exactly as the parent handed them over, before Node::visit works with
    // them.
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override
    {
        receivedFlags = parentFlags;
        Node::visit(renderer, parentTransform, parentFlags);
    }
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override { _log->push_back(getName()); }

    uint32_t receivedFlags = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

class NodeGridTest : public drawtest::DrawGLTest {};

TEST_F(NodeGridTest, TargetFirstThenChildrenAsAPlainNode)
{
    std::vector<std::string> order;
    NodeGrid* grid = NodeGrid::create(engine::Rect(1, 2, 3, 4));
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->getGridRect().equals(engine::Rect(1, 2, 3, 4)));
    EXPECT_EQ(grid->getGrid(), nullptr);

    RecordingNode* target = RecordingNode::create("target", &order);
    grid->setTarget(target);
    // One reference belongs to the autorelease pool and one to the grid, which gives its own back
    // when the target is set to null.
    EXPECT_EQ(target->getReferenceCount(), 2u);
    RecordingNode* behind = RecordingNode::create("behind", &order);
    RecordingNode* front = RecordingNode::create("front", &order);
    // The children are added in the opposite order to their z values, so the recorded order shows
    // the sorting, and also that the target comes before even a child at -1.
    grid->addChild(front, 1);
    grid->addChild(behind, -1);

    // Resizing before the draw gives the grid a content-size change it could pass on; the exact
    // comparisons below show that the transform bit alone gets through.
    grid->setContentSize(engine::Size(50, 50));
    drawTree(grid);
    EXPECT_EQ(order, (std::vector<std::string>{"target", "behind", "front"}));
    EXPECT_EQ(front->receivedFlags, engine::FLAGS_TRANSFORM_DIRTY) << "no content-size bit from a grid node";
    EXPECT_EQ(target->receivedFlags, engine::FLAGS_TRANSFORM_DIRTY);

    grid->visit(renderer(), engine::Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_EQ(front->receivedFlags, 0u) << "nothing moved";

    grid->setTarget(nullptr);
    EXPECT_EQ(target->getReferenceCount(), 1u);
}

TEST_F(NodeGridTest, ChildrenReachThePixelsInsideTheirGroup)
{
    NodeGrid* grid = NodeGrid::create();
    // With the grid moved, the layer spans 50 to 150 on both axes, so (100, 100) lies inside it
    // and (40, 40) outside.
    engine::LayerColor* red = engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 100, 100);
    grid->addChild(red);
    grid->setPosition(engine::Vec2(50, 50));
    renderer()->clearDrawStats();
    drawTree(grid);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    EXPECT_TRUE(drawtest::pixelNear(drawtest::readPixel(100, 100), drawtest::kRed));
    EXPECT_TRUE(drawtest::pixelNear(drawtest::readPixel(40, 40), drawtest::kBlack));
}

} // namespace
