// The character-map font and LabelAtlas (cells, quads, capacity, wrap-around below the start
// character, content scale), and the two wrapper nodes LabelTTF and LabelBMFont.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "director/Director.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlas.h"
#include "scene/FontCharMap.h"
#include "scene/LabelAtlas.h"
#include "scene/LabelBMFont.h"
#include "scene/LabelTTF.h"

namespace {

using engine::Color3B;
using engine::FontAtlas;
using engine::FontAtlasCache;
using engine::LabelAtlas;
using engine::LabelBMFont;
using engine::LabelEffectType;
using engine::LabelTTF;
using engine::LetterDefinition;
using engine::Size;
using engine::Vec2;
using labelstest::bmfontDir;

class LabelWrappersTest : public labelstest::LabelGLTest {};

TEST_F(LabelWrappersTest, CharMapFontCutsTheImageIntoCells)
{
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(bmfontDir() + "/charmap.png", 16, 16, '0');
    ASSERT_NE(atlas, nullptr);
    // 64 x 32 in 16 x 16 cells: '0'-'3' on the first row, '4'-'7' on the second.
    EXPECT_EQ(atlas->getLetterDefinitions().size(), 8u);
    LetterDefinition five;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'5', five));
    EXPECT_FLOAT_EQ(five.U, 16.0f);
    EXPECT_FLOAT_EQ(five.V, 16.0f);
    EXPECT_FLOAT_EQ(five.width, 16.0f);
    EXPECT_EQ(five.xAdvance, 16);
    LetterDefinition none;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'8', none));
    std::vector<int> kernings{7};
    EXPECT_FALSE(atlas->getFont()->getHorizontalKerningForTextUTF16(u"01", kernings));
    EXPECT_TRUE(kernings.empty());
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(LabelWrappersTest, LabelAtlasWritesOneQuadPerByte)
{
    LabelAtlas* label = LabelAtlas::create("15", bmfontDir() + "/charmap.png", 16, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(Size(32.0f, 16.0f)));
    engine::TextureAtlas* atlas = label->getTextureAtlas();
    ASSERT_EQ(atlas->getTotalQuads(), 2);
    const engine::VertexQuad* quads = atlas->getQuads();
    // '1': second cell of the first row; '5': second of the second row.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].br.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 16.0f);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.x, 32.0f);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.y, 16.0f);

    // A colour at half opacity is scaled by the opacity once where the texture's alpha is
    // premultiplied: the label's own opacity or a parent's, before and after a new string.
    const engine::Color4B scaled(100, 50, 25, 128);
    auto expectQuads = [atlas](const engine::Color4B& expected, const char* what) {
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(atlas->getQuads()[i].tr.colors, expected) << what << ", quad " << i;
    };
    label->setOpacityModifyRGB(true);
    label->setColor(Color3B(200, 100, 50));
    label->setOpacity(128);
    expectQuads(scaled, "its own opacity");
    EXPECT_EQ(label->getColor(), Color3B(200, 100, 50));
    label->setString("15");
    expectQuads(scaled, "a new string");
    label->setOpacityModifyRGB(false);
    expectQuads(engine::Color4B(200, 100, 50, 128), "the colour as set");
    label->setOpacityModifyRGB(true);
    engine::Node* parent = engine::Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(label);
    label->setOpacity(255);
    parent->setOpacity(128);
    expectQuads(scaled, "a parent's opacity");
    label->removeFromParent();
    label->setOpacity(255);
    label->setColor(Color3B::WHITE);

    // Longer text grows the atlas; shorter text only draws fewer quads.
    label->setString("01234");
    EXPECT_GE(atlas->getCapacity(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 5);
    label->setString("0");
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_GE(atlas->getCapacity(), 5);

    // A byte below the start character wraps round modulo 256: '/' is cell 255, row 63.
    label->setString("/");
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.v, 63.0f * 0.5f);

    label->setTag(3);
    label->setString("12");
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = 3, Label = '12'>");
    EXPECT_EQ(LabelAtlas::create("1", bmfontDir() + "/missing.png", 16, 16, '0'), nullptr);
}

TEST_F(LabelWrappersTest, PropertyListSizesArePixelsForLabelAtlasOnly)
{
    engine::Director* director = engine::Director::getInstance();
    const float oldScale = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    LabelAtlas* label = LabelAtlas::create("00", bmfontDir() + "/charmap.plist");
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(bmfontDir() + "/charmap.plist");
    director->setContentScaleFactor(oldScale);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(atlas, nullptr);
    // 16-pixel cells are 8 points for the atlas label, but the font's advance stays 16.
    EXPECT_TRUE(label->getContentSize().equals(Size(16.0f, 8.0f)));
    LetterDefinition zero;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'0', zero));
    EXPECT_EQ(zero.xAdvance, 16);
    // Its cells are placed in points too: '5' is the second cell of the second row.
    LetterDefinition five;
    ASSERT_TRUE(atlas->getLetterDefinitionForChar(u'5', five));
    EXPECT_FLOAT_EQ(five.U, 8.0f);
    EXPECT_FLOAT_EQ(five.V, 8.0f);
    EXPECT_FLOAT_EQ(five.width, 8.0f);
    EXPECT_FLOAT_EQ(five.height, 8.0f);
    FontAtlasCache::releaseFontAtlas(atlas);
}

TEST_F(LabelWrappersTest, LabelAtlasDrawsItsCells)
{
    LabelAtlas* label = LabelAtlas::create("05", bmfontDir() + "/charmap.png", 16, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(40.0f, 40.0f));
    const labelstest::Frame frame = render(label);
    EXPECT_TRUE(labelstest::pixelNear(frame.at(48, 48), {0, 255, 0, 255}));
    EXPECT_TRUE(labelstest::pixelNear(frame.at(64, 48), {160, 105, 94, 255}));
    const labelstest::Box inked = labelstest::inkedBox(frame);
    EXPECT_EQ(inked.minX, 40);
    EXPECT_EQ(inked.width(), 32);
    EXPECT_EQ(inked.height(), 16);
}

TEST_F(LabelWrappersTest, LabelTTFForwardsToItsLabel)
{
    LabelTTF* label = LabelTTF::create("Hi", "DejaVu Sans", 18.0f);
    ASSERT_NE(label, nullptr);
    engine::Label* inner = label->getRenderLabel();
    EXPECT_EQ(inner->getSystemFontName(), "DejaVu Sans");
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getDescription(),
              "<LabelTTF | FontName = DejaVu Sans, FontSize = 18.000000, Label = 'Hi'>");
    EXPECT_TRUE(label->getContentSize().equals(inner->getContentSize()));
    EXPECT_GT(label->getContentSize().width, 0.0f);
    // Dimensions are the inner label's.
    label->setDimensions(Size(120.0f, 45.0f));
    EXPECT_TRUE(inner->getDimensions().equals(Size(120.0f, 45.0f)));
    EXPECT_TRUE(label->getDimensions().equals(Size(120.0f, 45.0f)));

    // The stroke goes off by itself.
    label->enableStroke(Color3B::GREEN, 3.0f);
    label->disableStroke();
    EXPECT_EQ(inner->getLabelEffectType(), LabelEffectType::NORMAL);

    // Removing the shadow removes every effect, the stroke too.
    label->enableStroke(Color3B::RED, 2.0f);
    EXPECT_EQ(inner->getLabelEffectType(), LabelEffectType::OUTLINE);
    EXPECT_TRUE(label->getTextDefinition()._stroke._strokeEnabled);
    label->enableShadow(Size(1, -1), 0.5f, 2.0f);
    EXPECT_TRUE(inner->isShadowEnabled());
    label->disableShadow();
    EXPECT_FALSE(inner->isShadowEnabled());
    EXPECT_EQ(inner->getLabelEffectType(), LabelEffectType::NORMAL);

    // A shadow opacity is a fraction from 0 to 1: any other number is held in that range, given
    // to the wrapper and in a font definition alike (whose blur may have any size).
    struct ShadowCase {
        float opacity;
        int alpha;
    };
    const ShadowCase shadows[] = {{0.5f, 127},
                                  {1.0f, 255},
                                  {2.0f, 255},
                                  {1e30f, 255},
                                  {-0.5f, 0},
                                  {-1e30f, 0},
                                  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const ShadowCase& c : shadows) {
        SCOPED_TRACE(c.opacity);
        label->enableShadow(Size(1, -1), c.opacity, 2.0f);
        EXPECT_FLOAT_EQ(inner->getShadowColor().a, c.alpha / 255.0f);
        engine::FontDefinition definition = label->getTextDefinition();
        definition._shadow._shadowEnabled = true;
        definition._shadow._shadowOpacity = c.opacity;
        definition._shadow._shadowBlur = -1e30f;
        label->setTextDefinition(definition);
        EXPECT_FLOAT_EQ(inner->getShadowColor().a, c.alpha / 255.0f);
        label->disableShadow();
    }

    // Flipping mirrors the inner label, not the wrapper.
    label->setFlippedX(true);
    EXPECT_FLOAT_EQ(inner->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
}

TEST_F(LabelWrappersTest, LabelBMFontForwardsToItsLabel)
{
    EXPECT_EQ(LabelBMFont::create("AB", bmfontDir() + "/missing.fnt"), nullptr);

    LabelBMFont* label = LabelBMFont::create("ABC", bmfontDir() + "/test.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getContentSize().equals(Size(25.0f, 16.0f)));
    // Children by tag are the inner label's letters.
    label->addChild(engine::Node::create(), 0, 2);
    engine::Node* letter = label->getChildByTag(2);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter, label->getLetter(2));
    EXPECT_EQ(letter->getParent(), label->getRenderLabel());

    engine::FontAtlas* atlas = label->getRenderLabel()->getFontAtlas();
    label->setFntFile(bmfontDir() + "/test.fnt");
    EXPECT_EQ(label->getRenderLabel()->getFontAtlas(), atlas);
    label->setTag(7);
    EXPECT_EQ(label->getDescription(), "<LabelBMFont | Tag = 7, Label = 'ABC'>");
}

} // namespace
