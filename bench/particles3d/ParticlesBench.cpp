// The frame update of a script-built particle system of four techniques of 500 particles each,
// against a plain loop moving, colouring and growing 2,000 particles with the same forces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "extensions/particles3d/PUParticleSystem3D.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/RandomHelper.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"

namespace {

// Serves as both the quota and the base of the emission rate: 500 / 2 s gives 250 particles a
// second. Changing it also means renaming the benchmarks, whose labels spell out 4x500 and 2000.
constexpr int kPerTechnique = 500;
constexpr float kStep = 1.0f / 60.0f;
// Rate x lifetime = quota: every technique keeps about its 500 particles alive.
constexpr float kLife = 2.0f;

// Builds the text of one technique block, where only the name and the emitter type vary. The rate
// is cut to a whole number and written as 250, while the lifetime goes through std::to_string and
// is written as 2.000000.
std::string technique(const std::string& name, const std::string& emitter)
{
    return "    technique " + name + "\n    {\n        visual_particle_quota " +
           std::to_string(kPerTechnique) + "\n        emitter " + emitter +
           "\n        {\n            emission_rate " +
           std::to_string(static_cast<int>(kPerTechnique / kLife)) + "\n            time_to_live " +
           std::to_string(kLife) +
           "\n            velocity 20\n        }\n"
           "        affector LinearForce\n        {\n            force_vector 0 -9.8 0\n        }\n"
           "        affector Colour\n        {\n            time_colour 0 1 1 1 1\n"
           "            time_colour 1 1 0 0 0\n        }\n"
           "        affector Scale\n        {\n            xyz_scale 2\n        }\n"
           "        renderer Billboard\n        {\n        }\n    }\n";
}

// Puts the process id in the file name so that two runs at once do not overwrite each other's
// script. The stream is closed when the function returns, so the text is on disk before the path
// is used.
std::string writeScript()
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("bench_particles3d_" + std::to_string(::getpid()) + ".pu"))
            .string();
    std::ofstream out(path);
    out << "system bench\n{\n"
        << technique("point", "Point") << technique("box", "Box") << technique("circle", "Circle")
        << technique("sphere", "SphereSurface") << "}\n";
    return path;
}

// Stays null when the view or the system could not be made, so each user has to test it. main
// holds one reference from set-up until the benchmarks have run.
engine::PUParticleSystem3D* gSystem = nullptr;

// Steps the root and then its direct children, the techniques whose particles BM_System counts.
// Warm-up and measurement share it, so both advance the system in the same way.
void stepSystem()
{
    gSystem->update(kStep);
    for (engine::Node* child : gSystem->getChildren())
        child->update(kStep);
}

void BM_System(benchmark::State& state)
{
    if (!gSystem) {
        state.SkipWithError("no particle system");
        return;
    }
    for (auto _ : state)
        stepSystem();
    // Counted once after the timed loop, so the walk costs no measured time. The cast relies on
    // every child of the root being a particle system.
    state.counters["alive"] = static_cast<double>([] {
        int alive = 0;
        for (engine::Node* child : gSystem->getChildren())
            alive += static_cast<engine::PUParticleSystem3D*>(child)->getAliveParticleCount();
        return alive;
    }());
}

struct PlainParticle {
    engine::Vec3 position;
    engine::Vec3 direction;
    engine::Vec4 colour;
    float size = 1;
    float life = 0;
    float total = kLife;
};

void BM_PlainLoop(benchmark::State& state)
{
    std::vector<PlainParticle> particles(4 * kPerTechnique);
    unsigned seed = 7;
    // A small generator whose seed wraps at 32 bits. Dropping the low 8 bits leaves 24, which a
    // float holds exactly, and dividing by 2^24 gives a value from 0 up to but not including 1.
    auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Staggers the first deaths: particle 1000 starts with 1 s left. About 2000 / 120, or 17,
    // respawn per step, where equal lives would make all of them respawn in the same one.
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].life = kLife * static_cast<float>(i) / static_cast<float>(particles.size());
    const engine::Vec3 force(0, -9.8f, 0);
    for (auto _ : state) {
        for (PlainParticle& p : particles) {
            p.life -= kStep;
            if (p.life <= 0) {
                p.position = engine::Vec3(unit() * 100 - 50, unit() * 100 - 50, unit() * 100 - 50);
                p.direction = engine::Vec3(0, 20, 0);
                p.life = p.total;
                p.size = 1;
            }
            p.direction += force * kStep;
            p.position += p.direction * kStep;
            // Runs from 0 at respawn towards 1 at death. With 1 s left of 2, t is 0.5 and the
            // colour is (1, 0.5, 0.5, 0.5).
            const float t = (p.total - p.life) / p.total;
            p.colour = engine::Vec4(1, 1 - t, 1 - t, 1 - t);
            p.size += 2 * kStep;
        }
        benchmark::DoNotOptimize(particles.data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Both random sources get a fixed seed before the system exists, so that runs emit comparable
    // particles.
    std::srand(1);
    engine::RandomHelper::getEngine().seed(1);
    const std::string script = writeScript();
    if (bench::openHeadlessView(480, 320)) {
        gSystem = engine::PUParticleSystem3D::create(script);
        if (gSystem) {
            gSystem->retain();
            gSystem->startParticleSystem();
            // Into the steady state: every technique at its quota.
            for (int i = 0; i < 240; ++i)
                stepSystem();
        }
    }
    if (!gSystem)
        std::fprintf(stderr,
                     "particles3d bench: the headless view or the particle system could not be made\n");
    std::remove(script.c_str());
    auto timed = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(1.0);
    };
    timed(benchmark::RegisterBenchmark("plain-loop/2000", BM_PlainLoop));
    timed(benchmark::RegisterBenchmark("update/4x500", BM_System));
    // MinTime and UseRealTime add these parts to the registered names, so the suffix has to change
    // together with the settings in timed or compare will look for names that do not exist.
    const std::string suffix = "/min_time:1.000/real_time";
    bench::compare("particles3d", "update/4x500" + suffix, "plain-loop/2000" + suffix, "us");
    const int result = bench::runAndReport(argc, argv);
    if (gSystem)
        gSystem->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
