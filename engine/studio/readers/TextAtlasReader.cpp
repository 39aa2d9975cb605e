// studio::TextAtlasReader: character-map label properties from legacy JSON, the old binary tree and
// the TextAtlasOptions table.
#include "studio/readers/TextAtlasReader.h"

#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/TextAtlas.h"

namespace studio {

STUDIO_READER_DEFINE(TextAtlasReader);

void TextAtlasReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    if (auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        const rapidjson::Value& charMap = values.getSubValue(options, "charMapFileData");
        if (values.getIntValue(charMap, "resourceType") == 0)
            atlas->setProperty(values.getStringValue(options, "stringValue", "12345678"),
                               resolveResourcePath(charMap, "path", 0),
                               values.getIntValue(options, "itemWidth", 24),
                               values.getIntValue(options, "itemHeight", 32),
                               values.getStringValue(options, "startCharMap", ""));
    }
    readJsonColorProperties(widget, options);
}

void TextAtlasReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                           BinaryJsonNode* options)
{
    auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(widget);
    beginBinaryProperties(widget);
    std::string stringValue, charMapFile, startCharMap;
    float itemWidth = 0, itemHeight = 0;
    engine::ui::Widget::TextureResType type = engine::ui::Widget::TextureResType::LOCAL;
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (csdNamed(key, "stringValue"))
            stringValue = value;
        else if (csdNamed(key, "charMapFileData"))
            charMapFile = binaryImageOf(loader, property, type);
        else if (csdNamed(key, "itemWidth"))
            itemWidth = valueToFloat(value);
        else if (csdNamed(key, "itemHeight"))
            itemHeight = valueToFloat(value);
        else if (csdNamed(key, "startCharMap"))
            startCharMap = value;
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    // A sheet frame cannot be a char map.
    if (atlas && type == engine::ui::Widget::TextureResType::LOCAL)
        atlas->setProperty(stringValue, charMapFile, static_cast<int>(itemWidth),
                           static_cast<int>(itemHeight), startCharMap);
    endBinaryProperties(widget);
}

uint32_t TextAtlasReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                       flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    std::string stringValue = "0123456789", startCharMap;
    int itemWidth = 0, itemHeight = 0;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (csdNamed(name, "LabelText"))
            stringValue = attribute->Value();
        else if (csdNamed(name, "CharWidth"))
            itemWidth = csdIntOf(attribute);
        else if (csdNamed(name, "CharHeight"))
            itemHeight = csdIntOf(attribute);
        else if (csdNamed(name, "StartChar"))
            startCharMap = attribute->Value();
    }
    flatbuffers::Offset<csb::ResourceData> charMap;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "LabelAtlasFileImage_CNB"))
            charMap = writePlainFileReference(child, builder);
    if (charMap.IsNull())
        charMap = writePlainFileReference(nullptr, builder);
    const auto stringText = builder->CreateString(stringValue);
    const auto startText = builder->CreateString(startCharMap);
    return csb::CreateTextAtlasOptions(*builder, widgetOptions, charMap, stringText, startText, itemWidth,
                                       itemHeight)
        .o;
}

void TextAtlasReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* atlas = dynamic_cast<engine::ui::TextAtlas*>(node);
    const auto* options = reinterpret_cast<const csb::TextAtlasOptions*>(table);
    if (!atlas || !options)
        return;
    const csb::ResourceData* charMap = options->charMapFileData();
    if (!charMap || charMap->resourceType() == 0) {
        const std::string file = sceneFileNamed("TextAtlasReader", "char map", referencePath(charMap));
        if (!file.empty())
            atlas->setProperty(textOf(options->stringValue()), file, options->itemWidth(),
                               options->itemHeight(), textOf(options->startCharMap()));
    }
    WidgetReader::getInstance()->applyOptions(
        atlas, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    atlas->ignoreContentAdaptWithSize(true);
}

engine::Node* TextAtlasReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::TextAtlas* atlas = engine::ui::TextAtlas::create();
    applyOptions(atlas, options);
    return atlas;
}

bool TextAtlasReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::TextAtlasOptions>(verifier, options);
}

} // namespace studio
