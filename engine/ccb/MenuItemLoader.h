// The loaders of menu items: the base takes the callback and the enabled flag, the image item
// its three frames.
#pragma once

#include "ccb/NodeLoader.h"

namespace builder {

class MenuItemLoader : public NodeLoader {
protected:
    // No node of its own: every item class makes its own.
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override = 0;
    void onHandlePropTypeBlock(engine::Node* node, engine::Node* parent, const char* name,
                               const BlockData* value, CCBReader* reader) override;
    void onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name, bool value,
                               CCBReader* reader) override;
};

class MenuItemImageLoader : public MenuItemLoader {
public:
    static MenuItemImageLoader* create() { return engine::createAutoreleased<MenuItemImageLoader>(); }

protected:
    engine::Node* createNode(engine::Node* parent, CCBReader* reader) override;
    void onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent, const char* name,
                                     engine::SpriteFrame* value, CCBReader* reader) override;
};

} // namespace builder
