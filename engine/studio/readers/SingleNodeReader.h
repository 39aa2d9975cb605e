// studio::SingleNodeReader: the editor's single nodes ("SingleNode"), plain nodes with only the
// common options, wrapped in a SingleNodeOptions table.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class SingleNodeReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(SingleNodeReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
