/*
 * Builds a widget tree from editor JSON. readWidgetTreeJson looks up a node's class name in a
 * table, creates the widget, runs the setter listed for it and then recurses into the children.
 * Class setters start with setWidgetPropertiesFromJson and end with setColorPropertiesFromJson,
 * with their own members in between; scroll views reach the first through the panel setter. Small
 * helpers wrap JsonValueHelper, and how a member is read decides what a missing key does: a has()
 * test keeps the widget's value, a plain read writes the default.
 */
#include "editor-support/studio/readers/WidgetPropertiesReader0250.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <rapidjson/document.h>

#include "editor-support/studio/readers/JsonValueHelper.h"
#include "foundation/base/FrameServices.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/LoadingBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"

namespace studio {

namespace {

using engine::ui::Widget;
using TextureKind = Widget::TextureResType;

const JsonValueHelper* json()
{
    return JsonValueHelper::getInstance();
}

std::string textOf(const rapidjson::Value& options, const char* key)
{
    // The null default marks a missing key; it is turned into an empty string because std::string
    // cannot be built from null.
    const char* text = json()->getStringValue(options, key, nullptr);
    return text ? text : "";
}

bool has(const rapidjson::Value& options, const char* key)
{
    return json()->hasMember(options, key);
}

int intOf(const rapidjson::Value& options, const char* key, int def = 0)
{
    return json()->getIntValue(options, key, def);
}

float floatOf(const rapidjson::Value& options, const char* key, float def = 0.0f)
{
    return json()->getFloatValue(options, key, def);
}

bool boolOf(const rapidjson::Value& options, const char* key)
{
    return json()->getBoolValue(options, key, false);
}

engine::Rect capInsetsOf(const rapidjson::Value& options)
{
    // A missing inset member counts as 0.
    return engine::Rect(floatOf(options, "capInsetsX"), floatOf(options, "capInsetsY"),
                        floatOf(options, "capInsetsWidth"), floatOf(options, "capInsetsHeight"));
}

// The low 8 bits of an int member, as the colour setters take it.
uint8_t byteOf(const rapidjson::Value& options, const char* key, int def)
{
    return static_cast<uint8_t>(intOf(options, key, def) & 0xff);
}

engine::Color3B colorOf(const rapidjson::Value& options, const char* r, const char* g, const char* b, int def)
{
    // All three channels share one default, so 255 gives white and 0 black for a file that names
    // no colour. Values wrap: 300 & 0xff is 44, and -1 becomes 255.
    return engine::Color3B(byteOf(options, r, def), byteOf(options, g, def), byteOf(options, b, def));
}

// A char map's item size in points: the int member over the content scale, cut toward zero (and
// held in the int range).
int itemSizeOf(const rapidjson::Value& options, const char* key, float contentScale)
{
    // A scale of 0 or less gives 0 points instead of a division. An itemWidth of 25 at scale 2
    // gives 12.5, which the cast below turns into 12.
    const double points = contentScale > 0 ? double(float(intOf(options, key)) / contentScale) : 0.0;
    // Clamped first, since casting a double outside the int range is undefined.
    return static_cast<int>(std::max(double(INT_MIN), std::min(double(INT_MAX), points)));
}

} // namespace

// Pairs an image member's name with the kind of source it comes from. With useMergedTexture the
// name stays as written and is marked PLIST; otherwise it goes through pathUnderFile and is marked
// LOCAL. The flag sits in the widget's options, not on the single image, so all images of one
// widget get the same kind.
WidgetPropertiesReader0250::Image WidgetPropertiesReader0250::imageOf(const rapidjson::Value& options,
                                                                      const char* key) const
{
    const std::string name = textOf(options, key);
    if (boolOf(options, "useMergedTexture"))
        return Image{name, static_cast<int>(TextureKind::PLIST)};
    return Image{pathUnderFile(name, "image"), static_cast<int>(TextureKind::LOCAL)};
}

engine::ui::Widget* WidgetPropertiesReader0250::buildWidget(const rapidjson::Value& root,
                                                            const std::string& directory,
                                                            const char* fileName)
{
    return buildWidgetFromJsonRoot(root, directory, fileName);
}

// Returns null when classname is missing or not in the table. The children are still read in that
// case, but there is no widget to attach them to.
engine::ui::Widget* WidgetPropertiesReader0250::readWidgetTreeJson(const rapidjson::Value& node)
{
    using namespace engine::ui;
    using Setter = void (WidgetPropertiesReader0250::*)(Widget*, const rapidjson::Value&);
    // Each row's setter casts the widget to its class without a test, so it must fit what create
    // makes. Several names share a class: Label and TextArea are both Text, Button and TextButton
    // both Button, ScrollView and DragPanel both ScrollView. The lambdas give all create functions
    // one pointer type, although each class's own create returns a different one.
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

    const char* className = json()->getStringValue(node, "classname", nullptr);
    const rapidjson::Value& options = json()->getSubValue(node, "options");
    Widget* widget = nullptr;
    for (const auto& entry : kClasses) {
        // The match is exact and case-sensitive: "button" finds nothing.
        if (className && std::strcmp(className, entry.className) == 0) {
            widget = entry.create();
            // The options are applied before any child is added.
            if (widget)
                (this->*entry.setter)(widget, options);
            break;
        }
    }

    // A node without a children array counts 0 and skips the loop.
    const int children = json()->getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i) {
        Widget* child = readWidgetTreeJson(json()->getObjectFromArray(node, "children", i));
        if (child && widget)
            widget->addChild(child);
    }
    return widget;
}

// Treats members in two ways. Size, tags, touch, name, position and z order are always written, so
// a file without width makes the widget 0 wide; ignoreSize, scale, rotation and visibility are
// written only when present, so a file without scaleX keeps the scale the widget was created with.
void WidgetPropertiesReader0250::setWidgetPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    if (has(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(boolOf(options, "ignoreSize"));
    widget->setContentSize(engine::Size(floatOf(options, "width"), floatOf(options, "height")));
    widget->setTag(intOf(options, "tag"));
    widget->setActionTag(intOf(options, "actiontag"));
    widget->setTouchEnabled(boolOf(options, "touchAble"));
    // A nameless widget is called "default", not left with an empty name.
    widget->setName(json()->getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(floatOf(options, "x"), floatOf(options, "y")));
    if (has(options, "scaleX"))
        widget->setScaleX(floatOf(options, "scaleX"));
    if (has(options, "scaleY"))
        widget->setScaleY(floatOf(options, "scaleY"));
    if (has(options, "rotation"))
        widget->setRotation(floatOf(options, "rotation"));
    if (has(options, "visible"))
        widget->setVisible(boolOf(options, "visible"));
    widget->setLocalZOrder(intOf(options, "ZOrder"));
}

// Called last by the class setters. A missing opacity keeps the widget's own, but missing colour
// members reset it to white and missing flips turn flipping off.
void WidgetPropertiesReader0250::setColorPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    if (has(options, "opacity"))
        widget->setOpacity(byteOf(options, "opacity", 0));
    widget->setColor(colorOf(options, "colorR", "colorG", "colorB", 255));
    setAnchorPointFromJson(widget, options);
    widget->setFlippedX(boolOf(options, "flipX"));
    widget->setFlippedY(boolOf(options, "flipY"));
}

void WidgetPropertiesReader0250::setButtonPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* button = static_cast<engine::ui::Button*>(widget);
    const bool scale9 = boolOf(options, "scale9Enable");
    button->setScale9Enabled(scale9);
    const Image normal = imageOf(options, "normal");
    const Image pressed = imageOf(options, "pressed");
    const Image disabled = imageOf(options, "disabled");
    // loadTextures takes one kind for the three images; the normal image's will do, as imageOf
    // gives all three the same.
    button->loadTextures(normal.name, pressed.name, disabled.name, static_cast<TextureKind>(normal.kind));
    // The nine-slice size replaces the width and height already set, and only when both members
    // are there: width 50 with scale9Width 120 and scale9Height 40 asks for 120 by 40.
    if (scale9) {
        button->setCapInsets(capInsetsOf(options));
        if (has(options, "scale9Width") && has(options, "scale9Height"))
            button->setContentSize(
                engine::Size(floatOf(options, "scale9Width"), floatOf(options, "scale9Height")));
    }
    // Asks for the raw pointer so that an empty text still sets the title while a missing one
    // leaves it alone.
    if (json()->getStringValue(options, "text", nullptr))
        button->setTitleText(textOf(options, "text"));
    button->setTitleColor(colorOf(options, "textColorR", "textColorG", "textColorB", 255));
    if (has(options, "fontSize"))
        button->setTitleFontSize(static_cast<float>(intOf(options, "fontSize")));
    if (has(options, "fontName"))
        button->setTitleFontName(textOf(options, "fontName"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setCheckBoxPropertiesFromJson(engine::ui::Widget* widget,
                                                               const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* checkBox = static_cast<engine::ui::CheckBox*>(widget);
    const Image background = imageOf(options, "backGroundBox");
    // The names go in as box, selected box, cross, disabled box and disabled cross, all under the
    // kind of the plain box image.
    checkBox->loadTextures(
        background.name, imageOf(options, "backGroundBoxSelected").name, imageOf(options, "frontCross").name,
        imageOf(options, "backGroundBoxDisabled").name, imageOf(options, "frontCrossDisabled").name,
        static_cast<TextureKind>(background.kind));
    checkBox->setSelected(boolOf(options, "selectedState"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setImageViewPropertiesFromJson(engine::ui::Widget* widget,
                                                                const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* imageView = static_cast<engine::ui::ImageView*>(widget);
    const Image image = imageOf(options, "fileName");
    const bool scale9 = boolOf(options, "scale9Enable");
    imageView->setScale9Enabled(scale9);
    imageView->loadTexture(image.name, static_cast<TextureKind>(image.kind));
    if (scale9) {
        // Without both members the size from width and height stays.
        if (has(options, "scale9Width") && has(options, "scale9Height"))
            imageView->setContentSize(
                engine::Size(floatOf(options, "scale9Width"), floatOf(options, "scale9Height")));
        imageView->setCapInsets(capInsetsOf(options));
    }
    setColorPropertiesFromJson(widget, options);
}

// Serves both Label and TextArea nodes. The fixed text area is set only when areaWidth and
// areaHeight are both present; one alone has no effect.
void WidgetPropertiesReader0250::setLabelPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* text = static_cast<engine::ui::Text*>(widget);
    text->setTouchScaleChangeEnabled(boolOf(options, "touchScaleEnable"));
    text->setString(textOf(options, "text"));
    if (has(options, "fontSize"))
        text->setFontSize(static_cast<float>(intOf(options, "fontSize")));
    if (has(options, "fontName"))
        text->setFontName(textOf(options, "fontName"));
    if (has(options, "areaWidth") && has(options, "areaHeight"))
        text->setTextAreaSize(engine::Size(floatOf(options, "areaWidth"), floatOf(options, "areaHeight")));
    // Alignments are stored as the numeric value of the enum; a missing one keeps the widget's.
    if (has(options, "hAlignment"))
        text->setTextHorizontalAlignment(static_cast<engine::TextHAlignment>(intOf(options, "hAlignment")));
    if (has(options, "vAlignment"))
        text->setTextVerticalAlignment(static_cast<engine::TextVAlignment>(intOf(options, "vAlignment")));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLabelAtlasPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* atlas = static_cast<engine::ui::TextAtlas*>(widget);
    const std::string charMap = textOf(options, "charMapFile");
    // All five members must be there and the file name non-empty, since setProperty takes them
    // together. Otherwise the atlas keeps its initial content and still gets the common and colour
    // settings.
    if (has(options, "stringValue") && has(options, "charMapFile") && has(options, "itemWidth") &&
        has(options, "itemHeight") && has(options, "startCharMap") && !charMap.empty()) {
        const float scale = engine::FrameServices::getContentScaleFactor();
        const std::string path = pathUnderFile(charMap, "char map");
        // An empty path is not passed on; the atlas is then left as if the members were missing.
        if (!path.empty())
            atlas->setProperty(textOf(options, "stringValue"), path, itemSizeOf(options, "itemWidth", scale),
                               itemSizeOf(options, "itemHeight", scale), textOf(options, "startCharMap"));
    }
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLabelBMFontPropertiesFromJson(engine::ui::Widget* widget,
                                                                  const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* label = static_cast<engine::ui::TextBMFont*>(widget);
    const std::string font = textOf(options, "fileName");
    // A missing or empty font name skips the font, yet the string is still set.
    if (!font.empty())
        label->setFntFile(pathUnderFile(font, "font"));
    label->setString(textOf(options, "text"));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setLoadingBarPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* bar = static_cast<engine::ui::LoadingBar*>(widget);
    const Image texture = imageOf(options, "texture");
    bar->loadTexture(texture.name, static_cast<TextureKind>(texture.kind));
    bar->setDirection(intOf(options, "direction"));
    // percent is read as an integer, then widened to the float the bar takes.
    bar->setPercent(static_cast<float>(intOf(options, "percent")));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setSliderPropertiesFromJson(engine::ui::Widget* widget,
                                                             const rapidjson::Value& options)
{
    setWidgetPropertiesFromJson(widget, options);
    auto* slider = static_cast<engine::ui::Slider*>(widget);
    const bool scale9 = boolOf(options, "barTextureScale9Enable");
    slider->setScale9Enabled(scale9);
    // The bar texture and the length are handled only if barFileName exists. When nine-sliced,
    // length replaces the width, and the height is read back after loading: length 200 on a slider
    // 14 high asks for 200 by 14. Without nine-slicing length is ignored.
    if (has(options, "barFileName")) {
        const Image bar = imageOf(options, "barFileName");
        slider->loadBarTexture(bar.name, static_cast<TextureKind>(bar.kind));
        if (scale9)
            slider->setContentSize(engine::Size(floatOf(options, "length"), slider->getContentSize().height));
    }
    const Image normal = imageOf(options, "ballNormal");
    // One kind serves all three ball images, taken from the normal one.
    slider->loadSlidBallTextures(normal.name, imageOf(options, "ballPressed").name,
                                 imageOf(options, "ballDisabled").name,
                                 static_cast<TextureKind>(normal.kind));
    slider->setPercent(intOf(options, "percent"));
    // Unlike the bar, the progress image is loaded without testing for its member.
    const Image progress = imageOf(options, "progressBarFileName");
    slider->loadProgressBarTexture(progress.name, static_cast<TextureKind>(progress.kind));
    setColorPropertiesFromJson(widget, options);
}

// Fills Panel widgets directly and scroll views as the first step of
// setScrollViewPropertiesFromJson, so it may only rely on what Layout offers.
void WidgetPropertiesReader0250::setPanelPropertiesFromJson(engine::ui::Widget* widget,
                                                            const rapidjson::Value& options)
{
    using engine::ui::Layout;
    setWidgetPropertiesFromJson(widget, options);
    auto* panel = static_cast<Layout*>(widget);
    // clipAble is not applied to a scroll view, whose clipping is left as it is.
    if (!dynamic_cast<engine::ui::ScrollView*>(widget))
        panel->setClippingEnabled(boolOf(options, "clipAble"));
    const bool scale9 = boolOf(options, "backGroundScale9Enable");
    panel->setBackGroundImageScale9Enabled(scale9);
    // Missing channels give black here, where LayoutReader has colours by class; a missing
    // bgColorOpacity likewise gives 0, where LayoutReader's JSON reader uses 100.
    const engine::Color3B color = colorOf(options, "bgColorR", "bgColorG", "bgColorB", 0);
    const engine::Color3B start = colorOf(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", 0);
    const engine::Color3B end = colorOf(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", 0);
    panel->setBackGroundColorVector(engine::Vec2(floatOf(options, "vectorX"), floatOf(options, "vectorY")));
    const uint8_t opacity = byteOf(options, "bgColorOpacity", 0);
    panel->setBackGroundColorType(static_cast<Layout::BackGroundColorType>(intOf(options, "colorType")));
    // The pair sets the gradient's ends, the single colour the flat fill.
    panel->setBackGroundColor(start, end);
    panel->setBackGroundColor(color);
    panel->setBackGroundColorOpacity(opacity);
    const Image background = imageOf(options, "backGroundImage");
    panel->setBackGroundImage(background.name,
                              static_cast<engine::ui::Widget::TextureResType>(background.kind));
    if (scale9)
        panel->setBackGroundImageCapInsets(capInsetsOf(options));
    setColorPropertiesFromJson(widget, options);
}

void WidgetPropertiesReader0250::setScrollViewPropertiesFromJson(engine::ui::Widget* widget,
                                                                 const rapidjson::Value& options)
{
    // Brings in the common, background and colour settings. It can take this widget because a
    // scroll view is also a Layout.
    setPanelPropertiesFromJson(widget, options);
    auto* scrollView = static_cast<engine::ui::ScrollView*>(widget);
    scrollView->setInnerContainerSize(
        engine::Size(floatOf(options, "innerWidth"), floatOf(options, "innerHeight")));
    // direction is read as a float and cut to a whole number before it becomes the enum: 2.0 gives
    // 2.
    scrollView->setDirection(
        static_cast<engine::ui::ScrollView::Direction>(static_cast<int>(floatOf(options, "direction"))));
    scrollView->setBounceEnabled(boolOf(options, "bounceEnable"));
    setColorPropertiesFromJson(widget, options);
}

} // namespace studio
