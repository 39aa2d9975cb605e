// studio::NodeReader: the fields stored always, the common options written from an editor element
// and applied to a node.
//
// Sections: [Always-stored fields] [Writing the options] [Applying the options]
#include "studio/readers/NodeReader.h"

#include <cstring>

#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/LayoutComponent.h"

namespace studio {

// Writes the options common to scene nodes into a WidgetOptions table and puts such a table onto a
// node. writeCommonOptions collects XML attributes and child elements into local values that start
// at defaults, then builds the table from them in one go. applyOptions reads it back through the
// widgetoptions accessors, which supply the same defaults for absent fields, and ends by replacing
// the extension component and filling the layout component. These steps are static, so other
// readers can use them without going through this reader's applyOptions.
STUDIO_READER_DEFINE(NodeReader);

// ---- [Always-stored fields] ---------------------------------------------------------------------

namespace widgetoptions {

// FlatBuffers returns null for an absent string, so the test is needed before str() is called.
std::string name(const csb::WidgetOptions* options)
{
    return options->name() ? options->name()->str() : std::string();
}

engine::Vec2 position(const csb::WidgetOptions* options)
{
    const csb::Position* value = options->position();
    return value ? engine::Vec2(value->x(), value->y()) : engine::Vec2(0.0f, 0.0f);
}

// An absent scale reads as 1 on both axes; zero would collapse the node to nothing.
engine::Vec2 scale(const csb::WidgetOptions* options)
{
    const csb::Scale* value = options->scale();
    return value ? engine::Vec2(value->scaleX(), value->scaleY()) : engine::Vec2(1.0f, 1.0f);
}

engine::Vec2 rotationSkew(const csb::WidgetOptions* options)
{
    const csb::RotationSkew* value = options->rotationSkew();
    return value ? engine::Vec2(value->rotationSkewX(), value->rotationSkewY()) : engine::Vec2(0.0f, 0.0f);
}

// The stored anchor struct names its two parts scaleX and scaleY; they are the anchor's x and y.
engine::Vec2 anchorPoint(const csb::WidgetOptions* options)
{
    const csb::AnchorPoint* value = options->anchorPoint();
    return value ? engine::Vec2(value->scaleX(), value->scaleY()) : engine::Vec2(0.0f, 0.0f);
}

// The alpha of the stored colour is dropped here. Opacity comes from the table's separate alpha
// field, which applyOptions reads itself.
engine::Color3B color(const csb::WidgetOptions* options)
{
    const csb::Color* value = options->color();
    return value ? engine::Color3B(value->r(), value->g(), value->b()) : engine::Color3B(255, 255, 255);
}

engine::Size size(const csb::WidgetOptions* options)
{
    const csb::FlatSize* value = options->size();
    return value ? engine::Size(value->width(), value->height()) : engine::Size(0.0f, 0.0f);
}

std::string customProperty(const csb::WidgetOptions* options)
{
    return options->customProperty() ? options->customProperty()->str() : std::string();
}

} // namespace widgetoptions

// ---- [Writing the options] ----------------------------------------------------------------------

namespace {

// Gathers the layout settings while the element is read, since they are spread over attributes
// (flags, edges, margins) and child elements (PrePosition, PreSize). The initial values are what
// gets stored for anything the element does not mention.
struct LayoutValues {
    bool positionPercentXEnabled = false;
    bool positionPercentYEnabled = false;
    float positionPercentX = 0.0f;
    float positionPercentY = 0.0f;
    bool percentWidthEnabled = false;
    bool percentHeightEnabled = false;
    float percentWidth = 0.0f;
    float percentHeight = 0.0f;
    bool stretchWidthEnabled = false;
    bool stretchHeightEnabled = false;
    std::string horizontalEdge;
    std::string verticalEdge;
    float leftMargin = 0.0f;
    float rightMargin = 0.0f;
    float topMargin = 0.0f;
    float bottomMargin = 0.0f;
};

// Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
uint8_t lowByte(int value)
{
    return static_cast<uint8_t>(value & 0xff);
}

} // namespace

uint32_t NodeReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                  flatbuffers::FlatBufferBuilder* builder)
{
    // A plain node's table carries no callback texts, so CallBackType and CallBackName are read
    // but not stored.
    return writeCommonOptions(objectData, builder, false);
}

// Works in two passes over the element, attributes first and then direct children, and touches the
// builder only after both. objectData and builder must not be null, as neither is tested. The
// result is the raw offset of the finished table, which is valid only with this builder.
uint32_t NodeReader::writeCommonOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder, bool withCallbacks)
{
    std::string name, userData, frameEvent, callBackType, callBackName;
    int actionTag = 0, zOrder = 0, tag = 0;
    float rotationSkewX = 0.0f, rotationSkewY = 0.0f;
    bool visible = true, flipX = false, flipY = false, touchEnabled = false;
    uint8_t alpha = 255;
    csb::Position position(0.0f, 0.0f);
    csb::Scale scale(1.0f, 1.0f);
    csb::AnchorPoint anchor(0.0f, 0.0f);
    csb::Color color(255, 255, 255, 255);
    csb::FlatSize size(0.0f, 0.0f);
    LayoutValues layout;

    // Attributes are matched by name, so their order in the file does not matter. Those left out
    // keep the defaults set above, such as visible, alpha 255 and tag 0.
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* key = attribute->Name();
        if (csdNamed(key, "Name"))
            name = attribute->Value();
        else if (csdNamed(key, "ActionTag"))
            actionTag = csdIntOf(attribute);
        else if (csdNamed(key, "RotationSkewX"))
            rotationSkewX = csdFloatOf(attribute);
        else if (csdNamed(key, "RotationSkewY"))
            rotationSkewY = csdFloatOf(attribute);
        else if (csdNamed(key, "FlipX"))
            flipX = csdBoolOf(attribute);
        else if (csdNamed(key, "FlipY"))
            flipY = csdBoolOf(attribute);
        else if (csdNamed(key, "ZOrder"))
            zOrder = csdIntOf(attribute);
        else if (csdNamed(key, "VisibleForFrame"))
            visible = csdBoolOf(attribute);
        else if (csdNamed(key, "Alpha"))
            alpha = lowByte(csdIntOf(attribute));
        else if (csdNamed(key, "Tag"))
            tag = csdIntOf(attribute);
        else if (csdNamed(key, "TouchEnable"))
            touchEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "UserData"))
            userData = attribute->Value();
        else if (csdNamed(key, "FrameEvent"))
            frameEvent = attribute->Value();
        else if (csdNamed(key, "PositionPercentXEnabled"))
            layout.positionPercentXEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "PositionPercentYEnabled"))
            layout.positionPercentYEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "PercentWidthEnabled"))
            layout.percentWidthEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "PercentHeightEnabled"))
            layout.percentHeightEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "StretchWidthEnable"))
            layout.stretchWidthEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "StretchHeightEnable"))
            layout.stretchHeightEnabled = csdBoolOf(attribute);
        else if (csdNamed(key, "HorizontalEdge"))
            layout.horizontalEdge = attribute->Value();
        else if (csdNamed(key, "VerticalEdge"))
            layout.verticalEdge = attribute->Value();
        else if (csdNamed(key, "LeftMargin"))
            layout.leftMargin = csdFloatOf(attribute);
        else if (csdNamed(key, "RightMargin"))
            layout.rightMargin = csdFloatOf(attribute);
        else if (csdNamed(key, "TopMargin"))
            layout.topMargin = csdFloatOf(attribute);
        else if (csdNamed(key, "BottomMargin"))
            layout.bottomMargin = csdFloatOf(attribute);
        else if (csdNamed(key, "CallBackType"))
            callBackType = attribute->Value();
        else if (csdNamed(key, "CallBackName"))
            callBackName = attribute->Value();
        // "Rotation", "Visible" and every other attribute are not options.
    }

    // Each value read from a child falls back to what is already held, so a partial element
    // changes only the parts it names. A Scale with just ScaleX="2" gives (2, 1), and if an
    // element occurs twice the later one overrides only the attributes it has.
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* element = child->Name();
        if (csdNamed(element, "Position")) {
            position = csb::Position(csdFloat(child, "X", position.x()), csdFloat(child, "Y", position.y()));
        } else if (csdNamed(element, "Scale")) {
            scale = csb::Scale(csdFloat(child, "ScaleX", scale.scaleX()),
                               csdFloat(child, "ScaleY", scale.scaleY()));
        } else if (csdNamed(element, "AnchorPoint")) {
            anchor = csb::AnchorPoint(csdFloat(child, "ScaleX", anchor.scaleX()),
                                      csdFloat(child, "ScaleY", anchor.scaleY()));
        } else if (csdNamed(element, "CColor")) {
            color =
                csb::Color(lowByte(csdInt(child, "A", color.a())), lowByte(csdInt(child, "R", color.r())),
                           lowByte(csdInt(child, "G", color.g())), lowByte(csdInt(child, "B", color.b())));
        } else if (csdNamed(element, "Size")) {
            // The editor stores the width as X and the height as Y, and PreSize below does the
            // same for the percentages.
            size = csb::FlatSize(csdFloat(child, "X", size.width()), csdFloat(child, "Y", size.height()));
        } else if (csdNamed(element, "PrePosition")) {
            layout.positionPercentX = csdFloat(child, "X", layout.positionPercentX);
            layout.positionPercentY = csdFloat(child, "Y", layout.positionPercentY);
        } else if (csdNamed(element, "PreSize")) {
            layout.percentWidth = csdFloat(child, "X", layout.percentWidth);
            layout.percentHeight = csdFloat(child, "Y", layout.percentHeight);
        }
    }

    // The edge strings have to exist before the layout table is started, and that table before the
    // widget options, because FlatBuffers does not allow a string or table to be created while
    // another table is open.
    auto horizontalEdge = builder->CreateString(layout.horizontalEdge);
    auto verticalEdge = builder->CreateString(layout.verticalEdge);
    auto layoutComponent = csb::CreateLayoutComponentOptions(
        *builder, layout.positionPercentXEnabled, layout.positionPercentYEnabled, layout.positionPercentX,
        layout.positionPercentY, layout.percentWidthEnabled, layout.percentHeightEnabled, layout.percentWidth,
        layout.percentHeight, layout.stretchWidthEnabled, layout.stretchHeightEnabled, horizontalEdge,
        verticalEdge, layout.leftMargin, layout.rightMargin, layout.topMargin, layout.bottomMargin);
    auto nameText = builder->CreateString(name);
    auto frameEventText = builder->CreateString(frameEvent);
    auto userDataText = builder->CreateString(userData);
    // Default offsets are null, and FlatBuffers leaves a field with a null offset out of the
    // table. With callbacks wanted, even an empty text is created, so the field is then present.
    flatbuffers::Offset<flatbuffers::String> callBackTypeText, callBackNameText;
    if (withCallbacks) {
        callBackTypeText = builder->CreateString(callBackType);
        callBackNameText = builder->CreateString(callBackName);
    }
    const csb::RotationSkew rotationSkew(rotationSkewX, rotationSkewY);
    // Most arguments are positional numbers and flags of types that convert silently, so a swapped
    // pair would still compile; keep the order in step with the generated function.
    // Node3DReader::buildBaseNodeOptions makes the same call and needs the same care.
    return csb::CreateWidgetOptions(*builder, nameText, actionTag, &rotationSkew, zOrder, visible, alpha, tag,
                                    &position, &scale, &anchor, &color, &size, flipX, flipY, false,
                                    touchEnabled, frameEventText, userDataText, callBackTypeText,
                                    callBackNameText, layoutComponent)
        .o;
}

// ---- [Applying the options] ---------------------------------------------------------------------

void NodeReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    // The cast checks nothing, so the caller must pass a WidgetOptions table. Flip, touch and
    // callback fields may be set in it but are not applied by this method.
    const auto* options = reinterpret_cast<const csb::WidgetOptions*>(table);
    if (!node || !options)
        return;
    node->setName(widgetoptions::name(options));
    node->setPosition(widgetoptions::position(options));
    const engine::Vec2 scale = widgetoptions::scale(options);
    // Values equal to the expected default are skipped, here and in several steps below, which
    // suits a newly created node. On a node already scaled to 2, a stored scale of 1 would leave
    // the 2 in place, and likewise a stored visible flag does not show a hidden node.
    if (scale.x != 1.0f)
        node->setScaleX(scale.x);
    if (scale.y != 1.0f)
        node->setScaleY(scale.y);
    const engine::Vec2 rotationSkew = widgetoptions::rotationSkew(options);
    // Skipping zero matters to Node3DReader too: it sets a 3D rotation first and stores a skew of
    // 0, so neither skew setter runs after it.
    if (rotationSkew.x != 0.0f)
        node->setRotationSkewX(rotationSkew.x);
    if (rotationSkew.y != 0.0f)
        node->setRotationSkewY(rotationSkew.y);
    const engine::Vec2 anchor = widgetoptions::anchorPoint(options);
    if (anchor.x != 0.5f || anchor.y != 0.5f)
        node->setAnchorPoint(anchor);
    if (options->zOrder() != 0)
        node->setLocalZOrder(options->zOrder());
    if (!options->visible())
        node->setVisible(false);
    // Set without a default test, as are name, position, colour and tag, so these replace what the
    // node held before.
    node->setContentSize(widgetoptions::size(options));
    if (options->alpha() != 255)
        node->setOpacity(options->alpha());
    node->setColor(widgetoptions::color(options));
    node->setTag(options->tag());
    applyExtensionData(node, options);
    // Cascading is switched on for every node this method fills; the table has no say in it.
    node->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    applyLayoutComponent(node, options);
}

engine::Node* NodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    // A null from create passes through applyOptions untouched and is returned as it is.
    engine::Node* node = engine::Node::create();
    applyOptions(node, options);
    return node;
}

bool NodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Checks the table as WidgetOptions, the same type that applyOptions casts to; the two must be
    // changed together.
    return sceneOptionsAre<csb::WidgetOptions>(verifier, options);
}

void NodeReader::applyExtensionData(engine::Node* node, const csb::WidgetOptions* options)
{
    ComExtensionData* extension = ComExtensionData::create();
    // Leaving before the removal below means that a failed create keeps the node's old extension
    // component.
    if (!extension)
        return;
    extension->setCustomProperty(widgetoptions::customProperty(options));
    extension->setActionTag(options->actionTag());
    // Removing by name first means that applying options twice does not leave the earlier
    // component beside the new one.
    node->removeComponent(ComExtensionData::COMPONENT_NAME);
    node->addComponent(extension);
}

namespace {

// Matches the editor's exact, case-sensitive texts. "BothEdge" means pinned on both sides and maps
// to Center; a missing, empty or unknown text maps to None.
engine::ui::LayoutComponent::HorizontalEdge horizontalEdgeOf(const flatbuffers::String* text)
{
    using Edge = engine::ui::LayoutComponent::HorizontalEdge;
    const std::string edge = text ? text->str() : std::string();
    if (edge == "LeftEdge")
        return Edge::Left;
    if (edge == "RightEdge")
        return Edge::Right;
    if (edge == "BothEdge")
        return Edge::Center;
    return Edge::None;
}

// The vertical counterpart, with its own texts: "LeftEdge" here gives None, and "BothEdge" again
// gives Center.
engine::ui::LayoutComponent::VerticalEdge verticalEdgeOf(const flatbuffers::String* text)
{
    using Edge = engine::ui::LayoutComponent::VerticalEdge;
    const std::string edge = text ? text->str() : std::string();
    if (edge == "BottomEdge")
        return Edge::Bottom;
    if (edge == "TopEdge")
        return Edge::Top;
    if (edge == "BothEdge")
        return Edge::Center;
    return Edge::None;
}

} // namespace

void NodeReader::applyLayoutComponent(engine::Node* node, const csb::WidgetOptions* options)
{
    const csb::LayoutComponentOptions* layout = options->layoutComponent();
    // A table without layout settings returns before the bind, so no component is created for the
    // node on its account.
    if (!layout)
        return;
    engine::ui::LayoutComponent* component = engine::ui::LayoutComponent::bindLayoutComponent(node);
    if (!component)
        return;
    // Unlike applyOptions, nothing is skipped for being a default. A component the node already
    // had therefore takes on every setting below, including flags that are off and margins of 0.
    component->setPositionPercentXEnabled(layout->positionPercentXEnabled());
    component->setPositionPercentYEnabled(layout->positionPercentYEnabled());
    component->setPositionPercentX(layout->positionPercentX());
    component->setPositionPercentY(layout->positionPercentY());
    component->setPercentWidthEnabled(layout->percentWidthEnabled());
    component->setPercentHeightEnabled(layout->percentHeightEnabled());
    component->setPercentWidth(layout->percentWidth());
    component->setPercentHeight(layout->percentHeight());
    component->setStretchWidthEnabled(layout->stretchWidthEnabled());
    component->setStretchHeightEnabled(layout->stretchHeightEnabled());
    // The edges are stored as text and translated on each apply, so renaming one in the editor
    // format means changing the two mapping functions above.
    component->setHorizontalEdge(horizontalEdgeOf(layout->horizontalEdge()));
    component->setVerticalEdge(verticalEdgeOf(layout->verticalEdge()));
    component->setTopMargin(layout->topMargin());
    component->setBottomMargin(layout->bottomMargin());
    component->setLeftMargin(layout->leftMargin());
    component->setRightMargin(layout->rightMargin());
}

} // namespace studio
