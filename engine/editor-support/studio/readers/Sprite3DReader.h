// studio::Sprite3DReader: 3D models ("Sprite3D"). The engine has no 3D sprite yet, so such a
// node loads as a plain node with its 3D and common options, and one line names the model left
// out.
#pragma once

#include "editor-support/studio/readers/ReaderRegistry.h"

namespace studio {

class Sprite3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(Sprite3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The sprite's colour and opacity from the common options, then the 3D node options.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
