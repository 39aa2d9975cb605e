// The label's own rules: creation failures, property setters that apply only to some kinds, the
// letter sprites, effects and the programs they select, the description, the text given back
// and the values kept per line, and the atlas reference a label holds (shared, given back,
// renewed when the cache is purged).
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "LabelsTestSupport.h"
#include "director/Director.h"
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "scene/FontAtlas.h"
#include "scene/FontFreeType.h"
#include "scene/Label.h"

namespace {

using engine::Color4B;
using engine::FontAtlasCache;
using engine::GLProgram;
using engine::Label;
using engine::LabelEffectType;
using engine::Size;
using engine::TTFConfig;
using labelstest::bmfontDir;
using labelstest::LabelProbe;
using labelstest::ttfPath;

class LabelTest : public labelstest::LabelGLTest {
protected:
    static GLProgram* program(const char* name)
    {
        return engine::GLProgramCache::getInstance()->getGLProgram(name);
    }
};

TEST_F(LabelTest, FontsThatCannotBeHadGiveNoLabel)
{
    for (const bool withConfig : {false, true}) {
        SCOPED_TRACE(withConfig ? "TTFConfig" : "file name");
        test::LogCapture log;
        EXPECT_EQ(withConfig ? Label::createWithTTF(TTFConfig("/no/such/font.ttf", 12.0f), "x")
                             : Label::createWithTTF("x", "/no/such/font.ttf", 12.0f),
                  nullptr);
        EXPECT_EQ(log.take(), "Label: /no/such/font.ttf: font file not found\n");
    }
    EXPECT_EQ(Label::createWithBMFont(bmfontDir() + "/missing.fnt", "x"), nullptr);
    EXPECT_EQ(Label::createWithCharMap(bmfontDir() + "/missing.plist"), nullptr);

    // A label whose font fails goes back to being an empty system-font label: every setting
    // changed before is back at what a new label starts with.
    Label* label = Label::createWithTTF(TTFConfig(ttfPath(), 20.0f), "HI");
    ASSERT_NE(label, nullptr);
    label->setSystemFontName("DejaVu Sans");
    label->setSystemFontSize(30.0f);
    label->setLineHeight(25.0f);
    label->setLineSpacing(3.0f);
    label->setLineBreakWithoutSpace(true);
    label->setAdditionalKerning(2.0f);
    label->setDimensions(40.0f, 30.0f);
    label->setAlignment(engine::HorizontalAlignment::RIGHT, engine::VerticalAlignment::BOTTOM);
    label->setOverflow(Label::Overflow::CLAMP);
    label->enableWrap(false);
    label->setTextColor(Color4B(10, 20, 30, 40));
    label->setColor(engine::Color3B(200, 100, 50));
    label->setClipMarginEnabled(true);
    label->setBlendFunc(engine::BlendFunc{GL_SRC_ALPHA, GL_ONE});
    label->setOpacityModifyRGB(true);
    label->enableItalics();
    label->enableBold();
    label->enableStrikethrough();
    label->enableOutline(Color4B(0, 255, 0, 255), 2);
    label->enableShadow(Color4B::RED, Size(3, -1), 4);
    ASSERT_EQ(label->getTTFConfig().outlineSize, 2);
    EXPECT_FALSE(label->setBMFontFilePath(bmfontDir() + "/bad_negative.fnt"));
    EXPECT_EQ(label->getLabelType(), Label::LabelKind::SYSTEM_FONT);
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getStringLength(), 0);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getSystemFontName(), "Helvetica");
    EXPECT_FLOAT_EQ(label->getSystemFontSize(), 12.0f);
    const TTFConfig& config = label->getTTFConfig();
    EXPECT_EQ(config.fontFilePath, "");
    EXPECT_FLOAT_EQ(config.fontSize, 12.0f);
    EXPECT_EQ(config.outlineSize, 0);
    EXPECT_FALSE(config.italics);
    EXPECT_EQ(config.glyphs, engine::GlyphSet::DYNAMIC);
    EXPECT_FALSE(config.distanceFieldEnabled);
    EXPECT_EQ(label->getOutlineSize(), 0);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 0.0f);
    EXPECT_FLOAT_EQ(label->getLineSpacing(), 0.0f);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 0.0f);
    EXPECT_TRUE(label->getDimensions().equals(Size::ZERO));
    EXPECT_FLOAT_EQ(label->getWidth(), 0.0f);
    EXPECT_FLOAT_EQ(label->getHeight(), 0.0f);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::HorizontalAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::VerticalAlignment::TOP);
    EXPECT_EQ(label->getOverflow(), Label::Overflow::NONE);
    EXPECT_TRUE(label->isWrapEnabled());
    EXPECT_EQ(label->getTextColor(), Color4B::WHITE);
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffectType::NORMAL);
    EXPECT_EQ(label->getEffectColor(), engine::Color4F::BLACK);
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_FLOAT_EQ(label->getShadowBlurRadius(), 0.0f);
    EXPECT_FALSE(label->isClipMarginEnabled());
    EXPECT_EQ(label->getBlendFunc().src, static_cast<GLenum>(GL_ONE));
    EXPECT_EQ(label->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_FALSE(label->isOpacityModifyRGB());
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 0.0f);
    EXPECT_FLOAT_EQ(label->getBMFontSize(), -1.0f);
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << "the constructor's, kept";
    // Bold and strikethrough are off again: asking for them once more takes effect.
    EXPECT_EQ(label->getChildrenCount(), 0);
    label->enableBold();
    EXPECT_TRUE(label->isShadowEnabled());
    label->enableStrikethrough();
    EXPECT_EQ(label->getChildrenCount(), 1);
    // Lines break at spaces again: given a bitmap font, a word wider than the line stays whole.
    ASSERT_TRUE(label->setBMFontFilePath(bmfontDir() + "/test.fnt"));
    label->setMaxLineWidth(20.0f);
    label->setString("ABAB");
    EXPECT_EQ(label->getStringNumLines(), 1);
}

TEST_F(LabelTest, AFontOfColourBitmapsOnlyIsNamedAndTheSystemFontDrawsAtTheSizeAsked)
{
    const std::string emoji = test::colourEmojiFontPath();
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(emoji)) << emoji << ": install tools/deps";
    const struct {
        const char* what;
        Label* (*make)(const std::string& font);
    } ways[] = {
        {"made with the file",
         [](const std::string& font) { return Label::createWithTTF("ab", font, 24.0f); }},
        {"given the config",
         [](const std::string& font) {
             Label* label = Label::create();
             label->setTTFConfig(TTFConfig(font, 24.0f));
             return label;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        test::LogCapture log;
        Label* label = way.make(emoji);
        ASSERT_NE(label, nullptr);
        // A widget changing the size reads the config back and gives it again.
        TTFConfig config = label->getTTFConfig();
        config.fontSize = 30.0f;
        label->setTTFConfig(config);
        label->setString("ab");
        EXPECT_EQ(log.take(),
                  "FontFreeType: " + emoji +
                      ": holds only colour bitmaps and no outlines; labels draw in the system font "
                      "instead\n");
        EXPECT_EQ(label->getLabelType(), Label::LabelKind::SYSTEM_FONT);
        EXPECT_EQ(label->getSystemFontSize(), 30.0f);
        EXPECT_GE(label->getContentSize().height, 30.0f) << "drawn at the size asked, not the default 12";
    }
}

TEST_F(LabelTest, SettersThatOnlySomeKindsTake)
{
    Label* system = Label::createWithSystemFont("x", "DejaVu Sans", 12.0f);
    system->setAdditionalKerning(5.0f);
    EXPECT_FLOAT_EQ(system->getAdditionalKerning(), 0.0f);
    system->setOverflow(Label::Overflow::CLAMP);
    EXPECT_EQ(system->getOverflow(), Label::Overflow::NONE);
    system->setOverflow(Label::Overflow::SHRINK);
    EXPECT_EQ(system->getOverflow(), Label::Overflow::NONE);

    Label* charMap = Label::createWithCharMap(bmfontDir() + "/charmap.plist");
    ASSERT_NE(charMap, nullptr);
    charMap->setOverflow(Label::Overflow::SHRINK);
    EXPECT_EQ(charMap->getOverflow(), Label::Overflow::NONE);

    // A width set fixes the line width too; setMaxLineWidth then has no effect.
    Label* bm = Label::createWithBMFont(bmfontDir() + "/test.fnt", "AB");
    ASSERT_NE(bm, nullptr);
    bm->setWidth(30.0f);
    bm->setMaxLineWidth(100.0f);
    EXPECT_FLOAT_EQ(bm->getMaxLineWidth(), 30.0f);

    // An outline rules out the distance field.
    Label* outlined =
        Label::createWithTTF(TTFConfig(ttfPath(), 20.0f, engine::GlyphSet::DYNAMIC, nullptr, true, 2), "H");
    ASSERT_NE(outlined, nullptr);
    EXPECT_FALSE(outlined->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(outlined->getLabelEffectType(), LabelEffectType::OUTLINE);
    EXPECT_EQ(outlined->getGLProgram(), program(GLProgram::SHADER_NAME_LABEL_OUTLINE));
}

TEST_F(LabelTest, BitmapFontSizeZeroTakesTheFilesSize)
{
    engine::Director* director = engine::Director::getInstance();
    const float oldScale = director->getContentScaleFactor();
    director->setContentScaleFactor(2.0f);
    Label* label = Label::createWithBMFont(bmfontDir() + "/test.fnt", "A");
    director->setContentScaleFactor(oldScale);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getBMFontSize(), 8.0f);
}

TEST_F(LabelTest, DescriptionAndLineCounts)
{
    Label* label = Label::createWithSystemFont("ab", "DejaVu Sans", 12.0f);
    label->setTag(5);
    EXPECT_EQ(label->getDescription(), "<Label | Tag = 5, Label = >ab");

    const struct {
        const char* text;
        int lines;
    } cases[] = {{"", 0}, {"a\n", 1}, {"a\nb", 2}, {"\n\n", 2}};
    for (const auto& c : cases) {
        Label* system = Label::createWithSystemFont(c.text, "DejaVu Sans", 12.0f);
        EXPECT_EQ(system->getStringNumLines(), c.lines) << c.text;
    }

    // Text that is not UTF-8 is kept as given, the letters stay those of the last good text.
    Label* bm = Label::createWithBMFont(bmfontDir() + "/test.fnt", "AB");
    ASSERT_NE(bm, nullptr);
    bm->setString("A\xFF");
    EXPECT_EQ(bm->getString(), "A\xFF");
    EXPECT_EQ(bm->getStringLength(), 2);
}

TEST_F(LabelTest, ALabelGivesBackTheTextLastSetWhateverItsForm)
{
    // One label takes each text in turn: whether it marks the layout out of date, the text it
    // gives back and its letters. Run once reading the text back after every step and once only
    // at the end, since a read may keep a copy the next comparison uses.
    const struct {
        const char* text;
        bool changes;
        const char* shown;
        int letters;
    } steps[] = {
        {"AB", true, "AB", 2},
        {"AB", false, "AB", 2},
        {"A\xC3\xA9", true, "A\xC3\xA9", 2}, // A, e acute
        {"AB", true, "AB", 2},
        {"A\xFF", true, "A\xFF", 2}, // not UTF-8: the letters of AB stay
        {"AB", true, "AB", 2},
        {"", true, "", 0},
        {"", false, "", 0},
        {"ABC", true, "ABC", 3},
        {"ABC", false, "ABC", 3},
        {"ABD", true, "ABD", 3},
        {"AB", true, "AB", 2},
    };
    for (bool readEach : {true, false}) {
        SCOPED_TRACE(readEach ? "read after each step" : "read at the end");
        LabelProbe* label = LabelProbe::make();
        ASSERT_TRUE(label->setBMFontFilePath(bmfontDir() + "/test.fnt"));
        for (const auto& c : steps) {
            label->getContentSize();
            label->setString(c.text);
            EXPECT_EQ(label->dirty(), c.changes) << c.text;
            if (readEach)
                EXPECT_EQ(label->getString(), c.shown);
            label->getContentSize();
            EXPECT_EQ(label->getStringLength(), c.letters) << c.text;
        }
        EXPECT_EQ(label->getString(), steps[std::size(steps) - 1].shown);
    }
}

TEST_F(LabelTest, ALabelIsLaidOutOncePerChangeOfItsText)
{
    LabelProbe* label = LabelProbe::make();
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(ttfPath(), 20.0f)));
    label->setString("AVH");
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->addChild(label);
    showFrames(scene, 2);
    const int first = label->layouts();
    EXPECT_EQ(first, 1);
    // The same text again is no change; a new one is laid out once, however many frames follow.
    label->setString("AVH");
    showFrames(scene, 2);
    EXPECT_EQ(label->layouts(), first);
    label->setString("AVI");
    showFrames(scene, 3);
    EXPECT_EQ(label->layouts(), first + 1);
    EXPECT_FALSE(label->dirty());
    scene->release();
}

TEST_F(LabelTest, LettersAreHandedOutOnceAndDropWithTheText)
{
    LabelProbe* label = LabelProbe::make();
    ASSERT_TRUE(label->setBMFontFilePath(bmfontDir() + "/test.fnt"));
    label->setString("AB C");
    engine::Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(1), b);
    EXPECT_EQ(b->getParent(), label);
    // Drawn by the label's batch, never by itself: hidden as a node, visible as a letter.
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(static_cast<engine::LabelLetter*>(b)->isLetterVisible());
    // Centred on its glyph: B's box is 8 x 12 with its top 4 below the line's top.
    EXPECT_FLOAT_EQ(b->getPosition().x, 9.0f + 4.0f);
    EXPECT_FLOAT_EQ(b->getPosition().y, 16.0f - 4.0f - 6.0f);
    EXPECT_EQ(label->getLetter(2)->getContentSize().width, 0.0f); // the space: no area
    EXPECT_EQ(label->getLetter(4), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f) << "the file's own size";

    // At another size a letter is scaled from the file's 16, however small the size.
    const struct {
        float size, scale;
    } sizes[] = {{24.0f, 1.5f}, {0.05f, 0.05f / 16.0f}};
    for (const auto& c : sizes) {
        LabelProbe* sized = LabelProbe::make();
        ASSERT_TRUE(sized->setBMFontFilePath(bmfontDir() + "/test.fnt"));
        sized->setBMFontSize(c.size);
        sized->setString("AB");
        ASSERT_NE(sized->getLetter(1), nullptr);
        EXPECT_FLOAT_EQ(sized->getLetter(1)->getScale(), c.scale) << c.size;
    }

    // Hiding a letter clears its quad's alpha in the label's batch.
    b->setVisible(false);
    const auto quads = label->quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1].tl.colors.a, 0);
    EXPECT_EQ(quads[0].tl.colors.a, 255);

    label->setString("A");
    label->getContentSize();
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_EQ(label->getLetter(1), nullptr);

    Label* system = Label::createWithSystemFont("ab", "DejaVu Sans", 12.0f);
    EXPECT_EQ(system->getLetter(0), nullptr);
}

TEST_F(LabelTest, EffectsAndTheProgramsTheyChoose)
{
    Label* label = Label::createWithTTF(TTFConfig(ttfPath(), 20.0f), "H");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getGLProgram(), program(GLProgram::SHADER_NAME_LABEL_NORMAL));

    // An outline without a size on a label without one does nothing.
    label->enableOutline(Color4B::RED);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffectType::NORMAL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);

    // A glow needs a distance field: the atlas is made again with one.
    label->enableGlow(Color4B::YELLOW);
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffectType::GLOW);
    EXPECT_EQ(label->getGLProgram(), program(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW));
    label->disableEffect(LabelEffectType::GLOW);
    EXPECT_EQ(label->getGLProgram(), program(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL));

    // The blur is accepted and not kept.
    label->enableShadow(Color4B::BLACK, Size(2, -2), 5);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_FLOAT_EQ(label->getShadowBlurRadius(), 0.0f);
    label->disableEffect(LabelEffectType::SHADOW);

    // Bold adds one point of kerning once, and takes it back.
    label->enableBold();
    label->enableBold();
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 1.0f);
    EXPECT_TRUE(label->isShadowEnabled());
    label->disableEffect(LabelEffectType::BOLD);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    EXPECT_FALSE(label->isShadowEnabled());

    // Everything off at once.
    label->enableBold();
    label->enableUnderline();
    label->enableItalics();
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 12.0f) << "italics lean the label 12 degrees";
    label->enableOutline(Color4B::BLUE, 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffectType::OUTLINE);
    ASSERT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(label->getChildren().at(0)->getLocalZOrder(), 100000) << "the underline above every letter";
    label->disableEffect();
    EXPECT_FALSE(label->isShadowEnabled());
    EXPECT_EQ(label->getLabelEffectType(), LabelEffectType::NORMAL);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
    EXPECT_FLOAT_EQ(label->getRotationSkewX(), 0.0f);
    EXPECT_EQ(label->getChildrenCount(), 0);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);
    // Switching bold off again takes nothing more away.
    label->disableEffect(LabelEffectType::BOLD);
    EXPECT_FLOAT_EQ(label->getAdditionalKerning(), 0.0f);

    // A configuration's styles are the effects' own: the lean, bold's kerning, the line above the
    // letters.
    TTFConfig styled(ttfPath(), 20.0f);
    styled.italics = true;
    styled.bold = true;
    styled.underline = true;
    Label* dressed = Label::createWithTTF(styled, "H");
    ASSERT_NE(dressed, nullptr);
    EXPECT_FLOAT_EQ(dressed->getRotationSkewX(), 12.0f);
    EXPECT_FLOAT_EQ(dressed->getAdditionalKerning(), 1.0f);
    ASSERT_EQ(dressed->getChildrenCount(), 1);
    EXPECT_EQ(dressed->getChildren().at(0)->getLocalZOrder(), 100000);

    // Bitmap fonts with a shadow draw through the textured program with a matrix.
    Label* bm = Label::createWithBMFont(bmfontDir() + "/test.fnt", "A");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->getGLProgram(), program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    bm->enableShadow();
    EXPECT_EQ(bm->getGLProgram(), program(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

TEST_F(LabelTest, LabelsShareAtlasesAndTheCacheFreesUnusedFonts)
{
    const TTFConfig config(ttfPath(), 26.0f);
    Label* first = Label::createWithTTF(config, "HI");
    Label* second = Label::createWithTTF(config, "IH");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getFontAtlas(), second->getFontAtlas());
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 1u);
    EXPECT_EQ(engine::FontFreeType::getFontDataUseCount(ttfPath()), 1);
    // Given the font it already has, a label keeps its atlas and no second hold on it.
    engine::FontAtlas* shared = first->getFontAtlas();
    const unsigned int holds = shared->getReferenceCount();
    EXPECT_TRUE(first->setTTFConfig(config));
    EXPECT_EQ(first->getFontAtlas(), shared);
    EXPECT_EQ(shared->getReferenceCount(), holds);

    // When no label uses the font any more, the atlas, its font and the font file go.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 0u);
    EXPECT_EQ(engine::FontFreeType::getFontDataUseCount(ttfPath()), 0);
}

TEST_F(LabelTest, PurgedAtlasesAreReplacedUnderTheirLabels)
{
    Label* label = Label::createWithTTF(TTFConfig(ttfPath(), 20.0f), "HI");
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B::RED);
    label->setAnchorPoint(engine::Vec2::ZERO);
    label->setPosition(engine::Vec2(100.0f, 100.0f));
    engine::Sprite* letter = label->getLetter(0);
    ASSERT_NE(letter, nullptr);
    engine::FontAtlas* before = label->getFontAtlas();

    FontAtlasCache::purgeCachedData();
    engine::FontAtlas* after = label->getFontAtlas();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(FontAtlasCache::getCachedCount(), 1u);
    // The letter handed out before is bound to the new pages.
    EXPECT_EQ(label->getLetter(0), letter);
    EXPECT_EQ(letter->getTexture(), after->getTexture(0));

    label->retain();
    const labelstest::Frame frame = render(label);
    EXPECT_EQ(labelstest::inkedBox(frame).minX, 102);
    label->release();
}

} // namespace

TEST_F(LabelTest, ALabelsLineValuesHoldWhatAVectorHoldsThroughSeededEdits)
{
    // The few values held in the label and the many held apart must read alike: seeded runs of
    // growing, cutting, clearing and refilling, each compared with a plain vector after each step,
    // the counts crossing the values held in place both ways.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        uint32_t state = seed * 2654435761u;
        auto next = [&state](uint32_t bound) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % bound;
        };
        Label::LineValues values;
        std::vector<float> expected;
        for (int step = 0; step < 40; ++step) {
            const float value = 0.5f + static_cast<float>(step) * 7.25f;
            switch (next(4)) {
            case 0:
                values.push_back(value);
                expected.push_back(value);
                break;
            case 1: {
                const size_t count = next(6);
                values.resize(count);
                expected.resize(count, 0.0f);
                break;
            }
            case 2: {
                const size_t count = next(5);
                values.assign(count, value);
                expected.assign(count, value);
                break;
            }
            default:
                if (next(4) == 0) {
                    values.clear();
                    expected.clear();
                } else if (!expected.empty()) {
                    const size_t at = next(static_cast<uint32_t>(expected.size()));
                    values[at] = -value;
                    expected[at] = -value;
                }
            }
            ASSERT_EQ(std::vector<float>(values.begin(), values.end()), expected) << "step " << step;
        }
    }
}
