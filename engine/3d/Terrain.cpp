// engine::Terrain: creation from a height map and detail maps, the vertex grid and its normals, the
// chunks and their quad tree, the levels of detail and the cracks between them, the height and
// intersection queries, and its look.
//
// Sections: [Creation] [Height map] [Chunk] [Quad tree] [Levels of detail] [Queries] [Look]
#include "3d/Terrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>
#include <set>
#include <utility>

#include "foundation/base/Log.h"
#include "platform/Image.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"

namespace engine {

// Position (12 bytes), texture coordinate (8) and normal (12) make 32 without padding. bindAndDraw
// passes this size as the stride.
static_assert(sizeof(Terrain::TerrainVertex) == 32, "the terrain vertex is a 32-byte GPU layout");

namespace {

bool isPowerOfTwo(int n)
{
    // A power of two has a single set bit, which n & (n - 1) clears: 512 & 511 is 0, while 513 &
    // 512 is 512. The first test is needed for 0, which would pass the second.
    return n >= 1 && (n & (n - 1)) == 0;
}

// Decodes `path` into a texture with the given parameters; a file that cannot be decoded gives
// a texture without content.
RefPtr<Texture2D> textureFromFile(const std::string& path, const Texture2D::TexParams& params, bool mipmaps)
{
    auto texture = RefPtr<Texture2D>::adopt(new (std::nothrow) Texture2D());
    if (!texture)
        return nullptr;
    {
        // The inner block ends this function's hold on the decoded image before the mipmaps are
        // made.
        auto image = RefPtr<Image>::adopt(new (std::nothrow) Image());
        if (image && image->initWithImageFile(path))
            texture->initWithImage(image);
    }
    if (mipmaps)
        texture->generateMipmap();
    texture->setTexParameters(params);
    return texture;
}

// The minifying filter reads mipmap levels, so textures with these parameters have to be loaded
// with `mipmaps` true; GL treats a texture that lacks its levels as incomplete.
const Texture2D::TexParams kDetailParams{GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
// Clamped, because a repeating map would blend texels of the opposite edge into the border when
// filtered.
const Texture2D::TexParams kAlphaParams{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
const Texture2D::TexParams kLightParams{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};

// Uploads an element list into a new buffer.
Terrain::IndexBufferInfo uploadIndices(const std::vector<GLushort>& indices)
{
    // Leaves the new buffer bound as the element array. The name it returns goes into one of the
    // terrain's index sets, which owns it from then on.
    Terrain::IndexBufferInfo info;
    glGenBuffers(1, &info.buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, info.buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    info.count = static_cast<GLsizei>(indices.size());
    return info;
}

} // namespace

// ---- [Creation] ---------------------------------------------------------------------------------

Terrain::Terrain()
{
    _customCommand.set3D(true);
    _customCommand.setTransparent(false);
}

Terrain* Terrain::create(TerrainData& data, CrackFixMode mode)
{
    auto* terrain = new (std::nothrow) Terrain();
    return autoreleaseOrDelete(terrain, terrain && terrain->initWithTerrainData(data, mode));
}

bool Terrain::initWithTerrainData(TerrainData& data, CrackFixMode mode)
{
    // `data` is the caller's object, so the cut amount is written back to it as well as copied
    // into _terrainData. With a limit of four, 6 becomes 4 and -1 becomes 0.
    if (data.detailMapAmount > kMaxDetailMaps || data.detailMapAmount < 0) {
        log("Terrain: %s: %d detail maps, cut to the %d a terrain draws", data.heightMap.c_str(),
            data.detailMapAmount, kMaxDetailMaps);
        data.detailMapAmount = std::clamp(data.detailMapAmount, 0, kMaxDetailMaps);
    }
    _skirtHeightRatio = data.skirtHeightRatio;
    // These members are set before initHeightMap, which reads them: the map scale and height for
    // the vertices, the crack mode for the skirts and the vertex limit, the chunk size for the
    // grid.
    _terrainData = data;
    _crackFixMode = mode;
    _chunkSize = data.chunkSize;
    _isCameraViewChanged = true;

    bool ok = false;
    // Tested after the cast to int, the form in which initHeightMap divides by it: a width of 0.5
    // is above zero but would be 0 there.
    if (static_cast<int>(_chunkSize.width) < 1 || static_cast<int>(_chunkSize.height) < 1)
        log("Terrain: %s: chunk size %g x %g is below one pixel", data.heightMap.c_str(), _chunkSize.width,
            _chunkSize.height);
    else
        ok = initHeightMap(data.heightMap);
    initTextures();
    initProperties();
    return ok;
}

Terrain::~Terrain()
{
    // Each chunk deletes its own vertex buffer. The index buffers are shared by many chunks
    // through the two sets, so they are deleted here, once each.
    deleteChunksAndTree();
    for (LodIndexEntry& entry : _lodIndicesSet)
        glDeleteBuffers(1, &entry.info.buffer);
    for (SkirtIndexEntry& entry : _skirtIndicesSet)
        glDeleteBuffers(1, &entry.info.buffer);
}

void Terrain::releaseTextures()
{
    _alphaMap = nullptr;
    for (RefPtr<Texture2D>& texture : _detailMapTextures)
        texture = nullptr;
}

void Terrain::deleteChunksAndTree()
{
    // The tree names the chunks: it goes first.
    _quadRoot.reset();
    _chunks.clear();
    _chunkRows = _chunkColumns = 0;
}

// ---- [Height map] -------------------------------------------------------------------------------

bool Terrain::initHeightMap(const std::string& heightMap)
{
    // Checks the size, the data length, the chunk count and the index range first, and builds only
    // when all pass. A false return therefore comes before any existing chunk or tree is touched.
    _heightMapImage = RefPtr<Image>::adopt(new (std::nothrow) Image());
    if (!_heightMapImage)
        return false;
    // A map that cannot be decoded has size zero and fails the size test below.
    _heightMapImage->initWithImageFile(heightMap);
    // Points into the image's own memory, so _heightMapImage has to live as long as heights are
    // asked for: getImageHeight reads the pixels on every query, not the vertices.
    _data = _heightMapImage->getData();
    _imageWidth = _heightMapImage->getWidth();
    _imageHeight = _heightMapImage->getHeight();
    // Only the distance between pixels matters here. pixelByte reads the first byte of a pixel, so
    // a colour map gives its height from one channel.
    switch (_heightMapImage->getRenderFormat()) {
    case PixelFormat::BGRA8888:
    case PixelFormat::RGBA8888:
        _pixelStride = 4;
        break;
    case PixelFormat::RGB888:
        _pixelStride = 3;
        break;
    default:
        _pixelStride = 1;
        break;
    }

    // Both sides have to be of the same sort: 512 x 256 and 513 x 257 pass, 513 x 256 does not.
    // Either sort lets the quad tree halve evenly, since 513 / 2 is 256 in integers.
    const bool powers = isPowerOfTwo(_imageWidth) && isPowerOfTwo(_imageHeight);
    const bool powersPlusOne = _imageWidth >= 2 && _imageHeight >= 2 && isPowerOfTwo(_imageWidth - 1) &&
                               isPowerOfTwo(_imageHeight - 1);
    if (!powers && !powersPlusOne)
        return false;
    // The cast comes before the products, so they are computed in the wide type. A 512 x 512 map
    // of stride 3 needs 786432 bytes.
    if (!_data ||
        _heightMapImage->getDataLen() < static_cast<ssize_t>(_imageWidth) * _imageHeight * _pixelStride)
        return false;
    ENGINE_FAIL_IF(static_cast<int64_t>(_imageWidth) * _imageHeight > kMaxHeightMapPixels, false,
                   "Terrain: %s: %d x %d pixels, more than the %lld a height map may have", heightMap.c_str(),
                   _imageWidth, _imageHeight, static_cast<long long>(kMaxHeightMapPixels));

    const int chunkWidth = static_cast<int>(_chunkSize.width);
    const int chunkHeight = static_cast<int>(_chunkSize.height);
    // A side of 513 with chunks of 32 gives 16 chunks; the pixel left over is the closing border
    // of the last one.
    const int columns = _imageWidth / chunkWidth;
    const int rows = _imageHeight / chunkHeight;
    ENGINE_FAIL_IF(columns < 1 || rows < 1, false, "Terrain: %s: %d x %d pixels hold no chunk of %d x %d",
                   heightMap.c_str(), _imageWidth, _imageHeight, chunkWidth, chunkHeight);
    ENGINE_FAIL_IF(columns > kMaxChunksPerSide || rows > kMaxChunksPerSide, false,
                   "Terrain: %s: %d x %d chunks, more than %d a side", heightMap.c_str(), columns, rows,
                   kMaxChunksPerSide);
    // A chunk has one more vertex than cells on each side, and a skirt repeats all four borders,
    // corners twice. For 32 x 32 that is 33 * 33 = 1089 plus 2 * 66 = 132, so 1221 vertices.
    const size_t gridVertices = static_cast<size_t>(chunkWidth + 1) * static_cast<size_t>(chunkHeight + 1);
    const size_t skirtVertices =
        _crackFixMode == CrackFixMode::SKIRT ? 2 * static_cast<size_t>(chunkWidth + 1 + chunkHeight + 1) : 0;
    ENGINE_FAIL_IF(gridVertices + skirtVertices > kMaxChunkVertices, false,
                   "Terrain: %s: a chunk of %d x %d holds %zu vertices, more than 16-bit indices reach",
                   heightMap.c_str(), chunkWidth, chunkHeight, gridVertices + skirtVertices);

    // calculateNormal adds to the zero normals loadVertices leaves, and the chunks copy the
    // result, so both run before any chunk is generated. Normals taken over the whole map also
    // agree along chunk borders.
    loadVertices();
    calculateNormal();

    deleteChunksAndTree();
    _chunkRows = rows;
    _chunkColumns = columns;
    _chunks.resize(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            auto& chunk = _chunks[static_cast<size_t>(i * columns + j)];
            chunk = std::make_unique<Chunk>(this);
            // Set before generate, which takes the grid's dimensions from it.
            chunk->size = _chunkSize;
            chunk->generate(i, j);
        }
    }
    // A second pass, because getChunk gives null for a chunk not built yet. The nulls that remain
    // mark the map's edge, which updateIndicesLOD reads as level -1.
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            Chunk* chunk = getChunk(i, j);
            chunk->left = getChunk(i, j - 1);
            chunk->right = getChunk(i, j + 1);
            chunk->back = getChunk(i - 1, j);
            chunk->front = getChunk(i + 1, j);
        }
    }
    // Built after the chunks, because each leaf copies its chunk's box and the parents merge those
    // upward.
    _quadRoot = std::make_unique<QuadTree>(0, 0, _imageWidth, _imageHeight, this);
    // Every successful load sets the distances anew to one, two and three chunk widths: 32, 64 and
    // 96 for a width of 32. A caller's own distances have to be set again after it.
    setLODDistance(_chunkSize.width, 2 * _chunkSize.width, 3 * _chunkSize.width);
    return true;
}

// Drops the old map before reading the new one, so the two are not held together. If the load
// fails the terrain has no chunks and no tree: onDraw returns early and ray queries find nothing.
// The index buffers stay, since their lists depend on the chunk size and not on heights.
void Terrain::resetHeightMap(const std::string& heightMap)
{
    _heightMapImage = nullptr;
    _data = nullptr;
    _vertices.clear();
    deleteChunksAndTree();
    initHeightMap(heightMap);
}

unsigned char Terrain::pixelByte(int pixelX, int pixelY) const
{
    if (!_data || _imageWidth <= 0 || _imageHeight <= 0)
        return 0;
    // Queries at the last pixel read their right and lower neighbours: those repeat the edge.
    pixelX = std::clamp(pixelX, 0, _imageWidth - 1);
    pixelY = std::clamp(pixelY, 0, _imageHeight - 1);
    // Pixels lie row after row. With stride 4 and width 512, pixel (3, 2) starts at 4 * (3 + 2 *
    // 512) = 4108.
    return _data[static_cast<size_t>(_pixelStride) *
                 (static_cast<size_t>(pixelX) +
                  static_cast<size_t>(pixelY) * static_cast<size_t>(_imageWidth))];
}

float Terrain::getImageHeight(int pixelX, int pixelY) const
{
    // Spreads the byte evenly around zero: with a map height of 100, 0 gives -50, 51 gives 20 - 50
    // = -30 and 255 gives 50.
    const double value = pixelByte(pixelX, pixelY);
    return static_cast<float>(value / 255.0 * _terrainData.mapHeight - 0.5 * _terrainData.mapHeight);
}

const Terrain::TerrainVertex& Terrain::vertexAt(int row, int column) const
{
    // The clamp lets a chunk ask for one row or column past the map. On a 512-pixel side the last
    // chunk of 32 asks for column 512 and gets 511 again, so its last cells have no width. The
    // vertices have to be loaded: an empty map has no valid range to clamp to.
    row = std::clamp(row, 0, _imageHeight - 1);
    column = std::clamp(column, 0, _imageWidth - 1);
    return _vertices[static_cast<size_t>(row) * static_cast<size_t>(_imageWidth) +
                     static_cast<size_t>(column)];
}

void Terrain::loadVertices()
{
    _maxHeight = -99999.0f;
    _minHeight = 99999.0f;
    _vertices.clear();
    _vertices.reserve(static_cast<size_t>(_imageWidth) * static_cast<size_t>(_imageHeight));
    const float scale = _terrainData.mapScale;
    for (int i = 0; i < _imageHeight; ++i) {
        for (int j = 0; j < _imageWidth; ++j) {
            const float height = getImageHeight(j, i);
            TerrainVertex vertex;
            // Centres the grid on the node's origin, with an integer half. At scale 2 a width of
            // 129 runs from -128 to 128, and a width of 128 from -128 to 126.
            vertex.position.set(j * scale - scale * (_imageWidth / 2), height,
                                i * scale - scale * (_imageHeight / 2));
            vertex.texCoord.set(static_cast<float>(static_cast<double>(j) / _imageWidth),
                                static_cast<float>(static_cast<double>(i) / _imageHeight));
            vertex.normal.set(0.0f, 0.0f, 0.0f);
            _vertices.push_back(vertex);
            _maxHeight = std::max(_maxHeight, height);
            _minHeight = std::min(_minHeight, height);
        }
    }
}

void Terrain::calculateNormal()
{
    const size_t w = static_cast<size_t>(_imageWidth);
    // Adds the face's unit normal to its three corners, so that each face weighs the same whatever
    // its area. The corner order used below makes a flat face point along +y.
    auto addFace = [this](size_t a, size_t b, size_t c) {
        Vec3 normal;
        Vec3::cross(_vertices[b].position - _vertices[a].position,
                    _vertices[c].position - _vertices[a].position, &normal);
        normal.normalize();
        _vertices[a].normal += normal;
        _vertices[b].normal += normal;
        _vertices[c].normal += normal;
    };
    // Written as i + 1 < height because the values are unsigned: height - 1 would wrap round to a
    // huge number for an empty map.
    for (size_t i = 0; i + 1 < static_cast<size_t>(_imageHeight); ++i) {
        for (size_t j = 0; j + 1 < w; ++j) {
            const size_t p = i * w + j;
            addFace(p, p + w, p + 1);
            addFace(p + 1, p + w, p + w + 1);
        }
    }
    // Turns each sum of up to six face normals into a unit vector.
    for (TerrainVertex& vertex : _vertices)
        vertex.normal.normalize();
}

std::vector<float> Terrain::getHeightData() const
{
    std::vector<float> heights;
    heights.reserve(_vertices.size());
    for (const TerrainVertex& vertex : _vertices)
        heights.push_back(vertex.position.y);
    return heights;
}

Terrain::Chunk* Terrain::getChunk(int row, int column) const
{
    // Callers rely on null for a place outside the grid: the neighbour links at the map's edge,
    // the quad tree's leaves and the ray walk.
    if (row < 0 || column < 0 || row >= _chunkRows || column >= _chunkColumns)
        return nullptr;
    return _chunks[static_cast<size_t>(row * _chunkColumns + column)].get();
}

// ---- [Chunk] ------------------------------------------------------------------------------------

Terrain::Chunk::~Chunk()
{
    if (vbo)
        glDeleteBuffers(1, &vbo);
}

// Copies the chunk's part of the map with both its borders, so neighbours repeat the vertices they
// share: with a width of 32, column 0 covers map columns 0 to 32 and column 1 covers 32 to 64.
// Everything derived from the vertices follows, and finish uploads them.
void Terrain::Chunk::generate(int chunkRow, int chunkColumn)
{
    row = chunkRow;
    column = chunkColumn;
    gridWidth = static_cast<int>(size.width);
    gridHeight = static_cast<int>(size.height);
    const int w = gridWidth;
    const int h = gridHeight;
    const int firstRow = row * h;
    const int firstColumn = column * w;

    originalVertices.clear();
    originalVertices.reserve(static_cast<size_t>(w + 1) * static_cast<size_t>(h + 1));
    for (int r = firstRow; r <= firstRow + h; ++r) {
        for (int c = firstColumn; c <= firstColumn + w; ++c)
            originalVertices.push_back(terrain->vertexAt(r, c));
    }

    if (terrain->_crackFixMode == CrackFixMode::SKIRT) {
        // A skirt is a lowered copy of each border, joined to it by triangles that hide the gaps
        // between chunks of different levels.
        const float depth = terrain->_terrainData.mapScale * terrain->_skirtHeightRatio * 8.0f;
        auto lowered = [&](int r, int c) {
            TerrainVertex vertex = terrain->vertexAt(r, c);
            vertex.position.y -= depth;
            originalVertices.push_back(vertex);
        };
        // The order right, front, left, back has to match the one in updateIndicesLODSkirt. The
        // offsets sit in the terrain because all chunks have the same size and so write the same
        // four values.
        int* offsets = terrain->_skirtVerticesOffset;
        offsets[0] = static_cast<int>(originalVertices.size());
        for (int r = firstRow; r <= firstRow + h; ++r)
            lowered(r, firstColumn + w);
        offsets[1] = static_cast<int>(originalVertices.size());
        for (int c = firstColumn; c <= firstColumn + w; ++c)
            lowered(firstRow + h, c);
        offsets[2] = static_cast<int>(originalVertices.size());
        for (int r = firstRow; r <= firstRow + h; ++r)
            lowered(r, firstColumn);
        offsets[3] = static_cast<int>(originalVertices.size());
        for (int c = firstColumn; c <= firstColumn + w; ++c)
            lowered(firstRow, c);
    }

    // Kept at full detail and without skirts, so that ray queries meet the same surface whatever
    // level is being drawn. Index a + w + 1 is the vertex one row on.
    triangles.clear();
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int a = gridIndex(r, c);
            const Vec3& p0 = originalVertices[static_cast<size_t>(a)].position;
            const Vec3& p1 = originalVertices[static_cast<size_t>(a + w + 1)].position;
            const Vec3& p2 = originalVertices[static_cast<size_t>(a + 1)].position;
            const Vec3& p3 = originalVertices[static_cast<size_t>(a + w + 2)].position;
            triangles.emplace_back(p0, p1, p2);
            triangles.emplace_back(p2, p1, p3);
        }
    }

    // Taken over all the vertices, the skirts included, so culling allows for them too.
    aabb.reset();
    for (const TerrainVertex& vertex : originalVertices)
        aabb.updateMinMax(&vertex.position, 1);

    finish();
}

// Makes the GPU side anew from the vertices kept in memory; generate uses it, and reload after a
// lost context. Level -1 equals no real level and the index count is zero, so the next draw
// rebuilds both even if the camera has not moved.
void Terrain::Chunk::finish()
{
    // A name of a lost context is dropped, not deleted.
    vbo = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(originalVertices.size() * sizeof(TerrainVertex)),
                 originalVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    calculateSlope();
    verticesLod = -1;
    indicesLod = -1;
    for (int& level : indicesNeighborLod)
        level = -1;
    chunkIndices = IndexBufferInfo();
}

// Measures steepness as the rise from the lowest to the highest vertex over their horizontal
// distance: a rise of 75 over 30 in x and 40 in z is 75 / 50 = 1.5. updateVerticesForLOD decides
// by it whether to smooth.
void Terrain::Chunk::calculateSlope()
{
    if (originalVertices.empty())
        return;
    size_t lowest = 0;
    size_t highest = 0;
    for (size_t i = 1; i < originalVertices.size(); ++i) {
        if (originalVertices[i].position.y < originalVertices[lowest].position.y)
            lowest = i;
        if (originalVertices[i].position.y > originalVertices[highest].position.y)
            highest = i;
    }
    const Vec3& low = originalVertices[lowest].position;
    const Vec3& high = originalVertices[highest].position;
    const float distance = std::hypot(high.x - low.x, high.z - low.z);
    // A flat chunk has one vertex for both ends: no slope rather than 0 / 0.
    slope = distance > 0.0f ? (high.y - low.y) / distance : 0.0f;
}

void Terrain::Chunk::bindAndDraw()
{
    // Bound before the updates, since updateVerticesForLOD uploads into whatever buffer is bound
    // here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The levels change only when the view does, so other frames reuse the buffers. The count test
    // catches a chunk that has no index list yet.
    if (terrain->_isCameraViewChanged || chunkIndices.count == 0) {
        if (terrain->_crackFixMode == CrackFixMode::SKIRT) {
            updateIndicesLODSkirt();
        } else {
            updateVerticesForLOD();
            updateIndicesLOD();
        }
    }
    // Bound after the updates, which may replace chunkIndices and, through uploadIndices, change
    // the element binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, chunkIndices.buffer);
    const GLsizei stride = sizeof(TerrainVertex);
    // The last argument is an offset into the bound buffer; position is the vertex's first field,
    // hence null.
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TerrainVertex, texCoord)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_NORMAL, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const GLvoid*>(offsetof(TerrainVertex, normal)));
    glDrawElements(GL_TRIANGLES, chunkIndices.count, GL_UNSIGNED_SHORT, nullptr);
    if (Renderer* renderer = terrain->_drawingRenderer) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(chunkIndices.count);
    }
}

// A skirt covers the gap whatever the neighbours do, so one list per level serves all chunks, and
// only the first chunk to reach a level builds it.
void Terrain::Chunk::updateIndicesLODSkirt()
{
    if (currentLod == indicesLod && chunkIndices.count != 0)
        return;
    indicesLod = currentLod;
    if (const IndexBufferInfo* cached = terrain->findSkirtIndices(currentLod)) {
        chunkIndices = *cached;
        return;
    }
    // Level 0 uses every vertex, level 3 every eighth.
    const int s = 1 << currentLod;
    const int w = gridWidth;
    const int h = gridHeight;
    // Steps that would pass the last row or column stop at it, for chunk sizes the step does not
    // divide.
    auto at = [&](int r, int c) { return static_cast<GLushort>(gridIndex(std::min(r, h), std::min(c, w))); };
    // The skirts follow the grid, so the first starts right after the grid's last vertex. This is
    // the same value generate stores in offsets[0].
    const int k0 = gridIndex(h, w) + 1;
    const int* offsets = terrain->_skirtVerticesOffset;
    const int k1 = offsets[1];
    const int k2 = offsets[2];
    const int k3 = offsets[3];
    auto skirt = [](int start, int p) { return static_cast<GLushort>(start + p); };

    std::vector<GLushort>& list = lod[currentLod];
    list.clear();
    auto tri = [&list](GLushort a, GLushort b, GLushort c) { list.insert(list.end(), {a, b, c}); };
    for (int r = 0; r < h; r += s) {
        for (int c = 0; c < w; c += s) {
            tri(at(r, c), at(r + s, c), at(r, c + s));
            tri(at(r, c + s), at(r + s, c), at(r + s, c + s));
        }
    }
    // skirt(k0, r) is the lowered vertex under border vertex r, since generate stores each skirt
    // in grid order. Two triangles close each step, and the corner order differs from side to side
    // so that all four skirts face outward under face culling.
    for (int r = 0; r < h; r += s) {
        tri(at(r, w), at(r + s, w), skirt(k0, r));
        tri(skirt(k0, r), at(r + s, w), skirt(k0, std::min(r + s, h)));
    }
    for (int c = 0; c < w; c += s) {
        tri(at(h, c), skirt(k1, c), at(h, c + s));
        tri(at(h, c + s), skirt(k1, c), skirt(k1, std::min(c + s, w)));
    }
    for (int r = 0; r < h; r += s) {
        tri(at(r, 0), skirt(k2, r), at(r + s, 0));
        tri(at(r + s, 0), skirt(k2, r), skirt(k2, std::min(r + s, h)));
    }
    for (int c = 0; c < w; c += s) {
        tri(at(0, c + s), skirt(k3, c), at(0, c));
        tri(skirt(k3, std::min(c + s, w)), skirt(k3, c), at(0, c + s));
    }
    chunkIndices = terrain->addSkirtIndices(currentLod, list);
}

// Re-uploads the vertices when the level changes, smoothing the heights of steep chunks at levels
// 2 and 3. It always starts from the original heights, so smoothing does not build up and a return
// to a finer level restores them.
void Terrain::Chunk::updateVerticesForLOD()
{
    if (currentLod == verticesLod)
        return;
    currentVertices = originalVertices;
    const int w = gridWidth;
    const int h = gridHeight;
    if (currentLod > 1 && std::fabs(slope) > 1.2f) {
        const int s = 1 << currentLod;
        const int half = s / 2;
        // The outer rows and columns are left out: the neighbours hold the same border vertices,
        // and moving them on one side would open a crack.
        for (int r = s; r < h - s; r += s) {
            for (int c = s; c < w - s; c += s) {
                float sum = 0.0f;
                float weights = 0.0f;
                for (int dr = -half; dr < half; ++dr) {
                    for (int dc = -half; dc < half; ++dc) {
                        // The weight falls off linearly from the vertex. At level 2, half is 2 and
                        // the offsets -2 to 1 weigh 0, 1, 2, 1 on each axis, so the weights add up
                        // to 4 * 4 = 16. At level 1 only the vertex itself would count, hence the
                        // test for levels above 1.
                        const float weight =
                            static_cast<float>((half - std::abs(dr)) * (half - std::abs(dc)));
                        sum += weight *
                               originalVertices[static_cast<size_t>(gridIndex(r + dr, c + dc))].position.y;
                        weights += weight;
                    }
                }
                currentVertices[static_cast<size_t>(gridIndex(r, c))].position.y = sum / weights;
            }
        }
    }
    // Sent even when nothing was smoothed, because the buffer may still hold the smoothed heights
    // of another level.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(currentVertices.size() * sizeof(TerrainVertex)),
                 currentVertices.data(), GL_STREAM_DRAW);
    verticesLod = currentLod;
}

// Closes cracks by stitching: where a neighbour is coarser, this chunk's border cells skip every
// second border vertex. The finer side does all the work, so a coarser chunk ignores its finer
// neighbours. It reads their currentLod, which updateChunkLods has to have set for all chunks
// before the first one draws.
void Terrain::Chunk::updateIndicesLOD()
{
    // The order left, right, back, front is used throughout, in the cached keys as well. A missing
    // neighbour is -1, which is never above the chunk's own level and so never stitched.
    const int neighbors[4] = {left ? left->currentLod : -1, right ? right->currentLod : -1,
                              back ? back->currentLod : -1, front ? front->currentLod : -1};
    if (currentLod == indicesLod && std::equal(neighbors, neighbors + 4, indicesNeighborLod) &&
        chunkIndices.count != 0)
        return;
    if (const IndexBufferInfo* cached = terrain->findLodIndices(neighbors, currentLod)) {
        chunkIndices = *cached;
        return;
    }
    indicesLod = currentLod;
    std::copy(neighbors, neighbors + 4, indicesNeighborLod);

    const int s = 1 << currentLod;
    const int w = gridWidth;
    const int h = gridHeight;
    auto at = [&](int r, int c) {
        return static_cast<GLushort>(gridIndex(std::clamp(r, 0, h), std::clamp(c, 0, w)));
    };
    std::vector<GLushort>& list = lod[currentLod];
    list.clear();
    auto tri = [&](int r1, int c1, int r2, int c2, int r3, int c3) {
        list.insert(list.end(), {at(r1, c1), at(r2, c2), at(r3, c3)});
    };
    auto cell = [&](int r, int c) {
        tri(r, c, r + s, c, r, c + s);
        tri(r, c + s, r + s, c, r + s, c + s);
    };

    const bool leftCoarser = neighbors[0] > currentLod;
    const bool rightCoarser = neighbors[1] > currentLod;
    const bool backCoarser = neighbors[2] > currentLod;
    const bool frontCoarser = neighbors[3] > currentLod;
    if (!leftCoarser && !rightCoarser && !backCoarser && !frontCoarser) {
        for (int r = 0; r < h; r += s)
            for (int c = 0; c < w; c += s)
                cell(r, c);
    } else {
        // The inner cells are alike in every case; the ring of cells around them is built side by
        // side below.
        for (int r = s; r < h - s; r += s)
            for (int c = s; c < w - s; c += s)
                cell(r, c);
        // The back and front strips run the full width when they are stitched, so the left and
        // right ones give up those corner cells. Otherwise the corners belong to left and right.
        const int r0 = backCoarser ? s : 0;
        const int r1 = frontCoarser ? h - s : h;
        if (!leftCoarser) {
            for (int r = r0; r < r1; r += s) {
                tri(r, s, r, 0, r + s, 0);
                tri(r, s, r + s, 0, r + s, s);
            }
        } else {
            // Takes two rows at a time. With s = 2 and r = 0 the three triangles use border
            // vertices (0, 0) and (4, 0) but not (2, 0), which a neighbour of step 4 does not use
            // either; a vertex there would leave a gap beside its straight edge.
            for (int r = 0; r < h; r += 2 * s) {
                tri(r, s, r, 0, r + 2 * s, 0);
                tri(r, s, r + 2 * s, 0, r + s, s);
                tri(r + s, s, r + 2 * s, 0, r + 2 * s, s);
            }
        }
        if (!rightCoarser) {
            for (int r = r0; r < r1; r += s) {
                tri(r, w, r, w - s, r + s, w - s);
                tri(r, w, r + s, w - s, r + s, w);
            }
        } else {
            // Mirrors the left side, with the border at column w and the inner vertices at w - s.
            for (int r = 0; r < h; r += 2 * s) {
                tri(r, w, r, w - s, r + s, w - s);
                tri(r, w, r + s, w - s, r + 2 * s, w - s);
                tri(r, w, r + 2 * s, w - s, r + 2 * s, w);
            }
        }
        if (!frontCoarser) {
            for (int c = s; c < w - s; c += s) {
                tri(h - s, c, h, c, h - s, c + s);
                tri(h - s, c + s, h, c, h, c + s);
            }
        } else {
            // The same pattern along a row: border vertices 2 * s apart, inner ones s apart.
            for (int c = 0; c < w; c += 2 * s) {
                tri(h - s, c, h, c, h - s, c + s);
                tri(h - s, c + s, h, c, h, c + 2 * s);
                tri(h - s, c + s, h, c + 2 * s, h - s, c + 2 * s);
            }
        }
        if (!backCoarser) {
            for (int c = s; c < w - s; c += s) {
                tri(0, c, s, c, s, c + s);
                tri(0, c, s, c + s, 0, c + s);
            }
        } else {
            for (int c = 0; c < w; c += 2 * s) {
                tri(0, c, s, c, s, c + s);
                tri(0, c, s, c + s, 0, c + 2 * s);
                tri(0, c + 2 * s, s, c + s, s, c + 2 * s);
            }
        }
    }
    // Stored under the level and the four neighbour levels, so that any chunk in the same
    // situation can share the buffer.
    chunkIndices = terrain->addLodIndices(neighbors, currentLod, list);
}

// The box test spares most rays the walk over every triangle. All triangles are then tried, as
// they are in grid order and not by distance, and `point` is written only on a hit.
bool Terrain::Chunk::intersectRay(const Ray& ray, Vec3& point) const
{
    if (!ray.intersects(aabb))
        return false;
    float nearest = FLT_MAX;
    bool found = false;
    for (const Triangle& triangle : triangles) {
        Vec3 hit;
        if (triangle.intersectRay(ray, hit)) {
            const float distance = hit.distance(ray.origin);
            if (distance < nearest) {
                nearest = distance;
                point = hit;
                found = true;
            }
        }
    }
    return found;
}

// The Möller-Trumbore test: solves for the hit's position along two edges (u, v) and along the ray
// (t) without computing the triangle's plane first.
bool Terrain::Triangle::intersectRay(const Ray& ray, Vec3& point) const
{
    const Vec3 e1 = p2 - p1;
    const Vec3 e2 = p3 - p1;
    Vec3 p;
    Vec3::cross(ray.direction, e2, &p);
    float det = e1.dot(p);
    Vec3 t0;
    // A negative determinant means the triangle is seen from its other side. Flipping both it and
    // the origin's offset lets one set of tests below serve both sides.
    if (det > 0.0f) {
        t0 = ray.origin - p1;
    } else {
        t0 = p1 - ray.origin;
        det = -det;
    }
    // Near zero, the ray runs almost in the triangle's plane and the division below would blow up.
    if (det < 0.0001f)
        return false;
    // u and v are still scaled by det, so they are compared with det instead of 1; the one
    // division is put off until a hit is likely.
    const float u = t0.dot(p);
    if (u < 0.0f || u > det)
        return false;
    Vec3 q;
    Vec3::cross(t0, e1, &q);
    const float v = ray.direction.dot(q);
    if (v < 0.0f || u + v > det)
        return false;
    const float t = e2.dot(q) / det;
    // A ray is a half line: what lies behind its origin is not on it.
    if (t < 0.0f)
        return false;
    point = ray.origin + ray.direction * t;
    return true;
}

void Terrain::Triangle::transform(const Mat4& matrix)
{
    matrix.transformPoint(&p1);
    matrix.transformPoint(&p2);
    matrix.transformPoint(&p3);
}

// ---- [Quad tree] --------------------------------------------------------------------------------

Terrain::QuadTree::QuadTree(int px, int py, int w, int h, Terrain* owner)
    : x(px), y(py), height(h), width(w), terrain(owner)
{
    // Splits the map's pixel rectangle in four until it is no larger than a chunk in either
    // direction; each leaf then takes the chunk at its corner. Boxes are merged on the way back
    // up, so the parent's box covers its children.
    const int chunkWidth = static_cast<int>(terrain->_chunkSize.width);
    const int chunkHeight = static_cast<int>(terrain->_chunkSize.height);
    const Mat4 world = terrain->getNodeToWorldTransform();
    // With chunks of 32, a side of 512 goes 256, 128, 64, 32 and stops, because 32 is not above
    // 32.
    if (chunkWidth < width && chunkHeight < height) {
        tl = std::make_unique<QuadTree>(x, y, width / 2, height / 2, terrain);
        tr = std::make_unique<QuadTree>(x + width / 2, y, width / 2, height / 2, terrain);
        bl = std::make_unique<QuadTree>(x, y + height / 2, width / 2, height / 2, terrain);
        br = std::make_unique<QuadTree>(x + width / 2, y + height / 2, width / 2, height / 2, terrain);
        for (QuadTree* child : {tl.get(), tr.get(), bl.get(), br.get()}) {
            child->parent = this;
            localAABB.merge(child->localAABB);
        }
    } else {
        isTerminal = true;
        // Pixel corner to grid place: the leaf at x = 64, y = 96 with chunks of 32 takes row 3,
        // column 2.
        chunk = terrain->getChunk(y / chunkHeight, x / chunkWidth);
        if (chunk) {
            localAABB = chunk->aabb;
            chunk->parent = this;
            for (Triangle& triangle : chunk->triangles)
                triangle.transform(world);
        }
    }
    worldAABB = localAABB;
    worldAABB.transform(world);
}

void Terrain::QuadTree::draw()
{
    // A cleared flag ends the walk for the whole branch, which is why culling can stop at the
    // first box out of view.
    if (!needDraw)
        return;
    if (isTerminal) {
        if (chunk)
            chunk->bindAndDraw();
        return;
    }
    tl->draw();
    tr->draw();
    br->draw();
    bl->draw();
}

void Terrain::QuadTree::resetNeedDraw(bool value)
{
    needDraw = value;
    if (!isTerminal) {
        for (QuadTree* child : {tl.get(), tr.get(), bl.get(), br.get()})
            child->resetNeedDraw(value);
    }
}

// Only ever clears flags, so onDraw sets them all with resetNeedDraw before calling it. A box out
// of view settles its whole branch, since it encloses the children's boxes.
void Terrain::QuadTree::cullByCamera(const Camera* camera)
{
    if (!camera->isVisibleInFrustum(worldAABB)) {
        resetNeedDraw(false);
        return;
    }
    if (!isTerminal) {
        for (QuadTree* child : {tl.get(), tr.get(), bl.get(), br.get()})
            child->cullByCamera(camera);
    }
}

void Terrain::QuadTree::updateAABB(const Mat4& worldTransform)
{
    // Starts from the local box each time: transforming the previous world box again would let it
    // grow with every move.
    worldAABB = localAABB;
    worldAABB.transform(worldTransform);
    if (!isTerminal) {
        for (QuadTree* child : {tl.get(), tr.get(), bl.get(), br.get()})
            child->updateAABB(worldTransform);
    }
}

// ---- [Levels of detail] -------------------------------------------------------------------------

void Terrain::setLODDistance(float lod1, float lod2, float lod3)
{
    lodDistance[0] = lod1;
    lodDistance[1] = lod2;
    lodDistance[2] = lod3;
}

// Picks each chunk's level by the horizontal distance from the camera to the centre of its box;
// height does not count. It covers culled chunks as well, because their drawn neighbours read
// their level.
void Terrain::updateChunkLods(const Vec3& cameraPosition)
{
    for (const std::unique_ptr<Chunk>& chunk : _chunks) {
        // The world box is held by the leaf, so a chunk that no leaf took keeps the level it has.
        if (!chunk->parent)
            continue;
        const Vec3 centre = chunk->parent->worldAABB.getCenter();
        const float distance = std::hypot(centre.x - cameraPosition.x, centre.z - cameraPosition.z);
        int level = 3;
        // The first limit not exceeded wins, so the distances have to ascend. With 32, 64 and 96,
        // a distance of 50 gives level 1, and 200 passes them all and stays at 3.
        for (int i = 0; i < 3; ++i) {
            if (distance <= lodDistance[i]) {
                level = i;
                break;
            }
        }
        chunk->currentLod = level;
    }
}

// The result points into the vector and holds only until the next addLodIndices; callers copy it
// at once.
const Terrain::IndexBufferInfo* Terrain::findLodIndices(const int neighborLod[4], int selfLod) const
{
    for (const LodIndexEntry& entry : _lodIndicesSet) {
        if (entry.lod == selfLod && std::equal(neighborLod, neighborLod + 4, entry.neighborLod))
            return &entry.info;
    }
    return nullptr;
}

Terrain::IndexBufferInfo Terrain::addLodIndices(const int neighborLod[4], int selfLod,
                                                const std::vector<GLushort>& indices)
{
    LodIndexEntry entry;
    std::copy(neighborLod, neighborLod + 4, entry.neighborLod);
    entry.lod = selfLod;
    entry.info = uploadIndices(indices);
    _lodIndicesSet.push_back(entry);
    // The chunk gets a copy of the name and count. The set keeps ownership, so a chunk never
    // deletes its index buffer.
    return entry.info;
}

const Terrain::IndexBufferInfo* Terrain::findSkirtIndices(int selfLod) const
{
    for (const SkirtIndexEntry& entry : _skirtIndicesSet) {
        if (entry.lod == selfLod)
            return &entry.info;
    }
    return nullptr;
}

Terrain::IndexBufferInfo Terrain::addSkirtIndices(int selfLod, const std::vector<GLushort>& indices)
{
    SkirtIndexEntry entry;
    entry.lod = selfLod;
    entry.info = uploadIndices(indices);
    _skirtIndicesSet.push_back(entry);
    return entry.info;
}

// ---- [Queries] ----------------------------------------------------------------------------------

Vec2 Terrain::convertToTerrainSpace(const Vec2& worldSpace) const
{
    // Finds where the map's corner and its full extent land in the world, then scales the point's
    // share of that extent to pixels. With no transform, scale 1 and width 128, x = 0 gives (0 +
    // 64) / 128 * 128 = 64. The y of `worldSpace` is the world's z.
    const Mat4 world = getNodeToWorldTransform();
    const float scale = _terrainData.mapScale;
    Vec3 origin;
    world.transformPoint(Vec3(-scale * _imageWidth * 0.5f, 0.0f, -scale * _imageHeight * 0.5f), &origin);
    Vec3 extent;
    world.transformVector(Vec3(scale * _imageWidth, 0.0f, scale * _imageHeight), &extent);
    return Vec2((worldSpace.x - origin.x) / extent.x * _imageWidth,
                (worldSpace.y - origin.z) / extent.z * _imageHeight);
}

float Terrain::getHeight(float x, float z, Vec3* normal) const
{
    const Vec2 pos = convertToTerrainSpace(Vec2(x, z));
    const float a = pos.x;
    const float b = pos.y;
    // Written as a negated range so that NaN fails it too. The upper limit is one short of the
    // side because the cell's far corners, i + 1 and j + 1, are read. Outside, the height is 0 and
    // the normal zero; a normal from inside is never zero, which tells the two apart.
    if (!(a >= 0.0f && a < _imageWidth - 1 && b >= 0.0f && b < _imageHeight - 1)) {
        if (normal)
            normal->set(0.0f, 0.0f, 0.0f);
        return 0.0f;
    }
    const int i = static_cast<int>(a);
    const int j = static_cast<int>(b);
    const float u = a - i;
    const float v = b - j;
    const float scaleY = getScaleY();
    const float h00 = getImageHeight(i, j) * scaleY;
    const float h01 = getImageHeight(i, j + 1) * scaleY;
    const float h10 = getImageHeight(i + 1, j) * scaleY;
    const float h11 = getImageHeight(i + 1, j + 1) * scaleY;
    if (normal) {
        normal->set(h10 - h01, 2.0f, h11 - h00);
        normal->normalize();
    }
    // Bilinear blend of the cell's corners. For u = 0.25 and v = 0.5 the weights are 0.375 for h00
    // and h01 and 0.125 for h10 and h11, which add up to 1.
    return h00 * (1 - u) * (1 - v) + h01 * v * (1 - u) + h10 * u * (1 - v) + h11 * u * v;
}

Vec3 Terrain::getNormal(int pixelX, int pixelY) const
{
    // The neighbours of the last int repeat it, as those past the map's edge repeat the edge.
    pixelX = std::min(pixelX, std::numeric_limits<int>::max() - 1);
    pixelY = std::min(pixelY, std::numeric_limits<int>::max() - 1);
    const float scaleY = getScaleY();
    const float h00 = getImageHeight(pixelX, pixelY) * scaleY;
    const float h01 = getImageHeight(pixelX, pixelY + 1) * scaleY;
    const float h10 = getImageHeight(pixelX + 1, pixelY) * scaleY;
    const float h11 = getImageHeight(pixelX + 1, pixelY + 1) * scaleY;
    Vec3 normal(h10 - h01, 2.0f, h11 - h00);
    normal.normalize();
    return normal;
}

bool Terrain::getIntersectionPoint(const Ray& worldRay, Vec3& intersectionPoint) const
{
    if (_chunks.empty())
        return false;
    Ray ray(worldRay);
    getWorldToNodeTransform().transformPoint(&ray.origin);

    const Vec2 start = convertToTerrainSpace(Vec2(ray.origin.x, ray.origin.z));
    const float unitWidth = _chunkSize.width + 1.0f;
    const float unitHeight = _chunkSize.height + 1.0f;
    float u = start.x / unitWidth;
    float v = start.y / unitHeight;
    const float limitU = _imageWidth / unitWidth;
    const float limitV = _imageHeight / unitHeight;
    Vec2 step(ray.direction.x, ray.direction.z);
    const float stepLength = step.length();

    float best = FLT_MAX;
    bool found = false;
    // Successive steps of the walk cover overlapping chunks; the set has each one tested once.
    std::set<const Chunk*> visited;
    // Tests the chunks on both sides of the position in each direction: cu = 2.3 and cv = 5.0 give
    // columns 2 and 3 in row 5. Places off the grid come back null and are passed over.
    auto testAround = [&](float cu, float cv) {
        for (int ci = static_cast<int>(std::floor(cu)); ci <= static_cast<int>(std::ceil(cu)); ++ci) {
            for (int ri = static_cast<int>(std::floor(cv)); ri <= static_cast<int>(std::ceil(cv)); ++ri) {
                const Chunk* chunk = getChunk(ri, ci);
                if (!chunk || !visited.insert(chunk).second)
                    continue;
                Vec3 hit;
                if (chunk->intersectRay(ray, hit)) {
                    const float distance = hit.distance(ray.origin);
                    // The nearest hit of all chunks is kept, since the chunks around one position
                    // are not visited in order of distance.
                    if (distance < best) {
                        best = distance;
                        intersectionPoint = hit;
                        found = true;
                    }
                }
            }
        }
    };

    // The negated comparison also sends a NaN length this way, which would otherwise never let the
    // walk end.
    if (!(stepLength > 1e-6f) || !std::isfinite(u) || !std::isfinite(v)) {
        // A vertical ray never leaves the chunks under its origin.
        if (std::isfinite(u) && std::isfinite(v))
            testAround(u, v);
        return found;
    }
    step.x /= stepLength;
    step.y /= stepLength;

    // The walk starts where the ray's track first comes within a chunk of the map, so that an
    // origin far outside it takes no more steps than the map is wide.
    float enter = 0.0f;
    float leave = FLT_MAX;
    // Narrows [enter, leave] to the stretch where this coordinate lies within one chunk of the
    // map. With limit 15, position 40 and direction -1, the bounds are 41 and 24, swapped to 24
    // and 41, so the walk starts at 40 - 24 = 16. As enter begins at 0, it never starts behind the
    // origin.
    auto clip = [&](float position, float direction, float limit) {
        // A track parallel to this axis never crosses the bounds: it is inside for its whole
        // length or not at all.
        if (direction == 0.0f)
            return position >= -1.0f && position <= limit + 1.0f;
        float t0 = (-1.0f - position) / direction;
        float t1 = (limit + 1.0f - position) / direction;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        return enter <= leave;
    };
    if (!clip(u, step.x, limitU) || !clip(v, step.y, limitV))
        return false;
    u += step.x * enter;
    v += step.y * enter;

    for (;;) {
        testAround(u, v);
        // Stops only when past an edge and still moving away from the map. The start may lie up to
        // a chunk outside while heading in, and that must not end the walk. A unit step has a
        // component that is not zero, so an edge is reached.
        if ((u > limitU && step.x > 0) || (step.x < 0 && u < 0) || (v > limitV && step.y > 0) ||
            (step.y < 0 && v < 0))
            break;
        u += step.x;
        v += step.y;
    }
    return found;
}

// A miss gives the zero vector, which looks the same as a hit at the origin; the overload that
// returns a bool tells them apart.
Vec3 Terrain::getIntersectionPoint(const Ray& ray) const
{
    Vec3 point;
    if (getIntersectionPoint(ray, point))
        return point;
    return Vec3(0.0f, 0.0f, 0.0f);
}

// ---- [Look] -------------------------------------------------------------------------------------

bool Terrain::initTextures()
{
    releaseTextures();
    // The alpha map holds the blend between the detail maps, so without one only the first detail
    // map is loaded and drawn.
    if (!_terrainData.alphaMap.empty()) {
        _alphaMap = textureFromFile(_terrainData.alphaMap, kAlphaParams, false);
        for (int i = 0; i < _terrainData.detailMapAmount; ++i)
            _detailMapTextures[i] = textureFromFile(_terrainData.detailMap[i].file, kDetailParams, true);
    } else {
        _detailMapTextures[0] = textureFromFile(_terrainData.detailMap[0].file, kDetailParams, true);
    }
    setMaxDetailMapAmount(_terrainData.detailMapAmount);
    return true;
}

bool Terrain::initProperties()
{
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_3D_TERRAIN) : nullptr;
    if (GLProgramState* state = program ? GLProgramState::create(program) : nullptr)
        setGLProgramState(state);
    if (!_stateBlock)
        _stateBlock = RenderState::StateBlock::create();
    if (_stateBlock) {
        _stateBlock->setBlend(false);
        _stateBlock->setDepthWrite(true);
        _stateBlock->setDepthTest(true);
        // With culling on, the corner order of each triangle in the index lists matters: a
        // reversed one disappears.
        _stateBlock->setCullFace(true);
    }
    drawWire = false;
    isEnableFrustumCull = true;
    setAnchorPoint(Vec2(0.0f, 0.0f));
    return true;
}

void Terrain::setLightMap(const std::string& fileName)
{
    // Freed before the new map is made.
    _lightMap = nullptr;
    _lightMap = textureFromFile(fileName, kLightParams, false);
}

void Terrain::setAlphaMap(Texture2D* newAlphaMapTexture)
{
    _alphaMap = newAlphaMapTexture;
}

void Terrain::setMaxDetailMapAmount(int maxValue)
{
    // Only four samplers exist.
    maxDetailMapAmount = std::clamp(maxValue, 0, kMaxDetailMaps);
}

// Restores what a lost GL context took. The chunks rebuild from the vertices kept in memory, and
// finish also empties their index info, so none is left with the name of a buffer dropped below.
void Terrain::reload()
{
    for (const std::unique_ptr<Chunk>& chunk : _chunks)
        chunk->finish();
    initTextures();
    // Their buffers went with the lost context.
    _lodIndicesSet.clear();
    _skirtIndicesSet.clear();
    _isCameraViewChanged = true;
}

void Terrain::onEnter()
{
    Node::onEnter();
    // The tree was built at creation, before the node had its place in a scene, so the world boxes
    // are brought up to date here.
    _terrainModelMatrix = getNodeToWorldTransform();
    if (_quadRoot)
        _quadRoot->updateAABB(_terrainModelMatrix);

    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    if (!program)
        return;
    // The locations are looked up on entering, so the program and the alpha map need to be in
    // place by then.
    _positionLocation = program->getAttribLocation("a_position");
    _texcoordLocation = program->getAttribLocation("a_texCoord");
    _normalLocation = program->getAttribLocation("a_normal");
    _alphaMapLocation = -1;
    // -1 is GL's own value for a name that is not in the program, so the samplers not looked up
    // below read as absent.
    for (int i = 0; i < kMaxDetailMaps; ++i) {
        _detailMapLocation[i] = -1;
        _detailMapSizeLocation[i] = -1;
    }
    _alphaIsHasAlphaMapLocation = program->getUniformLocation("u_has_alpha");
    _lightMapCheckLocation = program->getUniformLocation("u_has_light_map");
    if (_alphaMap) {
        for (int i = 0; i < maxDetailMapAmount; ++i) {
            _detailMapLocation[i] = program->getUniformLocation("u_texture" + std::to_string(i));
            _detailMapSizeLocation[i] =
                program->getUniformLocation("u_detailSize[" + std::to_string(i) + "]");
        }
        _alphaMapLocation = program->getUniformLocation("u_alphaMap");
    } else {
        _detailMapLocation[0] = program->getUniformLocation("u_texture0");
    }
    _lightMapLocation = program->getUniformLocation("u_lightMap");
    _lightDirLocation = program->getUniformLocation("u_lightDir");
}

// Only queues the work; onDraw runs when the renderer reaches the command. The lambda therefore
// copies the matrix, as the reference may be gone by then.
void Terrain::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(0.0f, transform, flags);
    _customCommand.set3D(true);
    _customCommand.setTransparent(false);
    _customCommand.func = [this, renderer, transform, flags] { onDraw(renderer, transform, flags); };
    renderer->addCommand(&_customCommand);
}

void Terrain::onDraw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    GLProgram* program = state ? state->getGLProgram() : nullptr;
    const Camera* camera = Camera::getVisitingCamera();
    // The levels and the culling need a camera, and the tree is missing when no height map was
    // loaded.
    if (!program || !camera || !_quadRoot)
        return;
    _drawingRenderer = renderer;

    const Mat4 world = getNodeToWorldTransform();
    // The world boxes are recomputed for the whole tree, so only when the node's matrix has
    // changed.
    if (world != _terrainModelMatrix) {
        _terrainModelMatrix = world;
        _quadRoot->updateAABB(_terrainModelMatrix);
    }

    program->use();
    if (_stateBlock)
        _stateBlock->bind();
    // One bit per attribute: locations 0, 2 and 3 give 1 + 4 + 8 = 13. The range test keeps out -1
    // and shifts the 32-bit mask cannot hold.
    uint32_t attributes = 0;
    for (GLint location : {_positionLocation, _texcoordLocation, _normalLocation}) {
        if (location >= 0 && location < 32)
            attributes |= 1u << location;
    }
    GL::enableVertexAttribs(attributes);
    program->setUniformsForBuiltins(transform);
    state->applyUniforms();
    program->setUniformLocationWith3f(_lightDirLocation, lightDir.x, lightDir.y, lightDir.z);

    // Name 0 clears the unit, so a missing map does not leave another object's texture there.
    auto bindOn = [](GLuint unit, Texture2D* texture) {
        GL::bindTexture2DN(unit, texture ? texture->getName() : 0);
    };
    if (_alphaMap) {
        for (int i = 0; i < maxDetailMapAmount; ++i) {
            bindOn(static_cast<GLuint>(i), _detailMapTextures[i]);
            program->setUniformLocationWith1i(_detailMapLocation[i], i);
            program->setUniformLocationWith1f(_detailMapSizeLocation[i], _terrainData.detailMap[i].size);
        }
        program->setUniformLocationWith1i(_alphaIsHasAlphaMapLocation, 1);
        // The detail maps take units 0 to 3, the alpha map 4 and the light map 5, so no two share
        // a unit.
        bindOn(4, _alphaMap);
        program->setUniformLocationWith1i(_alphaMapLocation, 4);
    } else {
        bindOn(0, _detailMapTextures[0]);
        program->setUniformLocationWith1i(_detailMapLocation[0], 0);
        program->setUniformLocationWith1i(_alphaIsHasAlphaMapLocation, 0);
    }
    if (_lightMap) {
        program->setUniformLocationWith1i(_lightMapCheckLocation, 1);
        bindOn(5, _lightMap);
        program->setUniformLocationWith1i(_lightMapLocation, 5);
    } else {
        program->setUniformLocationWith1i(_lightMapCheckLocation, 0);
    }

    // Comparing matrices also catches a second camera drawing the same terrain: its view differs
    // from the last one, so levels and culling are worked out again for it.
    if (camera->getViewMatrix() != _cameraMatrix) {
        _isCameraViewChanged = true;
        _cameraMatrix = camera->getViewMatrix();
    }
    if (_isCameraViewChanged) {
        const Mat4 cameraWorld = camera->getNodeToWorldTransform();
        // Elements 12 to 14 of a column-major matrix are its translation, here the camera's place
        // in the world.
        updateChunkLods(Vec3(cameraWorld.m[12], cameraWorld.m[13], cameraWorld.m[14]));
        _quadRoot->resetNeedDraw(true);
        if (isEnableFrustumCull)
            _quadRoot->cullByCamera(camera);
    }
    _quadRoot->draw();
    // Cleared only after the tree has drawn, because bindAndDraw reads it to decide whether to
    // update its buffers.
    _isCameraViewChanged = false;

    // Unbound so that later code passing plain memory pointers does not have them read as offsets
    // into these buffers.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Set only for the length of this call; bindAndDraw reports its batches through it.
    _drawingRenderer = nullptr;
}

} // namespace engine
