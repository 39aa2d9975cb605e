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
#include "scene/Camera.h"
#include "scene/SceneHost.h"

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

CameraBackgroundBrush::~CameraBackgroundBrush()
{
    ENGINE_SAFE_RELEASE_NULL(_glProgramState);
}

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
    ENGINE_SAFE_RETAIN(_glProgramState);
}

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    initProgramState();
    if (!_glProgramState)
        return;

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
CameraBackgroundSkyBoxBrush::create(const std::string& /*positive_x*/, const std::string& /*negative_x*/,
                                    const std::string& /*positive_y*/, const std::string& /*negative_y*/,
                                    const std::string& /*positive_z*/, const std::string& /*negative_z*/)
{
    // 3D: TextureCube::create with the six paths in this order; null when that fails; then
    // setTexParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE), create the
    // brush and setTexture. Until cube textures exist no image can be loaded into one.
    return nullptr;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create()
{
    auto* brush = new (std::nothrow) CameraBackgroundSkyBoxBrush();
    return autoreleaseOrDelete(brush, brush && brush->init());
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush()
{
    // 3D: release _texture once cube textures exist; until then none is ever set.
    _texture = nullptr;
    deleteBuffers();
}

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
    _glProgramState->retain();
    _glProgramState->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE,
                                            sizeof(Vec3), nullptr);
    initBuffer();
}

void CameraBackgroundSkyBoxBrush::deleteBuffers()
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

void CameraBackgroundSkyBoxBrush::initBuffer()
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
        if (_glProgramState)
            _glProgramState->applyAttributes(false);
        GL::bindVAO(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (!useVAO)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    // 3D: retain the new texture, release the old one and bind it to "u_Env" once cube
    // textures exist.
    _texture = texture;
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

    // Set in GL and told to the render state's shadow of it, which the renderer restores from.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    RenderDefaultState::setDepthTest(true);
    RenderDefaultState::setDepthWrite(true);
    RenderDefaultState::setDepthFunction(GL_ALWAYS);
    RenderDefaultState::setCullFace(true);
    if (RenderState::StateBlock* shadow = RenderState::StateBlock::_defaultState)
        shadow->setCullFaceSide(RenderState::CullFaceSide::BACK);
    // Through the GL cache, which turns blending off for (ONE, ZERO) and tells the shadow too;
    // a direct glDisable would leave the cache believing blending was still on.
    GL::blendFunc(GL_ONE, GL_ZERO);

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
    if (Renderer* renderer = SceneHost::current()->getRenderer()) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(8);
    }
}

} // namespace engine
