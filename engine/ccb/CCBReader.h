// builder::CCBReader: reads .ccbi scene documents into node trees. It decodes the stream (coded
// integers and floats, the string cache, the header, the sequences and the keyframes), makes
// each node through the loader its library holds for the node's class, gives each document an
// animation manager and starts its auto-play sequence, splices embedded documents into the tree
// and hands named nodes, callbacks and custom properties to the owner or the document root. For
// script-controlled documents it records those names instead.
//
// Documents are outside data. Every read goes through a bounded bit cursor; a document that
// ends early, names a string outside its cache, announces more entries than its remaining bytes
// can hold or codes an integer with over 32 leading zero bits is corrupt: the reader logs one
// line naming the document and every later read gives zero. File names read from a document
// resolve under the reader's root path (resolveDocumentFile).
#pragma once

#include "ccb/CCBAnimationManager.h"
#include "ccb/CCBRoles.h"
#include "ccb/CCBSequence.h"
#include "foundation/base/BitCursor.h"
#include "foundation/base/Data.h"
#include "foundation/base/Map.h"
#include "foundation/base/Ref.h"
#include "scene/Node.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
class SpriteFrame;
} // namespace engine

namespace builder {

class NodeLoaderLibrary;

// The placeholder node of an embedded document; the reader puts the document's root in its place.
class CCBFile : public engine::Node {
public:
    static CCBFile* create();
    ~CCBFile() override;
    engine::Node* getEmbeddedNode() const { return _embeddedNode; }
    void setEmbeddedNode(engine::Node* node) { _embeddedNode = node; }

private:
    engine::RefPtr<engine::Node> _embeddedNode;
};

class CCBReader : public engine::Ref {
public:
    // The only version of the format this reader reads.
    static constexpr int kVersion = 5;
    // Node records nest at most this deep, embedded documents at most kMaxEmbeddingDepth.
    static constexpr int kMaxNodeDepth = 256;
    static constexpr int kMaxEmbeddingDepth = 16;

    using AnimationManagerMap = engine::Map<engine::Node*, CCBAnimationManager*>;

    CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* assigner = nullptr,
              CCBSelectorResolver* resolver = nullptr, NodeLoaderListener* listener = nullptr);
    // A reader for a document embedded in the one `parent` reads.
    explicit CCBReader(CCBReader* parent);
    CCBReader();
    ~CCBReader() override;

    engine::Node* readNodeGraphFromFile(const char* fileName, engine::Ref* owner = nullptr);
    engine::Node* readNodeGraphFromFile(const char* fileName, engine::Ref* owner,
                                        const engine::Size& parentSize);
    engine::Node* readNodeGraphFromData(std::shared_ptr<engine::Data> data, engine::Ref* owner,
                                        const engine::Size& parentSize);
    engine::Scene* createSceneWithNodeGraphFromFile(const char* fileName, engine::Ref* owner = nullptr);
    engine::Scene* createSceneWithNodeGraphFromFile(const char* fileName, engine::Ref* owner,
                                                    const engine::Size& parentSize);
    engine::Node* readDocument(bool cleanUp, std::shared_ptr<AnimationManagerMap> animationManagers);
    // Clears the user object of the node and of all its descendants.
    static void clearUserObjects(engine::Node* node);

    engine::Ref* getOwner() const { return _owner; }
    void setOwner(engine::Ref* owner) { _owner = owner; }
    CCBSelectorResolver* getSelectorResolver() const { return _selectorResolver; }
    CCBMemberVariableAssigner* getMemberVariableAssigner() const { return _memberVariableAssigner; }
    NodeLoaderLibrary* getNodeLoaderLibrary() const { return _nodeLoaderLibrary; }
    // The names of the animated properties of the node record being read (null between records).
    std::set<std::string>* getAnimatedPropertyNames() const { return _animatedProps.get(); }
    std::shared_ptr<AnimationManagerMap> getAnimationManagerMap() const { return _animationManagers; }
    void setAnimationManagerMap(std::shared_ptr<AnimationManagerMap> map)
    {
        _animationManagers = std::move(map);
    }

    void addOwnerOutletName(const std::string& name) { _ownerOutletNames.push_back(name); }
    void addOwnerOutletNode(engine::Node* node);
    engine::ValueVector getOwnerOutletNames() const;
    engine::Vector<engine::Node*>& getOwnerOutletNodes() { return _ownerOutletNodes; }
    void addOwnerCallbackName(const std::string& name) { _ownerCallbackNames.push_back(name); }
    void addOwnerCallbackNode(engine::Node* node);
    void addOwnerCallbackControlEvents(int events)
    {
        _ownerCallbackControlEvents.push_back(engine::Value(events));
    }
    engine::ValueVector getOwnerCallbackNames() const;
    engine::Vector<engine::Node*>& getOwnerCallbackNodes() { return _ownerCallbackNodes; }
    engine::ValueVector& getOwnerCallbackControlEvents() { return _ownerCallbackControlEvents; }
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(engine::Node* node);
    void addDocumentCallbackControlEvents(int events);
    engine::Vector<engine::Node*>& getNodesWithAnimationManagers() { return _nodesWithAnimationManagers; }
    engine::Vector<CCBAnimationManager*>& getAnimationManagersForNodes()
    {
        return _animationManagersForNodes;
    }

    // Whether the embedded document `fullPath` may be read from this reader: not past the depth
    // cap, and not one of the documents being read around it. Logs the one line when not.
    bool mayEmbed(const std::string& fullPath);
    // Names the document this reader is about to read (its full path, for the embedding checks).
    void enterDocument(const std::string& fullPath, const std::string& name);

    // Attaches a document's bytes (kept alive by the reader) and rewinds the stream. `name` is
    // the document's name in log lines.
    void attachDocument(std::shared_ptr<engine::Data> data, const std::string& name);
    // Whether the attached document turned out corrupt (the line has been logged).
    bool isCorrupt() const { return _corrupt; }

    // Decoding; each advances the stream.
    bool getBit();
    int readInt(bool isSigned);
    float readFloat();
    unsigned char readByte();
    bool readBool();
    std::string readUTF8();
    std::string readCachedString();
    // A coded count of entries that take at least `minBytesEach` bytes each; a count the
    // remaining bytes cannot hold makes the document corrupt and gives 0.
    unsigned readCount(size_t minBytesEach);

    bool readHeader();
    bool readStringCache();
    bool readSequences();
    CCBKeyframe* readKeyframe(int type);
    bool readCallbackKeyframesForSeq(CCBSequence* sequence);
    bool readSoundKeyframesForSeq(CCBSequence* sequence);

    // Marks the document corrupt; only the first reason is logged (none for a null reason, when
    // the caller has logged its own line).
    void failDocument(const char* reason);

    // The path of a file named by the document, under the root path; "" with one log line when
    // the name is refused (absolute, climbing out through "..", a link out of the root), "" when
    // no such file exists.
    std::string resolveDocumentFile(const std::string& name) const;

    CCBAnimationManager* getAnimationManager() const { return _animationManager; }
    void setAnimationManager(CCBAnimationManager* manager) { _animationManager = manager; }
    const std::string& getCCBRootPath() const { return _ccbRootPath; }
    void setCCBRootPath(const char* path) { _ccbRootPath = path ? path : ""; }
    bool isScriptControlled() const { return _scriptControlled; }
    std::set<std::string>& getLoadedSpriteSheets() { return _loadedSpriteSheets; }
    const std::vector<std::string>& getStringCache() const { return _stringCache; }

    // Shared by every reader; the positioning functions scale by it.
    static float getResolutionScale();
    static void setResolutionScale(float scale);

    engine::SpriteFrame* loadSpriteFrame(const std::string& sheet, const std::string& frame);

private:
    void init();
    engine::Node* readNodeGraph(engine::Node* parent, int depth);

    std::shared_ptr<engine::Data> _data;
    std::string _documentName;
    engine::BitCursor _stream;
    bool _corrupt = false;
    bool _scriptControlled = false;
    std::vector<std::string> _stringCache;
    engine::RefPtr<CCBAnimationManager> _animationManager;
    std::string _ccbRootPath;
    std::set<std::string> _loadedSpriteSheets;

    engine::RefPtr<engine::Ref> _owner;
    engine::RefPtr<NodeLoaderLibrary> _nodeLoaderLibrary;
    NodeLoaderListener* _nodeLoaderListener = nullptr;
    CCBMemberVariableAssigner* _memberVariableAssigner = nullptr;
    CCBSelectorResolver* _selectorResolver = nullptr;
    std::shared_ptr<AnimationManagerMap> _animationManagers;
    std::unique_ptr<std::set<std::string>> _animatedProps;
    std::vector<std::string> _ownerOutletNames;
    engine::Vector<engine::Node*> _ownerOutletNodes;
    std::vector<std::string> _ownerCallbackNames;
    engine::Vector<engine::Node*> _ownerCallbackNodes;
    engine::ValueVector _ownerCallbackControlEvents;
    engine::Vector<engine::Node*> _nodesWithAnimationManagers;
    engine::Vector<CCBAnimationManager*> _animationManagersForNodes;
    // The full paths of the documents being read, outermost first (this one last).
    std::vector<std::string> _documentChain;
};

} // namespace builder
