// 1,000 boxes dropped from a 10 x 10 x 10 lattice onto a static ground, stepped for two seconds
// of frames per iteration from the same start: the engine world's stepSimulate, the same with
// every body tied to a node by a component (both syncs each step), and a plain Bullet world
// built from the same parts, stepped with the same substep settings.
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "physics3d/Physics3DComponent.h"
#include "physics3d/Physics3DObject.h"
#include "physics3d/Physics3DShape.h"
#include "physics3d/Physics3DWorld.h"
#include "scene/Node.h"

namespace {

// Fills the 10 x 10 x 10 lattice exactly. A larger count would only add layers along z, since x
// and y repeat every 100 boxes.
constexpr int kBenchBoxes = 1000;
constexpr int kBenchFrames = 120;
constexpr float kBenchFrame = 1.0f / 60.0f;

engine::Vec3 physics3DBenchStart(int i)
{
    // A lattice with a slight shear, so that the boxes tumble instead of stacking exactly.
    const int x = i % 10, y = (i / 10) % 10, z = i / 100;
    // Box 234 has x = 4, y = 3 and z = 2 and starts at (6.15, 6.5, 3.2). The spacing of 1.5 leaves
    // gaps between unit boxes, and the lowest layer, centred at 2, starts 1.5 above the ground's
    // top at 0.
    return engine::Vec3(x * 1.5f + y * 0.05f, 2.0f + y * 1.5f, z * 1.5f + x * 0.05f);
}

// ---- [Bullet alone] -----------------------------------------------------------------------------

struct RawWorld {
    // Declaration order matters: the world receives pointers to the four parts above it, so they
    // must be built before it and destroyed after it. In the same way the motion states come
    // before the bodies that point to them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    // Bullet takes half extents, so this is the same 100 x 1 x 100 slab that EngineWorld builds
    // from full sizes.
    btBoxShape ground{btVector3(50, 0.5f, 50)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawWorld()
    {
        world.setGravity(btVector3(0, -9.8f, 0));
        add(&ground, 0, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kBenchBoxes; ++i)
            add(&box, 1, engine::vec3ToBullet(physics3DBenchStart(i)));
    }
    // The bodies are declared after the world and would be destroyed first, leaving it with
    // dangling pointers, so they are taken out here.
    ~RawWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void add(btCollisionShape* shape, float mass, const btVector3& at)
    {
        btVector3 inertia(0, 0, 0);
        // In Bullet a mass of 0 makes a body static, and its inertia stays zero. A unit box of
        // mass 1 gets 1/6 about each axis.
        if (mass != 0)
            shape->calculateLocalInertia(mass, inertia);
        states.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

void BM_Bullet(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and destroying the world are kept out of the timing. Every iteration needs a
        // new one, because after 120 frames the boxes are no longer in their starting places.
        state.PauseTiming();
        auto raw = std::make_unique<RawWorld>();
        state.ResumeTiming();
        // The frame time equals the fixed step, so each call makes one substep and the limit of 3
        // is not reached. The 120 calls cover 2 s.
        for (int frame = 0; frame < kBenchFrames; ++frame)
            raw->world.stepSimulation(kBenchFrame, 3, 1.0f / 60.0f);
        state.PauseTiming();
        raw.reset();
        state.ResumeTiming();
    }
}

// ---- [The engine's world] -----------------------------------------------------------------------

struct EngineWorld {
    engine::Physics3DWorld* world = nullptr;
    engine::Node* root = nullptr;

    // Builds the same ground and boxes either way. Without nodes a body is added to the world
    // directly; with them it enters through its component.
    explicit EngineWorld(bool withNodes)
    {
        engine::Physics3DWorldDescriptor descriptor;
        world = engine::Physics3DWorld::create(&descriptor);
        world->retain();
        root = engine::Node::create();
        root->retain();
        engine::Physics3DShape* groundShape = engine::Physics3DShape::createBox(engine::Vec3(100, 1, 100));
        engine::Physics3DShape* boxShape = engine::Physics3DShape::createBox(engine::Vec3(1, 1, 1));
        world->addPhysics3DObject(body(groundShape, 0, engine::Vec3(0, -0.5f, 0)));
        for (int i = 0; i < kBenchBoxes; ++i) {
            engine::Physics3DRigidBody* box = body(boxShape, 1, physics3DBenchStart(i));
            if (!withNodes) {
                world->addPhysics3DObject(box);
                continue;
            }
            engine::Node* node = engine::Node::create();
            // The node starts where its body does, so the two agree before the first sync.
            node->setPosition3D(physics3DBenchStart(i));
            root->addChild(node);
            auto* component = engine::Physics3DComponent::create(box);
            node->addComponent(component);
            component->addToPhysicsWorld(world);
        }
        // Drains what creation left in the pool while timing is still paused. The world and the
        // root were retained above, so they survive it.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    // Drains the pool again after both releases, so that one iteration leaves nothing behind for
    // the next to carry or to pay for.
    ~EngineWorld()
    {
        world->release();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    static engine::Physics3DRigidBody* body(engine::Physics3DShape* shape, float mass, const engine::Vec3& at)
    {
        engine::Physics3DRigidBodyDescriptor descriptor;
        descriptor.mass = mass;
        descriptor.shape = shape;
        engine::Mat4::createTranslation(at, &descriptor.originalTransform);
        return engine::Physics3DRigidBody::create(&descriptor);
    }
};

// Both engine benchmarks run through here, so the nodes and their components are the only
// difference between the two figures.
void runEngineBench(benchmark::State& state, bool withNodes)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<EngineWorld>(withNodes);
        state.ResumeTiming();
        for (int frame = 0; frame < kBenchFrames; ++frame)
            world->world->stepSimulate(kBenchFrame);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

void BM_World(benchmark::State& state)
{
    runEngineBench(state, false);
}
void BM_WorldWithNodes(benchmark::State& state)
{
    runEngineBench(state, true);
}

} // namespace

// The argument is not read by the functions; it adds "/1000" to the benchmark's name, which is the
// form that main passes to compare.
BENCHMARK(BM_Bullet)->Name("bullet")->Arg(kBenchBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_World)->Name("stepSimulate")->Arg(kBenchBoxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldWithNodes)->Name("stepSimulate+syncs")->Arg(kBenchBoxes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Nodes ask for the director's services; they are made before anything is measured.
    engine::Director::getInstance();
    const std::string n = std::to_string(kBenchBoxes);
    bench::compare("physics3d", "stepSimulate/" + n, "bullet/" + n, "ms");
    bench::compare("physics3d", "stepSimulate+syncs/" + n, "bullet/" + n, "ms");
    return bench::runAndReport(argc, argv);
}
