// The widget-file loader: version numbers and the generation they pick, the class-name helpers,
// the folder and design size of each file, every widget kind of the first generation with the
// defaults that matter, the second generation's tree (JSON and binary alike) through readers
// found by name and its attachment rules, and hostile files: names leading out, JSON nested too
// deep, and copies cut or bit-flipped, each giving null with one log line or a tree, never a
// crash.
//
// Sections: [Probe widget and reader] [Helpers] [Version numbers and the generation they pick]
// [Class names] [Folder and design size] [First generation] [Second generation] [Hostile files]
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "StudioTestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/base/Utils.h"
#include "scene/SceneHost.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/GUIReader.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/WidgetReaderProtocol.h"
#include "support/TestSupport.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/LoadingBar.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"

using studio::GUIReader;
using studio::WidgetPropertiesReader;
using studiotest::fixture;
using studiotest::fixtureBytes;

namespace {

// ---- [Probe widget and reader] ------------------------------------------------------------------

// A widget class of the tests' own, with a reader that sets name, size and position (absolute,
// or by percent when "percentX" is there) from JSON and from the binary tree alike.
class ProbeWidget : public engine::ui::Widget {
public:
    // The return type is Ref because the factory entries below take the same function signature
    // for widgets and for the reader.
    static engine::Ref* createInstance()
    {
        auto* widget = new ProbeWidget();
        return engine::autoreleaseOrDelete(widget, widget->init());
    }
};

// Both read methods first turn their input into the same list of key and text pairs, and apply()
// does the rest. A difference between a JSON and a binary load of the same tree therefore cannot
// come from the way this reader sets a widget.
class ProbeWidgetReader : public engine::Ref, public studio::WidgetReaderProtocol {
public:
    static engine::Ref* createInstance()
    {
        // Made on the first call and shared by later ones. It is not autoreleased, unlike the
        // probe widgets, so clearing the pool between tests leaves it alive.
        static ProbeWidgetReader* instance = new ProbeWidgetReader();
        return instance;
    }

    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override
    {
        // Kept as a list and not as a map, so a repeated key is applied twice and its last value
        // wins.
        std::vector<std::pair<std::string, std::string>> fields;
        // A damaged file can give options that are no object, as a real reader must bear.
        if (options.IsObject()) {
            for (auto member = options.MemberBegin(); member != options.MemberEnd(); ++member) {
                // Numbers go through a stream with its default six significant digits, enough for
                // the small sizes and positions used here. A value that is neither text nor
                // number, such as true or an object, is recorded as empty text.
                std::ostringstream text;
                if (member->value.IsString())
                    text << member->value.GetString();
                else if (member->value.IsNumber())
                    text << member->value.GetDouble();
                fields.emplace_back(member->name.GetString(), text.str());
            }
        }
        apply(widget, fields);
    }

    void readBinaryProperties(engine::ui::Widget* widget, studio::BinaryJsonLoader* loader,
                              studio::BinaryJsonNode* options) override
    {
        std::vector<std::pair<std::string, std::string>> fields;
        // The children of the options node are its fields: the name of a child is the key, its
        // value the text. A null value becomes empty text, because a std::string must not be built
        // from a null pointer.
        studio::BinaryJsonNode* children = options->getChildren(loader);
        for (int i = 0; i < options->getChildCount(loader); ++i)
            fields.emplace_back(children[i].getName(loader),
                                children[i].getValue(loader) ? children[i].getValue(loader) : "");
        apply(widget, fields);
    }

private:
    // Keys not named here are ignored. Size and position are set even if the file has none of
    // their keys, so a probe widget without them ends up with the default values of the locals and
    // not with what its constructor chose.
    static void apply(engine::ui::Widget* widget,
                      const std::vector<std::pair<std::string, std::string>>& fields)
    {
        engine::Size size;
        engine::Vec2 position, percent;
        bool byPercent = false;
        for (const auto& [key, value] : fields) {
            // Converted before the key is known, so the text of "name" goes through it too; the
            // number is then simply not used.
            const float number = static_cast<float>(engine::utils::atof(value.c_str()));
            if (key == "name")
                widget->setName(value);
            else if (key == "width")
                size.width = number;
            else if (key == "height")
                size.height = number;
            else if (key == "x")
                position.x = number;
            else if (key == "y")
                position.y = number;
            else if (key == "percentX")
                percent.x = number, byPercent = true;
            else if (key == "percentY")
                percent.y = number, byPercent = true;
        }
        widget->setContentSize(size);
        widget->setPosition(position);
        // One of the two percent keys is enough to switch the widget to percent positioning; the
        // other side then keeps the default of the vector. The absolute position is set first in
        // both cases, so the widget has one even when it goes by percent.
        if (byPercent) {
            widget->setPositionType(engine::ui::Widget::PositionType::PERCENT);
            widget->setPositionPercent(percent);
        }
    }
};

// A custom class: no reader of its own, so the plain widget reader reads it and the handler
// registered for its name gets its "customProperty".
class ProbeCustom : public engine::ui::Widget {
public:
    static engine::Ref* createInstance()
    {
        auto* widget = new ProbeCustom();
        return engine::autoreleaseOrDelete(widget, widget->init());
    }
};

// Nothing refers to these three constants. Constructing them during static initialisation is what
// makes the names known to the factory, before a test runs. The reader's name must be the class
// name plus "Reader", as that is the name the loader looks up; ProbeCustom has no such entry on
// purpose.
const engine::ObjectFactory::TInfo probeCustomType("ProbeCustom", &ProbeCustom::createInstance);
const engine::ObjectFactory::TInfo probeWidgetType("ProbeWidget", &ProbeWidget::createInstance);
const engine::ObjectFactory::TInfo probeReaderType("ProbeWidgetReader", &ProbeWidgetReader::createInstance);

// ---- [Helpers] ----------------------------------------------------------------------------------

// Makes what lives for the whole process before the first test, so that no test's reference
// balance counts it: the loader, the probe reader and the caches the first widgets fill.
class GUIReaderEnvironment : public testing::Environment {
public:
    // Loads one real file for its side effects. The reader's log lines are captured so that they
    // do not mix with the test output, then the action manager and the pool are emptied, so that
    // what remains afterwards is only what lasts for the process.
    void SetUp() override
    {
        ProbeWidgetReader::createInstance();
        const std::string file = fixture("widgets_0250.json");
        test::LogCapture quiet;
        GUIReader::getInstance()->loadWidgetFromJsonFile(file.c_str());
        studio::ActionManagerEx::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// Runs at static initialisation, early enough for GoogleTest to call SetUp before the first test.
// GoogleTest owns the environment from here on and deletes it itself.
testing::Environment* const guiReaderEnvironment =
    testing::AddGlobalTestEnvironment(new GUIReaderEnvironment);

class GUIReaderTest : public testing::Test {
protected:
    // Every load hands its UI actions to the action manager.
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a test that stops early does not leave its actions or
        // its autoreleased widgets to the next one.
        studio::ActionManagerEx::destroyInstance();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // The lines of the loader itself in a log capture.
    static std::string loaderLines(const std::string& log)
    {
        // Lines of other parts, for example about an image that cannot be found, are dropped.
        // Searching backwards from position 0 can match only at the start of a line, so a line
        // that merely mentions the loader further on does not count.
        std::istringstream in(log);
        std::string line, lines;
        while (std::getline(in, line))
            if (line.rfind("GUIReader: ", 0) == 0)
                lines += line + "\n";
        return lines;
    }

    // The loader is one object for the whole program, so the folder, the design sizes and the
    // registered handlers of one test are still there in the next. Tests check these values only
    // after a load or registration of their own.
    static GUIReader* reader() { return GUIReader::getInstance(); }

    // Gives null, after recording a failure, when the parent is null, the name is unknown or the
    // child has another type. ASSERT cannot be used in here, as it returns without a value, so a
    // caller that wants to stop has to assert on the result itself.
    template <class T> static T* child(engine::Node* parent, const std::string& name)
    {
        engine::Node* found = parent ? parent->getChildByName(name) : nullptr;
        T* typed = dynamic_cast<T*>(found);
        EXPECT_NE(typed, nullptr) << name;
        return typed;
    }
};

// The stream prints six significant digits, so a float such as 0.1f, which is not exactly 0.1,
// still compares as "0.1". Comparing text also makes a failure show both sides at once.
std::string text(const engine::Vec2& v)
{
    std::ostringstream out;
    out << v.x << "," << v.y;
    return out.str();
}

std::string text(const engine::Size& size)
{
    std::ostringstream out;
    out << size.width << "x" << size.height;
    return out.str();
}

// ---- [Version numbers and the generation they pick] ---------------------------------------------

TEST_F(GUIReaderTest, VersionNumbers)
{
    const struct {
        const char* text;
        int number;
    } cases[] = {
        {"0.2.5.0", 250},   {"0.2.4.9", 249},    {"1.6.0.0", 1600}, {"1.10.0.0", 2000},
        {"1.2.3", 0},       {"1.2.3.4.5", 1234}, {"1.x.0.0", 1000}, {"", 0},
        {"1.2", 0},         {"12.0.0.0", 12000}, {"1.2.3.", 0},     {"1.2.3.4", 1234},
        {"1..2.3.4", 1023}, {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reader()->parseVersionNumber(c.text), c.number) << (c.text ? c.text : "null");
}

TEST_F(GUIReaderTest, TheVersionPicksTheGeneration)
{
    // "Layout" is a class of the 0.3 generation only; the first generation knows it as "Panel".
    const struct {
        const char* version;
        bool secondGeneration;
    } cases[] = {
        {"0.2.5.0", true}, {"1.6.0.0", true}, {"0.2.4.9", false}, {"1.2.3", false}, {nullptr, false}};
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "no version");
        // The version is inserted at index 1, right behind the opening brace, so it becomes the
        // first key of the object. For the null case the key is left out altogether, which is not
        // the same as an empty version.
        std::string json = R"({"widgetTree": {"classname": "Layout", "options": {}}})";
        if (c.version)
            json.insert(1, std::string("\"version\": \"") + c.version + "\", ");
        const std::string file = dir.write("v.json", json);
        test::LogCapture log;
        engine::ui::Widget* widget = reader()->loadWidgetFromJsonFile(file.c_str());
        // The class name alone tells the generations apart: the first cannot make the root, so it
        // gives null and one line, while the second builds it in silence.
        EXPECT_EQ(widget != nullptr, c.secondGeneration);
        EXPECT_EQ(log.lineCount(), c.secondGeneration ? 0 : 1);
    }
}

// ---- [Class names] ------------------------------------------------------------------------------

TEST_F(GUIReaderTest, ClassNamesAndTheirReaders)
{
    // The editor's older names are mapped to today's class names before "Reader" is added, and
    // other names pass through as they are. The mapping is case-sensitive, so "panel" stays
    // "panel", and an empty name gives just "Reader".
    const struct {
        const char* className;
        const char* readerName;
    } cases[] = {
        {"Panel", "LayoutReader"},         {"TextArea", "TextReader"},
        {"TextButton", "ButtonReader"},    {"Label", "TextReader"},
        {"LabelAtlas", "TextAtlasReader"}, {"LabelBMFont", "TextBMFontReader"},
        {"Layout", "LayoutReader"},        {"MyWidget", "MyWidgetReader"},
        {"panel", "panelReader"},          {"", "Reader"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetPropertiesReader::getReaderNameForClass(c.className), c.readerName) << c.className;

    EXPECT_NE(dynamic_cast<engine::ui::Layout*>(WidgetPropertiesReader::createWidgetForClass("Panel")),
              nullptr);
    EXPECT_NE(dynamic_cast<engine::ui::Button*>(WidgetPropertiesReader::createWidgetForClass("TextButton")),
              nullptr);
    EXPECT_EQ(WidgetPropertiesReader::createWidgetForClass("NoSuchWidget"), nullptr);
    // A class the factory makes that is no widget.
    EXPECT_EQ(WidgetPropertiesReader::createWidgetForClass("ComExtensionData"), nullptr);
    EXPECT_EQ(WidgetPropertiesReader::createReaderForName("ComExtensionData"), nullptr);
    EXPECT_NE(WidgetPropertiesReader::createReaderForName("ProbeWidgetReader"), nullptr);
}

TEST_F(GUIReaderTest, ReaderNamesOfWidgetsGoByTheMostDerivedType)
{
    using namespace engine::ui;
    // Each widget comes from create() and is left to the pool, which TearDown clears. The rows for
    // page view and list view are the ones that depend on order: a check for the base class first
    // would answer "ScrollViewReader" for both. A null widget gives an empty name.
    const struct {
        Widget* widget;
        const char* readerName;
    } cases[] = {
        // A page view is a list view, which is a scroll view.
        {PageView::create(), "PageViewReader"},
        {ListView::create(), "ListViewReader"},
        {ScrollView::create(), "ScrollViewReader"},
        {TextField::create(), "TextFieldReader"},
        {Layout::create(), "LayoutReader"},
        {Widget::create(), "WidgetReader"},
        {Button::create(), "ButtonReader"},
        {CheckBox::create(), "CheckBoxReader"},
        {ImageView::create(), "ImageViewReader"},
        {TextAtlas::create(), "TextAtlasReader"},
        {TextBMFont::create(), "TextBMFontReader"},
        {Text::create(), "TextReader"},
        {LoadingBar::create(), "LoadingBarReader"},
        {Slider::create(), "SliderReader"},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetPropertiesReader::getReaderNameForWidget(c.widget), c.readerName) << c.readerName;
}

// ---- [Folder and design size] -------------------------------------------------------------------

TEST_F(GUIReaderTest, EachFileSetsTheFolderAndRecordsItsDesignSize)
{
    test::TempDir dir;
    const std::string json =
        R"({"designWidth": 200, "designHeight": 100, "widgetTree": {"classname": "Panel", "options": {}}})";
    // The same content is stored under two names, with and without a folder, so that a difference
    // in the result can come only from the name that is passed in.
    dir.write("ui/main.json", json);
    dir.write("main.json", json);
    studiotest::SearchPaths paths({dir.path()});

    ASSERT_NE(reader()->loadWidgetFromJsonFile("ui/main.json"), nullptr);
    EXPECT_EQ(reader()->getWidgetDirectory(), "ui/");
    EXPECT_EQ(text(reader()->getFileDesignSize("ui/main.json")), "200x100");

    // The second load has to clear the folder again. If it kept "ui/" from the load before, the
    // images of this file would be looked up in the wrong place.
    ASSERT_NE(reader()->loadWidgetFromJsonFile("main.json"), nullptr);
    EXPECT_EQ(reader()->getWidgetDirectory(), "");
}

// ---- [First generation] -------------------------------------------------------------------------

TEST_F(GUIReaderTest, FirstGenerationBuildsEveryWidgetKind)
{
    using namespace engine::ui;
    const std::string file = fixture("widgets_0250.json");
    // The loader takes the folder from the name it was given, up to and including the last slash.
    // Plain image names in the file are expected with this prefix further down.
    const std::string folder = file.substr(0, file.rfind('/') + 1);
    test::LogCapture log;
    // The cast of a null result is null again, so the assertion below catches a failed load as
    // well as a root of another kind.
    auto* root = dynamic_cast<Layout*>(reader()->loadWidgetFromJsonFile(file.c_str()));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(loaderLines(log.take()), "");
    EXPECT_EQ(reader()->getWidgetDirectory(), folder);
    EXPECT_EQ(root->getName(), "root");
    // A zero-sized root layout takes the design size.
    EXPECT_EQ(text(root->getContentSize()), "480x320");
    EXPECT_EQ(text(reader()->getFileDesignSize(file)), "480x320");
    // "Layout" is no class of this generation: it and its child are not there.
    EXPECT_EQ(root->getChildrenCount(), 13);
    // As a child the unknown class is left out without a line of the loader, which the empty log
    // above shows. As the root of a file the same class costs the whole load and one line.
    EXPECT_EQ(root->getChildByName("new"), nullptr);
    EXPECT_EQ(root->getBackGroundColorOpacity(), 0);

    // One row for each of the 13 children counted above. The last one has an empty name and is
    // found by it.
    const struct {
        const char* name;
        const char* readerName;
    } kinds[] = {
        {"button", "ButtonReader"},     {"merged", "ButtonReader"},   {"check", "CheckBoxReader"},
        {"label", "TextReader"},        {"default", "TextReader"},    {"atlas", "TextAtlasReader"},
        {"bmfont", "TextBMFontReader"}, {"bar", "LoadingBarReader"},  {"slider", "SliderReader"},
        {"image", "ImageViewReader"},   {"drag", "ScrollViewReader"}, {"scroll", "ScrollViewReader"},
        {"", "LayoutReader"},
    };
    for (const auto& kind : kinds)
        EXPECT_EQ(WidgetPropertiesReader::getReaderNameForWidget(child<Widget>(root, kind.name)),
                  kind.readerName)
            << kind.name;

    // The common keys; hidden only by "visible", the low 8 bits of "opacity", a one-sided anchor.
    auto* button = child<Button>(root, "button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getActionTag(), 70);
    EXPECT_EQ(text(button->getPosition()), "12,34");
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_FALSE(button->isVisible());
    // Only the low 8 bits survive: 300 is 256 + 44, so the opacity is 44 and is not clamped to
    // 255.
    EXPECT_EQ(button->getOpacity(), 300 & 0xff);
    // The file gives x only, and y keeps the widget's own 0.5. The image further down is the
    // mirrored case, with y given and x left at 0.5.
    EXPECT_EQ(text(button->getAnchorPoint()), "0.25,0.5");
    // Type 0 is a plain file and carries the folder. The merged button below has type 1, the name
    // of a frame in a sprite sheet, which is used as it stands and gets no folder.
    EXPECT_EQ(button->getNormalFile().file, folder + "ok.png");
    EXPECT_EQ(button->getNormalFile().type, 0);
    EXPECT_EQ(button->getPressedFile().file, "");
    EXPECT_EQ(button->getTitleText(), "Go");
    EXPECT_EQ(button->getTitleColor(), engine::Color3B(1, 2, 255));
    EXPECT_EQ(button->getTitleFontSize(), 18.0f);
    EXPECT_TRUE(button->isScale9Enabled());
    // Only "scale9Width": the size stays.
    EXPECT_NE(button->getContentSize().width, 200.0f);
    for (const char* name : {"merged", "check", "label", "atlas", "image", "drag"})
        EXPECT_TRUE(child<Widget>(root, name)->isVisible()) << name;

    auto* merged = child<Button>(root, "merged");
    EXPECT_EQ(merged->getNormalFile().file, "sheet_ok.png");
    EXPECT_EQ(merged->getNormalFile().type, 1);
    EXPECT_EQ(text(merged->getContentSize()), "120x40");
    EXPECT_EQ(merged->getOpacity(), 255);

    auto* check = child<CheckBox>(root, "check");
    EXPECT_TRUE(check->isSelected());
    EXPECT_TRUE(check->isFlippedX());
    EXPECT_EQ(check->getColor(), engine::Color3B(100, 255, 255));
    EXPECT_EQ(check->getBackNormalFile().file, folder + "box.png");
    EXPECT_EQ(check->getCrossNormalFile().file, folder + "cross.png");

    auto* label = child<Text>(root, "label");
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->getFontSize(), 20.0f);
    EXPECT_EQ(label->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label->getTextVerticalAlignment(), engine::TextVAlignment::BOTTOM);
    EXPECT_TRUE(label->isTouchScaleChangeEnabled());
    EXPECT_EQ(label->getScaleX(), 2.0f);
    EXPECT_EQ(label->getScaleY(), 1.0f);
    EXPECT_EQ(label->getRotation(), 45.0f);
    EXPECT_EQ(label->getLocalZOrder(), 3);
    // Only "areaWidth": no area size.
    EXPECT_EQ(text(label->getTextAreaSize()), "0x0");
    auto* area = child<Text>(root, "default");
    EXPECT_EQ(text(area->getTextAreaSize()), "60x30");

    auto* atlas = child<TextAtlas>(root, "atlas");
    EXPECT_EQ(atlas->getString(), "123");
    EXPECT_EQ(atlas->getRenderFile().file, folder + "digits.png");
    auto* bmfont = child<TextBMFont>(root, "bmfont");
    EXPECT_EQ(bmfont->getString(), "bm");
    EXPECT_EQ(bmfont->getRenderFile().file, folder + "font.fnt");

    auto* bar = child<LoadingBar>(root, "bar");
    EXPECT_EQ(bar->getDirection(), 1);
    EXPECT_EQ(bar->getPercent(), 40.0f);
    EXPECT_EQ(bar->getRenderFile().file, folder + "bar.png");
    auto* slider = child<Slider>(root, "slider");
    EXPECT_EQ(slider->getPercent(), 30);
    EXPECT_TRUE(slider->isScale9Enabled());
    EXPECT_EQ(slider->getContentSize().width, 150.0f);
    EXPECT_EQ(slider->getBallNormalFile().file, folder + "ball.png");
    auto* image = child<ImageView>(root, "image");
    EXPECT_TRUE(image->isFlippedY());
    EXPECT_EQ(text(image->getAnchorPoint()), "0.5,1");
    EXPECT_EQ(image->getRenderFile().file, folder + "pic.png");

    auto* drag = child<ScrollView>(root, "drag");
    EXPECT_EQ(drag->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(drag->isBounceEnabled());
    EXPECT_EQ(text(drag->getInnerContainerSize()), "300x500");
    EXPECT_EQ(drag->getBackGroundColorOpacity(), 0xff);
    EXPECT_EQ(drag->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(child<ScrollView>(root, "scroll")->getDirection(), ScrollView::Direction::HORIZONTAL);

    auto* panel = child<Layout>(root, "");
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);
    EXPECT_TRUE(panel->isBackGroundImageScale9Enabled());
    EXPECT_EQ(text(panel->getContentSize()), "40x30");
    EXPECT_NE(panel->getChildByName("nested"), nullptr);
}

TEST_F(GUIReaderTest, FirstGenerationTextFieldsTakeTheirKeys)
{
    using namespace engine::ui;
    const std::string file = fixture("widgets_0250_fields.json");
    auto* root = dynamic_cast<Layout*>(reader()->loadWidgetFromJsonFile(file.c_str()));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(WidgetPropertiesReader::getReaderNameForWidget(child<Widget>(root, "field")),
              "TextFieldReader");
    auto* field = child<TextField>(root, "field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getPlaceHolder(), "who");
    EXPECT_EQ(field->getFontSize(), 22);
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 4);
    EXPECT_EQ(field->getString(), "secr") << "cut to the limit";
    EXPECT_TRUE(field->isPasswordEnabled());
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(field->getPasswordStyleText(), "#");
    EXPECT_EQ(text(field->getTouchSize()), "30x20");
    auto* plainField = child<TextField>(root, "plainField");
    ASSERT_NE(plainField, nullptr);
    EXPECT_EQ(plainField->getString(), "open");
    EXPECT_FALSE(plainField->isMaxLengthEnabled());
    EXPECT_FALSE(plainField->isPasswordEnabled());
    EXPECT_NE(text(plainField->getTouchSize()), "30x0") << "one side of a touch size is not set";
}

TEST_F(GUIReaderTest, AFileWithoutVersionOrDesignSizeRecordsTheWindowSize)
{
    const std::string file = fixture("widgets_0250_bare.json");
    auto* root = dynamic_cast<engine::ui::Layout*>(reader()->loadWidgetFromJsonFile(file.c_str()));
    ASSERT_NE(root, nullptr);
    // The window size is only recorded for the file and is not given to the root. This differs
    // from a file that states a design size, where a zero-sized root takes that size.
    EXPECT_EQ(text(root->getContentSize()), "0x0");
    EXPECT_EQ(text(reader()->getFileDesignSize(file)), text(engine::SceneHost::current()->getWinSize()));
    EXPECT_NE(root->getChildByName("only"), nullptr);
}

// ---- [Second generation] ------------------------------------------------------------------------

// The tree as lines "depth reader position [percent]", with the name of each probe widget (the
// others get theirs from readers this test does not choose).
void describeWidgets(engine::Node* node, int depth, std::vector<std::string>& lines)
{
    // A node that is no widget ends the walk here, so its whole subtree is missing from the lines
    // as well.
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    if (!widget)
        return;
    std::ostringstream line;
    line << depth << " " << WidgetPropertiesReader::getReaderNameForWidget(widget);
    if (dynamic_cast<ProbeWidget*>(widget))
        line << " " << widget->getName();
    line << " " << text(widget->getPosition());
    if (widget->getPositionType() == engine::ui::Widget::PositionType::PERCENT)
        line << " %" << text(widget->getPositionPercent());
    lines.push_back(line.str());
    engine::Node* parent = widget;
    // The children of a scroll view hang in its inner container, and list and page views are
    // scroll views too. Going straight to the container keeps it out of the lines, so the depth
    // matches the nesting in the file.
    if (auto* scroll = dynamic_cast<engine::ui::ScrollView*>(widget))
        parent = scroll->getInnerContainer();
    for (engine::Node* child : parent->getChildren())
        describeWidgets(child, depth + 1, lines);
}

TEST_F(GUIReaderTest, SecondGenerationTreesAreTheSameFromJsonAndBinary)
{
    // The plain widget parent is 100 x 40 with its anchor in the middle: its children move by
    // (50, 20), and the percent one also by the anchor (0.5, 0.5).
    const std::vector<std::string> expected = {
        "0 LayoutReader 0,0",        "1 WidgetReader in_layout 5,6", "1 ListViewReader 0,0",
        "2 WidgetReader item_0 0,0", "2 WidgetReader item_1 0,0",    "2 WidgetReader item_2 0,0",
        "1 WidgetReader plain 0,0",  "2 WidgetReader shifted 51,22", "2 WidgetReader percent 50,20 %0.6,0.7",
    };
    const struct {
        const char* file;
        bool binary;
    } cases[] = {{"widgets_0300.json", false}, {"widgets_0300.csb", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = fixture(c.file);
        test::LogCapture log;
        engine::ui::Widget* root = c.binary ? reader()->loadWidgetFromBinaryFile(file.c_str())
                                            : reader()->loadWidgetFromJsonFile(file.c_str());
        ASSERT_NE(root, nullptr);
        // The whole log must be empty here, not just the loader's own lines.
        EXPECT_EQ(log.take(), "");
        std::vector<std::string> lines;
        describeWidgets(root, 0, lines);
        // The probe "shifted" stands at (1, 2) in the file and moves by (50, 20) to 51,22. The
        // probe "percent" goes from (0.1, 0.2) to 0.6,0.7 by the anchor of (0.5, 0.5). The child
        // of the layout keeps its 5,6, as only a plain widget as parent causes the move.
        EXPECT_EQ(lines, expected);
        engine::ui::ListView* list = nullptr;
        // Looks for the list by type, since this test makes no claim about its name, and keeps the
        // first one it finds.
        for (engine::Node* child : root->getChildren())
            if (!list)
                list = dynamic_cast<engine::ui::ListView*>(child);
        ASSERT_NE(list, nullptr);
        // The count has to stop the test when it is wrong, because the next line asks for the item
        // at index 2. Being listed here shows that the children were attached as items and not
        // just as child nodes.
        ASSERT_EQ(list->getItems().size(), 3u);
        EXPECT_EQ(list->getItem(2)->getName(), "item_2");
        EXPECT_EQ(text(root->getContentSize()), "400x300");
        EXPECT_EQ(text(reader()->getFileDesignSize(file)), "400x300");
    }
}

TEST_F(GUIReaderTest, EveryClassOfTheGenerationIsReadByItsOwnReader)
{
    // Pages are attached as pages (any widget in these files), list children as items.
    const std::vector<std::string> expected = {
        "0 LayoutReader 0,0",    "1 TextReader 0,0",       "1 TextAtlasReader 0,0", "1 TextBMFontReader 0,0",
        "1 TextFieldReader 0,0", "1 ScrollViewReader 0,0", "2 TextReader 0,0",      "1 ListViewReader 0,0",
        "2 TextReader 0,0",      "2 TextReader 0,0",       "1 PageViewReader 0,0",  "2 LayoutReader 0,0",
        "2 LayoutReader 0,0",    "2 TextReader 0,0",
    };
    // The two files describe the same tree, so one expected list and one set of checks serve both
    // forms.
    for (const auto& [file, binary] : std::vector<std::pair<const char*, bool>>{
             {"widgets_0300_views.json", false}, {"widgets_0300_views.csb", true}}) {
        SCOPED_TRACE(file);
        const std::string path = fixture(file);
        engine::ui::Widget* root = binary ? reader()->loadWidgetFromBinaryFile(path.c_str())
                                          : reader()->loadWidgetFromJsonFile(path.c_str());
        ASSERT_NE(root, nullptr);
        std::vector<std::string> lines;
        describeWidgets(root, 0, lines);
        EXPECT_EQ(lines, expected);
        auto* pages = child<engine::ui::PageView>(root, "pages");
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->getItems().size(), 3u);
        // The page at index 2 is a text widget, as the last line of the expected tree shows; the
        // two before it are layouts.
        EXPECT_EQ(pages->getItem(2)->getName(), "page_2");
        auto* label = child<engine::ui::Text>(root, "label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Hi");
        auto* field = child<engine::ui::TextField>(root, "field");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getPlaceHolder(), "who");
        EXPECT_EQ(field->getMaxLength(), 4);
        auto* scroll = child<engine::ui::ScrollView>(root, "scroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(text(scroll->getInnerContainerSize()), "300x90");
        EXPECT_EQ(scroll->getDirection(), engine::ui::ScrollView::Direction::HORIZONTAL);
        auto* list = child<engine::ui::ListView>(root, "list");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getItems().size(), 2u);
        EXPECT_EQ(list->getDirection(), engine::ui::ScrollView::Direction::VERTICAL);
    }
}

TEST_F(GUIReaderTest, BinaryFilesTakeTheirKeysInFileOrder)
{
    const std::string late = fixture("widgets_0300_late.csb");
    // The keys of a binary file take effect as they are met, so what comes after the widget tree
    // is too late for it. The result is that of a file without a design size: the window size is
    // recorded and the root stays 0x0.
    engine::ui::Widget* root = reader()->loadWidgetFromBinaryFile(late.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(text(reader()->getFileDesignSize(late)), text(engine::SceneHost::current()->getWinSize()));
    EXPECT_EQ(text(root->getContentSize()), "0x0");

    const struct {
        const char* file;
        const char* line;
    } refused[] = {
        {"widgets_0300_old.csb", "GUIReader: %s: version \"0.2.4.0\" has no binary form\n"},
        {"ui_actions.csb", "GUIReader: %s: version \"\" has no binary form\n"},
        {"no_such_file.csb", "GUIReader: %s: no such file\n"},
    };
    for (const auto& r : refused) {
        const std::string file = fixture(r.file);
        test::LogCapture log;
        EXPECT_EQ(reader()->loadWidgetFromBinaryFile(file.c_str()), nullptr) << r.file;
        // Holds the path and the message together; snprintf cuts what goes beyond 511 characters,
        // and the comparison would then fail.
        char line[512];
        std::snprintf(line, sizeof line, r.line, file.c_str());
        EXPECT_EQ(log.take(), line);
    }
}

TEST_F(GUIReaderTest, CustomClassesAreReadByTheirTypesReaderAndHandedToTheirHandler)
{
    struct Target : engine::Ref {
        void parse(const std::string& className, engine::ui::Widget* widget, const rapidjson::Value& value)
        {
            // Records the class, the name, the tag and "speed" in one string. The name and tag
            // prove that the widget had been read before the handler was called, and -1 would show
            // that the custom property did not arrive.
            calls.push_back(
                className + " " + widget->getName() + " " + std::to_string(widget->getTag()) + " " +
                std::to_string(studio::JsonValueHelper::getInstance()->getIntValue(value, "speed", -1)));
        }
        std::vector<std::string> calls;
    };
    for (const char* name : {"widgets_0300_custom.json", "widgets_0300_custom.csb"}) {
        SCOPED_TRACE(name);
        Target target;
        // Turns a pointer to a member of Target into one to a member of Ref, the type the loader
        // stores. Calling it is valid only on an object that really is a Target, so it has to be
        // registered together with one.
        const auto callback = static_cast<GUIReader::CustomParseCallback>(&Target::parse);
        reader()->registerTypeAndCallBack("ProbeCustom", &target, callback);
        // A class with a reader of its own is not custom: its handler is never asked.
        reader()->registerTypeAndCallBack("ProbeWidget", &target, callback);
        const std::string file = fixture(name);
        const bool binary = file.find(".csb") != std::string::npos;
        // A failure here must not end the test, hence EXPECT: the handlers still have to be taken
        // out below.
        EXPECT_NE(binary ? reader()->loadWidgetFromBinaryFile(file.c_str())
                         : reader()->loadWidgetFromJsonFile(file.c_str()),
                  nullptr);
        // Exactly one call is expected. A second entry would mean that the handler of ProbeWidget
        // had been asked too.
        EXPECT_EQ(target.calls, std::vector<std::string>{"ProbeCustom custom 5 3"});
        // The target lives on the stack of this pass, so its entries must go before the pass ends.
        // Registering null for a name removes it from both maps, as the checks after the loop
        // confirm.
        reader()->registerTypeAndCallBack("ProbeCustom", nullptr, nullptr);
        reader()->registerTypeAndCallBack("ProbeWidget", nullptr, nullptr);
    }
    EXPECT_TRUE(reader()->getParseCallbackMap().empty());
    EXPECT_TRUE(reader()->getParseObjectMap().empty());
}

// ---- [Hostile files] ----------------------------------------------------------------------------

TEST_F(GUIReaderTest, NamesLeadingOutOfTheResourceRootsAreRefused)
{
    test::TempDir dir;
    studiotest::SearchPaths paths({dir.path()});
    // The sheet has an absolute path and the first image climbs far above the root, so both are
    // refused. The second image climbs one level only: from "ui/" the name "../pic.png" leads to
    // pic.png directly under the search path, which is still inside.
    const std::string file = dir.write("ui/bad.json", R"({"textures": ["/etc/sheet.plist"],
        "widgetTree": {"classname": "Panel", "options": {"name": "root"}, "children": [
          {"classname": "ImageView", "options": {"name": "image", "fileName": "../../../../../../../../x.png"}},
          {"classname": "ImageView", "options": {"name": "fine", "fileName": "../pic.png"}}]}})");
    test::LogCapture log;
    engine::ui::Widget* root = reader()->loadWidgetFromJsonFile(file.c_str());
    ASSERT_NE(root, nullptr);
    const std::string lines = loaderLines(log.take());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(lines.find("GUIReader: " + file + ": sprite sheet /etc/sheet.plist is refused: "),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("GUIReader: " + file + ": image ../../../../../../../../x.png is refused: "),
              std::string::npos)
        << lines;
    // A refused name costs the widget its picture and nothing else: the image view is still made
    // and the rest of the tree is built.
    EXPECT_EQ(child<engine::ui::ImageView>(root, "image")->getRenderFile().file, "");
    EXPECT_EQ(child<engine::ui::ImageView>(root, "fine")->getRenderFile().file, dir.path() + "/pic.png");
}

// A direction past the int range (only a cast of the number could tell one) reads as the key's
// default in both generations.
TEST_F(GUIReaderTest, ADirectionPastTheIntRangeReadsAsTheDefault)
{
    using engine::ui::ScrollView;
    test::TempDir dir;
    const struct {
        const char* version;
        const char* classname;
        ScrollView::Direction expected;
    } cases[] = {
        {"0.2.4.9", "ScrollView", ScrollView::Direction::NONE},
        {"1.6.0.0", "ScrollView", ScrollView::Direction::VERTICAL},
        {"1.6.0.0", "ListView", ScrollView::Direction::HORIZONTAL},
    };
    for (const auto& c : cases) {
        // An int ends at 2147483647, so 5.5e9 is too large and its negative too small. 1e300 does
        // not fit a float either, yet it is a valid JSON number, so the file itself parses.
        for (const char* direction : {"5.5e9", "-5.5e9", "1e300"}) {
            // "Panel" is known to both generations, so one text serves the three rows with just
            // the version and the class of the child changed. The direction is written without
            // quotes, as a number.
            const std::string file = dir.write(
                "direction.json",
                std::string(R"({"version": ")") + c.version +
                    R"(", "designWidth": 480, "designHeight": 320, "widgetTree": {"classname": "Panel", "options": {"name": "root"}, "children": [{"classname": ")" +
                    c.classname + R"(", "options": {"name": "view", "direction": )" + direction +
                    R"(}, "children": []}]}})");
            auto* root = reader()->loadWidgetFromJsonFile(file.c_str());
            ASSERT_NE(root, nullptr) << c.version << " " << c.classname << " " << direction;
            auto* view = child<ScrollView>(root, "view");
            ASSERT_NE(view, nullptr) << c.version << " " << c.classname << " " << direction;
            EXPECT_EQ(view->getDirection(), c.expected)
                << c.version << " " << c.classname << " " << direction;
        }
    }
}

TEST_F(GUIReaderTest, RefusesJsonNestedTooDeep)
{
    test::TempDir dir;
    // Each pass opens an object and an array, so 64 passes nest 128 levels inside the outer
    // object. The tail grows at its front, which closes the brackets in reverse order: after two
    // passes it is "]}]}}". The text is therefore well formed, and its depth is the one reason to
    // refuse it.
    std::string deep = R"({"widgetTree": )";
    std::string tail = "}";
    for (int i = 0; i < studio::kMaxWidgetFileDepth; ++i) {
        deep += R"({"classname": "Panel", "children": [)";
        tail = "]}" + tail;
    }
    const std::string file = dir.write("deep.json", deep + tail);
    test::LogCapture log;
    EXPECT_EQ(reader()->loadWidgetFromJsonFile(file.c_str()), nullptr);
    // The number in the message is written out, so a change of kMaxWidgetFileDepth needs a change
    // here as well.
    EXPECT_EQ(log.take(), "GUIReader: " + file + ": the JSON nests deeper than 64 levels\n");
}

// Every cut copy gives null with one line; bit-flipped copies give a tree or null, and a null
// comes with at least one line.
TEST_F(GUIReaderTest, CutAndBitFlippedFiles)
{
    test::TempDir dir;
    const struct {
        const char* fixtureName;
        bool binary;
    } files[] = {{"widgets_0250.json", false}, {"widgets_0300.json", false}, {"widgets_0300.csb", true}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.fixtureName);
        // The fixture must not be empty: the loop bound below subtracts 1 from an unsigned size,
        // and the flips take a remainder by it.
        const std::string bytes = fixtureBytes(f.fixtureName);
        auto load = [&](const std::string& content) {
            const std::string file = dir.write(f.binary ? "copy.csb" : "copy.json", content);
            return f.binary ? reader()->loadWidgetFromBinaryFile(file.c_str())
                            : reader()->loadWidgetFromJsonFile(file.c_str());
        };
        // Spreads about a hundred cuts over the file whatever its length: 970 bytes give a step of
        // 10 and the cuts 0, 10 and so on up to 960. The lower bound of 1 keeps the loop moving
        // for a file shorter than 97 bytes.
        const size_t step = std::max<size_t>(1, bytes.size() / 97);
        // Starts with an empty file. The longest copy still lacks two bytes, because a text file
        // that loses only a final newline would be whole JSON and would load.
        for (size_t cut = 0; cut < bytes.size() - 1; cut += step) {
            test::LogCapture log;
            EXPECT_EQ(load(bytes.substr(0, cut)), nullptr) << cut;
            EXPECT_EQ(log.lineCount(), 1) << cut;
        }
        // Seeded anew for each file, so its flips do not depend on the files before it and a
        // failing round can be repeated with the same C library.
        std::srand(7);
        for (int round = 0; round < 200; ++round) {
            std::string flipped = bytes;
            // Flips one bit of one byte: the first number picks the byte, the second a bit from 0
            // to 7.
            flipped[static_cast<size_t>(std::rand()) % flipped.size()] ^=
                static_cast<char>(1 << (std::rand() % 8));
            test::LogCapture log;
            // A flip inside a name or a number can leave the file readable, so a tree is as good
            // an answer as null. What is not accepted is a null without a line to explain it.
            if (!load(flipped)) {
                EXPECT_GE(log.lineCount(), 1) << round;
            }
            // Frees the trees of this round at once, where TearDown alone would let those of 200
            // rounds for each of the three files pile up.
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }
    }
}

} // namespace
