// The text, text-atlas and bitmap-font text readers: the editor element written as their option
// tables (the start values of an empty element, "True" only, the alignment words), those tables on
// the widgets (the widget colour as the text colour, the text area left alone at zero, an unknown
// localized key shown, effects only with their colours, char maps and fonts only when they can be
// had, content adaptation after the common options), and the legacy JSON and old binary walks
// (the text area only with both keys, an area height keeping the width, cell sizes cut to whole
// pixels, sheet frames that are no char map or font).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Label.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/TextAtlasReader.h"
#include "studio/readers/TextBMFontReader.h"
#include "studio/readers/TextReader.h"
#include "studio/readers/WidgetReader.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"

namespace {

using engine::ui::Text;
using engine::ui::TextAtlas;
using engine::ui::TextBMFont;
using studiotest::BuiltOptions;
using studiotest::dims;
using studiotest::parsed;
namespace csb = studio::csb;

// The cell size an atlas label was given, read through its class's own members.
struct AtlasCells : TextAtlas {
    static engine::Vec2 of(const TextAtlas* atlas)
    {
        int TextAtlas::*width = &AtlasCells::_itemWidth;
        int TextAtlas::*height = &AtlasCells::_itemHeight;
        return engine::Vec2(static_cast<float>(atlas->*width), static_cast<float>(atlas->*height));
    }
};

// The readers, the label effects' programs and the fixture fonts' atlases are process-wide: they
// are made once, before the tests count their objects.
class TextReadersTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"TextReader", "TextAtlasReader", "TextBMFontReader"})
            engine::ObjectFactory::getInstance()->createObject(name);
        studiotest::SearchPaths paths({test::fixturesDir()});
        Text* text = Text::create();
        text->setString("x");
        text->enableOutline(engine::Color4B::BLACK, 1);
        text->enableShadow();
        Text::create("x", "fonts/LabelTest.ttf", 20);
        TextBMFont::create("A", "fonts/bmfont/test.fnt");
        TextAtlas::create("0", "fonts/bmfont/charmap.png", 16, 16, "0");
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(TextReadersTest, EditorTextElementsBecomeTextOptionsAndLandOnTheLabel)
{
    struct Case {
        const char* xml;
        const char* text;
        int fontSize, hAlignment;
        bool customSize;
        engine::Vec2 area, contentSize;
    };
    const std::vector<Case> cases = {
        // Nothing given: the start values, and a label sized by its text.
        {"<ObjectData/>", "Text Label", 20, 0, false, {30, 30}, {-1, -1}},
        {"<ObjectData LabelText='Hi' FontSize='17.5' HorizontalAlignmentType='HT_Right'/>",
         "Hi",
         17,
         2,
         false,
         {30, 30},
         {-1, -1}},
        {"<ObjectData HorizontalAlignmentType='HT_Middle' IsCustomSize='true'/>",
         "Text Label",
         20,
         0,
         false,
         {30, 30},
         {-1, -1}},
        // A custom size takes the widget options' size; an area of (100, 0) is an area.
        {"<ObjectData IsCustomSize='True' AreaWidth='100' AreaHeight='0'><Size X='120' Y='40'/></ObjectData>",
         "Text Label",
         20,
         0,
         true,
         {100, 0},
         {120, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(studio::TextReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::TextOptions>();
        EXPECT_EQ(table->outlineSize(), 1);
        EXPECT_FLOAT_EQ(table->shadowOffsetX(), 2.0f);
        EXPECT_FLOAT_EQ(table->shadowOffsetY(), -2.0f);
        for (const csb::Color* colour : {table->outlineColor(), table->shadowColor()}) {
            ASSERT_NE(colour, nullptr);
            EXPECT_EQ(colour->a(), 255);
            EXPECT_EQ(colour->r() + colour->g() + colour->b(), 0);
        }
        Text* label = Text::create();
        label->setTextAreaSize(engine::Size(30, 30));
        studio::TextReader::getInstance()->applyOptions(label, options.table());
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getFontSize(), static_cast<float>(c.fontSize));
        EXPECT_EQ(static_cast<int>(label->getTextHorizontalAlignment()), c.hAlignment);
        EXPECT_EQ(label->isIgnoreContentAdaptWithSize(), !c.customSize);
        // A zero area leaves the one the label had.
        EXPECT_EQ(dims(label->getTextAreaSize()), c.area);
        if (c.contentSize.x >= 0) {
            EXPECT_EQ(dims(label->getContentSize()), c.contentSize);
        }
    }
}

TEST_F(TextReadersTest, TheWidgetColourIsTheTextColourAndEffectsNeedTheirColours)
{
    BuiltOptions options(studio::TextReader::getInstance(),
                         "<ObjectData OutlineEnabled='True' OutlineSize='3' ShadowEnabled='True'>"
                         "<CColor A='255' R='10' G='20' B='30'/><ShadowColor R='40'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    Text* label = Text::create();
    label->setColor(engine::Color3B(1, 2, 3));
    studio::TextReader::getInstance()->applyOptions(label, options.table());
    EXPECT_EQ(label->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(label->getTextColor(), engine::Color4B(10, 20, 30, 255));
    // An outline without its colour element is black; the shadow keeps the colour's other parts.
    EXPECT_EQ(label->getOutlineSize(), 3);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowColor(), engine::Color4B(40, 0, 0, 255));

    // A table switching both on without their colours enables neither; a bare table is the
    // zero-valued label without a font file or a text.
    studiotest::FixtureTable effects("options_text_effects_without_colours.bin");
    ASSERT_TRUE(effects.verifiedBy(studio::TextReader::getInstance()));
    Text* plain = Text::create();
    studio::TextReader::getInstance()->applyOptions(plain, effects.table());
    EXPECT_EQ(plain->getString(), "fx");
    EXPECT_FALSE(plain->isShadowEnabled());
    EXPECT_EQ(plain->getLabelEffectType(), static_cast<int>(engine::LabelEffectType::NORMAL));
    EXPECT_FALSE(plain->isIgnoreContentAdaptWithSize());
    studiotest::FixtureTable bare("options_text_bare.bin");
    ASSERT_TRUE(bare.verifiedBy(studio::TextReader::getInstance()));
    engine::Node* made = studio::TextReader::getInstance()->createNodeFromOptions(bare.table());
    ASSERT_NE(dynamic_cast<Text*>(made), nullptr);
    EXPECT_EQ(static_cast<Text*>(made)->getString(), "");
    EXPECT_TRUE(static_cast<Text*>(made)->isIgnoreContentAdaptWithSize());
}

TEST_F(TextReadersTest, LocalizedTextsShowAnUnknownKeyAndFontFilesWinOverNames)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    struct Case {
        const char* xml;
        const char* text;
        const char* font;
        int lines;
    };
    for (const Case& c : std::vector<Case>{
             {"<ObjectData IsLocalized='True' LabelText='no.such.key'/>", "no.such.key", "", 0},
             {"<ObjectData FontName='Mono'><FontResource Path='fonts/LabelTest.ttf' "
              "Type='Normal'/></ObjectData>",
              "Text Label", "fonts/LabelTest.ttf", 0},
             {"<ObjectData FontName='Mono'><FontResource Path='fonts/absent.ttf'/></ObjectData>",
              "Text Label", "Mono", 0},
             // A font name that is a path out of the resource roots is refused and leaves the font.
             {"<ObjectData FontName='/etc/hostname'/>", "Text Label", "Kept", 1},
             {"<ObjectData FontName='fonts/../../../etc/hostname'/>", "Text Label", "Kept", 1}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(studio::TextReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified());
        EXPECT_EQ(options.as<csb::TextOptions>()->fontResource()->resourceType(), 0);
        Text* label = Text::create();
        label->setFontName("Kept");
        test::LogCapture log;
        studio::TextReader::getInstance()->applyOptions(label, options.table());
        EXPECT_EQ(log.lineCount(), c.lines);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_NE(label->getFontName().find(c.font), std::string::npos) << label->getFontName();
    }
}

TEST_F(TextReadersTest, LegacyTextsTouchTheAreaOnlyWhenAsked)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    studio::WidgetReader::setFileFolder("fonts/");
    struct Case {
        const char* json;
        const char* text;
        float fontSize;
        engine::Vec2 area;
        const char* font;
    };
    for (const Case& c : std::vector<Case>{
             {"{}", "Text Label", 20, {30, 30}, ""},
             {R"({"areaWidth":100,"fontName":"LabelTest.ttf"})",
              "Text Label",
              20,
              {30, 30},
              "fonts/LabelTest.ttf"},
             {R"({"areaWidth":100,"areaHeight":0,"text":"x","fontSize":12.7,"fontName":"Mono"})",
              "x",
              12,
              {100, 0},
              "Mono"}}) {
        SCOPED_TRACE(c.json);
        Text* label = Text::create();
        label->setTextAreaSize(engine::Size(30, 30));
        studio::TextReader::getInstance()->readJsonProperties(label, parsed(c.json));
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize);
        EXPECT_EQ(dims(label->getTextAreaSize()), c.area);
        EXPECT_EQ(label->getFontName(), c.font);
    }
    // A font name that leaves the resource roots is refused with one line and changes nothing.
    test::LogCapture log;
    Text* refused = Text::create();
    refused->setFontName("Kept");
    studio::TextReader::getInstance()->readJsonProperties(refused,
                                                          parsed(R"({"fontName":"../../secret.ttf"})"));
    EXPECT_EQ(refused->getFontName(), "Kept");
    EXPECT_EQ(log.lineCount(), 1);
    studio::WidgetReader::setFileFolder("");

    studiotest::BinaryProperties binary;
    ASSERT_NE(binary.member("text"), nullptr);
    Text* label = Text::create();
    label->setTextAreaSize(engine::Size(50, 10));
    studio::TextReader::getInstance()->readBinaryProperties(label, binary.loader(), binary.member("text"));
    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_FLOAT_EQ(label->getFontSize(), 18);
    EXPECT_EQ(dims(label->getTextAreaSize()), engine::Vec2(50, 30));
    EXPECT_EQ(label->getTextHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(label->getTextVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_TRUE(label->isTouchScaleChangeEnabled());
    EXPECT_EQ(label->getOpacity(), 90);
}

TEST_F(TextReadersTest, AtlasLabelsNeedAPlainCharMapThatIsThere)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    studio::TextAtlasReader* reader = studio::TextAtlasReader::getInstance();
    BuiltOptions bare(reader, "<ObjectData/>");
    ASSERT_TRUE(bare.verified());
    EXPECT_EQ(bare.as<csb::TextAtlasOptions>()->stringValue()->str(), "0123456789");
    EXPECT_FALSE(bare.table()->CheckField(csb::TextAtlasOptions::VT_ITEMWIDTH));
    EXPECT_FALSE(bare.table()->CheckField(csb::TextAtlasOptions::VT_ITEMHEIGHT));

    struct Case {
        const char* xml;
        const char* text;
        const char* map;
    };
    for (const Case& c : std::vector<Case>{
             {"<ObjectData LabelText='012' CharWidth='16' CharHeight='16' StartChar='0' IgnoreSize='False'>"
              "<LabelAtlasFileImage_CNB Path='fonts/bmfont/charmap.png' Type='PlistSubImage' "
              "Plist='x.plist'/>"
              "</ObjectData>",
              "012", "fonts/bmfont/charmap.png"},
             {"<ObjectData LabelText='012'><LabelAtlasFileImage_CNB "
              "Path='fonts/bmfont/none.png'/></ObjectData>",
              "", ""}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(reader, c.xml);
        ASSERT_TRUE(options.verified());
        // The type is not read: a char map is always a file.
        EXPECT_EQ(options.as<csb::TextAtlasOptions>()->charMapFileData()->resourceType(), 0);
        TextAtlas* atlas = TextAtlas::create();
        atlas->ignoreContentAdaptWithSize(false);
        reader->applyOptions(atlas, options.table());
        EXPECT_EQ(atlas->getString(), c.text);
        EXPECT_EQ(atlas->getRenderFile().file, c.map);
        EXPECT_TRUE(atlas->isIgnoreContentAdaptWithSize());
    }
    // A char map out of the resource roots is refused with one line.
    BuiltOptions outside(reader,
                         "<ObjectData><LabelAtlasFileImage_CNB Path='../../charmap.png'/></ObjectData>");
    TextAtlas* refused = TextAtlas::create();
    test::LogCapture log;
    reader->applyOptions(refused, outside.table());
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(refused->getRenderFile().file, "");

    studiotest::FixtureTable framed("options_atlas_framed.bin");
    ASSERT_TRUE(framed.verifiedBy(reader));
    TextAtlas* unset = TextAtlas::create();
    reader->applyOptions(unset, framed.table());
    EXPECT_EQ(unset->getString(), "");

    // Legacy JSON: "12345678" in 24 x 32 cells by default, nothing for a sheet frame.
    struct JsonCase {
        const char* json;
        const char* text;
        engine::Vec2 cells;
    };
    for (const JsonCase& c : std::vector<JsonCase>{
             {R"({"charMapFileData":{"path":"fonts/bmfont/charmap.png"}})", "12345678", {24, 32}},
             {R"({"charMapFileData":{"path":"fonts/bmfont/charmap.png","resourceType":1},"opacity":40})",
              "",
              {0, 0}}}) {
        SCOPED_TRACE(c.json);
        TextAtlas* atlas = TextAtlas::create();
        reader->readJsonProperties(atlas, parsed(c.json));
        EXPECT_EQ(atlas->getString(), c.text);
        EXPECT_EQ(AtlasCells::of(atlas), c.cells);
    }
    TextAtlas* faded = TextAtlas::create();
    reader->readJsonProperties(faded, parsed(R"({"charMapFileData":{"resourceType":1},"opacity":40})"));
    EXPECT_EQ(faded->getOpacity(), 40);

    // Old binary: a cell width of 23.9 is 23 pixels; a sheet frame leaves the atlas unset.
    studiotest::BinaryProperties binary;
    TextAtlas* cut = TextAtlas::create();
    reader->readBinaryProperties(cut, binary.loader(), binary.member("atlas"));
    EXPECT_EQ(cut->getString(), "01");
    EXPECT_EQ(AtlasCells::of(cut), engine::Vec2(23, 16));
    EXPECT_EQ(cut->getColor().r, 3);
    // A cell width left out is none.
    TextAtlas* unsized = TextAtlas::create();
    reader->readBinaryProperties(unsized, binary.loader(), binary.member("atlasUnsized"));
    EXPECT_EQ(AtlasCells::of(unsized), engine::Vec2(0, 16));
    TextAtlas* frame = TextAtlas::create();
    reader->readBinaryProperties(frame, binary.loader(), binary.member("atlasFramed"));
    EXPECT_EQ(frame->getString(), "");
}

// A font that does make an atlas needs GL: the scene test of the gl tier shows it.
TEST_F(TextReadersTest, BitmapFontLabelsSetOnlyFontsThatMakeAnAtlas)
{
    studiotest::SearchPaths paths({test::fixturesDir()});
    studio::TextBMFontReader* reader = studio::TextBMFontReader::getInstance();
    struct Case {
        const char* xml;
        const char* text;
        const char* font;
    };
    for (const Case& c : std::vector<Case>{
             {"<ObjectData/>", "Fnt Text Label", ""},
             {"<ObjectData LabelText='no.such.key' IsLocalized='True'/>", "no.such.key", ""},
             {"<ObjectData LabelText='B'><LabelBMFontFile_CNB Path='fonts/bmfont/absent.fnt'/></ObjectData>",
              "B", ""}}) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(reader, c.xml);
        ASSERT_TRUE(options.verified());
        TextBMFont* label = TextBMFont::create();
        label->ignoreContentAdaptWithSize(false);
        reader->applyOptions(label, options.table());
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getRenderFile().file, c.font);
        EXPECT_TRUE(label->isIgnoreContentAdaptWithSize());
    }
    studiotest::FixtureTable bare("options_bmfont_bare.bin");
    ASSERT_TRUE(bare.verifiedBy(reader));
    EXPECT_NE(dynamic_cast<TextBMFont*>(reader->createNodeFromOptions(bare.table())), nullptr);

    // Legacy JSON: "Text Label" by default; a sheet frame sets no font but the text.
    TextBMFont* fromJson = TextBMFont::create();
    reader->readJsonProperties(fromJson, parsed(R"({"fileNameData":{"path":"fonts/bmfont/test.fnt",)"
                                                R"("resourceType":1}})"));
    EXPECT_EQ(fromJson->getString(), "Text Label");
    EXPECT_EQ(fromJson->getRenderFile().file, "");
    studiotest::BinaryProperties binary;
    TextBMFont* fromBinary = TextBMFont::create();
    reader->readBinaryProperties(fromBinary, binary.loader(), binary.member("bmfont"));
    EXPECT_EQ(fromBinary->getString(), "AB");
    EXPECT_EQ(fromBinary->getRenderFile().file, "fonts/bmfont/test.fnt");
}

} // namespace
