// studio::CheckBoxReader: check boxes ("CheckBox"), five images (box, selected box, cross and the
// disabled box and cross), the selected and display states, from legacy JSON, the old binary tree
// and the CheckBoxOptions table.
#pragma once

#include <string>

#include "studio/readers/WidgetReader.h"

namespace studio {

class CheckBoxReader : public WidgetReader {
    STUDIO_READER_DECLARE(CheckBoxReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // The resource type of an editor image reference's "Type": "Normal" and "Default" 0,
    // "MarkedSubImage" 0 while the converter converts for the simulator and else 1, any other 1.
    // buildOptions asks it through this entry, so a derived reader may replace the rule.
    virtual int resourceTypeOf(const std::string& kind);
};

} // namespace studio
