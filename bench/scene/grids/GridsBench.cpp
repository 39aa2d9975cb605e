// A full-view Waves3D over the moving-sprites scene (1,000 sprites on the 800 x 600 headless
// view), in whole director frames: the sprites are drawn into the grid's texture and the texture
// is drawn again as a waving mesh of 16 x 12, 64 x 48 or 128 x 96 cells. The baseline is the
// same scene under the same node without a grid, measured in the same run. Every counted frame
// ends with glFinish.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/Texture2D.h"
#include "scene/NodeGrid.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/actions/ActionGrid3D.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/Grid.h"

namespace {

constexpr int kGridsBenchSprites = 1000;
constexpr int kGridsBenchWarmUpFrames = 3;

struct GridsBenchWorld {
    bool ready = false;
    engine::Texture2D* texture = nullptr;
};

GridsBenchWorld& gridsBenchWorld()
{
    static GridsBenchWorld world;
    return world;
}

bool setUpGridsBenchWorld()
{
    GridsBenchWorld& world = gridsBenchWorld();
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
    world.texture = bench::createBenchTexture(bench::movingSpritesPixels(), bench::kMovingSpritesTexW,
                                              bench::kMovingSpritesTexH);
    if (!world.texture)
        return false;

    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    world.ready = true;
    return true;
}

// The moving sprites under one NodeGrid of the running scene.
struct GridsBenchScene {
    engine::NodeGrid* root = nullptr;
    bench::MovingSpritesNodes nodes;

    GridsBenchScene()
        : root(engine::NodeGrid::create()), nodes(kGridsBenchSprites, root, gridsBenchWorld().texture)
    {
        root->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(root);
    }

    ~GridsBenchScene()
    {
        root->stopAllActions();
        root->removeFromParent();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// columns 0 draws the scene without a grid.
void runGridsBench(benchmark::State& state, int columns, int rows)
{
    if (!gridsBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    GridsBenchScene scene;
    if (columns > 0) {
        auto* waves = engine::Waves3D::create(
            1.0f, engine::Size(static_cast<float>(columns), static_cast<float>(rows)), 4, 30.0f);
        scene.root->runAction(engine::RepeatForever::create(waves));
    }
    for (int i = 0; i < kGridsBenchWarmUpFrames; ++i)
        bench::headlessFrame();
    if (columns > 0 && !(scene.root->getGrid() && scene.root->getGrid()->isActive())) {
        state.SkipWithError("the grid was not installed");
        return;
    }
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.nodes.motion.step();
        scene.nodes.place();
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["cells"] = static_cast<double>(columns * rows);
}

void BM_NoGrid(benchmark::State& state)
{
    runGridsBench(state, 0, 0);
}

void BM_Waves3D(benchmark::State& state)
{
    runGridsBench(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}

} // namespace

int main(int argc, char** argv)
{
    if (!setUpGridsBenchWorld())
        std::fprintf(stderr, "grids bench: the headless GL ES 2.0 view could not be set up\n");
    // Each grid size runs right after its own baseline, so that a change in the machine's load
    // weighs on a figure and its baseline alike.
    const int sizes[3][2] = {{16, 12}, {64, 48}, {128, 96}};
    for (const auto& size : sizes) {
        const std::string args = "/" + std::to_string(size[0]) + "/" + std::to_string(size[1]);
        benchmark::RegisterBenchmark("no-grid", BM_NoGrid)
            ->Args({size[0], size[1]})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
        benchmark::RegisterBenchmark("waves3d", BM_Waves3D)
            ->Args({size[0], size[1]})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(1.0);
        const std::string suffix = args + "/min_time:1.000/real_time";
        bench::compare("grids", "waves3d" + suffix, "no-grid" + suffix, "fps");
    }
    const int result = bench::runAndReport(argc, argv);
    if (gridsBenchWorld().texture)
        gridsBenchWorld().texture->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
