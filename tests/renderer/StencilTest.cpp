// Stencil clipping by nested layers: each layer's children draw only inside its stencil and all
// enclosing ones (or outside, inverted), with the depth writes of before the layer, the state
// before the outermost layer comes back after it, and nesting past the stencil buffer's bits
// leaves the inner layers unclipped.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "renderer/RenderDefaultState.h"
#include "renderer/RenderState.h"
#include "renderer/StencilStateManager.h"

namespace {

using engine::StencilStateManager;
using StateBlock = engine::RenderState::StateBlock;
namespace RenderDefaultState = engine::RenderDefaultState;
using renderertest::Pixel;
using renderertest::readPixel;
using renderertest::RendererGLTest;

const Pixel kBackground{0, 0, 0, 255};
const Pixel kChild{0, 255, 0, 255};

struct StencilState {
    GLboolean enabled;
    GLint func, ref, valueMask, writeMask, fail, depthFail, depthPass;
    GLboolean depthWrite;

    static StencilState read()
    {
        StencilState s{};
        s.enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_FUNC, &s.func);
        glGetIntegerv(GL_STENCIL_REF, &s.ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.valueMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &s.writeMask);
        glGetIntegerv(GL_STENCIL_FAIL, &s.fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.depthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.depthPass);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrite);
        return s;
    }
    bool operator==(const StencilState& o) const
    {
        return enabled == o.enabled && func == o.func && ref == o.ref &&
               (valueMask & 0xFF) == (o.valueMask & 0xFF) && (writeMask & 0xFF) == (o.writeMask & 0xFF) &&
               fail == o.fail && depthFail == o.depthFail && depthPass == o.depthPass &&
               depthWrite == o.depthWrite;
    }
};

class StencilTest : public RendererGLTest {
protected:
    // A rectangle in window pixels, in the position-uColor program: used for stencils (which
    // write no colour) and for the children.
    static void drawRect(float x, float y, float w, float h, float r, float g, float b)
    {
        engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(
            engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins(engine::Mat4());
        const GLfloat colour[4] = {r, g, b, 1.0f};
        program->setUniformLocationWith4fv(program->getUniformLocation("u_color"), colour, 1);
        const GLfloat corners[] = {x, y, x + w, y, x, y + h, x + w, y + h};
        engine::GL::blendFunc(GL_ONE, GL_ZERO);
        engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    static void drawStencil(float x, float y, float w, float h) { drawRect(x, y, w, h, 1.0f, 0.0f, 0.0f); }
    static void drawChildren()
    {
        drawRect(0, 0, static_cast<float>(renderertest::kViewW), static_cast<float>(renderertest::kViewH),
                 0.0f, 1.0f, 0.0f);
    }
};

TEST_F(StencilTest, NestedLayersClipToTheirCommonAreaAndPutTheStateBack)
{
    EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
    const StencilState before = StencilState::read();
    StencilStateManager outer;
    StencilStateManager inner;
    ASSERT_GE(StencilStateManager::getStencilBits(), 2);

    // Outer stencil: the left half; inner stencil: the top half.
    outer.onBeforeVisit();
    EXPECT_EQ(StencilStateManager::getCurrentLayer(), 0);
    drawStencil(0, 0, 240, 320);
    outer.onAfterDrawStencil();
    inner.onBeforeVisit();
    EXPECT_EQ(StencilStateManager::getCurrentLayer(), 1);
    drawStencil(0, 160, 480, 160);
    inner.onAfterDrawStencil();
    drawChildren();
    inner.onAfterVisit();
    outer.onAfterVisit();

    EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
    EXPECT_TRUE(StencilState::read() == before);
    // Stencils write no colour; children only where both bits are set (the top-left quarter).
    EXPECT_EQ(readPixel(100, 250), kChild);
    EXPECT_EQ(readPixel(100, 50), kBackground);
    EXPECT_EQ(readPixel(400, 250), kBackground);
    EXPECT_EQ(readPixel(400, 50), kBackground);
    // Each layer's full-screen quad counts as one draw of four vertices; the test's own draws
    // do not count.
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);
    EXPECT_EQ(renderer()->getDrawnVertices(), 8);
}

TEST_F(StencilTest, ChildrenWriteDepthAsBeforeTheLayerAndTheDefaultBlockKnowsIt)
{
    // Depth writes on, as for opaque 3D, in GL and in the default block that shadows it.
    glDepthMask(GL_TRUE);
    RenderDefaultState::setDepthWrite(true);
    StencilStateManager layer;
    layer.onBeforeVisit();
    EXPECT_EQ(StencilState::read().depthWrite, GL_FALSE) << "the stencil writes no depth";
    drawStencil(0, 0, 240, 320);
    layer.onAfterDrawStencil();
    EXPECT_EQ(StencilState::read().depthWrite, GL_TRUE);
    // A child's block that leaves depth writes at their default (off) must reach GL: the shadow
    // has to know they were turned back on.
    StateBlock* block = StateBlock::create();
    block->bind();
    EXPECT_EQ(StencilState::read().depthWrite, GL_FALSE);
    layer.onAfterVisit();
    StateBlock::restore(0);
}

TEST_F(StencilTest, InvertedLayersDrawOutsideTheirStencil)
{
    StencilStateManager outer;
    StencilStateManager inverted;
    inverted.setInverted(true);
    EXPECT_TRUE(inverted.isInverted());
    EXPECT_FLOAT_EQ(inverted.getAlphaThreshold(), 1.0f);

    outer.onBeforeVisit();
    drawStencil(0, 0, 240, 320);
    outer.onAfterDrawStencil();
    inverted.onBeforeVisit();
    drawStencil(0, 160, 480, 160);
    inverted.onAfterDrawStencil();
    drawChildren();
    inverted.onAfterVisit();
    outer.onAfterVisit();

    EXPECT_EQ(readPixel(100, 50), kChild);
    EXPECT_EQ(readPixel(100, 250), kBackground);
    EXPECT_EQ(readPixel(400, 50), kBackground);
}

TEST_F(StencilTest, NestingPastTheStencilBitsLeavesInnerLayersUnclipped)
{
    StencilStateManager first;
    const int bits = StencilStateManager::getStencilBits();
    ASSERT_GT(bits, 0);
    test::LogCapture log;
    const StencilState before = StencilState::read();
    std::vector<std::unique_ptr<StencilStateManager>> layers;
    for (int i = 0; i < bits + 2; ++i)
        layers.push_back(std::make_unique<StencilStateManager>());

    // Every layer that has a bit clips to the left half; the ones past the bits would clip to
    // nothing if they could, and must neither clip nor show their stencil.
    for (int i = 0; i < bits + 2; ++i) {
        layers[i]->onBeforeVisit();
        if (i < bits)
            drawStencil(0, 0, 240, 320);
        else
            drawStencil(240, 0, 240, 320);
        layers[i]->onAfterDrawStencil();
    }
    drawChildren();
    for (int i = bits + 1; i >= 0; --i)
        layers[i]->onAfterVisit();

    EXPECT_EQ(StencilStateManager::getCurrentLayer(), -1);
    EXPECT_TRUE(StencilState::read() == before);
    EXPECT_EQ(readPixel(100, 100), kChild);
    EXPECT_EQ(readPixel(400, 100), kBackground);
    EXPECT_EQ(log.lineCount(), 1);
}

} // namespace
