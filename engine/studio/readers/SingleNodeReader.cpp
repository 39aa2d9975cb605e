// studio::SingleNodeReader: the single node's options table and the plain node made from it.
#include "studio/readers/SingleNodeReader.h"

#include "scene/Node.h"
#include "studio/readers/NodeReader.h"
#include "studio/readers/SceneBuffer.h"

namespace studio {

// Wraps the common node options in a table of their own and leaves both the writing and the
// applying of them to NodeReader.
STUDIO_READER_DEFINE(SingleNodeReader);

uint32_t SingleNodeReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    // The inner table must be complete before the outer one is started, as FlatBuffers tables
    // cannot be built inside each other. NodeReader returns a bare number, which gets its type
    // back here.
    const flatbuffers::Offset<csb::WidgetOptions> nodeOptions(
        NodeReader::getInstance()->buildOptions(objectData, builder));
    return csb::CreateSingleNodeOptions(*builder, nodeOptions).o;
}

void SingleNodeReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    const auto* options = reinterpret_cast<const csb::SingleNodeOptions*>(table);
    if (options)
        NodeReader::getInstance()->applyOptions(
            node, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
}

engine::Node* SingleNodeReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::Node* node = engine::Node::create();
    // Null options are skipped there, so the result is then a default node.
    applyOptions(node, options);
    return node;
}

bool SingleNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::SingleNodeOptions>(verifier, options);
}

} // namespace studio
