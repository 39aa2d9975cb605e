// Quads queued through Renderer::addQuad: each is transformed by its call's matrix when queued,
// into vertices and commands of the renderer's own, so what the caller does with its quad
// afterwards does not show and the same quad queued twice shows at both places; they keep their
// order among the commands queued between them, and batch with the quad commands around them as a
// quad command does, frame after frame, whatever quads their commands held before.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <utility>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "renderer/CustomCommand.h"

namespace {

using engine::BlendFunc;
using engine::GLProgram;
using engine::Mat4;
using renderertest::QuadSprite;
using renderertest::readPixel;
using renderertest::RendererGLTest;
using namespace test::colours;

using RendererOwnQuadTest = RendererGLTest;

TEST_F(RendererOwnQuadTest, QuadsAreTakenAtTheCallAndDrawnAtTheirPlacesInTheBatch)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);

    // One 20 x 10 quad queued three times: moved, then scaled 2 x 3 and moved (a plain
    // translation would leave it 20 x 10), then moved again after the caller changed it.
    engine::VertexQuad quad = renderertest::makeQuad(0, 0, 20, 10);
    Mat4 scaled;
    Mat4::createScale(2.0f, 3.0f, 1.0f, &scaled);
    scaled.m[12] = 200.0f;
    scaled.m[13] = 100.0f;
    QuadSprite before{renderertest::makeQuad(10, 10, 20, 20), {}};
    QuadSprite between{renderertest::makeQuad(10, 200, 20, 20), {}};
    before.queue(renderer(), red, sprite);
    renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, quad, renderertest::translation(100.0f, 10.0f),
                        0);
    renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, quad, scaled, 0);
    between.queue(renderer(), red, sprite);
    renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, quad, renderertest::translation(300.0f, 10.0f),
                        0);
    // Changed after its last call: nothing drawn shows it.
    quad = renderertest::makeQuad(0, 0, 100, 100);

    EXPECT_EQ(renderAndCountBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 5 * 6);
    const std::pair<int, int> drawn[] = {{20, 20}, {110, 15}, {235, 125}, {20, 210}, {315, 15}};
    for (const auto& [x, y] : drawn)
        EXPECT_EQ(readPixel(x, y), kRed) << x << ", " << y;
    const std::pair<int, int> empty[] = {{125, 15}, {245, 125}, {235, 135}, {315, 25}, {50, 50}};
    for (const auto& [x, y] : empty)
        EXPECT_EQ(readPixel(x, y), kBlack) << x << ", " << y;

    // Quads of one material with a command queued between them keep their order: each is drawn
    // over what was queued before it (no blending).
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    const GLuint white = texture(255, 255, 255);
    const engine::Color4B redColour(255, 0, 0, 255);
    const engine::Color4B blueColour(0, 0, 255, 255);
    QuadSprite greenOver{renderertest::makeQuad(405, 200, 20, 20, engine::Color4B(0, 255, 0, 255)), {}};
    renderer()->addQuad(0.0f, white, sprite, BlendFunc::DISABLE,
                        renderertest::makeQuad(0, 0, 20, 20, redColour),
                        renderertest::translation(400.0f, 200.0f), 0);
    greenOver.queue(renderer(), white, sprite);
    renderer()->addQuad(0.0f, white, sprite, BlendFunc::DISABLE,
                        renderertest::makeQuad(0, 0, 20, 20, blueColour),
                        renderertest::translation(410.0f, 200.0f), 0);
    EXPECT_EQ(renderAndCountBatches(), 1);
    EXPECT_EQ(readPixel(402, 210), kRed);
    EXPECT_EQ(readPixel(407, 210), kGreen);
    EXPECT_EQ(readPixel(427, 210), kBlue);
    EXPECT_EQ(readPixel(412, 210), kBlue);

    // Another material splits the draw on either side of it.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    quad = renderertest::makeQuad(0, 0, 20, 20);
    renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, quad, renderertest::translation(10.0f, 10.0f),
                        0);
    renderer()->addQuad(0.0f, green, sprite, BlendFunc::DISABLE, quad,
                        renderertest::translation(40.0f, 10.0f), 0);
    renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, quad, renderertest::translation(70.0f, 10.0f),
                        0);
    EXPECT_EQ(renderAndCountBatches(), 3);
    EXPECT_EQ(readPixel(20, 20), kRed);
    EXPECT_EQ(readPixel(50, 20), kGreen);
    EXPECT_EQ(readPixel(80, 20), kRed);
}

TEST_F(RendererOwnQuadTest, CommandsServeNewOwnersFrameAfterFrame)
{
    engine::GLProgramState* tinted = programState(GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_TRUE(tinted && sprite);
    ASSERT_GT(tinted->getUniformCount(), 0);
    const GLuint red = texture(255, 0, 0);
    const engine::VertexQuad dot = renderertest::makeQuad(0, 0, 2, 2);

    // Frames of more quads than one of the renderer's blocks holds, in one draw, each where its
    // call put it; the first frame's first command then serves a state that is never merged, and
    // the next frame's a plain state again, which merges with the rest.
    constexpr int kQuads = 5000;
    const auto queueDots = [&](engine::GLProgramState* first) {
        for (int i = 0; i < kQuads; ++i)
            renderer()->addQuad(0.0f, red, i == 0 ? first : sprite, BlendFunc::DISABLE, dot,
                                renderertest::translation(static_cast<float>(i % 100) * 4.0f,
                                                          static_cast<float>(i / 100) * 4.0f),
                                0);
    };
    struct Frame {
        engine::GLProgramState* first;
        ssize_t batches;
    };
    const Frame frames[] = {{sprite, 1}, {tinted, 2}, {sprite, 1}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.batches);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        queueDots(frame.first);
        EXPECT_EQ(renderAndCountBatches(), frame.batches);
        EXPECT_EQ(renderer()->getDrawnVertices(), kQuads * 6);
        if (frame.first == sprite)
            EXPECT_EQ(readPixel(1, 1), kRed);
        // The last quad, past the first block: at (99 * 4, 49 * 4).
        EXPECT_EQ(readPixel(397, 197), kRed);
        EXPECT_EQ(readPixel(399, 199), kBlack);
    }

    // Queued while the renderer draws, a quad is refused, as a command is.
    engine::CustomCommand during;
    during.init(0.0f, Mat4(), 0);
    during.func = [&] {
        renderer()->addQuad(0.0f, red, sprite, BlendFunc::DISABLE, dot,
                            renderertest::translation(50.0f, 150.0f), 0);
    };
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    renderer()->addCommand(&during);
    EXPECT_EQ(renderAndCountBatches(), 0);
    EXPECT_EQ(renderAndCountBatches(), 0);
    EXPECT_EQ(readPixel(51, 151), kBlack);
}

TEST_F(RendererOwnQuadTest, AQuadDrawnAs3DAndA2DQuadNeverShareACommand)
{
    // 3D commands are drawn in a group of their own, before the 2D ones at order 0: a 2D quad
    // taken into a 3D quad's command would be drawn under the 2D quad queued before it.
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint white = texture(255, 255, 255);
    const engine::Color4B blue(0, 0, 255, 255);
    const engine::Color4B green(0, 255, 0, 255);
    const engine::Color4B red(255, 0, 0, 255);
    struct Case {
        const char* name;
        uint32_t firstFlags;
        uint32_t secondFlags;
    };
    const Case cases[] = {
        {"3D, then 2D", engine::RenderCommand::FLAGS_RENDER_AS_3D, 0},
        {"2D, then 3D", 0, engine::RenderCommand::FLAGS_RENDER_AS_3D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        const auto queue = [&](uint32_t flags, float x) {
            // The 2D one of the pair over the blue quad, the 3D one beside it.
            const bool is3D = flags != 0;
            renderer()->addQuad(0.0f, white, sprite, BlendFunc::DISABLE,
                                renderertest::makeQuad(0, 0, 20, 20, is3D ? red : green),
                                renderertest::translation(is3D ? 200.0f : x, 50.0f), flags);
        };
        renderer()->addQuad(0.0f, white, sprite, BlendFunc::DISABLE,
                            renderertest::makeQuad(0, 0, 20, 20, blue),
                            renderertest::translation(100.0f, 50.0f), 0);
        queue(c.firstFlags, 100.0f);
        queue(c.secondFlags, 100.0f);
        renderAndCountBatches();
        EXPECT_EQ(readPixel(110, 60), kGreen);
        EXPECT_EQ(readPixel(210, 60), kRed);
    }
}

} // namespace
