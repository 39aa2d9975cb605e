// builder::NodeLoader: makes the node of one class of a .ccbi document and reads and applies its
// property records. Each of the 28 property types has a read operation, which decodes the value
// (against the parent for positions and sizes, loading what it names, resolving callbacks) and
// records the base values of animated properties, and an apply operation, which sets it on the
// node by name. Loaders of other classes override createNode and the apply operations they
// handle and leave every other name to this base: custom properties or "Unexpected property".
#pragma once

#include "foundation/base/Ref.h"
#include "foundation/base/Types.h"
#include "foundation/base/Value.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "gui/controls/Control.h"
#include "renderer/RenderTypes.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace engine {
// These four are only named as pointers in this header, so forward declarations are enough for its
// signatures; code that calls into one of them needs its full header.
class Animation;
class Node;
class SpriteFrame;
class Texture2D;
} // namespace engine

namespace builder {

class CCBReader;

// A menu callback read from a document: the handler and the object it runs on.
struct BlockData {
    // Null until a read fills it in, so a default-constructed BlockData stands for no callback.
    engine::SEL_MenuHandler selMenuHandler = nullptr;
    // A plain pointer with no retain: copying or destroying a BlockData leaves the target's
    // reference count alone, so the target must be kept alive by something else for as long as the
    // callback can fire.
    engine::Ref* target = nullptr;
};

// A control callback: the handler, its target and the control events it is for.
struct BlockControlData {
    // ActionHandler is a type nested in Control, which a forward declaration cannot name; that is
    // why Control.h is included above while other node types are merely declared.
    engine::extension::Control::ActionHandler selControlHandler = nullptr;
    engine::Ref* target = nullptr;
    // Starts at 0, which names no event, so a handler and target alone do not make a complete
    // control callback.
    int controlEvents = 0;
};

// The names of the extra properties a document root lets an embedding document override; held
// as the root's user object while the document is read.
class CCBExtraPropertyNames : public engine::Ref {
public:
    // Deriving from Ref is what lets the list travel as a node's user object, with its lifetime
    // ruled by reference counting and not by a scope.
    static CCBExtraPropertyNames* create();
    // A plain vector, so names stay in the order they were added, duplicates are not filtered out
    // and a lookup is a linear search.
    std::vector<std::string> names;
};

// Whether a property record's name is `wanted`.
inline bool propertyIs(const char* name, const char* wanted)
{
    // strcmp gives 0 for equal strings, hence the comparison. The match is exact and
    // case-sensitive: "opacity" matches "opacity", but neither "Opacity" nor "opacity2". Both
    // pointers must be non-null and zero-terminated.
    return std::strcmp(name, wanted) == 0;
}

// Reading and applying are separate virtual steps, so a derived loader can change how a value is
// set without touching how it is decoded. No read operation takes an offset, so the place in the
// document is kept by the reader; an override of a read must consume just what the base version
// would, or the records after it are decoded from the wrong place.
class NodeLoader : public engine::Ref {
public:
    // Static, so it is not dispatched: a derived loader needs a create of its own, or callers get
    // a plain NodeLoader through the inherited one.
    static NodeLoader* create();
    ~NodeLoader() override = default;

    // Comes before readProperties, which needs a node to work on. It is the public way to a node,
    // since createNode is protected.
    virtual engine::Node* loadNode(engine::Node* parent, CCBReader* reader);
    // Reads the node's property records; false when the document turned out corrupt.
    virtual bool readProperties(engine::Node* node, engine::Node* parent, CCBReader* reader);
    // Hands out the loader's own map by reference, not a copy. A caller that wants the values to
    // outlast the loader, or to stay unchanged while it goes on reading, has to copy them.
    virtual engine::ValueMap& getCustomProperties() { return _customProperties; }

protected:
    // The hook for choosing the node's class. Apply operations may downcast the node they are
    // given, as ColouredNodeLoader does for "blendFunc", so an override must return the class
    // those casts expect.
    virtual engine::Node* createNode(engine::Node* parent, CCBReader* reader);

    // ---- [Read operations] ----------------------------------------------------------------------
    virtual engine::Vec2 readPropertyPosition(engine::Node* node, engine::Node* parent, const char* name,
                                              CCBReader* reader);
    // Has no name parameter, unlike the reads for Position, ScaleLock, Degrees, Check,
    // SpriteFrame, Byte and Color3. A base value for an animated property has to be filed under
    // the property's name, so a kind without that parameter cannot record one here.
    virtual engine::Vec2 readPropertyPoint(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual engine::Vec2 readPropertyPointLock(engine::Node* node, engine::Node* parent, CCBReader* reader);
    // The result is a plain Size that no longer says how it related to the parent, so the parent's
    // own size must be settled before its children are read; a later resize of the parent does not
    // reach this value.
    virtual engine::Size readPropertySize(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual engine::Vec2 readPropertyScaleLock(engine::Node* node, engine::Node* parent, const char* name,
                                               CCBReader* reader);
    virtual float readPropertyFloat(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual float readPropertyDegrees(engine::Node* node, engine::Node* parent, const char* name,
                                      CCBReader* reader);
    virtual float readPropertyFloatScale(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual int readPropertyInteger(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual int readPropertyIntegerLabeled(engine::Node* node, engine::Node* parent, CCBReader* reader);
    // The Vec2 serves as a pair of floats returned together, not as a point in the parent's space.
    virtual engine::Vec2 readPropertyFloatVar(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual bool readPropertyCheck(engine::Node* node, engine::Node* parent, const char* name,
                                   CCBReader* reader);
    // There is no separate error flag, so a null pointer is the one way this signature can report
    // that no frame was obtained.
    virtual engine::SpriteFrame* readPropertySpriteFrame(engine::Node* node, engine::Node* parent,
                                                         const char* name, CCBReader* reader);
    virtual engine::Animation* readPropertyAnimation(engine::Node* node, engine::Node* parent,
                                                     CCBReader* reader);
    virtual engine::Texture2D* readPropertyTexture(engine::Node* node, engine::Node* parent,
                                                   CCBReader* reader);
    // The return type limits the value to 0 to 255.
    virtual unsigned char readPropertyByte(engine::Node* node, engine::Node* parent, const char* name,
                                           CCBReader* reader);
    virtual engine::Color3B readPropertyColor3(engine::Node* node, engine::Node* parent, const char* name,
                                               CCBReader* reader);
    // The length is not fixed by the type, so an apply operation should check the size before it
    // indexes the colours.
    virtual std::vector<engine::Color4F> readPropertyColor4FVar(engine::Node* node, engine::Node* parent,
                                                                CCBReader* reader);
    // std::vector<bool> packs its elements as bits, so indexing yields a bool or a proxy and never
    // a real bool reference; take copies of the flags.
    virtual std::vector<bool> readPropertyFlip(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual engine::BlendFunc readPropertyBlendMode(engine::Node* node, engine::Node* parent,
                                                    CCBReader* reader);
    virtual std::string readPropertyFntFile(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual std::string readPropertyString(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual std::string readPropertyText(engine::Node* node, engine::Node* parent, CCBReader* reader);
    virtual std::string readPropertyFontTTF(engine::Node* node, engine::Node* parent, CCBReader* reader);
    // Has two results: the handler and target go into the caller's BlockData, while the return
    // value is left to tell whether they were obtained. The caller owns the struct.
    virtual bool readPropertyBlock(engine::Node* node, engine::Node* parent, CCBReader* reader,
                                   BlockData* data);
    // Works as readPropertyBlock does, but its struct also carries the events, which a control
    // needs in order to register the handler.
    virtual bool readPropertyBlockControl(engine::Node* node, engine::Node* parent, CCBReader* reader,
                                          BlockControlData* data);
    virtual engine::Node* readPropertyCCBFile(engine::Node* node, engine::Node* parent, CCBReader* reader);
    // Same signature as readPropertyFloatVar, but its value goes to onHandlePropTypeFloatXY, so
    // the two kinds can be overridden apart.
    virtual engine::Vec2 readPropertyFloatXY(engine::Node* node, engine::Node* parent, CCBReader* reader);

    // ---- [Apply operations] ---------------------------------------------------------------------
    virtual void onHandlePropTypePosition(engine::Node* node, engine::Node* parent, const char* name,
                                          const engine::Vec2& value, CCBReader* reader);
    // The value arrives by reference and is good for the length of the call; an override that
    // needs it later must copy it. The same goes for the other apply operations that take a
    // reference.
    virtual void onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                                       const engine::Vec2& value, CCBReader* reader);
    virtual void onHandlePropTypePointLock(engine::Node* node, engine::Node* parent, const char* name,
                                           const engine::Vec2& value, CCBReader* reader);
    virtual void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                                      const engine::Size& value, CCBReader* reader);
    virtual void onHandlePropTypeScaleLock(engine::Node* node, engine::Node* parent, const char* name,
                                           const engine::Vec2& value, CCBReader* reader);
    virtual void onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name,
                                       float value, CCBReader* reader);
    virtual void onHandlePropTypeDegrees(engine::Node* node, engine::Node* parent, const char* name,
                                         float value, CCBReader* reader);
    virtual void onHandlePropTypeFloatScale(engine::Node* node, engine::Node* parent, const char* name,
                                            float value, CCBReader* reader);
    virtual void onHandlePropTypeInteger(engine::Node* node, engine::Node* parent, const char* name,
                                         int value, CCBReader* reader);
    virtual void onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent, const char* name,
                                                int value, CCBReader* reader);
    virtual void onHandlePropTypeFloatVar(engine::Node* node, engine::Node* parent, const char* name,
                                          const engine::Vec2& value, CCBReader* reader);
    virtual void onHandlePropTypeFloatXY(engine::Node* node, engine::Node* parent, const char* name,
                                         const engine::Vec2& value, CCBReader* reader);
    virtual void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                                       CCBReader* reader);
    virtual void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                             engine::SpriteFrame* value, CCBReader* reader);
    virtual void onHandlePropTypeAnimation(engine::Node* node, engine::Node* parent, const char* name,
                                           engine::Animation* value, CCBReader* reader);
    virtual void onHandlePropTypeTexture(engine::Node* node, engine::Node* parent, const char* name,
                                         engine::Texture2D* value, CCBReader* reader);
    virtual void onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name,
                                      unsigned char value, CCBReader* reader);
    virtual void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                        const engine::Color3B& value, CCBReader* reader);
    virtual void onHandlePropTypeColor4FVar(engine::Node* node, engine::Node* parent, const char* name,
                                            const std::vector<engine::Color4F>& value, CCBReader* reader);
    virtual void onHandlePropTypeFlip(engine::Node* node, engine::Node* parent, const char* name,
                                      const std::vector<bool>& value, CCBReader* reader);
    // Receives what readPropertyBlendMode returned: the two halves of this kind carry different
    // names, so a search for one will not find the other.
    virtual void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                           const engine::BlendFunc& value, CCBReader* reader);
    virtual void onHandlePropTypeFntFile(engine::Node* node, engine::Node* parent, const char* name,
                                         const std::string& value, CCBReader* reader);
    virtual void onHandlePropTypeString(engine::Node* node, engine::Node* parent, const char* name,
                                        const std::string& value, CCBReader* reader);
    virtual void onHandlePropTypeText(engine::Node* node, engine::Node* parent, const char* name,
                                      const std::string& value, CCBReader* reader);
    virtual void onHandlePropTypeFontTTF(engine::Node* node, engine::Node* parent, const char* name,
                                         const std::string& value, CCBReader* reader);
    // The struct is passed as const and by pointer, so an override should copy the handler and
    // target out of it and not keep the pointer itself.
    virtual void onHandlePropTypeBlock(engine::Node* node, engine::Node* parent, const char* name,
                                       const BlockData* value, CCBReader* reader);
    virtual void onHandlePropTypeBlockControl(engine::Node* node, engine::Node* parent, const char* name,
                                              const BlockControlData* value, CCBReader* reader);
    virtual void onHandlePropTypeCCBFile(engine::Node* node, engine::Node* parent, const char* name,
                                         engine::Node* value, CCBReader* reader);

    // Not virtual, so derived loaders can call it but cannot replace how an unknown name is dealt
    // with.
    void unexpectedProperty(const char* name);

    // One map per loader, not per node: nodes read through the same loader share it. Derived
    // loaders can reach it directly, while outside code goes through getCustomProperties.
    engine::ValueMap _customProperties;
};

// The colour properties of a loader whose node draws in one colour and blend: "color" and
// "opacity" set the node's own, "blendFunc" the blend function of the `Drawn` node; every other
// property goes on to `Base`.
template <typename Base, typename Drawn> class ColouredNodeLoader : public Base {
protected:
    // The `override` also checks the template argument: a Base without this virtual signature
    // fails to compile. Base may itself be a specialised loader, so an unmatched name passes down
    // a chain of classes.
    void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                const engine::Color3B& value, CCBReader* reader) override
    {
        // A match ends here and Base never sees "color". The `Base::` in the other branch makes a
        // direct, non-virtual call; without it the method would call itself without end.
        if (propertyIs(name, "color"))
            node->setColor(value);
        else
            Base::onHandlePropTypeColor3(node, parent, name, value, reader);
    }

    void onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name, unsigned char value,
                              CCBReader* reader) override
    {
        // For example, "opacity" with 128 calls setOpacity(128) and stops, while any other name
        // goes to Base with its value untouched. Like "color", this needs no cast, because the
        // setter is called on Node itself.
        if (propertyIs(name, "opacity"))
            node->setOpacity(value);
        else
            Base::onHandlePropTypeByte(node, parent, name, value, reader);
    }

    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override
    {
        // setBlendFunc is called on Drawn, not Node, hence the cast. static_cast makes no check at
        // run time, so the node must really be a Drawn, which rests on the createNode of the
        // concrete loader. Drawn must also be a complete type derived from Node where the template
        // is instantiated, so a loader using it has to include that node's header.
        if (propertyIs(name, "blendFunc"))
            static_cast<Drawn*>(node)->setBlendFunc(value);
        else
            Base::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
    }
};

} // namespace builder
