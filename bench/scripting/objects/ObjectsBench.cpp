// The life of a script object: each frame 2,000 sprites of one texture are made, added to a layer
// of the running scene, removed from it again and dropped. A script makes them with
// `new cc.Sprite(texture)`, and with `new cc.Sprite()` followed by `initWithTexture(texture)`;
// C++ makes them with Sprite::createWithTexture, and with Sprite::create followed by
// initWithTexture, in the same run. A frame's time takes in the end of the frame, the autorelease
// pool's clear, where the engine objects die and drop their script objects' records, and the
// collections the script's allocations start. And a text set from script: each frame 2,000
// labels on the running scene, TrueType (ttf-text) and bitmap-font (bmfont-text) ones of the same
// face and size, get a new counter text ("Score 12345", a number one more than the last frame's),
// from a script's loop over an array of them, `label.setString("Score " + n)`, and from C++,
// setString with a std::string made the same way; the frame is then drawn (the director's whole
// frame), where the labels lay their new texts out. And schedules: each frame every node of a
// layer kept for the row (2,000 of them, and 8,000) schedules a callback and unschedules it again,
// a script's node its class's shared method (`node.schedule(node.tick, 1)`, `unschedule`), a C++
// node its class's method; the 8,000 row against the 2,000 one tells whether a schedule costs
// more where more nodes have them. Every figure is nanoseconds per sprite, label or schedule; the
// ratio is the script's cost over the same work in C++. All run under the allocator
// settings the program sets at its start (it may start the benchmark again once for them), so
// that the rows compare like with like and with the program; the line before the figures names
// them.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFonts.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "ProgramAllocator.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "jsb_engine_auto.h"
#include "renderer/Texture2D.h"
#include "scene/Label.h"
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
constexpr int kObjectsBenchLabels = 2000;
constexpr int kObjectsBenchWarmUpFrames = 20;
// The characters of the counters' texts, all the bitmap font has.
constexpr const char* kObjectsBenchTextAlphabet = " 0123456789Scoer";
constexpr const char* kObjectsBenchTextPrefix = "Score ";
// A frame's first number: five digits for every label of every frame the rows run.
constexpr int kObjectsBenchFirstNumber = 10000;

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
function textsSet(labels, n) {
    for (var i = 0; i < labels.length; i++)
        labels[i].setString("Score " + (n + i));
}
var Ticking = cc.Node.extend({tick: function (dt) {}});
var ticking = {layer: null, nodes: []};
function schedulesRun(n) {
    if (!ticking.layer) {
        ticking.layer = new cc.Node();
        cc.director.getRunningScene().addChild(ticking.layer);
    }
    var nodes = ticking.nodes;
    while (nodes.length < n) {
        var node = new Ticking();
        ticking.layer.addChild(node);
        nodes.push(node);
    }
    for (var i = 0; i < n; i++)
        nodes[i].schedule(nodes[i].tick, 1);
    for (var j = 0; j < n; j++)
        nodes[j].unschedule(nodes[j].tick);
}
function schedulesDone() {
    if (ticking.layer)
        ticking.layer.removeFromParent();
    ticking = {layer: null, nodes: []};
}
)";

struct ObjectsBenchWorld {
    bool ready = false;
    bool scripted = false;
    engine::Texture2D* texture = nullptr;
    engine::Layer* layer = nullptr;
    // The folder of the bitmap font the text rows write, and its .fnt (empty if it failed).
    std::string fontFolder;
    std::string bmfont;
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
    char folder[] = "/tmp/engine-objects-bench-XXXXXX";
    if (mkdtemp(folder)) {
        world.fontFolder = folder;
        world.bmfont = bench::writeBenchBitmapFont(world.fontFolder, kObjectsBenchTextAlphabet);
    }
    world.scripted = objectsBenchStartScripts(world);
    world.ready = true;
    return true;
}

// Runs `frame` (which makes and drops the sprites, or sets the labels' texts and draws) as many
// frames as the benchmark asks, each with the pool's clear that ends a frame, after the warm-up
// frames; reports ns per object of the `objects` a frame handles, and the main thread's CPU
// milliseconds a frame (which leave out the work of a drawn frame that the GL driver's own
// threads do).
template <class Frame> void runObjectsFrames(benchmark::State& state, Frame frame, int objects)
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
    double cpuSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = bench::threadCpuSeconds();
        const bool ok = frame();
        pool->clear();
        cpuSeconds += bench::threadCpuSeconds() - cpuStart;
        total += std::chrono::steady_clock::now() - start;
        if (!ok) {
            state.SkipWithError("a frame failed");
            return;
        }
    }
    bench::reportNsPerCall(state, total / state.iterations(), objects);
    bench::reportCpuMs(state, cpuSeconds, static_cast<int>(state.iterations()));
}

// ---- [Texts] ------------------------------------------------------------------------------------

enum class ObjectsBenchFont { TrueType, BitmapFont };

// The labels of one font a text row sets, at the same places for either font, in a layer of their
// own on the running scene while the row runs.
class ObjectsBenchLabels {
public:
    explicit ObjectsBenchLabels(ObjectsBenchFont font)
    {
        ObjectsBenchWorld& world = objectsBenchWorld();
        engine::Node* scene = world.layer ? world.layer->getParent() : nullptr;
        if (!scene || (font == ObjectsBenchFont::BitmapFont && world.bmfont.empty()))
            return;
        _layer = engine::Layer::create();
        const engine::TTFConfig ttf(bench::kBenchFontFile, static_cast<float>(bench::kBenchFontPixels));
        const std::string first = kObjectsBenchTextPrefix + std::to_string(kObjectsBenchFirstNumber);
        bench::Mulberry32 random{77u};
        for (int i = 0; i < kObjectsBenchLabels; ++i) {
            engine::Label* label = font == ObjectsBenchFont::TrueType
                                       ? engine::Label::createWithTTF(ttf, first)
                                       : engine::Label::createWithBMFont(world.bmfont, first);
            if (!label) {
                _labels.clear();
                return;
            }
            label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            const float x = random.next() * (bench::kMovingSpritesViewW - 160.0f);
            const float y = random.next() * (bench::kMovingSpritesViewH - bench::kBenchFontPixels) +
                            bench::kBenchFontPixels * 0.5f;
            label->setPosition(engine::Vec2(x, y));
            _layer->addChild(label);
            _labels.push_back(label);
        }
        scene->addChild(_layer.get());
    }
    ~ObjectsBenchLabels()
    {
        if (_layer)
            _layer->removeFromParent();
    }
    ObjectsBenchLabels(const ObjectsBenchLabels&) = delete;
    ObjectsBenchLabels& operator=(const ObjectsBenchLabels&) = delete;

    bool ready() const { return _labels.size() == static_cast<size_t>(kObjectsBenchLabels); }
    const std::vector<engine::Label*>& labels() const { return _labels; }

private:
    engine::RefPtr<engine::Layer> _layer;
    std::vector<engine::Label*> _labels;
};

// Gives the labels of `font` their texts of each frame through `set(labels, number)`, the number
// of the frame's first label, then draws the frame; reports ns per label.
template <class Set> void runTextFrames(benchmark::State& state, ObjectsBenchFont font, Set set)
{
    ObjectsBenchLabels shown(font);
    if (!objectsBenchWorld().ready || !shown.ready()) {
        state.SkipWithError("no headless GL view, or the font cannot be used");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    int frame = 0;
    runObjectsFrames(
        state,
        [&] {
            // One more each frame, wrapping before a number gets a sixth digit.
            const int number = kObjectsBenchFirstNumber + 1 + frame++ % 80000;
            const bool ok = set(shown.labels(), number);
            director->mainLoop();
            return ok;
        },
        kObjectsBenchLabels);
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
    runObjectsFrames(
        state,
        [&] {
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
        },
        kObjectsBenchSprites);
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

void runCppTexts(benchmark::State& state, ObjectsBenchFont font)
{
    runTextFrames(state, font, [](const std::vector<engine::Label*>& labels, int number) {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setString(kObjectsBenchTextPrefix + std::to_string(number + static_cast<int>(i)));
        return true;
    });
}

void BM_CppTtfText(benchmark::State& state)
{
    runCppTexts(state, ObjectsBenchFont::TrueType);
}

void BM_CppBmfontText(benchmark::State& state)
{
    runCppTexts(state, ObjectsBenchFont::BitmapFont);
}

// A node with a method to schedule, as a game's class has.
class ObjectsBenchTicking : public engine::Node {
public:
    static ObjectsBenchTicking* create() { return engine::createAutoreleased<ObjectsBenchTicking>(); }
    void tick(float) {}
};

// Each node of a layer of `count` on the running scene schedules its method and unschedules it.
void BM_CppSchedule(benchmark::State& state)
{
    ObjectsBenchWorld& world = objectsBenchWorld();
    engine::Node* scene = world.layer ? world.layer->getParent() : nullptr;
    if (!world.ready || !scene) {
        state.SkipWithError("no headless GL view");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    auto layer = engine::RefPtr<engine::Layer>(engine::Layer::create());
    std::vector<engine::Node*> nodes;
    for (int i = 0; i < count; ++i) {
        ObjectsBenchTicking* node = ObjectsBenchTicking::create();
        layer->addChild(node);
        nodes.push_back(node);
    }
    scene->addChild(layer.get());
    const engine::SEL_SCHEDULE tick = schedule_selector(ObjectsBenchTicking::tick);
    runObjectsFrames(
        state,
        [&] {
            for (engine::Node* node : nodes)
                node->schedule(tick, 1.0f);
            for (engine::Node* node : nodes)
                node->unschedule(tick);
            return true;
        },
        count);
    layer->removeFromParent();
}

// ---- [Script] -----------------------------------------------------------------------------------

// Calls the script's global function `name` in the current realm; a failure is reported.
bool callObjectsBenchScript(JSContext* cx, const char* name, const JS::HandleValueArray& args)
{
    JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
    JS::RootedValue ignored(cx);
    if (JS_CallFunctionName(cx, global, name, args, &ignored))
        return true;
    jsb_report_pending_exception(cx);
    return false;
}

void runScriptFrames(benchmark::State& state, const char* function, int count = kObjectsBenchSprites)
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
    args[0].setInt32(count);
    runObjectsFrames(
        state, [&] { return callObjectsBenchScript(cx, function, args); }, count);
}

void BM_ScriptNew(benchmark::State& state)
{
    runScriptFrames(state, "objectsNew");
}

void BM_ScriptInit(benchmark::State& state)
{
    runScriptFrames(state, "objectsInit");
}

// The script's textsSet(labels, number) sets each label's text, given an array of the labels.
void runScriptTexts(benchmark::State& state, ObjectsBenchFont font)
{
    if (!objectsBenchWorld().scripted) {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValueArray<2> args(cx);
    JS::RootedObject array(cx);
    runTextFrames(state, font, [&](const std::vector<engine::Label*>& labels, int number) {
        if (!array) {
            array = JS::NewArrayObject(cx, labels.size());
            JS::RootedValue label(cx);
            for (size_t i = 0; array && i < labels.size(); ++i) {
                label = jsb_object_to_jsval(cx, labels[i]);
                if (!label.isObject() || !JS_SetElement(cx, array, static_cast<uint32_t>(i), label))
                    array = nullptr;
            }
            if (!array)
                return false;
            args[0].setObject(*array);
        }
        args[1].setInt32(number);
        return callObjectsBenchScript(cx, "textsSet", args);
    });
}

void BM_ScriptTtfText(benchmark::State& state)
{
    runScriptTexts(state, ObjectsBenchFont::TrueType);
}

void BM_ScriptBmfontText(benchmark::State& state)
{
    runScriptTexts(state, ObjectsBenchFont::BitmapFont);
}

// schedulesRun(n) makes the row's nodes in its first (warm-up) frames, then schedules and
// unschedules on each; schedulesDone lets the layer go.
void BM_ScriptSchedule(benchmark::State& state)
{
    runScriptFrames(state, "schedulesRun", static_cast<int>(state.range(0)));
    if (!objectsBenchWorld().scripted)
        return;
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    callObjectsBenchScript(cx, "schedulesDone", JS::HandleValueArray::empty());
}

} // namespace

BENCHMARK(BM_CppCreate)->Name("cpp-create-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppInit)->Name("cpp-init-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptNew)->Name("script-new-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptInit)->Name("script-init-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppTtfText)->Name("cpp-ttf-text-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptTtfText)->Name("script-ttf-text-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppBmfontText)->Name("cpp-bmfont-text-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptBmfontText)->Name("script-bmfont-text-2000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CppSchedule)->Name("cpp-schedule")->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptSchedule)->Name("script-schedule")->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bench::useProgramAllocator("objects", argv);
    setUpObjectsBenchWorld();
    const std::string unit = "ns_per_call";
    bench::compare("objects", "script-new-2000", "cpp-create-2000", unit);
    bench::compare("objects", "script-init-2000", "cpp-init-2000", unit);
    // A drawn frame's time waits for the driver's threads too; its main thread's CPU does not.
    for (const char* figure : {"ns_per_call", "cpu_ms"}) {
        bench::compare("objects", "script-ttf-text-2000", "cpp-ttf-text-2000", figure);
        bench::compare("objects", "script-bmfont-text-2000", "cpp-bmfont-text-2000", figure);
    }
    bench::compare("objects", "script-schedule/2000", "cpp-schedule/2000", unit);
    bench::compare("objects", "script-schedule/8000", "script-schedule/2000", unit);
    const int status = bench::runAndReport(argc, argv);
    ObjectsBenchWorld& world = objectsBenchWorld();
    if (world.layer)
        world.layer->release();
    if (world.texture)
        world.texture->release();
    if (!world.fontFolder.empty()) {
        bench::removeBenchBitmapFont(world.fontFolder);
        rmdir(world.fontFolder.c_str());
    }
    // The manager owns the core it was given.
    engine::ScriptEngineManager::destroyInstance();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
