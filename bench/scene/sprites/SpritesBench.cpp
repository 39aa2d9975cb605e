// The moving-sprites workload through the engine's sprites, in whole director frames on an
// 800 x 600 headless view: N sprites that each queue their own triangles command, and N sprites
// that are children of one batch node drawing its atlas in one command. The baseline is the
// hand-written GL ES 2.0 loop drawing the same quads from one buffer in one call, measured in the
// same run. Each case runs finished (glFinish ends every counted frame; frames a second, fps) and,
// with the prefix pipelined-, presented through the view and never waited for, as a game's frames
// are (frames a second and the main thread's CPU milliseconds a frame, cpu_ms). Everything runs
// under the allocator settings the program sets at its start (named before the figures).
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "ProgramAllocator.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "platform/GLView.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"

namespace {

constexpr int kSpritesBenchWarmUpFrames = 3;

struct SpritesBenchWorld {
    bool ready = false;
    engine::Texture2D* texture = nullptr;
};

SpritesBenchWorld& spritesBenchWorld()
{
    static SpritesBenchWorld world;
    return world;
}

bool setUpSpritesBenchWorld()
{
    SpritesBenchWorld& world = spritesBenchWorld();
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    engine::Configuration* configuration = engine::Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_OES_element_index_uint"))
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

// ---- [The engine] -------------------------------------------------------------------------------
// Sprites moved through their setters, drawn by the director's frame.

// The sprites sit under one node of the running scene, directly (each queues its own command) or
// under a batch node.
engine::Node* engineSpritesParent(int count, bool batched)
{
    if (!batched)
        return engine::Node::create();
    engine::SpriteBatchNode* batch =
        engine::SpriteBatchNode::createWithTexture(spritesBenchWorld().texture, count);
    batch->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    return batch;
}

struct EngineSpritesScene {
    engine::Node* root = nullptr;
    bench::MovingSpritesNodes nodes;

    EngineSpritesScene(int count, bool batched)
        : root(engineSpritesParent(count, batched)), nodes(count, root, spritesBenchWorld().texture)
    {
        root->retain();
        engine::Director::getInstance()->getRunningScene()->addChild(root);
    }

    ~EngineSpritesScene()
    {
        root->removeFromParent();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
};

// A director frame, presented and not waited for: the GPU's work of one frame runs beside the
// main thread's work of the next. The state cache is dropped first, as in a finished frame.
void pipelinedFrame()
{
    engine::GL::invalidateStateCache();
    engine::Director::getInstance()->mainLoop();
}

void runEngineSprites(benchmark::State& state, bool batched, bool pipelined)
{
    if (!spritesBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    EngineSpritesScene scene(static_cast<int>(state.range(0)), batched);
    for (int i = 0; i < kSpritesBenchWarmUpFrames; ++i)
        bench::headlessFrame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frames = 0;
    ssize_t draws = 0;
    const double cpuStart = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.nodes.motion.step();
        scene.nodes.place();
        if (pipelined)
            pipelinedFrame();
        else
            bench::headlessFrame();
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    glFinish();
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    bench::reportCpuMs(state, bench::threadCpuSeconds() - cpuStart, frames);
    state.counters["draws"] = static_cast<double>(draws);
}

template <bool batched, bool pipelined> void BM_Sprites(benchmark::State& state)
{
    runEngineSprites(state, batched, pipelined);
}

// ---- [The hand-written loop] --------------------------------------------------------------------

template <bool pipelined> void BM_GLLoop(benchmark::State& state)
{
    if (!spritesBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    bench::MovingSpritesLoop loop(static_cast<int>(state.range(0)));
    if (!loop.setUp(spritesBenchWorld().texture->getName())) {
        state.SkipWithError("the loop's program does not build");
        return;
    }
    loop.bindState();
    for (int i = 0; i < kSpritesBenchWarmUpFrames; ++i) {
        bench::clearMovingSpritesView();
        loop.fillAndDraw();
        glFinish();
    }
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    int frames = 0;
    const double cpuStart = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        loop.motion.step();
        bench::clearMovingSpritesView();
        loop.fillAndDraw();
        if (pipelined)
            view->swapBuffers();
        else
            glFinish();
        ++frames;
    }
    glFinish();
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    bench::reportCpuMs(state, bench::threadCpuSeconds() - cpuStart, frames);
    state.counters["draws"] = 1;
    engine::GL::invalidateStateCache();
}

} // namespace

int main(int argc, char** argv)
{
    bench::useProgramAllocator("sprites", argv);
    if (!setUpSpritesBenchWorld())
        std::fprintf(stderr, "sprites bench: the headless GL ES 2.0 view could not be set up\n");
    // Each size runs the loop and both engine cases back to back, so that a change in the
    // machine's load during the run weighs on a figure and its baseline alike. Two seconds per
    // figure: a 100,000-sprite frame takes a fifth of a second or more on llvmpipe, and a
    // handful of frames would leave the figure to chance.
    for (int n : {10000, 50000, 100000}) {
        const std::string suffix = bench::registerSized({{"gl-loop", BM_GLLoop<false>},
                                                         {"sprites", BM_Sprites<false, false>},
                                                         {"batch", BM_Sprites<true, false>},
                                                         {"pipelined-gl-loop", BM_GLLoop<true>},
                                                         {"pipelined-sprites", BM_Sprites<false, true>},
                                                         {"pipelined-batch", BM_Sprites<true, true>}},
                                                        n);
        for (const char* kind : {"sprites", "batch"}) {
            bench::compare("sprites", kind + suffix, "gl-loop" + suffix, "fps");
            for (const char* unit : {"fps", "cpu_ms"})
                bench::compare("sprites", std::string("pipelined-") + kind + suffix,
                               "pipelined-gl-loop" + suffix, unit);
        }
    }
    const int result = bench::runAndReport(argc, argv);
    if (spritesBenchWorld().texture)
        spritesBenchWorld().texture->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
