// The loading bar on read-back pixels: a share of a 200-wide bar image shown from either end, by
// cropping or by a nine-slice renderer; percents clamped; a percent set before the image applied by
// the load; loads of nothing; the recorded image size; clones and the factory name.
#include <gtest/gtest.h>

#include <algorithm>

#include "LeafWidgetTestSupport.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Sprite.h"
#include "widgets/LoadingBar.h"
#include "widgets/Scale9Sprite.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::LoadingBar;
using engine::ui::Scale9Sprite;
using engine::ui::Widget;
using leaftest::Block;
using leaftest::fixture;
using test::Pixel;
using widgettest::sizeIs;

const Pixel kFirstQuarter{255, 0, 0, 255};

class LoadingBarTest : public leaftest::LeafGLTest {};

TEST_F(LoadingBarTest, AShareOfTheBarShowsFromEitherEnd)
{
    struct Case {
        const char* name;
        int direction;
        bool scale9;
        float percent;
        int firstLit, lastLit;
        float width = 200; // other than the image's: given after the direction
    };
    const Case cases[] = {
        {"left, cropped", 0, false, 25, 0, 49},
        {"right, cropped", 1, false, 25, 150, 199},
        {"left, nine-slice", 0, true, 25, 0, 49},
        {"right, nine-slice", 1, true, 25, 150, 199},
        {"whole", 0, false, 100, 0, 199},
        {"clamped above", 1, false, 150, 0, 199},
        {"right, cropped, narrower", 1, false, 25, 90, 119, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadingBar* bar = LoadingBar::create(fixture("bar.png"), 100);
        auto* renderer = static_cast<Scale9Sprite*>(bar->getVirtualRenderer());
        renderer->getSprite()->getTexture()->setAliasTexParameters();
        bar->setScale9Enabled(c.scale9);
        bar->setDirection(c.direction);
        if (c.width != 200) {
            bar->ignoreContentAdaptWithSize(false);
            bar->setContentSize(Size(c.width, 20));
        }
        bar->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar->getPercent(), std::min(c.percent, 100.f));
        bar->setAnchorPoint(Vec2::ZERO);
        bar->setPosition(Vec2(40, 40));
        const Block b = drawAndRead({bar}, {Rect(40, 40, 200, 20)})[0];
        int first = -1, last = -1;
        for (int x = 0; x < 200; ++x)
            if (!spritetest::pixelNear(b.at(x, 10), spritetest::kBlack)) {
                first = first < 0 ? x : first;
                last = x;
            }
        EXPECT_EQ(first, c.firstLit);
        EXPECT_EQ(last, c.lastLit);
        // Cropping keeps the image's start, seen from the bar's growing end.
        if (!c.scale9) {
            EXPECT_TRUE(
                spritetest::pixelNear(b.at(c.direction == 0 ? 1 : int(c.width) - 2, 10), kFirstQuarter));
        }
    }
}

TEST_F(LoadingBarTest, PercentsLoadsAndClones)
{
    // A new bar grows from the left; clamped below; a percent set before the image is applied by
    // the load.
    LoadingBar* bar = LoadingBar::create();
    EXPECT_EQ(bar->getDirection(), 0);
    bar->setPercent(-1);
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.f);
    bar->setPercent(25);
    bar->loadTexture(fixture("bar.png"));
    auto* renderer = static_cast<Scale9Sprite*>(bar->getVirtualRenderer());
    const Rect cropped = renderer->getSprite()->getTextureRect();
    EXPECT_FLOAT_EQ(cropped.size.width, 50.f);
    EXPECT_FLOAT_EQ(cropped.origin.x, 0.f);
    EXPECT_TRUE(sizeIs(bar->getVirtualRendererSize(), Size(200, 20)));

    // An empty name keeps the image, its name and type.
    bar->loadTexture("");
    EXPECT_EQ(bar->getRenderFile().file, fixture("bar.png"));
    EXPECT_TRUE(sizeIs(bar->getVirtualRendererSize(), Size(200, 20)));

    // Nine-slice mode stops ignoring the size and gives the flag back.
    ASSERT_TRUE(bar->isIgnoreContentAdaptWithSize());
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoreContentAdaptWithSize());
    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoreContentAdaptWithSize());

    bar->setDirection(1);
    auto* copy = dynamic_cast<LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getPercent(), 25.f);
    EXPECT_EQ(copy->getDirection(), 1);
    EXPECT_TRUE(sizeIs(copy->getVirtualRendererSize(), Size(200, 20)));

    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject("LoadingBar");
    ASSERT_NE(dynamic_cast<LoadingBar*>(made), nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(made)->getDescription(), "LoadingBar");
}

} // namespace
