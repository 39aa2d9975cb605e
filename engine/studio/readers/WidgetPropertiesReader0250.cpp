// studio::WidgetPropertiesReader0250: the first-generation widget tree, each old class name with
// its flat options.
#include "studio/readers/WidgetPropertiesReader0250.h"

#include <cstring>

#include <rapidjson/document.h>

#include "foundation/base/FrameServices.h"
#include "foundation/base/Utils.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/WidgetReader.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/LoadingBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"

namespace studio {

namespace {

using engine::ui::Widget;
using TextureKind = Widget::TextureResType;

// Builds a widget tree from nested JSON nodes, each with a class name, a flat options object and
// an array of children. readWidgetTreeJson looks the class up in a table, creates the widget, runs
// the setter paired with it and then recurses into the children. Each class setter runs the shared
// widget properties first, so that its own size or texture settings come later and can override
// them, and ends with the colours. The small option helpers read members with a default, which is
// why keys whose absence must keep the widget's own value are tested with optionHas first.
const JsonValueHelper* jsonHelper()
{
    return JsonValueHelper::getInstance();
}

// The null default stands for a missing member; it is turned into an empty string because a
// std::string must not be built from a null pointer. Callers that need to tell absent from empty
// have to test for the key themselves.
std::string optionText(const rapidjson::Value& options, const char* key)
{
    const char* text = jsonHelper()->getStringValue(options, key, nullptr);
    return text ? text : "";
}

bool optionHas(const rapidjson::Value& options, const char* key)
{
    return jsonHelper()->hasMember(options, key);
}

int optionInt(const rapidjson::Value& options, const char* key, int def = 0)
{
    return jsonHelper()->getIntValue(options, key, def);
}

float optionFloat(const rapidjson::Value& options, const char* key, float def = 0.0f)
{
    return jsonHelper()->getFloatValue(options, key, def);
}

bool optionBool(const rapidjson::Value& options, const char* key)
{
    return jsonHelper()->getBoolValue(options, key, false);
}

// A missing part counts as 0, so options without any of the four keys give an empty rectangle at
// the origin.
engine::Rect optionCapInsets(const rapidjson::Value& options)
{
    return engine::Rect(optionFloat(options, "capInsetsX"), optionFloat(options, "capInsetsY"),
                        optionFloat(options, "capInsetsWidth"), optionFloat(options, "capInsetsHeight"));
}

// The low 8 bits of an int member, as the colour setters take it.
uint8_t optionByte(const rapidjson::Value& options, const char* key, int def)
{
    // Values outside 0 to 255 wrap instead of being clamped: 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(optionInt(options, key, def) & 0xff);
}

// The default fills each channel separately. With a default of 255 and only the red key present as
// 10, the colour is 10, 255, 255.
engine::Color3B optionColor(const rapidjson::Value& options, const char* r, const char* g, const char* b,
                            int def)
{
    return engine::Color3B(optionByte(options, r, def), optionByte(options, g, def),
                           optionByte(options, b, def));
}

// A char map's item size in points: the int member over the content scale, cut toward zero (and
// held in the int range).
int optionItemSize(const rapidjson::Value& options, const char* key, float contentScale)
{
    // An item width of 25 at a content scale of 2 is 12.5 and comes out as 12. A scale of zero or
    // less gives 0 instead of dividing.
    return contentScale > 0 ? engine::utils::clampToInt(float(optionInt(options, key)) / contentScale) : 0;
}

} // namespace

// The kind depends on the one useMergedTexture flag of the options object, not on the key. That is
// why setters can load several images with the kind of the first. A merged texture's name is
// passed on as a frame name unchanged, while a plain file's name is resolved by pathUnderFile.
WidgetPropertiesReader0250::Image WidgetPropertiesReader0250::imageOf(const rapidjson::Value& options,
                                                                      const char* key) const
{
    const std::string name = optionText(options, key);
    if (optionBool(options, "useMergedTexture"))
        return Image{name, static_cast<int>(TextureKind::PLIST)};
    return Image{pathUnderFile(name, "image"), static_cast<int>(TextureKind::LOCAL)};
}

engine::ui::Widget* WidgetPropertiesReader0250::buildWidget(const rapidjson::Value& root,
                                                            const std::string& directory,
                                                            const char* fileName)
{
    return buildWidgetFromJsonRoot(root, directory, fileName);
}

// Works depth first: a widget has its own properties before its children are read and added. The
// result is null when the class name is missing or has no row in the table.
engine::ui::Widget* WidgetPropertiesReader0250::readWidgetTreeJson(const rapidjson::Value& node)
{
    using namespace engine::ui;
    using Setter = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);
    // The setters downcast with static_cast, so each row must create the class its setter expects
    // or one derived from it; a mismatched pair would compile and be undefined behaviour at run
    // time. Several old names share a widget: Label and TextArea both make a Text, Button and
    // TextButton a Button, ScrollView and DragPanel a ScrollView. The lambdas capture nothing,
    // which lets them convert to plain function pointers.
    static const struct {
        const char* className;
        Widget* (*create)();
        Setter setter;
    } kClasses[] = {
        {"Button", [] { return static_cast<Widget*>(Button::create()); },
         &WidgetPropertiesReader0250::setButtonPropertiesFromJson},
        {"CheckBox", [] { return static_cast<Widget*>(CheckBox::create()); },
         &WidgetPropertiesReader0250::setCheckBoxPropertiesFromJson},
        {"Label", [] { return static_cast<Widget*>(Text::create()); },
         &WidgetPropertiesReader0250::setLabelPropertiesFromJson},
        {"LabelAtlas", [] { return static_cast<Widget*>(TextAtlas::create()); },
         &WidgetPropertiesReader0250::setLabelAtlasPropertiesFromJson},
        {"LoadingBar", [] { return static_cast<Widget*>(LoadingBar::create()); },
         &WidgetPropertiesReader0250::setLoadingBarPropertiesFromJson},
        {"ScrollView", [] { return static_cast<Widget*>(ScrollView::create()); },
         &WidgetPropertiesReader0250::setScrollViewPropertiesFromJson},
        {"TextArea", [] { return static_cast<Widget*>(Text::create()); },
         &WidgetPropertiesReader0250::setLabelPropertiesFromJson},
        {"TextButton", [] { return static_cast<Widget*>(Button::create()); },
         &WidgetPropertiesReader0250::setButtonPropertiesFromJson},
        {"TextField", [] { return static_cast<Widget*>(TextField::create()); },
         &WidgetPropertiesReader0250::setTextFieldPropertiesFromJson},
        {"ImageView", [] { return static_cast<Widget*>(ImageView::create()); },
         &WidgetPropertiesReader0250::setImageViewPropertiesFromJson},
        {"Panel", [] { return static_cast<Widget*>(Layout::create()); },
         &WidgetPropertiesReader0250::setPanelPropertiesFromJson},
        {"Slider", [] { return static_cast<Widget*>(Slider::create()); },
         &WidgetPropertiesReader0250::setSliderPropertiesFromJson},
        {"LabelBMFont", [] { return static_cast<Widget*>(TextBMFont::create()); },
         &WidgetPropertiesReader0250::setLabelBMFontPropertiesFromJson},
        {"DragPanel", [] { return static_cast<Widget*>(ScrollView::create()); },
         &WidgetPropertiesReader0250::setScrollViewPropertiesFromJson},
    };

    const char* className = jsonHelper()->getStringValue(node, "classname", nullptr);
    const rapidjson::Value& options = jsonHelper()->getSubValue(node, "options");
    Widget* widget = nullptr;
    for (const auto& entry : kClasses) {
        // The class name is null when the member is missing, and strcmp must not be given null.
        // Names are compared exactly, including case.
        if (className && std::strcmp(className, entry.className) == 0) {
            widget = entry.create();
            if (widget)
                (this->*entry.setter)(widget, options);
            break;
        }
    }

    const int children = jsonHelper()->getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        Widget* child = readWidgetTreeJson(jsonHelper()->getObjectFromArray(node, "children", i));
        // A node without a known class has nothing to hold its children, so its whole subtree
        // stays out of the tree, while its siblings are still added.
        if (child && widget)
            widget->addChild(child);
    }
    return widget;
}

// There are two kinds of key here. Those tested with optionHas keep the widget's current value
// when absent; the rest are always written, so a missing x becomes 0, a missing touchAble turns
// touch off and a missing name becomes "default".
void WidgetPropertiesReader0250::setWidgetPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    // Set ahead of the content size, so that the size is given to a widget that already knows
    // whether to ignore it.
    if (optionHas(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(optionBool(options, "ignoreSize"));
    widget->setContentSize(engine::Size(optionFloat(options, "width"), optionFloat(options, "height")));
    widget->setTag(optionInt(options, "tag"));
    widget->setActionTag(optionInt(options, "actiontag"));
    widget->setTouchEnabled(optionBool(options, "touchAble"));
    widget->setName(jsonHelper()->getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(optionFloat(options, "x"), optionFloat(options, "y")));
    // The test matters because optionFloat would return 0 for a missing key and scale the widget
    // down to nothing.
    if (optionHas(options, "scaleX"))
        widget->setScaleX(optionFloat(options, "scaleX"));
    if (optionHas(options, "scaleY"))
        widget->setScaleY(optionFloat(options, "scaleY"));
    if (optionHas(options, "rotation"))
        widget->setRotation(optionFloat(options, "rotation"));
    // Without the test a missing key would read as false and hide the widget.
    if (optionHas(options, "visible"))
        widget->setVisible(optionBool(options, "visible"));
    widget->setLocalZOrder(optionInt(options, "ZOrder"));
}

void WidgetPropertiesReader0250::setColorPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    // The colour keys are those of every later generation.
    WidgetReader::getInstance()->readJsonColorProperties(widget, options);
}

void WidgetPropertiesReader0250::setButtonPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* button = static_cast<engine::ui::Button*>(widget);
    const bool scale9 = optionBool(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const Image normal = imageOf(options, "normal");
    const Image pressed = imageOf(options, "pressed");
    const Image disabled = imageOf(options, "disabled");
    // One kind is passed for all three images; it fits them all because imageOf takes it from a
    // flag they share.
    button->loadTextures(normal.name, pressed.name, disabled.name, static_cast<TextureKind>(normal.kind));
    if (scale9) {
        button->setCapInsets(optionCapInsets(options));
        // Overrides the width and height set by the shared properties, and only when both keys are
        // there. With width 100 and scale9Width 240, a nine-slice button ends up 240 wide, a plain
        // one stays at the 100 it was given.
        if (optionHas(options, "scale9Width") && optionHas(options, "scale9Height"))
            button->setContentSize(
                engine::Size(optionFloat(options, "scale9Width"), optionFloat(options, "scale9Height")));
    }
    // The null default separates a missing key from an empty text: the first keeps the title, the
    // second sets it to an empty string.
    if (jsonHelper()->getStringValue(options, "text", nullptr))
        button->setTitleText(optionText(options, "text"));
    // Written even when the keys are missing, in which case the title is white.
    button->setTitleColor(optionColor(options, "textColorR", "textColorG", "textColorB", 255));
    if (optionHas(options, "fontSize"))
        button->setTitleFontSize(static_cast<float>(optionInt(options, "fontSize")));
    if (optionHas(options, "fontName"))
        button->setTitleFontName(optionText(options, "fontName"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setCheckBoxPropertiesFromJson(engine::ui::Widget* widget,
                                                               const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* checkBox = static_cast<engine::ui::CheckBox*>(widget);
    const Image background = imageOf(options, "backGroundBox");
    // The call takes five images but a single kind, again the one they share through the options
    // object.
    checkBox->loadTextures(
        background.name, imageOf(options, "backGroundBoxSelected").name, imageOf(options, "frontCross").name,
        imageOf(options, "backGroundBoxDisabled").name, imageOf(options, "frontCrossDisabled").name,
        static_cast<TextureKind>(background.kind));
    // The state is always written, so a missing key leaves the box unselected.
    checkBox->setSelected(optionBool(options, "selectedState"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setImageViewPropertiesFromJson(engine::ui::Widget* widget,
                                                                const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* imageView = static_cast<engine::ui::ImageView*>(widget);
    const Image image = imageOf(options, "fileName");
    const bool scale9 = optionBool(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    imageView->loadTexture(image.name, static_cast<TextureKind>(image.kind));
    // As with buttons, the nine-slice size replaces the shared one only if both keys are present,
    // whereas the cap insets are set in any case and are all 0 when missing.
    if (scale9) {
        if (optionHas(options, "scale9Width") && optionHas(options, "scale9Height"))
            imageView->setContentSize(
                engine::Size(optionFloat(options, "scale9Width"), optionFloat(options, "scale9Height")));
        imageView->setCapInsets(optionCapInsets(options));
    }
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLabelPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* text = static_cast<engine::ui::Text*>(widget);
    text->setTouchScaleChangeEnabled(optionBool(options, "touchScaleEnable"));
    // A missing text gives an empty label here, not the "Text Label" that TextReader falls back
    // to.
    text->setString(optionText(options, "text"));
    if (optionHas(options, "fontSize"))
        text->setFontSize(static_cast<float>(optionInt(options, "fontSize")));
    if (optionHas(options, "fontName"))
        text->setFontName(optionText(options, "fontName"));
    // One key alone is ignored, so a label never gets an area with a side that was not in the
    // options.
    if (optionHas(options, "areaWidth") && optionHas(options, "areaHeight"))
        text->setTextAreaSize(
            engine::Size(optionFloat(options, "areaWidth"), optionFloat(options, "areaHeight")));
    // The number is cast straight to the enum, so it has to be one of the enum's values; without
    // the key the label keeps its alignment.
    if (optionHas(options, "hAlignment"))
        text->setTextHorizontalAlignment(
            static_cast<engine::TextHAlignment>(optionInt(options, "hAlignment")));
    if (optionHas(options, "vAlignment"))
        text->setTextVerticalAlignment(static_cast<engine::TextVAlignment>(optionInt(options, "vAlignment")));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLabelAtlasPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* atlas = static_cast<engine::ui::TextAtlas*>(widget);
    const std::string charMap = optionText(options, "charMapFile");
    // setProperty takes the text, map, item size and first character in one call, so all five keys
    // must be present and the map name must not be empty. If anything is missing, the atlas stays
    // as created apart from the shared properties and the colours.
    if (optionHas(options, "stringValue") && optionHas(options, "charMapFile") &&
        optionHas(options, "itemWidth") && optionHas(options, "itemHeight") &&
        optionHas(options, "startCharMap") && !charMap.empty()) {
        // The item size in the options is divided by this scale to get points: 32 at a scale of 2
        // is passed on as 16.
        const float scale = engine::FrameServices::getContentScaleFactor();
        const std::string path = pathUnderFile(charMap, "char map");
        // An empty path means the map name did not resolve, and the atlas is then left without a
        // character map.
        if (!path.empty())
            atlas->setProperty(
                optionText(options, "stringValue"), path, optionItemSize(options, "itemWidth", scale),
                optionItemSize(options, "itemHeight", scale), optionText(options, "startCharMap"));
    }
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLabelBMFontPropertiesFromJson(engine::ui::Widget* widget,
                                                                  const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* label = static_cast<engine::ui::TextBMFont*>(widget);
    const std::string font = optionText(options, "fileName");
    // Without a name no font file is loaded, but the text below is still set.
    if (!font.empty())
        label->setFntFile(pathUnderFile(font, "font"));
    label->setString(optionText(options, "text"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLoadingBarPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* bar = static_cast<engine::ui::LoadingBar*>(widget);
    const Image texture = imageOf(options, "texture");
    bar->loadTexture(texture.name, static_cast<TextureKind>(texture.kind));
    bar->setDirection(optionInt(options, "direction"));
    // Read as an integer and then widened, as setPercent takes a float here; the slider's version
    // takes the integer itself.
    bar->setPercent(static_cast<float>(optionInt(options, "percent")));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setSliderPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* slider = static_cast<engine::ui::Slider*>(widget);
    const bool scale9 = optionBool(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // Without this key the bar texture is left alone and the length is not looked at, even in
    // nine-slice mode.
    if (optionHas(options, "barFileName")) {
        const Image bar = imageOf(options, "barFileName");
        slider->loadBarTexture(bar.name, static_cast<TextureKind>(bar.kind));
        // Only the length comes from the options; the height is the one the slider has after its
        // bar texture was loaded. A length of 300 on a slider 20 high gives 300 by 20.
        if (scale9)
            slider->setContentSize(
                engine::Size(optionFloat(options, "length"), slider->getContentSize().height));
    }
    const Image normal = imageOf(options, "ballNormal");
    slider->loadSlidBallTextures(normal.name, imageOf(options, "ballPressed").name,
                                 imageOf(options, "ballDisabled").name,
                                 static_cast<TextureKind>(normal.kind));
    slider->setPercent(optionInt(options, "percent"));
    // Unlike the bar, the progress texture is loaded whether or not its key is present, so a
    // missing key passes on whatever imageOf makes of an empty name.
    const Image progress = imageOf(options, "progressBarFileName");
    slider->loadProgressBarTexture(progress.name, static_cast<TextureKind>(progress.kind));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setTextFieldPropertiesFromJson(engine::ui::Widget* widget,
                                                                const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* field = static_cast<engine::ui::TextField*>(widget);
    if (optionHas(options, "placeHolder"))
        field->setPlaceHolder(optionText(options, "placeHolder"));
    // Always written, so a missing key empties the field, while the placeholder above keeps its
    // value.
    field->setString(optionText(options, "text"));
    if (optionHas(options, "fontSize"))
        field->setFontSize(optionInt(options, "fontSize"));
    if (optionHas(options, "fontName"))
        field->setFontName(optionText(options, "fontName"));
    // The touch size is separate from the content size set by the shared properties and needs both
    // keys.
    if (optionHas(options, "touchSizeWidth") && optionHas(options, "touchSizeHeight"))
        field->setTouchSize(
            engine::Size(optionFloat(options, "touchSizeWidth"), optionFloat(options, "touchSizeHeight")));
    const bool maxLengthEnabled = optionBool(options, "maxLengthEnable");
    field->setMaxLengthEnabled(maxLengthEnabled);
    // The limit is read only when it is switched on, so a maxLength next to a false or missing
    // maxLengthEnable has no effect.
    if (maxLengthEnabled)
        field->setMaxLength(optionInt(options, "maxLength"));
    const bool passwordEnabled = optionBool(options, "passwordEnable");
    field->setPasswordEnabled(passwordEnabled);
    // The temporary string lives until the end of the full statement, so its character pointer is
    // valid during the call but not after it.
    if (passwordEnabled)
        field->setPasswordStyleText(optionText(options, "passwordStyleText").c_str());
    setColorPropertiesFromJson(widget, options);
}

// Also runs as the first part of the scroll view setter, so the widget may be a ScrollView, and a
// change made here reaches both classes.
void WidgetPropertiesReader0250::setPanelPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    using engine::ui::Layout;
    setWidgetPropertiesFromJson(widget, options);
    auto* panel = static_cast<Layout*>(widget);
    // Scroll views keep the clipping they were created with, and clipAble is ignored for them.
    if (!dynamic_cast<engine::ui::ScrollView*>(widget))
        panel->setClippingEnabled(optionBool(options, "clipAble"));
    const bool scale9 = optionBool(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    // Missing channels are 0 here, so a panel without colour keys gets black, unlike the white
    // default of a button title.
    const engine::Color3B color = optionColor(options, "bgColorR", "bgColorG", "bgColorB", 0);
    const engine::Color3B start = optionColor(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", 0);
    const engine::Color3B end = optionColor(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", 0);
    panel->setBackGroundColorVector(
        engine::Vec2(optionFloat(options, "vectorX"), optionFloat(options, "vectorY")));
    // A missing key gives 0, which makes the background colour fully transparent whatever its
    // type.
    const uint8_t opacity = optionByte(options, "bgColorOpacity", 0);
    panel->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(optionInt(options, "colorType")));
    // The two overloads set different things: the pair is the gradient's start and end, the single
    // colour is the solid fill. Both are given each time, and the type set above decides which one
    // applies.
    panel->setBackGroundColor(start, end);
    panel->setBackGroundColor(color);
    panel->setBackGroundColorOpacity(opacity);
    const Image background = imageOf(options, "backGroundImage");
    panel->setBackGroundImage(background.name,
                              static_cast<engine::ui::Widget::TextureResType>(background.kind));
    // The insets matter only for a nine-slice image, so the keys are not read for a plain one.
    if (scale9)
        panel->setBackGroundImageCapInsets(optionCapInsets(options));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setScrollViewPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    // Covers the shared widget properties and the panel background, so neither is repeated here.
    setPanelPropertiesFromJson(widget, options);
    auto* scrollView = static_cast<engine::ui::ScrollView*>(widget);
    // Always written, so missing keys ask for an inner size of 0 by 0.
    scrollView->setInnerContainerSize(
        engine::Size(optionFloat(options, "innerWidth"), optionFloat(options, "innerHeight")));
    // The number from the options becomes the enum value directly. A missing key gives 0, whatever
    // direction that is in the enum.
    scrollView->setDirection(static_cast<engine::ui::ScrollView::Direction>(optionInt(options, "direction")));
    scrollView->setBounceEnabled(optionBool(options, "bounceEnable"));
    setColorPropertiesFromJson(widget, options);
}

} // namespace studio
