// Batching of triangles and quads: which commands share a draw call (material ids and the skip
// flag), the batch limits of 16-bit and 32-bit indices and the pixels both draw, the transform
// applied on the CPU, the shared quad indices, the blending the draws really get, and the paths
// with and without a vertex array object.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "RendererTestSupport.h"
#include "ScopedIndexWidth.h"
#include "TestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/TrianglesCommand.h"

namespace {

using engine::BlendFunc;
using engine::Color4B;
using engine::GLProgram;
using engine::Mat4;
using engine::QuadCommand;
using engine::Renderer;
using engine::TrianglesCommand;
using engine::VertexQuad;
using renderertest::Pixel;
using namespace test::colours;
using renderertest::QuadSprite;
using renderertest::readPixel;
using renderertest::RendererGLTest;

const BlendFunc kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

using RendererBatchTest = RendererGLTest;

TEST_F(RendererBatchTest, SameMaterialSharesOneDrawAndAnythingDifferentSplits)
{
    engine::GLProgramState* sprite = spriteState();
    engine::GLProgramState* otherSprite = spriteState();
    engine::GLProgramState* otherProgram = programState(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_TRUE(sprite && otherSprite && otherProgram);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);

    struct Second {
        const char* what;
        GLuint texture;
        engine::GLProgramState* state;
        BlendFunc blend;
        ssize_t batches;
        Pixel colour;
    };
    // The second quad's material against a first quad with the red texture, the sprite state
    // and no blending; a second state of the same program still merges, its uniforms being none.
    const Second cases[] = {
        {"same material", red, sprite, BlendFunc::DISABLE, 1, kRed},
        {"other state of the same program", red, otherSprite, BlendFunc::DISABLE, 1, kRed},
        {"other texture", green, sprite, BlendFunc::DISABLE, 2, kGreen},
        {"other blend", red, sprite, kPremultiplied, 2, kRed},
        {"other program", green, otherProgram, BlendFunc::DISABLE, 2, kGreen},
    };
    for (const Second& c : cases) {
        SCOPED_TRACE(c.what);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        QuadSprite first{renderertest::makeQuad(10, 10, 50, 50), {}};
        QuadSprite second{renderertest::makeQuad(100, 10, 50, 50), {}};
        first.queue(renderer(), red, sprite);
        second.queue(renderer(), c.texture, c.state, c.blend);
        EXPECT_EQ(first.command.getMaterialID() == second.command.getMaterialID(), c.batches == 1);

        EXPECT_EQ(renderAndCountBatches(), c.batches);
        EXPECT_EQ(renderer()->getDrawnVertices(), 12);
        EXPECT_EQ(readPixel(35, 35), kRed);
        EXPECT_EQ(readPixel(125, 35), c.colour);
        EXPECT_EQ(readPixel(80, 35), kBlack);
    }
}

TEST_F(RendererBatchTest, CommandsBetweenQuadsAndTheSkipFlagSplitTheBatch)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);

    QuadSprite a{renderertest::makeQuad(10, 10, 20, 20), {}};
    QuadSprite b{renderertest::makeQuad(40, 10, 20, 20), {}};
    ssize_t batchesAtCallback = -1;
    engine::CustomCommand between;
    between.init(0.0f);
    between.func = [&] { batchesAtCallback = renderer()->getDrawnBatches(); };
    a.queue(renderer(), red, sprite);
    renderer()->addCommand(&between);
    b.queue(renderer(), red, sprite);
    EXPECT_EQ(renderAndCountBatches(), 2);
    EXPECT_EQ(batchesAtCallback, 1);

    // A command that skips batching is drawn alone, and the one after it starts a new draw.
    QuadSprite c{renderertest::makeQuad(70, 10, 20, 20), {}};
    QuadSprite d{renderertest::makeQuad(100, 10, 20, 20), {}};
    a.queue(renderer(), red, sprite);
    b.command.init(0.0f, red, sprite, BlendFunc::DISABLE, &b.quad, 1, Mat4(), 0);
    b.command.setSkipBatching(true);
    renderer()->addCommand(&b.command);
    c.queue(renderer(), red, sprite);
    d.queue(renderer(), red, sprite);
    EXPECT_EQ(a.command.getMaterialID(), b.command.getMaterialID());
    EXPECT_EQ(renderAndCountBatches(), 3);
    for (int x : {20, 50, 80, 110})
        EXPECT_EQ(readPixel(x, 20), kRed) << x;
}

TEST_F(RendererBatchTest, ProgramStatesWithUniformValuesAreNeverMerged)
{
    engine::GLProgramState* tinted = programState(GLProgram::SHADER_NAME_POSITION_TEXTURE_U_COLOR);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_TRUE(tinted && sprite);
    ASSERT_GT(tinted->getUniformCount(), 0);
    const GLuint red = texture(255, 0, 0);

    QuadSprite a{renderertest::makeQuad(10, 10, 20, 20), {}};
    QuadSprite b{renderertest::makeQuad(40, 10, 20, 20), {}};
    a.queue(renderer(), red, tinted);
    b.queue(renderer(), red, tinted);
    EXPECT_EQ(a.command.getMaterialID(), 0u);
    EXPECT_TRUE(a.command.isSkipBatching());
    EXPECT_EQ(renderAndCountBatches(), 2);

    // Re-initialised with the same texture, blend and state, the command keeps its id and its
    // skip flag; a new material computes a new id but the skip flag stays set.
    a.command.init(0.0f, red, tinted, BlendFunc::DISABLE, &a.quad, 1, Mat4(), 0);
    EXPECT_EQ(a.command.getMaterialID(), 0u);
    EXPECT_TRUE(a.command.isSkipBatching());
    a.command.init(0.0f, red, sprite, BlendFunc::DISABLE, &a.quad, 1, Mat4(), 0);
    EXPECT_NE(a.command.getMaterialID(), 0u);
    EXPECT_TRUE(a.command.isSkipBatching());
    renderer()->render();
}

TEST_F(RendererBatchTest, IndexCountsAreRoundedDownToWholeTriangles)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    VertexQuad quad = renderertest::makeQuad(10, 10, 40, 40);
    unsigned short indices[7] = {0, 1, 2, 3, 2, 1, 0};

    // A command with no whole triangle or no vertices at all draws nothing and raises no GL error.
    struct Case {
        int given;
        int drawn;
        int vertices;
    };
    for (const Case c : {Case{7, 6, 4}, Case{2, 0, 4}, Case{3, 3, 4}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.given);
        TrianglesCommand command;
        TrianglesCommand::Triangles triangles;
        triangles.verts = &quad.tl;
        triangles.vertCount = c.vertices;
        triangles.indices = indices;
        triangles.indexCount = c.given;
        command.init(0.0f, red, sprite, BlendFunc::DISABLE, triangles, Mat4(), 0);
        EXPECT_EQ(command.getIndexCount(), c.drawn);
        renderer()->addCommand(&command);
        EXPECT_EQ(renderAndCountBatches(), c.drawn > 0 ? 1 : 0);
        EXPECT_EQ(renderer()->getDrawnVertices(), c.drawn);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(RendererBatchTest, QuadCommandsShareOneIndexArray)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    std::vector<VertexQuad> quads(10, renderertest::makeQuad(0, 0, 1, 1));
    QuadCommand ten;
    ten.init(0.0f, 0, sprite, BlendFunc::DISABLE, quads.data(), 10, Mat4(), 0);
    const int capacity = QuadCommand::getSharedIndexCapacity();
    ASSERT_GE(capacity, 60);
    EXPECT_EQ(ten.getIndexCount(), 60);
    EXPECT_EQ(ten.getVertexCount(), 40);
    const unsigned short* shared = ten.getIndices();
    for (int q = 0; q < capacity / 6; ++q) {
        const unsigned short expected[6] = {
            static_cast<unsigned short>(4 * q),     static_cast<unsigned short>(4 * q + 1),
            static_cast<unsigned short>(4 * q + 2), static_cast<unsigned short>(4 * q + 3),
            static_cast<unsigned short>(4 * q + 2), static_cast<unsigned short>(4 * q + 1),
        };
        for (int i = 0; i < 6; ++i)
            ASSERT_EQ(shared[q * 6 + i], expected[i]) << "quad " << q;
    }

    QuadCommand five;
    five.init(0.0f, 0, sprite, BlendFunc::DISABLE, quads.data(), 5, Mat4(), 0);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), capacity);
    EXPECT_EQ(five.getIndices(), shared);

    // The array holds every quad 16-bit indices reach, so a larger command queued after smaller
    // ones never moves it from under them.
    EXPECT_EQ(capacity, 16384 * 6);
    std::vector<VertexQuad> more(16385, quads[0]);
    QuadCommand larger;
    larger.init(0.0f, 0, sprite, BlendFunc::DISABLE, more.data(), 16384, Mat4(), 0);
    EXPECT_EQ(larger.getIndexCount(), 16384 * 6);
    EXPECT_EQ(larger.getIndices(), shared);
    EXPECT_EQ(five.getIndices(), shared);

    // Beyond what 16-bit indices can reach, a command holds nothing.
    QuadCommand tooMany;
    tooMany.init(0.0f, 0, sprite, BlendFunc::DISABLE, more.data(), 16385, Mat4(), 0);
    EXPECT_EQ(tooMany.getIndexCount(), 0);
    EXPECT_EQ(tooMany.getVertexCount(), 0);
    EXPECT_EQ(QuadCommand::getSharedIndexCapacity(), capacity);
}

// A triangle of its own indices (not quads) over (x, y) .. (x + 30, y + 30), in blue.
struct OwnTriangle {
    engine::PosColorTexVertex vertices[3];
    unsigned short indices[3] = {0, 1, 2};
    TrianglesCommand command;

    void queue(Renderer* renderer, GLuint textureID, engine::GLProgramState* state, float x, float y)
    {
        const Color4B blue(0, 0, 255, 255);
        vertices[0] = {engine::Vec3(x, y, 0.0f), blue, {0.0f, 0.0f}};
        vertices[1] = {engine::Vec3(x + 30.0f, y, 0.0f), blue, {1.0f, 0.0f}};
        vertices[2] = {engine::Vec3(x, y + 30.0f, 0.0f), blue, {0.0f, 1.0f}};
        TrianglesCommand::Triangles triangles;
        triangles.verts = vertices;
        triangles.vertCount = 3;
        triangles.indices = indices;
        triangles.indexCount = 3;
        command.init(0.0f, textureID, state, BlendFunc::DISABLE, triangles, Mat4(), 0);
        renderer->addCommand(&command);
    }
};

// A batch holds 65,536 vertices with 16-bit indices and WIDE_VBO_SIZE with 32-bit ones; the
// command that would pass that waits for the next draw.
class RendererIndexWidthTest : public RendererGLTest, public testing::WithParamInterface<bool> {};

TEST_P(RendererIndexWidthTest, BatchLimitsFollowTheIndexWidthAndLargeBatchesDrawEveryIndex)
{
    const bool wide = GetParam();
    const test::ScopedIndexWidth width(renderer(), wide);
    ASSERT_EQ(renderer()->usesWideIndices(), wide);
    EXPECT_EQ(renderer()->getBatchVertexCapacity(), wide ? Renderer::WIDE_VBO_SIZE : Renderer::VBO_SIZE);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint white = texture(255, 255, 255);

    // 12,000 quads (72,000 indices, past what a 16-bit count could hold) in one draw; only the
    // last one is blue and off by itself, so seeing it proves the end of the batch was drawn.
    {
        std::vector<QuadSprite> sprites(12000);
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i].quad = renderertest::makeQuad(10, 10, 20, 20, Color4B(255, 0, 0, 255));
        sprites.back().quad = renderertest::makeQuad(300, 200, 20, 20, Color4B(0, 0, 255, 255));
        for (QuadSprite& s : sprites)
            s.queue(renderer(), white, sprite);
        EXPECT_EQ(renderAndCountBatches(), 1);
        EXPECT_EQ(renderer()->getDrawnVertices(), 72000);
        EXPECT_EQ(readPixel(20, 20), kRed);
        EXPECT_EQ(readPixel(310, 210), kBlue);
    }

    // 16,500 one-quad commands (66,000 vertices), then a triangle of its own indices, which with
    // 32-bit indices lands past vertex 65,535 and is indexed from there.
    {
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        std::vector<QuadSprite> sprites(16500);
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i].quad = renderertest::makeQuad(10, 10, 20, 20, Color4B(255, 0, 0, 255));
        sprites.back().quad = renderertest::makeQuad(300, 200, 20, 20, Color4B(0, 255, 0, 255));
        for (QuadSprite& s : sprites)
            s.queue(renderer(), white, sprite);
        OwnTriangle triangle;
        triangle.queue(renderer(), white, sprite, 200.0f, 100.0f);
        EXPECT_EQ(renderAndCountBatches(), wide ? 1 : 2);
        EXPECT_EQ(renderer()->getDrawnVertices(), 16500 * 6 + 3);
        EXPECT_EQ(readPixel(20, 20), kRed);
        EXPECT_EQ(readPixel(310, 210), kGreen);
        EXPECT_EQ(readPixel(205, 105), kBlue);
        EXPECT_EQ(readPixel(225, 125), kBlack);
    }

    // Seventeen commands of the most quads one command holds (65,536 vertices each): sixteen
    // fill a 32-bit batch exactly and the last is drawn by itself, moved to where it shows.
    {
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        const int quadsEach = Renderer::VBO_SIZE / 4;
        std::vector<VertexQuad> quads(static_cast<size_t>(quadsEach),
                                      renderertest::makeQuad(10, 10, 2, 2, Color4B(255, 0, 0, 255)));
        std::vector<QuadCommand> commands(17);
        for (size_t i = 0; i < commands.size(); ++i) {
            const Mat4 mv = i + 1 == commands.size() ? renderertest::translation(290.0f, 190.0f) : Mat4();
            commands[i].init(0.0f, white, sprite, BlendFunc::DISABLE, quads.data(), quadsEach, mv, 0);
            renderer()->addCommand(&commands[i]);
        }
        EXPECT_EQ(renderAndCountBatches(), wide ? 2 : 17);
        EXPECT_EQ(renderer()->getDrawnVertices(), 17 * quadsEach * 6);
        EXPECT_EQ(readPixel(11, 11), kRed);
        EXPECT_EQ(readPixel(301, 201), kRed);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Widths, RendererIndexWidthTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ThirtyTwoBit" : "SixteenBit";
                         });

TEST_F(RendererBatchTest, SixteenAndThirtyTwoBitIndicesDrawTheSamePixels)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint white = texture(255, 255, 255);
    const GLuint halfGreen = texture(0, 128, 0, 128);
    // 20,000 quads in rows of colours and places, a few of another texture and blended,
    // with rotated ones and triangles of their own indices among them: batches split on both
    // widths, at other places.
    const auto frame = [&](bool wide) {
        const test::ScopedIndexWidth width(renderer(), wide);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        std::vector<QuadSprite> sprites(20000);
        std::vector<OwnTriangle> triangles(3);
        Mat4 turn = renderertest::translation(240.0f, 160.0f);
        Mat4 rotation;
        Mat4::createRotation(engine::Vec3(0.0f, 0.0f, 1.0f), 0.3f, &rotation);
        turn.multiply(rotation);
        for (size_t i = 0; i < sprites.size(); ++i) {
            const auto n = static_cast<int>(i);
            sprites[i].quad =
                renderertest::makeQuad(static_cast<float>(n * 7 % 460), static_cast<float>(n * 13 % 300),
                                       static_cast<float>(3 + n % 17), static_cast<float>(2 + n % 11),
                                       Color4B(static_cast<uint8_t>(n * 37), static_cast<uint8_t>(n * 11),
                                               static_cast<uint8_t>(255 - n % 256), 255));
            const bool other = i % 701 == 3;
            sprites[i].queue(renderer(), other ? halfGreen : white, sprite,
                             other ? kPremultiplied : BlendFunc::DISABLE, i % 5 == 1 ? turn : Mat4());
            if (i % 7000 == 6999)
                triangles[i / 7000].queue(renderer(), white, sprite, static_cast<float>(i % 400), 50.0f);
        }
        const ssize_t draws = renderAndCountBatches();
        return std::make_pair(draws, test::readPixels(0, 0, renderertest::kViewW, renderertest::kViewH));
    };
    const auto narrow = frame(false);
    const auto wide = frame(true);
    EXPECT_LT(wide.first, narrow.first);
    ASSERT_EQ(narrow.second.size(), wide.second.size());
    size_t differing = 0;
    for (size_t i = 0; i < narrow.second.size(); ++i)
        differing += narrow.second[i] != wide.second[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
}

TEST_F(RendererBatchTest, CommandsTheStagingArraysCannotHoldAreRefused)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    std::vector<engine::PosColorTexVertex> vertices(Renderer::VBO_SIZE + 1);
    std::vector<unsigned short> indices(3, 0);
    const GLuint red = texture(255, 0, 0);
    // Too many vertices for the arrays, counts below zero, and counts without their array, one
    // at a time.
    const struct {
        const char* what;
        int vertices;
        int indices;
        bool vertexArray;
        bool indexArray;
    } cases[] = {
        {"too many vertices", Renderer::VBO_SIZE + 1, 3, true, true},
        {"negative vertex count", -1, 3, true, true},
        {"negative index count", 3, -3, true, true},
        {"vertices without an array", 3, 3, false, true},
        {"indices without an array", 3, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrianglesCommand refused;
        TrianglesCommand::Triangles triangles;
        triangles.verts = c.vertexArray ? vertices.data() : nullptr;
        triangles.vertCount = c.vertices;
        triangles.indices = c.indexArray ? indices.data() : nullptr;
        triangles.indexCount = c.indices;
        refused.init(0.0f, 0, sprite, BlendFunc::DISABLE, triangles, Mat4(), 0);

        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        QuadSprite after{renderertest::makeQuad(10, 10, 20, 20), {}};
        test::LogCapture log;
        renderer()->addCommand(&refused);
        after.queue(renderer(), red, sprite);
        EXPECT_EQ(renderAndCountBatches(), 1);
        EXPECT_EQ(renderer()->getDrawnVertices(), 6);
        EXPECT_EQ(readPixel(20, 20), kRed);
        EXPECT_LE(log.lineCount(), 1);
    }
}

TEST_F(RendererBatchTest, ModelViewTransformsAreAppliedOnTheCPU)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);

    // Translated, rotated and scaled quads: different matrices, one material, one draw.
    QuadSprite moved{renderertest::makeQuad(0, 0, 20, 20), {}};
    QuadSprite turned{renderertest::makeQuad(0, 0, 20, 20), {}};
    Mat4 rotation;
    Mat4::createRotation(engine::Vec3(0.0f, 0.0f, 1.0f), static_cast<float>(M_PI / 2.0), &rotation);
    Mat4 turn = renderertest::translation(300.0f, 100.0f);
    turn.multiply(rotation);
    turn.scale(2.0f, 2.0f, 1.0f);
    // Stretched on y alone, which only the full multiply scales; and lifted by more than the depth
    // range from a place below the view, which the translation's own z (0) keeps in depth.
    QuadSprite stretched{renderertest::makeQuad(0, 0, 20, 20), {}};
    QuadSprite lifted{renderertest::makeQuad(0, -1050, 20, 20), {}};
    Mat4 stretch = renderertest::translation(400.0f, 20.0f);
    stretch.scale(1.0f, 2.0f, 1.0f);
    moved.queue(renderer(), red, sprite, BlendFunc::DISABLE, renderertest::translation(100.0f, 50.0f));
    turned.queue(renderer(), red, sprite, BlendFunc::DISABLE, turn);
    stretched.queue(renderer(), red, sprite, BlendFunc::DISABLE, stretch);
    lifted.queue(renderer(), red, sprite, BlendFunc::DISABLE, renderertest::translation(400.0f, 1150.0f));
    EXPECT_EQ(renderAndCountBatches(), 1);
    EXPECT_EQ(readPixel(110, 60), kRed);
    EXPECT_EQ(readPixel(10, 10), kBlack);
    // Rotated by 90 degrees and doubled: the quad covers x 260..300, y 100..140.
    EXPECT_EQ(readPixel(280, 120), kRed);
    EXPECT_EQ(readPixel(320, 120), kBlack);
    // The stretched quad covers y 20..60, the lifted one y 100..120.
    EXPECT_EQ(readPixel(410, 50), kRed);
    EXPECT_EQ(readPixel(410, 70), kBlack);
    EXPECT_EQ(readPixel(410, 110), kRed);
    // The command's own vertices are left untransformed.
    EXPECT_FLOAT_EQ(moved.quad.br.vertices.x, 20.0f);

    // Global order decides what ends on top, whatever the queuing order; at order 0 the later
    // command wins.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    QuadSprite top{renderertest::makeQuad(10, 10, 40, 40), {}};
    QuadSprite bottom{renderertest::makeQuad(10, 10, 40, 40), {}};
    top.queue(renderer(), green, sprite, BlendFunc::DISABLE, Mat4(), 1.0f);
    bottom.queue(renderer(), red, sprite, BlendFunc::DISABLE, Mat4(), -1.0f);
    QuadSprite first{renderertest::makeQuad(100, 10, 40, 40), {}};
    QuadSprite second{renderertest::makeQuad(100, 10, 40, 40), {}};
    first.queue(renderer(), green, sprite);
    second.queue(renderer(), red, sprite);
    renderer()->render();
    EXPECT_EQ(readPixel(30, 30), kGreen);
    EXPECT_EQ(readPixel(120, 30), kRed);
}

TEST_F(RendererBatchTest, BlendFunctionsReachGLWhateverTheGroupEnabled)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    // Premultiplied half-transparent blue over a red background.
    const GLuint halfBlue = texture(0, 0, 128, 128);
    struct Case {
        const char* what;
        BlendFunc blend;
        Pixel expected;
    };
    const Case cases[] = {
        {"no blending", BlendFunc::DISABLE, {0, 0, 128, 128}},
        {"premultiplied alpha", kPremultiplied, {127, 0, 128, 255}},
        {"no blending again", BlendFunc::DISABLE, {0, 0, 128, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderertest::clearTo(1.0f, 0.0f, 0.0f, 1.0f);
        // What the previous frame's last draw left in the state cache.
        engine::GL::blendFunc(c.blend.src, c.blend.dst);
        QuadSprite quad{renderertest::makeQuad(10, 10, 40, 40), {}};
        quad.queue(renderer(), halfBlue, sprite, c.blend);
        renderer()->render();
        const Pixel pixel = readPixel(30, 30);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(pixel[i], c.expected[i], 1) << "channel " << i;
    }
}

class RendererVertexArrayTest : public RendererGLTest, public testing::WithParamInterface<bool> {};

TEST_P(RendererVertexArrayTest, QuadsDrawWithAndWithoutVertexArrayObjects)
{
    const bool withVAO = GetParam();
    ASSERT_TRUE(engine::GL::vertexArrayObjectsAvailable()) << "llvmpipe offers GL_OES_vertex_array_object";
    engine::GL::setVertexArrayObjectsDisabled(!withVAO);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    const GLuint red = texture(255, 0, 0);
    const GLuint green = texture(0, 255, 0);

    {
        Renderer own;
        own.initGLView();
        EXPECT_EQ(own.usesVertexArrayObject(), withVAO);
        QuadSprite a{renderertest::makeQuad(10, 10, 30, 30), {}};
        QuadSprite b{renderertest::makeQuad(50, 10, 30, 30), {}};
        QuadSprite c{renderertest::makeQuad(90, 10, 30, 30), {}};
        a.queue(&own, red, sprite);
        b.queue(&own, red, sprite);
        c.queue(&own, green, sprite);
        // Two frames: the second reuses the buffers the first re-specified.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
            own.render();
            EXPECT_EQ(own.getDrawnBatches(), 2 * (frame + 1));
            EXPECT_EQ(readPixel(25, 25), kRed);
            EXPECT_EQ(readPixel(65, 25), kRed);
            EXPECT_EQ(readPixel(105, 25), kGreen);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            a.queue(&own, red, sprite);
            b.queue(&own, red, sprite);
            c.queue(&own, green, sprite);
        }
        own.render();
    }
    EXPECT_TRUE(renderer()->usesVertexArrayObject());
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererVertexArrayTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

} // namespace
