// The life of a script object: each frame 2,000 sprites of one texture are made, added to a layer
// of the running scene, removed from it again and dropped. A script makes them with
// `new cc.Sprite(texture)`, and with `new cc.Sprite()` followed by `initWithTexture(texture)`;
// C++ makes them with Sprite::createWithTexture, and with Sprite::create followed by
// initWithTexture, in the same run. A frame's time takes in the end of the frame, the autorelease
// pool's clear, where the engine objects die and drop their script objects' records, and the
// collections the script's allocations start. Every figure is nanoseconds per sprite; the ratio
// is the script's cost over the same work in C++. Both run under the allocator settings the
// program sets at its start (it may start the benchmark again once for them), so that the rows
// compare like with like and with the program; the line before the figures names them.
#include <chrono>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "ProgramAllocator.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "jsb_engine_auto.h"
#include "renderer/Texture2D.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"

#ifndef BENCH_OBJECTS_STARTUP_ROOT
#define BENCH_OBJECTS_STARTUP_ROOT ""
#endif

namespace {

constexpr int kObjectsBenchSprites = 2000;
constexpr int kObjectsBenchWarmUpFrames = 20;

const char* const kObjectsBenchSource = R"(
var objectsMade = [];
function objectsNew(n) {
    var layer = objectsLayer, texture = objectsTexture, made = objectsMade;
    for (var i = 0; i < n; i++) {
        var sprite = new cc.Sprite(texture);
        layer.addChild(sprite);
        made[i] = sprite;
    }
    for (var j = 0; j < n; j++) {
        layer.removeChild(made[j]);
        made[j] = null;
    }
}
function objectsInit(n) {
    var layer = objectsLayer, texture = objectsTexture, made = objectsMade;
    for (var i = 0; i < n; i++) {
        var sprite = new cc.Sprite();
        sprite.initWithTexture(texture);
        layer.addChild(sprite);
        made[i] = sprite;
    }
    for (var j = 0; j < n; j++) {
        layer.removeChild(made[j]);
        made[j] = null;
    }
}
)";

struct ObjectsBenchWorld {
    bool ready = false;
    bool scripted = false;
    engine::Texture2D* texture = nullptr;
    engine::Layer* layer = nullptr;
};

ObjectsBenchWorld& objectsBenchWorld()
{
    static ObjectsBenchWorld world;
    return world;
}

// The script runtime as the program starts it (preparation and boot scripts around the core
// module), with the layer and the texture as the globals objectsLayer and objectsTexture.
bool objectsBenchStartScripts(ObjectsBenchWorld& world)
{
    ScriptingCore* core = ScriptingCore::getInstance();
    core->addRegisterCallback(register_all_engine);
    core->addRegisterCallback(register_all_engine_manual);
    core->setStartupScriptRoot(BENCH_OBJECTS_STARTUP_ROOT);
    core->start();
    core->runStartupScript("script/jsb_boot.js");
    // A native object that goes takes its script object's record with it, as in the application.
    engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue layer(cx, jsb_object_to_jsval(cx, world.layer));
    JS::RootedValue texture(cx, jsb_object_to_jsval(cx, world.texture));
    JS::RootedValue ignored(cx);
    return layer.isObject() && texture.isObject() && JS_SetProperty(cx, global, "objectsLayer", layer) &&
           JS_SetProperty(cx, global, "objectsTexture", texture) &&
           core->evalString(kObjectsBenchSource, &ignored);
}

bool setUpObjectsBenchWorld()
{
    ObjectsBenchWorld& world = objectsBenchWorld();
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    world.texture = bench::createBenchTexture(bench::movingSpritesPixels(), bench::kMovingSpritesTexW,
                                              bench::kMovingSpritesTexH);
    if (!world.texture)
        return false;
    engine::Scene* scene = engine::Scene::create();
    world.layer = engine::Layer::create();
    world.layer->retain();
    scene->addChild(world.layer);
    director->runWithScene(scene);
    bench::headlessFrame();
    world.scripted = objectsBenchStartScripts(world);
    world.ready = true;
    return true;
}

// Runs `frame` (which makes and drops the sprites) as many frames as the benchmark asks, each
// with the pool's clear that ends a frame, after the warm-up frames; reports ns per sprite.
template <class Frame> void runObjectsFrames(benchmark::State& state, Frame frame)
{
    engine::AutoreleasePool* pool = engine::PoolManager::getInstance()->getCurrentPool();
    for (int i = 0; i < kObjectsBenchWarmUpFrames; ++i) {
        if (!frame()) {
            state.SkipWithError("a frame failed");
            return;
        }
        pool->clear();
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = frame();
        pool->clear();
        total += std::chrono::steady_clock::now() - start;
        if (!ok) {
            state.SkipWithError("a frame failed");
            return;
        }
    }
    bench::reportNsPerCall(state, total / state.iterations(), kObjectsBenchSprites);
}

// ---- [C++] --------------------------------------------------------------------------------------

template <class Make> void runCppFrames(benchmark::State& state, Make make)
{
    ObjectsBenchWorld& world = objectsBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    std::vector<engine::Sprite*> made(kObjectsBenchSprites, nullptr);
    engine::Layer* layer = world.layer;
    engine::Texture2D* texture = world.texture;
    runObjectsFrames(state, [&] {
        for (int i = 0; i < kObjectsBenchSprites; ++i) {
            engine::Sprite* sprite = make(texture);
            layer->addChild(sprite);
            made[i] = sprite;
        }
        for (int i = 0; i < kObjectsBenchSprites; ++i) {
            layer->removeChild(made[i]);
            made[i] = nullptr;
        }
        return true;
    });
}

void BM_CppCreate(benchmark::State& state)
{
    runCppFrames(state,
                 [](engine::Texture2D* texture) { return engine::Sprite::createWithTexture(texture); });
}

void BM_CppInit(benchmark::State& state)
{
    runCppFrames(state, [](engine::Texture2D* texture) {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->initWithTexture(texture);
        return sprite;
    });
}

// ---- [Script] -----------------------------------------------------------------------------------

void runScriptFrames(benchmark::State& state, const char* function)
{
    ObjectsBenchWorld& world = objectsBenchWorld();
    if (!world.ready || !world.scripted) {
        state.SkipWithError("no headless GL view, or the script runtime did not start");
        return;
    }
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValueArray<1> args(cx);
    args[0].setInt32(kObjectsBenchSprites);
    JS::RootedValue ignored(cx);
    runObjectsFrames(state, [&] {
        if (JS_CallFunctionName(cx, global, function, args, &ignored))
            return true;
        jsb_report_pending_exception(cx);
        return false;
    });
}

void BM_ScriptNew(benchmark::State& state)
{
    runScriptFrames(state, "objectsNew");
}

void BM_ScriptInit(benchmark::State& state)
{
    runScriptFrames(state, "objectsInit");
}

} // namespace

BENCHMARK(BM_CppCreate)->Name("cpp-create-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppInit)->Name("cpp-init-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptNew)->Name("script-new-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptInit)->Name("script-init-2000")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::useProgramAllocator("objects", argv);
    setUpObjectsBenchWorld();
    const std::string unit = "ns_per_call";
    bench::compare("objects", "script-new-2000", "cpp-create-2000", unit);
    bench::compare("objects", "script-init-2000", "cpp-init-2000", unit);
    const int status = bench::runAndReport(argc, argv);
    ObjectsBenchWorld& world = objectsBenchWorld();
    if (world.layer)
        world.layer->release();
    if (world.texture)
        world.texture->release();
    // The manager owns the core it was given.
    engine::ScriptEngineManager::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
