// studio::Node3DReader: the 3D options table (the common options with the 3D transform and camera
// mask) and the 3D node made from it.
#include "studio/readers/Node3DReader.h"

#include <cstdlib>
#include <cstring>

#include "scene/Node.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Turns a 3D editor element into a Node3DOptions table and turns such a table back into a node.
// The table holds the 3D transform and camera mask beside a nested WidgetOptions table, which
// buildBaseNodeOptions fills with the X and Y of the same position and scale. When applying, the
// 3D values go on first and NodeReader then applies the nested table to the same node, so the two
// sets of values have to agree.
STUDIO_READER_DEFINE(Node3DReader);

namespace {

// A child element's "X", "Y" and "Z": a missing attribute is `fallback`, a missing element
// (0, 0, 0).
csb::Vector3 vectorOf(const tinyxml2::XMLElement* objectData, const char* name, float fallback = 0.0f)
{
    const tinyxml2::XMLElement* element = objectData->FirstChildElement(name);
    if (!element)
        return csb::Vector3(0.0f, 0.0f, 0.0f);
    return csb::Vector3(csdFloat(element, "X", fallback), csdFloat(element, "Y", fallback),
                        csdFloat(element, "Z", fallback));
}

} // namespace

// Accepts only decimal digits after the prefix, so "LIGHT" alone and "LIGHT3a" give 0. "LIGHT3"
// gives 1 << 3 = 8, and leading zeros change nothing: "LIGHT03" is also 8.
int Node3DReader::lightFlagOf(const char* text)
{
    if (!text || std::strncmp(text, "LIGHT", 5) != 0 || !text[5])
        return 0;
    int n = 0;
    for (const char* digit = text + 5; *digit; ++digit) {
        // Stopping once n is above 12 keeps long digit strings from overflowing: n is at most 12
        // before the multiplication, so at most 129 after it. "LIGHT130" stops here at its third
        // digit, while "LIGHT13" ends the loop and is turned down by the final range test.
        if (*digit < '0' || *digit > '9' || n > 12)
            return 0;
        n = n * 10 + (*digit - '0');
    }
    return n <= 12 ? 1 << n : 0;
}

flatbuffers::Offset<csb::WidgetOptions>
Node3DReader::buildBaseNodeOptions(const tinyxml2::XMLElement* objectData,
                                   flatbuffers::FlatBufferBuilder* builder)
{
    const tinyxml2::XMLElement* position = objectData->FirstChildElement("Position3D");
    const tinyxml2::XMLElement* scale = objectData->FirstChildElement("Scale3D");
    const tinyxml2::XMLElement* color = objectData->FirstChildElement("CColor");
    auto horizontalEdge = builder->CreateString("");
    auto verticalEdge = builder->CreateString("");
    // A layout table with everything switched off is stored rather than left out, so
    // NodeReader::applyLayoutComponent binds a layout component to 3D nodes as well. The empty
    // edge texts become Edge::None there.
    auto layoutComponent = csb::CreateLayoutComponentOptions(*builder, false, false, 0, 0, false, false, 0, 0,
                                                             false, false, horizontalEdge, verticalEdge);
    auto name = builder->CreateString(csdString(objectData, "Name"));
    auto frameEvent = builder->CreateString(csdString(objectData, "FrameEvent"));
    auto userData = builder->CreateString(csdString(objectData, "UserData"));
    const csb::RotationSkew rotationSkew(0.0f, 0.0f);
    const csb::Position position2D(csdFloat(position, "X", 0.0f), csdFloat(position, "Y", 0.0f));
    const csb::Scale scale2D(csdFloat(scale, "X", 1.0f), csdFloat(scale, "Y", 1.0f));
    const csb::AnchorPoint anchor(0.0f, 0.0f);
    // The casts keep the low eight bits, so a channel of 300 becomes 44. The constructor takes
    // alpha first.
    const csb::Color colour(
        static_cast<uint8_t>(csdInt(color, "A", 255)), static_cast<uint8_t>(csdInt(color, "R", 255)),
        static_cast<uint8_t>(csdInt(color, "G", 255)), static_cast<uint8_t>(csdInt(color, "B", 255)));
    const csb::FlatSize size(0.0f, 0.0f);
    // Strings and the layout table must be complete before this call opens its own table, while
    // the structs are copied inline and are passed by address. The two zeros before the layout
    // component are null offsets, which leave the callback texts out.
    return csb::CreateWidgetOptions(
        *builder, name, csdInt(objectData, "ActionTag", 0), &rotationSkew, 0,
        csdBool(objectData, "VisibleForFrame", true), static_cast<uint8_t>(csdInt(objectData, "Alpha", 255)),
        csdInt(objectData, "Tag", 0), &position2D, &scale2D, &anchor, &colour, &size, false, false, false,
        false, frameEvent, userData, 0, 0, layoutComponent);
}

uint32_t Node3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    auto nodeOptions = buildBaseNodeOptions(objectData, builder);
    const csb::Vector3 position = vectorOf(objectData, "Position3D");
    const csb::Vector3 rotation = vectorOf(objectData, "Rotation3D");
    const csb::Vector3 scale = vectorOf(objectData, "Scale3D");
    return csb::CreateNode3DOptions(*builder, nodeOptions, &position, &rotation, &scale,
                                    csdInt(objectData, "CameraFlagMode", 0))
        .o;
}

void Node3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Node3DOptions*>(table);
    if (!node || !options)
        return;
    if (const csb::Vector3* position = options->position3D())
        node->setPosition3D(engine::Vec3(position->x(), position->y(), position->z()));
    if (const csb::Vector3* rotation = options->rotation3D())
        node->setRotation3D(engine::Vec3(rotation->x(), rotation->y(), rotation->z()));
    if (const csb::Vector3* scale = options->scale3D()) {
        node->setScaleX(scale->x());
        node->setScaleY(scale->y());
        node->setScaleZ(scale->z());
    }
    // The stored mask is narrowed to unsigned short, so with 16 bits a value of 65537 would arrive
    // as 1.
    node->setCameraMask(static_cast<unsigned short>(options->cameraMask()), true);
    // Runs after the 3D setters and sets position again from the nested table: a Position3D of (3,
    // 4, 5) is stored there as (3, 4). The nested rotation skew is written as 0, which NodeReader
    // skips, so it does not disturb the 3D rotation set above.
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

engine::Node* Node3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::Node* node = engine::Node::create();
    applyOptions(node, options);
    return node;
}

bool Node3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::Node3DOptions>(verifier, options);
}

} // namespace studio
