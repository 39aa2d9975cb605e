// studio::ScrollViewReader: scroll views ("ScrollView"): the container properties of
// the layout reader, then the inner container, direction, bounce and scroll bar, from legacy JSON,
// the old binary tree and the ScrollViewOptions table. The list-view reader builds on it.
#pragma once

#include "studio/readers/LayoutReader.h"

namespace studio {

class ScrollViewReader : public LayoutReader {
    STUDIO_READER_DECLARE(ScrollViewReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
