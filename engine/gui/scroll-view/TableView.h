// engine::extension::TableView: a scroll view showing a long list of cells of possibly different
// sizes, of which only those in the window exist as nodes. A data source gives the count, the
// sizes and the cell for an index; cells that leave the window go to a free list, from which the
// data source takes them again (dequeueCell). A delegate hears of touches, highlights and recycling.
#pragma once

#include "gui/scroll-view/ScrollView.h"
#include "gui/scroll-view/TableViewCell.h"

#include "foundation/base/Vector.h"

#include <memory>
#include <set>
#include <sys/types.h>
#include <vector>

namespace engine {
namespace extension {

class TableView;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t /*idx*/) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView* /*table*/) { return Size::ZERO; }
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellHighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellUnhighlight(TableView* /*table*/, TableViewCell* /*cell*/) {}
    virtual void tableCellWillRecycle(TableView* /*table*/, TableViewCell* /*cell*/) {}
};

class TableView : public ScrollView, public ScrollViewDelegate {
public:
    enum class VerticalFillOrder { TOP_DOWN = 0, BOTTOM_UP = 1 };

    // Made, given its data source, sized and filled: what a script's create does.
    static TableView* create(TableViewDataSource* dataSource, Size size, Node* container = nullptr);
    TableView();
    ~TableView() override;

    bool initWithViewSize(Size size, Node* container = nullptr);

    TableViewDataSource* getDataSource() { return _dataSource; }
    // Asked on every scroll, touch and reload: set it before initialising, keep it alive.
    void setDataSource(TableViewDataSource* source) { _dataSource = source; }
    TableViewDelegate* getDelegate() { return _tableViewDelegate; }
    void setDelegate(TableViewDelegate* delegate) { _tableViewDelegate = delegate; }
    // A data source or delegate that the user object holds (itself, or a dictionary keeping it
    // under "TableViewDataSource" or "TableViewDelegate") goes with it: replacing the user object
    // drops them first.
    void setUserObject(Ref* userObject) override;

    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _vordering; }

    void updateCellAtIndex(ssize_t idx);
    void insertCellAtIndex(ssize_t idx);
    void removeCellAtIndex(ssize_t idx);
    void reloadData();
    // A free cell, the one waiting longest, or null.
    TableViewCell* dequeueCell();
    TableViewCell* cellAtIndex(ssize_t idx);

    void scrollViewDidScroll(ScrollView* view) override;
    void scrollViewDidZoom(ScrollView* view) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void _updateContentSize();

protected:
    ssize_t indexAtOffset(Vec2 offset);
    Vec2 cellOriginForIndex(ssize_t idx);
    void computeCellPositions();
    void placeCell(ssize_t idx, TableViewCell* cell);
    void adoptCell(TableViewCell* cell);
    void recycleCell(TableViewCell* cell);
    void settleUsedCells();
    void forgetTouchedCell();
    ssize_t cellCount();

    TableViewCell* _touchedCell = nullptr;
    VerticalFillOrder _vordering = VerticalFillOrder::BOTTOM_UP;
    std::unique_ptr<std::set<ssize_t>> _indices;
    std::vector<float> _cellsPositions;
    Vector<TableViewCell*> _cellsUsed;
    Vector<TableViewCell*> _cellsFreed;
    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableViewDelegate = nullptr;
    Direction _oldDirection = Direction::NONE;
    bool _isUsedCellsDirty = false;
};

} // namespace extension
} // namespace engine
