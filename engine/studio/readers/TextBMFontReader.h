// studio::TextBMFontReader: bitmap-font labels ("TextBMFont", the editor's "LabelBMFont"),
// from legacy JSON, the old binary tree and the TextBMFontOptions table; a scene's font file is
// only set when it makes a font atlas.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class TextBMFontReader : public WidgetReader {
    STUDIO_READER_DECLARE(TextBMFontReader)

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
