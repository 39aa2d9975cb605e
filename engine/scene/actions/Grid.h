// Grids: what a NodeGrid draws is captured into an off-screen texture and drawn again as a mesh
// whose vertices grid actions displace every frame. Grid3D is one continuous mesh of shared
// vertices; TiledGrid3D is a set of independent quads (tiles) that can separate. A grid does
// nothing while it is inactive; the grid actions switch it on.
//
// Meshes use 16-bit indices, which bounds their size: a Grid3D takes at most 65,536 vertices
// ((columns + 1) x (rows + 1)) and a TiledGrid3D at most 16,384 tiles. A grid size that is not a
// whole number of at least 1 in each direction, or that passes these bounds, fails to initialise.
// Main thread only.
#pragma once

#include <GLES2/gl2.h>

#include "foundation/base/Ref.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Vec2.h"
#include "foundation/math/Vec3.h"
#include "scene/SceneHost.h"

namespace engine {

class GLProgram;
class Node;
class Texture2D;

// The four corners of a tile: bottom-left, bottom-right, top-left, top-right.
struct Quad3 {
    Vec3 bl;
    Vec3 br;
    Vec3 tl;
    Vec3 tr;
};

// Redirects drawing into a texture through a frame buffer object of its own.
class Grabber : public Ref {
public:
    Grabber();
    ~Grabber() override;

    // Attaches the texture as the colour target of this grabber's frame buffer.
    void grab(Texture2D* texture);
    // Binds the frame buffer and clears it to transparent black; `afterRender` puts back the
    // frame buffer and clear colour that were in force.
    void beforeRender(Texture2D* texture);
    void afterRender(Texture2D* texture);

    GLuint getFBO() const { return _FBO; }

protected:
    GLuint _FBO = 0;
    GLint _oldFBO = 0;
    GLfloat _oldClearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class GridBase : public Ref {
public:
    // The largest vertex count a 16-bit index can address.
    static constexpr unsigned int MAX_INDEXED_VERTICES = 65536;

    static GridBase* create(const Size& gridSize);
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped);

    // With a capture texture of the window's size (in pixels, rounded up to powers of two).
    bool initWithSize(const Size& gridSize);
    bool initWithSize(const Size& gridSize, const Rect& rect);
    // An empty rectangle means the whole texture.
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    bool isActive() const { return _active; }
    // Switching off re-applies the director's projection.
    void setActive(bool active);

    int getReuseGrid() const { return _reuseGrid; }
    void setReuseGrid(int reuseGrid) { _reuseGrid = reuseGrid; }
    const Size& getGridSize() const { return _gridSize; }
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _isTextureFlipped; }
    // Rebuilds the mesh when the flag changes.
    void setTextureFlipped(bool flipped);
    const Rect& getGridRect() const { return _gridRect; }
    void setGridRect(const Rect& rect) { _gridRect = rect; }
    Texture2D* getTexture() const { return _texture; }

    // Drawing through the grid: beforeDraw redirects into the texture, afterDraw draws the mesh.
    void beforeDraw();
    void afterDraw(Node* target);
    // An orthographic projection over the window in pixels, with an identity model-view.
    void set2DProjection();

    virtual void beforeBlit() {}
    virtual void afterBlit() {}
    virtual void blit() {}
    // Makes the current mesh the base of the next effect while reuses are pending.
    virtual void reuse() {}
    virtual void calculateVertexPoints() {}

protected:
    GridBase() = default;

    // Whole numbers of at least 1 in both directions.
    static bool gridSizeIsUsable(const Size& gridSize);
    // The cell count as an integer; valid for sizes that passed gridSizeIsUsable.
    unsigned int cellCount() const;

    bool _active = false;
    int _reuseGrid = 0;
    Size _gridSize;
    RefPtr<Texture2D> _texture;
    Vec2 _step;
    RefPtr<Grabber> _grabber;
    bool _isTextureFlipped = false;
    GLProgram* _shaderProgram = nullptr;
    SceneHost::Projection _directorProjection = SceneHost::Projection::_2D;
    Rect _gridRect;
    // Set by a subclass whose mesh could not be built (too large, or no memory for it): the grid
    // then draws nothing and its initialisation fails.
    bool _meshUnavailable = false;
};

class Grid3D : public GridBase {
public:
    static Grid3D* create(const Size& gridSize);
    static Grid3D* create(const Size& gridSize, const Rect& rect);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static Grid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    Grid3D() = default;
    ~Grid3D() override;

    // Vertex (i, j) of the mesh, 0 <= i <= columns, 0 <= j <= rows. Out of that range (or
    // without a mesh) the read gives the zero vector and the write does nothing.
    Vec3 getVertex(const Vec2& pos) const;
    Vec3 getBaseVertex(const Vec2& pos) const;
    void setVertex(const Vec2& pos, const Vec3& vertex);

    bool getNeedDepthTestForBlit() const { return _needDepthTestForBlit; }
    void setNeedDepthTestForBlit(bool need) { _needDepthTestForBlit = need; }

    // The mesh as drawn: 3 floats per vertex (2 per texture coordinate), 6 indices per cell.
    const GLfloat* getVertices() const { return _vertices; }
    const GLfloat* getBaseVertices() const { return _baseVertices; }
    const GLfloat* getTexCoordinates() const { return _texCoordinates; }
    const GLushort* getIndices() const { return _indices; }
    unsigned int getVertexCount() const;

    void beforeBlit() override;
    void afterBlit() override;
    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

protected:
    // The float offset of vertex (i, j), or -1 when it is not part of the mesh.
    long vertexOffset(const Vec2& pos) const;
    void freeMesh();

    GLfloat* _texCoordinates = nullptr;
    GLfloat* _vertices = nullptr;
    GLfloat* _baseVertices = nullptr;
    GLushort* _indices = nullptr;
    bool _needDepthTestForBlit = false;
    bool _oldDepthTestValue = false;
    bool _oldDepthWriteValue = false;
};

class TiledGrid3D : public GridBase {
public:
    // The largest tile count a 16-bit index can address (four vertices per tile).
    static constexpr unsigned int MAX_TILES = MAX_INDEXED_VERTICES / 4;

    static TiledGrid3D* create(const Size& gridSize);
    static TiledGrid3D* create(const Size& gridSize, const Rect& rect);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped);
    static TiledGrid3D* create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect);

    TiledGrid3D() = default;
    ~TiledGrid3D() override;

    // Tile (i, j), 0 <= i < columns, 0 <= j < rows. Out of that range (or without a mesh) the
    // read gives a zero quad and the write does nothing.
    Quad3 getTile(const Vec2& pos) const;
    Quad3 getBaseTile(const Vec2& pos) const;
    void setTile(const Vec2& pos, const Quad3& coords);

    const GLfloat* getVertices() const { return _vertices; }
    const GLfloat* getBaseVertices() const { return _baseVertices; }
    const GLfloat* getTexCoordinates() const { return _texCoordinates; }
    const GLushort* getIndices() const { return _indices; }

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

protected:
    long tileOffset(const Vec2& pos) const;
    void freeMesh();

    GLfloat* _texCoordinates = nullptr;
    GLfloat* _vertices = nullptr;
    GLfloat* _baseVertices = nullptr;
    GLushort* _indices = nullptr;
};

} // namespace engine
