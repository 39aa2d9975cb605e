// Sprites on a real GL surface, read back as pixels: position, anchor, rotation, scale, skew,
// flips, colour and opacity put the quadrant picture where the transform says, both when the
// sprite draws itself and when it is a child of a batch node; frames stored rotated in a sheet
// written by another tool show upright; sprites from files and base64 text; and a sprite visited
// after a node that moves or reprojects the camera is culled through the camera as it is then; a
// sprite visited twice in a frame shows at both places.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpritesTestSupport.h"
#include "director/Director.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrameCache.h"
#include "scene/SpriteFromBase64.h"

namespace {

using engine::Scene;
using engine::Sprite;
using engine::SpriteBatchNode;
using engine::Vec2;
using spritetest::kBlack;
using spritetest::kBlue;
using spritetest::kGreen;
using spritetest::kRed;
using spritetest::kYellow;
using spritetest::Pixel;

struct Sample {
    int x;
    int y;
    Pixel expected;
};

struct TransformCase {
    const char* name;
    std::function<void(Sprite*)> setUp;
    std::vector<Sample> samples;
};

// A 32 x 32 quadrant sprite at (100, 100), anchored at its centre unless the case says otherwise:
// it covers 84..116 both ways, window y upward.
std::vector<TransformCase> transformCases()
{
    return {
        {"position and anchor",
         [](Sprite*) {},
         {{92, 108, kRed},
          {108, 108, kGreen},
          {92, 92, kBlue},
          {108, 92, kYellow},
          {80, 100, kBlack},
          {120, 100, kBlack},
          {100, 120, kBlack}}},
        {"anchor at the lower-left corner",
         [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); },
         {{108, 124, kRed}, {124, 124, kGreen}, {108, 108, kBlue}, {124, 108, kYellow}, {95, 110, kBlack}}},
        {"rotated a quarter turn clockwise",
         [](Sprite* s) { s->setRotation(90.0f); },
         {{108, 108, kRed}, {108, 92, kGreen}, {92, 92, kYellow}, {92, 108, kBlue}}},
        {"scaled twice",
         [](Sprite* s) { s->setScale(2.0f); },
         {{76, 124, kRed},
          {124, 124, kGreen},
          {76, 76, kBlue},
          {124, 76, kYellow},
          {64, 100, kBlack},
          {136, 100, kBlack}}},
        {"scaled along x only",
         [](Sprite* s) { s->setScaleX(2.0f); },
         {{76, 108, kRed}, {124, 92, kYellow}, {100, 120, kBlack}}},
        {"skewed 45 degrees along x",
         [](Sprite* s) { s->setSkewX(45.0f); },
         {{124, 112, kGreen}, {84, 112, kBlack}, {76, 88, kBlue}, {120, 88, kBlack}}},
        {"flipped along x",
         [](Sprite* s) { s->setFlippedX(true); },
         {{92, 108, kGreen}, {108, 108, kRed}, {92, 92, kYellow}, {108, 92, kBlue}}},
        {"flipped along y",
         [](Sprite* s) { s->setFlippedY(true); },
         {{92, 108, kBlue}, {108, 108, kYellow}, {92, 92, kRed}, {108, 92, kGreen}}},
        {"coloured magenta",
         [](Sprite* s) { s->setColor(engine::Color3B(255, 0, 255)); },
         {{92, 108, kRed}, {108, 108, kBlack}, {92, 92, kBlue}, {108, 92, kRed}}},
        {"half opaque",
         [](Sprite* s) { s->setOpacity(128); },
         {{92, 108, Pixel{128, 0, 0, 255}}, {108, 92, Pixel{128, 128, 0, 255}}}},
    };
}

class SpriteRenderTest : public spritetest::SpritesGLTest {
protected:
    void checkSamples(const std::vector<Sample>& samples, const std::vector<Pixel>& seen)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_TRUE(spritetest::pixelNear(seen[i], samples[i].expected))
                << "at (" << samples[i].x << ", " << samples[i].y << ")";
    }

    std::vector<Pixel> drawAndRead(Scene* scene, const std::vector<Sample>& samples)
    {
        std::vector<Pixel> seen;
        test::showForOneFrame(scene, [&]() {
            for (const Sample& s : samples)
                seen.push_back(spritetest::readPixel(s.x, s.y));
        });
        return seen;
    }
};

TEST_F(SpriteRenderTest, TransformsAndColoursLandOnTheExpectedPixels)
{
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(32, 32);
    for (bool batched : {false, true}) {
        for (const TransformCase& c : transformCases()) {
            SCOPED_TRACE(std::string(c.name) + (batched ? ", in a batch node" : ", drawing itself"));
            Scene* scene = Scene::create();
            Sprite* sprite = Sprite::createWithTexture(texture);
            ASSERT_NE(sprite, nullptr);
            sprite->setPosition(Vec2(100, 100));
            if (batched) {
                SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture);
                batch->addChild(sprite);
                scene->addChild(batch);
            } else {
                scene->addChild(sprite);
            }
            c.setUp(sprite);
            checkSamples(c.samples, drawAndRead(scene, c.samples));
        }
    }
    texture->release();
}

TEST_F(SpriteRenderTest, RotatedSheetFramesShowUpright)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(spritetest::fixture("format2.plist"));
    cache->addSpriteFramesWithFile(spritetest::fixture("format3.plist"));
    // The 20 x 10 picture scaled 4 times at (240, 160): 200..280 across, 140..180 up.
    const std::vector<Sample> upright = {{220, 170, kRed},    {260, 170, kGreen}, {220, 150, kBlue},
                                         {260, 150, kYellow}, {195, 160, kBlack}, {240, 185, kBlack}};
    const std::vector<Sample> flipped = {{220, 170, kGreen}, {260, 170, kRed}, {220, 150, kYellow}};
    struct FrameCase {
        const char* frame;
        bool batched;
        bool flipX;
    };
    const FrameCase cases[] = {
        {"f2_quad", false, false}, {"f2_rot", false, false}, {"f3_rot", false, false},
        {"f2_rot", true, false},   {"f2_rot", false, true},  {"f3_rot", true, true},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.batched ? ", batched" : "") + (c.flipX ? ", flipped" : ""));
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(sprite->getContentSize().equals(engine::Size(20, 10)));
        sprite->setPosition(Vec2(240, 160));
        sprite->setScale(4.0f);
        sprite->setFlippedX(c.flipX);
        Scene* scene = Scene::create();
        if (c.batched) {
            SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sprite->getTexture());
            batch->addChild(sprite);
            scene->addChild(batch);
        } else {
            scene->addChild(sprite);
        }
        const std::vector<Sample>& samples = c.flipX ? flipped : upright;
        checkSamples(samples, drawAndRead(scene, samples));
    }
}

TEST_F(SpriteRenderTest, SpritesFromFilesAndBase64TextShowTheirPicture)
{
    const std::string base64 = test::readFile(spritetest::fixture("quadrants.png.b64"));
    Sprite* fromText = engine::utils::createSpriteFromBase64(base64.c_str());
    Sprite* fromFile = Sprite::create(spritetest::fixture("quadrants.png"));
    ASSERT_NE(fromText, nullptr);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getResourceName(), spritetest::fixture("quadrants.png"));
    EXPECT_EQ(fromFile->getResourceType(), 0);
    // Each frame drains the pool: the second sprite must outlive the first frame.
    fromText->retain();
    fromFile->retain();
    for (Sprite* sprite : {fromText, fromFile}) {
        EXPECT_TRUE(sprite->getContentSize().equals(engine::Size(32, 32)));
        sprite->setPosition(Vec2(100, 100));
        Scene* scene = Scene::create();
        scene->addChild(sprite);
        const std::vector<Sample> samples = transformCases().front().samples;
        checkSamples(samples, drawAndRead(scene, samples));
    }
    fromText->release();
    fromFile->release();

    // Text that is no picture still gives a sprite, with an empty texture.
    Sprite* broken = engine::utils::createSpriteFromBase64("bm90IGFuIGltYWdl");
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->getContentSize().equals(engine::Size::ZERO));
    EXPECT_EQ(Sprite::create(spritetest::fixture("no_such_image.png")), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
}

// A node whose visit changes the scene's default camera, as a script's visit hook may: what is
// visited after it is culled through the camera as it is then.
class CameraChangingNode : public engine::Node {
public:
    std::function<void(engine::Camera*)> change;

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override
    {
        if (change)
            change(getScene()->getDefaultCamera());
        Node::visit(renderer, parentTransform, parentFlags);
    }
};

TEST_F(SpriteRenderTest, ASpriteIsCulledThroughTheCameraAsItIsWhenVisited)
{
    struct Case {
        const char* name;
        std::function<void(engine::Camera*)> change;
        // The sprites drawn of the two at one place, one visited before the node, one after.
        int drawn;
    };
    const float width = engine::Director::getInstance()->getWinSize().width;
    // Each change moves the view 20 points right: an 8-point sprite 2 points left of the visible
    // area (seen, within half its size) is then 22 points left (not seen).
    const Case cases[] = {
        {"nothing changes", {}, 2},
        {"the camera moves",
         [](engine::Camera* camera) { camera->setPositionX(camera->getPositionX() + 20.0f); }, 1},
        {"the projection changes",
         [width](engine::Camera* camera) {
             engine::Mat4 shift;
             engine::Mat4::createTranslation(-40.0f / width, 0.0f, 0.0f, &shift);
             camera->setAdditionalProjection(shift);
         },
         1},
    };
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(8, 8);
    const Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        auto* hook = new CameraChangingNode();
        hook->autorelease();
        hook->change = c.change;
        Sprite* before = Sprite::createWithTexture(texture);
        Sprite* after = Sprite::createWithTexture(texture);
        for (Sprite* sprite : {before, after})
            sprite->setPosition(Vec2(origin.x - 2.0f, origin.y + 100.0f));
        scene->addChild(before);
        scene->addChild(hook);
        scene->addChild(after);
        test::showForOneFrame(scene, [&]() {
            EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnVertices(), 6 * c.drawn);
        });
    }
    texture->release();
}

// A node that visits its children twice a frame, the second time moved right by `shift`, as a
// script that visits a node into a render texture and the scene both may.
class TwiceVisitingNode : public engine::Node {
public:
    float shift = 0.0f;

    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override
    {
        Node::visit(renderer, parentTransform, parentFlags | engine::FLAGS_TRANSFORM_DIRTY);
        engine::Mat4 moved = parentTransform;
        moved.translate(shift, 0.0f, 0.0f);
        Node::visit(renderer, moved, parentFlags | engine::FLAGS_TRANSFORM_DIRTY);
    }
};

TEST_F(SpriteRenderTest, ASpriteVisitedTwiceInAFrameShowsAtBothPlaces)
{
    // The quadrant sprite at (100, 100), with a 16-point child sprite of the same picture at its
    // upper-right corner: both drawn twice, the second time 200 points to the right.
    engine::Texture2D* texture = spritetest::makeQuadrantTexture(32, 32);
    engine::Texture2D* small = spritetest::makeQuadrantTexture(16, 16);
    Scene* scene = Scene::create();
    auto* twice = new TwiceVisitingNode();
    twice->autorelease();
    twice->shift = 200.0f;
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(Vec2(100, 100));
    Sprite* child = Sprite::createWithTexture(small);
    child->setAnchorPoint(Vec2(0, 0));
    child->setPosition(Vec2(32, 32));
    sprite->addChild(child);
    twice->addChild(sprite);
    scene->addChild(twice);
    std::vector<Sample> samples;
    for (int dx : {0, 200}) {
        for (const Sample& s : std::vector<Sample>{{92, 108, kRed},
                                                   {108, 108, kGreen},
                                                   {92, 92, kBlue},
                                                   {108, 92, kYellow},
                                                   {120, 128, kRed},
                                                   {128, 120, kYellow},
                                                   {80, 100, kBlack}})
            samples.push_back({s.x + dx, s.y, s.expected});
    }
    test::showForOneFrame(scene, [&]() {
        EXPECT_EQ(engine::Director::getInstance()->getRenderer()->getDrawnVertices(), 4 * 6);
        for (const Sample& s : samples)
            EXPECT_TRUE(spritetest::pixelNear(spritetest::readPixel(s.x, s.y), s.expected))
                << "at (" << s.x << ", " << s.y << ")";
    });
    texture->release();
    small->release();
}

} // namespace
