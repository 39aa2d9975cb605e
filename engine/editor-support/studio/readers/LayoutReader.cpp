/*
 * Carries a container's settings between the editor's formats and a live Layout. Two readers take
 * legacy data, a JSON object or a binary property tree; for the table format, buildOptions turns
 * the editor's XML into LayoutOptions and applyOptions puts such a table onto a widget. Settings
 * that widgets share go through WidgetReader, while background, clipping and layout type are
 * handled here. Order matters: the nine-slice flag is known before insets are set, and in
 * applyOptions the final size comes after the common options.
 */
#include "editor-support/studio/readers/LayoutReader.h"

#include <cstdlib>

#include "editor-support/studio/readers/BinaryJsonLoader.h"
#include "editor-support/studio/readers/CsdFlatBufferConverter.h"
#include "editor-support/studio/readers/EditorXmlValues.h"
#include "editor-support/studio/readers/JsonValueHelper.h"
#include "editor-support/studio/readers/SceneBuffer.h"
#include "scene/SceneHost.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/ScrollView.h"

namespace studio {

STUDIO_READER_DEFINE(LayoutReader);

namespace {

using engine::ui::Layout;

engine::Color3B rgbOf(const csb::Color* color)
{
    return engine::Color3B(color->r(), color->g(), color->b());
}

engine::Color3B colorOfXml(const tinyxml2::XMLElement* element)
{
    return engine::Color3B(static_cast<uint8_t>(csdInt(element, "R", 0)),
                           static_cast<uint8_t>(csdInt(element, "G", 0)),
                           static_cast<uint8_t>(csdInt(element, "B", 0)));
}

// The background colours a legacy JSON container gets when its file names none, by class.
struct JsonColourDefaults {
    engine::Color3B background, start, end;
};

JsonColourDefaults jsonColourDefaultsOf(engine::ui::Widget* widget)
{
    // Most derived first: a list view is a scroll view.
    if (dynamic_cast<engine::ui::ListView*>(widget))
        return {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    if (dynamic_cast<engine::ui::ScrollView*>(widget))
        return {{255, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    return {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
}

// Falls back channel by channel, not as a whole: on a plain layout, a file that holds only
// bgColorR = 10 yields (10, 200, 255). The cast keeps the low 8 bits, so 256 becomes 0.
engine::Color3B jsonColour(const rapidjson::Value& options, const char* r, const char* g, const char* b,
                           const engine::Color3B& fallback)
{
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    return engine::Color3B(static_cast<uint8_t>(values.getIntValue(options, r, fallback.r)),
                           static_cast<uint8_t>(values.getIntValue(options, g, fallback.g)),
                           static_cast<uint8_t>(values.getIntValue(options, b, fallback.b)));
}

} // namespace

int LayoutReader::resourceTypeFromName(const std::string& kind)
{
    // While a converter exists its own mapping decides; the test on names below is the fallback.
    const CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    if (converter)
        return converter->resourceTypeOf(kind);
    // The conditional binds looser than ||, so this reads (Normal or Default) ? 0 : 1, and
    // "MarkedSubImage" gives 1 here.
    return kind == "Normal" || kind == "Default" ? 0 : 1;
}

void LayoutReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    // The common settings go first, so that the content size chosen below is set after them. A
    // widget that is no Layout still gets this part and the colour properties at the end.
    WidgetReader::readJsonProperties(widget, options);
    auto* layout = dynamic_cast<Layout*>(widget);
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    if (layout) {
        // With adaptScreen true the window size is used and the stored width and height are
        // ignored; an absent key counts as false.
        if (values.hasMember(options, "adaptScreen") && values.getBoolValue(options, "adaptScreen"))
            layout->setContentSize(engine::SceneHost::current()->getWinSize());
        else
            layout->setContentSize(engine::Size(values.getFloatValue(options, "width"),
                                                values.getFloatValue(options, "height")));
        layout->setClippingEnabled(values.getBoolValue(options, "clipAble"));
        const bool scale9 = values.getBoolValue(options, "backGroundScale9Enable");
        layout->setBackGroundImageScale9Enabled(scale9);

        const JsonColourDefaults defaults = jsonColourDefaultsOf(layout);
        const engine::Color3B background =
            jsonColour(options, "bgColorR", "bgColorG", "bgColorB", defaults.background);
        const engine::Color3B start =
            jsonColour(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
        const engine::Color3B end =
            jsonColour(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
        // A file without vectorY gets -0.5, the same default buildOptions starts from.
        layout->setBackGroundColorVector(engine::Vec2(values.getFloatValue(options, "vectorX"),
                                                      values.getFloatValue(options, "vectorY", -0.5f)));
        const int opacity = values.getIntValue(options, "bgColorOpacity", 100);
        layout->setBackGroundColorType(
            static_cast<Layout::BackGroundColorType>(values.getIntValue(options, "colorType", 1)));
        // Two overloads: the pair sets the gradient's ends, the single colour the flat fill. Both
        // are called whatever colorType says.
        layout->setBackGroundColor(start, end);
        layout->setBackGroundColor(background);
        layout->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));

        const rapidjson::Value& image = values.getSubValue(options, "backGroundImageData");
        const int type = values.getIntValue(image, "resourceType");
        layout->setBackGroundImage(resolveResourcePath(image, "path", type),
                                   static_cast<engine::ui::Widget::TextureResType>(type));
        // Insets matter only to a nine-sliced image, so they are read only when the flag is on.
        if (scale9)
            layout->setBackGroundImageCapInsets(jsonCapInsets(options));
        // No default here: a file without layoutType keeps the type the layout already has.
        if (values.hasMember(options, "layoutType"))
            layout->setLayoutType(static_cast<Layout::Type>(values.getIntValue(options, "layoutType")));
        // The widget's own colour and opacity members also tint the background image; missing ones
        // give white and 255.
        layout->setBackGroundImageColor(jsonColour(options, "colorR", "colorG", "colorB", {255, 255, 255}));
        layout->setBackGroundImageOpacity(static_cast<uint8_t>(values.getIntValue(options, "opacity", 255)));
    }
    readJsonColorProperties(widget, options);
}

void LayoutReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* layout = dynamic_cast<Layout*>(widget);
    beginBinaryProperties(widget);
    engine::Color3B background, start, end;
    engine::Vec2 vector;
    // Starts from the layout's present opacity, so a tree without bgColorOpacity leaves it
    // unchanged; 255 is only a filler for a widget that is no Layout.
    int opacity = layout ? layout->getBackGroundColorOpacity() : 255;
    engine::Rect capInsets;
    int layoutType = 0;
    // Handles this class's keys during walkBinaryProperties. Clipping, the nine-slice flag, the
    // colour type and the image are applied on the spot. Colours, vector and insets arrive one
    // component per key, so they are collected in the captured locals, along with opacity and
    // layout type, and applied once after the walk.
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!layout || readBinaryCapInset(key, value, capInsets))
            return;
        const auto channel = [&] { return static_cast<uint8_t>(valueToInt(value)); };
        if (csdNamed(key, "clipAble"))
            layout->setClippingEnabled(valueToBool(value));
        else if (csdNamed(key, "backGroundScale9Enable"))
            layout->setBackGroundImageScale9Enabled(valueToBool(value));
        else if (csdNamed(key, "colorType"))
            layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(valueToInt(value)));
        else if (csdNamed(key, "bgColorR"))
            background.r = channel();
        else if (csdNamed(key, "bgColorG"))
            background.g = channel();
        else if (csdNamed(key, "bgColorB"))
            background.b = channel();
        else if (csdNamed(key, "bgStartColorR"))
            start.r = channel();
        else if (csdNamed(key, "bgStartColorG"))
            start.g = channel();
        else if (csdNamed(key, "bgStartColorB"))
            start.b = channel();
        else if (csdNamed(key, "bgEndColorR"))
            end.r = channel();
        else if (csdNamed(key, "bgEndColorG"))
            end.g = channel();
        else if (csdNamed(key, "bgEndColorB"))
            end.b = channel();
        else if (csdNamed(key, "vectorX"))
            vector.x = valueToFloat(value);
        else if (csdNamed(key, "vectorY"))
            vector.y = valueToFloat(value);
        else if (csdNamed(key, "bgColorOpacity"))
            opacity = valueToInt(value);
        else if (csdNamed(key, "layoutType"))
            layoutType = valueToInt(value);
        else if (csdNamed(key, "backGroundImageData") && property->getChildCount(loader) > 0) {
            // binaryImageOf fills type as well as returning the name. A property without children
            // never gets here and keeps the present image.
            engine::ui::Widget::TextureResType type;
            const std::string name = binaryImageOf(loader, property, type);
            layout->setBackGroundImage(name, type);
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    if (layout) {
        layout->setBackGroundColor(start, end);
        layout->setBackGroundColor(background);
        layout->setBackGroundColorVector(vector);
        layout->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));
        // _color and _opacity belong to the reader, not to this call's locals, and are read after
        // the walk but before endBinaryProperties.
        layout->setBackGroundImageColor(_color);
        layout->setBackGroundImageOpacity(static_cast<uint8_t>(_opacity));
        // The layout is asked, since the walk applied the flag directly and kept no local copy.
        if (layout->isBackGroundImageScale9Enabled())
            layout->setBackGroundImageCapInsets(capInsets);
        // Set in every case: a tree without layoutType gives type 0, unlike the JSON reader, which
        // then leaves the type alone.
        layout->setLayoutType(static_cast<Layout::Type>(layoutType));
    }
    endBinaryProperties(widget);
}

// Returns the raw offset of the finished table in the builder. FlatBuffers cannot build one table
// inside another, so the common options and the image reference are completed before
// CreateLayoutOptions; colours, vector, insets and size are structs, copied inline from the
// locals.
uint32_t LayoutReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    bool clipEnabled = false, scale9Enabled = false;
    int colorType = 0, opacity = 255;
    float x = 0, y = 0, width = 0, height = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdReadCapInset(attribute, x, y, width, height))
            continue;
        const char* name = attribute->Name();
        if (csdNamed(name, "ClipAble"))
            clipEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "ComboBoxIndex"))
            colorType = csdIntOf(attribute);
        else if (csdNamed(name, "BackColorAlpha"))
            opacity = csdIntOf(attribute);
        else if (csdNamed(name, "Scale9Enable"))
            scale9Enabled = csdBoolOf(attribute);
    }
    engine::Color3B background, start, end;
    // Used when there is no ColorVector element; an element that lacks an attribute gives 0 for it
    // instead.
    csb::ColorVector vector(0, -0.5f);
    csb::FlatSize scale9Size(0, 0);
    flatbuffers::Offset<csb::ResourceData> image;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        // Relies on scale9Enabled, so the attributes have to be read before the children. Without
        // nine-slicing scale9Size stays 0 by 0.
        if (csdNamed(name, "Size") && scale9Enabled)
            scale9Size = csb::FlatSize(csdFloat(child, "X", 0.0f), csdFloat(child, "Y", 0.0f));
        else if (csdNamed(name, "SingleColor"))
            background = colorOfXml(child);
        else if (csdNamed(name, "FirstColor"))
            start = colorOfXml(child);
        else if (csdNamed(name, "EndColor"))
            end = colorOfXml(child);
        else if (csdNamed(name, "ColorVector"))
            vector = csb::ColorVector(csdFloat(child, "ScaleX", 0.0f), csdFloat(child, "ScaleY", 0.0f));
        else if (csdNamed(name, "FileData"))
            image = writeImageReference(child, builder);
    }
    // Without FileData an empty reference is written, so the table always has an image entry.
    if (image.IsNull())
        image = csb::CreateResourceData(*builder, builder->CreateString(""), builder->CreateString(""), 0);
    // Alpha comes first in csb::Color and is fixed at 255; the background's opacity travels in a
    // field of its own, filled from BackColorAlpha.
    const csb::Color bgColor(255, background.r, background.g, background.b);
    const csb::Color bgStartColor(255, start.r, start.g, start.b);
    const csb::Color bgEndColor(255, end.r, end.g, end.b);
    const csb::CapInsets capInsets(x, y, width, height);
    return csb::CreateLayoutOptions(*builder, widgetOptions, image, clipEnabled, &bgColor, &bgStartColor,
                                    &bgEndColor, colorType, static_cast<uint8_t>(opacity), &vector,
                                    &capInsets, &scale9Size, scale9Enabled)
        .o;
}

void LayoutReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* layout = dynamic_cast<Layout*>(node);
    // The table has to be a LayoutOptions, the type verifyOptions checks for, as the cast itself
    // does not test it.
    const auto* options = reinterpret_cast<const csb::LayoutOptions*>(table);
    if (!layout || !options)
        return;
    layout->setClippingEnabled(options->clipEnabled());
    layout->setBackGroundImageScale9Enabled(options->backGroundScale9Enabled());
    // Structs are always written; a table without one leaves that setting alone.
    if (const csb::ColorVector* vector = options->colorVector())
        layout->setBackGroundColorVector(engine::Vec2(vector->vectorX(), vector->vectorY()));
    layout->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(options->colorType()));
    // The gradient needs both ends; with one missing neither is changed.
    if (options->bgStartColor() && options->bgEndColor())
        layout->setBackGroundColor(rgbOf(options->bgStartColor()), rgbOf(options->bgEndColor()));
    if (options->bgColor())
        layout->setBackGroundColor(rgbOf(options->bgColor()));
    layout->setBackGroundColorOpacity(options->bgColorOpacity());

    std::string name;
    engine::ui::Widget::TextureResType type;
    if (imageOf(options->backGroundImageData(), "LayoutReader", name, type))
        layout->setBackGroundImage(name, type);

    const csb::WidgetOptions* widgetOptions = options->widgetOptions();
    if (widgetOptions) {
        if (const csb::Color* color = widgetOptions->color())
            layout->setColor(rgbOf(color));
        layout->setOpacity(widgetOptions->alpha());
    }
    WidgetReader::getInstance()->applyOptions(layout,
                                              reinterpret_cast<const flatbuffers::Table*>(widgetOptions));
    // Comes after the common options so that this size is the last one set. A nine-sliced panel
    // takes scale9Size, where buildOptions put the XML Size: X 300 and Y 200 give a 300 by 200
    // layout. Other panels take the size in the widget options, unless they ignore it in favour of
    // their content's size.
    if (options->backGroundScale9Enabled()) {
        if (const csb::CapInsets* insets = options->capInsets())
            layout->setBackGroundImageCapInsets(
                engine::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        const csb::FlatSize* size = options->scale9Size();
        layout->setContentSize(size ? engine::Size(size->width(), size->height()) : engine::Size(0, 0));
    } else if (widgetOptions && !layout->isIgnoreContentAdaptWithSize()) {
        layout->setContentSize(widgetoptions::size(widgetOptions));
    }
}

engine::Node* LayoutReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    Layout* layout = Layout::create();
    // With null options applyOptions returns early, and the layout is handed back with the
    // settings it was created with.
    applyOptions(layout, options);
    return layout;
}

bool LayoutReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::LayoutOptions>(verifier, options);
}

} // namespace studio
