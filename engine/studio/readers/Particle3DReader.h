// studio::Particle3DReader: 3D particle systems ("Particle3D") from a particle script, started as
// they are made, with their 3D and common node options.
#pragma once

#include "studio/readers/ReaderRegistry.h"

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
