// Helpers of the tile-map tests: fixture paths, the expected GIDs of the fixture maps, a GL fixture
// that leaves the caches as it found them, and log-line counting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "scene/sprites/SpritesTestSupport.h"

namespace tilemaptest {

constexpr uint32_t kH = 0x80000000u;
constexpr uint32_t kV = 0x40000000u;
constexpr uint32_t kD = 0x20000000u;

// The "ground" layer of the 4 x 3 orthogonal fixtures (rows from the top; tiles of 16 pixels from
// tiles.png: ids 0-7 red, green, blue, yellow, quadrants, magenta, cyan, white; GID = id + 1).
inline const std::vector<uint32_t>& groundGids()
{
    static const std::vector<uint32_t> gids = {
        1, 2, 3, 4, 5 | kH, 5 | kV, 5 | kD | kH, 6, 0, 7, 8, 1,
    };
    return gids;
}

inline std::string fixtureDir()
{
    return test::fixturesDir() + "/tilemaps";
}

inline std::string fixture(const std::string& name)
{
    return fixtureDir() + "/" + name;
}

inline std::vector<uint32_t> tilesOf(const uint32_t* tiles, size_t count)
{
    return tiles ? std::vector<uint32_t>(tiles, tiles + count) : std::vector<uint32_t>();
}

class TilemapsGLTest : public spritetest::SpritesGLTest {
protected:
    static void SetUpTestSuite()
    {
        spritetest::SpritesGLTest::SetUpTestSuite();
        // Layers with automatic vertex z share this state; made before the first test so that
        // each test's reference balance sees only its own objects.
        engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
    }

    void TearDown() override
    {
        for (engine::Ref* object : _kept)
            object->release();
        _kept.clear();
        spritetest::SpritesGLTest::TearDown();
    }

    // Keeps `object` alive until the test ends: showing a frame drains the autorelease pool.
    template <typename T> T* keep(T* object)
    {
        if (object) {
            object->retain();
            _kept.push_back(object);
        }
        return object;
    }

private:
    std::vector<engine::Ref*> _kept;
};

} // namespace tilemaptest
