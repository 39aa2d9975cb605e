// The image view: its picture on read-back pixels whole, stretched and nine-sliced; texture
// rectangles only without scale-9; the size it takes from the image; scale-9 taking over the ignore-size flag
// and giving it back; cap insets restricted to the image; loads of nothing; clones; its factory
// name.
#include <gtest/gtest.h>

#include "LeafWidgetTestSupport.h"
#include "WidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "widgets/ImageView.h"
#include "widgets/Scale9Sprite.h"

namespace {

using namespace leaftest;
using engine::ui::ImageView;
using engine::ui::Scale9Sprite;

class ImageViewTest : public leaftest::LeafGLTest {
protected:
    // An image view of nine.png with its lower-left corner at `at`, filtered to the nearest texel.
    static ImageView* nineView(const Vec2& at)
    {
        ImageView* view = ImageView::create(fixture("nine.png"));
        static_cast<Scale9Sprite*>(view->getVirtualRenderer())
            ->getSprite()
            ->getTexture()
            ->setAliasTexParameters();
        view->setAnchorPoint(Vec2::ZERO);
        view->setPosition(at);
        return view;
    }
};

// Which third of the picture a drawn pixel shows: stretched whole, or sliced with 10-pixel borders.
int thirdStretched(int position, int length)
{
    return position * 3 / length;
}
int thirdSliced(int position, int length)
{
    return position < 10 ? 0 : (position >= length - 10 ? 2 : 1);
}

TEST_F(ImageViewTest, DrawsTheImageWholeStretchedOrNineSliced)
{
    struct Case {
        const char* name;
        bool scale9;
        Size size; // zero: the image's own size
        int (*third)(int, int);
    };
    const Case cases[] = {
        {"natural size", false, Size::ZERO, thirdStretched},
        {"stretched whole", false, Size(90, 60), thirdStretched},
        {"nine-sliced", true, Size(90, 60), thirdSliced},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageView* view = nineView(Vec2(40, 40));
        view->setCapInsets(Rect(10, 10, 10, 10));
        view->setScale9Enabled(c.scale9);
        if (!c.size.equals(Size::ZERO)) {
            view->ignoreContentAdaptWithSize(false);
            view->setContentSize(c.size);
        }
        const Size drawn = view->getContentSize();
        const int w = static_cast<int>(drawn.width), h = static_cast<int>(drawn.height);
        ASSERT_TRUE(sizeIs(drawn, c.size.equals(Size::ZERO) ? Size(30, 30) : c.size));
        const Block b = drawAndRead({view}, {Rect(40, 40, w, h)})[0];
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!spritetest::pixelNear(b.at(x, y), kCells[2 - c.third(y, h)][c.third(x, w)]) &&
                    wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ImageViewTest, ATextureRectangleReachesTheImageOnlyWithoutScale9)
{
    for (bool scale9 : {false, true}) {
        SCOPED_TRACE(scale9 ? "scale-9" : "plain");
        ImageView* view = nineView(Vec2(40, 40));
        view->setScale9Enabled(scale9);
        view->setTextureRect(Rect(10, 10, 10, 10));
        const Rect seen =
            static_cast<Scale9Sprite*>(view->getVirtualRenderer())->getSprite()->getTextureRect();
        EXPECT_TRUE(seen.equals(scale9 ? Rect(0, 0, 30, 30) : Rect(10, 10, 10, 10)));
        // Neither the image size nor the widget's changes.
        EXPECT_TRUE(sizeIs(view->getVirtualRendererSize(), Size(30, 30)));
        EXPECT_TRUE(sizeIs(view->getContentSize(), Size(30, 30)));
    }
}

TEST_F(ImageViewTest, SizeRulesOfLoadsScale9AndCapInsets)
{
    // Without a custom size, the first image gives it.
    ImageView* sized = ImageView::create();
    sized->ignoreContentAdaptWithSize(false);
    sized->loadTexture(fixture("nine.png"));
    EXPECT_TRUE(sizeIs(sized->getCustomSize(), Size(30, 30)));
    EXPECT_TRUE(sizeIs(sized->getContentSize(), Size(30, 30)));

    // An empty name keeps the image, its name and its type.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(fixture("sheet.plist"));
    ImageView* framed = ImageView::create("plain", Widget::TextureResType::PLIST);
    framed->loadTexture("", Widget::TextureResType::LOCAL);
    EXPECT_EQ(framed->getRenderFile().type, 1);
    EXPECT_EQ(framed->getRenderFile().file, "plain");
    EXPECT_EQ(framed->getRenderFile().plist, "");
    EXPECT_TRUE(sizeIs(framed->getVirtualRendererSize(), Size(30, 30)));

    // Scale-9 stops ignoring the content size and gives the flag back when turned off; while on,
    // asking to ignore does nothing.
    ImageView* view = ImageView::create(fixture("nine.png"));
    ASSERT_TRUE(view->isIgnoreContentAdaptWithSize());
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
    view->setScale9Enabled(false);
    EXPECT_TRUE(view->isIgnoreContentAdaptWithSize());

    // Cap insets are restricted to the image before they are stored, and reach the renderer only
    // while scale-9 is on.
    auto* renderer = static_cast<Scale9Sprite*>(view->getVirtualRenderer());
    const Rect before = renderer->getCapInsets();
    view->setCapInsets(Rect(5, 5, 100, 100));
    const Rect stored = view->getCapInsets();
    EXPECT_LE(stored.origin.x + stored.size.width, 30.f);
    EXPECT_LE(stored.origin.y + stored.size.height, 30.f);
    EXPECT_TRUE(renderer->getCapInsets().equals(before));
    view->setScale9Enabled(true);
    EXPECT_TRUE(renderer->getCapInsets().equals(stored));
}

TEST_F(ImageViewTest, ClonesAndTheFactoryNameMakeImageViews)
{
    ImageView* model = ImageView::create(fixture("nine.png"));
    model->setScale9Enabled(true);
    model->setCapInsets(Rect(10, 10, 10, 10));
    auto* copy = dynamic_cast<ImageView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(sizeIs(copy->getVirtualRendererSize(), Size(30, 30)));
    EXPECT_TRUE(copy->getCapInsets().equals(Rect(10, 10, 10, 10)));
    // The name and type of the load are not copied.
    EXPECT_EQ(copy->getRenderFile().file, "");

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("ImageView");
    EXPECT_NE(dynamic_cast<ImageView*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "ImageView");
    // Scripts reach the image as the protected child of tag -1, like every widget's renderer.
    EXPECT_EQ(copy->getProtectedChildByTag(-1), copy->getVirtualRenderer());
}

} // namespace
