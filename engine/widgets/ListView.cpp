// ListView: the item list, its layout along the direction, the item queries, the moves to an item,
// the selection events and the magnetic snapping after a release or a fling.
//
// Sections: [Items] [Children] [Layout] [Item queries] [Moving to an item] [Magnetic scrolling]
// [Selection events] [Cloning]
#include "widgets/ListView.h"

#include <new>

#include "foundation/base/Log.h"
#include "widgets/LayoutParameter.h"

namespace engine::ui {

namespace {

// Keeps an ordered list of widget items beside the children of a scroll view's inner container and
// lays them out in a row or column. Changes to items, margin or gravity only mark the layout
// dirty; doLayout later renews each item's parameter, resizes the container and lets it arrange
// its children. The jump methods run doLayout first, because they need settled positions. Item
// queries compare anchor points in the container's coordinates, and magnetic snapping uses them to
// choose where a release or fling ends. The selected index is adjusted whenever items are inserted
// or removed, so that it stays with its item.
Vec2 listViewMagneticAnchor(ListView::MagneticType type)
{
    switch (type) {
    case ListView::MagneticType::NONE:
        return Vec2(0.0f, 0.0f);
    case ListView::MagneticType::CENTER:
        return Vec2(0.5f, 0.5f);
    case ListView::MagneticType::BOTH_END:
        return Vec2(0.0f, 1.0f);
    case ListView::MagneticType::LEFT:
        return Vec2(0.0f, 0.5f);
    case ListView::MagneticType::RIGHT:
        return Vec2(1.0f, 0.5f);
    case ListView::MagneticType::TOP:
        return Vec2(0.5f, 1.0f);
    case ListView::MagneticType::BOTTOM:
        return Vec2(0.5f, 0.0f);
    }
    return Vec2(0.0f, 0.0f);
}

constexpr float kListViewDefaultScrollSeconds = 1.0f;

} // namespace

// Registers createInstance under the class name, so that a list can be made from the name alone.
ObjectFactory::TInfo ListView::__Type("ListView", &ListView::createInstance);

ListView::ListView()
{
    setTouchEnabled(true);
}

ListView::~ListView() = default;

// init runs only on a successful allocation, and its result decides with the pointer whether the
// view is kept or deleted.
ListView* ListView::create()
{
    ListView* view = new (std::nothrow) ListView();
    return autoreleaseOrDelete(view, view && view->init());
}

Ref* ListView::createInstance()
{
    return create();
}

std::string ListView::getDescription() const
{
    return "ListView";
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    // This goes through the list's own setDirection, so the layout type becomes vertical together
    // with the scroll direction.
    setDirection(Direction::VERTICAL);
    return true;
}

// ---- [Items] ------------------------------------------------------------------------------------

void ListView::setItemModel(Widget* model)
{
    // Null is ignored, so a model once set can be replaced but not cleared.
    if (model)
        _model = model;
}

void ListView::pushBackDefaultItem()
{
    // The model itself never enters the list; each default item is a fresh clone, and without a
    // model nothing happens.
    if (_model)
        pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index)
{
    if (_model)
        insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item)
{
    ENGINE_FAIL_IF(!item, , "ListView: a null item is not added");
    // The item is not in the list yet, so getIndex gives -1 and even a first item gets the leading
    // margin here. doLayout applies the parameter again once the index is known.
    applyItemLayoutParameter(item);
    addChild(item);
    requestDoLayout();
}

// Unlike pushBackCustomItem, this fills the item list itself and then hands the child to the
// container, because the position in the list matters. The parameter is applied last, when
// getIndex already finds the item and index 0 gets no margin.
void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    ENGINE_FAIL_IF(!item, , "ListView: a null item is not inserted");
    // An index equal to the size is valid and appends.
    ENGINE_FAIL_IF(index < 0 || static_cast<size_t>(index) > _items.size(), ,
                   "ListView: insert index %zd is outside 0..%zu", index, _items.size());
    // Keeps the selection on the same item. With item 2 selected, inserting at 2 pushes it to 3,
    // while inserting at 3 leaves it at 2.
    if (_curSelectedIndex != -1 && _curSelectedIndex >= index)
        ++_curSelectedIndex;
    _items.insert(static_cast<size_t>(index), item);
    onItemsChanged();
    // Straight to the inner container: the list's own addChild would append the item again.
    _innerContainer->addChild(item, item->getLocalZOrder(), item->getTag());
    applyItemLayoutParameter(item);
    requestDoLayout();
}

void ListView::removeItem(ssize_t index)
{
    // An index out of range gives null here and the call does nothing.
    Widget* item = getItem(index);
    if (!item)
        return;
    removeChild(item, true);
    requestDoLayout();
}

void ListView::removeLastItem()
{
    // On an empty list the index becomes -1, which removeItem ignores.
    removeItem(static_cast<ssize_t>(_items.size()) - 1);
}

void ListView::removeAllItems()
{
    removeAllChildren();
}

Widget* ListView::getItem(ssize_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= _items.size())
        return nullptr;
    return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const
{
    if (!item)
        return -1;
    return _items.getIndex(item);
}

// getOutOfBoundaryAmount depends on the sizes of the first and last items, so any change to the
// list can make an amount worked out earlier stale.
void ListView::onItemsChanged()
{
    _outOfBoundaryAmountDirty = true;
}

// ---- [Children] ---------------------------------------------------------------------------------

void ListView::addChild(Node* child)
{
    // This overload and the next one end in the overload that takes a name, so the item is
    // recorded once, there.
    if (child)
        addChild(child, child->getLocalZOrder(), child->getName());
}

void ListView::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->getName());
}

void ListView::addChild(Node* child, int localZOrder, int tag)
{
    ScrollView::addChild(child, localZOrder, tag);
    // Only widgets become items. Other nodes are still added as children, but have no index and
    // take no part in the queries or in the container's size.
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.pushBack(widget);
        onItemsChanged();
    }
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name)
{
    ScrollView::addChild(child, localZOrder, name);
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        _items.pushBack(widget);
        onItemsChanged();
    }
}

void ListView::removeChild(Node* child, bool cleanup)
{
    // The item list and the selection are updated before the base class detaches the child, since
    // the child may not outlive that call. A child that is not an item goes straight to the base
    // class.
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        const ssize_t index = getIndex(widget);
        if (index != -1) {
            // With item 3 selected, removing item 1 moves the selection to 2, removing item 3
            // clears it to -1, and removing item 4 leaves it alone.
            if (_curSelectedIndex != -1) {
                if (index < _curSelectedIndex)
                    --_curSelectedIndex;
                else if (index == _curSelectedIndex)
                    _curSelectedIndex = -1;
            }
            _items.eraseObject(widget);
            onItemsChanged();
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

// removeAllItems and removeAllChildren both end here, so the selection and the item list are reset
// in one place.
void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _curSelectedIndex = -1;
    _items.clear();
    onItemsChanged();
}

// ---- [Layout] -----------------------------------------------------------------------------------

void ListView::setGravity(Gravity gravity)
{
    if (_gravity == gravity)
        return;
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin)
{
    if (_itemsMargin == margin)
        return;
    _itemsMargin = margin;
    requestDoLayout();
}

// Vertical and horizontal also choose the matching linear layout type. NONE and BOTH keep the
// previous layout type and change only the scroll direction; a value outside the enum is dropped
// before it reaches the base class.
void ListView::setDirection(Direction direction)
{
    switch (direction) {
    case Direction::VERTICAL:
        setLayoutType(Type::VERTICAL);
        break;
    case Direction::HORIZONTAL:
        setLayoutType(Type::HORIZONTAL);
        break;
    case Direction::NONE:
    case Direction::BOTH:
        break;
    default:
        return;
    }
    ScrollView::setDirection(direction);
}

// Only sets a flag, so a run of changes costs a single layout when doLayout next runs.
void ListView::requestDoLayout()
{
    _refreshViewDirty = true;
}

void ListView::doLayout()
{
    // Makes repeated calls cheap, which lets every jump method call doLayout without checking
    // first.
    if (!_refreshViewDirty)
        return;
    for (size_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        // The z-order follows the index, so an item inserted in the middle, which the container
        // received last, still carries its place in the list.
        item->setLocalZOrder(static_cast<int>(i));
        applyItemLayoutParameter(item);
    }
    // The container must have its new size before it arranges its children, because they are
    // placed within its area.
    resizeInnerContainer();
    _innerContainer->forceDoLayout();
    _refreshViewDirty = false;
}

// Adds up the item lengths along the scroll direction and takes the other side from the view. For
// NONE and BOTH the container keeps its size.
void ListView::resizeInnerContainer()
{
    const size_t count = _items.size();
    // The first item has no margin, so there is one gap fewer than items: three items of 100 with
    // a margin of 10 need 320. The zero case also keeps count - 1 from wrapping round, as size_t
    // is unsigned.
    const float margins = count == 0 ? 0.0f : _itemsMargin * static_cast<float>(count - 1);
    const Size& view = getContentSize();
    if (_direction == Direction::VERTICAL) {
        float height = margins;
        for (Widget* item : _items)
            height += item->getContentSize().height;
        setInnerContainerSize(Size(view.width, height));
    } else if (_direction == Direction::HORIZONTAL) {
        float width = margins;
        for (Widget* item : _items)
            width += item->getContentSize().width;
        setInnerContainerSize(Size(width, view.height));
    }
}

// Turns the list's gravity and item margin into the linear parameter that the container's layout
// reads. An existing linear parameter is changed in place; otherwise a new one is made and
// attached only after it has been filled in.
void ListView::applyItemLayoutParameter(Widget* item)
{
    if (_direction != Direction::VERTICAL && _direction != Direction::HORIZONTAL)
        return;
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(item->getLayoutParameter());
    const bool made = !parameter;
    if (made)
        parameter = LinearLayoutParameter::create();
    if (!parameter)
        return;
    using LinearGravity = LinearLayoutParameter::LinearGravity;
    // The gap is the leading margin of every item but the first, so the content starts flush with
    // the container's edge. When the first item changes, the next layout pass moves this exception
    // to the new one.
    const bool first = getIndex(item) == 0;
    if (_direction == Direction::VERTICAL) {
        switch (_gravity) {
        case Gravity::LEFT:
            parameter->setGravity(LinearGravity::LEFT);
            break;
        case Gravity::RIGHT:
            parameter->setGravity(LinearGravity::RIGHT);
            break;
        case Gravity::CENTER_HORIZONTAL:
            parameter->setGravity(LinearGravity::CENTER_HORIZONTAL);
            break;
        // A gravity meant for the other axis, such as TOP in a column, leaves the parameter's
        // gravity as it was.
        default:
            break;
        }
        parameter->setMargin(first ? Margin() : Margin(0.0f, _itemsMargin, 0.0f, 0.0f));
    } else {
        switch (_gravity) {
        case Gravity::TOP:
            parameter->setGravity(LinearGravity::TOP);
            break;
        case Gravity::BOTTOM:
            parameter->setGravity(LinearGravity::BOTTOM);
            break;
        case Gravity::CENTER_VERTICAL:
            parameter->setGravity(LinearGravity::CENTER_VERTICAL);
            break;
        default:
            break;
        }
        parameter->setMargin(first ? Margin() : Margin(_itemsMargin, 0.0f, 0.0f, 0.0f));
    }
    if (made)
        item->setLayoutParameter(parameter);
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    // The container takes its cross size from the view, so a resized view needs a new layout even
    // when no item has changed.
    requestDoLayout();
}

// ---- [Item queries] -----------------------------------------------------------------------------

Vec2 ListView::getItemPointAt(Widget* item, const Vec2& anchor) const
{
    const Size& size = item->getContentSize();
    return Vec2(item->getLeftBoundary() + anchor.x * size.width,
                item->getBottomBoundary() + anchor.y * size.height);
}

// Finds the container position that brings the item's anchor point onto the given point of the
// view. With a view 400 high, an item 100 high with its bottom at 600, and both ratios at 0.5, y
// is 200 - 650 = -450.
Vec2 ListView::computeItemDestination(const Vec2& positionRatioInView, Widget* item,
                                      const Vec2& itemAnchor) const
{
    const Size& view = getContentSize();
    return Vec2(view.width * positionRatioInView.x, view.height * positionRatioInView.y) -
           getItemPointAt(item, itemAnchor);
}

// Expects a position in the inner container's coordinates and positions from a finished layout.
// Returns null only for an empty list.
Widget* ListView::getClosestItemToPosition(const Vec2& position, const Vec2& itemAnchor) const
{
    if (_items.empty())
        return nullptr;
    // A binary search led by the distances of the two ends: the items lie in order along the axis.
    size_t first = 0;
    size_t last = _items.size() - 1;
    float firstDistance = position.distance(getItemPointAt(_items.at(first), itemAnchor));
    float lastDistance = position.distance(getItemPointAt(_items.at(last), itemAnchor));
    // With more than one step between the ends, mid lies strictly inside them, so the range
    // shrinks each time. For item points 50, 150, 250, 350 and 450 and position 180, the end
    // distances 130 and 270 drop the upper half; then 130 against 70 moves first to index 1, which
    // wins with 30 against 70.
    while (last - first > 1) {
        const size_t mid = (first + last) / 2;
        const float midDistance = position.distance(getItemPointAt(_items.at(mid), itemAnchor));
        if (firstDistance <= lastDistance) {
            last = mid;
            lastDistance = midDistance;
        } else {
            first = mid;
            firstDistance = midDistance;
        }
    }
    // On equal distances the item with the lower index wins.
    return _items.at(firstDistance <= lastDistance ? first : last);
}

Widget* ListView::getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView,
                                                        const Vec2& itemAnchor) const
{
    const Size& view = getContentSize();
    // Negating the container's position gives the view's origin in container coordinates. With the
    // container at y = -450 and a view 400 high, ratio 0.5 looks at 450 + 200 = 650.
    const Vec2 position = -_innerContainer->getPosition() +
                          Vec2(view.width * positionRatioInView.x, view.height * positionRatioInView.y);
    return getClosestItemToPosition(position, itemAnchor);
}

Widget* ListView::getCenterItemInCurrentView() const
{
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
}

// Null unless the list is horizontal. Item centres are measured against the middle of the view's
// left edge, so the result may be an item partly out of view. The three queries below do the same
// for their own edges, the last two for vertical lists.
Widget* ListView::getLeftmostItemInCurrentView() const
{
    if (_direction != Direction::HORIZONTAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getRightmostItemInCurrentView() const
{
    if (_direction != Direction::HORIZONTAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(1.0f, 0.5f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getTopmostItemInCurrentView() const
{
    if (_direction != Direction::VERTICAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 1.0f), Vec2(0.5f, 0.5f));
}

Widget* ListView::getBottommostItemInCurrentView() const
{
    if (_direction != Direction::VERTICAL)
        return nullptr;
    return getClosestItemToPositionInCurrentView(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.5f));
}

// ---- [Moving to an item] ------------------------------------------------------------------------

void ListView::jumpToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor)
{
    Widget* item = getItem(itemIndex);
    if (!item)
        return;
    // The destination is worked out from the item's boundaries, which are out of date while a
    // layout is pending.
    doLayout();
    Vec2 destination = computeItemDestination(positionRatioInView, item, itemAnchor);
    // Without bouncing, the list may not rest beyond its boundaries, so the amount by which this
    // move would overshoot is added back.
    if (!_bounceEnabled)
        destination += getOutOfBoundaryAmount(destination - _innerContainer->getPosition());
    jumpTo(destination);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor)
{
    scrollToItem(itemIndex, positionRatioInView, itemAnchor, kListViewDefaultScrollSeconds);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchor,
                            float timeInSec)
{
    Widget* item = getItem(itemIndex);
    if (!item)
        return;
    startAutoScrollTo(computeItemDestination(positionRatioInView, item, itemAnchor), timeInSec, true);
}

// The pending layout runs first because the base class jumps according to the container's size,
// which recent item changes may not have reached yet. The other jumps to an edge, corner or
// percentage follow the same order.
void ListView::jumpToBottom()
{
    doLayout();
    ScrollView::jumpToBottom();
}

void ListView::jumpToTop()
{
    doLayout();
    ScrollView::jumpToTop();
}

void ListView::jumpToLeft()
{
    doLayout();
    ScrollView::jumpToLeft();
}

void ListView::jumpToRight()
{
    doLayout();
    ScrollView::jumpToRight();
}

void ListView::jumpToTopLeft()
{
    doLayout();
    ScrollView::jumpToTopLeft();
}

void ListView::jumpToTopRight()
{
    doLayout();
    ScrollView::jumpToTopRight();
}

void ListView::jumpToBottomLeft()
{
    doLayout();
    ScrollView::jumpToBottomLeft();
}

void ListView::jumpToBottomRight()
{
    doLayout();
    ScrollView::jumpToBottomRight();
}

// A percentage is relative to the content's length, so that length has to be current before the
// jump.
void ListView::jumpToPercentVertical(float percent)
{
    doLayout();
    ScrollView::jumpToPercentVertical(percent);
}

void ListView::jumpToPercentHorizontal(float percent)
{
    doLayout();
    ScrollView::jumpToPercentHorizontal(percent);
}

void ListView::jumpToPercentBothDirection(const Vec2& percent)
{
    doLayout();
    ScrollView::jumpToPercentBothDirection(percent);
}

// ---- [Magnetic scrolling] -----------------------------------------------------------------------

void ListView::setMagneticType(MagneticType type)
{
    _magneticType = type;
    // The type decides how far getOutOfBoundaryAmount widens the boundaries, so an earlier amount
    // no longer holds.
    _outOfBoundaryAmountDirty = true;
    startMagneticScroll();
}

// Takes the item nearest to the anchor and scrolls it there, using one anchor for both the view
// and the item: CENTER brings centre to centre, LEFT brings left edge to left edge. BOTH_END uses
// the top left corner here.
void ListView::startMagneticScroll()
{
    if (_items.empty() || _magneticType == MagneticType::NONE)
        return;
    const Vec2 anchor = listViewMagneticAnchor(_magneticType);
    const Size& view = getContentSize();
    const Vec2 magneticPosition =
        -_innerContainer->getPosition() + Vec2(view.width * anchor.x, view.height * anchor.y);
    Widget* item = getClosestItemToPosition(magneticPosition, anchor);
    scrollToItem(getIndex(item), anchor, anchor, kListViewDefaultScrollSeconds);
}

void ListView::onScrollRelease(Touch* touch)
{
    ScrollView::onScrollRelease(touch);
    // The base class may have started a scroll of its own on release. Snapping now would replace
    // it, and a fling has its end point adjusted in startDecelerationScroll instead.
    if (!_autoScrolling)
        startMagneticScroll();
}

// Changes the distance of a fling so that it ends with an item on the anchor; the velocity is
// passed on untouched. A fling that would cross the boundaries gets no snapping, only the limit to
// the scroll direction.
void ListView::startDecelerationScroll(const Vec2& deltaMove, const Vec2& initialVelocity)
{
    Vec2 delta = deltaMove;
    if (!_items.empty() && _magneticType != MagneticType::NONE) {
        delta = constrainToDirection(deltaMove);
        const Vec2 out = getOutOfBoundaryAmount(delta);
        if (out.x == 0.0f && out.y == 0.0f) {
            // The fling stays inside: end it with the item nearest to where it would stop on the
            // anchor. Both ends means the edge the content moves towards.
            MagneticType type = _magneticType;
            if (type == MagneticType::BOTH_END) {
                // Content moving right reveals what lies to its left, so a positive x snaps at the
                // left edge; likewise a positive y snaps at the bottom.
                if (_direction == Direction::HORIZONTAL)
                    type = delta.x > 0.0f ? MagneticType::LEFT : MagneticType::RIGHT;
                else if (_direction == Direction::VERTICAL)
                    type = delta.y > 0.0f ? MagneticType::BOTTOM : MagneticType::TOP;
            }
            const Vec2 anchor = listViewMagneticAnchor(type);
            const Size& view = getContentSize();
            const Vec2 magneticPosition =
                -_innerContainer->getPosition() + Vec2(view.width * anchor.x, view.height * anchor.y);
            // Moving the container by delta shifts the point under the anchor the opposite way,
            // hence the subtraction. With LEFT, the anchor at container x 120 and a delta of -170,
            // the fling would end at 290; of items starting at 0, 100, 200 and 300 the last is
            // nearest, and delta becomes 120 - 300 = -180.
            Widget* item = getClosestItemToPosition(magneticPosition - delta, anchor);
            delta = magneticPosition - getItemPointAt(item, anchor);
        }
    }
    ScrollView::startDecelerationScroll(delta, initialVelocity);
}

Vec2 ListView::getOutOfBoundaryAmount(const Vec2& addition)
{
    // BOTH_END lets the content rest at its own ends, so the plain boundaries already fit it.
    if (!_magneticAllowedOutOfBoundary || _items.empty() || _magneticType == MagneticType::NONE ||
        _magneticType == MagneticType::BOTH_END)
        return ScrollView::getOutOfBoundaryAmount(addition);

    // Widen the boundaries so that the first and the last item may rest on the anchor.
    const Size& view = getContentSize();
    const Size& firstSize = _items.front()->getContentSize();
    const Size& lastSize = _items.back()->getContentSize();
    Vec2 firstAdjustment;
    Vec2 lastAdjustment;
    switch (_magneticType) {
    case MagneticType::CENTER:
        firstAdjustment =
            Vec2((view.width - firstSize.width) / 2.0f, (view.height - firstSize.height) / 2.0f);
        lastAdjustment = Vec2((view.width - lastSize.width) / 2.0f, (view.height - lastSize.height) / 2.0f);
        break;
    // Items rest at the view's start here, so only the end needs room. In a view 400 wide with a
    // last item of 100, the right boundary moves in by 300, and that item can come to rest at the
    // left edge.
    case MagneticType::LEFT:
    case MagneticType::TOP:
        lastAdjustment = Vec2(view.width - lastSize.width, view.height - lastSize.height);
        break;
    // The mirror case: the first item must be able to travel to the far edge, so only the boundary
    // on its side moves.
    case MagneticType::RIGHT:
    case MagneticType::BOTTOM:
        firstAdjustment = Vec2(view.width - firstSize.width, view.height - firstSize.height);
        break;
    default:
        break;
    }
    // The base class reads the boundaries from these members, so they are changed just for the
    // call below and then put back. Returning before the restore would leave the list with shifted
    // boundaries.
    const float left = _leftBoundary;
    const float right = _rightBoundary;
    const float top = _topBoundary;
    const float bottom = _bottomBoundary;
    _leftBoundary += firstAdjustment.x;
    _rightBoundary -= lastAdjustment.x;
    _topBoundary -= firstAdjustment.y;
    _bottomBoundary += lastAdjustment.y;
    const Vec2 amount = ScrollView::getOutOfBoundaryAmount(addition);
    _leftBoundary = left;
    _rightBoundary = right;
    _topBoundary = top;
    _bottomBoundary = bottom;
    return amount;
}

// ---- [Selection events] -------------------------------------------------------------------------

void ListView::addEventListener(const ccListViewCallback& callback)
{
    _listViewEventCallback = callback;
}

// Finds the item a touch belongs to, even when the sender is nested deep inside it, and reports
// the start and end of the selection. Moves are passed to the base class but never change the
// selection.
void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED)
        return;
    Widget* node = sender;
    // Climbs until the parent is the inner container, which makes node the item itself. If the
    // chain ends or meets a parent that is not a widget, the previous selection stays.
    while (node) {
        Node* parent = node->getParent();
        if (parent == _innerContainer) {
            _curSelectedIndex = getIndex(node);
            break;
        }
        node = dynamic_cast<Widget*>(parent);
    }
    if (sender->isHighlighted())
        dispatchSelectionEvent(event);
}

void ListView::dispatchSelectionEvent(TouchEventType event)
{
    // Every event other than BEGAN counts as the end, so a cancelled touch is reported as one too.
    const EventType type =
        event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END;
    // Holds a reference through both deliveries, since the first listener may drop the last other
    // reference to this list.
    RefPtr<ListView> keep = this;
    deliverEvent(this, _listViewEventCallback, this, type);
    deliverEvent(this, _ccEventCallback, this, static_cast<int>(type));
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* ListView::createCloneInstance()
{
    return create();
}

// A widget that is not a ListView is ignored entirely, so not even the scroll view properties are
// copied from it. The setters are used for the margin and gravity so that a real change also
// requests a layout.
void ListView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<ListView*>(widget);
    if (!model)
        return;
    ScrollView::copySpecialProperties(widget);
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _listViewEventCallback = model->_listViewEventCallback;
}

// Clones the items through pushBackCustomItem, so that the copies are recorded as items in the
// same order and not merely added as children.
void ListView::copyClonedWidgetChildren(Widget* model)
{
    auto* list = dynamic_cast<ListView*>(model);
    if (!list)
        return;
    for (Widget* item : list->_items)
        pushBackCustomItem(item->clone());
}

} // namespace engine::ui
