// engine::ui::Helper: class-wide tools for widget trees: searches by tag, name or action tag, a
// UTF-8 substring by character positions, the switch and the entry point of the layout-component
// pass, cap insets clamped to a texture, and a node's box in platform-view coordinates. Main thread
// only.
#pragma once

#include <string>

#include "foundation/math/Geometry.h"

namespace engine {

class Node;

namespace ui {

class Widget;

class Helper {
public:
    Helper() = delete;

    // Depth first, the root before its children, children in list order; only widget children
    // are searched (a plain node hides its subtree) and never the protected children. Null for a
    // null root or when nothing matches.
    static Widget* seekWidgetByTag(Widget* root, int tag);
    static Widget* seekWidgetByName(Widget* root, const std::string& name);
    static Widget* seekActionWidgetByActionTag(Widget* root, int tag);

    // `length` characters from character `start` (std::string::npos: up to the end), counted by
    // UTF-8 lead bytes. Empty for a zero length, a start at or past the end, or a malformed lead
    // byte anywhere in `str`; a last character cut short ends the answer at the string's end.
    static std::string getSubStringOfUTF8String(const std::string& str, std::string::size_type start,
                                                std::string::size_type length);

    static void changeLayoutSystemActiveState(bool active);
    // While the layout system is active, refreshes the "__ui_layout" component of each direct
    // child of `rootNode` that has one.
    static void doLayout(Node* rootNode);

    // Insets wider or higher than the texture collapse to a one-pixel centre slice on that axis
    // (none for an empty texture); insets that fit are answered unchanged.
    static Rect restrictCapInsetRect(const Rect& capInsets, const Size& textureSize);

    // The node's box in the platform view's coordinates (origin top left, y down), from its
    // world-space bottom-left and top-right corners; zero without a GL view.
    static Rect convertBoundingBoxToScreen(Node* node);

private:
    static bool _activeLayout;
};

} // namespace ui
} // namespace engine
