// studio::GameMapReader: TMX tile maps ("GameMap"). A map whose visible layers each hold a tile
// of one of its tile sets loads and keeps its own size; otherwise a plain node carries a label
// naming the first layer that does not, in place of the map. A missing file, or one named by a
// sheet frame, gives a plain node with the common options.
#pragma once

#include <string>

#include "studio/readers/ReaderRegistry.h"

namespace engine {
class TMXMapInfo;
}

namespace studio {

class GameMapReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(GameMapReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The common node options only.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // False with the layer's name ("" for a map without layers) when a visible layer holds no
    // tile of the map's tile sets.
    static bool layersValid(engine::TMXMapInfo* info, std::string& invalidLayer);
};

} // namespace studio
