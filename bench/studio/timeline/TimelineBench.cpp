// Timeline actions: one frame of an action timeline playing 500 nodes (position, scale and alpha,
// a key frame every 10 of 600 frames) against a plain loop interpolating and setting the same
// values on the same nodes; and building the action of a 5 MB scene buffer against running the
// flat-buffer verifier over it alone, in MB/s.
#include <vector>

#include "BenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "studio/components/ComExtensionData.h"
#include "studio/readers/SceneBuffer.h"
#include "studio/timeline/ActionTimeline.h"
#include "studio/timeline/FlatBufferTimelineReader.h"

namespace {

using namespace studio::timeline;

// Measures each case against a baseline that works on identical data: the two animation cases
// build equal trees and share one value formula, and the two buffer cases read one shared scene.
// Engine objects come from an autorelease pool, so whatever must outlive a clear is retained and
// later released. main pairs the cases by run name before anything runs.
constexpr int kTimelineBenchNodes = 500;
constexpr int kTimelineBenchFrames = 600;
constexpr int kTimelineBenchKeyEvery = 10;
constexpr float kTimelineBenchDelta = 1.0f / 60.0f;

// The value of node `node` at key frame `key`, the same for both sides.
float timelineBenchValue(int node, int key)
{
    // Stays within 0 to 99, so the callers' alpha, at most 99 * 2.55 = 252, fits a uint8_t. Node 3
    // at key 2 gives (21 + 26) % 100 = 47.
    return static_cast<float>((node * 7 + key * 13) % 100);
}

// A root with one child per node, each carrying its action tag.
engine::Node* timelineBenchTree(std::vector<engine::Node*>& nodes)
{
    engine::Node* root = engine::Node::create();
    // The caller owns this reference and must release it. It keeps the tree alive across pool
    // clears, and with it the plain pointers in `nodes`.
    root->retain();
    for (int i = 0; i < kTimelineBenchNodes; ++i) {
        engine::Node* node = engine::Node::create();
        studio::ComExtensionData* data = studio::ComExtensionData::create();
        // Tags start at 1 and equal those BM_ActionTimeline gives to node i's timelines.
        data->setActionTag(i + 1);
        node->addComponent(data);
        root->addChild(node);
        nodes.push_back(node);
    }
    return root;
}

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<engine::Node*> nodes;
    engine::Node* root = timelineBenchTree(nodes);
    int frame = 0;
    for (auto _ : state) {
        // Frame 25 gives key 2 and p 0.5, so node 0 lies between 26 and 39 and gets v = 32.5.
        const int key = frame / kTimelineBenchKeyEvery;
        const float p = static_cast<float>(frame % kTimelineBenchKeyEvery) / kTimelineBenchKeyEvery;
        for (int i = 0; i < kTimelineBenchNodes; ++i) {
            const float a = timelineBenchValue(i, key);
            const float b = timelineBenchValue(i, key + 1);
            const float v = a + (b - a) * p;
            engine::Node* node = nodes[static_cast<size_t>(i)];
            node->setPosition(engine::Vec2(v, v));
            node->setScaleX(1.0f + v / 100.0f);
            node->setScaleY(1.0f + v / 100.0f);
            node->setOpacity(static_cast<uint8_t>(v * 2.55f));
        }
        // Frame 600 is still played: p is 0 there, so v is the value of key 60 and key 61 adds
        // nothing.
        frame = frame + 1 > kTimelineBenchFrames ? 0 : frame + 1;
    }
    root->release();
    // Google Benchmark may call this function several times to settle the iteration count, so each
    // call clears away the objects it made.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_ActionTimeline(benchmark::State& state)
{
    std::vector<engine::Node*> nodes;
    engine::Node* root = timelineBenchTree(nodes);
    ActionTimeline* action = ActionTimeline::create();
    action->retain();
    action->setDuration(kTimelineBenchFrames);
    for (int i = 0; i < kTimelineBenchNodes; ++i) {
        Timeline* position = Timeline::create();
        Timeline* scale = Timeline::create();
        Timeline* alpha = Timeline::create();
        for (Timeline* timeline : {position, scale, alpha})
            timeline->setActionTag(i + 1);
        // The inclusive bound gives keys 0 to 60 at frames 0 to 600, which is 61 key frames per
        // timeline.
        for (int key = 0; key * kTimelineBenchKeyEvery <= kTimelineBenchFrames; ++key) {
            const unsigned int index = static_cast<unsigned int>(key * kTimelineBenchKeyEvery);
            const float v = timelineBenchValue(i, key);
            PositionFrame* p = PositionFrame::create();
            p->setFrameIndex(index);
            p->setPosition(engine::Vec2(v, v));
            position->addFrame(p);
            ScaleFrame* s = ScaleFrame::create();
            s->setFrameIndex(index);
            s->setScale(1.0f + v / 100.0f);
            scale->addFrame(s);
            AlphaFrame* a = AlphaFrame::create();
            a->setFrameIndex(index);
            a->setAlpha(static_cast<uint8_t>(v * 2.55f));
            alpha->addFrame(a);
        }
        for (Timeline* timeline : {position, scale, alpha})
            action->addTimeline(timeline);
    }
    action->startWithTarget(root);
    action->gotoFrameAndPlay(0, kTimelineBenchFrames, true);
    // Drops the pool's references from the set-up before timing starts; action and root survive
    // through their own retain.
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state)
        action->step(kTimelineBenchDelta);
    action->release();
    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [Scene buffers] ----------------------------------------------------------------------------

// About 5 MB of position timelines with eased frames, as the editor exports them.
const flatbuffers::DetachedBuffer& timelineBenchScene()
{
    // Built once, on the first call. Both buffer cases fetch it before their timed loops, so
    // building it is not measured.
    static flatbuffers::DetachedBuffer buffer = [] {
        namespace csb = studio::csb;
        flatbuffers::FlatBufferBuilder builder(6u << 20);
        std::vector<flatbuffers::Offset<csb::TimeLine>> timelines;
        // The size is tested before each timeline, so the buffer ends a little above 5,242,880
        // bytes.
        for (int t = 0; builder.GetSize() < (5u << 20); ++t) {
            std::vector<flatbuffers::Offset<csb::Frame>> frames;
            for (int f = 0; f < 60; ++f) {
                const csb::Position position(static_cast<float>(f), static_cast<float>(t));
                std::vector<csb::Position> points{csb::Position(0.1f, 0.2f), csb::Position(0.8f, 0.9f)};
                // FlatBuffers cannot build one table inside another, so each frame is written from
                // the inside out: points, easing, point frame, then the frame that holds it.
                auto easing = csb::CreateEasingData(builder, -1, builder.CreateVectorOfStructs(points));
                auto point = csb::CreatePointFrame(builder, f, true, &position, easing);
                frames.push_back(csb::CreateFrame(builder, point));
            }
            timelines.push_back(csb::CreateTimeLine(builder, builder.CreateString("Position"), t,
                                                    builder.CreateVector(frames)));
        }
        auto action = csb::CreateNodeAction(builder, 60, 1.0f, builder.CreateVector(timelines));
        builder.Finish(csb::CreateCsbRoot(builder, 0, 0, 0, 0, action));
        return builder.Release();
    }();
    return buffer;
}

void reportMegabytes(benchmark::State& state, size_t bytes)
{
    // `bytes` is the amount for one iteration; the flag multiplies it by the iterations and
    // divides by the time. A 5.24 MB scene taking 10 ms gives 524.
    state.counters["MB_per_s"] =
        benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_VerifyScene(benchmark::State& state)
{
    const flatbuffers::DetachedBuffer& scene = timelineBenchScene();
    for (auto _ : state) {
        // A verifier counts the tables it has visited, so each pass needs a new one to start from
        // zero against the limit.
        flatbuffers::Verifier verifier(scene.data(), scene.size(), studio::kSceneMaxDepth,
                                       studio::kSceneMaxTables);
        bool ok = studio::csb::VerifyCsbRootBuffer(verifier);
        benchmark::DoNotOptimize(ok);
    }
    reportMegabytes(state, scene.size());
}

void BM_BuildSceneAction(benchmark::State& state)
{
    const flatbuffers::DetachedBuffer& scene = timelineBenchScene();
    for (auto _ : state) {
        ActionTimeline* action = createActionFromCsbBuffer(scene.data(), scene.size(), "bench.csb");
        benchmark::DoNotOptimize(action);
        // Clearing inside the loop keeps actions from piling up, and puts the cost of freeing them
        // into the figure.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    reportMegabytes(state, scene.size());
}

} // namespace

BENCHMARK(BM_PlainLoop)->Name("loop")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActionTimeline)->Name("action-timeline")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifyScene)->Name("verify-5MB")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildSceneAction)->Name("build-action-5MB")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // These names must match the registered run names exactly. This ratio compares times, so above
    // 1 means slower than the loop; the next compares rates, so above 1 means faster than the
    // verifier.
    bench::compare("timeline", "action-timeline", "loop");
    bench::compare("timeline", "build-action-5MB", "verify-5MB", "MB_per_s");
    return bench::runAndReport(argc, argv);
}
