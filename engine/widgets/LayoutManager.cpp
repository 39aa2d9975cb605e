// The three layout managers. All arithmetic is in floats, in the order of the placement rules, so
// that positions come out the same on every run.
#include "widgets/LayoutManager.h"

#include <algorithm>
#include <new>

#include "widgets/LayoutParameter.h"
#include "widgets/Widget.h"

namespace engine::ui {

namespace {

// The child's current layout parameter when it is a linear one.
LinearLayoutParameter* layoutManagerLinearParameter(Node* child)
{
    auto* carrier = dynamic_cast<LayoutParameterProtocol*>(child);
    if (!carrier)
        return nullptr;
    return dynamic_cast<LinearLayoutParameter*>(carrier->getLayoutParameter());
}

RelativeLayoutParameter* layoutManagerRelativeParameter(Widget* widget)
{
    return widget ? dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter()) : nullptr;
}

} // namespace

// ---- [Linear managers] --------------------------------------------------------------------------

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create()
{
    return createAutoreleased<LinearVerticalLayoutManager>();
}

void LinearVerticalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size area = layout->getLayoutAreaSize();
    const Vector<Node*> children = layout->getLayoutChildren();
    float top = area.height;
    for (Node* child : children) {
        LinearLayoutParameter* parameter = layoutManagerLinearParameter(child);
        if (!parameter)
            continue;
        const Vec2 anchor = child->getAnchorPoint();
        const Size size = child->getContentSize();
        float x = 0.0f;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::RIGHT:
            x = area.width - (1.0f - anchor.x) * size.width;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL:
            x = area.width * 0.5f - size.width * (0.5f - anchor.x);
            break;
        default:
            x = anchor.x * size.width;
            break;
        }
        float y = top - (1.0f - anchor.y) * size.height;
        const Margin margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        top = child->getPosition().y - child->getAnchorPoint().y * child->getContentSize().height -
              margin.bottom;
    }
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create()
{
    return createAutoreleased<LinearHorizontalLayoutManager>();
}

void LinearHorizontalLayoutManager::doLayout(LayoutProtocol* layout)
{
    const Size area = layout->getLayoutAreaSize();
    const Vector<Node*> children = layout->getLayoutChildren();
    float left = 0.0f;
    for (Node* child : children) {
        auto* widget = dynamic_cast<Widget*>(child);
        LinearLayoutParameter* parameter = widget ? layoutManagerLinearParameter(widget) : nullptr;
        if (!parameter)
            continue;
        const Vec2 anchor = widget->getAnchorPoint();
        const Size size = widget->getContentSize();
        float x = left + anchor.x * size.width;
        float y = 0.0f;
        switch (parameter->getGravity()) {
        case LinearLayoutParameter::LinearGravity::BOTTOM:
            y = anchor.y * size.height;
            break;
        case LinearLayoutParameter::LinearGravity::CENTER_VERTICAL:
            y = area.height * 0.5f - size.height * (0.5f - anchor.y);
            break;
        default:
            y = area.height - (1.0f - anchor.y) * size.height;
            break;
        }
        const Margin margin = parameter->getMargin();
        x += margin.left;
        y -= margin.top;
        widget->setPosition(Vec2(x, y));
        left = widget->getRightBoundary() + margin.right;
    }
}

// ---- [Relative manager] -------------------------------------------------------------------------

RelativeLayoutManager* RelativeLayoutManager::create()
{
    return createAutoreleased<RelativeLayoutManager>();
}

void RelativeLayoutManager::collectWidgets(LayoutProtocol* layout)
{
    Vector<Widget*> widgets;
    _parameters.clear();
    _names.clear();
    _parameters.reserve(layout->getLayoutChildren().size());
    _names.reserve(layout->getLayoutChildren().size());
    for (Node* child : layout->getLayoutChildren()) {
        auto* widget = dynamic_cast<Widget*>(child);
        RelativeLayoutParameter* parameter = layoutManagerRelativeParameter(widget);
        if (!parameter)
            continue;
        parameter->setPlaced(false);
        ++_unplacedCount;
        _names.emplace_back(parameter->getRelativeName(), _parameters.size());
        _parameters.push_back(parameter);
        widgets.pushBack(widget);
    }
    _widgets = widgets;
    std::sort(_names.begin(), _names.end());
}

Widget* RelativeLayoutManager::findReferenceWidget(const RelativeLayoutParameter* parameter)
{
    const std::string& name = parameter->getRelativeToWidgetName();
    if (name.empty())
        return nullptr;
    const auto found =
        std::lower_bound(_names.begin(), _names.end(), std::make_pair(std::string_view(name), size_t(0)));
    if (found == _names.end() || found->first != name)
        return nullptr;
    _referenceParameter = _parameters[found->second];
    return _widgets.at(found->second);
}

bool RelativeLayoutManager::computeFinalPosition(LayoutProtocol* layout)
{
    using Align = RelativeLayoutParameter::RelativeAlign;
    _finalX = 0.0f;
    _finalY = 0.0f;
    const RelativeLayoutParameter* parameter = layoutManagerRelativeParameter(_widget);
    const int align = static_cast<int>(parameter->getAlign());
    const Size area = layout->getLayoutAreaSize();
    const Vec2 a = _widget->getAnchorPoint();
    const Size s = _widget->getContentSize();

    Widget* reference = nullptr;
    if (align >= static_cast<int>(Align::ABOVE_LEFT) && align <= static_cast<int>(Align::BELOW_RIGHT)) {
        reference = findReferenceWidget(parameter);
        if (!reference)
            return true;
        if (!_referenceParameter->isPlaced())
            return false;
    }

    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    Size rs;
    if (reference) {
        left = reference->getLeftBoundary();
        right = reference->getRightBoundary();
        top = reference->getTopBoundary();
        bottom = reference->getBottomBoundary();
        rs = reference->getContentSize();
    }

    float& x = _finalX;
    float& y = _finalY;
    switch (align) {
    case 0:
    case 1:
        x = a.x * s.width;
        y = area.height - (1.0f - a.y) * s.height;
        break;
    case 2:
        x = area.width * 0.5f - (0.5f - a.x) * s.width;
        y = area.height - (1.0f - a.y) * s.height;
        break;
    case 3:
        x = area.width - (1.0f - a.x) * s.width;
        y = area.height - (1.0f - a.y) * s.height;
        break;
    case 4:
        x = a.x * s.width;
        y = area.height * 0.5f - (0.5f - a.y) * s.height;
        break;
    case 5:
        x = area.width * 0.5f - (0.5f - a.x) * s.width;
        y = area.height * 0.5f - (0.5f - a.y) * s.height;
        break;
    case 6:
        x = area.width - (1.0f - a.x) * s.width;
        y = area.height * 0.5f - (0.5f - a.y) * s.height;
        break;
    case 7:
        x = a.x * s.width;
        y = a.y * s.height;
        break;
    case 8:
        x = area.width * 0.5f - (0.5f - a.x) * s.width;
        y = a.y * s.height;
        break;
    case 9:
        x = area.width - (1.0f - a.x) * s.width;
        y = a.y * s.height;
        break;
    case 10:
        x = left + a.x * s.width;
        y = top + a.y * s.height;
        break;
    case 11:
        x = left + rs.width * 0.5f + a.x * s.width - s.width * 0.5f;
        y = top + a.y * s.height;
        break;
    case 12:
        x = right - (1.0f - a.x) * s.width;
        y = top + a.y * s.height;
        break;
    case 13:
        x = left - (1.0f - a.x) * s.width;
        y = top - (1.0f - a.y) * s.height;
        break;
    case 14:
        x = left - (1.0f - a.x) * s.width;
        y = bottom + rs.height * 0.5f + a.y * s.height - s.height * 0.5f;
        break;
    case 15:
        x = left - (1.0f - a.x) * s.width;
        y = bottom + a.y * s.height;
        break;
    case 16:
        x = right + a.x * s.width;
        y = top - (1.0f - a.y) * s.height;
        break;
    case 17:
        x = right + a.x * s.width;
        y = bottom + rs.height * 0.5f + a.y * s.height - s.height * 0.5f;
        break;
    case 18:
        x = right + a.x * s.width;
        y = bottom + a.y * s.height;
        break;
    case 19:
        x = left + a.x * s.width;
        y = bottom - (1.0f - a.y) * s.height;
        break;
    case 20:
        x = left + rs.width * 0.5f + a.x * s.width - s.width * 0.5f;
        y = bottom - (1.0f - a.y) * s.height;
        break;
    case 21:
        x = right - (1.0f - a.x) * s.width;
        y = bottom - (1.0f - a.y) * s.height;
        break;
    default:
        break;
    }
    return true;
}

void RelativeLayoutManager::applyMargin(const RelativeLayoutParameter* parameter)
{
    const Margin m = parameter->getMargin();
    switch (static_cast<int>(parameter->getAlign())) {
    case 0:
    case 1:
    case 16:
        _finalX += m.left;
        _finalY -= m.top;
        break;
    case 2:
    case 20:
        _finalY -= m.top;
        break;
    case 3:
    case 13:
        _finalX -= m.right;
        _finalY -= m.top;
        break;
    case 4:
    case 17:
        _finalX += m.left;
        break;
    case 6:
    case 14:
        _finalX -= m.right;
        break;
    case 7:
    case 18:
    case 10:
        _finalX += m.left;
        _finalY += m.bottom;
        break;
    case 8:
    case 11:
        _finalY += m.bottom;
        break;
    case 9:
    case 15:
    case 12:
        _finalX -= m.right;
        _finalY += m.bottom;
        break;
    case 19:
        _finalX += m.left;
        _finalY -= m.top;
        break;
    case 21:
        _finalX -= m.right;
        _finalY -= m.top;
        break;
    default:
        break;
    }
}

std::vector<size_t> RelativeLayoutManager::placementOrder()
{
    // A widget placed in sweep k lets a later widget referring to it be placed in the same sweep
    // and an earlier one in sweep k + 1; a widget without a reference is placed in the first.
    // Each widget's sweep follows from its reference's, so the order the sweeps would place
    // the widgets in is found in one walk per reference chain, not in N sweeps of N widgets.
    using Align = RelativeLayoutParameter::RelativeAlign;
    constexpr size_t kNone = static_cast<size_t>(-1);
    constexpr int kUnknown = 0;
    constexpr int kVisiting = -1;
    constexpr int kNever = -2;
    const size_t count = _widgets.size();
    std::vector<size_t> reference(count, kNone);
    for (size_t i = 0; i < count; ++i) {
        const int align = static_cast<int>(_parameters[i]->getAlign());
        if (align < static_cast<int>(Align::ABOVE_LEFT) || align > static_cast<int>(Align::BELOW_RIGHT))
            continue;
        const std::string& name = _parameters[i]->getRelativeToWidgetName();
        if (name.empty())
            continue;
        const auto found =
            std::lower_bound(_names.begin(), _names.end(), std::make_pair(std::string_view(name), size_t(0)));
        if (found != _names.end() && found->first == name)
            reference[i] = found->second;
    }

    std::vector<int> sweep(count, kUnknown);
    std::vector<size_t> chain;
    for (size_t start = 0; start < count; ++start) {
        size_t i = start;
        while (sweep[i] == kUnknown) {
            sweep[i] = kVisiting;
            chain.push_back(i);
            if (reference[i] == kNone)
                break;
            i = reference[i];
        }
        // The walk stopped at a widget without a reference (the last one walked), at one whose
        // sweep is known, or back on the walk itself: a cycle, of which none is ever placed,
        // nor anything waiting for it.
        int next = sweep[i];
        if (next == kVisiting && reference[i] == kNone) {
            chain.pop_back();
            sweep[i] = next = 1;
        } else if (next == kVisiting) {
            next = kNever;
        }
        while (!chain.empty()) {
            const size_t w = chain.back();
            chain.pop_back();
            if (next != kNever)
                next += reference[w] > w ? 1 : 0;
            sweep[w] = next;
        }
    }

    std::vector<size_t> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (sweep[i] > 0)
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&sweep](size_t a, size_t b) { return sweep[a] < sweep[b]; });
    return order;
}

void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    collectWidgets(layout);
    // Widgets sharing one parameter share its placed flag, which the order above does not model:
    // those passes run the sweeps themselves.
    std::vector<const RelativeLayoutParameter*> distinct(_parameters.begin(), _parameters.end());
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end()) {
        // The widgets are placed in the order and with the results of the sweeps; those the
        // sweeps would never place keep their positions.
        for (size_t i : placementOrder())
            placeCurrent(layout, i);
    } else {
        // One sweep per widget at most; a sweep after which every widget is placed is the last,
        // as the sweeps left would change nothing.
        size_t placed = 0;
        while (_unplacedCount > 0 && placed < _widgets.size()) {
            for (size_t i = 0; i < _widgets.size(); ++i) {
                if (!_parameters[i]->isPlaced() && placeCurrent(layout, i))
                    ++placed;
            }
            --_unplacedCount;
        }
    }
    _unplacedCount = 0;
    _widgets.clear();
    _parameters.clear();
    _names.clear();
    _widget = nullptr;
    _referenceParameter = nullptr;
}

bool RelativeLayoutManager::placeCurrent(LayoutProtocol* layout, size_t index)
{
    RelativeLayoutParameter* parameter = _parameters[index];
    Widget* widget = _widgets.at(index);
    _widget = widget;
    _referenceParameter = nullptr;
    if (!computeFinalPosition(layout))
        return false;
    applyMargin(parameter);
    widget->setPosition(Vec2(_finalX, _finalY));
    parameter->setPlaced(true);
    return true;
}

} // namespace engine::ui
