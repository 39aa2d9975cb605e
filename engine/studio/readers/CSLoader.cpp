// engine::CSLoader: the entry points for files, buffers and editor files, and loading a verified
// buffer into a node tree with its timeline action.
//
// Sections: [Entry points] [Loading a buffer]
#include "studio/readers/CSLoader.h"

#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrameCache.h"
#include "studio/components/ComAudio.h"
#include "studio/readers/ComAudioReader.h"
#include "studio/readers/CsdFlatBufferConverter.h"
#include "studio/readers/ProjectNodeReader.h"
#include "studio/readers/ReaderRegistry.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/readers/WidgetCallBackHandlerProtocol.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/TimelineActionCache.h"
#include "widgets/Helper.h"
#include "widgets/Layout.h"
#include "widgets/ListView.h"
#include "widgets/PageView.h"
#include "widgets/Widget.h"

namespace engine {

namespace csb = studio::csb;
using studio::timeline::ActionTimeline;
using studio::timeline::TimelineActionCache;

namespace {

// Turns a scene file, buffer or editor file into a node tree, and finds the timeline action for
// one. The loads from flat buffers meet in loadBuffer, which checks the whole tree with verifyTree
// before buildTree makes any node; buildTree and attachChildren then call each other down the
// tree. projectNode starts a further load for a nested file, so loads stack up: _load points to
// the innermost, _filesInProgress holds the open paths, and _rootNode is the node that callbacks
// bind to. One shared loader holds this state, and loadBuffer puts _load back when it is done.
CSLoader* sharedCSLoader = nullptr;

// Works on the text after the last dot, case and all: "ui/main.csb" gives "csb", "main.CSB" gives
// "CSB" and matches no suffix here, and a name without a dot is returned whole.
std::string suffixOf(const std::string& filename)
{
    const size_t dot = filename.rfind('.');
    return dot == std::string::npos ? filename : filename.substr(dot + 1);
}

std::string textOf(const flatbuffers::String* text)
{
    return text ? text->str() : std::string();
}

// Null when the node has no options or the options hold no data. The table's real type depends on
// the node's class, so nothing may be read from it until the reader's verifyOptions has passed.
const flatbuffers::Table* optionsOf(const csb::NodeTree* tree)
{
    const csb::Options* options = tree->options();
    return options ? reinterpret_cast<const flatbuffers::Table*>(options->data()) : nullptr;
}

// The class that picks a node's reader: the custom class name when there is one (not in the
// preview), the old editor names mapped.
std::string readerClassOf(const csb::NodeTree* tree, bool simulator)
{
    std::string className = textOf(tree->classname());
    // With class name Button and custom class MyButton, a game load looks for the reader of
    // MyButton and a preview for that of Button.
    if (!simulator && tree->customClassName() && tree->customClassName()->size() > 0)
        className = tree->customClassName()->str();
    return CSLoader::mapLegacyClassName(className);
}

// Compares the stored class name alone, so a custom class name does not turn a nested file into
// something else.
bool isProjectNode(const csb::NodeTree* tree)
{
    return textOf(tree->classname()) == "ProjectNode";
}

bool isAudioNode(const csb::NodeTree* tree)
{
    return textOf(tree->classname()) == "SimpleAudio";
}

} // namespace

// One file's load: the verifier of its buffer, for the option tables met while building.
struct CSLoader::Load {
    std::string filename;
    flatbuffers::Verifier* verifier;
    // Counts the loads around this one, starting from the JSON nesting at the outermost.
    int nesting;
    bool simulator;
};

CSLoader::CSLoader() = default;

CSLoader::~CSLoader() = default;

CSLoader* CSLoader::getInstance()
{
    if (!sharedCSLoader) {
        sharedCSLoader = new CSLoader();
        sharedCSLoader->init();
    }
    return sharedCSLoader;
}

void CSLoader::destroyInstance()
{
    delete sharedCSLoader;
    sharedCSLoader = nullptr;
    TimelineActionCache::destroyInstance();
}

std::string CSLoader::mapLegacyClassName(const std::string& className)
{
    return studio::CsdFlatBufferConverter::mapEditorClassName(className);
}

// ---- [Entry points] -----------------------------------------------------------------------------

Node* CSLoader::createNode(const std::string& filename)
{
    const std::string suffix = suffixOf(filename);
    CSLoader* loader = getInstance();
    if (!loader)
        return nullptr;
    if (suffix == "csb")
        return loader->createNodeWithFlatBuffersFile(filename);
    if (suffix == "json" || suffix == "ExportJson")
        return loader->createNodeFromJson(filename);
    return nullptr;
}

Node* CSLoader::createNode(const std::string& filename, const NodeLoadCallback& callback)
{
    CSLoader* loader = getInstance();
    // Only csb files are loaded with a callback; a JSON name gives null here, though the overload
    // without one accepts it.
    if (!loader || suffixOf(filename) != "csb")
        return nullptr;
    return loader->createNodeWithFlatBuffersFile(filename, callback);
}

Node* CSLoader::createNode(const Data& data, const NodeLoadCallback& callback)
{
    CSLoader* loader = getInstance();
    if (!loader || !data.getBytes() || data.getSize() <= 0)
        return nullptr;
    // The bytes have no path, so nothing is entered in _filesInProgress; "<buffer>" serves as the
    // name in log lines and in the lookup of sprite sheets and nested files.
    return loader->loadBuffer(data.getBytes(), static_cast<size_t>(data.getSize()), "<buffer>", callback,
                              false);
}

Node* CSLoader::createNodeWithVisibleSize(const std::string& filename)
{
    return createNodeWithVisibleSize(filename, nullptr);
}

Node* CSLoader::createNodeWithVisibleSize(const std::string& filename, const NodeLoadCallback& callback)
{
    // An empty callback goes to the overload that also takes JSON.
    Node* root = callback ? createNode(filename, callback) : createNode(filename);
    if (root) {
        root->setContentSize(SceneHost::current()->getVisibleSize());
        ui::Helper::doLayout(root);
    }
    return root;
}

Node* CSLoader::createNodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback)
{
    return nodeWithFlatBuffersFile(filename, callback);
}

Node* CSLoader::nodeWithFlatBuffersFile(const std::string& filename, const NodeLoadCallback& callback)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(filename);
    const Data data = files->getDataFromFile(fullPath);
    if (!data.getBytes() || data.getSize() <= 0)
        return nullptr;
    // The file may not nest itself.
    const bool outermost = _filesInProgress.insert(fullPath).second;
    Node* node = loadBuffer(data.getBytes(), static_cast<size_t>(data.getSize()), filename, callback, false);
    // Only the call that put the path in takes it out. Removing it in an inner load of the same
    // file would let that file nest itself for the rest of the outer load.
    if (outermost)
        _filesInProgress.erase(fullPath);
    return node;
}

Node* CSLoader::nodeWithFlatBuffers(const csb::NodeTree* tree, const NodeLoadCallback& callback)
{
    // A tree inside a reader's options: its own option tables are checked in the buffer of the
    // load in progress before they are read.
    if (!_load || !tree)
        return nullptr;
    std::string why;
    ENGINE_FAIL_IF(!verifyTree(tree, *_load->verifier, _load->simulator, why), nullptr, "CSLoader: %s: %s",
                   _load->filename.c_str(), why.c_str());
    return buildTree(tree, callback, _load->simulator);
}

Node* CSLoader::createNodeWithFlatBuffersForSimulator(const std::string& filename)
{
    studio::CsdFlatBufferConverter* converter = studio::CsdFlatBufferConverter::getInstance();
    if (!converter)
        return nullptr;
    converter->isSimulator = true;
    flatbuffers::FlatBufferBuilder* builder = converter->createFlatBufferForSimulator(filename);
    if (!builder)
        return nullptr;
    // The buffer is copied out: a nested editor file converts through the same builder.
    const Data copy = [&] {
        Data bytes;
        bytes.copy(builder->GetBufferPointer(), static_cast<int>(builder->GetSize()));
        return bytes;
    }();
    converter->releaseBuilder();
    Node* node = copy.getBytes() ? loadBuffer(copy.getBytes(), static_cast<size_t>(copy.getSize()), filename,
                                              nullptr, true)
                                 : nullptr;
    // loadBuffer leaves _rootNode set after a preview load, so it is cleared here.
    _rootNode = nullptr;
    return node;
}

Node* CSLoader::nodeWithFlatBuffersForSimulator(const csb::NodeTree* tree)
{
    if (!_load || !tree)
        return nullptr;
    std::string why;
    ENGINE_FAIL_IF(!verifyTree(tree, *_load->verifier, true, why), nullptr, "CSLoader: %s: %s",
                   _load->filename.c_str(), why.c_str());
    return buildTree(tree, nullptr, true);
}

ActionTimeline* CSLoader::createTimeline(const std::string& filename)
{
    const std::string suffix = suffixOf(filename);
    if (suffix == "csb")
        return TimelineActionCache::getInstance()->createActionWithFlatBuffersFile(filename);
    if (suffix == "json" || suffix == "ExportJson")
        return TimelineActionCache::getInstance()->createAction(filename);
    return nullptr;
}

ActionTimeline* CSLoader::createTimeline(const Data& data, const std::string& filename)
{
    const std::string suffix = suffixOf(filename);
    if (suffix == "csb")
        return TimelineActionCache::getInstance()->createActionWithDataBuffer(data, filename);
    // The length is passed with the bytes, so the JSON text needs no closing zero.
    if ((suffix == "json" || suffix == "ExportJson") && data.getBytes())
        return TimelineActionCache::getInstance()->createActionFromJson(
            filename,
            std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize())));
    return nullptr;
}

// True only when a listener was added: the handler must implement the callback protocol, the name
// must be set, the type must be exactly Click, Touch or Event, and the handler must know the name.
// A null handler fails the cast and gives false. buildTree ignores the answer, so an unbound
// widget simply gets no listener.
bool CSLoader::bindCallback(const std::string& callbackName, const std::string& callbackType,
                            ui::Widget* sender, Node* handler)
{
    auto* resolver = dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(handler);
    if (!resolver || !sender || callbackName.empty())
        return false;
    if (callbackType == "Click") {
        ui::Widget::ccWidgetClickCallback callback = resolver->findClickCallback(callbackName);
        if (!callback)
            return false;
        sender->addClickEventListener(callback);
        return true;
    }
    if (callbackType == "Touch") {
        ui::Widget::ccWidgetTouchCallback callback = resolver->findTouchCallback(callbackName);
        if (!callback)
            return false;
        sender->addTouchEventListener(callback);
        return true;
    }
    if (callbackType == "Event") {
        ui::Widget::ccWidgetEventCallback callback = resolver->findEventCallback(callbackName);
        if (!callback)
            return false;
        sender->addCCSEventListener(callback);
        return true;
    }
    return false;
}

// ---- [Loading a buffer] -------------------------------------------------------------------------

Node* CSLoader::loadBuffer(const unsigned char* bytes, size_t size, const std::string& filename,
                           const NodeLoadCallback& callback, bool simulator)
{
    // Scene files nest inside JSON sub-graphs but never the other way round.
    const int nesting = _load ? _load->nesting + 1 : _jsonNesting;
    // Readers registered between loads are found by the next one.
    if (!_load)
        _readers.clear();
    // With _jsonNesting at 0 the outermost file has nesting 0 and a file inside it 1; a nesting
    // equal to kMaxNesting still loads.
    ENGINE_FAIL_IF(nesting > kMaxNesting, nullptr, "CSLoader: %s: nested scene files go deeper than %d",
                   filename.c_str(), kMaxNesting);
    // Must stay alive until the tree is built: root and the verifier both point into it.
    const studio::SceneBytes scene(bytes, size);
    const csb::CsbRoot* root = studio::verifiedSceneRoot(scene);
    ENGINE_FAIL_IF(!root, nullptr, "CSLoader: %s: not a sound scene buffer", filename.c_str());
    // For the option tables, whose type is known only from each node's class. Its depth and table
    // limits bound the work a file can ask for.
    flatbuffers::Verifier verifier(scene.get(), scene.size(), studio::kSceneMaxDepth,
                                   studio::kSceneMaxTables);
    std::string why;
    // A missing node tree passes this check, since verifyTree takes null as sound; it is refused
    // after the sprite sheets.
    ENGINE_FAIL_IF(!verifyTree(root->nodeTree(), verifier, simulator, why), nullptr, "CSLoader: %s: %s",
                   filename.c_str(), why.c_str());

    // Sheets are loaded before the nodes, so their frames are in the cache when readers ask for
    // them. One that cannot be resolved is skipped and the load goes on.
    if (const auto* textures = root->textures()) {
        for (const flatbuffers::String* sheet : *textures) {
            const std::string name =
                studio::resolveSceneFile("CSLoader", "sprite sheet", textOf(sheet), filename);
            if (!name.empty())
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name);
        }
    }
    ENGINE_FAIL_IF(!root->nodeTree(), nullptr, "CSLoader: %s: the file has no node tree", filename.c_str());

    const studio::SceneFileScope scope(filename);
    Load load{filename, &verifier, nesting, simulator};
    // Saved because projectNode can get here again during buildTree. No return may be added
    // between setting _load and restoring it, or _load would point to a dead local.
    Load* outer = _load;
    _load = &load;
    // With 2 handlers before and 3 pushed by this file, the loop below pops back to 2.
    const size_t handlersBefore = _callbackHandlers.size();
    Node* oldHandler = _rootNode;
    Node* node = buildTree(root->nodeTree(), callback, simulator);
    _load = outer;
    if (!node)
        engine::log("CSLoader: %s: the root node's class %s makes no node", filename.c_str(),
                    textOf(root->nodeTree()->classname()).c_str());
    // The handlers this file pushed go with it, the ones below its root included, so that no
    // later load binds to them.
    while (_callbackHandlers.size() > handlersBefore)
        _callbackHandlers.popBack();
    if (!simulator)
        _rootNode = oldHandler;
    return node;
}

// Serves trees kept inside an options table: verifyTree calls a reader's verifyOptions, which can
// come back here, and the depth counter limits that recursion. VerifyTable checks the tree's own
// table before verifyTree reads it. The inner reason is dropped, so the log line names the class
// of the outer node.
bool CSLoader::verifyNestedTree(const csb::NodeTree* tree, flatbuffers::Verifier& verifier)
{
    if (_nestedTreeDepth >= studio::kSceneMaxDepth)
        return false;
    ++_nestedTreeDepth;
    std::string why;
    const bool sound = verifier.VerifyTable(tree) && verifyTree(tree, verifier, _verifyingSimulator, why);
    --_nestedTreeDepth;
    return sound;
}

studio::NodeReaderProtocol* CSLoader::readerOf(const csb::NodeTree* tree, bool simulator)
{
    // The two classes without a factory name, then the one the node's class picks, looked up once
    // per class and load.
    if (isProjectNode(tree))
        return studio::ProjectNodeReader::getInstance();
    if (isAudioNode(tree))
        return studio::ComAudioReader::getInstance();
    const std::string className = readerClassOf(tree, simulator);
    const auto known = _readers.find(className);
    if (known != _readers.end())
        return known->second;
    studio::NodeReaderProtocol* reader = studio::findNodeReader(className);
    // A null reader is stored as well, so an unknown class is searched for once per load and not
    // at each node.
    _readers.emplace(className, reader);
    return reader;
}

// Checks a node before its children and stops at the first failure, leaving the reason in why. It
// picks readers with readerOf, as buildTree does, so the table type checked is the one that is
// read later.
bool CSLoader::verifyTree(const csb::NodeTree* tree, flatbuffers::Verifier& verifier, bool simulator,
                          std::string& why)
{
    if (!tree)
        return true;
    // Kept for verifyNestedTree, which is called without a simulator parameter.
    _verifyingSimulator = simulator;
    // A class without a reader is left out when the tree is built.
    studio::NodeReaderProtocol* reader = readerOf(tree, simulator);
    if (reader && !reader->verifyOptions(verifier, optionsOf(tree))) {
        why = "the options of a " + textOf(tree->classname()) + " node are not its reader's table";
        return false;
    }
    if (const auto* children = tree->children())
        for (const csb::NodeTree* child : *children)
            if (!verifyTree(child, verifier, simulator, why))
                return false;
    return true;
}

Node* CSLoader::projectNode(const csb::NodeTree* tree, const NodeLoadCallback& callback, bool simulator)
{
    studio::ProjectNodeReader* reader = studio::ProjectNodeReader::getInstance();
    const auto* options = reinterpret_cast<const csb::ProjectNodeOptions*>(optionsOf(tree));
    const std::string name = options ? textOf(options->fileName()) : std::string();
    const std::string file = studio::resolveSceneFile("CSLoader", "nested scene file", name, _load->filename);
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = file.empty() ? std::string() : files->fullPathForFilename(file);

    Node* node = nullptr;
    ActionTimeline* action = nullptr;
    // If a.csb holds b.csb and b.csb holds a.csb, the inner a.csb is still in the set and is
    // refused here; its node stays bare.
    if (!fullPath.empty() && _filesInProgress.count(fullPath)) {
        engine::log("CSLoader: %s: nested scene file %s holds itself", _load->filename.c_str(), name.c_str());
    } else if (!fullPath.empty()) {
        _filesInProgress.insert(fullPath);
        if (simulator) {
            node = createNodeWithFlatBuffersForSimulator(file);
            if (node)
                action = TimelineActionCache::getInstance()->createActionWithFlatBuffersForSimulator(file);
        } else {
            // Read once; node and timeline both come from these bytes.
            const Data data = files->getDataFromFile(fullPath);
            if (data.getBytes() && data.getSize() > 0)
                node =
                    loadBuffer(data.getBytes(), static_cast<size_t>(data.getSize()), file, callback, false);
            if (node)
                action = createTimeline(data, file);
        }
        // Reached whether or not the nested load gave a node, so that a sibling may use the same
        // file again.
        _filesInProgress.erase(fullPath);
    }
    // A nested file that is missing or cannot be loaded leaves the node bare.
    if (!node)
        node = Node::create();
    if (!node)
        return nullptr;
    // Comes after the nested file is loaded, so that this tree's options win over those of the
    // nested root.
    if (reader)
        reader->applyOptions(node, optionsOf(tree));
    if (action) {
        action->setTimeSpeed(options ? options->innerActionSpeed() : 0.0f);
        // The action is run first, to have its target node, and then held at frame 0 until
        // something plays it.
        node->runAction(action);
        action->gotoFrameAndPause(0);
    }
    return node;
}

Node* CSLoader::audioNode(const csb::NodeTree* tree, bool simulator)
{
    Node* node = Node::create();
    studio::ComAudioReader* reader = studio::ComAudioReader::getInstance();
    if (!node || !reader)
        return node;
    // Without a component the node stays bare.
    if (studio::ComAudio* audio = reader->createComAudio(optionsOf(tree))) {
        if (!simulator)
            audio->setName("playable_extension");
        // Attached before applyOptions, which is given the node and not the component.
        node->addComponent(audio);
        reader->applyOptions(node, optionsOf(tree));
    }
    return node;
}

Node* CSLoader::buildTree(const csb::NodeTree* tree, const NodeLoadCallback& callback, bool simulator)
{
    if (!tree)
        return nullptr;
    Node* node = nullptr;
    if (isProjectNode(tree)) {
        node = projectNode(tree, callback, simulator);
    } else if (isAudioNode(tree)) {
        node = audioNode(tree, simulator);
    } else {
        studio::NodeReaderProtocol* reader = readerOf(tree, simulator);
        if (!reader)
            return nullptr;
        node = reader->createNodeFromOptions(optionsOf(tree));
        if (!node)
            return nullptr;
        // Comes before _rootNode changes, so a widget that is itself a handler binds to the
        // handler met before it, not to itself.
        if (auto* widget = dynamic_cast<ui::Widget*>(node))
            bindCallback(widget->getCallbackName(), widget->getCallbackType(), widget, _rootNode);
        // A preview keeps the first node made as its root; a game load takes the latest node that
        // implements the callback protocol, and notes it for loadBuffer to pop.
        if (simulator) {
            if (!_rootNode)
                _rootNode = node;
        } else if (dynamic_cast<studio::WidgetCallBackHandlerProtocol*>(node)) {
            _callbackHandlers.pushBack(node);
            _rootNode = node;
        }
    }
    if (!node)
        return nullptr;
    // Runs for nested files too: children listed in this tree join the nested file's root node,
    // beside its own.
    attachChildren(node, tree, callback, simulator);
    return node;
}

void CSLoader::attachChildren(Node* node, const csb::NodeTree* tree, const NodeLoadCallback& callback,
                              bool simulator)
{
    const auto* children = tree->children();
    if (!children)
        return;
    auto* pageView = dynamic_cast<ui::PageView*>(node);
    auto* listView = dynamic_cast<ui::ListView*>(node);
    for (const csb::NodeTree* childTree : *children) {
        Node* child = buildTree(childTree, simulator ? nullptr : callback, simulator);
        if (!child)
            continue;
        // A page view is a list view whose items are pages: only layouts become pages, and
        // anything else is built but left unattached.
        if (pageView) {
            if (auto* page = dynamic_cast<ui::Layout*>(child))
                pageView->addPage(page);
        } else if (listView) {
            // A list view takes widgets only; other nodes are built but not attached.
            if (auto* item = dynamic_cast<ui::Widget*>(child))
                listView->pushBackCustomItem(item);
        } else {
            node->addChild(child);
        }
        // Called after the child's own subtree is complete, so deeper nodes are reported first,
        // and also for a child that was not attached. The outermost root is not reported.
        if (callback && !simulator)
            callback(child);
    }
}

} // namespace engine
