// studio::TextFieldReader: text-field properties from legacy JSON, the old binary tree and the
// TextFieldOptions table.
#include "studio/readers/TextFieldReader.h"

#include "scene/Label.h"
#include "studio/components/LocalizationManager.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/TextField.h"

namespace studio {

STUDIO_READER_DEFINE(TextFieldReader);

void TextFieldReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    if (auto* field = dynamic_cast<engine::ui::TextField*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        if (values.hasMember(options, "placeHolder"))
            field->setPlaceHolder(values.getStringValue(options, "placeHolder", "input words here"));
        // The exporter's own spelling of its default.
        field->setString(values.getStringValue(options, "text", "Text Tield"));
        field->setFontSize(values.getIntValue(options, "fontSize", 20));
        const std::string name = values.getStringValue(options, "fontName", "");
        const std::string font = legacyFontOf(name);
        if (!font.empty() || name.empty())
            field->setFontName(font);
        if (values.hasMember(options, "touchSizeWidth") && values.hasMember(options, "touchSizeHeight"))
            field->setTouchSize(engine::Size(values.getFloatValue(options, "touchSizeWidth"),
                                             values.getFloatValue(options, "touchSizeHeight")));
        const bool maxLengthEnabled = values.getBoolValue(options, "maxLengthEnable");
        field->setMaxLengthEnabled(maxLengthEnabled);
        if (maxLengthEnabled)
            field->setMaxLength(values.getIntValue(options, "maxLength", 10));
        const bool passwordEnabled = values.getBoolValue(options, "passwordEnable");
        field->setPasswordEnabled(passwordEnabled);
        if (passwordEnabled)
            field->setPasswordStyleText(values.getStringValue(options, "passwordStyleText", "*"));
    }
    readJsonColorProperties(widget, options);
}

void TextFieldReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                           BinaryJsonNode* options)
{
    auto* field = dynamic_cast<engine::ui::TextField*>(widget);
    beginBinaryProperties(widget);
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode*) {
        if (!field)
            return;
        if (csdNamed(key, "placeHolder")) {
            field->setPlaceHolder(value);
        } else if (csdNamed(key, "text")) {
            field->setString(value);
        } else if (csdNamed(key, "fontSize")) {
            field->setFontSize(valueToInt(value));
        } else if (csdNamed(key, "fontName")) {
            // The name as it stands, unless it is refused.
            if (value.empty() || !legacyFontOf(value).empty())
                field->setFontName(value);
        } else if (csdNamed(key, "touchSizeWidth")) {
            field->setTouchSize(engine::Size(valueToFloat(value), field->getTouchSize().height));
        } else if (csdNamed(key, "touchSizeHeight")) {
            field->setTouchSize(engine::Size(field->getTouchSize().width, valueToFloat(value)));
        } else if (csdNamed(key, "maxLengthEnable")) {
            field->setMaxLengthEnabled(valueToBool(value));
        } else if (csdNamed(key, "maxLength")) {
            field->setMaxLength(valueToInt(value));
        } else if (csdNamed(key, "passwordEnable")) {
            field->setPasswordEnabled(valueToBool(value));
        } else if (csdNamed(key, "passwordStyleText")) {
            field->setPasswordStyleText(value.c_str());
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    endBinaryProperties(widget);
}

uint32_t TextFieldReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                       flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    std::string fontName, text, placeHolder = "Text Field", passwordStyleText = "*";
    int fontSize = 20, maxLength = 10;
    bool passwordEnabled = false, maxLengthEnabled = false, isCustomSize = false, isLocalized = false;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        if (csdNamed(name, "FontName"))
            fontName = attribute->Value();
        else if (csdNamed(name, "FontSize"))
            fontSize = csdIntOf(attribute);
        else if (csdNamed(name, "LabelText"))
            text = attribute->Value();
        else if (csdNamed(name, "PlaceHolderText"))
            placeHolder = attribute->Value();
        else if (csdNamed(name, "PasswordEnable"))
            passwordEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "PasswordStyleText"))
            passwordStyleText = attribute->Value();
        else if (csdNamed(name, "MaxLengthEnable"))
            maxLengthEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "MaxLengthText"))
            maxLength = csdIntOf(attribute);
        else if (csdNamed(name, "IsCustomSize"))
            isCustomSize = csdBoolOf(attribute);
        else if (csdNamed(name, "IsLocalized"))
            isLocalized = csdBoolOf(attribute);
    }
    flatbuffers::Offset<csb::ResourceData> font;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement())
        if (csdNamed(child->Name(), "FontResource"))
            font = writePlainFileReference(child, builder);
    if (font.IsNull())
        font = writePlainFileReference(nullptr, builder);
    const auto fontNameText = builder->CreateString(fontName);
    const auto textText = builder->CreateString(text);
    const auto placeHolderText = builder->CreateString(placeHolder);
    const auto styleText = builder->CreateString(passwordStyleText);
    return csb::CreateTextFieldOptions(*builder, widgetOptions, font, fontNameText, fontSize, textText,
                                       placeHolderText, passwordEnabled, styleText, maxLengthEnabled,
                                       maxLength, 0, 0, isCustomSize, isLocalized)
        .o;
}

void TextFieldReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* field = dynamic_cast<engine::ui::TextField*>(node);
    const auto* options = reinterpret_cast<const csb::TextFieldOptions*>(table);
    if (!field || !options)
        return;
    field->setPlaceHolder(textOf(options->placeHolder()));
    std::string text = textOf(options->text());
    if (options->isLocalized()) {
        // A one-line input shows the first line of its translation.
        text = getCurrentLocalizationManager()->getLocalizedText(text);
        const size_t lineBreak = text.find('\n');
        if (lineBreak != std::string::npos)
            text.erase(lineBreak);
    }
    field->setString(text);
    field->setFontSize(options->fontSize());
    const std::string fontName = textOf(options->fontName());
    const std::string font = sceneFontOf(fontName, "TextFieldReader");
    if (!font.empty() || fontName.empty())
        field->setFontName(font);
    field->setMaxLengthEnabled(options->maxLengthEnabled());
    if (options->maxLengthEnabled())
        field->setMaxLength(options->maxLength());
    field->setPasswordEnabled(options->passwordEnabled());
    if (options->passwordEnabled())
        field->setPasswordStyleText(textOf(options->passwordStyleText()).c_str());
    const std::string fontFile =
        sceneFileNamed("TextFieldReader", "font", referencePath(options->fontResource()));
    if (!fontFile.empty())
        field->setFontName(fontFile);

    const csb::WidgetOptions* widgetOptions = options->widgetOptions();
    WidgetReader::getInstance()->applyOptions(field,
                                              reinterpret_cast<const flatbuffers::Table*>(widgetOptions));
    field->setUnifySizeEnabled(false);
    field->ignoreContentAdaptWithSize(false);
    if (!field->isIgnoreContentAdaptWithSize()) {
        if (auto* renderer = dynamic_cast<engine::Label*>(field->getVirtualRenderer()))
            renderer->setLineBreakWithoutSpace(true);
        if (widgetOptions)
            field->setContentSize(widgetoptions::size(widgetOptions));
    }
}

engine::Node* TextFieldReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::TextField* field = engine::ui::TextField::create();
    applyOptions(field, options);
    return field;
}

bool TextFieldReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::TextFieldOptions>(verifier, options);
}

} // namespace studio
