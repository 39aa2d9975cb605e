// ProgressTimer: the radial fan and the bar strips at several percentages, both directions, the
// clamping of its settings, the reuse of the radial buffer, and the pixels each kind covers.
#include <gtest/gtest.h>

#include <vector>

#include "DrawTestSupport.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/Texture2D.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

using drawtest::kBlack;
using drawtest::kRed;
using drawtest::pixelNear;
using drawtest::readPixel;
using engine::ProgressTimer;
using engine::Sprite;
using engine::Vec2;
using Type = engine::ProgressTimer::Type;

class ProgressTimerTest : public drawtest::DrawGLTest {
protected:
    void SetUp() override
    {
        drawtest::DrawGLTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this one must
        // stop itself before it makes a texture.
        if (HasFatalFailure())
            return;
        // A white 100 x 100 sprite: positions in the timer are then percent-like.
        std::vector<uint8_t> white(100 * 100 * 4, 255);
        _texture = new engine::Texture2D();
        ASSERT_TRUE(_texture->initWithData(white.data(), static_cast<ssize_t>(white.size()),
                                           engine::Texture2D::PixelFormat::RGBA8888, 100, 100,
                                           engine::Size(100, 100)));
    }
    // The order matters: clearing the pool lets go of the autoreleased timers and sprites that use
    // the texture, then the fixture's own reference goes, then the base tears down. The texture is
    // still null if SetUp stopped early.
    void TearDown() override
    {
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        if (_texture)
            _texture->release();
        drawtest::DrawGLTest::TearDown();
    }

    // The type is set before any percentage because a change of type empties the vertices. A timer
    // from here has none until setPercentage changes its value.
    ProgressTimer* makeTimer(Type type)
    {
        Sprite* sprite = Sprite::createWithTexture(_texture);
        EXPECT_NE(sprite, nullptr);
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(type);
        return timer;
    }

    // The timer's vertex positions, in sprite points.
    static std::vector<Vec2> positions(const ProgressTimer* timer)
    {
        std::vector<Vec2> out;
        // With a count of 0 the vertex pointer can be null, and the loop then leaves it untouched.
        for (int i = 0; i < timer->getVertexCount(); ++i)
            out.push_back(timer->getVertices()[i].vertices);
        return out;
    }

    // The counts are compared first, so the loop can index both lists. A position may be off by
    // 0.001 of a point, and the first vertex beyond that is named in the failure.
    static testing::AssertionResult samePositions(const std::vector<Vec2>& actual,
                                                  const std::vector<Vec2>& expected)
    {
        if (actual.size() != expected.size())
            return testing::AssertionFailure() << actual.size() << " vertices, not " << expected.size();
        for (size_t i = 0; i < actual.size(); ++i) {
            if (actual[i].distance(expected[i]) > 1e-3f)
                return testing::AssertionFailure()
                       << "vertex " << i << " is (" << actual[i].x << ", " << actual[i].y << "), not ("
                       << expected[i].x << ", " << expected[i].y << ")";
        }
        return testing::AssertionSuccess();
    }

    // Holds the one reference from new, given back in TearDown; the sprites of makeTimer share
    // this texture.
    engine::Texture2D* _texture = nullptr;
};

TEST_F(ProgressTimerTest, RadialFanAtSeveralPercentages)
{
    struct Case {
        float percentage;
        bool reverse;
        Vec2 midpoint;
        std::vector<Vec2> fan;
    };
    const Vec2 centre(0.5f, 0.5f);
    // A fan lists the midpoint, the top-edge point straight above it, the corners the sweep has
    // passed, and last the hit point on the border. At 25% the sweep turns 90 degrees clockwise
    // past (100, 100) to (100, 50). At 80% in reverse it turns 288 degrees the other way, which is
    // 72 degrees clockwise from the top, and meets the right edge at y 50 + 50 / tan 72 = 66.246.
    const Case cases[] = {
        {0.0f, false, centre, {{50, 50}, {50, 100}, {50, 100}}},
        {25.0f, false, centre, {{50, 50}, {50, 100}, {100, 100}, {100, 50}}},
        {50.0f, false, centre, {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {50, 0}}},
        {62.5f, false, centre, {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {0, 0}}},
        {100.0f, false, centre, {{50, 50}, {50, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}, {50, 100}}},
        {25.0f, true, centre, {{50, 50}, {50, 100}, {0, 100}, {0, 50}}},
        {80.0f, true, centre, {{50, 50}, {50, 100}, {0, 100}, {0, 0}, {100, 0}, {100, 66.2460f}}},
        // About a point of the left edge: the whole top edge is the first one the sweep passes,
        // and the left edge ends it only once the sweep points out through it.
        {37.5f, false, {0.0f, 0.5f}, {{0, 50}, {0, 100}, {100, 100}, {100, 0}, {50, 0}}},
        {75.0f, false, {0.0f, 0.5f}, {{0, 50}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 50}}},
        {25.0f, true, {1.0f, 0.25f}, {{100, 25}, {100, 100}, {0, 100}, {0, 25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percentage << (c.reverse ? "% reverse" : "%") << " about ("
                                        << c.midpoint.x << ", " << c.midpoint.y << ")");
        ProgressTimer* timer = makeTimer(Type::RADIAL);
        // Direction and midpoint go in before the percentage, whose change is what builds the fan
        // that is checked.
        timer->setReverseDirection(c.reverse);
        timer->setMidpoint(c.midpoint);
        // 0 is the starting value: set another first so that 0 rebuilds.
        timer->setPercentage(c.percentage == 0.0f ? 10.0f : 0.5f);
        // About the centre, 10% and 0% both end on the top edge with three vertices, so the 0%
        // case also covers moving the hit point within a kept buffer.
        timer->setPercentage(c.percentage);
        EXPECT_TRUE(samePositions(positions(timer), c.fan));
    }
}

TEST_F(ProgressTimerTest, BarRectangleGrowsFromItsMidpoint)
{
    struct Case {
        const char* name;
        Vec2 rate;
        Vec2 midpoint;
        float percentage;
        bool reverse;
        std::vector<Vec2> strip;
    };
    // Strip vertices go top then bottom, left side then right. Along each axis the bar's share is
    // 1 - rate + rate * percentage, so a rate of 0 keeps the full extent. The bar is centred on
    // the midpoint and shifted back inside: 40% about 0.9 would span 0.7 to 1.1 and moves to 0.6
    // to 1. In reverse the strips are what that rectangle leaves to its left and right, so a bar
    // of full width leaves two strips of zero width.
    const Case cases[] = {
        {"left to right", {1, 0}, {0, 0.5f}, 50, false, {{0, 100}, {0, 0}, {50, 100}, {50, 0}}},
        {"bottom to top", {0, 1}, {0.5f, 0}, 30, false, {{0, 30}, {0, 0}, {100, 30}, {100, 0}}},
        {"from the centre", {1, 1}, {0.5f, 0.5f}, 50, false, {{25, 75}, {25, 25}, {75, 75}, {75, 25}}},
        {"pushed back inside", {1, 0}, {0.9f, 0.5f}, 40, false, {{60, 100}, {60, 0}, {100, 100}, {100, 0}}},
        {"reverse: the sides",
         {1, 0},
         {0.5f, 0.5f},
         50,
         true,
         {{0, 100}, {0, 0}, {25, 100}, {25, 0}, {75, 100}, {75, 0}, {100, 100}, {100, 0}}},
        {"reverse with a fixed x: nothing left",
         {0, 1},
         {0.5f, 0.5f},
         50,
         true,
         {{0, 100}, {0, 0}, {0, 75}, {0, 25}, {100, 75}, {100, 25}, {100, 100}, {100, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressTimer* timer = makeTimer(Type::BAR);
        timer->setBarChangeRate(c.rate);
        timer->setMidpoint(c.midpoint);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        EXPECT_TRUE(samePositions(positions(timer), c.strip));
    }
}

TEST_F(ProgressTimerTest, SettingsAreClampedAndRebuildOnlyWhenTheyShould)
{
    ProgressTimer* timer = makeTimer(Type::RADIAL);
    EXPECT_TRUE(timer->getContentSize().equals(engine::Size(100, 100))) << "the sprite's size";
    // Percentages are held to 0 to 100, and each midpoint coordinate separately to 0 to 1.
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    timer->setMidpoint(Vec2(2, -1));
    EXPECT_EQ(timer->getMidpoint(), Vec2(1, 0));
    timer->setMidpoint(Vec2(0.5f, 0.5f));

    // On the same edge the buffer is kept: only the hit point moves, not the midpoint.
    timer->setPercentage(26);
    ASSERT_EQ(timer->getVertexCount(), 4);
    timer->setMidpoint(Vec2(0.5f, 0.6f));
    // 30% about the raised midpoint still ends on the right edge, near y 43.8, so the count stays
    // 4 and the existing fan is reused.
    timer->setPercentage(30);
    ASSERT_EQ(timer->getVertexCount(), 4);
    EXPECT_EQ(timer->getVertices()[0].vertices, Vec2(50, 50)) << "the midpoint vertex was not rewritten";
    EXPECT_EQ(timer->getVertices()[3].vertices.x, 100.0f);
    // A new count rewrites the fan from the new midpoint.
    timer->setPercentage(45);
    EXPECT_NEAR(timer->getVertices()[0].vertices.y, 60.0f, 1e-4f);

    timer->setType(Type::BAR);
    EXPECT_EQ(timer->getVertexCount(), 0) << "another kind shows nothing until the next rebuild";
    EXPECT_EQ(timer->getVertices(), nullptr);

    // A bar built forward and then asked for in reverse gets a block of the right size.
    timer->setPercentage(50);
    ASSERT_EQ(timer->getVertexCount(), 4);
    timer->setReverseDirection(true);
    timer->setPercentage(60);
    // Reverse needs two strips of four vertices, one for each side of the removed part.
    EXPECT_EQ(timer->getVertexCount(), 8);
    timer->setReverseDirection(false);
    timer->setPercentage(70);
    EXPECT_EQ(timer->getVertexCount(), 4);
}

TEST_F(ProgressTimerTest, AnAncestorAsItsSpriteIsRefusedWithOneLineAndTheOldSpriteKept)
{
    // Sprites above the timer, and one beside it that it may take.
    Sprite* grandparent = Sprite::createWithTexture(_texture);
    Sprite* parent = Sprite::createWithTexture(_texture);
    Sprite* sibling = Sprite::createWithTexture(_texture);
    // The 40 x 20 rect differs from the full-size sprites, so the content size alone tells which
    // sprite the timer has.
    Sprite* small = Sprite::createWithTexture(_texture, engine::Rect(0, 0, 40, 20));
    ProgressTimer* timer = ProgressTimer::create(small);
    grandparent->addChild(parent);
    parent->addChild(timer);
    parent->addChild(sibling);
    timer->setPercentage(50);
    const std::vector<Vec2> before = positions(timer);

    // Parents retain their children, so a timer that retained its parent or grandparent would
    // close a reference cycle and keep them all from being freed. Trying both shows that the check
    // reaches past the direct parent.
    for (Sprite* ancestor : {parent, grandparent}) {
        const unsigned int held = ancestor->getReferenceCount();
        // A fresh capture each round makes the count cover a single refusal.
        test::LogCapture log;
        timer->setSprite(ancestor);
        EXPECT_EQ(log.lineCount(), 1);
        EXPECT_EQ(timer->getSprite(), small) << "the old sprite is kept";
        EXPECT_EQ(ancestor->getReferenceCount(), held) << "the timer does not hold its ancestor";
        EXPECT_TRUE(timer->getContentSize().equals(engine::Size(40, 20)));
        EXPECT_TRUE(samePositions(positions(timer), before));
    }

    test::LogCapture log;
    // The sibling shares a parent with the timer but does not contain it, so it is accepted
    // without a log line and its size is taken over.
    timer->setSprite(sibling);
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_EQ(timer->getSprite(), sibling);
    EXPECT_TRUE(timer->getContentSize().equals(engine::Size(100, 100)));
}

TEST_F(ProgressTimerTest, ColourAndOpacityComeFromTheSprite)
{
    ProgressTimer* timer = makeTimer(Type::RADIAL);
    timer->setPercentage(50);
    timer->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(timer->getSprite()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(timer->getColor(), engine::Color3B(255, 0, 0));
    // The colour reaches vertices that already exist, with no new percentage set in between.
    EXPECT_EQ(timer->getVertices()[2].colors, timer->getSprite()->getQuad().tl.colors);
    timer->setOpacity(100);
    EXPECT_EQ(timer->getSprite()->getOpacity(), 100);
    EXPECT_EQ(timer->getOpacity(), 100);
    for (int i = 0; i < timer->getVertexCount(); ++i)
        EXPECT_EQ(timer->getVertices()[i].colors, timer->getSprite()->getQuad().tl.colors);
}

TEST_F(ProgressTimerTest, RotatedTextureRectSwapsTheTextureAxes)
{
    // The last argument marks the rect as rotated in the texture, so the sprite's x runs along v
    // and its y along u.
    Sprite* sprite = Sprite::createWithTexture(_texture, engine::Rect(0, 0, 50, 100), true);
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->isTextureRectRotated());
    ProgressTimer* timer = ProgressTimer::create(sprite);
    timer->setPercentage(25);
    ASSERT_EQ(timer->getVertexCount(), 4);
    const engine::VertexQuad& quad = sprite->getQuad();
    // The hit point sits at (1, 0.5) of the sprite; its texture coordinates at (0.5, 1).
    const engine::Tex2F& tex = timer->getVertices()[3].texCoords;
    // u takes the hit point's y of 0.5 and v its x of 1, each interpolated from the bottom-left to
    // the top-right corner of the quad.
    EXPECT_FLOAT_EQ(tex.u, quad.bl.texCoords.u + (quad.tr.texCoords.u - quad.bl.texCoords.u) * 0.5f);
    EXPECT_FLOAT_EQ(tex.v, quad.bl.texCoords.v + (quad.tr.texCoords.v - quad.bl.texCoords.v) * 1.0f);
    const Vec2& position = timer->getVertices()[3].vertices;
    EXPECT_FLOAT_EQ(position.x, quad.tr.vertices.x) << "positions are not swapped";
}

TEST_F(ProgressTimerTest, RadialAndBarCoverTheirPixels)
{
    struct Probe {
        int x, y;
        bool covered;
    };
    struct Case {
        const char* name;
        Type type;
        float percentage;
        bool reverse;
        int batches;
        std::vector<Probe> probes;
    };
    // The timer's sprite covers 100..200 in both directions.
    const Case cases[] = {
        {"radial 25%",
         Type::RADIAL,
         25,
         false,
         1,
         {{175, 175, true}, {125, 175, false}, {175, 125, false}, {125, 125, false}}},
        {"radial 75%",
         Type::RADIAL,
         75,
         false,
         1,
         {{175, 175, true}, {175, 125, true}, {125, 125, true}, {125, 175, false}}},
        {"radial 25% reverse", Type::RADIAL, 25, true, 1, {{125, 175, true}, {175, 175, false}}},
        {"bar 50%",
         Type::BAR,
         50,
         false,
         1,
         {{110, 150, true}, {145, 190, true}, {160, 150, false}, {205, 150, false}}},
        {"bar 50% reverse", Type::BAR, 50, true, 2, {{110, 150, true}, {150, 150, false}, {190, 150, true}}},
    };
    // The radial probes sit in the quadrants about (150, 150): 25% fills the upper right, and 75%
    // leaves the upper left bare. The forward bar fills x 100 to 150; reversed about the centre it
    // keeps 100 to 125 and 175 to 200, drawn as two batches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases draw in the same place, so the pixels of the last one must be wiped first.
        renderertest::clearTo(0, 0, 0, 1);
        ProgressTimer* timer = makeTimer(c.type);
        timer->setColor(engine::Color3B(255, 0, 0));
        timer->setPosition(Vec2(150, 150));
        if (c.type == Type::BAR) {
            timer->setBarChangeRate(Vec2(1, 0));
            timer->setMidpoint(Vec2(c.reverse ? 0.5f : 0.0f, 0.5f));
        }
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        renderer()->clearDrawStats();
        drawTree(timer);
        EXPECT_EQ(renderer()->getDrawnBatches(), c.batches);
        for (const Probe& probe : c.probes)
            EXPECT_TRUE(pixelNear(readPixel(probe.x, probe.y), probe.covered ? kRed : kBlack))
                << "(" << probe.x << ", " << probe.y << ")";
    }

    // Nothing is drawn before the first rebuild, nor does the timer come between two sprites
    // that draw as one batch.
    renderertest::clearTo(0, 0, 0, 1);
    ProgressTimer* fresh = makeTimer(Type::RADIAL);
    fresh->setPosition(Vec2(150, 150));
    renderer()->clearDrawStats();
    drawTree(fresh);
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    engine::Node* row = engine::Node::create();
    row->addChild(Sprite::createWithTexture(_texture));
    row->addChild(makeTimer(Type::RADIAL));
    row->addChild(Sprite::createWithTexture(_texture));
    renderer()->clearDrawStats();
    drawTree(row);
    // The two sprites share a texture and merge into one batch; a draw by the timer between them
    // would raise the count.
    EXPECT_EQ(renderer()->getDrawnBatches(), 1);
}

} // namespace
