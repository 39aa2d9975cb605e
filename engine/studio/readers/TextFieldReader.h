// studio::TextFieldReader: one-line text inputs ("TextField"): place holder, font,
// password and length limit, from legacy JSON, the old binary tree and the TextFieldOptions table.
// A scene's text field always keeps the size its options give.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class TextFieldReader : public WidgetReader {
    STUDIO_READER_DECLARE(TextFieldReader)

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
