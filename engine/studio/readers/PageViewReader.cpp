// studio::PageViewReader: page-view properties from legacy JSON, the old binary tree and the
// PageViewOptions table.
#include "studio/readers/PageViewReader.h"

#include "studio/readers/SceneBuffer.h"
#include "widgets/PageView.h"

namespace studio {

// Moves a layout's properties between the editor XML, the option table and a live page view. The
// legacy JSON and old binary paths add nothing to LayoutReader, while the table path has its own
// type: buildOptions writes it, verifyOptions checks it, and applyOptions casts to it unchecked,
// so verification has to come first. createNodeFromOptions is a bare page view passed through
// applyOptions.
STUDIO_READER_DEFINE(PageViewReader);

void PageViewReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    LayoutReader::readJsonProperties(widget, options);
}

void PageViewReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                          BinaryJsonNode* options)
{
    LayoutReader::readBinaryProperties(widget, loader, options);
}

uint32_t PageViewReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // The widget options and the image are already offsets into the builder here, since
    // FlatBuffers cannot start one table inside another. The colours, insets and size are passed
    // by address and copied into the table, so v need only last through the call.
    const LayoutElement v = readLayoutElement(objectData, builder, nullptr, nullptr);
    return csb::CreatePageViewOptions(*builder, v.widgetOptions, v.image, v.clipEnabled, &v.bgColor,
                                      &v.bgStartColor, &v.bgEndColor, v.colorType,
                                      static_cast<uint8_t>(v.opacity), &v.colorVector, &v.capInsets,
                                      &v.scale9Size, v.scale9Enabled)
        .o;
}

void PageViewReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* pageView = dynamic_cast<engine::ui::PageView*>(node);
    const auto* options = reinterpret_cast<const csb::PageViewOptions*>(table);
    // The cast gives null for a null node as well as for another class, so a failed create below
    // passes through harmlessly and comes back as null.
    if (!pageView || !options)
        return;
    applyBackground(pageView, options);
    // The table holds the widget options directly, with no layout table between, so they go to
    // WidgetReader and not through the base class's applyOptions. A size that applySize sets
    // afterwards wins over one set here.
    WidgetReader::getInstance()->applyOptions(
        pageView, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    applySize(pageView, options);
}

engine::Node* PageViewReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::PageView* pageView = engine::ui::PageView::create();
    applyOptions(pageView, options);
    return pageView;
}

bool PageViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::PageViewOptions>(verifier, options);
}

} // namespace studio
