// Reading the 1,000-node .ccbi document of the ccb fixtures (a root, nine groups of 110
// positioned nodes, the groups scaled) into a node tree, against building the same tree in C++
// with the same calls on the nodes and against loading the same tree from a .csb scene, in the
// same run. Scrolling: a table view of 10,000 cells of
// 800 x 30 (a sprite each) in an 800 x 600 view, scrolled 7 points a frame, which keeps only the
// visible cells and recycles them, against the same 10,000 cells in a plain container moved alike
// (ms per drawn frame; every frame ends with glFinish).
#include "support/BenchSupport.h"
#include "support/HeadlessView.h"

#include "ccb/CCBReader.h"
#include "ccb/NodeLoaderLibrary.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Data.h"
#include "gui/scroll-view/TableView.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "studio/readers/CSLoader.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Together with kPerGroup this gives the node count that both readers check: 1 + 9 * (1 + 110) =
// 1,000, that is the root, nine groups and 990 leaves.
constexpr int kGroups = 9;
constexpr int kPerGroup = 110;

std::shared_ptr<engine::Data> fixture(const char* name)
{
    return std::make_shared<engine::Data>(
        engine::FileUtils::getInstance()->getDataFromFile(std::string(ENGINE_BENCH_FIXTURES) + "/" + name));
}

// The function-local static reads the file on the first call and shares the bytes afterwards. The
// benchmark library may call a case several times to settle its iteration count, and those calls
// must not go back to the disk.
std::shared_ptr<engine::Data> document()
{
    static std::shared_ptr<engine::Data> data = fixture("ccb/thousand_nodes.ccbi");
    return data;
}

// Counts the node itself plus its whole subtree by recursion, so a leaf gives 1. The node must not
// be null; callers test that first.
int countNodes(engine::Node* node)
{
    int count = 1;
    for (engine::Node* child : node->getChildren())
        count += countNodes(child);
    return count;
}

void benchBuildInCode(benchmark::State& state)
{
    for (auto _ : state) {
        // The pool lives for one iteration, so the tree it holds is let go inside the timed loop.
        // Building and tearing down are both part of the figure, as in the two reading cases.
        engine::AutoreleasePool pool("build");
        engine::Node* root = engine::Node::create();
        for (int i = 0; i < kGroups; ++i) {
            engine::Node* group = engine::Node::create();
            group->setPosition(engine::Vec2(i * 30.0f, 20.0f));
            // A scale of 1 changes nothing on screen. The two calls stay so that each group costs
            // the same setter calls as a group read from the document.
            group->setScaleX(1.0f);
            group->setScaleY(1.0f);
            for (int j = 0; j < kPerGroup; ++j) {
                engine::Node* node = engine::Node::create();
                node->setPosition(engine::Vec2(static_cast<float>(j), 5.0f));
                group->addChild(node);
            }
            root->addChild(group);
        }
        benchmark::DoNotOptimize(root);
    }
}

void benchReadDocument(benchmark::State& state)
{
    std::shared_ptr<engine::Data> data = document();
    builder::NodeLoaderLibrary* library = builder::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
    // Holds the library across all iterations, whose inner pools come and go; the release after
    // the loop pairs with it.
    library->retain();
    for (auto _ : state) {
        engine::AutoreleasePool pool("read");
        auto* reader = new builder::CCBReader(library);
        engine::Node* root = reader->readNodeGraphFromData(data, nullptr, engine::Size(480, 320));
        // The null test comes first, so countNodes never gets a null root. Any total other than
        // 1,000 marks the run as failed, since its time would not be comparable.
        if (!root || countNodes(root) != 1 + kGroups * (1 + kPerGroup))
            state.SkipWithError("the document did not read into 1,000 nodes");
        benchmark::DoNotOptimize(root);
        reader->release();
    }
    library->release();
}

void benchReadScene(benchmark::State& state)
{
    // Read once on the first call, so the loop measures parsing and node creation from memory
    // rather than file access.
    static std::shared_ptr<engine::Data> data = fixture("studio/thousand_nodes.csb");
    for (auto _ : state) {
        engine::AutoreleasePool pool("read");
        engine::Node* root = engine::CSLoader::createNode(*data);
        if (!root || countNodes(root) != 1 + kGroups * (1 + kPerGroup))
            state.SkipWithError("the scene did not read into 1,000 nodes");
        benchmark::DoNotOptimize(root);
    }
}

// ---- [Scrolling] --------------------------------------------------------------------------------

constexpr float kViewW = 800.0f;
constexpr float kViewH = 600.0f;
constexpr int kCells = 10000;
constexpr float kCellH = 30.0f;
// At 7 points a frame a 30-point row passes in a little over four frames, so most frames move the
// view without needing a new row.
constexpr float kSpeed = 7.0f;
// Frames drawn before timing starts, so that the first layout and the creation of the first
// visible cells are not measured.
constexpr int kWarmUpFrames = 3;

// Returns a reference to the static pointer so that setUpView can assign through it. Null also
// means that there is no usable view: runScrolling and main both test it.
engine::Texture2D*& cellTexture()
{
    static engine::Texture2D* texture = nullptr;
    return texture;
}

bool setUpView()
{
    engine::Director* director = bench::openHeadlessView(kViewW, kViewH);
    if (!director)
        return false;
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // Steps one RGBA pixel (four bytes) at a time. Red varies with the byte index: at i = 248 it
    // is 248, at i = 252 it wraps to 1.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(i % 251);
        pixels[i + 1] = 128;
        pixels[i + 2] = 200;
        pixels[i + 3] = 255;
    }
    cellTexture() = bench::createBenchTexture(pixels, 16, 16);
    if (!cellTexture())
        return false;
    // runScrolling adds its content to the running scene, so a scene has to be started, and one
    // pass of the main loop made, before any scrolling case runs.
    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    return true;
}

// A cell: a sprite stretched over its 800 x 30.
engine::extension::TableViewCell* makeCell()
{
    engine::extension::TableViewCell* cell = engine::extension::TableViewCell::create();
    engine::Sprite* sprite = engine::Sprite::createWithTexture(cellTexture());
    sprite->setAnchorPoint(engine::Vec2::ZERO);
    // The 16-pixel texture is scaled by 50 across and by 28 / 16 = 1.75 up, which leaves 2 points
    // of each 30-point row uncovered as a gap.
    sprite->setScale(kViewW / 16.0f, (kCellH - 2.0f) / 16.0f);
    cell->addChild(sprite);
    return cell;
}

class CellSource : public engine::extension::TableViewDataSource {
public:
    engine::Size tableCellSizeForIndex(engine::extension::TableView*, ssize_t) override
    {
        return engine::Size(kViewW, kCellH);
    }
    engine::extension::TableViewCell* tableCellAtIndex(engine::extension::TableView* table, ssize_t) override
    {
        // A recycled cell is used as it comes, because the rows all look alike and the index does
        // not matter. dequeueCell gives null while nothing has left the view, and only then is a
        // cell made.
        engine::extension::TableViewCell* cell = table->dequeueCell();
        return cell ? cell : makeCell();
    }
    ssize_t numberOfCellsInTableView(engine::extension::TableView*) override { return kCells; }
};

// The offset of frame `frame`: down the content at a fixed speed, from the top again at the end.
float offsetAt(int frame)
{
    // 10,000 * 30 - 600 = 299,400 points, the distance from the first offset to the last.
    const float travel = kCells * kCellH - kViewH;
    const float moved = static_cast<float>(frame) * kSpeed;
    // The integer cast counts the completed passes, which are taken off. Frame 0 gives -299,400
    // and frame 10 gives -299,330; frame 42,772 has moved 299,404, so it starts over at -299,396.
    return -travel + (moved - travel * static_cast<float>(static_cast<int>(moved / travel)));
}

void runScrolling(benchmark::State& state, bool table)
{
    if (!cellTexture()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    // Must outlive the table view, which is given its address. The clean-up at the end of the
    // function therefore runs while this local still exists.
    CellSource source;
    engine::Node* root = nullptr;
    engine::extension::TableView* view = nullptr;
    if (table) {
        view = engine::extension::TableView::create(&source, engine::Size(kViewW, kViewH));
        root = view;
    } else {
        root = engine::Node::create();
        for (int i = 0; i < kCells; ++i) {
            engine::Node* cell = makeCell();
            cell->setPosition(engine::Vec2(0, kCellH * static_cast<float>(i)));
            root->addChild(cell);
        }
    }
    root->retain();
    engine::Director::getInstance()->getRunningScene()->addChild(root);
    int frame = 0;
    // The counter is captured by reference, so warm-up and timed frames form one continuous
    // movement. Each call of runScrolling starts again at frame 0.
    auto scroll = [&]() {
        const float offset = offsetAt(frame++);
        if (view)
            view->setContentOffset(engine::Vec2(0, offset));
        else
            root->setPosition(engine::Vec2(0, offset));
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        scroll();
        bench::headlessFrame();
    }
    // One iteration is one drawn frame, so the time per iteration is already the time per frame.
    for (auto _ : state) {
        scroll();
        bench::headlessFrame();
    }
    root->removeFromParent();
    root->release();
    // Drops the references that create() left in the pool, so one case's 10,000 cells do not stay
    // in memory during the next.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void benchStaticList(benchmark::State& state)
{
    runScrolling(state, false);
}

void benchTableView(benchmark::State& state)
{
    runScrolling(state, true);
}

} // namespace

int main(int argc, char** argv)
{
    // A failed set-up does not end the program: the three tree cases need no view and still run,
    // while the scrolling cases skip themselves.
    if (!setUpView())
        std::fprintf(stderr, "controls bench: the headless GL ES 2.0 view could not be set up\n");
    benchmark::RegisterBenchmark("build-in-code/1000", benchBuildInCode)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("read-ccbi/1000", benchReadDocument)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("read-csb/1000", benchReadScene)->Unit(benchmark::kMicrosecond);
    bench::compare("controls", "read-ccbi/1000", "build-in-code/1000", "us");
    bench::compare("controls", "read-ccbi/1000", "read-csb/1000", "us");
    // Baseline first, then the case, back to back.
    benchmark::RegisterBenchmark("static-list/10000", benchStaticList)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("table-view/10000", benchTableView)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    // The benchmark library appends the MinTime and UseRealTime settings to the name. This suffix
    // has to follow any change to them, or compare would look for names that do not exist.
    const std::string timed = "/min_time:2.000/real_time";
    bench::compare("controls", "table-view/10000" + timed, "static-list/10000" + timed, "ms");
    const int status = bench::runAndReport(argc, argv);
    if (cellTexture())
        cellTexture()->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
