// studio::Particle3DReader: the 3D particle options table and the started system made from it.
#include "studio/readers/Particle3DReader.h"

#include "particles3d/PUParticleSystem3D.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/FileReferences.h"
#include "studio/readers/Node3DReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Turns an editor element into an option table made of 3D node options and a script reference, and
// turns such a table into a running particle system. The common part is left to Node3DReader in
// both directions. Only createNodeFromOptions reads the script reference, so applyOptions on an
// existing node changes its node options but never its script.
STUDIO_READER_DEFINE(Particle3DReader);

uint32_t Particle3DReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    // Finished before the particle table is begun, because FlatBuffers tables cannot be built one
    // inside another; the parent keeps just the offset.
    const flatbuffers::Offset<csb::Node3DOptions> node3DOptions(
        Node3DReader::getInstance()->buildOptions(objectData, builder));
    std::string path;
    int resourceType = 0;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // Later FileData children overwrite earlier ones attribute by attribute, not as a whole.
        // With Path "a" and Type "Normal" in the first and only Path "b" in the second, the result
        // is path "b" with type 1. A Type other than the two names below leaves the value as it
        // was.
        if (!csdNamed(child->Name(), "FileData"))
            continue;
        for (const tinyxml2::XMLAttribute* attribute = child->FirstAttribute(); attribute;
             attribute = attribute->Next()) {
            if (csdNamed(attribute->Name(), "Path"))
                path = attribute->Value();
            else if (csdNamed(attribute->Name(), "Type") && csdNamed(attribute->Value(), "Normal"))
                resourceType = 1;
            else if (csdNamed(attribute->Name(), "Type") && csdNamed(attribute->Value(), "Default"))
                resourceType = 0;
        }
    }
    // Both strings have to be in the buffer before the ResourceData table that refers to them, and
    // that table before the options table.
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString("");
    auto script = csb::CreateResourceData(*builder, pathText, plistText, resourceType);
    return csb::CreateParticle3DOptions(*builder, node3DOptions, script).o;
}

void Particle3DReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Particle3DOptions*>(table);
    if (!options)
        return;
    Node3DReader::getInstance()->applyOptions(
        node, reinterpret_cast<const flatbuffers::Table*>(options->node3DOptions()));
}

engine::Node* Particle3DReader::createNodeFromOptions(const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::Particle3DOptions*>(table);
    engine::PUParticleSystem3D* system = engine::PUParticleSystem3D::create();
    if (!system)
        return nullptr;
    // A script that is missing (or refused, with its line) leaves an empty running system, which
    // keeps the node and its options in the tree.
    const std::string script = sceneFileNamed("Particle3DReader", "particle script",
                                              referencePath(options ? options->fileData() : nullptr));
    // Without a script name the system is left as create made it, but it still gets its options
    // and is started below.
    if (!script.empty())
        system->initWithFilePath(script);
    // The options go on before the start, so the system begins running with them in place. A null
    // table makes this call return at once, and the system starts with its defaults.
    applyOptions(system, table);
    system->startParticleSystem();
    return system;
}

bool Particle3DReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::Particle3DOptions>(verifier, options);
}

} // namespace studio
