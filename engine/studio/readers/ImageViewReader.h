// studio::ImageViewReader: image views ("ImageView"), one image shown plain or nine-sliced with
// cap insets, from legacy JSON, the old binary tree and the ImageViewOptions table.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class ImageViewReader : public WidgetReader {
    STUDIO_READER_DECLARE(ImageViewReader)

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
