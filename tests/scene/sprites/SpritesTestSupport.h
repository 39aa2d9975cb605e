// Helpers of the sprite tests: a fixture that leaves the frame and animation caches and the
// texture cache as it found them, textures made in code, fixture paths, and one director frame
// with a read-back of its pixels before it is presented.
#pragma once

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DrawingGLTest.h"
#include "GLReadBack.h"
#include "GLTestFixture.h"
#include "TestSupport.h"
#include "director/Director.h"
#include "foundation/base/AutoreleasePool.h"
#include "foundation/events/EventDispatcher.h"
#include "foundation/events/EventListenerCustom.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/AnimationCache.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

namespace spritetest {

using test::Pixel;
using namespace test::colours;

inline std::string fixture(const std::string& name)
{
    return test::fixturesDir() + "/sprites/" + name;
}

using test::readPixel;

inline constexpr test::PixelNear pixelNear{2};

// RGBA pixels of a w x h picture in four quadrants (top-left red, top-right green, bottom-left
// blue, bottom-right yellow), the top row first.
inline std::vector<uint8_t> quadrantPixels(int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel& c = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kYellow);
            uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
            for (int i = 0; i < 4; ++i)
                p[i] = static_cast<uint8_t>(c[static_cast<size_t>(i)]);
        }
    }
    return pixels;
}

// A new texture (the caller releases it) of the quadrant picture, nearest filtering.
inline engine::Texture2D* makeQuadrantTexture(int w, int h)
{
    auto* texture = new engine::Texture2D();
    const std::vector<uint8_t> pixels = quadrantPixels(w, h);
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                          engine::Texture2D::PixelFormat::RGBA8888, w, h,
                          engine::Size(static_cast<float>(w), static_cast<float>(h)));
    texture->setAliasTexParameters();
    return texture;
}

class SpritesGLTest : public test::DrawingGLTest {
protected:
    // The caches made during the test go with it, and so do the textures only they held.
    void TearDown() override
    {
        engine::AnimationCache::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        test::DrawingGLTest::TearDown();
    }
};

} // namespace spritetest
