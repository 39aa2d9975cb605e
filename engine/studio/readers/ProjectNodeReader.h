// studio::ProjectNodeReader: the options of a node that embeds another scene file ("ProjectNode").
// It writes the ProjectNodeOptions table (the common node options, the embedded file's name with
// its suffix made ".csb", the speed of the embedded file's action) and applies the common node
// options to the embedded tree's root; loading the file and running its action is the scene
// loader's work, so createNodeFromOptions makes nothing. It has no factory name: the converter and
// the loader ask for it when a node's class is "ProjectNode".
#pragma once

#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneFormat_generated.h"

namespace studio {

class ProjectNodeReader : public engine::Ref, public NodeReaderProtocol {
public:
    static ProjectNodeReader* getInstance();

    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    // Always null.
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The embedded file of a "FileData" path: the text up to its last "." (all of it without
    // one) followed by ".csb".
    static std::string csbNameOf(const std::string& path);

private:
    ProjectNodeReader() = default;
};

} // namespace studio
