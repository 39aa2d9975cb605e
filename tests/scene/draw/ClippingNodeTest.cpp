// ClippingNode: content shown only where the stencil drew (or only where it did not, inverted),
// nested clipping on separate stencil bits, clipping by the stencil's texture alpha, and the
// stencil's ownership and lifecycle.
#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/StencilStateManager.h"
#include "renderer/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/Layer.h"

namespace {

using drawtest::kBlack;
using drawtest::kRed;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::ClippingNode;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::Node;
using engine::Vec2;

// Draws small clipped scenes and reads single pixels back to see which places passed the clip. A
// test wraps a stencil node in a ClippingNode, adds plain coloured layers as content and draws the
// tree; red or blue then means let through, and black means cut away. The stencil is held by the
// clipping node but is not its child, so ownership and lifecycle get a test of their own. Stencil
// state is global to GL, so some tests also check that it is back at rest after drawing.
DrawNode* rectStencil(const Vec2& from, const Vec2& to)
{
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(from, to, Color4F::WHITE);
    return stencil;
}

// The layer covers all the sampled points by itself, so a black pixel comes from the clipping and
// not from the shape of the content.
engine::LayerColor* redContent()
{
    return engine::LayerColor::create(Color4B(255, 0, 0, 255));
}

// A textured quad drawn through its own program state, as sprites are: the stencil the alpha
// threshold works on.
class TexturedQuadNode : public Node {
public:
    static TexturedQuadNode* create(GLuint texture, float x, float y, float w, float h)
    {
        auto* node = new TexturedQuadNode();
        node->init();
        // Only the GL name is kept, without a reference to the texture, so the texture must
        // outlive every node that draws with it.
        node->_texture = texture;
        node->_sprite.quad = renderertest::makeQuad(x, y, w, h);
        node->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        node->autorelease();
        return node;
    }

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) override
    {
        // The program state is fetched from the node at each draw, so a program that the clipping
        // node sets on its stencil takes effect here.
        _sprite.queue(renderer, _texture, getGLProgramState(),
                      engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, transform);
    }

private:
    GLuint _texture = 0;
    renderertest::QuadSprite _sprite;
};

class ClippingNodeTest : public drawtest::DrawGLTest {};

TEST_F(ClippingNodeTest, ContentShowsInsideTheStencilOrOutsideWhenInverted)
{
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "plain");
        // The second pass draws to the same target, so the pixels of the first have to be wiped
        // before it.
        renderertest::clearTo(0, 0, 0, 1);
        ClippingNode* clip = ClippingNode::create(rectStencil(Vec2(100, 100), Vec2(200, 200)));
        ASSERT_NE(clip, nullptr);
        clip->setInverted(inverted);
        EXPECT_EQ(clip->isInverted(), inverted);
        clip->addChild(redContent());
        drawTree(clip);
        EXPECT_TRUE(pixelNear(readPixel(150, 150), inverted ? kBlack : kRed)) << "inside the stencil";
        // Two pixels in from the corner at (100, 200), so the rectangle has to be filled up to its
        // edges.
        EXPECT_TRUE(pixelNear(readPixel(102, 198), inverted ? kBlack : kRed)) << "inside, near a corner";
        EXPECT_TRUE(pixelNear(readPixel(50, 50), inverted ? kRed : kBlack)) << "outside";
        EXPECT_TRUE(pixelNear(readPixel(205, 150), inverted ? kRed : kBlack)) << "just outside";
        // The layer is -1 while no clipping is under way, so each visit must undo the step it
        // took.
        EXPECT_EQ(engine::StencilStateManager::getCurrentLayer(), -1);
        EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the stencil test is put back";
    }
}

TEST_F(ClippingNodeTest, NestedClippingShowsOnlyWhereBothStencilsDrew)
{
    // The outer stencil spans 100 to 300 on both axes, the inner one 200 to 400 by 0 to 200. They
    // overlap in 200 to 300 by 100 to 200, the only place where red may show.
    ClippingNode* outer = ClippingNode::create(rectStencil(Vec2(100, 100), Vec2(300, 300)));
    ClippingNode* inner = ClippingNode::create(rectStencil(Vec2(200, 0), Vec2(400, 200)));
    outer->addChild(inner);
    inner->addChild(redContent());
    // Content of the outer node alone, drawn after the inner node's.
    engine::LayerColor* blue = engine::LayerColor::create(Color4B(0, 0, 255, 255), 480, 50);
    // The strip spans y 250 to 300 across the whole width, so the outer stencil should leave only
    // x 100 to 300 of it. Being drawn after the inner node, it also shows that the outer clip
    // still holds once the inner one has ended.
    blue->setPosition(Vec2(0, 250));
    outer->addChild(blue);

    drawTree(outer);
    EXPECT_TRUE(pixelNear(readPixel(250, 150), kRed)) << "inside both";
    EXPECT_TRUE(pixelNear(readPixel(150, 150), kBlack)) << "inside the outer stencil only";
    EXPECT_TRUE(pixelNear(readPixel(350, 150), kBlack)) << "inside the inner stencil only";
    EXPECT_TRUE(pixelNear(readPixel(150, 275), drawtest::kBlue)) << "outer content inside the outer stencil";
    EXPECT_TRUE(pixelNear(readPixel(350, 275), kBlack)) << "outer content outside the outer stencil";
    EXPECT_EQ(engine::StencilStateManager::getCurrentLayer(), -1);
}

TEST_F(ClippingNodeTest, AlphaThresholdClipsByTheStencilTexture)
{
    // Left texel opaque, right texel clear: the quad's left half is the shape.
    engine::Texture2D* texture = new engine::Texture2D();
    const uint8_t texels[8] = {255, 255, 255, 255, 0, 0, 0, 0};
    ASSERT_TRUE(
        texture->initWithData(texels, 8, engine::Texture2D::PixelFormat::RGBA8888, 2, 1, engine::Size(2, 1)));
    // Nearest sampling keeps the border between the two texels sharp; linear filtering would blend
    // their alpha across the middle of the quad.
    texture->setAliasTexParameters();

    // At 1 the alpha plays no part and the whole quad is the shape; at 0.5 the clear texel, with
    // alpha 0, drops out.
    for (float threshold : {1.0f, 0.5f}) {
        SCOPED_TRACE(threshold);
        renderertest::clearTo(0, 0, 0, 1);
        // The quad spans x 100 to 300, so each texel covers 100 pixels: x = 150 lies under the
        // opaque one and x = 250 under the clear one.
        TexturedQuadNode* stencil = TexturedQuadNode::create(texture->getName(), 100, 100, 200, 100);
        Node* descendant = Node::create();
        // There only to show that the program change reaches the children of the stencil as well.
        stencil->addChild(descendant);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        EXPECT_EQ(clip->getAlphaThreshold(), threshold);
        clip->addChild(redContent());
        drawTree(clip);

        EXPECT_TRUE(pixelNear(readPixel(150, 150), kRed)) << "under the opaque texel";
        EXPECT_TRUE(pixelNear(readPixel(250, 150), threshold < 1.0f ? kBlack : kRed))
            << "under the clear texel";
        EXPECT_TRUE(pixelNear(readPixel(50, 150), kBlack)) << "outside the quad";

        engine::GLProgram* alphaTest = engine::GLProgramCache::getInstance()->getGLProgram(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MV);
        // Holds in both directions: the alpha test program must be set below 1 and must be absent
        // at 1.
        EXPECT_EQ(stencil->getGLProgram() == alphaTest, threshold < 1.0f);
        EXPECT_EQ(descendant->getGLProgram() == alphaTest, threshold < 1.0f);
    }
    // Lets go of the autoreleased nodes first, since the quads still carry the name of the texture
    // released next.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
}

TEST_F(ClippingNodeTest, NothingIsQueuedWithoutContent)
{
    DrawNode* stencil = rectStencil(Vec2(0, 0), Vec2(480, 320));
    ClippingNode* clip = ClippingNode::create(stencil);
    // Reset here so that the count below covers this tree alone.
    renderer()->clearDrawStats();
    drawTree(clip);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0) << "not even the stencil";

    // Content but no stencil: nothing marks the bit, so nothing shows, and nothing fails.
    ClippingNode* bare = ClippingNode::create();
    bare->addChild(redContent());
    drawTree(bare);
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kBlack));
    bare->setInverted(true);
    drawTree(bare);
    // Inverted content passes where the bit is not set, and without a stencil it is set nowhere.
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kRed)) << "inverted, everything shows";
}

TEST_F(ClippingNodeTest, StencilIsHeldAndFollowsTheLifecycle)
{
    DrawNode* first = rectStencil(Vec2(0, 0), Vec2(1, 1));
    DrawNode* second = rectStencil(Vec2(0, 0), Vec2(1, 1));
    ClippingNode* clip = ClippingNode::create(first);
    // One reference from creation, which the autorelease pool gives up later, and one held by the
    // clipping node. The counts here hold only as long as the pool is not cleared.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    clip->setStencil(first);
    EXPECT_EQ(first->getReferenceCount(), 2u) << "the same stencil again changes nothing";
    clip->setStencil(second);
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    EXPECT_EQ(clip->getStencil(), second);
    EXPECT_EQ(second->getParent(), nullptr) << "the stencil is not a child";
    EXPECT_FALSE(clip->hasContent());

    // The stencil has no parent, so nothing reaches it through the child list; the clipping node
    // has to pass on entering, leaving and the camera mask itself.
    clip->onEnter();
    EXPECT_TRUE(second->isRunning());
    clip->onExit();
    EXPECT_FALSE(second->isRunning());
    clip->setCameraMask(4);
    EXPECT_EQ(second->getCameraMask(), 4);
}

} // namespace
