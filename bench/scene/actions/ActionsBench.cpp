// Action manager cost per frame: 10,000 nodes, each endlessly running a sequence of an eased
// move, an eased rotation, an eased fade, an eased move back and a plain fade back, against a
// plain loop that computes the same positions, rotations and opacities with the same curves
// into plain structs. Before timing, both are run side by side on a few nodes and must agree.
// Then a frame of nested repeats under a speed that ask for billions of repetitions, against a
// frame of the thousand repetitions one step may run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "scene/Node.h"
#include "scene/actions/ActionEase.h"
#include "scene/actions/ActionInterval.h"
#include "scene/actions/ActionManager.h"
#include "scene/actions/TweenFunction.h"

namespace {

constexpr int kActionsBenchNodes = 10000;
constexpr float kActionsBenchFrame = 1.0f / 60.0f;
// The cycle: move 1 s, turn 0.5 s, fade 0.5 s, move back 1 s, fade back 0.5 s.
constexpr float kActionsBenchCycle = 3.5f;

engine::Vec2 actionsBenchDelta(int i)
{
    return engine::Vec2(static_cast<float>(i % 97) - 48.0f, static_cast<float>(i % 89) - 44.0f);
}

engine::Vec2 actionsBenchStart(int i)
{
    return engine::Vec2(static_cast<float>(i % 800), static_cast<float>((i * 7) % 600));
}

engine::ActionInterval* actionsBenchCycle(int i)
{
    using namespace engine;
    const Vec2 d = actionsBenchDelta(i);
    return RepeatForever::create(
        Sequence::create(EaseSineInOut::create(MoveBy::create(1.0f, d)),
                         EaseQuadraticActionOut::create(RotateBy::create(0.5f, 90.0f)),
                         EaseIn::create(FadeTo::create(0.5f, 128), 2.0f),
                         EaseBackOut::create(MoveBy::create(1.0f, -d)), FadeTo::create(0.5f, 255), nullptr));
}

// The plain loop's state of one node.
struct ActionsBenchPlainNode {
    float x0, y0, dx, dy;
    float x, y, rotation;
    uint8_t opacity;
};

uint8_t actionsBenchByte(float v)
{
    return v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(v));
}

void actionsBenchPlainFrame(std::vector<ActionsBenchPlainNode>& nodes, float time)
{
    namespace tf = engine::tweenfunc;
    const float turns = std::floor(time / kActionsBenchCycle);
    const float phase = time - turns * kActionsBenchCycle;
    for (ActionsBenchPlainNode& n : nodes) {
        if (phase < 1.0f) {
            const float e = tf::sineInOut(phase);
            n.x = n.x0 + n.dx * e;
            n.y = n.y0 + n.dy * e;
            n.rotation = 90.0f * turns;
            n.opacity = 255;
        } else if (phase < 1.5f) {
            n.x = n.x0 + n.dx;
            n.y = n.y0 + n.dy;
            n.rotation = 90.0f * turns + 90.0f * tf::quadOut((phase - 1.0f) / 0.5f);
            n.opacity = 255;
        } else if (phase < 2.0f) {
            n.rotation = 90.0f * (turns + 1.0f);
            n.opacity = actionsBenchByte(255.0f - 127.0f * tf::rateIn((phase - 1.5f) / 0.5f, 2.0f));
        } else if (phase < 3.0f) {
            const float e = tf::backOut(phase - 2.0f);
            n.x = n.x0 + n.dx - n.dx * e;
            n.y = n.y0 + n.dy - n.dy * e;
            n.opacity = 128;
        } else {
            n.x = n.x0;
            n.y = n.y0;
            n.opacity = actionsBenchByte(128.0f + 127.0f * ((phase - 3.0f) / 0.5f));
        }
    }
}

std::vector<ActionsBenchPlainNode> actionsBenchPlainNodes(int count)
{
    std::vector<ActionsBenchPlainNode> nodes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const engine::Vec2 s = actionsBenchStart(i);
        const engine::Vec2 d = actionsBenchDelta(i);
        nodes[static_cast<size_t>(i)] = {s.x, s.y, d.x, d.y, s.x, s.y, 0.0f, 255};
    }
    return nodes;
}

// The manager and its nodes, retained for the lifetime of one benchmark.
struct ActionsBenchScene {
    engine::ActionManager* manager = new engine::ActionManager();
    std::vector<engine::Node*> nodes;

    explicit ActionsBenchScene(int count)
    {
        for (int i = 0; i < count; ++i) {
            engine::Node* node = engine::Node::create();
            node->retain();
            node->setPosition(actionsBenchStart(i));
            manager->addAction(actionsBenchCycle(i), node, false);
            nodes.push_back(node);
        }
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~ActionsBenchScene()
    {
        manager->release();
        for (engine::Node* node : nodes)
            node->release();
    }
};

void BM_Manager(benchmark::State& state)
{
    ActionsBenchScene scene(static_cast<int>(state.range(0)));
    scene.manager->update(kActionsBenchFrame); // every action's first step
    for (auto _ : state) {
        scene.manager->update(kActionsBenchFrame);
        benchmark::ClobberMemory();
    }
}

void BM_Loop(benchmark::State& state)
{
    std::vector<ActionsBenchPlainNode> nodes = actionsBenchPlainNodes(static_cast<int>(state.range(0)));
    float time = 0.0f;
    for (auto _ : state) {
        time += kActionsBenchFrame;
        actionsBenchPlainFrame(nodes, time);
        benchmark::DoNotOptimize(nodes.data());
        benchmark::ClobberMemory();
    }
}

// One frame of an action that asks for far more repetitions than a step may run:
// Speed(Repeat(Sequence(Repeat(MoveBy(1e-6 s), 1e9), DelayTime(1e-6 s)), 1e9), factor) at 60 Hz,
// against a frame of a plain Repeat of a thousand such moves, the most one step runs.
engine::Action* actionsBenchHeldTree(float factor)
{
    using namespace engine;
    Sequence* inner = Sequence::create(Repeat::create(MoveBy::create(1e-6f, Vec2(1.0f, 0.0f)), 1000000000u),
                                       DelayTime::create(1e-6f), nullptr);
    return Speed::create(Repeat::create(inner, 1000000000u), factor);
}

void actionsBenchFrames(benchmark::State& state, engine::Action* action)
{
    engine::ActionManager* manager = new engine::ActionManager();
    engine::Node* node = engine::Node::create();
    node->retain();
    manager->addAction(action, node, false);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    manager->update(kActionsBenchFrame); // the first step
    for (auto _ : state) {
        manager->update(kActionsBenchFrame);
        benchmark::ClobberMemory();
    }
    if (manager->getNumberOfRunningActionsInTarget(node) != 1)
        state.SkipWithError("the action ended");
    manager->release();
    node->release();
}

void BM_HeldTree(benchmark::State& state)
{
    actionsBenchFrames(state, actionsBenchHeldTree(state.range(0) == 0 ? 1e30f : 1000.0f));
}

void BM_ThousandMoves(benchmark::State& state)
{
    using namespace engine;
    // Long enough not to end while it is timed: a frame is a thousand moves' time.
    const float move = kActionsBenchFrame / 1000.0f;
    actionsBenchFrames(state, Repeat::create(MoveBy::create(move, Vec2(1.0f, 0.0f)), 1000000000u));
}

// Both ways for a few nodes over several cycles: the loop must compute what the actions do, or
// the comparison means nothing.
bool actionsBenchAgree()
{
    const int count = 16;
    ActionsBenchScene scene(count);
    std::vector<ActionsBenchPlainNode> plain = actionsBenchPlainNodes(count);
    scene.manager->update(kActionsBenchFrame); // the first step delivers progress 0: time 0
    float worst = 0.0f;
    for (int frame = 1; frame <= 1000; ++frame) {
        scene.manager->update(kActionsBenchFrame);
        actionsBenchPlainFrame(plain, kActionsBenchFrame * static_cast<float>(frame));
        for (int i = 0; i < count; ++i) {
            const engine::Node* node = scene.nodes[static_cast<size_t>(i)];
            const ActionsBenchPlainNode& p = plain[static_cast<size_t>(i)];
            worst = std::fmax(worst, std::fabs(node->getPositionX() - p.x));
            worst = std::fmax(worst, std::fabs(node->getPositionY() - p.y));
            worst = std::fmax(worst, std::fabs(node->getRotation() - p.rotation));
            worst = std::fmax(worst, std::fabs(static_cast<float>(node->getOpacity()) - p.opacity));
        }
    }
    // Frame times accumulate differently (per cycle in the actions, in one sum in the loop), so
    // near a segment's end the two may be a frame's worth of easing apart.
    std::printf("actions and loop agree within %.3g over 1000 frames\n", worst);
    return worst < 2.0f;
}

} // namespace

BENCHMARK(BM_Loop)->Name("loop")->Arg(kActionsBenchNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Manager)->Name("manager")->Arg(kActionsBenchNodes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThousandMoves)->Name("thousand-moves")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldTree)->Name("speed-1000")->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldTree)->Name("speed-1e30")->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!actionsBenchAgree())
        return 1;
    const std::string n = std::to_string(kActionsBenchNodes);
    bench::compare("actions", "manager/" + n, "loop/" + n);
    bench::compare("actions", "speed-1000/1", "thousand-moves");
    bench::compare("actions", "speed-1e30/0", "thousand-moves");
    return bench::runAndReport(argc, argv);
}
