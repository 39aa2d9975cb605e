// studio::Particle3DReader: 3D particle systems ("Particle3D") from a particle script. The engine
// has no 3D particle system yet, so such a node loads as a plain node with its 3D and common
// options, and one line names the script left out.
#pragma once

#include "editor-support/studio/readers/ReaderRegistry.h"

namespace studio {

class Particle3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(Particle3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D node options.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
