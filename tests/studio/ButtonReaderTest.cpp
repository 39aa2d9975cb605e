// The button reader: the editor element written as a ButtonOptions table with its defaults
// ("True" only, integers parsed as integers, the title's alpha always opaque, sheets of framed
// images recorded), that table applied to a button (missing images skipped, localized titles,
// display state, nine-slice size against the common size, a font file over the font name, a
// hand-made table lacking its stored fields), and the legacy JSON and old binary walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "scene/Label.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/ButtonReader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/Button.h"

namespace {

using engine::ui::Button;
using studio::ButtonReader;
using studiotest::BuiltOptions;
using studiotest::dims;
namespace csb = studio::csb;

ButtonReader* buttonReader()
{
    return ButtonReader::getInstance();
}

// A null colour fails here first, since reading its components would crash the run. The ASSERT
// leaves only this helper, so the calling test goes on to its next check. Arguments run alpha
// first, then red, green and blue.
void expectColor(const csb::Color* color, int a, int r, int g, int b)
{
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->a(), a);
    EXPECT_EQ(color->r(), r);
    EXPECT_EQ(color->g(), g);
    EXPECT_EQ(color->b(), b);
}

// The reader, the title effects' and grey state's programs and the test font's glyph cache are
// process-wide: they are made once, before the tests count their objects.
void warmUp()
{
    // Only the side effect of the call matters: the reader now exists, and the returned object is
    // dropped.
    engine::ObjectFactory::getInstance()->createObject("ButtonReader");
    Button* button = Button::create();
    button->setTitleText("x");
    button->getTitleRenderer()->enableOutline(engine::Color4B::BLACK, 1);
    button->getTitleRenderer()->enableShadow();
    button->setBright(false);
    // A second button is needed because the first keeps its default font: naming a font file here
    // is what loads the test font, at 14, the size an element without FontSize gets.
    Button* withFont = Button::create();
    withFont->setTitleText("x");
    withFont->setTitleFontSize(14);
    withFont->setTitleFontName(test::fixturesDir() + "/fonts/LabelTest.ttf");
    // Buttons from create() are held by the current autorelease pool, so clearing it frees both
    // now and keeps them out of the later object counts.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Both fixtures in this file warm up for themselves, so either suite can be run alone through a
// test filter. The set-up runs once per suite, before its first test.
class ButtonReaderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { warmUp(); }
};

TEST_F(ButtonReaderTest, IsTheObjectItsNameMakes)
{
    // This compares addresses: the factory has to hand out the shared reader itself, not a new
    // object of the same class.
    EXPECT_EQ(engine::ObjectFactory::getInstance()->createObject("ButtonReader"), buttonReader());
}

TEST_F(ButtonReaderTest, AnEmptyElementGivesEveryFieldItsStartValue)
{
    // The element goes through the reader into a finished buffer. Verification comes before any
    // field is read, because the accessors follow stored offsets without checking them.
    BuiltOptions options(buttonReader(), "<ObjectData/>");
    ASSERT_TRUE(options.verified());
    const auto* table = options.as<csb::ButtonOptions>();
    ASSERT_NE(table->widgetOptions(), nullptr);
    // The four file entries are written even when the element names none. They are present with an
    // empty path and type 0, so a null pointer here means that the writer skipped a field.
    for (const csb::ResourceData* image :
         {table->normalData(), table->pressedData(), table->disabledData(), table->fontResource()}) {
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->path(), nullptr);
        EXPECT_EQ(image->path()->str(), "");
        EXPECT_EQ(image->resourceType(), 0);
    }
    ASSERT_NE(table->text(), nullptr);
    EXPECT_EQ(table->text()->str(), "");
    ASSERT_NE(table->fontName(), nullptr);
    EXPECT_EQ(table->fontName()->str(), "");
    EXPECT_EQ(table->fontSize(), 14);
    // With no colour elements the title is opaque white, while outline and shadow are opaque
    // black.
    expectColor(table->textColor(), 255, 255, 255, 255);
    expectColor(table->outlineColor(), 255, 0, 0, 0);
    expectColor(table->shadowColor(), 255, 0, 0, 0);
    // Display state is the one flag here that starts as true; nine-slice, outline, shadow and
    // localization start as false.
    EXPECT_TRUE(table->displayState());
    EXPECT_FALSE(table->scale9Enabled());
    EXPECT_FALSE(table->outlineEnabled());
    EXPECT_EQ(table->outlineSize(), 1);
    EXPECT_FALSE(table->shadowEnabled());
    EXPECT_FLOAT_EQ(table->shadowOffsetX(), 2.0f);
    EXPECT_FLOAT_EQ(table->shadowOffsetY(), -2.0f);
    EXPECT_EQ(table->shadowBlurRadius(), 0);
    EXPECT_FALSE(table->isLocalized());
    ASSERT_NE(table->capInsets(), nullptr);
    EXPECT_FLOAT_EQ(table->capInsets()->width(), 0.0f);
    ASSERT_NE(table->scale9Size(), nullptr);
    EXPECT_FLOAT_EQ(table->scale9Size()->width(), 0.0f);
}

TEST_F(ButtonReaderTest, EditorAttributesAndElementsAreReadByTheirOwnRules)
{
    // Each row holds an element and the fields it should give. Columns that a row does not touch
    // repeat the start values, so a rule that spills over into another field shows up as well.
    struct Case {
        const char* xml;
        bool scale9;
        float scale9Width;
        int fontSize;
        int textAlpha, textRed;
        int outlineAlpha, outlineGreen;
        bool displayState;
    };
    // Worked values: FontSize '17.5' gives 17, as integer parsing stops at the point. OutlineColor
    // G='300' gives 44, as the component is kept in one byte and 300 - 256 = 44.
    // DisplayState='true' gives false although the start value is true, because an attribute that
    // is present replaces the start value even when its spelling is not accepted.
    const std::vector<Case> cases = {
        {"<ObjectData Scale9Enable='True'><Size X='64' Y='32'/></ObjectData>", true, 64, 14, 255, 255, 255, 0,
         true},
        // Lower-case "true" is false, and the size is then not the nine-slice size.
        {"<ObjectData Scale9Enable='true' DisplayState='true'><Size X='64' Y='32'/></ObjectData>", false, 0,
         14, 255, 255, 255, 0, false},
        // The size is read after every attribute, wherever Scale9Enable stands.
        {"<ObjectData FontSize='17.5' Scale9Enable='True'><Size X='5' Y='6'/></ObjectData>", true, 5, 17, 255,
         255, 255, 0, true},
        // The title's alpha is always opaque; an outline colour keeps a missing component.
        {"<ObjectData><TextColor A='0' R='10'/><OutlineColor A='7' G='300'/></ObjectData>", false, 0, 14, 255,
         10, 7, 44, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        BuiltOptions options(buttonReader(), c.xml);
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::ButtonOptions>();
        EXPECT_EQ(table->scale9Enabled(), c.scale9);
        // When nine-slice is off the stored width stays 0, even in the row whose Size says 64.
        EXPECT_FLOAT_EQ(table->scale9Size()->width(), c.scale9Width);
        EXPECT_EQ(table->fontSize(), c.fontSize);
        EXPECT_EQ(table->textColor()->a(), c.textAlpha);
        EXPECT_EQ(table->textColor()->r(), c.textRed);
        EXPECT_EQ(table->outlineColor()->a(), c.outlineAlpha);
        EXPECT_EQ(table->outlineColor()->g(), c.outlineGreen);
        // No row gives the outline a red component, so it keeps the 0 of the black start colour,
        // also where the element sets alpha and green.
        EXPECT_EQ(table->outlineColor()->r(), 0);
        EXPECT_EQ(table->displayState(), c.displayState);
    }

    // A second element covers the plain attributes together. Only ShadowOffsetX is given, so X
    // becomes 4 while Y keeps its start value of -2: the two offsets are read independently.
    BuiltOptions texts(buttonReader(),
                       "<ObjectData ButtonText='Go' FontName='Sans' IsLocalized='True' OutlineSize='3'"
                       " ShadowEnabled='True' ShadowOffsetX='4' ShadowBlurRadius='2'/>");
    ASSERT_TRUE(texts.verified());
    const auto* table = texts.as<csb::ButtonOptions>();
    EXPECT_EQ(table->text()->str(), "Go");
    EXPECT_EQ(table->fontName()->str(), "Sans");
    EXPECT_TRUE(table->isLocalized());
    EXPECT_EQ(table->outlineSize(), 3);
    EXPECT_TRUE(table->shadowEnabled());
    EXPECT_FLOAT_EQ(table->shadowOffsetX(), 4.0f);
    EXPECT_FLOAT_EQ(table->shadowOffsetY(), -2.0f);
    EXPECT_EQ(table->shadowBlurRadius(), 2);
}

TEST_F(ButtonReaderTest, FramedImagesRecordTheirSheetAndFontsNever)
{
    // The converter is shared by the whole process. The reader adds the sheets it meets to
    // `textures` and takes the simulator flag into account, so both have to be set before the
    // options are built.
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    struct Case {
        const char* type;
        bool simulator;
        int resourceType;
        size_t sheets;
    };
    // The rows pair an image type and the simulator flag with the result. MarkedSubImage counts as
    // framed (type 1, one sheet) outside the simulator and as a plain file (type 0, no sheet)
    // inside it.
    for (const Case& c : std::vector<Case>{{"Normal", false, 0, 0},
                                           {"Default", true, 0, 0},
                                           {"MarkedSubImage", false, 1, 1},
                                           {"MarkedSubImage", true, 0, 0},
                                           {"PlistSubImage", false, 1, 1}}) {
        SCOPED_TRACE(c.type);
        // Sheets left by the previous row would otherwise be counted in this one.
        converter->textures.clear();
        converter->isSimulator = c.simulator;
        const std::string type = c.type;
        // The image and the font get the same type but different sheets, s.plist and g.plist. A
        // count of 1 rather than 2 in the framed rows therefore shows that the font's sheet was
        // left out.
        BuiltOptions options(buttonReader(), "<ObjectData><NormalFileData Path='a.png' Type='" + type +
                                                 "' Plist='s.plist'/><FontResource Path='f.ttf' Type='" +
                                                 type + "' Plist='g.plist'/></ObjectData>");
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::ButtonOptions>();
        EXPECT_EQ(table->normalData()->resourceType(), c.resourceType);
        // The sheet name is stored in the table for the plain types too; only the resource type
        // tells whether the image is a frame of it.
        EXPECT_EQ(table->normalData()->plistFile()->str(), "s.plist");
        EXPECT_EQ(table->fontResource()->resourceType(), c.resourceType);
        EXPECT_EQ(table->fontResource()->path()->str(), "f.ttf");
        EXPECT_EQ(converter->textures.size(), c.sheets);
    }
    // The last row leaves one sheet behind, and later tests share this converter, so it is put
    // back to an empty list outside simulator mode.
    converter->textures.clear();
    converter->isSimulator = false;
}

class ButtonReaderApply : public testing::Test {
protected:
    static void SetUpTestSuite() { warmUp(); }

    // Converts the element, applies the table to a new button and returns the button. The buffer
    // goes away with `options` on return, so checks can use only what the button took over. The
    // autorelease pool holds the button; callers must not release it. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    Button* apply(const std::string& xml)
    {
        BuiltOptions options(buttonReader(), xml);
        EXPECT_TRUE(options.verified()) << xml;
        Button* button = Button::create();
        buttonReader()->applyOptions(button, options.table());
        return button;
    }

    // Lets the relative image and font paths in these tests resolve against the fixtures
    // directory. It is a member because gtest builds a new fixture object for each test.
    studiotest::SearchPaths _paths{{test::fixturesDir()}};
};

TEST_F(ButtonReaderApply, AMissingImageIsSkippedAndTheRestStillApplies)
{
    // Only the normal image is absent, and it comes first, so a reader that gave up at the first
    // failure would also lose the two images, the title and the colour checked below.
    Button* button = apply(
        "<ObjectData ButtonText='Play' FontSize='20'><NormalFileData Path='images/absent.png' Type='Normal'/>"
        "<PressedFileData Path='images/button.9.png' Type='Normal'/>"
        "<DisabledFileData Path='images/button.9.png' Type='Normal'/>"
        "<TextColor R='1' G='2' B='3'/></ObjectData>");
    EXPECT_EQ(button->getNormalFile().file, "");
    EXPECT_NE(button->getPressedFile().file, "");
    EXPECT_NE(button->getDisabledFile().file, "");
    EXPECT_EQ(button->getTitleText(), "Play");
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 20.0f);
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(1, 2, 3));
}

TEST_F(ButtonReaderApply, TitleFontAndEffectsFollowTheOptions)
{
    // An unknown localization key shows as it stands.
    EXPECT_EQ(apply("<ObjectData ButtonText='menu.unknown' IsLocalized='True'/>")->getTitleText(),
              "menu.unknown");

    // A font file that is there wins over the font name; one that is not changes nothing.
    EXPECT_NE(apply("<ObjectData FontName='Sans' ButtonText='x'><FontResource Path='fonts/LabelTest.ttf'/>"
                    "</ObjectData>")
                  ->getTitleFontName(),
              "Sans");
    EXPECT_EQ(apply("<ObjectData FontName='Sans' ButtonText='x'><FontResource Path='fonts/absent.ttf'/>"
                    "</ObjectData>")
                  ->getTitleFontName(),
              "Sans");
    // A font name that leaves the resource roots is refused with one line and leaves the font.
    Button* plain = Button::create();
    // The expected name is taken from an untouched button with the same title, so the test does
    // not depend on what the default font is called. The path tried below goes down one directory
    // and up three, ending two levels above where it starts.
    plain->setTitleText("x");
    const std::string kept = plain->getTitleFontName();
    std::string refusedFont, lines;
    {
        test::LogCapture log;
        refusedFont =
            apply("<ObjectData FontName='fonts/../../../etc/hostname' ButtonText='x'/>")->getTitleFontName();
        lines = log.take();
    }
    EXPECT_EQ(refusedFont, kept);
    // The other lines are the GL programs this unit program cannot compile.
    const size_t first = lines.find("ButtonReader: ");
    // Equal first and last positions mean exactly one such line. Two missing matches would be
    // equal as well, which is why the line must be found first.
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_EQ(first, lines.rfind("ButtonReader: ")) << lines;

    Button* outlined =
        apply("<ObjectData ButtonText='x' OutlineEnabled='True' OutlineSize='3' ShadowEnabled='True'"
              " ShadowOffsetX='5' ShadowOffsetY='-6'/>");
    ASSERT_NE(outlined->getTitleRenderer(), nullptr);
    EXPECT_EQ(outlined->getTitleRenderer()->getLabelEffectType(), engine::LabelEffectType::OUTLINE);
    EXPECT_TRUE(outlined->getTitleRenderer()->isShadowEnabled());
    EXPECT_EQ(dims(outlined->getTitleRenderer()->getShadowOffset()), engine::Vec2(5, -6));
}

TEST_F(ButtonReaderApply, DisplayStateAndSizeOutlastTheCommonOptions)
{
    // TouchEnable asks for an enabled button and DisplayState for a dark, disabled one. The
    // display state has to win, which it does only if the common options do not overwrite it
    // afterwards.
    Button* hidden = apply("<ObjectData DisplayState='False' TouchEnable='True'/>");
    EXPECT_FALSE(hidden->isBright());
    EXPECT_FALSE(hidden->isEnabled());
    EXPECT_TRUE(apply("<ObjectData/>")->isBright());

    Button* sliced = apply("<ObjectData Scale9Enable='True' Scale9OriginX='2' Scale9Width='4'>"
                           "<Size X='90' Y='30'/></ObjectData>");
    // The nine-slice size must be the final content size, and adapting to the image size must be
    // off, or the button would go back to the size of its image.
    EXPECT_EQ(dims(sliced->getContentSize()), engine::Vec2(90, 30));
    EXPECT_FALSE(sliced->isIgnoreContentAdaptWithSize());
    // Not sliced: the common size, which the editor's "Size" gives as well.
    Button* plain = apply("<ObjectData><Size X='90' Y='30'/></ObjectData>");
    EXPECT_EQ(dims(plain->getContentSize()), engine::Vec2(90, 30));
    EXPECT_FALSE(plain->isScale9Enabled());
}

TEST_F(ButtonReaderApply, AHandMadeTableWithoutItsStoredFieldsReadsThemAsStartValues)
{
    flatbuffers::FlatBufferBuilder builder;
    // The arguments are positional: the zeros are absent tables and strings, the nullptrs absent
    // structs, and 12 is the font size. The effect flags are on while no colour is given for them.
    builder.Finish(csb::CreateButtonOptions(builder, 0, 0, 0, 0, 0, 0, 0, 12, nullptr, nullptr, nullptr, true,
                                            true, true, nullptr, 2, true));
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    // Absent fields are valid in a FlatBuffer, so verification passes and applyOptions has to cope
    // with the nulls itself.
    ASSERT_TRUE(buttonReader()->verifyOptions(verifier, table));
    Button* button = Button::create();
    // A title set beforehand shows that a missing text is applied as an empty one, and is not
    // simply skipped.
    button->setTitleText("before");
    buttonReader()->applyOptions(button, table);
    EXPECT_EQ(button->getTitleText(), "");
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 12.0f);
    // Nine-slice is on but its size is absent, which reads as 0 by 0.
    EXPECT_EQ(dims(button->getContentSize()), engine::Vec2(0, 0));
    // Without a stored colour neither effect is applied, even though its flag is set.
    EXPECT_NE(button->getTitleRenderer()->getLabelEffectType(), engine::LabelEffectType::OUTLINE);
    EXPECT_FALSE(button->getTitleRenderer()->isShadowEnabled());

    engine::Node* made = buttonReader()->createNodeFromOptions(table);
    ASSERT_NE(dynamic_cast<Button*>(made), nullptr);
    // A single reference means that the reader adds no retain of its own to the node it returns,
    // so a caller that wants to keep the node has to retain it.
    EXPECT_EQ(made->getReferenceCount(), 1u);
}

TEST_F(ButtonReaderTest, LegacyJsonSlicesAndSizesOnlyWhenAsked)
{
    // Row one gives insets and a nine-slice size without scale9Enable, so both are ignored and 30
    // by 20 stays. Row two enables slicing but gives only a nine-slice width; without the height
    // the size stays 30 by 20, while the inset of 5 applies. Row three gives both and gets 70 by
    // 9.
    struct Case {
        const char* json;
        bool scale9;
        float insetX;
        engine::Vec2 size;
    };
    for (
        const Case& c : std::vector<Case>{
            {R"({"ignoreSize":false,"width":30,"height":20,"capInsetsX":5,"scale9Width":70,"scale9Height":9})",
             false,
             0,
             {30, 20}},
            {R"({"ignoreSize":false,"width":30,"height":20,"scale9Enable":true,"capInsetsX":5,"scale9Width":70})",
             true,
             5,
             {30, 20}},
            {R"({"ignoreSize":false,"scale9Enable":true,"scale9Width":70,"scale9Height":9})",
             true,
             0,
             {70, 9}}}) {
        SCOPED_TRACE(c.json);
        rapidjson::Document document;
        document.Parse(c.json);
        Button* button = Button::create();
        buttonReader()->readJsonProperties(button, document);
        EXPECT_EQ(button->isScale9Enabled(), c.scale9);
        EXPECT_FLOAT_EQ(button->getCapInsetsNormalRenderer().origin.x, c.insetX);
        EXPECT_EQ(dims(button->getContentSize()), c.size);
    }

    rapidjson::Document document;
    document.Parse(R"({"text":"Hi","textColorG":7,"fontName":"Serif"})");
    Button* button = Button::create();
    buttonReader()->readJsonProperties(button, document);
    EXPECT_EQ(button->getTitleText(), "Hi");
    // Only green is given; the missing red and blue read as 255. The font size, also missing,
    // reads as 14.
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(255, 7, 255));
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 14.0f);
    EXPECT_EQ(button->getTitleFontName(), "Serif");

    // A font name that leaves the resource roots is refused with one line and leaves the font.
    {
        test::LogCapture log;
        // The same button is read again, so "Serif" from the previous document is the name that
        // the refused one must leave in place.
        document.Parse(R"({"fontName":"../../secret.ttf"})");
        buttonReader()->readJsonProperties(button, document);
        EXPECT_EQ(button->getTitleFontName(), "Serif");
        EXPECT_EQ(log.lineCount(), 1);
    }

    // A text that is no string leaves the title alone.
    document.Parse(R"({"text":5})");
    Button* kept = Button::create();
    kept->setTitleText("kept");
    buttonReader()->readJsonProperties(kept, document);
    EXPECT_EQ(kept->getTitleText(), "kept");

    // Each state loads the image of its own sub-object; one left out loads none.
    studiotest::SearchPaths paths({test::fixturesDir()});
    // Normal and disabled name an image and pressed is left out, so a mix-up between the states
    // would show in the pressed file.
    document.Parse(R"({"normalData":{"path":"images/button.9.png","resourceType":0},)"
                   R"("disabledData":{"path":"images/button.9.png","resourceType":0}})");
    Button* imaged = Button::create();
    buttonReader()->readJsonProperties(imaged, document);
    EXPECT_NE(imaged->getNormalFile().file, "");
    EXPECT_EQ(imaged->getPressedFile().file, "");
    EXPECT_NE(imaged->getDisabledFile().file, "");
}

TEST_F(ButtonReaderTest, TheOldBinaryWalkKeepsInsetsSizeAndColourForTheEnd)
{
    studiotest::BinaryProperties binary;
    ASSERT_TRUE(binary.read());
    studio::BinaryJsonNode* member = binary.member("button");
    ASSERT_NE(member, nullptr);

    Button* button = Button::create();
    // The node is only a record inside the loader's tree, so the loader is passed along with it
    // and `binary` has to stay alive during the walk.
    buttonReader()->readBinaryProperties(button, binary.loader(), member);
    EXPECT_TRUE(button->isScale9Enabled());
    EXPECT_EQ(button->getTitleText(), "Go");
    EXPECT_FLOAT_EQ(button->getCapInsetsNormalRenderer().origin.x, 3.0f);
    EXPECT_EQ(dims(button->getContentSize()), engine::Vec2(50, 20));
    // As in the JSON walk, colour components that are not given read as 255.
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(9, 255, 255));
    // The button keeps whole font sizes.
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 17.0f);
    EXPECT_EQ(button->getTitleFontName(), "Mono");
    EXPECT_EQ(button->getOpacity(), 60);
    // A path of two characters names no image.
    EXPECT_EQ(button->getNormalFile().file, "");
}

} // namespace
