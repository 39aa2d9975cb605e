// Layout's share of keyboard focus: a linear layout walks its children in the direction of its
// axis, hands the other directions to the layout above it, and picks an entry child by distance
// when the focus comes in from outside. Absolute and relative layouts do not navigate.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "widgets/Layout.h"
#include "widgets/LayoutParameter.h"

namespace engine::ui {

namespace {

bool layoutFocusIsCandidate(Node* child)
{
    auto* widget = dynamic_cast<Widget*>(child);
    return widget && widget->isFocusEnabled();
}

bool layoutFocusDirectionValid(Widget::FocusDirection direction)
{
    const int d = static_cast<int>(direction);
    return d >= 0 && d <= 3;
}

// Distances between children are compared in whole points, the integer range saturating.
float layoutFocusTruncated(float distance)
{
    if (std::isnan(distance))
        return 0.0f;
    if (distance >= 2147483647.0f)
        return static_cast<float>(std::numeric_limits<int32_t>::max());
    if (distance <= -2147483648.0f)
        return static_cast<float>(std::numeric_limits<int32_t>::min());
    return static_cast<float>(static_cast<int32_t>(distance));
}

ssize_t layoutFocusIndexOf(const Vector<Node*>& children, Node* child)
{
    const ssize_t count = children.size();
    for (ssize_t i = 0; i < count; ++i) {
        if (children.at(i) == child)
            return i;
    }
    return -1;
}

} // namespace

// ---- [Entering a layout] ------------------------------------------------------------------------

Vec2 Layout::worldCenterOf(Widget* widget)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->accumulatedLayoutSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

Size Layout::accumulatedLayoutSize()
{
    Size size;
    int plainWidgets = 0;
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            size = size + layout->accumulatedLayoutSize();
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++plainWidgets;
            size = size + widget->getContentSize();
            if (LayoutParameter* parameter = widget->getLayoutParameter()) {
                const Margin& m = parameter->getMargin();
                size = size + Size((m.left + m.right) * 0.5f, (m.top + m.bottom) * 0.5f);
            }
        }
    }
    if (plainWidgets > 0) {
        const float n = static_cast<float>(plainWidgets);
        if (_layoutType == Type::HORIZONTAL)
            size = size - Size(0.0f, size.height / n * (n - 1.0f));
        else if (_layoutType == Type::VERTICAL)
            size = size - Size(size.width / n * (n - 1.0f), 0.0f);
    }
    return size;
}

int Layout::findFirstFocusableChildIndex()
{
    int index = 0;
    for (Node* child : _children) {
        if (layoutFocusIsCandidate(child))
            return index;
        ++index;
    }
    return 0;
}

bool Layout::hasFocusableChild()
{
    for (Node* child : _children) {
        if (layoutFocusIsCandidate(child))
            return true;
    }
    return false;
}

float Layout::nearestDistanceTo(Widget* base)
{
    const Vec2 from = worldCenterOf(base);
    float best = FLT_MAX;
    for (Node* child : _children) {
        float distance = 0.0f;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->nearestDistanceTo(base);
        else if (layoutFocusIsCandidate(child))
            distance = worldCenterOf(static_cast<Widget*>(child)).distance(from);
        else
            continue;
        best = std::min(best, layoutFocusTruncated(distance));
    }
    return best;
}

float Layout::farthestDistanceTo(Widget* base)
{
    const Vec2 from = worldCenterOf(base);
    float best = -FLT_MAX;
    for (Node* child : _children) {
        float distance = 0.0f;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->farthestDistanceTo(base);
        else if (layoutFocusIsCandidate(child))
            distance = worldCenterOf(static_cast<Widget*>(child)).distance(from);
        else
            continue;
        best = std::max(best, layoutFocusTruncated(distance));
    }
    return best;
}

int Layout::findNearestChildIndex(FocusDirection direction, Widget* base)
{
    if (!base || base == this)
        return findFirstFocusableChildIndex();
    if (!layoutFocusDirectionValid(direction))
        return 0;
    const Vec2 from = worldCenterOf(base);
    float best = FLT_MAX;
    int found = 0;
    int index = 0;
    for (Node* child : _children) {
        if (layoutFocusIsCandidate(child)) {
            auto* layout = dynamic_cast<Layout*>(child);
            const float distance = layout ? layout->nearestDistanceTo(base)
                                          : worldCenterOf(static_cast<Widget*>(child)).distance(from);
            if (distance < best) {
                found = index;
                best = distance;
            }
        }
        ++index;
    }
    return found;
}

int Layout::findFarthestChildIndex(FocusDirection direction, Widget* base)
{
    if (!base || base == this)
        return findFirstFocusableChildIndex();
    if (!layoutFocusDirectionValid(direction))
        return 0;
    const Vec2 from = worldCenterOf(base);
    float best = -FLT_MAX;
    int found = 0;
    int index = 0;
    for (Node* child : _children) {
        if (layoutFocusIsCandidate(child)) {
            auto* layout = dynamic_cast<Layout*>(child);
            const float distance = layout ? layout->farthestDistanceTo(base)
                                          : worldCenterOf(static_cast<Widget*>(child)).distance(from);
            if (distance > best) {
                found = index;
                best = distance;
            }
        }
        ++index;
    }
    return found;
}

Widget* Layout::findFirstPlainWidget()
{
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            if (Widget* found = layout->findFirstPlainWidget())
                return found;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

void Layout::chooseChildFocusSearch(FocusDirection direction, Widget* base)
{
    if (!base)
        return;
    Widget* first = findFirstPlainWidget();
    if (!first)
        return;
    const Vec2 pb = worldCenterOf(base);
    const Vec2 pf = worldCenterOf(first);
    bool nearest = false;
    switch (direction) {
    case FocusDirection::LEFT:
        nearest = pb.x > pf.x;
        break;
    case FocusDirection::RIGHT:
        nearest = pb.x <= pf.x;
        break;
    case FocusDirection::UP:
        nearest = pb.y < pf.y;
        break;
    case FocusDirection::DOWN:
        nearest = pb.y > pf.y;
        break;
    default:
        return;
    }
    if (nearest)
        childFocusSearch = [this](FocusDirection d, Widget* b) { return findNearestChildIndex(d, b); };
    else
        childFocusSearch = [this](FocusDirection d, Widget* b) { return findFarthestChildIndex(d, b); };
}

Widget* Layout::childWidgetAtOrAfter(ssize_t index)
{
    const ssize_t count = _children.size();
    for (ssize_t i = std::max<ssize_t>(index, 0); i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i)))
            return widget;
    }
    for (ssize_t i = 0; i < index && i < count; ++i) {
        if (auto* widget = dynamic_cast<Widget*>(_children.at(i)))
            return widget;
    }
    return nullptr;
}

Widget* Layout::passFocusIntoLayout(FocusDirection direction, Widget* current)
{
    if (!hasFocusableChild())
        return this;
    Widget* base = getCurrentFocusedWidget();
    chooseChildFocusSearch(direction, base);
    const int index = childFocusSearch ? childFocusSearch(direction, base) : 0;
    Widget* target = childWidgetAtOrAfter(index);
    if (auto* layout = dynamic_cast<Layout*>(target)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, target);
    return target;
}

// ---- [Moving inside a layout] -------------------------------------------------------------------

Widget* Layout::deliverFocus(FocusDirection direction, Widget* target, Widget* current)
{
    if (auto* layout = dynamic_cast<Layout*>(target)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, target);
    return target;
}

Widget* Layout::focusFallback(Widget* current)
{
    if (dynamic_cast<Layout*>(current))
        return current;
    return getCurrentFocusedWidget();
}

Widget* Layout::askUpward(FocusDirection direction)
{
    return Widget::findNextFocusedWidget(direction, this);
}

Widget* Layout::pastTheEnd(FocusDirection direction, Widget* current)
{
    if (!isAtContainerEnd(current, direction) || ancestorLoopsFocus(this, direction))
        return askUpward(direction);
    return focusFallback(current);
}

Widget* Layout::nextFocusTarget(FocusDirection direction, Widget* current)
{
    // A non-focusable widget met twice means the walk has come round without finding a target.
    std::vector<Widget*> met;
    for (;;) {
        const ssize_t j = layoutFocusIndexOf(_children, current) + 1;
        Widget* target = nullptr;
        if (j < static_cast<ssize_t>(_children.size())) {
            target = childWidgetAtOrAfter(j);
            if (!target)
                return current;
        } else if (!_loopFocus) {
            return pastTheEnd(direction, current);
        } else {
            if (!hasFocusableChild())
                return focusFallback(current);
            target = childWidgetAtOrAfter(0);
        }
        if (target->isFocusEnabled())
            return deliverFocus(direction, target, current);
        if (std::find(met.begin(), met.end(), target) != met.end())
            return focusFallback(current);
        met.push_back(target);
        current = target;
    }
}

Widget* Layout::previousFocusTarget(FocusDirection direction, Widget* current)
{
    // The widget at or after the previous index may be a later one, already met: the walk then
    // stands at the start of this container, from where it goes on as from its first child.
    Widget* const asking = current;
    std::vector<Widget*> met;
    bool wrapped = false;
    bool atStart = false;
    for (;;) {
        ssize_t j = 0;
        const ssize_t i = atStart ? -1 : layoutFocusIndexOf(_children, current);
        if (i >= 1) {
            j = i - 1;
        } else if (!_loopFocus) {
            if (!atStart)
                return pastTheEnd(direction, current);
            if (!isAtContainerEnd(this, direction) || ancestorLoopsFocus(this, direction))
                return askUpward(direction);
            return focusFallback(asking);
        } else if (!hasFocusableChild() || wrapped) {
            return focusFallback(asking);
        } else {
            wrapped = true;
            j = _children.size() - 1;
        }
        atStart = false;
        Widget* target = childWidgetAtOrAfter(j);
        if (!target)
            return focusFallback(asking);
        if (target->isFocusEnabled())
            return deliverFocus(direction, target, current);
        if (std::find(met.begin(), met.end(), target) != met.end()) {
            atStart = true;
            continue;
        }
        met.push_back(target);
        current = target;
    }
}

bool Layout::isAtContainerEnd(Widget* widget, FocusDirection direction)
{
    if (!layoutFocusDirectionValid(direction))
        return false;
    Node* node = widget;
    for (;;) {
        auto* parent = dynamic_cast<Layout*>(node->getParent());
        if (!parent)
            return true;
        const Vector<Node*>& siblings = parent->getChildren();
        const ssize_t k = layoutFocusIndexOf(siblings, node);
        const ssize_t last = siblings.size() - 1;
        if (parent->getLayoutType() == Type::HORIZONTAL) {
            if ((direction == FocusDirection::LEFT && k != 0) ||
                (direction == FocusDirection::RIGHT && k != last))
                return false;
        } else if (parent->getLayoutType() == Type::VERTICAL) {
            if ((direction == FocusDirection::UP && k != 0) ||
                (direction == FocusDirection::DOWN && k != last))
                return false;
        } else {
            return false;
        }
        node = parent;
    }
}

bool Layout::ancestorLoopsFocus(Widget* widget, FocusDirection direction)
{
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (!parent->isLoopFocus())
            continue;
        switch (parent->getLayoutType()) {
        case Type::HORIZONTAL:
            if (direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT)
                return true;
            break;
        case Type::VERTICAL:
            if (direction == FocusDirection::UP || direction == FocusDirection::DOWN)
                return true;
            break;
        default:
            return false;
        }
    }
    return false;
}

// ---- [The layout's answer] ----------------------------------------------------------------------

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    if (_isFocusPassing || isFocused()) {
        auto* parentLayout = dynamic_cast<Layout*>(getParent());
        _isFocusPassing = false;
        if (_passFocusToChild) {
            Widget* target = passFocusIntoLayout(direction, current);
            if (!target)
                return nullptr;
            // A layout without focusable children is the answer itself: handing the question up
            // again would only bring it back here.
            if (target == this)
                return this;
            if (dynamic_cast<Layout*>(target) && parentLayout) {
                parentLayout->_isFocusPassing = true;
                return parentLayout->findNextFocusedWidget(direction, this);
            }
            return target;
        }
        if (!parentLayout)
            return this;
        parentLayout->_isFocusPassing = true;
        return parentLayout->findNextFocusedWidget(direction, this);
    }

    if (!current)
        return nullptr;
    if (!current->isFocused() && !dynamic_cast<Layout*>(current))
        return current;

    switch (_layoutType) {
    case Type::HORIZONTAL:
        switch (direction) {
        case FocusDirection::LEFT:
            return previousFocusTarget(direction, current);
        case FocusDirection::RIGHT:
            return nextFocusTarget(direction, current);
        case FocusDirection::UP:
        case FocusDirection::DOWN:
            break;
        default:
            return current;
        }
        break;
    case Type::VERTICAL:
        switch (direction) {
        case FocusDirection::UP:
            return previousFocusTarget(direction, current);
        case FocusDirection::DOWN:
            return nextFocusTarget(direction, current);
        case FocusDirection::LEFT:
        case FocusDirection::RIGHT:
            break;
        default:
            return current;
        }
        break;
    default:
        return current;
    }
    if (!isAtContainerEnd(this, direction) || ancestorLoopsFocus(current, direction))
        return askUpward(direction);
    return current;
}

} // namespace engine::ui
