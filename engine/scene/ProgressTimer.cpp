// ProgressTimer: the radial fan and the bar strips in the sprite's unit square, mapped onto its
// quad, and their drawing.
#include "scene/ProgressTimer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <new>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/SceneHost.h"
#include "scene/Sprite.h"
#include "scene/WalkGuard.h"

namespace engine {

namespace {

// Turns a percentage into a small block of textured vertices and draws it. Shapes are worked out
// in a unit square, (0,0) at the bottom left and (1,1) at the top right, and setVertexAt maps each
// point onto the sprite's quad. rebuildGeometry fills _vertices as a triangle fan or as strips;
// draw only queues a command, and onDraw later hands the block to OpenGL. _vertices and
// _vertexCount change together, and a count of 0 means there is no block, so the next build fills
// in every vertex.
constexpr float kProgressTwoPi = 6.28318548f;
// Forward, corner i has x at bit 2i + 1 and y at bit 2i; reverse reads the bits from the top.
constexpr unsigned int kProgressCornerBits = 0x4B;

float progressClamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Where the line A-B meets the line C-D: s along A-B, t along C-D.
bool progressIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* s, float* t)
{
    // A segment without length has no direction, and a zero denominator below means parallel
    // lines. Both return false and leave s and t unwritten.
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y))
        return false;
    // With A (0,0), B (1,0), C (0.5,-1) and D (0.5,1) the denominator is 2, and s and t both come
    // out as 0.5. Neither is limited to 0..1 here; the caller judges the range.
    const float denominator = (B.x - A.x) * (D.y - C.y) - (D.x - C.x) * (B.y - A.y);
    if (denominator == 0.0f)
        return false;
    *s = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denominator;
    *t = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denominator;
    return true;
}

// Whether a step along `direction` crosses the edge A-B of the unit square outwards.
bool progressHeadsOut(const Vec2& A, const Vec2& B, const Vec2& direction)
{
    // The edges are axis-aligned, so one coordinate decides. Subtracting 0.5 gives the outward
    // sign: the bottom edge gives -0.5, and a step of -1 in y then yields 0.5, which is outwards.
    if (A.y == B.y)
        return direction.y * (A.y - 0.5f) > 0.0f;
    return direction.x * (A.x - 0.5f) > 0.0f;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    ProgressTimer* timer = new (std::nothrow) ProgressTimer();
    return autoreleaseOrDelete(timer, timer && timer->initWithSprite(sprite));
}

ProgressTimer::~ProgressTimer()
{
    freeVertices();
}

// Leaves the timer at 0 percent with no geometry: setSprite rebuilds only where a block already
// exists. Nothing is drawn until setPercentage receives a value other than 0.
bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (_percentage != 0.0f) {
        _percentage = 0.0f;
        rebuildGeometry();
    }
    // A second initialisation starts from no geometry; the old block must not be lost.
    freeVertices();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _type = Type::RADIAL;
    _reverseDirection = false;
    setMidpoint(Vec2(0.5f, 0.5f));
    _barChangeRate = Vec2(1.0f, 1.0f);
    setSprite(sprite);
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

void ProgressTimer::freeVertices()
{
    std::free(_vertices);
    _vertices = nullptr;
    _vertexCount = 0;
}

// Overwrites _vertices without freeing it, so callers must have released the old block. The memory
// is zeroed, colours included, so updateColor has to run before the block is drawn.
bool ProgressTimer::allocateVertices(int count)
{
    _vertices = static_cast<Vertex2D*>(std::calloc(static_cast<size_t>(count), sizeof(Vertex2D)));
    _vertexCount = _vertices ? count : 0;
    return _vertices != nullptr;
}

void ProgressTimer::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
}

void ProgressTimer::setPercentage(float percentage)
{
    if (_percentage == percentage)
        return;
    _percentage = progressClamp(percentage, 0.0f, 100.0f);
    rebuildGeometry();
}

void ProgressTimer::setMidpoint(const Vec2& point)
{
    _midpoint = Vec2(progressClamp(point.x, 0.0f, 1.0f), progressClamp(point.y, 0.0f, 1.0f));
}

void ProgressTimer::setType(Type type)
{
    if (_type == type)
        return;
    // Vertex counts alone cannot tell the kinds apart: a radial fan at 25 percent and a forward
    // bar both have 4. A block kept across the change could be taken for the other shape.
    freeVertices();
    _type = type;
}

void ProgressTimer::setReverseDirection(bool reverse)
{
    _reverseDirection = reverse;
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (_sprite == sprite)
        return;
    // The timer is a descendant of its parents: one of them as its sprite would hold itself.
    if (!assignWalkedReference(this, _sprite, sprite,
                               "ProgressTimer: the sprite cannot be one of the timer's ancestors"))
        return;
    // Without a sprite there is nothing to measure: the timer has no size.
    setContentSize(_sprite ? _sprite->getContentSize() : Size::ZERO);
    // Positions and texture coordinates come from the sprite's quad. Freeing first resets the
    // count, so the build writes every vertex again and not just the ones that move with the
    // percentage.
    if (_vertices) {
        freeVertices();
        rebuildGeometry();
    }
}

void ProgressTimer::setColor(const Color3B& color)
{
    // The sprite holds the colour, and updateColor copies it from the sprite's quad, so the sprite
    // must be set first.
    if (_sprite)
        _sprite->setColor(color);
    updateColor();
}

const Color3B& ProgressTimer::getColor() const
{
    return _sprite ? _sprite->getColor() : Node::getColor();
}

void ProgressTimer::setOpacity(uint8_t opacity)
{
    if (_sprite)
        _sprite->setOpacity(opacity);
    updateColor();
}

uint8_t ProgressTimer::getOpacity() const
{
    return _sprite ? _sprite->getOpacity() : Node::getOpacity();
}

void ProgressTimer::updateColor()
{
    if (!_sprite || !_vertices)
        return;
    // One corner's colour serves the whole block, since fan and strip vertices need not match the
    // quad's corners.
    const Color4B color = _sprite->getQuad().tl.colors;
    for (int i = 0; i < _vertexCount; ++i)
        _vertices[i].colors = color;
}

// Forward the corners run clockwise from the top right: (1,1), (1,0), (0,0), (0,1). Reverse gives
// the same list backwards, starting at the top left, so a fan can add corners in the order its
// sweep passes them.
Vec2 ProgressTimer::boundaryCorner(int index) const
{
    if (index < 0 || index > 3)
        return Vec2::ZERO;
    const int xBit = _reverseDirection ? 7 - 2 * index : 2 * index + 1;
    const int yBit = _reverseDirection ? 6 - 2 * index : 2 * index;
    return Vec2(static_cast<float>((kProgressCornerBits >> xBit) & 1u),
                static_cast<float>((kProgressCornerBits >> yBit) & 1u));
}

Tex2F ProgressTimer::texCoordAt(const Vec2& alpha) const
{
    Tex2F result;
    if (!_sprite)
        return result;
    Vec2 a = alpha;
    // In a rotated texture rect, u runs along the sprite's height and v along its width, so alpha
    // (0.25, 1) is looked up as (1, 0.25).
    if (_sprite->isTextureRectRotated())
        std::swap(a.x, a.y);
    const VertexQuad& quad = _sprite->getQuad();
    const Tex2F& bl = quad.bl.texCoords;
    const Tex2F& tr = quad.tr.texCoords;
    result.u = bl.u + (tr.u - bl.u) * a.x;
    result.v = bl.v + (tr.v - bl.v) * a.y;
    return result;
}

// Interpolates between the bottom left and top right corners only. With corners (0,0) and
// (100,50), alpha (1, 0.5) gives (100, 25).
Vec2 ProgressTimer::positionAt(const Vec2& alpha) const
{
    if (!_sprite)
        return Vec2::ZERO;
    const VertexQuad& quad = _sprite->getQuad();
    const Vec3& bl = quad.bl.vertices;
    const Vec3& tr = quad.tr.vertices;
    return Vec2(bl.x + (tr.x - bl.x) * alpha.x, bl.y + (tr.y - bl.y) * alpha.y);
}

// Leaves the colour alone, so updateColor may run before or after it. The index is not checked
// against _vertexCount.
void ProgressTimer::setVertexAt(int index, const Vec2& alpha)
{
    _vertices[index].vertices = positionAt(alpha);
    _vertices[index].texCoords = texCoordAt(alpha);
}

void ProgressTimer::rebuildGeometry()
{
    switch (_type) {
    case Type::RADIAL:
        buildRadialGeometry();
        break;
    case Type::BAR:
        buildBarGeometry();
        break;
    }
}

void ProgressTimer::buildRadialGeometry()
{
    if (!_sprite)
        return;

    const float alpha = _percentage / 100.0f;
    // The rotation below is counter-clockwise, so forward uses the remainder: 25 percent turns by
    // 270 degrees, which is 90 degrees clockwise and points right.
    const float angle = kProgressTwoPi * (_reverseDirection ? alpha : 1.0f - alpha);
    const Vec2 topMid(_midpoint.x, 1.0f);
    // topMid turned counter-clockwise about the midpoint.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vec2 sweep(_midpoint.x + c * (topMid.x - _midpoint.x) - s * (topMid.y - _midpoint.y),
                     _midpoint.y + s * (topMid.x - _midpoint.x) + c * (topMid.y - _midpoint.y));

    int index = 0;
    Vec2 hit;
    // Empty and full both point the sweep straight up, so the angle cannot tell them apart. Index
    // 0 gives a fan with no area; index 4 takes in all four corners.
    if (alpha == 0.0f) {
        hit = topMid;
        index = 0;
    } else if (alpha == 1.0f) {
        hit = topMid;
        index = 4;
    } else {
        // The nearest crossing ahead of the midpoint is where the sweep leaves the square. At 25
        // percent from the centre, edge 1 (the right side) is met at t = 1, so the hit is (1, 0.5)
        // and the fan includes one corner.
        float minT = FLT_MAX;
        for (int i = 0; i <= 4; ++i) {
            Vec2 edgeA = boundaryCorner(i % 4);
            Vec2 edgeB = boundaryCorner((i + 3) % 4);
            // The top edge is split where the sweep starts: its two halves are the first and the
            // last edges the sweep crosses.
            const Vec2 split = edgeA + (edgeB - edgeA) * (1.0f - _midpoint.x);
            if (i == 0)
                edgeB = split;
            else if (i == 4)
                edgeA = split;

            float sAlong = 0.0f;
            float tAlong = 0.0f;
            if (progressIntersect(edgeA, edgeB, _midpoint, sweep, &sAlong, &tAlong)) {
                // Both halves of the top edge lie on one line and give the same t, so only s tells
                // them apart. Whole edges need no such test: from inside the square, the nearest
                // line crossed is already the boundary.
                if ((i == 0 || i == 4) && !(sAlong >= 0.0f && sAlong <= 1.0f))
                    continue;
                // A midpoint on an edge meets that edge at once; the sweep leaves there only when
                // it points out of the square.
                if (tAlong == 0.0f && !progressHeadsOut(edgeA, edgeB, sweep - _midpoint))
                    continue;
                if (tAlong >= 0.0f && tAlong < minT) {
                    minT = tAlong;
                    index = i;
                }
            }
        }
        hit = _midpoint + (sweep - _midpoint) * minT;
    }

    // Midpoint, top point, the corners passed and the hit: with index 1 that makes 4 vertices.
    const int needed = index + 3;
    bool countChanged = false;
    if (_vertexCount != needed) {
        freeVertices();
        countChanged = true;
    }
    if (!_vertices && !allocateVertices(needed))
        return;

    updateColor();

    // While the sweep stays on one edge, as from 25 to 30 percent with a centred midpoint, the
    // count holds and only the last vertex moves.
    if (countChanged) {
        setVertexAt(0, _midpoint);
        setVertexAt(1, topMid);
        for (int k = 0; k < index; ++k)
            setVertexAt(k + 2, boundaryCorner(k));
    }
    setVertexAt(_vertexCount - 1, hit);
}

void ProgressTimer::buildBarGeometry()
{
    if (!_sprite)
        return;

    const float alpha = _percentage / 100.0f;
    auto span = [alpha](float rate, float mid, float& low, float& high) {
        // A rate of 1 makes the width follow the percentage; a rate of 0 keeps that axis at full
        // width throughout.
        const float half = ((1.0f - rate) + alpha * rate) * 0.5f;
        low = mid - half;
        high = mid + half;
        // Slides the span back inside without narrowing it. At 40 percent, rate 1 and midpoint
        // 0.1, it goes from -0.1..0.3 to 0..0.4.
        if (low < 0.0f) {
            high -= low;
            low = 0.0f;
        }
        if (high > 1.0f) {
            low -= high - 1.0f;
            high = 1.0f;
        }
    };
    Vec2 min;
    Vec2 max;
    span(_barChangeRate.x, _midpoint.x, min.x, max.x);
    span(_barChangeRate.y, _midpoint.y, min.y, max.y);

    // The direction may have changed since the block was made: forward needs 4 vertices, reverse 8.
    const int needed = _reverseDirection ? 8 : 4;
    if (_vertices && _vertexCount != needed)
        freeVertices();

    if (!_reverseDirection) {
        if (!_vertices && !allocateVertices(4))
            return;
        setVertexAt(0, Vec2(min.x, max.y));
        setVertexAt(1, Vec2(min.x, min.y));
        setVertexAt(2, Vec2(max.x, max.y));
        setVertexAt(3, Vec2(max.x, min.y));
    } else {
        // The outer edges do not depend on the percentage, so they are written once per block.
        // Vertices 0 to 3 cover the left part and 4 to 7 the right.
        if (!_vertices) {
            if (!allocateVertices(8))
                return;
            setVertexAt(0, Vec2(0.0f, 1.0f));
            setVertexAt(1, Vec2(0.0f, 0.0f));
            setVertexAt(6, Vec2(1.0f, 1.0f));
            setVertexAt(7, Vec2(1.0f, 0.0f));
        }
        setVertexAt(2, Vec2(min.x, max.y));
        setVertexAt(3, Vec2(min.x, min.y));
        setVertexAt(4, Vec2(max.x, max.y));
        setVertexAt(5, Vec2(max.x, min.y));
    }
    updateColor();
}

// The command keeps a bare pointer to the timer and is itself a member, so the timer must outlive
// the queued command. The transform is copied into it.
void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!_vertices || !_sprite)
        return;
    _customCommand.init(_globalZOrder, transform, flags);
    _customCommand.func = [this, transform, flags]() { onDraw(transform, flags); };
    renderer->addCommand(&_customCommand);
}

void ProgressTimer::onDraw(const Mat4& transform, uint32_t /*flags*/)
{
    GLProgram* program = getGLProgram();
    if (!program || !_vertices || !_sprite)
        return;
    program->use();
    program->setUniformsForBuiltins(transform);

    const BlendFunc& blend = _sprite->getBlendFunc();
    GL::blendFunc(blend.src, blend.dst);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    GL::bindTexture2D(_sprite->getTexture() ? _sprite->getTexture()->getName() : 0);

    // With no buffer bound, the attribute pointers below are read as client memory addresses; with
    // one bound they would be taken as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const auto* base = reinterpret_cast<const unsigned char*>(_vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          base + offsetof(Vertex2D, vertices));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          base + offsetof(Vertex2D, texCoords));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D),
                          base + offsetof(Vertex2D, colors));

    Renderer* renderer = _director ? _director->getRenderer() : nullptr;
    int calls = 0;
    if (_type == Type::RADIAL) {
        glDrawArrays(GL_TRIANGLE_FAN, 0, _vertexCount);
        calls = 1;
    } else if (_type == Type::BAR) {
        // The block's size says which geometry it holds, whatever the flag says now.
        if (_vertexCount != 8) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexCount);
            calls = 1;
        } else {
            // Two strips, because a single strip of 8 would also make triangles from vertices 2 to
            // 5 and fill the gap between the two parts.
            glDrawArrays(GL_TRIANGLE_STRIP, 0, _vertexCount / 2);
            glDrawArrays(GL_TRIANGLE_STRIP, 4, _vertexCount / 2);
            calls = 2;
        }
    }
    if (renderer) {
        renderer->addDrawnBatches(calls);
        renderer->addDrawnVertices(_vertexCount);
    }
}

} // namespace engine
