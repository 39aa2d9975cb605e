// The layout reader: container options from the editor's XML (attributes before children, only
// "True" is true, the nine-slice size only with nine-slice on), the LayoutOptions table on a layout
// (a missing image is silent, ignore-size keeps the size, absent structs leave settings alone),
// legacy JSON (colour defaults by class) and the old binary tree (kept values applied at the end).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "foundation/base/ObjectFactory.h"
#include "studio/StudioTestSupport.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/LayoutReader.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/ScrollView.h"

namespace {

using engine::Color3B;
using engine::ui::Layout;
using studio::LayoutReader;
using studiotest::BuiltOptions;
using studiotest::dims;
namespace csb = studio::csb;

LayoutReader* layoutReader()
{
    return LayoutReader::getInstance();
}

// Each XML element goes through the reader's build step by way of BuiltOptions, and the stored
// table is read back with no layout in between, so a failure in the loop points at the writing
// half of the reader. The rest of the test covers what that step shares with other readers: the
// converter's sheet list, the mapping from type names to numbers, and the registration in the
// object factory.
TEST(LayoutReader, EditorElementsBecomeOptionTables)
{
    struct Case {
        const char* xml;
        bool clip, scale9;
        int colorType, opacity;
        engine::Vec2 scale9Size, vector;
        Color3B background;
    };
    // In the last case BackColorAlpha 300 is stored as 300 - 256 = 44, and its ColorVector names
    // ScaleX alone, which gives (0.5, 0): once the child is there, the missing ScaleY reads as 0
    // and not as the start value -0.5. In the third case 'true' and '1' both count as false, so
    // the Size child that gave (64, 32) in the case before leaves the nine-slice size at (0, 0).
    const std::vector<Case> cases = {
        // Nothing given: the writer's start values.
        {"<ObjectData/>", false, false, 0, 255, {0, 0}, {0, -0.5f}, {0, 0, 0}},
        // Attributes count before children, so a leading "Size" is the nine-slice size.
        {"<ObjectData Scale9Enable='True' ClipAble='True'><Size X='64' Y='32'/></ObjectData>",
         true,
         true,
         0,
         255,
         {64, 32},
         {0, -0.5f},
         {0, 0, 0}},
        {"<ObjectData Scale9Enable='true' ClipAble='1'><Size X='64' Y='32'/></ObjectData>",
         false,
         false,
         0,
         255,
         {0, 0},
         {0, -0.5f},
         {0, 0, 0}},
        // The opacity keeps its low 8 bits.
        {"<ObjectData ComboBoxIndex='2' BackColorAlpha='300'><SingleColor R='1' G='2' B='3'/>"
         "<ColorVector ScaleX='0.5'/></ObjectData>",
         false,
         false,
         2,
         44,
         {0, 0},
         {0.5f, 0},
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        BuiltOptions options(layoutReader(), c.xml);
        // Reads through the typed view below follow offsets stored in the buffer, so a table that
        // fails verification has to end the test before the first field is touched.
        ASSERT_TRUE(options.verified()) << c.xml;
        const auto* table = options.as<csb::LayoutOptions>();
        EXPECT_EQ(table->clipEnabled(), c.clip) << c.xml;
        EXPECT_EQ(table->backGroundScale9Enabled(), c.scale9) << c.xml;
        EXPECT_EQ(table->colorType(), c.colorType) << c.xml;
        EXPECT_EQ(table->bgColorOpacity(), c.opacity) << c.xml;
        // The accessor of an absent flatbuffers struct gives null, so this read and the two below
        // also rely on the writer storing size, vector and colour for an empty ObjectData element.
        EXPECT_EQ(engine::Vec2(table->scale9Size()->width(), table->scale9Size()->height()), c.scale9Size)
            << c.xml;
        EXPECT_EQ(engine::Vec2(table->colorVector()->vectorX(), table->colorVector()->vectorY()), c.vector)
            << c.xml;
        EXPECT_EQ(Color3B(table->bgColor()->r(), table->bgColor()->g(), table->bgColor()->b()), c.background)
            << c.xml;
        // No case gives SingleColor an A attribute; the stored alpha is 255 with and without the
        // child.
        EXPECT_EQ(table->bgColor()->a(), 255) << c.xml;
        ASSERT_NE(table->widgetOptions(), nullptr) << c.xml;
        ASSERT_NE(table->backGroundImageData(), nullptr) << c.xml;
    }

    // A sheet frame's sheet is listed for the scene.
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    // The converter is a shared instance and other builds may already have listed sheets, so the
    // count is compared with this start value and not with zero.
    const size_t sheets = converter->textures.size();
    BuiltOptions framed(layoutReader(),
                        "<ObjectData><FileData Type='PlistSubImage' Path='f.png' Plist='s.plist'/>"
                        "</ObjectData>");
    ASSERT_TRUE(framed.verified());
    EXPECT_EQ(framed.as<csb::LayoutOptions>()->backGroundImageData()->resourceType(), 1);
    EXPECT_EQ(converter->textures.size(), sheets + 1);
    // Drops the entry this build added, which leaves the shared list as long as the test found it.
    converter->textures.resize(sheets);

    struct Kind {
        const char* name;
        int type;
    };
    // The flag is shared state that changes how names map to types, so it is saved here and put
    // back after both settings have been tried.
    const bool simulator = converter->isSimulator;
    converter->isSimulator = false;
    // Outside the simulator just "Normal" and "Default" mean a plain file (0). Every other name
    // tried, even an empty or unknown one, falls through to a sheet frame (1).
    for (const Kind& k :
         std::vector<Kind>{{"Normal", 0}, {"Default", 0}, {"MarkedSubImage", 1}, {"", 1}, {"x", 1}})
        EXPECT_EQ(LayoutReader::resourceTypeFromName(k.name), k.type) << k.name;
    converter->isSimulator = true;
    // The one name in this test whose meaning depends on the flag: 1 outside the simulator, 0
    // inside it.
    EXPECT_EQ(LayoutReader::resourceTypeFromName("MarkedSubImage"), 0);
    converter->isSimulator = simulator;

    // A dynamic_cast of null is null, so this fails both when the name is not registered and when
    // it gives an object of another class.
    EXPECT_NE(dynamic_cast<LayoutReader*>(engine::ObjectFactory::getInstance()->createObject("LayoutReader")),
              nullptr);
}

// Takes the tables the other way, onto live layouts, by both entrances: createNodeFromOptions
// makes its own layout, while applyOptions works on one the caller made, whose earlier settings
// can therefore survive.
TEST(LayoutReader, OptionTablesLandOnTheLayout)
{
    BuiltOptions options(
        layoutReader(),
        "<ObjectData Name='panel' ClipAble='True' ComboBoxIndex='2' BackColorAlpha='70' Alpha='128'>"
        "<Size X='50' Y='20'/><CColor A='255' R='9' G='8' B='7'/>"
        "<SingleColor R='1' G='2' B='3'/><FirstColor R='4' G='5' B='6'/>"
        "<EndColor R='7' G='8' B='9'/><ColorVector ScaleX='1' ScaleY='0'/>"
        "<FileData Type='Normal' Path='missing/none.png'/></ObjectData>");
    ASSERT_TRUE(options.verified());
    // The return type is a plain Node, so the cast below is what shows that the reader made a
    // Layout.
    engine::Node* made = layoutReader()->createNodeFromOptions(options.table());
    auto* layout = dynamic_cast<Layout*>(made);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getName(), "panel");
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_FALSE(layout->isBackGroundImageScale9Enabled());
    EXPECT_EQ(layout->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(1, 2, 3));
    EXPECT_EQ(layout->getBackGroundStartColor(), Color3B(4, 5, 6));
    EXPECT_EQ(layout->getBackGroundEndColor(), Color3B(7, 8, 9));
    // Background opacity (BackColorAlpha, 70) and the layout's own opacity (Alpha, 128) are
    // separate settings; the different numbers show a mix-up of the two.
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 70);
    EXPECT_EQ(layout->getBackGroundColorVector(), engine::Vec2(1, 0));
    // The layout's own colour comes from CColor, whereas SingleColor went to the background above.
    EXPECT_EQ(layout->getColor(), Color3B(9, 8, 7));
    EXPECT_EQ(layout->getOpacity(), 128);
    EXPECT_EQ(dims(layout->getContentSize()), engine::Vec2(50, 20));
    // A missing image is not set.
    EXPECT_EQ(dims(layout->getBackGroundImageTextureSize()), engine::Vec2(0, 0));
    EXPECT_EQ(made->getReferenceCount(), 1u);

    // Nine-slice: the nine-slice size and the insets win over the widget's size.
    BuiltOptions sliced(layoutReader(),
                        "<ObjectData Scale9Enable='True' Scale9OriginX='1' Scale9OriginY='2'"
                        " Scale9Width='3' Scale9Height='4'><Size X='64' Y='32'/></ObjectData>");
    ASSERT_TRUE(sliced.verified());
    Layout* slicedLayout = Layout::create();
    layoutReader()->applyOptions(slicedLayout, sliced.table());
    EXPECT_TRUE(slicedLayout->isBackGroundImageScale9Enabled());
    // The four Scale9 attributes fill the insets as x, y, width, height, so 1, 2, 3, 4 gives
    // Rect(1, 2, 3, 4).
    EXPECT_TRUE(slicedLayout->getBackGroundImageCapInsets().equals(engine::Rect(1, 2, 3, 4)));
    EXPECT_EQ(dims(slicedLayout->getContentSize()), engine::Vec2(64, 32));

    // A table without its structs (hand-made: every writer stores them) keeps what the layout had.
    flatbuffers::FlatBufferBuilder builder;
    // The size is passed to the builder by pointer, so it has to be alive during the Create call.
    // The null struct pointers beside it store nothing, which is how the table comes to lack its
    // position, scale, anchor and colour.
    const csb::FlatSize size(30, 40);
    const auto widgetOptions = csb::CreateWidgetOptions(builder, 0, 0, nullptr, 0, true, 255, 0, nullptr,
                                                        nullptr, nullptr, nullptr, &size, false, false, true);
    // Flatbuffers does not allow one table to be started inside another, so the widget options are
    // finished first and enter the layout table as an offset. The final true is the clip setting
    // checked further down.
    builder.Finish(csb::CreateLayoutOptions(builder, widgetOptions, 0, true));
    // The root points into the builder's own memory, so the builder must stay alive and unchanged
    // until applyOptions has run.
    const auto* bare = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    // Absent optional fields do not fail verification; it checks that what is stored lies in
    // bounds. The reader therefore has to cope with null structs itself.
    ASSERT_TRUE(layoutReader()->verifyOptions(verifier, bare));
    Layout* kept = Layout::create();
    // Both values differ from the writer's start values, black and (0, -0.5), so a reader that
    // filled in defaults for the absent structs would show.
    kept->setBackGroundColor(Color3B(5, 5, 5));
    kept->setBackGroundColorVector(engine::Vec2(0.25f, 0.25f));
    layoutReader()->applyOptions(kept, bare);
    EXPECT_TRUE(kept->isClippingEnabled());
    EXPECT_EQ(kept->getBackGroundColor(), Color3B(5, 5, 5));
    EXPECT_EQ(kept->getBackGroundColorVector(), engine::Vec2(0.25f, 0.25f));

    // A plain node is left alone.
    engine::Node* node = engine::Node::create();
    // These options carry the name 'panel'. An empty name afterwards shows that not even the
    // common node options reach a node that is not a Layout.
    layoutReader()->applyOptions(node, options.table());
    EXPECT_EQ(node->getName(), "");
}

// Two documents are read: one with hardly any keys, applied to three classes to show the defaults,
// and one with most keys given, applied to a plain layout.
TEST(LayoutReader, LegacyJsonColourDefaultsFollowTheClass)
{
    struct Case {
        Layout* layout;
        Color3B background, start, end;
    };
    const std::vector<Case> cases = {
        {Layout::create(), {150, 200, 255}, {255, 255, 255}, {150, 200, 255}},
        {engine::ui::ScrollView::create(), {255, 150, 100}, {255, 255, 255}, {255, 150, 100}},
        {engine::ui::ListView::create(), {150, 150, 255}, {255, 255, 255}, {150, 150, 255}},
    };
    rapidjson::Document bare;
    bare.Parse(R"({"width":30,"height":20,"backGroundScale9Enable":true})");
    for (const Case& c : cases) {
        // The method takes all three objects through one Layout pointer type, so the colour
        // defaults have to come from the object's real class, not from the call.
        layoutReader()->readJsonProperties(c.layout, bare);
        EXPECT_EQ(c.layout->getBackGroundColor(), c.background);
        // The start colour is white for all three classes; the end colour repeats the class's
        // background colour.
        EXPECT_EQ(c.layout->getBackGroundStartColor(), c.start);
        EXPECT_EQ(c.layout->getBackGroundEndColor(), c.end);
        // The legacy defaults are not the editor's: opacity is 100 here, while an empty editor
        // element stores 255.
        EXPECT_EQ(c.layout->getBackGroundColorOpacity(), 100);
        EXPECT_EQ(c.layout->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
        EXPECT_EQ(c.layout->getBackGroundColorVector(), engine::Vec2(0, -0.5f));
        // Nine-slice is on but the document has no inset keys, so the insets fall back to a 1 by 1
        // rectangle at the origin.
        EXPECT_TRUE(c.layout->getBackGroundImageCapInsets().equals(engine::Rect(0, 0, 1, 1)));
        EXPECT_EQ(c.layout->getBackGroundImageColor(), Color3B(255, 255, 255));
        EXPECT_EQ(c.layout->getBackGroundImageOpacity(), 255);
    }

    rapidjson::Document given;
    given.Parse(R"({"clipAble":true,"bgColorR":1,"bgColorG":2,"bgColorB":3,"bgStartColorG":9,"colorType":2,
                   "bgColorOpacity":60,"vectorX":1,"vectorY":0,"layoutType":2,"colorR":7,"opacity":40,
                   "width":30,"height":20})");
    Layout* layout = Layout::create();
    layoutReader()->readJsonProperties(layout, given);
    EXPECT_TRUE(layout->isClippingEnabled());
    EXPECT_FALSE(layout->isBackGroundImageScale9Enabled());
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(1, 2, 3));
    // Channels default one by one: only bgStartColorG is given, so red and blue stay 255 and the
    // colour is (255, 9, 255). The image colour below works alike, with colorR alone giving (7,
    // 255, 255).
    EXPECT_EQ(layout->getBackGroundStartColor(), Color3B(255, 9, 255));
    EXPECT_EQ(layout->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 60);
    EXPECT_EQ(layout->getBackGroundColorVector(), engine::Vec2(1, 0));
    EXPECT_EQ(layout->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_EQ(layout->getBackGroundImageColor(), Color3B(7, 255, 255));
    EXPECT_EQ(layout->getBackGroundImageOpacity(), 40);
    EXPECT_EQ(dims(layout->getContentSize()), engine::Vec2(30, 20));
}

TEST(LayoutReader, OldBinaryKeysAreKeptUntilTheEndOfTheWalk)
{
    studiotest::BinaryProperties binary("layout_properties.bin");
    // The loader and the members below are of use only after a successful read, so a failure stops
    // the test here.
    ASSERT_TRUE(binary.read());

    Layout* full = Layout::create();
    layoutReader()->readBinaryProperties(full, binary.loader(), binary.member("full"));
    EXPECT_TRUE(full->isClippingEnabled());
    EXPECT_TRUE(full->isBackGroundImageScale9Enabled());
    EXPECT_EQ(full->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
    EXPECT_EQ(full->getBackGroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(full->getBackGroundStartColor(), Color3B(40, 50, 60));
    EXPECT_EQ(full->getBackGroundEndColor(), Color3B(70, 80, 90));
    EXPECT_EQ(full->getBackGroundColorVector(), engine::Vec2(0.5f, 1.5f));
    EXPECT_EQ(full->getBackGroundColorOpacity(), 44);
    EXPECT_TRUE(full->getBackGroundImageCapInsets().equals(engine::Rect(1, 2, 3, 4)));
    EXPECT_EQ(full->getLayoutType(), Layout::Type::HORIZONTAL);
    EXPECT_EQ(full->getBackGroundImageColor(), Color3B(11, 12, 13));
    // One opacity ends up in two places: the background image and the layout itself both show 90.
    EXPECT_EQ(full->getBackGroundImageOpacity(), 90);
    EXPECT_EQ(full->getOpacity(), 90);
    EXPECT_EQ(dims(full->getContentSize()), engine::Vec2(60, 30));

    // No colour keys: black backgrounds, the layout's own background opacity; only "1" is true.
    Layout* bare = Layout::create();
    // These presets tell apart what the walk overwrites and what it takes over: the colour 5, 5, 5
    // must turn black, the background opacity 33 must stay, and the layout's opacity 120 must turn
    // up as the image opacity.
    bare->setBackGroundColor(Color3B(5, 5, 5));
    bare->setBackGroundColorOpacity(33);
    bare->setOpacity(120);
    layoutReader()->readBinaryProperties(bare, binary.loader(), binary.member("bare"));
    EXPECT_FALSE(bare->isClippingEnabled());
    EXPECT_EQ(bare->getBackGroundColor(), Color3B(0, 0, 0));
    EXPECT_EQ(bare->getBackGroundStartColor(), Color3B(0, 0, 0));
    EXPECT_EQ(bare->getBackGroundColorOpacity(), 33);
    // Without vector keys the old binary form gives (0, 0), not the (0, -0.5) that legacy JSON
    // falls back to.
    EXPECT_EQ(bare->getBackGroundColorVector(), engine::Vec2(0, 0));
    EXPECT_EQ(bare->getLayoutType(), Layout::Type::VERTICAL);
    EXPECT_EQ(bare->getBackGroundImageColor(), Color3B(255, 255, 255));
    EXPECT_EQ(bare->getBackGroundImageOpacity(), 120);
}

} // namespace
