// studio::ListViewReader: list views ("ListView"): a scroll view lining up its items
// with a gravity and a margin. Legacy JSON and the old binary tree go through the scroll-view
// reader first; the ListViewOptions table repeats the layout and scroll settings itself, and
// carries the direction and gravity as the editor's texts.
#pragma once

#include "studio/readers/ScrollViewReader.h"

namespace studio {

class ListViewReader : public ScrollViewReader {
    STUDIO_READER_DECLARE(ListViewReader)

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
