// DrawNode: tessellation of the shapes into the three vertex buffers, and their drawing.
//
// Sections: [LIFECYCLE] [POINTS AND LINES] [FILLED SHAPES] [DRAWING]
#include "scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/SceneHost.h"
#include "scene/actions/ActionCatmullRom.h"

namespace engine {

namespace {

// The draw methods turn shapes into `Vertex2D` entries on the CPU, appended to one of three
// growable blocks: triangles, points or line pairs. An append first reserves its room, then
// writes, then raises the block's count and marks it dirty; if the memory is refused, the block
// keeps what it had. Outlines and curves pass through `drawPoly`, filled polygons through
// `drawPolygon`. `draw` queues one command for each block that holds vertices, and `drawBuffer`
// uploads a dirty block when its command runs. The shapes stay from frame to frame until `clear`
// resets the counts.
constexpr float kDrawNodeTwoPi = 6.2831855f;

// The most segments a circle or curve may have: its points become line or triangle vertices
// (at most six a point) in buffers counted in int, which must still double. A count past it
// (2^32 - 1 from a script) draws nothing instead of overflowing the counts or asking for memory
// that is never there.
constexpr unsigned int kDrawNodeMaxSegments = static_cast<unsigned int>(std::numeric_limits<int>::max() / 16);

bool drawNodeSegmentsFit(unsigned int segments)
{
    // Zero is refused because the callers divide by the segment count. The upper limit is
    // 2147483647 / 16 = 134217727, itself still accepted.
    return segments > 0 && segments <= kDrawNodeMaxSegments;
}

Vec2 drawNodePerp(const Vec2& v)
{
    // A quarter turn anticlockwise with the length kept: (1, 0) becomes (0, 1). Applied twice it
    // reverses the vector, which `drawSegment` relies on.
    return Vec2(-v.y, v.x);
}

Tex2F drawNodeTex(const Vec2& v)
{
    Tex2F t;
    t.u = v.x;
    t.v = v.y;
    return t;
}

// The texture coordinates carry shape data rather than a place in an image: the size of a point in
// u, the offset from the middle for dots, segments and borders, and zero for lines and fills.
Vertex2D drawNodeVertex(const Vec2& position, const Color4B& color, const Vec2& tex = Vec2::ZERO)
{
    Vertex2D vertex;
    vertex.vertices = position;
    vertex.colors = color;
    vertex.texCoords = drawNodeTex(tex);
    return vertex;
}

// Grows `block` so that `count` + `more` vertices fit: by at least the current capacity, so
// the buffer at least doubles. False, with the block untouched, when the memory is not there.
bool drawNodeGrow(Vertex2D*& block, int& capacity, int count, int more)
{
    // `more` is the number of extra vertices, not a total. Zero succeeds without touching the
    // block, while a negative number, such as an unsigned count too large for int, is refused.
    if (more <= 0 || count + more <= capacity)
        return more >= 0;
    // As `count` never exceeds `capacity`, this is enough for either choice: a block of 512 that
    // needs 6 more grows to 1024, one that needs 2000 more grows to 2512.
    const int grown = capacity + std::max(capacity, more);
    // The result goes to a separate pointer because a failed realloc returns null and leaves the
    // old block allocated; assigning it directly would lose the shapes already stored. A null
    // `block` is simply allocated.
    void* bigger = std::realloc(block, static_cast<size_t>(grown) * sizeof(Vertex2D));
    if (!bigger)
        return false;
    block = static_cast<Vertex2D*>(bigger);
    capacity = grown;
    return true;
}

// The cardinal spline through p1 and p2 at t, with p0 and p3 as the neighbours.
Vec2 drawNodeCardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                              float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The tension scales the pull of the neighbours. At 1, `s` is 0 and the curve is the straight
    // line from p1 to p2; at 0, `s` is 0.5.
    const float s = (1.0f - tension) / 2.0f;
    // The four weights add up to 1 for any t. At t = 0 only b2 is left, with value 1, and the
    // result is p1; at t = 1 only b3 is left and the result is p2, so adjoining spans meet exactly
    // at the control points.
    const float b1 = s * ((-t3 + (2.0f * t2)) - t);
    const float b2 = s * (-t3 + t2) + (2.0f * t3 - 3.0f * t2 + 1.0f);
    const float b3 = s * (t3 - 2.0f * t2 + t) + (-2.0f * t3 + 3.0f * t2);
    const float b4 = s * (t3 - t2);
    return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// Makes one buffer's GL objects: a buffer of `capacity` vertices, and with vertex array objects
// an array object that records the three attributes.
void drawNodeMakeGLObjects(bool withVAO, GLuint& vao, GLuint& vbo, const Vertex2D* block, int capacity)
{
    // The array object must be bound before the attributes are set below, since it records them
    // together with the buffer bound at that moment.
    if (withVAO) {
        GL::genVertexArrays(1, &vao);
        GL::bindVAO(vao);
    }
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The store covers the whole capacity. Entries past the current count hold no meaningful data,
    // but the draw call stops at the count.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex2D) * capacity), block,
                 GL_STREAM_DRAW);
    if (withVAO) {
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, vertices)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        // The colour bytes are normalised, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, colors)));
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, texCoords)));
        // Unbound again so that attribute changes made elsewhere do not end up in this array
        // object.
        GL::bindVAO(0);
    }
}

} // namespace

// ---- [LIFECYCLE] --------------------------------------------------------------------------------

DrawNode::DrawNode(int lineWidth) : _lineWidth(lineWidth), _defaultLineWidth(lineWidth) {}

DrawNode::~DrawNode()
{
    // The blocks come from realloc, so they go back with free, which accepts null for a block that
    // never grew.
    std::free(_buffer);
    std::free(_bufferGLPoint);
    std::free(_bufferGLLine);
    _buffer = _bufferGLPoint = _bufferGLLine = nullptr;

    const GLuint buffers[3] = {_vbo, _vboGLPoint, _vboGLLine};
    for (GLuint name : buffers) {
        // The names are zero if `makeGLObjects` never ran, and then there is nothing to delete.
        if (name)
            glDeleteBuffers(1, &name);
    }
    if (_usesVAO) {
        // Binding 0 first makes sure that none of the arrays about to be deleted is still the
        // current one.
        GL::bindVAO(0);
        const GLuint arrays[3] = {_vao, _vaoGLPoint, _vaoGLLine};
        for (GLuint name : arrays) {
            if (name)
                GL::deleteVertexArrays(1, &name);
        }
    }
}

DrawNode* DrawNode::create(int defaultLineWidth)
{
    DrawNode* node = new (std::nothrow) DrawNode(defaultLineWidth);
    return autoreleaseOrDelete(node, node && node->init());
}

bool DrawNode::init()
{
    // The shaded colour is added unscaled and the background is multiplied by 1 - alpha, which
    // suits premultiplied colours: at alpha 0.25, three quarters of the background remain.
    _blendFunc = BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR));

    // The blocks are reserved before the GL objects are made, because those are created at the
    // size of the blocks. A refusal makes init fail, and the destructor frees whatever was
    // obtained.
    if (!ensureCapacity(512) || !ensureCapacityGLPoint(64) || !ensureCapacityGLLine(256))
        return false;

    makeGLObjects();
    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    return true;
}

void DrawNode::makeGLObjects()
{
    // The three buffers are made together, so one name tells whether the work is done. This lets
    // `draw` call the method each time it has shapes.
    if (_vbo)
        return;
    // The answer is kept because `drawBuffer` and the destructor must follow the same path as the
    // creation.
    _usesVAO = GL::vertexArrayObjectsAvailable();
    drawNodeMakeGLObjects(_usesVAO, _vao, _vbo, _buffer, _bufferCapacity);
    drawNodeMakeGLObjects(_usesVAO, _vaoGLLine, _vboGLLine, _bufferGLLine, _bufferCapacityGLLine);
    // A block that grows later needs no new GL objects: `drawBuffer` specifies the buffer's store
    // again at the new capacity.
    drawNodeMakeGLObjects(_usesVAO, _vaoGLPoint, _vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool DrawNode::ensureCapacity(int count)
{
    return drawNodeGrow(_buffer, _bufferCapacity, _bufferCount, count);
}

bool DrawNode::ensureCapacityGLPoint(int count)
{
    return drawNodeGrow(_bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint, count);
}

bool DrawNode::ensureCapacityGLLine(int count)
{
    return drawNodeGrow(_bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, count);
}

void DrawNode::clear()
{
    // Only the counts go back to zero. The memory and the GL buffers stay for the next shapes, so
    // redrawing a similar picture needs no allocation.
    _bufferCount = 0;
    _bufferCountGLPoint = 0;
    _bufferCountGLLine = 0;
    _dirty = _dirtyGLPoint = _dirtyGLLine = true;
    // A line width changed since construction is dropped along with the shapes.
    _lineWidth = _defaultLineWidth;
}

// ---- [POINTS AND LINES] -------------------------------------------------------------------------

void DrawNode::drawPoint(const Vec2& point, float pointSize, const Color4F& color)
{
    if (!ensureCapacityGLPoint(1))
        return;
    // The size travels in u, where the point program reads it, so points of different sizes share
    // one draw call.
    _bufferGLPoint[_bufferCountGLPoint++] = drawNodeVertex(point, Color4B(color), Vec2(pointSize, 0.0f));
    _dirtyGLPoint = true;
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, const Color4F& color)
{
    drawPoints(position, numberOfPoints, 1.0f, color);
}

void DrawNode::drawPoints(const Vec2* position, unsigned int numberOfPoints, float pointSize,
                          const Color4F& color)
{
    // A count of 2^32 - 1 becomes -1 in the cast, which `drawNodeGrow` refuses. The room for all
    // points is reserved at once, so either the whole set is added or none of it.
    if (!position || numberOfPoints == 0 || !ensureCapacityGLPoint(static_cast<int>(numberOfPoints)))
        return;
    const Color4B color4(color);
    for (unsigned int i = 0; i < numberOfPoints; ++i)
        _bufferGLPoint[_bufferCountGLPoint++] = drawNodeVertex(position[i], color4, Vec2(pointSize, 0.0f));
    _dirtyGLPoint = true;
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // Both ends are reserved together: GL_LINES reads vertices in pairs, and a lone one would
    // shift the pairing of the lines after it.
    if (!ensureCapacityGLLine(2))
        return;
    const Color4B color4(color);
    _bufferGLLine[_bufferCountGLLine++] = drawNodeVertex(origin, color4);
    _bufferGLLine[_bufferCountGLLine++] = drawNodeVertex(destination, color4);
    _dirtyGLLine = true;
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // The two arguments are opposite corners, in any arrangement. The outline takes eight
    // vertices, since each corner ends one line and starts another.
    drawLine(Vec2(origin.x, origin.y), Vec2(destination.x, origin.y), color);
    drawLine(Vec2(destination.x, origin.y), Vec2(destination.x, destination.y), color);
    drawLine(Vec2(destination.x, destination.y), Vec2(origin.x, destination.y), color);
    drawLine(Vec2(origin.x, destination.y), Vec2(origin.x, origin.y), color);
}

void DrawNode::drawRect(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4, const Color4F& color)
{
    // The corners must be given in order around the outline; otherwise two of the sides cross.
    drawLine(p1, p2, color);
    drawLine(p2, p3, color);
    drawLine(p3, p4, color);
    drawLine(p4, p1, color);
}

void DrawNode::drawPoly(const Vec2* poli, unsigned int numberOfPoints, bool closePolygon,
                        const Color4F& color)
{
    if (!poli || numberOfPoints == 0)
        return;
    const int count = static_cast<int>(numberOfPoints);
    // Each segment stores both its ends. Four points make 8 vertices when closed and 6 when open;
    // a single point makes 2 or 0.
    const int vertexCount = closePolygon ? 2 * count : 2 * count - 2;
    if (!ensureCapacityGLLine(vertexCount))
        return;

    const Color4B color4(color);
    // Taken only after the reservation, because growing may move the block and leave an earlier
    // pointer dangling.
    Vertex2D* point = _bufferGLLine + _bufferCountGLLine;
    for (int i = 0; i < count - 1; ++i) {
        *point++ = drawNodeVertex(poli[i], color4);
        *point++ = drawNodeVertex(poli[i + 1], color4);
    }
    // The closing segment leads from the last point to the first. With a single point the loop
    // above writes nothing, and these two equal vertices are the 2 that were counted.
    if (closePolygon) {
        *point++ = drawNodeVertex(poli[count - 1], color4);
        *point++ = drawNodeVertex(poli[0], color4);
    }
    // The count moves only when the vertices are in place, and by exactly the number reserved.
    _bufferCountGLLine += vertexCount;
    _dirtyGLLine = true;
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, float scaleX, float scaleY, const Color4F& color)
{
    if (!drawNodeSegmentsFit(segments))
        return;
    const float coefficient = kDrawNodeTwoPi / static_cast<float>(segments);
    std::vector<Vec2> points;
    // Room for the repeated first point and for the optional centre.
    points.reserve(segments + 2);
    // The loop includes `segments` itself, so the last point falls on the first again after a full
    // turn. With 4 segments that makes 5 points.
    for (unsigned int i = 0; i <= segments; ++i) {
        // `angle` moves the starting point round the circle. The scales are applied after it, so
        // an ellipse keeps its axes along x and y whatever the angle.
        const float rads = static_cast<float>(i) * coefficient + angle;
        points.emplace_back(center.x + scaleX * (radius * std::cos(rads)),
                            center.y + scaleY * (radius * std::sin(rads)));
    }
    // With the centre as last point, the outline runs from the end of the circle to the centre,
    // and the closing segment leads back to the start. Without it, the closing segment has
    // practically no length.
    if (drawLineToCenter)
        points.push_back(center);
    drawPoly(points.data(), static_cast<unsigned int>(points.size()), true, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                          bool drawLineToCenter, const Color4F& color)
{
    drawCircle(center, radius, angle, segments, drawLineToCenter, 1.0f, 1.0f, color);
}

void DrawNode::drawQuadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination,
                              unsigned int segments, const Color4F& color)
{
    if (!drawNodeSegmentsFit(segments))
        return;
    // A curve of n segments has n + 1 points; the last one is filled in after the loop.
    std::vector<Vec2> points(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        // The weights of origin, control and destination add up to 1: at t = 0.5 they are 0.25,
        // 0.5 and 0.25, so the curve is drawn towards the control point without reaching it.
        points[i].x = u * u * origin.x + 2.0f * u * t * control.x + t * t * destination.x;
        points[i].y = u * u * origin.y + 2.0f * u * t * control.y + t * t * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    // `t` is built by repeated addition and gathers rounding errors. Storing the destination
    // itself makes the curve end exactly there, so that another shape can join it without a gap.
    points[segments] = destination;
    drawPoly(points.data(), segments + 1, false, color);
}

void DrawNode::drawCubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2,
                               const Vec2& destination, unsigned int segments, const Color4F& color)
{
    if (!drawNodeSegmentsFit(segments))
        return;
    std::vector<Vec2> points(segments + 1);
    float t = 0.0f;
    for (unsigned int i = 0; i < segments; ++i) {
        const float u = 1.0f - t;
        const float u3 = std::pow(u, 3.0f);
        // The same scheme with two control points: at t = 0.5 the four weights are 0.125, 0.375,
        // 0.375 and 0.125.
        points[i].x = u3 * origin.x + 3.0f * u * u * t * control1.x + 3.0f * u * t * t * control2.x +
                      t * t * t * destination.x;
        points[i].y = u3 * origin.y + 3.0f * u * u * t * control1.y + 3.0f * u * t * t * control2.y +
                      t * t * t * destination.y;
        t += 1.0f / static_cast<float>(segments);
    }
    // Set directly for the same reason as in `drawQuadBezier`.
    points[segments] = destination;
    drawPoly(points.data(), segments + 1, false, color);
}

void DrawNode::drawCardinalSpline(PointArray* config, float tension, unsigned int segments,
                                  const Color4F& color)
{
    if (!config)
        return;
    std::vector<Vec2> points;
    const ssize_t count = config->count();
    // A negative count is raised to zero first, as its conversion to size_t would ask for an
    // enormous reservation.
    points.reserve(static_cast<size_t>(std::max<ssize_t>(count, 0)));
    for (ssize_t i = 0; i < count; ++i)
        points.push_back(config->getControlPointAtIndex(i));
    drawCardinalSplinePoints(points, tension, segments, color);
}

void DrawNode::drawCatmullRom(PointArray* points, unsigned int segments, const Color4F& color)
{
    // Tension 0.5 makes the neighbour factor `s` in `drawNodeCardinalSplineAt` equal to 0.25.
    drawCardinalSpline(points, 0.5f, segments, color);
}

void DrawNode::drawCardinalSplinePoints(const std::vector<Vec2>& controlPoints, float tension,
                                        unsigned int segments, const Color4F& color)
{
    if (controlPoints.empty() || !drawNodeSegmentsFit(segments))
        return;
    const int n = static_cast<int>(controlPoints.size());
    auto at = [&controlPoints, n](int index) {
        // Indices beyond either end give the end point again, so the first and last spans have the
        // neighbours the formula needs. With a single control point, all four inputs are that
        // point.
        return controlPoints[static_cast<size_t>(std::clamp(index, 0, n - 1))];
    };

    // The run from 0 to 1 is divided evenly among the control points, whatever the distances
    // between them.
    const float deltaT = 1.0f / static_cast<float>(n);
    std::vector<Vec2> points(segments + 1);
    for (unsigned int i = 0; i <= segments; ++i) {
        const float dt = static_cast<float>(i) / static_cast<float>(segments);
        int p = 0;
        float lt = 0.0f;
        // The end is handled apart, because the division below could give n, one past the last
        // span. Equality is a sound test here: when `i` equals `segments`, the quotient is exactly
        // 1.
        if (dt == 1.0f) {
            p = n - 1;
            lt = 1.0f;
        } else {
            // `p` selects the span and `lt` is the position within it. With 4 control points and 8
            // segments, i = 3 gives dt = 0.375, p = 1 and lt = 0.5: halfway between control points
            // 1 and 2.
            p = static_cast<int>(dt / deltaT);
            lt = (dt - deltaT * static_cast<float>(p)) / deltaT;
        }
        points[i] = drawNodeCardinalSplineAt(at(p - 1), at(p), at(p + 1), at(p + 2), tension, lt);
    }
    drawPoly(points.data(), segments + 1, false, color);
}

// ---- [FILLED SHAPES] ----------------------------------------------------------------------------

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color)
{
    if (!ensureCapacity(6))
        return;
    const Color4B c(color);
    const float x = pos.x;
    const float y = pos.y;
    const float r = radius;
    Vertex2D* v = _buffer + _bufferCount;
    // Two triangles form a square of side 2r around the centre, sharing the diagonal from v[0] to
    // v[2]. The coordinates run from -1 to 1 across it and so give the offset from the centre in
    // radii: a corner is about 1.41 away, the middle of a side exactly 1.
    v[0] = drawNodeVertex(Vec2(x - r, y - r), c, Vec2(-1.0f, -1.0f));
    v[1] = drawNodeVertex(Vec2(x - r, y + r), c, Vec2(-1.0f, 1.0f));
    v[2] = drawNodeVertex(Vec2(x + r, y + r), c, Vec2(1.0f, 1.0f));
    v[3] = drawNodeVertex(Vec2(x - r, y - r), c, Vec2(-1.0f, -1.0f));
    v[4] = drawNodeVertex(Vec2(x + r, y + r), c, Vec2(1.0f, 1.0f));
    v[5] = drawNodeVertex(Vec2(x + r, y - r), c, Vec2(1.0f, -1.0f));
    _bufferCount += 6;
    _dirty = true;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    if (!ensureCapacity(18))
        return;
    const Color4B c(color);
    const Vec2& a = from;
    const Vec2& b = to;
    // `n` points across the segment and `t` back from `to` towards `from`. For a segment from (0,
    // 0) to (10, 0), n is (0, 1) and t is (-1, 0).
    const Vec2 n = drawNodePerp(b - a).getNormalized();
    const Vec2 t = drawNodePerp(n);
    const Vec2 nw = n * radius;
    const Vec2 tw = t * radius;

    // With that segment and radius 2, v0 and v1 are (12, -2) and (12, 2), v2 and v3 are (10, -2)
    // and (10, 2), v4 and v5 are (0, -2) and (0, 2), and v6 and v7 are (-2, -2) and (-2, 2). The
    // outline thus reaches one radius past both ends.
    const Vec2 v0 = b - (nw + tw);
    const Vec2 v1 = b + (nw - tw);
    const Vec2 v2 = b - nw;
    const Vec2 v3 = b + nw;
    const Vec2 v4 = a - nw;
    const Vec2 v5 = a + nw;
    const Vec2 v6 = a - (nw - tw);
    const Vec2 v7 = a + (nw + tw);

    // The body (triangles 3 and 4) and a square beyond each end that the shading rounds off.
    Vertex2D* v = _buffer + _bufferCount;
    // The coordinates give the offset from the segment in radii. They have length 1 along the
    // sides of the body and about 1.41 at the four outermost corners, and are interpolated in
    // between.
    v[0] = drawNodeVertex(v0, c, -(n + t));
    v[1] = drawNodeVertex(v1, c, n - t);
    v[2] = drawNodeVertex(v2, c, -n);

    v[3] = drawNodeVertex(v3, c, n);
    v[4] = drawNodeVertex(v1, c, n - t);
    v[5] = drawNodeVertex(v2, c, -n);

    v[6] = drawNodeVertex(v3, c, n);
    v[7] = drawNodeVertex(v4, c, -n);
    v[8] = drawNodeVertex(v2, c, -n);

    v[9] = drawNodeVertex(v3, c, n);
    v[10] = drawNodeVertex(v4, c, -n);
    v[11] = drawNodeVertex(v5, c, n);

    v[12] = drawNodeVertex(v6, c, t - n);
    v[13] = drawNodeVertex(v4, c, -n);
    v[14] = drawNodeVertex(v5, c, n);

    v[15] = drawNodeVertex(v6, c, t - n);
    v[16] = drawNodeVertex(v7, c, n + t);
    v[17] = drawNodeVertex(v5, c, n);

    _bufferCount += 18;
    _dirty = true;
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor)
{
    // A fan needs three points; fewer would make the vertex count zero or negative.
    if (!verts || count < 3)
        return;

    // An invisible or zero-width border adds no vertices at all.
    const bool outline = borderColor.a > 0.0f && borderWidth > 0.0f;
    // The fan has count - 2 triangles and the border two per edge. A square takes 2 triangles (6
    // vertices) without a border and 10 (30 vertices) with one.
    const int triangleCount = outline ? 3 * count - 2 : count - 2;
    const int vertexCount = 3 * triangleCount;
    if (!ensureCapacity(vertexCount))
        return;

    const Color4B fill(fillColor);
    Vertex2D* cursor = _buffer + _bufferCount;
    // The triangles all start at the first point, which fills a convex polygon correctly. With a
    // concave one, some of them may cover area outside the outline.
    for (int i = 0; i < count - 2; ++i) {
        *cursor++ = drawNodeVertex(verts[0], fill);
        *cursor++ = drawNodeVertex(verts[i + 1], fill);
        *cursor++ = drawNodeVertex(verts[i + 2], fill);
    }

    if (outline) {
        struct ExtrudeVertex {
            Vec2 offset;
            Vec2 normal;
        };
        // The offsets of all corners are computed first because an edge needs those of both its
        // ends, and the last edge returns to corner 0.
        std::vector<ExtrudeVertex> extrude(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // `count` is added so that the remainder is not negative: for corner 0 of 4 this gives
            // index 3.
            const Vec2& previous = verts[(i - 1 + count) % count];
            const Vec2& current = verts[i];
            const Vec2& next = verts[(i + 1) % count];
            const Vec2 nPrevious = drawNodePerp(current - previous).getNormalized();
            const Vec2 nNext = drawNodePerp(next - current).getNormalized();
            // A miter: both neighbouring edges move by exactly the border width.
            const float factor = static_cast<float>(1.0 / (static_cast<double>(nPrevious.dot(nNext)) + 1.0));
            // At a right angle the dot product is 0 and the factor 1, so the offset is about 1.41
            // long; on a straight run the factor is 0.5 and the offset is the normal itself. The
            // stored normal belongs to the edge that leaves this corner.
            extrude[static_cast<size_t>(i)] = {(nPrevious + nNext) * factor, nNext};
        }

        const Color4B border(borderColor);
        for (int i = 0; i < count; ++i) {
            const int j = (i + 1) % count;
            const Vec2& n = extrude[static_cast<size_t>(i)].normal;
            const Vec2& offsetI = extrude[static_cast<size_t>(i)].offset;
            const Vec2& offsetJ = extrude[static_cast<size_t>(j)].offset;
            // The border lies on both sides of the outline, so a width of 2 covers 4 units across.
            // Which side counts as inner depends on the winding, but the two are treated alike, so
            // either winding works.
            const Vec2 inner0 = verts[i] - offsetI * borderWidth;
            const Vec2 inner1 = verts[j] - offsetJ * borderWidth;
            const Vec2 outer0 = verts[i] + offsetI * borderWidth;
            const Vec2 outer1 = verts[j] + offsetJ * borderWidth;

            *cursor++ = drawNodeVertex(inner0, border, -n);
            *cursor++ = drawNodeVertex(inner1, border, -n);
            *cursor++ = drawNodeVertex(outer1, border, n);

            *cursor++ = drawNodeVertex(inner0, border, -n);
            *cursor++ = drawNodeVertex(outer0, border, n);
            *cursor++ = drawNodeVertex(outer1, border, n);
        }
    }

    // Matches what was written: 3 * (count - 2) vertices for the fan and 6 * count for a border.
    _bufferCount += vertexCount;
    _dirty = true;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // Listed around the perimeter, as the fan in `drawPolygon` requires; swapping two neighbours
    // would fold the rectangle over itself.
    const Vec2 vertices[] = {origin, Vec2(destination.x, origin.y), destination,
                             Vec2(origin.x, destination.y)};
    drawSolidPoly(vertices, 4, color);
}

void DrawNode::drawSolidPoly(const Vec2* poli, unsigned int numberOfPoints, const Color4F& color)
{
    // The zero width turns the border off. A count too large for int becomes negative in the cast
    // and is refused there as fewer than three points.
    drawPolygon(poli, static_cast<int>(numberOfPoints), color, 0.0f, Color4F());
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               float scaleX, float scaleY, const Color4F& color)
{
    if (!drawNodeSegmentsFit(segments))
        return;
    const float coefficient = kDrawNodeTwoPi / static_cast<float>(segments);
    std::vector<Vec2> points(segments);
    // Unlike `drawCircle`, the first point is not repeated, since the last triangle of the fan
    // already closes the shape. One or two segments pass the check above but draw nothing, as a
    // fan needs three points.
    for (unsigned int i = 0; i < segments; ++i) {
        const float rads = static_cast<float>(i) * coefficient + angle;
        points[i] = Vec2(center.x + scaleX * (radius * std::cos(rads)),
                         center.y + scaleY * (radius * std::sin(rads)));
    }
    drawSolidPoly(points.data(), segments, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned int segments,
                               const Color4F& color)
{
    drawSolidCircle(center, radius, angle, segments, 1.0f, 1.0f, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color)
{
    if (!ensureCapacity(3))
        return;
    const Color4B c(color);
    _buffer[_bufferCount++] = drawNodeVertex(p1, c);
    _buffer[_bufferCount++] = drawNodeVertex(p2, c);
    _buffer[_bufferCount++] = drawNodeVertex(p3, c);
    _dirty = true;
}

// ---- [DRAWING] ----------------------------------------------------------------------------------

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    // A node constructed without init (a script's `new`) has shapes but no GL objects yet: without
    // them the attributes would be read from client memory at address zero.
    if (_bufferCount || _bufferCountGLPoint || _bufferCountGLLine)
        makeGLObjects();
    if (_bufferCount) {
        _customCommand.init(_globalZOrder, transform, flags);
        // The transform is captured by value, as the reference may not outlive this call. The
        // command is a member and its function uses `this`, so the node must live until the
        // command has run. The vertex count is read only then.
        _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
        renderer->addCommand(&_customCommand);
    }
    if (_bufferCountGLPoint) {
        _customCommandGLPoint.init(_globalZOrder, transform, flags);
        _customCommandGLPoint.func = [this, transform, flags]() { onDrawGLPoint(transform, flags); };
        renderer->addCommand(&_customCommandGLPoint);
    }
    if (_bufferCountGLLine) {
        _customCommandGLLine.init(_globalZOrder, transform, flags);
        _customCommandGLLine.func = [this, transform, flags]() { onDrawGLLine(transform, flags); };
        renderer->addCommand(&_customCommandGLLine);
    }
}

void DrawNode::drawBuffer(GLuint vao, GLuint vbo, const Vertex2D* block, int capacity, int count, bool& dirty,
                          GLenum mode)
{
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Uploads happen only after a change. The whole capacity is sent, so a block that has grown
    // gets a larger store under the same buffer name, and the attributes recorded in the array
    // object stay valid.
    if (dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex2D) * capacity), block,
                     GL_STREAM_DRAW);
        dirty = false;
    }
    if (_usesVAO) {
        GL::bindVAO(vao);
    } else {
        // Without array objects nothing remembers the layout, so it is set for each draw. The
        // buffer must be bound first, because the pointers refer to the buffer bound when they are
        // set.
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, vertices)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, colors)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                              reinterpret_cast<const GLvoid*>(offsetof(Vertex2D, texCoords)));
    }

    glDrawArrays(mode, 0, count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_usesVAO)
        GL::bindVAO(0);

    // The statistics count one batch for each block drawn, up to three for a node.
    if (Renderer* renderer = _director ? _director->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(count);
    }
}

void DrawNode::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    // Without init the node has no program state of its own; the shapes draw with the one init sets.
    GLProgram* program = getGLProgram();
    if (!program)
        program =
            GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program)
        return;
    // The program must be current before its uniforms are set.
    program->use();
    program->setUniformsForBuiltins(transform);
    drawBuffer(_vao, _vbo, _buffer, _bufferCapacity, _bufferCount, _dirty, GL_TRIANGLES);
}

void DrawNode::onDrawGLLine(const Mat4& transform, uint32_t /*flags*/)
{
    // Looked up by name rather than taken from the node, so a program set on the node changes the
    // filled shapes but not the lines.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    // The width is GL state and not part of the vertices: the lines in the block share the value
    // `_lineWidth` has now, whatever it was when they were added.
    glLineWidth(static_cast<GLfloat>(_lineWidth));
    drawBuffer(_vaoGLLine, _vboGLLine, _bufferGLLine, _bufferCapacityGLLine, _bufferCountGLLine, _dirtyGLLine,
               GL_LINES);
}

void DrawNode::onDrawGLPoint(const Mat4& transform, uint32_t /*flags*/)
{
    // Points need a program of their own, because u holds their size here and not an offset.
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_TEXASPOINTSIZE);
    if (!program)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);
    drawBuffer(_vaoGLPoint, _vboGLPoint, _bufferGLPoint, _bufferCapacityGLPoint, _bufferCountGLPoint,
               _dirtyGLPoint, GL_POINTS);
}

} // namespace engine
