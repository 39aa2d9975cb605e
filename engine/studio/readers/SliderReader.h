// studio::SliderReader: sliders ("Slider"), a bar, a progress bar and a ball in three states with
// a percentage, from legacy JSON, the old binary tree and the SliderOptions table.
#pragma once

#include "studio/readers/WidgetReader.h"

namespace studio {

class SliderReader : public WidgetReader {
    STUDIO_READER_DECLARE(SliderReader)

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
