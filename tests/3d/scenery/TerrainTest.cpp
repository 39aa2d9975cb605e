// Terrains from height maps: the chunk grid and its skirts, heights read from known pixels, maps
// and chunk sizes that cannot make a terrain, levels of detail by distance and the index lists
// they give, height and ray queries, and the drawn terrain's colours and its place in the frame.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "3d/Terrain.h"
#include "SceneryTestSupport.h"
#include "renderer/CustomCommand.h"
#include "scene/Ray.h"

using engine::Ray;
using engine::Size;
using engine::Terrain;
using engine::Vec2;
using engine::Vec3;
using scenery::fixture;
using scenery::pixelNear;
using test::Pixel;

namespace {

using Mode = Terrain::CrackFixMode;

// Data for a terrain of square chunks with one red detail map and no alpha map. Tests that need
// unequal sides, an alpha map or more detail maps change the result before they create the
// terrain.
Terrain::TerrainData terrainData(const std::string& map, float chunk, float mapHeight = 10.0f,
                                 float mapScale = 1.0f)
{
    Terrain::TerrainData data;
    data.heightMap = fixture(map);
    data.chunkSize = Size(chunk, chunk);
    data.mapHeight = mapHeight;
    data.mapScale = mapScale;
    data.detailMap[0].file = fixture("detail_red.png");
    data.detailMapAmount = 1;
    return data;
}

// Leaves the map scale at 1, so one pixel of the map is one unit of the world and the tests can
// count positions in pixels. Returns null when the map or chunk size is refused, which is why
// callers assert on it first.
Terrain* makeTerrain(const std::string& map, float chunk, Mode mode = Mode::SKIRT, float mapHeight = 10.0f)
{
    Terrain::TerrainData data = terrainData(map, chunk, mapHeight);
    return Terrain::create(data, mode);
}

// The value one pixel of `value` stands for, worked out here.
float heightOf(int value, float mapHeight)
{
    // Maps 0..255 onto a range centred on zero: with a height of 10, 0 gives -5, 255 gives 5 and
    // the 128 of the flat maps gives 0.0196, not 0. That small offset lets a test tell flat ground
    // from a query that answers 0.
    return static_cast<float>(value / 255.0 * mapHeight - 0.5 * mapHeight);
}

class TerrainTest : public scenery::SceneryTest {};

} // namespace

TEST_F(TerrainTest, ChunksCoverTheMapWithTheirSkirts)
{
    struct Case {
        const char* name;
        const char* map;
        Mode mode;
        // Chunks to a side, as 32 cells span 33 pixels and neighbours share an edge: (129 - 1) /
        // 32 = 4.
        int chunks;
        // The grid has 33 x 33 = 1089 vertices, one more than the 32 cells each way; skirts add a
        // row of 33 for each of the four edges, 1221 in all.
        size_t vertices;
    } cases[] = {
        {"129 with skirts", "flat_129.png", Mode::SKIRT, 4, 33 * 33 + 4 * 33},
        {"129 stitched", "flat_129.png", Mode::STITCH, 4, 33 * 33},
        // The last chunk row and column reach one pixel past a power-of-two map: the map's last
        // row and column stand for it, so those chunks are whole too.
        {"128 with skirts", "flat_128.png", Mode::SKIRT, 4, 33 * 33 + 4 * 33},
    };
    for (const Case& c : cases) {
        Terrain* terrain = makeTerrain(c.map, 32, c.mode);
        ASSERT_NE(terrain, nullptr) << c.name;
        ASSERT_EQ(terrain->getChunkRows(), c.chunks) << c.name;
        ASSERT_EQ(terrain->getChunkColumns(), c.chunks) << c.name;
        for (int row = 0; row < c.chunks; ++row) {
            for (int column = 0; column < c.chunks; ++column) {
                Terrain::Chunk* chunk = terrain->getChunk(row, column);
                EXPECT_EQ(chunk->originalVertices.size(), c.vertices) << c.name;
                // Two for each cell of the ground. The skirts add vertices but none of these
                // triangles, so the number is the same in both modes.
                EXPECT_EQ(chunk->triangles.size(), 32u * 32u * 2u) << c.name;
                EXPECT_EQ(chunk->left == nullptr, column == 0) << c.name;
                EXPECT_EQ(chunk->front == nullptr, row == c.chunks - 1) << c.name;
                EXPECT_NE(chunk->parent, nullptr) << c.name;
            }
        }
        if (c.mode == Mode::SKIRT) {
            const int* offsets = terrain->getSkirtVerticesOffset();
            EXPECT_EQ(offsets[0], 1089);
            EXPECT_EQ(offsets[1], 1122);
            EXPECT_EQ(offsets[2], 1155);
            EXPECT_EQ(offsets[3], 1188);
            // Skirts hang below their edge.
            Terrain::Chunk* chunk = terrain->getChunk(1, 1);
            // Vertex 1089 is the first of the skirts and vertex 32 the end of the grid's first
            // row. The map is flat, so only the hanging can put one below the other.
            EXPECT_LT(chunk->originalVertices[1089].position.y, chunk->originalVertices[32].position.y);
        }
        EXPECT_EQ(terrain->getChunk(c.chunks, 0), nullptr);
        EXPECT_EQ(terrain->getChunk(0, -1), nullptr);
    }
}

TEST_F(TerrainTest, HeightsComeFromThePixels)
{
    const float mapHeight = 10.0f;
    Terrain* terrain = makeTerrain("peaks_129.png", 32, Mode::STITCH, mapHeight);
    ASSERT_NE(terrain, nullptr);
    EXPECT_FLOAT_EQ(terrain->getTerrainSize().width, 129.0f);
    EXPECT_FLOAT_EQ(terrain->getTerrainSize().height, 129.0f);
    EXPECT_FLOAT_EQ(terrain->getMinHeight(), -mapHeight / 2);
    EXPECT_FLOAT_EQ(terrain->getMaxHeight(), mapHeight / 2);
    const std::vector<float> heights = terrain->getHeightData();
    ASSERT_EQ(heights.size(), 16641u);
    // The data is stored row after row, so pixel (x, y) is at y * 129 + x: (3, 4) is at 519.
    EXPECT_FLOAT_EQ(heights[4 * 129 + 3], -mapHeight / 2) << "the black pixel at (3, 4)";
    EXPECT_FLOAT_EQ(heights[50 * 129 + 100], mapHeight / 2) << "the white pixel at (100, 50)";
    EXPECT_FLOAT_EQ(heights[0], heightOf(128, mapHeight));
    EXPECT_FLOAT_EQ(terrain->getImageHeight(3, 4), -mapHeight / 2);

    // Between pixels the height blends the four around the point, each by its own weight (u = 0.75
    // across, v = 0.375 down); the black pixel takes each corner in turn. The normal leans away
    // from it.
    const float flat = heightOf(128, mapHeight);
    // How far the black pixel lies from the ground around it, as a negative number: -5 - 0.0196 =
    // -5.0196.
    const float dip = -mapHeight / 2 - flat;
    struct Case {
        const char* corner;
        Vec2 at;
        // The black pixel's share of the blend. As top left of the four it weighs (1 - 0.75) * (1
        // - 0.375) = 0.15625, so the height is 0.0196 - 5.0196 * 0.15625 = -0.7647.
        float weight;
        // Before it is normalised, the expected normal comes to (top right - bottom left, 2,
        // bottom right - top left). Equal heights cancel, so only the black corner shows: as top
        // right it puts `dip` into x.
        Vec3 normal;
    } cases[] = {
        {"top left", Vec2(3.75f, 4.375f), 0.25f * 0.625f, Vec3(0, 2, -dip)},
        {"bottom left", Vec2(3.75f, 3.375f), 0.25f * 0.375f, Vec3(-dip, 2, 0)},
        {"top right", Vec2(2.75f, 4.375f), 0.75f * 0.625f, Vec3(dip, 2, 0)},
        {"bottom right", Vec2(2.75f, 3.375f), 0.75f * 0.375f, Vec3(0, 2, dip)},
    };
    for (const Case& c : cases) {
        Vec3 normal;
        // Pixel (0, 0) is at (-64.5, -64.5).
        EXPECT_NEAR(terrain->getHeight(c.at.x - 64.5f, c.at.y - 64.5f, &normal), flat + dip * c.weight, 1e-4f)
            << c.corner;
        EXPECT_NEAR(normal.distance(c.normal.getNormalized()), 0.0f, 1e-5f) << c.corner;
        // The normal of the pixel the point lies past reads the same four pixels.
        const Vec3 ofPixel = terrain->getNormal(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        // The casts cut the point to the top left of its four pixels: (2.75, 4.375) gives pixel
        // (2, 4), with the black (3, 4) to its right.
        EXPECT_NEAR(ofPixel.distance(c.normal.getNormalized()), 0.0f, 1e-5f) << c.corner;
    }

    // With a scale of 1 the vertices run from -64 to 64 across.
    EXPECT_FLOAT_EQ(terrain->getChunk(0, 0)->originalVertices.front().position.x, -64.0f);
    EXPECT_FLOAT_EQ(terrain->getChunk(3, 3)->originalVertices[1088].position.x, 64.0f);
    EXPECT_FLOAT_EQ(terrain->getChunk(3, 3)->originalVertices[1088].position.z, 64.0f);
}

TEST_F(TerrainTest, MapsAndSizesThatMakeNoTerrainAreRefused)
{
    struct Case {
        const char* name;
        const char* map;
        // The chunk of 256 needs 257 x 257 = 66049 vertices, more than the 65536 a 16-bit index
        // can tell apart.
        Size chunk;
        Mode mode;
        // Says whether the refusal must also be logged under the terrain's name. For the first two
        // cases only the null result is required.
        bool logs;
    } cases[] = {
        {"sides of no power of two", "flat_100.png", Size(32, 32), Mode::SKIRT, false},
        {"missing map", "missing.png", Size(32, 32), Mode::SKIRT, false},
        {"chunk size 0", "flat_129.png", Size(0, 0), Mode::SKIRT, true},
        {"chunk height 0", "flat_129.png", Size(32, 0), Mode::STITCH, true},
        {"chunk larger than the map", "flat_33.png", Size(64, 64), Mode::STITCH, true},
        {"more than 256 chunks a row", "flat_257x2.png", Size(1, 1), Mode::STITCH, true},
        {"a chunk past 16-bit indices", "flat_257.png", Size(256, 256), Mode::STITCH, true},
        {"more pixels than a height map may have", "flat_4097.png", Size(32, 32), Mode::SKIRT, true},
    };
    for (const Case& c : cases) {
        Terrain::TerrainData data = terrainData(c.map, 1);
        data.chunkSize = c.chunk;
        test::LogCapture log;
        EXPECT_EQ(Terrain::create(data, c.mode), nullptr) << c.name;
        const std::string text = log.take();
        if (c.logs) {
            EXPECT_NE(text.find("Terrain: "), std::string::npos) << c.name << ": " << text;
        }
    }

    // More detail maps than the terrain draws are cut to four.
    Terrain::TerrainData data = terrainData("flat_33.png", 32);
    data.alphaMap = fixture("alpha_red.png");
    for (Terrain::DetailMap& detail : data.detailMap)
        detail.file = fixture("detail_green.png");
    // One more than the four that are kept: the terrain is still made, and the log must hold a
    // single line.
    data.detailMapAmount = 5;
    test::LogCapture log;
    Terrain* terrain = Terrain::create(data, Mode::SKIRT);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getTerrainData().detailMapAmount, 4);
    EXPECT_FLOAT_EQ(terrain->getTerrainData().detailMap[3].size, 35.0f) << "a detail map repeats 35 times";
    EXPECT_EQ(log.lineCount(), 1);

    // Reset to a map it cannot take, the terrain keeps no height of the old one.
    ASSERT_EQ(terrain->getHeightData().size(), 33u * 33u);
    terrain->resetHeightMap(fixture("missing.png"));
    EXPECT_TRUE(terrain->getHeightData().empty());
}

TEST_F(TerrainTest, LevelsFollowTheHorizontalDistance)
{
    Terrain* terrain = makeTerrain("flat_129.png", 32);
    ASSERT_NE(terrain, nullptr);
    // Each number is where the next level begins: 31.9 is still level 0, 32.5 is level 1, 90 is
    // level 2 and 97, past the last, level 3.
    terrain->setLODDistance(32, 64, 96);
    Terrain::Chunk* chunk = terrain->getChunk(0, 0);
    const Vec3 centre = chunk->parent->worldAABB.getCenter();
    struct Case {
        float distance;
        // The eye's height, which must not count: at 31.9 across and 500 up the chunk stays at
        // level 0.
        float height;
        int level;
    } cases[] = {
        {0.0f, 0.0f, 0},  {31.9f, 500.0f, 0}, {32.5f, 0.0f, 1},  {63.9f, -50.0f, 1},
        {90.0f, 0.0f, 2}, {97.0f, 0.0f, 3},   {500.0f, 9.0f, 3},
    };
    for (const Case& c : cases) {
        // The eye moves by the same amount in x and z, so each leg is the distance over the square
        // root of two: 22.56 both ways gives 31.9 across.
        const float side = c.distance / std::sqrt(2.0f);
        terrain->updateChunkLods(Vec3(centre.x + side, c.height, centre.z - side));
        EXPECT_EQ(chunk->currentLod, c.level) << c.distance;
    }
}

TEST_F(TerrainTest, IndexListsByLevelAndNeighbours)
{
    // The values index the `neighbours` array below, so the two must keep the same order; NONE
    // leaves that array alone.
    enum Side { NONE = -1, LEFT, RIGHT, BACK, FRONT };
    struct Case {
        const char* name;
        Mode mode;
        int level;
        Side side; // the neighbour put at `neighbourLevel`; the others keep the chunk's own level
        int neighbourLevel;
        // Six indices a cell, with 32 cells a side halved at every level: level 3 has 4 x 4 cells
        // and 4 skirts of 4, 96 + 96 = 192. A coarser neighbour costs one triangle for each pair
        // of edge cells: 32 * 32 * 6 - 16 * 3 = 6096, which is what the level 0 sums for all four
        // sides come to.
        GLsizei count;
    } cases[] = {
        {"skirts at level 0", Mode::SKIRT, 0, NONE, 0, 32 * 32 * 6 + 4 * 32 * 6},
        {"skirts at level 3", Mode::SKIRT, 3, NONE, 0, 4 * 4 * 6 + 4 * 4 * 6},
        {"stitched among equals", Mode::STITCH, 0, NONE, 0, 32 * 32 * 6},
        {"stitched beside finer", Mode::STITCH, 1, LEFT, 0, 16 * 16 * 6},
        // Interior 30 x 30 cells; the left strip in pairs of rows, three triangles each; the
        // right strip whole; front and back without their corners.
        {"stitched beside a coarser left", Mode::STITCH, 0, LEFT, 1,
         30 * 30 * 6 + 16 * 9 + 32 * 6 + 2 * 30 * 6},
        {"stitched at level 1 beside a coarser left", Mode::STITCH, 1, LEFT, 2,
         14 * 14 * 6 + 8 * 9 + 16 * 6 + 2 * 14 * 6},
        {"stitched beside a coarser right", Mode::STITCH, 0, RIGHT, 1,
         30 * 30 * 6 + 16 * 9 + 32 * 6 + 2 * 30 * 6},
        // The coarser strip takes the whole row, the left and right strips one row less.
        {"stitched beside a coarser back", Mode::STITCH, 0, BACK, 1,
         30 * 30 * 6 + 16 * 9 + 2 * 31 * 6 + 30 * 6},
        {"stitched beside a coarser front", Mode::STITCH, 0, FRONT, 1,
         30 * 30 * 6 + 16 * 9 + 2 * 31 * 6 + 30 * 6},
    };
    for (const Case& c : cases) {
        // A new terrain for each case, so that its cache of index lists starts empty and can be
        // counted.
        Terrain* terrain = makeTerrain("flat_129.png", 32, c.mode);
        ASSERT_NE(terrain, nullptr);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                terrain->getChunk(row, column)->currentLod = c.level;
        // An inner chunk, as all four of its neighbours exist.
        Terrain::Chunk* chunk = terrain->getChunk(1, 1);
        Terrain::Chunk* const neighbours[] = {chunk->left, chunk->right, chunk->back, chunk->front};
        if (c.side != NONE)
            neighbours[c.side]->currentLod = c.neighbourLevel;
        Terrain::Chunk* twin = terrain->getChunk(2, 2);
        for (Terrain::Chunk* each : {chunk, twin}) {
            glBindBuffer(GL_ARRAY_BUFFER, each->vbo);
            if (c.mode == Mode::SKIRT) {
                each->updateIndicesLODSkirt();
            } else {
                each->updateVerticesForLOD();
                each->updateIndicesLOD();
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        EXPECT_EQ(chunk->chunkIndices.count, c.count) << c.name;
        // An index past the chunk's own vertices would make GL read outside the buffer; the limit
        // is 1089 when stitched and 1221 with skirts.
        for (GLushort index : chunk->lod[c.level])
            ASSERT_LT(index, chunk->originalVertices.size()) << c.name;
        if (c.mode == Mode::STITCH) {
            // The triangles tile the chunk's 32 x 32 square without gaps or overlaps.
            const std::vector<GLushort>& list = chunk->lod[c.level];
            double area = 0.0;
            for (size_t k = 0; k + 2 < list.size(); k += 3) {
                const Vec3& p = chunk->originalVertices[list[k]].position;
                const Vec3& q = chunk->originalVertices[list[k + 1]].position;
                const Vec3& r = chunk->originalVertices[list[k + 2]].position;
                // Half the cross product in the xz plane, made positive so that winding does not
                // matter. A normal cell gives 0.5 + 0.5; a pair of cells at a coarser edge gives 1
                // + 0.5 + 0.5, again 2 for two cells. A hole lowers the sum and an overlap raises
                // it.
                area += std::fabs((q.x - p.x) * (r.z - p.z) - (r.x - p.x) * (q.z - p.z)) / 2.0;
            }
            EXPECT_NEAR(area, 32.0 * 32.0, 1e-3) << c.name;
        }
        // Only here must the two lists match. A changed front neighbour, chunk (2, 1), is also the
        // twin's left one, so the same change reaches the two from different sides.
        if (c.side == NONE) {
            EXPECT_EQ(twin->chunkIndices.buffer, chunk->chunkIndices.buffer)
                << c.name << ": one shared buffer";
            EXPECT_EQ(terrain->getLodIndexCacheSize(), 1u) << c.name;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TerrainTest, CoarseLevelsOfSteepStitchedChunksSmoothTheirHeights)
{
    // The cliff map is black (-50) up to column 16 and white (+50) from column 17. A chunk's slope
    // runs from its first lowest vertex (the corner at column 0) to its first highest (column 17
    // of the first row).
    const float cliffSlope = 100.0f / 17.0f;
    struct Case {
        const char* name;
        const char* map;
        int level;
        int row;
        int column;
        // The mean of a window around column 16, as wide as the level's step. Level 2 takes
        // columns 14 to 17: (3 * -50 + 50) / 4 = -25. Level 3 takes 12 to 19: (5 * -50 + 3 * 50) /
        // 8 = -12.5.
        float height;
        // Rise over horizontal distance: 100 over 17 columns is 5.88. On the flat map the lowest
        // and highest vertex are equally high, giving 0; the heights then stay as they are even at
        // level 3.
        float slope;
    } cases[] = {
        {"level 2 averages over four columns, one of them white", "cliff_33.png", 2, 4, 16, -25.0f,
         cliffSlope},
        {"level 3 over eight, three white", "cliff_33.png", 3, 8, 16, -12.5f, cliffSlope},
        {"level 1 keeps the source", "cliff_33.png", 1, 4, 16, -50.0f, cliffSlope},
        {"level 0 keeps the source", "cliff_33.png", 0, 4, 16, -50.0f, cliffSlope},
        {"a flat chunk keeps the source at level 3", "flat_33.png", 3, 8, 16, heightOf(128, 100.0f), 0.0f},
    };
    for (const Case& c : cases) {
        Terrain* terrain = makeTerrain(c.map, 32, Mode::STITCH, 100.0f);
        ASSERT_NE(terrain, nullptr) << c.name;
        Terrain::Chunk* chunk = terrain->getChunk(0, 0);
        EXPECT_NEAR(chunk->slope, c.slope, 1e-5f) << c.name;
        chunk->currentLod = c.level;
        glBindBuffer(GL_ARRAY_BUFFER, chunk->vbo);
        chunk->updateVerticesForLOD();
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const size_t index = static_cast<size_t>(chunk->gridIndex(c.row, c.column));
        EXPECT_NEAR(chunk->currentVertices[index].position.y, c.height, 1e-3f) << c.name;
        // The smoothed heights go to `currentVertices`, and the source heights must survive them
        // unchanged. Mind the order of arguments: row first for gridIndex, column first for
        // getImageHeight.
        EXPECT_EQ(chunk->originalVertices[index].position.y, terrain->getImageHeight(c.column, c.row))
            << c.name;
    }
}

TEST_F(TerrainTest, HeightAndNormalQueries)
{
    const float mapHeight = 10.0f;
    const float flat = heightOf(128, mapHeight);
    Terrain* terrain = makeTerrain("flat_129.png", 32, Mode::SKIRT, mapHeight);
    ASSERT_NE(terrain, nullptr);
    struct Case {
        const char* name;
        // World x and z. Adding 64.5 gives the pixel: 63 falls at 127.5, with pixel 128 still to
        // its right, while 63.501 falls at 128.001, past which there is nothing to blend with.
        Vec2 at;
        float height;
        Vec3 normal;
    } cases[] = {
        {"inside", Vec2(3.3f, -7.1f), flat, Vec3(0, 1, 0)},
        {"near the far corner", Vec2(63.0f, 63.0f), flat, Vec3(0, 1, 0)},
        {"on the last column", Vec2(64.0f - 0.5f + 1e-3f, 0.0f), 0.0f, Vec3(0, 0, 0)},
        {"left of the map", Vec2(-80.0f, 0.0f), 0.0f, Vec3(0, 0, 0)},
        {"behind the map", Vec2(0.0f, -80.0f), 0.0f, Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Filled with nonsense so that a query outside the map is seen to write a zero normal and
        // not just leave the argument alone.
        Vec3 normal(9, 9, 9);
        EXPECT_NEAR(terrain->getHeight(c.at, &normal), c.height, 1e-5f) << c.name;
        EXPECT_NEAR(normal.distance(c.normal), 0.0f, 1e-5f) << c.name;
    }
    EXPECT_EQ(terrain->getNormal(128, 128), Vec3(0, 1, 0))
        << "the last pixel reads no neighbour past the map";
    EXPECT_EQ(terrain->convertToTerrainSpace(Vec2(-64.5f, -64.5f)), Vec2(0, 0));

    // The height follows the node's own scale: 0.0196 becomes 0.0392, while x and z still lead to
    // the same pixels.
    terrain->setScaleY(2.0f);
    EXPECT_NEAR(terrain->getHeight(3.3f, -7.1f), 2 * flat, 1e-5f);
}

TEST_F(TerrainTest, RaysHitTheNearestTriangleInFrontOfThem)
{
    const float flat = heightOf(128, 10.0f);
    Terrain* terrain = makeTerrain("flat_129.png", 32, Mode::STITCH);
    ASSERT_NE(terrain, nullptr);
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        bool hits;
        // Where the ray meets the height `flat`. From y = 50 with a fall of 0.5 for each unit of
        // x, it travels 2 * (50 - 0.0196) = 99.96 across, from -60 to 39.96.
        Vec3 point;
    } cases[] = {
        {"slanting down", Vec3(-20, 20, 0), Vec3(1, -1, 0), true, Vec3(-20 + 20 - flat, flat, 0)},
        {"slanting down across chunks", Vec3(-60, 50, -60), Vec3(1, -0.5f, 1), true,
         Vec3(-60 + 2 * (50 - flat), flat, -60 + 2 * (50 - flat))},
        {"slanting down from beyond a corner of the map", Vec3(-200, 120, -200), Vec3(1, -0.5f, 1), true,
         Vec3(-200 + 2 * (120 - flat), flat, -200 + 2 * (120 - flat))},
        {"slanting down from beyond the opposite corner", Vec3(200, 120, 200), Vec3(-1, -0.5f, -1), true,
         Vec3(200 - 2 * (120 - flat), flat, 200 - 2 * (120 - flat))},
        {"straight down", Vec3(10.25f, 30, -5.5f), Vec3(0, -1, 0), true, Vec3(10.25f, flat, -5.5f)},
        {"straight up: the ground is behind it", Vec3(10, 30, 10), Vec3(0, 1, 0), false, Vec3()},
        {"straight up from below meets the ground's underside", Vec3(10.25f, -30, -5.5f), Vec3(0, 1, 0), true,
         Vec3(10.25f, flat, -5.5f)},
        {"slanting away from the ground", Vec3(-20, 20, 0), Vec3(1, 1, 0), false, Vec3()},
        {"beside every chunk", Vec3(-200, 20, 0), Vec3(0, -1, 1), false, Vec3()},
        {"level, from very far away", Vec3(-1e9f, 20, 0), Vec3(1, 0, 0), false, Vec3()},
    };
    for (const Case& c : cases) {
        // A value no case expects, so that a miss that wrote to it would be noticed.
        Vec3 point(7, 7, 7);
        const Ray ray(c.origin, c.direction);
        EXPECT_EQ(terrain->getIntersectionPoint(ray, point), c.hits) << c.name;
        if (c.hits) {
            EXPECT_NEAR(point.distance(c.point), 0.0f, 1e-3f) << c.name;
        } else {
            EXPECT_EQ(point, Vec3(7, 7, 7)) << c.name << ": a miss leaves the point alone";
            EXPECT_EQ(terrain->getIntersectionPoint(ray), Vec3(0, 0, 0)) << c.name;
        }
    }
}

TEST_F(TerrainTest, DrawnTerrainShowsItsMaps)
{
    struct Case {
        const char* name;
        bool alphaMap;
        // The way the light travels, not where it comes from: (0, -1, 0) shines down onto the
        // ground and shows the detail map in full, (0, 1, 0) leaves it black.
        Vec3 lightDir;
        Mode mode;
        bool reloaded;
        Pixel expected;
    } cases[] = {
        {"one detail map, lit from above", false, Vec3(0, -1, 0), Mode::SKIRT, false, Pixel{255, 0, 0, 255}},
        {"stitched, lit from above", false, Vec3(0, -1, 0), Mode::STITCH, false, Pixel{255, 0, 0, 255}},
        {"lit from below", false, Vec3(0, 1, 0), Mode::SKIRT, false, Pixel{0, 0, 0, 255}},
        {"alpha map red picks the first detail", true, Vec3(0, -1, 0), Mode::SKIRT, false,
         Pixel{255, 0, 0, 255}},
        {"rebuilt as after a lost context", true, Vec3(0, -1, 0), Mode::STITCH, true, Pixel{255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        Terrain::TerrainData data = terrainData("flat_33.png", 32);
        if (c.alphaMap) {
            data.alphaMap = fixture("alpha_red.png");
            // The other three maps have colours of their own, so a wrong pick from the alpha map
            // would not come out as pure red.
            data.detailMap[1].file = fixture("detail_green.png");
            data.detailMap[2].file = fixture("detail_blue.png");
            data.detailMap[3].file = fixture("detail_white.png");
            data.detailMapAmount = 4;
        }
        // The camera looks straight down at the middle of the map.
        engine::Scene* scene = sceneWithCamera(Vec3(0, 40, 0), Vec3(0, 0, 0), nullptr, Vec3(0, 0, -1));
        Terrain* terrain = Terrain::create(data, c.mode);
        ASSERT_NE(terrain, nullptr) << c.name;
        terrain->setLightDir(c.lightDir);
        if (c.reloaded) {
            // Drawn once before, so that there are index buffers to drop.
            engine::Scene* before = sceneWithCamera(Vec3(0, 40, 0), Vec3(0, 0, 0), nullptr, Vec3(0, 0, -1));
            // Showing a frame drains the pool that held the new terrain, so this reference carries
            // it over to the second scene.
            terrain->retain();
            before->addChild(terrain);
            test::showForOneFrame(before, [] {});
            terrain->removeFromParent();
            terrain->reload();
            EXPECT_EQ(terrain->getLodIndexCacheSize(), 0u);
            // Hands the reference taken above back to the pool; the second scene takes its own
            // before that pool is drained.
            terrain->autorelease();
            // The frame shown drained the pool that held the first scene.
            scene = sceneWithCamera(Vec3(0, 40, 0), Vec3(0, 0, 0), nullptr, Vec3(0, 0, -1));
        }
        scene->addChild(terrain);
        Pixel seen{};
        test::showForOneFrame(scene, [&] { seen = centre(); });
        EXPECT_TRUE(pixelNear(seen, c.expected)) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// A node whose one 2D command, of global order 0, reads the middle of the view when it runs.
class MiddleReader : public engine::Node {
public:
    Pixel seen{};
    // Tells a command that never ran apart from one that read black, as `seen` starts out as
    // zeros.
    bool ran = false;

    static MiddleReader* create()
    {
        auto* reader = new MiddleReader();
        reader->init();
        reader->autorelease();
        return reader;
    }

    // Only queues the command; the pixel is read later, when the renderer gets to it. The command
    // is therefore a member and not a local, and the lambda's `this` needs the node alive until
    // then.
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) override
    {
        _command.init(0.0f, transform, 0u);
        _command.func = [this] {
            seen = test::readPixel(static_cast<int>(test::kGLViewWidth / 2),
                                   static_cast<int>(test::kGLViewHeight / 2));
            ran = true;
        };
        renderer->addCommand(&_command);
    }

private:
    engine::CustomCommand _command;
};

} // namespace

TEST_F(TerrainTest, TheTerrainIsDrawnWithTheOpaque3DCommandsBeforeThe2DOnes)
{
    engine::Scene* scene = sceneWithCamera(Vec3(0, 40, 0), Vec3(0, 0, 0), nullptr, Vec3(0, 0, -1));
    Terrain* terrain = makeTerrain("flat_33.png", 32);
    ASSERT_NE(terrain, nullptr);
    terrain->setLightDir(Vec3(0, -1, 0));
    // Visited before the terrain, its command still runs after it.
    MiddleReader* reader = MiddleReader::create();
    scene->addChild(reader);
    scene->addChild(terrain);
    // Held past the frame: the scene and the pool let go of it when the frame is over.
    reader->retain();
    test::showForOneFrame(scene, [] {});
    EXPECT_TRUE(reader->ran);
    // Red means that the terrain was already there. Had the reader run first, it would have found
    // the black clear colour.
    EXPECT_TRUE(pixelNear(reader->seen, Pixel{255, 0, 0, 255}));
    reader->release();
}

TEST_F(TerrainTest, FrustumCullingSkipsChunksOutOfView)
{
    std::vector<long> batches;
    // The order fixes the places in `batches`: [0] without culling, [1] with it.
    for (bool cull : {false, true}) {
        // Over the near edge of the map, looking out of it: most chunks are behind the camera.
        engine::Scene* scene = sceneWithCamera(Vec3(0, 5, -60), Vec3(0, 0, -200));
        Terrain* terrain = makeTerrain("flat_129.png", 32);
        ASSERT_NE(terrain, nullptr);
        terrain->setIsEnableFrustumCull(cull);
        scene->addChild(terrain);
        engine::Renderer* renderer = director()->getRenderer();
        long drawn = 0;
        test::showForOneFrame(scene, [&] { drawn = static_cast<long>(renderer->getDrawnBatches()); });
        batches.push_back(drawn);
    }
    // Strictly more than 8 batches must go. Everything else in the frame being equal, at most 7 of
    // the 16 chunks are still drawn.
    EXPECT_LT(batches[1] + 8, batches[0]) << "16 chunks unculled, few culled";
}
