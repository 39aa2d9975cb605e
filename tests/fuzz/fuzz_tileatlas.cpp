// Tile-map atlases: the TGA map file TileMapAtlas reads (each pixel's red channel a tile), the
// tiles placed from it and read back.
#include "FuzzSupport.h"
#include "scene/tilemaps/TileMapAtlas.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("tilemaps/atlas.png", "atlas.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.tga", data, size);
    if (engine::TileMapAtlas* atlas =
            engine::TileMapAtlas::create(fuzz::scratchDir() + "atlas.png", path, 8, 8)) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const engine::Color3B tile = atlas->getTileAt(engine::Vec2(x, y));
                if (tile.r != 0)
                    atlas->setTile(engine::Color3B(static_cast<uint8_t>(tile.r + 1), 0, 0),
                                   engine::Vec2(x, y));
            }
        atlas->releaseMap();
    }
    fuzz::endInput();
    return 0;
}
