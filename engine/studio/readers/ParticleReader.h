// studio::ParticleReader: 2D particle systems ("Particle") from a particle property-list file,
// with a blend function. A system whose file is missing, or named by a sheet frame, becomes a
// plain node with the common options; a file that is there but does not load gives no node.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class ParticleReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(ParticleReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
