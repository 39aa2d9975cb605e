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

// ---- [Linear managers] -----------------------------------------------------------------------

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

// ---- [Relative manager] ----------------------------------------------------------------------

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

void RelativeLayoutManager::doLayout(LayoutProtocol* layout)
{
    collectWidgets(layout);
    // One pass per widget at most; a pass after which every widget is placed is the last, as
    // the passes left would change nothing.
    size_t placed = 0;
    while (_unplacedCount > 0 && placed < _widgets.size()) {
        for (size_t i = 0; i < _widgets.size(); ++i) {
            RelativeLayoutParameter* parameter = _parameters[i];
            if (parameter->isPlaced())
                continue;
            Widget* widget = _widgets.at(i);
            _widget = widget;
            _referenceParameter = nullptr;
            if (!computeFinalPosition(layout))
                continue;
            applyMargin(parameter);
            widget->setPosition(Vec2(_finalX, _finalY));
            parameter->setPlaced(true);
            ++placed;
        }
        --_unplacedCount;
    }
    _widgets.clear();
    _parameters.clear();
    _names.clear();
    _widget = nullptr;
    _referenceParameter = nullptr;
}

} // namespace engine::ui
