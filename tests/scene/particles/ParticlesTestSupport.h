// Helpers of the particle tests: a fixture that leaves the texture cache, the search paths and the
// C library's random seed as it found them; a probe system that shows its particle data, quads and
// buffers; textures made in code; and one director frame with a read-back of its pixels.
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
#include "platform/FileUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Scene.h"
#include "scene/particles/ParticleSystemQuad.h"

namespace particletest {

using test::Pixel;
using namespace test::colours;

inline std::string fixturesFolder()
{
    return test::fixturesDir() + "/particles/";
}

inline std::string fixture(const std::string& name)
{
    return fixturesFolder() + name;
}

using test::readPixel;

inline constexpr test::PixelNear pixelNear{2};

// A new w x h texture of one opaque colour (the caller releases it), nearest filtering.
inline engine::Texture2D* makeSolidTexture(int w, int h, const Pixel& colour)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(colour[i % 4]);
    auto* texture = new engine::Texture2D();
    texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                          engine::Texture2D::PixelFormat::RGBA8888, w, h,
                          engine::Size(static_cast<float>(w), static_cast<float>(h)));
    texture->setAliasTexParameters();
    return texture;
}

// A quad system whose insides the tests may read and set.
class ProbeSystem : public engine::ParticleSystemQuad {
public:
    static ProbeSystem* createWithTotalParticles(int count)
    {
        auto* system = new ProbeSystem();
        if (!system->initWithTotalParticles(count)) {
            delete system;
            return nullptr;
        }
        system->autorelease();
        return system;
    }
    static ProbeSystem* createFromFile(const std::string& file)
    {
        auto* system = new ProbeSystem();
        if (!system->initWithFile(file)) {
            delete system;
            return nullptr;
        }
        system->autorelease();
        return system;
    }

    static ProbeSystem* createFromDictionary(engine::ValueMap& dictionary)
    {
        auto* system = new ProbeSystem();
        if (!system->initWithDictionary(dictionary)) {
            delete system;
            return nullptr;
        }
        system->autorelease();
        return system;
    }

    engine::ParticleData& data() { return _particleData; }
    engine::VertexQuad* quads() { return _quads; }
    GLuint vertexBuffer() const { return _buffersVBO[0]; }
    GLuint indexBuffer() const { return _buffersVBO[1]; }
    GLuint vertexArray() const { return _VAOname; }
    int yCoordFlipped() const { return _yCoordFlipped; }
    int allocatedParticles() const { return _allocatedParticles; }
    const std::string& configName() const { return _configName; }

    // A plain emitter: no variance, no gravity, long lives, no emission of its own; one particle
    // is `size` points wide, `colour` all its life, at the node's origin.
    void makePlain(float size, const engine::Color4F& colour)
    {
        setEmissionRate(0.0f);
        setDuration(kDurationInfinity);
        setLife(100.0f);
        setStartSize(size);
        setEndSize(kStartSizeEqualToEndSize);
        setStartColor(colour);
        setEndColor(colour);
        setPositionType(PositionType::grouped);
    }

protected:
    ProbeSystem() = default;
};

// The centre of a drawn quad.
inline engine::Vec2 quadCentre(const engine::VertexQuad& quad)
{
    return engine::Vec2((quad.bl.vertices.x + quad.tr.vertices.x) * 0.5f,
                        (quad.bl.vertices.y + quad.tr.vertices.y) * 0.5f);
}

class ParticlesGLTest : public test::DrawingGLTest {
protected:
    void SetUp() override
    {
        test::DrawingGLTest::SetUp();
        _oldSearchPaths = engine::FileUtils::getInstance()->getSearchPaths();
        std::srand(20240607u);
    }

    // The search paths come back.
    void TearDown() override
    {
        engine::FileUtils::getInstance()->setSearchPaths(_oldSearchPaths);
        test::DrawingGLTest::TearDown();
    }

    engine::TextureCache* textureCache() const { return director()->getTextureCache(); }

    // The draw calls of one frame showing `scene`.
    ssize_t drawCallsShowing(engine::Scene* scene)
    {
        ssize_t draws = -1;
        test::showForOneFrame(scene, [&] { draws = renderer()->getDrawnBatches(); });
        return draws;
    }

private:
    std::vector<std::string> _oldSearchPaths;
};

} // namespace particletest
