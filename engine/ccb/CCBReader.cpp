// builder::CCBReader: the reader and its stream, the primitive decoding, the header, string cache
// and sequences, the keyframes, the node graphs and the file names a document gives.
//
// Sections: [Reader and stream] [Primitive decoding] [Header, string cache and sequences]
// [Keyframes] [Node graphs] [File names]
#include "ccb/CCBReader.h"

#include "ccb/NodeLoader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/RenderHost.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/SceneHost.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <cstring>

namespace builder {

namespace {

// One value for the whole program, not one for each reader, so a change shows at once to readers
// that are already at work.
float s_resolutionScale = 1.0f;

// The smallest records behind a count, for refusing counts the remaining bytes cannot hold.
constexpr size_t kMinStringBytes = 2;   // the length
// The letters name the fields of a record, one byte counted for each: F a float, which is at least
// its tag byte, Str an index into the string cache, U and S coded integers. These are lower
// bounds, as raising one above the real minimum would make readCount refuse valid documents.
constexpr size_t kMinSequenceBytes = 6; // F, Str, U, S, two U counts
constexpr size_t kMinCallbackBytes = 3; // F, Str, U
constexpr size_t kMinSoundBytes = 5;    // F, Str, F, F, F

void stopActionsInTree(engine::Node* node)
{
    node->stopAllActions();
    for (engine::Node* child : node->getChildren())
        stopActionsInTree(child);
}

// Why a name read from a document may not name a file under any root, or "".
std::string nameRefusal(const std::string& name)
{
    // A C string ends at the first NUL, so a name holding one could be checked as one file and
    // opened as another.
    if (name.find('\0') != std::string::npos)
        return "holds a NUL byte";
    // An empty name reads as the terminating NUL here and passes, but resolveDocumentFile has
    // already returned for it.
    if (name[0] == '/')
        return "is an absolute path";
    // Counts how far below the root the path stands after each part. "a/../b" goes 1, 0, 1 and
    // passes, while "a/../../b" goes 1, 0, -1 and is refused, even though a later part would step
    // down again.
    int depth = 0;
    size_t start = 0;
    // The test is <= so that a name ending in a slash gives one last empty part, which changes
    // nothing. After the last part start is size() + 1 and the loop ends.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string part = name.substr(start, slash - start);
        // The depth drops only when the part is "..", because && skips the decrement for other
        // parts.
        if (part == ".." && --depth < 0)
            return "leaves its root through \"..\"";
        if (!part.empty() && part != "." && part != "..")
            ++depth;
        start = slash + 1;
    }
    return std::string();
}

} // namespace

// ---- [Reader and stream] ------------------------------------------------------------------------

CCBFile* CCBFile::create()
{
    auto* file = new (std::nothrow) CCBFile();
    // The && keeps init() from being called when the allocation gave null.
    return engine::autoreleaseOrDelete(file, file && file->init());
}

CCBFile::~CCBFile() = default;

CCBReader::CCBReader(NodeLoaderLibrary* library, CCBMemberVariableAssigner* assigner,
                     CCBSelectorResolver* resolver, NodeLoaderListener* listener)
    : _nodeLoaderListener(listener), _memberVariableAssigner(assigner), _selectorResolver(resolver)
{
    _nodeLoaderLibrary = library;
    init();
}

// Makes a reader for a document nested in the parent's. It works with the same library, assigner,
// resolver, listener and root path, but init() gives it an animation manager of its own, and the
// owner is not taken over. The sheet set and the document chain are copies, so what this reader
// adds to them does not show in the parent. A null parent gives the same reader as the default
// constructor.
CCBReader::CCBReader(CCBReader* parent)
{
    if (parent) {
        _loadedSpriteSheets = parent->_loadedSpriteSheets;
        _nodeLoaderLibrary = parent->_nodeLoaderLibrary;
        _memberVariableAssigner = parent->_memberVariableAssigner;
        _selectorResolver = parent->_selectorResolver;
        _nodeLoaderListener = parent->_nodeLoaderListener;
        _ccbRootPath = parent->_ccbRootPath;
        _documentChain = parent->_documentChain;
    }
    init();
}

CCBReader::CCBReader()
{
    init();
}

// Gives the reader a fresh animation manager. The window size is only a starting value for the
// container, or zero without a scene host, and readNodeGraphFromData replaces it with the parent
// size.
void CCBReader::init()
{
    CCBAnimationManager* manager = CCBAnimationManager::create();
    setAnimationManager(manager);
    engine::SceneHost* host = engine::SceneHost::installed();
    manager->setRootContainerSize(host ? host->getWinSize() : engine::Size(0, 0));
}

CCBReader::~CCBReader()
{
    // Before the nodes the lists below hold are let go, as the manager may still reach them.
    _owner.reset();
    _nodeLoaderLibrary.reset();
    _animationManager.reset();
}

// Puts the reader at the start of a new document and drops the failure flag and the strings of the
// last one. The cursor is built on the raw bytes of _data, so _data has to be stored first and
// kept as long as the stream is read.
void CCBReader::attachDocument(std::shared_ptr<engine::Data> data, const std::string& name)
{
    _data = std::move(data);
    _documentName = name;
    _corrupt = false;
    _stringCache.clear();
    _stream = _data ? engine::BitCursor(_data->getBytes(), static_cast<size_t>(_data->getSize()))
                    : engine::BitCursor();
}

// Marks the document as failed. Only the first reason is logged, since the reads that follow fail
// too and come back here. A null reason marks the failure silently, for a caller that has logged
// its own line.
void CCBReader::failDocument(const char* reason)
{
    if (!_corrupt && reason)
        engine::log("CCBReader: %s: %s", _documentName.c_str(), reason);
    _corrupt = true;
    // Every later read gives zero.
    _stream = engine::BitCursor();
    // Skipping a byte of an empty cursor runs past its end, which puts the stream in its failed
    // state at once instead of at the next read.
    _stream.bytes().skip(1);
}

float CCBReader::getResolutionScale()
{
    return s_resolutionScale;
}

void CCBReader::setResolutionScale(float scale)
{
    s_resolutionScale = scale;
}

// ---- [Primitive decoding] -----------------------------------------------------------------------

bool CCBReader::getBit()
{
    const bool bit = _stream.readBit();
    if (_stream.failed())
        failDocument("the document ends early");
    return bit;
}

int CCBReader::readInt(bool isSigned)
{
    // Up to 32 leading zeros can announce a number of 33 bits, so the code is taken as 64 bits and
    // narrowed only at the end.
    const uint64_t v = _stream.readGamma(32);
    if (_stream.failed()) {
        failDocument("a coded integer is cut off or has over 32 leading zero bits");
        return 0;
    }
    // The code starts at 1, so unsigned values are stored one higher: 1 gives 0 and 5 gives 4.
    if (!isSigned)
        return static_cast<int>(static_cast<uint32_t>(v - 1));
    // Signed values alternate around zero, with odd codes positive or zero and even codes
    // negative: 1 gives 0, 2 gives -1, 3 gives 1, 4 gives -2, 5 gives 2. The casts through
    // unsigned types cut the result to 32 bits without signed overflow.
    const int64_t half = static_cast<int64_t>(v / 2);
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>((v & 1) ? half : -half)));
}

unsigned char CCBReader::readByte()
{
    const unsigned char byte = _stream.bytes().readU8();
    if (_stream.failed())
        failDocument("the document ends early");
    return byte;
}

bool CCBReader::readBool()
{
    return readByte() != 0;
}

// A tag byte chooses the form. Tags 0 to 3 are whole values in one byte, tag 4 is followed by a
// signed coded integer, and any other tag by the four raw bytes of the float. Reading the wrong
// form would shift everything behind it.
float CCBReader::readFloat()
{
    switch (readByte()) {
    case 0:
        return 0.0f;
    case 1:
        return 1.0f;
    case 2:
        return -1.0f;
    case 3:
        return 0.5f;
    case 4:
        return static_cast<float>(readInt(true));
    default: {
        const uint32_t bits = _stream.bytes().readU32LE();
        if (_stream.failed())
            failDocument("the document ends early");
        float value;
        // Copies the bit pattern, since a cast would convert the integer's numeric value and
        // reading through a float pointer would break the aliasing rules.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
}

std::string CCBReader::readUTF8()
{
    // The length counts bytes, not characters, and is big-endian, unlike the little-endian raw
    // floats. Two bytes limit a string to 65535 bytes.
    const size_t length = _stream.bytes().readU16BE();
    std::string text = _stream.bytes().readString(length);
    if (_stream.failed())
        failDocument("the document ends early");
    return text;
}

std::string CCBReader::readCachedString()
{
    const unsigned index = static_cast<unsigned>(readInt(false));
    // A failed readInt gives 0, which would otherwise pass as the index of the first cached
    // string.
    if (_corrupt)
        return std::string();
    if (index >= _stringCache.size()) {
        failDocument("a string index is outside the string cache");
        return std::string();
    }
    return _stringCache[index];
}

// Reads a record count and refuses one that the remaining bytes cannot hold, before a caller
// reserves memory or loops on it. With 10 bytes left and 6 for each record, 10 / 6 is 1, so a
// count of 2 fails. Dividing avoids the overflow that multiplying the count could bring. A minimum
// of 0 turns the test off, and a failed read counts as 0.
unsigned CCBReader::readCount(size_t minBytesEach)
{
    const unsigned count = static_cast<unsigned>(readInt(false));
    if (_corrupt)
        return 0;
    if (minBytesEach > 0 && count > _stream.bytes().remaining() / minBytesEach) {
        failDocument("a count is larger than the rest of the document can hold");
        return 0;
    }
    return count;
}

// ---- [Header, string cache and sequences] -------------------------------------------------------

bool CCBReader::readHeader()
{
    if (!_data || _data->isNull()) {
        failDocument("the document is empty or cannot be read");
        return false;
    }
    if (!_stream.bytes().readTag("ibcc")) {
        failDocument("the document does not start with \"ibcc\"");
        return false;
    }
    const int version = readInt(false);
    // Tested before the version, so that a header cut off here is not also reported as a document
    // of version 0.
    if (_corrupt)
        return false;
    // Returns false without marking the document as failed, so callers have to look at the result
    // and not only at _corrupt.
    ENGINE_FAIL_IF(version != kVersion, false,
                   "WARNING! Incompatible ccbi file version (file: %d reader: %d)", version, kVersion);
    // This flag also decides the layout of what follows: the node records of a script-controlled
    // document carry an extra controller name. It has to be known before the first node is read.
    _scriptControlled = readBool();
    if (_animationManager)
        _animationManager->setScriptControlled(_scriptControlled);
    return !_corrupt;
}

bool CCBReader::readStringCache()
{
    const unsigned count = readCount(kMinStringBytes);
    _stringCache.reserve(count);
    for (unsigned i = 0; i < count && !_corrupt; ++i)
        _stringCache.push_back(readUTF8());
    return !_corrupt;
}

// Needs the string cache, because sequence names are stored as indexes into it. The sequences go
// straight into the manager's own list through the reference, and one whose callback or sound
// track fails is left out of it.
bool CCBReader::readSequences()
{
    engine::Vector<CCBSequence*>& sequences = _animationManager->getSequences();
    const unsigned count = readCount(kMinSequenceBytes);
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        CCBSequence* sequence = CCBSequence::create();
        sequence->setDuration(readFloat());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(readInt(false));
        sequence->setChainedSequenceId(readInt(true));
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence))
            return false;
        sequences.pushBack(sequence);
    }
    // Read as signed because -1 stands for no sequence to start, which readNodeGraphFromData tests
    // for.
    _animationManager->setAutoPlaySequenceId(readInt(true));
    return !_corrupt;
}

bool CCBReader::readCallbackKeyframesForSeq(CCBSequence* sequence)
{
    const unsigned count = readCount(kMinCallbackBytes);
    // Without keyframes the sequence is given no channel at all, not an empty one. A count of 0
    // can also come from a failed read, hence the test of _corrupt.
    if (count == 0)
        return !_corrupt;
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        const float time = readFloat();
        const std::string name = readCachedString();
        const int targetType = readInt(false);
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        // The value is a list in fixed order, the name at index 0 and the target type at index 1.
        keyframe->setValue(
            engine::Value(engine::ValueVector{engine::Value(name), engine::Value(targetType)}));
        // A callback "onDone" with target type 1 is listed as "1:onDone".
        if (_scriptControlled)
            _animationManager->getKeyframeCallbacks().push_back(
                engine::Value(std::to_string(targetType) + ":" + name));
        channel->getKeyframes().pushBack(keyframe);
    }
    // A script may read the keyframes for no sequence: they are read and dropped.
    if (sequence)
        sequence->setCallbackChannel(channel);
    return !_corrupt;
}

bool CCBReader::readSoundKeyframesForSeq(CCBSequence* sequence)
{
    const unsigned count = readCount(kMinSoundBytes);
    if (count == 0)
        return !_corrupt;
    CCBSequenceProperty* channel = CCBSequenceProperty::create();
    for (unsigned i = 0; i < count && !_corrupt; ++i) {
        const float time = readFloat();
        const std::string file = readCachedString();
        const float pitch = readFloat();
        const float pan = readFloat();
        const float gain = readFloat();
        CCBKeyframe* keyframe = CCBKeyframe::create();
        keyframe->setTime(time);
        // The list order is file, pitch, pan, gain, the same as in the document.
        keyframe->setValue(engine::Value(engine::ValueVector{engine::Value(file), engine::Value(pitch),
                                                             engine::Value(pan), engine::Value(gain)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    if (sequence)
        sequence->setSoundChannel(channel);
    return !_corrupt;
}

// ---- [Keyframes] --------------------------------------------------------------------------------

CCBKeyframe* CCBReader::readKeyframe(int type)
{
    CCBKeyframe* keyframe = CCBKeyframe::create();
    keyframe->setTime(readFloat());
    const int easingType = readInt(false);
    // Only easing types 2 to 7 have an option in the document. For the others nothing may be read
    // here, and 0 is stored.
    const float easingOpt = easingType >= 2 && easingType <= 7 ? readFloat() : 0.0f;
    keyframe->setEasingType(easingType);
    keyframe->setEasingOpt(easingOpt);

    engine::Value value;
    switch (type) {
    case 0:  // Position
    case 4:  // ScaleLock
    case 27: // FloatXY
    {
        const float x = readFloat();
        const float y = readFloat();
        value = engine::Value(engine::ValueVector{engine::Value(x), engine::Value(y)});
        break;
    }
    case 5: // Degrees
        value = engine::Value(readFloat());
        break;
    case 9: // Check
        value = engine::Value(readBool());
        break;
    case 10: { // SpriteFrame
        const std::string sheet = readCachedString();
        const std::string frame = readCachedString();
        // After a failed read the names may be empty strings put in for real ones, so no file is
        // looked up with them.
        if (!_corrupt)
            keyframe->setObject(loadSpriteFrame(sheet, frame));
        break;
    }
    case 12: // Byte
        value = engine::Value(readByte());
        break;
    case 13: { // Color3
        const unsigned char r = readByte();
        const unsigned char g = readByte();
        const unsigned char b = readByte();
        value = engine::Value(
            engine::ValueMap{{"r", engine::Value(r)}, {"g", engine::Value(g)}, {"b", engine::Value(b)}});
        break;
    }
    default:
        break;
    }
    // A sprite frame keyframe carries its content as the object set above, so its value stays
    // untouched.
    if (value.getType() != engine::Value::Type::NONE)
        keyframe->setValue(value);
    return keyframe;
}

// Works in two ways. With a sheet, the frame is a name looked up in the sprite frame cache after
// the sheet has been added. Without one, the frame is the name of an image file, and the whole
// texture becomes the frame. Null comes back when a name is empty or does not resolve, or when the
// texture cannot be had.
engine::SpriteFrame* CCBReader::loadSpriteFrame(const std::string& sheet, const std::string& frame)
{
    if (!sheet.empty()) {
        const std::string path = resolveDocumentFile(sheet);
        if (path.empty())
            return nullptr;
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        // The insert reports true only for a path not yet in the set, so a sheet used by many
        // keyframes is handed to the cache once by this reader.
        if (_loadedSpriteSheets.insert(path).second)
            cache->addSpriteFramesWithFile(path);
        return cache->getSpriteFrameByName(frame);
    }
    if (frame.empty())
        return nullptr;
    const std::string path = resolveDocumentFile(frame);
    engine::RenderHost* host = engine::RenderHost::installed();
    engine::TextureCache* textures = host ? host->getTextureCache() : nullptr;
    engine::Texture2D* texture = path.empty() || !textures ? nullptr : textures->addImage(path);
    if (!texture)
        return nullptr;
    const engine::Size size = texture->getContentSize();
    return engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, size.width, size.height));
}

// ---- [Node graphs] ------------------------------------------------------------------------------

engine::Node* CCBReader::readNodeGraphFromFile(const char* fileName, engine::Ref* owner)
{
    engine::SceneHost* host = engine::SceneHost::installed();
    return readNodeGraphFromFile(fileName, owner, host ? host->getWinSize() : engine::Size(0, 0));
}

engine::Node* CCBReader::readNodeGraphFromFile(const char* fileName, engine::Ref* owner,
                                               const engine::Size& parentSize)
{
    ENGINE_FAIL_IF(!fileName || !*fileName, nullptr, "CCBReader: <none>: no file name was given");
    std::string name = fileName;
    const std::string suffix = ".ccbi";
    // The length is tested first, since the subtraction would wrap round for a name shorter than
    // the suffix. "menu" becomes "menu.ccbi", and "menu.ccbi" stays as it is.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        name += suffix;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    auto data = std::make_shared<engine::Data>(files->getDataFromFile(path));
    // A top-level read: this document is the only one around what it embeds.
    _documentChain.clear();
    // If the file was not found, its plain name enters the chain, and the empty data is then
    // reported by readHeader under that name.
    enterDocument(path.empty() ? name : path, name);
    return readNodeGraphFromData(data, owner, parentSize);
}

// Reads a whole document tree from memory, starts its autoplay sequence and attaches the animation
// managers to their roots. Null comes back if the document fails.
engine::Node* CCBReader::readNodeGraphFromData(std::shared_ptr<engine::Data> data, engine::Ref* owner,
                                               const engine::Size& parentSize)
{
    attachDocument(std::move(data), _documentName.empty() ? std::string("<data>") : _documentName);
    // The owner has to be in place before the nodes are read, as readNodeGraph hands out the
    // owner's member variables along the way.
    setOwner(owner);
    _animationManager->setRootContainerSize(parentSize);
    _animationManager->setOwner(_owner);
    auto managers = std::make_shared<AnimationManagerMap>();
    engine::Node* node = readDocument(true, managers);
    if (node && _animationManager->getAutoPlaySequenceId() != -1)
        _animationManager->runAnimationsForSequenceIdTweenDuration(_animationManager->getAutoPlaySequenceId(),
                                                                   0.0f);
    if (node) {
        for (const auto& [root, manager] : *managers) {
            // Done only now because readDocument clears the user objects of the whole tree, which
            // would wipe out managers attached any earlier.
            root->setUserObject(manager);
            if (_scriptControlled) {
                // The two lists run in step: the manager at an index belongs to the root at the
                // same index.
                _nodesWithAnimationManagers.pushBack(root);
                _animationManagersForNodes.pushBack(manager);
            }
        }
    }
    return node;
}

engine::Scene* CCBReader::createSceneWithNodeGraphFromFile(const char* fileName, engine::Ref* owner)
{
    engine::SceneHost* host = engine::SceneHost::installed();
    return createSceneWithNodeGraphFromFile(fileName, owner, host ? host->getWinSize() : engine::Size(0, 0));
}

engine::Scene* CCBReader::createSceneWithNodeGraphFromFile(const char* fileName, engine::Ref* owner,
                                                           const engine::Size& parentSize)
{
    engine::Node* node = readNodeGraphFromFile(fileName, owner, parentSize);
    engine::Scene* scene = engine::Scene::create();
    // A failed document still gives a scene, only without children, so a non-null result does not
    // mean that the document was read.
    if (scene && node)
        scene->addChild(node);
    return scene;
}

// Reads the parts in the order in which they depend on one another: the header fixes the layout,
// the string cache serves the sequences and nodes, and the nodes come last. On success the root
// and its manager enter the shared map, from which readNodeGraphFromData attaches them.
engine::Node* CCBReader::readDocument(bool cleanUp, std::shared_ptr<AnimationManagerMap> animationManagers)
{
    if (!readHeader())
        return nullptr;
    if (!readStringCache() || !readSequences())
        return nullptr;
    setAnimationManagerMap(std::move(animationManagers));
    engine::Node* root = readNodeGraph(nullptr, 0);
    // A document that went wrong part of the way yields nothing; its one line has been logged.
    // What embedded documents started on the part that was read stops with it.
    if (_corrupt) {
        if (root) {
            clearUserObjects(root);
            stopActionsInTree(root);
        }
        return nullptr;
    }
    if (!root)
        return nullptr;
    _animationManagers->insert(root, _animationManager);
    if (cleanUp)
        clearUserObjects(root);
    return root;
}

void CCBReader::clearUserObjects(engine::Node* node)
{
    if (!node)
        return;
    node->setUserObject(nullptr);
    for (engine::Node* child : node->getChildren())
        clearUserObjects(child);
}

// Reads one node record and, by recursion, its children: class name, controller name in
// script-controlled documents, outlet, animated tracks, properties, child count and children. Once
// _corrupt is set the remaining steps are skipped, but a node already made is still returned, so
// that readDocument can reach the partial tree and stop what runs in it.
engine::Node* CCBReader::readNodeGraph(engine::Node* parent, int depth)
{
    // The root has depth 0, so kMaxNodeDepth levels fit. The limit keeps a document from
    // exhausting the call stack through this recursion.
    if (depth >= kMaxNodeDepth) {
        failDocument("node records nest too deep");
        return nullptr;
    }
    const std::string className = readCachedString();
    std::string controllerName;
    if (_scriptControlled)
        controllerName = readCachedString();
    const int memberTargetType = readInt(false);
    std::string memberName;
    // Type 0 means no outlet, and then no name stands in the document.
    if (memberTargetType != 0)
        memberName = readCachedString();
    if (_corrupt)
        return nullptr;

    NodeLoader* loader = _nodeLoaderLibrary ? _nodeLoaderLibrary->getNodeLoader(className.c_str()) : nullptr;
    if (!loader) {
        engine::log("no corresponding node loader for %s", className.c_str());
        // The rest of the record cannot be read without its loader: the document ends here.
        failDocument(nullptr);
        return nullptr;
    }
    engine::Node* node = loader->loadNode(parent, this);
    if (!node) {
        failDocument("a node loader made no node");
        return nullptr;
    }
    // Kept while its properties and children are read, whatever a loader or role does with it.
    engine::RefPtr<engine::Node> held = node;
    // A parent is read before its children, so the first node to arrive is the root. It is set
    // before its properties and children are read, because outlets of type 1 are assigned to it.
    if (!_animationManager->getRootNode())
        _animationManager->setRootNode(node);
    if (_scriptControlled && node == _animationManager->getRootNode())
        _animationManager->setDocumentControllerName(controllerName);

    // Animated properties come first, so that reading the properties can record base values.
    _animatedProps = std::make_unique<std::set<std::string>>();
    CCBAnimationManager::TracksBySequence sequences;
    const unsigned sequenceCount = readCount(2);
    for (unsigned i = 0; i < sequenceCount && !_corrupt; ++i) {
        const int sequenceId = readInt(false);
        CCBAnimationManager::Tracks tracks;
        const unsigned propertyCount = readCount(3);
        for (unsigned j = 0; j < propertyCount && !_corrupt; ++j) {
            CCBSequenceProperty* property = CCBSequenceProperty::create();
            property->setName(readCachedString().c_str());
            property->setType(readInt(false));
            _animatedProps->insert(property->getName());
            const unsigned keyframeCount = readCount(2);
            for (unsigned k = 0; k < keyframeCount && !_corrupt; ++k)
                property->getKeyframes().pushBack(readKeyframe(property->getType()));
            tracks.insert(property->getName(), property);
        }
        // If a node lists the same sequence id twice, the later tracks replace the earlier ones.
        sequences[sequenceId] = tracks;
    }
    if (sequenceCount > 0 && !_corrupt)
        _animationManager->addNode(node, sequences);

    if (!_corrupt)
        loader->readProperties(node, parent, this);

    // An embedded document takes the place of its placeholder.
    bool embedded = false;
    if (auto* file = dynamic_cast<CCBFile*>(node); file && file->getEmbeddedNode() && !_corrupt) {
        engine::Node* embeddedRoot = file->getEmbeddedNode();
        // The outer document decides where the embedded tree stands, so the placeholder's
        // position, rotation, scale and tag overwrite those the embedded root was read with.
        embeddedRoot->setPosition(file->getPosition());
        embeddedRoot->setRotation(file->getRotation());
        embeddedRoot->setScaleX(file->getScaleX());
        embeddedRoot->setScaleY(file->getScaleY());
        embeddedRoot->setTag(file->getTag());
        embeddedRoot->setVisible(true);
        // The tracks were registered for the placeholder by addNode above. Left there, they would
        // animate a node that is not part of the tree.
        _animationManager->moveAnimationsFromNode(file, embeddedRoot);
        // Takes a reference before the placeholder gives up its own on the next line, which could
        // otherwise free the embedded root.
        engine::RefPtr<engine::Node> root = embeddedRoot;
        file->setEmbeddedNode(nullptr);
        if (_animationManager->getRootNode() == file)
            _animationManager->setRootNode(embeddedRoot);
        // Drops the reference that kept the placeholder alive, so file must not be used below this
        // point.
        held = std::move(root);
        node = embeddedRoot;
        embedded = true;
    }

    // Type 1 assigns the node to the document's root and type 2 to the owner. Script-controlled
    // documents only collect names and nodes in lists, and there a type other than 1 goes to the
    // owner's lists.
    if (memberTargetType != 0 && !_corrupt) {
        if (_scriptControlled) {
            if (memberTargetType == 1) {
                _animationManager->addDocumentOutletName(memberName);
                _animationManager->addDocumentOutletNode(node);
            } else {
                addOwnerOutletName(memberName);
                addOwnerOutletNode(node);
            }
        } else {
            engine::Ref* target = memberTargetType == 1
                                      ? static_cast<engine::Ref*>(_animationManager->getRootNode())
                                  : memberTargetType == 2 ? _owner.get()
                                                          : nullptr;
            if (target) {
                auto* assigner = dynamic_cast<CCBMemberVariableAssigner*>(target);
                // The target itself is asked first. The reader's own assigner gets its turn only
                // if the target is no assigner or declines the name by returning false.
                const bool assigned =
                    assigner && assigner->onAssignMemberVariable(target, memberName.c_str(), node);
                if (!assigned && _memberVariableAssigner)
                    _memberVariableAssigner->onAssignMemberVariable(target, memberName.c_str(), node);
            }
        }
    }

    const engine::ValueMap& custom = loader->getCustomProperties();
    if (!custom.empty() && !_scriptControlled && !_corrupt) {
        if (auto* assigner = dynamic_cast<CCBMemberVariableAssigner*>(node)) {
            for (const auto& [name, value] : custom) {
                const bool assigned = assigner->onAssignCustomProperty(node, name.c_str(), value);
                if (!assigned && _memberVariableAssigner)
                    _memberVariableAssigner->onAssignCustomProperty(node, name.c_str(), value);
            }
        }
    }
    // The set covers this node's properties only. Each child makes its own set in the recursion
    // below.
    _animatedProps.reset();

    const unsigned childCount = _corrupt ? 0 : readCount(6);
    for (unsigned i = 0; i < childCount && !_corrupt; ++i) {
        // After a swap node is the embedded root, so children recorded under the placeholder are
        // added to the embedded tree.
        if (engine::Node* child = readNodeGraph(node, depth + 1))
            node->addChild(child);
    }

    // Comes after the children, so a listener sees the node with its subtree in place. A node that
    // is a listener itself is told instead of the reader's listener. An embedded root is passed
    // over, since the loader at hand is the placeholder's and not the one that made it.
    if (!embedded && !_corrupt) {
        if (auto* listener = dynamic_cast<NodeLoaderListener*>(node))
            listener->onNodeLoaded(node, loader);
        else if (_nodeLoaderListener)
            _nodeLoaderListener->onNodeLoaded(node, loader);
    }
    // The pool takes the reference held while reading.
    held.detach()->autorelease();
    return node;
}

// Tells whether a document may be read inside the current one. With the chain A, B, a request for
// A is refused, as the two would embed each other without end. The same file may still be embedded
// twice side by side, because nested readers work on copies of the chain.
bool CCBReader::mayEmbed(const std::string& fullPath)
{
    ENGINE_FAIL_IF(_documentChain.size() >= static_cast<size_t>(kMaxEmbeddingDepth), false,
                   "CCBReader: %s: embedded documents nest deeper than %d", _documentName.c_str(),
                   kMaxEmbeddingDepth);
    for (const std::string& open : _documentChain) {
        ENGINE_FAIL_IF(open == fullPath, false, "CCBReader: %s: embeds %s, which is being read around it",
                       _documentName.c_str(), fullPath.c_str());
    }
    return true;
}

// Adds to the chain without a matching removal: the chain lives as long as the reader, or until
// the next read from a file clears it.
void CCBReader::enterDocument(const std::string& fullPath, const std::string& name)
{
    _documentChain.push_back(fullPath);
    _documentName = name;
}

void CCBReader::addOwnerOutletNode(engine::Node* node)
{
    if (node)
        _ownerOutletNodes.pushBack(node);
}

void CCBReader::addOwnerCallbackNode(engine::Node* node)
{
    if (node)
        _ownerCallbackNodes.pushBack(node);
}

engine::ValueVector CCBReader::getOwnerOutletNames() const
{
    engine::ValueVector names;
    for (const std::string& name : _ownerOutletNames)
        names.push_back(engine::Value(name));
    return names;
}

engine::ValueVector CCBReader::getOwnerCallbackNames() const
{
    engine::ValueVector names;
    for (const std::string& name : _ownerCallbackNames)
        names.push_back(engine::Value(name));
    return names;
}

// Callbacks meant for the document are kept by its animation manager, while those meant for the
// owner stay in the reader.
void CCBReader::addDocumentCallbackName(const std::string& name)
{
    _animationManager->addDocumentCallbackName(name);
}

void CCBReader::addDocumentCallbackNode(engine::Node* node)
{
    _animationManager->addDocumentCallbackNode(node);
}

void CCBReader::addDocumentCallbackControlEvents(int events)
{
    _animationManager->addDocumentCallbackControlEvents(events);
}

// ---- [File names] -------------------------------------------------------------------------------

std::string CCBReader::resolveDocumentFile(const std::string& name) const
{
    if (name.empty())
        return std::string();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The root path itself comes from the program; names from the document stay under it. A
    // relative one lies under each search path, on disk where that search path is.
    std::vector<std::string> roots;
    // An absolute root path stands alone, and the search paths are then not consulted.
    if (!_ccbRootPath.empty() && _ccbRootPath[0] == '/')
        roots.push_back(_ccbRootPath);
    else
        for (const std::string& searchPath : files->getSearchPaths())
            roots.push_back(files->searchRootOnDisk(searchPath + _ccbRootPath));
    std::string why = nameRefusal(name);
    // The first refusal ends the search, so a name refused under one root is not tried under the
    // next.
    for (size_t i = 0; why.empty() && i < roots.size(); ++i) {
        // A search path need not contain the root directory. Such a root is passed over and does
        // not count as a refusal.
        if (!files->isDirectoryExist(roots[i]))
            continue;
        std::string reason;
        const std::string path = files->resolvePathUnderRoot(roots[i], name, &reason);
        if (path.empty())
            why = reason;
        else if (files->isFileExist(path))
            return path;
    }
    if (!why.empty())
        engine::log("CCBReader: %s: file name %s is refused: %s", _documentName.c_str(), name.c_str(),
                    why.c_str());
    return std::string();
}

} // namespace builder
