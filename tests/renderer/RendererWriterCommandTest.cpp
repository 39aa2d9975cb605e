// Quad commands whose owner writes the quads into the batch: they merge with the quad commands
// around them as any quad command does, and each is asked for its own quads, with its own model
// view, at its own place in the batch.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "RendererTestSupport.h"
#include "TestSupport.h"
#include "renderer/QuadWriterCommand.h"

namespace {

using engine::BlendFunc;
using engine::Mat4;
using engine::QuadWriterCommand;
using engine::VertexQuad;
using renderertest::QuadSprite;
using renderertest::readPixel;
using renderertest::RendererGLTest;
using namespace test::colours;

// What a writer's owner holds: quads in its own space, and the calls it took.
struct Owner {
    std::vector<VertexQuad> quads;
    int writes = 0;
    ssize_t lastCount = -1;
};

// Writes the owner's quads moved by the model view's translation, counting the calls.
void writeOwnerQuads(const void* source, ssize_t quadCount, const Mat4& modelView, VertexQuad* out)
{
    auto& owner = *static_cast<Owner*>(const_cast<void*>(source));
    ++owner.writes;
    owner.lastCount = quadCount;
    renderertest::writeTranslatedQuads(owner.quads.data(), quadCount, modelView, out);
}

using RendererWriterCommandTest = RendererGLTest;

TEST_F(RendererWriterCommandTest, WrittenQuadsJoinTheBatchBetweenQuadCommandsAtTheirPlaces)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);

    // Two writers of two quads and of one, between and after sprites, each moved by its own
    // matrix; the second writer is handed one quad fewer than its owner holds.
    Owner first;
    first.quads = {renderertest::makeQuad(0, 0, 20, 20), renderertest::makeQuad(30, 0, 20, 20)};
    Owner second;
    second.quads = {renderertest::makeQuad(0, 0, 20, 20), renderertest::makeQuad(0, 60, 20, 20)};
    QuadSprite before{renderertest::makeQuad(10, 10, 20, 20), {}};
    QuadSprite between{renderertest::makeQuad(10, 200, 20, 20), {}};
    QuadWriterCommand firstCommand;
    QuadWriterCommand secondCommand;
    before.queue(renderer(), red, sprite);
    firstCommand.init(0.0f, red, sprite, BlendFunc::DISABLE, writeOwnerQuads, &first, 2,
                      renderertest::translation(100.0f, 10.0f), 0);
    renderer()->addCommand(&firstCommand);
    between.queue(renderer(), red, sprite);
    secondCommand.init(0.0f, red, sprite, BlendFunc::DISABLE, writeOwnerQuads, &second, 1,
                       renderertest::translation(300.0f, 100.0f), 0);
    renderer()->addCommand(&secondCommand);
    EXPECT_EQ(firstCommand.getMaterialID(), before.command.getMaterialID());

    EXPECT_EQ(renderAndCountBatches(), 1);
    EXPECT_EQ(renderer()->getDrawnVertices(), 5 * 6);
    EXPECT_EQ(first.writes, 1);
    EXPECT_EQ(first.lastCount, 2);
    EXPECT_EQ(second.lastCount, 1);
    const std::pair<int, int> drawn[] = {{20, 20}, {110, 20}, {140, 20}, {20, 210}, {310, 110}};
    for (const auto& [x, y] : drawn)
        EXPECT_EQ(readPixel(x, y), kRed) << x << ", " << y;
    // The owner's own quads stay where they were; the quad not handed over is not drawn.
    EXPECT_EQ(readPixel(10, 5), kBlack);
    EXPECT_EQ(readPixel(310, 170), kBlack);
    EXPECT_FLOAT_EQ(first.quads[1].br.vertices.x, 50.0f);

    // Another material splits the draw after the writer, and a writer of nothing, or of no
    // source, writes nothing and draws nothing.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    QuadSprite greenQuad{renderertest::makeQuad(200, 10, 20, 20), {}};
    QuadWriterCommand empty;
    QuadWriterCommand sourceless;
    first.writes = 0;
    firstCommand.init(0.0f, red, sprite, BlendFunc::DISABLE, writeOwnerQuads, &first, 2, Mat4(), 0);
    renderer()->addCommand(&firstCommand);
    greenQuad.queue(renderer(), green, sprite);
    empty.init(0.0f, green, sprite, BlendFunc::DISABLE, writeOwnerQuads, &second, 0, Mat4(), 0);
    renderer()->addCommand(&empty);
    sourceless.init(0.0f, green, sprite, BlendFunc::DISABLE, writeOwnerQuads, nullptr, 2, Mat4(), 0);
    renderer()->addCommand(&sourceless);
    EXPECT_EQ(renderAndCountBatches(), 2);
    EXPECT_EQ(renderer()->getDrawnVertices(), 3 * 6);
    EXPECT_EQ(first.writes, 1);
    EXPECT_EQ(readPixel(10, 10), kRed);
    EXPECT_EQ(readPixel(40, 10), kRed);
    EXPECT_EQ(readPixel(210, 20), kGreen);
}

} // namespace
