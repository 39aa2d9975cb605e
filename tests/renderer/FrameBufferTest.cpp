// Frame buffers: the default one the director keeps, clearing colour, depth and stencil with a
// frame buffer's own values whatever the write masks are, drawing into render targets and
// reading the result back, and the renderbuffers the targets hold.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "RendererTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/FrameBuffer.h"
#include "renderer/GLObjectCensus.h"

namespace {

using engine::experimental::FrameBuffer;
using engine::experimental::RenderTargetDepthStencil;
using engine::experimental::RenderTargetRenderBuffer;
using renderertest::Pixel;
using renderertest::QuadSprite;
using renderertest::readPixel;
using renderertest::RendererGLTest;

GLint boundFrameBuffer()
{
    // Starts at -1, a value no frame buffer name casts to, so a query that wrote nothing cannot
    // pass for a real binding.
    GLint binding = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return binding;
}

// Draws a full-view quad of `colour` at window depth 0.5 with whatever depth and stencil tests
// are set, through the position-uColor program.
void drawProbe(float r, float g, float b)
{
    engine::GLProgram* program =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_U_COLOR);
    // A failed ASSERT returns from this helper alone, which is why it returns void. The calling
    // test carries on and its next pixel check fails because nothing was drawn.
    ASSERT_NE(program, nullptr);
    engine::Director* director = engine::Director::getInstance();
    director->pushMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    // With projection and model-view both identity, the corners below are clip coordinates
    // already. They have two components, so z is 0 and the default depth range puts them at (0 +
    // 1) / 2 = 0.5.
    director->loadIdentityMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    program->use();
    program->setUniformsForBuiltins(engine::Mat4());
    const GLfloat colour[4] = {r, g, b, 1.0f};
    program->setUniformLocationWith4fv(program->getUniformLocation("u_color"), colour, 1);
    static const GLfloat corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    // One and zero make the source replace what is there, so a pixel read back is exactly the
    // probe's colour or exactly what was there before.
    engine::GL::blendFunc(GL_ONE, GL_ZERO);
    engine::GL::enableVertexAttribs(engine::VERTEX_ATTRIB_FLAG_POSITION);
    // With no buffer bound, the pointer given next is taken as an address in client memory. With
    // one bound it would be read as an offset into that buffer. The array is read at the draw
    // call, so it has to live until then.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    director->popMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
}

using FrameBufferTest = RendererGLTest;

TEST_F(FrameBufferTest, TheDefaultFrameBufferIsMadeOnceAndAttachesNothing)
{
    FrameBuffer* first = FrameBuffer::getOrCreateDefaultFBO(test::glView());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(test::glView()), first);
    // Once the default frame buffer exists, the call hands it back without needing a view, so null
    // is accepted here. That holds only after the first call with a real view.
    EXPECT_EQ(FrameBuffer::getOrCreateDefaultFBO(nullptr), first);
    EXPECT_TRUE(first->isDefaultFBO());
    EXPECT_EQ(static_cast<GLint>(first->getFBO()), boundFrameBuffer());

    RenderTargetRenderBuffer* target = RenderTargetRenderBuffer::create(8, 8);
    ASSERT_NE(target, nullptr);
    // Attaching to the default frame buffer must change nothing: the target stays null and the
    // frame buffer is still complete when bound.
    first->attachRenderTarget(target);
    EXPECT_EQ(first->getRenderTarget(), nullptr);
    first->applyFBO();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(FrameBufferTest, ClearingSetsColourDepthAndStencilWhateverTheMasks)
{
    FrameBuffer* fbo = FrameBuffer::getOrCreateDefaultFBO(test::glView());
    ASSERT_NE(fbo, nullptr);
    // The default frame buffer outlives this test, so its clear colour is kept here and put back
    // at the end. Depth and stencil go back to the plain values 1 and 0.
    const engine::Color4F colourBefore = fbo->getClearColor();
    fbo->setClearColor(engine::Color4F(0.0f, 0.0f, 1.0f, 1.0f));
    fbo->setClearDepth(0.25f);
    fbo->setClearStencil(5);
    // As the renderer leaves them after its own clear, and as a clipping node may.
    glDepthMask(GL_FALSE);
    glStencilMask(0);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); // blue written, each mask its own
    fbo->clearFBO();

    // Each variable a query fills starts with something other than the expected answer, so a query
    // that failed would show. Here all four start false while red and blue should come back true.
    GLboolean colorMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
    // Opened again only after the masks were queried. The probes below write green and alpha,
    // which the test's own mask would hold back.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EXPECT_EQ(readPixel(10, 10), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<GLboolean>(colorMask, colorMask + 4),
              (std::vector<GLboolean>{GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE}));
    GLboolean depthMask = GL_TRUE;
    GLint stencilMask = -1;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    EXPECT_EQ(stencilMask, 0);
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(fbo->getFBO()));

    // Depth 0.25 was stored: a probe at depth 0.5 fails GL_LESS and passes GL_GREATER.
    glEnable(GL_DEPTH_TEST);
    // The depth write mask is still off, so neither probe replaces the stored 0.25 and both
    // comparisons are made against the same value.
    glDepthFunc(GL_LESS);
    drawProbe(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(readPixel(10, 10), (Pixel{0, 0, 255, 255}));
    glDepthFunc(GL_GREATER);
    drawProbe(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(readPixel(10, 10), (Pixel{255, 0, 0, 255}));
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);

    // Stencil 5 was stored everywhere.
    glEnable(GL_STENCIL_TEST);
    // The stencil write mask is still 0, so the probes leave the 5 alone. Reference 4 does not
    // equal 5 and the pixel stays red; reference 5 does, and it turns green.
    glStencilFunc(GL_EQUAL, 4, 0xFF);
    drawProbe(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(readPixel(10, 10), (Pixel{255, 0, 0, 255}));
    glStencilFunc(GL_EQUAL, 5, 0xFF);
    drawProbe(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(readPixel(10, 10), (Pixel{0, 255, 0, 255}));
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(0xFF);

    fbo->setClearColor(colourBefore);
    fbo->setClearDepth(1.0f);
    fbo->setClearStencil(0);
}

TEST_F(FrameBufferTest, QuadsDrawIntoARenderTargetAndReadBack)
{
    FrameBuffer* fbo = FrameBuffer::create(1, 64, 32);
    RenderTargetRenderBuffer* colour = RenderTargetRenderBuffer::create(64, 32);
    RenderTargetDepthStencil* depthStencil = RenderTargetDepthStencil::create(64, 32);
    ASSERT_TRUE(fbo && colour && depthStencil);
    EXPECT_EQ(fbo->getFID(), 1);
    EXPECT_EQ(fbo->getWidth(), 64u);
    EXPECT_EQ(fbo->getHeight(), 32u);
    fbo->attachRenderTarget(colour);
    fbo->attachDepthStencilTarget(depthStencil);
    fbo->setClearColor(engine::Color4F(0.0f, 1.0f, 0.0f, 1.0f));

    // Every live frame buffer is cleared with its own colour, and the default one is bound after.
    FrameBuffer::clearAllFBOs();
    FrameBuffer* defaultFBO = FrameBuffer::getOrCreateDefaultFBO(test::glView());
    ASSERT_NE(defaultFBO, nullptr);
    EXPECT_EQ(boundFrameBuffer(), static_cast<GLint>(defaultFBO->getFBO()));
    fbo->applyFBO();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(readPixel(5, 5), (Pixel{0, 255, 0, 255}));

    // The renderer draws into whatever is bound; the view keeps its own pixels.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    // The view is painted white and the target black before the quad is drawn, so a red quad
    // landing in the wrong one shows in either reading.
    FrameBuffer::applyDefaultFBO();
    renderertest::clearTo(1.0f, 1.0f, 1.0f, 1.0f);
    fbo->applyFBO();
    engine::Mat4 ortho;
    // The projection spans 64 by 32 units and the viewport as many pixels, so one unit is one
    // pixel. The quad covers x from 0 to 32: x = 10 is inside it and x = 50 is not.
    engine::Mat4::createOrthographicOffCenter(0.0f, 64.0f, 0.0f, 32.0f, -1.0f, 1.0f, &ortho);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
    glViewport(0, 0, 64, 32);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    QuadSprite quad{renderertest::makeQuad(0, 0, 32, 32), {}};
    quad.queue(renderer(), texture(255, 0, 0), sprite);
    renderer()->render();
    EXPECT_EQ(readPixel(10, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(50, 10), (Pixel{0, 0, 0, 255}));

    FrameBuffer::applyDefaultFBO();
    glViewport(0, 0, renderertest::kViewW, renderertest::kViewH);
    EXPECT_EQ(readPixel(10, 10), (Pixel{255, 255, 255, 255}));
}

TEST_F(FrameBufferTest, EachRenderBufferTargetHoldsOneRenderbufferUntilItGoes)
{
    // The pool is emptied before counting, so objects left in it by earlier code cannot go between
    // the two counts. The second clear then lets go of the two targets made here, which the pool
    // alone holds.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    const engine::GLObjectCounts before = engine::liveGLObjects();
    RenderTargetRenderBuffer* colour = RenderTargetRenderBuffer::create(16, 8);
    RenderTargetDepthStencil* depthStencil = RenderTargetDepthStencil::create(16, 8);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(depthStencil, nullptr);
    engine::GLObjectCounts expected = before;
    // One renderbuffer for each target, the combined depth and stencil one included. The whole set
    // of counts is compared, so a stray texture or frame buffer would fail too.
    expected.renderbuffers += 2;
    EXPECT_EQ(engine::liveGLObjects(), expected);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::liveGLObjects(), before);
}

TEST_F(FrameBufferTest, RenderTargetsRefuseSizesGLCannotHold)
{
    EXPECT_EQ(RenderTargetRenderBuffer::create(0, 16), nullptr);
    EXPECT_EQ(RenderTargetDepthStencil::create(16, 0), nullptr);
    // 1 << 20 is 1048576 pixels wide, beyond what GL can store, whereas the two cases above have a
    // side of zero. Each refusal gives null and no half-made object.
    EXPECT_EQ(RenderTargetRenderBuffer::create(1u << 20, 4), nullptr);
    EXPECT_EQ(FrameBuffer::create(2, 0, 0), nullptr);
}

} // namespace
