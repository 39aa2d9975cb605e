// studio::GameNode3DReader: the root node of a 3D scene ("GameNode3D"), a plain node with its name,
// its user data and the scene's sky box, which it leaves to the cameras read after it.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class GameNode3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(GameNode3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
