// studio::LoadingBarReader: loading-bar properties from legacy JSON, the old binary tree and the
// LoadingBarOptions table.
#include "studio/readers/LoadingBarReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/LoadingBar.h"

namespace studio {

// Fills a loading bar from legacy JSON, from a binary property tree, or from a table that this
// code first writes out of an editor XML element. The JSON and binary paths set a live widget
// directly, after the base widget reader has set its share. The XML path has two stages:
// buildOptions stores the values in a LoadingBarOptions table, and createNodeFromOptions later
// makes a bar and passes that table to applyOptions. The common widget options travel inside as a
// nested table, which WidgetReader both writes and applies.
STUDIO_READER_DEFINE(LoadingBarReader);

void LoadingBarReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    // A widget of another class skips the bar's settings but still gets the common properties
    // before and the colours after.
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        const rapidjson::Value& image = values.getSubValue(options, "textureData");
        const int type = values.getIntValue(image, "resourceType");
        bar->loadTexture(resolveResourcePath(image, "path", type),
                         static_cast<engine::ui::Widget::TextureResType>(type));
        const bool scale9 = values.getBoolValue(options, "scale9Enable");
        bar->setScale9Enabled(scale9);
        if (scale9)
            bar->setCapInsets(jsonCapInsets(options));
        bar->setContentSize(
            engine::Size(values.getFloatValue(options, "width"), values.getFloatValue(options, "height")));
        bar->setDirection(values.getIntValue(options, "direction"));
        // A missing percent means a full bar here, whereas buildOptions starts from 80 when the
        // editor gives none.
        bar->setPercent(static_cast<float>(values.getIntValue(options, "percent", 100)));
    }
    readJsonColorProperties(widget, options);
}

void LoadingBarReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                            BinaryJsonNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(widget);
    beginBinaryProperties(widget);
    // Starting from the bar's current value lets a tree without a percent entry leave the bar as
    // it was.
    int percent = bar ? static_cast<int>(bar->getPercent()) : 0;
    engine::Rect capInsets;
    // Handles one entry at a time, so cap insets and percent are only collected here and reach the
    // bar after the walk. Without a bar it ignores the entry.
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!bar || readBinaryCapInset(key, value, capInsets))
            return;
        if (csdNamed(key, "scale9Enable")) {
            bar->setScale9Enabled(valueToBool(value));
        } else if (csdNamed(key, "textureData")) {
            engine::ui::Widget::TextureResType type;
            const std::string name = binaryImageOf(loader, property, type);
            bar->loadTexture(name, type);
        } else if (csdNamed(key, "direction")) {
            bar->setDirection(valueToInt(value));
        } else if (csdNamed(key, "percent")) {
            percent = valueToInt(value);
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    if (bar) {
        // The nine-slice flag can be stored after the insets, so it is tested only once the whole
        // tree has been read.
        if (bar->isScale9Enabled())
            bar->setCapInsets(capInsets);
        bar->setPercent(static_cast<float>(percent));
    }
    endBinaryProperties(widget);
}

uint32_t LoadingBarReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    int percent = 80, direction = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        // Any other direction text gives 1; without the attribute the direction stays 0.
        if (csdNamed(attribute->Name(), "ProgressType"))
            direction = csdNamed(attribute->Value(), "Left_To_Right") ? 0 : 1;
        else if (csdNamed(attribute->Name(), "ProgressInfo"))
            percent = csdIntOf(attribute);
    }
    flatbuffers::Offset<csb::ResourceData> image;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "ImageFileData"))
            image = writeImageReference(child, builder);
    // An element with no image still stores a texture entry, made of two empty strings and type 0.
    if (image.IsNull())
        image = csb::CreateResourceData(*builder, builder->CreateString(""), builder->CreateString(""), 0);
    // FlatBuffers cannot build one table while another is open, so the widget options and the
    // image are finished first and only their offsets go in here.
    return csb::CreateLoadingBarOptions(*builder, widgetOptions, image, percent, direction).o;
}

void LoadingBarReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(node);
    const auto* options = reinterpret_cast<const csb::LoadingBarOptions*>(table);
    if (!bar || !options)
        return;
    std::string name;
    engine::ui::Widget::TextureResType type;
    // The name and type are read only when imageOf reports an image; otherwise the bar keeps the
    // texture it has.
    if (imageOf(options->textureData(), "LoadingBarReader", name, type))
        bar->loadTexture(name, type);
    bar->setDirection(options->direction());
    bar->setPercent(static_cast<float>(options->percent()));
    // The common options go on after the texture, so a property that both steps set ends up with
    // the stored value.
    WidgetReader::getInstance()->applyOptions(
        bar, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
}

engine::Node* LoadingBarReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::LoadingBar* bar = engine::ui::LoadingBar::create();
    // If create returns null, applyOptions does nothing and the caller receives the null.
    applyOptions(bar, options);
    return bar;
}

bool LoadingBarReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::LoadingBarOptions>(verifier, options);
}

} // namespace studio
