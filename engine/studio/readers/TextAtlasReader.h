// studio::TextAtlasReader: character-map labels ("TextAtlas", the editor's "LabelAtlas"):
// a string drawn from fixed-size cells of an image, from legacy JSON, the old binary tree and the
// TextAtlasOptions table. Only a char map that is a plain file is drawn.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class TextAtlasReader : public WidgetReader {
    STUDIO_READER_DECLARE(TextAtlasReader)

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
