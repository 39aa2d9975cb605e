// Texture atlases: the quad operations on the slot array, resizing, and drawing runs of quads in
// one call, with and without vertex array objects, checked in the drawn pixels.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RendererTestSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace {

using engine::TextureAtlas;
using engine::VertexQuad;
using renderertest::Pixel;
using renderertest::readPixel;
using renderertest::RendererGLTest;

// A quad marked with `id` in its first coordinate; 0 is an empty slot.
VertexQuad marked(float id)
{
    VertexQuad quad;
    // The padding bytes are cleared along with the members, since isEmptySlot compares whole quads
    // with memcmp; leftover bytes there would make an empty slot look used.
    std::memset(static_cast<void*>(&quad), 0, sizeof(quad));
    quad.tl.vertices.x = id;
    return quad;
}

// The marks of the quads in use, e.g. "1 2 3".
std::string marks(TextureAtlas* atlas, ssize_t count = -1)
{
    const VertexQuad* quads = atlas->getQuads();
    std::string text;
    // A negative count stands for the quads in use. An explicit count may run past them, as with 7
    // slots of an atlas whose total is 5, but has to stay within the capacity.
    const ssize_t n = count < 0 ? atlas->getTotalQuads() : count;
    for (ssize_t i = 0; i < n; ++i)
        text += (i ? " " : "") + std::to_string(static_cast<int>(quads[i].tl.vertices.x));
    return text;
}

// Compares every byte, so a slot passes only when its colours and texture coordinates are zero
// too, not just its mark.
bool isEmptySlot(const VertexQuad& quad)
{
    static const VertexQuad zero = marked(0);
    return std::memcmp(&quad, &zero, sizeof(quad)) == 0;
}

// Runs each test with vertex array objects and without.
class TextureAtlasTest : public RendererGLTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        RendererGLTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it is checked here
        // before anything else is set up.
        if (HasFatalFailure())
            return;
        engine::GL::setVertexArrayObjectsDisabled(!GetParam());
        // One white texel leaves the vertex colours as they are when the shader samples it, so
        // pixels can be compared with those colours directly.
        const unsigned char white[4] = {255, 255, 255, 255};
        _white = new engine::Texture2D();
        ASSERT_TRUE(
            _white->initWithData(white, 4, engine::Texture2D::PixelFormat::RGBA8888, 1, 1, engine::Size()));
    }

    void TearDown() override
    {
        // Atlases go first, then the texture they were given, then the base fixture. The texture
        // is still null if SetUp stopped early.
        for (TextureAtlas* atlas : _atlases)
            atlas->release();
        _atlases.clear();
        if (_white)
            _white->release();
        RendererGLTest::TearDown();
    }

    TextureAtlas* atlas(ssize_t capacity)
    {
        auto* made = new TextureAtlas();
        // Recorded before the init call so that an atlas whose init fails is still released in
        // TearDown. The fixture holds the reference from new; tests must not release what this
        // returns.
        _atlases.push_back(made);
        EXPECT_TRUE(made->initWithTexture(_white, capacity));
        return made;
    }

    // Fills an atlas with quads marked 1..n.
    TextureAtlas* filled(ssize_t capacity, int n)
    {
        TextureAtlas* made = atlas(capacity);
        for (int i = 0; i < n; ++i) {
            VertexQuad quad = marked(static_cast<float>(i + 1));
            // Writing just past the last quad in use raises the total by one, so n calls leave n
            // quads in use; n may not exceed the capacity.
            made->updateQuad(&quad, i);
        }
        return made;
    }

    // Draws the atlas's quads in window pixels with the vertex colours.
    void draw(TextureAtlas* atlas, ssize_t count, ssize_t start)
    {
        engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins(engine::Mat4());
        // These factors write the source colour over the target, so a pixel shows exactly what was
        // drawn there.
        engine::GL::blendFunc(GL_ONE, GL_ZERO);
        atlas->drawNumberOfQuads(count, start);
    }

    engine::Texture2D* _white = nullptr;

private:
    std::vector<TextureAtlas*> _atlases;
};

TEST_P(TextureAtlasTest, QuadOperationsKeepTheSlotsInOrder)
{
    TextureAtlas* a = atlas(10);
    EXPECT_EQ(a->getCapacity(), 10);
    EXPECT_EQ(a->getTotalQuads(), 0);
    EXPECT_EQ(a->getTexture(), _white);

    // Writing slot 5 of an empty atlas puts 6 quads in use, the first five still empty.
    VertexQuad five = marked(5);
    a->updateQuad(&five, 5);
    EXPECT_EQ(a->getTotalQuads(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(isEmptySlot(a->getQuads()[i])) << i;
    EXPECT_EQ(a->getDescription(), "<TextureAtlas | totalQuads = 6>");

    struct Step {
        const char* what;
        void (*apply)(TextureAtlas*);
        const char* after;
    };
    // Static because the steps are plain function pointers: a lambda converts to one only without
    // captures, and a static can be used without capturing it.
    static VertexQuad x = marked(9);
    // A move takes source index, number of quads and target index, the target counted after the
    // run is taken out. Moving 1 to 3 in "1 2 3 4 5" takes out the 2, leaving "1 3 4 5", and puts
    // it back at index 3: "1 3 4 2 5".
    const Step steps[] = {
        {"insert at 0", [](TextureAtlas* t) { t->insertQuad(&x, 0); }, "9 1 2 3"},
        {"remove at 1", [](TextureAtlas* t) { t->removeQuadAtIndex(1); }, "9 2 3"},
        {"remove two at 1", [](TextureAtlas* t) { t->removeQuadsAtIndex(1, 2); }, "1 4 5"},
        {"move 3 to 1", [](TextureAtlas* t) { t->moveQuadsFromIndex(3, 1, 1); }, "1 4 2 3 5"},
        {"move 1 to 3", [](TextureAtlas* t) { t->moveQuadsFromIndex(1, 1, 3); }, "1 3 4 2 5"},
        {"move a run of 2 back", [](TextureAtlas* t) { t->moveQuadsFromIndex(3, 2, 0); }, "4 5 1 2 3"},
        {"insert at the end", [](TextureAtlas* t) { t->insertQuad(&x, 5); }, "1 2 3 4 5 9"},
    };
    // Runs parallel to steps: entry i is the start of step i, so both lists must change together.
    const char* starts[] = {"1 2 3",     "9 1 2 3",   "1 2 3 4 5", "1 2 3 4 5",
                            "1 2 3 4 5", "1 2 3 4 5", "1 2 3 4 5"};
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        SCOPED_TRACE(steps[i].what);
        // Each step starts from the quads its start names.
        std::vector<int> ids;
        for (const char* p = starts[i]; *p; ++p)
            if (*p != ' ')
                ids.push_back(*p - '0');
        TextureAtlas* t = atlas(10);
        for (size_t k = 0; k < ids.size(); ++k) {
            VertexQuad quad = marked(static_cast<float>(ids[k]));
            t->updateQuad(&quad, static_cast<ssize_t>(k));
        }
        steps[i].apply(t);
        EXPECT_EQ(marks(t), steps[i].after);
    }

    // Moving the tail keeps the counts; the caller owns the slots it leaves behind.
    TextureAtlas* t = filled(10, 5);
    // Without an amount, all quads from index 2 on move: 3 4 5 land in slots 4 to 6, while slots 2
    // and 3 keep their old 3 and 4.
    t->moveQuadsFromIndex(2, 4);
    EXPECT_EQ(t->getTotalQuads(), 5);
    EXPECT_EQ(marks(t, 7), "1 2 3 4 3 4 5");
    t->fillWithEmptyQuadsFromIndex(2, 2);
    EXPECT_EQ(marks(t, 7), "1 2 0 0 3 4 5");
    t->increaseTotalQuadsWith(2);
    EXPECT_EQ(t->getTotalQuads(), 7);
    // Only the count drops to 0; the slots keep their contents, as the marks read past the total
    // show.
    t->removeAllQuads();
    EXPECT_EQ(t->getTotalQuads(), 0);
    EXPECT_EQ(marks(t, 3), "1 2 0");
}

TEST_P(TextureAtlasTest, OperationsOutsideTheSlotsChangeNothing)
{
    // Three of four slots are in use, so the calls up to the first check miss by their range: slot
    // 4 is past the last slot 3, removing 2 at index 2 would end at 4 with 3 in use, and adding 2
    // to the total would give 5.
    TextureAtlas* t = filled(4, 3);
    VertexQuad x = marked(9);
    t->updateQuad(&x, 4);
    t->updateQuad(&x, -1);
    t->removeQuadAtIndex(3);
    t->removeQuadsAtIndex(2, 2);
    t->moveQuadsFromIndex(0, 2, 3);
    t->moveQuadsFromIndex(1, 3);
    t->fillWithEmptyQuadsFromIndex(3, 2);
    t->increaseTotalQuadsWith(2);
    EXPECT_EQ(marks(t), "1 2 3");
    t->insertQuad(&x, 3);
    EXPECT_EQ(marks(t), "1 2 3 9");
    // Full: no free slot for another.
    t->insertQuad(&x, 0);
    EXPECT_EQ(marks(t), "1 2 3 9");
}

TEST_P(TextureAtlasTest, ResizingKeepsWhatFitsAndZeroesNewSlots)
{
    TextureAtlas* t = filled(10, 7);
    // Shrinking cuts the total from 7 to 4. Growing again leaves it at 4, and slots 4 to 7 come
    // back zeroed rather than with the old quads.
    EXPECT_TRUE(t->resizeCapacity(4));
    EXPECT_EQ(t->getCapacity(), 4);
    EXPECT_EQ(t->getTotalQuads(), 4);
    EXPECT_EQ(marks(t), "1 2 3 4");
    EXPECT_TRUE(t->resizeCapacity(8));
    EXPECT_EQ(t->getTotalQuads(), 4);
    for (int i = 4; i < 8; ++i)
        EXPECT_TRUE(isEmptySlot(t->getQuads()[i])) << i;
    EXPECT_TRUE(t->resizeCapacity(8));
    EXPECT_FALSE(t->resizeCapacity(-1));
    EXPECT_EQ(t->getCapacity(), 8);

    // The new slots are drawn with the indices written for them.
    for (int i = 0; i < 8; ++i) {
        // Quad i covers x from 10 + 30i to 30 + 30i, so its centre is 20 + 30i; the last one, i =
        // 7, is read at 230.
        VertexQuad quad =
            renderertest::makeQuad(10.0f + 30.0f * i, 10.0f, 20.0f, 20.0f, engine::Color4B(0, 255, 0, 255));
        t->updateQuad(&quad, i);
    }
    draw(t, 8, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readPixel(20 + 30 * i, 20), (Pixel{0, 255, 0, 255})) << i;

    EXPECT_TRUE(t->resizeCapacity(0));
    EXPECT_EQ(t->getTotalQuads(), 0);
    EXPECT_TRUE(t->resizeCapacity(2));
    EXPECT_TRUE(isEmptySlot(t->getQuads()[1]));
}

TEST_P(TextureAtlasTest, DrawsARunOfQuadsInOneCall)
{
    TextureAtlas* t = atlas(5);
    const engine::Color4B colours[5] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        VertexQuad quad = renderertest::makeQuad(10.0f + 40.0f * i, 10.0f, 30.0f, 30.0f, colours[i]);
        t->insertQuad(&quad, i);
    }

    renderer()->clearDrawStats();
    draw(t, 3, 2);
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
    // Three quads at six indices each.
    EXPECT_EQ(renderer()->getDrawnVertices(), 18);
    // The run starts at quad 2, so quads 0 and 1, centred at 25 and 65, stay background black.
    EXPECT_EQ(readPixel(25, 25), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(readPixel(65, 25), (Pixel{0, 0, 0, 255}));
    for (int i = 2; i < 5; ++i) {
        const engine::Color4B& c = colours[i];
        EXPECT_EQ(readPixel(25 + 40 * i, 25), (Pixel{c.r, c.g, c.b, 255})) << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Writing through the array reaches the GPU at the next draw.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    VertexQuad* quads = t->getQuads();
    for (engine::PosColorTexVertex* v : {&quads[0].tl, &quads[0].bl, &quads[0].tr, &quads[0].br})
        v->colors = engine::Color4B(255, 0, 255, 255);
    // Relies on the program and blending that the earlier draw helper left set.
    t->drawQuads();
    EXPECT_EQ(readPixel(25, 25), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(readPixel(65, 25), (Pixel{0, 255, 0, 255}));

    // So does a quad replaced after a draw.
    renderertest::clearTo(0.0f, 0.0f, 0.0f, 1.0f);
    VertexQuad white = renderertest::makeQuad(50.0f, 10.0f, 30.0f, 30.0f);
    t->updateQuad(&white, 1);
    draw(t, 5, 0);
    EXPECT_EQ(readPixel(65, 25), (Pixel{255, 255, 255, 255}));

    // Nothing to draw, or a run past the slots: no draw at all.
    renderer()->clearDrawStats();
    t->drawNumberOfQuads(0, 0);
    // Quads 4 and 5 are asked for, but the last slot is 4; the whole call is dropped rather than
    // cut to one quad.
    t->drawNumberOfQuads(2, 4);
    t->drawNumberOfQuads(1, -1);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);

    TextureAtlas* empty = atlas(0);
    EXPECT_EQ(empty->getCapacity(), 0);
    empty->drawQuads();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Paths, TextureAtlasTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithVAO" : "WithoutVAO";
                         });

} // namespace
