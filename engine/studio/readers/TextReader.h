// studio::TextReader: text labels ("Text", the editor's "Label" and "TextArea"): font,
// size, text area, alignment, outline and shadow, from legacy JSON, the old binary tree and the
// TextOptions table. The editor's widget colour becomes the text colour.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class TextReader : public WidgetReader {
    STUDIO_READER_DECLARE(TextReader)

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
