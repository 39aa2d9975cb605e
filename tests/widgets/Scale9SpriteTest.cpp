// The nine-slice sprite on a real GL surface, read back as pixels: the 3 x 3 grid stretches with
// corners kept, edges stretched along one axis and the centre along both; frames stored rotated or
// trimmed in a sheet slice like the plain picture; a nine-patch picture's marker border never
// shows; GRAY draws grey. The grid is one draw of 16 vertices and 54 indices, rebuilt only when
// something marked it dirty, and degenerate images give finite meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/sprites/SpritesTestSupport.h"
#include "widgets/Scale9Sprite.h"

namespace {

using namespace leaftest;
using engine::Scene;
using engine::Sprite;
using engine::ui::Scale9Sprite;

const Rect kTenPixelBorders(10, 10, 10, 10);

bool isCellColour(const Pixel& p)
{
    for (const auto& row : kCells)
        for (const Pixel& cell : row)
            if (spritetest::pixelNear(p, cell))
                return true;
    return false;
}

// Which third of the picture a drawn pixel column shows, for 10-pixel borders: the borders keep
// their size, and when the preferred size leaves no room for them both shrink to half each.
int cellAlong(int position, int length)
{
    if (length < 20)
        return position < length / 2 ? 0 : 2;
    return position < 10 ? 0 : (position >= length - 10 ? 2 : 1);
}

bool allFinite(const engine::TrianglesCommand::Triangles& mesh)
{
    for (int i = 0; i < mesh.vertCount; ++i) {
        const engine::PosColorTexVertex& v = mesh.verts[i];
        for (float value : {v.vertices.x, v.vertices.y, v.vertices.z, v.texCoords.u, v.texCoords.v})
            if (!std::isfinite(value))
                return false;
    }
    return true;
}

class Scale9SpriteTest : public leaftest::BlockReadGLTest {
protected:
    static void SetUpTestSuite()
    {
        BlockReadGLTest::SetUpTestSuite();
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
    }

    // A nine-slice sprite of nine.png with 10-pixel borders, lower-left corner at `at`, filtered
    // to the nearest texel so that every pixel shows exactly one cell.
    static Scale9Sprite* nineSlice(const Size& size, const Vec2& at)
    {
        Scale9Sprite* s = Scale9Sprite::create(fixture("nine.png"), Rect::ZERO, kTenPixelBorders);
        s->getSprite()->getTexture()->setAliasTexParameters();
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(at);
        s->setPreferredSize(size);
        return s;
    }
};

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeEdgesStretchAlongOneAxisAndTheCentreAlongBoth)
{
    // Natural size, stretched both ways, stretched one way, and narrower than the two borders.
    const std::vector<Size> sizes = {{30, 30}, {90, 60}, {30, 70}, {14, 40}, {50, 12}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Scale9Sprite* s = nineSlice(size, Vec2(40, 40));
        ASSERT_NE(s, nullptr);
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        const Block b = drawAndRead({s}, {Rect(40, 40, w, h)})[0];
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Window rows run upward; the picture's rows run downward.
                const Pixel& expected = kCells[2 - cellAlong(y, h)][cellAlong(x, w)];
                if (!spritetest::pixelNear(b.at(x, y), expected) && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Scale9SpriteTest, RotatedAndTrimmedFramesSliceLikeThePlainPicture)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(fixture("sheet.plist"));
    engine::SpriteFrame* plainFrame = cache->getSpriteFrameByName("plain");
    ASSERT_NE(plainFrame, nullptr);
    plainFrame->getTexture()->setAliasTexParameters();
    {
        // By the name alone: the frame's untrimmed picture, and nothing to report.
        test::LogCapture log;
        Scale9Sprite* named = Scale9Sprite::createWithSpriteFrameName("trimmed");
        ASSERT_NE(named, nullptr);
        EXPECT_TRUE(widgettest::sizeIs(named->getOriginalSize(), Size(36, 34)));
        EXPECT_EQ(log.lineCount(), 0);

        // A right border of 3 over the trimmed margin of 4: the centre, stretched twice over at a
        // width of 57, gives up the one column it loses, and the right border is empty.
        Scale9Sprite* narrow = Scale9Sprite::createWithSpriteFrameName("trimmed", Rect(12, 11, 21, 10));
        ASSERT_NE(narrow, nullptr);
        narrow->retain();
        narrow->setPreferredSize(Size(57, 40));
        drawAndRead({narrow}, {});
        const engine::TrianglesCommand::Triangles& mesh = narrow->getSliceTriangles();
        ASSERT_EQ(mesh.vertCount, 16);
        const float columns[] = {2, 12, 52, 52};
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(mesh.verts[i].vertices.x, columns[i]) << "column " << i;
        narrow->release();
    }

    // The trimmed frame's insets are in its untrimmed 36 x 34 picture, whose margins are left 2,
    // top 1, right 4 and bottom 3: the same cells as the plain frame's 10-pixel borders.
    struct Case {
        const char* frame;
        Rect capInsets;
        Size grow;
        Vec2 shift;
    };
    const Case cases[] = {
        {"rotated", kTenPixelBorders, Size(0, 0), Vec2(0, 0)},
        {"trimmed", Rect(12, 11, 10, 10), Size(6, 4), Vec2(2, 3)},
    };
    const Size size(70, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Scale9Sprite* plain = Scale9Sprite::createWithSpriteFrame(plainFrame, kTenPixelBorders);
        Scale9Sprite* other = Scale9Sprite::createWithSpriteFrameName(c.frame, c.capInsets);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(other, nullptr);
        for (Scale9Sprite* s : {plain, other})
            s->setAnchorPoint(Vec2::ZERO);
        plain->setPosition(Vec2(20, 20));
        plain->setPreferredSize(size);
        other->setPosition(Vec2(200, 20));
        other->setPreferredSize(Size(size.width + c.grow.width, size.height + c.grow.height));

        const Rect outer(200, 20, size.width + c.grow.width, size.height + c.grow.height);
        const std::vector<Block> seen =
            drawAndRead({plain, other}, {Rect(20, 20, size.width, size.height), outer});
        const Block& expected = seen[0];
        const Block& got = seen[1];
        int wrong = 0;
        for (int y = 0; y < got.height; ++y) {
            for (int x = 0; x < got.width; ++x) {
                const int px = x - static_cast<int>(c.shift.x), py = y - static_cast<int>(c.shift.y);
                const bool inside = px >= 0 && py >= 0 && px < expected.width && py < expected.height;
                // The trimmed margins stay empty.
                const Pixel want = inside ? expected.at(px, py) : spritetest::kBlack;
                if (!spritetest::pixelNear(got.at(x, y), want) && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
        // The plain frame itself shows the grid: the comparison is not between two empty blocks.
        EXPECT_TRUE(spritetest::pixelNear(expected.at(5, size.height - 5), kCells[0][0]));
        EXPECT_TRUE(spritetest::pixelNear(expected.at(35, 25), kCells[1][1]));
    }
}

TEST_F(Scale9SpriteTest, TheNinePatchMarkerBorderNeverShows)
{
    Scale9Sprite* s = Scale9Sprite::create(fixture("nine.9.png"));
    ASSERT_NE(s, nullptr);
    // The markers' insets came from the texture; the drawn picture lacks the border.
    EXPECT_EQ(s->getOriginalSize().width, 32.0f);
    EXPECT_EQ(s->getContentSize().width, 30.0f);
    EXPECT_FALSE(s->getCapInsets().equals(Rect::ZERO));
    s->getSprite()->getTexture()->setAliasTexParameters();
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(50, 50));
    s->setPreferredSize(Size(80, 60));
    // Read with one pixel of background around it.
    const Block b = drawAndRead({s}, {Rect(49, 49, 82, 62)})[0];

    // Inside only the cells' colours (a marker or a transparent texel shows black), outside nothing.
    int wrong = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const bool drawn = x >= 1 && y >= 1 && x <= 80 && y <= 60;
            const Pixel p = b.at(x, y);
            const bool ok = drawn ? isCellColour(p) : spritetest::pixelNear(p, spritetest::kBlack);
            if (!ok && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << p[0] << ", " << p[1] << ", "
                              << p[2] << ")";
        }
    }
    EXPECT_EQ(wrong, 0);
    // The outermost drawn pixels are the picture's corners.
    EXPECT_TRUE(spritetest::pixelNear(b.at(1, 60), kCells[0][0]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(80, 60), kCells[0][2]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(1, 1), kCells[2][0]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(80, 1), kCells[2][2]));
}

TEST_F(Scale9SpriteTest, GrayDrawsTheCellsInGreyAndNormalBringsTheColoursBack)
{
    Scale9Sprite* s = nineSlice(Size(60, 60), Vec2(40, 40));
    s->retain();
    s->setState(Scale9Sprite::State::GRAY);
    EXPECT_EQ(s->getState(), Scale9Sprite::State::GRAY);
    Pixel grey = drawAndRead({s}, {Rect(45, 95, 1, 1)})[0].at(0, 0);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[1], grey[2], 2);
    EXPECT_GT(grey[0], 40) << "red in grey is neither black nor white";
    EXPECT_LT(grey[0], 200);

    s->setState(Scale9Sprite::State::NORMAL);
    EXPECT_TRUE(spritetest::pixelNear(drawAndRead({s}, {Rect(45, 95, 1, 1)})[0].at(0, 0), kCells[0][0]));
    s->release();
}

// Reaches the mesh's inputs without the setters that mark it dirty.
class Scale9Probe : public Scale9Sprite {
public:
    static Scale9Probe* create(const std::string& file, const Rect& capInsets)
    {
        auto* s = new Scale9Probe();
        return engine::autoreleaseOrDelete(s, s->initWithFile(file, Rect::ZERO, capInsets));
    }
    void stretchWithoutMarking(const Size& size) { _preferredSize = size; }
};

TEST_F(Scale9SpriteTest, TheGridIsOneDrawOfSixteenVerticesRebuiltOnlyWhenDirty)
{
    // The draws of an empty scene (the camera's clear and the like) are the baseline.
    auto drawStats = [this](engine::Node* node) {
        Scene* scene = Scene::create();
        if (node)
            scene->addChild(node);
        ssize_t batches = 0, vertices = 0;
        test::showForOneFrame(scene, [&]() {
            batches = renderer()->getDrawnBatches();
            vertices = renderer()->getDrawnVertices();
        });
        return std::make_pair(batches, vertices);
    };
    const auto empty = drawStats(nullptr);

    Scale9Probe* s = Scale9Probe::create(fixture("nine.png"), kTenPixelBorders);
    ASSERT_NE(s, nullptr);
    s->retain();
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(Vec2(10, 10));
    s->setPreferredSize(Size(60, 40));
    const auto sliced = drawStats(s);
    // The renderer counts the indices it draws.
    EXPECT_EQ(sliced.first - empty.first, 1);
    EXPECT_EQ(sliced.second - empty.second, 54);
    ASSERT_EQ(s->getSliceTriangles().vertCount, 16);
    ASSERT_EQ(s->getSliceTriangles().indexCount, 54);
    EXPECT_EQ(s->getSliceTriangles().verts[15].vertices.x, 60.0f);

    // Unmarked, a new size is not seen; marked through the setter, it is.
    s->stretchWithoutMarking(Size(100, 40));
    drawStats(s);
    EXPECT_EQ(s->getSliceTriangles().verts[15].vertices.x, 60.0f);
    s->setPreferredSize(Size(120, 40));
    drawStats(s);
    EXPECT_EQ(s->getSliceTriangles().verts[15].vertices.x, 120.0f);

    // One quad in simple mode.
    s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    const auto simple = drawStats(s);
    EXPECT_EQ(simple.second - empty.second, 6);
    EXPECT_EQ(s->getSliceTriangles().vertCount, 4);
    EXPECT_EQ(s->getSliceTriangles().indexCount, 6);
    s->release();
}

// A sprite that can tell no frame of its own.
class FramelessSprite : public Sprite {
public:
    static FramelessSprite* create(engine::Texture2D* texture)
    {
        auto* s = new FramelessSprite();
        return engine::autoreleaseOrDelete(s, s->initWithTexture(texture));
    }
    engine::SpriteFrame* getSpriteFrame() const override { return nullptr; }
};

TEST_F(Scale9SpriteTest, AFramelessUpdateKeepsTheImageAndDrawsARebuiltGrid)
{
    Scale9Sprite* s = nineSlice(Size(60, 60), Vec2(40, 40));
    s->retain();
    EXPECT_TRUE(spritetest::pixelNear(drawAndRead({s}, {Rect(45, 95, 1, 1)})[0].at(0, 0), kCells[0][0]));
    Sprite* image = s->getSprite();

    FramelessSprite* frameless = FramelessSprite::create(image->getTexture());
    ASSERT_NE(frameless, nullptr);
    EXPECT_FALSE(s->updateWithSprite(frameless, Rect::ZERO, false, kTenPixelBorders));
    EXPECT_EQ(s->getSprite(), image);
    const Block b = drawAndRead({s}, {Rect(40, 40, 60, 60)})[0];
    EXPECT_TRUE(spritetest::pixelNear(b.at(5, 55), kCells[0][0]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(30, 30), kCells[1][1]));
    EXPECT_TRUE(spritetest::pixelNear(b.at(55, 5), kCells[2][2]));
    EXPECT_EQ(s->getSliceTriangles().vertCount, 16);
    s->release();
}

TEST_F(Scale9SpriteTest, DegenerateImagesAndInsetsGiveFiniteMeshesInsideTheTexture)
{
    engine::Texture2D* empty = new engine::Texture2D();
    struct Case {
        const char* name;
        std::function<Scale9Sprite*()> make;
        Size size;
    };
    const std::vector<Case> cases = {
        {"a centre cell of no width or height inside a trimmed margin",
         [] {
             engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fixture("sheet.plist"));
             return Scale9Sprite::createWithSpriteFrameName("trimmed", Rect(1, 0, 0, 0));
         },
         Size(60, 60)},
        {"a negative preferred size with borders of no width",
         [] { return Scale9Sprite::create(fixture("nine.png"), Rect::ZERO, Rect(0, 0, 30, 30)); },
         Size(-20, -20)},
        {"a zero original size in simple mode",
         [] {
             Scale9Sprite* s = Scale9Sprite::create(fixture("nine.png"), Rect(5, 5, 0, 0), Rect::ZERO);
             s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
             return s;
         },
         Size(40, 40)},
        {"a texture of no pixels",
         [empty] {
             Scale9Sprite* s = Scale9Sprite::create();
             s->init(Sprite::createWithTexture(empty), Rect::ZERO, Rect::ZERO);
             return s;
         },
         Size(40, 40)},
        {"insets past the picture's right edge",
         [] { return Scale9Sprite::create(fixture("nine.png"), Rect::ZERO, Rect(40, 5, 10, 10)); },
         Size(60, 60)},
        {"insets past the picture's bottom edge",
         [] { return Scale9Sprite::create(fixture("nine.png"), Rect::ZERO, Rect(5, 35, 10, 10)); },
         Size(60, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scale9Sprite* s = c.make();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->getSprite(), nullptr);
        s->retain();
        s->setPreferredSize(c.size);
        s->setPosition(Vec2(100, 100));
        drawAndRead({s}, {});
        const engine::TrianglesCommand::Triangles& mesh = s->getSliceTriangles();
        EXPECT_GT(mesh.vertCount, 0);
        EXPECT_TRUE(allFinite(mesh));
        EXPECT_TRUE(allFinite(s->getSprite()->getPolygonInfo().triangles));
        for (int i = 0; i < mesh.vertCount; ++i) {
            const engine::Tex2F& t = mesh.verts[i].texCoords;
            EXPECT_TRUE(t.u >= 0.0f && t.u <= 1.0f && t.v >= 0.0f && t.v <= 1.0f)
                << "vertex " << i << " samples (" << t.u << ", " << t.v << ")";
        }
        s->release();
    }
    empty->release();
}

} // namespace

TEST_F(Scale9SpriteTest, FlipsUnslicedDrawingAndInsetsKeepWhatCallersSee)
{
    // 60 x 40 around (100, 100): the box 70..130 by 80..120.
    Scale9Sprite* s = nineSlice(Size(60, 40), Vec2(100, 100));
    s->retain();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    auto pixelAt = [this, s](int x, int y) { return drawAndRead({s}, {Rect(x, y, 1, 1)})[0].at(0, 0); };

    // A flip mirrors the drawing while the scale read back stays the unflipped one.
    s->setFlippedX(true);
    EXPECT_EQ(s->getScaleX(), 1.0f);
    EXPECT_EQ(s->Node::getScaleX(), -1.0f);
    s->setScale(2.0f);
    EXPECT_EQ(s->getScale(), 2.0f);
    EXPECT_EQ(s->Node::getScaleX(), -2.0f);
    EXPECT_EQ(s->Node::getScaleY(), 2.0f);
    s->setScale(1.0f);
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(72, 118), kCells[0][2]));
    s->setFlippedX(false);
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(72, 118), kCells[0][0]));

    // Unsliced, the image shows at its own 30 x 30 size, centred in the box. Sliced again, the
    // image is taken up anew at its original size, and the preferred size stretches it again.
    s->setScale9Enabled(false);
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(87, 113), kCells[0][0]));
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(75, 100), spritetest::kBlack));
    s->setScale9Enabled(true);
    EXPECT_TRUE(s->getContentSize().equals(Size(30, 30)));
    s->setPreferredSize(Size(60, 40));
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(75, 100), kCells[1][0]));

    // New insets keep the content size and set the four borders.
    s->setCapInsets(Rect(5, 6, 20, 10));
    EXPECT_TRUE(s->getContentSize().equals(Size(60, 40)));
    EXPECT_EQ(s->getInsetLeft(), 5.0f);
    EXPECT_EQ(s->getInsetTop(), 6.0f);
    EXPECT_EQ(s->getInsetRight(), 5.0f);
    EXPECT_EQ(s->getInsetBottom(), 14.0f);
    s->setInsetLeft(8.0f);
    EXPECT_TRUE(s->getCapInsets().equals(Rect(8, 6, 17, 10)));

    // Simple mode stretches the whole picture and clears the borders at its next draw.
    s->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(75, 100), kCells[1][0]));
    EXPECT_TRUE(spritetest::pixelNear(pixelAt(90, 100), kCells[1][1]));
    EXPECT_TRUE(s->getCapInsets().equals(Rect(0, 0, 30, 30)));
    EXPECT_EQ(s->getInsetLeft() + s->getInsetTop() + s->getInsetRight() + s->getInsetBottom(), 0.0f);
    s->release();
}
