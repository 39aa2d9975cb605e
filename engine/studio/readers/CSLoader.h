// engine::CSLoader: loads the editor's node files into live trees. A .csb file (or a buffer of
// one in memory, or an editor .csd file through the converter) is verified whole, then its sprite
// sheets are loaded and its node tree is walked: each node's class name (or custom class name)
// followed by "Reader" picks its reader in the object factory, which checks the node's option
// table as its own type and builds the node. Nested scene files ("ProjectNode") are loaded as
// sub-trees with their timeline attached and stopped at frame 0; widgets bind their callbacks to
// the nearest node above them that resolves callbacks by name.
//
// A file that is not a sound scene buffer gives null with one line "CSLoader: <file>: <reason>";
// a node whose class has no reader is left out with its subtree. Every load leaves the handler
// stack as it found it, and nested scene files nest at most kMaxNesting deep and never inside
// themselves. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "foundation/base/Data.h"
#include "foundation/base/Vector.h"

namespace flatbuffers {
class Verifier;
}
namespace studio {
class NodeReaderProtocol;
namespace csb {
struct NodeTree;
}
namespace timeline {
class ActionTimeline;
}
} // namespace studio

namespace engine {

class Component;
class Node;
class Ref;
namespace ui {
class Widget;
}

class CSLoader {
public:
    // Sees every node built below a file's root, after its subtree, children before parents.
    using NodeLoadCallback = std::function<void(Ref*)>;

    // Nested scene files deeper than this are not loaded (the node stays bare).
    static constexpr int kMaxNesting = 16;

    static CSLoader* getInstance();
    // Frees the loader and its handler stack, and the timeline cache with it.
    static void destroyInstance();

    // By suffix: "csb" files; "json" and "ExportJson" node files; null for any other.
    static Node* createNode(const std::string& filename);
    // Only "csb" files.
    static Node* createNode(const std::string& filename, const NodeLoadCallback& callback);
    static Node* createNode(const Data& data, const NodeLoadCallback& callback = nullptr);
    // As createNode, the root then sized to the visible size and laid out.
    static Node* createNodeWithVisibleSize(const std::string& filename);
    static Node* createNodeWithVisibleSize(const std::string& filename, const NodeLoadCallback& callback);

    Node* createNodeWithFlatBuffersFile(const std::string& filename,
                                        const NodeLoadCallback& callback = nullptr);
    Node* nodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback = nullptr);
    // One node and its subtree, during the load of the buffer that holds `tree` (a reader calls it
    // for the trees inside its options); null outside a load.
    Node* nodeWithFlatBuffers(const studio::csb::NodeTree* tree, const NodeLoadCallback& callback = nullptr);

    // For a reader's verifyOptions: whether a node tree inside its options holds option tables of
    // the readers its classes pick, in the buffer being verified (the way that buffer's load
    // reads it). Logs nothing; trees nested deeper than the scene depth limit are refused.
    bool verifyNestedTree(const studio::csb::NodeTree* tree, flatbuffers::Verifier& verifier);

    // The editor-preview path: a .csd file converted in memory and read like a .csb file.
    Node* createNodeWithFlatBuffersForSimulator(const std::string& filename);
    Node* nodeWithFlatBuffersForSimulator(const studio::csb::NodeTree* tree);

    // ---- [JSON node files] ----------------------------------------------------------------------
    // JSON node files ("json", "ExportJson"): plain nodes, sub-graphs, sprites, particle
    // systems, tile maps, widgets (through the widget readers) and audio components, each made by
    // a loader of this class picked by the node's "classname". Sheets and sprite images are named
    // relative to the file's folder (recorded first when isRecordJsonPath); a file that is not
    // JSON, nests deeper than kMaxJsonNodeFileDepth or kMaxNesting files, nests itself, or whose
    // root makes no node gives null with one line, and the caches are left as they were.
    static constexpr int kMaxJsonNodeFileDepth = 256;

    using JsonNodeLoader = Node* (CSLoader::*)(const rapidjson::Value& options);
    using JsonComponentLoader = Component* (CSLoader::*)(const rapidjson::Value& component);

    // Fills the loader tables; inserts and never replaces, so a second call changes nothing.
    void init();
    Node* createNodeFromJson(const std::string& filename);
    Node* loadNodeWithFile(const std::string& fileName);
    // Reads with the current JSON path; `fileName` only names the file in log lines.
    Node* loadNodeWithContent(const std::string& content, const std::string& fileName = "<content>");
    Node* loadJsonNode(const rapidjson::Value& json);
    void applyJsonNodeProperties(Node* node, const rapidjson::Value& options);
    Component* loadJsonComponent(const rapidjson::Value& json);

    Node* loadJsonSimpleNode(const rapidjson::Value& options);
    Node* loadJsonSubGraph(const rapidjson::Value& options);
    Node* loadJsonSprite(const rapidjson::Value& options);
    Node* loadJsonParticle(const rapidjson::Value& options);
    Node* loadJsonTileMap(const rapidjson::Value& options);
    Node* loadJsonWidget(const rapidjson::Value& options);
    Component* loadJsonComAudio(const rapidjson::Value& component);

    bool isBuiltInWidgetClass(const std::string& className) const;
    bool isCustomWidgetClass(const std::string& className) const;
    std::string getReaderNameForWidget(ui::Widget* widget) const;
    const std::string& getFileEngineVersion() const { return _fileEngineVersion; }

    // The file's action timeline, a clone from the timeline cache: "csb", "json", "ExportJson".
    static studio::timeline::ActionTimeline* createTimeline(const std::string& filename);
    static studio::timeline::ActionTimeline* createTimeline(const Data& data, const std::string& filename);

    // Gives `sender` the callback that `handler` (a callback handler) knows by `callbackName`, for
    // the type "Click", "Touch" or "Event". False when there is none.
    bool bindCallback(const std::string& callbackName, const std::string& callbackType, ui::Widget* sender,
                      Node* handler);

    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }
    void setJsonPath(const std::string& path) { _jsonPath = path; }
    std::string getJsonPath() const { return _jsonPath; }

    // The handler that widgets bind against now, and how many handlers are stacked.
    Node* getCallbackHandler() const { return _rootNode; }
    size_t getCallbackHandlerCount() const { return _callbackHandlers.size(); }

    // The old editor class names that are read by another class's reader ("Panel" by Layout's).
    static std::string mapLegacyClassName(const std::string& className);

private:
    CSLoader();
    ~CSLoader();

    struct Load;
    // The tree of a verified buffer, with everything a load sets up around it.
    Node* loadBuffer(const unsigned char* bytes, size_t size, const std::string& filename,
                     const NodeLoadCallback& callback, bool simulator);
    bool verifyTree(const studio::csb::NodeTree* tree, flatbuffers::Verifier& verifier, bool simulator,
                    std::string& why);
    studio::NodeReaderProtocol* readerOf(const studio::csb::NodeTree* tree, bool simulator);
    Node* projectNode(const studio::csb::NodeTree* tree, const NodeLoadCallback& callback, bool simulator);
    Node* audioNode(const studio::csb::NodeTree* tree, bool simulator);
    Node* buildTree(const studio::csb::NodeTree* tree, const NodeLoadCallback& callback, bool simulator);
    void attachChildren(Node* node, const studio::csb::NodeTree* tree, const NodeLoadCallback& callback,
                        bool simulator);

    // A file that the JSON node file being read names, joined to `folder`: "" for an empty name,
    // and (with one line) for one that leads out of the resource roots.
    std::string jsonFileNamed(const std::string& folder, const std::string& name, const char* kind) const;

    std::map<std::string, JsonNodeLoader> _nodeLoaders;
    std::map<std::string, JsonComponentLoader> _componentLoaders;
    std::string _fileEngineVersion;
    // JSON node files being read inside each other (sub-graphs); counted with the nesting of
    // scene files.
    int _jsonNesting = 0;
    std::string _jsonFileName;

    Vector<Node*> _callbackHandlers;
    Node* _rootNode = nullptr;
    bool _recordJsonPath = true;
    std::string _jsonPath;
    // The load in progress (innermost), and the files being loaded, outermost first.
    Load* _load = nullptr;
    std::set<std::string> _filesInProgress;
    // The way the tree being verified is read, and how deep the readers' nested trees go.
    bool _verifyingSimulator = false;
    unsigned _nestedTreeDepth = 0;
    // The reader of each class met during the outermost load in progress (null: none).
    std::unordered_map<std::string, studio::NodeReaderProtocol*> _readers;
};

} // namespace engine
