// MotionStreak: ageing and recording of the path points, the ribbon strip and its drawing.
#include "scene/MotionStreak.h"
#include "scene/SceneHost.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/base/Log.h"
#include "foundation/base/PolylineRibbon.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace engine {

// Records the head's path as points with a life each and draws them as a textured triangle strip.
// initWithFade sizes five parallel arrays and schedules update, which stays idle until a position
// setter has run. Each update ages and compacts the points, may append the head, then refreshes
// the strip; draw queues a command whose function, onDraw, hands the arrays to OpenGL. Point i
// owns path and life entry i, vertices 2i and 2i+1, and colour bytes 8i to 8i+7, so these must
// move together.
MotionStreak::~MotionStreak()
{
    freeArrays();
}

// Pointers and counts are cleared along with the memory, so a repeated call is harmless, and
// update and tintWithColor can tell that there is nothing to touch.
void MotionStreak::freeArrays()
{
    std::free(_pathPoints);
    std::free(_pointLife);
    std::free(_vertices);
    std::free(_vertexColors);
    std::free(_texCoords);
    _pathPoints = nullptr;
    _pointLife = nullptr;
    _vertices = nullptr;
    _vertexColors = nullptr;
    _texCoords = nullptr;
    _maxPoints = 0;
    _pointCount = 0;
}

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const std::string& imagePath)
{
    MotionStreak* streak = new (std::nothrow) MotionStreak();
    return autoreleaseOrDelete(streak,
                               streak && streak->initWithFade(fade, minSegment, stroke, color, imagePath));
}

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   Texture2D* texture)
{
    MotionStreak* streak = new (std::nothrow) MotionStreak();
    return autoreleaseOrDelete(streak,
                               streak && streak->initWithFade(fade, minSegment, stroke, color, texture));
}

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color,
                                const std::string& path)
{
    Texture2D* texture = nullptr;
    // With no director or texture cache the streak still initialises, with a null texture; onDraw
    // then skips it until setTexture supplies one.
    if (_director && _director->getTextureCache())
        texture = _director->getTextureCache()->addImage(path);
    return initWithFade(fade, minSegment, stroke, color, texture);
}

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color,
                                Texture2D* texture)
{
    // Called on Node explicitly: the override here would move the head and mark the starting
    // position as set.
    Node::setPosition(Vec2::ZERO);
    setAnchorPoint(Vec2::ZERO);
    ignoreAnchorPointForPosition(true);
    _startingPositionInitialized = false;
    _headPosition = Vec2::ZERO;
    _fastMode = true;

    // The point budget comes from the fade time; a time that is not positive leaves no sensible one.
    ENGINE_FAIL_IF(!(fade > 0.0f) || fade * 60.0f > 1.0e6f, false,
                   "MotionStreak::initWithFade: fade time %g is out of range", static_cast<double>(fade));
    if (minSegment == -1.0f)
        minSegment = stroke / 5.0f;
    _minSegmentSq = minSegment * minSegment;
    _stroke = stroke;
    _fadeRate = 1.0f / fade;
    freeArrays();
    // A fade of 0.5 gives 30 + 2 = 32 points. Even a fade under 1/60 leaves two, enough for one
    // segment.
    _maxPoints = static_cast<unsigned int>(fade * 60.0f) + 2;
    _pointCount = 0;
    _texturedPointCount = 0;

    const size_t points = _maxPoints;
    _pathPoints = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * points));
    _pointLife = static_cast<float*>(std::malloc(sizeof(float) * points));
    _vertices = static_cast<Vec2*>(std::malloc(sizeof(Vec2) * points * 2));
    _vertexColors = static_cast<uint8_t*>(std::malloc(4 * points * 2));
    _texCoords = static_cast<Tex2F*>(std::malloc(sizeof(Tex2F) * points * 2));
    if (!_pathPoints || !_pointLife || !_vertices || !_vertexColors || !_texCoords) {
        freeArrays();
        return false;
    }

    _blendFunc = BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));

    setTexture(texture);
    setColor(color);
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture2D* texture)
{
    if (_texture == texture)
        return;
    _texture = texture;
}

void MotionStreak::tintWithColor(const Color3B& colors)
{
    setColor(colors);
    if (!_vertexColors)
        return;
    for (unsigned int i = 0; i < _pointCount * 2; ++i) {
        _vertexColors[i * 4] = colors.r;
        _vertexColors[i * 4 + 1] = colors.g;
        _vertexColors[i * 4 + 2] = colors.b;
    }
}

void MotionStreak::reset()
{
    _pointCount = 0;
}

void MotionStreak::setPosition(const Vec2& position)
{
    _startingPositionInitialized = true;
    _headPosition = position;
}

void MotionStreak::setPosition(float x, float y)
{
    _startingPositionInitialized = true;
    _headPosition.x = x;
    _headPosition.y = y;
}

void MotionStreak::getPosition(float* x, float* y) const
{
    *x = _headPosition.x;
    *y = _headPosition.y;
}

void MotionStreak::setPositionX(float x)
{
    // Setting one axis is enough to start recording; the other keeps its last value, 0 after init.
    _startingPositionInitialized = true;
    _headPosition.x = x;
}

void MotionStreak::setPositionY(float y)
{
    _startingPositionInitialized = true;
    _headPosition.y = y;
}

Vec3 MotionStreak::getPosition3D() const
{
    return Vec3(_headPosition.x, _headPosition.y, getPositionZ());
}

void MotionStreak::update(float delta)
{
    if (!_startingPositionInitialized || !_pathPoints)
        return;

    // From here delta is a share of a life: with a fade of 2 seconds, 0.1 becomes 0.05.
    delta *= _fadeRate;

    // Age every point; the dead ones are squeezed out in the same pass.
    unsigned int moved = 0;
    for (unsigned int i = 0; i < _pointCount; ++i) {
        _pointLife[i] -= delta;
        if (_pointLife[i] <= 0.0f) {
            ++moved;
            continue;
        }
        // Take lives 0.02, 0.5 and 0.9 less 0.05: the first dies, the others move from slots 1 and
        // 2 to 0 and 1. Since k never exceeds i, no unread point is overwritten.
        const unsigned int k = i - moved;
        if (moved > 0) {
            _pointLife[k] = _pointLife[i];
            _pathPoints[k] = _pathPoints[i];
            _vertices[k * 2] = _vertices[i * 2];
            _vertices[k * 2 + 1] = _vertices[i * 2 + 1];
            // Only red, green and blue move; both alpha bytes are rewritten below. The check on
            // moved also keeps memcpy from copying a range onto itself.
            std::memcpy(_vertexColors + k * 8, _vertexColors + i * 8, 3);
            std::memcpy(_vertexColors + k * 8 + 4, _vertexColors + i * 8 + 4, 3);
        }
        const auto alpha = static_cast<uint8_t>(_pointLife[k] * 255.0f);
        _vertexColors[k * 8 + 3] = alpha;
        _vertexColors[k * 8 + 7] = alpha;
    }
    _pointCount -= moved;

    // A full buffer takes no new point until an old one dies, which keeps the writes below within
    // the arrays.
    bool append = _pointCount < _maxPoints;
    if (append && _pointCount > 0) {
        const bool nearLast = _pathPoints[_pointCount - 1].distanceSquared(_headPosition) < _minSegmentSq;
        // The factor applies to a squared distance: a minimum of 4 asks for about 5.66 from the
        // point before last, so a head doubling back close to it adds nothing.
        const bool nearOneBefore = _pointCount > 1 && _pathPoints[_pointCount - 2].distanceSquared(
                                                          _headPosition) < _minSegmentSq * 2.0f;
        append = !nearLast && !nearOneBefore;
    }
    if (append) {
        _pathPoints[_pointCount] = _headPosition;
        _pointLife[_pointCount] = 1.0f;
        uint8_t* colors = _vertexColors + _pointCount * 8;
        for (int side = 0; side < 2; ++side) {
            colors[side * 4] = _displayedColor.r;
            colors[side * 4 + 1] = _displayedColor.g;
            colors[side * 4 + 2] = _displayedColor.b;
            colors[side * 4 + 3] = 255;
        }
        // _pointCount is still the new point's index here. A first point alone has no direction,
        // so the second builds the vertices of both, and later ones ask for a single point.
        if (_pointCount > 0 && _fastMode) {
            if (_pointCount > 1)
                vertexLineToPolygon(_pathPoints, _stroke, _vertices, _pointCount, 1);
            else
                vertexLineToPolygon(_pathPoints, _stroke, _vertices, 0, 2);
        }
        ++_pointCount;
    }

    // Slow mode rebuilds the whole strip on every update, so a changed stroke reaches old points
    // too.
    if (!_fastMode)
        vertexLineToPolygon(_pathPoints, _stroke, _vertices, 0, _pointCount);

    // The coordinates depend on the count alone: 4 points get v of 0, 0.25, 0.5 and 0.75. The test
    // for zero points also guards the division.
    if (_pointCount > 0 && _texturedPointCount != _pointCount) {
        const float step = 1.0f / static_cast<float>(_pointCount);
        for (unsigned int i = 0; i < _pointCount; ++i) {
            _texCoords[i * 2].u = 0.0f;
            _texCoords[i * 2].v = step * static_cast<float>(i);
            _texCoords[i * 2 + 1].u = 1.0f;
            _texCoords[i * 2 + 1].v = step * static_cast<float>(i);
        }
        _texturedPointCount = _pointCount;
    }
}

void MotionStreak::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_pointCount <= 1)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    // The function may run after draw has returned, hence the copies of transform and flags; the
    // node is captured as a bare pointer and must still exist then.
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void MotionStreak::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    // The ribbon is the texture tinted by the point colours: without a texture there is nothing
    // to tint.
    if (!program || !_texture || _pointCount <= 1)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture->getName());
    // With no buffer bound, the pointers below are taken as memory addresses, not as offsets into
    // a buffer, and must stay valid through glDrawArrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, 0, _texCoords);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, _vertexColors);
    // Two vertices per point: four points make 8 vertices and 6 triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(_pointCount * 2));

    if (Renderer* renderer = _director ? _director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(static_cast<ssize_t>(_pointCount * 2));
    }
}

} // namespace engine
