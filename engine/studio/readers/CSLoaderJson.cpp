// The JSON node files of the node-file loader: their loader tables, the per-class loaders and the
// common node properties of the format.
#include <new>

#include <rapidjson/document.h>

#include "foundation/base/Log.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/base/ShellJson.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/particles/ParticleSystemQuad.h"
#include "scene/tilemaps/TMXTiledMap.h"
#include "studio/components/ComAudio.h"
#include "studio/readers/CSLoader.h"
#include "studio/readers/GUIReader.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/WidgetPropertiesReader0300.h"
#include "studio/readers/WidgetReaderProtocol.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/TimelineActionCache.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/Widget.h"

namespace engine {

namespace {

using studio::JsonValueHelper;
using studio::WidgetPropertiesReader;

// Shorthand for the shared value helper, through which the loaders below read members with a
// default instead of touching rapidjson members directly.
const JsonValueHelper* json()
{
    return JsonValueHelper::getInstance();
}

// The null default tells a missing string from a present one before the std::string is built,
// since building one from a null pointer is undefined. Callers get "" for both a missing and an
// empty member and mostly treat that as "not given".
std::string stringOf(const rapidjson::Value& object, const char* key)
{
    const char* text = json()->getStringValue(object, key, nullptr);
    return text ? std::string(text) : std::string();
}

// Counts one JSON node file read inside another for as long as it lives.
struct JsonNesting {
    // A reference to the loader's own counter, so that the decrement in the destructor reaches it
    // however the scope is left.
    int& depth;
    explicit JsonNesting(int& counter) : depth(counter) { ++depth; }
    ~JsonNesting() { --depth; }
};

} // namespace

// Has to run before a JSON node file is read: while the tables are empty, loadNodeWithContent
// finds no loader for the root's class and refuses the file.
void CSLoader::init()
{
    static const std::pair<const char*, JsonNodeLoader> kNodeLoaders[] = {
        {"Node", &CSLoader::loadJsonSimpleNode},     {"SubGraph", &CSLoader::loadJsonSubGraph},
        {"Sprite", &CSLoader::loadJsonSprite},       {"Particle", &CSLoader::loadJsonParticle},
        {"TMXTiledMap", &CSLoader::loadJsonTileMap},
    };
    for (const auto& entry : kNodeLoaders)
        _nodeLoaders.insert({entry.first, entry.second});
    // These names share one loader, and isBuiltInWidgetClass recognises a built-in widget by
    // exactly that. A name added here is therefore also read by the built-in branch of
    // loadJsonWidget.
    static const char* const kWidgetClasses[] = {
        "LabelAtlas", "LabelBMFont", "Panel",    "Button",     "CheckBox",  "ImageView",
        "TextAtlas",  "TextBMFont",  "Text",     "LoadingBar", "TextField", "Slider",
        "Layout",     "ScrollView",  "ListView", "PageView",   "Widget",    "Label",
    };
    for (const char* name : kWidgetClasses)
        _nodeLoaders.insert({name, &CSLoader::loadJsonWidget});
    // Keyed by the "componentType" member, not by "classname" as the node table is.
    _componentLoaders.insert({"ComAudio", &CSLoader::loadJsonComAudio});
}

std::string CSLoader::jsonFileNamed(const std::string& folder, const std::string& name,
                                    const char* kind) const
{
    // An empty name is simply "no file" and logs nothing, while a refused one logs a line. Both
    // return "", so a caller that must tell them apart tests the name first, as loadJsonComAudio
    // does.
    if (name.empty())
        return std::string();
    std::string why;
    const std::string resolved = FileUtils::getInstance()->resolveNameFromData(folder, name, &why);
    if (resolved.empty())
        engine::log("CSLoader: %s: %s %s is refused: %s", _jsonFileName.c_str(), kind, name.c_str(),
                    why.c_str());
    return resolved;
}

// ---- [Files and content] ------------------------------------------------------------------------

Node* CSLoader::createNodeFromJson(const std::string& filename)
{
    // The folder keeps its trailing slash: "ui/menu/main.json" records "ui/menu/", and "main.json"
    // records "". A path set earlier with setJsonPath is replaced here whether recording is on or
    // off; calling loadNodeWithFile directly keeps it.
    if (_recordJsonPath) {
        const size_t slash = filename.rfind('/');
        _jsonPath = slash == std::string::npos ? std::string() : filename.substr(0, slash + 1);
    } else {
        _jsonPath.clear();
    }
    // Handed over before the load starts, so that the directory is in place when the widget
    // readers run.
    studio::GUIReader::getInstance()->setWidgetDirectory(_jsonPath);
    return loadNodeWithFile(filename);
}

Node* CSLoader::loadNodeWithFile(const std::string& fileName)
{
    // The counter does not include this file yet. The outermost file enters with 0, a file 16
    // levels below it enters with 16 and still loads, and the next one finds 17 and is refused.
    ENGINE_FAIL_IF(_jsonNesting > kMaxNesting, nullptr, "CSLoader: %s: nested node files go deeper than %d",
                   fileName.c_str(), kMaxNesting);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    if (fullPath.empty())
        return nullptr;
    // Compared by full path, so two spellings of one file count as the same. The test comes before
    // the insert below; otherwise the inner load would erase the outer load's entry on its way
    // out. A file used twice side by side is allowed, because its entry is gone once the first use
    // ends.
    ENGINE_FAIL_IF(_filesInProgress.count(fullPath), nullptr, "CSLoader: %s: the node file holds itself",
                   fileName.c_str());
    const int size = files->getFileSize(fullPath);
    // Tested before the cast in the next check, where a negative size would turn into a huge
    // unsigned one and be reported as too large.
    ENGINE_FAIL_IF(size < 0, nullptr, "CSLoader: %s: the node file cannot be read", fileName.c_str());
    // The limit is checked on the size alone, before the content is read into memory.
    ENGINE_FAIL_IF(static_cast<size_t>(size) > studio::kMaxWidgetFileBytes, nullptr,
                   "CSLoader: %s: the node file is larger than %zu bytes", fileName.c_str(),
                   studio::kMaxWidgetFileBytes);
    // Kept for the whole function because it is used twice: for the node tree, and afterwards for
    // the file's timeline.
    const std::string content = files->getStringFromFile(fullPath);

    // Inserted only after the checks that can return early. No return stands between here and the
    // erase, so the entry cannot stay behind and block a later load of the same file.
    _filesInProgress.insert(fullPath);
    const JsonNesting nesting(_jsonNesting);
    // loadNodeWithContent overwrites the name used in log lines. Putting it back lets the
    // enclosing file's later messages name that file again.
    const std::string outerName = _jsonFileName;
    Node* node = loadNodeWithContent(content, fileName);
    _jsonFileName = outerName;
    _filesInProgress.erase(fullPath);
    // A file that gives no node leaves the timeline cache as it was.
    if (node)
        studio::timeline::TimelineActionCache::getInstance()->loadAnimationActionWithContent(fileName,
                                                                                             content);
    return node;
}

Node* CSLoader::loadNodeWithContent(const std::string& content, const std::string& fileName)
{
    _jsonFileName = fileName;
    const char* name = fileName.c_str();
    // The node tree is walked by recursion: the nesting is bounded before parsing.
    ENGINE_FAIL_IF(!shelljson::depthWithin(content, kMaxJsonNodeFileDepth), nullptr,
                   "CSLoader: %s: the JSON nests deeper than %d levels", name, kMaxJsonNodeFileDepth);
    // Owns the values that the walk below passes around by reference, so it has to live until
    // loadJsonNode has returned.
    rapidjson::Document document;
    document.Parse(content.c_str(), content.size());
    ENGINE_FAIL_IF(document.HasParseError(), nullptr, "CSLoader: %s: not JSON (error %d at byte %zu)", name,
                   static_cast<int>(document.GetParseError()), document.GetErrorOffset());
    const rapidjson::Value& tree = json()->getSubValue(document, "nodeTree");
    const std::string rootClass = stringOf(tree, "classname");
    // Checked before the sheets are loaded, so that a file giving no node changes no cache.
    ENGINE_FAIL_IF(!tree.IsObject() || !_nodeLoaders.count(rootClass), nullptr,
                   "CSLoader: %s: the node tree's class \"%s\" has no loader", name, rootClass.c_str());
    // Set before the walk, because loadJsonNode decides from it whether the children of widgets
    // are shifted.
    _fileEngineVersion = stringOf(document, "engineVersion");

    // Sheets are loaded before the nodes are built, since loadJsonSprite looks for its picture
    // among the cached frames first. Entry i of "textures" belongs with entry i of "texturesPng".
    const int sheets = json()->getArrayCount(document, "textures", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* sheetText = json()->getStringValueAt(document, "textures", i, nullptr);
        const std::string sheet =
            sheetText ? jsonFileNamed(_jsonPath, sheetText, "sprite sheet") : std::string();
        // A sheet without its image entry loads the image it names itself.
        const char* pngText = json()->getStringValueAt(document, "texturesPng", i, nullptr);
        const std::string png = pngText ? jsonFileNamed(_jsonPath, pngText, "sheet image") : std::string();
        // An empty image name has two causes. With no "texturesPng" entry the sheet is loaded
        // alone; with an entry that yields no usable name the whole pair is skipped, rather than
        // falling back to the image named in the sheet.
        if (sheet.empty() || (pngText && png.empty()))
            continue;
        if (png.empty())
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        else
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, png);
    }
    // Can still be null although the root's class has a loader, for example for a particle system
    // whose file does not load.
    Node* node = loadJsonNode(tree);
    if (!node)
        engine::log("CSLoader: %s: the root node's class %s makes no node", name, rootClass.c_str());
    return node;
}

// ---- [Nodes] ------------------------------------------------------------------------------------

Node* CSLoader::loadJsonNode(const rapidjson::Value& nodeJson)
{
    // A class that is not in the table ends the walk here, before the children are visited, so the
    // whole subtree is left out and the siblings go on loading.
    const auto loader = _nodeLoaders.find(stringOf(nodeJson, "classname"));
    if (loader == _nodeLoaders.end())
        return nullptr;
    const rapidjson::Value& options = json()->getSubValue(nodeJson, "options");
    // The loader sees only the options; children are attached further down. It has applied the
    // options when it returns, so the anchor and size read below for shifting children are already
    // the file's own.
    Node* node = (this->*(loader->second))(options);
    if (!node)
        return nullptr;

    const int components = json()->getArrayCount(options, "components", 0);
    for (int i = 0; i < components; ++i)
        if (Component* component = loadJsonComponent(json()->getSubValueAt(options, "components", i)))
            node->addComponent(component);

    auto* pageView = dynamic_cast<ui::PageView*>(node);
    auto* listView = dynamic_cast<ui::ListView*>(node);
    auto* parentWidget = dynamic_cast<ui::Widget*>(node);
    // Child positions under such a parent count from its anchor point and are moved to count from
    // its lower left corner. Layouts are exempt, and so are files whose version is exactly "3.x".
    // A file without a version gives "" and is shifted.
    const bool shiftIntoAnchor =
        _fileEngineVersion != "3.x" && parentWidget && !dynamic_cast<ui::Layout*>(node);
    const int children = json()->getArrayCount(nodeJson, "children", 0);
    for (int i = 0; i < children; ++i) {
        // Recursion goes as deep as the JSON does, which loadNodeWithContent has limited to
        // kMaxJsonNodeFileDepth before parsing.
        Node* child = loadJsonNode(json()->getSubValueAt(nodeJson, "children", i));
        if (!child)
            continue;
        auto* childWidget = dynamic_cast<ui::Widget*>(child);
        // Asked before the list view, so a node that answered both casts would take pages. Only
        // Layout children become pages, and others are left out. Pages and list items skip the
        // anchor shift below.
        if (pageView) {
            if (auto* page = dynamic_cast<ui::Layout*>(child))
                pageView->addPage(page);
            continue;
        }
        if (listView) {
            if (childWidget)
                listView->pushBackCustomItem(childWidget);
            continue;
        }
        if (shiftIntoAnchor && childWidget) {
            const Vec2 anchor = parentWidget->getAnchorPoint();
            // The anchor is itself a fraction of the parent's size, so it adds straight to the
            // percentage: 0.25 with an anchor of 0.5 becomes 0.75. The position in points is moved
            // by the same anchor expressed in points, which keeps the two in step.
            if (childWidget->getPositionType() == ui::Widget::PositionType::PERCENT) {
                const Vec2 percent = childWidget->getPositionPercent();
                childWidget->setPositionPercent(Vec2(percent.x + anchor.x, percent.y + anchor.y));
                const Vec2 inPoints = parentWidget->getAnchorPointInPoints();
                childWidget->setPosition(Vec2(childWidget->getPosition().x + inPoints.x,
                                              childWidget->getPosition().y + inPoints.y));
            } else {
                // With a parent of 200 by 100 anchored at (0.5, 0.5), a child at (10, -20) moves
                // to (110, 30).
                const Size size = parentWidget->getContentSize();
                childWidget->setPosition(Vec2(childWidget->getPosition().x + size.width * anchor.x,
                                              childWidget->getPosition().y + size.height * anchor.y));
            }
        }
        node->addChild(child);
    }
    return node;
}

// Most values are set only when they differ from the default given here, so an absent entry leaves
// what the node's creation set up. Visibility, the tag and the user object follow their own rules
// further down. The callers run this after the node has its content, which makes the options the
// last word.
void CSLoader::applyJsonNodeProperties(Node* node, const rapidjson::Value& options)
{
    const JsonValueHelper* get = json();
    const float x = get->getFloatValue(options, "x", 0.0f);
    const float y = get->getFloatValue(options, "y", 0.0f);
    if (x != 0.0f || y != 0.0f)
        node->setPosition(Vec2(x, y));
    const float scaleX = get->getFloatValue(options, "scaleX", 1.0f);
    if (scaleX != 1.0f)
        node->setScaleX(scaleX);
    const float scaleY = get->getFloatValue(options, "scaleY", 1.0f);
    if (scaleY != 1.0f)
        node->setScaleY(scaleY);
    // Written before the two rotation skews, so that where the options give both, the separate
    // axis values are applied last.
    const float rotation = get->getFloatValue(options, "rotation", 0.0f);
    if (rotation != 0.0f)
        node->setRotation(rotation);
    const float rotationSkewX = get->getFloatValue(options, "rotationSkewX", 0.0f);
    if (rotationSkewX != 0.0f)
        node->setRotationSkewX(rotationSkewX);
    const float rotationSkewY = get->getFloatValue(options, "rotationSkewY", 0.0f);
    if (rotationSkewY != 0.0f)
        node->setRotationSkewY(rotationSkewY);
    const float skewX = get->getFloatValue(options, "skewX", 0.0f);
    if (skewX != 0.0f)
        node->setSkewX(skewX);
    const float skewY = get->getFloatValue(options, "skewY", 0.0f);
    if (skewY != 0.0f)
        node->setSkewY(skewY);
    // The anchor is set as a pair as soon as one half differs: "anchorPointX" of 0 alone gives (0,
    // 0.5).
    const float anchorX = get->getFloatValue(options, "anchorPointX", 0.5f);
    const float anchorY = get->getFloatValue(options, "anchorPointY", 0.5f);
    if (anchorX != 0.5f || anchorY != 0.5f)
        node->setAnchorPoint(Vec2(anchorX, anchorY));
    // With both absent or zero the node keeps the size it already has. One given alone sets the
    // other to zero: a width of 100 alone gives 100 by 0.
    const float width = get->getFloatValue(options, "width", 0.0f);
    const float height = get->getFloatValue(options, "height", 0.0f);
    if (width != 0.0f || height != 0.0f)
        node->setContentSize(Size(width, height));
    const int zOrder = get->getIntValue(options, "ZOrder", 0);
    if (zOrder != 0)
        node->setLocalZOrder(zOrder);
    // Absent means hidden.
    if (!get->getBoolValue(options, "visible", false))
        node->setVisible(false);
    // Only the low 8 bits of the opacity and the colour channels count.
    const int opacity = get->getIntValue(options, "opacity", 255) & 0xFF;
    // After the mask 256 becomes 0, which is fully transparent, while -1 becomes 255 and leaves
    // the opacity untouched.
    if (opacity != 255)
        node->setOpacity(static_cast<uint8_t>(opacity));
    // The three channels are set together, an absent one counting as 255.
    const int red = get->getIntValue(options, "colorR", 255) & 0xFF;
    const int green = get->getIntValue(options, "colorG", 255) & 0xFF;
    const int blue = get->getIntValue(options, "colorB", 255) & 0xFF;
    if (red != 255 || green != 255 || blue != 255)
        node->setColor(
            Color3B(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)));
    // Written without a test, so an absent tag gives the node tag 0.
    node->setTag(get->getIntValue(options, "tag", 0));
    // The action tag travels with the node as its user object and replaces one that was set
    // before, for instance on the root of a sub-graph.
    node->setUserObject(
        studio::timeline::ActionTimelineData::create(get->getIntValue(options, "actionTag", 0)));
}

Node* CSLoader::loadJsonSimpleNode(const rapidjson::Value& options)
{
    Node* node = Node::create();
    if (node)
        applyJsonNodeProperties(node, options);
    return node;
}

// The options are applied on top of the root that the sub-file made, so the values set here
// override that root's own, including its tag, its action tag and, when "visible" is absent, its
// visibility. Without a file name the result is an empty node.
Node* CSLoader::loadJsonSubGraph(const rapidjson::Value& options)
{
    const std::string fileName = stringOf(options, "fileName");
    Node* node = nullptr;
    if (!fileName.empty()) {
        // Resolved with an empty folder, not with the current JSON path that sprite images use.
        // Particle files and tile maps are named the same way.
        const std::string file = jsonFileNamed(std::string(), fileName, "sub-graph");
        // A JSON sub-file records its own folder, which the rest of this file is read with.
        const std::string outerName = _jsonFileName;
        node = file.empty() ? nullptr : createNode(file);
        _jsonFileName = outerName;
        // A sub-graph whose file gives no node is left out.
        if (!node)
            return nullptr;
    } else {
        node = Node::create();
    }
    if (node)
        applyJsonNodeProperties(node, options);
    return node;
}

Node* CSLoader::loadJsonSprite(const rapidjson::Value& options)
{
    Sprite* sprite = nullptr;
    const std::string fileName = stringOf(options, "fileName");
    if (json()->hasMember(options, "fileName")) {
        // A cached frame wins over an image file of the same name. Only when no frame is found is
        // the name taken as a file in the JSON path's folder.
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(fileName)) {
            sprite = Sprite::createWithSpriteFrame(frame);
        } else {
            const std::string file = jsonFileNamed(_jsonPath, fileName, "sprite image");
            if (!file.empty() && FileUtils::getInstance()->isFileExist(file))
                sprite = Sprite::create(file);
        }
    }
    // A sprite without a usable picture is still created blank, so that its position holds and its
    // children are not lost with it.
    if (!sprite)
        sprite = Sprite::create();
    if (!sprite)
        return nullptr;
    // Comes after the picture is chosen, so a size in the options is written over the one the
    // sprite was created with.
    applyJsonNodeProperties(sprite, options);
    if (json()->getBoolValue(options, "flipX", false))
        sprite->setFlippedX(true);
    if (json()->getBoolValue(options, "flipY", false))
        sprite->setFlippedY(true);
    return sprite;
}

Node* CSLoader::loadJsonParticle(const rapidjson::Value& options)
{
    const std::string file = jsonFileNamed(std::string(), stringOf(options, "plistFile"), "particle file");
    // A system that does not load is left out rather than given properties.
    ParticleSystemQuad* particles = file.empty() ? nullptr : ParticleSystemQuad::create(file);
    if (!particles)
        return nullptr;
    // Replaces the count that the particle file itself set up.
    particles->setTotalParticles(json()->getIntValue(options, "particleNum", 0));
    applyJsonNodeProperties(particles, options);
    return particles;
}

Node* CSLoader::loadJsonTileMap(const rapidjson::Value& options)
{
    const std::string tmxFile = stringOf(options, "tmxFile");
    // A named file takes precedence over inline content. If that name is refused the map is left
    // out, with no fallback to "tmxString".
    if (!tmxFile.empty()) {
        const std::string file = jsonFileNamed(std::string(), tmxFile, "tile map");
        return file.empty() ? nullptr : TMXTiledMap::create(file);
    }
    const std::string tmxString = stringOf(options, "tmxString");
    const std::string resourcePath = stringOf(options, "resourcePath");
    // Inline map content needs both parts: the XML and the folder passed along with it.
    if (tmxString.empty() || resourcePath.empty())
        return nullptr;
    const std::string folder = jsonFileNamed(std::string(), resourcePath, "tile map folder");
    return folder.empty() ? nullptr : TMXTiledMap::createWithXML(tmxString, folder);
}

Node* CSLoader::loadJsonWidget(const rapidjson::Value& options)
{
    // The class comes from the options, whereas loadJsonNode picked this loader by the node's own
    // "classname". That is how a custom class gets here: the node names a class from the table,
    // and the options name the custom one.
    const std::string className = stringOf(options, "classname");
    if (className.empty())
        return nullptr;
    // The pointer takes over the reference made by new, so the reader is released on each way out
    // of the function.
    auto propertiesReader = engine::RefPtr<studio::WidgetPropertiesReader0300>::adopt(
        new (std::nothrow) studio::WidgetPropertiesReader0300());
    if (!propertiesReader)
        return nullptr;
    ui::Widget* widget = nullptr;
    if (isBuiltInWidgetClass(className)) {
        widget = WidgetPropertiesReader::createWidgetForClass(className);
        studio::WidgetReaderProtocol* reader = WidgetPropertiesReader::createReaderForName(
            WidgetPropertiesReader::getReaderNameForClass(className));
        // If no reader is found, the widget is still returned, without its options having been
        // read.
        if (widget && reader)
            propertiesReader->applyReaderPropertiesJson(reader, widget, options);
    } else if (isCustomWidgetClass(className)) {
        // A second instance: isCustomWidgetClass has already made one just to test its type, so
        // constructing a custom widget must not have effects that matter when done twice.
        widget = dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(className));
        studio::WidgetReaderProtocol* reader =
            WidgetPropertiesReader::createReaderForName(getReaderNameForWidget(widget));
        if (widget && reader) {
            propertiesReader->applyReaderPropertiesJson(reader, widget, options);
            // Custom properties are a JSON text held inside a string, so they are parsed as a
            // document of their own, with their own depth check before parsing.
            const std::string custom = stringOf(options, "customProperty");
            rapidjson::Document document;
            if (shelljson::depthWithin(custom, studio::kMaxWidgetFileDepth))
                document.Parse(custom.c_str(), custom.size());
            // Text that does not parse, an empty string included, ends up as a null value, and
            // text that is too deep was never parsed and is null as well. The custom properties
            // call is made in either case.
            if (document.HasParseError())
                document.SetNull();
            propertiesReader->applyCustomPropertiesJson(className, widget, document);
        }
    }
    propertiesReader.reset();
    if (!widget)
        return nullptr;
    // Widgets do not pass through applyJsonNodeProperties. Their reader has applied the options,
    // and only the skews and the action tag are added here.
    const JsonValueHelper* get = json();
    const float rotationSkewX = get->getFloatValue(options, "rotationSkewX", 0.0f);
    if (rotationSkewX != 0.0f)
        widget->setRotationSkewX(rotationSkewX);
    const float rotationSkewY = get->getFloatValue(options, "rotationSkewY", 0.0f);
    if (rotationSkewY != 0.0f)
        widget->setRotationSkewY(rotationSkewY);
    const float skewX = get->getFloatValue(options, "skewX", 0.0f);
    if (skewX != 0.0f)
        widget->setSkewX(skewX);
    const float skewY = get->getFloatValue(options, "skewY", 0.0f);
    if (skewY != 0.0f)
        widget->setSkewY(skewY);
    widget->setUserObject(
        studio::timeline::ActionTimelineData::create(get->getIntValue(options, "actionTag", 0)));
    return widget;
}

// Being in the table is not enough: "Sprite" is there too, but with another loader, and gives
// false.
bool CSLoader::isBuiltInWidgetClass(const std::string& className) const
{
    const auto loader = _nodeLoaders.find(className);
    return loader != _nodeLoaders.end() && loader->second == &CSLoader::loadJsonWidget;
}

// Constructs an object on each call, and is also true for a built-in widget that the factory can
// make. loadJsonWidget therefore asks isBuiltInWidgetClass first.
bool CSLoader::isCustomWidgetClass(const std::string& className) const
{
    // What the factory makes is autoreleased: the pool frees it, never this test.
    return dynamic_cast<ui::Widget*>(ObjectFactory::getInstance()->createObject(className)) != nullptr;
}

std::string CSLoader::getReaderNameForWidget(ui::Widget* widget) const
{
    return WidgetPropertiesReader::getReaderNameForWidget(widget);
}

// ---- [Components] -------------------------------------------------------------------------------

Component* CSLoader::loadJsonComponent(const rapidjson::Value& component)
{
    // An unknown component type gives null, which loadJsonNode skips; the node itself stays.
    const auto loader = _componentLoaders.find(stringOf(component, "componentType"));
    return loader == _componentLoaders.end() ? nullptr : (this->*(loader->second))(component);
}

Component* CSLoader::loadJsonComAudio(const rapidjson::Value& component)
{
    studio::ComAudio* audio = studio::ComAudio::create();
    if (!audio)
        return nullptr;
    audio->setName(stringOf(component, "componentName"));
    // A component whose entry does not say so starts disabled.
    audio->setEnabled(json()->getBoolValue(component, "componentEnabled", false));
    // The sound is named as it stands; a name leading out of the resource roots is left out.
    const std::string file = stringOf(component, "comAudioFilePath");
    // The resolved name serves only as a check and is then dropped, and setFile gets the original
    // text. A refused name leaves the component without a sound file, but it is still returned and
    // attached.
    if (file.empty() || !jsonFileNamed(std::string(), file, "sound").empty())
        audio->setFile(file.c_str());
    // The key has a small l in "loop", unlike the capitals inside the other keys, and the lookup
    // needs that exact spelling.
    audio->setLoop(json()->getBoolValue(component, "comAudioloop", false));
    return audio;
}

} // namespace engine
