// The node reader: the options every node of a scene has, from the editor's XML element through
// the WidgetOptions table onto a live node, with the format's corners (only "True" is true, a
// scale of 1 and an anchor of exactly (0.5, 0.5) leave the node's own, low 8 bits of alpha and
// colour), the extension component, the layout component, tables that lack the fields every
// writer of this engine stores, and tables that do not lie inside their buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Node.h"
#include "studio/StudioTestSupport.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SingleNodeReader.h"
#include "studio/readers/SpriteReader.h"
#include "widgets/LayoutComponent.h"

namespace {

using studio::NodeReader;
using studiotest::BuiltOptions;
using studiotest::dims;
namespace csb = studio::csb;

// Sizes compare as pairs.
struct NodeState {
    // The cases fill this struct by position, so a new field must go in at the same place in each
    // initializer, including the one for the bare table near the end.
    std::string name;
    engine::Vec2 position;
    engine::Vec2 scale;
    engine::Vec2 anchor;
    engine::Size size;
    engine::Vec2 rotationSkew;
    bool visible;
    int opacity;
    engine::Color3B color;
    int tag;
    int zOrder;
};

// A node whose own scale and anchor show which the options leave alone.
engine::Node* presetNode()
{
    // No case writes scale 3 or anchor (0.2, 0.3), so finding them afterwards means the reader
    // left them alone. The colour 9, 9, 9 works the other way: no case expects it, since the
    // reader replaces it with white even when the element gives no colour.
    engine::Node* node = engine::Node::create();
    node->setScale(3.0f);
    node->setAnchorPoint(engine::Vec2(0.2f, 0.3f));
    node->setColor(engine::Color3B(9, 9, 9));
    return node;
}

void expectState(engine::Node* node, const NodeState& want, const std::string& label)
{
    // Failures in this helper would all name the same few lines; the trace adds the label to each
    // one until the function returns.
    SCOPED_TRACE(label);
    EXPECT_EQ(node->getName(), want.name);
    EXPECT_EQ(node->getPosition(), want.position);
    EXPECT_FLOAT_EQ(node->getScaleX(), want.scale.x);
    EXPECT_FLOAT_EQ(node->getScaleY(), want.scale.y);
    EXPECT_EQ(node->getAnchorPoint(), want.anchor);
    EXPECT_EQ(dims(node->getContentSize()), dims(want.size));
    EXPECT_FLOAT_EQ(node->getRotationSkewX(), want.rotationSkew.x);
    EXPECT_FLOAT_EQ(node->getRotationSkewY(), want.rotationSkew.y);
    EXPECT_EQ(node->isVisible(), want.visible);
    EXPECT_EQ(node->getOpacity(), want.opacity);
    EXPECT_EQ(node->getColor(), want.color);
    EXPECT_EQ(node->getTag(), want.tag);
    EXPECT_EQ(node->getLocalZOrder(), want.zOrder);
    // Both cascade flags are outside NodeState because they do not vary: a node must have them on
    // after every table applied here.
    EXPECT_TRUE(node->isCascadeColorEnabled());
    EXPECT_TRUE(node->isCascadeOpacityEnabled());
}

const engine::Color3B kWhite(255, 255, 255);

// Runs the whole path for each element: build the table, verify it, apply it to a preset node and
// compare the result. The second part looks at the stored table itself, for fields that leave no
// trace in NodeState.
TEST(NodeReader, EditorElementsGiveTheNodesTheEditorMeans)
{
    struct Case {
        const char* xml;
        NodeState want;
    };
    // In the second case Alpha 300 becomes 300 - 256 = 44 and G 258 becomes 258 - 256 = 2. ScaleX
    // 1 keeps the preset 3 while ScaleY 2 is set, so each axis is decided by itself and the scale
    // is (3, 2). The anchor is decided as a pair: (0.5, 0.4) is set although its x is 0.5. Without
    // an AnchorPoint child the anchor becomes (0, 0), so an absent child and one of (0.5, 0.5) do
    // not mean the same. Rotation 90 has no effect on the skews 10 and -20.
    const std::vector<Case> cases = {
        // Nothing given: the writer's start values; scale 1 leaves the node's own scale.
        {"<ObjectData/>", {"", {0, 0}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, true, 255, kWhite, 0, 0}},
        {"<ObjectData Name='hero' Tag='5' ZOrder='2' Alpha='300' VisibleForFrame='False' RotationSkewX='10'"
         " RotationSkewY='-20' Rotation='90' ActionTag='4'>"
         "<Position X='1.5' Y='2'/><Scale ScaleX='1' ScaleY='2'/><AnchorPoint ScaleX='0.5' ScaleY='0.4'/>"
         "<CColor A='10' R='1' G='258' B='3'/><Size X='30' Y='40'/></ObjectData>",
         {"hero", {1.5f, 2}, {3, 2}, {0.5f, 0.4f}, {30, 40}, {10, -20}, false, 44, {1, 2, 3}, 5, 2}},
        // "Visible" is no option; numbers parse as far as they go; exactly (0.5, 0.5) keeps the anchor.
        {"<ObjectData Visible='False' Alpha='12abc' Tag=' -7x'><AnchorPoint ScaleX='0.5' ScaleY='0.5'/>"
         "<Scale ScaleX='2'/></ObjectData>",
         {"", {0, 0}, {2, 3}, {0.2f, 0.3f}, {0, 0}, {0, 0}, true, 12, kWhite, -7, 0}},
        // Only the text "True" is true.
        {"<ObjectData VisibleForFrame='true'/>",
         {"", {0, 0}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, false, 255, kWhite, 0, 0}},
        {"<ObjectData VisibleForFrame='True'><CColor R='0' G='0' B='0'/></ObjectData>",
         {"", {0, 0}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, true, 255, {0, 0, 0}, 0, 0}},
    };
    for (const Case& c : cases) {
        BuiltOptions options(NodeReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified()) << c.xml;
        // Each case needs a fresh node, because settings the reader skips would otherwise carry
        // over from the case before.
        engine::Node* node = presetNode();
        NodeReader::getInstance()->applyOptions(node, options.table());
        expectState(node, c.want, c.xml);
    }

    // The plain node's table: no callbacks, no ignore-size, every always-stored field there.
    BuiltOptions options(NodeReader::getInstance(),
                         "<ObjectData FlipX='True' TouchEnable='True' FrameEvent='go'/>");
    const auto* table = options.as<csb::WidgetOptions>();
    // A string that was not stored reads as null, which differs from a stored empty string.
    EXPECT_EQ(table->callBackType(), nullptr);
    EXPECT_EQ(table->callBackName(), nullptr);
    EXPECT_FALSE(table->ignoreSize());
    EXPECT_TRUE(table->flipX());
    EXPECT_TRUE(table->touchEnabled());
    EXPECT_EQ(table->frameEvent()->str(), "go");
    // The accessors of strings, structs and nested tables give null for an absent field. The
    // element above names none of these nine, so each has to come from the writer's own start
    // values.
    for (bool stored :
         {table->name() != nullptr, table->position() != nullptr, table->scale() != nullptr,
          table->rotationSkew() != nullptr, table->anchorPoint() != nullptr, table->color() != nullptr,
          table->size() != nullptr, table->customProperty() != nullptr, table->layoutComponent() != nullptr})
        EXPECT_TRUE(stored);
    EXPECT_EQ(table->color()->a(), 255);

    // createNodeFromOptions gives an autoreleased plain node with the options.
    engine::Node* made = NodeReader::getInstance()->createNodeFromOptions(options.table());
    ASSERT_NE(made, nullptr);
    // Comparing typeid demands exactly engine::Node; a dynamic_cast would also accept a subclass.
    EXPECT_EQ(typeid(*made), typeid(engine::Node));
    // The count of one is the autorelease pool's reference, so a caller that wants to keep the
    // node must retain it or add it to a parent.
    EXPECT_EQ(made->getReferenceCount(), 1u);
}

// UserData from the XML travels as the table's customProperty and ends, together with the action
// tag, in a component attached to the node.
TEST(NodeReader, OneExtensionComponentCarriesTheUserDataAndActionTag_AppliedTwiceStillOne)
{
    BuiltOptions options(NodeReader::getInstance(), "<ObjectData ActionTag='42' UserData='hello'/>");
    engine::Node* node = engine::Node::create();
    // The second round meets a node that already has the component, so the reader has to reuse or
    // replace it and not add another.
    for (int round = 0; round < 2; ++round)
        NodeReader::getInstance()->applyOptions(node, options.table());
    auto* extension =
        dynamic_cast<studio::ComExtensionData*>(node->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->getActionTag(), 42);
    EXPECT_EQ(extension->getCustomProperty(), "hello");
    // Exactly one: once it is removed there is none left.
    EXPECT_TRUE(node->removeComponent(studio::ComExtensionData::COMPONENT_NAME));
    EXPECT_EQ(node->getComponent(studio::ComExtensionData::COMPONENT_NAME), nullptr);
}

// Each edge text is matched whole and with its case, and separately per axis: "TopEdge" is a valid
// vertical edge but gives None as a horizontal one. "BothEdge" is valid on both axes and means
// Center.
TEST(NodeReader, TheLayoutComponentTakesTheSettingsAndEdgeTextsCompareExactly)
{
    using H = engine::ui::LayoutComponent::HorizontalEdge;
    using V = engine::ui::LayoutComponent::VerticalEdge;
    struct Case {
        const char* horizontal;
        const char* vertical;
        H wantHorizontal;
        V wantVertical;
    };
    const std::vector<Case> cases = {
        {"LeftEdge", "BottomEdge", H::Left, V::Bottom}, {"RightEdge", "TopEdge", H::Right, V::Top},
        {"BothEdge", "BothEdge", H::Center, V::Center}, {"leftedge", "topedge", H::None, V::None},
        {"TopEdge", "LeftEdge", H::None, V::None},      {"", "", H::None, V::None},
    };
    // The options end with the lambda, while the returned component belongs to an autoreleased
    // node. The pointer is good for as long as the pool has not been drained, so it is used within
    // the test and not kept.
    auto layoutOf = [](const std::string& xml) {
        BuiltOptions options(NodeReader::getInstance(), xml);
        engine::Node* node = engine::Node::create();
        NodeReader::getInstance()->applyOptions(node, options.table());
        return dynamic_cast<engine::ui::LayoutComponent*>(node->getComponent("__ui_layout"));
    };
    for (const Case& c : cases) {
        // The first literal is wrapped in std::string because two character pointers cannot be
        // joined with +.
        const std::string xml = std::string("<ObjectData HorizontalEdge='") + c.horizontal +
                                "' VerticalEdge='" + c.vertical + "'/>";
        engine::ui::LayoutComponent* layout = layoutOf(xml);
        ASSERT_NE(layout, nullptr) << xml;
        EXPECT_EQ(layout->getHorizontalEdge(), c.wantHorizontal) << xml;
        EXPECT_EQ(layout->getVerticalEdge(), c.wantVertical) << xml;
    }

    // On each pair one axis is switched on and the other is not, and the numbers all differ, so
    // settings that land on the wrong axis or margin show up.
    engine::ui::LayoutComponent* layout = layoutOf(
        "<ObjectData PositionPercentXEnabled='True' PercentHeightEnabled='True' StretchWidthEnable='True'"
        " LeftMargin='4' RightMargin='5' TopMargin='6' BottomMargin='7'><PrePosition X='0.25' Y='0.75'/>"
        "<PreSize X='0.5' Y='0.125'/></ObjectData>");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->isPositionPercentXEnabled());
    EXPECT_FALSE(layout->isPositionPercentYEnabled());
    EXPECT_FLOAT_EQ(layout->getPositionPercentX(), 0.25f);
    // The percentage is stored even though its axis is off: Y keeps 0.75 here, and the width below
    // keeps 0.5.
    EXPECT_FLOAT_EQ(layout->getPositionPercentY(), 0.75f);
    EXPECT_FALSE(layout->isPercentWidthEnabled());
    EXPECT_TRUE(layout->isPercentHeightEnabled());
    EXPECT_FLOAT_EQ(layout->getPercentWidth(), 0.5f);
    EXPECT_FLOAT_EQ(layout->getPercentHeight(), 0.125f);
    EXPECT_TRUE(layout->isStretchWidthEnabled());
    EXPECT_FALSE(layout->isStretchHeightEnabled());
    EXPECT_FLOAT_EQ(layout->getLeftMargin(), 4);
    EXPECT_FLOAT_EQ(layout->getRightMargin(), 5);
    EXPECT_FLOAT_EQ(layout->getTopMargin(), 6);
    EXPECT_FLOAT_EQ(layout->getBottomMargin(), 7);
}

TEST(NodeReader, ATableWithoutTheAlwaysStoredFieldsReadsTheirStartValues)
{
    // Another writer may leave out what this engine's writers always store.
    flatbuffers::FlatBufferBuilder builder;
    // The arguments are positional: no name, action tag 3, no rotation skew, z order 0, visible,
    // alpha 255, tag 8. Visible and alpha equal the schema's defaults and are left out as well,
    // and everything after the tag is absent.
    builder.Finish(csb::CreateWidgetOptions(builder, 0, 3, nullptr, 0, true, 255, 8));
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    flatbuffers::Verifier verifier(builder.GetBufferPointer(), builder.GetSize());
    ASSERT_TRUE(NodeReader::getInstance()->verifyOptions(verifier, table));

    engine::Node* node = presetNode();
    // An absent name is read as the empty string and set, so "old" must be gone afterwards. The
    // scale behaves differently: absent means 1, and 1 leaves the preset 3.
    node->setName("old");
    NodeReader::getInstance()->applyOptions(node, table);
    expectState(node, {"", {0, 0}, {3, 3}, {0, 0}, {0, 0}, {0, 0}, true, 255, kWhite, 8, 0}, "bare table");
    auto* extension =
        dynamic_cast<studio::ComExtensionData*>(node->getComponent(studio::ComExtensionData::COMPONENT_NAME));
    // The extension component is made even without user data; only the layout component depends on
    // its settings being stored.
    ASSERT_NE(extension, nullptr);
    EXPECT_EQ(extension->getActionTag(), 3);
    EXPECT_EQ(extension->getCustomProperty(), "");
    // No layout settings, no layout component.
    EXPECT_EQ(node->getComponent("__ui_layout"), nullptr);
}

// The bytes stay whole in memory and only the length told to the verifier changes, so a refusal
// comes from the bounds check and not from damaged content.
TEST(NodeReader, ATableThatDoesNotLieInsideItsBufferIsRefused)
{
    flatbuffers::FlatBufferBuilder builder;
    tinyxml2::XMLDocument document;
    document.Parse("<ObjectData Name='a long enough name' UserData='data'/>");
    // buildOptions returns a bare number, and Finish wants a typed offset, so the number is
    // wrapped first.
    builder.Finish(
        flatbuffers::Offset<void>(NodeReader::getInstance()->buildOptions(document.RootElement(), &builder)));
    const uint8_t* bytes = builder.GetBufferPointer();
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(bytes);
    // Flatbuffers fills its buffer from the back, so what was written first lies last. Cutting 12
    // bytes off the end therefore hits early written data, while a length of 8 leaves little more
    // than the root offset.
    for (size_t cut : {size_t(8), size_t(builder.GetSize() / 2), size_t(builder.GetSize() - 12)}) {
        flatbuffers::Verifier verifier(bytes, cut);
        EXPECT_FALSE(NodeReader::getInstance()->verifyOptions(verifier, table)) << cut;
    }
    // The same table passes at full length, which ties the refusals above to the cuts.
    flatbuffers::Verifier whole(bytes, builder.GetSize());
    EXPECT_TRUE(NodeReader::getInstance()->verifyOptions(whole, table));
}

} // namespace

namespace {

using studio::NodeReader;
namespace csb = studio::csb;

// The sprite table is read back without making a sprite: what matters is the image reference, the
// blend pair and whether building listed a sheet with the converter.
TEST(SpriteReader, TheImageAndBlendOfTheEditorElement)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    // Marked sub-images map to a sheet frame only with this flag off, and the last case depends on
    // it.
    converter->isSimulator = false;
    converter->textures.clear();
    struct Case {
        const char* xml;
        std::string path, plist;
        int type;
        int src, dst;
        size_t sheetsListed;
    };
    // The blend values default one by one: Src 770 alone gives (770, 771), and Dst 1 alone gives
    // (1, 1). A sheet is listed just for the two cases whose type is 1.
    const std::vector<Case> cases = {
        {"<ObjectData/>", "", "", 0, 1, 771, 0},
        {"<ObjectData><FileData Type='Default' Path='a.png'/><BlendFunc Src='770'/></ObjectData>", "a.png",
         "", 0, 770, 771, 0},
        {"<ObjectData><FileData Type='PlistSubImage' Path='f' Plist='s.plist'/></ObjectData>", "f", "s.plist",
         1, 1, 771, 1},
        // Outside the preview a marked sub-image is a sheet frame.
        {"<ObjectData><FileData Type='MarkedSubImage' Path='m' Plist='t.plist'/><BlendFunc "
         "Dst='1'/></ObjectData>",
         "m", "t.plist", 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Building the options is what adds to the list, so it is emptied first and the count
        // below belongs to this case alone.
        converter->textures.clear();
        studiotest::BuiltOptions options(studio::SpriteReader::getInstance(), c.xml);
        ASSERT_TRUE(options.verified()) << c.xml;
        const auto* table = options.as<csb::SpriteOptions>();
        ASSERT_NE(table->nodeOptions(), nullptr);
        // With no FileData child the path and sheet name are still stored, as empty strings; an
        // absent string would be null and could not be read like this.
        EXPECT_EQ(table->fileNameData()->path()->str(), c.path) << c.xml;
        EXPECT_EQ(table->fileNameData()->plistFile()->str(), c.plist) << c.xml;
        EXPECT_EQ(table->fileNameData()->resourceType(), c.type) << c.xml;
        EXPECT_EQ(table->blendFunc()->src(), c.src) << c.xml;
        EXPECT_EQ(table->blendFunc()->dst(), c.dst) << c.xml;
        EXPECT_EQ(converter->textures.size(), c.sheetsListed) << c.xml;
    }
    // Leaves no sheets behind in the shared converter for tests that run later.
    converter->textures.clear();

    // The single node reader goes through the same build, verify and create steps; the tag shows
    // that the common options reach its node.
    studiotest::BuiltOptions single(studio::SingleNodeReader::getInstance(), "<ObjectData Tag='3'/>");
    ASSERT_TRUE(single.verified());
    engine::Node* node = studio::SingleNodeReader::getInstance()->createNodeFromOptions(single.table());
    EXPECT_EQ(node->getTag(), 3);
}

} // namespace
