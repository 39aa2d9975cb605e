// The cost of the 3D-physics bindings. A world of 500 boxes falling onto a floor, every box with a
// collision callback that counts the contact points it is given, is stepped 300 times: with the
// callbacks as script functions (each record converted into script objects) against the same
// world with C++ callbacks. And 10,000 rays cast from script (two vector conversions, a hit
// object) against the same casts from C++. The script gets its worlds from the natives below,
// as it would get a scene's.
#include <chrono>

#include "3d/physics3d/Physics3DObject.h"
#include "3d/physics3d/Physics3DShape.h"
#include "3d/physics3d/Physics3DWorld.h"
#include "BenchSupport.h"
#include "ScriptBenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_physics3d_auto.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/jsb_bind_frame.h"
#include "scripting/js-bindings/manual/physics3d/jsb_engine_physics3d_manual.h"

namespace {

constexpr int kBoxes = 500;
constexpr long kSteps = 300;
constexpr long kRays = 10000;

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
)";

bool benchWorld(JSContext* cx, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(jsb_object_to_jsval<Physics3DWorld>(cx, makeWorld()));
    return true;
}

void bindings3dBenchRegister(JSContext* cx, JS::HandleObject global)
{
    JS_DefineFunction(cx, global, "benchWorld", benchWorld, 0, 0);
}

ScriptingCore* bindings3dBenchCore()
{
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(register_all_engine_physics3d);
        started->addRegisterCallback(register_all_engine_physics3d_manual);
        started->addRegisterCallback(bindings3dBenchRegister);
        started->start();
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

} // namespace

// Each step run starts from boxes in the air: one iteration of each, the same 300 steps.
BENCHMARK(BM_CppCallbacks)->Name("cpp-callbacks-500")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScriptCallbacks)->Name("script-callbacks-500")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CppRays)->Name("cpp-raycast-10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptRays)->Name("script-raycast-10000")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    const std::string unit = "ns_per_call";
    // A benchmark with a fixed iteration count is named with it.
    bench::compare("bindings3d", "script-callbacks-500/iterations:1", "cpp-callbacks-500/iterations:1", unit);
    bench::compare("bindings3d", "script-raycast-10000", "cpp-raycast-10000", unit);
    const int status = bench::runAndReport(argc, argv);
    delete ScriptingCore::getInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
