// What the widget base and the widget helper ask of the two layout classes that build on the
// widget: Layout (the clipping container that chooses focus neighbours) and LayoutComponent (the
// "__ui_layout" component that can take a widget's size and position rules over). Their sources
// fill these in from a static initialiser; a program that links neither has no layout and no
// layout component, which is what the empty hooks answer (no node is a layout, no component is
// made or refreshed).
//
// Layout.cpp installs:
//   isLayout(node)          dynamic_cast<Layout*>(node) != nullptr
//   isClippingLayout(node)  that, and the layout's isClippingEnabled()
// LayoutComponent.cpp installs:
//   createLayoutComponent()                 LayoutComponent::create()
//   asLayoutComponent(component)            dynamic_cast<LayoutComponent*>(component)
//   setUsingPercentContentSize(c, on)       c->setUsingPercentContentSize(on)
//   setPercentContentSize(c, p)             c->setPercentContentSize(p)
//   getPercentContentSize(c)                c->getPercentContentSize()
//   setPositionPercentEnabled(c, on)        c->setPositionPercentXEnabled(on), ...YEnabled(on)
//   setPositionPercent(c, p)                c->setPositionPercentX(p.x), ...Y(p.y)
//   getPositionPercent(c)                   (c->getPositionPercentX(), c->getPositionPercentY())
//   refreshLayout(c)                        c->refreshLayout()
// Main thread only.
#pragma once

#include "foundation/math/Vec2.h"

namespace engine {

class Component;
class Node;

namespace ui {

class LayoutComponent;

struct WidgetLayoutHooks {
    bool (*isLayout)(const Node* node) = nullptr;
    bool (*isClippingLayout)(const Node* node) = nullptr;

    // A new autoreleased component named "__ui_layout".
    Component* (*createLayoutComponent)() = nullptr;
    LayoutComponent* (*asLayoutComponent)(Component* component) = nullptr;
    void (*setUsingPercentContentSize)(LayoutComponent* component, bool on) = nullptr;
    void (*setPercentContentSize)(LayoutComponent* component, const Vec2& percent) = nullptr;
    Vec2 (*getPercentContentSize)(const LayoutComponent* component) = nullptr;
    void (*setPositionPercentEnabled)(LayoutComponent* component, bool on) = nullptr;
    void (*setPositionPercent)(LayoutComponent* component, const Vec2& percent) = nullptr;
    Vec2 (*getPositionPercent)(const LayoutComponent* component) = nullptr;
    void (*refreshLayout)(LayoutComponent* component) = nullptr;

    // The one instance, filled in by the layout sources.
    static WidgetLayoutHooks& get();

    // Questions that answer false for a null hook.
    static bool nodeIsLayout(const Node* node);
    static bool nodeIsClippingLayout(const Node* node);
};

} // namespace ui
} // namespace engine
