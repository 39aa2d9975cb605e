// The layer family and the parallax node: colour and gradient fills on their pixels, the gradient
// corner colours, input listeners a layer registers, the multiplexer's switching, and how a
// parallax node places its children.
#include <gtest/gtest.h>

#include <array>

#include "DrawTestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/linux/DeviceAccelerometer.h"
#include "scene/Layer.h"
#include "scene/ParallaxNode.h"

namespace {

using drawtest::kBlack;
using drawtest::Pixel;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::Color3B;
using engine::Color4B;
using engine::Color4F;
using engine::Layer;
using engine::LayerColor;
using engine::LayerGradient;
using engine::Size;
using engine::Vec2;

// Rounds to the nearest 8-bit step: 0.5 becomes 128. The cast cuts towards zero, so adding a half
// works only for channels that are not negative.
Pixel pixelOf(const Color4F& c)
{
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f), static_cast<int>(c.a * 255.0f + 0.5f)};
}

// Corner colours are compared as 8-bit channels, so the small float errors of the gradient's
// arithmetic do not fail a case.
testing::AssertionResult colourNear(const Color4F& actual, const Color4F& expected)
{
    return pixelNear(pixelOf(actual), pixelOf(expected), 1);
}

class LayerTest : public drawtest::DrawGLTest {};

TEST_F(LayerTest, ColourLayerFillsItsRectangle)
{
    // Without a size the layer takes the window's. The width and height are then changed one at a
    // time to show that each keeps the other.
    LayerColor* full = LayerColor::create(Color4B(255, 0, 0, 255));
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->getContentSize().equals(Size(480, 320))) << "the window";
    full->changeWidth(100);
    EXPECT_TRUE(full->getContentSize().equals(Size(100, 320))) << "the height is kept";
    full->changeHeight(50);
    full->setPosition(Vec2(20, 30));
    EXPECT_EQ(full->getDescription(), "<LayerColor | Tag = -1>");

    // Half-transparent blue over it, blended by alpha.
    LayerColor* over = LayerColor::create(Color4B(0, 0, 255, 128), 60, 40);
    over->setPosition(Vec2(60, 60));

    engine::Node* root = engine::Node::create();
    // Both children have the same order, so they are drawn as they were added. The blue layer has
    // to come second for its blend to find red underneath.
    root->addChild(full);
    root->addChild(over);
    renderer()->clearDrawStats();
    drawTree(root);
    EXPECT_EQ(renderer()->getDrawnBatches(), 2);

    // The red layer now covers x from 20 to 120 and y from 30 to 80, and the blue one x from 60 to
    // 120 and y from 60 to 100. So (70, 70) lies in both, and (110, 95) only in the blue.
    EXPECT_TRUE(pixelNear(readPixel(21, 31), drawtest::kRed)) << "inside, at the layer's position";
    EXPECT_TRUE(pixelNear(readPixel(118, 55), drawtest::kRed));
    EXPECT_TRUE(pixelNear(readPixel(121, 50), kBlack)) << "beyond the new width";
    EXPECT_TRUE(pixelNear(readPixel(50, 82), kBlack)) << "above the new height";
    // Alpha blends by alpha too: 0.5 x 0.5 + 1 x 0.5.
    EXPECT_TRUE(pixelNear(readPixel(70, 70), Pixel{127, 0, 128, 191})) << "blue at half alpha over red";
    EXPECT_TRUE(pixelNear(readPixel(110, 95), Pixel{0, 0, 128, 191})) << "blue at half alpha over black";

    // Colour and opacity changes reach the corners at the next draw.
    over->setColor(Color3B(0, 255, 0));
    over->setOpacity(255);
    // Nothing is cleared before this second draw. At opacity 255 the upper layer covers its old
    // pixels completely, so the blend of the first draw cannot show through.
    drawTree(root);
    EXPECT_TRUE(pixelNear(readPixel(70, 70), drawtest::kGreen));
}

TEST_F(LayerTest, GradientCornerColours)
{
    const Color4F start(1, 0, 0, 1);
    const Color4F end(0, 0, 1, 1);
    struct Case {
        const char* name;
        Vec2 vector;
        bool compressed;
        uint8_t opacity;
        std::array<Color4F, 4> corners; // (0, 0), (w, 0), (0, h), (w, h)
    };
    const Color4F mid(0.5f, 0, 0.5f, 1);
    // Without compression an axis-aligned vector leaves the corners short of the pure colours.
    const float k = (1.4142135f + 1.0f) / 2.828427f;
    // k is about 0.854. A start corner thus keeps 85% of the start colour and takes 15% of the end
    // colour, and an end corner the reverse. With compression the same vector gives 1 and 0.
    const Color4F nearStart(k, 0, 1 - k, 1);
    const Color4F nearEnd(1 - k, 0, k, 1);
    // The vector points from the start colour towards the end colour, so (0, -1) puts the start at
    // the top. Along the diagonal the two corners off the axis lie half-way and get an even mix.
    // The layer's opacity multiplies the alpha of both ends: 128 / 255 = 0.50196. A zero vector
    // has no direction to spread the colours along, so each corner takes the start colour.
    const Case cases[] = {
        {"default: top is the start", Vec2(0, -1), true, 255, {end, end, start, start}},
        {"left to right", Vec2(1, 0), true, 255, {start, end, start, end}},
        {"half opacity scales both ends",
         Vec2(1, 0),
         true,
         128,
         {Color4F(1, 0, 0, 0.50196f), Color4F(0, 0, 1, 0.50196f), Color4F(1, 0, 0, 0.50196f),
          Color4F(0, 0, 1, 0.50196f)}},
        {"diagonal, compressed", Vec2(1, 1), true, 255, {start, mid, mid, end}},
        {"left to right, uncompressed", Vec2(1, 0), false, 255, {nearStart, nearEnd, nearStart, nearEnd}},
        {"no direction: the start colour",
         Vec2(0, 0),
         true,
         200,
         {Color4F(1, 0, 0, 200 / 255.0f), Color4F(1, 0, 0, 200 / 255.0f), Color4F(1, 0, 0, 200 / 255.0f),
          Color4F(1, 0, 0, 200 / 255.0f)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayerGradient* layer =
            LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), c.vector);
        ASSERT_NE(layer, nullptr);
        // Both setters run after the layer is made, and the corners are read without a draw in
        // between, so a setter has to bring the corner colours up to date itself.
        layer->setCompressedInterpolation(c.compressed);
        layer->setOpacity(c.opacity);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(colourNear(layer->getSquareColors()[i], c.corners[i])) << "corner " << i;
    }

    // Every channel of the end colour lands in its own place; without a vector the gradient runs
    // down, compressed: the bottom corners take the end colour, the top ones the start.
    const Color4F teal(0, 64 / 255.0f, 1, 1);
    LayerGradient* down = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 64, 255, 255));
    const std::array<Color4F, 4> downCorners = {teal, teal, start, start};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(colourNear(down->getSquareColors()[i], downCorners[i])) << "corner " << i;

    // The plain form gives black to black, opaque, running down with compression on.
    LayerGradient* layer = LayerGradient::create();
    EXPECT_EQ(layer->getStartColor(), Color3B(0, 0, 0));
    EXPECT_EQ(layer->getEndColor(), Color3B(0, 0, 0));
    EXPECT_EQ(layer->getVector(), Vec2(0, -1));
    EXPECT_TRUE(layer->isCompressedInterpolation());
    EXPECT_EQ(layer->getStartOpacity(), 255);
    EXPECT_EQ(layer->getEndOpacity(), 255);
    layer->setStartColor(Color3B(10, 20, 30));
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30)) << "the start colour is the node's colour";
    // Corner 0 is at the bottom left, and with the default downward vector that is where the end
    // colour lies.
    layer->setEndOpacity(0);
    EXPECT_EQ(layer->getSquareColors()[0].a, 0.0f) << "the bottom takes the end opacity";
    EXPECT_EQ(layer->getDescription(), "<LayerGradient | Tag = -1>");
}

TEST_F(LayerTest, GradientPixelsRunFromStartToEnd)
{
    LayerGradient* layer =
        LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), Vec2(1, 0));
    layer->changeWidthAndHeight(200, 100);
    drawTree(layer);
    // Colours are taken at pixel centres, so the edge pixels are not quite pure: pixel 0 is at 0.5
    // / 200, a quarter of a percent along, which is 0.6 of 255. Pixel 100 is at 100.5 / 200, just
    // past the middle. The wider tolerance leaves room for how the interpolation rounds.
    EXPECT_TRUE(pixelNear(readPixel(0, 50), Pixel{254, 0, 1, 255}, 3)) << "left edge: the start colour";
    EXPECT_TRUE(pixelNear(readPixel(199, 50), Pixel{1, 0, 254, 255}, 3)) << "right edge: the end colour";
    EXPECT_TRUE(pixelNear(readPixel(100, 10), Pixel{127, 0, 128, 255}, 3)) << "half-way";
    EXPECT_TRUE(pixelNear(readPixel(100, 120), kBlack));
}

TEST_F(LayerTest, TouchKeyboardAndAccelerometerListeners)
{
    Layer* layer = Layer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->getContentSize().equals(Size(480, 320)));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getDescription(), "<Layer | Tag = -1>");
    EXPECT_TRUE(layer->onTouchBegan(nullptr, nullptr)) << "claims touches without a script engine";
    EXPECT_EQ(layer->getTouchMode(), 0) << "all touches at once";
    EXPECT_TRUE(layer->isSwallowsTouches());
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->isKeyboardEnabled());
    EXPECT_FALSE(layer->isAccelerometerEnabled());

    // Listeners live as long as the layer holds them; count them through the live objects.
    layer->retain();
    // The layer was retained first because draining the pool would otherwise destroy it. The
    // baseline is taken after the drain so that autoreleased leftovers of the setup are not
    // counted. The same drain comes before each later count.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    const long before = engine::Ref::liveObjectCount();
    layer->setTouchEnabled(true);
    layer->setTouchEnabled(true);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1) << "enabling twice makes one listener";
    EXPECT_TRUE(layer->isTouchEnabled());

    // Mode and swallowing are both changed while touches are enabled, so the listener is replaced
    // twice. A count still at one more than the baseline shows that neither old listener was left
    // behind.
    layer->setTouchMode(1);
    layer->setSwallowsTouches(false);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 1) << "a mode change replaces the listener";

    // The keypad and keyboard setters drive the same flag: it is switched on through one, read as
    // keyboard, and switched off through the other.
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before + 2);

    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
    // Disabling touches drops the listener but keeps its settings for the next time it is enabled.
    EXPECT_EQ(layer->getTouchMode(), 1);
    EXPECT_FALSE(layer->isSwallowsTouches());
    layer->release();
}

// The device keeps its accelerometer source once it was switched on.
TEST_F(LayerTest, AccelerometerListenerKeepsSingletons)
{
    Layer* layer = Layer::create();
    layer->retain();
    // The interval reaches the device only from a running layer that listens.
    engine::CCAccelerometerDispatcher* device =
        engine::CCAccelerometerDispatcher::sharedAccelerometerDispatcher();
    // Remembered because the device is a singleton and its interval would carry over into other
    // tests. It is put back at the end.
    const double interval = device->getAccelerometerInterval();
    layer->setAccelerometerEnabled(true);
    layer->setAccelerometerInterval(0.5);
    EXPECT_DOUBLE_EQ(device->getAccelerometerInterval(), interval) << "not running: ignored";
    // Called by hand to make the layer count as running without a scene. The matching onExit()
    // comes before the layer is released.
    layer->onEnter();
    layer->setAccelerometerInterval(0.25);
    EXPECT_DOUBLE_EQ(device->getAccelerometerInterval(), 0.25);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    // Counted with the listener already in place, not before enabling. Enabling also brings up
    // device objects that stay, so a count from before would never be reached again.
    const long enabled = engine::Ref::liveObjectCount();
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    layer->setAccelerometerEnabled(false);
    EXPECT_FALSE(layer->isAccelerometerEnabled());
    layer->setAccelerometerInterval(0.75);
    EXPECT_DOUBLE_EQ(device->getAccelerometerInterval(), 0.25) << "not listening: ignored";
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(engine::Ref::liveObjectCount(), enabled - 1) << "the listener goes with it";
    layer->onExit();
    device->setAccelerometerInterval(static_cast<float>(interval));
    layer->release();
}

TEST_F(LayerTest, MultiplexShowsOneLayerAtATime)
{
    Layer* first = Layer::create();
    Layer* second = Layer::create();
    engine::Vector<Layer*> layers;
    layers.pushBack(first);
    layers.pushBack(second);
    // Only the first layer becomes a child. The others are held in the multiplexer's array without
    // a parent until they are switched to, which is why the description reports one layer and not
    // two.
    engine::LayerMultiplex* multiplex = engine::LayerMultiplex::createWithArray(layers);
    ASSERT_NE(multiplex, nullptr);
    EXPECT_EQ(first->getParent(), multiplex);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(multiplex->getDescription(), "<LayerMultiplex | Tag = -1, Layers = 1");

    multiplex->switchTo(1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), multiplex);
    // Switching to the layer already shown must neither lose it nor add it twice, hence the check
    // on both its parent and the number of children.
    multiplex->switchTo(1);
    EXPECT_EQ(second->getParent(), multiplex) << "the shown layer is removed and added again";
    EXPECT_EQ(multiplex->getChildrenCount(), 1);

    multiplex->switchTo(5);
    EXPECT_EQ(multiplex->getEnabledLayer(), 1) << "no such layer: nothing changes";

    first->retain();
    // Shows layer 0 and lets go of the one shown until now, the second, whose array entry becomes
    // null while the indices of the others stay. From here the test looks at the entry and no
    // longer at `second`, which the multiplexer has stopped holding.
    multiplex->switchToAndReleaseMe(0);
    EXPECT_EQ(multiplex->getLayers()[1], nullptr) << "the entry of the layer let go is empty";
    EXPECT_EQ(first->getParent(), multiplex);
    multiplex->switchTo(1);
    EXPECT_EQ(first->getParent(), multiplex) << "an emptied entry cannot be shown";
    first->release();
}

TEST_F(LayerTest, ParallaxChildrenMoveByTheirRatio)
{
    engine::Node* parent = engine::Node::create();
    engine::ParallaxNode* parallax = engine::ParallaxNode::create();
    parent->addChild(parallax);
    parallax->setPosition(Vec2(100, 0));

    engine::Node* half = engine::Node::create();
    engine::Node* fixed = engine::Node::create();
    // A child is placed at its offset plus the node's position times its ratio, less that position
    // itself. For x: 10 + 100 * 0.5 - 100 = -40. With a ratio of 0 the position is cancelled in
    // full, so the second child stays put on screen.
    parallax->addChild(half, 1, Vec2(0.5f, 0.5f), Vec2(10, 0));
    parallax->addChild(fixed, 2, Vec2(0, 0), Vec2(0, 5));
    EXPECT_EQ(half->getPosition(), Vec2(-40, 0));
    EXPECT_EQ(fixed->getPosition(), Vec2(-100, 5)) << "cancels the node's movement";

    parallax->setPosition(Vec2(200, 0));
    parent->setPosition(Vec2(0, 40));
    // The positions in play are the sums up the tree, here (200, 40). The first child goes to x =
    // 10 + 100 - 200 = -90 and y = 20 - 40 = -20, the second to (-200, 5 - 40). The visit comes
    // before the children are read because it is what places them anew.
    parent->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(half->getPosition(), Vec2(-90, -20 + 0)) << "the ancestors' positions count too";
    EXPECT_EQ(fixed->getPosition(), Vec2(-200, -35));

    // The plain forms add nothing; a removed child is no longer moved.
    engine::Node* plain = engine::Node::create();
    parallax->addChild(plain);
    parallax->addChild(plain, 3, 7);
    EXPECT_EQ(parallax->getChildrenCount(), 2);
    // The child must leave the parallax array as well as the node. Still listed, it would be moved
    // to x = 10 + 150 - 300 = -140 by the next visit; instead it keeps -90. Reading it afterwards
    // is fine because the autorelease pool, not drained in this test, still holds it.
    parallax->removeChild(half, true);
    EXPECT_EQ(parallax->getParallaxArray()->count, 1);
    parallax->setPosition(Vec2(300, 0));
    parent->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(half->getPosition(), Vec2(-90, -20));
    EXPECT_EQ(fixed->getPosition(), Vec2(-300, -35));
    renderer()->render();

    // Removing all children has to empty the parallax array too, or its entries would refer to
    // nodes no longer in the tree.
    parallax->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(parallax->getParallaxArray()->count, 0);

    // First visited where it was last placed: nothing is moved.
    engine::ParallaxNode* still = engine::ParallaxNode::create();
    // The test relies on (-100, -100) being the position a new parallax node takes as its last
    // one. The visit then sees no change and skips placing the children.
    still->setPosition(Vec2(-100, -100));
    engine::Node* child = engine::Node::create();
    still->addChild(child, 0, Vec2(1, 1), Vec2(0, 0));
    // Placed by hand so that a move would show: with ratio 1 and no offset, placing the child anew
    // would put it at (0, 0).
    child->setPosition(Vec2(7, 7));
    still->visit(renderer(), engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(child->getPosition(), Vec2(7, 7));
    renderer()->render();
}

} // namespace
