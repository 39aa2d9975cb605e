// engine::extension::TableView: cell positions, the cells made, recycled and placed, scrolling, and
// touches.
//
// Sections: [Positions] [Cells] [Scrolling] [Touches]
#include "gui/scroll-view/TableView.h"

#include "foundation/base/LegacyDictionary.h"
#include "foundation/events/Touch.h"

#include <algorithm>
#include <new>

namespace engine {
namespace extension {

// The data source is set before reloadData asks it for counts and cells, and init runs before that
// because it makes the container and the index set the layout fills.
TableView* TableView::create(TableViewDataSource* dataSource, Size size, Node* container)
{
    auto* table = new (std::nothrow) TableView();
    if (!table)
        return nullptr;
    table->setDataSource(dataSource);
    if (!autoreleaseOrDelete(table, table->initWithViewSize(size, container)))
        return nullptr;
    table->reloadData();
    return table;
}

TableView::TableView() = default;

TableView::~TableView() = default;

namespace {

// Tells whether the holder is the object itself or a dictionary that keeps it under the key.
// Pointers are compared, and a null object counts as not held.
bool heldBy(Ref* holder, Ref* object, const char* key)
{
    if (!object)
        return false;
    if (object == holder)
        return true;
    auto* dictionary = dynamic_cast<__Dictionary*>(holder);
    return dictionary && dictionary->objectForKey(key) == object;
}

} // namespace

void TableView::setUserObject(Ref* userObject)
{
    // Runs before the base call replaces the old user object, which may be what keeps the data
    // source or delegate alive. One that is not a Ref casts to null and stays set.
    if (_userObject && userObject != _userObject) {
        if (heldBy(_userObject, dynamic_cast<Ref*>(_dataSource), "TableViewDataSource"))
            _dataSource = nullptr;
        if (heldBy(_userObject, dynamic_cast<Ref*>(_tableViewDelegate), "TableViewDelegate"))
            _tableViewDelegate = nullptr;
    }
    ScrollView::setUserObject(userObject);
}

bool TableView::initWithViewSize(Size size, Node* container)
{
    // The base init comes first: it sets the direction to BOTH and clears the delegate, which
    // would undo the lines below.
    if (!ScrollView::initWithViewSize(size, container))
        return false;
    _indices = std::make_unique<std::set<ssize_t>>();
    _vordering = VerticalFillOrder::BOTTOM_UP;
    setDirection(Direction::VERTICAL);
    // The table is its own scroll delegate, so offset changes reported by the base class reach
    // scrollViewDidScroll and lay out cells. The user's delegate is kept apart in
    // _tableViewDelegate.
    ScrollView::setDelegate(this);
    return true;
}

// Zero without a data source, so code that has seen a positive count uses _dataSource without a
// null test.
ssize_t TableView::cellCount()
{
    return _dataSource ? _dataSource->numberOfCellsInTableView(this) : 0;
}

void TableView::setVerticalFillOrder(VerticalFillOrder order)
{
    if (_vordering == order)
        return;
    _vordering = order;
    if (!_cellsUsed.empty())
        reloadData();
}

// ---- [Positions] --------------------------------------------------------------------------------

void TableView::computeCellPositions()
{
    // There is one entry more than there are cells: entry i is where cell i starts, and the last
    // is the total length. Sizes 40, 60 and 50 give 0, 40, 100, 150. A count of zero or less
    // leaves the single entry 0.
    const ssize_t count = cellCount();
    _cellsPositions.assign(static_cast<size_t>(std::max<ssize_t>(count, 0) + 1), 0.0f);
    if (count <= 0)
        return;
    float position = 0.0f;
    for (ssize_t i = 0; i < count; ++i) {
        _cellsPositions[static_cast<size_t>(i)] = position;
        const Size size = _dataSource->tableCellSizeForIndex(this, i);
        position += getDirection() == Direction::HORIZONTAL ? size.width : size.height;
    }
    _cellsPositions[static_cast<size_t>(count)] = position;
}

void TableView::_updateContentSize()
{
    const ssize_t count = cellCount();
    Size size;
    // The count is asked again and may exceed the one the positions were made for; the size then
    // stays zero instead of being read past the end.
    if (count > 0 && static_cast<size_t>(count) < _cellsPositions.size()) {
        const float end = _cellsPositions[static_cast<size_t>(count)];
        size = getDirection() == Direction::HORIZONTAL ? Size(end, _viewSize.height)
                                                       : Size(_viewSize.width, end);
    }
    setContentSize(size);
    // reloadData sets _oldDirection to NONE to force this. For 500 points of vertical content in a
    // 200-point view the offset becomes -300, with the content's top at the window's top. Setting
    // it reports a scroll, so cells may be laid out from here.
    if (_oldDirection != _direction) {
        // The start of the content at the start of the window.
        if (_direction == Direction::HORIZONTAL)
            setContentOffset(Vec2(0.0f, 0.0f));
        else
            setContentOffset(Vec2(0.0f, minContainerOffset().y));
        _oldDirection = _direction;
    }
}

Vec2 TableView::cellOriginForIndex(ssize_t idx)
{
    // A data source whose count grew since the last reload has indices past the positions.
    if (idx < 0 || static_cast<size_t>(idx) >= _cellsPositions.size())
        return Vec2::ZERO;
    const float start = _cellsPositions[static_cast<size_t>(idx)];
    Vec2 origin = getDirection() == Direction::HORIZONTAL ? Vec2(start, 0.0f) : Vec2(0.0f, start);
    // Positions count from the top in this order, node coordinates from the bottom. With content
    // height 150, a cell that starts at 40 and is 60 high gets y = 150 - 40 - 60 = 50. The content
    // size must be current before cells are placed.
    if (_vordering == VerticalFillOrder::TOP_DOWN) {
        const Size cellSize = _dataSource->tableCellSizeForIndex(this, idx);
        origin.y = getContentSize().height - origin.y - cellSize.height;
    }
    return origin;
}

// A binary search over the positions for a point in container coordinates. With positions 0, 40,
// 100, 150, a search for 70 gives 1, for -5 gives 0 and for 160 gives -1. Both ends of a cell
// count as inside, so a point on a boundary can match either neighbour.
ssize_t TableView::indexAtOffset(Vec2 offset)
{
    const ssize_t count = cellCount();
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y = getContentSize().height - offset.y;
    const float search = getDirection() == Direction::HORIZONTAL ? offset.x : offset.y;

    ssize_t index = 0;
    if (count >= 1 && static_cast<size_t>(count) < _cellsPositions.size()) {
        ssize_t low = 0;
        ssize_t high = count - 1;
        index = -2;
        while (high >= low) {
            const ssize_t mid = low + (high - low) / 2;
            const float start = _cellsPositions[static_cast<size_t>(mid)];
            const float end = _cellsPositions[static_cast<size_t>(mid) + 1];
            if (search >= start && search <= end) {
                index = mid;
                break;
            }
            if (search < start)
                high = mid - 1;
            else
                low = mid + 1;
        }
        // -2 means no cell matched. low is still 0 when the point lies before the first cell and
        // has moved up when it lies past the last.
        if (index == -2)
            index = low <= 0 ? 0 : -1;
    }
    if (index == -1)
        return -1;
    index = std::max<ssize_t>(0, index);
    return index >= count ? -1 : index;
}

// ---- [Cells] ------------------------------------------------------------------------------------

TableViewCell* TableView::cellAtIndex(ssize_t idx)
{
    if (!_indices || !_indices->count(idx))
        return nullptr;
    for (TableViewCell* cell : _cellsUsed)
        if (cell->getIdx() == idx)
            return cell;
    return nullptr;
}

TableViewCell* TableView::dequeueCell()
{
    // Cells leave at the front and are recycled to the back, so the one freed longest ago comes
    // first.
    if (_cellsFreed.empty())
        return nullptr;
    // The cell leaves the free list: the pool takes its reference over until the caller keeps it.
    RefPtr<TableViewCell> held = _cellsFreed.front();
    _cellsFreed.erase(0);
    TableViewCell* cell = held.detach();
    cell->autorelease();
    return cell;
}

void TableView::placeCell(ssize_t idx, TableViewCell* cell)
{
    cell->setAnchorPoint(Vec2(0.0f, 0.0f));
    cell->setPosition(cellOriginForIndex(idx));
    cell->setIdx(idx);
}

void TableView::adoptCell(TableViewCell* cell)
{
    // The cell's index must be set already, since it goes into the set. Appending can break the
    // index order of _cellsUsed, so the dirty flag asks scrollViewDidScroll to sort.
    if (_container && cell->getParent() != _container)
        _container->addChild(cell);
    _cellsUsed.pushBack(cell);
    _indices->insert(cell->getIdx());
    _isUsedCellsDirty = true;
}

void TableView::recycleCell(TableViewCell* cell)
{
    if (_tableViewDelegate)
        _tableViewDelegate->tableCellWillRecycle(this, cell);
    // The free list holds the cell while it leaves the used list and the container.
    _cellsFreed.pushBack(cell);
    _cellsUsed.eraseObject(cell);
    _isUsedCellsDirty = true;
    // Erased before reset() runs, while the cell still has the index it was used under.
    _indices->erase(cell->getIdx());
    cell->reset();
    if (cell == _touchedCell)
        _touchedCell = nullptr;
    if (_container && cell->getParent() == _container)
        _container->removeChild(cell, true);
}

void TableView::updateCellAtIndex(ssize_t idx)
{
    const ssize_t count = _indices ? cellCount() : 0;
    if (idx == -1 || count == 0 || idx < 0 || idx >= count)
        return;
    // The old cell reaches the free list before the data source is asked, so dequeueCell can hand
    // it out again.
    if (TableViewCell* old = cellAtIndex(idx))
        recycleCell(old);
    TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx);
    if (!cell)
        return;
    placeCell(idx, cell);
    adoptCell(cell);
}

void TableView::insertCellAtIndex(ssize_t idx)
{
    const ssize_t count = _indices ? cellCount() : 0;
    if (idx == -1 || count == 0 || idx < 0 || idx >= count)
        return;
    if (TableViewCell* existing = cellAtIndex(idx)) {
        const ptrdiff_t from = _cellsUsed.getIndex(existing);
        for (size_t i = static_cast<size_t>(from); i < _cellsUsed.size(); ++i)
            _cellsUsed.at(i)->setIdx(_cellsUsed.at(i)->getIdx() + 1);
    }
    // Positions first, then content size, then placement: settleUsedCells computes origins from
    // both. The new cell gets its index here and its place there.
    computeCellPositions();
    if (TableViewCell* cell = _dataSource->tableCellAtIndex(this, idx)) {
        cell->setIdx(idx);
        adoptCell(cell);
    }
    _updateContentSize();
    settleUsedCells();
}

void TableView::removeCellAtIndex(ssize_t idx)
{
    const ssize_t count = _indices ? cellCount() : 0;
    if (idx == -1 || count == 0 || idx < 0 || idx >= count)
        return;
    TableViewCell* cell = cellAtIndex(idx);
    if (!cell)
        return;
    recycleCell(cell);
    // Every cell after the removed one moves up by one index, the first of them included.
    for (TableViewCell* moved : _cellsUsed)
        if (moved->getIdx() > idx)
            moved->setIdx(moved->getIdx() - 1);
    computeCellPositions();
    _updateContentSize();
    settleUsedCells();
}

void TableView::settleUsedCells()
{
    // Shifted cells show new indices and the content may have changed its height: each used cell
    // goes to the origin of its index, and the index set follows.
    _indices->clear();
    for (TableViewCell* cell : _cellsUsed) {
        placeCell(cell->getIdx(), cell);
        _indices->insert(cell->getIdx());
    }
    _isUsedCellsDirty = true;
}

void TableView::reloadData()
{
    _oldDirection = Direction::NONE;
    for (TableViewCell* cell : _cellsUsed) {
        if (_tableViewDelegate)
            _tableViewDelegate->tableCellWillRecycle(this, cell);
        // The free list holds the cells, so leaving the container and _cellsUsed does not destroy
        // them and the layout below can reuse them.
        _cellsFreed.pushBack(cell);
        cell->reset();
        if (_container && cell->getParent() == _container)
            _container->removeChild(cell, true);
    }
    _touchedCell = nullptr;
    if (_indices)
        _indices->clear();
    _cellsUsed.clear();
    computeCellPositions();
    _updateContentSize();
    if (cellCount() > 0)
        scrollViewDidScroll(this);
}

// ---- [Scrolling] --------------------------------------------------------------------------------

void TableView::scrollViewDidScroll(ScrollView*)
{
    const ssize_t count = cellCount();
    if (count <= 0 || !_container || !_indices)
        return;
    // The recycling loops below work from both ends of _cellsUsed, which needs index order. Cells
    // adopted or recycled later set the flag again for the next scroll.
    if (_isUsedCellsDirty) {
        _isUsedCellsDirty = false;
        std::sort(_cellsUsed.begin(), _cellsUsed.end(),
                  [](TableViewCell* a, TableViewCell* b) { return a->getIdx() < b->getIdx(); });
    }
    // The delegate or the data source may take the table out of its parent with the last
    // reference to it: it is held until its cells are laid out.
    RefPtr<TableView> keep = this;
    if (_tableViewDelegate)
        _tableViewDelegate->scrollViewDidScroll(this);

    // The window in container coordinates. For TOP_DOWN the first index is at the upper edge,
    // hence the view height added for start and taken off for end. With the container at -50,
    // content 150, view 100 and cells of 40, 60 and 50, the offsets 150 and 50 become searches for
    // 0 and 100, which give cells 0 and 1.
    Vec2 offset = getContentOffset() * -1.0f;
    const ssize_t last = std::max<ssize_t>(count - 1, 0);
    const float viewHeight = _viewSize.height / _container->getScaleY();
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y += viewHeight;
    ssize_t start = indexAtOffset(offset);
    if (start == -1)
        start = count - 1;
    if (_vordering == VerticalFillOrder::TOP_DOWN)
        offset.y -= viewHeight;
    else
        offset.y += viewHeight;
    offset.x += _viewSize.width / _container->getScaleX();
    ssize_t end = indexAtOffset(offset);
    if (end == -1)
        end = count - 1;

    // Cells that left the range go first, so the free list can serve those coming in below.
    while (!_cellsUsed.empty() && _cellsUsed.front()->getIdx() < start)
        recycleCell(_cellsUsed.front());
    while (!_cellsUsed.empty() && _cellsUsed.back()->getIdx() <= last && _cellsUsed.back()->getIdx() > end)
        recycleCell(_cellsUsed.back());
    for (ssize_t i = start; i <= end; ++i)
        if (!_indices->count(i))
            updateCellAtIndex(i);
}

void TableView::scrollViewDidZoom(ScrollView*) {}

// ---- [Touches] ----------------------------------------------------------------------------------

void TableView::forgetTouchedCell()
{
    if (_touchedCell && _tableViewDelegate)
        _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
    _touchedCell = nullptr;
}

bool TableView::onTouchBegan(Touch* touch, Event* event)
{
    for (Node* node = this; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    // The base class runs first because it records the finger in _touches. One finger highlights
    // the cell under it; a second one drops the highlight.
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    if (_touches.size() == 1) {
        const ssize_t index = _container ? indexAtOffset(_container->convertTouchToNodeSpace(touch)) : -1;
        _touchedCell = index == -1 ? nullptr : cellAtIndex(index);
        if (_touchedCell && _tableViewDelegate)
            _tableViewDelegate->tableCellHighlight(this, _touchedCell);
    } else if (_touchedCell) {
        forgetTouchedCell();
    }
    return claimed;
}

void TableView::onTouchMoved(Touch* touch, Event* event)
{
    ScrollView::onTouchMoved(touch, event);
    // Once the drag has passed its threshold the touch can no longer be a tap. The base handler
    // runs first because it sets that flag.
    if (_touchedCell && isTouchMoved())
        forgetTouchedCell();
}

void TableView::onTouchEnded(Touch* touch, Event* event)
{
    if (!isVisible())
        return;
    if (_touchedCell) {
        // A cell still kept here has seen no drag and no second finger, so a release inside the
        // table is a tap. The box origin goes from the parent's coordinates to world coordinates
        // to match the touch.
        Rect box = getBoundingBox();
        if (getParent())
            box.origin = getParent()->convertToWorldSpace(box.origin);
        if (box.containsPoint(touch->getLocation()) && _tableViewDelegate) {
            _tableViewDelegate->tableCellUnhighlight(this, _touchedCell);
            _tableViewDelegate->tableCellTouched(this, _touchedCell);
        }
        _touchedCell = nullptr;
    }
    ScrollView::onTouchEnded(touch, event);
}

void TableView::onTouchCancelled(Touch* touch, Event* event)
{
    ScrollView::onTouchCancelled(touch, event);
    if (_touchedCell)
        forgetTouchedCell();
}

} // namespace extension
} // namespace engine
