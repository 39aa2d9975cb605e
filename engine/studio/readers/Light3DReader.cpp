// studio::Light3DReader: the light options table and the node carrying the light made from it.
#include "studio/readers/Light3DReader.h"

#include <cmath>

#include "scene/Light.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// An editor light element becomes a Light3DOptions table, and the table becomes a plain node with
// a light as its child. The kind of light travels as a number: the position of its name in the
// list in buildOptions is the case number in createNodeFromOptions, so the two must keep the same
// order. The light's own settings are used only when the node is created; applyOptions touches the
// node alone.
STUDIO_READER_DEFINE(Light3DReader);

uint32_t Light3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                     flatbuffers::FlatBufferBuilder* builder)
{
    // The nested 3D node table has to be finished before the light table is started, as
    // FlatBuffers builds one table at a time.
    const flatbuffers::Offset<csb::Node3DOptions> node3DOptions(
        Node3DReader::getInstance()->buildOptions(objectData, builder));
    // These values stand for attributes the element leaves out: an enabled directional light of
    // intensity 1.
    bool enabled = true;
    int type = 0, flag = 0;
    float intensity = 1.0f, range = 5.0f, outerAngle = 30.0f;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (csdNamed(name, "Enable")) {
            enabled = csdBoolOf(attribute);
        } else if (csdNamed(name, "Type")) {
            static const char* const kTypes[] = {"DIRECTIONAL", "POINT", "SPOT", "AMBIENT"};
            // A name that matches none of the four leaves 0, a directional light. "SPOT" matches
            // at i = 2 and so reaches case 2 when the node is created.
            type = 0;
            for (int i = 0; i < 4; ++i)
                if (csdNamed(attribute->Value(), kTypes[i]))
                    type = i;
        } else if (csdNamed(name, "Flag")) {
            flag = Node3DReader::lightFlagOf(attribute->Value());
        } else if (csdNamed(name, "Intensity")) {
            intensity = csdFloatOf(attribute);
        } else if (csdNamed(name, "Range")) {
            range = csdFloatOf(attribute);
        } else if (csdNamed(name, "OuterAngle")) {
            outerAngle = csdFloatOf(attribute);
        }
    }
    return csb::CreateLight3DOptions(*builder, node3DOptions, enabled, type, flag, intensity, range,
                                     outerAngle)
        .o;
}

void Light3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Light3DOptions*>(table);
    if (!options)
        return;
    // Applying a changed table to an existing node does not alter its light; a new intensity or
    // range needs a new node.
    Node3DReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->node3DOptions()));
}

engine::Node* Light3DReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Light3DOptions*>(table);
    engine::Node* node = engine::Node::create();
    if (!node)
        return nullptr;
    // The light is made at the origin of its node, facing along positive z, so its place and
    // heading in the scene come from the node's transform.
    const engine::Color3B white(255, 255, 255);
    const engine::Vec3 direction(0.0f, 0.0f, 1.0f);
    const engine::Vec3 origin(0.0f, 0.0f, 0.0f);
    // Without a table the result is still a node with a directional light, but one that is
    // disabled and has intensity 0.
    const int type = options ? options->type() : 0;
    const float range = options ? options->range() : 0.0f;
    engine::BaseLight* light = nullptr;
    switch (type) {
    case 0:
        light = engine::DirectionLight::create(direction, white);
        break;
    case 1:
        light = engine::PointLight::create(origin, white, range);
        break;
    case 2: {
        // The editor gives the full cone in degrees; the light takes half of it in radians.
        const float outer =
            (options ? options->outerAngle() : 0.0f) * 0.5f * static_cast<float>(M_PI) / 180.0f;
        // For the default of 30 degrees, half is 15, which is about 0.262 radians.
        light = engine::SpotLight::create(direction, origin, white, 0.0f, outer, range);
        break;
    }
    case 3:
        light = engine::AmbientLight::create(white);
        break;
    default:
        break;
    }
    // The light stays null for a type outside 0 to 3 and when its creation fails; the node is then
    // returned without one.
    if (light) {
        light->setIntensity(options ? options->intensity() : 0.0f);
        light->setEnabled(options ? options->enabled() : false);
        light->setLightFlag(options ? options->flag() : 0);
        node->addChild(light);
    }
    // The 3D options go to the parent node, and the light follows as its child.
    applyOptions(node, table);
    return node;
}

bool Light3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::Light3DOptions>(verifier, options);
}

} // namespace studio
