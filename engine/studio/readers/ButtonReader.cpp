// studio::ButtonReader: button properties from legacy JSON, the old binary tree and the
// ButtonOptions table.
#include "studio/readers/ButtonReader.h"

#include "scene/Label.h"
#include "studio/components/LocalizationManager.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/Button.h"

namespace studio {

// Fills a button from three stored forms and writes the third: legacy JSON, the old binary tree,
// and a ButtonOptions table that buildOptions makes from editor XML. The two legacy paths let
// WidgetReader read the shared properties first and add the button's own after them. The table
// path runs the other way round: applyOptions sets images, title and effects, then the shared
// options, then the size, so that the size set last stands. The table is read through casts, so
// verifyOptions must accept it before applyOptions or createNodeFromOptions gets it.
STUDIO_READER_DEFINE(ButtonReader);

namespace {

// The image of one button state from a legacy JSON sub-object; the loader is called even for "".
void loadJsonImage(WidgetReader* reader, const rapidjson::Value& options, const char* key,
                   const std::function<void(const std::string&, engine::ui::Widget::TextureResType)>& load)
{
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    const rapidjson::Value& image = values.getSubValue(options, key);
    // The one type number is used twice, to resolve the path and to load the image, so the two
    // cannot disagree.
    const int type = values.getIntValue(image, "resourceType");
    load(reader->resolveResourcePath(image, "path", type),
         static_cast<engine::ui::Widget::TextureResType>(type));
}

} // namespace

void ButtonReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    // A widget of another class still gets the shared properties above and the colour properties
    // below.
    if (auto* button = dynamic_cast<engine::ui::Button*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        const bool scale9 = values.getBoolValue(options, "scale9Enable");
        button->setScale9Enabled(scale9);
        using TextureResType = engine::ui::Widget::TextureResType;
        loadJsonImage(this, options, "normalData", [button](const std::string& name, TextureResType type) {
            button->loadTextureNormal(name, type);
        });
        loadJsonImage(this, options, "pressedData", [button](const std::string& name, TextureResType type) {
            button->loadTexturePressed(name, type);
        });
        loadJsonImage(this, options, "disabledData", [button](const std::string& name, TextureResType type) {
            button->loadTextureDisabled(name, type);
        });
        if (scale9) {
            button->setCapInsets(engine::Rect(values.getFloatValue(options, "capInsetsX"),
                                              values.getFloatValue(options, "capInsetsY"),
                                              values.getFloatValue(options, "capInsetsWidth"),
                                              values.getFloatValue(options, "capInsetsHeight")));
            // Both keys are needed: with scale9Width alone, the size that the widget already has
            // is kept.
            if (values.hasMember(options, "scale9Width") && values.hasMember(options, "scale9Height"))
                button->setContentSize(engine::Size(values.getFloatValue(options, "scale9Width"),
                                                    values.getFloatValue(options, "scale9Height")));
        }
        if (const char* text = values.getStringValue(options, "text"))
            button->setTitleText(text);
        // A missing channel counts as 255, so no keys at all give white. The cast keeps the low
        // eight bits: a stored 300 becomes 44.
        button->setTitleColor(
            engine::Color3B(static_cast<uint8_t>(values.getIntValue(options, "textColorR", 255)),
                            static_cast<uint8_t>(values.getIntValue(options, "textColorG", 255)),
                            static_cast<uint8_t>(values.getIntValue(options, "textColorB", 255))));
        button->setTitleFontSize(static_cast<float>(values.getIntValue(options, "fontSize", 14)));
        // A refused font name leaves the font alone.
        const std::string name = values.getStringValue(options, "fontName", "");
        const std::string font = legacyFontOf(name);
        // Three cases: a usable name is set; a refused one gives an empty font for a non-empty
        // name and is skipped; an empty name passes by the second test, so setTitleFontName is
        // called even without a fontName key.
        if (!font.empty() || name.empty())
            button->setTitleFontName(font);
    }
    readJsonColorProperties(widget, options);
}

// The walk hands over one property at a time, so values built from several keys (insets, size,
// title colour) are gathered in locals and set once the walk is over. Images, text and font go to
// the button as they are met.
void ButtonReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options)
{
    WidgetReader::readBinaryProperties(widget, loader, options);
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    beginBinaryProperties(widget);
    engine::Rect capInsets;
    engine::Size scale9Size;
    engine::Color3B textColor(255, 255, 255);
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode* property) {
        if (!button)
            return;
        engine::ui::Widget::TextureResType type;
        if (csdNamed(key, "scale9Enable")) {
            button->setScale9Enabled(valueToBool(value));
        } else if (csdNamed(key, "normalData")) {
            // Kept in a local of its own: were this call an argument of loadTextureNormal, the
            // order of evaluation would be open and type could be copied before it is filled in.
            // The same holds for the two images below.
            const std::string name = binaryImageOf(loader, property, type);
            button->loadTextureNormal(name, type);
        } else if (csdNamed(key, "pressedData")) {
            const std::string name = binaryImageOf(loader, property, type);
            button->loadTexturePressed(name, type);
        } else if (csdNamed(key, "disabledData")) {
            const std::string name = binaryImageOf(loader, property, type);
            button->loadTextureDisabled(name, type);
        } else if (csdNamed(key, "text")) {
            button->setTitleText(value);
        } else if (readBinaryCapInset(key, value, capInsets)) {
        } else if (csdNamed(key, "scale9Width")) {
            scale9Size.width = valueToFloat(value);
        } else if (csdNamed(key, "scale9Height")) {
            scale9Size.height = valueToFloat(value);
        } else if (csdNamed(key, "textColorR")) {
            textColor.r = static_cast<uint8_t>(valueToInt(value));
        } else if (csdNamed(key, "textColorG")) {
            textColor.g = static_cast<uint8_t>(valueToInt(value));
        } else if (csdNamed(key, "textColorB")) {
            textColor.b = static_cast<uint8_t>(valueToInt(value));
        } else if (csdNamed(key, "fontSize")) {
            // Read as a float, where the JSON path takes a whole number.
            button->setTitleFontSize(valueToFloat(value));
        } else if (csdNamed(key, "fontName")) {
            const std::string font = legacyFontOf(value);
            if (!font.empty() || value.empty())
                button->setTitleFontName(font);
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    endBinaryProperties(widget);
    if (button) {
        // Asked only after the walk, so it does not matter whether scale9Enable comes before or
        // after the inset and size keys. For a plain button the gathered insets and size are
        // dropped.
        if (button->isScale9Enabled()) {
            button->setCapInsets(capInsets);
            button->setContentSize(scale9Size);
        }
        // Set even if no colour key was met; the start value then makes the title white.
        button->setTitleColor(textColor);
    }
}

// Attributes are read before child elements because the Size element counts only when Scale9Enable
// was set. The strings and image tables come next and CreateButtonOptions last, as a builder
// cannot start a string or table while another table is open.
uint32_t ButtonReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    // These start values go into the table for attributes that are absent: font size 14, outline
    // size 1, display state on, shadow offset 2, -2.
    std::string text, fontName;
    int fontSize = 14, outlineSize = 1, shadowBlurRadius = 0;
    bool scale9Enabled = false, displayState = true, outlineEnabled = false, shadowEnabled = false,
         isLocalized = false;
    float x = 0, y = 0, width = 0, height = 0, shadowOffsetX = 2.0f, shadowOffsetY = -2.0f;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdReadCapInset(attribute, x, y, width, height))
            continue;
        const char* name = attribute->Name();
        if (csdNamed(name, "Scale9Enable"))
            scale9Enabled = csdBoolOf(attribute);
        else if (csdNamed(name, "ButtonText"))
            text = attribute->Value();
        else if (csdNamed(name, "IsLocalized"))
            isLocalized = csdBoolOf(attribute);
        else if (csdNamed(name, "FontSize"))
            fontSize = csdIntOf(attribute);
        else if (csdNamed(name, "FontName"))
            fontName = attribute->Value();
        else if (csdNamed(name, "DisplayState"))
            displayState = csdBoolOf(attribute);
        else if (csdNamed(name, "OutlineEnabled"))
            outlineEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "OutlineSize"))
            outlineSize = csdIntOf(attribute);
        else if (csdNamed(name, "ShadowEnabled"))
            shadowEnabled = csdBoolOf(attribute);
        else if (csdNamed(name, "ShadowOffsetX"))
            shadowOffsetX = csdFloatOf(attribute);
        else if (csdNamed(name, "ShadowOffsetY"))
            shadowOffsetY = csdFloatOf(attribute);
        else if (csdNamed(name, "ShadowBlurRadius"))
            shadowBlurRadius = csdIntOf(attribute);
    }
    csb::FlatSize scale9Size(0, 0);
    engine::Color4B textColor(255, 255, 255, 255), outlineColor(0, 0, 0, 255), shadowColor(0, 0, 0, 255);
    flatbuffers::Offset<csb::ResourceData> normal, pressed, disabled, font;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (csdNamed(name, "Size")) {
            // A plain button stores 0 by 0 here; applyOptions takes its size from the widget
            // options instead.
            if (scale9Enabled)
                scale9Size = csb::FlatSize(csdFloat(child, "X", 0.0f), csdFloat(child, "Y", 0.0f));
        } else if (csdNamed(name, "TextColor")) {
            readColorElement(child, textColor, false);
        } else if (csdNamed(name, "NormalFileData")) {
            normal = writeImageReference(child, builder);
        } else if (csdNamed(name, "PressedFileData")) {
            pressed = writeImageReference(child, builder);
        } else if (csdNamed(name, "DisabledFileData")) {
            disabled = writeImageReference(child, builder);
        } else if (csdNamed(name, "FontResource")) {
            const std::string path = csdString(child, "Path"), plist = csdString(child, "Plist");
            const char* kind = csdText(child, "Type");
            CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
            // No Type attribute gives 0; a type that cannot be looked up for want of a converter
            // gives 1. applyOptions does not read this number for fonts.
            const int type = kind ? (converter ? converter->resourceTypeOf(kind) : 1) : 0;
            auto pathText = builder->CreateString(path);
            auto plistText = builder->CreateString(plist);
            font = csb::CreateResourceData(*builder, pathText, plistText, type);
        } else if (csdNamed(name, "OutlineColor")) {
            readColorElement(child, outlineColor, true);
        } else if (csdNamed(name, "ShadowColor")) {
            readColorElement(child, shadowColor, true);
        }
    }
    const auto emptyImage = [builder] {
        auto pathText = builder->CreateString("");
        auto plistText = builder->CreateString("");
        return csb::CreateResourceData(*builder, pathText, plistText, 0);
    };
    // An offset is null when its element was absent. Filling in an empty reference gives the table
    // all three images and the font, so a reader meets an empty path rather than a missing field.
    if (normal.IsNull())
        normal = emptyImage();
    if (pressed.IsNull())
        pressed = emptyImage();
    if (disabled.IsNull())
        disabled = emptyImage();
    if (font.IsNull())
        font = emptyImage();
    const auto textText = builder->CreateString(text);
    const auto fontNameText = builder->CreateString(fontName);
    const csb::CapInsets capInsets(x, y, width, height);
    // Color takes alpha first, while Color4B holds it last: the start outline (0, 0, 0, 255) is
    // stored as (255, 0, 0, 0). The title's alpha is written as 255 whatever the element said.
    const csb::Color textColorStruct(255, textColor.r, textColor.g, textColor.b);
    const csb::Color outlineColorStruct(outlineColor.a, outlineColor.r, outlineColor.g, outlineColor.b);
    const csb::Color shadowColorStruct(shadowColor.a, shadowColor.r, shadowColor.g, shadowColor.b);
    return csb::CreateButtonOptions(*builder, widgetOptions, normal, pressed, disabled, font, textText,
                                    fontNameText, fontSize, &textColorStruct, &capInsets, &scale9Size,
                                    scale9Enabled, displayState, outlineEnabled, &outlineColorStruct,
                                    outlineSize, shadowEnabled, &shadowColorStruct, shadowOffsetX,
                                    shadowOffsetY, shadowBlurRadius, isLocalized)
        .o;
}

void ButtonReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* button = dynamic_cast<engine::ui::Button*>(node);
    const auto* options = reinterpret_cast<const csb::ButtonOptions*>(table);
    // dynamic_cast also gives null for a null node, which lets createNodeFromOptions pass on a
    // failed create.
    if (!button || !options)
        return;
    const bool scale9 = options->scale9Enabled();
    button->setScale9Enabled(scale9);
    std::string name;
    engine::ui::Widget::TextureResType type;
    // name and type are shared by the three calls and count only when imageOf answers true;
    // otherwise that state's image is left as it is.
    if (imageOf(options->normalData(), "ButtonReader", name, type))
        button->loadTextureNormal(name, type);
    if (imageOf(options->pressedData(), "ButtonReader", name, type))
        button->loadTexturePressed(name, type);
    if (imageOf(options->disabledData(), "ButtonReader", name, type))
        button->loadTextureDisabled(name, type);

    const std::string text = textOf(options->text());
    // For a localized button the stored text is the key to look up.
    button->setTitleText(options->isLocalized() ? getCurrentLocalizationManager()->getLocalizedText(text)
                                                : text);
    // Struct fields come back as a null pointer when the table lacks them, so each one is tested
    // before use.
    const csb::Color* textColor = options->textColor();
    button->setTitleColor(textColor ? engine::Color3B(textColor->r(), textColor->g(), textColor->b())
                                    : engine::Color3B(255, 255, 255));
    button->setTitleFontSize(static_cast<float>(options->fontSize()));
    // A font file that is there wins over the font name; its resource type is not consulted. A
    // refused name leaves the font alone.
    const std::string fontFile =
        sceneFileNamed("ButtonReader", "font", referencePath(options->fontResource()));
    const std::string fontName = textOf(options->fontName());
    // sceneFontOf is asked only if no font file was found. With a file, the font is set whatever
    // fontName says; without one, a non-empty name that yields no font is skipped.
    const std::string font = fontFile.empty() ? sceneFontOf(fontName, "ButtonReader") : fontFile;
    if (!font.empty() || fontName.empty())
        button->setTitleFontName(font);
    // One stored flag drives both settings: false gives a button that is neither bright nor
    // enabled.
    const bool displayState = options->displayState();
    button->setBright(displayState);
    button->setEnabled(displayState);
    engine::Label* title = button->getTitleRenderer();
    const csb::Color* outline = options->outlineColor();
    if (title && options->outlineEnabled() && outline)
        title->enableOutline(engine::Color4B(outline->r(), outline->g(), outline->b(), outline->a()),
                             options->outlineSize());
    const csb::Color* shadow = options->shadowColor();
    if (title && options->shadowEnabled() && shadow)
        title->enableShadow(engine::Color4B(shadow->r(), shadow->g(), shadow->b(), shadow->a()),
                            engine::Size(options->shadowOffsetX(), options->shadowOffsetY()),
                            options->shadowBlurRadius());

    const csb::WidgetOptions* widgetOptions = options->widgetOptions();
    // Runs before the size block, which must come later so that a size set by the shared options
    // does not replace the one chosen there.
    WidgetReader::getInstance()->applyOptions(button,
                                              reinterpret_cast<const flatbuffers::Table*>(widgetOptions));
    if (scale9) {
        button->setUnifySizeEnabled(false);
        button->ignoreContentAdaptWithSize(false);
        const csb::CapInsets* insets = options->capInsets();
        button->setCapInsets(insets
                                 ? engine::Rect(insets->x(), insets->y(), insets->width(), insets->height())
                                 : engine::Rect(0, 0, 0, 0));
        const csb::FlatSize* size = options->scale9Size();
        button->setContentSize(size ? engine::Size(size->width(), size->height()) : engine::Size(0, 0));
    } else {
        // A plain button has 0 by 0 in scale9Size, so its size comes from the widget options.
        button->setContentSize(widgetoptions::size(widgetOptions));
    }
    // Set a second time because the shared options and the sizing ran since the first call; the
    // look must follow displayState in the end.
    button->setBright(displayState);
}

engine::Node* ButtonReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::Button* button = engine::ui::Button::create();
    // applyOptions is virtual, so a derived reader with its own version has that one used here.
    applyOptions(button, options);
    return button;
}

bool ButtonReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::ButtonOptions>(verifier, options);
}

} // namespace studio
