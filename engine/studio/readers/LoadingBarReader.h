// studio::LoadingBarReader: loading bars ("LoadingBar"): one texture, a fill direction and a
// percentage, nine-sliced in the older files, from legacy JSON, the old binary tree and the
// LoadingBarOptions table.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class LoadingBarReader : public WidgetReader {
    STUDIO_READER_DECLARE(LoadingBarReader)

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
