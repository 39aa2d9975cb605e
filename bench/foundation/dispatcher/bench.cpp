// Event dispatcher cost per frame with 10,000 listeners: one custom event reaching 10,000
// custom listeners, and one touch reaching one-by-one listeners on 10,000 nodes of the running
// scene (sorted once, or re-sorted every frame after a reorder), against a plain loop calling the
// same number of std::function objects in the same run.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "director/Director.h"
#include "director/SceneSwitch.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "foundation/events/EventListenerTouch.h"
#include "foundation/events/EventTouch.h"
#include "foundation/events/Touch.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/BenchSupport.h"

namespace {

constexpr int kDispatcherBenchListeners = 10000;

// Every callback adds to it, so no call can be optimised away.
int s_dispatcherBenchSink = 0;

void dispatcherBenchWork()
{
    ++s_dispatcherBenchSink;
}

// Only the frame's switch sets the running scene; the benchmark sets it directly.
struct DispatcherBenchSwitchAccess : engine::Director {
    static std::unique_ptr<engine::SceneSwitch> engine::Director::*member()
    {
        return &DispatcherBenchSwitchAccess::_scenes;
    }
};
struct DispatcherBenchRunningAccess : engine::SceneSwitch {
    static engine::RefPtr<engine::Scene> engine::SceneSwitch::*member()
    {
        return &DispatcherBenchRunningAccess::_running;
    }
};

engine::RefPtr<engine::Scene>& dispatcherBenchRunningScene(engine::Director* director)
{
    return (director->*DispatcherBenchSwitchAccess::member()).get()->*DispatcherBenchRunningAccess::member();
}

void BM_Loop(benchmark::State& state)
{
    std::vector<std::function<void(engine::EventCustom*)>> functions;
    for (int i = 0; i < state.range(0); ++i)
        functions.emplace_back([](engine::EventCustom*) { dispatcherBenchWork(); });
    engine::EventCustom event("bench");
    for (auto _ : state) {
        for (const auto& function : functions)
            function(&event);
        benchmark::DoNotOptimize(s_dispatcherBenchSink);
    }
}

void BM_Custom(benchmark::State& state)
{
    auto* dispatcher = new engine::EventDispatcher();
    dispatcher->setEnabled(true);
    for (int i = 0; i < state.range(0); ++i)
        dispatcher->addCustomEventListener("bench", [](engine::EventCustom*) { dispatcherBenchWork(); });
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    for (auto _ : state) {
        dispatcher->dispatchCustomEvent("bench");
        benchmark::DoNotOptimize(s_dispatcherBenchSink);
    }
    dispatcher->release();
}

// One began touch per frame through one-by-one listeners on `count` nodes, none of which claims
// it, so every listener's handler runs once per frame.
void runSceneTouchBench(benchmark::State& state, bool reorderEveryFrame)
{
    engine::Director* director = engine::Director::getInstance();
    engine::EventDispatcher* dispatcher = director->getEventDispatcher();
    const bool wasEnabled = dispatcher->isEnabled();
    dispatcher->setEnabled(true);

    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    scene->onEnter();
    engine::RefPtr<engine::Scene> previous = dispatcherBenchRunningScene(director);
    dispatcherBenchRunningScene(director) = scene;

    std::vector<engine::Node*> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node, i % 7 - 3);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) {
            dispatcherBenchWork();
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        nodes.push_back(node);
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();

    engine::Touch touch;
    touch.setTouchInfo(0, 100, 100);
    engine::EventTouch event;
    event.setEventCode(engine::EventTouch::EventCode::BEGAN);
    event.setTouches({&touch});
    dispatcher->dispatchEvent(&event); // the first sort happens outside the timing

    int flip = 0;
    for (auto _ : state) {
        if (reorderEveryFrame)
            nodes[0]->setLocalZOrder(++flip % 2 == 0 ? 5 : -5);
        dispatcher->dispatchEvent(&event);
        benchmark::DoNotOptimize(s_dispatcherBenchSink);
    }

    dispatcherBenchRunningScene(director) = std::move(previous);
    scene->onExit();
    scene->release();
    dispatcher->setEnabled(wasEnabled);
}

void BM_SceneTouch(benchmark::State& state)
{
    runSceneTouchBench(state, false);
}
void BM_SceneTouchResorted(benchmark::State& state)
{
    runSceneTouchBench(state, true);
}

} // namespace

BENCHMARK(BM_Loop)->Name("loop")->Arg(kDispatcherBenchListeners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Custom)->Name("custom")->Arg(kDispatcherBenchListeners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTouch)->Name("scene-touch")->Arg(kDispatcherBenchListeners)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneTouchResorted)
    ->Name("scene-touch-resorted")
    ->Arg(kDispatcherBenchListeners)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    const std::string n = std::to_string(kDispatcherBenchListeners);
    bench::compare("dispatcher", "custom/" + n, "loop/" + n);
    bench::compare("dispatcher", "scene-touch/" + n, "loop/" + n);
    bench::compare("dispatcher", "scene-touch-resorted/" + n, "loop/" + n);
    return bench::runAndReport(argc, argv);
}
