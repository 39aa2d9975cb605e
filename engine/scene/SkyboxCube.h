// The cube both sky boxes draw, the camera's sky-box brush and the 3D sky-box node: eight
// corners of (+-1, +-1, +-1) and twelve triangles in unsigned bytes, with a vertex array that
// records attribute 0 where vertex array objects are available. The program flattens it onto
// the far plane, so only its corners' directions matter.
#pragma once

#include <GLES2/gl2.h>

namespace engine {

class GLProgramState;

class SkyboxCube {
public:
    SkyboxCube() = default;
    SkyboxCube(const SkyboxCube&) = delete;
    SkyboxCube& operator=(const SkyboxCube&) = delete;
    ~SkyboxCube() { deleteBuffers(); }

    // Builds the buffers anew (deleting earlier ones); `state` describes attribute 0 for the
    // vertex array.
    void build(GLProgramState* state);
    void deleteBuffers();
    // Drops the names of a lost GL context without deleting them.
    void forgetBuffers() { _vao = _vertexBuffer = _indexBuffer = 0; }
    bool isBuilt() const { return _vertexBuffer != 0; }

    // Binds the cube, draws its 36 indices and unbinds it.
    void draw();

private:
    GLuint _vao = 0;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
};

// Sets the depth test with `depthFunction` (writing depth when `depthWrite`), back-face culling
// and no blending, in GL and in the renderer's shadow of it, as both sky boxes draw.
void applySkyboxDrawState(GLenum depthFunction, bool depthWrite);

} // namespace engine
