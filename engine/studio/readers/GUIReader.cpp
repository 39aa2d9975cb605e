// studio::GUIReader: reading widget files by their version into widget trees, the file design
// sizes, and the reader base the two generations share.
//
// Sections: [GUIReader] [WidgetPropertiesReader]
#include "studio/readers/GUIReader.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <rapidjson/document.h>

#include "foundation/base/Data.h"
#include "foundation/base/Log.h"
#include "foundation/base/ObjectFactory.h"
#include "foundation/base/ShellJson.h"
#include "platform/FileUtils.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrameCache.h"
#include "studio/StudioClasses.h"
#include "studio/actions/ActionManagerEx.h"
#include "studio/readers/BinaryJsonLoader.h"
#include "studio/readers/JsonValueHelper.h"
#include "studio/readers/WidgetPropertiesReader0250.h"
#include "studio/readers/WidgetPropertiesReader0300.h"
#include "studio/readers/WidgetReader.h"
#include "studio/readers/WidgetReaderProtocol.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ImageView.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/LoadingBar.h"
#include "widgets/PageView.h"
#include "widgets/ScrollView.h"
#include "widgets/Slider.h"
#include "widgets/Text.h"
#include "widgets/TextAtlas.h"
#include "widgets/TextField.h"

namespace studio {

namespace {

// Loads a widget file, as JSON or binary, along one path: remember the file's folder, read its
// bytes within a size limit, find its version, then hand the parsed tree to the property reader of
// that generation. JSON falls back to the older reader, while the binary form accepts just the
// newer one. The reader base holds the steps for a JSON root: it loads sprite sheets, records the
// design size back in the GUIReader singleton, builds the tree and sets up its animations. Its
// name mapping and factory calls turn class names from the file into widgets and readers.
GUIReader* s_guiReader = nullptr;

// The first version number read by the 0.3 generation.
constexpr int kFirstVersion0300 = 250;

// The whole file, or "" (with one line) when it is missing, empty or too large.
bool readWidgetFile(const char* fileName, std::string& text)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    ENGINE_FAIL_IF(fullPath.empty() || !files->isFileExist(fullPath), false, "GUIReader: %s: no such file",
                   fileName);
    const int size = files->getFileSize(fullPath);
    // Checked before loading, so that a file known to be too large is not read into memory. A size
    // of 0 or less passes here and is settled by the checks on the loaded bytes below.
    ENGINE_FAIL_IF(size > 0 && static_cast<size_t>(size) > kMaxWidgetFileBytes, false,
                   "GUIReader: %s: the file is larger than %zu bytes", fileName, kMaxWidgetFileBytes);
    const engine::Data data = files->getDataFromFile(fullPath);
    ENGINE_FAIL_IF(data.isNull() || data.getSize() == 0, false,
                   "GUIReader: %s: the file is empty or unreadable", fileName);
    ENGINE_FAIL_IF(static_cast<size_t>(data.getSize()) > kMaxWidgetFileBytes, false,
                   "GUIReader: %s: the file is larger than %zu bytes", fileName, kMaxWidgetFileBytes);
    // The length is passed explicitly, so zero bytes inside a binary file are kept instead of
    // ending the text.
    text.assign(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
    return true;
}

engine::ui::Widget* noRootUnlessBuilt(engine::ui::Widget* widget, const char* fileName)
{
    ENGINE_FAIL_IF(!widget, nullptr, "GUIReader: %s: the tree gives no root widget", fileName);
    return widget;
}

} // namespace

// ---- [GUIReader] --------------------------------------------------------------------------------

GUIReader* GUIReader::getInstance()
{
    if (!s_guiReader)
        s_guiReader = new GUIReader();
    return s_guiReader;
}

GUIReader::GUIReader()
{
    // The widget classes and their readers are made by name; naming their records keeps them.
    registerStudioClasses();
}

const std::string& GUIReader::getWidgetDirectory() const
{
    return WidgetReader::getFileFolder();
}

void GUIReader::setWidgetDirectory(const std::string& directory)
{
    WidgetReader::setFileFolder(directory);
}

// Keeps the text up to and including the last slash: "ui/menu/main.json" gives "ui/menu/", while
// "main.json" or a null name gives "". The folder is held by WidgetReader, not by this object, and
// it stays set even when the load that follows fails.
void GUIReader::setDirectoryOf(const char* fileName)
{
    const std::string name = fileName ? fileName : "";
    const size_t slash = name.rfind('/');
    setWidgetDirectory(slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
}

int GUIReader::parseVersionNumber(const char* text) const
{
    if (!text || std::strlen(text) < 7)
        return 0;
    std::string rest = text;
    int number = 0;
    const int weights[4] = {1000, 100, 10, 1};
    for (int weight : weights) {
        const size_t dot = rest.find('.');
        const std::string component = rest.substr(0, dot);
        rest = dot == std::string::npos ? std::string() : rest.substr(dot + 1);
        number += std::atoi(component.c_str()) * weight;
    }
    return number;
}

// The key is the file name with "width" or "height" appended, so a lookup must spell the name
// exactly as the load did. Recording the same name again replaces the earlier size.
void GUIReader::recordFileDesignSize(const std::string& fileName, const engine::Size& size)
{
    _fileDesignSizes[fileName + "width"] = engine::Value(size.width);
    _fileDesignSizes[fileName + "height"] = engine::Value(size.height);
}

engine::Size GUIReader::getFileDesignSize(const std::string& fileName) const
{
    const auto width = _fileDesignSizes.find(fileName + "width");
    const auto height = _fileDesignSizes.find(fileName + "height");
    if (width == _fileDesignSizes.end() || height == _fileDesignSizes.end())
        return engine::Size::ZERO;
    return engine::Size(width->second.asFloat(), height->second.asFloat());
}

// A null callback or target removes the registration. Both maps change together, so a class name
// found in one is also in the other.
void GUIReader::registerTypeAndCallBack(const std::string& className, engine::Ref* target,
                                        CustomParseCallback callback)
{
    if (!callback || !target) {
        _customParseCallbacks.erase(className);
        _customParseTargets.erase(className);
        return;
    }
    _customParseCallbacks[className] = callback;
    _customParseTargets[className] = target;
}

engine::ui::Widget* GUIReader::loadWidgetFromJsonFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    setDirectoryOf(fileName);
    std::string text;
    if (!readWidgetFile(fileName, text))
        return nullptr;
    // Runs on the raw text before parsing, because RapidJSON's default parser recurses once per
    // nesting level and very deep input could exhaust the stack.
    ENGINE_FAIL_IF(!engine::shelljson::depthWithin(text, kMaxWidgetFileDepth), nullptr,
                   "GUIReader: %s: the JSON nests deeper than %d levels", fileName, kMaxWidgetFileDepth);
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    ENGINE_FAIL_IF(document.HasParseError(), nullptr, "GUIReader: %s: not JSON (error %d at byte %zu)",
                   fileName, static_cast<int>(document.GetParseError()), document.GetErrorOffset());

    // A file without a version leaves this null and goes to the older reader, as does one whose
    // version counts below 250.
    const char* version = JsonValueHelper::getInstance()->getStringValue(document, "version", nullptr);
    engine::RefPtr<WidgetPropertiesReader> reader;
    if (version && parseVersionNumber(version) >= kFirstVersion0300)
        reader =
            engine::RefPtr<WidgetPropertiesReader>::adopt(new (std::nothrow) WidgetPropertiesReader0300());
    else
        reader =
            engine::RefPtr<WidgetPropertiesReader>::adopt(new (std::nothrow) WidgetPropertiesReader0250());
    if (!reader)
        return nullptr;
    return noRootUnlessBuilt(reader->buildWidget(document, getWidgetDirectory(), fileName), fileName);
}

engine::ui::Widget* GUIReader::loadWidgetFromBinaryFile(const char* fileName)
{
    if (!fileName)
        return nullptr;
    setDirectoryOf(fileName);
    std::string bytes;
    if (!readWidgetFile(fileName, bytes))
        return nullptr;
    BinaryJsonLoader loader;
    if (!loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), fileName))
        return nullptr;
    BinaryJsonNode* root = loader.getRootNode();
    const int rootType = root->getType(&loader);
    ENGINE_FAIL_IF(rootType != kBinaryJsonObject && rootType != kBinaryJsonArray, nullptr,
                   "GUIReader: %s: the root is neither an object nor an array", fileName);

    // Starts as "" so that a file with no version entry counts as 0 and fails the version check
    // below; null is left to mean an entry without a value. The search covers the root's direct
    // children and stops at the first match.
    const char* version = "";
    const int count = root->getChildCount(&loader);
    BinaryJsonNode* children = root->getChildren(&loader);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(children[i].getName(&loader), "version") == 0) {
            version = children[i].getValue(&loader);
            break;
        }
    }
    ENGINE_FAIL_IF(!version, nullptr, "GUIReader: %s: the version has no value", fileName);
    ENGINE_FAIL_IF(parseVersionNumber(version) < kFirstVersion0300, nullptr,
                   "GUIReader: %s: version \"%s\" has no binary form", fileName, version);
    auto reader =
        engine::RefPtr<WidgetPropertiesReader>::adopt(new (std::nothrow) WidgetPropertiesReader0300());
    if (!reader)
        return nullptr;
    return noRootUnlessBuilt(reader->buildWidgetFromBinary(&loader, root, fileName), fileName);
}

// ---- [WidgetPropertiesReader] -------------------------------------------------------------------

std::string WidgetPropertiesReader::mapLegacyClassName(const std::string& className)
{
    // Names that aren't listed pass through unchanged. No name on the right also stands on the
    // left, so mapping a name twice gives the same result as mapping it once.
    static const struct {
        const char* file;
        const char* widget;
    } kLegacy[] = {{"Panel", "Layout"}, {"TextArea", "Text"},        {"TextButton", "Button"},
                   {"Label", "Text"},   {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"}};
    for (const auto& entry : kLegacy)
        if (className == entry.file)
            return entry.widget;
    return className;
}

// The old name is mapped first, so "Panel" gives "LayoutReader" and "LabelBMFont" gives
// "TextBMFontReader".
std::string WidgetPropertiesReader::getReaderNameForClass(const std::string& className)
{
    return mapLegacyClassName(className) + "Reader";
}

std::string WidgetPropertiesReader::getReaderNameForWidget(engine::ui::Widget* widget)
{
    using namespace engine::ui;
    // Null gives "", unlike a widget that matches no test, which gets the general "WidgetReader".
    if (!widget)
        return std::string();
    // Most derived first: a page view is a list view, which is a scroll view, which is a layout.
    if (dynamic_cast<Button*>(widget))
        return "ButtonReader";
    if (dynamic_cast<CheckBox*>(widget))
        return "CheckBoxReader";
    if (dynamic_cast<ImageView*>(widget))
        return "ImageViewReader";
    if (dynamic_cast<TextAtlas*>(widget))
        return "TextAtlasReader";
    if (dynamic_cast<TextBMFont*>(widget))
        return "TextBMFontReader";
    if (dynamic_cast<Text*>(widget))
        return "TextReader";
    if (dynamic_cast<LoadingBar*>(widget))
        return "LoadingBarReader";
    if (dynamic_cast<Slider*>(widget))
        return "SliderReader";
    if (dynamic_cast<TextField*>(widget))
        return "TextFieldReader";
    if (dynamic_cast<PageView*>(widget))
        return "PageViewReader";
    if (dynamic_cast<ListView*>(widget))
        return "ListViewReader";
    if (dynamic_cast<ScrollView*>(widget))
        return "ScrollViewReader";
    if (dynamic_cast<Layout*>(widget))
        return "LayoutReader";
    return "WidgetReader";
}

// Registers the classes itself because it is static and may run before a GUIReader exists. The
// result is null when the object made is not a widget.
engine::ui::Widget* WidgetPropertiesReader::createWidgetForClass(const std::string& className)
{
    registerStudioClasses();
    engine::Ref* made = engine::ObjectFactory::getInstance()->createObject(mapLegacyClassName(className));
    return dynamic_cast<engine::ui::Widget*>(made);
}

WidgetReaderProtocol* WidgetPropertiesReader::createReaderForName(const std::string& readerName)
{
    registerStudioClasses();
    return dynamic_cast<WidgetReaderProtocol*>(
        engine::ObjectFactory::getInstance()->createObject(readerName));
}

void WidgetPropertiesReader::setAnchorPointFromJson(engine::ui::Widget* widget,
                                                    const rapidjson::Value& options)
{
    if (widget)
        WidgetReader::getInstance()->setAnchorPointFromJson(widget, options);
}

// Uses the directory and file name stored by buildWidgetFromJsonRoot, so they must be set before a
// path is resolved. An empty name gives "" silently; a refused one gives "" with a log line.
std::string WidgetPropertiesReader::pathUnderFile(const std::string& name, const char* what) const
{
    if (name.empty())
        return std::string();
    std::string why;
    const std::string resolved =
        engine::FileUtils::getInstance()->resolveNameFromData(_resourceDirectory, name, &why);
    if (resolved.empty())
        engine::log("GUIReader: %s: %s %s is refused: %s", _fileName.c_str(), what, name.c_str(),
                    why.c_str());
    return resolved;
}

engine::ui::Widget* WidgetPropertiesReader::buildWidgetFromJsonRoot(const rapidjson::Value& root,
                                                                    const std::string& directory,
                                                                    const char* fileName)
{
    const JsonValueHelper* json = JsonValueHelper::getInstance();
    _resourceDirectory = directory;
    _fileName = fileName ? fileName : "";

    // Sheets are loaded before the tree is read, so that widgets can find their frames in the
    // cache. An entry that isn't usable is skipped and the rest still load.
    const int sheets = json->getArrayCount(root, "textures", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* sheet = json->getStringValueAt(root, "textures", i, nullptr);
        if (!sheet)
            continue;
        const std::string path = pathUnderFile(sheet, "sprite sheet");
        if (!path.empty())
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(path);
    }

    const float width = json->getFloatValue(root, "designWidth", 0.0f);
    const float height = json->getFloatValue(root, "designHeight", 0.0f);
    // Both sides must be positive: a file giving 960 by 0 has the window size recorded instead.
    if (width > 0 && height > 0)
        GUIReader::getInstance()->recordFileDesignSize(_fileName, engine::Size(width, height));
    else
        GUIReader::getInstance()->recordFileDesignSize(_fileName, engine::SceneHost::current()->getWinSize());

    engine::ui::Widget* widget = readWidgetTreeJson(json->getSubValue(root, "widgetTree"));
    // Fills in only a root layout left at zero size. It uses the file's own numbers, not the
    // window size that may have been recorded above.
    if (widget && widget->getContentSize().equals(engine::Size::ZERO) &&
        dynamic_cast<engine::ui::Layout*>(widget))
        widget->setContentSize(engine::Size(width, height));

    // Comes last because the animations are given the finished root widget; they are filed under
    // the name passed to the load.
    ActionManagerEx::getInstance()->initWithDictionary(_fileName.c_str(),
                                                       json->getSubValue(root, "animation"), widget);
    return widget;
}

} // namespace studio
