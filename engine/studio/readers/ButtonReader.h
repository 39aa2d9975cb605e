// studio::ButtonReader: push buttons ("Button"), three state images, a title with its font,
// colour, outline and shadow, optionally nine-sliced, from legacy JSON, the old binary tree and
// the ButtonOptions table.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class ButtonReader : public WidgetReader {
    STUDIO_READER_DECLARE(ButtonReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    // A table lacking a stored field reads it as the writer's start value: no text, white title,
    // zero insets and size, an image or font of empty path; a missing outline or shadow colour
    // leaves that effect off.
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;
};

} // namespace studio
