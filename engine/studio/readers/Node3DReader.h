// studio::Node3DReader: plain nodes placed in 3D ("Node3D"), and the base of the other 3D
// readers, whose option tables begin with this reader's. Unlike the 2D readers it writes the
// common node options itself, from the attributes the editor writes for 3D nodes: their z order,
// anchor point and size are always 0.
#pragma once

#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneFormat_generated.h"

namespace studio {

class Node3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(Node3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D position, rotation, scale and camera mask, then the common node options.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The common node option table of a 3D editor element.
    static flatbuffers::Offset<csb::WidgetOptions>
    buildBaseNodeOptions(const tinyxml2::XMLElement* objectData, flatbuffers::FlatBufferBuilder* builder);
    // "LIGHT0" to "LIGHT12" as the bits 1 to 4096; 0 for any other text.
    static int lightFlagOf(const char* text);
};

} // namespace studio
