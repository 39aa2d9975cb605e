// Reading the 1,000-node .ccbi document of the ccb fixtures (a root, nine groups of 110
// positioned nodes, the groups scaled) into a node tree, against building the same tree in C++
// with the same calls on the nodes, in the same run.
#include "support/BenchSupport.h"

#include "editor-support/ccb/CCBReader.h"
#include "editor-support/ccb/NodeLoaderLibrary.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Data.h"
#include "platform/FileUtils.h"
#include "scene/Node.h"

#include <memory>
#include <string>

namespace {

// One root, 9 groups and 9 * 110 leaves make 1 + 9 * 111 = 1,000 nodes. The fixture has to hold
// the same tree, or the count check in benchReadDocument fails.
constexpr int kGroups = 9;
constexpr int kPerGroup = 110;

// The static is filled on the first call and shared afterwards. benchReadDocument calls this ahead
// of its loop, so disk access stays out of the timing.
std::shared_ptr<engine::Data> document()
{
    static std::shared_ptr<engine::Data> data = [] {
        auto bytes = std::make_shared<engine::Data>(engine::FileUtils::getInstance()->getDataFromFile(
            std::string(ENGINE_BENCH_FIXTURES) + "/ccbi/thousand_nodes.ccbi"));
        return bytes;
    }();
    return data;
}

// Counts the node itself plus all its descendants, so a leaf gives 1. The node must not be null.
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
        // The tree is never retained, so it lives only as long as this pool, and each iteration
        // also pays for freeing its nodes.
        engine::AutoreleasePool pool("build");
        engine::Node* root = engine::Node::create();
        for (int i = 0; i < kGroups; ++i) {
            engine::Node* group = engine::Node::create();
            group->setPosition(engine::Vec2(i * 30.0f, 20.0f));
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
    // Held across all iterations, since every reader is built on this one library; balanced by the
    // release after the loop.
    library->retain();
    for (auto _ : state) {
        engine::AutoreleasePool pool("read");
        auto* reader = new builder::CCBReader(library);
        engine::Node* root = reader->readNodeGraphFromData(data, nullptr, engine::Size(480, 320));
        // The null test comes first because countNodes dereferences its argument.
        if (!root || countNodes(root) != 1 + kGroups * (1 + kPerGroup))
            state.SkipWithError("the document did not read into 1,000 nodes");
        benchmark::DoNotOptimize(root);
        // The reader comes from new and is not in the pool, so it is released by hand.
        reader->release();
    }
    library->release();
}

// The initialiser runs before main, so both cases and their comparison are registered by the time
// runAndReport starts. The names given to compare must match the registered ones exactly.
[[maybe_unused]] const bool kRegistered = [] {
    benchmark::RegisterBenchmark("build-in-code/1000", benchBuildInCode)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("read-ccbi/1000", benchReadDocument)->Unit(benchmark::kMicrosecond);
    bench::compare("controls", "read-ccbi/1000", "build-in-code/1000", "us");
    return true;
}();

} // namespace

int main(int argc, char** argv)
{
    return bench::runAndReport(argc, argv);
}
