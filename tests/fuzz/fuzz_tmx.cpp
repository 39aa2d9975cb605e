// TMX maps with their .tsx tilesets as TMXTiledMap reads them (layer data as XML tiles, base64,
// zlib or gzip; orthogonal, isometric, hexagonal and staggered maps; objects and properties).
// An input holds the map, optionally followed by a line "--tsx--" and the tileset that the map
// may name as "tiles.tsx".
#include <cstring>

#include "FuzzSupport.h"
#include "scene/tilemaps/TMXLayer.h"
#include "scene/tilemaps/TMXTiledMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initGL();
    fuzz::copyFixture("tilemaps/tiles.png", "tiles.png");
    fuzz::copyFixture("tilemaps/iso.png", "iso.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char separator[] = "\n--tsx--\n";
    const char* text = reinterpret_cast<const char*>(data);
    const void* found = memmem(text, size, separator, sizeof separator - 1);
    const size_t mapSize = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : size;
    const size_t tsxStart = found ? mapSize + sizeof separator - 1 : size;
    fuzz::writeScratchFile("tiles.tsx", text + tsxStart, size - tsxStart);
    const std::string path = fuzz::writeScratchFile("input.tmx", text, mapSize);
    if (engine::TMXTiledMap* map = engine::TMXTiledMap::create(path)) {
        (void)map->getMapSize();
        for (engine::Node* child : map->getChildren()) {
            auto* layer = dynamic_cast<engine::TMXLayer*>(child);
            if (!layer)
                continue;
            const engine::Size layerSize = layer->getLayerSize();
            for (int y = 0; y < 3 && y < layerSize.height; ++y)
                for (int x = 0; x < 3 && x < layerSize.width; ++x) {
                    (void)layer->getTileGIDAt(engine::Vec2(x, y));
                    (void)layer->getTileAt(engine::Vec2(x, y));
                }
        }
    }
    fuzz::endInput();
    return 0;
}
