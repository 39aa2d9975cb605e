// Labels whose text changes every frame, on an 800 x 600 headless view: N labels (200 and 2,000)
// of 20 characters at random places, every one given a new string each frame, in whole director
// frames, for each font kind drawing the same face at the same size (DejaVu Sans, 20 pixels):
//   - ttf/N: TrueType labels, their glyphs from the font's atlas;
//   - system-font/N: system-font labels (the string drawn into a texture of its own);
//   - bmfont/N: bitmap-font labels, of a font this program writes from the same face;
//   - charmap/N: character-map labels, of a grid of the same glyphs this program makes.
// With the prefix counter-, the labels' texts keep their first 17 characters and change their last
// 3 each frame, as a score or a counter does (pipelined only).
// The baseline, gl-loop/N, is the hand-written GL ES 2.0 loop that lays the same strings out from
// the TrueType atlas's glyphs and draws every quad from one buffer in one call. A character map's
// quads are its whole cells, wider and taller than the glyphs' boxes, which cost the driver more
// to set up and bin: charmap-gl-loop/N is the same loop drawing the character map's cells, the
// same frame as the character-map labels, which are compared with both loops. Each case runs
// pipelined (presented through the view and never waited for, as a game's frames are) and, with
// the prefix finished-, with glFinish ending each frame. Each reports frames a second (fps), the
// main thread's CPU time a frame in milliseconds (cpu_ms) and the draws of its last frame (draws),
// each compared with the loop of the same size and kind of frame. Everything runs under the
// allocator settings the program sets at its start (the line before the figures names them).
//
// Sections: [Strings and places] [Fonts] [The engine] [The hand-written loop] [Cases]
#include <GLES2/gl2.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFonts.h"
#include "BenchSupport.h"
#include "HeadlessView.h"
#include "MovingSprites.h"
#include "ProgramAllocator.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/base/Configuration.h"
#include "foundation/base/Ref.h"
#include "platform/GLView.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/FontAtlas.h"
#include "scene/FontAtlasCache.h"
#include "scene/Label.h"
#include "scene/Scene.h"

namespace textbench {

constexpr float kViewW = 800.0f;
constexpr float kViewH = 600.0f;
constexpr int kChars = 20;
constexpr int kFontPixels = bench::kBenchFontPixels;
constexpr int kWarmUpFrames = 3;
// Eight batches of strings, taken in turn, so that every frame changes every label.
constexpr int kStringBatches = 8;
constexpr const char* kFontFile = bench::kBenchFontFile;
constexpr const char* kSystemFamily = bench::kBenchFontFamily;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The character map's cells run from '0' to 'z', sixteen to a row.
constexpr int kCharMapFirst = '0';
constexpr int kCharMapLast = 'z';
constexpr int kCharMapColumns = 16;

enum class Kind { TrueType, SystemFont, BitmapFont, CharMap };

// ---- [Strings and places] -----------------------------------------------------------------------

std::vector<std::string> strings(int count, uint32_t seed)
{
    bench::Mulberry32 random{seed};
    const std::string alphabet = kAlphabet;
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int c = 0; c < kChars; ++c)
            text += alphabet[static_cast<size_t>(random.next() * static_cast<float>(alphabet.size()))];
        out.push_back(text);
    }
    return out;
}

// The characters a counter row changes at the end of each text.
constexpr int kCounterChars = 3;

// The strings of every frame, made before timing; a counter's keep the first batch's start.
std::vector<std::vector<std::string>> frameStrings(int count, bool counter = false)
{
    std::vector<std::vector<std::string>> frames;
    for (int f = 0; f < kStringBatches; ++f) {
        frames.push_back(strings(count, 100u + static_cast<uint32_t>(f)));
        if (counter)
            for (size_t i = 0; i < frames.back().size(); ++i)
                frames.back()[i].replace(0, kChars - kCounterChars, frames[0][i], 0, kChars - kCounterChars);
    }
    return frames;
}

// Where each label's left end and baseline go: the same places in every case.
std::vector<engine::Vec2> places(int count)
{
    bench::Mulberry32 random{77u};
    std::vector<engine::Vec2> out;
    for (int i = 0; i < count; ++i) {
        const float x = random.next() * (kViewW - 160.0f);
        const float y = random.next() * (kViewH - kFontPixels) + kFontPixels * 0.5f;
        out.emplace_back(x, y);
    }
    return out;
}

// Frames a second, the main thread's milliseconds a frame and the draws of the last frame.
void report(benchmark::State& state, std::chrono::steady_clock::duration elapsed, double cpuSeconds,
            int frames, double draws)
{
    bench::reportFps(state, elapsed, frames);
    bench::reportCpuMs(state, cpuSeconds, frames);
    state.counters["draws"] = draws;
}

void present()
{
    if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
        view->swapBuffers();
}

// ---- [Fonts] ------------------------------------------------------------------------------------
// The bitmap font (BenchFonts.h) and the character map are made from the TrueType face at the same
// size, so that every kind draws the same glyphs.

struct Fonts {
    bool ready = false;
    std::string folder;
    std::string bmfont;
    engine::RefPtr<engine::Texture2D> charMap;
    int cellWidth = 0, cellHeight = 0;
};

Fonts& fonts()
{
    static Fonts made;
    return made;
}

// A character map of the glyphs from kCharMapFirst to kCharMapLast, each in a cell of the widest
// advance by the line height, the glyph on the cell's baseline.
bool makeCharMap(Fonts& out)
{
    int ascender = 0;
    int lineHeight = 0;
    const std::vector<bench::BenchGlyph> glyphs =
        bench::rasteriseBenchGlyphs(kCharMapFirst, kCharMapLast, ascender, lineHeight);
    if (glyphs.size() != static_cast<size_t>(kCharMapLast - kCharMapFirst + 1))
        return false;
    int cellWidth = 0;
    for (const bench::BenchGlyph& glyph : glyphs)
        cellWidth = std::max({cellWidth, glyph.advance, glyph.left + glyph.width});
    const int rows = (static_cast<int>(glyphs.size()) + kCharMapColumns - 1) / kCharMapColumns;
    const int pictureW = cellWidth * kCharMapColumns;
    const int pictureH = lineHeight * rows;
    std::vector<uint8_t> picture(static_cast<size_t>(pictureW * pictureH * 4), 0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const bench::BenchGlyph& glyph = glyphs[i];
        const int cellX = static_cast<int>(i % kCharMapColumns) * cellWidth;
        const int cellY = static_cast<int>(i / kCharMapColumns) * lineHeight;
        const int top = std::max(0, ascender - glyph.top);
        if (top + glyph.height > lineHeight)
            continue;
        bench::blitBenchGlyph(picture, pictureW, glyph, cellX + std::max(0, glyph.left), cellY + top);
    }
    out.charMap =
        engine::RefPtr<engine::Texture2D>::adopt(bench::createBenchTexture(picture, pictureW, pictureH));
    out.cellWidth = cellWidth;
    out.cellHeight = lineHeight;
    return out.charMap != nullptr;
}

bool setUpFonts()
{
    Fonts& made = fonts();
    char pattern[] = "/tmp/engine-text-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    made.folder = pattern;
    made.bmfont = bench::writeBenchBitmapFont(made.folder, kAlphabet);
    made.ready = !made.bmfont.empty() && makeCharMap(made);
    return made.ready;
}

void removeFonts()
{
    Fonts& made = fonts();
    made.charMap = nullptr;
    if (made.folder.empty())
        return;
    bench::removeBenchBitmapFont(made.folder);
    rmdir(made.folder.c_str());
}

const engine::TTFConfig& ttfConfig()
{
    static const engine::TTFConfig config(kFontFile, static_cast<float>(kFontPixels));
    return config;
}

engine::Label* makeLabel(Kind kind, const std::string& text)
{
    switch (kind) {
    case Kind::TrueType:
        return engine::Label::createWithTTF(ttfConfig(), text);
    case Kind::SystemFont:
        return engine::Label::createWithSystemFont(text, kSystemFamily, static_cast<float>(kFontPixels));
    case Kind::BitmapFont:
        return engine::Label::createWithBMFont(fonts().bmfont, text);
    case Kind::CharMap: {
        engine::Label* label = engine::Label::createWithCharMap(fonts().charMap, fonts().cellWidth,
                                                                fonts().cellHeight, kCharMapFirst);
        if (label)
            label->setString(text);
        return label;
    }
    }
    return nullptr;
}

// ---- [The engine] -------------------------------------------------------------------------------

void runLabels(benchmark::State& state, Kind kind, bool finish, bool counter)
{
    if (!fonts().ready) {
        state.SkipWithError("no headless GL view or no fonts");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::vector<std::string>> frames = frameStrings(count, counter);
    const std::vector<engine::Vec2> at = places(count);
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Label*> labels;
    for (int i = 0; i < count; ++i) {
        engine::Label* label = makeLabel(kind, frames[0][static_cast<size_t>(i)]);
        if (!label) {
            state.SkipWithError("the font cannot be used");
            return;
        }
        label->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        label->setPosition(at[static_cast<size_t>(i)]);
        scene->addChild(label);
        labels.push_back(label);
    }
    director->replaceScene(scene);
    engine::GL::invalidateStateCache();
    size_t frame = 0;
    auto step = [&] {
        const std::vector<std::string>& texts = frames[++frame % frames.size()];
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setString(texts[i]);
        director->mainLoop();
        if (finish)
            glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        step();
    glFinish();
    engine::Renderer* renderer = director->getRenderer();
    ssize_t draws = 0;
    int counted = 0;
    const double cpuStart = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        draws = renderer->getDrawnBatches();
        ++counted;
    }
    glFinish();
    report(state, std::chrono::steady_clock::now() - start, bench::threadCpuSeconds() - cpuStart, counted,
           static_cast<double>(draws));
    director->replaceScene(engine::Scene::create());
    director->mainLoop();
    glFinish();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [The hand-written loop] --------------------------------------------------------------------

struct LoopGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float offsetX = 0, offsetY = 0, width = 0, height = 0, advance = 0;
};

// The glyphs of the alphabet from the TrueType atlas the labels draw from, or null.
engine::Texture2D* trueTypeGlyphs(std::vector<LoopGlyph>& table, engine::RefPtr<engine::Label>& holder)
{
    holder = engine::Label::createWithTTF(ttfConfig(), kAlphabet);
    if (holder)
        holder->getContentSize();
    engine::FontAtlas* atlas = holder ? holder->getFontAtlas() : nullptr;
    if (!atlas)
        return nullptr;
    engine::Texture2D* texture = nullptr;
    for (const char* c = kAlphabet; *c; ++c) {
        engine::LetterDefinition letter;
        if (!atlas->getLetterDefinitionForChar(static_cast<char32_t>(*c), letter) || !letter.validDefinition)
            return nullptr;
        texture = atlas->getTexture(letter.textureID);
        const float w = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
        const float h = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
        LoopGlyph& glyph = table[static_cast<size_t>(*c)];
        glyph.u0 = letter.U / w;
        glyph.v0 = letter.V / h;
        glyph.u1 = (letter.U + letter.width) / w;
        glyph.v1 = (letter.V + letter.height) / h;
        glyph.offsetX = letter.offsetX;
        glyph.offsetY = letter.offsetY;
        glyph.width = letter.width;
        glyph.height = letter.height;
        glyph.advance = static_cast<float>(letter.xAdvance);
    }
    return texture;
}

// The cells of the alphabet in the character map: each its whole cell, one cell apart.
engine::Texture2D* charMapCells(std::vector<LoopGlyph>& table)
{
    engine::Texture2D* texture = fonts().charMap.get();
    if (!texture)
        return nullptr;
    const float w = static_cast<float>(texture->getPixelsWide());
    const float h = static_cast<float>(texture->getPixelsHigh());
    const auto cellW = static_cast<float>(fonts().cellWidth);
    const auto cellH = static_cast<float>(fonts().cellHeight);
    for (const char* c = kAlphabet; *c; ++c) {
        const int cell = *c - kCharMapFirst;
        const auto x = static_cast<float>(cell % kCharMapColumns) * cellW;
        const auto y = static_cast<float>(cell / kCharMapColumns) * cellH;
        LoopGlyph& glyph = table[static_cast<size_t>(*c)];
        glyph.u0 = x / w;
        glyph.v0 = y / h;
        glyph.u1 = (x + cellW) / w;
        glyph.v1 = (y + cellH) / h;
        glyph.width = cellW;
        glyph.height = cellH;
        glyph.advance = cellW;
    }
    return texture;
}

void runLoop(benchmark::State& state, Kind kind, bool finish)
{
    if (!fonts().ready) {
        state.SkipWithError("no headless GL view or no fonts");
        return;
    }
    std::vector<LoopGlyph> table(128);
    engine::RefPtr<engine::Label> holder;
    engine::Texture2D* texture = kind == Kind::CharMap ? charMapCells(table) : trueTypeGlyphs(table, holder);
    if (!texture) {
        state.SkipWithError("the font cannot be used");
        return;
    }
    // Where each line's top is above the label's place (its anchor is half way up its line).
    const float halfLine =
        kind == Kind::CharMap ? static_cast<float>(fonts().cellHeight) * 0.5f : kFontPixels * 0.5f;
    bench::SpriteLoopProgram program;
    if (!bench::buildSpriteLoopProgram(program)) {
        state.SkipWithError("the loop's program does not build");
        return;
    }

    const int count = static_cast<int>(state.range(0));
    const std::vector<std::vector<std::string>> frames = frameStrings(count);
    const std::vector<engine::Vec2> at = places(count);
    const size_t quads = static_cast<size_t>(count) * kChars;
    std::vector<engine::PosColorTexVertex> vertices(quads * 4);
    const engine::Color4B white(255, 255, 255, 255);
    for (engine::PosColorTexVertex& vertex : vertices)
        vertex.colors = white;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    const std::vector<GLuint> indices = bench::spriteLoopQuadIndices(static_cast<GLuint>(quads));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                 indices.data(), GL_STATIC_DRAW);
    engine::Mat4 projection;
    engine::Mat4::createOrthographicOffCenter(0.0f, kViewW, 0.0f, kViewH, -1024.0f, 1024.0f, &projection);

    size_t frame = 0;
    auto step = [&] {
        // Each string laid out from its left end, the glyphs' tops offsetY below the line's top.
        const std::vector<std::string>& texts = frames[++frame % frames.size()];
        engine::PosColorTexVertex* v = vertices.data();
        for (size_t i = 0; i < texts.size(); ++i) {
            float pen = at[i].x;
            const float lineTop = at[i].y + halfLine;
            for (char c : texts[i]) {
                const LoopGlyph& g = table[static_cast<size_t>(c)];
                const float left = pen + g.offsetX;
                const float top = lineTop - g.offsetY;
                v[0].vertices.set(left, top, 0.0f);
                v[0].texCoords = {g.u0, g.v0};
                v[1].vertices.set(left, top - g.height, 0.0f);
                v[1].texCoords = {g.u0, g.v1};
                v[2].vertices.set(left + g.width, top, 0.0f);
                v[2].texCoords = {g.u1, g.v0};
                v[3].vertices.set(left + g.width, top - g.height, 0.0f);
                v[3].texCoords = {g.u1, g.v1};
                v += 4;
                pen += g.advance;
            }
        }
        engine::GL::bindVAO(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(kViewW), static_cast<GLsizei>(kViewH));
        glDisable(GL_DEPTH_TEST);
        bench::clearMovingSpritesView();
        glUseProgram(program.program);
        glUniformMatrix4fv(program.projection, 1, GL_FALSE, projection.m);
        glUniform1i(program.sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        bench::pointSpriteLoopAttributes();
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(vertices[0])),
                     vertices.data(), GL_DYNAMIC_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        present();
        if (finish)
            glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        step();
    glFinish();
    int counted = 0;
    const double cpuStart = bench::threadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        ++counted;
    }
    glFinish();
    report(state, std::chrono::steady_clock::now() - start, bench::threadCpuSeconds() - cpuStart, counted,
           1.0);

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glUseProgram(0);
    glDeleteProgram(program.program);
    engine::GL::invalidateStateCache();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- [Cases] ------------------------------------------------------------------------------------

template <Kind kind, bool finish, bool counter = false> void labelsCase(benchmark::State& state)
{
    runLabels(state, kind, finish, counter);
}

template <Kind kind, bool finish> void loopCase(benchmark::State& state)
{
    runLoop(state, kind, finish);
}

bool setUp()
{
    engine::Director* director = bench::openHeadlessView(kViewW, kViewH);
    if (!director)
        return false;
    engine::Configuration* configuration = engine::Configuration::getInstance();
    if (!configuration || !configuration->checkForGLExtension("GL_OES_element_index_uint"))
        return false;
    director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
    director->setProjection(engine::Director::Projection::_2D);
    director->runWithScene(engine::Scene::create());
    director->mainLoop();
    glFinish();
    return setUpFonts();
}

} // namespace textbench

int main(int argc, char** argv)
{
    bench::useProgramAllocator("text", argv);
    using textbench::Kind;
    if (!textbench::setUp())
        std::fprintf(stderr, "text bench: the headless GL ES 2.0 view or the fonts could not be set up\n");
    // Each size runs the loops and the four kinds back to back, pipelined and then finished, then
    // the counters, so that a change in the machine's load during the run weighs on a figure and
    // its baseline alike; a second a figure keeps the thirty figures within a minute.
    for (int n : {200, 2000}) {
        const std::string suffix =
            bench::registerSized({{"gl-loop", textbench::loopCase<Kind::TrueType, false>},
                                  {"ttf", textbench::labelsCase<Kind::TrueType, false>},
                                  {"system-font", textbench::labelsCase<Kind::SystemFont, false>},
                                  {"bmfont", textbench::labelsCase<Kind::BitmapFont, false>},
                                  {"charmap", textbench::labelsCase<Kind::CharMap, false>},
                                  {"charmap-gl-loop", textbench::loopCase<Kind::CharMap, false>},
                                  {"finished-gl-loop", textbench::loopCase<Kind::TrueType, true>},
                                  {"finished-ttf", textbench::labelsCase<Kind::TrueType, true>},
                                  {"finished-system-font", textbench::labelsCase<Kind::SystemFont, true>},
                                  {"finished-bmfont", textbench::labelsCase<Kind::BitmapFont, true>},
                                  {"finished-charmap", textbench::labelsCase<Kind::CharMap, true>},
                                  {"finished-charmap-gl-loop", textbench::loopCase<Kind::CharMap, true>},
                                  {"counter-ttf", textbench::labelsCase<Kind::TrueType, false, true>},
                                  {"counter-bmfont", textbench::labelsCase<Kind::BitmapFont, false, true>},
                                  {"counter-charmap", textbench::labelsCase<Kind::CharMap, false, true>}},
                                 n, 1.0);
        for (const char* mode : {"", "finished-"})
            for (const char* kind : {"ttf", "system-font", "bmfont", "charmap"})
                for (const char* unit : {"fps", "cpu_ms", "draws"})
                    bench::compare("text", std::string(mode) + kind + suffix,
                                   std::string(mode) + "gl-loop" + suffix, unit);
        // The loop lays every string out each frame, whatever changed in it.
        for (const char* kind : {"counter-ttf", "counter-bmfont", "counter-charmap"})
            for (const char* unit : {"fps", "cpu_ms"})
                bench::compare("text", kind + suffix, "gl-loop" + suffix, unit);
        // The character-map labels against the loop drawing their very cells.
        for (const char* mode : {"", "finished-", "counter-"})
            for (const char* unit : {"fps", "cpu_ms"})
                bench::compare("text", std::string(mode) + "charmap" + suffix,
                               std::string(mode == std::string("finished-") ? mode : "") + "charmap-gl-loop" +
                                   suffix,
                               unit);
    }
    const int result = bench::runAndReport(argc, argv);
    textbench::removeFonts();
    engine::FontAtlasCache::purgeCachedData();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
