// engine::NavMeshDebugDraw: the collected primitives and the custom command that draws them.
#include "navmesh/NavMeshDebugDraw.h"

#include <cstddef>

#include "foundation/base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"

namespace engine {

// Collects the coloured geometry that the navigation library's debug routines emit and replays it
// through OpenGL ES. Vertices sent between begin and end go into one shared list, and each closed
// primitive keeps only its index range in that list. draw queues a custom command whose callback,
// drawImplement, uploads the list if it changed and issues one draw call for each line or triangle
// range. Geometry stays until clear, so a caller that rebuilds it for a new frame clears it first.
// Construction and destruction create and delete the vertex buffer and so need a current GL
// context.
NavMeshDebugDraw::NavMeshDebugDraw()
{
    _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    _stateBlock = RenderState::StateBlock::create();
    _stateBlock->setCullFace(true);
    _stateBlock->setCullFaceSide(RenderState::CullFaceSide::BACK);
    _stateBlock->setDepthTest(true);
    _stateBlock->setBlend(true);
    _stateBlock->setBlendSrc(RenderState::Blend::SRC_ALPHA);
    _stateBlock->setBlendDst(RenderState::Blend::ONE_MINUS_SRC_ALPHA);
    _customCommand.setTransparent(true);
    _customCommand.set3D(true);
    glGenBuffers(1, &_vbo);
}

NavMeshDebugDraw::~NavMeshDebugDraw()
{
    clear();
    // A primitive still open has not reached _primitives, so clear does not free it.
    delete _currentPrimitive;
    glDeleteBuffers(1, &_vbo);
}

void NavMeshDebugDraw::depthMask(bool state)
{
    // Takes effect at the next begin, which copies it; a primitive already open keeps the value it
    // started with.
    _currentDepthMask = state;
}

void NavMeshDebugDraw::texture(bool /*state*/) {}

void NavMeshDebugDraw::begin(duDebugDrawPrimitives prim, float size)
{
    // A begin inside an open primitive is ignored, so the vertices that follow join the open one.
    if (_currentPrimitive)
        return;
    _currentPrimitive = new Primitive;
    switch (prim) {
    case DU_DRAW_POINTS:
        _currentPrimitive->type = GL_POINTS;
        break;
    case DU_DRAW_LINES:
        _currentPrimitive->type = GL_LINES;
        break;
    case DU_DRAW_TRIS:
        _currentPrimitive->type = GL_TRIANGLES;
        break;
    default:
        // Quads have no counterpart in GLES 2: recorded, never drawn.
        _currentPrimitive->type = 0;
        break;
    }
    _currentPrimitive->depthMask = _currentDepthMask;
    // The cast loses nothing: vertex() stops the list at kMaxVertices, 65535, the largest value 16
    // bits hold.
    _currentPrimitive->start = static_cast<unsigned short>(_vertices.size());
    _currentPrimitive->size = size;
}

void NavMeshDebugDraw::vertex(const float* pos, unsigned int color)
{
    vertex(pos[0], pos[1], pos[2], color);
}

void NavMeshDebugDraw::vertex(const float x, const float y, const float z, unsigned int color)
{
    if (!_currentPrimitive)
        return;
    if (_vertices.size() >= static_cast<size_t>(kMaxVertices)) {
        // The flag is not cleared again, so the message appears once per object rather than once
        // per dropped vertex.
        if (!_overflowLogged)
            log("NavMeshDebugDraw: more than %d vertices in one frame; the rest are not drawn", kMaxVertices);
        _overflowLogged = true;
        return;
    }
    Vertex v{{x, y, z}, {}};
    getColor(color, v.color);
    _vertices.push_back(v);
    _dirtyBuffer = true;
}

void NavMeshDebugDraw::vertex(const float* /*pos*/, unsigned int /*color*/, const float* /*uv*/) {}

void NavMeshDebugDraw::vertex(const float /*x*/, const float /*y*/, const float /*z*/, unsigned int /*color*/,
                              const float /*u*/, const float /*v*/)
{
}

void NavMeshDebugDraw::end()
{
    if (!_currentPrimitive)
        return;
    _currentPrimitive->end = static_cast<unsigned short>(_vertices.size());
    _primitives.push_back(_currentPrimitive);
    _currentPrimitive = nullptr;
}

void NavMeshDebugDraw::clear()
{
    _vertices.clear();
    for (Primitive* primitive : _primitives)
        delete primitive;
    _primitives.clear();
    _dirtyBuffer = true;
}

void NavMeshDebugDraw::draw(Renderer* renderer)
{
    _renderer = renderer;
    _customCommand.init(0.0f, Mat4::IDENTITY, 8);
    // The callback captures this and the queued command is a member, so the object has to outlive
    // the renderer's run of the command.
    _customCommand.func = [this]() { drawImplement(Mat4::IDENTITY, 0); };
    renderer->addCommand(&_customCommand);
}

void NavMeshDebugDraw::getColor(unsigned int packed, float rgba[4])
{
    // The lowest byte is red and the highest alpha: 0xff0000ff gives 1, 0, 0, 1, opaque red.
    for (int i = 0; i < 4; ++i)
        rgba[i] = static_cast<float>((packed >> (8 * i)) & 0xff) / 255.0f;
}

void NavMeshDebugDraw::drawImplement(const Mat4& transform, uint32_t /*flags*/)
{
    if (!_program)
        return;
    _program->use();
    _program->setUniformsForBuiltins(transform);

    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // glBufferData fills whichever buffer is bound, so this has to follow glBindBuffer. Unchanged
    // geometry is drawn again without a new upload.
    if (_dirtyBuffer) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                     _vertices.empty() ? nullptr : _vertices.data(), GL_STATIC_DRAW);
        _dirtyBuffer = false;
    }
    for (const Primitive* primitive : _primitives) {
        if (primitive->type == 0 || primitive->type == GL_POINTS)
            continue;
        // Set before bind, which applies the block, because each primitive carries its own depth
        // mask.
        _stateBlock->setDepthWrite(primitive->depthMask);
        if (primitive->type == GL_LINES)
            glLineWidth(primitive->size);
        _stateBlock->bind();
        // end is exclusive: a range from 6 to 12 draws six vertices, which is two triangles.
        const GLsizei count = primitive->end - primitive->start;
        glDrawArrays(primitive->type, primitive->start, count);
        if (_renderer) {
            _renderer->addDrawnBatches(1);
            _renderer->addDrawnVertices(count);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace engine
