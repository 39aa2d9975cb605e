// studio::ScrollViewReader: scroll-view properties from legacy JSON, the old binary tree and the
// ScrollViewOptions table.
#include "studio/readers/ScrollViewReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/ScrollView.h"

namespace studio {

// Fills a scroll view from legacy JSON, from the old binary tree or from a ScrollViewOptions
// table, and writes that table from an editor element. Both legacy paths let the layout reader go
// first and then set the inner size, direction and bounce on the widget itself. For the table,
// buildOptions collects the values during the layout reader's walk over the element, and
// applyOptions later sets them on a node that createNodeFromOptions or a caller supplies. The
// scroll bar settings exist only on the table path.
STUDIO_READER_DEFINE(ScrollViewReader);

using engine::ui::ScrollView;

void ScrollViewReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    // The container part is read for whatever widget comes in; the scroll values below need the
    // cast to succeed.
    LayoutReader::readJsonProperties(widget, options);
    if (auto* scrollView = dynamic_cast<ScrollView*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        // A missing innerWidth or innerHeight falls back to 200 on its own, so innerWidth 640
        // alone gives 640 by 200.
        scrollView->setInnerContainerSize(engine::Size(values.getFloatValue(options, "innerWidth", 200.0f),
                                                       values.getFloatValue(options, "innerHeight", 200.0f)));
        scrollView->setDirection(
            static_cast<ScrollView::Direction>(values.getIntValue(options, "direction", 1)));
        scrollView->setBounceEnabled(values.getBoolValue(options, "bounceEnable"));
    }
    // Colours come after the scroll view's own settings and are read even when the widget is no
    // scroll view.
    readJsonColorProperties(widget, options);
}

void ScrollViewReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                            BinaryJsonNode* options)
{
    LayoutReader::readBinaryProperties(widget, loader, options);
    auto* scrollView = dynamic_cast<ScrollView*>(widget);
    if (!scrollView)
        return;
    // Both sides start at 0 here, not at the 200 of the JSON path: a tree with only innerWidth 640
    // gives 640 by 0.
    engine::Size inner(0, 0);
    // Null options count as having no children, and the loop also checks the array itself, so a
    // count without an array reads nothing.
    const int count = options ? options->getChildCount(loader) : 0;
    BinaryJsonNode* children = options ? options->getChildren(loader) : nullptr;
    for (int i = 0; children && i < count; ++i) {
        const char* key = children[i].getName(loader);
        const char* text = children[i].getValue(loader);
        // A null value is replaced first, because building a std::string from a null pointer is
        // undefined.
        const std::string value = text ? text : "";
        if (!key)
            continue;
        if (csdNamed(key, "innerWidth"))
            inner.width = valueToFloat(value);
        else if (csdNamed(key, "innerHeight"))
            inner.height = valueToFloat(value);
        else if (csdNamed(key, "direction"))
            scrollView->setDirection(static_cast<ScrollView::Direction>(valueToInt(value)));
        else if (csdNamed(key, "bounceEnable"))
            scrollView->setBounceEnabled(valueToBool(value));
    }
    // Width and height are separate properties that may come in either order, so the size is set
    // once, after the walk has seen both.
    scrollView->setInnerContainerSize(inner);
}

uint32_t ScrollViewReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    // These values are stored when the editor element leaves the matching attribute or child out.
    csb::FlatSize innerSize(200, 300);
    int direction = 0;
    bool bounceEnabled = false, barEnabled = true, barAutoHide = true;
    float barAutoHideTime = 0.2f;
    // Both callbacks capture the locals by reference, so what they find during readLayoutElement
    // is in place when the table is created after it. A direction name outside the three leaves
    // direction at 0.
    const auto attribute = [&](const tinyxml2::XMLAttribute* attribute) {
        const char* name = attribute->Name();
        const char* value = attribute->Value();
        if (csdNamed(name, "ScrollDirectionType")) {
            if (csdNamed(value, "Vertical"))
                direction = 1;
            else if (csdNamed(value, "Horizontal"))
                direction = 2;
            else if (csdNamed(value, "Vertical_Horizontal"))
                direction = 3;
        } else if (csdNamed(name, "IsBounceEnabled")) {
            bounceEnabled = csdBoolOf(attribute);
        } else if (csdNamed(name, "BarEnabled")) {
            barEnabled = csdBoolOf(attribute);
        } else if (csdNamed(name, "BarAutoHide")) {
            barAutoHide = csdBoolOf(attribute);
        } else if (csdNamed(name, "BarAutoHideTime")) {
            barAutoHideTime = csdFloatOf(attribute);
        }
    };
    const auto element = [&](const tinyxml2::XMLElement* child) {
        // Once the child is present, a missing side counts as 0 and not as the default above: an
        // InnerNodeSize with only Height 480 is stored as 0 by 480, not 200 by 480.
        if (csdNamed(child->Name(), "InnerNodeSize"))
            innerSize = csb::FlatSize(csdFloat(child, "Width", 0.0f), csdFloat(child, "Height", 0.0f));
    };
    // The walk has to finish before the table is started, since FlatBuffers does not allow strings
    // or other tables to be written while one is open.
    const LayoutElement v = readLayoutElement(objectData, builder, attribute, element);
    return csb::CreateScrollViewOptions(*builder, v.widgetOptions, v.image, v.clipEnabled, &v.bgColor,
                                        &v.bgStartColor, &v.bgEndColor, v.colorType,
                                        static_cast<uint8_t>(v.opacity), &v.colorVector, &v.capInsets,
                                        &v.scale9Size, v.scale9Enabled, &innerSize, direction, bounceEnabled,
                                        barEnabled, barAutoHide, barAutoHideTime)
        .o;
}

void ScrollViewReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* scrollView = dynamic_cast<ScrollView*>(node);
    const auto* options = reinterpret_cast<const csb::ScrollViewOptions*>(table);
    // A node of another class or a null table leaves the node untouched.
    if (!scrollView || !options)
        return;
    applyBackground(scrollView, options);
    // A struct field absent from the table reads as null; the view then keeps the inner size it
    // has.
    if (const csb::FlatSize* inner = options->innerSize())
        scrollView->setInnerContainerSize(engine::Size(inner->width(), inner->height()));
    scrollView->setDirection(static_cast<ScrollView::Direction>(options->direction()));
    scrollView->setBounceEnabled(options->bounceEnabled());
    scrollView->setScrollBarEnabled(options->scrollbarEnabled());
    // The hiding settings are passed on only for a view with a bar; with the bar off their stored
    // values are ignored.
    if (options->scrollbarEnabled()) {
        scrollView->setScrollBarAutoHideEnabled(options->scrollbarAutoHide());
        scrollView->setScrollBarAutoHideTime(options->scrollbarAutoHideTime());
    }
    WidgetReader::getInstance()->applyOptions(
        scrollView, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    // Comes after the common widget options, so what it sets stands over theirs.
    applySize(scrollView, options);
}

engine::Node* ScrollViewReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    ScrollView* scrollView = ScrollView::create();
    // Null options leave a default scroll view, and a failed create passes through the cast in
    // applyOptions and is returned as null.
    applyOptions(scrollView, options);
    return scrollView;
}

bool ScrollViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // applyOptions casts the table without checking its type or bounds, so this check belongs
    // before it.
    return sceneOptionsAre<csb::ScrollViewOptions>(verifier, options);
}

} // namespace studio
