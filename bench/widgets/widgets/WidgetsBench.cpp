// What the widgets cost a game. Drawing: 500 nine-slice sprites of a 30 x 30 image with 10-pixel
// insets stretched to 120 x 40, moved as the moving-sprites workload on its 800 x 600 headless
// view, against 500 plain sprites of the same texture scaled to the same size in the same run
// (fps; every counted frame ends with glFinish). The script boundary: widget.isEnabled() called
// one million times from a script against a native that does nothing, called the same way (ns per
// call): the difference is what the widget natives' checks and conversions add to a bare call.
// Controls: 500 nine-slice buttons inside a scroll view that is scrolled every frame, against as
// many plain sprites of the same image and size moved by a loop over the same area; and 1,000
// text widgets whose strings change every frame, against 1,000 labels doing the same (fps).
// Layout: a relative box whose 100 widgets each sit below the previous one, added in that order
// and reversed (every reference then comes after its dependant), against a vertical box of the
// same widgets (us per forced layout pass). Scrolling: a scroll view of 1,000 sprites scrolled
// every frame, against the same sprites in a plain node moved by a loop (ms per drawn frame).
//
// Sections: [Drawing] [Controls] [Layout passes] [Scrolling] [The script boundary]
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "ScriptBenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "jsb_engine_auto.h"
#include "jsb_engine_ui_auto.h"
#include "renderer/Texture2D.h"
#include "scene/Label.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "scripting/js-bindings/manual/ScriptingCore.h"
#include "scripting/js-bindings/manual/engine/jsb_engine_manual.h"
#include "scripting/js-bindings/manual/widgets/jsb_engine_ui_manual.h"
#include "widgets/Button.h"
#include "widgets/LayoutParameter.h"
#include "widgets/RelativeBox.h"
#include "widgets/Scale9Sprite.h"
#include "widgets/ScrollView.h"
#include "widgets/Text.h"
#include "widgets/VBox.h"

namespace {

constexpr int kWidgetsBenchSprites = 500;
constexpr int kWidgetsBenchWarmUpFrames = 3;
constexpr int kWidgetsBenchImage = 30;
constexpr float kWidgetsBenchWidth = 120.0f;
constexpr float kWidgetsBenchHeight = 40.0f;
constexpr long kWidgetsBenchCalls = 1000000;
// The scrolled area: five columns of 100 rows, 160 x 12 apart, in a view-wide scroll view.
constexpr int kWidgetsBenchColumns = 5;
constexpr float kWidgetsBenchColumnStep = 160.0f;
constexpr float kWidgetsBenchRowStep = 12.0f;
constexpr float kWidgetsBenchAreaH = kWidgetsBenchSprites / kWidgetsBenchColumns * kWidgetsBenchRowStep;
constexpr int kWidgetsBenchTexts = 1000;
const char* const kWidgetsBenchFrameName = "widgets-bench-nine";
constexpr int kWidgetsBenchChain = 100;
constexpr int kWidgetsBenchScrolled = 1000;

// ---- [Drawing] ----------------------------------------------------------------------------------

// Nine opaque 10 x 10 cells of their own colours.
std::vector<uint8_t> nineCellPixels()
{
    static const uint8_t cells[9][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                        {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
                                        {255, 128, 0}, {128, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> pixels(kWidgetsBenchImage * kWidgetsBenchImage * 4);
    for (int row = 0; row < kWidgetsBenchImage; ++row) {
        for (int col = 0; col < kWidgetsBenchImage; ++col) {
            const uint8_t* cell = cells[(row / 10) * 3 + col / 10];
            uint8_t* p = &pixels[(row * kWidgetsBenchImage + col) * 4];
            p[0] = cell[0];
            p[1] = cell[1];
            p[2] = cell[2];
            p[3] = 255;
        }
    }
    return pixels;
}

engine::Texture2D*& widgetsBenchTexture()
{
    static engine::Texture2D* texture = nullptr;
    return texture;
}

bool setUpWidgetsBenchView()
{
    engine::Director* director =
        bench::openHeadlessView(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
    if (!director)
        return false;
    director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
    widgetsBenchTexture() =
        bench::createBenchTexture(nineCellPixels(), kWidgetsBenchImage, kWidgetsBenchImage);
    if (!widgetsBenchTexture())
        return false;
    const engine::Rect whole(0, 0, kWidgetsBenchImage, kWidgetsBenchImage);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(widgetsBenchTexture(), whole), kWidgetsBenchFrameName);
    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    return true;
}

// One node of the running scene holding the moving nodes, each anchored at its bottom centre.
struct MovingWidgetsScene {
    engine::Node* root = engine::Node::create();
    bench::MovingSprites motion{kWidgetsBenchSprites};
    std::vector<engine::Node*> nodes;

    explicit MovingWidgetsScene(bool sliced)
    {
        root->retain();
        engine::Texture2D* texture = widgetsBenchTexture();
        const engine::Rect whole(0, 0, kWidgetsBenchImage, kWidgetsBenchImage);
        for (int i = 0; i < kWidgetsBenchSprites; ++i) {
            engine::Node* node = nullptr;
            if (sliced) {
                auto* s9 = engine::ui::Scale9Sprite::create();
                s9->init(engine::Sprite::createWithTexture(texture), whole, engine::Rect(10, 10, 10, 10));
                s9->setPreferredSize(engine::Size(kWidgetsBenchWidth, kWidgetsBenchHeight));
                node = s9;
            } else {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
                sprite->setScale(kWidgetsBenchWidth / kWidgetsBenchImage,
                                 kWidgetsBenchHeight / kWidgetsBenchImage);
                node = sprite;
            }
            node->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
            root->addChild(node);
            nodes.push_back(node);
        }
        place();
        engine::Director::getInstance()->getRunningScene()->addChild(root);
    }

    ~MovingWidgetsScene()
    {
        root->removeFromParent();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    void place()
    {
        for (size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->setPosition(motion.x[i], bench::kMovingSpritesViewH - motion.y[i]);
    }
};

void runMovingWidgets(benchmark::State& state, bool sliced)
{
    if (!widgetsBenchTexture()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    MovingWidgetsScene scene(sliced);
    for (int i = 0; i < kWidgetsBenchWarmUpFrames; ++i)
        bench::headlessFrame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.motion.step();
        scene.place();
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
}

void BM_NineSliceSprites(benchmark::State& state)
{
    runMovingWidgets(state, true);
}

void BM_PlainSprites(benchmark::State& state)
{
    runMovingWidgets(state, false);
}

// ---- [Controls] ---------------------------------------------------------------------------------

// Where node `i` of the scrolled area sits before scrolling.
engine::Vec2 scrolledAreaPlace(int i)
{
    return engine::Vec2((static_cast<float>(i % kWidgetsBenchColumns) + 0.5f) * kWidgetsBenchColumnStep,
                        (static_cast<float>(i / kWidgetsBenchColumns) + 0.5f) * kWidgetsBenchRowStep);
}

// 500 nodes over the scrolled area: nine-slice buttons in a scroll view, or plain sprites under a
// node; `scroll` moves the area by one step.
struct ScrolledControlsScene {
    engine::Node* root = nullptr;
    engine::ui::ScrollView* view = nullptr;
    std::vector<engine::Node*> sprites;
    int frame = 0;

    explicit ScrolledControlsScene(bool buttons)
    {
        const engine::Size viewSize(bench::kMovingSpritesViewW, bench::kMovingSpritesViewH);
        if (buttons) {
            view = engine::ui::ScrollView::create();
            view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
            view->setContentSize(viewSize);
            view->setInnerContainerSize(engine::Size(viewSize.width, kWidgetsBenchAreaH));
            root = view;
        } else {
            root = engine::Node::create();
        }
        root->setAnchorPoint(engine::Vec2::ZERO);
        root->retain();
        for (int i = 0; i < kWidgetsBenchSprites; ++i) {
            if (buttons) {
                engine::ui::Button* button = engine::ui::Button::create(
                    kWidgetsBenchFrameName, "", "", engine::ui::Widget::TextureResType::PLIST);
                button->setScale9Enabled(true);
                button->setCapInsets(engine::Rect(10, 10, 10, 10));
                button->setContentSize(engine::Size(kWidgetsBenchWidth, kWidgetsBenchHeight));
                button->setPosition(scrolledAreaPlace(i));
                view->addChild(button);
            } else {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(widgetsBenchTexture());
                sprite->setScale(kWidgetsBenchWidth / kWidgetsBenchImage,
                                 kWidgetsBenchHeight / kWidgetsBenchImage);
                root->addChild(sprite);
                sprites.push_back(sprite);
            }
        }
        scroll();
        engine::Director::getInstance()->getRunningScene()->addChild(root);
    }

    ~ScrolledControlsScene()
    {
        root->removeFromParent();
        root->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    // One percent of the area further each frame, back to the top after the bottom.
    void scroll()
    {
        const int percent = frame++ % 101;
        if (view) {
            view->jumpToPercentVertical(static_cast<float>(percent));
            return;
        }
        const float travel = kWidgetsBenchAreaH - bench::kMovingSpritesViewH;
        const float offset = travel * (1.0f - static_cast<float>(percent) / 100.0f);
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->setPosition(scrolledAreaPlace(static_cast<int>(i)) - engine::Vec2(0, offset));
    }
};

void runScrolledControls(benchmark::State& state, bool buttons)
{
    if (!widgetsBenchTexture()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    ScrolledControlsScene scene(buttons);
    for (int i = 0; i < kWidgetsBenchWarmUpFrames; ++i)
        bench::headlessFrame();
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.scroll();
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
}

void BM_ScrolledButtons(benchmark::State& state)
{
    runScrolledControls(state, true);
}

void BM_ScrolledSprites(benchmark::State& state)
{
    runScrolledControls(state, false);
}

// 1,000 texts over the view whose strings change every frame: text widgets, or plain labels.
void runChangingTexts(benchmark::State& state, bool widgets)
{
    if (!widgetsBenchTexture()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    engine::Node* root = engine::Node::create();
    root->retain();
    bench::MovingSprites places{kWidgetsBenchTexts};
    std::vector<engine::ui::Text*> texts;
    std::vector<engine::Label*> labels;
    for (int i = 0; i < kWidgetsBenchTexts; ++i) {
        engine::Node* node = nullptr;
        if (widgets) {
            engine::ui::Text* text = engine::ui::Text::create("0", "Arial", 12);
            texts.push_back(text);
            node = text;
        } else {
            engine::Label* label = engine::Label::createWithSystemFont("0", "Arial", 12);
            labels.push_back(label);
            node = label;
        }
        node->setPosition(places.x[static_cast<size_t>(i)], places.y[static_cast<size_t>(i)]);
        root->addChild(node);
    }
    engine::Director::getInstance()->getRunningScene()->addChild(root);
    int frame = 0;
    auto change = [&]() {
        ++frame;
        for (int i = 0; i < kWidgetsBenchTexts; ++i) {
            const std::string value = std::to_string((frame + i) % 1000);
            if (widgets)
                texts[static_cast<size_t>(i)]->setString(value);
            else
                labels[static_cast<size_t>(i)]->setString(value);
        }
    };
    for (int i = 0; i < kWidgetsBenchWarmUpFrames; ++i) {
        change();
        bench::headlessFrame();
    }
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        change();
        bench::headlessFrame();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    root->removeFromParent();
    root->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_TextWidgets(benchmark::State& state)
{
    runChangingTexts(state, true);
}

void BM_PlainLabels(benchmark::State& state)
{
    runChangingTexts(state, false);
}
// ---- [Layout passes] ----------------------------------------------------------------------------

enum class ChainKind { RELATIVE_IN_ORDER, RELATIVE_REVERSED, VERTICAL_BOX };

// 100 widgets of 20 x 5 in a 200 x 600 box: relative ones each below the previous (the first at
// the parent's top left), or the same widgets in a vertical box.
engine::ui::Layout* makeChain(ChainKind kind)
{
    using engine::ui::RelativeLayoutParameter;
    engine::ui::Layout* box = nullptr;
    if (kind == ChainKind::VERTICAL_BOX)
        box = engine::ui::VBox::create(engine::Size(200, 600));
    else
        box = engine::ui::RelativeBox::create(engine::Size(200, 600));
    std::vector<engine::ui::Widget*> widgets;
    for (int i = 0; i < kWidgetsBenchChain; ++i) {
        engine::ui::Widget* widget = engine::ui::Widget::create();
        widget->setContentSize(engine::Size(20, 5));
        if (kind != ChainKind::VERTICAL_BOX) {
            RelativeLayoutParameter* parameter = RelativeLayoutParameter::create();
            parameter->setRelativeName("w" + std::to_string(i));
            if (i == 0) {
                parameter->setAlign(RelativeLayoutParameter::RelativeAlign::PARENT_TOP_LEFT);
            } else {
                parameter->setAlign(RelativeLayoutParameter::RelativeAlign::BELOW_LEFT);
                parameter->setRelativeToWidgetName("w" + std::to_string(i - 1));
            }
            widget->setLayoutParameter(parameter);
        }
        widgets.push_back(widget);
    }
    if (kind == ChainKind::RELATIVE_REVERSED)
        std::reverse(widgets.begin(), widgets.end());
    for (engine::ui::Widget* widget : widgets)
        box->addChild(widget);
    box->retain();
    return box;
}

void runLayoutPasses(benchmark::State& state, ChainKind kind)
{
    engine::ui::Layout* box = makeChain(kind);
    box->forceDoLayout();
    for (auto _ : state)
        box->forceDoLayout();
    box->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_RelativeChain(benchmark::State& state)
{
    runLayoutPasses(state, ChainKind::RELATIVE_IN_ORDER);
}

void BM_RelativeChainReversed(benchmark::State& state)
{
    runLayoutPasses(state, ChainKind::RELATIVE_REVERSED);
}

void BM_VerticalBox(benchmark::State& state)
{
    runLayoutPasses(state, ChainKind::VERTICAL_BOX);
}

// ---- [Scrolling] --------------------------------------------------------------------------------

// 1,000 sprites of 20 x 20 in 50 columns, in a 400 x 400 scroll view whose content is 1,000 high
// (or in a plain node of that size), scrolled by up to 600 points and back.
void runScrolled(benchmark::State& state, bool scrollView)
{
    if (!widgetsBenchTexture()) {
        state.SkipWithError("no headless GL view");
        return;
    }
    engine::Node* container = nullptr;
    engine::ui::ScrollView* view = nullptr;
    if (scrollView) {
        view = engine::ui::ScrollView::create();
        view->setContentSize(engine::Size(400, 400));
        view->setInnerContainerSize(engine::Size(1000, 1000));
        view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        container = view;
    } else {
        container = engine::Node::create();
        container->setContentSize(engine::Size(400, 400));
    }
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < kWidgetsBenchScrolled; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(widgetsBenchTexture());
        sprite->setScale(20.0f / kWidgetsBenchImage);
        sprite->setPosition(engine::Vec2(10.0f + 20.0f * static_cast<float>(i % 50),
                                         10.0f + 50.0f * static_cast<float>(i / 50)));
        container->addChild(sprite);
        sprites.push_back(sprite);
    }
    container->retain();
    engine::Director::getInstance()->getRunningScene()->addChild(container);
    for (int i = 0; i < kWidgetsBenchWarmUpFrames; ++i)
        bench::headlessFrame();
    int frame = 0;
    for (auto _ : state) {
        const float offset = static_cast<float>(frame % 120 < 60 ? frame % 60 : 60 - frame % 60) * 10.0f;
        if (view) {
            view->setInnerContainerPosition(engine::Vec2(0.0f, -600.0f + offset));
        } else {
            for (int i = 0; i < kWidgetsBenchScrolled; ++i)
                sprites[static_cast<size_t>(i)]->setPosition(
                    engine::Vec2(10.0f + 20.0f * static_cast<float>(i % 50),
                                 10.0f + 50.0f * static_cast<float>(i / 50) - 600.0f + offset));
        }
        bench::headlessFrame();
        ++frame;
    }
    container->removeFromParent();
    container->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_ScrollViewSprites(benchmark::State& state)
{
    runScrolled(state, true);
}

void BM_LoopMovedSprites(benchmark::State& state)
{
    runScrolled(state, false);
}

// ---- [The script boundary] ----------------------------------------------------------------------

const char* const kWidgetsBenchSource = R"(
var benchWidget = new ccui.Widget();
benchWidget._init();
benchWidget.retain();
var benchProbe = {empty: benchEmptyNative};
function loopIsEnabled(n) { var o = benchWidget, b; for (var i = 0; i < n; i++) b = o.isEnabled(); return b; }
function loopEmpty(n) { var o = benchProbe, b; for (var i = 0; i < n; i++) b = o.empty(); return b; }
)";

// The baseline native: the script calling convention and nothing else.
bool benchEmptyNative(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// What a game's preparation script gives the register functions (a cc.Class whose extend the
// extendable classes copy), and the baseline native.
void widgetsBenchPrepare(JSContext* cx, JS::HandleObject global)
{
    JS::RootedValue ignored(cx);
    ScriptingCore::getInstance()->evalString(
        "var cc = cc || {}; cc.Class = function () {}; cc.Class.extend = function () {};", &ignored, nullptr,
        cx, global);
    JS_DefineFunction(cx, global, "benchEmptyNative", benchEmptyNative, 0, 0);
}

ScriptingCore* widgetsBenchCore()
{
    static ScriptingCore* core = [] {
        ScriptingCore* started = ScriptingCore::getInstance();
        started->addRegisterCallback(widgetsBenchPrepare);
        started->addRegisterCallback(register_all_engine);
        started->addRegisterCallback(register_all_engine_manual);
        started->addRegisterCallback(register_all_engine_ui);
        started->addRegisterCallback(register_all_engine_ui_manual);
        started->start();
        JS::RootedValue ignored(started->getGlobalContext());
        started->evalString(kWidgetsBenchSource, &ignored);
        return started;
    }();
    return core;
}

void BM_ScriptIsEnabled(benchmark::State& state)
{
    bench::runScriptLoop(state, widgetsBenchCore(), "loopIsEnabled", kWidgetsBenchCalls);
}

void BM_ScriptEmptyNative(benchmark::State& state)
{
    bench::runScriptLoop(state, widgetsBenchCore(), "loopEmpty", kWidgetsBenchCalls);
}

} // namespace

int main(int argc, char** argv)
{
    if (!setUpWidgetsBenchView())
        std::fprintf(stderr, "widgets bench: the headless GL ES 2.0 view could not be set up\n");
    // Baseline first, then the case, back to back, so that a change in the machine's load weighs on
    // both alike.
    benchmark::RegisterBenchmark("plain-sprites", BM_PlainSprites)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("nine-slice", BM_NineSliceSprites)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("scrolled-sprites", BM_ScrolledSprites)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("scrolled-buttons", BM_ScrolledButtons)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("changing-labels", BM_PlainLabels)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("changing-texts", BM_TextWidgets)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("script-empty-native", BM_ScriptEmptyNative)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("script-isEnabled", BM_ScriptIsEnabled)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vbox-column", BM_VerticalBox)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("relative-chain", BM_RelativeChain)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("relative-chain-reversed", BM_RelativeChainReversed)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("loop-moved-sprites", BM_LoopMovedSprites)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("scroll-view-sprites", BM_ScrollViewSprites)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    const std::string timed = "/min_time:2.000/real_time";
    bench::compare("widgets", "nine-slice" + timed, "plain-sprites" + timed, "fps");
    bench::compare("widgets", "scrolled-buttons" + timed, "scrolled-sprites" + timed, "fps");
    bench::compare("widgets", "changing-texts" + timed, "changing-labels" + timed, "fps");
    bench::compare("widgets", "script-isEnabled", "script-empty-native", "ns_per_call");
    bench::compare("widgets", "relative-chain", "vbox-column", "us");
    bench::compare("widgets", "relative-chain-reversed", "vbox-column", "us");
    bench::compare("widgets", "scroll-view-sprites" + timed, "loop-moved-sprites" + timed, "ms");
    const int status = bench::runAndReport(argc, argv);
    // The runtime's threads end with it, before the statics go.
    delete ScriptingCore::getInstance();
    if (widgetsBenchTexture())
        widgetsBenchTexture()->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return status;
}
