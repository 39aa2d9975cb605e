// What sprites, atlas nodes and animations keep without drawing: texture coordinates of plain and
// rotated regions, trimmed offsets and flips, blend and colour choices, the white texture, the
// atlas node's grid and colour, and animations made in code and read from files written by
// Python's plistlib.
#include <gtest/gtest.h>

#include <string>

#include "SpritesTestSupport.h"
#include "renderer/TextureAtlas.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/AtlasNode.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

namespace {

using engine::Animation;
using engine::AnimationCache;
using engine::AnimationFrame;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Vec2;

// The base class is meant to be derived from; its initialiser is enough here.
class PlainAtlasNode : public engine::AtlasNode {
public:
    // Public, so that a test can make the node with new and then call the initialiser itself.
    PlainAtlasNode() = default;
};

class SpriteBehaviourTest : public spritetest::SpritesGLTest {
protected:
    // A texture of w x h pixels; the caller releases it.
    static engine::Texture2D* blankTexture(int w, int h)
    {
        // Four bytes of 255 for each pixel make an opaque white RGBA image; 8 x 8 pixels take 256
        // bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4), 255);
        // Not autoreleased: the reference made by new passes to the caller, and the tests drop it
        // at their end, after the last use of the sprites and frames built on it.
        auto* texture = new engine::Texture2D();
        texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                              engine::Texture2D::PixelFormat::RGBA8888, w, h, Size(w, h));
        return texture;
    }
};

TEST_F(SpriteBehaviourTest, TextureCoordinatesFollowTheRectAndItsRotation)
{
    // The sides differ, so that dividing by the wrong one shows: 16 / 128 is 0.125, while 16 / 256
    // would be 0.0625.
    engine::Texture2D* texture = blankTexture(256, 128);
    // Left and top are 32 / 256 and 16 / 128, both 0.125; right and bottom are (32 + 64) / 256 and
    // (16 + 32) / 128, both 0.375.
    Sprite* plain = Sprite::createWithTexture(texture, Rect(32, 16, 64, 32));
    EXPECT_FLOAT_EQ(plain->getQuad().tl.texCoords.u, 0.125f);
    EXPECT_FLOAT_EQ(plain->getQuad().tl.texCoords.v, 0.125f);
    EXPECT_FLOAT_EQ(plain->getQuad().br.texCoords.u, 0.375f);
    EXPECT_FLOAT_EQ(plain->getQuad().br.texCoords.v, 0.375f);

    // A rotated region lies on its side in the texture, so the 64 x 32 rect covers 32 across and
    // 64 down. Its right edge is (32 + 32) / 256 = 0.25 and its bottom (16 + 64) / 128 = 0.625.
    // The sprite's lower-left corner takes the region's upper-left one.
    Sprite* rotated = Sprite::createWithTexture(texture, Rect(32, 16, 64, 32), true);
    EXPECT_FLOAT_EQ(rotated->getQuad().tl.texCoords.u, 0.25f);  // right
    EXPECT_FLOAT_EQ(rotated->getQuad().br.texCoords.v, 0.625f); // bottom
    EXPECT_FLOAT_EQ(rotated->getQuad().bl.texCoords.u, 0.125f);
    EXPECT_FLOAT_EQ(rotated->getQuad().bl.texCoords.v, 0.125f);
    texture->release();
}

TEST_F(SpriteBehaviourTest, TrimmedFramesAreOffsetAndFlipsMirrorThem)
{
    engine::Texture2D* texture = blankTexture(64, 64);
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture, Rect(0, 0, 20, 10), false, Vec2(5, -3), Size(40, 30));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    // The frame's own offset is measured from centre to centre, so half the trimmed space is
    // added: 5 + (40 - 20) / 2 = 15 and -3 + (30 - 10) / 2 = 7.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(15, 7));
    EXPECT_TRUE(sprite->getContentSize().equals(Size(40, 30)));
    // Outside a batch the vertices are in the sprite's own space, so the lower-left one equals the
    // offset.
    EXPECT_EQ(sprite->getQuad().bl.vertices, engine::Vec3(15, 7, 0));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->getSpriteFrame(), frame);

    sprite->setFlippedX(true);
    // Flipping mirrors the vertices now; the offset flips when the rect is set again.
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, 40 - 15);
    // Setting the same flip again must do nothing; a second mirroring would bring the corner back
    // to 15.
    sprite->setFlippedX(true);
    EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, 40 - 15);
    sprite->setSpriteFrame(frame);
    // With the flip on, the frame's x offset changes sign before centring: -5 + 10 = 5. The y
    // offset stays 7.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5, 7));

    // Without a frame, the sprite describes what it shows.
    Sprite* bare = Sprite::createWithTexture(texture, Rect(8, 8, 16, 16));
    SpriteFrame* described = bare->getSpriteFrame();
    EXPECT_TRUE(described->getRect().equals(Rect(8, 8, 16, 16)));
    EXPECT_EQ(described->getTexture(), texture);
    texture->release();
}

TEST_F(SpriteBehaviourTest, BlendAndColourFollowTheTexture)
{
    Sprite* first = Sprite::create();
    Sprite* second = Sprite::create();
    ASSERT_NE(first->getTexture(), nullptr);
    // Sprites made without a texture share a single one, 2 pixels wide, and keep an empty rect.
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_EQ(first->getTexture()->getPixelsWide(), 2);
    EXPECT_TRUE(first->getTextureRect().equals(Rect::ZERO));
    EXPECT_EQ(first->getBlendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_FALSE(first->isOpacityModifyRGB());

    first->setOpacityModifyRGB(true);
    first->setOpacity(128);
    // With the flag on, the colour is scaled by the opacity: 255 * 128 / 255 = 128 in each
    // channel.
    EXPECT_EQ(first->getQuad().tl.colors, engine::Color4B(128, 128, 128, 128));
    // Changing the flag alone must rewrite the quad's colours; no opacity or colour setter runs
    // before the next check.
    first->setOpacityModifyRGB(false);
    EXPECT_EQ(first->getQuad().tl.colors, engine::Color4B(255, 255, 255, 128));

    const std::string description = first->getDescription();
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves out the texture's id, which is not fixed.
    EXPECT_EQ(description.rfind("<Sprite | Tag = -1, TextureID = ", 0), 0u) << description;
}

TEST_F(SpriteBehaviourTest, AtlasNodesMeasureTheirGridAndPremultiplyColour)
{
    engine::Texture2D* texture = blankTexture(256, 64);
    auto* node = new PlainAtlasNode();
    // Tiles of 16 x 32 in a 256 x 64 texture give 256 / 16 = 16 in a row and 64 / 32 = 2 in a
    // column. The last argument, 10, sets both the quads to draw and the atlas's capacity.
    ASSERT_TRUE(node->initWithTexture(texture, 16, 32, 10));
    EXPECT_EQ(node->getItemsPerRow(), 16);
    EXPECT_EQ(node->getItemsPerColumn(), 2);
    EXPECT_EQ(node->getQuadsToDraw(), 10);
    EXPECT_EQ(node->getTextureAtlas()->getCapacity(), 10);
    // The texture holds no premultiplied alpha: the blend and the colour follow it, from white.
    EXPECT_EQ(node->getBlendFunc(), (engine::BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_FALSE(node->isOpacityModifyRGB());
    EXPECT_EQ(node->getColor(), engine::Color3B::WHITE);

    node->setOpacityModifyRGB(true);
    node->setOpacity(128);
    node->setColor(engine::Color3B(200, 100, 50));
    // Each channel is scaled by 128 / 255 and cut to a whole number: 200 gives 100, 100 gives 50
    // and 50 gives 25. getColor still returns the colour as it was set.
    EXPECT_EQ(node->getDisplayedColor(), engine::Color3B(100, 50, 25));
    EXPECT_EQ(node->getColor(), engine::Color3B(200, 100, 50));

    node->setQuadsToDraw(0);
    // Cleared first, so that the count covers this draw alone.
    renderer()->clearDrawStats();
    node->draw(renderer(), engine::Mat4::IDENTITY, 0);
    renderer()->render();
    EXPECT_EQ(renderer()->getDrawnBatches(), 0);
    node->release();
    texture->release();
}

TEST_F(SpriteBehaviourTest, AnimationsCountTheirDelayUnits)
{
    engine::Texture2D* texture = blankTexture(8, 8);
    engine::Vector<SpriteFrame*> frames;
    for (int i = 0; i < 3; ++i)
        frames.pushBack(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)));
    Animation* simple = Animation::createWithSpriteFrames(frames, 0.1f);
    EXPECT_FLOAT_EQ(simple->getTotalDelayUnits(), 3.0f);
    EXPECT_EQ(simple->getLoops(), 1u);
    EXPECT_FLOAT_EQ(simple->getDuration(), 0.3f);

    engine::Vector<AnimationFrame*> entries;
    // The units add up to 3.5, which differs from the number of entries; in the animation above
    // both are 3.
    for (float units : {1.0f, 2.0f, 0.5f})
        entries.pushBack(AnimationFrame::create(frames.at(0), units, engine::ValueMap()));
    Animation* weighted = Animation::create(entries, 0.2f);
    EXPECT_FLOAT_EQ(weighted->getTotalDelayUnits(), 3.5f);
    Animation* copy = weighted->clone();
    // Cloning an animation shares its entries, whereas cloning an entry, as below, copies the
    // sprite frame too.
    EXPECT_EQ(copy->getFrames().at(0), weighted->getFrames().at(0));
    AnimationFrame* entryCopy = entries.at(1)->clone();
    EXPECT_NE(entryCopy->getSpriteFrame(), entries.at(1)->getSpriteFrame());
    EXPECT_FLOAT_EQ(entryCopy->getDelayUnits(), 2.0f);

    // A name taken again lets the old animation go.
    AnimationCache* cache = AnimationCache::getInstance();
    // Keeps the animation alive after the cache lets it go, so that its count can still be read.
    simple->retain();
    cache->addAnimation(simple, "run");
    // Read after the cache has taken its reference, so the replacement must lower it by exactly
    // one.
    const unsigned int held = simple->getReferenceCount();
    cache->addAnimation(weighted, "run");
    EXPECT_EQ(simple->getReferenceCount(), held - 1);
    EXPECT_EQ(cache->getAnimation("run"), weighted);
    simple->release();
    texture->release();
}

TEST_F(SpriteBehaviourTest, AnimationFilesOfBothFormatsAreRead)
{
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(spritetest::fixture("format1.plist"));
    AnimationCache* cache = AnimationCache::getInstance();
    test::LogCapture log;
    cache->addAnimationsWithFile(spritetest::fixture("anim_v1.plist"));
    cache->addAnimationsWithFile(spritetest::fixture("anim_v2.plist"));
    // What reading the two files logged is taken out and not compared.
    log.take();

    // A version 2 animation whose list of frames is empty is no animation.
    engine::ValueMap empty;
    empty["frames"] = engine::ValueVector();
    empty["delayPerUnit"] = 0.25f;
    engine::ValueMap animations;
    animations["still"] = empty;
    engine::ValueMap properties;
    properties["format"] = 2;
    properties["spritesheets"] = engine::ValueVector();
    engine::ValueMap document;
    document["animations"] = animations;
    document["properties"] = properties;
    cache->addAnimationsWithDictionary(document, spritetest::fixture("anim_v2.plist"));
    EXPECT_EQ(cache->getAnimation("still"), nullptr);

    Animation* walk = cache->getAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getFrames().size(), 3u);
    EXPECT_FLOAT_EQ(walk->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(cache->getAnimation("ghost"), nullptr) << "no frame of it is known";

    // Version 2 loads its sheet first.
    Animation* dance = cache->getAnimation("dance");
    ASSERT_NE(dance, nullptr);
    ASSERT_EQ(dance->getFrames().size(), 2u);
    // Two frames with 3 units between them: the units come from the file's entries and are not one
    // each.
    EXPECT_FLOAT_EQ(dance->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(dance->getDelayPerUnit(), 0.5f);
    EXPECT_EQ(dance->getLoops(), 1u);
    EXPECT_TRUE(dance->getRestoreOriginalFrame());
    EXPECT_EQ(dance->getFrames().at(0)->getUserInfo().at("step").asString(), "one");
    EXPECT_TRUE(dance->getFrames().at(1)->getUserInfo().empty());
    Animation* lost = cache->getAnimation("lost");
    ASSERT_NE(lost, nullptr);
    // Unlike "still" above, this animation is in the cache although it holds no frames.
    EXPECT_TRUE(lost->getFrames().empty());
    EXPECT_EQ(lost->getLoops(), 0u);

    // A sprite shows one frame of a cached animation; an index past its frames changes nothing.
    Sprite* sprite = Sprite::createWithSpriteFrameName("f1_white");
    ASSERT_NE(sprite, nullptr);
    // Initialised from the frame's name (not created from the frame it names), a sprite records
    // that name as its resource, of the frame-name type.
    struct FrameNamed : Sprite {
        FrameNamed() = default;
    };
    FrameNamed* named = new FrameNamed();
    // Handed to the pool before the assertion, which would leave the test early on failure.
    named->autorelease();
    ASSERT_TRUE(named->initWithSpriteFrameName("f1_white"));
    EXPECT_EQ(named->getResourceName(), "f1_white");
    EXPECT_EQ(named->getResourceType(), 1);
    // Index 1 is the last of the two frames. Showing it first gives the call with index 5 a known
    // frame to leave in place.
    sprite->setDisplayFrameWithAnimationName("dance", 1);
    EXPECT_EQ(sprite->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("f2_rot"));
    sprite->setDisplayFrameWithAnimationName("dance", 5);
    EXPECT_EQ(sprite->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("f2_rot"));
}

} // namespace
