// studio::ProjectNodeReader: the embedded scene's options table.
#include "studio/readers/ProjectNodeReader.h"

#include <cstring>

#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

namespace {

// Writes and applies the options of a node that embeds another scene, with NodeReader doing the
// common part. The embedded file's name and action speed are only stored by buildOptions;
// applyOptions does not read them. The single instance is held here and made on the first
// getInstance call, without the registry's macros, as this reader is not in the factory.
ProjectNodeReader* sharedProjectNodeReader = nullptr;

} // namespace

ProjectNodeReader* ProjectNodeReader::getInstance()
{
    if (!sharedProjectNodeReader) {
        sharedProjectNodeReader = new ProjectNodeReader();
        // Counted in the branch that allocates, so later calls do not raise the count.
        noteReaderInstanceMade();
    }
    return sharedProjectNodeReader;
}

std::string ProjectNodeReader::csbNameOf(const std::string& path)
{
    // For "ui/menu.csd" the last dot is at 7, which keeps "ui/menu" and gives "ui/menu.csb";
    // "menu" has no dot and gives "menu.csb".
    const size_t dot = path.rfind('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".csb";
}

uint32_t ProjectNodeReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                         flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    // FindAttribute gives the first attribute of the name.
    const float speed = csdFloat(objectData, "InnerActionSpeed", 1.0f);
    std::string fileName;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (std::strcmp(child->Name(), "FileData") == 0)
            if (const char* path = csdText(child, "Path"))
                fileName = csbNameOf(path);
    auto fileNameText = builder->CreateString(fileName);
    return csb::CreateProjectNodeOptions(*builder, nodeOptions, fileNameText, speed).o;
}

void ProjectNodeReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ProjectNodeOptions*>(table);
    if (!options)
        return;
    // The node is the root of the embedded tree, so the options written for the embedding node are
    // applied over what that root already has.
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

engine::Node* ProjectNodeReader::createNodeFromOptions(const flatbuffers::Table*)
{
    return nullptr;
}

bool ProjectNodeReader::verifyOptions(flatbuffers::Verifier& verifier,
                                      const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ProjectNodeOptions>(verifier, options);
}

} // namespace studio
