// Physics3DDebugDrawer: the segments Bullet describes, collected on the CPU and drawn in one call.
#include "physics3d/Physics3DDebugDrawer.h"

#include <cstddef>
#include <cstdlib>

#include "foundation/base/Configuration.h"
#include "physics3d/Physics3DWorld.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {

// A missing configuration counts as no support; the drawer then sets its vertex attributes at
// every draw.
bool physics3DDrawerUsesVAO()
{
    Configuration* configuration = Configuration::getInstance();
    return configuration && configuration->supportsShareableVAO();
}

// The pointers are offsets into whatever buffer is bound to GL_ARRAY_BUFFER, so _vbo must be bound
// first. Position starts at byte 0 and colour at byte 12, with a stride of 28.
void physics3DDrawerSetAttributes()
{
    using V = Physics3DDebugDrawer::V3F_V4F;
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const GLvoid*>(offsetof(V, position)));
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const GLvoid*>(offsetof(V, color)));
}

} // namespace

// Seven floats of 4 bytes make 28; padding would alter the stride and the uploaded size.
static_assert(sizeof(Physics3DDebugDrawer::V3F_V4F) == 28, "a debug vertex is 28 bytes");

Physics3DDebugDrawer::Physics3DDebugDrawer()
{
    init();
}

Physics3DDebugDrawer::~Physics3DDebugDrawer()
{
    // Pairs with the realloc in ensureCapacity(), so delete must not be used here.
    std::free(_buffer.vertices);
    _buffer.vertices = nullptr;
    if (_vao) {
        // Unbound through the state cache first, so the cache does not go on naming a deleted
        // array.
        GL::bindVAO(0);
        GL::deleteVertexArrays(1, &_vao);
        _vao = 0;
    }
    if (_vbo) {
        glDeleteBuffers(1, &_vbo);
        _vbo = 0;
    }
}

void Physics3DDebugDrawer::init()
{
    // Without a cache _program stays null and drawLines() returns early.
    if (GLProgramCache* cache = GLProgramCache::getInstance())
        _program = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    // Room for 512 vertices, or 256 segments. It comes before makeGLObjects(), which sizes the GL
    // buffer from the capacity.
    ensureCapacity(512);
    makeGLObjects();
}

void Physics3DDebugDrawer::makeGLObjects()
{
    const bool withVAO = physics3DDrawerUsesVAO();
    // The vertex array must be bound before the attributes are set, since it records them together
    // with the buffer each one reads.
    if (withVAO) {
        GL::genVertexArrays(1, &_vao);
        GL::bindVAO(_vao);
    }
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_V4F) * _buffer.capacity),
                 _buffer.vertices, GL_STREAM_DRAW);
    physics3DDrawerSetAttributes();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (withVAO)
        GL::bindVAO(0);
    // Makes the next draw upload the vertices again, which also refills a buffer made after a
    // context loss.
    _dirty = true;
}

void Physics3DDebugDrawer::reloadGLObjects()
{
    _vao = 0;
    _vbo = 0;
    makeGLObjects();
}

// Makes room for count more vertices by at least doubling: with capacity 512 and 511 in use,
// asking for 2 gives 1024. From empty, asking for 512 gives exactly 512.
void Physics3DDebugDrawer::ensureCapacity(int count)
{
    if (_buffer.capacity >= _buffer.count + count)
        return;
    const int capacity = _buffer.capacity + std::max(_buffer.capacity, count);
    auto* grown = static_cast<V3F_V4F*>(std::realloc(_buffer.vertices, sizeof(V3F_V4F) * size_t(capacity)));
    // A failed realloc leaves the old block valid, so pointer and capacity stay as they were and
    // callers must check the capacity.
    if (!grown)
        return;
    _buffer.vertices = grown;
    _buffer.capacity = capacity;
}

void Physics3DDebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    ensureCapacity(2);
    // A buffer that could not grow drops the segment rather than writing past its end.
    if (_buffer.count + 2 > _buffer.capacity)
        return;
    const Vec3 a = bulletToVec3(from), b = bulletToVec3(to), c = bulletToVec3(color);
    V3F_V4F* vertex = _buffer.vertices + _buffer.count;
    // Both ends carry the same colour, with alpha fixed at 1 because Bullet supplies three
    // components.
    vertex[0] = {{a.x, a.y, a.z}, {c.x, c.y, c.z, 1.0f}};
    vertex[1] = {{b.x, b.y, b.z}, {c.x, c.y, c.z, 1.0f}};
    _buffer.count += 2;
    _dirty = true;
}

void Physics3DDebugDrawer::drawContactPoint(const btVector3& PointOnB, const btVector3& normalOnB,
                                            btScalar distance, int /*lifeTime*/, const btVector3& color)
{
    // The segment's length is the contact distance; a negative one, for overlapping bodies, points
    // against the normal.
    drawLine(PointOnB, PointOnB + normalOnB * distance, color);
}

void Physics3DDebugDrawer::reportErrorWarning(const char* /*warningString*/) {}

void Physics3DDebugDrawer::draw3dText(const btVector3& /*location*/, const char* /*textString*/) {}

void Physics3DDebugDrawer::draw(Renderer* renderer)
{
    _customCommand.init(0.0f, Mat4::IDENTITY, 0);
    // The function runs when the renderer executes the command, not here. The drawer must live
    // until then, and a clear() in between would leave nothing to draw.
    _customCommand.func = [this]() { drawLines(Mat4::IDENTITY, 0); };
    _renderer = renderer;
    if (renderer)
        renderer->addCommand(&_customCommand);
}

void Physics3DDebugDrawer::drawLines(const Mat4& transform, uint32_t /*flags*/)
{
    if (!_program)
        return;
    _program->use();
    _program->setUniformsForBuiltins(transform);
    glEnable(GL_DEPTH_TEST);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    // Uploads the full capacity, not just the vertices in use. clear() need not set _dirty: a
    // count of 0 draws nothing, and the next segment sets it.
    if (_dirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_V4F) * _buffer.capacity),
                     _buffer.vertices, GL_STREAM_DRAW);
        _dirty = false;
    }
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        // With no vertex array to remember them, attributes are set again while _vbo is bound.
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        physics3DDrawerSetAttributes();
    }
    // The count is in vertices, two per segment.
    glDrawArrays(GL_LINES, 0, _buffer.count);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (_vao)
        GL::bindVAO(0);

    if (_renderer) {
        _renderer->addDrawnBatches(1);
        _renderer->addDrawnVertices(_buffer.count);
    }
    // Depth testing was switched on directly above, so the tracked default state is also told that
    // it is off again.
    glDisable(GL_DEPTH_TEST);
    if (RenderState::StateBlock::_defaultState)
        RenderState::StateBlock::_defaultState->setDepthTest(false);
}

} // namespace engine
