// The text-field reader: the editor element written as a TextFieldOptions table (its start
// values, which a bare table does not have), that table on a text field (the length limit and the
// password style only when switched on, the first line of a translation, the options' size kept),
// and the legacy JSON and old binary walks (the exporter's default text, a touch size only with
// both keys, or in either order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/LocalizationManager.h"
#include "studio/readers/TextFieldReader.h"
#include "widgets/TextField.h"

namespace {

using engine::ui::TextField;
using studiotest::BuiltOptions;
using studiotest::dims;
namespace csb = studio::csb;

studio::TextFieldReader* textFieldReader()
{
    return studio::TextFieldReader::getInstance();
}

// A translation of two lines, for the localized case.
class TwoLines : public studio::ILocalizationManager {
public:
    bool loadLanguageData(const std::string&) override { return true; }
    std::string getLocalizedText(const std::string& key) override
    {
        return key == "k" ? "first\nsecond" : key;
    }
};

class TextFieldReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine::ObjectFactory::getInstance()->createObject("TextFieldReader");
        TextField::create()->setString("x");
        // The fixture font's programs are process-wide too.
        studiotest::SearchPaths paths({test::fixturesDir()});
        TextField* font = TextField::create();
        font->setFontName("fonts/LabelTest.ttf");
        font->setString("x");
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    void TearDown() override { engine::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

TEST_F(TextFieldReaderTest, EditorElementsBecomeTextFieldOptionsAndLandOnTheField)
{
    struct Case {
        const char* xml;
        const char* placeHolder;
        const char* text;
        int fontSize, maxLength;
        bool maxLengthEnabled, password;
        const char* style;
        engine::Vec2 size;
    };
    const std::vector<Case> cases = {
        // Nothing given: the start values; the limit and the style wait for their switches.
        {"<ObjectData/>", "Text Field", "", 20, 3, false, false, "@", {0, 0}},
        {"<ObjectData MaxLengthEnable='True' MaxLengthText='6' PasswordEnable='True' PasswordStyleText='#' "
         "PlaceHolderText='who' LabelText='ab' FontSize='15'><Size X='80' Y='20'/></ObjectData>",
         "who",
         "ab",
         15,
         6,
         true,
         true,
         "#",
         {80, 20}},
        {"<ObjectData MaxLengthEnable='true' MaxLengthText='6' PasswordEnable='1'/>",
         "Text Field",
         "",
         20,
         3,
         false,
         false,
         "@",
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(textFieldReader(), c.xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::TextFieldOptions>();
        EXPECT_EQ(table->areaWidth(), 0);
        EXPECT_EQ(table->areaHeight(), 0);
        TextField* field = TextField::create();
        field->setMaxLength(3);
        field->setPasswordStyleText("@");
        field->ignoreContentAdaptWithSize(true);
        textFieldReader()->applyOptions(field, options.table());
        EXPECT_EQ(field->getPlaceHolder(), c.placeHolder);
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(field->getFontSize(), c.fontSize);
        EXPECT_EQ(field->isMaxLengthEnabled(), c.maxLengthEnabled);
        EXPECT_EQ(field->getMaxLength(), c.maxLength);
        EXPECT_EQ(field->isPasswordEnabled(), c.password);
        EXPECT_STREQ(field->getPasswordStyleText(), c.style);
        // Whatever the options said, the field keeps the size they give.
        EXPECT_FALSE(field->isIgnoreContentAdaptWithSize());
        EXPECT_EQ(dims(field->getContentSize()), c.size);
    }
    // A font name out of the resource roots is refused with one line.
    BuiltOptions outside(textFieldReader(), "<ObjectData FontName='../secret.ttf'/>");
    TextField* kept = TextField::create();
    kept->setFontName("Kept");
    test::LogCapture log;
    textFieldReader()->applyOptions(kept, outside.table());
    EXPECT_EQ(log.lineCount(), 1);
    EXPECT_EQ(kept->getFontName(), "Kept");
    // A font file that is there is the field's font, over its font name.
    studiotest::SearchPaths paths({test::fixturesDir()});
    BuiltOptions fontFile(
        textFieldReader(),
        "<ObjectData FontName='Sans'><FontResource Path='fonts/LabelTest.ttf'/></ObjectData>");
    TextField* fonted = TextField::create();
    textFieldReader()->applyOptions(fonted, fontFile.table());
    EXPECT_EQ(fonted->getFontName(), "fonts/LabelTest.ttf");

    BuiltOptions editor(textFieldReader(), "<ObjectData/>");
    EXPECT_EQ(editor.as<csb::TextFieldOptions>()->maxLength(), 10);
    EXPECT_EQ(editor.as<csb::TextFieldOptions>()->passwordStyleText()->str(), "*");

    // A table without its stored fields: size 0 and limit 0.
    studiotest::FixtureTable bare("options_text_field_bare.bin");
    ASSERT_TRUE(bare.verifiedBy(textFieldReader()));
    EXPECT_EQ(bare.as<csb::TextFieldOptions>()->fontSize(), 0);
    EXPECT_EQ(bare.as<csb::TextFieldOptions>()->maxLength(), 0);
    EXPECT_NE(dynamic_cast<TextField*>(textFieldReader()->createNodeFromOptions(bare.table())), nullptr);
}

TEST_F(TextFieldReaderTest, ALocalizedTextShowsTheFirstLineOfItsTranslation)
{
    studio::ILocalizationManager* before = studio::getCurrentLocalizationManager();
    TwoLines twoLines;
    studio::setCurrentLocalizationManager(&twoLines);
    for (const auto& [xml, text] : std::vector<std::pair<const char*, const char*>>{
             {"<ObjectData IsLocalized='True' LabelText='k'/>", "first"},
             {"<ObjectData IsLocalized='True' LabelText='unknown'/>", "unknown"},
             {"<ObjectData LabelText='k'/>", "k"}}) {
        SCOPED_TRACE(xml);
        BuiltOptions options(textFieldReader(), xml);
        TextField* field = TextField::create();
        textFieldReader()->applyOptions(field, options.table());
        EXPECT_EQ(field->getString(), text);
    }
    studio::setCurrentLocalizationManager(before);
}

TEST_F(TextFieldReaderTest, LegacyFieldsTakeTheExportersDefaultsAndBothTouchSizes)
{
    struct Case {
        const char* json;
        const char* text;
        const char* placeHolder;
        engine::Vec2 touch;
        int maxLength;
    };
    for (const Case& c : std::vector<Case>{
             {"{}", "Text Tield", "kept", {5, 5}, 3},
             {R"({"touchSizeWidth":40,"maxLength":8,"placeHolder":"who"})", "Text Tield", "who", {5, 5}, 3},
             {R"({"touchSizeWidth":40,"touchSizeHeight":30,"maxLengthEnable":true,"text":"ab"})",
              "ab",
              "kept",
              {40, 30},
              10}}) {
        SCOPED_TRACE(c.json);
        rapidjson::Document document;
        document.Parse(c.json);
        TextField* field = TextField::create();
        field->setPlaceHolder("kept");
        field->setTouchSize(engine::Size(5, 5));
        field->setMaxLength(3);
        textFieldReader()->readJsonProperties(field, document);
        EXPECT_EQ(field->getString(), c.text);
        EXPECT_EQ(field->getPlaceHolder(), c.placeHolder);
        EXPECT_EQ(dims(field->getTouchSize()), c.touch);
        EXPECT_EQ(field->getMaxLength(), c.maxLength);
        EXPECT_EQ(field->getFontSize(), 20);
    }

    // The height before the width still gives both.
    studiotest::BinaryProperties binary;
    ASSERT_NE(binary.member("textField"), nullptr);
    TextField* field = TextField::create();
    textFieldReader()->readBinaryProperties(field, binary.loader(), binary.member("textField"));
    EXPECT_EQ(dims(field->getTouchSize()), engine::Vec2(40, 30));
    EXPECT_EQ(field->getPlaceHolder(), "who");
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(field->getFontSize(), 15);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 4);
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_STREQ(field->getPasswordStyleText(), "#");
}

} // namespace
