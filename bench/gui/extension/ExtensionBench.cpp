// Costs of the extension's script adapters, each against the same work done by C++ in the same run:
//
// - table-script / table-cpp: a table view of 10,000 cells of 40 points in a 320 x 480 view,
//   scrolled one row per frame (the cells that leave are recycled and the new row asked for), its
//   data source a script object or a C++ one; ms per frame over 600 frames;
// - events-script / events-cpp: 100,000 value-changed events sent by a control to one target, a
//   script function or a C++ member; ns per event.
#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "gui/controls/Control.h"
#include "gui/scroll-view/TableView.h"
#include "gui/scroll-view/TableViewCell.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_extension_auto.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/extension/jsb_engine_extension_manual.h"
#include "scripting/js-bindings/manual/jsb_proxy.h"

namespace {

using engine::extension::Control;
using engine::extension::TableView;
using engine::extension::TableViewCell;

// The script source repeats this count, the row height and the view size as literals, so a change
// here must be made in kSource too.
constexpr int kCells = 10000;
// 600 frames of 40 points cover 24,000 of the 399,520 points of travel, so one iteration never
// reaches the end of the content.
constexpr int kFrames = 600;
constexpr long kEvents = 100000;
constexpr float kRow = 40.0f;

// Evaluated once by benchCore. The globals are looked up by name through scriptNative, so renaming
// scriptTable or eventControl breaks the cases. The retain calls keep the native objects alive
// when the autorelease pool is cleared between iterations. The source object stays reachable as a
// global for as long as the table may ask it for cells.
const char* const kSource = R"(
var scriptSource = {
    numberOfCellsInTableView: function () { return 10000; },
    tableCellSizeForIndex: function () { return {width: 320, height: 40}; },
    tableCellAtIndex: function (table) { return table.dequeueCell() || new cc.TableViewCell(); }
};
var scriptTable = cc.TableView.create(scriptSource, {width: 320, height: 480});
scriptTable.retain();
var eventControl = cc.Control.create();
eventControl.retain();
var eventHits = 0;
eventControl.addTargetWithActionForControlEvents({}, function () { eventHits++; }, 256);
)";

// Does the same work as scriptSource in kSource: fixed size, fixed count, and a recycled cell if
// there is one or else a new empty cell. Any extra work on one side would distort the comparison.
class CppSource : public engine::extension::TableViewDataSource {
public:
    engine::Size tableCellSizeForIndex(TableView*, ssize_t) override { return engine::Size(320, kRow); }
    TableViewCell* tableCellAtIndex(TableView* table, ssize_t) override
    {
        if (TableViewCell* cell = table->dequeueCell())
            return cell;
        return TableViewCell::create();
    }
    ssize_t numberOfCellsInTableView(TableView*) override { return kCells; }
};

// Derives from Ref because the control takes its target as one. hit only counts, matching the
// eventHits++ of the script handler.
class CppTarget : public engine::Ref {
public:
    void hit(engine::Ref*, Control::EventType) { ++hits; }
    long hits = 0;
};

ScriptingCore* benchCore()
{
    // The lambda runs on the first call only, so the script engine is started once and shared by
    // the script cases. The binding callbacks are added before start(), and the source is
    // evaluated after it, because it uses the classes they register.
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_manual);
        started->addRegisterCallback(register_all_engine_extension);
        started->addRegisterCallback(register_all_engine_extension_manual);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kSource, &ignored);
        return started;
    }();
    return core;
}

// Finds a global of the script by name and returns the native object behind it, or null when the
// property cannot be read. The pointer is borrowed: the script's own retain keeps it valid. T has
// to be the class the script really created, as the name alone says nothing about it.
template <class T> T* scriptNative(const char* name)
{
    ScriptingCore* core = benchCore();
    JSContext* cx = core->getGlobalContext();
    // The realm of the global object must be entered before its properties are read, and stays
    // entered until this function returns.
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue value(cx);
    if (!JS_GetProperty(cx, core->getGlobalObject(), name, &value))
        return nullptr;
    return jsb_get_native<T>(value);
}

void scrollFrames(benchmark::State& state, TableView* table)
{
    if (!table) {
        state.SkipWithError("no table view");
        return;
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        // The offset that shows the first row: 480 - 10,000 * 40 = -399,520. Each iteration starts
        // from it again.
        const float top = table->minContainerOffset().y;
        const auto start = std::chrono::steady_clock::now();
        // Frame 0 sets -399,520, frame 1 sets -399,480 and frame 599 sets -375,560, so each step
        // brings in one new row. The limit of 0 would matter only for much shorter content.
        for (int frame = 0; frame < kFrames; ++frame)
            table->setContentOffset(engine::Vec2(0, std::min(0.0f, top + kRow * static_cast<float>(frame))));
        total += std::chrono::steady_clock::now() - start;
        // Cleared after the clock has been read, so letting go of autoreleased objects does not
        // count towards the frame time.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // The divisor is iterations times 600, which turns the summed time into milliseconds for one
    // offset change. compare reads this counter by its name.
    state.counters["ms_per_frame"] = std::chrono::duration<double, std::milli>(total).count() /
                                     static_cast<double>(state.iterations() * kFrames);
}

void BM_TableScript(benchmark::State& state)
{
    scrollFrames(state, scriptNative<TableView>("scriptTable"));
}

void BM_TableCpp(benchmark::State& state)
{
    CppSource source;
    TableView* table = TableView::create(&source, engine::Size(320, 480));
    // Without this, the pool clear inside scrollFrames could free the table after the first
    // iteration. The matching release comes while source is still alive.
    table->retain();
    scrollFrames(state, table);
    table->release();
}

void sendEvents(benchmark::State& state, Control* control)
{
    if (!control) {
        state.SkipWithError("no control");
        return;
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kEvents; ++i)
            control->sendActionsForControlEvents(Control::EventType::VALUE_CHANGED);
        total += std::chrono::steady_clock::now() - start;
    }
    // The quotient is the mean time of one batch of 100,000 events. A batch of 50 ms, for example,
    // comes to 500 ns per event.
    bench::reportNsPerCall(state, total / state.iterations(), kEvents);
}

void BM_EventsScript(benchmark::State& state)
{
    sendEvents(state, scriptNative<Control>("eventControl"));
}

void BM_EventsCpp(benchmark::State& state)
{
    Control* control = Control::create();
    control->retain();
    CppTarget target;
    // The cast turns a pointer to a CppTarget member into the general handler type. That holds
    // only because the target passed beside it really is a CppTarget.
    control->addTargetWithActionForControlEvents(
        &target, static_cast<Control::ActionHandler>(&CppTarget::hit), Control::EventType::VALUE_CHANGED);
    sendEvents(state, control);
    control->release();
}

} // namespace

// The names given here are the keys that main passes to compare, so both places must change
// together.
BENCHMARK(BM_TableCpp)->Name("table-cpp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScript)->Name("table-script")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsCpp)->Name("events-cpp")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventsScript)->Name("events-script")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::compare("extension", "table-script", "table-cpp", "ms_per_frame");
    bench::compare("extension", "events-script", "events-cpp", "ns_per_call");
    const int status = bench::runAndReport(argc, argv);
    delete ScriptingCore::getInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
