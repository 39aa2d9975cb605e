// The table view: which cells exist for each fill order, the order in which scrolling recycles
// cells and hands them out again, the highlight and touch calls of a tap and of a drag, reloads
// (to no cells, on a new fill order), and cells inserted or removed among those in use.
#include <gtest/gtest.h>

#include "foundation/scheduler/Scheduler.h"
#include "gui/scroll-view/TableView.h"
#include "platform/Device.h"
#include "widgets/WidgetTestSupport.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using engine::Size;
using engine::Vec2;
using engine::extension::TableView;
using engine::extension::TableViewCell;
using Code = engine::EventTouch::EventCode;
using Order = TableView::VerticalFillOrder;

namespace {

// Cells of one size; writes down what the table asks and tells.
class Source : public engine::extension::TableViewDataSource, public engine::extension::TableViewDelegate {
public:
    Size tableCellSizeForIndex(TableView*, ssize_t) override { return cellSize; }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override
    {
        // Every request is logged before any cell is looked for, so the tests see it whether the
        // cell is reused or newly made.
        asked.push_back(idx);
        // With reuse off, recycled cells stay in the table's free queue, where a test can take
        // them out itself.
        TableViewCell* cell = reuse ? table->dequeueCell() : nullptr;
        if (!cell) {
            cell = TableViewCell::create();
            cell->setAnchorPoint(madeAnchor);
            // Counts the cells created, not those handed back, so it shows how many the table
            // needed in all.
            ++made;
        }
        return cell;
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return count; }

    void tableCellWillRecycle(TableView*, TableViewCell* cell) override
    {
        // The index has to be read here, while the cell still carries it: once the cell is
        // dequeued it reports -1.
        recycled.push_back(cell->getIdx());
        recycledCells.push_back(cell);
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override { note("highlight", cell); }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override { note("unhighlight", cell); }
    void tableCellTouched(TableView* table, TableViewCell* cell) override
    {
        note("touched", cell);
        if (onTouched)
            onTouched(table);
    }

    // Clears the logs only. The count, the sizes, the hooks and made stay as they are, so a test
    // can set a table up and then watch a single step.
    void forget()
    {
        asked.clear();
        recycled.clear();
        recycledCells.clear();
        calls.clear();
    }

    ssize_t count = 100;
    Size cellSize{320, 44};
    // Off, tableCellAtIndex never touches the free queue and creates a cell for each request.
    bool reuse = true;
    engine::Vec2 madeAnchor; // of the cells this source makes
    int made = 0;
    std::vector<ssize_t> asked;
    std::vector<ssize_t> recycled;
    // Plain pointers in recycling order, for comparing identity; they keep no cell alive.
    std::vector<TableViewCell*> recycledCells;
    std::vector<std::string> calls;
    std::function<void(TableView*)> onTouched;
    std::function<void(engine::extension::ScrollView*)> onScrolled;

    void scrollViewDidScroll(engine::extension::ScrollView* view) override
    {
        // The hook is empty in most tests, and calling an empty std::function throws.
        if (onScrolled)
            onScrolled(view);
    }

private:
    void note(const char* what, TableViewCell* cell)
    {
        // The inner parentheses build a std::string first; without them two character pointers
        // would be added, which doesn't compile.
        calls.push_back(what + (" " + std::to_string(cell->getIdx())));
    }
};

// The indices of the cells in the container, in child order sorted.
std::vector<ssize_t> cellIndices(TableView* table)
{
    std::vector<ssize_t> indices;
    // Children that are not cells are skipped. Sorting follows because the child order depends on
    // when each cell was added, not on its index.
    for (engine::Node* child : table->getContainer()->getChildren())
        if (auto* cell = dynamic_cast<TableViewCell*>(child))
            indices.push_back(cell->getIdx());
    std::sort(indices.begin(), indices.end());
    return indices;
}

// Both ends are included: range(0, 2) is 0, 1, 2, and a last below first gives an empty list.
std::vector<ssize_t> range(ssize_t first, ssize_t last)
{
    std::vector<ssize_t> indices;
    for (ssize_t i = first; i <= last; ++i)
        indices.push_back(i);
    return indices;
}

class TableViewTest : public widgettest::RunningSceneTest {
protected:
    void SetUp() override
    {
        widgettest::RunningSceneTest::SetUp();
        // A fixed density keeps whatever is worked out from it the same on every machine. TearDown
        // sets it back to 0.
        engine::Device::setDPI(160);
    }
    void TearDown() override
    {
        engine::Device::setDPI(0);
        widgettest::RunningSceneTest::TearDown();
    }

    // The returned pointer is not an owning one: the scene holds the table, and the tests that
    // build several remove each before the next.
    TableView* makeTable(Size viewSize)
    {
        TableView* table = TableView::create(&source, viewSize);
        table->setDelegate(&source);
        scene->addChild(table);
        return table;
    }

    // Serves every table of a test, so its logs run on from one table to the next until forget()
    // is called.
    Source source;
};

TEST_F(TableViewTest, OnlyTheCellsInTheWindowExistForEitherFillOrder)
{
    // 100 cells of 44 in a 320 x 440 window.
    struct Case {
        Order order;
        ssize_t first, last;
        float cellZeroY;
    } cases[] = {{Order::BOTTOM_UP, 90, 99, 0}, {Order::TOP_DOWN, 0, 9, 4356}};
    source.madeAnchor = Vec2(0.5f, 0.5f); // the table places cells by their corner whatever they had
    for (const Case& c : cases) {
        TableView* table = makeTable(Size(320, 440));
        EXPECT_EQ(table->getVerticalFillOrder(), Order::BOTTOM_UP);
        table->setVerticalFillOrder(c.order);
        EXPECT_TRUE(widgettest::sizeIs(table->getContentSize(), Size(320, 4400)));
        // 440 - 4400 = -3960: the window shows the upper end of the content, from 3960 to 4400,
        // for both orders. That is where the last cells lie bottom up and the first ones top down.
        EXPECT_EQ(table->getContentOffset(), Vec2(0, -3960));
        EXPECT_EQ(cellIndices(table), range(c.first, c.last)) << static_cast<int>(c.order);
        for (ssize_t i = c.first; i <= c.last; ++i) {
            TableViewCell* cell = table->cellAtIndex(i);
            ASSERT_NE(cell, nullptr) << i;
            // Bottom up, cell 95 sits at 44 * 95 = 4180. Top down, cell 0 sits one cell below the
            // upper end, 4400 - 44 = 4356, and cell 3 at 4356 - 132 = 4224.
            const float y = c.order == Order::BOTTOM_UP ? 44.0f * i : c.cellZeroY - 44.0f * i;
            EXPECT_EQ(cell->getPosition(), Vec2(0, y)) << i;
            EXPECT_EQ(cell->getAnchorPoint(), Vec2(0, 0)) << i;
        }
        // Bottom up this is index 100, past the end; top down it is 10, a real index outside the
        // window. Both give null.
        EXPECT_EQ(table->cellAtIndex(c.last + 1), nullptr);
        scene->removeChild(table);
    }
}

TEST_F(TableViewTest, ATableShorterThanItsWindowHasAllItsCells)
{
    // Three cells take up 132 of the 440 points, so neither order can leave one outside the
    // window.
    source.count = 3;
    for (Order order : {Order::BOTTOM_UP, Order::TOP_DOWN}) {
        TableView* table = makeTable(Size(320, 440));
        table->setVerticalFillOrder(order);
        EXPECT_EQ(cellIndices(table), range(0, 2)) << static_cast<int>(order);
        scene->removeChild(table);
    }
}

TEST_F(TableViewTest, TheWindowIsMeasuredInContainerPointsAlongTheDirection)
{
    // Zoomed out to a half, the 440-point window spans 880 points of cells: 0 to 20, the last
    // starting on its edge.
    TableView* zoomed = makeTable(Size(320, 440));
    // The lower limit comes down first, so that a zoom of one half lies within it.
    zoomed->setMinScale(0.5f);
    zoomed->setZoomScale(0.5f);
    zoomed->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(cellIndices(zoomed), range(0, 20));
    scene->removeChild(zoomed);

    // Sideways, cells 44 wide in a 440-point window: ten of them from the start.
    source.cellSize = Size(44, 320);
    TableView* sideways = TableView::create(&source, Size(440, 320));
    sideways->setDirection(engine::extension::ScrollView::Direction::HORIZONTAL);
    sideways->setDelegate(&source);
    scene->addChild(sideways);
    // The direction is set after create, so the cells are laid out afresh along it before the
    // offset moves.
    sideways->reloadData();
    sideways->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(cellIndices(sideways), range(0, 9));
    scene->removeChild(sideways);
}

TEST_F(TableViewTest, ScrollingOneCellRecyclesOneAndAsksForOne)
{
    TableView* table = makeTable(Size(320, 440));
    // Half a cell away from the starting offset, so both window edges, 3938 and 4378, fall inside
    // cells and not on a border between two.
    table->setContentOffset(Vec2(0, -3938)); // the window from 3938: cells 89 to 99
    EXPECT_EQ(cellIndices(table), range(89, 99));
    source.forget();
    // The window now runs from 3894 to 4334. Cell 88 spans 3872 to 3916 and comes in; cell 99
    // starts at 4356 and goes out.
    table->setContentOffset(Vec2(0, -3894)); // one cell down: 88 to 98
    EXPECT_EQ(source.recycled, std::vector<ssize_t>{99});
    EXPECT_EQ(source.asked, std::vector<ssize_t>{88});
    EXPECT_EQ(cellIndices(table), range(88, 98));
    // The new cell is the one just recycled.
    EXPECT_EQ(table->cellAtIndex(88), source.recycledCells[0]);
}

TEST_F(TableViewTest, FreeCellsAreHandedOutInTheOrderTheyWereRecycled)
{
    // Without this the source would take the free cells back during the scrolls and leave no full
    // queue to check.
    source.reuse = false;
    TableView* table = makeTable(Size(320, 440));
    table->setContentOffset(Vec2(0, -3894)); // 88 to 98: 99 goes
    // The window from 3000 to 3440 shares no cell with the one before, so all eleven cells go, the
    // highest index first.
    table->setContentOffset(Vec2(0, -3000)); // 68 to 78: 98 down to 88 go
    std::vector<ssize_t> expected{99};
    for (ssize_t i = 98; i >= 88; --i)
        expected.push_back(i);
    EXPECT_EQ(source.recycled, expected);
    EXPECT_EQ(cellIndices(table), range(68, 78));
    // The queue is first in, first out: twelve cells went in, 99 and then 98 down to 88, and they
    // come out in that order. Each has lost its index and its parent by then.
    for (TableViewCell* cell : source.recycledCells) {
        TableViewCell* handed = table->dequeueCell();
        EXPECT_EQ(handed, cell);
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed->getIdx(), -1);
        EXPECT_EQ(handed->getParent(), nullptr);
    }
    // Twelve calls have drained the queue, and an empty queue gives null, which is what makes the
    // source create a cell.
    EXPECT_EQ(table->dequeueCell(), nullptr);
}

TEST_F(TableViewTest, ScrollingTheWholeTableKeepsOnlyTheVisibleCells)
{
    TableView* table = makeTable(Size(320, 440));
    // Steps of 37 are shorter than a cell, so no cell is jumped over and the window stops at many
    // different places within a cell. The last offset is -3960 + 107 * 37 = -1.
    for (float offset = -3960; offset <= 0; offset += 37) {
        table->setContentOffset(Vec2(0, offset));
        EXPECT_LE(cellIndices(table).size(), 11u) << offset;
    }
    // The cells made at the start and one more for a window across 11 cells are all it needs.
    EXPECT_LE(source.made, 12);
}

TEST_F(TableViewTest, TapHighlightsThenTouchesADragOnlyHighlights)
{
    // 20 cells of 200 x 44 in a 200 x 220 window at the origin: cells 15 to 19 show, cell 16 at
    // y 44 to 88 on the screen (cell 14 exists too: the window's edge is its end).
    source.count = 20;
    source.cellSize = Size(200, 44);
    // Each row is a series of touches and the exact calls it must cause. A move of 4 points still
    // ends in a touch; one of 24 takes the highlight off and touches nothing. In the cancel row, y
    // 150 lies in cell 18, which spans 132 to 176.
    struct Case {
        const char* what;
        std::vector<std::pair<Code, Vec2>> phases;
        std::vector<std::string> calls;
    } cases[] = {
        {"tap",
         {{Code::BEGAN, {100, 66}}, {Code::ENDED, {100, 66}}},
         {"highlight 16", "unhighlight 16", "touched 16"}},
        {"small move",
         {{Code::BEGAN, {100, 66}}, {Code::MOVED, {100, 70}}, {Code::ENDED, {100, 70}}},
         {"highlight 16", "unhighlight 16", "touched 16"}},
        {"drag",
         {{Code::BEGAN, {100, 66}},
          {Code::MOVED, {100, 90}},
          {Code::MOVED, {100, 100}},
          {Code::ENDED, {100, 100}}},
         {"highlight 16", "unhighlight 16"}},
        {"cancel",
         {{Code::BEGAN, {100, 150}}, {Code::CANCELLED, {100, 150}}},
         {"highlight 18", "unhighlight 18"}},
    };
    for (const Case& c : cases) {
        // A new table for each row, because a drag leaves its table scrolled and the next row's
        // points would then hit other cells.
        TableView* table = makeTable(Size(200, 220));
        ASSERT_EQ(cellIndices(table), range(14, 19));
        source.forget();
        for (const auto& [code, point] : c.phases)
            touch(code, point);
        EXPECT_EQ(source.calls, c.calls) << c.what;
        scene->removeChild(table);
    }
}

// Held by the scene alone, the table is taken out by its delegate; the handler that called the
// delegate finishes on the table it holds.
class TableViewTakenAwayTest : public TableViewTest {
protected:
    TableView* heldByTheSceneAlone()
    {
        source.count = 20;
        source.cellSize = Size(200, 44);
        // Taken before the table is added, so the scene is back at this count exactly when the
        // table has gone.
        before = scene->getChildrenCount();
        TableView* table = makeTable(Size(200, 220));
        // Clearing the pool drops the reference that create left there. Without it the pool would
        // keep the table alive after its removal, and the tests would not exercise a table whose
        // last outside holder lets go.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return table;
    }
    void TearDown() override
    {
        // The hooks are emptied first, so nothing the base teardown sets off can call them.
        source.onTouched = nullptr;
        source.onScrolled = nullptr;
        TableViewTest::TearDown();
    }
    // Takes a plain Node, so it fits both hooks, the one given a TableView and the one given a
    // ScrollView.
    static void takeAway(engine::Node* node) { node->removeFromParent(); }
    ssize_t before = 0;
};

TEST_F(TableViewTakenAwayTest, WhenACellIsTouched)
{
    ASSERT_EQ(heldByTheSceneAlone()->getReferenceCount(), 1u);
    source.onTouched = takeAway;
    touch(Code::BEGAN, {100, 66});
    // The removal happens inside this call: the touched hook runs last, after the unhighlight,
    // while the table is still handling the end of the touch.
    touch(Code::ENDED, {100, 66});
    EXPECT_EQ(source.calls, (std::vector<std::string>{"highlight 16", "unhighlight 16", "touched 16"}));
    EXPECT_EQ(scene->getChildrenCount(), before);
}

TEST_F(TableViewTakenAwayTest, WhenItScrollsOnAfterAFling)
{
    ASSERT_EQ(heldByTheSceneAlone()->getReferenceCount(), 1u);
    touch(Code::BEGAN, {100, 66});
    touch(Code::MOVED, {100, 100});
    touch(Code::ENDED, {100, 134});
    // Set only after the drag, which scrolls the table too; set earlier, the hook would remove it
    // before there was any deceleration.
    source.onScrolled = takeAway;
    // The scheduler's steps alone: the deceleration is a scheduled step.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // At most 600 steps of a sixtieth, ten seconds of scheduler time. The loop ends as soon as the
    // hook has removed the table.
    for (int step = 0; step < 600 && scene->getChildrenCount() > before; ++step)
        scheduler->update(1.0f / 60.0f);
    EXPECT_EQ(scene->getChildrenCount(), before) << "the table still decelerating after 600 steps";
}

TEST_F(TableViewTest, ReloadToNoCellsRemovesEveryCell)
{
    TableView* table = makeTable(Size(320, 440));
    source.forget();
    source.count = 0;
    table->reloadData();
    // Cells 90 to 99, which were showing; each is reported to the delegate on its way out.
    EXPECT_EQ(source.recycled.size(), 10u);
    EXPECT_TRUE(cellIndices(table).empty());
    EXPECT_TRUE(widgettest::sizeIs(table->getContentSize(), Size(0, 0)));
    // Scrolling an empty table asks nothing.
    table->setContentOffset(Vec2(0, -10));
    EXPECT_TRUE(source.asked.empty());
}

TEST_F(TableViewTest, OnlyANewFillOrderReloads)
{
    TableView* table = makeTable(Size(320, 440));
    source.forget();
    // Bottom up is already the order in force, so the call does nothing.
    table->setVerticalFillOrder(Order::BOTTOM_UP);
    EXPECT_TRUE(source.recycled.empty());
    EXPECT_TRUE(source.asked.empty());
    table->setVerticalFillOrder(Order::TOP_DOWN);
    EXPECT_EQ(source.recycled.size(), 10u);
    // Cells 90 to 99 were given back, and the first ten are asked for in rising order.
    EXPECT_EQ(source.asked, range(0, 9));
}

TEST_F(TableViewTest, RemovingAnIndexWithoutACellChangesNothing)
{
    TableView* table = makeTable(Size(320, 440));
    source.forget();
    // Index 5 is valid but scrolled out of the window, -1 is below the range, and 100 and 250 lie
    // past the end.
    for (ssize_t idx : {5, -1, 100, 250})
        table->removeCellAtIndex(idx);
    table->updateCellAtIndex(100);
    table->insertCellAtIndex(-1);
    EXPECT_TRUE(source.recycled.empty());
    EXPECT_TRUE(source.asked.empty());
    EXPECT_EQ(cellIndices(table), range(90, 99));
}

TEST_F(TableViewTest, InsertedAndRemovedCellsLeaveOneCellAtEachIndexInPlace)
{
    struct Case {
        Order order;
        const char* op;
        ssize_t idx;
        ssize_t newCount;
        // The cells in use change by exactly one. An insert keeps the ten that were there and adds
        // the new one; a remove leaves nine, and the gap at the window's edge is not filled at
        // once.
        std::vector<ssize_t> cells;
        // Last and with a default, so only the row that starts from two cells has to name it.
        ssize_t oldCount = 100;
    } cases[] = {
        {Order::TOP_DOWN, "insert", 3, 101, range(0, 10)},
        {Order::TOP_DOWN, "remove", 3, 99, range(0, 8)},
        {Order::BOTTOM_UP, "insert", 95, 101, range(90, 100)},
        {Order::BOTTOM_UP, "remove", 95, 99, range(90, 98)},
        {Order::TOP_DOWN, "remove", 0, 1, range(0, 0), 2}, // down to a single cell
    };
    for (const Case& c : cases) {
        source.count = c.oldCount;
        TableView* table = makeTable(Size(320, 440));
        table->setVerticalFillOrder(c.order);
        // The source reports the new count before the call, as the table takes its content size
        // from it: 101 cells give 4444.
        source.count = c.newCount;
        if (std::string(c.op) == "insert")
            table->insertCellAtIndex(c.idx);
        else
            table->removeCellAtIndex(c.idx);
        const std::string what =
            std::string(c.op) + (c.order == Order::TOP_DOWN ? " top down" : " bottom up");
        EXPECT_EQ(cellIndices(table), c.cells) << what;
        const float height = 44.0f * c.newCount;
        EXPECT_TRUE(widgettest::sizeIs(table->getContentSize(), Size(320, height))) << what;
        for (ssize_t i : c.cells) {
            TableViewCell* cell = table->cellAtIndex(i);
            ASSERT_NE(cell, nullptr) << what << " " << i;
            // Top down, a changed height moves every cell: after an insert cell 3 belongs at 4444
            // - 132 - 44 = 4268, where before it was at 4224. Bottom up, positions depend on the
            // index alone.
            const float y = c.order == Order::BOTTOM_UP ? 44.0f * i : height - 44.0f * i - 44.0f;
            EXPECT_EQ(cell->getPosition(), Vec2(0, y)) << what << " " << i;
        }
        scene->removeChild(table);
    }
}

} // namespace
