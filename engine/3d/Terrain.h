// A landscape node made from a grey-scale height map: the full-resolution vertex grid and its
// normals, cut into chunks (each with its vertex buffer, optional skirts, triangles and box)
// under a quad tree; four levels of detail chosen by distance, with cracks between levels
// closed by skirts or by stitching; height, normal and ray queries; and drawing with up to four
// detail textures blended by an alpha map, through one custom command a frame.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "renderer/CustomCommand.h"
#include "renderer/RenderState.h"
#include "scene/AABB.h"
#include "scene/Node.h"
#include "scene/Ray.h"

namespace engine {

class Camera;
class Image;
class Texture2D;

class Terrain : public Node {
public:
    // Most chunks along either side of the grid; 16-bit indices address a chunk's vertices.
    static constexpr int kMaxChunksPerSide = 256;
    static constexpr size_t kMaxChunkVertices = 65536;
    // Most height-map pixels, those of a 1025 x 1025 map: each pixel becomes a vertex of the
    // grid, again one in its chunk's copy and two triangles, some 170 bytes in all.
    static constexpr int64_t kMaxHeightMapPixels = 1025 * 1025;
    static constexpr int kMaxDetailMaps = 4;

    // A texture tiled `size` times across the terrain.
    struct DetailMap {
        std::string file;
        float size = 35.0f;
    };

    enum class CrackFixMode {
        // Every chunk edge carries a skirt hanging downward.
        SKIRT = 0,
        // Border triangles toward coarser neighbours skip every other edge vertex.
        STITCH = 1,
    };

    struct TerrainData {
        Size chunkSize;
        std::string heightMap;
        std::string alphaMap;
        DetailMap detailMap[4];
        // A pixel of 0 is -mapHeight / 2, one of 255 is +mapHeight / 2.
        float mapHeight = 2.0f;
        // Horizontal distance between neighbouring vertices.
        float mapScale = 0.1f;
        int detailMapAmount = 0;
        float skirtHeightRatio = 1.0f;
    };

    // The vertex of every buffer: position, texture coordinate, normal (32 bytes).
    struct TerrainVertex {
        Vec3 position;
        Vec2 texCoord;
        Vec3 normal;
    };

    struct IndexBufferInfo {
        GLuint buffer = 0;
        // 16-bit index count.
        GLsizei count = 0;
    };
    struct LodIndexEntry {
        // Left, right, back, front; -1 for a missing neighbour.
        int neighborLod[4];
        int lod;
        IndexBufferInfo info;
    };
    struct SkirtIndexEntry {
        int lod;
        IndexBufferInfo info;
    };

    struct Triangle {
        Triangle(const Vec3& a, const Vec3& b, const Vec3& c) : p1(a), p2(b), p3(c) {}
        // Either face; hits behind the ray's origin do not count.
        bool intersectRay(const Ray& ray, Vec3& point) const;
        void transform(const Mat4& matrix);
        Vec3 p1, p2, p3;
    };

    class QuadTree;

    class Chunk {
    public:
        explicit Chunk(Terrain* terrain) : terrain(terrain) {}
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;

        // Grid, skirts, triangles and box of chunk (row, column), then finish.
        void generate(int row, int column);
        // A new vertex buffer with every vertex, the slope, and the levels forgotten.
        void finish();
        void calculateSlope();
        void bindAndDraw();
        void updateIndicesLODSkirt();
        void updateVerticesForLOD();
        void updateIndicesLOD();
        bool intersectRay(const Ray& ray, Vec3& point) const;
        // The chunk vertex of grid (row, column).
        int gridIndex(int row, int column) const { return row * (gridWidth + 1) + column; }

        std::vector<TerrainVertex> originalVertices;
        GLuint vbo = 0;
        IndexBufferInfo chunkIndices;
        std::vector<GLushort> lod[4];
        AABB aabb;
        int currentLod = 0;
        // The level the vertices were prepared for, and the own and neighbour levels the
        // current indices were built for; -1 when nothing was.
        int verticesLod = -1;
        int indicesLod = -1;
        int indicesNeighborLod[4] = {-1, -1, -1, -1};
        Chunk* left = nullptr;
        Chunk* right = nullptr;
        Chunk* front = nullptr;
        Chunk* back = nullptr;
        QuadTree* parent = nullptr;
        int column = 0;
        int row = 0;
        Terrain* terrain;
        Size size;
        float slope = 0.0f;
        std::vector<TerrainVertex> currentVertices;
        std::vector<Triangle> triangles;
        // Grid cells across and down (the chunk size).
        int gridWidth = 0;
        int gridHeight = 0;
    };

    class QuadTree {
    public:
        QuadTree(int x, int y, int width, int height, Terrain* terrain);
        QuadTree(const QuadTree&) = delete;
        QuadTree& operator=(const QuadTree&) = delete;

        void draw();
        void resetNeedDraw(bool value);
        void cullByCamera(const Camera* camera);
        void updateAABB(const Mat4& worldTransform);

        std::unique_ptr<QuadTree> tl;
        std::unique_ptr<QuadTree> tr;
        std::unique_ptr<QuadTree> bl;
        std::unique_ptr<QuadTree> br;
        bool isTerminal = false;
        Chunk* chunk = nullptr;
        int x;
        int y;
        int height;
        int width;
        QuadTree* parent = nullptr;
        AABB localAABB;
        AABB worldAABB;
        Terrain* terrain;
        bool needDraw = true;
    };

    // Null when the height map cannot be used (see initHeightMap) or the data is unusable.
    static Terrain* create(TerrainData& data, CrackFixMode mode = CrackFixMode::STITCH);

    // The result of initHeightMap; textures and properties are set up either way. A chunk size
    // below one pixel is refused, and more than four detail maps are cut to four (one log line
    // each).
    bool initWithTerrainData(TerrainData& data, CrackFixMode mode);
    // False for a map that cannot be decoded or whose sides are not both powers of two or both
    // powers of two plus one; with one log line, for a map that would make more than 256 x 256
    // chunks or a chunk of more than 65,536 vertices. The chunks at the far edges of a map of
    // power-of-two sides repeat its last row and column, so that every chunk is whole.
    bool initHeightMap(const std::string& heightMap);
    void resetHeightMap(const std::string& heightMap);

    // ---- [Levels of detail] ---------------------------------------------------------------------
    void setLODDistance(float lod1, float lod2, float lod3);
    void updateChunkLods(const Vec3& cameraPosition);

    // ---- [Queries] ------------------------------------------------------------------------------
    float getImageHeight(int pixelX, int pixelY) const;
    float getHeight(float x, float z, Vec3* normal = nullptr) const;
    float getHeight(const Vec2& pos, Vec3* normal = nullptr) const { return getHeight(pos.x, pos.y, normal); }
    Vec3 getNormal(int pixelX, int pixelY) const;
    Vec2 convertToTerrainSpace(const Vec2& worldSpace) const;
    // The nearest hit in front of the ray's origin; `point` is left alone on a miss.
    bool getIntersectionPoint(const Ray& ray, Vec3& intersectionPoint) const;
    Vec3 getIntersectionPoint(const Ray& ray) const;
    std::vector<float> getHeightData() const;
    float getMinHeight() const { return _minHeight; }
    float getMaxHeight() const { return _maxHeight; }
    Size getTerrainSize() const
    {
        return Size(static_cast<float>(_imageWidth), static_cast<float>(_imageHeight));
    }
    AABB getAABB() const { return _quadRoot ? _quadRoot->worldAABB : AABB(); }
    QuadTree* getQuadTree() const { return _quadRoot.get(); }
    // Null outside the grid.
    Chunk* getChunk(int row, int column) const;
    int getChunkRows() const { return _chunkRows; }
    int getChunkColumns() const { return _chunkColumns; }
    const int* getSkirtVerticesOffset() const { return _skirtVerticesOffset; }
    CrackFixMode getCrackFixMode() const { return _crackFixMode; }
    const float* getLODDistance() const { return lodDistance; }
    const TerrainData& getTerrainData() const { return _terrainData; }

    // ---- [Look] ---------------------------------------------------------------------------------
    void setLightMap(const std::string& fileName);
    void setLightDir(const Vec3& dir) { lightDir = dir; }
    void setAlphaMap(Texture2D* newAlphaMapTexture);
    void setMaxDetailMapAmount(int maxValue);
    // Stored only: the terrain always draws filled triangles.
    void setDrawWire(bool value) { drawWire = value; }
    void setIsEnableFrustumCull(bool value) { isEnableFrustumCull = value; }
    void setSkirtHeightRatio(float ratio) { _skirtHeightRatio = ratio; }
    Texture2D* getAlphaTexture() const { return _alphaMap; }
    Texture2D* getLightMap() const { return _lightMap; }

    // Rebuilds the chunks' buffers and the textures after the GL context was recreated.
    void reload();

    void onEnter() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // ---- [Index caches] -------------------------------------------------------------------------
    // Null when no entry matches.
    const IndexBufferInfo* findLodIndices(const int neighborLod[4], int selfLod) const;
    IndexBufferInfo addLodIndices(const int neighborLod[4], int selfLod,
                                  const std::vector<GLushort>& indices);
    const IndexBufferInfo* findSkirtIndices(int selfLod) const;
    IndexBufferInfo addSkirtIndices(int selfLod, const std::vector<GLushort>& indices);
    size_t getLodIndexCacheSize() const { return _lodIndicesSet.size() + _skirtIndicesSet.size(); }

protected:
    Terrain();
    ~Terrain() override;

    bool initProperties();
    bool initTextures();
    void loadVertices();
    void calculateNormal();
    void onDraw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void deleteChunksAndTree();
    void releaseTextures();
    // The first byte of the pixel, or 0 outside the image.
    unsigned char pixelByte(int pixelX, int pixelY) const;
    // The terrain vertex at (row, column), clamped into the grid.
    const TerrainVertex& vertexAt(int row, int column) const;

    std::vector<LodIndexEntry> _lodIndicesSet;
    std::vector<SkirtIndexEntry> _skirtIndicesSet;
    Mat4 _cameraMatrix;
    bool _isCameraViewChanged = true;
    TerrainData _terrainData;
    bool drawWire = false;
    const unsigned char* _data = nullptr;
    float lodDistance[3] = {64, 128, 196};
    RefPtr<Texture2D> _detailMapTextures[4];
    RefPtr<Texture2D> _alphaMap;
    RefPtr<Texture2D> _lightMap;
    Vec3 lightDir = Vec3(-1.0f, -1.0f, 0.0f);
    CustomCommand _customCommand;
    std::unique_ptr<QuadTree> _quadRoot;
    // Row by row, chunk rows x chunk columns.
    std::vector<std::unique_ptr<Chunk>> _chunks;
    int _chunkRows = 0;
    int _chunkColumns = 0;
    std::vector<TerrainVertex> _vertices;
    int _imageWidth = 0;
    int _imageHeight = 0;
    Size _chunkSize;
    bool isEnableFrustumCull = true;
    int maxDetailMapAmount = 0;
    RefPtr<Image> _heightMapImage;
    Mat4 _terrainModelMatrix;
    GLint _normalLocation = -1;
    GLint _positionLocation = -1;
    GLint _texcoordLocation = -1;
    float _maxHeight = -99999.0f;
    float _minHeight = 99999.0f;
    CrackFixMode _crackFixMode = CrackFixMode::STITCH;
    float _skirtHeightRatio = 1.0f;
    int _skirtVerticesOffset[4] = {0, 0, 0, 0};
    GLint _detailMapLocation[4] = {-1, -1, -1, -1};
    GLint _alphaMapLocation = -1;
    GLint _alphaIsHasAlphaMapLocation = -1;
    GLint _lightMapCheckLocation = -1;
    GLint _lightMapLocation = -1;
    GLint _detailMapSizeLocation[4] = {-1, -1, -1, -1};
    GLint _lightDirLocation = -1;
    RefPtr<RenderState::StateBlock> _stateBlock;
    int _pixelStride = 1;
    // The renderer of the draw in progress, told the chunks' draw calls.
    Renderer* _drawingRenderer = nullptr;
};

} // namespace engine
