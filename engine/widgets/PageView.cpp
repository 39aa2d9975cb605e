// PageView: pages as items the size of the view, the page turn on release, the current page
// after every movement and the indicator that shows it.
#include "widgets/PageView.h"

#include <new>

#include "widgets/PageViewIndicator.h"

namespace engine::ui {

namespace {

const Color3B kPageViewIndicatorSelectedColor(100, 100, 255);
constexpr float kPageViewIndicatorSpace = 23.0f;
// Release speeds (points per second along the direction) from which a release turns the page.
constexpr float kPageViewTurnSpeed = 500.0f;
const Vec2 kPageViewCentre(0.5f, 0.5f);

} // namespace

ObjectFactory::TInfo PageView::__Type("PageView", &PageView::createInstance);

PageView::~PageView() = default;

PageView* PageView::create()
{
    PageView* view = new (std::nothrow) PageView();
    return autoreleaseOrDelete(view, view && view->init());
}

Ref* PageView::createInstance()
{
    return create();
}

std::string PageView::getDescription() const
{
    return "PageView";
}

bool PageView::init()
{
    if (!ListView::init())
        return false;
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

// ---- [Pages] ------------------------------------------------------------------------------------

void PageView::addPage(Widget* page)
{
    pushBackCustomItem(page);
}

void PageView::insertPage(Widget* page, ssize_t index)
{
    insertCustomItem(page, index);
}

void PageView::removePage(Widget* page)
{
    removeItem(getIndex(page));
}

void PageView::removePageAtIndex(ssize_t index)
{
    removeItem(index);
}

void PageView::removeAllPages()
{
    removeAllItems();
}

void PageView::onItemsChanged()
{
    ListView::onItemsChanged();
    if (_indicator)
        _indicator->setPageCount(static_cast<ssize_t>(_items.size()));
}

void PageView::applyItemLayoutParameter(Widget* item)
{
    item->setContentSize(getContentSize());
    ListView::applyItemLayoutParameter(item);
}

// ---- [Moving between pages] ---------------------------------------------------------------------

void PageView::setCurrentPageIndex(ssize_t index)
{
    jumpToItem(index, kPageViewCentre, kPageViewCentre);
}

void PageView::scrollToPage(ssize_t index)
{
    scrollToItem(index);
}

void PageView::scrollToItem(ssize_t itemIndex)
{
    ListView::scrollToItem(itemIndex, kPageViewCentre, kPageViewCentre);
}

void PageView::moveInnerContainerBy(const Vec2& delta, bool mayBounceBack)
{
    ListView::moveInnerContainerBy(delta, mayBounceBack);
    _currentPageIndex = getIndex(getCenterItemInCurrentView());
    if (_indicator)
        _indicator->indicate(_currentPageIndex);
}

float PageView::getAutoScrollEndTolerance() const
{
    return 0.001f;
}

void PageView::onScrollRelease(Touch* touch)
{
    // The scroll view's release, not the list view's: the page turn replaces its snapping.
    ScrollView::onScrollRelease(touch);
    if (_items.empty())
        return;
    const Vec2 velocity = constrainToDirection(computeTouchVelocity());
    if (velocity.length() < kPageViewTurnSpeed) {
        startMagneticScroll();
        return;
    }
    // Before the first movement there is no current page yet: the one in the centre is it.
    ssize_t current = _currentPageIndex;
    if (current < 0 || current >= static_cast<ssize_t>(_items.size()))
        current = getIndex(getCenterItemInCurrentView());
    Widget* page = getItem(current);
    if (!page)
        return;
    const Vec2 toCurrent = constrainToDirection(
        computeItemDestination(kPageViewCentre, page, kPageViewCentre) - getInnerContainerPosition());
    if (velocity.x * toCurrent.x > 0.0f || velocity.y * toCurrent.y > 0.0f) {
        // The flick points back towards the current page.
        startMagneticScroll();
        return;
    }
    ssize_t next = current + (velocity.x < 0.0f || velocity.y > 0.0f ? 1 : -1);
    const ssize_t last = static_cast<ssize_t>(_items.size()) - 1;
    if (next < 0)
        next = 0;
    if (next > last)
        next = last;
    _currentPageIndex = next;
    scrollToItem(next);
}

// ---- [Layout] -----------------------------------------------------------------------------------

void PageView::setDirection(Direction direction)
{
    ListView::setDirection(direction);
    if (direction == Direction::VERTICAL)
        _indicatorPositionAsAnchorPoint = Vec2(0.1f, 0.5f);
    else if (direction == Direction::HORIZONTAL)
        _indicatorPositionAsAnchorPoint = Vec2(0.5f, 0.1f);
    if (_indicator) {
        _indicator->setDirection(direction);
        refreshIndicatorPosition();
    }
}

void PageView::doLayout()
{
    if (!_refreshViewDirty)
        return;
    ListView::doLayout();
    if (_indicator)
        _indicator->indicate(getIndex(getCenterItemInCurrentView()));
    _refreshViewDirty = false;
}

void PageView::onSizeChanged()
{
    ListView::onSizeChanged();
    refreshIndicatorPosition();
}

// ---- [Events] -----------------------------------------------------------------------------------

void PageView::addEventListener(const ccPageViewCallback& callback)
{
    _pageViewEventCallback = callback;
    ccPageViewCallback pageCallback = callback;
    ScrollView::addEventListener([pageCallback](Ref* sender, ScrollView::EventType event) {
        if (event == ScrollView::EventType::AUTOSCROLL_ENDED && pageCallback)
            pageCallback(sender, EventType::PAGE_TURNING);
    });
}

// ---- [Indicator] --------------------------------------------------------------------------------

void PageView::setIndicatorEnabled(bool enabled)
{
    if (enabled == (_indicator != nullptr))
        return;
    if (enabled) {
        _indicator = PageViewIndicator::create();
        if (!_indicator)
            return;
        _indicator->setDirection(_direction);
        addProtectedChild(_indicator, 10000);
        _indicator->setSelectedIndexColor(kPageViewIndicatorSelectedColor);
        _indicator->setPageCount(static_cast<ssize_t>(_items.size()));
        _indicator->indicate(_currentPageIndex);
        refreshIndicatorPosition();
    } else {
        removeProtectedChild(_indicator, true);
        _indicator = nullptr;
    }
}

void PageView::refreshIndicatorPosition()
{
    if (!_indicator)
        return;
    const Size& size = getContentSize();
    _indicator->setPosition(Vec2(size.width * _indicatorPositionAsAnchorPoint.x,
                                 size.height * _indicatorPositionAsAnchorPoint.y));
}

void PageView::setIndicatorPositionAsAnchorPoint(const Vec2& positionAsAnchorPoint)
{
    _indicatorPositionAsAnchorPoint = positionAsAnchorPoint;
    refreshIndicatorPosition();
}

void PageView::setIndicatorPosition(const Vec2& position)
{
    if (!_indicator)
        return;
    const Size& size = getContentSize();
    if (size.width != 0.0f)
        _indicatorPositionAsAnchorPoint.x = position.x / size.width;
    if (size.height != 0.0f)
        _indicatorPositionAsAnchorPoint.y = position.y / size.height;
    _indicator->setPosition(position);
}

Vec2 PageView::getIndicatorPosition() const
{
    if (_indicator)
        return _indicator->getPosition();
    const Size& size = getContentSize();
    return Vec2(size.width * _indicatorPositionAsAnchorPoint.x,
                size.height * _indicatorPositionAsAnchorPoint.y);
}

void PageView::setIndicatorSpaceBetweenIndexNodes(float spaceBetweenIndexNodes)
{
    if (_indicator)
        _indicator->setSpaceBetweenIndexNodes(spaceBetweenIndexNodes);
}

float PageView::getIndicatorSpaceBetweenIndexNodes() const
{
    return _indicator ? _indicator->getSpaceBetweenIndexNodes() : kPageViewIndicatorSpace;
}

void PageView::setIndicatorSelectedIndexColor(const Color3B& color)
{
    if (_indicator)
        _indicator->setSelectedIndexColor(color);
}

const Color3B& PageView::getIndicatorSelectedIndexColor() const
{
    return _indicator ? _indicator->getSelectedIndexColor() : kPageViewIndicatorSelectedColor;
}

// ---- [Cloning] ----------------------------------------------------------------------------------

Widget* PageView::createCloneInstance()
{
    return create();
}

void PageView::copySpecialProperties(Widget* widget)
{
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model)
        return;
    ListView::copySpecialProperties(widget);
    _pageViewEventCallback = model->_pageViewEventCallback;
    _ccEventCallback = model->_ccEventCallback;
}

} // namespace engine::ui
