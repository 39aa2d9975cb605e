// Drawing: 100 armatures of the 30-bone walker (tests/fixtures/armature/walker.json) playing "walk"
// on an 800 x 600 headless view, as children of a plain node and then of an armature batch node,
// against 3,000 plain sprites moved each frame (the moving-sprites workload), in whole director
// frames ending with glFinish. Every display of the walker shows the workload's texture.
//
// Reading: the walker's config as XML, JSON and binary (the old binary tree) parsed into plain
// records, in MB/s of file bytes, against the bare tinyxml2 parse, rapidjson parse and tree read
// of the same bytes.
#include <GLES2/gl2.h>

#include <rapidjson/document.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "studio/armature/Armature.h"
#include "studio/armature/ArmatureAnimation.h"
#include "studio/armature/ArmatureConfig.h"
#include "studio/armature/ArmatureDataManager.h"
#include "studio/armature/BatchNode.h"
#include "studio/readers/BinaryJsonLoader.h"

namespace {

// main sets up one shared world (view, texture, sprite frames, walker data and running scene),
// registers the cases, runs them and releases the world. Each drawing case builds a container and
// hands it to drawUnder, where runFrames times whole frames and reports frames per second and
// draws. Each reading case loads its file once and passes a single parse to readLoop, which
// reports MBps. Drawing depends on world().ready, while reading needs only the files, so it still
// runs when set-up fails.
constexpr int kArmatures = 100;
// 100 armatures of 30 bones make 3,000 pieces, so a change to kArmatures needs a matching change
// here for the fps comparison to stay like for like.
constexpr int kSprites = 3000;
// Drawn before the clock starts and without the beforeFrame callback, so the cost of first use
// stays out of the frame rate.
constexpr int kWarmUpFrames = 3;

// Shared by the drawing cases. scene and texture each carry a reference that main gives back at
// the end, and texture may already be set while ready is still false.
struct ArmatureBenchWorld {
    bool ready = false;
    engine::Scene* scene = nullptr;
    engine::Texture2D* texture = nullptr;
};

ArmatureBenchWorld& world()
{
    static ArmatureBenchWorld instance;
    return instance;
}

std::string fixture(const std::string& name)
{
    return std::string(BENCH_ARMATURE_FIXTURES) + "/" + name;
}

std::string readBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, which readLoop turns into a skipped
    // case.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ready is set last, so each early return leaves it false and the drawing cases skip themselves
// instead of running on half a world.
bool setUpWorld()
{
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    world().texture = bench::createBenchTexture(bench::movingSpritesPixels(), bench::kMovingSpritesTexW,
                                                bench::kMovingSpritesTexH);
    if (!world().texture)
        return false;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const engine::Rect whole(0, 0, bench::kMovingSpritesTexW, bench::kMovingSpritesTexH);
    // The longest name, such as part29.png, takes 11 bytes with its terminator.
    char name[16];
    // Registers 60 names, part00.png to part29.png and alt00.png to alt29.png. All share one
    // texture, so a bone that changes its display does not change the texture it draws with.
    for (int i = 0; i < 30; ++i) {
        for (const char* stem : {"part", "alt"}) {
            std::snprintf(name, sizeof(name), "%s%02d.png", stem, i);
            frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(world().texture, whole), name);
        }
    }
    studio::ArmatureDataManager::getInstance()->addArmatureFileInfo(fixture("walker.json"));
    // The lookup is the test of whether the fixture loaded: without walker data no armature could
    // be built, so set-up stops before the scene is made.
    if (!studio::ArmatureDataManager::getInstance()->getArmatureData("walker"))
        return false;
    world().scene = engine::Scene::create();
    world().scene->retain();
    director->runWithScene(world().scene);
    // One whole frame lets the director take up the scene before a benchmark adds its container to
    // it.
    director->mainLoop();
    world().ready = true;
    return true;
}

// ---- [Drawing] ----------------------------------------------------------------------------------

// The armatures in a grid under `parent`, each at another point of the loop.
void addArmatures(engine::Node* parent)
{
    for (int i = 0; i < kArmatures; ++i) {
        studio::Armature* armature = studio::Armature::create("walker");
        // Ten columns 80 apart and rows 58 apart: armature 37 stands at x = 40 + 7 * 80 = 600, y =
        // 40 + 3 * 58 = 214. The last row is at y = 562; an eleventh would be at 620, outside the
        // 600-high view.
        armature->setPosition(40 + static_cast<float>(i % 10) * 80, 40 + static_cast<float>(i / 10) * 58);
        armature->setScale(0.5f);
        armature->getAnimation()->play("walk");
        // Comes after play, which picks the movement this frame number belongs to. Armature 37
        // starts at frame 37 % 9 = 1.
        armature->getAnimation()->gotoAndPlay(i % 9);
        parent->addChild(armature);
    }
}

void runFrames(benchmark::State& state, const std::function<void()>& beforeFrame)
{
    for (int i = 0; i < kWarmUpFrames; ++i)
        bench::headlessFrame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frames = 0;
    ssize_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Runs inside the timed frame, so moving the sprites counts against their case just as the
        // animation of the bones counts against the armatures.
        if (beforeFrame)
            beforeFrame();
        bench::headlessFrame();
        // Overwritten every frame: the draws counter shows the batches of the last frame, not a
        // sum or a mean.
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(draws);
}

void drawUnder(benchmark::State& state, engine::Node* container, const std::function<void()>& beforeFrame)
{
    // The container is in the scene only for this run. The library may call a case several times
    // with growing iteration counts, so each call has to take its nodes out again, or the next
    // would draw them too.
    world().scene->addChild(container);
    runFrames(state, beforeFrame);
    container->removeFromParent();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_Sprites(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no walker fixture");
        return;
    }
    engine::Node* container = engine::Node::create();
    bench::MovingSpritesNodes sprites(kSprites, container, world().texture);
    drawUnder(state, container, [&] {
        // The motion advances first and place then puts the new positions on the nodes; the other
        // way round, each frame would show the step before.
        sprites.motion.step();
        sprites.place();
    });
}

void BM_Armatures(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no walker fixture");
        return;
    }
    engine::Node* container = engine::Node::create();
    addArmatures(container);
    drawUnder(state, container, nullptr);
}

void BM_ArmaturesBatched(benchmark::State& state)
{
    if (!world().ready) {
        state.SkipWithError("no headless GL view or no walker fixture");
        return;
    }
    // Only the type of the parent differs from BM_Armatures, so a gap between the two in fps or
    // draws comes from the batch node.
    studio::BatchNode* container = studio::BatchNode::create();
    addArmatures(container);
    drawUnder(state, container, nullptr);
}

// ---- [Reading] ----------------------------------------------------------------------------------

void readLoop(benchmark::State& state, const std::string& bytes, const std::function<void()>& read)
{
    if (bytes.empty()) {
        state.SkipWithError("no fixture");
        return;
    }
    for (auto _ : state)
        read();
    // kIsRate divides the total by the elapsed time. A file of 250,000 bytes read 400 times is
    // 0.25 * 400 = 100 MB, which over one second gives 100 MBps.
    state.counters["MBps"] = benchmark::Counter(static_cast<double>(bytes.size()) / 1e6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void BM_ReadXml(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.xml"));
    readLoop(state, bytes, [&] {
        // A new config for each pass keeps records from piling up, and puts its construction and
        // destruction inside the measured time.
        studio::ParsedConfig config;
        studio::parseXmlConfig(bytes.data(), bytes.size(), config);
        benchmark::DoNotOptimize(config.armatures.size());
    });
}

void BM_BareXml(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.xml"));
    readLoop(state, bytes, [&] {
        tinyxml2::XMLDocument document;
        document.Parse(bytes.data(), bytes.size());
        // Using the result stops the compiler from dropping the parse as unused work.
        benchmark::DoNotOptimize(document.RootElement());
    });
}

void BM_ReadJson(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.json"));
    readLoop(state, bytes, [&] {
        studio::ParsedConfig config;
        studio::parseJsonConfig(bytes.data(), bytes.size(), config);
        benchmark::DoNotOptimize(config.armatures.size());
    });
}

void BM_BareJson(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.json"));
    readLoop(state, bytes, [&] {
        // The document is made and destroyed in each pass, as the config is in BM_ReadJson, so
        // both sides pay for their own memory.
        rapidjson::Document document;
        document.Parse(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(document.IsObject());
    });
}

void BM_ReadBinary(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.csb"));
    readLoop(state, bytes, [&] {
        studio::ParsedConfig config;
        studio::parseBinaryConfig(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "walker.csb",
                                  config);
        benchmark::DoNotOptimize(config.armatures.size());
    });
}

void BM_BareTree(benchmark::State& state)
{
    const std::string bytes = readBytes(fixture("walker.csb"));
    readLoop(state, bytes, [&] {
        studio::BinaryJsonLoader loader;
        benchmark::DoNotOptimize(
            loader.readBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "walker.csb"));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // A failed set-up is reported but does not end the program; the reading cases can still give
    // results.
    if (!setUpWorld())
        std::fprintf(stderr, "armature bench: the headless view or the walker fixture could not be set up\n");
    // UseRealTime and MinTime also become part of the name a case is reported under.
    auto timed = [](benchmark::internal::Benchmark* b, double seconds) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(seconds);
    };
    // Each baseline first, then what is compared with it.
    timed(benchmark::RegisterBenchmark("sprites", BM_Sprites), 2.0);
    timed(benchmark::RegisterBenchmark("armatures", BM_Armatures), 2.0);
    timed(benchmark::RegisterBenchmark("armatures-batched", BM_ArmaturesBatched), 2.0);
    timed(benchmark::RegisterBenchmark("bare-xml", BM_BareXml), 1.0);
    timed(benchmark::RegisterBenchmark("xml", BM_ReadXml), 1.0);
    timed(benchmark::RegisterBenchmark("bare-json", BM_BareJson), 1.0);
    timed(benchmark::RegisterBenchmark("json", BM_ReadJson), 1.0);
    timed(benchmark::RegisterBenchmark("bare-tree", BM_BareTree), 1.0);
    timed(benchmark::RegisterBenchmark("binary", BM_ReadBinary), 1.0);
    // These endings must match what the library appends for timed(): 2.0 seconds becomes
    // min_time:2.000. If a time above changes, the ending has to change too, or compare will name
    // a case that does not exist.
    const std::string draw = "/min_time:2.000/real_time", read = "/min_time:1.000/real_time";
    bench::compare("armature", "armatures" + draw, "sprites" + draw, "fps");
    bench::compare("armature", "armatures-batched" + draw, "sprites" + draw, "fps");
    // Batched against unbatched armatures, next to the two comparisons with plain sprites.
    bench::compare("armature", "armatures-batched" + draw, "armatures" + draw, "fps");
    bench::compare("armature", "xml" + read, "bare-xml" + read, "MBps");
    bench::compare("armature", "json" + read, "bare-json" + read, "MBps");
    bench::compare("armature", "binary" + read, "bare-tree" + read, "MBps");
    const int result = bench::runAndReport(argc, argv);
    // Set-up may have stopped before either object was made, so both are tested before their
    // reference is given back.
    if (world().scene)
        world().scene->release();
    if (world().texture)
        world().texture->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
