// studio::LayoutReader: container properties from legacy JSON, the old binary tree and the
// LayoutOptions table, and the shared layout, background and size readers.
#include "studio/readers/LayoutReader.h"

#include <cstdlib>

#include "scene/SceneHost.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"

namespace studio {

// Container properties arrive here in three forms. Legacy JSON and the old binary tree are set
// straight on a live widget, after the base reader has handled its share, while an editor element
// is first turned into a LayoutOptions table by buildOptions and set on a widget later by
// applyOptions. readLayoutElement does the XML half and hands back plain values, so that readers
// of other containers can add their own fields through its hooks before creating their table. The
// table half is shared in the same way through applyBackground and applySize.
STUDIO_READER_DEFINE(LayoutReader);

namespace {

using engine::ui::Layout;

// A channel the element does not give counts as 0, so an element with only R="200" is a dark red
// (200, 0, 0). The casts keep the low eight bits, so channels are expected to lie within 0 to 255.
engine::Color3B colorOfXml(const tinyxml2::XMLElement* element)
{
    return engine::Color3B(static_cast<uint8_t>(csdInt(element, "R", 0)),
                           static_cast<uint8_t>(csdInt(element, "G", 0)),
                           static_cast<uint8_t>(csdInt(element, "B", 0)));
}

// The background colours a legacy JSON container gets when its file names none, by class.
struct JsonColourDefaults {
    // Start and end are the two colours of the gradient; background is the single colour. Both
    // sets are always filled, whichever of them the colour type shows.
    engine::Color3B background, start, end;
};

// The choice goes by the widget's runtime class, not by the reader, so a list view that reaches
// this code through a derived reader still gets list-view colours. A widget of none of the three
// classes takes the last row. Only the page view has an end colour that differs from its
// background.
JsonColourDefaults jsonColourDefaultsOf(engine::ui::Widget* widget)
{
    // Most derived first: a page view is a list view, which is a scroll view.
    if (dynamic_cast<engine::ui::PageView*>(widget))
        return {{150, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    if (dynamic_cast<engine::ui::ListView*>(widget))
        return {{150, 150, 255}, {255, 255, 255}, {150, 150, 255}};
    if (dynamic_cast<engine::ui::ScrollView*>(widget))
        return {{255, 150, 100}, {255, 255, 255}, {255, 150, 100}};
    return {{150, 200, 255}, {255, 255, 255}, {150, 200, 255}};
}

// Each channel falls back on its own. A plain layout whose file gives only bgColorR as 10 ends
// with (10, 200, 255): its red from the file, green and blue from the class default.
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
    const CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    // With a converter present its answer decides, as it knows whether the conversion is for the
    // simulator. Without one only the two names below give 0, so "MarkedSubImage" gives 1.
    if (converter)
        return converter->resourceTypeOf(kind);
    return kind == "Normal" || kind == "Default" ? 0 : 1;
}

void LayoutReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    // The base reader runs first, so the container size set below comes after whatever it did with
    // the size.
    WidgetReader::readJsonProperties(widget, options);
    auto* layout = dynamic_cast<Layout*>(widget);
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    if (layout) {
        // A container that adapts to the screen ignores the file's width and height and takes the
        // window size at the moment of reading. Otherwise a missing width or height counts as 0.
        if (values.hasMember(options, "adaptScreen") && values.getBoolValue(options, "adaptScreen"))
            layout->setContentSize(engine::SceneHost::current()->getWinSize());
        else
            layout->setContentSize(engine::Size(values.getFloatValue(options, "width"),
                                                values.getFloatValue(options, "height")));
        layout->setClippingEnabled(values.getBoolValue(options, "clipAble"));
        const bool scale9 = values.getBoolValue(options, "backGroundScale9Enable");
        layout->setBackGroundImageScale9Enabled(scale9);

        // Passing the widget itself lets the defaults follow its class, so the scroll, list and
        // page views can use this method unchanged.
        const JsonColourDefaults defaults = jsonColourDefaultsOf(layout);
        const engine::Color3B background =
            jsonColour(options, "bgColorR", "bgColorG", "bgColorB", defaults.background);
        const engine::Color3B start =
            jsonColour(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", defaults.start);
        const engine::Color3B end =
            jsonColour(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", defaults.end);
        // Without a vector in the file the gradient gets (0, -0.5), the same default that
        // LayoutElement gives to the table form.
        layout->setBackGroundColorVector(engine::Vec2(values.getFloatValue(options, "vectorX"),
                                                      values.getFloatValue(options, "vectorY", -0.5f)));
        // A file without an opacity gets 100 here, not the 255 that the table form starts from.
        const int opacity = values.getIntValue(options, "bgColorOpacity", 100);
        layout->setBackGroundColorType(
            static_cast<Layout::BackGroundColorType>(values.getIntValue(options, "colorType", 1)));
        // The two-colour call sets the gradient and the one-colour call the plain background. Both
        // are made whatever colorType says, so a later change of type finds its colours in place.
        layout->setBackGroundColor(start, end);
        layout->setBackGroundColor(background);
        layout->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));

        // When the file has no image data this is the JSON null value, and reading from it gives
        // the defaults: type 0 here. That is why no check for a missing image is needed before the
        // calls below.
        const rapidjson::Value& image = values.getSubValue(options, "backGroundImageData");
        const int type = values.getIntValue(image, "resourceType");
        layout->setBackGroundImage(resolveResourcePath(image, "path", type),
                                   static_cast<engine::ui::Widget::TextureResType>(type));
        if (scale9)
            layout->setBackGroundImageCapInsets(jsonCapInsets(options));
        // The layout type is set only when the file names one; otherwise the widget keeps the type
        // it has.
        if (values.hasMember(options, "layoutType"))
            layout->setLayoutType(static_cast<Layout::Type>(values.getIntValue(options, "layoutType")));
        // The image is tinted by the widget's general colour keys, not by the bgColor keys. With
        // none in the file it is drawn white at 255, which leaves the picture as it is.
        layout->setBackGroundImageColor(jsonColour(options, "colorR", "colorG", "colorB", {255, 255, 255}));
        layout->setBackGroundImageOpacity(static_cast<uint8_t>(values.getIntValue(options, "opacity", 255)));
    }
    // This stands outside the container check, so a widget that is not a Layout still gets its
    // colour properties.
    readJsonColorProperties(widget, options);
}

void LayoutReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* layout = dynamic_cast<Layout*>(widget);
    beginBinaryProperties(widget);
    // The tree gives a colour one channel at a time and in any order, while the setters want whole
    // colours. The parts are therefore gathered in these locals during the walk and handed over
    // after it.
    engine::Color3B background, start, end;
    engine::Vec2 vector;
    // The opacity starts from the widget's present value, so a tree that does not give one leaves
    // it unchanged. The layout type below starts from 0 instead, and is set to 0 when the tree is
    // silent.
    int opacity = layout ? layout->getBackGroundColorOpacity() : 255;
    engine::Rect capInsets;
    int layoutType = 0;
    // The walk calls this with a key, its text and its node. A cap-inset key is taken up by
    // readBinaryCapInset into capInsets and goes no further; for a widget that is not a container
    // nothing is read.
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!layout || readBinaryCapInset(key, value, capInsets))
            return;
        // The text is converted only when a colour branch calls this, so other values are never
        // parsed as channels.
        const auto channel = [&] { return static_cast<uint8_t>(valueToInt(value)); };
        // Settings that are complete in one value go straight to the widget; colours, vector,
        // opacity and layout type wait for the end of the walk.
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
            // The type is filled in by binaryImageOf through its last argument, so that call must
            // come before the image is set. A node without children is passed over and leaves the
            // background image alone.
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
        // _color and _opacity are fields of the reader, not locals of this call, so they are used
        // after the walk and before endBinaryProperties closes the read.
        layout->setBackGroundImageColor(_color);
        layout->setBackGroundImageOpacity(static_cast<uint8_t>(_opacity));
        // The widget is asked because the walk set the flag on it directly. The insets can be
        // applied only now, since their four numbers may come before or after the flag.
        if (layout->isBackGroundImageScale9Enabled())
            layout->setBackGroundImageCapInsets(capInsets);
        layout->setLayoutType(static_cast<Layout::Type>(layoutType));
    }
    endBinaryProperties(widget);
}

// Attributes are read in full before child elements, and the Size branch depends on that. The
// offsets in the result point into `builder`, so the caller must create its table with the same
// builder.
LayoutReader::LayoutElement LayoutReader::readLayoutElement(const tinyxml2::XMLElement* objectData,
                                                            flatbuffers::FlatBufferBuilder* builder,
                                                            const AttributeHook& attributeHook,
                                                            const ElementHook& elementHook)
{
    LayoutElement values;
    // FlatBuffers does not allow a table to be built inside another, so the widget options are
    // finished here, before the caller starts its own table. buildOptions returns a bare number,
    // which is wrapped again as a typed offset.
    values.widgetOptions = flatbuffers::Offset<csb::WidgetOptions>(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    float x = 0, y = 0, width = 0, height = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // The inset attributes fill these four floats one by one; those not given stay 0. An
        // attribute taken here does not reach the hook.
        if (csdReadCapInset(attribute, x, y, width, height))
            continue;
        const char* name = attribute->Name();
        if (csdNamed(name, "ClipAble"))
            values.clipEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "ComboBoxIndex"))
            values.colorType = csdIntOf(attribute);
        else if (csdNamed(name, "BackColorAlpha"))
            values.opacity = csdIntOf(attribute);
        else if (csdNamed(name, "Scale9Enable"))
            values.scale9Enabled = csdBoolOf(attribute);
        else if (attributeHook)
            attributeHook(attribute);
    }
    values.capInsets = csb::CapInsets(x, y, width, height);
    // The first argument is the alpha, fixed at 255; the background's transparency travels
    // separately as `opacity`.
    const auto colour = [](const tinyxml2::XMLElement* element) {
        const engine::Color3B rgb = colorOfXml(element);
        return csb::Color(255, rgb.r, rgb.g, rgb.b);
    };
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (csdNamed(name, "Size")) {
            // The nine-slice size is kept only for a nine-sliced background. With Scale9Enable
            // true and Size X="120" Y="40" it is 120 by 40; with it false the size stays 0 by 0
            // and applySize takes the size from the widget options.
            if (values.scale9Enabled)
                values.scale9Size = csb::FlatSize(csdFloat(child, "X", 0.0f), csdFloat(child, "Y", 0.0f));
        } else if (csdNamed(name, "SingleColor")) {
            values.bgColor = colour(child);
        } else if (csdNamed(name, "FirstColor")) {
            values.bgStartColor = colour(child);
        } else if (csdNamed(name, "EndColor")) {
            values.bgEndColor = colour(child);
        } else if (csdNamed(name, "ColorVector")) {
            values.colorVector =
                csb::ColorVector(csdFloat(child, "ScaleX", 0.0f), csdFloat(child, "ScaleY", 0.0f));
        } else if (csdNamed(name, "FileData")) {
            values.image = writeImageReference(child, builder);
        } else if (elementHook) {
            elementHook(child);
        }
    }
    // Without a FileData element a reference is still written, so the image offset handed to the
    // table is never null.
    if (values.image.IsNull())
        values.image = writePlainFileReference(nullptr, builder);
    return values;
}

uint32_t LayoutReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    // The layout has no fields beyond the shared ones, so both hooks are empty. The structs are
    // passed by address and copied into the table during the call, so `v` need only live until it
    // returns.
    const LayoutElement v = readLayoutElement(objectData, builder, nullptr, nullptr);
    return csb::CreateLayoutOptions(*builder, v.widgetOptions, v.image, v.clipEnabled, &v.bgColor,
                                    &v.bgStartColor, &v.bgEndColor, v.colorType,
                                    static_cast<uint8_t>(v.opacity), &v.colorVector, &v.capInsets,
                                    &v.scale9Size, v.scale9Enabled)
        .o;
}

void LayoutReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* layout = dynamic_cast<Layout*>(node);
    // The cast checks nothing: the caller must pass a LayoutOptions table, the type verifyOptions
    // tests for.
    const auto* options = reinterpret_cast<const csb::LayoutOptions*>(table);
    if (!layout || !options)
        return;
    applyBackground(layout, options);
    WidgetReader::getInstance()->applyOptions(
        layout, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    // The size comes last so that a nine-slice size replaces one set from the widget options.
    applySize(layout, options);
}

engine::Node* LayoutReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    Layout* layout = Layout::create();
    // With null options applyOptions returns at once, and the new layout is handed back with its
    // own defaults.
    applyOptions(layout, options);
    return layout;
}

bool LayoutReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::LayoutOptions>(verifier, options);
}

} // namespace studio
