// engine::StencilStateManager: stencil clipping by nested layers. A clipping node owns one and
// calls it, through custom commands, around the drawing of its stencil and of its children:
// onBeforeVisit before the stencil, onAfterDrawStencil between stencil and children, onAfterVisit
// after the children. Layer n uses stencil bit n; the children draw only where the bits of their
// layer and of every enclosing layer are set. The three calls nest with other managers' calls.
// Main (GL) thread only.
#pragma once

#include <GLES2/gl2.h>

namespace engine {

class StencilStateManager {
public:
    StencilStateManager();

    // Kept for the owning node, which hands it to its stencil program.
    void setAlphaThreshold(float alphaThreshold) { _alphaThreshold = alphaThreshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    // Draw the children outside the stencil instead of inside.
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void onBeforeVisit();
    void onAfterDrawStencil();
    void onAfterVisit();

    // The innermost layer in use, -1 outside every clipping node.
    static int getCurrentLayer() { return s_layer; }
    // Depth of the stencil buffer, read when the first manager was made.
    static int getStencilBits() { return s_stencilBits; }

private:
    // Sets this layer's bit everywhere (inverted) or nowhere.
    void drawFullScreenQuadClearStencil();

    float _alphaThreshold = 1.0f;
    bool _inverted = false;

    GLboolean _currentStencilEnabled = GL_FALSE;
    GLuint _currentStencilWriteMask = ~0u;
    GLenum _currentStencilFunc = GL_ALWAYS;
    GLint _currentStencilRef = 0;
    GLuint _currentStencilValueMask = ~0u;
    GLenum _currentStencilFail = GL_KEEP;
    GLenum _currentStencilPassDepthFail = GL_KEEP;
    GLenum _currentStencilPassDepthPass = GL_KEEP;
    GLboolean _currentDepthWriteMask = GL_TRUE;

    GLint _mask_layer_le = 0;

    static GLint s_layer;
    static GLint s_stencilBits;
};

} // namespace engine
