// GUIReader: the loader of the widget files of the older editor generations, a JSON widget tree
// or the same tree in the old binary JSON form. The file's "version" text picks the properties
// reader of its format generation (WidgetPropertiesReader0250 below version 250, else
// WidgetPropertiesReader0300), which builds the widget tree; the loader hands back its root.
//
// The files are outside data. A file is refused before parsing when it is larger than
// kMaxWidgetFileBytes or its JSON nests deeper than kMaxWidgetFileDepth levels, and a file
// that is not JSON, not a sound binary tree or gives no root widget yields null with one log line
// "GUIReader: <file>: <reason>". Image and sheet names in the files resolve under the file's
// folder or a search path (FileUtils::resolveNameFromData); a name that leads out is dropped
// with one line.
//
// Besides the loads the reader keeps the folder of the file being read (the widget readers put it
// in front of relative image names), the design size of each file read, and the custom-property
// handlers of custom widget classes (class name to a member function of a target object).
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include <rapidjson/fwd.h>

#include "foundation/base/Ref.h"
#include "foundation/base/Value.h"
#include "foundation/math/Geometry.h"

namespace engine {
namespace ui {
class Widget;
}
} // namespace engine

namespace studio {

class BinaryJsonLoader;
class BinaryJsonNode;
class WidgetReaderProtocol;

// Widget files above this many bytes are refused before they are read.
constexpr size_t kMaxWidgetFileBytes = 32u << 20;
// JSON widget files nesting arrays and objects deeper than this are refused (the tree is walked
// recursively, one level of widgets taking two levels of JSON).
constexpr int kMaxWidgetFileDepth = 64;

class GUIReader : public engine::Ref {
public:
    // Called with (class name, widget, parsed "customProperty" document) on its target.
    using CustomParseCallback = void (engine::Ref::*)(const std::string&, engine::ui::Widget*,
                                                      const rapidjson::Value&);

    // Made on first use, never destroyed.
    static GUIReader* getInstance();

    // The root widget of the file (autoreleased), or null.
    engine::ui::Widget* loadWidgetFromJsonFile(const char* fileName);
    engine::ui::Widget* loadWidgetFromBinaryFile(const char* fileName);

    // "a.b.c.d" as a*1000 + b*100 + c*10 + d; 0 for texts shorter than 7 characters.
    int parseVersionNumber(const char* text) const;

    // Stores the size under the file name followed by "width" and "height".
    void recordFileDesignSize(const std::string& fileName, const engine::Size& size);
    // The design size recorded for the file, zero when none was.
    engine::Size getFileDesignSize(const std::string& fileName) const;

    // The folder of the file being read, kept where the widget readers read it
    // (WidgetReader::getFileFolder): every load sets it, and it stays until the next.
    const std::string& getWidgetDirectory() const;
    void setWidgetDirectory(const std::string& directory);

    // Registers (or, with a null callback, drops) the handler of a custom widget class: the 0.3
    // reader calls it with the node's parsed "customProperty" after the standard properties.
    // The target is not retained.
    void registerTypeAndCallBack(const std::string& className, engine::Ref* target,
                                 CustomParseCallback callback);

    std::map<std::string, CustomParseCallback>& getParseCallbackMap() { return _customParseCallbacks; }
    std::map<std::string, engine::Ref*>& getParseObjectMap() { return _customParseTargets; }

private:
    GUIReader();
    ~GUIReader() override = default;

    void setDirectoryOf(const char* fileName);

    engine::ValueMap _fileDesignSizes;
    std::map<std::string, CustomParseCallback> _customParseCallbacks;
    std::map<std::string, engine::Ref*> _customParseTargets;
};

// The base of the two format readers. One is made per load and deleted after it.
class WidgetPropertiesReader : public engine::Ref {
public:
    ~WidgetPropertiesReader() override = default;

    // The root widget of the file's tree, or null. `directory` is the file's folder.
    virtual engine::ui::Widget* buildWidget(const rapidjson::Value& root, const std::string& directory,
                                            const char* fileName) = 0;
    virtual engine::ui::Widget* readWidgetTreeJson(const rapidjson::Value& node) = 0;
    virtual void applyReaderPropertiesJson(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                                           const rapidjson::Value& options) = 0;
    virtual void applyCustomPropertiesJson(const std::string& className, engine::ui::Widget* widget,
                                           const rapidjson::Value& customValue) = 0;
    virtual engine::ui::Widget* buildWidgetFromBinary(BinaryJsonLoader* loader, BinaryJsonNode* root,
                                                      const char* fileName) = 0;
    virtual engine::ui::Widget* readWidgetTreeBinary(BinaryJsonLoader* loader, BinaryJsonNode* node) = 0;
    virtual void applyReaderPropertiesBinary(WidgetReaderProtocol* reader, engine::ui::Widget* widget,
                                             BinaryJsonLoader* loader, BinaryJsonNode* options) = 0;

    // Old class names of the files as today's ("Panel" is "Layout", "TextButton" "Button" ...).
    static std::string mapLegacyClassName(const std::string& className);
    // The mapped class name followed by "Reader".
    static std::string getReaderNameForClass(const std::string& className);
    // The reader name of the widget's most derived standard class ("WidgetReader" for any other
    // widget, "" for null).
    static std::string getReaderNameForWidget(engine::ui::Widget* widget);
    // An autoreleased widget of the mapped class, or null when the factory makes no widget of it.
    static engine::ui::Widget* createWidgetForClass(const std::string& className);
    // The reader registered under the name, or null when what it makes is no widget reader.
    static WidgetReaderProtocol* createReaderForName(const std::string& readerName);
    // Sets the anchor from "anchorPointX" / "anchorPointY" when either is there.
    static void setAnchorPointFromJson(engine::ui::Widget* widget, const rapidjson::Value& options);

protected:
    // The file's folder and name, as buildWidget was given them.
    std::string _resourceDirectory;
    std::string _fileName;

    // The sprite sheets of "textures" (JSON), each under the file's folder, the window size or
    // the design size recorded, the root layout sized, and the file's UI actions handed over:
    // the file-level steps both generations share.
    engine::ui::Widget* buildWidgetFromJsonRoot(const rapidjson::Value& root, const std::string& directory,
                                                const char* fileName);
    // `name` from the file under the file's folder; "" for an empty name and (with one line) for
    // one that leads out of every resource root.
    std::string pathUnderFile(const std::string& name, const char* what) const;
};

} // namespace studio
