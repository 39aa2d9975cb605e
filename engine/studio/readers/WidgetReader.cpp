// studio::WidgetReader: the common widget properties from legacy JSON and the old binary tree,
// image references, and the scene options of widgets.
//
// Sections: [Legacy JSON] [Old binary tree] [Image references] [Scene options]
#include "studio/readers/WidgetReader.h"

#include <cstdlib>
#include <cstring>

#include "foundation/base/Log.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrameCache.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/EditorXmlValues.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/SceneBuffer.h"
#include "widgets/LayoutParameter.h"

namespace studio {

STUDIO_READER_DEFINE(WidgetReader);

namespace {

// One folder serves every reader and the free helpers here, so changing it affects them all. The
// function-local static is built on first use, which makes it usable during static initialisation
// too.
std::string& uiFileFolder()
{
    static std::string folder;
    return folder;
}

const JsonValueHelper& json()
{
    return *JsonValueHelper::getInstance();
}

engine::Size windowSize()
{
    return engine::SceneHost::current()->getWinSize();
}

// The file name for a texture of `textureType` whose name in the UI file is `name`: a file under
// the UI file's folder, which may not leave the resource roots (refused with one line).
std::string resourcePathOf(const char* name, int textureType)
{
    // A null name yields an empty result without a log line.
    if (!name)
        return std::string();
    // Type 1 is the name of a sprite frame, not of a file, so it is returned untouched and no
    // folder is put before it.
    if (textureType == 1)
        return name;
    // Types other than 0 and 1 have no path form and give an empty name.
    if (textureType != 0)
        return std::string();
    std::string why;
    // The stored folder ends in a separator that is cut off here: "ui/menu/" becomes "ui/menu".
    // The empty case is taken apart because size() - 1 would wrap round.
    const std::string folder =
        uiFileFolder().empty() ? std::string() : uiFileFolder().substr(0, uiFileFolder().size() - 1);
    const std::string resolved = engine::FileUtils::getInstance()->resolveNameFromData(folder, name, &why);
    // An empty name just means that no image was set, so only a name that was given and refused is
    // worth a log line.
    if (resolved.empty() && *name)
        engine::log("WidgetReader: %s: image %s is refused: %s", uiFileFolder().c_str(), name, why.c_str());
    return resolved;
}

} // namespace

// The binary tree stores its values as text, and these functions convert them. atoi stops at the
// first character that is no digit, so "12px" gives 12 and "abc" gives 0. A boolean goes through
// valueToInt and is true only for 1, so the text "true" reads as false. valueToBool captures this,
// so a copied function would still call back into the reader it was made in.
WidgetReader::WidgetReader()
    : valueToInt([](const std::string& text) { return std::atoi(text.c_str()); }),
      valueToBool([this](const std::string& text) { return valueToInt(text) == 1; }),
      valueToFloat(
          [](const std::string& text) { return static_cast<float>(engine::utils::atof(text.c_str())); })
{
}

// Has to run before a file's widgets are read, since image and font names are resolved against it
// at that moment. The folder must end in a separator: its last character is cut off later, so
// "ui/menu" would turn into "ui/men".
void WidgetReader::setFileFolder(const std::string& folder)
{
    uiFileFolder() = folder;
}

// The reference follows the next setFileFolder, so a caller that wants to restore the old folder
// must take a copy first.
const std::string& WidgetReader::getFileFolder()
{
    return uiFileFolder();
}

// ---- [Legacy JSON] ------------------------------------------------------------------------------

void WidgetReader::readJsonProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    using engine::ui::Widget;
    const JsonValueHelper& values = json();
    // Applied only when the key is present, so that a widget type keeps its own default, and ahead
    // of the content size, which depends on this mode.
    if (values.hasMember(options, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(values.getBoolValue(options, "ignoreSize"));
    widget->setSizeType(static_cast<Widget::SizeType>(values.getIntValue(options, "sizeType")));
    widget->setPositionType(static_cast<Widget::PositionType>(values.getIntValue(options, "positionType")));
    widget->setSizePercent(engine::Vec2(values.getFloatValue(options, "sizePercentX"),
                                        values.getFloatValue(options, "sizePercentY")));
    widget->setPositionPercent(engine::Vec2(values.getFloatValue(options, "positionPercentX"),
                                            values.getFloatValue(options, "positionPercentY")));
    // A widget that fills the screen takes the window size at load time in place of the file's
    // width and height. It is read once here and does not follow later changes of the window.
    if (values.hasMember(options, "adaptScreen") && values.getBoolValue(options, "adaptScreen"))
        widget->setContentSize(windowSize());
    else
        widget->setContentSize(
            engine::Size(values.getFloatValue(options, "width"), values.getFloatValue(options, "height")));
    widget->setTag(values.getIntValue(options, "tag"));
    widget->setActionTag(values.getIntValue(options, "actiontag"));
    widget->setTouchEnabled(values.getBoolValue(options, "touchAble"));
    widget->setName(values.getStringValue(options, "name", "default"));
    widget->setPosition(engine::Vec2(values.getFloatValue(options, "x"), values.getFloatValue(options, "y")));
    // The fallback is 1, since a scale of 0 would make a widget without the key vanish.
    widget->setScaleX(values.getFloatValue(options, "scaleX", 1.0f));
    widget->setScaleY(values.getFloatValue(options, "scaleY", 1.0f));
    widget->setRotation(values.getFloatValue(options, "rotation"));
    // Without the key the widget keeps the visibility it already has.
    if (values.hasMember(options, "visible"))
        widget->setVisible(values.getBoolValue(options, "visible"));
    widget->setLocalZOrder(values.getIntValue(options, "ZOrder"));

    // A widget without the key keeps whatever layout parameter it had.
    if (!values.hasMember(options, "layoutParameter"))
        return;
    const rapidjson::Value& layout = values.getSubValue(options, "layoutParameter");
    engine::ui::LayoutParameter* parameter = nullptr;
    switch (values.getIntValue(layout, "type")) {
    case 2: {
        auto* relative = engine::ui::RelativeLayoutParameter::create();
        if (!relative)
            return;
        relative->setRelativeName(values.getStringValue(layout, "relativeName", ""));
        relative->setRelativeToWidgetName(values.getStringValue(layout, "relativeToName", ""));
        relative->setAlign(static_cast<engine::ui::RelativeLayoutParameter::RelativeAlign>(
            values.getIntValue(layout, "align")));
        parameter = relative;
        break;
    }
    case 1: {
        auto* linear = engine::ui::LinearLayoutParameter::create();
        if (!linear)
            return;
        linear->setGravity(static_cast<engine::ui::LinearLayoutParameter::LinearGravity>(
            values.getIntValue(layout, "gravity")));
        parameter = linear;
        break;
    }
    // Other types attach nothing. Returning here also guarantees that the parameter is not null
    // when the margin is set below.
    default:
        return;
    }
    // The file's "marginDown" is the bottom margin, which comes last in the constructor after
    // left, top and right.
    parameter->setMargin(engine::ui::Margin(
        values.getFloatValue(layout, "marginLeft"), values.getFloatValue(layout, "marginTop"),
        values.getFloatValue(layout, "marginRight"), values.getFloatValue(layout, "marginDown")));
    widget->setLayoutParameter(parameter);
}

// readJsonProperties does not call this, so a class reader that wants colour, anchor and flips has
// to run it itself.
void WidgetReader::readJsonColorProperties(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    const JsonValueHelper& values = json();
    // Only the low byte is kept: 300 becomes 44 and 256 becomes 0. Without the key the opacity
    // stays as it was.
    if (values.hasMember(options, "opacity"))
        widget->setOpacity(static_cast<uint8_t>(values.getIntValue(options, "opacity") & 0xff));
    // A missing component counts as full, not as the widget's current one: options with only
    // "colorG" set to 0 give (255, 0, 255), and options without colour keys make the widget white.
    auto component = [&](const char* key) {
        return values.hasMember(options, key) ? static_cast<uint8_t>(values.getIntValue(options, key))
                                              : uint8_t(255);
    };
    widget->setColor(engine::Color3B(component("colorR"), component("colorG"), component("colorB")));
    setAnchorPointFromJson(widget, options);
    widget->setFlippedX(values.getBoolValue(options, "flipX"));
    widget->setFlippedY(values.getBoolValue(options, "flipY"));
}

// Each axis may be missing by itself and then keeps its current value. With an anchor of (0.5,
// 0.5), options holding only "anchorPointX" 0 give (0, 0.5).
void WidgetReader::setAnchorPointFromJson(engine::ui::Widget* widget, const rapidjson::Value& options)
{
    const JsonValueHelper& values = json();
    const bool hasX = values.hasMember(options, "anchorPointX");
    const bool hasY = values.hasMember(options, "anchorPointY");
    if (!hasX && !hasY)
        return;
    const engine::Vec2& current = widget->getAnchorPoint();
    widget->setAnchorPoint(engine::Vec2(hasX ? values.getFloatValue(options, "anchorPointX") : current.x,
                                        hasY ? values.getFloatValue(options, "anchorPointY") : current.y));
}

// The name comes back under the UI file's folder for type 0 and unchanged for type 1. An empty
// result means there is no usable image.
std::string WidgetReader::resolveResourcePath(const rapidjson::Value& options, const char* key,
                                              int textureType)
{
    return resourcePathOf(json().getStringValue(options, key), textureType);
}

// ---- [Old binary tree] --------------------------------------------------------------------------

void WidgetReader::readBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options)
{
    // Binary fields arrive one at a time, so halves of a pair such as x and y are gathered in
    // members between these two calls and written at the end. Colour, opacity and anchor keys are
    // not looked at on this path: the closing call writes back the values set by the opening one,
    // which for the colour is white.
    beginBinaryProperties(widget);
    const int count = options ? options->getChildCount(loader) : 0;
    BinaryJsonNode* children = options ? options->getChildren(loader) : nullptr;
    for (int i = 0; children && i < count; ++i)
        readBinaryWidgetProperty(widget, loader, &children[i]);
    endBinaryProperties(widget);
}

// Does not open or close the gathering itself: the caller must run beginBinaryProperties before it
// and endBinaryProperties after it, or the collected values never reach the widget.
void WidgetReader::walkBinaryProperties(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                        BinaryJsonNode* options, const BinaryPropertyReader& own)
{
    const int count = options ? options->getChildCount(loader) : 0;
    BinaryJsonNode* children = options ? options->getChildren(loader) : nullptr;
    for (int i = 0; children && i < count; ++i) {
        BinaryJsonNode* property = &children[i];
        // The common keys are tried first, so a class's own callback never sees them and cannot
        // give a key such as "width" or "opacity" another meaning.
        if (readBinaryWidgetProperty(widget, loader, property) ||
            readBinaryColorProperty(widget, loader, property))
            continue;
        // The node is passed along with its text because some properties, such as image
        // references, keep their data in children.
        own(property->getName(loader), property->getValue(loader), property);
    }
}

// Width and height fall back to 1, not 0: options with only "capInsetsX" 10 and "capInsetsY" 12
// give the rectangle (10, 12, 1, 1).
engine::Rect WidgetReader::jsonCapInsets(const rapidjson::Value& options)
{
    const JsonValueHelper& values = *JsonValueHelper::getInstance();
    return engine::Rect(values.getFloatValue(options, "capInsetsX"),
                        values.getFloatValue(options, "capInsetsY"),
                        values.getFloatValue(options, "capInsetsWidth", 1.0f),
                        values.getFloatValue(options, "capInsetsHeight", 1.0f));
}

// Stores one component per call and returns false for any other key, so a caller can put it in its
// chain of tests. Components missing from the file keep what the caller put in the rectangle, so
// it has to start with the wanted defaults and be applied after the last field.
bool WidgetReader::readBinaryCapInset(const char* key, const std::string& value, engine::Rect& insets)
{
    if (csdNamed(key, "capInsetsX"))
        insets.origin.x = valueToFloat(value);
    else if (csdNamed(key, "capInsetsY"))
        insets.origin.y = valueToFloat(value);
    else if (csdNamed(key, "capInsetsWidth"))
        insets.size.width = valueToFloat(value);
    else if (csdNamed(key, "capInsetsHeight"))
        insets.size.height = valueToFloat(value);
    else
        return false;
    return true;
}

// Position, opacity and anchor start from the widget's current values, so a key missing from the
// file changes nothing: a widget at (5, 7) with only "x" 30 ends at (30, 7). The colour is the
// exception and starts white.
void WidgetReader::beginBinaryProperties(engine::ui::Widget* widget)
{
    _position = widget->getPosition();
    _color = engine::Color3B(255, 255, 255);
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _savedAnchorPoint = widget->getAnchorPoint();
}

// Writes what the property calls gathered. Running it before the last field would apply half of a
// pair and lose the rest.
void WidgetReader::endBinaryProperties(engine::ui::Widget* widget)
{
    widget->setPositionPercent(engine::Vec2(_positionPercentX, _positionPercentY));
    widget->setSizePercent(engine::Vec2(_sizePercentX, _sizePercentY));
    // Replaces the gathered width and height, so this has to come before the content size is set.
    if (_isAdaptScreen) {
        const engine::Size window = windowSize();
        _width = window.width;
        _height = window.height;
    }
    widget->setColor(_color);
    widget->setOpacity(static_cast<uint8_t>(_opacity));
    // A widget that ignores the given size determines its own, and the file's must not replace it.
    // The flag is set directly while the fields are read, so it is final here wherever
    // "ignoreSize" stood in the file.
    if (!widget->isIgnoreContentAdaptWithSize())
        widget->setContentSize(engine::Size(_width, _height));
    widget->setPosition(_position);
    widget->setAnchorPoint(_savedAnchorPoint);
}

// Returns whether the key was one of the common ones, which is how walkBinaryProperties decides
// whether to go on to the colour keys and the class's callback. Values that stand alone go
// straight to the widget, while the parts of position, size and percent pairs wait in members for
// endBinaryProperties.
bool WidgetReader::readBinaryWidgetProperty(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                            BinaryJsonNode* property)
{
    using engine::ui::Widget;
    const char* key = property->getName(loader);
    const std::string value = property->getValue(loader);
    if (csdNamed(key, "ignoreSize"))
        widget->ignoreContentAdaptWithSize(valueToBool(value));
    else if (csdNamed(key, "sizeType"))
        widget->setSizeType(static_cast<Widget::SizeType>(valueToInt(value)));
    else if (csdNamed(key, "positionType"))
        widget->setPositionType(static_cast<Widget::PositionType>(valueToInt(value)));
    else if (csdNamed(key, "sizePercentX"))
        _sizePercentX = valueToFloat(value);
    else if (csdNamed(key, "sizePercentY"))
        _sizePercentY = valueToFloat(value);
    else if (csdNamed(key, "positionPercentX"))
        _positionPercentX = valueToFloat(value);
    else if (csdNamed(key, "positionPercentY"))
        _positionPercentY = valueToFloat(value);
    else if (csdNamed(key, "width"))
        _width = valueToFloat(value);
    else if (csdNamed(key, "height"))
        _height = valueToFloat(value);
    else if (csdNamed(key, "tag"))
        widget->setTag(valueToInt(value));
    else if (csdNamed(key, "actiontag"))
        widget->setActionTag(valueToInt(value));
    else if (csdNamed(key, "touchAble"))
        widget->setTouchEnabled(valueToBool(value));
    else if (csdNamed(key, "name"))
        widget->setName(value.empty() ? std::string("default") : value);
    else if (csdNamed(key, "x"))
        _position.x = valueToFloat(value);
    else if (csdNamed(key, "y"))
        _position.y = valueToFloat(value);
    else if (csdNamed(key, "scaleX"))
        widget->setScaleX(valueToFloat(value));
    else if (csdNamed(key, "scaleY"))
        widget->setScaleY(valueToFloat(value));
    else if (csdNamed(key, "rotation"))
        widget->setRotation(valueToFloat(value));
    else if (csdNamed(key, "visible"))
        widget->setVisible(valueToBool(value));
    else if (csdNamed(key, "ZOrder"))
        widget->setLocalZOrder(valueToInt(value));
    else if (csdNamed(key, "layoutParameter"))
        readBinaryLayoutParameter(widget, loader, property);
    else
        return false;
    return true;
}

// Follows the same contract as readBinaryWidgetProperty. Colour, opacity and anchor are only
// stored here and reach the widget in endBinaryProperties, while the flips take effect at once.
// Each colour component keeps its low byte, so 256 is stored as 0.
bool WidgetReader::readBinaryColorProperty(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                           BinaryJsonNode* property)
{
    const char* key = property->getName(loader);
    const std::string value = property->getValue(loader);
    if (csdNamed(key, "opacity"))
        _opacity = valueToInt(value);
    else if (csdNamed(key, "colorR"))
        _color.r = static_cast<uint8_t>(valueToInt(value));
    else if (csdNamed(key, "colorG"))
        _color.g = static_cast<uint8_t>(valueToInt(value));
    else if (csdNamed(key, "colorB"))
        _color.b = static_cast<uint8_t>(valueToInt(value));
    else if (csdNamed(key, "anchorPointX"))
        _savedAnchorPoint.x = valueToFloat(value);
    else if (csdNamed(key, "anchorPointY"))
        _savedAnchorPoint.y = valueToFloat(value);
    else if (csdNamed(key, "flipX"))
        widget->setFlippedX(valueToBool(value));
    else if (csdNamed(key, "flipY"))
        widget->setFlippedY(valueToBool(value));
    else
        return false;
    return true;
}

// "type" may come after the fields that depend on it, so both kinds of parameter are filled side
// by side and the choice is made at the end.
void WidgetReader::readBinaryLayoutParameter(engine::ui::Widget* widget, BinaryJsonLoader* loader,
                                             BinaryJsonNode* parameterNode)
{
    auto* linear = engine::ui::LinearLayoutParameter::create();
    auto* relative = engine::ui::RelativeLayoutParameter::create();
    if (!linear || !relative)
        return;
    engine::ui::Margin margin;
    // Stays -1 when the node has no "type", which matches neither kind, so no parameter is
    // attached.
    int type = -1;
    const int count = parameterNode->getChildCount(loader);
    BinaryJsonNode* children = parameterNode->getChildren(loader);
    for (int i = 0; children && i < count; ++i) {
        const char* key = children[i].getName(loader);
        const std::string value = children[i].getValue(loader);
        if (csdNamed(key, "type"))
            type = valueToInt(value);
        else if (csdNamed(key, "gravity"))
            linear->setGravity(
                static_cast<engine::ui::LinearLayoutParameter::LinearGravity>(valueToInt(value)));
        else if (csdNamed(key, "relativeName"))
            relative->setRelativeName(value);
        else if (csdNamed(key, "relativeToName"))
            relative->setRelativeToWidgetName(value);
        else if (csdNamed(key, "align"))
            relative->setAlign(
                static_cast<engine::ui::RelativeLayoutParameter::RelativeAlign>(valueToInt(value)));
        else if (csdNamed(key, "marginLeft"))
            margin.left = valueToFloat(value);
        else if (csdNamed(key, "marginTop"))
            margin.top = valueToFloat(value);
        else if (csdNamed(key, "marginRight"))
            margin.right = valueToFloat(value);
        else if (csdNamed(key, "marginDown"))
            margin.bottom = valueToFloat(value);
    }
    // Margins belong to both kinds, so they are gathered once and given to both before one is
    // chosen.
    linear->setMargin(margin);
    relative->setMargin(margin);
    // The codes are the same as in the JSON form. With any other number the widget keeps the
    // parameter it had.
    if (type == 2)
        widget->setLayoutParameter(relative);
    else if (type == 1)
        widget->setLayoutParameter(linear);
}

// The path is the value of the resource node's first child. A null node or one without children
// gives an empty name.
std::string WidgetReader::resolveBinaryResourcePath(BinaryJsonLoader* loader, BinaryJsonNode* resource,
                                                    int textureType)
{
    BinaryJsonNode* path = resource ? resource->getChildren(loader) : nullptr;
    const char* text = path ? path->getValue(loader) : nullptr;
    // Text of fewer than three characters counts as no image: "ab" gives an empty name, while
    // "a.b" goes on to be resolved.
    if (!text || std::strlen(text) < 3)
        return std::string();
    return resourcePathOf(text, textureType);
}

// ---- [Image references] -------------------------------------------------------------------------

flatbuffers::Offset<csb::ResourceData>
WidgetReader::writeImageReference(const tinyxml2::XMLElement* element,
                                  flatbuffers::FlatBufferBuilder* builder)
{
    // The converter may be null. Any "Type" attribute then counts as 1 and no sheet is recorded.
    // An element without that attribute keeps type 0, a plain file.
    CsdFlatBufferConverter* converter = CsdFlatBufferConverter::getInstance();
    std::string path, plist;
    int type = 0;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        if (csdNamed(attribute->Name(), "Path"))
            path = attribute->Value();
        else if (csdNamed(attribute->Name(), "Type"))
            type = converter ? converter->resourceTypeOf(attribute->Value()) : 1;
        else if (csdNamed(attribute->Name(), "Plist"))
            plist = attribute->Value();
    }
    // Notes the sheet that holds the frame in the converter's texture list. Repeats are not
    // filtered here, so three images from one sheet add it three times.
    if (type == 1 && converter)
        converter->textures.push_back(builder->CreateString(plist));
    // FlatBuffers does not allow a string to be created while a table is open, so both strings are
    // finished before CreateResourceData starts its table.
    auto pathText = builder->CreateString(path);
    auto plistText = builder->CreateString(plist);
    return csb::CreateResourceData(*builder, pathText, plistText, type);
}

// The outputs mean something only when the result is true: a file that cannot be resolved still
// sets the type and leaves the name empty, while a missing frame leaves both as they were.
bool WidgetReader::imageOf(const csb::ResourceData* resource, const char* module, std::string& name,
                           engine::ui::Widget::TextureResType& type)
{
    if (!resource || !resource->path())
        return false;
    const std::string path = resource->path()->str();
    if (resource->resourceType() == 0) {
        name = resolveSceneFile(module, "image", path, SceneFileScope::current());
        type = engine::ui::Widget::TextureResType::LOCAL;
        return !name.empty();
    }
    // The frame has to be in the cache already, so its sheet must be loaded before this is called.
    // A frame that is not there is reported as no image.
    if (resource->resourceType() == 1 && !path.empty() &&
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(path)) {
        name = path;
        type = engine::ui::Widget::TextureResType::PLIST;
        return true;
    }
    return false;
}

// The reference holds the path in its first child and the resource type in its third. With fewer
// than three children the type is taken as 0, a file.
std::string WidgetReader::binaryImageOf(BinaryJsonLoader* loader, BinaryJsonNode* reference,
                                        engine::ui::Widget::TextureResType& type)
{
    const int count = reference ? reference->getChildCount(loader) : 0;
    BinaryJsonNode* children = reference ? reference->getChildren(loader) : nullptr;
    const int resourceType = children && count >= 3 ? valueToInt(children[2].getValue(loader)) : 0;
    // Types other than 1 are all marked as local, but for anything except 0 the returned name is
    // empty, so callers have to test the name and not the type.
    type = resourceType == 1 ? engine::ui::Widget::TextureResType::PLIST
                             : engine::ui::Widget::TextureResType::LOCAL;
    return resolveBinaryResourcePath(loader, reference, resourceType);
}

namespace {

// A font name may mean a file or a font known to the system. An existing file under the folder
// wins, then a bare name is passed on as it is, and everything else gives an empty string.
std::string fontUnder(const std::string& folder, const std::string& name, const char* module,
                      const std::string& fileName)
{
    if (name.empty())
        return name;
    // Only a whole ".." segment counts, so "..fonts/a.ttf" passes this test. "a/../b.ttf" is
    // refused even though it would stay inside the folder.
    const bool climbs = name[0] == '/' || name == ".." || name.rfind("../", 0) == 0 ||
                        name.find("/../") != std::string::npos ||
                        (name.size() >= 3 && name.compare(name.size() - 3, 3, "/..") == 0);
    ENGINE_FAIL_IF(climbs, std::string(), "%s: %s: font %s is refused: it leaves the resource roots", module,
                   fileName.c_str(), name.c_str());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string resolved = files->resolveNameFromData(folder, name);
    // A resolved name alone is not enough: the file must exist, or the name of a system font would
    // be turned into a path to nothing.
    if (!resolved.empty() && files->isFileExist(resolved))
        return resolved;
    // "Arial" is returned unchanged for the system to look up, while "fonts/missing.ttf" gives an
    // empty string, since a name with a separator can only have meant a file.
    const bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
    return plain ? name : std::string();
}

} // namespace

std::string WidgetReader::legacyFontOf(const std::string& name)
{
    // Fonts of legacy files are looked up beside the UI file, so the folder again loses its
    // closing separator.
    const std::string folder =
        uiFileFolder().empty() ? std::string() : uiFileFolder().substr(0, uiFileFolder().size() - 1);
    return fontUnder(folder, name, "WidgetReader", uiFileFolder());
}

// Scene files name their fonts from the resource roots, hence the empty folder. The current scene
// file serves only to name the source in the log.
std::string WidgetReader::sceneFontOf(const std::string& name, const char* module)
{
    return fontUnder(std::string(), name, module, SceneFileScope::current());
}

// Attributes that are missing leave the caller's components alone, so the colour must hold its
// defaults beforehand. "A" is passed over unless alpha is asked for: with R="10" A="0" and
// withAlpha false, only red changes.
void WidgetReader::readColorElement(const tinyxml2::XMLElement* element, engine::Color4B& color,
                                    bool withAlpha)
{
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const char* name = attribute->Name();
        const auto value = static_cast<uint8_t>(csdIntOf(attribute));
        if (withAlpha && csdNamed(name, "A"))
            color.a = value;
        else if (csdNamed(name, "R"))
            color.r = value;
        else if (csdNamed(name, "G"))
            color.g = value;
        else if (csdNamed(name, "B"))
            color.b = value;
    }
}

// ---- [Scene options] ----------------------------------------------------------------------------

uint32_t WidgetReader::buildOptions(const tinyxml2::XMLElement* objectData,
                                    flatbuffers::FlatBufferBuilder* builder)
{
    return NodeReader::writeCommonOptions(objectData, builder, true);
}

void WidgetReader::applyOptions(engine::Node* node, const flatbuffers::Table* table)
{
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    // The cast checks nothing: the table must really be a csb::WidgetOptions, which is what
    // verifyOptions is there to establish.
    const auto* options = reinterpret_cast<const csb::WidgetOptions*>(table);
    // Without options the node stays as it was created, and a node that is no widget is left
    // alone.
    if (!widget || !options)
        return;
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    // A starting anchor only. The file's own anchor is set further down, once size and position
    // are in place.
    widget->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    widget->setUnifySizeEnabled(true);
    widget->ignoreContentAdaptWithSize(options->ignoreSize());
    widget->setUnifySizeEnabled(false);
    widget->setLayoutComponentEnabled(true);
    // Whatever "ignoreSize" said above, the mode is off from here on, so that the size set next is
    // the one from the file.
    widget->ignoreContentAdaptWithSize(false);
    widget->setContentSize(widgetoptions::size(options));
    widget->setTag(options->tag());
    widget->setActionTag(options->actionTag());
    NodeReader::applyExtensionData(widget, options);
    widget->setTouchEnabled(options->touchEnabled());
    widget->setName(widgetoptions::name(options));
    widget->setPosition(widgetoptions::position(options));
    const engine::Vec2 scale = widgetoptions::scale(options);
    widget->setScaleX(scale.x);
    widget->setScaleY(scale.y);
    const engine::Vec2 rotationSkew = widgetoptions::rotationSkew(options);
    widget->setRotationSkewX(rotationSkew.x);
    widget->setRotationSkewY(rotationSkew.y);
    widget->setVisible(options->visible());
    widget->setLocalZOrder(options->zOrder());
    widget->setColor(widgetoptions::color(options));
    widget->setOpacity(options->alpha());
    widget->setAnchorPoint(widgetoptions::anchorPoint(options));
    widget->setFlippedX(options->flipX());
    widget->setFlippedY(options->flipY());
    // A string field left out of a FlatBuffers table reads as a null pointer. It becomes an empty
    // string here, which also clears a callback set earlier.
    widget->setCallbackType(options->callBackType() ? options->callBackType()->str() : std::string());
    widget->setCallbackName(options->callBackName() ? options->callBackName()->str() : std::string());
    // Comes last so that the size, position and anchor from the file are already on the widget
    // when the layout values are applied.
    NodeReader::applyLayoutComponent(widget, options);
}

engine::Node* WidgetReader::createNodeFromOptions(const flatbuffers::Table* options)
{
    engine::ui::Widget* widget = engine::ui::Widget::create();
    // If creation failed, the null widget does not pass the cast in applyOptions, and null is
    // returned to the caller.
    applyOptions(widget, options);
    return widget;
}

// Has to succeed before applyOptions sees the table, because FlatBuffers accessors follow the
// stored offsets without checking them against the buffer's bounds.
bool WidgetReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return sceneOptionsAre<csb::WidgetOptions>(verifier, options);
}

} // namespace studio
