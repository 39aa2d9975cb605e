// studio::PageViewReader: page views ("PageView"): a layout's properties on a page
// view, from legacy JSON, the old binary tree and the PageViewOptions table (the layout table's
// fields). The loaders attach a page view's layout children as its pages.
#pragma once

#include "studio/readers/LayoutReader.h"

namespace studio {

class PageViewReader : public LayoutReader {
    STUDIO_READER_DECLARE(PageViewReader)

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
