// studio::UserCameraReader: user cameras ("UserCamera"), perspective cameras over the window's
// aspect with their field of view, clip planes, camera flag and an optional sky box; a camera
// without a complete sky box of its own takes the one of the 3D scene node read last.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class UserCameraReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(UserCameraReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
