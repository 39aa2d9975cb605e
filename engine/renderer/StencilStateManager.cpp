// Nested stencil layers: each layer saves the stencil state, writes its own bit, and tests
// against the bits of itself and every enclosing layer.
#include "renderer/StencilStateManager.h"

#include "foundation/base/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderDefaultState.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

namespace engine {

// Clips by drawing under a test that always fails, so that only the stencil buffer changes: a
// full-screen quad gives the layer's bit one value everywhere, then the caller's stencil shape
// gives it the other. The children are then drawn under an equality test. All managers share
// s_layer, so each onBeforeVisit needs its onAfterVisit. The GL state found on entry waits in the
// manager's own fields, so a manager must not be entered again before it has left.
GLint StencilStateManager::s_layer = -1;
GLint StencilStateManager::s_stencilBits = -1;

namespace {

// -1 when there was no GL context to ask.
GLint stencilManagerReadStencilBits()
{
    GLint bits = -1;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

// Layers get one stencil bit each, and a mask is an int: past either limit a layer cannot clip.
bool stencilManagerLayerFits(GLint layer, GLint stencilBits)
{
    // With 8 stencil bits, layers 0 to 7 fit. Layer 30 is the last whose bit stays clear of an
    // int's sign bit. An unread depth of -1 refuses every layer.
    return layer >= 0 && layer < stencilBits && layer < 31;
}

} // namespace

StencilStateManager::StencilStateManager()
{
    if (s_stencilBits < 0)
        s_stencilBits = stencilManagerReadStencilBits();
}

void StencilStateManager::drawFullScreenQuadClearStencil()
{
    RenderHost* host = RenderHost::current();
    if (host) {
        // Identity matrices let the corners at -1 and 1 serve as clip coordinates that cover the
        // viewport.
        host->pushMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        host->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
        host->pushMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        host->loadIdentityMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
    }

    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR) : nullptr;
    if (program) {
        const GLint colorLocation = program->getUniformLocation("u_color");
        const GLfloat color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        program->use();
        program->setUniformsForBuiltins();
        program->setUniformLocationWith4fv(colorLocation, color, 1);

        static const GLfloat vertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
        // The vertices are in client memory; with a buffer still bound, GL would take the pointer
        // as an offset into it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POSITION);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
            renderer->addDrawnBatches(1);
            renderer->addDrawnVertices(4);
        }
    }

    if (host) {
        host->popMatrix(MatrixStackType::MATRIX_STACK_PROJECTION);
        host->popMatrix(MatrixStackType::MATRIX_STACK_MODELVIEW);
    }
}

void StencilStateManager::onBeforeVisit()
{
    // Counted even if the layer is refused below, because onAfterVisit takes one off in either
    // case.
    ++s_layer;
    if (s_stencilBits < 0)
        s_stencilBits = stencilManagerReadStencilBits();

    _currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint value = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &value);
    _currentStencilWriteMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    _currentStencilFunc = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_REF, &_currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    _currentStencilValueMask = static_cast<GLuint>(value);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    _currentStencilFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    _currentStencilPassDepthFail = static_cast<GLenum>(value);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    _currentStencilPassDepthPass = static_cast<GLenum>(value);

    glGetBooleanv(GL_DEPTH_WRITEMASK, &_currentDepthWriteMask);

    if (!stencilManagerLayerFits(s_layer, s_stencilBits)) {
        // Refused: this layer does not clip. Its stencil is kept from drawing at all (a test that
        // always fails, changing nothing), and its children are clipped by the enclosing layers.
        static bool logged = false;
        if (!logged) {
            logged = true;
            engine::log("StencilStateManager: clipping nested %d deep exceeds the %d stencil bits; "
                        "the inner layers do not clip",
                        s_layer + 1, s_stencilBits > 0 ? s_stencilBits : 0);
        }
        _mask_layer_le = 0;
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NEVER, 0, 0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }

    // Layer 2 gives mask 4 and _mask_layer_le 4 | 3 = 7, its own bit with those of layers 0 and 1.
    const GLint mask = 1 << s_layer;
    _mask_layer_le = mask | (mask - 1);

    glEnable(GL_STENCIL_TEST);
    // Confines the quad and the shape to this layer's bit, so the enclosing layers' bits survive.
    glStencilMask(static_cast<GLuint>(mask));

    glDepthMask(GL_FALSE);
    RenderDefaultState::setDepthWrite(false);

    // Every fragment fails and takes the first operation: the bit is zeroed, or set from the
    // reference when inverted.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(_inverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();

    // The operations swap for the shape drawn next, which sets the bit where it covers, or clears
    // it when inverted.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterDrawStencil()
{
    if (!stencilManagerLayerFits(s_layer, s_stencilBits)) {
        // The children of a refused layer see the enclosing layer's test as it was.
        glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
        glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
        if (!_currentStencilEnabled)
            glDisable(GL_STENCIL_TEST);
        return;
    }
    // Restored before the children rather than after them, so that they write depth as the
    // enclosing state had it.
    glDepthMask(_currentDepthWriteMask);
    RenderDefaultState::setDepthWrite(_currentDepthWriteMask != GL_FALSE);

    // For layer 2, a pixel holding 7 passes, while one holding 5 lacks layer 1's bit and fails.
    glStencilFunc(GL_EQUAL, _mask_layer_le, static_cast<GLuint>(_mask_layer_le));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void StencilStateManager::onAfterVisit()
{
    // After a nested layer this brings back the enclosing layer's test for its remaining children.
    // The bit itself stays in the buffer until the next layer at this depth draws its quad.
    glStencilFunc(_currentStencilFunc, _currentStencilRef, _currentStencilValueMask);
    glStencilOp(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    glStencilMask(_currentStencilWriteMask);
    if (!_currentStencilEnabled)
        glDisable(GL_STENCIL_TEST);
    --s_layer;
}

} // namespace engine
