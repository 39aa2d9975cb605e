// RenderTexture: the texture and sprite it makes, clearing, drawing between begin and end and by
// auto-draw, reading the pixels back the right way up, and saving them only inside the writable
// folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "scene/DrawNode.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace {

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kGreen;
using drawtest::kRed;
using drawtest::Pixel;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::Color4F;
using engine::DrawNode;
using engine::Image;
using engine::RenderTexture;
using engine::Vec2;

// kDepth24Stencil8: depth with a stencil, as the clipping nodes need.
constexpr GLuint kDepth24Stencil8 = 0x88F0;

// The image pixel at (x, y), row 0 at the top.
Pixel imagePixel(const Image* image, int x, int y)
{
    const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

DrawNode* dotAt(const Vec2& position, const Color4F& color)
{
    DrawNode* node = DrawNode::create();
    node->drawDot(position, 10.0f, color);
    return node;
}

class RenderTextureTest : public drawtest::DrawGLTest {
protected:
    RenderTexture* windowTexture()
    {
        RenderTexture* rt =
            RenderTexture::create(480, 320, engine::Texture2D::PixelFormat::RGBA8888, kDepth24Stencil8);
        EXPECT_NE(rt, nullptr);
        return rt;
    }

    // Runs what was queued, as the renderer does at the end of a frame.
    void renderQueued() { renderer()->render(); }
};

TEST_F(RenderTextureTest, MakesATextureOfThePixelSizeShownThroughAFlippedSprite)
{
    RenderTexture* rt = RenderTexture::create(100, 50);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getTexture()->getContentSizeInPixels().width, 100.0f);
    EXPECT_EQ(rt->getTexture()->getContentSizeInPixels().height, 50.0f);
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_TRUE(rt->getSprite()->isFlippedY());
    EXPECT_EQ(rt->getSprite()->getParent(), rt);
    EXPECT_EQ(rt->getSprite()->getBlendFunc(), (engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_FALSE(rt->isAutoDraw());

    const float scale = director()->getContentScaleFactor();
    director()->setContentScaleFactor(2.0f);
    RenderTexture* sharp = RenderTexture::create(100, 50);
    director()->setContentScaleFactor(scale);
    ASSERT_NE(sharp, nullptr);
    EXPECT_EQ(sharp->getTexture()->getContentSizeInPixels().width, 200.0f);
    EXPECT_EQ(sharp->getTexture()->getContentSizeInPixels().height, 100.0f);

    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
}

TEST_F(RenderTextureTest, ClearFillsTheTextureAndPutsTheClearColourBack)
{
    RenderTexture* rt = windowTexture();
    ASSERT_NE(rt, nullptr);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    rt->clear(1, 0, 0, 1);
    renderQueued();
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[1], 0.5f) << "the clear colour is put back";
    EXPECT_EQ(rt->getClearFlags(), static_cast<GLbitfield>(GL_COLOR_BUFFER_BIT));

    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->getWidth(), 480);
    EXPECT_TRUE(pixelNear(imagePixel(image, 10, 10), kRed));
    EXPECT_TRUE(pixelNear(imagePixel(image, 470, 310), kRed));
    image->release();
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kBlack)) << "the screen is untouched";

    // A clear of depth and stencil as well puts their clear values back too.
    glClearDepthf(0.75f);
    glClearStencil(3);
    rt->beginWithClear(0, 1, 0, 1, 0.25f, 5);
    rt->end();
    renderQueued();
    GLfloat depth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_FLOAT_EQ(depth, 0.75f) << "the depth clear value is put back";
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencil);
    EXPECT_EQ(stencil, 3) << "the stencil clear value is put back";
    glClearDepthf(1.0f);
    glClearStencil(0);
}

TEST_F(RenderTextureTest, DrawingBetweenBeginAndEndLandsInTheTextureTheRightWayUp)
{
    RenderTexture* rt = windowTexture();
    ASSERT_NE(rt, nullptr);
    DrawNode* low = dotAt(Vec2(60, 60), Color4F::GREEN);
    DrawNode* high = dotAt(Vec2(400, 250), Color4F::BLUE);

    rt->beginWithClear(0, 0, 0, 1);
    low->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    high->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    rt->end();
    renderQueued();
    EXPECT_TRUE(pixelNear(readPixel(60, 60), kBlack)) << "nothing reached the screen";

    Image* flipped = rt->newImage(true);
    EXPECT_TRUE(pixelNear(imagePixel(flipped, 60, 319 - 60), kGreen)) << "rows top-down";
    EXPECT_TRUE(pixelNear(imagePixel(flipped, 400, 319 - 250), kBlue));
    flipped->release();
    Image* raw = rt->newImage(false);
    EXPECT_TRUE(pixelNear(imagePixel(raw, 60, 60), kGreen)) << "GL's rows, bottom-up";
    raw->release();

    // Shown through its sprite, the texture puts the dots back where they were drawn.
    rt->setPosition(Vec2(240, 160));
    drawTree(rt);
    EXPECT_TRUE(pixelNear(readPixel(60, 60), kGreen));
    EXPECT_TRUE(pixelNear(readPixel(400, 250), kBlue));
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kBlack));
}

TEST_F(RenderTextureTest, ChildrenAreDrawnIntoTheTextureOnlyByAutoDraw)
{
    RenderTexture* rt = windowTexture();
    ASSERT_NE(rt, nullptr);
    rt->addChild(dotAt(Vec2(100, 100), Color4F::RED));
    rt->setPosition(Vec2(240, 160));

    drawTree(rt);
    EXPECT_TRUE(pixelNear(readPixel(100, 100), kBlack)) << "auto-draw off: the child is never drawn";

    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(Color4F(0, 0, 1, 1));
    drawTree(rt);
    // The texture was drawn to the screen before this frame's children filled it; the next
    // frame shows them.
    drawTree(rt);
    // Children draw with the node's own transform: the dot moves with the node.
    EXPECT_TRUE(pixelNear(readPixel(340, 260), kRed));
    EXPECT_TRUE(pixelNear(readPixel(100, 100), kBlue)) << "cleared with the stored colour";
}

// Visiting pushes the node's transform for its sprite and children and pops it again: the
// model-view matrix is the parent's afterwards.
TEST_F(RenderTextureTest, VisitLeavesTheModelViewMatrixAsItFoundIt)
{
    RenderTexture* rt = windowTexture();
    ASSERT_NE(rt, nullptr);
    rt->setPosition(Vec2(240, 160));
    engine::Mat4 outer;
    engine::Mat4::createTranslation(5, 7, 0, &outer);
    const auto modelView = engine::MatrixStackType::MATRIX_STACK_MODELVIEW;
    director()->pushMatrix(modelView);
    director()->loadMatrix(modelView, outer);
    rt->visit(renderer(), outer, engine::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(director()->getMatrix(modelView), outer);
    director()->popMatrix(modelView);
    renderQueued();
}

// A render texture made with new and never initialised, as a script's new leaves it, has no
// texture to draw into: begin, end, the clears and the auto-draw leave the screen alone.
TEST_F(RenderTextureTest, WithoutInitNothingIsDrawnAnywhere)
{
    struct Bare : RenderTexture {};
    auto* rt = new Bare();
    rt->autorelease();
    rt->clear(1, 0, 0, 1);
    rt->beginWithClear(0, 1, 0, 1);
    rt->end();
    rt->clearDepth(1);
    renderQueued();
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kBlack)) << "the screen is untouched";

    rt->setAutoDraw(true);
    rt->setClearFlags(GL_COLOR_BUFFER_BIT);
    rt->setClearColor(Color4F(0, 0, 1, 1));
    rt->addChild(dotAt(Vec2(100, 100), Color4F::RED));
    drawTree(rt);
    EXPECT_TRUE(pixelNear(readPixel(100, 100), kBlack)) << "the child is not drawn";
    EXPECT_TRUE(pixelNear(readPixel(240, 160), kBlack)) << "nor the clear";
}

TEST_F(RenderTextureTest, SavesOnlyInsideTheWritableFolder)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    test::TempDir dir;
    files->setWritablePath(dir.path() + "/");

    RenderTexture* rt = RenderTexture::create(32, 16);
    ASSERT_NE(rt, nullptr);
    rt->clear(0, 1, 0, 1);

    std::string saved;
    int calls = 0;
    auto callback = [&](RenderTexture* from, const std::string& path) {
        EXPECT_EQ(from, rt);
        saved = path;
        ++calls;
    };
    EXPECT_TRUE(rt->saveToFile("shot.PNG", true, callback));
    EXPECT_EQ(calls, 0) << "the save waits for the renderer";
    renderQueued();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(saved, dir.path() + "/shot.PNG");
    const std::string png = test::readFile(saved);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG") << "the upper-case extension still gives PNG";

    Image* back = new Image();
    ASSERT_TRUE(back->initWithImageFile(saved));
    EXPECT_EQ(back->getWidth(), 32);
    EXPECT_EQ(back->getHeight(), 16);
    back->release();

    for (const char* name : {"shot.jpg", "shot.bmp"}) {
        EXPECT_TRUE(rt->saveToFile(name, true, callback));
        renderQueued();
        const std::string jpeg = test::readFile(dir.file(name));
        ASSERT_GE(jpeg.size(), 2u) << name;
        EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF) << name << " is written as JPEG";
        EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8) << name << " is written as JPEG";
    }

    // Names that would leave the folder are refused at once, with one line each, and nothing
    // is queued.
    test::TempDir outside;
    const std::string absolute = outside.file("abs.png");
    for (const std::string& name :
         {std::string("../escape.png"), std::string("sub/../../escape.png"), absolute, std::string("")}) {
        test::LogCapture capture;
        calls = 0;
        EXPECT_FALSE(rt->saveToFile(name, true, callback)) << name;
        renderQueued();
        EXPECT_EQ(calls, 0) << name;
        EXPECT_EQ(capture.lineCount(), 1) << name;
    }
    EXPECT_TRUE(test::readFile(absolute).empty());
    EXPECT_TRUE(test::readFile(dir.path() + "/../escape.png").empty());

    files->setWritablePath(oldWritable);
}

// Saves asked for in one frame each write their own file and call their own callback, in the
// order asked.
TEST_F(RenderTextureTest, EverySaveOfAFrameWrites)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string oldWritable = files->getWritablePath();
    test::TempDir dir;
    files->setWritablePath(dir.path() + "/");

    RenderTexture* rt = RenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    rt->clear(1, 0, 0, 1);
    std::vector<std::string> called;
    auto noting = [&](const char* who) {
        return [&called, who](RenderTexture*, const std::string& path) {
            called.push_back(std::string(who) + ":" + path.substr(path.rfind('/') + 1));
        };
    };
    EXPECT_TRUE(rt->saveToFile("first.png", true, noting("a")));
    EXPECT_TRUE(rt->saveToFile("second.png", true, noting("b")));
    EXPECT_TRUE(rt->saveToFile("third.jpg", false, noting("c")));
    renderQueued();
    const std::vector<std::string> expected = {"a:first.png", "b:second.png", "c:third.jpg"};
    EXPECT_EQ(called, expected);
    // The next frame's save still writes, after the entries of this one were freed.
    EXPECT_TRUE(rt->saveToFile("fourth.png", true, noting("d")));
    renderQueued();
    EXPECT_EQ(called.size(), 4u);
    for (const char* name : {"first.png", "second.png", "third.jpg", "fourth.png"}) {
        Image* back = new Image();
        EXPECT_TRUE(back->initWithImageFile(dir.file(name))) << name;
        EXPECT_EQ(back->getWidth(), 8) << name;
        back->release();
    }
    files->setWritablePath(oldWritable);
}

} // namespace
