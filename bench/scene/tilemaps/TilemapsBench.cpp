// Tile maps on an 800 x 600 headless view: an orthogonal map of N x N tiles of 32 x 32 pixels in two
// full layers (N = 64 and 256; 256 makes 131,072 quads), scrolled diagonally two pixels right and
// one and a half down each frame, wrapping before its far corner comes into view, in whole director
// frames ended by glFinish:
//   - visible/N: the layers draw the runs of their atlas whose tiles can reach the view;
//   - every-quad/N, the baseline: the same layers drawing every quad of their atlas each frame.
// Each case reports frames per second, and in its counters the vertices (indices) and draw calls
// of its last frame; a second BENCH line per size compares the vertices.
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "HeadlessView.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/tilemaps/TMXLayer.h"
#include "scene/tilemaps/TMXTiledMap.h"

namespace {

constexpr float kTilemapsViewW = 800.0f;
constexpr float kTilemapsViewH = 600.0f;
constexpr int kTilemapsTile = 32;
// view_tiles.png is 128 x 128: 16 tiles of 32 x 32.
constexpr int kTilemapsTilesetTiles = 16;
constexpr int kTilemapsWarmUpFrames = 3;
constexpr float kTilemapsStepX = 2.0f;
constexpr float kTilemapsStepY = 1.5f;

bool g_viewReady = false;

std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i];
        const uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t group = (a << 16) | (b << 8) | c;
        text += alphabet[(group >> 18) & 63];
        text += alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return text;
}

// A full layer of `size` x `size` tiles; `salt` makes the second layer differ from the first.
std::string tilemapsLayer(const char* name, int size, int salt)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t gid = 1 + static_cast<uint32_t>(x * 7 + y * 13 + salt) % kTilemapsTilesetTiles;
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(gid >> shift));
        }
    }
    const std::string side = std::to_string(size);
    return "<layer name=\"" + std::string(name) + "\" width=\"" + side + "\" height=\"" + side +
           "\"><data encoding=\"base64\">" + base64(bytes) + "</data></layer>";
}

engine::TMXTiledMap* createTilemapsMap(int size)
{
    const std::string side = std::to_string(size);
    const std::string tile = std::to_string(kTilemapsTile);
    const std::string text = "<map orientation=\"orthogonal\" width=\"" + side + "\" height=\"" + side +
                             "\" tilewidth=\"" + tile + "\" tileheight=\"" + tile +
                             "\"><tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" + tile +
                             "\" tileheight=\"" + tile + "\"><image source=\"view_tiles.png\"/></tileset>" +
                             tilemapsLayer("ground", size, 0) + tilemapsLayer("detail", size, 5) + "</map>";
    return engine::TMXTiledMap::createWithXML(text, BENCH_TILEMAPS_FIXTURES);
}

void runTilemaps(benchmark::State& state, bool everyQuad)
{
    if (!g_viewReady) {
        state.SkipWithError("no headless GL view");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    engine::TMXTiledMap* map = createTilemapsMap(size);
    if (!map || map->getChildrenCount() != 2) {
        state.SkipWithError("the map could not be made");
        return;
    }
    for (engine::Node* child : map->getChildren())
        static_cast<engine::TMXLayer*>(child)->setDrawsEveryQuad(everyQuad);
    engine::Director* director = engine::Director::getInstance();
    director->getRunningScene()->addChild(map);

    // The scroll wraps before the map's far corner enters the view.
    const float rangeX = static_cast<float>(size * kTilemapsTile) - kTilemapsViewW;
    const float rangeY = static_cast<float>(size * kTilemapsTile) - kTilemapsViewH;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    auto step = [&]() {
        scrollX += kTilemapsStepX;
        scrollY += kTilemapsStepY;
        if (scrollX >= rangeX)
            scrollX = 0.0f;
        if (scrollY >= rangeY)
            scrollY = 0.0f;
        map->setPosition(-scrollX, -scrollY);
    };
    for (int i = 0; i < kTilemapsWarmUpFrames; ++i) {
        step();
        bench::headlessFrame();
    }
    engine::Renderer* renderer = director->getRenderer();
    int frames = 0;
    ssize_t vertices = 0;
    ssize_t draws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        bench::headlessFrame();
        vertices = renderer->getDrawnVertices();
        draws = renderer->getDrawnBatches();
        ++frames;
    }
    bench::reportFps(state, std::chrono::steady_clock::now() - start, frames);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["draws"] = static_cast<double>(draws);
    map->removeFromParent();
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
}

void BM_Visible(benchmark::State& state)
{
    runTilemaps(state, false);
}

void BM_EveryQuad(benchmark::State& state)
{
    runTilemaps(state, true);
}

} // namespace

int main(int argc, char** argv)
{
    engine::Director* director = bench::openHeadlessView(kTilemapsViewW, kTilemapsViewH);
    if (director) {
        director->setClearColor(engine::Color4F(0x10 / 255.0f, 0x99 / 255.0f, 0xbb / 255.0f, 1.0f));
        director->runWithScene(engine::Scene::create());
        director->mainLoop();
        g_viewReady = true;
    } else {
        std::fprintf(stderr, "tilemaps bench: the headless GL ES 2.0 view could not be set up\n");
    }
    // Both cases of a size run back to back, so that a change in the machine's load weighs on a
    // figure and its baseline alike. Two seconds per figure: a frame of every quad of the large
    // map takes a tenth of a second or more on llvmpipe.
    for (int n : {64, 256}) {
        const std::string suffix =
            bench::registerSized({{"every-quad", BM_EveryQuad}, {"visible", BM_Visible}}, n);
        bench::compare("tilemaps", "visible" + suffix, "every-quad" + suffix, "fps");
        bench::compare("tilemaps", "visible" + suffix, "every-quad" + suffix, "vertices");
    }
    const int result = bench::runAndReport(argc, argv);
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return result;
}
