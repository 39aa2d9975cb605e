// The widget reader: the properties every widget has, from legacy JSON (missing keys give their
// defaults, "name" falls back to "default", an anchor coordinate that is not given stays, layout
// parameters by type), from the old binary tree (every value a text, only "1" true, scratch values
// applied at the end of the walk), resource paths of both, and the .csb WidgetOptions table
// (callbacks, flips, scale always set, ignore-size unified then turned off).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <rapidjson/document.h>

#include "studio/StudioTestSupport.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/ImageViewReader.h"
#include "studio/readers/LoadingBarReader.h"
#include "studio/readers/WidgetReader.h"
#include "widgets/ImageView.h"
#include "widgets/LayoutParameter.h"
#include "widgets/LoadingBar.h"
#include "widgets/Widget.h"

namespace {

using engine::ui::LayoutParameter;
using engine::ui::LinearLayoutParameter;
using engine::ui::RelativeLayoutParameter;
using engine::ui::Widget;
using studio::WidgetReader;
using studiotest::BuiltOptions;
using studiotest::dims;
namespace csb = studio::csb;

// Sizes compare as pairs.
WidgetReader* widgetReader()
{
    return WidgetReader::getInstance();
}

// A widget whose own position, opacity, colour and anchor show what a read leaves alone.
Widget* presetWidget()
{
    Widget* widget = Widget::create();
    widget->setPosition(engine::Vec2(5, 6));
    widget->setOpacity(99);
    widget->setColor(engine::Color3B(1, 2, 3));
    widget->setAnchorPoint(engine::Vec2(0.1f, 0.2f));
    return widget;
}

// The layout parameter a case expects. linearGravity is compared for a linear parameter, the two
// names and align for a relative one, so a case fills the fields of its own type and leaves the
// rest at 0 or empty.
struct ParameterState {
    LayoutParameter::Type type;
    engine::ui::Margin margin;
    int linearGravity;
    std::string relativeName, relativeToName;
    int align;
};

// Compares the widget's layout parameter with the expected state. A null want means that the
// widget must have no parameter at all, which is how a layout type that attaches nothing is
// checked.
void expectParameter(Widget* widget, const ParameterState* want)
{
    LayoutParameter* parameter = widget->getLayoutParameter();
    if (!want) {
        EXPECT_EQ(parameter, nullptr);
        return;
    }
    // The assertion guards the dereferences below. A fatal failure in a helper leaves just the
    // helper, so the calling test still runs its remaining checks.
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->getLayoutType(), want->type);
    EXPECT_TRUE(parameter->getMargin().equals(want->margin));
    // The casts pick the fields to compare from the object's real class, while the type check
    // above compares what the parameter reports about itself. For a parameter of neither class,
    // only type and margin are compared.
    if (auto* linear = dynamic_cast<LinearLayoutParameter*>(parameter)) {
        EXPECT_EQ(static_cast<int>(linear->getGravity()), want->linearGravity);
    }
    if (auto* relative = dynamic_cast<RelativeLayoutParameter*>(parameter)) {
        EXPECT_EQ(relative->getRelativeName(), want->relativeName);
        EXPECT_EQ(relative->getRelativeToWidgetName(), want->relativeToName);
        EXPECT_EQ(static_cast<int>(relative->getAlign()), want->align);
    }
}

// Each case runs the common read and then the colour read on a preset widget and checks the
// outcome of the pair. Two kinds of missing key have to be told apart: those that write a default
// over the preset value, such as position and tag, and those that leave the preset value, such as
// anchor and opacity.
TEST(WidgetReader, LegacyJsonGivesTheCommonPropertiesWithTheirDefaults)
{
    // Margins are listed as left, top, right, bottom. marginLeft 1, marginTop 2, marginRight 3 and
    // marginDown 4 give {1, 2, 3, 4}, and a lone marginRight of 6 gives {0, 0, 6, 0}.
    const ParameterState linear{LayoutParameter::Type::LINEAR, {1, 2, 3, 4}, 2, "", "", 0};
    const ParameterState relative{LayoutParameter::Type::RELATIVE, {0, 0, 6, 0}, 0, "", "", 3};
    struct Case {
        const char* json;
        std::string name;
        engine::Vec2 anchor;
        int opacity;
        engine::Color3B color;
        bool visible;
        // Points at one of the two states above, which live as long as the cases do; null stands
        // for no layout parameter.
        const ParameterState* parameter;
    };
    // The preset colour (1, 2, 3) becomes white when no component is given, while the preset
    // opacity of 99 survives. An opacity of 300 is 256 + 44, so 44 remains. A name that is null or
    // a number counts as missing and gives "default", and layout type 3 attaches no parameter even
    // though it has a margin.
    const std::vector<Case> cases = {
        {"{}", "default", {0.1f, 0.2f}, 99, {255, 255, 255}, true, nullptr},
        // Opacity keeps its low 8 bits; a missing colour component is 255; the x of the anchor stays.
        {R"({"name":"w","anchorPointY":1.0,"opacity":300,"colorR":10,"visible":false})",
         "w",
         {0.1f, 1.0f},
         44,
         {10, 255, 255},
         false,
         nullptr},
        {R"({"name":null,"anchorPointX":0.75,"visible":true})",
         "default",
         {0.75f, 0.2f},
         99,
         {255, 255, 255},
         true,
         nullptr},
        {R"({"name":7,"layoutParameter":{"type":3,"marginLeft":5}})",
         "default",
         {0.1f, 0.2f},
         99,
         {255, 255, 255},
         true,
         nullptr},
        {R"({"layoutParameter":{"type":1,"gravity":2,"marginLeft":1,"marginTop":2,"marginRight":3,"marginDown":4}})",
         "default",
         {0.1f, 0.2f},
         99,
         {255, 255, 255},
         true,
         &linear},
        // Missing relative names are empty.
        {R"({"layoutParameter":{"type":2,"align":3,"marginRight":6}})",
         "default",
         {0.1f, 0.2f},
         99,
         {255, 255, 255},
         true,
         &relative},
    };
    for (const Case& c : cases) {
        // Puts the JSON of the case into each failure message, including those raised inside
        // expectParameter, whose own line would not tell which case failed.
        SCOPED_TRACE(c.json);
        rapidjson::Document document;
        document.Parse(c.json);
        Widget* widget = presetWidget();
        // Values none of the cases gives, each away from its default.
        widget->setScaleX(2);
        widget->setScaleY(3);
        widget->setTag(7);
        widget->setActionTag(8);
        widget->setRotation(15);
        widget->setLocalZOrder(4);
        widget->setTouchEnabled(true);
        widget->setContentSize(engine::Size(9, 9));
        widget->setFlippedX(true);
        widget->setFlippedY(true);
        widgetReader()->readJsonProperties(widget, document);
        widgetReader()->readJsonColorProperties(widget, document);
        // Missing x and y are written as 0, so the preset (5, 6) is lost. The anchor differs:
        // there each missing coordinate keeps its value.
        EXPECT_EQ(widget->getPosition(), engine::Vec2::ZERO);
        EXPECT_EQ(dims(widget->getContentSize()), engine::Vec2::ZERO);
        EXPECT_EQ(widget->getTag(), 0);
        EXPECT_EQ(widget->getActionTag(), 0);
        EXPECT_FLOAT_EQ(widget->getRotation(), 0);
        EXPECT_EQ(widget->getLocalZOrder(), 0);
        // Touch and both flips were switched on before the read, so false here shows that a
        // missing key turns them off and does not merely leave them.
        EXPECT_FALSE(widget->isTouchEnabled());
        EXPECT_FALSE(widget->isFlippedX());
        EXPECT_FALSE(widget->isFlippedY());
        EXPECT_EQ(widget->getName(), c.name);
        EXPECT_EQ(widget->getAnchorPoint(), c.anchor);
        EXPECT_EQ(widget->getOpacity(), c.opacity);
        EXPECT_EQ(widget->getColor(), c.color);
        EXPECT_EQ(widget->isVisible(), c.visible);
        // An unset scale is 1 on both axes.
        EXPECT_FLOAT_EQ(widget->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(widget->getScaleY(), 1.0f);
        expectParameter(widget, c.parameter);
    }

    // The opposite direction: given values must arrive. Some pairs are given on one axis only, to
    // show that the axes are read apart: scaleX 2 leaves scaleY at its default of 1, and flipX
    // does not flip y.
    rapidjson::Document document;
    document.Parse(R"({"x":3,"y":4,"width":20,"height":10,"scaleX":2,"tag":8,"actiontag":9,"touchAble":true,
                      "rotation":30,"ZOrder":5,"flipX":true,"sizePercentX":0.5,"positionPercentY":0.25})");
    Widget* widget = presetWidget();
    widgetReader()->readJsonProperties(widget, document);
    widgetReader()->readJsonColorProperties(widget, document);
    EXPECT_EQ(widget->getPosition(), engine::Vec2(3, 4));
    EXPECT_EQ(dims(widget->getContentSize()), engine::Vec2(20, 10));
    EXPECT_FLOAT_EQ(widget->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 1.0f);
    EXPECT_EQ(widget->getTag(), 8);
    EXPECT_EQ(widget->getActionTag(), 9);
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_FLOAT_EQ(widget->getRotation(), 30.0f);
    EXPECT_EQ(widget->getLocalZOrder(), 5);
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_FALSE(widget->isFlippedY());
    EXPECT_FLOAT_EQ(widget->getSizePercent().x, 0.5f);
    EXPECT_FLOAT_EQ(widget->getPositionPercent().y, 0.25f);
}

// Walks members of one binary test tree. GoogleTest builds a new fixture object for each test, so
// the tree is read again and the reader starts unused every time, but the walks inside one test
// share both.
class WidgetReaderBinary : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the loader
    // and its members without checking the read again.
    void SetUp() override { ASSERT_TRUE(_binary.read()); }

    // A walk of a member by a fresh reader object, so that no scratch value of another walk stays.
    Widget* walk(const std::string& name)
    {
        // Starting from the preset values makes it visible which of them a walk replaces and which
        // it leaves alone.
        Widget* widget = presetWidget();
        _walker.readBinaryProperties(widget, _binary.loader(), _binary.member(name));
        return widget;
    }

    // A derived type lets the fixture own a reader, so the scratch values of its walks stay apart
    // from the shared getInstance() object.
    struct Walker : WidgetReader {};
    Walker _walker;
    // Holds the loader and the tree that the walks read from, so it has to live as long as they
    // run.
    studiotest::BinaryProperties _binary;
};

// The order of the walks matters: "empty" comes after members that do set a position and a name,
// so its checks also show that nothing of an earlier walk reaches a later widget.
TEST_F(WidgetReaderBinary, TheWalkAppliesTextValuesAndOnlyOneIsTrue)
{
    Widget* common = walk("common");
    EXPECT_EQ(common->getName(), "hero");
    EXPECT_EQ(common->getTag(), 7);
    EXPECT_EQ(common->getActionTag(), 21);
    EXPECT_EQ(common->getPosition(), engine::Vec2(12.5f, -4));
    EXPECT_EQ(dims(common->getContentSize()), engine::Vec2(40, 30));
    EXPECT_FLOAT_EQ(common->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(common->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(common->getRotation(), 45.0f);
    EXPECT_EQ(common->getLocalZOrder(), 3);
    EXPECT_TRUE(common->isTouchEnabled());
    EXPECT_TRUE(common->isVisible());
    // The percentages arrive along with the absolute size and position checked above; neither
    // replaces the other on the widget.
    EXPECT_FLOAT_EQ(common->getSizePercent().x, 0.25f);
    EXPECT_FLOAT_EQ(common->getPositionPercent().y, 0.2f);
    // The base walk sets the colour white and keeps the widget's opacity and anchor.
    EXPECT_EQ(common->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(common->getOpacity(), 99);
    EXPECT_EQ(common->getAnchorPoint(), engine::Vec2(0.1f, 0.2f));
    const ParameterState linear{LayoutParameter::Type::LINEAR, {1, 2, 3, 4}, 2, "", "", 0};
    expectParameter(common, &linear);

    // "True" and "true" are not 1; an empty name is "default".
    Widget* spelled = walk("spelled");
    EXPECT_EQ(spelled->getName(), "default");
    EXPECT_FALSE(spelled->isVisible());
    EXPECT_FALSE(spelled->isTouchEnabled());

    // The margin has 6 in its first place, the left one. Both relative names and the align value
    // come from the member, unlike the legacy JSON case where the names are missing and therefore
    // empty.
    const ParameterState relative{LayoutParameter::Type::RELATIVE, {6, 0, 0, 0}, 0, "me", "panel", 5};
    expectParameter(walk("relative"), &relative);
    // This member must leave the widget without a layout parameter, hence the null expectation.
    expectParameter(walk("unattached"), nullptr);

    // No children: the widget's own position, opacity and anchor, and white.
    Widget* empty = walk("empty");
    EXPECT_EQ(empty->getPosition(), engine::Vec2(5, 6));
    EXPECT_EQ(empty->getOpacity(), 99);
    EXPECT_EQ(empty->getAnchorPoint(), engine::Vec2(0.1f, 0.2f));
    EXPECT_EQ(empty->getColor(), engine::Color3B(255, 255, 255));
    // The "default" fallback belongs to a name that is present but empty, as in "spelled". With no
    // children the walk meets no name, so the widget's own empty name stays.
    EXPECT_EQ(empty->getName(), "");

    // A widget ignores content adaptation until told otherwise, and then keeps its size.
    Widget* ignored = walk("ignored");
    // The size (40, 30) is the one "common" ends up with; here it must not be taken over, because
    // the widget still ignores content adaptation.
    EXPECT_TRUE(ignored->isIgnoreContentAdaptWithSize());
    EXPECT_NE(dims(ignored->getContentSize()), engine::Vec2(40, 30));

    // Numbers are read from the start of the text up to the first character that does not fit:
    // "12abc" gives 12 and "2.5x" gives 2.5. Booleans do not go through a number, so "2" is false
    // although it is not zero.
    EXPECT_EQ(_walker.valueToInt("12abc"), 12);
    EXPECT_TRUE(_walker.valueToBool("1"));
    EXPECT_FALSE(_walker.valueToBool("2"));
    EXPECT_FLOAT_EQ(_walker.valueToFloat("2.5x"), 2.5f);
}

// Shows what a derived reader adds to the base walk: the base leaves opacity alone and sets white,
// while here opacity 77 and a green of 5 arrive from the member. This walk uses the shared reader,
// not the fixture's own.
TEST_F(WidgetReaderBinary, AnImageViewWalkTakesItsOwnKeysAndTheColourKeys)
{
    engine::ui::ImageView* imageView = engine::ui::ImageView::create();
    studio::ImageViewReader::getInstance()->readBinaryProperties(imageView, _binary.loader(),
                                                                 _binary.member("imageView"));
    EXPECT_TRUE(imageView->isScale9Enabled());
    // The scratch size of the walk comes last.
    EXPECT_EQ(dims(imageView->getContentSize()), engine::Vec2(70, 20));
    EXPECT_EQ(imageView->getOpacity(), 77);
    EXPECT_EQ(imageView->getColor(), engine::Color3B(255, 5, 255));
    EXPECT_TRUE(imageView->isFlippedY());
    // A path of two characters names no image.
    EXPECT_EQ(imageView->getRenderFile().file, "");
}

// The percentage is checked after the whole walk, together with the direction and the nine-slice
// switch, so it must still hold once those keys have been applied.
TEST_F(WidgetReaderBinary, ALoadingBarWalkKeepsItsPercentageForTheEnd)
{
    engine::ui::LoadingBar* bar = engine::ui::LoadingBar::create();
    studio::LoadingBarReader::getInstance()->readBinaryProperties(bar, _binary.loader(),
                                                                  _binary.member("loadingBar"));
    EXPECT_FLOAT_EQ(bar->getPercent(), 30.0f);
    EXPECT_EQ(bar->getDirection(), 1);
    EXPECT_TRUE(bar->isScale9Enabled());
}

TEST_F(WidgetReaderBinary, ResourcePathsFollowTheTextureType)
{
    // The folder is static state shared by all readers in the process. It is set here and cleared
    // at the end, because a folder left behind would be put in front of the paths that later tests
    // resolve.
    WidgetReader::setFileFolder("ui/");
    struct Case {
        const char* member;
        int type;
        std::string want;
    };
    // Type 0 puts the folder in front, so "ui/" and "images/a.png" give "ui/images/a.png"; type 1
    // takes the path as it stands; type 2 gives an empty path. A path that is too short is empty
    // for both known types, without the folder in front.
    for (const Case& c : std::vector<Case>{{"longPath", 0, "ui/images/a.png"},
                                           {"longPath", 1, "images/a.png"},
                                           {"longPath", 2, ""},
                                           {"shortPath", 1, ""},
                                           {"shortPath", 0, ""}})
        EXPECT_EQ(
            widgetReader()->resolveBinaryResourcePath(_binary.loader(), _binary.member(c.member), c.type),
            c.want)
            << c.member << " " << c.type;

    rapidjson::Document document;
    document.Parse(R"({"path":"images/a.png","number":3})");
    // The JSON variant follows the same types. A value that is not a string and a missing key both
    // give an empty path, and for type 0 a missing key does not give the bare folder either.
    for (const Case& c : std::vector<Case>{{"path", 0, "ui/images/a.png"},
                                           {"path", 1, "images/a.png"},
                                           {"path", -1, ""},
                                           {"number", 1, ""},
                                           {"missing", 0, ""}})
        EXPECT_EQ(widgetReader()->resolveResourcePath(document, c.member, c.type), c.want)
            << c.member << " " << c.type;
    // The loops above use EXPECT, which does not leave the test on a failure, so this reset is
    // reached even when a comparison fails.
    WidgetReader::setFileFolder("");
}

// Covers the size and nine-slice choice for legacy JSON and then for the editor's XML, where the
// switch is a text that has to match exactly.
TEST(ImageViewReader, LegacyJsonNineSlicesOnlyWhenAsked)
{
    struct Case {
        const char* json;
        bool scale9;
        engine::Vec2 size;
    };
    // Nine-slicing without a size falls back to 80 by 80, and scale9Width and scale9Height replace
    // that with 120 by 40. Cap insets alone do not switch it on, so width and height give the size
    // there. ignoreSize is false in each case so that the size from the JSON is the one compared.
    for (const Case& c : std::vector<Case>{
             {R"({"scale9Enable":true,"ignoreSize":false})", true, {80, 80}},
             {R"({"scale9Enable":true,"scale9Width":120,"scale9Height":40,"ignoreSize":false})",
              true,
              {120, 40}},
             {R"({"capInsetsX":5,"width":30,"height":20,"ignoreSize":false})", false, {30, 20}},
             {R"({"fileNameData":{"path":"","resourceType":0},"ignoreSize":false,"width":7,"height":8})",
              false,
              {7, 8}}}) {
        rapidjson::Document document;
        document.Parse(c.json);
        engine::ui::ImageView* imageView = engine::ui::ImageView::create();
        studio::ImageViewReader::getInstance()->readJsonProperties(imageView, document);
        EXPECT_EQ(imageView->isScale9Enabled(), c.scale9) << c.json;
        EXPECT_EQ(dims(imageView->getContentSize()), c.size) << c.json;
        // No case names an image, the last one because its path is empty, so the sizes above come
        // from the JSON and not from a texture.
        EXPECT_EQ(imageView->getRenderFile().file, "") << c.json;
    }

    // The editor's "Size" is the nine-slice size only with "Scale9Enable" exactly "True".
    for (const auto& [xml, scale9] : std::vector<std::pair<std::string, bool>>{
             {"<ObjectData Scale9Enable='True'><Size X='64' Y='32'/></ObjectData>", true},
             {"<ObjectData Scale9Enable='true'><Size X='64' Y='32'/></ObjectData>", false}}) {
        BuiltOptions options(studio::ImageViewReader::getInstance(), xml);
        // The buffer is verified before the table is read, since table accessors follow offsets
        // inside the buffer without checking them.
        ASSERT_TRUE(options.verified());
        const auto* table = options.as<csb::ImageViewOptions>();
        EXPECT_EQ(table->scale9Enabled(), scale9);
        // With 'true' in lower case the switch stays off and the nine-slice size keeps 0, even
        // though the XML has a Size of 64 by 32.
        EXPECT_FLOAT_EQ(table->scale9Size()->width(), scale9 ? 64.0f : 0.0f);
        // The file data is written even though the XML names no file; it then holds an empty path.
        // The assertion comes first because the next line dereferences it.
        ASSERT_NE(table->fileNameData(), nullptr);
        EXPECT_EQ(table->fileNameData()->path()->str(), "");
    }
}

// The two inputs have different defaults: without a value the editor's XML gives 80 percent and
// legacy JSON gives 100.
TEST(LoadingBarReader, PercentAndDirectionFromEveryInput)
{
    struct Case {
        const char* xml;
        int percent, direction;
    };
    // A missing ProgressType leaves direction 0, but one that is present and is not Left_To_Right
    // gives 1. That includes the empty text, so an empty attribute and a missing one are not the
    // same.
    for (const Case& c :
         std::vector<Case>{{"<ObjectData/>", 80, 0},
                           {"<ObjectData ProgressType='Left_To_Right' ProgressInfo='30'/>", 30, 0},
                           {"<ObjectData ProgressType='Right_To_Left'/>", 80, 1},
                           {"<ObjectData ProgressType=''/>", 80, 1}}) {
        BuiltOptions options(studio::LoadingBarReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified()) << c.xml;
        engine::ui::LoadingBar* bar = engine::ui::LoadingBar::create();
        // Applying the table to a real bar checks writer and reader together, from the XML
        // attribute to the widget's value.
        studio::LoadingBarReader::getInstance()->applyOptions(bar, options.table());
        EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(c.percent)) << c.xml;
        EXPECT_EQ(bar->getDirection(), c.direction) << c.xml;
    }
    // capInsetsX does not turn nine-slicing on while scale9Enable is false, and the percentage is
    // 40 whether the switch is on or off.
    for (const auto& [json, percent, scale9] : std::vector<std::tuple<std::string, float, bool>>{
             {"{}", 100.0f, false},
             {R"({"percent":40,"scale9Enable":false,"capInsetsX":3})", 40.0f, false},
             {R"({"percent":40,"scale9Enable":true})", 40.0f, true}}) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        engine::ui::LoadingBar* bar = engine::ui::LoadingBar::create();
        studio::LoadingBarReader::getInstance()->readJsonProperties(bar, document);
        EXPECT_FLOAT_EQ(bar->getPercent(), percent) << json;
        EXPECT_EQ(bar->isScale9Enabled(), scale9) << json;
    }
}

// Takes options from XML through the table to a widget, then applies a hand-built table whose
// fields are mostly absent, and finally tries a plain node and the creation of a new widget.
TEST(WidgetReader, SceneOptionsLandOnTheWidget)
{
    BuiltOptions options(
        widgetReader(), "<ObjectData Name='tap' CallBackType='Click' CallBackName='onTap' TouchEnable='True'"
                        " FlipX='True' Tag='3' ActionTag='12' UserData='u' VisibleForFrame='False'>"
                        "<Size X='50' Y='20'/><Position X='7' Y='8'/><AnchorPoint ScaleX='0.5' ScaleY='0.5'/>"
                        "<Scale ScaleX='1' ScaleY='1'/><CColor A='255' R='10' G='20' B='30'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    const auto* table = options.as<csb::WidgetOptions>();
    EXPECT_FALSE(table->ignoreSize());

    Widget* widget = Widget::create();
    // A starting scale of 3 makes the write visible: the XML asks for 1, so a reader that skipped
    // a scale of 1 would leave 3 here.
    widget->setScale(3.0f);
    // The widget is handed over as a plain Node pointer, so the reader has to find out for itself
    // that it is a widget.
    engine::Node* asNode = widget;
    widgetReader()->applyOptions(asNode, options.table());
    EXPECT_EQ(widget->getName(), "tap");
    EXPECT_EQ(widget->getCallbackType(), "Click");
    EXPECT_EQ(widget->getCallbackName(), "onTap");
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_FALSE(widget->isFlippedY());
    EXPECT_EQ(widget->getTag(), 3);
    EXPECT_EQ(widget->getActionTag(), 12);
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(dims(widget->getContentSize()), engine::Vec2(50, 20));
    EXPECT_EQ(widget->getPosition(), engine::Vec2(7, 8));
    // Unlike the node reader, the widget reader always sets the scale and the anchor.
    EXPECT_FLOAT_EQ(widget->getScaleX(), 1.0f);
    EXPECT_EQ(widget->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(widget->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(widget->isLayoutComponentEnabled());
    auto* extension = dynamic_cast<studio::ComExtensionData*>(
        widget->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    // The cast gives null when the component is missing or of another class, so this has to hold
    // before the two reads below. The action tag is kept twice, on the widget and in this
    // component, and both must be 12.
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->getActionTag(), 12);
    EXPECT_EQ(extension->getCustomProperty(), "u");

    // ignoreSize is unified into the size and then turned off again.
    flatbuffers::FlatBufferBuilder builder;
    const csb::FlatSize size(30, 40);
    // The arguments are positional: an offset of 0 or a null struct pointer leaves that field out
    // of the table. Visibility, alpha 128, the size and the trailing flags are what this table
    // sets.
    builder.Finish(csb::CreateWidgetOptions(builder, 0, 0, nullptr, 0, true, 128, 0, nullptr, nullptr,
                                            nullptr, nullptr, &size, false, true, true));
    Widget* ignoring = Widget::create();
    // The root pointer points into the builder's memory, so the builder has to stay alive until
    // the options are applied.
    widgetReader()->applyOptions(ignoring,
                                 flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    // The size is checked along with the flag because a widget that still ignored content
    // adaptation would not keep 30 by 40.
    EXPECT_FALSE(ignoring->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(dims(ignoring->getContentSize()), engine::Vec2(30, 40));
    EXPECT_EQ(ignoring->getOpacity(), 128);
    EXPECT_TRUE(ignoring->isFlippedY());
    // Absent always-stored fields: the writer's start values.
    EXPECT_EQ(ignoring->getName(), "");
    // An absent anchor reads as (0, 0), but an absent scale must read as 1, since 0 would make the
    // widget vanish.
    EXPECT_EQ(ignoring->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(ignoring->getScaleX(), 1.0f);
    EXPECT_EQ(ignoring->getCallbackType(), "");

    // A plain node is not the widget reader's to change.
    engine::Node* node = engine::Node::create();
    // These options carry the name "tap", so a name that is still empty shows that the reader left
    // the node untouched.
    widgetReader()->applyOptions(node, options.table());
    EXPECT_EQ(node->getName(), "");

    engine::Node* made = widgetReader()->createNodeFromOptions(options.table());
    ASSERT_NE(dynamic_cast<Widget*>(made), nullptr);
    EXPECT_EQ(made->getName(), "tap");
    // A count of 1 means that creation leaves no extra retain behind, which would otherwise keep
    // the widget alive after its owner lets go.
    EXPECT_EQ(made->getReferenceCount(), 1u);
}

} // namespace
