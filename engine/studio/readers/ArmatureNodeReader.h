// studio::ArmatureNodeReader: armatures of the older skeletal format ("ArmatureNode"). The
// armature's config file is loaded (its folder added to the search paths once, so that its
// images are found), the armature is built from the data it registers, and its animation is
// started, or shown paused at its first frame, before the common node options are applied. A
// missing file leaves an empty armature.
#pragma once

#include <string>

#include "studio/readers/ReaderRegistry.h"

namespace studio {

class ArmatureNodeReader : public engine::Ref, public NodeReaderProtocol {
    STUDIO_READER_DECLARE(ArmatureNodeReader)

public:
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // Loads the file and plays the animation; the common node options are createNodeFromOptions'.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The armature's name in a config file's path: the file name without its last suffix.
    static std::string armatureNameOf(const std::string& path);
};

} // namespace studio
