// builder::ScrollViewLoader: the properties of extension scroll views.
#include "ccb/ScrollViewLoader.h"

#include "gui/scroll-view/ScrollView.h"

namespace builder {

using engine::extension::ScrollView;

namespace {

ScrollView* scrollView(engine::Node* node)
{
    return static_cast<ScrollView*>(node);
}

} // namespace

engine::Node* ScrollViewLoader::createNode(engine::Node*, CCBReader*)
{
    return ScrollView::create();
}

void ScrollViewLoader::onHandlePropTypeSize(engine::Node* node, engine::Node* parent, const char* name,
                                            const engine::Size& value, CCBReader* reader)
{
    if (propertyIs(name, "contentSize"))
        scrollView(node)->setViewSize(value);
    else
        NodeLoader::onHandlePropTypeSize(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeCCBFile(engine::Node* node, engine::Node* parent, const char* name,
                                               engine::Node* value, CCBReader* reader)
{
    if (propertyIs(name, "container")) {
        scrollView(node)->setContainer(value);
        scrollView(node)->updateInset();
    } else {
        NodeLoader::onHandlePropTypeCCBFile(node, parent, name, value, reader);
    }
}

void ScrollViewLoader::onHandlePropTypeCheck(engine::Node* node, engine::Node* parent, const char* name,
                                             bool value, CCBReader* reader)
{
    if (propertyIs(name, "clipsToBounds"))
        scrollView(node)->setClippingToBounds(value);
    else if (propertyIs(name, "bounces"))
        scrollView(node)->setBounceable(value);
    else
        NodeLoader::onHandlePropTypeCheck(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeFloat(engine::Node* node, engine::Node* parent, const char* name,
                                             float value, CCBReader* reader)
{
    if (propertyIs(name, "scale"))
        node->setScale(value);
    else
        NodeLoader::onHandlePropTypeFloat(node, parent, name, value, reader);
}

void ScrollViewLoader::onHandlePropTypeIntegerLabeled(engine::Node* node, engine::Node* parent,
                                                      const char* name, int value, CCBReader* reader)
{
    if (propertyIs(name, "direction"))
        scrollView(node)->setDirection(static_cast<ScrollView::Direction>(value));
    else
        NodeLoader::onHandlePropTypeIntegerLabeled(node, parent, name, value, reader);
}

} // namespace builder
