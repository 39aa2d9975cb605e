// studio::TextBMFontReader: bitmap-font label properties from legacy JSON, the old binary tree and
// the TextBMFontOptions table.
#include "studio/readers/TextBMFontReader.h"

#include "scene/FontAtlasCache.h"
#include "studio/components/LocalizationManager.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/TextAtlas.h"

namespace studio {

STUDIO_READER_DEFINE(TextBMFontReader);

void TextBMFontReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        const rapidjson::Value& font = values.getSubValue(options, "fileNameData");
        if (values.getIntValue(font, "resourceType") == 0)
            label->setFntFile(resolveResourcePath(font, "path", 0));
        label->setString(values.getStringValue(options, "text", "Text Label"));
    }
    readJsonColorProperties(widget, options);
}

void TextBMFontReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                            BinaryJsonNode* options)
{
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(widget);
    beginBinaryProperties(widget);
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!label)
            return;
        if (csdNamed(key, "fileNameData")) {
            engine::ui::Widget::TextureResType type;
            const std::string file = binaryImageOf(loader, property, type);
            if (type == engine::ui::Widget::TextureResType::LOCAL)
                label->setFntFile(file);
        } else if (csdNamed(key, "text")) {
            label->setString(value);
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    endBinaryProperties(widget);
}

uint32_t TextBMFontReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                        flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    std::string text = "Fnt Text Label";
    bool isLocalized = false;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "LabelText"))
            text = attribute->Value();
        else if (csdNamed(attribute->Name(), "IsLocalized"))
            isLocalized = csdBoolOf(attribute);
    }
    flatbuffers::Offset<csb::ResourceData> font;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "LabelBMFontFile_CNB"))
            font = writePlainFileReference(child, builder);
    if (font.IsNull())
        font = writePlainFileReference(nullptr, builder);
    const auto textText = builder->CreateString(text);
    return csb::CreateTextBMFontOptions(*builder, widgetOptions, font, textText, isLocalized).o;
}

void TextBMFontReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(node);
    const auto* options = reinterpret_cast<const csb::TextBMFontOptions*>(table);
    if (!label || !options)
        return;
    const csb::ResourceData* font = options->fileNameData();
    if (!font || font->resourceType() == 0) {
        // The font is only set when it makes an atlas; the atlas itself is not kept.
        const std::string file = sceneFileNamed("TextBMFontReader", "font", referencePath(font));
        if (engine::FontAtlas* atlas =
                file.empty() ? nullptr : engine::FontAtlasCache::getFontAtlasFNT(file)) {
            label->setFntFile(file);
            engine::FontAtlasCache::releaseFontAtlas(atlas);
        }
    }
    const std::string text = textOf(options->text());
    label->setString(options->isLocalized() ? getCurrentLocalizationManager()->getLocalizedText(text) : text);
    WidgetReader::getInstance()->applyOptions(
        label, reinterpret_cast<const flatbuffers::Table*>(options->widgetOptions()));
    label->ignoreContentAdaptWithSize(true);
}

engine::Node* TextBMFontReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::TextBMFont* label = engine::ui::TextBMFont::create();
    applyOptions(label, options);
    return label;
}

bool TextBMFontReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::TextBMFontOptions>(verifier, options);
}

} // namespace studio
