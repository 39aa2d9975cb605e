// Helpers of the label tests: fixture paths, a fixture that shows a node for one frame in a 2D
// projection over the 480 x 320 headless view and reads the frame back, and small pixel
// measurements (inked boxes, colours, edge widths).
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventCustom.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/FontAtlasCache.h"
#include "scene/FontFNT.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

namespace labelstest {

inline std::string fontsDir()
{
    return test::fixturesDir() + "/fonts";
}

inline std::string ttfPath()
{
    return fontsDir() + "/LabelTest.ttf";
}

inline std::string bmfontDir()
{
    return fontsDir() + "/bmfont";
}

using test::Pixel;

// A frame read back from the view: width x height RGBA, row 0 at the bottom.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return {0, 0, 0, 0};
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// The bounding box of the pixels a predicate accepts (inclusive); empty when none.
struct Box {
    int minX = 0;
    int minY = 0;
    int maxX = -1;
    int maxY = -1;
    bool empty() const { return maxX < minX; }
    int width() const { return empty() ? 0 : maxX - minX + 1; }
    int height() const { return empty() ? 0 : maxY - minY + 1; }
};

inline Box boxWhere(const Frame& frame, const std::function<bool(const Pixel&)>& accept)
{
    Box box;
    box.minX = frame.width;
    box.minY = frame.height;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!accept(frame.at(x, y)))
                continue;
            box.minX = std::min(box.minX, x);
            box.minY = std::min(box.minY, y);
            box.maxX = std::max(box.maxX, x);
            box.maxY = std::max(box.maxY, y);
        }
    }
    if (box.maxX < 0)
        return Box();
    return box;
}

// Pixels brighter than the black background in any colour channel.
inline Box inkedBox(const Frame& frame, int threshold = 24)
{
    return boxWhere(frame, [threshold](const Pixel& p) { return std::max({p[0], p[1], p[2]}) > threshold; });
}

inline int countWhere(const Frame& frame, const std::function<bool(const Pixel&)>& accept)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            count += accept(frame.at(x, y)) ? 1 : 0;
    return count;
}

inline testing::AssertionResult pixelNear(const Pixel& actual, const Pixel& expected, int tolerance = 2)
{
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// A label whose layout results can be read: the placements, line widths and offsets, and the
// quads written into its batches.
class LabelProbe : public engine::Label {
public:
    static LabelProbe* make()
    {
        auto* probe = new LabelProbe();
        probe->autorelease();
        return probe;
    }

    const std::vector<LetterPlacement>& placements()
    {
        refresh();
        return _lettersInfo;
    }
    const LetterPlacement& placement(int index)
    {
        refresh();
        return _lettersInfo.at(static_cast<size_t>(index));
    }
    const std::vector<float>& linesWidth()
    {
        refresh();
        return _linesWidth;
    }
    const std::vector<float>& linesOffsetX()
    {
        refresh();
        return _linesOffsetX;
    }
    float textDesiredHeight()
    {
        refresh();
        return _textDesiredHeight;
    }
    float letterOffsetY()
    {
        refresh();
        return _letterOffsetY;
    }
    int numberOfLines()
    {
        refresh();
        return _numberOfLines;
    }
    size_t batchCount() const { return _batchNodes.size(); }
    // The quads of page `page` in atlas order.
    std::vector<engine::VertexQuad> quads(size_t page = 0);
    // Line index of every letter, -1 for placeholders.
    std::vector<int> lineIndices()
    {
        std::vector<int> lines;
        refresh();
        for (int i = 0; i < _lengthOfString; ++i)
            lines.push_back(_lettersInfo[static_cast<size_t>(i)].valid
                                ? _lettersInfo[static_cast<size_t>(i)].lineIndex
                                : -1);
        return lines;
    }
    bool dirty() const { return _contentDirty; }

private:
    void refresh()
    {
        if (_contentDirty || _systemFontDirty)
            updateContent();
    }
};

// Shows nodes in a scene of their own, drawn in a 2D projection where one point is one pixel,
// over a black background, and reads the frame back before it is presented.
class LabelGLTest : public test::GLTestFixture {
protected:
    // The program cache and the label programs' shared states outlive single tests: make them
    // before the first test so that each test's reference balance sees only its own objects.
    static void SetUpTestSuite()
    {
        engine::GLProgramCache::getInstance();
        for (const char* name :
             {engine::GLProgram::SHADER_NAME_LABEL_NORMAL, engine::GLProgram::SHADER_NAME_LABEL_OUTLINE,
              engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL,
              engine::GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW,
              engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
              engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
              engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
              engine::GLProgram::SHADER_NAME_POSITION_COLOR})
            engine::GLProgramState::getOrCreateWithGLProgramName(name);
        // Sprites made without a texture share the texture cache's white image; keeping one
        // reference on it keeps it out of removeUnusedTextures, which every test ends with.
        static engine::Texture2D* white = nullptr;
        if (!white) {
            if (engine::Sprite* sprite = engine::Sprite::create()) {
                white = sprite->getTexture();
                if (white)
                    white->retain();
            }
        }
    }

    void SetUp() override
    {
        test::GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        _oldProjection = director()->getProjection();
        _oldClearColor = director()->getRenderer()->getClearColor();
        director()->setProjection(engine::Director::Projection::_2D);
        director()->setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        director()->setClearColor(_oldClearColor);
        director()->setProjection(_oldProjection);
        // Atlases and parsed fonts are shared process-wide; each test starts without them.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        engine::FontAtlasCache::purgeCachedData();
        engine::FontFNT::purgeCachedData();
        if (engine::TextureCache* cache = director()->getTextureCache())
            cache->removeUnusedTextures();
        test::GLTestFixture::TearDown();
    }

    // Shows `node` (added to a new scene) for one frame and returns what was drawn.
    Frame render(engine::Node* node)
    {
        Frame frame;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(node);
        engine::EventDispatcher* dispatcher = director()->getEventDispatcher();
        engine::EventListenerCustom* listener = dispatcher->addCustomEventListener(
            engine::Director::EVENT_AFTER_DRAW, [&frame](engine::EventCustom*) {
                frame.width = static_cast<int>(test::kGLViewWidth);
                frame.height = static_cast<int>(test::kGLViewHeight);
                frame.rgba = test::readPixels(0, 0, frame.width, frame.height);
            });
        director()->pushScene(scene);
        test::stepFrames(1);
        dispatcher->removeEventListener(listener);
        director()->popScene();
        test::stepFrames(1);
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        return frame;
    }

private:
    engine::Director::Projection _oldProjection = engine::Director::Projection::_3D;
    engine::Color4F _oldClearColor;
};

} // namespace labelstest

#include "renderer/TextureAtlas.h"
#include "scene/SpriteBatchNode.h"

inline std::vector<engine::VertexQuad> labelstest::LabelProbe::quads(size_t page)
{
    refresh();
    std::vector<engine::VertexQuad> result;
    if (page >= _batchNodes.size())
        return result;
    engine::TextureAtlas* atlas = _batchNodes[page]->getTextureAtlas();
    const engine::VertexQuad* all = atlas->getQuads();
    result.assign(all, all + atlas->getTotalQuads());
    return result;
}
