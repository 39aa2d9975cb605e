// The commands that draw on their own rather than through the triangle batch: primitives (vertex
// data with optional indices), texture atlases and meshes (with the setup shared by consecutive
// meshes of one material, with and without vertex array objects), and where they stand among
// batched quads; and a render target's texture drawn like any other.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "RendererTestSupport.h"
#include "renderer/BatchCommand.h"
#include "renderer/FrameBuffer.h"
#include "renderer/MeshCommand.h"
#include "renderer/PrimitiveCommand.h"
#include "renderer/RenderState.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/VertexIndexBuffer.h"
#include "renderer/VertexIndexData.h"

namespace {

using engine::BlendFunc;
using engine::GLProgram;
using engine::Mat4;
using renderertest::Pixel;
using renderertest::QuadSprite;
using renderertest::readPixel;
using renderertest::RendererGLTest;

using RendererCommandsTest = RendererGLTest;

// The commands are queued by address and drawn only inside renderAndCountBatches, so the sprites
// and the primitive command must stay alive until that call returns.
TEST_F(RendererCommandsTest, PrimitivesDrawBetweenBatchesAndCountThemselves)
{
    engine::GLProgramState* sprite = spriteState();
    engine::GLProgramState* coloured = programState(GLProgram::SHADER_NAME_POSITION_COLOR);
    ASSERT_TRUE(sprite && coloured);
    const GLuint red = texture(255, 0, 0);

    // A 40 x 40 yellow square at the origin of its own space, moved by its model-view matrix.
    const float corners[] = {0, 0, 40, 0, 0, 40, 40, 40};
    // Four vertices of four bytes each, the same yellow at every corner, so interpolation cannot
    // change the colour that is read back.
    const GLubyte yellow[16] = {255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255};
    // Each vertex of this stream takes 8 bytes (two floats) and there are 4 of them; the colours
    // go in a separate stream of 4 bytes a vertex.
    engine::VertexBuffer* positions = engine::VertexBuffer::create(8, 4);
    engine::VertexBuffer* colours = engine::VertexBuffer::create(4, 4);
    ASSERT_TRUE(positions && colours);
    positions->updateVertices(corners, 4, 0);
    colours->updateVertices(yellow, 4, 0);
    engine::VertexData* data = engine::VertexData::create();
    data->setStream(positions,
                    engine::VertexStreamAttribute(0, GLProgram::VERTEX_ATTRIB_POSITION, GL_FLOAT, 2));
    // The last argument asks for normalised values: the byte 255 reaches the shader as 1.0 rather
    // than 255.0.
    data->setStream(
        colours, engine::VertexStreamAttribute(0, GLProgram::VERTEX_ATTRIB_COLOR, GL_UNSIGNED_BYTE, 4, true));
    engine::Primitive* strip = engine::Primitive::create(data, nullptr, GL_TRIANGLE_STRIP);
    ASSERT_NE(strip, nullptr);
    // With no index buffer the count is of vertices: 4 in a strip make the square's two triangles.
    strip->setCount(4);

    QuadSprite before{renderertest::makeQuad(10, 10, 40, 40), {}};
    QuadSprite after{renderertest::makeQuad(200, 10, 40, 40), {}};
    engine::PrimitiveCommand primitive;
    before.queue(renderer(), red, sprite);
    primitive.init(0.0f, 0, coloured, BlendFunc::DISABLE, strip, renderertest::translation(100.0f, 10.0f), 0);
    renderer()->addCommand(&primitive);
    after.queue(renderer(), red, sprite);

    // The two quads share a material but the primitive between them splits the batch.
    EXPECT_EQ(renderAndCountBatches(), 3);
    // A quad counts as 6 vertices (two triangles), while the strip counts the 4 it submits, which
    // makes 16.
    EXPECT_EQ(renderer()->getDrawnVertices(), 6 + 4 + 6);
    EXPECT_EQ(readPixel(30, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(120, 30), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(readPixel(220, 30), (Pixel{255, 0, 0, 255}));
    // The square covers x 100 to 140 and the last quad starts at 200, so 160 falls in the gap and
    // keeps the clear colour.
    EXPECT_EQ(readPixel(160, 30), (Pixel{0, 0, 0, 255}));
}

// A 1x1 texture object of one colour; the caller releases it.
engine::Texture2D* makeSolidTexture2D(uint8_t r, uint8_t g, uint8_t b)
{
    auto* texture = new engine::Texture2D();
    const uint8_t rgba[4] = {r, g, b, 255};
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one. The length of 4 is one RGBA8888 pixel.
    EXPECT_TRUE(texture->initWithData(rgba, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1,
                                      engine::Size(1.0f, 1.0f)));
    return texture;
}

TEST_F(RendererCommandsTest, AtlasBatchesDrawTheirQuadsInOneCall)
{
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);
    engine::GLProgram* atlasProgram =
        engine::GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(atlasProgram, nullptr);
    engine::Texture2D* blue = makeSolidTexture2D(0, 0, 255);
    auto* atlas = new engine::TextureAtlas();
    // Room for 4 quads, of which only 2 are filled: the vertex count checked below must follow the
    // quads inserted, not the capacity.
    ASSERT_TRUE(atlas->initWithTexture(blue, 4));
    engine::VertexQuad quads[2] = {renderertest::makeQuad(0, 0, 20, 20),
                                   renderertest::makeQuad(40, 0, 20, 20)};
    atlas->insertQuad(&quads[0], 0);
    atlas->insertQuad(&quads[1], 1);

    const GLuint red = texture(255, 0, 0);
    QuadSprite before{renderertest::makeQuad(10, 100, 20, 20), {}};
    QuadSprite after{renderertest::makeQuad(60, 100, 20, 20), {}};
    engine::BatchCommand batch;
    before.queue(renderer(), red, sprite);
    // The atlas's quads are in its own space; its model-view matrix places them.
    batch.init(0.0f, atlasProgram, BlendFunc::DISABLE, atlas, renderertest::translation(100.0f, 10.0f), 0);
    // The command is given the atlas alone and takes its texture name from it.
    EXPECT_EQ(batch.getTextureID(), blue->getName());
    renderer()->addCommand(&batch);
    after.queue(renderer(), red, sprite);

    EXPECT_EQ(renderAndCountBatches(), 3);
    // The atlas adds 2 quads x 6 = 12 vertices but a single batch, between the two red quads that
    // it keeps apart.
    EXPECT_EQ(renderer()->getDrawnVertices(), 6 + 12 + 6);
    EXPECT_EQ(readPixel(110, 20), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(readPixel(150, 20), (Pixel{0, 0, 255, 255}));
    // Moved by 100, the atlas quads cover x 100 to 120 and 140 to 160, so 130 lies between them
    // and shows that they were not joined or stretched.
    EXPECT_EQ(readPixel(130, 20), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(20, 110), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(70, 110), (Pixel{255, 0, 0, 255}));

    // Released only after the draw, since the batch command works from this atlas when it is
    // rendered.
    atlas->release();
    blue->release();
}

// A mesh: a square of interleaved positions (2 floats) and colours (4 bytes) in its own buffers.
struct TestMesh {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;

    TestMesh(float x, float y, float size, engine::Color4B colour)
    {
        // 8 bytes of position followed by 4 of colour make a 12-byte vertex. The stride and
        // offsets in state() repeat these numbers, so a change here needs one there.
        struct Vertex {
            float x, y;
            engine::Color4B colour;
        };
        const Vertex vertices[4] = {
            {x, y, colour}, {x + size, y, colour}, {x, y + size, colour}, {x + size, y + size, colour}};
        // Counter-clockwise on screen: the 3D groups cull back faces.
        const GLushort indices[6] = {0, 1, 2, 2, 1, 3};
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // The element array binding belongs to the bound vertex array object. Without this,
        // binding the index buffer here, and unbinding it below, would change whichever vertex
        // array was left bound.
        engine::GL::bindVAO(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    ~TestMesh()
    {
        glDeleteBuffers(1, &vertexBuffer);
        glDeleteBuffers(1, &indexBuffer);
    }

    // A private state of the position-colour program reading this layout from the bound buffer.
    static engine::GLProgramState* state()
    {
        // May be null when the program is not available; the null is passed on and the caller
        // asserts on it.
        engine::GLProgramState* state =
            RendererGLTest::programStateFor(GLProgram::SHADER_NAME_POSITION_COLOR);
        if (state) {
            // With a buffer bound, the pointer argument is a byte offset into it: null is the
            // start of the vertex, and the colour below begins at 8, after two floats.
            state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 2, GL_FLOAT, GL_FALSE, 12,
                                          nullptr);
            state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 12,
                                          reinterpret_cast<GLvoid*>(8));
        }
        return state;
    }
};

class RendererMeshTest : public RendererGLTest, public testing::WithParamInterface<bool> {};

TEST_P(RendererMeshTest, ConsecutiveMeshesOfOneMaterialShareOneSetup)
{
    const bool withVAO = GetParam();
    // Set in both instances, so neither depends on what the other left behind in this global
    // switch.
    engine::GL::setVertexArrayObjectsDisabled(!withVAO);
    engine::GLProgramState* state = TestMesh::state();
    ASSERT_NE(state, nullptr);
    engine::RenderState::StateBlock* block = engine::RenderState::StateBlock::create();
    TestMesh mesh(0, 0, 40, engine::Color4B(255, 255, 0, 255));

    struct Case {
        const char* what;
        bool sameMaterial;
    };
    for (const Case c : {Case{"same material", true}, Case{"different materials", false}}) {
        SCOPED_TRACE(c.what);
        renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
        // Made anew for each case: the checks at the end of the loop need commands that start
        // without a vertex array from the case before.
        engine::MeshCommand first;
        engine::MeshCommand second;
        first.init(0.0f, 0, state, block, mesh.vertexBuffer, mesh.indexBuffer, GL_TRIANGLES,
                   GL_UNSIGNED_SHORT, 6, renderertest::translation(10.0f, 10.0f), 0);
        second.init(0.0f, 0, state, block, mesh.vertexBuffer, mesh.indexBuffer, GL_TRIANGLES,
                    GL_UNSIGNED_SHORT, 6, renderertest::translation(100.0f, 10.0f), 0);
        // True although the flags passed to init are 0: a mesh command is 3D by itself.
        EXPECT_TRUE(first.is3D());
        first.genMaterialID(0, state, mesh.vertexBuffer, mesh.indexBuffer, BlendFunc::DISABLE);
        // Only the first argument varies between the cases, 0 or 7, so it alone decides whether
        // the two ids match.
        second.genMaterialID(c.sameMaterial ? 0 : 7, state, mesh.vertexBuffer, mesh.indexBuffer,
                             BlendFunc::DISABLE);
        EXPECT_EQ(first.getMaterialID() == second.getMaterialID(), c.sameMaterial);
        renderer()->addCommand(&first);
        renderer()->addCommand(&second);

        // Two in both cases: meshes of one material share the setup but still make one draw call
        // each.
        EXPECT_EQ(renderAndCountBatches(), 2);
        EXPECT_EQ(renderer()->getDrawnVertices(), 12);
        EXPECT_EQ(readPixel(30, 30), (Pixel{255, 255, 0, 255}));
        EXPECT_EQ(readPixel(120, 30), (Pixel{255, 255, 0, 255}));
        EXPECT_EQ(readPixel(75, 30), (Pixel{0, 0, 0, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Only a mesh that sets up its own draw builds a vertex array.
        EXPECT_EQ(first.getVertexArrayObject() != 0, withVAO);
        // With vertex arrays and one material, the second mesh draws with the first's setup and
        // its own name stays 0; with different materials both have one. Without vertex arrays both
        // stay 0 in either case.
        EXPECT_EQ(second.getVertexArrayObject() != 0, withVAO && !c.sameMaterial);
    }

    // A mesh that skips batching draws alone, and the quads after it still batch.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    engine::MeshCommand alone;
    alone.init(0.0f, 0, state, block, mesh.vertexBuffer, mesh.indexBuffer, GL_TRIANGLES, GL_UNSIGNED_SHORT, 6,
               renderertest::translation(10.0f, 100.0f), 0);
    // No material id is generated for this mesh, as it is not to be compared with its neighbours.
    alone.setSkipBatching(true);
    QuadSprite a{renderertest::makeQuad(100, 100, 20, 20), {}};
    QuadSprite b{renderertest::makeQuad(130, 100, 20, 20), {}};
    renderer()->addCommand(&alone);
    const GLuint red = texture(255, 0, 0);
    a.queue(renderer(), red, spriteState());
    b.queue(renderer(), red, spriteState());
    // One draw for the mesh and one for the two quads together, which share texture, state and
    // blending.
    EXPECT_EQ(renderAndCountBatches(), 2);
    EXPECT_EQ(readPixel(30, 120), (Pixel{255, 255, 0, 255}));
    EXPECT_EQ(readPixel(110, 110), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(140, 110), (Pixel{255, 0, 0, 255}));
    // Holds in both instances: a mesh drawn alone builds no vertex array even where they are
    // enabled.
    EXPECT_EQ(alone.getVertexArrayObject(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererMeshTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // The suffix becomes part of the test's name, where googletest
                             // accepts only letters, digits and underscores, and must be unique
                             // within the suite.
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

TEST_F(RendererCommandsTest, ARenderTargetTextureIsDrawnLikeAnyOther)
{
    engine::experimental::FrameBuffer* fbo = engine::experimental::FrameBuffer::create(1, 32, 32);
    engine::experimental::RenderTarget* target = engine::experimental::RenderTarget::create(32, 32);
    ASSERT_TRUE(fbo && target);
    ASSERT_NE(target->getTexture(), nullptr);
    fbo->attachRenderTarget(target);
    engine::GLProgramState* sprite = spriteState();
    ASSERT_NE(sprite, nullptr);

    // Into the texture: green on the left half, nothing on the right.
    fbo->applyFBO();
    // Checked before drawing, because draws to an incomplete framebuffer fail with a GL error and
    // would show up only as wrong pixels further down.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, 32, 32);
    // Alpha is cleared to 1, so the half left undrawn is opaque black, the value expected when the
    // texture is shown.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    engine::Mat4 ortho;
    // One unit per pixel of the 32 x 32 target, so the quad of 16 x 32 covers exactly its left
    // half.
    engine::Mat4::createOrthographicOffCenter(0.0f, 32.0f, 0.0f, 32.0f, -1.0f, 1.0f, &ortho);
    // A copy and not a reference, so that loading the new projection over the top of the stack
    // cannot change what is put back later.
    const engine::Mat4 viewProjection =
        director()->getMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, ortho);
    QuadSprite left{renderertest::makeQuad(0, 0, 16, 32), {}};
    left.queue(renderer(), texture(0, 255, 0), sprite);
    // Queuing draws nothing; this must run while the target is still bound, or the green quad
    // would land in the view.
    renderer()->render();
    EXPECT_EQ(readPixel(8, 16), (Pixel{0, 255, 0, 255}));

    // Out of it: the texture over a 64 x 64 square of the view.
    engine::experimental::FrameBuffer::applyDefaultFBO();
    // The viewport is not part of a framebuffer's state, so the 32 x 32 one would otherwise stay
    // in force for the view.
    glViewport(0, 0, renderertest::kViewW, renderertest::kViewH);
    director()->loadMatrix(engine::MatrixStackType::MATRIX_STACK_PROJECTION, viewProjection);
    renderertest::clearTo(1.0f, 0.0f, 0.0f, 1.0f);
    QuadSprite shown{renderertest::makeQuad(100, 100, 64, 64), {}};
    // Sampling a texture that is attached to the framebuffer being drawn to is undefined in GL, so
    // this waits until the default one is bound.
    shown.queue(renderer(), target->getTexture()->getName(), sprite);
    renderer()->render();
    // The 32 texels are stretched over 64 pixels, which puts the border between the halves at x =
    // 100 + 32 = 132; 110 and 150 lie well to either side, clear of any filtering there.
    EXPECT_EQ(readPixel(110, 132), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(readPixel(150, 132), (Pixel{0, 0, 0, 255}));
    // Outside the square the red clear remains, which tells the texture's black half apart from an
    // untouched background.
    EXPECT_EQ(readPixel(50, 50), (Pixel{255, 0, 0, 255}));
}

} // namespace
