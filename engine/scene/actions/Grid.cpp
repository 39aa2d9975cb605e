// Grids: the capture texture and its frame buffer, the projection switch around the capture, and
// the continuous and tiled meshes the captured picture is drawn with.
//
// Sections: [Grabber] [GridBase] [Grid3D] [TiledGrid3D]
#include "scene/actions/Grid.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/Macros.h"
#include "foundation/base/Utils.h"
#include "foundation/math/Mat4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"

namespace engine {

namespace {

// The capture texture is allocated at power-of-two size but holds only the window: it records
// the window's size as its content size, which is what the mesh covers and what the texture
// coordinates are measured against.
class GridCaptureTexture : public Texture2D {
public:
    // A 1080 x 1920 window in a 2048 x 2048 texture gives `_maxS` = 1080 / 2048 = 0.527 and
    // `_maxT` = 1920 / 2048 = 0.9375. The three fields are written after initWithData has
    // succeeded, so the window's figures are the ones that remain.
    bool initForCapture(const void* data, ssize_t length, int pixelsWide, int pixelsHigh,
                        const Size& contentInPixels)
    {
        if (!initWithData(data, length, PixelFormat::RGBA8888, pixelsWide, pixelsHigh, contentInPixels))
            return false;
        _contentSize = contentInPixels;
        _maxS = contentInPixels.width / static_cast<float>(pixelsWide);
        _maxT = contentInPixels.height / static_cast<float>(pixelsHigh);
        return true;
    }
};

// Takes the pointer by reference so that the caller's own variable becomes null. Deleting null
// does nothing, so freeing the same array twice in a row does no harm.
template <typename T> void gridFreeArray(T*& array)
{
    delete[] array;
    array = nullptr;
}

} // namespace

// ---- [Grabber] ----------------------------------------------------------------------------------

Grabber::Grabber()
{
    // Needs a current GL context, so a grid that captures can only be initialised once one exists.
    glGenFramebuffers(1, &_FBO);
}

Grabber::~Grabber()
{
    if (_FBO)
        glDeleteFramebuffers(1, &_FBO);
}

void Grabber::grab(Texture2D* texture)
{
    // The binding in force is remembered and put back at the end, so attaching a texture does not
    // redirect whatever is being drawn at the time. A null texture passes name 0, which detaches
    // the colour target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           texture ? texture->getName() : 0, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log("Grid: the capture frame buffer is incomplete (status 0x%x)", static_cast<unsigned>(status));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
}

void Grabber::beforeRender(Texture2D* /*texture*/)
{
    // `_oldFBO` and `_oldClearColor` hold one saved state, not a stack. Each beforeRender must be
    // followed by its afterRender before the next one; a nested call would record this grabber's
    // own frame buffer as the one to return to.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &_oldFBO);
    // Bound before the clear below, which would otherwise wipe the frame buffer that was in use.
    glBindFramebuffer(GL_FRAMEBUFFER, _FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, _oldClearColor);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Grabber::afterRender(Texture2D* /*texture*/)
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(_oldFBO));
    glClearColor(_oldClearColor[0], _oldClearColor[1], _oldClearColor[2], _oldClearColor[3]);
}

// ---- [GridBase] ---------------------------------------------------------------------------------

GridBase* GridBase::create(const Size& gridSize)
{
    // The pattern of every create in the grids: a failed allocation gives null, the `&&` then
    // skips the initialiser, and autoreleaseOrDelete receives false along with the pointer.
    auto* grid = new (std::nothrow) GridBase();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize));
}

GridBase* GridBase::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    auto* grid = new (std::nothrow) GridBase();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, texture, flipped));
}

bool GridBase::gridSizeIsUsable(const Size& gridSize)
{
    const float w = gridSize.width;
    const float h = gridSize.height;
    // Also refuses NaN and infinities; the bound keeps the products below in range before the
    // subclasses apply their own index limits.
    return w >= 1.0f && h >= 1.0f && w <= 65536.0f && h <= 65536.0f && std::floor(w) == w &&
           std::floor(h) == h;
}

// Each side is converted before multiplying, so the product is formed in integers and not rounded
// as a float. A 15 x 10 grid gives 150.
unsigned int GridBase::cellCount() const
{
    return static_cast<unsigned int>(_gridSize.width) * static_cast<unsigned int>(_gridSize.height);
}

bool GridBase::initWithSize(const Size& gridSize)
{
    return initWithSize(gridSize, Rect::ZERO);
}

// Builds the capture texture, then hands over to the overload that takes one. The size is checked
// here as well so that an unusable grid size is refused before any texture memory is requested.
bool GridBase::initWithSize(const Size& gridSize, const Rect& rect)
{
    ENGINE_FAIL_IF(!gridSizeIsUsable(gridSize), false,
                   "Grid: grid size %g x %g is not a whole number of cells of at least 1 x 1",
                   static_cast<double>(gridSize.width), static_cast<double>(gridSize.height));
    SceneHost* host = SceneHost::current();
    if (!host)
        return false;
    const Size window = host->getWinSizeInPixels();
    // Each side is rounded up separately: 1080 x 1920 becomes 2048 x 2048, which at 4 bytes a
    // pixel makes `length` 16,777,216.
    const unsigned long potWide = static_cast<unsigned long>(nextPowerOfTwo(static_cast<int>(window.width)));
    const unsigned long potHigh = static_cast<unsigned long>(nextPowerOfTwo(static_cast<int>(window.height)));
    ENGINE_FAIL_IF(potWide == 0 || potHigh == 0, false, "Grid: the window has no size to capture");

    const size_t length = static_cast<size_t>(potWide * potHigh * 4);
    // Zeroed memory makes the texture start as transparent black, including the part beyond the
    // window that the capture viewport does not reach.
    void* zeros = std::calloc(length, 1);
    ENGINE_FAIL_IF(!zeros, false, "Grid: no memory for a %lu x %lu capture texture", potWide, potHigh);
    auto texture = RefPtr<GridCaptureTexture>::adopt(new (std::nothrow) GridCaptureTexture());
    const bool made =
        texture && texture->initForCapture(zeros, static_cast<ssize_t>(length), static_cast<int>(potWide),
                                           static_cast<int>(potHigh), window);
    // Released before the result is tested, so success and failure both give the buffer back.
    std::free(zeros);
    ENGINE_FAIL_IF(!made, false, "Grid: the %lu x %lu capture texture could not be made", potWide, potHigh);
    return initWithSize(gridSize, texture, false, rect);
}

bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped)
{
    return initWithSize(gridSize, texture, flipped, Rect::ZERO);
}

// Every other initWithSize ends here. The order matters: the texture gives the default rectangle,
// the rectangle and grid size give `_step`, and the mesh builders read all of these, so
// calculateVertexPoints comes last.
bool GridBase::initWithSize(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    ENGINE_FAIL_IF(!gridSizeIsUsable(gridSize), false,
                   "Grid: grid size %g x %g is not a whole number of cells of at least 1 x 1",
                   static_cast<double>(gridSize.width), static_cast<double>(gridSize.height));
    ENGINE_FAIL_IF(!texture, false, "Grid: no texture to draw through");

    _active = false;
    _reuseGrid = 0;
    _gridSize = gridSize;
    _texture = texture;
    _isTextureFlipped = flipped;

    // The content size is used rather than the allocated size, so the default mesh covers the
    // picture and not the padding up to the power of two.
    if (rect.equals(Rect::ZERO)) {
        const Size content = _texture->getContentSize();
        _gridRect = Rect(0.0f, 0.0f, content.width, content.height);
    } else {
        _gridRect = rect;
    }
    // The size of one cell: a 960 x 640 rectangle under a 15 x 10 grid gives a step of 64 x 64.
    _step = Vec2(_gridRect.size.width / _gridSize.width, _gridRect.size.height / _gridSize.height);

    bool result = true;
    _grabber = RefPtr<Grabber>::adopt(new (std::nothrow) Grabber());
    if (_grabber)
        _grabber->grab(_texture);
    else
        result = false;

    _shaderProgram = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);

    // The builders only ever set this flag, so it is cleared here; otherwise one failed attempt
    // would make every later initialisation of the same grid fail too.
    _meshUnavailable = false;
    // A virtual call, which reaches the subclass because it is made from an initialiser and not
    // from the constructor. The base version does nothing, so a plain GridBase succeeds without a
    // mesh.
    calculateVertexPoints();
    return result && !_meshUnavailable;
}

void GridBase::setActive(bool active)
{
    _active = active;
    if (!active) {
        if (SceneHost* host = SceneHost::current())
            host->setProjection(host->getProjection());
    }
}

// A rebuild throws the current mesh away, so any displacement made through setVertex or setTile is
// lost and both the drawn and the base vertices return to the flat layout. Returning early for an
// unchanged flag avoids that.
void GridBase::setTextureFlipped(bool flipped)
{
    if (_isTextureFlipped == flipped)
        return;
    _isTextureFlipped = flipped;
    calculateVertexPoints();
}

void GridBase::set2DProjection()
{
    SceneHost* host = SceneHost::current();
    if (!host)
        return;
    const Size size = host->getWinSizeInPixels();
    // multiplyMatrix combines with what is on the stack, so the identity has to be loaded first
    // for the orthographic matrix to stand alone.
    host->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    Mat4 orthoMatrix;
    // One unit equals one window pixel: on a window 1080 wide, x = 0 maps to the left edge and x =
    // 1080 to the right edge.
    Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1.0f, 1.0f, &orthoMatrix);
    host->multiplyMatrix(MatrixStackType::MATRIX_STACK_PROJECTION, orthoMatrix);
    host->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    GL::setProjectionMatrixDirty();
}

void GridBase::beforeDraw()
{
    SceneHost* host = SceneHost::current();
    if (!host)
        return;
    // Recorded before set2DProjection replaces the matrices; afterDraw hands this value back to
    // the host.
    _directorProjection = host->getProjection();
    set2DProjection();
    const Size size = host->getWinSizeInPixels();
    // Limits the capture to a window-sized area at the texture's origin, which is the area the
    // mesh's texture coordinates address.
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    if (_grabber)
        _grabber->beforeRender(_texture);
}

void GridBase::afterDraw(Node* /*target*/)
{
    // Leaving the capture frame buffer comes first. The mesh must land in the previous frame
    // buffer, and OpenGL ES leaves the result undefined when a texture is sampled while it is also
    // the target being drawn to.
    if (_grabber)
        _grabber->afterRender(_texture);
    SceneHost* host = SceneHost::current();
    if (host) {
        // The projection returns before the blit, so the mesh is drawn with the host's projection
        // and not with the flat one used for the capture.
        host->setProjection(_directorProjection);
        host->setViewport();
    }
    // Set after the host's own setViewport, so the camera's default viewport is the one in force
    // for the blit.
    const experimental::Viewport& viewport = Camera::getDefaultViewport();
    glViewport(static_cast<GLint>(viewport._left), static_cast<GLint>(viewport._bottom),
               static_cast<GLsizei>(viewport._width), static_cast<GLsizei>(viewport._height));
    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    // The hooks run in this fixed order with nothing between them, which lets a subclass change GL
    // state in beforeBlit and undo it in afterBlit.
    beforeBlit();
    blit();
    afterBlit();
}

// ---- [Grid3D] -----------------------------------------------------------------------------------

Grid3D* Grid3D::create(const Size& gridSize)
{
    auto* grid = new (std::nothrow) Grid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize));
}

Grid3D* Grid3D::create(const Size& gridSize, const Rect& rect)
{
    auto* grid = new (std::nothrow) Grid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, rect));
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    auto* grid = new (std::nothrow) Grid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, texture, flipped));
}

Grid3D* Grid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    auto* grid = new (std::nothrow) Grid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, texture, flipped, rect));
}

Grid3D::~Grid3D()
{
    freeMesh();
}

// Also leaves `_vertices` null, which the accessors, blit and reuse take to mean that there is no
// mesh.
void Grid3D::freeMesh()
{
    gridFreeArray(_texCoordinates);
    gridFreeArray(_vertices);
    gridFreeArray(_baseVertices);
    gridFreeArray(_indices);
}

// There is one more vertex than cells in each direction: a 10 x 8 grid has 11 * 9 = 99.
unsigned int Grid3D::getVertexCount() const
{
    if (!_vertices)
        return 0;
    return (static_cast<unsigned int>(_gridSize.width) + 1) *
           (static_cast<unsigned int>(_gridSize.height) + 1);
}

// Vertices are stored column by column, each column from row 0 upwards. With 4 rows a column holds
// 5 vertices, so (2, 3) starts at float (2 * 5 + 3) * 3 = 39. The negated comparisons also refuse
// NaN, which would pass a plain `pos.x < 0` test.
long Grid3D::vertexOffset(const Vec2& pos) const
{
    // Positions are grid coordinates; fractions are truncated as the float offset is.
    if (!_vertices || !(pos.x >= 0.0f) || !(pos.y >= 0.0f) || pos.x >= _gridSize.width + 1.0f ||
        pos.y >= _gridSize.height + 1.0f)
        return -1;
    const long column = static_cast<long>(pos.x);
    const long row = static_cast<long>(pos.y);
    return (column * (static_cast<long>(_gridSize.height) + 1) + row) * 3;
}

Vec3 Grid3D::getVertex(const Vec2& pos) const
{
    const long at = vertexOffset(pos);
    if (at < 0)
        return Vec3::ZERO;
    return Vec3(_vertices[at], _vertices[at + 1], _vertices[at + 2]);
}

// Reads the copy that setVertex leaves alone, so an effect can compute each frame from the same
// starting shape instead of piling one displacement on another.
Vec3 Grid3D::getBaseVertex(const Vec2& pos) const
{
    const long at = vertexOffset(pos);
    if (at < 0)
        return Vec3::ZERO;
    return Vec3(_baseVertices[at], _baseVertices[at + 1], _baseVertices[at + 2]);
}

// Changes the drawn mesh only. No upload is needed, because blit passes this array to GL directly
// and the next draw sees the new position.
void Grid3D::setVertex(const Vec2& pos, const Vec3& vertex)
{
    const long at = vertexOffset(pos);
    if (at < 0)
        return;
    _vertices[at] = vertex.x;
    _vertices[at + 1] = vertex.y;
    _vertices[at + 2] = vertex.z;
}

// Saves the depth test and depth write settings, then turns both on, so that folded parts of the
// mesh hide one another by depth and not by drawing order. `_needDepthTestForBlit` must keep its
// value until afterBlit has run, or the saved state is not put back.
void Grid3D::beforeBlit()
{
    if (!_needDepthTestForBlit)
        return;
    _oldDepthTestValue = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    _oldDepthWriteValue = depthWrite == GL_TRUE;
    glEnable(GL_DEPTH_TEST);
    // The state block is updated beside each direct GL call so that its record and the real GL
    // state stay in agreement. It may be null, in which case only GL is changed.
    RenderState::StateBlock* shadow = RenderState::StateBlock::_defaultState;
    if (shadow)
        shadow->setDepthTest(true);
    glDepthMask(GL_TRUE);
    if (shadow)
        shadow->setDepthWrite(true);
}

void Grid3D::afterBlit()
{
    if (!_needDepthTestForBlit)
        return;
    RenderState::StateBlock* shadow = RenderState::StateBlock::_defaultState;
    if (_oldDepthTestValue)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (shadow)
        shadow->setDepthTest(_oldDepthTestValue);
    glDepthMask(_oldDepthWriteValue ? GL_TRUE : GL_FALSE);
    if (shadow)
        shadow->setDepthWrite(_oldDepthWriteValue);
}

void Grid3D::blit()
{
    if (!_vertices || !_shaderProgram)
        return;
    // Two triangles per cell make 6 indices: a 15 x 10 grid draws 150 * 6 = 900.
    const auto n = static_cast<GLsizei>(cellCount());

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_TEX_COORD);
    // The program must be current before its uniforms are set, because GL writes uniforms to the
    // program in use.
    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    // Client-side arrays: no buffer object may be bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // With a buffer bound, GL would read the pointers below as byte offsets into that buffer. The
    // arrays are read during glDrawElements, so they must stay allocated until it returns.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoordinates);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, _indices);
}

void Grid3D::reuse()
{
    if (_reuseGrid <= 0 || !_vertices)
        return;
    // The displaced mesh becomes the new base, so the next effect starts from the shape the last
    // one left. Each call uses up one pending reuse.
    std::memcpy(_baseVertices, _vertices, sizeof(GLfloat) * 3 * getVertexCount());
    --_reuseGrid;
}

void Grid3D::calculateVertexPoints()
{
    // Runs again on an existing mesh when the texture is flipped, so the old arrays are released
    // first. It also ensures that every early return below leaves no mesh behind.
    freeMesh();
    if (!_texture) {
        _meshUnavailable = true;
        return;
    }
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    const float imageH = _texture->getContentSizeInPixels().height;

    const unsigned int columns = static_cast<unsigned int>(_gridSize.width);
    const unsigned int rows = static_cast<unsigned int>(_gridSize.height);
    const unsigned long numOfPoints = (static_cast<unsigned long>(columns) + 1) * (rows + 1);
    // A 255 x 255 grid needs 256 * 256 = 65,536 vertices and just fits, its highest index being
    // 65,535. A 256 x 255 grid needs 65,792 and is refused.
    if (numOfPoints > MAX_INDEXED_VERTICES) {
        log("Grid3D: a %u x %u grid needs %lu vertices, more than the %u a 16-bit index reaches", columns,
            rows, numOfPoints, MAX_INDEXED_VERTICES);
        _meshUnavailable = true;
        return;
    }

    _vertices = new (std::nothrow) GLfloat[numOfPoints * 3];
    _baseVertices = new (std::nothrow) GLfloat[numOfPoints * 3];
    _texCoordinates = new (std::nothrow) GLfloat[numOfPoints * 2];
    _indices = new (std::nothrow) GLushort[static_cast<unsigned long>(columns) * rows * 6];
    // The arrays are kept all or none: if one allocation fails, the others are freed. The other
    // methods rely on this when they test `_vertices` alone.
    if (!_vertices || !_baseVertices || !_texCoordinates || !_indices) {
        log("Grid3D: no memory for a %u x %u mesh", columns, rows);
        freeMesh();
        _meshUnavailable = true;
        return;
    }

    GLfloat* vertArray = _vertices;
    GLfloat* texArray = _texCoordinates;
    GLushort* idxArray = _indices;
    const unsigned int stride = rows + 1;

    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            // Cells are ordered row by row in the index array, while the vertices are ordered
            // column by column. Only the index values connect the two, so this order affects
            // drawing order and not the shape.
            const unsigned int idx = (y * columns) + x;
            const GLfloat x1 = _gridRect.origin.x + static_cast<float>(x) * _step.x;
            const GLfloat x2 = x1 + _step.x;
            const GLfloat y1 = _gridRect.origin.y + static_cast<float>(y) * _step.y;
            const GLfloat y2 = y1 + _step.y;

            // The corners run round the cell from bottom-left: a, b, c, d. With 4 rows the stride
            // is 5, so cell (1, 2) gets a = 7, b = 12, c = 13 and d = 8. This numbering must match
            // vertexOffset.
            const auto a = static_cast<GLushort>(x * stride + y);
            const auto b = static_cast<GLushort>((x + 1) * stride + y);
            const auto c = static_cast<GLushort>((x + 1) * stride + (y + 1));
            const auto d = static_cast<GLushort>(x * stride + (y + 1));

            // Two triangles that share the diagonal from b to d.
            const GLushort tempidx[6] = {a, b, d, b, c, d};
            std::memcpy(&idxArray[6 * idx], tempidx, 6 * sizeof(GLushort));

            const GLushort corners[4] = {a, b, c, d};
            const GLfloat cornerX[4] = {x1, x2, x2, x1};
            const GLfloat cornerY[4] = {y1, y1, y2, y2};
            // Neighbouring cells share corners, so an inner vertex is written up to four times,
            // with values that agree apart from float rounding.
            for (int i = 0; i < 4; ++i) {
                const unsigned int vertex = corners[i];
                vertArray[vertex * 3] = cornerX[i];
                vertArray[vertex * 3 + 1] = cornerY[i];
                vertArray[vertex * 3 + 2] = 0.0f;
                // Flipping mirrors the picture within the content height, not the allocated
                // height, so the padding stays out of view: with `imageH` = 640, y = 0 reads from
                // 640 and y = 640 from 0.
                const GLfloat v = _isTextureFlipped ? imageH - cornerY[i] : cornerY[i];
                texArray[vertex * 2] = cornerX[i] / width;
                texArray[vertex * 2 + 1] = v / height;
            }
        }
    }

    // Drawn and base vertices start out identical; setVertex then moves only the drawn ones.
    std::memcpy(_baseVertices, _vertices, numOfPoints * 3 * sizeof(GLfloat));
}

// ---- [TiledGrid3D] ------------------------------------------------------------------------------

TiledGrid3D* TiledGrid3D::create(const Size& gridSize)
{
    auto* grid = new (std::nothrow) TiledGrid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize));
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, const Rect& rect)
{
    auto* grid = new (std::nothrow) TiledGrid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, rect));
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped)
{
    auto* grid = new (std::nothrow) TiledGrid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, texture, flipped));
}

TiledGrid3D* TiledGrid3D::create(const Size& gridSize, Texture2D* texture, bool flipped, const Rect& rect)
{
    auto* grid = new (std::nothrow) TiledGrid3D();
    return autoreleaseOrDelete(grid, grid && grid->initWithSize(gridSize, texture, flipped, rect));
}

TiledGrid3D::~TiledGrid3D()
{
    freeMesh();
}

void TiledGrid3D::freeMesh()
{
    gridFreeArray(_texCoordinates);
    gridFreeArray(_vertices);
    gridFreeArray(_baseVertices);
    gridFreeArray(_indices);
}

// A tile takes 12 floats, four corners of three. With 4 rows, tile (2, 3) starts at (2 * 4 + 3) *
// 12 = 132. The upper bounds are one lower than for Grid3D vertices, because tiles are counted and
// not the lines between them.
long TiledGrid3D::tileOffset(const Vec2& pos) const
{
    if (!_vertices || !(pos.x >= 0.0f) || !(pos.y >= 0.0f) || pos.x >= _gridSize.width ||
        pos.y >= _gridSize.height)
        return -1;
    const long column = static_cast<long>(pos.x);
    const long row = static_cast<long>(pos.y);
    return (column * static_cast<long>(_gridSize.height) + row) * 12;
}

namespace {
// The corner order bottom-left, bottom-right, top-left, top-right is shared with setTile and
// calculateVertexPoints. Changing it in one place alone would twist the tiles.
Quad3 tiledGridReadQuad(const GLfloat* from)
{
    Quad3 quad;
    quad.bl = Vec3(from[0], from[1], from[2]);
    quad.br = Vec3(from[3], from[4], from[5]);
    quad.tl = Vec3(from[6], from[7], from[8]);
    quad.tr = Vec3(from[9], from[10], from[11]);
    return quad;
}
} // namespace

Quad3 TiledGrid3D::getTile(const Vec2& pos) const
{
    const long at = tileOffset(pos);
    return at < 0 ? Quad3() : tiledGridReadQuad(_vertices + at);
}

Quad3 TiledGrid3D::getBaseTile(const Vec2& pos) const
{
    const long at = tileOffset(pos);
    return at < 0 ? Quad3() : tiledGridReadQuad(_baseVertices + at);
}

// Replaces all four corners of the drawn tile and leaves the base tile as it was. Neighbours keep
// their own copies of the shared corners, so a gap can open.
void TiledGrid3D::setTile(const Vec2& pos, const Quad3& coords)
{
    const long at = tileOffset(pos);
    if (at < 0)
        return;
    GLfloat* to = _vertices + at;
    const Vec3* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
    for (int i = 0; i < 4; ++i) {
        to[i * 3] = corners[i]->x;
        to[i * 3 + 1] = corners[i]->y;
        to[i * 3 + 2] = corners[i]->z;
    }
}

void TiledGrid3D::blit()
{
    if (!_vertices || !_shaderProgram)
        return;
    const auto n = static_cast<GLsizei>(cellCount());

    _shaderProgram->use();
    _shaderProgram->setUniformsForBuiltins();
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_TEX_COORD);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoordinates);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, _indices);

    // This draw goes straight to GL, so it is added to the renderer's counts by hand, as one batch
    // and 6 vertices per tile.
    if (SceneHost* host = SceneHost::current()) {
        if (Renderer* renderer = host->getRenderer()) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(n * 6);
        }
    }
}

void TiledGrid3D::reuse()
{
    if (_reuseGrid <= 0 || !_vertices)
        return;
    // 12 floats for each tile, the size calculateVertexPoints allocated for both arrays.
    std::memcpy(_baseVertices, _vertices, sizeof(GLfloat) * 12 * cellCount());
    --_reuseGrid;
}

void TiledGrid3D::calculateVertexPoints()
{
    freeMesh();
    if (!_texture) {
        _meshUnavailable = true;
        return;
    }
    const float width = static_cast<float>(_texture->getPixelsWide());
    const float height = static_cast<float>(_texture->getPixelsHigh());
    const float imageH = _texture->getContentSizeInPixels().height;

    const unsigned int columns = static_cast<unsigned int>(_gridSize.width);
    const unsigned int rows = static_cast<unsigned int>(_gridSize.height);
    const unsigned long numQuads = static_cast<unsigned long>(columns) * rows;
    // 128 x 128 tiles make exactly 16,384 and are accepted: the last tile starts at vertex 65,532
    // and ends at 65,535.
    if (numQuads > MAX_TILES) {
        log("TiledGrid3D: a %u x %u grid has %lu tiles, more than the %u a 16-bit index reaches", columns,
            rows, numQuads, MAX_TILES);
        _meshUnavailable = true;
        return;
    }

    _vertices = new (std::nothrow) GLfloat[numQuads * 12];
    _baseVertices = new (std::nothrow) GLfloat[numQuads * 12];
    _texCoordinates = new (std::nothrow) GLfloat[numQuads * 8];
    _indices = new (std::nothrow) GLushort[numQuads * 6];
    if (!_vertices || !_baseVertices || !_texCoordinates || !_indices) {
        log("TiledGrid3D: no memory for a %u x %u mesh", columns, rows);
        freeMesh();
        _meshUnavailable = true;
        return;
    }

    GLfloat* vertArray = _vertices;
    GLfloat* texArray = _texCoordinates;
    // Columns are the outer loop and rows the inner one, so filling the arrays in sequence puts
    // each tile where tileOffset looks for it.
    for (unsigned int x = 0; x < columns; ++x) {
        for (unsigned int y = 0; y < rows; ++y) {
            const GLfloat x1 = _gridRect.origin.x + static_cast<float>(x) * _step.x;
            const GLfloat x2 = x1 + _step.x;
            const GLfloat y1 = _gridRect.origin.y + static_cast<float>(y) * _step.y;
            const GLfloat y2 = y1 + _step.y;

            const GLfloat corners[12] = {x1, y1, 0.0f, x2, y1, 0.0f, x1, y2, 0.0f, x2, y2, 0.0f};
            std::memcpy(vertArray, corners, sizeof(corners));
            vertArray += 12;

            // Only the texture coordinate is mirrored; the tile's position on screen is the same
            // either way.
            const GLfloat newY1 = _isTextureFlipped ? imageH - y1 : y1;
            const GLfloat newY2 = _isTextureFlipped ? imageH - y2 : y2;
            const GLfloat coords[8] = {x1 / width, newY1 / height, x2 / width, newY1 / height,
                                       x1 / width, newY2 / height, x2 / width, newY2 / height};
            std::memcpy(texArray, coords, sizeof(coords));
            texArray += 8;
        }
    }

    for (unsigned long i = 0; i < numQuads; ++i) {
        // Tile 5 has vertices 20 to 23 and gets the triangles 20, 21, 22 and 21, 22, 23, which
        // share the diagonal from bottom-right to top-left.
        const auto base = static_cast<GLushort>(i * 4);
        _indices[i * 6 + 0] = base;
        _indices[i * 6 + 1] = static_cast<GLushort>(base + 1);
        _indices[i * 6 + 2] = static_cast<GLushort>(base + 2);
        _indices[i * 6 + 3] = static_cast<GLushort>(base + 1);
        _indices[i * 6 + 4] = static_cast<GLushort>(base + 2);
        _indices[i * 6 + 5] = static_cast<GLushort>(base + 3);
    }

    std::memcpy(_baseVertices, _vertices, numQuads * 12 * sizeof(GLfloat));
}

} // namespace engine
