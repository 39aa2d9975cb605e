// studio::GameNode3DReader: the 3D scene root's options table and the node made from it.
#include "studio/readers/GameNode3DReader.h"

#include "scene/CameraBackgroundBrush.h"
#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/SceneSkyBox.h"

namespace studio {

// Writes the scene root's attributes into an options table and applies such a table to a node.
// Applying also sets state outside the node: the shared sky box brush, which is replaced or
// cleared by every call that gets both a node and a table. The user data travels as text and ends
// up in an extension component on the node.
STUDIO_READER_DEFINE(GameNode3DReader);

uint32_t GameNode3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    // The strings and the image references are written before the table, as FlatBuffers requires;
    // the table then stores their offsets. A missing "skyBoxMask" is written as 1 and a missing
    // "UseDefaultLight" as false.
    auto name = builder->CreateString(csdString(objectData, "Name"));
    const SkyBoxImages images = writeSkyBoxImages(objectData, builder);
    auto frameEvent = builder->CreateString(csdString(objectData, "FrameEvent"));
    auto customProperty = builder->CreateString(csdString(objectData, "UserData"));
    return csb::CreateGameNode3DOptions(*builder, name, csdInt(objectData, "skyBoxMask", 1),
                                        skyBoxEnabledOf(objectData), images[0], images[1], images[2],
                                        images[3], images[4], images[5], frameEvent, customProperty,
                                        csdBool(objectData, "UseDefaultLight", false))
        .o;
}

void GameNode3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::GameNode3DOptions*>(table);
    if (!node || !options)
        return;
    node->setName(options->name() ? options->name()->str() : std::string());
    // Clearing first keeps the brush of an earlier scene from carrying over into one whose sky box
    // is disabled.
    setSharedSkyBoxBrush(nullptr);
    if (options->skyBoxEnabled())
        setSharedSkyBoxBrush(
            skyBoxBrushOf({options->leftFileData(), options->rightFileData(), options->upFileData(),
                           options->downFileData(), options->forwardFileData(), options->backFileData()}));
    ComExtensionData* extension = ComExtensionData::create();
    if (!extension)
        return;
    extension->setCustomProperty(options->customProperty() ? options->customProperty()->str()
                                                           : std::string());
    // The old component is removed under the shared component name before the new one is added, so
    // applying options to the same node again replaces the user data instead of competing with the
    // earlier component.
    node->removeComponent(ComExtensionData::COMPONENT_NAME);
    node->addComponent(extension);
}

// With a null table applyOptions returns at once, so the result is a bare node and the shared
// brush stays as it was.
engine::Node* GameNode3DReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::Node* node = engine::Node::create();
    applyOptions(node, options);
    return node;
}

bool GameNode3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::GameNode3DOptions>(verifier, options);
}

} // namespace studio
