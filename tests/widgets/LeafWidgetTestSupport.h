// Helpers of the leaf-widget tests: the fixture pictures and their cell colours, and a GL fixture
// that shows nodes for one frame and reads blocks of pixels back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLReadBack.h"
#include "WidgetTestSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "scene/sprites/SpritesTestSupport.h"

namespace leaftest {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::ui::Widget;
using test::Pixel;
using widgettest::sizeIs;

// The cells of nine.png, the top row first (tests/fixtures/widgets/make_widget_fixtures.py).
const Pixel kCells[3][3] = {
    {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
    {{255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}},
    {{255, 128, 0, 255}, {128, 0, 255, 255}, {255, 255, 255, 255}},
};
// The single colours of pressed.png and disabled.png.
const Pixel kPressed{0, 255, 128, 255};
const Pixel kDisabled{128, 64, 0, 255};

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/widgets/" + name;
}

// The outline font the text tests set their labels in.
inline std::string ttf()
{
    return test::fixturesDir() + "/fonts/LabelTest.ttf";
}

// The RGBA pixels of a w x h block at (x, y) in window pixels, bottom row first.
struct Block {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Pixel at(int x, int y) const
    {
        const size_t i = static_cast<size_t>((y * width + x) * 4);
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    // How many pixels are near `colour`.
    int count(const Pixel& colour) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += spritetest::pixelNear(at(x, y), colour) ? 1 : 0;
        return n;
    }
};

// Fonts, frames and the textures only they held are shared process-wide; each test gives back
// what it made.
inline void dropSharedCaches()
{
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    engine::FontAtlasCache::purgeCachedData();
    engine::FontFNT::purgeCachedData();
    engine::SpriteFrameCache::destroyInstance();
    if (engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache())
        cache->removeUnusedTextures();
}

// Widgets in a running scene with touches through the director's dispatcher.
class LeafTouchTest : public widgettest::RunningSceneTest {
protected:
    void TearDown() override
    {
        widgettest::RunningSceneTest::TearDown();
        dropSharedCaches();
    }
};

// A GL fixture that shows nodes for one frame and reads blocks of pixels back.
class BlockReadGLTest : public spritetest::SpritesGLTest {
protected:
    // Shows the nodes, each placed by its caller, for one frame and reads the blocks back.
    std::vector<Block> drawAndRead(const std::vector<engine::Node*>& nodes, const std::vector<Rect>& blocks)
    {
        engine::Scene* scene = engine::Scene::create();
        for (engine::Node* node : nodes)
            scene->addChild(node);
        std::vector<Block> seen;
        test::showForOneFrame(scene, [&]() {
            for (const Rect& r : blocks) {
                Block b;
                b.width = static_cast<int>(r.size.width);
                b.height = static_cast<int>(r.size.height);
                b.rgba = test::readPixels(static_cast<int>(r.origin.x), static_cast<int>(r.origin.y), b.width,
                                          b.height);
                seen.push_back(b);
            }
        });
        return seen;
    }
};

// The leaf widgets' GL fixture: the shared caches are given back after every test.
class LeafGLTest : public BlockReadGLTest {
protected:
    void TearDown() override
    {
        dropSharedCaches();
        BlockReadGLTest::TearDown();
    }

    static void SetUpTestSuite()
    {
        BlockReadGLTest::SetUpTestSuite();
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_GRAYSCALE);
        // The first TrueType label, and the first with each effect, make what every later one
        // shares.
        const engine::TTFConfig config(test::fixturesDir() + "/fonts/LabelTest.ttf", 20);
        engine::Label::createWithTTF(config, "H");
        engine::Label::createWithTTF(config, "H")->enableOutline(engine::Color4B::RED, 2);
        engine::Label::createWithTTF(config, "H")->enableGlow(engine::Color4B::GREEN);
        engine::Label::createWithTTF(config, "H")->enableShadow();
        dropSharedCaches();
    }
};

} // namespace leaftest
