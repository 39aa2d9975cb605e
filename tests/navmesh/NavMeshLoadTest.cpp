// Loading a navigation mesh: the fixture floor (tests/fixtures/navmesh/make_tilecache.cpp) with
// its geometry files (make_geometry.py), and tile-cache files made hostile by patching its bytes:
// a bad header or out-of-range parameters give no mesh, a broken tile record keeps the tiles read
// before it; each refusal is one log line.
#include <gtest/gtest.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GLTestFixture.h"
#include "TestSupport.h"
#include "foundation/base/AutoreleasePool.h"
#include "navmesh/FastLZ.h"
#include "navmesh/NavMesh.h"

namespace {

using engine::NavMesh;

// Detour keeps getMaxTiles() slots whether they are used or not, and a slot without a header holds
// no tile. Counting headers thus tells how many tiles were really built.
int builtTiles(const NavMesh* mesh)
{
    const dtNavMesh* nav = mesh->getDetourNavMesh();
    int count = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        if (tile && tile->header)
            ++count;
    }
    return count;
}

// Overwrites four bytes in the machine's own byte order and keeps the length, so offset + 4 must
// not pass the end of the string. Copying bytes also avoids an unaligned write.
void put32(std::string& bytes, size_t offset, uint32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// The bit pattern is copied as it is, so NaN and infinity reach the loader unchanged.
void putFloat(std::string& bytes, size_t offset, float value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

// Offsets of the tile-cache file's header and of its first tile record.
constexpr size_t kTileCount = 8, kMeshOrigin = 12, kTileWidth = 24, kMeshMaxTiles = 32, kMeshMaxPolys = 36;
// These fields follow those of the mesh in the same header. An origin is three floats, so
// kCacheOrigin + 4 is its y.
constexpr size_t kCacheOrigin = 40, kCellSize = 52, kCacheWidth = 60, kWalkableRadius = 72,
                 kCacheMaxTiles = 84, kMaxObstacles = 88;
// The header ends at byte 92. Each record then has a 4-byte tile reference, a 4-byte data size and
// that many bytes of data, which open with Detour's layer header. The next record therefore starts
// 8 + size bytes further on.
constexpr size_t kFirstRecord = 92;

// A whole tile-cache file (it is also a seed of the tile-cache fuzz target).
const char* const kHugeRadiusFile =
    "54455354010000000200000000000000000080bf000000006766664167666641400000000040000000000000000080bf"
    "000000009a99993ecdcc4c3e3000000030000000000000409a9919496666663f6666a63f400000008400000001000000"
    "101c0000524c54440100000000538e9f6afd7f000000000000000000000000";

// Tests take the floor's bytes, patch them and pass them to load(), which goes through a real file
// because NavMesh::create takes paths.
class NavMeshLoadTest : public test::GLTestFixture {
protected:
    void TearDown() override
    {
        // The tests do not release the meshes they create. The pool is cleared before the base
        // TearDown, so that whatever it holds goes while the base fixture is still up.
        engine::PoolManager::getInstance()->getCurrentPool()->clear();
        test::GLTestFixture::TearDown();
    }

    std::string floorBytes() const { return test::readFile(test::fixture("navmesh", "floor.bin")); }

    // The floor's tile-cache file with one header field set, as an integer or a float.
    std::string floorWith(size_t offset, bool isFloat, uint32_t value, float floatValue) const
    {
        // Each call starts from a fresh copy of the floor, so patches do not add up between cases.
        // Only the value that isFloat selects is written; the other is ignored.
        std::string bytes = floorBytes();
        if (isFloat)
            putFloat(bytes, offset, floatValue);
        else
            put32(bytes, offset, value);
        return bytes;
    }

    // Each call overwrites the same patched.bin, so the path holds the latest bytes alone. The
    // geometry defaults to the floor's own, which leaves the tile-cache bytes as the one thing
    // that varies.
    NavMesh* load(const std::string& tileCacheBytes,
                  const std::string& geom = test::fixture("navmesh", "floor.geom"))
    {
        return NavMesh::create(_dir.write("patched.bin", tileCacheBytes), geom);
    }

    // Holds patched.bin and the small geometry files the tests write, apart from the fixtures
    // themselves.
    test::TempDir _dir;
};

TEST_F(NavMeshLoadTest, TheFloorLoadsWithItsTilesAndLink)
{
    NavMesh* mesh =
        NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", "floor.geom"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(builtTiles(mesh), 2);
    EXPECT_EQ(mesh->getAgents().size(), 128u);
    EXPECT_EQ(mesh->getObstacles().size(), 128u) << "the file's maximum obstacle count";
    const engine::GeomData* geom = mesh->getGeomData();
    ASSERT_EQ(geom->offMeshConCount, 1);
    // A link takes six floats, its start point and then its end point: from (8, 0, 5) to (12, 0,
    // 5).
    const float expected[] = {8, 0, 5, 12, 0, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(geom->offMeshConVerts[i], expected[i]);
    EXPECT_FLOAT_EQ(geom->offMeshConRads[0], 0.5f);
    EXPECT_EQ(geom->offMeshConDirs[0], 1);
    EXPECT_EQ(geom->offMeshConFlags[0], 1);
    EXPECT_EQ(geom->offMeshConId[0], 0u) << "the file carries no user ids";
    EXPECT_EQ(mesh->getQuery()->getNodePool()->getMaxNodes(), 2048);
    // The crowd takes 128 agents as wide as the tile cache's walkable radius: it places them
    // within twice that across and one and a half times it up and down.
    const dtCrowd* crowd = mesh->getCrowd();
    EXPECT_EQ(crowd->getAgentCount(), 128);
    const float radius = mesh->getTileCache()->getParams()->walkableRadius;
    // With a radius of 0 the three comparisons below would hold as 0 = 0 and prove nothing.
    ASSERT_GT(radius, 0.0f);
    EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[0], 2.0f * radius);
    EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[1], 1.5f * radius);
    EXPECT_FLOAT_EQ(crowd->getQueryHalfExtents()[2], 2.0f * radius);
}

TEST_F(NavMeshLoadTest, GeometryRowsAreReadAsTheFormatSays)
{
    struct Case {
        const char* file;
        int connections;
    };
    const Case cases[] = {
        {"floor.geom", 1},        {"crlf.geom", 2}, // CRLF ends and indented rows
        {"long_rows.geom", 1}, // the link is what follows the first 511 characters of a line
        {"many_links.geom", 256}, {"no_links.geom", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NavMesh* mesh =
            NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", c.file));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->getGeomData()->offMeshConCount, c.connections);
    }
    NavMesh* crlf =
        NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", "crlf.geom"));
    ASSERT_NE(crlf, nullptr);
    EXPECT_FLOAT_EQ(crlf->getGeomData()->offMeshConVerts[5], 5.0f) << "no carriage return in the last number";
    EXPECT_EQ(crlf->getGeomData()->offMeshConAreas[1], 0);
    EXPECT_EQ(crlf->getGeomData()->offMeshConFlags[1], 0) << "nine values leave the flags 0";
    NavMesh* many =
        NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", "many_links.geom"));
    ASSERT_NE(many, nullptr);
    // Six floats a link put the start point of link 255, the last of the 256, at index 1530;
    // adding 2 gives its z.
    EXPECT_FLOAT_EQ(many->getGeomData()->offMeshConVerts[255 * 6 + 2], 8.969f);

    // Direction, area and flags each land in their own field, and the tile built at the link's
    // start carries them as its connection's.
    NavMesh* fields = NavMesh::create(test::fixture("navmesh", "floor.bin"),
                                      _dir.write("fields.geom", "c 8 0 5  12 0 5 0.5 0 3 5\n"));
    ASSERT_NE(fields, nullptr);
    const engine::GeomData* geom = fields->getGeomData();
    // The row reads start 8 0 5, end 12 0 5, radius 0.5, then direction 0, area 3 and flags 5.
    // Three different values make a swap of any two fields show up.
    EXPECT_EQ(geom->offMeshConDirs[0], 0);
    EXPECT_EQ(geom->offMeshConAreas[0], 3);
    EXPECT_EQ(geom->offMeshConFlags[0], 5);
    const dtNavMesh* nav = fields->getDetourNavMesh();
    int connections = 0;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        // The condition also tests the tile and its header, so an empty slot runs the loop zero
        // times and its null header is not read.
        for (int k = 0; tile && tile->header && k < tile->header->polyCount; ++k) {
            const dtPoly& poly = tile->polys[k];
            // Ground polygons have areas and flags of their own; only the connection's must match
            // the row.
            if (poly.getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            ++connections;
            EXPECT_EQ(poly.getArea(), 3);
            EXPECT_EQ(poly.flags, 5);
        }
    }
    // Without this count the test would pass when no connection was built, since the checks in the
    // loop would not run.
    EXPECT_EQ(connections, 1);
}

TEST_F(NavMeshLoadTest, GeometryNumbersIgnoreTheProcessLocale)
{
    // setlocale returns a pointer to storage that a later call may overwrite, so the old name is
    // copied into a string before the locale is changed.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale";
    // Under a comma-decimal locale, a parser that follows the locale would stop at the point and
    // read 8.5 as 8. The fractions in this row make that visible.
    const std::string geom = _dir.write("point.geom", "c 8.5 0.25 5.5  12.5 0 5 0.75 1 0 1\n");
    NavMesh* mesh = NavMesh::create(test::fixture("navmesh", "floor.bin"), geom);
    // The locale belongs to the whole process. It is put back before the first assertion, since a
    // failed ASSERT leaves the function and would pass the changed locale on to later tests.
    std::setlocale(LC_NUMERIC, old.c_str());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getGeomData()->offMeshConCount, 1);
    EXPECT_FLOAT_EQ(mesh->getGeomData()->offMeshConVerts[0], 8.5f);
    EXPECT_FLOAT_EQ(mesh->getGeomData()->offMeshConVerts[1], 0.25f);
    EXPECT_FLOAT_EQ(mesh->getGeomData()->offMeshConRads[0], 0.75f);
}

TEST_F(NavMeshLoadTest, BadHeadersAndOutOfRangeParametersGiveNoMesh)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        size_t offset;
        // Written as raw 32 bits; read back as a signed integer, 0xffffffff is -1 and 0xfffffff0
        // is -16.
        uint32_t value;
        bool isFloat;
        float floatValue;
        const char* reason; // what the line says
    };
    // Each row changes one field of a file that otherwise loads, so the refusal can be put down to
    // that field. The reason is compared as well, because a null mesh alone would not tell which
    // check had refused it.
    const Case cases[] = {
        {"magic", 0, 0x54455354, false, 0, "not a tile-cache file of version 1"},
        {"version 2", 4, 2, false, 0, "not a tile-cache file of version 1"},
        {"negative tile count", kTileCount, 0xffffffff, false, 0, "negative tile count"},
        {"NaN mesh origin", kMeshOrigin, 0, true, nan, "navigation-mesh parameters out of range"},
        {"NaN cache origin", kCacheOrigin + 4, 0, true, nan, "tile-cache parameters out of range"},
        {"infinite tile width", kTileWidth, 0, true, std::numeric_limits<float>::infinity(),
         "navigation-mesh parameters out of range"},
        {"zero tile width", kTileWidth, 0, true, 0.0f, "navigation-mesh parameters out of range"},
        {"huge mesh tile limit", kMeshMaxTiles, 0x7fffffff, false, 0,
         "navigation-mesh parameters out of range"},
        {"zero mesh tile limit", kMeshMaxTiles, 0, false, 0, "navigation-mesh parameters out of range"},
        {"negative polygon limit", kMeshMaxPolys, 0xfffffff0, false, 0,
         "navigation-mesh parameters out of range"},
        {"negative cell size", kCellSize, 0, true, -0.3f, "tile-cache parameters out of range"},
        {"vanishing cell size", kCellSize, 0, true, 4.7e-10f, "tile-cache parameters out of range"},
        {"origin beyond float precision", kCacheOrigin, 0, true, 3e12f, "tile-cache parameters out of range"},
        {"huge layer width", kCacheWidth, 1000000, false, 0, "tile-cache parameters out of range"},
        {"NaN walkable radius", kWalkableRadius, 0, true, nan, "tile-cache parameters out of range"},
        {"walkable radius of thousands of tiles", kWalkableRadius, 0, true, 629145.6f,
         "walkable radius spans too many tiles"},
        {"huge obstacle limit", kMaxObstacles, 1000000000, false, 0, "tile-cache parameters out of range"},
        {"zero obstacle limit", kMaxObstacles, 0, false, 0, "tile-cache parameters out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = floorWith(c.offset, c.isFloat, c.value, c.floatValue);
        // Created anew for each case, so the count below covers this load alone.
        test::LogCapture log;
        EXPECT_EQ(load(bytes), nullptr);
        const std::string text = log.take();
        // Counting newlines checks that a refusal is one line, with no second message from a later
        // stage.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // Found by fuzzing: the parameters pass every other check, the first tile record runs past
    // the end, and placing an agent would walk billions of tile cells.
    std::string fuzzed;
    // Two hex digits make one byte. The test of hex[1] ends the loop before a lone last digit
    // could be read as a pair.
    for (const char* hex = kHugeRadiusFile; hex[0] && hex[1]; hex += 2)
        fuzzed += static_cast<char>(std::stoi(std::string(hex, 2), nullptr, 16));
    // 127 bytes are the 92 of the header and 35 more, so the file gets past the length check and
    // reaches the checks of its parameters.
    ASSERT_EQ(fuzzed.size(), 127u);
    {
        test::LogCapture log;
        EXPECT_EQ(load(fuzzed), nullptr);
        EXPECT_NE(log.take().find("walkable radius spans too many tiles"), std::string::npos);
    }
    // One capture spans the four refusals below: a file of 91 bytes, a missing tile cache, a
    // missing geometry file and an empty one. At one line each they make the four lines expected
    // at the end.
    test::LogCapture log;
    EXPECT_EQ(load(floorBytes().substr(0, kFirstRecord - 1)), nullptr) << "shorter than the header";
    EXPECT_EQ(
        NavMesh::create(test::fixture("navmesh", "missing.bin"), test::fixture("navmesh", "floor.geom")),
        nullptr);
    EXPECT_EQ(
        NavMesh::create(test::fixture("navmesh", "floor.bin"), test::fixture("navmesh", "missing.geom")),
        nullptr);
    EXPECT_EQ(NavMesh::create(test::fixture("navmesh", "floor.bin"), _dir.write("empty.geom", "")), nullptr);
    EXPECT_EQ(log.lineCount(), 4);
}

TEST_F(NavMeshLoadTest, TheTileCachesLimitsAndTheWalkableRadiusLoadAtTheirCaps)
{
    float tileWidth = 0;
    // The width comes from the floor's own header, so the radius case stays exactly at the cap if
    // the fixture is built with other tiles.
    std::memcpy(&tileWidth, &floorBytes()[kTileWidth], 4);
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        bool isFloat;
        float floatValue;
    };
    const Case cases[] = {
        {"as many cache tiles as are allocated up front", kCacheMaxTiles, NavMesh::kMaxTiles, false, 0},
        {"as many obstacles as the cap", kMaxObstacles, NavMesh::kMaxObstacles, false, 0},
        // Four radii span exactly the 64 tiles an agent's placement box may.
        {"a walkable radius of 16 tiles", kWalkableRadius, 0, true, 16 * tileWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = floorWith(c.offset, c.isFloat, c.value, c.floatValue);
        test::LogCapture log;
        NavMesh* mesh = load(bytes);
        // The captured log is printed only on failure, where it tells which check refused a value
        // at its cap.
        ASSERT_NE(mesh, nullptr) << log.take();
        // Loading is not enough: a file at a cap must still build both of the floor's tiles.
        EXPECT_EQ(builtTiles(mesh), 2);
    }
}

TEST_F(NavMeshLoadTest, TileAndPolygonLimitsLoadWhileTheirReferenceBitsFit)
{
    // An index needs the bits of its limit rounded up to a power of two. 131072 is 2^17 and takes
    // 17 bits, while 131073 takes 18. With 5 bits for 32 tiles the sum goes from 22 to 23, which
    // would leave 9 for the salt. The row of 4097 tiles needs just 13 + 1 bits, so it is the tile
    // cap that refuses it.
    struct Case {
        int maxTiles;
        int maxPolys;
        bool loads;
    };
    // 22 of a reference's 32 bits go to the tile and polygon indexes, at least 10 to the salt.
    const Case cases[] = {
        {32, 131072, true},   // 5 + 17
        {2, 1 << 21, true},   // 1 + 21
        {4096, 1024, true},   // 12 + 10
        {32, 131073, false},  // 5 + 18
        {64, 131072, false},  // 6 + 17
        {32, 1 << 30, false}, // 5 + 30: Detour's unsigned salt count would wrap and take it
        {4097, 2, false},     // more tiles than are allocated up front
        {2, 0x7fffffff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxTiles) + " tiles, " + std::to_string(c.maxPolys) + " polygons");
        // Both limits are patched into one fresh copy, since it is their sum of bits that decides.
        std::string bytes = floorBytes();
        put32(bytes, kMeshMaxTiles, static_cast<uint32_t>(c.maxTiles));
        put32(bytes, kMeshMaxPolys, static_cast<uint32_t>(c.maxPolys));
        test::LogCapture log;
        NavMesh* mesh = load(bytes);
        if (!c.loads) {
            EXPECT_EQ(mesh, nullptr);
            EXPECT_NE(log.take().find("navigation-mesh parameters out of range"), std::string::npos);
            continue;
        }
        ASSERT_NE(mesh, nullptr) << log.take();
        EXPECT_EQ(builtTiles(mesh), 2);
        // The mesh must keep the limit as given, not a lowered one, or the split tested below
        // would not be the row's.
        EXPECT_EQ(mesh->getDetourNavMesh()->getMaxTiles(), c.maxTiles);
        // A point on each tile: its polygon's reference, of this split, leads back to its tile.
        const dtNavMesh* nav = mesh->getDetourNavMesh();
        const dtQueryFilter filter;
        // Half sizes of the search box: it reaches 1 to each side of the point and 2 up and down.
        const float extents[3] = {1, 2, 1};
        const dtMeshTile* tiles[2] = {};
        for (int i = 0; i < 2; ++i) {
            // The points differ in x alone, 2 and 16, and lie on different tiles.
            const float point[3] = {i == 0 ? 2.0f : 16.0f, 0, 1.5f};
            dtPolyRef ref = 0;
            float nearest[3] = {};
            ASSERT_TRUE(
                dtStatusSucceed(mesh->getQuery()->findNearestPoly(point, extents, &filter, &ref, nearest)));
            // The query can succeed without finding a polygon and then leaves the reference 0, so
            // its status alone is not enough.
            ASSERT_NE(ref, 0u);
            const dtPoly* poly = nullptr;
            // Taking the reference apart uses the same split of bits that made it. An overlap
            // between tile and polygon bits would lead to another tile or to an invalid reference.
            ASSERT_TRUE(dtStatusSucceed(nav->getTileAndPolyByRef(ref, &tiles[i], &poly)));
            EXPECT_NEAR(nearest[0], point[0], 0.1f);
            EXPECT_GE(point[0], tiles[i]->header->bmin[0]);
            EXPECT_LE(point[0], tiles[i]->header->bmax[0]);
        }
        // If the tile's bits were lost, both references could lead to one tile.
        EXPECT_NE(tiles[0], tiles[1]);
    }
}

TEST_F(NavMeshLoadTest, ABrokenTileRecordKeepsTheTilesBeforeIt)
{
    const std::string floor = floorBytes();
    uint32_t firstSize = 0;
    std::memcpy(&firstSize, &floor[kFirstRecord + 4], 4);
    // The second record is found from the first one's size, as the loader has to do: 8 bytes of
    // reference and size, then the data.
    const size_t secondRecord = kFirstRecord + 8 + firstSize;
    struct Case {
        const char* name;
        std::string bytes;
        // The tiles built before the broken record; the mesh itself is expected in every case.
        int tiles;
        int logLines;
    };
    std::string pastEnd = floor, negative = floor, short_ = floor, countBeyond = floor, zeroRef = floor;
    put32(pastEnd, kFirstRecord + 4, 0x7fff0000);
    // The first record stays whole, so one tile must survive.
    put32(negative, secondRecord + 4, static_cast<uint32_t>(-5));
    // Eight bytes lie well inside the file but cannot hold a layer header, so a check against the
    // file's end alone would let this size through.
    put32(short_, kFirstRecord + 4, 8);
    put32(countBeyond, kTileCount, 1000);
    // A reference of 0 marks the end of the tiles and is not damage, which is why its row expects
    // no log line.
    put32(zeroRef, secondRecord, 0);
    // The cut leaves 20 bytes of the second record: its 8-byte prefix and 12 bytes of the layer
    // header. With 1000 records counted, both stored tiles load and the search for a third gives
    // the one line.
    const Case cases[] = {
        {"first record past the end", pastEnd, 0, 1},
        {"negative size of the second", negative, 1, 1},
        {"record shorter than a layer header", short_, 0, 1},
        {"cut inside the second record", floor.substr(0, secondRecord + 20), 1, 1},
        {"more records counted than stored", countBeyond, 2, 1},
        {"zero reference ends the tiles quietly", zeroRef, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        NavMesh* mesh = load(c.bytes);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(builtTiles(mesh), c.tiles);
        EXPECT_EQ(log.lineCount(), c.logLines);
    }
}

TEST_F(NavMeshLoadTest, ALayerThatDoesNotDecodeToItsGridsEndsTheTiles)
{
    // The first layer's compressed bytes (after its header) become a back-reference before
    // the start of the output.
    std::string bytes = floorBytes();
    // The compressed grids start after the 8-byte record prefix and the layer header, whose size
    // is rounded up to a multiple of 4.
    const size_t data = kFirstRecord + 8 + ((sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3));
    // 0x00 is a literal of one byte, the one at data + 1, which may be anything. 0x20 0x40 is then
    // a match of three bytes at distance 0x40 + 1 = 65, with one byte written so far.
    bytes[data] = 0x00;
    bytes[data + 2] = 0x20;
    bytes[data + 3] = 0x40;
    test::LogCapture log;
    NavMesh* mesh = load(bytes);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(builtTiles(mesh), 0) << "the broken layer ends the tiles";
    EXPECT_EQ(log.lineCount(), 1);

    // A header that promises a larger grid than its stream holds (the builder would read cells
    // never written).
    std::string grown = floorBytes();
    // The width is a single byte inside the layer header, which starts 8 bytes into the record.
    const size_t width = kFirstRecord + 8 + offsetof(dtTileCacheLayerHeader, width);
    // One more column asks for 3 * height more bytes than the stream gives, as a layer holds three
    // grids of width * height bytes.
    grown[width] = static_cast<char>(grown[width] + 1);
    test::LogCapture grownLog;
    mesh = load(grown);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(builtTiles(mesh), 0);
    EXPECT_EQ(grownLog.lineCount(), 1);
}

TEST_F(NavMeshLoadTest, ALayerWhoseConnectionsDoNotPairUpEndsTheTiles)
{
    // The first layer decoded, one cell's connections changed, and the layer encoded again into
    // its record: the builder would walk an empty contour and divide by its length.
    const std::string floor = floorBytes();
    const size_t headerSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3);
    const size_t data = kFirstRecord + 8 + headerSize;
    uint32_t recordSize = 0;
    std::memcpy(&recordSize, &floor[kFirstRecord + 4], 4);
    dtTileCacheLayerHeader header;
    std::memcpy(&header, &floor[kFirstRecord + 8], sizeof header);
    const int w = header.width, h = header.height;
    // Three grids lie one after the other, a byte for each cell: heights, then areas, then
    // connections.
    std::vector<unsigned char> grids(static_cast<size_t>(w * h * 3));
    // The stream is what remains of the record after the layer header. It must fill the three
    // grids exactly, or the offsets used below would point at the wrong cells.
    ASSERT_EQ(engine::fastlz_decompress(&floor[data], static_cast<int>(recordSize - headerSize), grids.data(),
                                        static_cast<int>(grids.size())),
              w * h * 3);
    unsigned char* areas = grids.data() + w * h;
    unsigned char* cons = areas + w * h;
    // Works on a copy of the grids, so the cases do not build on one another. The new stream is
    // spliced between the bytes before the old one and those after the first record, which keeps
    // the second record intact.
    const auto withLayer = [&](const std::function<void(unsigned char*, unsigned char*)>& change) {
        std::vector<unsigned char> changed = grids;
        change(changed.data() + w * h, changed.data() + 2 * w * h);
        std::string packed(static_cast<size_t>(engine::fastlz_bound(static_cast<int>(changed.size()))), '\0');
        const int n = engine::fastlz_compress_level(1, changed.data(), static_cast<int>(changed.size()),
                                                    packed.data(), static_cast<int>(packed.size()));
        std::string bytes = floor.substr(0, data) + packed.substr(0, static_cast<size_t>(n)) +
                            floor.substr(kFirstRecord + 8 + recordSize);
        // The new stream may differ in length, and the loader finds the second record by this
        // size. Left at the old value, it would send the loader to the wrong place.
        put32(bytes, kFirstRecord + 4, static_cast<uint32_t>(headerSize + static_cast<size_t>(n)));
        return bytes;
    };
    // A walkable cell inside the layer and its neighbour in direction 2 (x + 1).
    int inner = -1;
    // Bit 0x04 is 1 << 2, the connection in direction 2. The column test keeps i + 1 in the same
    // row, because in the last column it would be the first cell of the next one.
    for (int i = 0; i < w * h && inner < 0; ++i)
        if ((cons[i] & 0x04) && i % w + 1 < w)
            inner = i;
    // A walkable cell on the layer's last column.
    int edge = -1;
    // Starting at w - 1 and stepping by w visits the last column alone, where direction 2 leads
    // off the layer.
    for (int i = w - 1; i < w * h && edge < 0; i += w)
        if (areas[i] != DT_TILECACHE_NULL_AREA)
            edge = i;
    // A search that finds nothing leaves -1, which the changes below would use as an index in
    // front of the grid.
    ASSERT_GE(inner, 0);
    ASSERT_GE(edge, 0);
    ASSERT_EQ(areas[0], DT_TILECACHE_NULL_AREA) << "the layer's first cell is outside the floor";
    ASSERT_NE(areas[inner], DT_TILECACHE_NULL_AREA);
    struct Case {
        const char* name;
        std::function<void(unsigned char*, unsigned char*)> change;
        const char* reason; // what the line says
    };
    // Each change breaks one rule of the connection bits. Direction 0 (x - 1) is the way back from
    // direction 2, so clearing 0x01 in the cell after inner leaves inner's connection unanswered.
    // Making inner unwalkable leaves its own bits set. The first cell is tested too, so that index
    // 0 is not passed over.
    const Case cases[] = {
        {"a connection off the layer's edge", [&](unsigned char*, unsigned char* c) { c[edge] |= 0x04; },
         "a connection leaves the layer"},
        {"the first cell, unwalkable, with a connection",
         [&](unsigned char*, unsigned char* c) { c[0] |= 0x04; }, "an unwalkable cell has connections"},
        {"an unwalkable cell with connections",
         [&](unsigned char* a, unsigned char*) { a[inner] = DT_TILECACHE_NULL_AREA; },
         "an unwalkable cell has connections"},
        {"a connection its neighbour does not return",
         [&](unsigned char*, unsigned char* c) { c[inner + 1] &= static_cast<unsigned char>(~0x01); },
         "a connection is not returned by a walkable neighbour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        NavMesh* mesh = load(withLayer(c.change));
        ASSERT_NE(mesh, nullptr);
        // The second record is still good, so 0 shows that loading stops at the first bad layer
        // and does not skip it.
        EXPECT_EQ(builtTiles(mesh), 0) << "the first layer ends the tiles";
        const std::string text = log.take();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
    // Encoded again unchanged, the layer still builds both tiles.
    NavMesh* same = load(withLayer([](unsigned char*, unsigned char*) {}));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(builtTiles(same), 2);
}

} // namespace
