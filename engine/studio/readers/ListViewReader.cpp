// studio::ListViewReader: list-view properties from legacy JSON, the old binary tree and the
// ListViewOptions table.
#include "studio/readers/ListViewReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/ListView.h"

namespace studio {

// List-view properties are added on top of what the scroll-view and layout readers already do. The
// JSON and binary paths let the scroll-view reader run first and then set direction, gravity and
// item margin, which those files hold as numbers. The table path instead carries direction and
// gravity as the editor's texts, written by buildOptions and turned into enum values by
// applyOptions, so the strings compared there must match what the editor writes.
STUDIO_READER_DEFINE(ListViewReader);

using engine::ui::ListView;
using engine::ui::ScrollView;

void ListViewReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    ScrollViewReader::readJsonProperties(widget, options);
    if (auto* listView = dynamic_cast<ListView*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        // Direction and gravity are cast straight from the file's numbers, so these must be values
        // of the two enums. All three settings are always made: a missing key gives its default,
        // not the widget's present value.
        listView->setDirection(
            static_cast<ScrollView::Direction>(values.getIntValue(options, "direction", 2)));
        listView->setGravity(static_cast<ListView::Gravity>(values.getIntValue(options, "gravity", 3)));
        listView->setItemsMargin(values.getFloatValue(options, "itemMargin"));
    }
}

void ListViewReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                          BinaryJsonNode* options)
{
    // The scroll-view reader walks the whole tree for its own keys; the loop below goes over the
    // same direct children again for the three list keys.
    ScrollViewReader::readBinaryProperties(widget, loader, options);
    auto* listView = dynamic_cast<ListView*>(widget);
    if (!listView)
        return;
    // With null options the child pointer is null as well, and the loop does not run.
    const int count = options ? options->getChildCount(loader) : 0;
    BinaryJsonNode* children = options ? options->getChildren(loader) : nullptr;
    for (int i = 0; children && i < count; ++i) {
        const char* key = children[i].getName(loader);
        const char* text = children[i].getValue(loader);
        // A child may have no text, and a std::string must not be made from a null pointer, so an
        // empty string takes its place.
        const std::string value = text ? text : "";
        if (!key)
            continue;
        // Unlike the JSON path, a key that is absent here leaves the widget's present setting
        // alone.
        if (csdNamed(key, "direction"))
            listView->setDirection(static_cast<ScrollView::Direction>(valueToInt(value)));
        else if (csdNamed(key, "gravity"))
            listView->setGravity(static_cast<ListView::Gravity>(valueToInt(value)));
        else if (csdNamed(key, "itemMargin"))
            listView->setItemsMargin(valueToFloat(value));
    }
}

uint32_t ListViewReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                      flatbuffers::FlatBufferBuilder* builder)
{
    // An element without InnerNodeSize gets an inner container of 200 by 300. When the element is
    // there but lacks Width or Height, that side is 0.
    csb::FlatSize innerSize(200, 300);
    bool bounceEnabled = false;
    int itemMargin = 0;
    std::string directionType, horizontalType, verticalType;
    // Called by readLayoutElement only for attributes the layout does not use itself. The texts
    // are kept as strings and written to the builder later.
    const auto attribute = [&](const tinyxml2::XMLAttribute* attribute) {
        const char* name = attribute->Name();
        if (csdNamed(name, "DirectionType"))
            directionType = attribute->Value();
        else if (csdNamed(name, "HorizontalType"))
            horizontalType = attribute->Value();
        else if (csdNamed(name, "VerticalType"))
            verticalType = attribute->Value();
        else if (csdNamed(name, "IsBounceEnabled"))
            bounceEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "ItemMargin"))
            itemMargin = csdIntOf(attribute);
    };
    // Called for child elements the layout does not know; those other than InnerNodeSize are
    // dropped.
    const auto element = [&](const tinyxml2::XMLElement* child) {
        if (csdNamed(child->Name(), "InnerNodeSize"))
            innerSize = csb::FlatSize(csdFloat(child, "Width", 0.0f), csdFloat(child, "Height", 0.0f));
    };
    const LayoutElement v = readLayoutElement(objectData, builder, attribute, element);
    // Strings must be in the buffer before the table that refers to them is started, so all three
    // are written ahead of the create call. A text the element did not give is written empty, and
    // applyOptions reads empty as a choice of its own.
    const auto directionText = builder->CreateString(directionType);
    const auto horizontalText = builder->CreateString(horizontalType);
    const auto verticalText = builder->CreateString(verticalType);
    // The first twelve values after the builder, up to scale9Enabled, are the shared layout
    // fields; the list's own follow.
    return csb::CreateListViewOptions(*builder, v.widgetOptions, v.image, v.clipEnabled, &v.bgColor,
                                      &v.bgStartColor, &v.bgEndColor, v.colorType,
                                      static_cast<uint8_t>(v.opacity), &v.colorVector, &v.capInsets,
                                      &v.scale9Size, v.scale9Enabled, &innerSize, 0, bounceEnabled,
                                      itemMargin, directionText, horizontalText, verticalText)
        .o;
}

void ListViewReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* listView = dynamic_cast<ListView*>(node);
    const auto* options = reinterpret_cast<const csb::ListViewOptions*>(table);
    if (!listView || !options)
        return;
    // applyBackground is a template over the table type and works here because ListViewOptions has
    // the same accessors for the shared fields.
    applyBackground(listView, options);
    if (const csb::FlatSize* inner = options->innerSize())
        listView->setInnerContainerSize(engine::Size(inner->width(), inner->height()));
    listView->setBounceEnabled(options->bounceEnabled());

    // The direction and the gravity across it travel as the editor's texts.
    const std::string directionType = textOf(options->directionType());
    // An empty direction means horizontal, and only the vertical alignment then matters. An empty
    // alignment is the top; an unknown one leaves the gravity as it was.
    if (directionType.empty()) {
        listView->setDirection(ScrollView::Direction::HORIZONTAL);
        const std::string vertical = textOf(options->verticalType());
        if (vertical.empty())
            listView->setGravity(ListView::Gravity::TOP);
        else if (vertical == "Align_Bottom")
            listView->setGravity(ListView::Gravity::BOTTOM);
        else if (vertical == "Align_VerticalCenter")
            listView->setGravity(ListView::Gravity::CENTER_VERTICAL);
    } else if (directionType == "Vertical") {
        // For "Vertical" only the horizontal alignment is looked at: with "Align_Right" the items
        // line up on the right, whatever verticalType says. A direction text that is neither empty
        // nor "Vertical" changes neither direction nor gravity.
        listView->setDirection(ScrollView::Direction::VERTICAL);
        const std::string horizontal = textOf(options->horizontalType());
        if (horizontal.empty())
            listView->setGravity(ListView::Gravity::LEFT);
        else if (horizontal == "Align_Right")
            listView->setGravity(ListView::Gravity::RIGHT);
        else if (horizontal == "Align_HorizontalCenter")
            listView->setGravity(ListView::Gravity::CENTER_HORIZONTAL);
    }
    // The table holds the margin as a whole number, while the JSON and binary paths read it as a
    // float.
    listView->setItemsMargin(static_cast<float>(options->itemMargin()));
    WidgetReader::getInstance()->applyOptions(
        listView, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    // Runs after the widget options so that the nine-slice size, when there is one, has the last
    // word.
    applySize(listView, options);
}

engine::Node* ListViewReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    ListView* listView = ListView::create();
    // Null options leave the new list view with its own defaults, as applyOptions then returns at
    // once.
    applyOptions(listView, options);
    return listView;
}

bool ListViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The type named here must be the one applyOptions casts to, since that cast does no checking
    // itself.
    return sceneOptionsAre<csb::ListViewOptions>(verifier, options);
}

} // namespace studio
