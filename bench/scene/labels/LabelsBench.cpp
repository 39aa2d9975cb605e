// TrueType labels on an 800 x 600 headless view: 1,000 labels of 20 characters with one font
// (DejaVu Sans, 20 pixels), measured as labels per second
//   - create/1000: the labels made from nothing and laid out, their atlas built afresh each time;
//   - update/1000: the labels alive, every one given a new string each frame, the frame drawn
//     (glFinish ends it).
// The baseline rasterises the same glyphs with FreeType alone, in the same run:
//   - freetype-raster/1000: each distinct glyph of the 1,000 strings once, as building the atlas
//     does, so that create's ratio is the share of its time spent in FreeType rasterisation;
//   - freetype-frame/1000: every glyph of one frame's strings, as a renderer without a glyph
//     atlas would have to each frame, against which update's ratio sets a whole frame of the
//     label pipeline (layout and drawing; its glyphs come from the atlas).
// A last line gives create's FreeType share in percent.
//
// The bounded cases, milliseconds for one label made and laid out (its atlas built afresh), each
// against an ordinary label of its kind:
//   - bound/system-font-4M, bound/truetype-4M: a text of 4,000,000 characters (refused by the
//     length bound) against the same label of 20 characters (ordinary/...-20);
//   - bound/distance-field-large: the fuzzer's case, a distance-field label at 14 pixels of the
//     letters of LargeGlyphs.ttf (tests/fixtures/fonts), each larger than a page, against the plain
//     label of the same font and text (ordinary/plain-large);
//   - bound/distance-field-pages: six page-sized glyphs of that font as a distance field against
//     the plain label of them (ordinary/plain-pages); the distance maps come one page's worth at a
//     time (the plain glyphs all at once), and only the first layout is timed;
//   - bound/plain-pages-many: the 80 distinct page-sized glyphs of that font (U+E000 on), plain,
//     36 of them at a time (32 pages' worth of texels), against the same ordinary/plain-pages;
//   - ordinary/title-200px: a title of 100 new glyphs of DejaVu Sans at 200 pixels, all laid out
//     at once (what its first frame costs), against ordinary/truetype-20.
//
// Memory, one run: 60 labels of that title at 60 sizes of one font (100 to 336 pixels) shown for
// ten frames, then dropped, twice, after the same labels at one size (one atlas, the same draws)
// have been shown and dropped: the process's resident set in MiB while shown (their atlases share
// one bound) and after they went and three frames more were drawn, against the figure before the
// first round (memory/sixty-sizes-shown, memory/sixty-sizes-gone), and for the second round against
// the figure after the first (memory/sixty-sizes-shown-again, memory/sixty-sizes-gone-again).
//
// Sections: [FreeType alone] [Labels] [Bounds] [Memory]
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "platform/linux/CCEAGLView.h"
#include "platform/linux/GLViewImpl.h"
#include "renderer/Renderer.h"
#include "scene/FontAtlasCache.h"
#include "scene/Label.h"
#include "scene/Scene.h"

namespace {

constexpr float kLabelsBenchW = 800.0f;
constexpr float kLabelsBenchH = 600.0f;
constexpr int kLabelsBenchChars = 20;
constexpr float kLabelsBenchFontSize = 20.0f;
constexpr const char* kLabelsBenchFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kLabelsBenchAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

struct LabelsBenchRandom {
    uint32_t state;
    uint32_t next()
    {
        uint32_t t = (state += 0x6D2B79F5u);
        t = (t ^ (t >> 15)) * (t | 1u);
        t ^= t + (t ^ (t >> 7)) * (t | 61u);
        return t ^ (t >> 14);
    }
};

// Strings of 20 characters from the alphabet; a new batch for every frame.
std::vector<std::string> labelsBenchStrings(int count, uint32_t seed)
{
    LabelsBenchRandom random{seed};
    const std::string alphabet = kLabelsBenchAlphabet;
    std::vector<std::string> strings;
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int c = 0; c < kLabelsBenchChars; ++c)
            text += alphabet[random.next() % alphabet.size()];
        strings.push_back(text);
    }
    return strings;
}

bool labelsBenchReady = false;

// Seconds per round of the two cases whose ratio is the FreeType share, kept for the share line.
struct LabelsBenchClock {
    double seconds = 0.0;
    long rounds = 0;
    double perRound() const { return rounds > 0 ? seconds / static_cast<double>(rounds) : 0.0; }
};
LabelsBenchClock labelsBenchRasterClock;
LabelsBenchClock labelsBenchCreateClock;

double labelsBenchSeconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool setUpLabelsBench()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director* director = engine::Director::getInstance();
    if (!director)
        return false;
    engine::CCEAGLView* eagl = engine::CCEAGLView::viewWithFrame(
        engine::Rect(0, 0, kLabelsBenchW, kLabelsBenchH), engine::CCEAGLView::kEAGLColorFormatRGBA8,
        GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    engine::GLViewImpl* view = eagl ? engine::GLViewImpl::createWithEAGLView(eagl) : nullptr;
    if (!view)
        return false;
    director->setOpenGLView(view);
    director->setProjection(engine::Director::Projection::_2D);
    labelsBenchReady = true;
    return true;
}

const engine::TTFConfig& labelsBenchConfig()
{
    static const engine::TTFConfig config(kLabelsBenchFont, kLabelsBenchFontSize);
    return config;
}

// ---- [FreeType alone] ---------------------------------------------------------------------------

struct LabelsBenchFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    LabelsBenchFace()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kLabelsBenchFont, 0, &face) != 0) {
            face = nullptr;
            return;
        }
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(kLabelsBenchFontSize * 64), 0, 72, 72);
    }
    ~LabelsBenchFace()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
    // Rasterises as the atlas does; returns a checksum so that the work is not optimised away.
    unsigned render(uint32_t code)
    {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) != 0)
            return 0;
        return face->glyph->bitmap.width + face->glyph->bitmap.rows;
    }
};

void BM_FreeTypeRaster(benchmark::State& state)
{
    LabelsBenchFace face;
    if (!face.face) {
        state.SkipWithError("the font cannot be opened");
        return;
    }
    std::set<char> distinct;
    for (const std::string& text : labelsBenchStrings(static_cast<int>(state.range(0)), 1u))
        distinct.insert(text.begin(), text.end());
    unsigned sum = 0;
    labelsBenchRasterClock = LabelsBenchClock();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (char c : distinct)
            sum += face.render(static_cast<unsigned char>(c));
        labelsBenchRasterClock.seconds += labelsBenchSeconds(start);
        labelsBenchRasterClock.rounds += 1;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["labels_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FreeTypeFrame(benchmark::State& state)
{
    LabelsBenchFace face;
    if (!face.face) {
        state.SkipWithError("the font cannot be opened");
        return;
    }
    const std::vector<std::string> strings = labelsBenchStrings(static_cast<int>(state.range(0)), 2u);
    unsigned sum = 0;
    for (auto _ : state) {
        for (const std::string& text : strings)
            for (char c : text)
                sum += face.render(static_cast<unsigned char>(c));
    }
    benchmark::DoNotOptimize(sum);
    state.counters["labels_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

// ---- [Labels] -----------------------------------------------------------------------------------

void BM_CreateLabels(benchmark::State& state)
{
    if (!labelsBenchReady) {
        state.SkipWithError("no headless view");
        return;
    }
    const std::vector<std::string> strings = labelsBenchStrings(static_cast<int>(state.range(0)), 1u);
    std::vector<engine::Label*> labels;
    labels.reserve(strings.size());
    labelsBenchCreateClock = LabelsBenchClock();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& text : strings) {
            engine::Label* label = engine::Label::createWithTTF(labelsBenchConfig(), text);
            if (!label) {
                state.SkipWithError("the font cannot be used");
                return;
            }
            label->retain();
            label->getContentSize();
            labels.push_back(label);
        }
        labelsBenchCreateClock.seconds += labelsBenchSeconds(start);
        labelsBenchCreateClock.rounds += 1;
        // The last label gives the atlas back: the next round builds it again.
        state.PauseTiming();
        for (engine::Label* label : labels)
            label->release();
        labels.clear();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        state.ResumeTiming();
    }
    state.counters["labels_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                        benchmark::Counter::kIsIterationInvariantRate);
}

void BM_UpdateLabels(benchmark::State& state)
{
    if (!labelsBenchReady) {
        state.SkipWithError("no headless view");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    const int count = static_cast<int>(state.range(0));
    engine::Scene* scene = engine::Scene::create();
    scene->retain();
    std::vector<engine::Label*> labels;
    LabelsBenchRandom random{7u};
    for (const std::string& text : labelsBenchStrings(count, 3u)) {
        engine::Label* label = engine::Label::createWithTTF(labelsBenchConfig(), text);
        if (!label) {
            state.SkipWithError("the font cannot be used");
            scene->release();
            return;
        }
        label->setPosition(
            engine::Vec2(static_cast<float>(random.next() % 800), static_cast<float>(random.next() % 600)));
        scene->addChild(label);
        labels.push_back(label);
    }
    // Strings for the frames, made before timing; the glyphs are in the atlas after the first.
    std::vector<std::vector<std::string>> frames;
    for (uint32_t f = 0; f < 8; ++f)
        frames.push_back(labelsBenchStrings(count, 10u + f));
    scene->onEnter();
    size_t frame = 0;
    glViewport(0, 0, static_cast<GLsizei>(kLabelsBenchW), static_cast<GLsizei>(kLabelsBenchH));
    for (auto _ : state) {
        const std::vector<std::string>& strings = frames[frame++ % frames.size()];
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setString(strings[i]);
        glClearColor(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->clearDrawStats();
        scene->render(renderer);
        glFinish();
    }
    scene->onExit();
    scene->release();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    state.counters["labels_per_s"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

// ---- [Bounds] -----------------------------------------------------------------------------------

std::string labelsBenchLargeGlyphs()
{
    return std::string(BENCH_LABELS_FONTS) + "/LargeGlyphs.ttf";
}

// One label made and laid out per iteration, its atlas built afresh.
void labelsBenchOneLabel(benchmark::State& state, engine::Label* (*make)())
{
    if (!labelsBenchReady) {
        state.SkipWithError("no headless view");
        return;
    }
    for (auto _ : state) {
        engine::Label* label = make();
        if (label)
            benchmark::DoNotOptimize(label->getContentSize());
        state.PauseTiming();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FontAtlasCache::purgeCachedData();
        state.ResumeTiming();
    }
}

const std::string& labelsBenchText(size_t length)
{
    static std::string texts[2];
    std::string& text = texts[length > 20 ? 1 : 0];
    if (text.size() != length) {
        text.clear();
        text.reserve(length);
        for (size_t i = 0; i < length; ++i)
            text += kLabelsBenchAlphabet[i % 62];
    }
    return text;
}

engine::Label* labelsBenchTrueType(size_t length)
{
    return engine::Label::createWithTTF(labelsBenchConfig(), labelsBenchText(length));
}

engine::Label* labelsBenchSystem(size_t length)
{
    return engine::Label::createWithSystemFont(labelsBenchText(length), "DejaVu Sans", kLabelsBenchFontSize);
}

engine::Label* labelsBenchLarge(bool distanceField, const char* text)
{
    engine::TTFConfig config(labelsBenchLargeGlyphs(), 14.0f);
    config.distanceFieldEnabled = distanceField;
    return engine::Label::createWithTTF(config, text);
}

constexpr const char* kLabelsBenchLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr const char* kLabelsBenchPageGlyphs = "567890";

// U+E000 to U+E04F in UTF-8.
const char* labelsBenchManyPageGlyphs()
{
    static std::string text;
    if (text.empty()) {
        for (unsigned code = 0xE000; code < 0xE050; ++code) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return text.c_str();
}

void BM_BoundSystem4M(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchSystem(4000000); });
}
void BM_OrdinarySystem(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchSystem(20); });
}
void BM_BoundTrueType4M(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchTrueType(4000000); });
}
void BM_OrdinaryTrueType(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchTrueType(20); });
}
void BM_BoundDistanceFieldLarge(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchLarge(true, kLabelsBenchLetters); });
}
void BM_OrdinaryPlainLarge(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchLarge(false, kLabelsBenchLetters); });
}
void BM_BoundDistanceFieldPages(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchLarge(true, kLabelsBenchPageGlyphs); });
}
void BM_OrdinaryPlainPages(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchLarge(false, kLabelsBenchPageGlyphs); });
}
void BM_BoundPlainPagesMany(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] { return labelsBenchLarge(false, labelsBenchManyPageGlyphs()); });
}

// The title of 100 glyphs: printable ASCII and six accented capitals, in four lines.
const std::string& labelsBenchTitle()
{
    static std::string text;
    if (text.empty()) {
        for (char c = 33; c < 127; ++c) {
            text += c;
            if ((c - 32) % 25 == 0)
                text += '\n';
        }
        text += "\xC3\x80\xC3\x81\xC3\x82\xC3\x83\xC3\x84\xC3\x85";
    }
    return text;
}

void BM_OrdinaryTitle(benchmark::State& state)
{
    labelsBenchOneLabel(state, [] {
        return engine::Label::createWithTTF(engine::TTFConfig(kLabelsBenchFont, 200.0f), labelsBenchTitle());
    });
}

// ---- [Memory] -----------------------------------------------------------------------------------

// The resident set in MiB.
double labelsBenchRssMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0.0;
}

struct LabelsBenchMemory {
    double start = 0.0;
    double shown = 0.0;
    double gone = 0.0;
    double shownAgain = 0.0;
    double goneAgain = 0.0;
};
LabelsBenchMemory labelsBenchMemory;

void BM_MemorySixtySizes(benchmark::State& state)
{
    if (!labelsBenchReady) {
        state.SkipWithError("no headless view");
        return;
    }
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    glViewport(0, 0, static_cast<GLsizei>(kLabelsBenchW), static_cast<GLsizei>(kLabelsBenchH));
    const auto show = [renderer](float sizeStep, int frames) {
        engine::Scene* scene = engine::Scene::create();
        scene->retain();
        for (int i = 0; i < 60; ++i) {
            engine::Label* label = engine::Label::createWithTTF(
                engine::TTFConfig(kLabelsBenchFont, 100.0f + sizeStep * static_cast<float>(i)),
                labelsBenchTitle());
            if (!label)
                continue;
            label->setScale(0.05f);
            label->setPosition(engine::Vec2(400.0f, 300.0f));
            scene->addChild(label);
        }
        scene->onEnter();
        // As the director's frames do: drawn, finished, and what the frame autoreleased let go.
        for (int frame = 0; frame < frames; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            scene->render(renderer);
            glFinish();
            engine::PoolManager::getInstance()->getCurrentPool()->clear();
        }
        const double shown = labelsBenchRssMiB();
        scene->onExit();
        scene->release();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FontAtlasCache::purgeCachedData();
        // The frames a game goes on drawing (of an empty scene here).
        engine::Scene* empty = engine::Scene::create();
        empty->onEnter();
        for (int frame = 0; frame < engine::Renderer::HeapTrimRenders; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            empty->render(renderer);
            glFinish();
        }
        empty->onExit();
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return shown;
    };
    for (auto _ : state) {
        // The same labels at one size first (one atlas, the same draws), so that what the first
        // frames of such a scene make once outside the atlases (the label programs, what the GL
        // driver keeps of drawing them, some 40 MiB) is in the figure before.
        show(0.0f, 10);
        labelsBenchMemory.start = labelsBenchRssMiB();
        labelsBenchMemory.shown = show(4.0f, 10);
        labelsBenchMemory.gone = labelsBenchRssMiB();
        // Again: a second round leaves no more behind.
        labelsBenchMemory.shownAgain = show(4.0f, 10);
        labelsBenchMemory.goneAgain = labelsBenchRssMiB();
    }
}

} // namespace

BENCHMARK(BM_FreeTypeRaster)
    ->Name("freetype-raster")
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CreateLabels)->Name("create")->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreeTypeFrame)->Name("freetype-frame")->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateLabels)->Name("update")->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The cases that took seconds before their bounds run a few times only.
BENCHMARK(BM_BoundSystem4M)
    ->Name("bound/system-font-4M")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrdinarySystem)->Name("ordinary/system-font-20")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundTrueType4M)
    ->Name("bound/truetype-4M")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrdinaryTrueType)->Name("ordinary/truetype-20")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundDistanceFieldLarge)
    ->Name("bound/distance-field-large")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrdinaryPlainLarge)->Name("ordinary/plain-large")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundDistanceFieldPages)
    ->Name("bound/distance-field-pages")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrdinaryPlainPages)->Name("ordinary/plain-pages")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoundPlainPagesMany)
    ->Name("bound/plain-pages-many")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OrdinaryTitle)->Name("ordinary/title-200px")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemorySixtySizes)
    ->Name("memory/sixty-sizes")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv)
{
    if (!setUpLabelsBench())
        std::fprintf(stderr, "labels bench: the headless GL ES 2.0 view could not be set up\n");
    // Labels per second; for create the ratio is the share of its time FreeType rasterisation of
    // its glyphs takes, for update the speed-up over rasterising every glyph of a frame.
    bench::compare("labels", "create/1000/real_time", "freetype-raster/1000/real_time", "labels_per_s");
    bench::compare("labels", "update/1000/real_time", "freetype-frame/1000/real_time", "labels_per_s");
    // Milliseconds of one label: the ratio is how many ordinary labels of its kind it costs.
    bench::compare("labels", "bound/system-font-4M/iterations:3/real_time",
                   "ordinary/system-font-20/real_time", "ms");
    bench::compare("labels", "bound/truetype-4M/iterations:3/real_time", "ordinary/truetype-20/real_time",
                   "ms");
    bench::compare("labels", "bound/distance-field-large/iterations:3/real_time",
                   "ordinary/plain-large/real_time", "ms");
    bench::compare("labels", "bound/distance-field-pages/iterations:3/real_time",
                   "ordinary/plain-pages/real_time", "ms");
    bench::compare("labels", "bound/plain-pages-many/iterations:3/real_time",
                   "ordinary/plain-pages/real_time", "ms");
    bench::compare("labels", "ordinary/title-200px/real_time", "ordinary/truetype-20/real_time", "ms");
    const int result = bench::runAndReport(argc, argv);
    if (labelsBenchMemory.start > 0.0) {
        std::printf(
            "BENCH labels/memory/sixty-sizes-shown %.4g MiB ratio=%.4g baseline=memory/sixty-sizes-start "
            "(%.4g MiB)\n",
            labelsBenchMemory.shown, labelsBenchMemory.shown / labelsBenchMemory.start,
            labelsBenchMemory.start);
        std::printf(
            "BENCH labels/memory/sixty-sizes-gone %.4g MiB ratio=%.4g baseline=memory/sixty-sizes-start "
            "(%.4g MiB)\n",
            labelsBenchMemory.gone, labelsBenchMemory.gone / labelsBenchMemory.start,
            labelsBenchMemory.start);
        std::printf("BENCH labels/memory/sixty-sizes-shown-again %.4g MiB ratio=%.4g "
                    "baseline=memory/sixty-sizes-gone (%.4g MiB)\n",
                    labelsBenchMemory.shownAgain, labelsBenchMemory.shownAgain / labelsBenchMemory.gone,
                    labelsBenchMemory.gone);
        std::printf("BENCH labels/memory/sixty-sizes-gone-again %.4g MiB ratio=%.4g "
                    "baseline=memory/sixty-sizes-gone (%.4g MiB)\n",
                    labelsBenchMemory.goneAgain, labelsBenchMemory.goneAgain / labelsBenchMemory.gone,
                    labelsBenchMemory.gone);
    }
    // The share in percent, which the ratio above shows with too few digits.
    const double create = labelsBenchCreateClock.perRound();
    const double raster = labelsBenchRasterClock.perRound();
    if (create > 0.0 && raster > 0.0)
        std::printf("BENCH labels/create-freetype-share %.4g %% ratio=%.4g baseline=freetype-raster/1000\n",
                    100.0 * raster / create, raster / create);
    engine::FontAtlasCache::purgeCachedData();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
