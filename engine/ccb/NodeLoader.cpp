// builder::NodeLoader: the dispatch of a node's property records by type, the read operation of
// each of the 28 types and the apply operations that set the values by name.
//
// Sections: [Property dispatcher] [Read operations] [Apply operations]
#include "ccb/NodeLoader.h"

#include "ccb/CCBReader.h"
#include "ccb/CCBRelativePositioning.h"
#include "foundation/base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/RenderHost.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"

#include <cstring>
#include <memory>
#include <new>

namespace builder {

namespace {

// Reads a node's property records from the document and applies them in two steps.
// readProperties() takes a record's type, name and platform byte, calls the read operation for
// that type to consume the value, and passes the result to the matching apply operation, which
// picks a setter by name. Derived loaders override apply operations and fall back to the ones
// here, which store some unknown names as custom properties and log others. Read operations also
// record starting values for animated properties and load embedded documents through a second
// reader. Records carry no length, so reading order and byte counts must match the format exactly.
enum PropertyType {
    // These numbers are stored in documents. The rest count up from here, so kCheck is 9 and
    // kFloatXY is 27; inserting or moving an entry would make existing records be read as another
    // type.
    kPosition = 0,
    kSize,
    kPoint,
    kPointLock,
    kScaleLock,
    kDegrees,
    kInteger,
    kFloat,
    kFloatVar,
    kCheck,
    kSpriteFrame,
    kTexture,
    kByte,
    kColor3,
    kColor4FVar,
    kFlip,
    kBlendMode,
    kFntFile,
    kText,
    kFontTTF,
    kIntegerLabeled,
    kBlock,
    kAnimation,
    kCCBFile,
    kString,
    kBlockControl,
    kFloatScale,
    kFloatXY,
};

// Tells the read operations whether to record a starting value for the animation manager. A null
// set counts as nothing animated.
bool isAnimated(CCBReader* reader, const char* name)
{
    std::set<std::string>* names = reader->getAnimatedPropertyNames();
    return names && names->count(name);
}

// The text after the last "/", or all of it.
std::string lastComponent(const std::string& path)
{
    // A path that ends in "/" gives an empty string, which readPropertyAnimation() treats as no
    // file or no animation name.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CCBExtraPropertyNames* CCBExtraPropertyNames::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) CCBExtraPropertyNames(), true);
}

NodeLoader* NodeLoader::create()
{
    return engine::autoreleaseOrDelete(new (std::nothrow) NodeLoader(), true);
}

// A loader can serve many nodes, so custom properties left from the previous one are dropped here.
// Those gathered for a node must be fetched before the same loader loads the next.
engine::Node* NodeLoader::loadNode(engine::Node* parent, CCBReader* reader)
{
    engine::Node* node = createNode(parent, reader);
    _customProperties.clear();
    return node;
}

engine::Node* NodeLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::Node::create();
}

// Only logs. The value has already been consumed by then, so the reader stands at the next record
// and loading goes on.
void NodeLoader::unexpectedProperty(const char* name)
{
    engine::log("Unexpected property: '%s'!\n", name);
}

// ---- [Property dispatcher] ----------------------------------------------------------------------

bool NodeLoader::readProperties(engine::Node* node, engine::Node* parent, CCBReader* reader)
{
    // Both counts come before the records. Regular records are stored first and extra ones after
    // them, which is why the index alone tells them apart below.
    const unsigned regularCount = reader->readCount(4);
    const unsigned extraCount = reader->readCount(4);
    // Null for anything but a node that embeds another document; the choice of target below
    // depends on it.
    CCBFile* file = dynamic_cast<CCBFile*>(node);
    for (unsigned i = 0; i < regularCount + extraCount && !reader->isCorrupt(); ++i) {
        const int type = reader->readInt(false);
        const std::string nameText = reader->readCachedString();
        // Points into nameText and is valid for this round of the loop only, so a handler that
        // keeps the name has to copy it.
        const char* name = nameText.c_str();
        const unsigned char platform = reader->readByte();
        // Stops before the type is acted on: after a failed read, type and name mean nothing.
        if (reader->isCorrupt())
            return false;
        // A record for another platform is still read in full to get past its bytes; the flag only
        // keeps its value from the apply operation.
        bool apply = platform == 0 || platform == 1;
        const bool extra = i >= regularCount;

        // Regular records describe the node itself. Extra records on an embedding node are
        // redirected to the root of the embedded document. The embedded node is asked for again in
        // each round, so one set by an earlier record of this loop is noticed.
        engine::Node* target = node;
        if (file && file->getEmbeddedNode() && extra) {
            // Only what the embedded document lists may be overridden from outside.
            target = file->getEmbeddedNode();
            auto* listed = dynamic_cast<CCBExtraPropertyNames*>(target->getUserObject());
            bool found = false;
            if (listed)
                for (const std::string& allowed : listed->names)
                    found = found || allowed == nameText;
            apply = apply && found;
        } else if (!file && extra && node == reader->getAnimationManager()->getRootNode()) {
            // While a document's own root is being read, the names of its extra properties are
            // collected in the root's user object. When that document is embedded elsewhere, the
            // branch above looks up this list to decide which overrides to let through.
            auto* listed = dynamic_cast<CCBExtraPropertyNames*>(node->getUserObject());
            if (!listed) {
                listed = CCBExtraPropertyNames::create();
                node->setUserObject(listed);
            }
            listed->names.push_back(nameText);
        }

        // Every case reads before it looks at `apply`. Skipping the read for an unwanted record
        // would leave its bytes in the stream, and they would be taken for the header of the next
        // one.
        switch (type) {
        case kPosition: {
            const engine::Vec2 value = readPropertyPosition(target, parent, name, reader);
            if (apply)
                onHandlePropTypePosition(target, parent, name, value, reader);
            break;
        }
        case kSize: {
            const engine::Size value = readPropertySize(target, parent, reader);
            if (apply)
                onHandlePropTypeSize(target, parent, name, value, reader);
            break;
        }
        case kPoint: {
            const engine::Vec2 value = readPropertyPoint(target, parent, reader);
            if (apply)
                onHandlePropTypePoint(target, parent, name, value, reader);
            break;
        }
        case kPointLock: {
            const engine::Vec2 value = readPropertyPointLock(target, parent, reader);
            if (apply)
                onHandlePropTypePointLock(target, parent, name, value, reader);
            break;
        }
        case kScaleLock: {
            const engine::Vec2 value = readPropertyScaleLock(target, parent, name, reader);
            if (apply)
                onHandlePropTypeScaleLock(target, parent, name, value, reader);
            break;
        }
        case kDegrees: {
            const float value = readPropertyDegrees(target, parent, name, reader);
            if (apply)
                onHandlePropTypeDegrees(target, parent, name, value, reader);
            break;
        }
        case kFloatScale: {
            const float value = readPropertyFloatScale(target, parent, reader);
            if (apply)
                onHandlePropTypeFloatScale(target, parent, name, value, reader);
            break;
        }
        case kInteger: {
            const int value = readPropertyInteger(target, parent, reader);
            if (apply)
                onHandlePropTypeInteger(target, parent, name, value, reader);
            break;
        }
        case kIntegerLabeled: {
            const int value = readPropertyIntegerLabeled(target, parent, reader);
            if (apply)
                onHandlePropTypeIntegerLabeled(target, parent, name, value, reader);
            break;
        }
        case kFloat: {
            const float value = readPropertyFloat(target, parent, reader);
            if (apply)
                onHandlePropTypeFloat(target, parent, name, value, reader);
            break;
        }
        case kFloatVar: {
            const engine::Vec2 value = readPropertyFloatVar(target, parent, reader);
            if (apply)
                onHandlePropTypeFloatVar(target, parent, name, value, reader);
            break;
        }
        case kFloatXY: {
            const engine::Vec2 value = readPropertyFloatXY(target, parent, reader);
            if (apply)
                onHandlePropTypeFloatXY(target, parent, name, value, reader);
            break;
        }
        case kCheck: {
            const bool value = readPropertyCheck(target, parent, name, reader);
            if (apply)
                onHandlePropTypeCheck(target, parent, name, value, reader);
            break;
        }
        case kSpriteFrame: {
            engine::SpriteFrame* value = readPropertySpriteFrame(target, parent, name, reader);
            if (apply)
                onHandlePropTypeSpriteFrame(target, parent, name, value, reader);
            break;
        }
        case kAnimation: {
            engine::Animation* value = readPropertyAnimation(target, parent, reader);
            if (apply)
                onHandlePropTypeAnimation(target, parent, name, value, reader);
            break;
        }
        case kTexture: {
            engine::Texture2D* value = readPropertyTexture(target, parent, reader);
            if (apply)
                onHandlePropTypeTexture(target, parent, name, value, reader);
            break;
        }
        case kByte: {
            const unsigned char value = readPropertyByte(target, parent, name, reader);
            if (apply)
                onHandlePropTypeByte(target, parent, name, value, reader);
            break;
        }
        case kColor3: {
            const engine::Color3B value = readPropertyColor3(target, parent, name, reader);
            if (apply)
                onHandlePropTypeColor3(target, parent, name, value, reader);
            break;
        }
        case kColor4FVar: {
            const std::vector<engine::Color4F> value = readPropertyColor4FVar(target, parent, reader);
            if (apply)
                onHandlePropTypeColor4FVar(target, parent, name, value, reader);
            break;
        }
        case kFlip: {
            const std::vector<bool> value = readPropertyFlip(target, parent, reader);
            if (apply)
                onHandlePropTypeFlip(target, parent, name, value, reader);
            break;
        }
        case kBlendMode: {
            const engine::BlendFunc value = readPropertyBlendMode(target, parent, reader);
            if (apply)
                onHandlePropTypeBlendFunc(target, parent, name, value, reader);
            break;
        }
        case kFntFile: {
            // The name is turned into a path only when it will be used. An empty name is passed on
            // as it is, so the handler can tell that no font was given.
            const std::string file = readPropertyFntFile(target, parent, reader);
            if (apply)
                onHandlePropTypeFntFile(target, parent, name,
                                        file.empty() ? file : reader->resolveDocumentFile(file), reader);
            break;
        }
        case kFontTTF: {
            const std::string value = readPropertyFontTTF(target, parent, reader);
            if (apply)
                onHandlePropTypeFontTTF(target, parent, name, value, reader);
            break;
        }
        case kString: {
            const std::string value = readPropertyString(target, parent, reader);
            if (apply)
                onHandlePropTypeString(target, parent, name, value, reader);
            break;
        }
        case kText: {
            const std::string value = readPropertyText(target, parent, reader);
            if (apply)
                onHandlePropTypeText(target, parent, name, value, reader);
            break;
        }
        case kBlock: {
            BlockData data;
            // An unresolved callback is still handed on, as null, so that the handler sees the
            // property name and decides what to do.
            const bool resolved = readPropertyBlock(target, parent, reader, &data);
            if (apply)
                onHandlePropTypeBlock(target, parent, name, resolved ? &data : nullptr, reader);
            break;
        }
        case kBlockControl: {
            BlockControlData data;
            // Unlike a menu callback, an unresolved control callback is dropped here and its
            // handler is not called.
            const bool resolved = readPropertyBlockControl(target, parent, reader, &data);
            if (apply && resolved)
                onHandlePropTypeBlockControl(target, parent, name, &data, reader);
            break;
        }
        case kCCBFile: {
            // The embedded document is loaded in full even when the record is not applied; `apply`
            // decides only whether its root is handed to the loader.
            engine::Node* value = readPropertyCCBFile(target, parent, reader);
            if (apply)
                onHandlePropTypeCCBFile(target, parent, name, value, reader);
            break;
        }
        default:
            engine::log("Unexpected property type: '%d'!\n", type);
            // Nothing tells how long the value is: the rest of the document cannot be read.
            reader->failDocument(nullptr);
            return false;
        }
    }
    // The loop also ends when the last record breaks off, so the state is asked once more. A node
    // without any records succeeds if the reader is intact.
    return !reader->isCorrupt();
}

// ---- [Read operations] --------------------------------------------------------------------------

engine::Vec2 NodeLoader::readPropertyPosition(engine::Node* node, engine::Node* parent, const char* name,
                                              CCBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    const int type = reader->readInt(false);
    const engine::Size container = reader->getAnimationManager()->getContainerSize(parent);
    // The node gets the absolute position, while the animation manager gets the raw numbers and
    // their type, so that keyframes and starting value are in the same units. For example, (50,
    // 25) with POSITION_PERCENT in a 200 by 100 container puts the node at (100, 25), and the
    // stored base value stays 50, 25, 4.
    const engine::Vec2 position = getAbsolutePosition(engine::Vec2(x, y), type, container);
    node->setPosition(position);
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(
            engine::Value(engine::ValueVector{engine::Value(x), engine::Value(y), engine::Value(type)}), node,
            name);
    return position;
}

// Two floats without a type field, so nothing is scaled or taken relative to the container.
engine::Vec2 NodeLoader::readPropertyPoint(engine::Node*, engine::Node*, CCBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return engine::Vec2(x, y);
}

engine::Vec2 NodeLoader::readPropertyPointLock(engine::Node* node, engine::Node* parent, CCBReader* reader)
{
    return readPropertyPoint(node, parent, reader);
}

// Only computes the size; setting it is left to the apply operation, as the property may be
// something other than the content size. Percentages refer to the container size of the parent.
engine::Size NodeLoader::readPropertySize(engine::Node*, engine::Node* parent, CCBReader* reader)
{
    const float width = reader->readFloat();
    const float height = reader->readFloat();
    const int type = reader->readInt(false);
    const engine::Size container = reader->getAnimationManager()->getContainerSize(parent);
    return getAbsoluteSize(engine::Size(width, height), type, container);
}

engine::Vec2 NodeLoader::readPropertyScaleLock(engine::Node* node, engine::Node*, const char* name,
                                               CCBReader* reader)
{
    float x = reader->readFloat();
    float y = reader->readFloat();
    const int type = reader->readInt(false);
    // The raw factors go to the node and to the base value first, because setRelativeScale()
    // multiplies by the resolution scale itself. Only the returned copy is multiplied afterwards.
    // With 0.5, type 1 and a resolution scale of 2, the base value keeps 0.5 and the result is
    // 1.0; multiplying earlier would apply the scale twice.
    setRelativeScale(node, x, y, type);
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(
            engine::Value(engine::ValueVector{engine::Value(x), engine::Value(y), engine::Value(type)}), node,
            name);
    if (type == SCALE_MULTIPLY_RESOLUTION) {
        x *= CCBReader::getResolutionScale();
        y *= CCBReader::getResolutionScale();
    }
    return engine::Vec2(x, y);
}

float NodeLoader::readPropertyFloat(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readFloat();
}

float NodeLoader::readPropertyDegrees(engine::Node* node, engine::Node*, const char* name, CCBReader* reader)
{
    const float degrees = reader->readFloat();
    // Degrees have no type field, so the base value is a bare float instead of the list used for
    // positions and scales.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(engine::Value(degrees), node, name);
    return degrees;
}

float NodeLoader::readPropertyFloatScale(engine::Node*, engine::Node*, CCBReader* reader)
{
    float value = reader->readFloat();
    // The scale type follows the value and is consumed in every case. A stored 12 with type 1 at a
    // resolution scale of 2 becomes 24; with type 0 it stays 12.
    if (reader->readInt(false) == SCALE_MULTIPLY_RESOLUTION)
        value *= CCBReader::getResolutionScale();
    return value;
}

int NodeLoader::readPropertyInteger(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readInt(true);
}

int NodeLoader::readPropertyIntegerLabeled(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readInt(true);
}

engine::Vec2 NodeLoader::readPropertyFloatVar(engine::Node*, engine::Node*, CCBReader* reader)
{
    const float value = reader->readFloat();
    const float variance = reader->readFloat();
    // Packs two unrelated floats into one vector: x is the value, y its variance.
    return engine::Vec2(value, variance);
}

bool NodeLoader::readPropertyCheck(engine::Node* node, engine::Node*, const char* name, CCBReader* reader)
{
    const bool value = reader->readBool();
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(engine::Value(value), node, name);
    return value;
}

engine::SpriteFrame* NodeLoader::readPropertySpriteFrame(engine::Node* node, engine::Node*, const char* name,
                                                         CCBReader* reader)
{
    const std::string sheet = reader->readCachedString();
    const std::string frameName = reader->readCachedString();
    engine::SpriteFrame* frame = nullptr;
    // Both strings are consumed before this test, so an empty frame name gives null without
    // upsetting the next record.
    if (!frameName.empty() && !reader->isCorrupt())
        frame = reader->loadSpriteFrame(sheet, frameName);
    // A frame is an object and goes through setObject(), not setBaseValue(). This happens for a
    // null frame too.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setObject(frame, node, name);
    return frame;
}

engine::Animation* NodeLoader::readPropertyAnimation(engine::Node*, engine::Node*, CCBReader* reader)
{
    // Both are looked up by their last path component, so no folder of the document counts.
    const std::string file = lastComponent(reader->getCCBRootPath() + reader->readCachedString());
    const std::string animation = lastComponent(reader->readCachedString());
    // Both strings have been read by now, so leaving early keeps the reader at the next record.
    if (animation.empty() || reader->isCorrupt())
        return nullptr;
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    // Without a file name the animation can still be found if something put it into the shared
    // cache earlier.
    if (!file.empty())
        cache->addAnimationsWithFile(file);
    return cache->getAnimation(animation);
}

engine::Texture2D* NodeLoader::readPropertyTexture(engine::Node*, engine::Node*, CCBReader* reader)
{
    const std::string name = reader->readCachedString();
    if (name.empty() || reader->isCorrupt())
        return nullptr;
    const std::string path = reader->resolveDocumentFile(name);
    // Textures need an installed render host. Without one the property yields null and the rest of
    // the document still loads.
    engine::RenderHost* host = engine::RenderHost::installed();
    engine::TextureCache* textures = host ? host->getTextureCache() : nullptr;
    // The || binds tighter than the ?:, so either an unresolved path or a missing cache gives
    // null.
    return path.empty() || !textures ? nullptr : textures->addImage(path);
}

unsigned char NodeLoader::readPropertyByte(engine::Node* node, engine::Node*, const char* name,
                                           CCBReader* reader)
{
    const unsigned char value = reader->readByte();
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(engine::Value(value), node, name);
    return value;
}

engine::Color3B NodeLoader::readPropertyColor3(engine::Node* node, engine::Node*, const char* name,
                                               CCBReader* reader)
{
    const unsigned char r = reader->readByte();
    const unsigned char g = reader->readByte();
    const unsigned char b = reader->readByte();
    // An animated colour is recorded as a map with the keys "r", "g" and "b", so code that reads
    // this base value must look the parts up by these names.
    if (isAnimated(reader, name))
        reader->getAnimationManager()->setBaseValue(
            engine::Value(
                engine::ValueMap{{"r", engine::Value(r)}, {"g", engine::Value(g)}, {"b", engine::Value(b)}}),
            node, name);
    return engine::Color3B(r, g, b);
}

std::vector<engine::Color4F> NodeLoader::readPropertyColor4FVar(engine::Node*, engine::Node*,
                                                                CCBReader* reader)
{
    // Eight floats make two colours of four components each: the first four become element 0 and
    // the last four element 1.
    float values[8];
    for (float& value : values)
        value = reader->readFloat();
    return {engine::Color4F(values[0], values[1], values[2], values[3]),
            engine::Color4F(values[4], values[5], values[6], values[7])};
}

std::vector<bool> NodeLoader::readPropertyFlip(engine::Node*, engine::Node*, CCBReader* reader)
{
    const bool x = reader->readBool();
    const bool y = reader->readBool();
    // The result has two elements in every case, x first, so handlers may index 0 and 1 without
    // checking the size.
    return {x, y};
}

engine::BlendFunc NodeLoader::readPropertyBlendMode(engine::Node*, engine::Node*, CCBReader* reader)
{
    engine::BlendFunc blend;
    // The source factor is stored before the destination factor. The statements must stay in this
    // order, since each one advances the reader.
    blend.src = static_cast<GLenum>(reader->readInt(false));
    blend.dst = static_cast<GLenum>(reader->readInt(false));
    return blend;
}

std::string NodeLoader::readPropertyFntFile(engine::Node*, engine::Node*, CCBReader* reader)
{
    // Returns the name as stored; readProperties() resolves it to a path when it applies the
    // property.
    return reader->readCachedString();
}

std::string NodeLoader::readPropertyString(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::readPropertyText(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readCachedString();
}

std::string NodeLoader::readPropertyFontTTF(engine::Node*, engine::Node*, CCBReader* reader)
{
    return reader->readCachedString();
}

// Finds the handler for a menu callback. The target type selects the object: 0 is none, 1 the
// document's root, 2 the owner. The result is true only when both a target and a handler were
// found, and `data` is written in that case alone.
bool NodeLoader::readPropertyBlock(engine::Node* node, engine::Node*, CCBReader* reader, BlockData* data)
{
    const std::string selector = reader->readCachedString();
    const int targetType = reader->readInt(false);
    if (targetType == 0 || reader->isCorrupt())
        return false;
    CCBAnimationManager* manager = reader->getAnimationManager();
    // With a script in control there is no native handler to look up. Node, name and events are
    // queued for later instead, and false is returned so that no callback is set. The three lists
    // grow together, so that one index refers to the same callback in each.
    if (reader->isScriptControlled()) {
        if (targetType == 1) {
            manager->addDocumentCallbackNode(node);
            manager->addDocumentCallbackName(selector);
            manager->addDocumentCallbackControlEvents(1);
        } else if (targetType == 2) {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selector);
            reader->addOwnerCallbackControlEvents(1);
        }
        return false;
    }
    // The cast gives both branches a common pointer type. A target type other than 1 or 2 leaves
    // the target null, which ends the search below.
    engine::Ref* target = targetType == 1   ? static_cast<engine::Ref*>(manager->getRootNode())
                          : targetType == 2 ? reader->getOwner()
                                            : nullptr;
    if (!target || selector.empty())
        return false;
    // The target itself is asked first, if it can resolve selectors. The reader's own resolver is
    // only the fallback, so a target's answer takes precedence over it.
    engine::SEL_MenuHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<CCBSelectorResolver*>(target))
        handler = resolver->onResolveMenuItemSelector(target, selector.c_str());
    if (!handler && reader->getSelectorResolver())
        handler = reader->getSelectorResolver()->onResolveMenuItemSelector(target, selector.c_str());
    if (!handler)
        return false;
    data->selMenuHandler = handler;
    data->target = target;
    return true;
}

bool NodeLoader::readPropertyBlockControl(engine::Node* node, engine::Node*, CCBReader* reader,
                                          BlockControlData* data)
{
    const std::string selector = reader->readCachedString();
    const int targetType = reader->readInt(false);
    // Control callbacks have this third field. It is read before the first return so that a record
    // without a target is consumed completely as well.
    const int events = reader->readInt(false);
    if (targetType == 0 || reader->isCorrupt())
        return false;
    if (reader->isScriptControlled()) {
        if (targetType == 1) {
            reader->addDocumentCallbackNode(node);
            reader->addDocumentCallbackName(selector);
            reader->addDocumentCallbackControlEvents(events);
        } else {
            reader->addOwnerCallbackNode(node);
            reader->addOwnerCallbackName(selector);
            reader->addOwnerCallbackControlEvents(events);
        }
        return false;
    }
    engine::Ref* target = targetType == 1
                              ? static_cast<engine::Ref*>(reader->getAnimationManager()->getRootNode())
                          : targetType == 2 ? reader->getOwner()
                                            : nullptr;
    if (!target || selector.empty())
        return false;
    // Same search order as for menu callbacks, but through onResolveControlSelector(), whose
    // default returns null. A resolver that does not override it therefore passes the question on
    // to the reader's resolver.
    engine::extension::Control::ActionHandler handler = nullptr;
    if (auto* resolver = dynamic_cast<CCBSelectorResolver*>(target))
        handler = resolver->onResolveControlSelector(target, selector.c_str());
    if (!handler && reader->getSelectorResolver())
        handler = reader->getSelectorResolver()->onResolveControlSelector(target, selector.c_str());
    if (!handler)
        return false;
    data->selControlHandler = handler;
    data->target = target;
    // Kept as the plain integer from the document; ControlLoader converts it to the control's
    // event type when it registers the target.
    data->controlEvents = events;
    return true;
}

engine::Node* NodeLoader::readPropertyCCBFile(engine::Node*, engine::Node* parent, CCBReader* reader)
{
    std::string name = reader->readCachedString();
    if (reader->isCorrupt() || name.empty())
        return nullptr;
    // The stored extension is replaced, so "popup.ccb" and a bare "popup" both become
    // "popup.ccbi".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += ".ccbi";
    const std::string path = reader->resolveDocumentFile(name);
    // mayEmbed() can refuse a document that does resolve. The outcome is then the same as for a
    // missing file: null, with the outer document still being read.
    if (path.empty() || !reader->mayEmbed(path))
        return nullptr;
    auto data = std::make_shared<engine::Data>(engine::FileUtils::getInstance()->getDataFromFile(path));

    auto* embedded = new (std::nothrow) CCBReader(reader);
    if (!embedded)
        return nullptr;
    embedded->autorelease();
    // Has to come before readDocument(), because relative positions and percentages are worked out
    // while the records are read. The embedded root sits inside `parent` and is measured against
    // it; without a parent the outer document's root container is used.
    embedded->getAnimationManager()->setRootContainerSize(
        parent ? parent->getContentSize() : reader->getAnimationManager()->getRootContainerSize());
    embedded->enterDocument(path, name);
    embedded->attachDocument(data, name);
    // The owner is passed to the reader as well as to its animation manager before reading starts,
    // so callbacks aimed at the owner resolve to the same object as in the outer document.
    embedded->setOwner(reader->getOwner());
    embedded->getAnimationManager()->setOwner(reader->getOwner());
    engine::Node* root = embedded->readDocument(false, reader->getAnimationManagerMap());
    // An id of -1 means that no sequence plays by itself. Otherwise it is started at once with a
    // tween duration of 0.
    if (root && embedded->getAnimationManager()->getAutoPlaySequenceId() != -1)
        embedded->getAnimationManager()->runAnimationsForSequenceIdTweenDuration(
            embedded->getAnimationManager()->getAutoPlaySequenceId(), 0.0f);
    // Without an owner, the callbacks and outlets meant for one would stay behind in the embedded
    // reader, so they are handed up to the outer one. With several levels of embedding this
    // repeats at each level. Names and nodes are paired by index, and the loops stop at the end of
    // the shorter list.
    if (reader->isScriptControlled() && embedded->isScriptControlled() && !embedded->getOwner()) {
        const engine::ValueVector callbackNames = embedded->getOwnerCallbackNames();
        engine::Vector<engine::Node*>& callbackNodes = embedded->getOwnerCallbackNodes();
        if (!callbackNames.empty() && !callbackNodes.empty())
            for (size_t i = 0; i < callbackNames.size() && i < callbackNodes.size(); ++i) {
                reader->addOwnerCallbackName(callbackNames[i].asString());
                reader->addOwnerCallbackNode(callbackNodes.at(i));
            }
        const engine::ValueVector outletNames = embedded->getOwnerOutletNames();
        engine::Vector<engine::Node*>& outletNodes = embedded->getOwnerOutletNodes();
        if (!outletNames.empty() && !outletNodes.empty())
            for (size_t i = 0; i < outletNames.size() && i < outletNodes.size(); ++i) {
                reader->addOwnerOutletName(outletNames[i].asString());
                reader->addOwnerOutletNode(outletNodes.at(i));
            }
    }
    return root;
}

engine::Vec2 NodeLoader::readPropertyFloatXY(engine::Node*, engine::Node*, CCBReader* reader)
{
    const float x = reader->readFloat();
    const float y = reader->readFloat();
    return engine::Vec2(x, y);
}

// ---- [Apply operations] -------------------------------------------------------------------------

void NodeLoader::onHandlePropTypePosition(engine::Node* node, engine::Node*, const char* name,
                                          const engine::Vec2& value, CCBReader*)
{
    // The value is already absolute; type and container were dealt with by readPropertyPosition().
    if (std::strcmp(name, "position") == 0)
        node->setPosition(value);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypePoint(engine::Node* node, engine::Node*, const char* name,
                                       const engine::Vec2& value, CCBReader*)
{
    if (std::strcmp(name, "anchorPoint") == 0)
        node->setAnchorPoint(value);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypePointLock(engine::Node*, engine::Node*, const char* name,
                                           const engine::Vec2&, CCBReader*)
{
    // No name of this type is known at this level, so any such property is reported unless a
    // derived loader takes it first. The other handlers that consist of this one call work the
    // same way.
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeSize(engine::Node* node, engine::Node*, const char* name,
                                      const engine::Size& value, CCBReader*)
{
    if (std::strcmp(name, "contentSize") == 0)
        node->setContentSize(value);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeScaleLock(engine::Node* node, engine::Node*, const char* name,
                                           const engine::Vec2& value, CCBReader*)
{
    // The factors already contain the resolution scale, so they are set directly; going through
    // setRelativeScale() here would multiply them again.
    if (std::strcmp(name, "scale") == 0) {
        node->setScaleX(value.x);
        node->setScaleY(value.y);
    } else {
        unexpectedProperty(name);
    }
}

void NodeLoader::onHandlePropTypeFloat(engine::Node*, engine::Node*, const char* name, float value,
                                       CCBReader*)
{
    // Floats have no built-in names here, so each one becomes a custom property. Integers, checks
    // and strings end up in the same map when their name is not known, and a repeated name
    // overwrites the earlier value.
    _customProperties[name] = engine::Value(value);
}

void NodeLoader::onHandlePropTypeDegrees(engine::Node* node, engine::Node*, const char* name, float value,
                                         CCBReader*)
{
    // "rotation" turns the node as a whole, while "rotationX" and "rotationY" set the two axes
    // separately.
    if (std::strcmp(name, "rotation") == 0)
        node->setRotation(value);
    else if (std::strcmp(name, "rotationX") == 0)
        node->setRotationSkewX(value);
    else if (std::strcmp(name, "rotationY") == 0)
        node->setRotationSkewY(value);
    else
        unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatScale(engine::Node*, engine::Node*, const char* name, float, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeInteger(engine::Node* node, engine::Node*, const char* name, int value,
                                         CCBReader*)
{
    // The tag is the one integer the node itself takes; any other name is kept as a custom
    // property and not logged.
    if (std::strcmp(name, "tag") == 0)
        node->setTag(value);
    else
        _customProperties[name] = engine::Value(value);
}

void NodeLoader::onHandlePropTypeIntegerLabeled(engine::Node*, engine::Node*, const char* name, int,
                                                CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatVar(engine::Node*, engine::Node*, const char* name, const engine::Vec2&,
                                          CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFloatXY(engine::Node* node, engine::Node*, const char* name,
                                         const engine::Vec2& value, CCBReader*)
{
    // One record carries both axes, x first, and the handler splits them over the two setters.
    if (std::strcmp(name, "skew") == 0) {
        node->setSkewX(value.x);
        node->setSkewY(value.y);
    } else {
        unexpectedProperty(name);
    }
}

void NodeLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node*, const char* name, bool value,
                                       CCBReader*)
{
    // Names that are not flags of the node are kept as custom booleans, so a misspelled flag shows
    // up among the custom properties and not in the log.
    if (std::strcmp(name, "visible") == 0)
        node->setVisible(value);
    else if (std::strcmp(name, "ignoreAnchorPointForPosition") == 0)
        node->ignoreAnchorPointForPosition(value);
    else
        _customProperties[name] = engine::Value(value);
}

void NodeLoader::onHandlePropTypeSpriteFrame(engine::Node*, engine::Node*, const char* name,
                                             engine::SpriteFrame*, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeAnimation(engine::Node*, engine::Node*, const char* name, engine::Animation*,
                                           CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeTexture(engine::Node*, engine::Node*, const char* name, engine::Texture2D*,
                                         CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeByte(engine::Node*, engine::Node*, const char* name, unsigned char,
                                      CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeColor3(engine::Node*, engine::Node*, const char* name,
                                        const engine::Color3B&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeColor4FVar(engine::Node*, engine::Node*, const char* name,
                                            const std::vector<engine::Color4F>&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFlip(engine::Node*, engine::Node*, const char* name,
                                      const std::vector<bool>&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlendFunc(engine::Node*, engine::Node*, const char* name,
                                           const engine::BlendFunc&, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFntFile(engine::Node*, engine::Node*, const char* name, const std::string&,
                                         CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeString(engine::Node*, engine::Node*, const char* name,
                                        const std::string& value, CCBReader*)
{
    // Strings are kept as custom properties, whereas text, handled next, is logged when no derived
    // loader takes it. The two types are read in the same way and differ only here.
    _customProperties[name] = engine::Value(value);
}

void NodeLoader::onHandlePropTypeText(engine::Node*, engine::Node*, const char* name, const std::string&,
                                      CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeFontTTF(engine::Node*, engine::Node*, const char* name, const std::string&,
                                         CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlock(engine::Node*, engine::Node*, const char* name, const BlockData*,
                                       CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeBlockControl(engine::Node*, engine::Node*, const char* name,
                                              const BlockControlData*, CCBReader*)
{
    unexpectedProperty(name);
}

void NodeLoader::onHandlePropTypeCCBFile(engine::Node*, engine::Node*, const char* name, engine::Node*,
                                         CCBReader*)
{
    // The loaded root is not attached to anything at this level; a loader that embeds documents
    // has to override this and take the node.
    unexpectedProperty(name);
}

} // namespace builder
