// studio::Sprite3DReader: 3D models ("Sprite3D"): a 3D sprite of the named model, playing its
// first animation for ever when the editor asks, with its cull face, light mask, colour and 3D
// options. A missing model leaves an empty 3D sprite.
#pragma once

#include "studio/readers/ReaderRegistry.h"

namespace studio {

namespace csb {
struct Sprite3DOptions;
}

class Sprite3DReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(Sprite3DReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The animation, the colour and opacity from the common options, cull face and light mask,
    // then the 3D node options; only the 3D options and the colour on a node that is no sprite.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

private:
    // `modelFile` is the resolved model, "" when there is none: resolved once per node, so that
    // a refused name logs once.
    static void applySpriteOptions(engine::Node* node, const csb::Sprite3DOptions* options,
                                   const std::string& modelFile);
};

} // namespace studio
