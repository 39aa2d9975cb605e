// The loaders of sprites and nine-slice sprites.
#pragma once

#include "ccb/NodeLoader.h"
#include "scene/Sprite.h"
#include "widgets/Scale9Sprite.h"

namespace builder {

class SpriteLoader : public ColouredNodeLoader<NodeLoader, engine::Sprite> {
public:
    static SpriteLoader* create() { return engine::createAutoreleased<SpriteLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                     engine::SpriteFrame* value, CCBReader* reader) override;
    void onHandlePropTypeFlip(engine::Node* node, engine::Node* parent, const char* name,
                              const std::vector<bool>& value, CCBReader* reader) override;
};

// Made anchored at its origin. Its size comes from the preferred size; the editor's content
// size and blend mode are taken and left unused.
class Scale9SpriteLoader : public ColouredNodeLoader<NodeLoader, engine::ui::Scale9Sprite> {
public:
    static Scale9SpriteLoader* create() { return engine::createAutoreleased<Scale9SpriteLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                     engine::SpriteFrame* value, CCBReader* reader) override;
    void onHandlePropTypeBlendFunc(engine::Node* node, engine::Node* parent, const char* name,
                                   const engine::BlendFunc& value, CCBReader* reader) override;
    void onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                              const engine::Size& value, CCBReader* reader) override;
    void onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name, float value,
                               CCBReader* reader) override;
};

} // namespace builder
