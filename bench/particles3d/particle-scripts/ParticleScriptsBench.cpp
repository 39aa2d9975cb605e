// Figures, each against a baseline measured in the same run:
//   - compile: a generated particle script of 1 MiB read, tokenised, parsed and turned into its
//     abstract tree (the compiler's steps without its cache, which would answer every later
//     round from memory), against reading the file and splitting it into words with a
//     hand-written loop;
//   - frame: one update of four techniques of 500 particles each, kept full by a minimal emitter,
//     against a plain loop moving and expiring 2,000 records held in an array.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "particles3d/PUEmitter.h"
#include "particles3d/PUParticleSystem3D.h"
#include "particles3d/PUScriptCompiler.h"
#include "platform/FileUtils.h"

namespace {

// A lower bound: generatedScript tests the size before adding a technique, so the text ends past
// 1,048,576 bytes by less than one technique plus the closing brace.
constexpr size_t kScriptBytes = 1 << 20;
constexpr int kTechniques = 4;
constexpr int kPerTechnique = 500;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kLife = 1.0f;

// Shared by main, which fills it before the run, and by the two script benchmarks, which read the
// file it names in every iteration.
std::string& scriptPath()
{
    static std::string path;
    return path;
}

// A system of techniques with the properties scripts use, repeated up to 1 MiB.
std::string generatedScript()
{
    std::string text = "// generated\nsystem generated\n{\n    scale_velocity 1\n";
    for (int i = 0; text.size() < kScriptBytes; ++i) {
        text += "    technique t" + std::to_string(i) +
                "\n    {\n        visual_particle_quota 500\n        material \"Spark\"\n"
                "        default_particle_width 4.5\n        position 1 2 3\n"
                "        emitter Box\n        {\n            emission_rate 10\n            direction 0 1 0\n"
                "        }\n        /* a block comment */\n    }\n";
    }
    return text + "}\n";
}

// Takes the text through lexer, parser and converter. Each stage fills a list owned by this
// function, which frees it once the next stage has used it, so memory does not grow from one
// iteration to the next. Reading the file is part of the measured time, as it is in
// BM_ReadAndSplit.
void BM_Compile(benchmark::State& state)
{
    engine::PUScriptCompiler* compiler = engine::PUScriptCompiler::getInstance();
    size_t nodes = 0;
    for (auto _ : state) {
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(scriptPath());
        engine::PUScriptTokenList tokens;
        engine::PUScriptLexer().tokenize(text, scriptPath(), tokens, engine::kMaxScriptTokens);
        engine::PUConcreteNodeList concrete;
        engine::PUScriptParser().parse(concrete, tokens, engine::kMaxScriptDepth);
        engine::deleteScriptTokens(tokens);
        compiler->convertConcreteNodes(concrete, "bench");
        engine::deleteConcreteNodes(concrete);
        // A reference to the compiler's own list, not a copy. The nodes are deleted and the list
        // is then cleared; without the clear it would keep dangling pointers under the name
        // "bench" for the next iteration.
        engine::PUAbstractNodeList& tree = compiler->getCompiledNodes("bench");
        nodes = tree.size();
        for (engine::PUAbstractNode* node : tree)
            delete node;
        tree.clear();
    }
    benchmark::DoNotOptimize(nodes);
}

// Treats white space and braces as separators and knows nothing of quotes or comments, so the
// block comment in the script counts as five words. A word is stored only when a separator follows
// it, which loses nothing here because the text ends in a brace and a newline.
void BM_ReadAndSplit(benchmark::State& state)
{
    size_t words = 0;
    for (auto _ : state) {
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(scriptPath());
        std::vector<std::string> tokens;
        std::string word;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '{' || c == '}') {
                // Runs of separators, such as the indentation, would otherwise add empty words.
                if (!word.empty())
                    tokens.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        words = tokens.size();
    }
    benchmark::DoNotOptimize(words);
}

// Keeps its technique full: asks for every free record each frame, spread over directions.
class MinimalEmitter : public engine::PUEmitter {
public:
    // The same request whatever the elapsed time, so the number of free records, not an emission
    // rate, decides how many particles appear.
    unsigned short calculateRequestedParticles(float) override { return kPerTechnique; }
    void initParticleForEmission(engine::PUParticle3D* particle) override
    {
        // Turns the running count into an angle of whole degrees, with 0.01745 radians to the
        // degree. At a count of 90 the angle is about 1.57 and the direction is close to (0, 50,
        // 0).
        const float t = static_cast<float>(++_count % 360) * 0.01745f;
        particle->position = engine::Vec3(0, 0, 0);
        particle->direction = engine::Vec3(std::cos(t) * 50.0f, std::sin(t) * 50.0f, 0);
        // Lifetimes run from 1.00 s down to 0.71 s in steps of 0.01 s, so particles emitted
        // together do not all expire in the same frame. Both fields get the same value because the
        // particle starts with its whole life left.
        particle->timeToLive = particle->totalTimeToLive = kLife - static_cast<float>(_count % 30) * 0.01f;
    }
    // Returns an autoreleased copy, so a caller that keeps it must retain it. The copy starts its
    // own _count at zero.
    MinimalEmitter* clone() override
    {
        auto* copy = new MinimalEmitter();
        copy->autorelease();
        copyAttributesTo(copy);
        return copy;
    }

private:
    unsigned _count = 0;
};

// Builds the four techniques in code, without a script, and updates them directly in both the
// warm-up and the timed loop; the root only starts, stops and holds them.
void BM_Frame(benchmark::State& state)
{
    engine::PUParticleSystem3D* root = engine::PUParticleSystem3D::create();
    root->retain();
    std::vector<engine::PUParticleSystem3D*> techniques;
    for (int i = 0; i < kTechniques; ++i) {
        engine::PUParticleSystem3D* technique = engine::PUParticleSystem3D::create();
        technique->setParticleQuota(kPerTechnique);
        auto* emitter = new MinimalEmitter();
        technique->addEmitter(emitter);
        // Gives up the reference that came from new, now that the emitter has been handed to the
        // technique.
        emitter->release();
        root->addChild(technique);
        techniques.push_back(technique);
    }
    root->startParticleSystem();
    // 120 steps are 2 s, at least two full lifetimes, so the timed loop sees emission and expiry
    // mixed rather than the first burst.
    for (int warm = 0; warm < 120; ++warm)
        for (engine::PUParticleSystem3D* technique : techniques)
            technique->update(kDt);
    for (auto _ : state)
        for (engine::PUParticleSystem3D* technique : techniques)
            technique->update(kDt);
    int alive = 0;
    for (engine::PUParticleSystem3D* technique : techniques)
        alive += technique->getAliveParticleCount();
    state.counters["particles"] = alive;
    root->stopParticleSystem();
    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

struct PlainRecord {
    float x, y, z, dx, dy, dz, ttl;
};

void BM_PlainFrame(benchmark::State& state)
{
    std::vector<PlainRecord> records(kTechniques * kPerTechnique);
    unsigned count = 0;
    // Uses the same angle and lifetime formulas as MinimalEmitter, so both sides of the comparison
    // see the same spread of directions and expiries.
    auto respawn = [&count](PlainRecord& r) {
        const float t = static_cast<float>(++count % 360) * 0.01745f;
        r = {0,
             0,
             0,
             std::cos(t) * 50.0f,
             std::sin(t) * 50.0f,
             0,
             kLife - static_cast<float>(count % 30) * 0.01f};
    };
    for (PlainRecord& r : records)
        respawn(r);
    for (auto _ : state) {
        for (PlainRecord& r : records) {
            // Tested before moving, so ttl never drops below zero. A record with less than a step
            // left is replaced and stays at the origin until the next frame.
            if (r.ttl < kDt) {
                respawn(r);
                continue;
            }
            r.x += r.dx * kDt;
            r.y += r.dy * kDt;
            r.z += r.dz * kDt;
            r.ttl -= kDt;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(records.data());
}

} // namespace

int main(int argc, char** argv)
{
    engine::Director::getInstance();
    scriptPath() = engine::FileUtils::getInstance()->getWritablePath() + "bench-particle-script.pu";
    const std::string text = generatedScript();
    if (!engine::FileUtils::getInstance()->writeStringToFile(text, scriptPath()))
        std::fprintf(stderr, "particle-scripts bench: %s could not be written\n", scriptPath().c_str());
    benchmark::RegisterBenchmark("read-and-split", BM_ReadAndSplit)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("compile", BM_Compile)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("plain-frame", BM_PlainFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("frame", BM_Frame)->Unit(benchmark::kMicrosecond)->UseRealTime();
    // The names carry /real_time because UseRealTime appends it to the registered ones; dropping
    // that call above means changing the names here.
    bench::compare("particle-scripts", "compile/real_time", "read-and-split/real_time", "ms");
    bench::compare("particle-scripts", "frame/real_time", "plain-frame/real_time", "us");
    const int result = bench::runAndReport(argc, argv);
    // Removed only after the run, since both script benchmarks open the file again in every
    // iteration.
    engine::FileUtils::getInstance()->removeFile(scriptPath());
    return result;
}
