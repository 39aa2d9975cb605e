// studio::LayoutReader: container widgets ("Layout", the editor's "Panel"): background colour or
// gradient, a background image that may be nine-sliced, clipping and the layout type, from legacy
// JSON, the old binary tree and the LayoutOptions table. The scroll-view reader builds on it.
#pragma once

#include <functional>
#include <string>

#include "studio/readers/WidgetReader.h"
#include "widgets/Layout.h"

namespace tinyxml2 {
class XMLAttribute;
}

namespace studio {

class LayoutReader : public WidgetReader {
    STUDIO_READER_DECLARE(LayoutReader)

public:
    void readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options) override;
    void readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                              BinaryJsonNode* options) override;
    uint32_t buildOptions(const tinyxml2::XMLElement* objectData,
                          flatbuffers::FlatBufferBuilder* builder) override;
    void applyOptions(engine::Node* node, const flatbuffers::Table* options) override;
    engine::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    bool verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const override;

    // 0 for a plain file ("Normal", "Default", and "MarkedSubImage" while converting for the
    // simulator), 1 for anything else.
    static int resourceTypeFromName(const std::string& kind);

protected:
    // The container settings of an editor element, which the layout, page-view, scroll-view and
    // list-view tables share as their fields 0 to 11. The hooks see the attributes and child
    // elements the layout does not read, in document order.
    struct LayoutElement {
        flatbuffers::Offset<csb::WidgetOptions> widgetOptions;
        flatbuffers::Offset<csb::ResourceData> image;
        bool clipEnabled = false;
        bool scale9Enabled = false;
        int colorType = 0;
        int opacity = 255;
        csb::Color bgColor{255, 0, 0, 0};
        csb::Color bgStartColor{255, 0, 0, 0};
        csb::Color bgEndColor{255, 0, 0, 0};
        csb::ColorVector colorVector{0, -0.5f};
        csb::CapInsets capInsets{0, 0, 0, 0};
        csb::FlatSize scale9Size{0, 0};
    };
    using AttributeHook = std::function<void(const tinyxml2::XMLAttribute*)>;
    using ElementHook = std::function<void(const tinyxml2::XMLElement*)>;
    static LayoutElement readLayoutElement(const tinyxml2::XMLElement* objectData,
                                           flatbuffers::FlatBufferBuilder* builder,
                                           const AttributeHook& attribute, const ElementHook& element);

    // Those shared fields applied to a container: clipping, the background colours and image, and
    // the node's colour and opacity from the widget options.
    template <typename Table> static void applyBackground(engine::ui::Layout* layout, const Table* options);
    // The size at the end: the nine-slice size when the background is nine-sliced, else the
    // widget options' size unless the widget ignores it.
    template <typename Table> static void applySize(engine::ui::Layout* layout, const Table* options);
};

template <typename Table> void LayoutReader::applyBackground(engine::ui::Layout* layout, const Table* options)
{
    const auto rgb = [](const csb::Color* color) {
        return engine::Color3B(color->r(), color->g(), color->b());
    };
    layout->setClippingEnabled(options->clipEnabled());
    layout->setBackGroundImageScale9Enabled(options->backGroundScale9Enabled());
    // Structs are always written; a table without one leaves that setting alone.
    if (const csb::ColorVector* vector = options->colorVector())
        layout->setBackGroundColorVector(engine::Vec2(vector->vectorX(), vector->vectorY()));
    layout->setBackGroundColorType(
        static_cast<engine::ui::Layout::BackGroundColorType>(options->colorType()));
    if (options->bgStartColor() && options->bgEndColor())
        layout->setBackGroundColor(rgb(options->bgStartColor()), rgb(options->bgEndColor()));
    if (options->bgColor())
        layout->setBackGroundColor(rgb(options->bgColor()));
    layout->setBackGroundColorOpacity(options->bgColorOpacity());

    std::string name;
    engine::ui::Widget::TextureResType type;
    if (imageOf(options->backGroundImageData(), "LayoutReader", name, type))
        layout->setBackGroundImage(name, type);

    if (const csb::WidgetOptions* widgetOptions = options->widgetOptions()) {
        if (const csb::Color* color = widgetOptions->color())
            layout->setColor(rgb(color));
        layout->setOpacity(widgetOptions->alpha());
    }
}

template <typename Table> void LayoutReader::applySize(engine::ui::Layout* layout, const Table* options)
{
    if (options->backGroundScale9Enabled()) {
        if (const csb::CapInsets* insets = options->capInsets())
            layout->setBackGroundImageCapInsets(
                engine::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        const csb::FlatSize* size = options->scale9Size();
        layout->setContentSize(size ? engine::Size(size->width(), size->height()) : engine::Size(0, 0));
    } else if (options->widgetOptions() && !layout->isIgnoreContentAdaptWithSize()) {
        layout->setContentSize(widgetoptions::size(options->widgetOptions()));
    }
}

} // namespace studio
