// Camera background brushes: construction, the clip-space quad of the depth and colour brushes,
// the skybox's cube buffers, and the GL passes that clear a camera's target.
#include "scene/CameraBackgroundBrush.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <new>

#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderDefaultState.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCube.h"
#include "scene/Camera.h"
#include "scene/SceneHost.h"
#include "scene/SkyboxCube.h"

namespace engine {

namespace {
// One colour channel (nominally 0..1) as a byte: times 255 and truncated, with values outside
// the byte range clamped and NaN taken as 0 instead of an undefined conversion.
uint8_t brushChannelToByte(float channel)
{
    float value = channel * 255.0f;
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(value);
}

// GL objects can only be made while the director has a view (and so a current context);
// brushes made without one, as in tests without a window, make theirs at their first draw.
bool brushHasGLView()
{
    SceneHost* host = SceneHost::current();
    return host && host->getOpenGLView();
}
} // namespace

// ---- [Base brush] -------------------------------------------------------------------------------

CameraBackgroundBrush::CameraBackgroundBrush() = default;

CameraBackgroundBrush::~CameraBackgroundBrush() = default;

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush()
{
    auto* brush = new (std::nothrow) CameraBackgroundBrush();
    return autoreleaseOrDelete(brush, brush && brush->init());
}

CameraBackgroundDepthBrush* CameraBackgroundBrush::createDepthBrush(float depth)
{
    return CameraBackgroundDepthBrush::create(depth);
}

CameraBackgroundColorBrush* CameraBackgroundBrush::createColorBrush(const Color4F& color, float depth)
{
    return CameraBackgroundColorBrush::create(color, depth);
}

CameraBackgroundSkyBoxBrush*
CameraBackgroundBrush::createSkyboxBrush(const std::string& positive_x, const std::string& negative_x,
                                         const std::string& positive_y, const std::string& negative_y,
                                         const std::string& positive_z, const std::string& negative_z)
{
    return CameraBackgroundSkyBoxBrush::create(positive_x, negative_x, positive_y, negative_y, positive_z,
                                               negative_z);
}

// ---- [Depth brush] ------------------------------------------------------------------------------

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth)
{
    CameraBackgroundDepthBrush* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (brush)
        brush->_depth = depth;
    return autoreleaseOrDelete(brush, brush && brush->init());
}

bool CameraBackgroundDepthBrush::init()
{
    initProgramState();

    // A clip-space quad over the whole viewport; the program ignores the camera.
    _quad[0].vertices = Vec3(-1.0f, 1.0f, 0.0f);
    _quad[1].vertices = Vec3(-1.0f, -1.0f, 0.0f);
    _quad[2].vertices = Vec3(1.0f, 1.0f, 0.0f);
    _quad[3].vertices = Vec3(1.0f, -1.0f, 0.0f);
    _quad[0].texCoords = Vec2(0.0f, 1.0f);
    _quad[1].texCoords = Vec2(0.0f, 0.0f);
    _quad[2].texCoords = Vec2(1.0f, 1.0f);
    _quad[3].texCoords = Vec2(1.0f, 0.0f);
    for (QuadVertex& vertex : _quad)
        vertex.colors = Color4B(0, 0, 0, 1);
    return true;
}

void CameraBackgroundDepthBrush::initProgramState()
{
    if (_glProgramState || !brushHasGLView())
        return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_CAMERA_CLEAR) : nullptr;
    _glProgramState = GLProgramState::getOrCreateWithGLProgram(program);
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    initProgramState();
    if (!_glProgramState)
        return;
    // Depth alone, at the far depth, over a framebuffer the frame's clear left there: the quad
    // would change no pixel. The masks are left as a drawn quad leaves them.
    if (!_clearColor && _depth == 1.0f && GL::boundFramebufferAtFarDepth()) {
        glStencilMask(0xFFFFF);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }

    const GLboolean writeColor = _clearColor ? GL_TRUE : GL_FALSE;
    glColorMask(writeColor, writeColor, writeColor, writeColor);
    glStencilMask(0);

    const GLboolean depthTestWasOn = glIsEnabled(GL_DEPTH_TEST);
    GLint oldDepthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &oldDepthFunction);
    GLboolean oldDepthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthWrite);

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);

    _glProgramState->setUniformFloat("depth", _depth);
    _glProgramState->apply(Mat4::IDENTITY);

    // Client-side arrays: nothing bound may stand in for the quad's memory.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    GL::enableVertexAttribs(VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    const GLsizei stride = sizeof(QuadVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          &_quad[0].vertices);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          &_quad[0].colors);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          &_quad[0].texCoords);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    static const GLushort kDepthBrushIndices[6] = {0, 1, 2, 3, 2, 1};
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kDepthBrushIndices);

    if (!depthTestWasOn)
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(static_cast<GLenum>(oldDepthFunction));
    if (!oldDepthWrite)
        glDepthMask(GL_FALSE);
    glStencilMask(0xFFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// ---- [Colour brush] -----------------------------------------------------------------------------

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth)
{
    auto* brush = new (std::nothrow) CameraBackgroundColorBrush();
    brush = autoreleaseOrDelete(brush, brush && brush->init());
    if (brush) {
        brush->setColor(color);
        brush->setDepth(depth);
    }
    return brush;
}

bool CameraBackgroundColorBrush::init()
{
    CameraBackgroundDepthBrush::init();
    _clearColor = true;
    return true;
}

void CameraBackgroundColorBrush::setColor(const Color4F& color)
{
    Color4B byteColor(brushChannelToByte(color.r), brushChannelToByte(color.g), brushChannelToByte(color.b),
                      brushChannelToByte(color.a));
    for (QuadVertex& vertex : _quad)
        vertex.colors = byteColor;
}

// ---- [Skybox brush] -----------------------------------------------------------------------------

CameraBackgroundSkyBoxBrush*
CameraBackgroundSkyBoxBrush::create(const std::string& positive_x, const std::string& negative_x,
                                    const std::string& positive_y, const std::string& negative_y,
                                    const std::string& positive_z, const std::string& negative_z)
{
    TextureCube* texture =
        TextureCube::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    if (!texture)
        return nullptr;
    texture->setTexParameters({GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE});
    CameraBackgroundSkyBoxBrush* brush = create();
    if (brush)
        brush->setTexture(texture);
    return brush;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create()
{
    auto* brush = new (std::nothrow) CameraBackgroundSkyBoxBrush();
    return autoreleaseOrDelete(brush, brush && brush->init());
}

CameraBackgroundSkyBoxBrush::CameraBackgroundSkyBoxBrush() = default;

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush() = default;

bool CameraBackgroundSkyBoxBrush::init()
{
    initGLObjects();
    return true;
}

void CameraBackgroundSkyBoxBrush::initGLObjects()
{
    if (_glProgramState || !brushHasGLView())
        return;
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_3D_SKYBOX) : nullptr;
    // A state of its own: the texture and the camera rotation are this brush's alone.
    _glProgramState = GLProgramState::create(program);
    if (!_glProgramState)
        return;
    _glProgramState->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE,
                                            sizeof(Vec3), nullptr);
    if (_texture)
        _glProgramState->setUniformTexture("u_Env", _texture);
    _cube.build(_glProgramState);
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    _texture = texture;
    if (_glProgramState && _texture)
        _glProgramState->setUniformTexture("u_Env", _texture);
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera)
{
    if (!_actived || !camera)
        return;
    initGLObjects();
    if (!_glProgramState)
        return;
    // The camera's orientation without its translation: the box stays centred on the eye.
    Mat4 cameraModelMat = camera->getNodeToWorldTransform();
    cameraModelMat.m[12] = cameraModelMat.m[13] = cameraModelMat.m[14] = 0.0f;

    _glProgramState->setUniformVec4("u_color", Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    _glProgramState->setUniformMat4("u_cameraRot", cameraModelMat);
    _glProgramState->apply(Mat4::IDENTITY);

    applySkyboxDrawState(GL_ALWAYS, true);
    _cube.draw();

    if (Renderer* renderer = SceneHost::current()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(8);
    }
}

} // namespace engine
