// builder::MenuItemLoader and builder::MenuItemImageLoader: the item's callback and flag, and the
// image item's frames.
#include "ccb/MenuItemLoader.h"

#include "scene/MenuItem.h"

namespace builder {

// Connects a menu item to the callback found by readPropertyBlock() and fills in its enabled flag
// and, for image items, its frames. A missing callback or frame leaves the item as it was, while a
// name not known here goes to the base loader.
void MenuItemLoader::onHandlePropTypeBlock(engine::Node* node, engine::Node* parent, const char* name,
                                           const BlockData* value, CCBReader* reader)
{
    if (!propertyIs(name, "block")) {
        NodeLoader::onHandlePropTypeBlock(node, parent, name, value, reader);
        return;
    }
    if (!value)
        return;
    // Handler and target are copied out because `value` points to a local of readProperties() that
    // is gone by the time the item is activated. The lambda holds the target as a plain pointer,
    // so the target must outlive the callback.
    engine::SEL_MenuHandler handler = value->selMenuHandler;
    engine::Ref* target = value->target;
    static_cast<engine::MenuItem*>(node)->setCallback(
        [handler, target](engine::Ref* sender) { (target->*handler)(sender); });
}

void MenuItemLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name,
                                           bool value, CCBReader* reader)
{
    if (propertyIs(name, "isEnabled"))
        static_cast<engine::MenuItem*>(node)->setEnabled(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

engine::Node* MenuItemImageLoader::createNode(engine::Node*, CCBReader*)
{
    return engine::MenuItemImage::create();
}

void MenuItemImageLoader::onHandlePropTypeSpriteFrame(engine::Node* node, engine::Node* parent,
                                                      const char* name, engine::SpriteFrame* value,
                                                      CCBReader* reader)
{
    auto* item = static_cast<engine::MenuItemImage*>(node);
    // Null is tested inside each name branch, so a known name without a frame is ignored instead
    // of being logged.
    if (propertyIs(name, "normalSpriteFrame")) {
        if (value)
            item->setNormalSpriteFrame(value);
    } else if (propertyIs(name, "selectedSpriteFrame")) {
        if (value)
            item->setSelectedSpriteFrame(value);
    } else if (propertyIs(name, "disabledSpriteFrame")) {
        if (value)
            item->setDisabledSpriteFrame(value);
    } else {
        MenuItemLoader::onHandlePropTypeSpriteFrame(node, parent, name, value, reader);
    }
}

} // namespace builder
