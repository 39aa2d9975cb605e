// The moving-sprites workload as a game writes it: a script (moving_sprites.js) makes the sprites
// and moves every one of them through the script API each frame, against the same workload in
// C++ through the same engine sprites, both in whole director frames on an 800 x 600 headless
// view, at 10,000 and 50,000 sprites. The script runtime starts as the program starts it: the
// sample game's preparation and boot scripts around the core modules. Every counted frame ends
// with glFinish.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "platform/FileUtils.h"
#include "platform/Image.h"
#include "platform/linux/FileUtilsLinux.h"
#include "platform/linux/PlatformApplication.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"

#include "jsb_engine_auto.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"

#ifndef BENCH_GAME_SCRIPT
#define BENCH_GAME_SCRIPT ""
#endif
#ifndef BENCH_GAME_STARTUP_DIR
#define BENCH_GAME_STARTUP_DIR ""
#endif
#ifndef BENCH_GAME_STARTUP_ROOT
#define BENCH_GAME_STARTUP_ROOT ""
#endif

namespace {

constexpr int kGameBenchWarmUpFrames = 3;

struct GameBenchWorld {
    bool ready = false;
    bool scripted = false;
    std::string textureFile;
    engine::Texture2D* texture = nullptr;
};

GameBenchWorld& gameBenchWorld()
{
    static GameBenchWorld world;
    return world;
}

// The workload's texture, written once as a PNG so that the script loads it by name as a game
// loads its images; the C++ case takes the same cached texture.
bool gameBenchWriteTexture(GameBenchWorld& world)
{
    const std::vector<uint8_t> pixels = bench::movingSpritesPixels();
    engine::Image* image = new engine::Image();
    bool ok = image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                     bench::kMovingSpritesTexW, bench::kMovingSpritesTexH, 8, true);
    char folder[] = "/tmp/bench-game-XXXXXX";
    if (ok && mkdtemp(folder)) {
        // Images are only written inside the writable folder.
        engine::FileUtils::getInstance()->setWritablePath(std::string(folder) + "/");
        world.textureFile = std::string(folder) + "/sprite.png";
        ok = image->saveToFile(world.textureFile, false);
    } else {
        ok = false;
    }
    image->release();
    if (!ok)
        return false;
    world.texture = engine::Director::getInstance()->getTextureCache()->addImage(world.textureFile);
    if (!world.texture)
        return false;
    world.texture->retain();
    world.texture->setAntiAliasTexParameters();
    return true;
}

bool gameBenchStartScripts()
{
    ScriptingCore* core = ScriptingCore::getInstance();
    core->addRegisterCallback(register_all_engine);
    core->addRegisterCallback(register_all_engine_manual);
    core->setStartupScriptRoot(BENCH_GAME_STARTUP_ROOT);
    core->start();
    core->runStartupScript("script/jsb_boot.js");
    engine::ScriptEngineManager::getInstance()->setScriptEngine(core);
    return core->runScript(BENCH_GAME_SCRIPT);
}

bool setUpGameBenchWorld()
{
    GameBenchWorld& world = gameBenchWorld();
    // The sample game's folder is the bundle, as engine-play makes it, before anything reads a file.
    engine::FileUtilsLinux::setGame(
        engine::PlatformApplication::sharedApplication()->getInfoValue("CFBundleIdentifier"),
        BENCH_GAME_STARTUP_DIR);
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
    if (!gameBenchWriteTexture(world))
        return false;
    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    world.scripted = gameBenchStartScripts();
    world.ready = true;
    return true;
}

void gameBenchFrame()
{
    engine::Director::getInstance()->mainLoop();
    glFinish();
}

// ---- [The C++ game] -----------------------------------------------------------------------------
// The same sprites moved through their setters.

void BM_CppSprites(benchmark::State& state)
{
    GameBenchWorld& world = gameBenchWorld();
    if (!world.ready) {
        state.SkipWithError("no headless GL view");
        return;
    }
    engine::Node* root = engine::Node::create();
    root->retain();
    bench::MovingSpritesNodes nodes(static_cast<int>(state.range(0)), root, world.texture);
    engine::Director::getInstance()->getRunningScene()->addChild(root);
    for (int i = 0; i < kGameBenchWarmUpFrames; ++i)
        gameBenchFrame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        nodes.motion.step();
        nodes.place();
        gameBenchFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    root->removeFromParent();
    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [The script game] --------------------------------------------------------------------------

// Calls movingSprites[name](args...) in the script runtime; false when the call failed (the
// runtime has logged why).
bool gameBenchCall(const char* name, const std::vector<JS::Value>& arguments = {})
{
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue owner(cx);
    if (!JS_GetProperty(cx, global, "movingSprites", &owner))
        return false;
    JS::RootedValueVector args(cx);
    for (const JS::Value& value : arguments) {
        if (!args.append(value))
            return false;
    }
    return core->executeFunctionWithOwner(owner, name, args);
}

void BM_ScriptSprites(benchmark::State& state)
{
    GameBenchWorld& world = gameBenchWorld();
    if (!world.ready || !world.scripted) {
        state.SkipWithError("the script runtime or the game's bindings did not start");
        return;
    }
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    bool setUp = false;
    {
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedString file(cx, JS_NewStringCopyZ(cx, world.textureFile.c_str()));
        setUp = file && gameBenchCall("setUp", {JS::Int32Value(static_cast<int32_t>(state.range(0))),
                                                JS::StringValue(file)});
    }
    if (!setUp) {
        state.SkipWithError("movingSprites.setUp failed");
        gameBenchCall("tearDown");
        return;
    }
    for (int i = 0; i < kGameBenchWarmUpFrames; ++i)
        gameBenchFrame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!gameBenchCall("step")) {
            state.SkipWithError("movingSprites.step failed");
            break;
        }
        gameBenchFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    gameBenchCall("tearDown");
    core->garbageCollect();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace

int main(int argc, char** argv)
{
    if (!setUpGameBenchWorld())
        std::fprintf(stderr, "game bench: the headless GL ES 2.0 view could not be set up\n");
    // Each size runs the C++ case and then the script case, so that a change in the machine's load
    // weighs on a figure and its baseline alike.
    for (int n : {10000, 50000}) {
        const std::string suffix =
            bench::registerSized({{"cpp", BM_CppSprites}, {"js", BM_ScriptSprites}}, n);
        bench::compare("director", "js" + suffix, "cpp" + suffix, "fps");
    }
    const int result = bench::runAndReport(argc, argv);
    engine::ScriptEngineManager::destroyInstance();
    GameBenchWorld& world = gameBenchWorld();
    if (world.texture)
        world.texture->release();
    if (!world.textureFile.empty()) {
        std::remove(world.textureFile.c_str());
        std::remove(world.textureFile.substr(0, world.textureFile.rfind('/')).c_str());
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
