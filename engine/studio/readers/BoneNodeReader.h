// studio::BoneNodeReader and studio::SkeletonNodeReader: the bones ("BoneNode") and roots
// ("SkeletonNode") of a timeline skeleton, with the bone's drawn length and blend function. The
// skeleton reader shares the bone reader's table and differs only in the node it makes.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class BoneNodeReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(BoneNodeReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The length and blend function; the common node options are createNodeFromOptions'.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

protected:
    // The new node with this table's options applied.
    engine::Node* applyAll(engine::Node* node, const flatbuffers::Table* options);
};

class SkeletonNodeReader : public BoneNodeReader {
    STUDIO_READER_DECLARE(SkeletonNodeReader)

public:
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
};

} // namespace studio
