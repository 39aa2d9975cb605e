// The key frames on real nodes: what each kind sets when entered and between two key frames, the
// defaults it is made with, how clones copy it, sprite-frame and image switches that keep the
// sprite's blending, inner actions clipped to what is left of the outer action (and never driving
// the action they belong to), and event frames raised only inside the played range.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/TextureCache.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scene/actions/TweenFunction.h"
#include "studio/timeline/ActionTimeline.h"
#include "support/GLTestFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::Color3B;
using engine::Node;
using engine::Vec2;
using namespace studio::timeline;

// Drives key frames by hand, without a running scheduler: a frame is given a node, entered with
// the frame that follows it, and then applied at a fraction between 0 and 1. That order matters,
// because entering writes the frame's value to the node and, with tweening on, takes the
// differences that applying uses. Value kinds are checked through tables that turn node state into
// text, so one loop serves many classes. Inner-action and event frames also need a timeline inside
// an action, since they depend on that action's duration or played range.
class FramesTest : public test::GLTestFixture {
protected:
    // The first sprite makes the texture cache's process-wide placeholder texture.
    static void SetUpTestSuite()
    {
        engine::Sprite::create();
        // The sprite is autoreleased, so clearing the pool here drops it before the first test's
        // own set-up begins.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void TearDown() override
    {
        // Sheet frames and pooled sprites hold textures, so they are let go while the base fixture
        // is still up; its own tear-down comes last.
        engine::SpriteFrameCache::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    // Enters `from` on `node` with `to` next, then applies `percent`.
    static void tween(Frame* from, Frame* to, Node* node, float percent)
    {
        from->setNode(node);
        // Hands over the frame's own index as the current one, as if playback had landed exactly
        // on it.
        from->onFrameEnter(to, static_cast<int>(from->getFrameIndex()));
        from->apply(percent);
    }
};

// One interpolating kind: two frames, and what the node shows.
struct TweenCase {
    const char* name;
    // A function and not a ready pair, because the loop needs a second, unentered pair for its
    // check without tweening.
    std::function<std::pair<Frame*, Frame*>()> make;
    // Returns text so that positions, colours and opacity fit in one table and a mismatch prints
    // readably.
    std::function<std::string(Node*)> read;
    // The text expected right after entering, before anything is applied.
    std::string entered;
    // The text expected after applying 0.5 with linear easing.
    std::string halfway;
};

// Two decimals absorb float noise yet still show the smallest step in the table, 0.05.
std::string pair(float a, float b)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f,%.2f", a, b);
    return text;
}

// Goes through to_string so that the channels print as numbers and not as characters.
std::string rgb(const Color3B& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Makes both frames as F and returns them as Frame pointers, so the table can hold any kind. The
// setters run on the concrete type, and the frames belong to the autorelease pool.
template <typename F>
std::pair<Frame*, Frame*> twoOf(const std::function<void(F*)>& first, const std::function<void(F*)>& second)
{
    F* a = F::create();
    F* b = F::create();
    first(a);
    second(b);
    return {a, b};
}

TEST_F(FramesTest, EachKindSetsItsValueOnEnteringAndTweensTowardsTheNextFrame)
{
    const TweenCase cases[] = {
        {"position",
         [] {
             return twoOf<PositionFrame>([](PositionFrame* f) { f->setPosition(Vec2(10, 20)); },
                                         [](PositionFrame* f) { f->setPosition(Vec2(30, 60)); });
         },
         [](Node* n) { return pair(n->getPositionX(), n->getPositionY()); }, "10.00,20.00", "20.00,40.00"},
        // Only y differs, and both coordinates are set.
        {"position y",
         [] {
             // y goes 20 + (0 - 20) * 0.5 = 10. x has no difference, yet it must stay at 10 and
             // not fall back to another value.
             return twoOf<PositionFrame>([](PositionFrame* f) { f->setPosition(Vec2(10, 20)); },
                                         [](PositionFrame* f) { f->setPosition(Vec2(10, 0)); });
         },
         [](Node* n) { return pair(n->getPositionX(), n->getPositionY()); }, "10.00,20.00", "10.00,10.00"},
        {"scale",
         [] {
             // setScale(2) fills both axes, which then move apart: 2 towards 4 gives 3, and 2
             // towards 1 gives 1.5.
             return twoOf<ScaleFrame>([](ScaleFrame* f) { f->setScale(2); },
                                      [](ScaleFrame* f) { f->setScaleX(4), f->setScaleY(1); });
         },
         [](Node* n) { return pair(n->getScaleX(), n->getScaleY()); }, "2.00,2.00", "3.00,1.50"},
        {"rotation",
         [] {
             // Halfway from 90 to -90 is 0, so the turn follows the plain difference. It is read
             // as two skews because a rotation sets both alike.
             return twoOf<RotationFrame>([](RotationFrame* f) { f->setRotation(90); },
                                         [](RotationFrame* f) { f->setRotation(-90); });
         },
         [](Node* n) { return pair(n->getRotationSkewX(), n->getRotationSkewY()); }, "90.00,90.00",
         "0.00,0.00"},
        // A turn of a tenth of a degree still tweens.
        {"small rotation",
         [] {
             return twoOf<RotationFrame>([](RotationFrame* f) { f->setRotation(0); },
                                         [](RotationFrame* f) { f->setRotation(0.1f); });
         },
         [](Node* n) { return pair(n->getRotationSkewX(), n->getRotationSkewY()); }, "0.00,0.00",
         "0.05,0.05"},
        {"skew",
         [] {
             // Only x differs, so y has to stay at 20 while x reaches 20 from 10.
             return twoOf<SkewFrame>([](SkewFrame* f) { f->setSkewX(10), f->setSkewY(20); },
                                     [](SkewFrame* f) { f->setSkewX(30), f->setSkewY(20); });
         },
         [](Node* n) { return pair(n->getSkewX(), n->getSkewY()); }, "10.00,20.00", "20.00,20.00"},
        {"rotation skew",
         [] {
             // The two angles move independently and in opposite directions: 10 towards -10 gives
             // 0, and 20 towards 40 gives 30.
             return twoOf<RotationSkewFrame>([](RotationSkewFrame* f) { f->setSkewX(10), f->setSkewY(20); },
                                             [](RotationSkewFrame* f) { f->setSkewX(-10), f->setSkewY(40); });
         },
         [](Node* n) { return pair(n->getRotationSkewX(), n->getRotationSkewY()); }, "10.00,20.00",
         "0.00,30.00"},
        {"anchor point",
         [] {
             return twoOf<AnchorPointFrame>([](AnchorPointFrame* f) { f->setAnchorPoint(Vec2(0, 0)); },
                                            [](AnchorPointFrame* f) { f->setAnchorPoint(Vec2(1, 0.5f)); });
         },
         [](Node* n) { return pair(n->getAnchorPoint().x, n->getAnchorPoint().y); }, "0.00,0.00",
         "0.50,0.25"},
        {"colour",
         [] {
             // Half of 255 is 127.5, and the channel is cut to 127, not rounded up.
             return twoOf<ColorFrame>([](ColorFrame* f) { f->setColor(Color3B(0, 0, 0)); },
                                      [](ColorFrame* f) { f->setColor(Color3B(255, 255, 255)); });
         },
         [](Node* n) { return rgb(n->getColor()); }, "0,0,0", "127,127,127"},
        {"colour down",
         [] {
             // One channel falls, one stays and one rises. 200 towards 100 gives 150, which needs
             // a signed difference, and 51 * 0.5 = 25.5 is cut to 25.
             return twoOf<ColorFrame>([](ColorFrame* f) { f->setColor(Color3B(200, 10, 0)); },
                                      [](ColorFrame* f) { f->setColor(Color3B(100, 10, 51)); });
         },
         [](Node* n) { return rgb(n->getColor()); }, "200,10,0", "150,10,25"},
        {"alpha",
         [] {
             // A falling opacity is cut in the same way: 255 - 127.5 leaves 127.5, stored as 127.
             return twoOf<AlphaFrame>([](AlphaFrame* f) { f->setAlpha(255); },
                                      [](AlphaFrame* f) { f->setAlpha(0); });
         },
         [](Node* n) { return std::to_string(n->getOpacity()); }, "255", "127"},
    };
    for (const TweenCase& c : cases) {
        Node* node = Node::create();
        auto frames = c.make();
        frames.first->setNode(node);
        frames.first->onFrameEnter(frames.second, 0);
        // Read before anything is applied, so this text comes from entering alone.
        EXPECT_EQ(c.read(node), c.entered) << c.name;
        frames.first->apply(0.5f);
        EXPECT_EQ(c.read(node), c.halfway) << c.name;

        // Without tween nothing is applied, and the differences are not taken on entering.
        Node* still = Node::create();
        // New frames, because the pair above has already been entered and holds its differences.
        frames = c.make();
        frames.first->setTween(false);
        tween(frames.first, frames.second, still, 0.5f);
        EXPECT_EQ(c.read(still), c.entered) << c.name;
        // Tweening comes back on only after the frame was entered without it. No differences were
        // taken then, so applying must leave the node as it was.
        frames.first->setTween(true);
        frames.first->apply(0.5f);
        // Alpha is left out because it is set on applying even when there is no difference, as the
        // next test shows.
        if (std::string(c.name) != "alpha") {
            EXPECT_EQ(c.read(still), c.entered) << c.name;
        }
    }
}

TEST_F(FramesTest, UnchangedValuesAreNotSetAgainExceptAlphaAndEasingFollowsTheTweenType)
{
    Node* node = Node::create();
    PositionFrame* position = PositionFrame::create();
    position->setPosition(Vec2(5, 5));
    position->setNode(node);
    // The frame is its own successor, so both differences are zero.
    position->onFrameEnter(position, 0);
    // Moves the node behind the frame's back; a frame that wrote its unchanged value again would
    // pull it back to 5.
    node->setPosition(Vec2(99, 99));
    position->apply(0.5f);
    EXPECT_EQ(node->getPositionX(), 99.0f);

    AlphaFrame* alpha = AlphaFrame::create();
    alpha->setAlpha(40);
    alpha->setNode(node);
    alpha->onFrameEnter(alpha, 0);
    // The same trick with the opposite result: alpha is written again, so 200 returns to 40.
    node->setOpacity(200);
    alpha->apply(0.5f);
    EXPECT_EQ(node->getOpacity(), 40);

    // 0 and 10000 are linear; any other type goes through the easing curves with the parameters.
    const std::vector<float> params{0.6f};
    // The start frame is left at its default position and the end is x = 100, so the node's x is
    // 100 times the eased fraction, 30 for the linear types.
    for (int type : {0, 10000, 1, 22, 24}) {
        PositionFrame* from = PositionFrame::create();
        PositionFrame* to = PositionFrame::create();
        to->setPosition(Vec2(100, 0));
        from->setTweenType(type);
        from->setEasingParams(params);
        tween(from, to, node, 0.3f);
        // The expected value comes from the easing function itself, so this checks that the frame
        // forwards its type and parameters, not the shape of the curves.
        const float expected =
            (type == 0 || type == 10000) ? 0.3f : engine::tweenfunc::tweenTo(0.3f, type, params.data());
        EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f * expected) << type;
    }
    // Proves that type 22 depends on its parameter. Without that, the loop could not notice a
    // frame that drops its parameters.
    EXPECT_NE(engine::tweenfunc::tweenTo(0.3f, 22, params.data()),
              engine::tweenfunc::tweenTo(0.3f, 22, nullptr));

    // A custom curve reads four control points; with only two given the missing ones are 0 (and
    // nothing past the given ones is read).
    PositionFrame* from = PositionFrame::create();
    PositionFrame* to = PositionFrame::create();
    to->setPosition(Vec2(100, 0));
    from->setTweenType(-1);
    // Four floats make two control points, half of what the curve reads.
    from->setEasingParams({0.1f, 0.6f, 0.8f, 0.9f});
    tween(from, to, node, 0.3f);
    // The same four values followed by zeros to the full eight, which is how the frame has to fill
    // the gap.
    const float padded[8] = {0.1f, 0.6f, 0.8f, 0.9f, 0, 0, 0, 0};
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f * engine::tweenfunc::tweenTo(0.3f, -1, padded));
}

TEST_F(FramesTest, NewFramesHaveTheirDefaultsAndClonesCopyValuesButNoNodeOrTimeline)
{
    EXPECT_EQ(AnchorPointFrame::create()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ScaleFrame::create()->getScaleX(), 1.0f);
    EXPECT_EQ(ScaleFrame::create()->getScaleY(), 1.0f);
    EXPECT_EQ(BlendFuncFrame::create()->getBlendFunc().src, 1u);
    EXPECT_EQ(BlendFuncFrame::create()->getBlendFunc().dst, 771u);
    EXPECT_EQ(InnerActionFrame::create()->getInnerActionType(), SingleFrame);
    EXPECT_EQ(rgb(ColorFrame::create()->getColor()), "255,255,255");
    EXPECT_EQ(AlphaFrame::create()->getAlpha(), 255);
    EXPECT_TRUE(VisibleFrame::create()->isVisible());
    EXPECT_TRUE(PositionFrame::create()->isTween());
    // Ordinary frames are not entered when playback merely passes them; event frames, checked
    // next, start with that switched on.
    EXPECT_FALSE(PositionFrame::create()->isEnterWhenPassed());
    EXPECT_TRUE(EventFrame::create()->isEnterWhenPassed());

    // The originals are attached to this node and timeline further down, so a null on a clone
    // means the link was not copied.
    Node* node = Node::create();
    Timeline* timeline = Timeline::create();
    // Each kind with a value and the common fields set; its clone must show the same text.
    const std::vector<std::pair<Frame*, std::function<std::string(const Frame*)>>> kinds = {
        {[] {
             auto* f = VisibleFrame::create();
             f->setVisible(false);
             return f;
         }(),
         [](const Frame* f) { return std::to_string(static_cast<const VisibleFrame*>(f)->isVisible()); }},
        {[] {
             auto* f = TextureFrame::create();
             f->setTextureName("a.png");
             return f;
         }(),
         [](const Frame* f) { return static_cast<const TextureFrame*>(f)->getTextureName(); }},
        {[] {
             auto* f = RotationFrame::create();
             f->setRotation(12);
             return f;
         }(),
         [](const Frame* f) { return std::to_string(static_cast<const RotationFrame*>(f)->getRotation()); }},
        {[] {
             auto* f = RotationSkewFrame::create();
             f->setSkewX(3);
             f->setSkewY(4);
             return f;
         }(),
         [](const Frame* f) {
             // A checked cast, because a clone of another class could carry the same two skews. It
             // would then yield the other text and fail the comparison.
             auto* s = dynamic_cast<const RotationSkewFrame*>(f);
             return s ? pair(s->getSkewX(), s->getSkewY()) : "not a rotation skew";
         }},
        {[] {
             auto* f = ScaleFrame::create();
             f->setScaleX(3);
             f->setScaleY(4);
             return f;
         }(),
         [](const Frame* f) {
             auto* s = static_cast<const ScaleFrame*>(f);
             return pair(s->getScaleX(), s->getScaleY());
         }},
        {[] {
             auto* f = ColorFrame::create();
             f->setColor(Color3B(1, 2, 3));
             return f;
         }(),
         [](const Frame* f) { return rgb(static_cast<const ColorFrame*>(f)->getColor()); }},
        {[] {
             auto* f = ZOrderFrame::create();
             f->setZOrder(-4);
             return f;
         }(),
         [](const Frame* f) { return std::to_string(static_cast<const ZOrderFrame*>(f)->getZOrder()); }},
        {[] {
             auto* f = BlendFuncFrame::create();
             f->setBlendFunc({770, 1});
             return f;
         }(),
         [](const Frame* f) {
             return std::to_string(static_cast<const BlendFuncFrame*>(f)->getBlendFunc().src);
         }},
        {[] {
             auto* f = EventFrame::create();
             f->setEvent("hit");
             return f;
         }(),
         [](const Frame* f) {
             // The flag is part of the text, giving "hit1", so a clone that loses
             // enter-when-passed differs as well.
             return static_cast<const EventFrame*>(f)->getEvent() + std::to_string(f->isEnterWhenPassed());
         }},
        {[] {
             auto* f = InnerActionFrame::create();
             f->setInnerActionType(LoopAction);
             f->setSingleFrameIndex(3);
             // Must precede the next two calls. In name mode the start index 8 is ignored and
             // "run" is accepted; switched on last, the index would be kept and the name lost.
             f->setEnterWithName(true);
             f->setStartFrameIndex(8);
             f->setAnimationName("run");
             return f;
         }(),
         [](const Frame* f) {
             auto* i = static_cast<const InnerActionFrame*>(f);
             // Joins type, name, single index and start index into one text, so a clone that
             // misses one of them no longer matches.
             return std::to_string(i->getInnerActionType()) + i->getAnimationName() +
                    std::to_string(i->getSingleFrameIndex()) + std::to_string(i->getStartFrameIndex());
         }},
    };
    for (const auto& kind : kinds) {
        Frame* frame = kind.first;
        // Common fields get values that can be told from a new frame's, such as tween off where
        // the default is on, so a field that clone skips shows up.
        frame->setFrameIndex(7);
        frame->setTween(false);
        frame->setTweenType(5);
        frame->setEasingParams({0.25f, 0.75f});
        timeline->addFrame(frame);
        frame->setNode(node);
        Frame* copy = frame->clone();
        // A fatal check, since the lines below read through the copy.
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(kind.second(copy), kind.second(frame));
        EXPECT_EQ(copy->getFrameIndex(), 7u);
        EXPECT_FALSE(copy->isTween());
        EXPECT_EQ(copy->getTweenType(), 5);
        EXPECT_EQ(copy->getEasingParams(), (std::vector<float>{0.25f, 0.75f}));
        EXPECT_EQ(copy->getNode(), nullptr);
        EXPECT_EQ(copy->getTimeline(), nullptr);
    }
    // Enter-with-name ignores start and end indices; without it the animation name is ignored.
    auto* inner = static_cast<InnerActionFrame*>(kinds.back().first);
    // The 8 set earlier was ignored because the frame was already in name mode, so the index still
    // has its initial 0.
    EXPECT_EQ(inner->getStartFrameIndex(), 0);
    // The opposite mode: a new frame works by index, so "run" is ignored while 2 and 9 are kept
    // and must reach the clone.
    InnerActionFrame* byIndex = InnerActionFrame::create();
    byIndex->setAnimationName("run");
    byIndex->setStartFrameIndex(2);
    byIndex->setEndFrameIndex(9);
    InnerActionFrame* copy = static_cast<InnerActionFrame*>(byIndex->clone());
    EXPECT_EQ(copy->getAnimationName(), "");
    EXPECT_EQ(copy->getStartFrameIndex(), 2);
    EXPECT_EQ(copy->getEndFrameIndex(), 9);
}

TEST_F(FramesTest, OnOffAndOrderAndBlendFramesSetTheirNodesAndIgnoreWhatCannotTakeThem)
{
    Node* node = Node::create();
    VisibleFrame* hide = VisibleFrame::create();
    hide->setVisible(false);
    hide->setNode(node);
    // On/off kinds do their whole work on entering; nothing needs to be applied. The frame stands
    // in as its own successor.
    hide->onFrameEnter(hide, 0);
    EXPECT_FALSE(node->isVisible());

    ZOrderFrame* order = ZOrderFrame::create();
    order->setZOrder(-6);
    order->setNode(node);
    order->onFrameEnter(order, 0);
    EXPECT_EQ(node->getLocalZOrder(), -6);

    engine::Sprite* sprite = engine::Sprite::create();
    BlendFuncFrame* blend = BlendFuncFrame::create();
    // A sprite accepts a blend function, which a plain node does not; the same frame is used on
    // both.
    blend->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
    blend->setNode(sprite);
    blend->onFrameEnter(blend, 0);
    EXPECT_EQ(sprite->getBlendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    // A node without blending, a texture frame on a node that is no sprite and any frame without a
    // node change nothing.
    blend->setNode(node);
    blend->onFrameEnter(blend, 0);
    TextureFrame* texture = TextureFrame::create();
    texture->setTextureName("sprites/quadrants.png");
    texture->setNode(node);
    texture->onFrameEnter(texture, 0);
    for (Frame* frame :
         std::vector<Frame*>{VisibleFrame::create(), ZOrderFrame::create(), PositionFrame::create(),
                             ColorFrame::create(), AlphaFrame::create(), TextureFrame::create(),
                             InnerActionFrame::create(), EventFrame::create()}) {
        // None of these frames was given a node, so both entering and applying have to cope with a
        // null one.
        frame->onFrameEnter(frame, 0);
        frame->apply(0.5f);
    }
    // The plain node was offered a blend and a texture; neither may have added anything to it.
    EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(FramesTest, TextureFramesShowASheetFrameOrAnImageFileAndKeepTheSpritesBlending)
{
    engine::TextureCache* textures = director()->getTextureCache();
    const std::string image = test::fixturesDir() + "/sprites/quadrants.png";
    const std::string other = test::fixturesDir() + "/sprites/disc64.png";
    // Loaded up front so that the sheet frame below can refer to it and the sprite's texture can
    // be compared by pointer.
    engine::Texture2D* texture = textures->addImage(image);
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 4, 2)), "corner");

    const engine::BlendFunc custom{GL_DST_COLOR, GL_ZERO};
    // The same field serves two lookups: "corner" is a registered sheet frame, and the path is no
    // such name, so it has to be loaded as an image file.
    for (const std::string& name : {std::string("corner"), other}) {
        engine::Sprite* sprite = engine::Sprite::create();
        // Set before the switch, so any blend chosen along with the new texture would replace it
        // and fail the check at the end of the loop.
        sprite->setBlendFunc(custom);
        TextureFrame* frame = TextureFrame::create();
        frame->setTextureName(name);
        frame->setNode(sprite);
        frame->onFrameEnter(frame, 0);
        if (name == "corner") {
            EXPECT_EQ(sprite->getTexture(), texture);
            // The width of the registered 4 x 2 region, so the sheet frame's rectangle was taken
            // over along with its texture.
            EXPECT_EQ(sprite->getTextureRect().size.width, 4.0f);
        } else {
            // Asking the cache again returns the texture it already holds, so equal pointers show
            // that the frame loaded the image through the cache.
            EXPECT_EQ(sprite->getTexture(), textures->addImage(other));
        }
        EXPECT_EQ(sprite->getBlendFunc(), custom) << name;
    }
    // The sheet frame and the pooled sprites go first, then the two images leave the texture
    // cache, so later tests do not find them there.
    engine::SpriteFrameCache::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    textures->removeTextureForKey(image);
    textures->removeTextureForKey(other);
}

// An outer action of 60 frames whose timeline holds one inner-action frame, on a node that runs an
// inner action of 40 frames under the node's tag.
struct InnerRig {
    // These members are created before the constructor body runs, which then links them together.
    Node* node = Node::create();
    ActionTimeline* outer = ActionTimeline::create();
    ActionTimeline* inner = ActionTimeline::create();
    InnerActionFrame* frame = InnerActionFrame::create();

    InnerRig()
    {
        outer->setDuration(60);
        inner->setDuration(40);
        // A named range well inside the 40 frames, so playing by name can be told from playing the
        // whole action.
        inner->addAnimationInfo(AnimationInfo("run", 5, 12));
        Timeline* timeline = Timeline::create();
        // Links the frame to the outer action through its timeline; that is how it learns how many
        // of the 60 frames are left.
        timeline->addFrame(frame);
        outer->addTimeline(timeline);
        // The tag is given before the inner action is run, because that action is looked up by the
        // node's tag.
        node->setTag(3);
        node->runAction(inner);
        frame->setNode(node);
    }
    // The inner action may still be looping when a case ends, so it is stopped before the rig goes
    // away.
    ~InnerRig() { node->stopAllActions(); }
    // Range and play state as one text, such as "0..10 playing", so a table row can state both.
    std::string range() const
    {
        return std::to_string(inner->getStartFrame()) + ".." + std::to_string(inner->getEndFrame()) +
               (inner->isPlaying() ? " playing" : " paused");
    }
};

TEST_F(FramesTest, InnerActionFramesPlayTheNodesOwnActionClippedToWhatIsLeftOfTheOuterOne)
{
    struct Case {
        InnerActionType type;
        // Where the frame sits in the outer action; 60 minus this is what is left for the inner
        // one.
        unsigned int at;
        bool byName;
        const char* name;
        int start;
        int end;
        std::string expected;
    };
    // At 50 there are 10 frames left, so the range 0..30 is cut to 0..10. At 10 there are 50 left,
    // and 2..30 fits unchanged. The name rows start with 60 left, so the full 40 frames and 5..12
    // are not cut, and an unknown name gives the empty range 0..0.
    const Case cases[] = {
        {LoopAction, 50, false, "", 0, 30, "0..10 playing"},
        {NoLoopAction, 10, false, "", 2, 30, "2..30 playing"},
        {LoopAction, 0, true, "-- ALL --", 0, 0, "0..40 playing"},
        {LoopAction, 0, true, "run", 0, 0, "5..12 playing"},
        {NoLoopAction, 0, true, "unknown", 0, 0, "0..0 playing"},
    };
    for (const Case& c : cases) {
        InnerRig rig;
        rig.frame->setInnerActionType(c.type);
        rig.frame->setFrameIndex(c.at);
        // Start and end are set while the frame is still in index mode, as name mode would ignore
        // them.
        rig.frame->setStartFrameIndex(c.start);
        rig.frame->setEndFrameIndex(c.end);
        // The mode comes before the name, because a name set in index mode is dropped.
        rig.frame->setEnterWithName(c.byName);
        rig.frame->setAnimationName(c.name);
        rig.frame->onFrameEnter(rig.frame, static_cast<int>(c.at));
        EXPECT_EQ(rig.range(), c.expected) << c.at << " " << c.name;
    }

    // The type is not set, since a new frame already is the single-frame kind.
    InnerRig single;
    single.frame->setSingleFrameIndex(7);
    single.frame->onFrameEnter(single.frame, 0);
    EXPECT_EQ(single.inner->getCurrentFrame(), 7);
    // The chosen frame becomes the start and playback is paused. No play range was given, so the
    // end reads 0.
    EXPECT_EQ(single.range(), "7..0 paused");
}

TEST_F(FramesTest, AnInnerActionFrameNeverDrivesTheActionItBelongsTo)
{
    // The scene's root runs the scene's own action under its own tag, so the lookup of an inner
    // action on the root finds the action that holds the frame.
    Node* root = Node::create();
    root->setTag(5);
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(30);
    InnerActionFrame* frame = InnerActionFrame::create();
    // A looping frame with a valid range would start playback at once if it acted on the action it
    // finds.
    frame->setInnerActionType(LoopAction);
    frame->setEndFrameIndex(30);
    Timeline* timeline = Timeline::create();
    timeline->addFrame(frame);
    action->addTimeline(timeline);
    root->runAction(action);
    frame->setNode(root);
    // Paused at 4, a state that any takeover would disturb: playing would clear the pause, and a
    // jump to the range's start would change the frame.
    action->gotoFrameAndPause(4);

    frame->onFrameEnter(frame, 0);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(action->getCurrentFrame(), 4);
    root->stopAllActions();
}

TEST_F(FramesTest, EventFramesAreRaisedOnlyInsideThePlayedRangeAndNotAhead)
{
    Node* node = Node::create();
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(60);
    std::vector<std::string> raised;
    // The timeline below holds nothing but an event frame, so the downcast is valid. The list is
    // captured by reference and must outlive the calls made on the action.
    action->setFrameEventCallFunc(
        [&raised](Frame* frame) { raised.push_back(static_cast<EventFrame*>(frame)->getEvent()); });
    Timeline* timeline = Timeline::create();
    action->addTimeline(timeline);
    EventFrame* event = EventFrame::create();
    event->setEvent("ten");
    event->setFrameIndex(10);
    // Without a timeline the frame has no action, so it raises nothing.
    event->setNode(node);
    event->onFrameEnter(event, 10);
    timeline->addFrame(event);
    event->setNode(node);

    struct Case {
        int start;
        int end;
        int current;
        bool raised;
    };
    // The event sits at 10. It is before the range 20..40, behind the range 0..5, and not yet
    // reached when the current frame is 9. The last two rows raise it: at 10 itself, and at 30
    // with the range 10..10, so both ends of the range count as inside and being past the event is
    // enough.
    for (const Case& c : {Case{20, 40, 30, false}, Case{0, 5, 10, false}, Case{0, 60, 9, false},
                          Case{0, 60, 10, true}, Case{10, 10, 30, true}}) {
        raised.clear();
        // Called just to set the played range. Nothing steps the action, so the current frame is
        // the one handed to onFrameEnter.
        action->gotoFrameAndPlay(c.start, c.end, c.start, false);
        event->onFrameEnter(event, c.current);
        EXPECT_EQ(raised.size(), c.raised ? 1u : 0u) << c.start << ".." << c.end << " at " << c.current;
    }

    EventFrame* copy = static_cast<EventFrame*>(event->clone());
    EXPECT_TRUE(copy->isEnterWhenPassed());
    EXPECT_EQ(copy->getEvent(), "ten");
    // The last row left one entry behind, which would hide whether the clone raises something.
    raised.clear();
    // The clone has the name and the flag but no timeline, so it reaches no action and raises
    // nothing even at its own frame.
    copy->onFrameEnter(copy, 10);
    EXPECT_TRUE(raised.empty());
}

} // namespace
