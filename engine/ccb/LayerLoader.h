// The loaders of layers: plain, colour and gradient layers, and menus (a layer with items).
#pragma once

#include "ccb/NodeLoader.h"
#include "scene/Layer.h"

namespace builder {

// Declares the layer loaders as a small tree: LayerLoader takes the input flags, and the others
// inherit them and swap in their own node class. Whatever node a derived loader creates must
// therefore be an engine::Layer, because the inherited handler casts to it.
class LayerLoader : public NodeLoader {
public:
    static LayerLoader* create() { return engine::createAutoreleased<LayerLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                               CCBReader* reader) override;
};

// Adds no handler of its own: what it accepts beyond a plain layer comes from ColouredNodeLoader,
// instantiated for engine::LayerColor.
class LayerColorLoader : public ColouredNodeLoader<LayerLoader, engine::LayerColor> {
public:
    static LayerColorLoader* create() { return engine::createAutoreleased<LayerColorLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
};

// Derives from LayerLoader directly and not through ColouredNodeLoader, because its colours and
// opacities come in start and end pairs under their own names, which the overrides below pick out.
class LayerGradientLoader : public LayerLoader {
public:
    static LayerGradientLoader* create() { return engine::createAutoreleased<LayerGradientLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                const engine::Color3B& value, CCBReader* reader) override;
    void onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name, unsigned char value,
                              CCBReader* reader) override;
    void onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                               const engine::Vec2& value, CCBReader* reader) override;
    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override;
};

// A menu of no items and no size; its items are its children in the document.
class MenuLoader : public LayerLoader {
public:
    static MenuLoader* create() { return engine::createAutoreleased<MenuLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
};

} // namespace builder
