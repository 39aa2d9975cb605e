// studio::Light3DReader: lights ("Light3D"). The node made is a plain node carrying the 3D
// options with the light at its origin: directional, point, spot or ambient, white, with its
// intensity, range, cone and light flag; another type gives the node without a light.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class Light3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(Light3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The 3D node options only.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
