// studio::SpriteReader: sprites ("Sprite"): an image from a file or a frame of a loaded sprite
// sheet, a blend function, and the sprite's own use of the common colour and flips. An image
// file named outside the resource roots is refused with one line; a missing one is skipped.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class SpriteReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(SpriteReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
