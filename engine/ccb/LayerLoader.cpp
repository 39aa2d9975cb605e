// builder::LayerLoader, LayerColorLoader, LayerGradientLoader and MenuLoader: the properties of
// layers and menus.
//
// Sections: [Colour layer] [Gradient layer] [Menu]
#include "ccb/LayerLoader.h"

#include "scene/Layer.h"
#include "scene/Menu.h"

namespace builder {

// Creates layers and menus and applies the properties that are theirs alone. A handler tries its
// own names first and passes the others to its base, so a gradient's record can travel through
// LayerLoader to NodeLoader. The nodes start out in their default state, and the property records
// that follow fill them in.
engine::Node* LayerLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::Layer::create();
}

void LayerLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name,
                                        bool value, CCBReader* reader)
{
    // Unchecked cast: loaders that derive from this one must create a node that is an
    // engine::Layer, or these calls act on the wrong type.
    auto* layer = static_cast<engine::Layer*>(node);
    if (propertyIs(name, "isTouchEnabled"))
        layer->setTouchEnabled(value);
    else if (propertyIs(name, "isAccelerometerEnabled"))
        layer->setAccelerometerEnabled(value);
    else if (propertyIs(name, "isMouseEnabled") || propertyIs(name, "isKeyboardEnabled"))
        return; // the editor writes them; nothing here takes a mouse or a keyboard from them
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

// ---- [Colour layer] -----------------------------------------------------------------------------

engine::Node* LayerColorLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::LayerColor::create();
}

// ---- [Gradient layer] ---------------------------------------------------------------------------

engine::Node* LayerGradientLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::LayerGradient::create();
}

void LayerGradientLoader::onHandlePropTypeColor3(engine::Node* node, engine::Node* parent, const char* name,
                                                 const engine::Color3B& value, CCBReader* reader)
{
    // A gradient has two colours and accepts them as "startColor" and "endColor". A plain "color"
    // matches neither and is logged as unexpected by NodeLoader.
    auto* gradient = static_cast<engine::LayerGradient*>(node);
    if (propertyIs(name, "startColor"))
        gradient->setColor(value); // the start colour is the node's colour
    else if (propertyIs(name, "endColor"))
        gradient->setEndColor(value);
    else
        LayerLoader::onHandlePropTypeColor3(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypeByte(engine::Node* node, engine::Node* parent, const char* name,
                                               unsigned char value, CCBReader* reader)
{
    // Works like the colours: each end has its own opacity, and a plain "opacity" is not accepted
    // for a gradient.
    auto* gradient = static_cast<engine::LayerGradient*>(node);
    if (propertyIs(name, "startOpacity"))
        gradient->setStartOpacity(value);
    else if (propertyIs(name, "endOpacity"))
        gradient->setEndOpacity(value);
    else
        LayerLoader::onHandlePropTypeByte(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypePoint(engine::Node* node, engine::Node* parent, const char* name,
                                                const engine::Vec2& value, CCBReader* reader)
{
    // The direction of the gradient, passed on as the two raw floats read by readPropertyPoint(),
    // with no container or resolution scaling.
    if (propertyIs(name, "vector"))
        static_cast<engine::LayerGradient*>(node)->setVector(value);
    else
        LayerLoader::onHandlePropTypePoint(node, parent, name, value, reader);
}

void LayerGradientLoader::onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent,
                                                    const char* name, const engine::BlendFunc& value,
                                                    CCBReader* reader)
{
    if (propertyIs(name, "blendFunc"))
        static_cast<engine::LayerGradient*>(node)->setBlendFunc(value);
    else
        LayerLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

// ---- [Menu] -------------------------------------------------------------------------------------

engine::Node* MenuLoader::createNode(engine::Node*, CCBReader*)
{
    // The size is cleared right after creation, before any property is read, so a "contentSize" in
    // the document still takes effect. A failed creation skips that step and returns null to the
    // caller.
    engine::Menu* menu = engine::Menu::create();
    if (menu)
        menu->setContentSize(engine::Size(0, 0));
    return menu;
}

} // namespace builder
