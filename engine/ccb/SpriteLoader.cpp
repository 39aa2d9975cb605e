// builder::SpriteLoader and builder::Scale9SpriteLoader: the properties of sprites and nine-slice
// sprites.
#include "ccb/SpriteLoader.h"

#include "scene/Sprite.h"
#include "widgets/Scale9Sprite.h"

namespace builder {

engine::Node* SpriteLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::Sprite::create();
}

void SpriteLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                               engine::SpriteFrame* value, CCBReader* reader)
{
    if (!propertyIs(name, "displayFrame"))
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    else if (value)
        static_cast<engine::Sprite*>(node)->setSpriteFrame(value);
}

void SpriteLoader::onHandlePropTypeFlip(engine::Node* node, engine::Node* parent, const char* name,
                                        const std::vector<bool>& value, CCBReader* reader)
{
    if (propertyIs(name, "flip") && value.size() == 2) {
        static_cast<engine::Sprite*>(node)->setFlippedX(value[0]);
        static_cast<engine::Sprite*>(node)->setFlippedY(value[1]);
    } else {
        NodeLoader::onHandlePropTypeFlip(node, parent, name, value, reader);
    }
}

// ---- [Nine-slice sprite] ------------------------------------------------------------------------

engine::Node* Scale9SpriteLoader::createNode(engine::Node*, CCBReader*)
{
    engine::ui::Scale9Sprite* sprite = engine::ui::Scale9Sprite::create();
    if (sprite)
        sprite->setAnchorPoint(engine::Vec2(0, 0));
    return sprite;
}

void Scale9SpriteLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                     const char* name, engine::SpriteFrame* value,
                                                     CCBReader* reader)
{
    if (!propertyIs(name, "spriteFrame"))
        NodeLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    else if (value)
        static_cast<engine::ui::Scale9Sprite*>(node)->setSpriteFrame(value, engine::Rect::ZERO);
}

void Scale9SpriteLoader::onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                                   const engine::BlendFunc& value, CCBReader* reader)
{
    if (!propertyIs(name, "blendFunc"))
        NodeLoader::onHandlePropTypeBlendFunc(node, parent, name, value, reader);
}

void Scale9SpriteLoader::onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                                              const engine::Size& value, CCBReader* reader)
{
    if (propertyIs(name, "contentSize"))
        return;
    if (propertyIs(name, "preferedSize"))
        static_cast<engine::ui::Scale9Sprite*>(node)->setPreferredSize(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void Scale9SpriteLoader::onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name,
                                               float value, CCBReader* reader)
{
    auto* sprite = static_cast<engine::ui::Scale9Sprite*>(node);
    if (propertyIs(name, "insetLeft"))
        sprite->setInsetLeft(value);
    else if (propertyIs(name, "insetTop"))
        sprite->setInsetTop(value);
    else if (propertyIs(name, "insetRight"))
        sprite->setInsetRight(value);
    else if (propertyIs(name, "insetBottom"))
        sprite->setInsetBottom(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

} // namespace builder
