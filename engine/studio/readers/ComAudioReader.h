// studio::ComAudioReader: audio nodes ("SimpleAudio"). It writes the ComAudioOptions table (the
// common node options, the component's name, loop flag, volume and sound file) and makes the
// audio component from it; the loader makes the plain node that carries the component, so
// createNodeFromOptions makes nothing. It has no factory name: the converter and the loader ask
// for it when a node's class is "SimpleAudio".
#pragma once

#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneFormat_generated.h"

namespace studio {

class ComAudio;

class ComAudioReader : public engine::Ref, public NodeReaderProtocol {
public:
    static ComAudioReader* getInstance();

    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // The common node options only.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    // Always null.
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // An autoreleased component with the table's name, loop flag and (for resource type 0) file,
    // or null. A file name that leads out of the resource roots is left out with one line.
    ComAudio* createComAudio(const flatbuffers::Table* options);

private:
    ComAudioReader() = default;
};

} // namespace studio
