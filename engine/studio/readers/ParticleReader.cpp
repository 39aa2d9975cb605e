// studio::ParticleReader: the particle options table and the system, or the plain stand-in, made
// from it.
#include "studio/readers/ParticleReader.h"

#include "scene/particles/ParticleSystemQuad.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Writes a particle system's table (common node options, file reference, blend function) and makes
// a node from it. createNodeFromOptions chooses between a real system and a plain node by whether
// a file is found, and both go through applyOptions, which therefore has to accept either kind.
// NodeReader handles the common options in both directions.
STUDIO_READER_DEFINE(ParticleReader);

uint32_t ParticleReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    // These values stand when the element has no BlendFunc child.
    int src = 1, dst = 771;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "BlendFunc")) {
            // The current value is the fallback, so an absent attribute keeps what is there: a
            // lone BlendFunc with only Dst "1" gives 1 and 1. With several such children, the last
            // one to name an attribute decides it.
            src = csdInt(child, "Src", src);
            dst = csdInt(child, "Dst", dst);
        }
    auto file = writePlainFileReference(fileDataOf(objectData), builder);
    // A FlatBuffers struct, not a table: it is stored inline in the options table, so a local
    // passed by address is enough.
    const csb::BlendFunc blend(src, dst);
    return csb::CreateParticleSystemOptions(*builder, nodeOptions, file, &blend).o;
}

void ParticleReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ParticleSystemOptions*>(table);
    if (!options)
        return;
    auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(node);
    if (const csb::BlendFunc* blend = options->blendFunc(); particles && blend)
        particles->setBlendFunc(
            engine::BlendFunc{static_cast<GLenum>(blend->src()), static_cast<GLenum>(blend->dst())});
    NodeReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

engine::Node* ParticleReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::ParticleSystemOptions*>(table);
    const csb::ResourceData* resource = options ? options->fileNameData() : nullptr;
    const int resourceType = resource ? resource->resourceType() : 0;
    // Any type other than 0 skips the lookup and leaves the name empty, which leads to the plain
    // node at the end.
    const std::string file =
        resourceType == 0 ? sceneFileNamed("ParticleReader", "particle file", referencePath(resource)) : "";
    if (!file.empty()) {
        engine::ParticleSystemQuad* particles = engine::ParticleSystemQuad::create(file);
        if (!particles)
            return nullptr;
        applyOptions(particles, table);
        // The position type is not in the table; each system made here gets this one.
        particles->setPositionType(engine::ParticleSystem::PositionType::grouped);
        return particles;
    }
    engine::Node* node = engine::Node::create();
    applyOptions(node, table);
    return node;
}

bool ParticleReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ParticleSystemOptions>(verifier, options);
}

} // namespace studio
