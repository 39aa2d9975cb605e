// Navigation cost per frame with 128 agents walking back and forth over the fixture floor round
// its pillars, through NavMesh::update (agent components syncing their nodes) against the crowd
// and tile-cache updates called directly; and FastLZ decoding against memcpy of the same size.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/base/AutoreleasePool.h"
#include "navmesh/FastLZ.h"
#include "navmesh/NavMesh.h"
#include "navmesh/NavMeshAgent.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/BenchSupport.h"
#include "support/HeadlessView.h"

namespace {

// The registered names end in the same number as text, and startOf lays the agents out in rows of
// eight, which makes 16 rows.
constexpr int kAgents = 128;
// A fixed step rather than measured time, so both cases simulate the same movement however fast
// the machine is.
constexpr float kDt = 1.0f / 60.0f;
// Agents turn round every this many frames, so that the crowd keeps planning paths.
constexpr int kTurnFrames = 240;

const std::string kFixtures = BENCH_NAVMESH_FIXTURES;

// Places agents on a grid half a unit apart, with i % 8 as the column and the integer i / 8 as the
// row. Agent 0 stands at (0.8, 0, 0.8) and agent 127 at (4.3, 0, 8.3).
engine::Vec3 startOf(int i)
{
    return engine::Vec3(0.8f + (i % 8) * 0.5f, 0.0f, 0.8f + (i / 8) * 0.5f);
}

// The way out shifts x by 4 and mirrors z, so the rows have to cross one another. Agent 0 goes to
// (4.8, 0, 9.2) and agent 127 to (8.3, 0, 1.7). With back set, the target is the agent's own
// start.
engine::Vec3 targetOf(int i, bool back)
{
    const engine::Vec3 start = startOf(i);
    return back ? start : engine::Vec3(start.x + 4.0f, 0.0f, 9.2f - (start.z - 0.8f));
}

// Each case loads a mesh of its own, so no agents of an earlier case are in its crowd. The result
// can be null, which callers turn into a skipped case.
engine::NavMesh* loadMesh()
{
    return engine::NavMesh::create(kFixtures + "/floor.bin", kFixtures + "/floor.geom");
}

void BM_Raw(benchmark::State& state)
{
    engine::NavMesh* mesh = loadMesh();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    dtCrowd* crowd = mesh->getCrowd();
    dtNavMeshQuery* query = mesh->getQuery();
    // Taking the values from a default NavMeshAgentParam gives these agents the same settings as
    // those in BM_NavMesh. A field added there must be copied here too.
    const engine::NavMeshAgentParam defaults;
    // The braces zero the fields that are not set below, among them the query filter type, which
    // agrees with the getFilter(0) used for the targets.
    dtCrowdAgentParams params{};
    params.radius = defaults.radius;
    params.height = defaults.height;
    params.maxAcceleration = defaults.maxAcceleration;
    params.maxSpeed = defaults.maxSpeed;
    params.collisionQueryRange = defaults.collisionQueryRange;
    params.pathOptimizationRange = defaults.pathOptimizationRange;
    params.separationWeight = defaults.separationWeight;
    params.updateFlags = defaults.updateFlags;
    params.obstacleAvoidanceType = defaults.obstacleAvoidanceType;
    std::vector<int> ids;
    for (int i = 0; i < kAgents; ++i) {
        const engine::Vec3 at = startOf(i);
        const float pos[3] = {at.x, at.y, at.z};
        ids.push_back(crowd->addAgent(pos, &params));
    }
    int frame = 0;
    for (auto _ : state) {
        // Frame 0 sends the agents out, frame 240 brings them back (240 / 240 is odd) and frame
        // 480 sends them out again. BM_NavMesh keeps the same schedule.
        if (frame % kTurnFrames == 0) {
            for (int i = 0; i < kAgents; ++i) {
                const engine::Vec3 to = targetOf(i, (frame / kTurnFrames) % 2 == 1);
                const float p[3] = {to.x, to.y, to.z};
                dtPolyRef ref = 0;
                float nearest[3];
                // The crowd wants a polygon reference and a point on the mesh, not a free
                // position, so the target is first snapped to the nearest polygon within the query
                // extents. ref stays 0 if there is none.
                query->findNearestPoly(p, crowd->getQueryExtents(), crowd->getFilter(0), &ref, nearest);
                crowd->requestMoveTarget(ids[static_cast<size_t>(i)], ref, nearest);
            }
        }
        crowd->update(kDt, nullptr);
        mesh->getTileCache()->update(kDt, mesh->getDetourNavMesh());
        ++frame;
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_NavMesh(benchmark::State& state)
{
    engine::NavMesh* mesh = loadMesh();
    if (!mesh) {
        state.SkipWithError("no navigation mesh");
        return;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->setNavMesh(mesh);
    // Borrowed pointers: the nodes own the components and the scene owns the nodes, so they are
    // valid until the scene is released.
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        engine::Node* node = engine::Node::create();
        node->setPosition3D(startOf(i));
        engine::NavMeshAgent* agent = engine::NavMeshAgent::create(engine::NavMeshAgentParam());
        node->addComponent(agent);
        scene->addChild(node);
        agents.push_back(agent);
    }
    // No director runs this scene, so onEnter and onExit are called by hand round the loop. The
    // agents are told to move only after the scene has been entered.
    scene->onEnter();
    int frame = 0;
    for (auto _ : state) {
        if (frame % kTurnFrames == 0)
            for (int i = 0; i < kAgents; ++i)
                agents[static_cast<size_t>(i)]->move(targetOf(i, (frame / kTurnFrames) % 2 == 1));
        // Only the mesh is stepped; nothing is drawn, which keeps rendering out of the comparison
        // with the raw crowd.
        mesh->update(kDt);
        ++frame;
    }
    scene->onExit();
    scene->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector and no error,
// which BM_Decode then reports through its length check.
std::vector<unsigned char> readFixture(const std::string& name)
{
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<unsigned char> sample = readFixture("sample.bin");
    std::vector<unsigned char> out(sample.size());
    for (auto _ : state) {
        std::memcpy(out.data(), sample.data(), sample.size());
        // This and ClobberMemory make the compiler treat the output as used; otherwise it could
        // drop a copy whose result is never read.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void BM_Decode(benchmark::State& state, const char* stream)
{
    const std::vector<unsigned char> packed = readFixture(stream);
    // Exactly the decoded size of the sample. It is also the limit handed to the decoder, so
    // output cannot run past the buffer.
    std::vector<unsigned char> out(70000);
    for (auto _ : state) {
        const int n = engine::fastlz_decompress(packed.data(), static_cast<int>(packed.size()), out.data(),
                                                static_cast<int>(out.size()));
        // Compares the length only, not the bytes. Returning here leaves the timed loop at the
        // first failure.
        if (n != 70000) {
            state.SkipWithError("the stream does not decode");
            return;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Raw)->Name("raw-crowd/128")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NavMesh)->Name("navmesh/128")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("memcpy/70000")->Unit(benchmark::kMicrosecond);
// The capture passes the file name as the stream argument; one function thus serves both
// compression levels.
BENCHMARK_CAPTURE(BM_Decode, l1, "sample.l1.flz")->Name("fastlz-l1/70000")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Decode, l2, "sample.l2.flz")->Name("fastlz-l2/70000")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // The navigation mesh's debug drawer makes its GL buffer when the mesh is made.
    if (!bench::openHeadlessView(64, 64))
        return 1;
    // The second name is the baseline, and memcpy serves as the baseline for both decoders. The
    // names must match the registered ones exactly.
    bench::compare("navmesh", "navmesh/128", "raw-crowd/128");
    bench::compare("navmesh", "fastlz-l1/70000", "memcpy/70000");
    bench::compare("navmesh", "fastlz-l2/70000", "memcpy/70000");
    return bench::runAndReport(argc, argv);
}
