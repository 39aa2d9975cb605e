// Layouts on a real GL surface, read back as pixels: solid, gradient and image backgrounds;
// clipping by stencil and by scissor, nested clips showing only where every clip lets through,
// clips nested deeper than the stencil has bits (refused by the renderer with one line, the GL
// state put back); and a touch inside a widget but outside its clipping layout is not claimed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LeafWidgetTestSupport.h"
#include "foundation/events/EventTouch.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/StencilStateManager.h"
#include "widgets/Layout.h"
#include "widgets/LayoutTestSupport.h"
#include "widgets/Scale9Sprite.h"

namespace {

using engine::Color3B;
using engine::Rect;
using engine::Scene;
using engine::Size;
using engine::Vec2;
using engine::ui::Layout;
using engine::ui::Widget;
using test::Pixel;
using namespace test::colours;
using ClippingType = Layout::ClippingType;
using ColorType = Layout::BackGroundColorType;
using leaftest::fixture;

// The position is where the lower-left corner lands: the tests read a 60 x 60 box placed at (100,
// 100) as covering 100 to 160 on both axes.
Layout* layoutBox(const Vec2& at, const Size& size)
{
    Layout* layout = Layout::create();
    layout->setPosition(at);
    layout->setContentSize(size);
    return layout;
}

// A layout filled red, larger than the clip it is put in.
Layout* redFill(const Vec2& at, const Size& size)
{
    Layout* fill = layoutBox(at, size);
    fill->setBackGroundColorType(ColorType::SOLID);
    fill->setBackGroundColor(Color3B::RED);
    return fill;
}

// Has no background of its own, so in the clipping tests the red pixels come from the fill inside
// it, and black means that the clip or the fill's edge stopped them.
Layout* clip(ClippingType type, const Vec2& at, const Size& size)
{
    Layout* layout = layoutBox(at, size);
    layout->setClippingType(type);
    layout->setClippingEnabled(true);
    return layout;
}

// Fixture for tests that compare a few chosen pixels. expectPixels() goes through drawAndRead(),
// which puts the root in a fresh scene, reads during the one frame shown and keeps the root in
// `_shown`, so a test can still query or redraw its layouts afterwards.
class LayoutRenderTest : public layouttest::LayoutGLTest {
protected:
    void TearDown() override
    {
        // The kept roots are let go before the base fixture tears down, so layouts that end here
        // do so while its set-up still stands.
        _shown.clear();
        layouttest::LayoutGLTest::TearDown();
    }

    // Shows `root` for one frame and reads the given window pixels; the root stays alive until
    // the test ends.
    std::vector<Pixel> drawAndRead(engine::Node* root, const std::vector<Vec2>& points)
    {
        // A root drawn twice, as in the "image removed" check, is listed twice; clear() drops both
        // entries.
        _shown.pushBack(root);
        Scene* scene = Scene::create();
        scene->addChild(root);
        std::vector<Pixel> seen;
        // The pixels are read inside the callback, while the frame is up. `seen` is captured by
        // reference and returned right after, so the callback has to run before showForOneFrame()
        // returns.
        test::showForOneFrame(scene, [&]() {
            for (const Vec2& p : points)
                seen.push_back(test::readPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
        });
        return seen;
    }

    // Reads the points in one frame, then compares each pixel with its colour within the tolerance
    // of pixelNear(). `what` names the case in the failure message, since several cases share one
    // test.
    void expectPixels(engine::Node* root, const std::vector<std::pair<Vec2, Pixel>>& expected,
                      const std::string& what)
    {
        std::vector<Vec2> points;
        for (const auto& e : expected)
            points.push_back(e.first);
        const std::vector<Pixel> seen = drawAndRead(root, points);
        // Guards the indexing below. A failure here leaves only this helper; the calling test
        // carries on.
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_TRUE(spritetest::pixelNear(seen[i], expected[i].second))
                << what << " at (" << expected[i].first.x << ", " << expected[i].first.y << ")";
    }

    engine::Vector<engine::Node*> _shown;
};

TEST_F(LayoutRenderTest, SolidAndImageBackgroundsFillTheLayout)
{
    // The 60 x 60 layout at (100, 100).
    Layout* solid = layoutBox(Vec2(100, 100), Size(60, 60));
    // The probes sit one or two pixels to either side of the edges at 100 and 160, so a fill that
    // is slightly too small or too large shows up.
    solid->setBackGroundColorType(ColorType::SOLID);
    solid->setBackGroundColor(Color3B(0, 0, 255));
    expectPixels(solid,
                 {{{101, 101}, {0, 0, 255, 255}},
                  {{158, 158}, {0, 0, 255, 255}},
                  {{99, 130}, kBlack},
                  {{161, 130}, kBlack}},
                 "solid");

    // Nine-sliced to the layout's size: the corners keep their cells, the centre stretches.
    Layout* sliced = layoutBox(Vec2(100, 100), Size(60, 60));
    sliced->setBackGroundImageScale9Enabled(true);
    // Insets of 10 cut the 30 x 30 picture into 10-pixel cells. In the 60 x 60 layout the corners
    // stay 10 wide and the centre grows to 110..150, so (120, 130) is magenta.
    sliced->setBackGroundImageCapInsets(Rect(10, 10, 10, 10));
    sliced->setBackGroundImage(fixture("nine.png"));
    EXPECT_TRUE(sliced->getBackGroundImageTextureSize().equals(Size(30, 30)));
    expectPixels(sliced,
                 {{{105, 105}, {255, 128, 0, 255}},
                  {{155, 155}, {0, 0, 255, 255}},
                  {{130, 130}, {255, 0, 255, 255}},
                  {{120, 130}, {255, 0, 255, 255}},
                  {{95, 130}, kBlack}},
                 "sliced image");

    // Not sliced: the picture keeps its own size at the layout's centre.
    Layout* plain = layoutBox(Vec2(100, 100), Size(60, 60));
    // The 30 x 30 picture covers 115..145: (118, 118) falls in its lower-left cell, while (105,
    // 105) is inside the layout but outside the picture and stays black.
    plain->setBackGroundImage(fixture("nine.png"));
    expectPixels(plain,
                 {{{130, 130}, {255, 0, 255, 255}}, {{118, 118}, {255, 128, 0, 255}}, {{105, 105}, kBlack}},
                 "plain image");
    EXPECT_EQ(plain->getRenderFile().file, fixture("nine.png"));
    // The same layout is drawn again, so the black centre shows that the picture's renderer went
    // away and not merely its file name.
    plain->removeBackGroundImage();
    expectPixels(plain, {{{130, 130}, kBlack}}, "image removed");
}

TEST_F(LayoutRenderTest, GradientBackgroundRunsAlongItsVector)
{
    struct Case {
        Vec2 vector;
        Vec2 startEnd; // a pixel near the start colour
        Vec2 endEnd;   // a pixel near the end colour
    };
    // Window y grows upwards, so the vector (0, -1) starts at the top edge (y 158) and ends at the
    // bottom (y 101); (1, 0) runs from left to right.
    const Case cases[] = {
        {Vec2(0, -1), Vec2(130, 158), Vec2(130, 101)},
        {Vec2(1, 0), Vec2(101, 130), Vec2(158, 130)},
    };
    for (const Case& c : cases) {
        Layout* layout = layoutBox(Vec2(100, 100), Size(60, 60));
        // Colours and vector are given before the type, so this also covers settings stored until
        // setBackGroundColorType() makes the gradient.
        layout->setBackGroundColor(Color3B::RED, Color3B(0, 0, 255));
        layout->setBackGroundColorVector(c.vector);
        layout->setBackGroundColorType(ColorType::GRADIENT);
        // Over 60 pixels a channel moves by about 4 per pixel. A probe 1.5 pixels from an edge is
        // therefore some 6 off the pure colour, well within the limits of 230 and 25.
        const std::vector<Pixel> seen = drawAndRead(layout, {c.startEnd, c.endEnd, Vec2(130, 130)});
        EXPECT_GT(seen[0][0], 230) << "start is red";
        EXPECT_LT(seen[0][2], 25);
        EXPECT_GT(seen[1][2], 230) << "end is blue";
        EXPECT_LT(seen[1][0], 25);
        EXPECT_NEAR(seen[2][0], 128, 8) << "half way";
        EXPECT_NEAR(seen[2][2], 128, 8);
    }
}

TEST_F(LayoutRenderTest, ClippingKeepsChildrenInsideTheLayout)
{
    for (ClippingType type : {ClippingType::STENCIL, ClippingType::SCISSOR}) {
        Layout* layout = clip(type, Vec2(100, 100), Size(50, 50));
        // The fill covers 50..250 in the window on both axes, so the four black points would be
        // red without the clip.
        layout->addChild(redFill(Vec2(-50, -50), Size(200, 200)));
        const std::string what = type == ClippingType::STENCIL ? "stencil" : "scissor";
        expectPixels(layout,
                     {{{101, 101}, kRed},
                      {{148, 148}, kRed},
                      {{98, 125}, kBlack},
                      {{152, 125}, kBlack},
                      {{125, 152}, kBlack},
                      {{125, 98}, kBlack}},
                     what);
    }
}

TEST_F(LayoutRenderTest, NestedClipsShowOnlyTheirIntersection)
{
    struct Case {
        ClippingType outer;
        ClippingType inner;
        Vec2 innerAt; // in the outer layout, whose rectangle is (100, 100) to (200, 200)
        Vec2 inside;  // seen
        std::vector<Vec2> outside;
    };
    // The inner layout covers 150..250 and the overlap is 150..200. The first two points lie only
    // in the inner layout, the last only in the outer, so dropping either clip turns a point red.
    const std::vector<Vec2> beyondUpperRight{{205, 175}, {175, 205}, {125, 125}};
    // Here the inner layout covers 50..150 and the overlap is 100..150; again two points lie only
    // in the inner layout and one only in the outer.
    const std::vector<Vec2> beyondLowerLeft{{95, 125}, {125, 95}, {175, 175}};
    const Case cases[] = {
        {ClippingType::STENCIL, ClippingType::STENCIL, Vec2(50, 50), Vec2(175, 175), beyondUpperRight},
        {ClippingType::SCISSOR, ClippingType::SCISSOR, Vec2(50, 50), Vec2(175, 175), beyondUpperRight},
        {ClippingType::STENCIL, ClippingType::SCISSOR, Vec2(50, 50), Vec2(175, 175), beyondUpperRight},
        {ClippingType::SCISSOR, ClippingType::STENCIL, Vec2(50, 50), Vec2(175, 175), beyondUpperRight},
        // The inner rectangle starts left of and below the outer one: clipped to the outer's edges.
        {ClippingType::SCISSOR, ClippingType::SCISSOR, Vec2(-50, -50), Vec2(125, 125), beyondLowerLeft},
        {ClippingType::STENCIL, ClippingType::STENCIL, Vec2(-50, -50), Vec2(125, 125), beyondLowerLeft},
    };
    for (const Case& c : cases) {
        Layout* outer = clip(c.outer, Vec2(100, 100), Size(100, 100));
        Layout* inner = clip(c.inner, c.innerAt, Size(100, 100));
        outer->addChild(inner);
        // Large enough to lie under each probe for both inner positions: 0..400 in the window for
        // the first, -100..300 for the second.
        inner->addChild(redFill(Vec2(-150, -150), Size(400, 400)));
        std::vector<std::pair<Vec2, Pixel>> expected{{c.inside, kRed}};
        for (const Vec2& p : c.outside)
            expected.push_back({p, kBlack});
        expectPixels(outer, expected,
                     "outer " + std::to_string(static_cast<int>(c.outer)) + ", inner " +
                         std::to_string(static_cast<int>(c.inner)) + " at " + std::to_string(c.innerAt.x));
        // The rectangle is in window coordinates and already cut by the outer one: an inner layout
        // at 50 gives 150..200, one at -50 gives 100..150, both 50 wide.
        if (c.inner == ClippingType::SCISSOR && c.outer == ClippingType::SCISSOR) {
            const Rect r = inner->getClippingRect();
            EXPECT_FLOAT_EQ(r.origin.x, std::max(100.0f, 100 + c.innerAt.x));
            EXPECT_FLOAT_EQ(r.size.width, 50);
        }
    }
}

TEST_F(LayoutRenderTest, ClipsDeeperThanTheStencilBitsLeaveNoStencilStateBehind)
{
    // One more stencil layout than there are bits, each 10 pixels smaller on every side; the
    // innermost layers cannot clip and the ones that can still do.
    Layout* outer = clip(ClippingType::STENCIL, Vec2(100, 50), Size(200, 200));
    Layout* parent = outer;
    const int bits = std::max(engine::StencilStateManager::getStencilBits(), 1);
    // Left edges move in by 5 per layer, so layer i starts at x = 100 + 5i. With 8 bits the loop
    // ends at layer 9: layers 0 to 7 have a bit, 8 and 9 have none.
    for (int i = 1; i <= bits + 1; ++i) {
        Layout* layer = clip(ClippingType::STENCIL, Vec2(5, 5), Size(190 - 10 * i, 190 - 10 * i));
        parent->addChild(layer);
        parent = layer;
    }
    parent->addChild(redFill(Vec2(-400, -400), Size(1000, 1000)));

    // Capture starts after the tree is built, so the count below covers the drawing.
    test::LogCapture log;
    const int deepest = bits - 1; // the last layer that has a bit, counted from the outer one
    // With 8 bits `deepest` is 7 and the edge is 135. Pixel 137 is red only if layer 8, starting
    // at 140, does not clip; pixel 133 is black only if layer 7 does.
    const float edge = 100 + 5.0f * deepest;
    const std::vector<Pixel> seen = drawAndRead(outer, {{edge + 2, 150}, {edge - 2, 150}, {95, 150}});
    // One line for the whole frame, although more than one layer goes without a bit.
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(spritetest::pixelNear(seen[0], kRed)) << "inside the innermost layer that clips";
    EXPECT_TRUE(spritetest::pixelNear(seen[1], kBlack));
    EXPECT_TRUE(spritetest::pixelNear(seen[2], kBlack));
    // The layer counter is back at its resting value, so refused layers have not unbalanced it for
    // whatever is drawn next.
    EXPECT_EQ(engine::StencilStateManager::getCurrentLayer(), -1);
    EXPECT_EQ(glIsEnabled(GL_STENCIL_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
}

TEST_F(LayoutRenderTest, BackgroundSettingsWaitForTheirRenderer)
{
    Layout* layout = layoutBox(Vec2::ZERO, Size(40, 40));
    // What a new layout's background starts with.
    EXPECT_EQ(layout->getBackGroundColorType(), ColorType::NONE);
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 255);
    EXPECT_EQ(layout->getBackGroundImageOpacity(), 255);
    EXPECT_EQ(layout->getBackGroundColor(), Color3B::WHITE);
    EXPECT_EQ(layout->getBackGroundStartColor(), Color3B::WHITE);
    EXPECT_EQ(layout->getBackGroundEndColor(), Color3B::WHITE);
    EXPECT_EQ(layout->getBackGroundColorVector(), Vec2(0, -1));
    EXPECT_FALSE(layout->isClippingEnabled());
    EXPECT_EQ(layout->getClippingType(), ClippingType::STENCIL);
    EXPECT_EQ(layout->getLayoutType(), Layout::Type::ABSOLUTE);
    // Opacity and insets given before their renderer exists apply once it is made.
    layout->setBackGroundColorOpacity(77);
    layout->setBackGroundImageCapInsets(Rect(10, 10, 10, 10));
    layout->setBackGroundColorType(ColorType::SOLID);
    // A single child: the opacity and the insets set above were only stored, and the colour type
    // made the one renderer.
    ASSERT_EQ(layout->getProtectedChildren().size(), 1u);
    engine::Node* solid = layout->getProtectedChildren().at(0);
    EXPECT_EQ(solid->getOpacity(), 77);
    // A negative order puts the background behind the layout's ordinary children.
    EXPECT_EQ(solid->getLocalZOrder(), -2);
    layout->setBackGroundColorType(ColorType::SOLID);
    EXPECT_EQ(layout->getProtectedChildren().at(0), solid) << "the same type keeps its renderer";
    layout->setBackGroundColorType(ColorType::GRADIENT);
    ASSERT_EQ(layout->getProtectedChildren().size(), 1u);
    EXPECT_NE(layout->getProtectedChildren().at(0), solid);
    // With the colour renderer gone, the image set next is the only protected child, which is why
    // it is looked up at index 0.
    layout->setBackGroundColorType(static_cast<ColorType>(7));
    EXPECT_TRUE(layout->getProtectedChildren().empty()) << "an unknown type removes the old renderer";

    layout->setBackGroundImage(fixture("nine.png"));
    layout->setBackGroundImageScale9Enabled(true);
    auto* image = dynamic_cast<engine::ui::Scale9Sprite*>(layout->getProtectedChildren().at(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getCapInsets().size.width, 10) << "insets stored while not sliced apply now";
    // The sliced image takes the layout's 40 x 40, not the picture's own 30 x 30.
    EXPECT_TRUE(image->getContentSize().equals(Size(40, 40)));

    // A clone copies the background but not the image's colour and opacity.
    layout->setBackGroundImageColor(Color3B::RED);
    // The colour, opacity and clipping type set here differ from the defaults checked at the top,
    // so the clone's values tell a copied setting from an untouched one.
    layout->setBackGroundImageOpacity(9);
    layout->setClippingType(ClippingType::SCISSOR);
    layout->setClippingEnabled(true);
    auto* clone = dynamic_cast<Layout*>(layout->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isBackGroundImageScale9Enabled());
    EXPECT_EQ(clone->getRenderFile().file, fixture("nine.png"));
    EXPECT_EQ(clone->getBackGroundImageColor(), Color3B::WHITE);
    EXPECT_EQ(clone->getBackGroundImageOpacity(), 255);
    EXPECT_TRUE(clone->isClippingEnabled());
    EXPECT_EQ(clone->getClippingType(), ClippingType::SCISSOR);
    EXPECT_EQ(clone->getBackGroundColorOpacity(), 77);
}

TEST_F(LayoutRenderTest, TouchesOutsideTheClippingLayoutAreNotClaimed)
{
    // The clip covers 100..150 and the target 50..250 on both axes. All three touches below hit
    // the target's own rectangle, so only the clip can turn two of them away.
    Layout* layout = clip(ClippingType::SCISSOR, Vec2(100, 100), Size(50, 50));
    Widget* target = redFill(Vec2(-50, -50), Size(200, 200));
    target->setTouchEnabled(true);
    std::vector<Widget::TouchEventType> events;
    // The listener writes to a local vector by reference, so the scene is popped before the test
    // returns.
    target->addTouchEventListener(
        [&events](engine::Ref*, Widget::TouchEventType type) { events.push_back(type); });
    layout->addChild(target);
    Scene* scene = Scene::create();
    scene->addChild(layout);
    director()->pushScene(scene);
    // One frame lets the pushed scene start running before touches are sent to it.
    test::stepFrames(1);

    struct Case {
        Vec2 world;
        bool claimed;
    };
    const Case cases[] = {{Vec2(125, 125), true}, {Vec2(60, 60), false}, {Vec2(180, 125), false}};
    for (const Case& c : cases) {
        events.clear();
        float x = c.world.x;
        // Touches count y from the top of the view, world points from the bottom.
        float y = test::kGLViewHeight - c.world.y;
        const int32_t id = 5;
        test::glView()->handleTouchesBegin(1, &id, &x, &y);
        // The end follows with the same id, so each case is a complete touch and the next can
        // reuse the id.
        test::glView()->handleTouchesEnd(1, &id, &x, &y);
        EXPECT_EQ(!events.empty(), c.claimed) << c.world.x << ", " << c.world.y;
        EXPECT_EQ(target->isAffectedByClipping(), true);
    }
    director()->popScene();
    test::stepFrames(1);
}

} // namespace
