// studio::ImageViewReader: image-view properties from legacy JSON, the old binary tree and the
// ImageViewOptions table.
#include "studio/readers/ImageViewReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/ImageView.h"

namespace studio {

// Fills an image view from three sources: legacy JSON, the old binary tree, and the options table
// that buildOptions writes from editor XML. Each path combines the common widget properties from
// WidgetReader with the image, the nine-slice switch, the size and the cap insets. The order
// matters throughout, because the common properties and the image view's own settings can both
// touch the size.
STUDIO_READER_DEFINE(ImageViewReader);

void ImageViewReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    // Common properties come first, so the nine-slice size below overrides a size they set. A
    // widget that is not an image view still gets these and the colour properties at the end.
    WidgetReader::readJsonProperties(widget, options);
    auto* imageView = dynamic_cast<engine::ui::ImageView*>(widget);
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    if (imageView) {
        // When "fileNameData" is missing this is a JSON null, on which the two getters below fall
        // back to their defaults, so no separate check is needed.
        const rapidjson::Value& image = values.getSubValue(options, "fileNameData");
        const int type = values.getIntValue(image, "resourceType");
        const char* path = values.getStringValue(image, "path");
        if (path && *path) {
            const std::string name = resolveResourcePath(image, "path", type);
            imageView->loadTexture(name, static_cast<engine::ui::Widget::TextureResType>(type));
        }
        const bool scale9 =
            values.hasMember(options, "scale9Enable") && values.getBoolValue(options, "scale9Enable");
        imageView->setScale9Enabled(scale9);
        if (scale9) {
            // Each side has its own default: a file with "scale9Width" 120 and no "scale9Height"
            // gives 120 x 80. With nine-slicing off, the size is left alone.
            imageView->setContentSize(engine::Size(values.getFloatValue(options, "scale9Width", 80.0f),
                                                   values.getFloatValue(options, "scale9Height", 80.0f)));
            imageView->setCapInsets(jsonCapInsets(options));
        }
    }
    readJsonColorProperties(widget, options);
}

void ImageViewReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                           BinaryJsonNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* imageView = dynamic_cast<engine::ui::ImageView*>(widget);
    beginBinaryProperties(widget);
    engine::Rect capInsets;
    // Handles one key at a time during the walk. Cap inset parts arrive as separate properties, so
    // they are gathered in capInsets and applied together once the walk is over.
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!imageView || readBinaryCapInset(key, value, capInsets))
            return;
        if (csdNamed(key, "scale9Enable")) {
            imageView->setScale9Enabled(valueToBool(value));
        } else if (csdNamed(key, "fileNameData")) {
            engine::ui::Widget::TextureResType type;
            // binaryImageOf also fills in type, so it has to run as its own statement before
            // loadTexture uses both.
            const std::string name = binaryImageOf(loader, property, type);
            imageView->loadTexture(name, type);
        } else if (csdNamed(key, "scale9Width")) {
            // Width and height come as separate properties, and each keeps the other side: on a 50
            // x 40 view, width 120 gives 120 x 40, and height 60 then gives 120 x 60.
            imageView->setContentSize(engine::Size(valueToFloat(value), imageView->getContentSize().height));
        } else if (csdNamed(key, "scale9Height")) {
            imageView->setContentSize(engine::Size(imageView->getContentSize().width, valueToFloat(value)));
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    // Tested after the walk, so the position of "scale9Enable" among the properties does not
    // matter.
    if (imageView && imageView->isScale9Enabled())
        imageView->setCapInsets(capInsets);
    endBinaryProperties(widget);
}

uint32_t ImageViewReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                       flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    bool scale9Enabled = false;
    csb::CapInsets capInsets(0, 0, 0, 0);
    csb::FlatSize scale9Size(0, 0);
    float x = 0, y = 0, width = 0, height = 0;
    // The attributes are read before the child elements because "Size" is taken below only when
    // scale9Enabled is already known to be true.
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdReadCapInset(attribute, x, y, width, height))
            continue;
        const char* name = attribute->Name();
        if (csdNamed(name, "Scale9Enable"))
            scale9Enabled = csdBoolOf(attribute);
    }
    capInsets = csb::CapInsets(x, y, width, height);
    flatbuffers::Offset<csb::ResourceData> image;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (csdNamed(child->Name(), "Size") && scale9Enabled)
            scale9Size = csb::FlatSize(csdFloat(child, "X", 0.0f), csdFloat(child, "Y", 0.0f));
        else if (csdNamed(child->Name(), "FileData"))
            image = writeImageReference(child, builder);
    }
    // Without a "FileData" child an empty reference of type 0 is written, so the table still holds
    // an image entry.
    if (image.IsNull())
        image = csb::CreateResourceData(*builder, builder->CreateString(""), builder->CreateString(""), 0);
    return csb::CreateImageViewOptions(*builder, widgetOptions, image, &capInsets, &scale9Size, scale9Enabled)
        .o;
}

void ImageViewReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* imageView = dynamic_cast<engine::ui::ImageView*>(node);
    const auto* options = reinterpret_cast<const csb::ImageViewOptions*>(table);
    if (!imageView || !options)
        return;
    std::string name;
    engine::ui::Widget::TextureResType type;
    if (imageOf(options->fileNameData(), "ImageViewReader", name, type))
        imageView->loadTexture(name, type);
    imageView->setScale9Enabled(options->scale9Enabled());
    const csb::WidgetOptions* widgetOptions = options->widgetOptions();
    // Applied before the sizes below, which therefore have the last word. With a nine-slice size
    // of 120 x 60 and a widget size of 46 x 46, the view ends at 120 x 60 when nine-slicing is on
    // and at 46 x 46 when it is off.
    WidgetReader::getInstance()->applyOptions(imageView,
                                              reinterpret_cast<const flatbuffers::Table*>(widgetOptions));
    if (options->scale9Enabled()) {
        // Both switches are turned off before the size is set, so that the stored size is used
        // rather than one adapted to the content. A missing size gives 0 x 0, while missing insets
        // leave the current ones.
        imageView->setUnifySizeEnabled(false);
        imageView->ignoreContentAdaptWithSize(false);
        const csb::FlatSize* size = options->scale9Size();
        imageView->setContentSize(size ? engine::Size(size->width(), size->height()) : engine::Size(0, 0));
        if (const csb::CapInsets* insets = options->capInsets())
            imageView->setCapInsets(
                engine::Rect(insets->x(), insets->y(), insets->width(), insets->height()));
    } else if (widgetOptions) {
        imageView->setContentSize(widgetoptions::size(widgetOptions));
    }
}

engine::Node* ImageViewReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::ImageView* imageView = engine::ui::ImageView::create();
    // A failed create is tolerated: the dynamic_cast in applyOptions turns null into null, it
    // returns early, and null is handed back.
    applyOptions(imageView, options);
    return imageView;
}

bool ImageViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ImageViewOptions>(verifier, options);
}

} // namespace studio
