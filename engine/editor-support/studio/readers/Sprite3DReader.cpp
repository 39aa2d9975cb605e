/*
 * Keeps scenes with 3D models loadable: buildOptions writes the model reference and its flags into
 * a Sprite3DOptions table, while loading uses only the node part of it. createNodeFromOptions logs
 * the model it skips, makes an ordinary node and passes it to applyOptions, which sets colour and
 * opacity itself and leaves the rest to Node3DReader.
 */
#include "editor-support/studio/readers/Sprite3DReader.h"

#include "editor-support/studio/readers/EditorXmlValues.h"
#include "editor-support/studio/readers/FileReferences.h"
#include "editor-support/studio/readers/Node3DReader.h"
#include "editor-support/studio/readers/SceneBuffer.h"
#include "foundation/base/Log.h"
#include "scene/Node.h"

namespace studio {

STUDIO_READER_DEFINE(Sprite3DReader);

uint32_t Sprite3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::Node3DOptions> node3DOptions(
        Node3DReader::getInstance()->buildOptions(objectData, builder));
    std::string path;
    int resourceType = 0;
    if (const tinyxml2::XMLElement* fileData = fileDataOf(objectData)) {
        path = csdString(fileData, "Path");
        // "Normal" gives 1, and any other type or missing file data gives 0. This is the reverse
        // of LayoutReader::resourceTypeFromName, so the two cannot be swapped.
        resourceType = csdNamed(csdString(fileData, "Type").c_str(), "Normal") ? 1 : 0;
    }
    bool runAction = false, isFlipped = false;
    int lightFlag = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "RunAction3D"))
            runAction = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "IsFlipped"))
            isFlipped = csdBoolOf(attribute);
        else if (csdNamed(attribute->Name(), "LightFlag"))
            lightFlag = Node3DReader::lightFlagOf(attribute->Value());
    }
    // The strings and the nested resource table must be finished before CreateSprite3DOptions
    // opens its own table.
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString("");
    auto model = csb::CreateResourceData(*builder, pathText, plistText, resourceType);
    return csb::CreateSprite3DOptions(*builder, node3DOptions, model, runAction, isFlipped, lightFlag).o;
}

void Sprite3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Sprite3DOptions*>(table);
    if (!node || !options)
        return;
    const csb::Node3DOptions* node3D = options->node3DOptions();
    // Each link may be missing, and then colour and opacity stay as they are. White and 255 count
    // as nothing to set: a colour with alpha 128 and full red, green and blue changes only the
    // opacity.
    if (const csb::WidgetOptions* nodeOptions = node3D ? node3D->nodeOptions() : nullptr)
        if (const csb::Color* color = nodeOptions->color()) {
            if (color->a() != 255)
                node->setOpacity(color->a());
            if (color->r() != 255 || color->g() != 255 || color->b() != 255)
                node->setColor(engine::Color3B(color->r(), color->g(), color->b()));
        }
    Node3DReader::getInstance()->applyOptions(node, reinterpret_cast<const flatbuffers::Table*>(node3D));
}

engine::Node* Sprite3DReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Sprite3DOptions*>(table);
    // The table may be null here; the log is then given a null reference, and a plain node is
    // still returned because applyOptions gives up early.
    engine::log("Sprite3DReader: %s: 3D sprites are not built yet; the model %s is left out",
                SceneFileScope::current().c_str(),
                referencePath(options ? options->fileData() : nullptr).c_str());
    engine::Node* node = engine::Node::create();
    applyOptions(node, table);
    return node;
}

bool Sprite3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::Sprite3DOptions>(verifier, options);
}

} // namespace studio
