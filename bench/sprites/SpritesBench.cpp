// The moving-sprites workload through the engine's sprites, in whole director frames on an
// 800 x 600 headless view: N sprites that each queue their own triangles command, and N sprites
// that are children of one batch node drawing its atlas in one command. The baseline is the
// hand-written GL ES 2.0 loop drawing the same quads from one buffer in one call, measured in the
// same run. Every counted frame ends with glFinish.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "MovingSprites.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/director/Director.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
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
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return false;
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, bench::kMovingSpritesViewW, bench::kMovingSpritesViewH),
        engine::CCEAGLView::kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!view)
        return false;
    director->setOpenGLView(view);
    director->setDisplayStats(false);
    engine::Configuration* configuration = engine::Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_OES_element_index_uint"))
        return false;
    director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));

    const std::vector<uint8_t> pixels = bench::movingSpritesPixels();
    world.texture = new engine::Texture2D();
    if (!world.texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                     engine::Texture2D::PixelFormat::RGBA8888, bench::kMovingSpritesTexW,
                                     bench::kMovingSpritesTexH,
                                     engine::Size(bench::kMovingSpritesTexW, bench::kMovingSpritesTexH)))
        return false;
    world.texture->setAntiAliasTexParameters();

    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    world.ready = true;
    return true;
}

void reportSpritesBenchFps(benchmark::State& state, std::chrono::steady_clock::duration elapsed, int frames)
{
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.counters["fps"] = seconds > 0.0 ? frames / seconds : 0.0;
}

// ---- The engine: sprites moved through their setters, drawn by the director's frame ----------

// The sprites sit under one node of the running scene, directly (each queues its own command) or
// under a batch node.
struct EngineSpritesScene {
    bench::MovingSprites motion;
    engine::Node* root = nullptr;
    std::vector<engine::Sprite*> sprites;

    EngineSpritesScene(int count, bool batched) : motion(count)
    {
        engine::Director* director = engine::Director::getInstance();
        engine::Texture2D* texture = spritesBenchWorld().texture;
        engine::Node* parent = nullptr;
        if (batched) {
            parent = engine::SpriteBatchNode::createWithTexture(texture, count);
            static_cast<engine::SpriteBatchNode*>(parent)->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        } else {
            parent = engine::Node::create();
        }
        root = parent;
        root->retain();
        sprites.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
            sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
        place();
        director->getRunningScene()->addChild(root);
    }

    ~EngineSpritesScene()
    {
        root->removeFromParent();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void place()
    {
        const size_t n = sprites.size();
        for (size_t i = 0; i < n; ++i)
            sprites[i]->setPosition(motion.x[i], bench::kMovingSpritesViewH - motion.y[i]);
    }

    static void frame()
    {
        // The hand loop changes bindings behind the state cache's back.
        engine::GL::invalidateStateCache();
        engine::Director::getInstance()->mainLoop();
        glFinish();
    }
};

void runEngineSprites(benchmark::State& state, bool batched)
{
    if (!spritesBenchWorld().ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    EngineSpritesScene scene(static_cast<int>(state.range(0)), batched);
    for (int i = 0; i < kSpritesBenchWarmUpFrames; ++i)
        EngineSpritesScene::frame();
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    int frames = 0;
    ssize_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.motion.step();
        scene.place();
        EngineSpritesScene::frame();
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    reportSpritesBenchFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = static_cast<double>(draws);
}

void BM_Sprites(benchmark::State& state)
{
    runEngineSprites(state, false);
}

void BM_BatchedSprites(benchmark::State& state)
{
    runEngineSprites(state, true);
}

// ---- The hand-written loop ------------------------------------------------------------------

void BM_GLLoop(benchmark::State& state)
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
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        loop.motion.step();
        bench::clearMovingSpritesView();
        loop.fillAndDraw();
        glFinish();
        ++frames;
    }
    reportSpritesBenchFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["draws"] = 1;
    engine::GL::invalidateStateCache();
}

} // namespace

int main(int argc, char** argv)
{
    if (!setUpSpritesBenchWorld())
        std::fprintf(stderr, "sprites bench: the headless GL ES 2.0 view could not be set up\n");
    // Each size runs the loop and both engine cases back to back, so that a change in the
    // machine's load during the run weighs on a figure and its baseline alike. Two seconds per
    // figure: a 100,000-sprite frame takes a fifth of a second or more on llvmpipe, and a
    // handful of frames would leave the figure to chance.
    for (int n : {10000, 50000, 100000}) {
        const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
            {"gl-loop", BM_GLLoop}, {"sprites", BM_Sprites}, {"batch", BM_BatchedSprites}};
        for (const auto& [name, function] : cases)
            benchmark::RegisterBenchmark(name, function)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        const std::string suffix = "/" + std::to_string(n) + "/min_time:2.000/real_time";
        bench::compare("sprites", "sprites" + suffix, "gl-loop" + suffix, "fps");
        bench::compare("sprites", "batch" + suffix, "gl-loop" + suffix, "fps");
    }
    const int result = bench::runAndReport(argc, argv);
    if (spritesBenchWorld().texture)
        spritesBenchWorld().texture->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
