// studio::TextReader: text-label properties from legacy JSON, the old binary tree and the
// TextOptions table.
#include "studio/readers/TextReader.h"

#include "studio/components/LocalizationManager.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/Text.h"

namespace studio {

// Label properties travel along two routes. Legacy JSON and the old binary tree are set straight
// on the widget, next to the shared properties that WidgetReader handles. Editor XML is turned by
// buildOptions into a TextOptions table with the shared WidgetOptions nested inside, and
// applyOptions later puts that table onto a label, which createNodeFromOptions makes first. On
// each route a font name that was given but resolves to nothing is skipped, while an empty name is
// passed on to the label. No state is kept here between calls.
STUDIO_READER_DEFINE(TextReader);

namespace {

// The table's colour struct is built alpha first, Color4B takes alpha last, so the channels go
// over by name. The pointer is not tested here; callers check it for null beforehand.
engine::Color4B rgbaOf(const csb::Color* color)
{
    return engine::Color4B(color->r(), color->g(), color->b(), color->a());
}

} // namespace

void TextReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    WidgetReader::readJsonProperties(widget, options);
    // A widget of another class still gets the shared properties above and the colours below, just
    // none of the label ones.
    if (auto* label = dynamic_cast<engine::ui::Text*>(widget)) {
        const JsonValueHelper& values = *JsonValueHelper::getInstance();
        label->setTouchScaleChangeEnabled(values.getBoolValue(options, "touchScaleEnable"));
        label->setString(values.getStringValue(options, "text", "Text Label"));
        label->setFontSize(static_cast<float>(values.getIntValue(options, "fontSize", 20)));
        // A refused font name leaves the font alone.
        const std::string name = values.getStringValue(options, "fontName", "");
        const std::string font = legacyFontOf(name);
        // An empty result has two meanings. If a name was given it was refused, and the call is
        // skipped; if the name was absent or empty, the empty string is handed to setFontName.
        if (!font.empty() || name.empty())
            label->setFontName(font);
        // Both keys are needed here: a lone areaWidth is ignored, whereas the binary route merges
        // a lone one with the current other half.
        if (values.hasMember(options, "areaWidth") && values.hasMember(options, "areaHeight"))
            label->setTextAreaSize(engine::Size(values.getFloatValue(options, "areaWidth"),
                                                values.getFloatValue(options, "areaHeight")));
        if (values.hasMember(options, "hAlignment"))
            label->setTextHorizontalAlignment(
                static_cast<engine::TextHAlignment>(values.getIntValue(options, "hAlignment")));
        if (values.hasMember(options, "vAlignment"))
            label->setTextVerticalAlignment(
                static_cast<engine::TextVAlignment>(values.getIntValue(options, "vAlignment")));
    }
    readJsonColorProperties(widget, options);
}

void TextReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                      BinaryJsonNode* options)
{
    auto* label = dynamic_cast<engine::ui::Text*>(widget);
    beginBinaryProperties(widget);
    // Gets one key at a time with its value as text, so no branch may count on another key having
    // been seen. It does nothing when the widget is not a Text.
    const auto readOwn = [&](const char* key, const std::string& value, BinaryJsonNode*) {
        if (!label)
            return;
        if (csdNamed(key, "touchScaleEnable")) {
            label->setTouchScaleChangeEnabled(valueToBool(value));
        } else if (csdNamed(key, "text")) {
            label->setString(value);
        } else if (csdNamed(key, "fontSize")) {
            label->setFontSize(static_cast<float>(valueToInt(value)));
        } else if (csdNamed(key, "fontName")) {
            const std::string font = legacyFontOf(value);
            if (!font.empty() || value.empty())
                label->setFontName(font);
        } else if (csdNamed(key, "areaWidth")) {
            // Width and height arrive as separate keys, so each branch keeps the other half as it
            // stands. From 0 by 0, a width of 200 gives 200 by 0 and a height of 50 then gives 200
            // by 50; the reverse order ends the same.
            label->setTextAreaSize(engine::Size(valueToFloat(value), label->getTextAreaSize().height));
        } else if (csdNamed(key, "areaHeight")) {
            label->setTextAreaSize(engine::Size(label->getTextAreaSize().width, valueToFloat(value)));
        } else if (csdNamed(key, "hAlignment")) {
            label->setTextHorizontalAlignment(static_cast<engine::TextHAlignment>(valueToInt(value)));
        } else if (csdNamed(key, "vAlignment")) {
            label->setTextVerticalAlignment(static_cast<engine::TextVAlignment>(valueToInt(value)));
        }
    };
    walkBinaryProperties(widget, loader, options, readOwn);
    endBinaryProperties(widget);
}

// FlatBuffers does not allow a string or table to be created while another table is being built,
// so the shared options, the font reference and both strings are finished before CreateTextOptions
// starts the outer table. The returned number is the raw offset, which means something only to
// this builder.
uint32_t TextReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                  flatbuffers::FlatBufferBuilder* builder)
{
    const flatbuffers::Offset<csb::WidgetOptions> widgetOptions(
        WidgetReader::getInstance()->buildOptions(objectData, builder));
    // These starting values stand for attributes the XML leaves out. A LabelText that is present
    // but empty still replaces the default text with an empty one.
    std::string fontName, text = "Text Label";
    int fontSize = 20, areaWidth = 0, areaHeight = 0, hAlignment = 0, vAlignment = 0, outlineSize = 1,
        shadowBlurRadius = 0;
    bool touchScaleEnable = false, isCustomSize = false, outlineEnabled = false, shadowEnabled = false,
         isLocalized = false;
    float shadowOffsetX = 2.0f, shadowOffsetY = -2.0f;
    for (const tinyxml2::XMLAttribute* attribute = objectData->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        const char* value = attribute->Value();
        if (csdNamed(name, "TouchScaleChangeAble")) {
            touchScaleEnable = csdBoolOf(attribute);
        } else if (csdNamed(name, "LabelText")) {
            text = value;
        } else if (csdNamed(name, "IsLocalized")) {
            isLocalized = csdBoolOf(attribute);
        } else if (csdNamed(name, "FontSize")) {
            fontSize = csdIntOf(attribute);
        } else if (csdNamed(name, "FontName")) {
            fontName = value;
        } else if (csdNamed(name, "AreaWidth")) {
            areaWidth = csdIntOf(attribute);
        } else if (csdNamed(name, "AreaHeight")) {
            areaHeight = csdIntOf(attribute);
        } else if (csdNamed(name, "HorizontalAlignmentType")) {
            // The numbers are written as they are and cast to the alignment enums in applyOptions,
            // so they must match the order of those enums. An unknown name keeps the value held so
            // far, 0 at the start.
            if (csdNamed(value, "HT_Left"))
                hAlignment = 0;
            else if (csdNamed(value, "HT_Center"))
                hAlignment = 1;
            else if (csdNamed(value, "HT_Right"))
                hAlignment = 2;
        } else if (csdNamed(name, "VerticalAlignmentType")) {
            if (csdNamed(value, "VT_Top"))
                vAlignment = 0;
            else if (csdNamed(value, "VT_Center"))
                vAlignment = 1;
            else if (csdNamed(value, "VT_Bottom"))
                vAlignment = 2;
        } else if (csdNamed(name, "IsCustomSize")) {
            isCustomSize = csdBoolOf(attribute);
        } else if (csdNamed(name, "OutlineEnabled")) {
            outlineEnabled = csdBoolOf(attribute);
        } else if (csdNamed(name, "OutlineSize")) {
            outlineSize = csdIntOf(attribute);
        } else if (csdNamed(name, "ShadowEnabled")) {
            shadowEnabled = csdBoolOf(attribute);
        } else if (csdNamed(name, "ShadowOffsetX")) {
            shadowOffsetX = csdFloatOf(attribute);
        } else if (csdNamed(name, "ShadowOffsetY")) {
            shadowOffsetY = csdFloatOf(attribute);
        } else if (csdNamed(name, "ShadowBlurRadius")) {
            shadowBlurRadius = csdIntOf(attribute);
        }
    }
    engine::Color4B outlineColor(0, 0, 0, 255), shadowColor(0, 0, 0, 255);
    flatbuffers::Offset<csb::ResourceData> font;
    for (const tinyxml2::XMLElement* child = objectData->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* name = child->Name();
        if (csdNamed(name, "FontResource"))
            font = writePlainFileReference(child, builder);
        else if (csdNamed(name, "OutlineColor"))
            readColorElement(child, outlineColor, true);
        else if (csdNamed(name, "ShadowColor"))
            readColorElement(child, shadowColor, true);
    }
    // A null offset would leave the font field out of the table, so without a FontResource child a
    // reference is written from a null element instead.
    if (font.IsNull())
        font = writePlainFileReference(nullptr, builder);
    const auto fontNameText = builder->CreateString(fontName);
    const auto textText = builder->CreateString(text);
    // The struct takes alpha first: opaque black goes in as 255, 0, 0, 0.
    const csb::Color outline(outlineColor.a, outlineColor.r, outlineColor.g, outlineColor.b);
    const csb::Color shadow(shadowColor.a, shadowColor.r, shadowColor.g, shadowColor.b);
    // Both colours are structs stored inline in the table, so the pointers to these locals need to
    // hold only during the call.
    return csb::CreateTextOptions(*builder, widgetOptions, font, fontNameText, fontSize, textText, areaWidth,
                                  areaHeight, hAlignment, vAlignment, touchScaleEnable, isCustomSize,
                                  outlineEnabled, &outline, outlineSize, shadowEnabled, &shadow,
                                  shadowOffsetX, shadowOffsetY, shadowBlurRadius, isLocalized)
        .o;
}

// The cast to TextOptions checks nothing by itself, so the table has to be one that verifyOptions
// accepts. A node of another class or a null table leaves everything unchanged.
void TextReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* label = dynamic_cast<engine::ui::Text*>(node);
    const auto* options = reinterpret_cast<const csb::TextOptions*>(table);
    if (!label || !options)
        return;
    label->setTouchScaleChangeEnabled(options->touchScaleEnable());
    label->setFontSize(static_cast<float>(options->fontSize()));
    const engine::Size area(static_cast<float>(options->areaWidth()),
                            static_cast<float>(options->areaHeight()));
    // An area of 0 by 0, which buildOptions writes when both attributes are absent, keeps the
    // label's own area. One non-zero side is enough to set it: 200 by 0 is applied.
    if (!area.equals(engine::Size(0, 0)))
        label->setTextAreaSize(area);
    // A font file that is there wins over the font name; a refused name leaves the font alone.
    const std::string fontFile = sceneFileNamed("TextReader", "font", referencePath(options->fontResource()));
    const std::string fontName = textOf(options->fontName());
    const std::string font = fontFile.empty() ? sceneFontOf(fontName, "TextReader") : fontFile;
    if (!font.empty() || fontName.empty())
        label->setFontName(font);
    label->setTextHorizontalAlignment(static_cast<engine::TextHAlignment>(options->hAlignment()));
    label->setTextVerticalAlignment(static_cast<engine::TextVAlignment>(options->vAlignment()));
    // The colour accessor gives null when the field is absent from the table, hence the second
    // test before it is dereferenced.
    if (options->outlineEnabled() && options->outlineColor())
        label->enableOutline(rgbaOf(options->outlineColor()), options->outlineSize());
    if (options->shadowEnabled() && options->shadowColor())
        label->enableShadow(rgbaOf(options->shadowColor()),
                            engine::Size(options->shadowOffsetX(), options->shadowOffsetY()),
                            options->shadowBlurRadius());
    const std::string text = textOf(options->text());
    // For localized labels the stored text is the key of the lookup, not the string to show.
    label->setString(options->isLocalized() ? getCurrentLocalizationManager()->getLocalizedText(text) : text);

    // The widget colour of the editor is the text's colour: the node keeps the colour it had.
    const engine::Color3B nodeColor = label->getColor();
    const csb::WidgetOptions* widgetOptions = options->widgetOptions();
    WidgetReader::getInstance()->applyOptions(label,
                                              reinterpret_cast<const flatbuffers::Table*>(widgetOptions));
    // Has to follow the shared options, which may have set the node's colour. Otherwise a red
    // widget colour could tint the node as well as colour the text.
    label->setColor(nodeColor);
    if (const csb::Color* color = widgetOptions ? widgetOptions->color() : nullptr)
        label->setTextColor(engine::Color4B(color->r(), color->g(), color->b(), color->a()));
    label->setUnifySizeEnabled(false);
    // The custom-size flag is settled before the size is given, and the test below asks the label
    // for its state rather than the option. Only a label that does not size itself to its text
    // takes the stored size.
    label->ignoreContentAdaptWithSize(!options->isCustomSize());
    if (!label->isIgnoreContentAdaptWithSize() && widgetOptions)
        label->setContentSize(widgetoptions::size(widgetOptions));
}

engine::Node* TextReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::Text* label = engine::ui::Text::create();
    // With null options the label comes back just as create made it.
    applyOptions(label, options);
    return label;
}

bool TextReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // Checks the buffer against the same table type that applyOptions casts to; the two must stay
    // in step.
    return sceneOptionsAre<csb::TextOptions>(verifier, options);
}

} // namespace studio
