// studio::LayoutReader: container widgets ("Layout", the editor's "Panel"): background colour or
// gradient, a background image that may be nine-sliced, clipping and the layout type, from legacy
// JSON, the old binary tree and the LayoutOptions table. The scroll-view reader builds on it.
#pragma once

#include <string>

#include "editor-support/studio/readers/WidgetReader.h"

namespace studio {

class LayoutReader : public WidgetReader {
    STUDIO_READER_DECLARE(LayoutReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // 0 for a plain file ("Normal", "Default", and "MarkedSubImage" while converting for the
    // simulator), 1 for anything else.
    static int resourceTypeFromName(const std::string& kind);
};

} // namespace studio
