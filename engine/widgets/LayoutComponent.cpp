// LayoutComponent: the owner's box against its parent's size, and the refresh
// that runs down the owner's subtree.
#include "widgets/LayoutComponent.h"

#include <algorithm>
#include <new>

#include "scene/Node.h"
#include "widgets/Helper.h"

namespace engine::ui {

// Describes the owner node's box relative to its parent's content size, as fractions of that size
// and as margins to its edges, so that refreshLayout can rebuild the box after the parent is
// resized. The box setters write to the owner at once and, when there is a parent, record the
// matching fractions and margins. The edge, percent and stretch settings then decide which of
// those recorded values refreshLayout reads on each axis. The two axes are handled independently
// and follow the same rules. Without an owner the box setters do nothing; without a parent they
// pass the value straight through and record nothing.
const char* const LayoutComponent::kName = "__ui_layout";

namespace {

// The box getters return references, so the fallback for a component without an owner has to
// outlive the call.
const Vec2 kLayoutComponentNoPoint;
const Size kLayoutComponentNoSize;

} // namespace

LayoutComponent::LayoutComponent()
{
    // bindLayoutComponent looks the component up by this name, so it must be set before the
    // component is added to a node.
    _name = kName;
}

LayoutComponent* LayoutComponent::create()
{
    LayoutComponent* component = new (std::nothrow) LayoutComponent();
    // The nothrow allocation may give null, and the && keeps init from being called on it.
    return autoreleaseOrDelete(component, component && component->init());
}

bool LayoutComponent::init()
{
    return Component::init();
}

// Binding twice gives back the component already on the node instead of adding a second. The
// result is null for a null node, when adding fails, or when the component under this name is of
// another type.
LayoutComponent* LayoutComponent::bindLayoutComponent(Node* node)
{
    if (!node)
        return nullptr;
    if (Component* existing = node->getComponent(kName))
        return dynamic_cast<LayoutComponent*>(existing);
    LayoutComponent* component = create();
    if (!component || !node->addComponent(component))
        return nullptr;
    return component;
}

// A non-null result also proves that _owner is set. Callers rely on this and use _owner after
// testing only the parent.
Node* LayoutComponent::ownerParent() const
{
    return _owner ? _owner->getParent() : nullptr;
}

// Measures the gaps between the owner's sides and the parent's, taking the anchor into account.
// With a parent 200 wide and an owner 40 wide at x 50 with anchor 0.5, the left margin is 50 - 20
// = 30 and the right is 200 - 70 = 130. Without a parent the old margins stay.
void LayoutComponent::updateHorizontalMargins()
{
    Node* parent = ownerParent();
    if (!parent)
        return;
    const float x = _owner->getPosition().x;
    const float ax = _owner->getAnchorPoint().x;
    const float width = _owner->getContentSize().width;
    _leftMargin = x - ax * width;
    _rightMargin = parent->getContentSize().width - (x + (1.0f - ax) * width);
}

// The vertical counterpart: the bottom margin is measured from y 0 and the top margin from the
// parent's height.
void LayoutComponent::updateVerticalMargins()
{
    Node* parent = ownerParent();
    if (!parent)
        return;
    const float y = _owner->getPosition().y;
    const float ay = _owner->getAnchorPoint().y;
    const float height = _owner->getContentSize().height;
    _bottomMargin = y - ay * height;
    _topMargin = parent->getContentSize().height - (y + (1.0f - ay) * height);
}

// ---- [The owner's box] --------------------------------------------------------------------------

const Vec2& LayoutComponent::getPosition() const
{
    return _owner ? _owner->getPosition() : kLayoutComponentNoPoint;
}

// Moves the owner and records where it now stands as a fraction: x 50 in a parent 200 wide stores
// 0.25.
void LayoutComponent::setPosition(const Vec2& position)
{
    if (!_owner)
        return;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setPosition(position);
        return;
    }
    const Size& p = parent->getContentSize();
    Vec2 q = position;
    if (p.width != 0.0f) {
        _positionPercentX = q.x / p.width;
    } else {
        // A parent of zero width allows no division, so the fraction becomes 0. The requested x is
        // kept unless the fraction drives this axis, in which case x becomes 0 as well.
        _positionPercentX = 0.0f;
        if (_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center)
            q.x = 0.0f;
    }
    if (p.height != 0.0f) {
        _positionPercentY = q.y / p.height;
    } else {
        _positionPercentY = 0.0f;
        if (_usingPositionPercentY || _verticalEdge == VerticalEdge::Center)
            q.y = 0.0f;
    }
    _owner->setPosition(q);
    // The margins are read back from the owner, so this must follow the move.
    updateHorizontalMargins();
    updateVerticalMargins();
}

const Vec2& LayoutComponent::getAnchorPosition() const
{
    return _owner ? _owner->getAnchorPoint() : kLayoutComponentNoPoint;
}

// Changes the anchor without moving the box on screen. An owner 40 wide at x 50 has its left side
// at 30 with anchor 0.5; anchor 0 would shift that side to 50, so the position is corrected by -20
// to 30. Going through setPosition also renews the fractions and margins.
void LayoutComponent::setAnchorPosition(const Vec2& point)
{
    if (!_owner)
        return;
    const Rect oldBox = _owner->getBoundingBox();
    _owner->setAnchorPoint(point);
    const Rect newBox = _owner->getBoundingBox();
    setPosition(_owner->getPosition() + (oldBox.origin - newBox.origin));
}

const Size& LayoutComponent::getSize() const
{
    return _owner ? _owner->getContentSize() : kLayoutComponentNoSize;
}

void LayoutComponent::setSize(const Size& size)
{
    if (!_owner)
        return;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(size);
        return;
    }
    const Size& p = parent->getContentSize();
    Size s = size;
    if (p.width != 0.0f) {
        _percentWidth = s.width / p.width;
    } else {
        _percentWidth = 0.0f;
        // Stretching under the Center edge is excluded because refreshLayout then derives the
        // width from the margins, not from the fraction.
        if (_usingPercentWidth || (_horizontalEdge != HorizontalEdge::Center && _usingStretchWidth))
            s.width = 0.0f;
    }
    if (p.height != 0.0f) {
        _percentHeight = s.height / p.height;
    } else {
        _percentHeight = 0.0f;
        if (_usingPercentHeight || (_verticalEdge != VerticalEdge::Center && _usingStretchHeight))
            s.height = 0.0f;
    }
    _owner->setContentSize(s);
    updateHorizontalMargins();
    updateVerticalMargins();
}

float LayoutComponent::getSizeWidth() const
{
    return getSize().width;
}

// Leaves the height, its fraction and the vertical margins alone.
void LayoutComponent::setSizeWidth(float width)
{
    if (!_owner)
        return;
    Size s = _owner->getContentSize();
    s.width = width;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(s);
        return;
    }
    const float pw = parent->getContentSize().width;
    if (pw != 0.0f) {
        _percentWidth = width / pw;
    } else {
        _percentWidth = 0.0f;
        if (_usingPercentWidth)
            s.width = 0.0f;
    }
    _owner->setContentSize(s);
    updateHorizontalMargins();
}

float LayoutComponent::getSizeHeight() const
{
    return getSize().height;
}

void LayoutComponent::setSizeHeight(float height)
{
    if (!_owner)
        return;
    Size s = _owner->getContentSize();
    s.height = height;
    Node* parent = ownerParent();
    if (!parent) {
        _owner->setContentSize(s);
        return;
    }
    const float ph = parent->getContentSize().height;
    if (ph != 0.0f) {
        _percentHeight = height / ph;
    } else {
        _percentHeight = 0.0f;
        if (_usingPercentHeight)
            s.height = 0.0f;
    }
    _owner->setContentSize(s);
    updateVerticalMargins();
}

// ---- [Percentages, edges, stretching] -----------------------------------------------------------

void LayoutComponent::setPositionPercentXEnabled(bool enabled)
{
    // A percent position and an edge would both claim x, so enabling one clears the other;
    // setHorizontalEdge does the reverse. Disabling does not bring an earlier edge back.
    _usingPositionPercentX = enabled;
    if (enabled)
        _horizontalEdge = HorizontalEdge::None;
}

void LayoutComponent::setPositionPercentX(float percent)
{
    // Stored even when the fraction is not in use, so it can take effect once a later setting
    // selects it. The Center edge uses it too: 0.5 in a parent 200 wide puts the anchor point at x
    // 100.
    _positionPercentX = percent;
    Node* parent = ownerParent();
    if ((_usingPositionPercentX || _horizontalEdge == HorizontalEdge::Center) && parent) {
        _owner->setPositionX(parent->getContentSize().width * percent);
        updateHorizontalMargins();
    }
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled)
{
    _usingPositionPercentY = enabled;
    if (enabled)
        _verticalEdge = VerticalEdge::None;
}

void LayoutComponent::setPositionPercentY(float percent)
{
    _positionPercentY = percent;
    Node* parent = ownerParent();
    if ((_usingPositionPercentY || _verticalEdge == VerticalEdge::Center) && parent) {
        _owner->setPositionY(parent->getContentSize().height * percent);
        updateVerticalMargins();
    }
}

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge)
{
    _horizontalEdge = edge;
    if (edge != HorizontalEdge::None)
        _usingPositionPercentX = false;
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge)
{
    _verticalEdge = edge;
    if (edge != VerticalEdge::None)
        _usingPositionPercentY = false;
}

void LayoutComponent::setUsingPercentContentSize(bool enabled)
{
    _usingPercentWidth = enabled;
    _usingPercentHeight = enabled;
}

void LayoutComponent::setPercentContentSize(const Vec2& percent)
{
    // Each fraction is stored regardless, but resizes the owner at once only if percent sizing is
    // already on for that axis.
    setPercentWidth(percent.x);
    setPercentHeight(percent.y);
}

void LayoutComponent::setPercentWidthEnabled(bool enabled)
{
    // Percent and stretch sizing exclude each other here and in setStretchWidthEnabled. Neither
    // call resizes the owner; the new mode shows at the next refresh or percent change.
    _usingPercentWidth = enabled;
    if (enabled)
        _usingStretchWidth = false;
}

void LayoutComponent::setPercentWidth(float percent)
{
    _percentWidth = percent;
    Node* parent = ownerParent();
    if (_usingPercentWidth && parent) {
        Size s = _owner->getContentSize();
        s.width = parent->getContentSize().width * percent;
        _owner->setContentSize(s);
        // The new width grows or shrinks around the anchor, so both side margins may have changed.
        updateHorizontalMargins();
    }
}

void LayoutComponent::setPercentHeightEnabled(bool enabled)
{
    _usingPercentHeight = enabled;
    if (enabled)
        _usingStretchHeight = false;
}

void LayoutComponent::setPercentHeight(float percent)
{
    _percentHeight = percent;
    Node* parent = ownerParent();
    if (_usingPercentHeight && parent) {
        Size s = _owner->getContentSize();
        s.height = parent->getContentSize().height * percent;
        _owner->setContentSize(s);
        updateVerticalMargins();
    }
}

void LayoutComponent::setStretchWidthEnabled(bool enabled)
{
    _usingStretchWidth = enabled;
    if (enabled)
        _usingPercentWidth = false;
}

void LayoutComponent::setStretchHeightEnabled(bool enabled)
{
    _usingStretchHeight = enabled;
    if (enabled)
        _usingPercentHeight = false;
}

// ---- [Refresh] ----------------------------------------------------------------------------------

void LayoutComponent::refreshLayout()
{
    // Recomputes the box from the recorded fractions and margins and writes it directly to the
    // owner. Those records are not updated here, so they remain the reference for the next parent
    // size.
    Node* parent = ownerParent();
    if (!_actived || !parent)
        return;
    const Size p = parent->getContentSize();
    const Vec2 a = _owner->getAnchorPoint();
    Size s = _owner->getContentSize();
    Vec2 q = _owner->getPosition();

    switch (_horizontalEdge) {
    case HorizontalEdge::None:
        // With no edge set, stretching scales the width but holds the left margin. In percent-only
        // mode stretching is ignored, while percent position and percent size still apply.
        if (_usingStretchWidth && !_isPercentOnly) {
            s.width = p.width * _percentWidth;
            q.x = _leftMargin + a.x * s.width;
        } else {
            if (_usingPositionPercentX)
                q.x = _positionPercentX * p.width;
            if (_usingPercentWidth)
                s.width = _percentWidth * p.width;
        }
        break;
    case HorizontalEdge::Left:
        // Percent-only mode leaves this axis untouched whenever an edge is set.
        if (_isPercentOnly)
            break;
        if (_usingPercentWidth || _usingStretchWidth)
            s.width = _percentWidth * p.width;
        // x depends on the width through the anchor, so the width has to be settled first.
        q.x = _leftMargin + s.width * a.x;
        break;
    case HorizontalEdge::Right:
        if (_isPercentOnly)
            break;
        if (_usingPercentWidth || _usingStretchWidth)
            s.width = _percentWidth * p.width;
        // Holds the right margin. With margin 130, width 40 and anchor 0.5, a parent grown to 300
        // gives x = 300 - (130 + 20) = 150, so the right side is at 170, still 130 from the edge.
        q.x = p.width - (_rightMargin + s.width * (1.0f - a.x));
        break;
    case HorizontalEdge::Center:
        if (_isPercentOnly)
            break;
        if (_usingStretchWidth) {
            // Both margins are held and the width takes what is left: 300 - 30 - 130 = 140, with x
            // at 30 + 70 = 100 for anchor 0.5. A parent narrower than the two margins together
            // gives 0 instead of a negative width.
            s.width = std::max(p.width - _leftMargin - _rightMargin, 0.0f);
            q.x = _leftMargin + a.x * s.width;
        } else {
            if (_usingPercentWidth)
                s.width = _percentWidth * p.width;
            q.x = _positionPercentX * p.width;
        }
        break;
    default:
        break;
    }

    // The same choices for y, with Bottom in the role of Left and Top in the role of Right.
    switch (_verticalEdge) {
    case VerticalEdge::None:
        if (_usingStretchHeight && !_isPercentOnly) {
            s.height = p.height * _percentHeight;
            q.y = _bottomMargin + a.y * s.height;
        } else {
            if (_usingPositionPercentY)
                q.y = _positionPercentY * p.height;
            if (_usingPercentHeight)
                s.height = _percentHeight * p.height;
        }
        break;
    case VerticalEdge::Bottom:
        if (_isPercentOnly)
            break;
        if (_usingPercentHeight || _usingStretchHeight)
            s.height = _percentHeight * p.height;
        q.y = _bottomMargin + s.height * a.y;
        break;
    case VerticalEdge::Top:
        if (_isPercentOnly)
            break;
        if (_usingPercentHeight || _usingStretchHeight)
            s.height = _percentHeight * p.height;
        q.y = p.height - (_topMargin + s.height * (1.0f - a.y));
        break;
    case VerticalEdge::Center:
        if (_isPercentOnly)
            break;
        if (_usingStretchHeight) {
            s.height = std::max(p.height - _topMargin - _bottomMargin, 0.0f);
            q.y = _bottomMargin + a.y * s.height;
        } else {
            if (_usingPercentHeight)
                s.height = _percentHeight * p.height;
            q.y = _positionPercentY * p.height;
        }
        break;
    default:
        break;
    }

    _owner->setPosition(q);
    _owner->setContentSize(s);
    // Comes after the owner's new size is set, because the nodes below are laid out against it.
    Helper::doLayout(_owner);
}

} // namespace engine::ui
