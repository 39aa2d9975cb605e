// engine::SkyboxCube: its buffers and vertex array, the draw, and the depth state both sky boxes
// draw with.
#include "scene/SkyboxCube.h"

#include "foundation/math/Vec3.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderDefaultState.h"
#include "renderer/RenderState.h"

namespace engine {

void SkyboxCube::deleteBuffers()
{
    if (_vertexBuffer)
        glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer)
        glDeleteBuffers(1, &_indexBuffer);
    _vertexBuffer = _indexBuffer = 0;
    if (_vao) {
        GL::deleteVertexArrays(1, &_vao);
        _vao = 0;
    }
}

void SkyboxCube::build(GLProgramState* state)
{
    deleteBuffers();
    const bool useVAO = GL::vertexArrayObjectsAvailable();
    if (useVAO) {
        GL::genVertexArrays(1, &_vao);
        GL::bindVAO(_vao);
    }

    static const Vec3 kSkyboxCorners[8] = {
        Vec3(1, -1, 1),  Vec3(1, 1, 1),  Vec3(-1, 1, 1),  Vec3(-1, -1, 1),
        Vec3(1, -1, -1), Vec3(1, 1, -1), Vec3(-1, 1, -1), Vec3(-1, -1, -1),
    };
    static_assert(sizeof(kSkyboxCorners) == 96, "the cube's corners are 8 x 3 floats");
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kSkyboxCorners), kSkyboxCorners, GL_STATIC_DRAW);

    static const GLubyte kSkyboxIndices[36] = {2, 1, 0, 3, 2, 0, 1, 5, 4, 1, 4, 0, 4, 5, 6, 4, 6, 7,
                                               7, 6, 2, 7, 2, 3, 2, 6, 5, 2, 5, 1, 3, 0, 4, 3, 4, 7};
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kSkyboxIndices), kSkyboxIndices, GL_STATIC_DRAW);

    if (useVAO) {
        // Recorded into the vertex array: the enable and the pointer into the bound buffer. The
        // attribute flags are left alone, since setting them would unbind the vertex array.
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        if (state)
            state->applyAttributes(false);
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!useVAO)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SkyboxCube::draw()
{
    if (_vao) {
        GL::bindVAO(_vao);
    } else {
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
        glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3),
                              nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    }

    glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);

    if (_vao) {
        GL::bindVAO(0);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void applySkyboxDrawState(GLenum depthFunction, bool depthWrite)
{
    // Set in GL and told to the render state's shadow of it, which the renderer restores from.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(depthFunction);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    RenderDefaultState::setDepthTest(true);
    RenderDefaultState::setDepthWrite(depthWrite);
    RenderDefaultState::setDepthFunction(depthFunction);
    RenderDefaultState::setCullFace(true);
    if (RenderState::StateBlock* shadow = RenderState::StateBlock::_defaultState)
        shadow->setCullFaceSide(RenderState::CullFaceSide::BACK);
    // Through the GL cache, which turns blending off for (ONE, ZERO) and tells the shadow too;
    // a direct glDisable would leave the cache believing blending was still on.
    GL::blendFunc(GL_ONE, GL_ZERO);
}

} // namespace engine
