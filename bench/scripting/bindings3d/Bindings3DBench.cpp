// The cost of the 3D bindings. A world of 500 boxes falling onto a floor, every box with a
// collision callback that counts the contact points it is given, is stepped 300 times: with the
// callbacks as script functions (each record converted into script objects) against the same
// world with C++ callbacks. 10,000 rays cast from script (two vector conversions, a hit object)
// against the same casts from C++. And 200 skinned sprites of the arm model whose 3D animates a
// script moves to the next pose every frame, in whole director frames on the headless view,
// against the same frames with the poses set from C++. The script gets its worlds, its scene and
// the model's path from the natives below, as it would get a scene's world.
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "3d/Animate3D.h"
#include "3d/Animation3D.h"
#include "3d/Sprite3D.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/ScriptSupport.h"
#include "jsb_engine_3d_auto.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_physics3d_auto.h"
#include "physics3d/Physics3DObject.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"

namespace {

constexpr int kBoxes = 500;
constexpr long kSteps = 300;
constexpr long kRays = 10000;
constexpr int kArms = 200;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kViewW = 480.0f;
constexpr float kViewH = 320.0f;

using namespace engine;

Physics3DRigidBody* makeBox(const Vec3& size, float mass, const Vec3& at)
{
    Physics3DRigidBodyDescriptor descriptor;
    descriptor.mass = mass;
    descriptor.shape = Physics3DShape::createBox(size);
    descriptor.originalTransform.translate(at);
    return Physics3DRigidBody::create(&descriptor);
}

// A world with a floor, retained for the run.
Physics3DWorld* makeWorld()
{
    Physics3DWorldDescriptor descriptor;
    Physics3DWorld* world = Physics3DWorld::create(&descriptor);
    world->retain();
    world->addPhysics3DObject(makeBox(Vec3(200, 2, 200), 0, Vec3(0, -1, 0)));
    return world;
}

Vec3 boxPlace(int i)
{
    return Vec3(static_cast<float>(i % 25) * 1.5f - 18.0f, 1.0f + static_cast<float>(i / 25) * 1.2f,
                static_cast<float>((i * 7) % 5) * 0.3f);
}

// ---- [Skinned sprites] --------------------------------------------------------------------------

std::string armPath()
{
    return std::string(MODELS3D_FIXTURES) + "/arm.c3b";
}

// Where arm i stands (a grid of 20 x 10 in front of the camera) and where its animation starts.
Vec3 armPlace(int i)
{
    return Vec3(static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 5.0f, -20.0f);
}

float armPhase(int i)
{
    return static_cast<float>(i % 50) / 50.0f;
}

bool viewReady()
{
    static const bool ready = bench::openHeadlessView(kViewW, kViewH) != nullptr;
    return ready;
}

// A running scene with a camera looking at the arms.
Scene* runArmScene()
{
    Scene* scene = Scene::create();
    Camera* camera = Camera::createPerspective(60.0f, kViewW / kViewH, 1.0f, 100.0f);
    camera->setCameraFlag(CameraFlag::USER1);
    camera->setPosition3D(Vec3(0.0f, 0.0f, 10.0f));
    camera->lookAt(Vec3(0.0f, 0.0f, 0.0f));
    scene->addChild(camera);
    Director* director = Director::getInstance();
    director->setAnimationInterval(kFrame);
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    bench::headlessFrame();
    return scene;
}

void endArmScene()
{
    Director::getInstance()->replaceScene(Scene::create());
    bench::headlessFrame();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

// The timed frames of both cases: `pose` sets every arm's pose, then one whole director frame.
template <class Pose> void runArmFrames(benchmark::State& state, Pose pose)
{
    for (int i = 0; i < 3; ++i) {
        if (!pose())
            return;
        bench::headlessFrame();
    }
    for (auto _ : state) {
        if (!pose())
            return;
        bench::headlessFrame();
    }
}

const char* const kBindings3DBenchSource = R"(
var fallWorld = benchWorld(), rayWorld = benchWorld(), contacts = 0;
function count(info) { contacts += info.collisionPointList.length; }
for (var i = 0; i < 500; i++) {
    var m = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, (i % 25) * 1.5 - 18, 1 + Math.floor(i / 25) * 1.2, ((i * 7) % 5) * 0.3, 1];
    var box = jsb.Physics3DRigidBody.create({shape: jsb.Physics3DShape.createBox({x: 1, y: 1, z: 1}), mass: 1,
                                             originalTransform: m});
    box.setCollisionCallback(count, null);
    fallWorld.addPhysics3DObject(box);
}
function loopStep(n) { for (var i = 0; i < n; i++) fallWorld.stepSimulate(1 / 60); }
function loopRays(n) {
    var hits = 0, from = {x: 0, y: 10, z: 0}, to = {x: 0, y: -10, z: 0};
    for (var i = 0; i < n; i++) {
        from.x = to.x = (i % 100) - 50;
        if (rayWorld.rayCast(from, to))
            hits++;
    }
    return hits;
}
var arms = [], armAnimates = [], armPhases = [];
function armsStart(scene) {
    var bend = jsb.Animation3D.create(benchArmPath, "bend");
    for (var i = 0; i < 200; i++) {
        var arm = jsb.Sprite3D.create(benchArmPath);
        arm.setPosition3D({x: (i % 20) - 10, y: Math.floor(i / 20) - 5, z: -20});
        arm.setCameraMask(2);
        scene.addChild(arm);
        // Run by no node: the script holds it across frames.
        var animate = jsb.Animate3D.create(bend);
        animate.retain();
        animate.setQuality(2);
        animate.startWithTarget(arm);
        arms.push(arm);
        armAnimates.push(animate);
        armPhases.push((i % 50) / 50);
    }
}
function armsFrame(dt) {
    for (var i = 0; i < armAnimates.length; i++) {
        var t = (armPhases[i] + dt) % 1;
        armPhases[i] = t;
        armAnimates[i].update(t);
    }
}
function armsStop() {
    for (var i = 0; i < arms.length; i++) {
        armAnimates[i].stop();
        armAnimates[i].release();
        arms[i].removeFromParent();
    }
    arms = [];
    armAnimates = [];
    armPhases = [];
}
)";

bool benchWorld(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(jsb_object_to_jsval<Physics3DWorld>(cx, makeWorld()));
    return true;
}

// What a game's preparation script gives the register functions: a cc.Class whose extend the
// extendable classes copy.
void bindings3dBenchPrepare(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString(
        "var cc = cc || {}; cc.Class = function () {}; cc.Class.extend = function () {};", &ignored, nullptr,
        cx, global);
}

void bindings3dBenchRegister(JSContext* cx, JS::HandleObject global)
{
    JS_DefineFunction(cx, global, "benchWorld", benchWorld, 0, 0);
    JS::RootedValue path(cx, std_string_to_jsval(cx, armPath()));
    JS_DefineProperty(cx, global, "benchArmPath", path, JSPROP_READONLY | JSPROP_PERMANENT);
}

ScriptingCore* bindings3dBenchCore()
{
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        // In the application's order: the core and 3D modules give the parents of the physics
        // component and sprite.
        started->addRegisterCallback(bindings3dBenchPrepare);
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_3d);
        started->addRegisterCallback(register_all_engine_physics3d);
        started->addRegisterCallback(register_all_engine_physics3d_manual);
        started->addRegisterCallback(bindings3dBenchRegister);
        started->start();
        // As the application does: a native object that goes takes its script object's binding
        // with it, so that a new object at the same address is not mistaken for it.
        ScriptEngineManager::getInstance()->setScriptEngine(started);
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kBindings3DBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_ScriptCallbacks(benchmark::State& state)
{
    bench::runScriptLoop(state, bindings3dBenchCore(), "loopStep", kSteps);
}

void BM_ScriptRays(benchmark::State& state)
{
    bench::runScriptLoop(state, bindings3dBenchCore(), "loopRays", kRays);
}

volatile long s_bindings3dSink = 0;

void BM_CppCallbacks(benchmark::State& state)
{
    Physics3DWorld* world = makeWorld();
    long contacts = 0;
    for (int i = 0; i < kBoxes; ++i) {
        Physics3DRigidBody* box = makeBox(Vec3(1, 1, 1), 1, boxPlace(i));
        box->setCollisionCallback([&contacts](const Physics3DCollisionInfo& info) {
            contacts += static_cast<long>(info.collisionPointList.size());
        });
        world->addPhysics3DObject(box);
    }
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kSteps; ++i)
            world->stepSimulate(1.0f / 60.0f);
        total += std::chrono::steady_clock::now() - start;
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    s_bindings3dSink = contacts;
    world->removeAllPhysics3DObjects();
    world->release();
    bench::reportNsPerCall(state, total / state.iterations(), kSteps);
}

void BM_CppRays(benchmark::State& state)
{
    Physics3DWorld* world = makeWorld();
    std::chrono::steady_clock::duration total{};
    for (auto _ : state) {
        long hits = 0;
        const auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < kRays; ++i) {
            const float x = static_cast<float>(i % 100) - 50.0f;
            Physics3DRayHit hit;
            if (world->rayCast(Vec3(x, 10, 0), Vec3(x, -10, 0), &hit))
                ++hits;
        }
        total += std::chrono::steady_clock::now() - start;
        s_bindings3dSink = hits;
    }
    world->removeAllPhysics3DObjects();
    world->release();
    bench::reportNsPerCall(state, total / state.iterations(), kRays);
}

void BM_ScriptArms(benchmark::State& state)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    ScriptingCore* core = bindings3dBenchCore();
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValueArray<1> args(cx);
    args[0].set(jsb_object_to_jsval<Scene>(cx, runArmScene()));
    JS::RootedValue ignored(cx);
    if (!JS_CallFunctionName(cx, core->getGlobalObject(), "armsStart", args, &ignored)) {
        jsb_report_pending_exception(cx);
        state.SkipWithError("the arms could not be made");
        endArmScene();
        return;
    }
    args[0].setNumber(static_cast<double>(kFrame));
    runArmFrames(state, [&] {
        if (JS_CallFunctionName(cx, core->getGlobalObject(), "armsFrame", args, &ignored))
            return true;
        jsb_report_pending_exception(cx);
        state.SkipWithError("the script frame failed");
        return false;
    });
    JS_CallFunctionName(cx, core->getGlobalObject(), "armsStop", JS::HandleValueArray::empty(), &ignored);
    endArmScene();
}

void BM_CppArms(benchmark::State& state)
{
    if (!viewReady()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    Scene* scene = runArmScene();
    Animation3D* bend = Animation3D::create(armPath(), "bend");
    if (!bend) {
        state.SkipWithError("the arm model cannot be read");
        endArmScene();
        return;
    }
    std::vector<Animate3D*> animates;
    std::vector<float> phases;
    for (int i = 0; i < kArms; ++i) {
        Sprite3D* arm = Sprite3D::create(armPath());
        arm->setPosition3D(armPlace(i));
        arm->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
        scene->addChild(arm);
        Animate3D* animate = Animate3D::create(bend);
        animate->retain();
        animate->setQuality(Animate3DQuality::QUALITY_HIGH);
        animate->startWithTarget(arm);
        animates.push_back(animate);
        phases.push_back(armPhase(i));
    }
    runArmFrames(state, [&] {
        for (size_t i = 0; i < animates.size(); ++i) {
            phases[i] = std::fmod(phases[i] + kFrame, 1.0f);
            animates[i]->update(phases[i]);
        }
        return true;
    });
    for (Animate3D* animate : animates) {
        animate->stop();
        animate->release();
    }
    endArmScene();
}

} // namespace

// Each step run starts from boxes in the air: one iteration of each, the same 300 steps.
BENCHMARK(BM_CppCallbacks)->Name("cpp-callbacks-500")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptCallbacks)->Name("script-callbacks-500")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CppRays)->Name("cpp-raycast-10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptRays)->Name("script-raycast-10000")->Unit(benchmark::kMillisecond);
// Milliseconds per whole frame.
BENCHMARK(BM_CppArms)->Name("cpp-skinned-200")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ScriptArms)
    ->Name("script-skinned-200")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

int main(int argc, char** argv)
{
    const std::string unit = "ns_per_call";
    // A benchmark with a fixed iteration count is named with it.
    bench::compare("bindings3d", "script-callbacks-500/iterations:1", "cpp-callbacks-500/iterations:1", unit);
    bench::compare("bindings3d", "script-raycast-10000", "cpp-raycast-10000", unit);
    bench::compare("bindings3d", "script-skinned-200/min_time:1.000/real_time",
                   "cpp-skinned-200/min_time:1.000/real_time", "ms");
    const int status = bench::runAndReport(argc, argv);
    // The manager owns the core it was given.
    ScriptEngineManager::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
