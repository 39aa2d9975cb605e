// studio::WidgetPropertiesReader0300: widget trees of version 250 and above, each widget made and
// read by its class's reader, from JSON or the old binary tree.
#include "studio/readers/WidgetPropertiesReader0300.h"

#include <cstring>

#include <rapidjson/document.h>

#include "foundation/base/Log.h"
#include "foundation/base/ShellJson.h"
#include "foundation/base/Utils.h"
#include "platform/FileUtils.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrameCache.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/WidgetReaderProtocol.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/Widget.h"

namespace studio {

namespace {

// An absent value comes back as an empty string, so callers can hand the result to atof or look at
// its first character without a null check.
const char* fieldValue(BinaryJsonLoader* loader, const BinaryJsonNode& node)
{
    const char* value = node.getValue(loader);
    return value ? value : "";
}

// The match is exact and case-sensitive, so a field named "designwidth" is not taken for
// "designWidth".
bool fieldNamed(BinaryJsonLoader* loader, const BinaryJsonNode& node, const char* name)
{
    return std::strcmp(node.getName(loader), name) == 0;
}

} // namespace

engine::ui::Widget* WidgetPropertiesReader0300::buildWidget(const rapidjson::Value& root,
                                                            const std::string& directory,
                                                            const char* fileName)
{
    return buildWidgetFromJsonRoot(root, directory, fileName);
}

// The order of the casts matters wherever one container class derives from another: the first
// match decides how the child is added, so the page view is tested before the list view and both
// before the general layout.
void WidgetPropertiesReader0300::attachChild(engine::ui::Widget* parent, engine::ui::Widget* child)
{
    using namespace engine::ui;
    // Either side can be null, since the tree readers return whatever createWidgetForClass gave
    // them. Such a pair is skipped and the remaining siblings are still attached.
    if (!parent || !child)
        return;
    if (auto* pages = dynamic_cast<PageView*>(parent)) {
        pages->addPage(child);
        return;
    }
    if (auto* list = dynamic_cast<ListView*>(parent)) {
        list->pushBackCustomItem(child);
        return;
    }
    // In the file the child's coordinates count from the parent's anchor point, while addChild
    // places it from the parent's corner. A parent of 200 x 100 with anchor (0.5, 0.5) gives a
    // shift of (100, 50), so a child at (10, -20) ends at (110, 30).
    if (!dynamic_cast<Layout*>(parent)) {
        // A percent position needs the same shift in normalised units: percent (0.1, 0) under a
        // parent anchored at (0.5, 0.5) becomes (0.6, 0.5).
        if (child->getPositionType() == Widget::PositionType::PERCENT)
            child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
        const engine::Vec2 shift = parent->getAnchorPointInPoints();
        child->setPosition(engine::Vec2(child->getPositionX() + shift.x, child->getPositionY() + shift.y));
    }
    parent->addChild(child);
}

// Depth first: the node's own properties are set before its children are attached, because
// attachChild uses the parent's anchor and size. Turning the order round would shift children by
// values that later change.
engine::ui::Widget* WidgetPropertiesReader0300::readWidgetTreeJson(const rapidjson::Value& node)
{
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    const char* name = json->getStringValue(node, "classname", nullptr);
    const std::string className = name ? name : "";
    const rapidjson::Value& options = json->getSubValue(node, "options");

    engine::ui::Widget* widget = createWidgetForClass(className);
    // Finding a reader under the class's own name marks a standard class, and its "customProperty"
    // is then left unread. Only the fallback branch goes on to the registered handler.
    WidgetReaderProtocol* reader = createReaderForName(getReaderNameForClass(className));
    if (reader) {
        if (widget)
            applyReaderPropertiesJson(reader, widget, options);
    } else {
        reader = createReaderForName(getReaderNameForWidget(widget));
        if (widget && reader) {
            applyReaderPropertiesJson(reader, widget, options);
            // The handler runs after the standard properties, so it can override what the reader
            // has just set. A node without "customProperty" passes an empty text.
            applyCustomPropertiesText(className, widget, json->getStringValue(options, "customProperty", ""));
        }
    }

    const int children = json->getArrayCount(node, "children", 0);
    for (int i = 0; i < children; ++i)
        attachChild(widget, readWidgetTreeJson(json->getObjectFromArray(node, "children", i)));
    return widget;
}

void WidgetPropertiesReader0300::applyReaderPropertiesJson(WidgetReaderProtocol* reader,
                                                           engine::ui::Widget* widget,
                                                           const rapidjson::Value& options)
{
    reader->readJsonProperties(widget, options);
}

// The handler is called for unusable text too, and then receives a JSON null, so it has to check
// the value's type before looking up members.
void WidgetPropertiesReader0300::applyCustomPropertiesText(const std::string& className,
                                                           engine::ui::Widget* widget, const char* text)
{
    const std::string body = text ? text : "";
    rapidjson::Document document;
    // RapidJSON's default parser recurses once per nesting level, so the depth is measured on the
    // text before parsing, or a deeply nested one could exhaust the stack. Refused text leaves the
    // document as it was constructed, which is null.
    if (engine::shelljson::depthWithin(body, kMaxWidgetFileDepth))
        document.Parse(body.c_str(), body.size());
    else
        engine::log("GUIReader: %s: the custom property of %s nests deeper than %d levels", _fileName.c_str(),
                    className.c_str(), kMaxWidgetFileDepth);
    // RapidJSON reports an empty text as a parse error as well, so a missing custom property also
    // arrives as null.
    if (document.HasParseError())
        document.SetNull();
    applyCustomPropertiesJson(className, widget, document);
}

// The value belongs to a document local to applyCustomPropertiesText, so a handler that needs it
// after the call must copy it.
void WidgetPropertiesReader0300::applyCustomPropertiesJson(const std::string& className,
                                                           engine::ui::Widget* widget,
                                                           const rapidjson::Value& customValue)
{
    GUIReader* guiReader = GUIReader::getInstance();
    const auto& targets = guiReader->getParseObjectMap();
    const auto& callbacks = guiReader->getParseCallbackMap();
    const auto target = targets.find(className);
    const auto callback = callbacks.find(className);
    // A handler is an object and a member function kept in two maps under the same class name. If
    // either half is missing or null, the custom data is dropped without a message.
    if (target == targets.end() || callback == callbacks.end() || !target->second || !callback->second)
        return;
    (target->second->*(callback->second))(className, widget, customValue);
}

// Fields are handled in file order, so sprite sheets and design sizes affect the tree only when
// they stand before "widgetTree".
engine::ui::Widget* WidgetPropertiesReader0300::buildWidgetFromBinary(BinaryJsonLoader* loader,
                                                                      BinaryJsonNode* root,
                                                                      const char* fileName)
{
    _fileName = fileName ? fileName : "";
    float width = 0.0f;
    float height = 0.0f;
    engine::ui::Widget* widget = nullptr;
    const int count = root->getChildCount(loader);
    BinaryJsonNode* fields = root->getChildren(loader);
    for (int i = 0; i < count; ++i) {
        BinaryJsonNode& field = fields[i];
        if (fieldNamed(loader, field, "textures")) {
            const int sheets = field.getChildCount(loader);
            BinaryJsonNode* entries = field.getChildren(loader);
            for (int j = 0; j < sheets; ++j) {
                std::string why;
                const char* sheet = fieldValue(loader, entries[j]);
                // Sheet names are resolved with an empty folder, not relative to the UI file. A
                // refused sheet is logged and the loop goes on with the next.
                const std::string path =
                    engine::FileUtils::getInstance()->resolveNameFromData(std::string(), sheet, &why);
                if (path.empty())
                    engine::log("GUIReader: %s: sprite sheet %s is refused: %s", _fileName.c_str(), sheet,
                                why.c_str());
                else
                    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
            }
        } else if (fieldNamed(loader, field, "designWidth")) {
            width = static_cast<float>(engine::utils::atof(fieldValue(loader, field)));
        } else if (fieldNamed(loader, field, "designHeight")) {
            height = static_cast<float>(engine::utils::atof(fieldValue(loader, field)));
        } else if (fieldNamed(loader, field, "widgetTree")) {
            // Both dimensions must be positive to count: a design of 960 x 0 records the window
            // size instead.
            GUIReader::getInstance()->recordFileDesignSize(
                _fileName, width > 0 && height > 0 ? engine::Size(width, height)
                                                   : engine::SceneHost::current()->getWinSize());
            if (field.getType(loader) == kBinaryJsonObject)
                widget = readWidgetTreeBinary(loader, &field);
            // Only a layout root whose size is exactly zero takes the design size: in a 960 x 640
            // design a 0 x 0 panel becomes 960 x 640, and a 300 x 200 one stays as it is.
            if (widget && widget->getContentSize().equals(engine::Size::ZERO) &&
                dynamic_cast<engine::ui::Layout*>(widget))
                widget->setContentSize(engine::Size(width, height));
        }
    }
    // A second pass, because the actions need the finished widget and "animation" may stand before
    // "widgetTree". Only the first such field is used.
    for (int i = 0; i < count; ++i) {
        if (fieldNamed(loader, fields[i], "animation")) {
            ActionManagerEx::getInstance()->initWithBinary(_fileName.c_str(), widget, loader, &fields[i]);
            break;
        }
    }
    return widget;
}

// The first loop only makes the widget and remembers where the options and children are, so the
// fields of a node may come in any order. If a field is repeated, the last one counts.
engine::ui::Widget* WidgetPropertiesReader0300::readWidgetTreeBinary(BinaryJsonLoader* loader,
                                                                     BinaryJsonNode* node)
{
    std::string className;
    engine::ui::Widget* widget = nullptr;
    BinaryJsonNode* children = nullptr;
    BinaryJsonNode* options = nullptr;
    const int count = node->getChildCount(loader);
    BinaryJsonNode* fields = node->getChildren(loader);
    for (int i = 0; i < count; ++i) {
        BinaryJsonNode& field = fields[i];
        if (fieldNamed(loader, field, "classname")) {
            const char* value = fieldValue(loader, field);
            // An empty class name makes no widget. The children are then still read, but
            // attachChild drops them.
            if (*value) {
                className = value;
                widget = createWidgetForClass(className);
            }
        } else if (fieldNamed(loader, field, "children")) {
            children = &field;
        } else if (fieldNamed(loader, field, "options")) {
            options = &field;
        }
    }

    WidgetReaderProtocol* reader = createReaderForName(getReaderNameForClass(className));
    if (reader) {
        if (widget)
            applyReaderPropertiesBinary(reader, widget, loader, options);
    } else {
        reader = createReaderForName(getReaderNameForWidget(widget));
        if (widget && reader) {
            applyReaderPropertiesBinary(reader, widget, loader, options);
            const char* custom = "";
            const int optionCount = options ? options->getChildCount(loader) : 0;
            BinaryJsonNode* optionFields = options ? options->getChildren(loader) : nullptr;
            for (int i = 0; i < optionCount; ++i) {
                if (fieldNamed(loader, optionFields[i], "customProperty")) {
                    custom = fieldValue(loader, optionFields[i]);
                    break;
                }
            }
            applyCustomPropertiesText(className, widget, custom);
        }
    }

    // Only an array is walked, and elements that are not objects are passed over.
    if (children && children->getType(loader) == kBinaryJsonArray) {
        const int childCount = children->getChildCount(loader);
        BinaryJsonNode* elements = children->getChildren(loader);
        for (int i = 0; i < childCount; ++i) {
            if (elements[i].getType(loader) == kBinaryJsonObject)
                attachChild(widget, readWidgetTreeBinary(loader, &elements[i]));
        }
    }
    return widget;
}

void WidgetPropertiesReader0300::applyReaderPropertiesBinary(WidgetReaderProtocol* reader,
                                                             engine::ui::Widget* widget,
                                                             BinaryJsonLoader* loader,
                                                             BinaryJsonNode* options)
{
    // A node without "options" has nothing for the reader.
    if (options)
        reader->readBinaryProperties(widget, loader, options);
}

} // namespace studio
