// Camera background brushes: construction, the clip-space quad of the depth and colour brushes,
// and the skybox's state. The GL work of drawing is marked where the renderer takes it over.
#include "scene/CameraBackgroundBrush.h"

#include <cmath>
#include <new>

#include "scene/Camera.h"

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

template <typename T> T* brushAutoreleasedOrNull(T* object)
{
    if (object && object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Base brush
// ---------------------------------------------------------------------------------------------

CameraBackgroundBrush::CameraBackgroundBrush() = default;

CameraBackgroundBrush::~CameraBackgroundBrush()
{
    // renderer: release _glProgramState here once GLProgramState exists.
    _glProgramState = nullptr;
}

CameraBackgroundBrush* CameraBackgroundBrush::createNoneBrush()
{
    return brushAutoreleasedOrNull(new (std::nothrow) CameraBackgroundBrush());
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

// ---------------------------------------------------------------------------------------------
// Depth brush
// ---------------------------------------------------------------------------------------------

CameraBackgroundDepthBrush* CameraBackgroundDepthBrush::create(float depth)
{
    CameraBackgroundDepthBrush* brush = new (std::nothrow) CameraBackgroundDepthBrush();
    if (brush)
        brush->_depth = depth;
    return brushAutoreleasedOrNull(brush);
}

bool CameraBackgroundDepthBrush::init()
{
    // renderer: retain the shared state of the program "ShaderCameraClear"
    // (GLProgramCache::getGLProgram, GLProgramState::getOrCreateWithGLProgram) in _glProgramState.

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

void CameraBackgroundDepthBrush::drawBackground(Camera* /*camera*/)
{
    // renderer: the clear pass, once GL state and program states exist:
    //  1. glColorMask(_clearColor x 4); glStencilMask(0);
    //  2. remember GL_DEPTH_TEST, GL_DEPTH_FUNC and GL_DEPTH_WRITEMASK;
    //  3. glDepthMask(GL_TRUE); glEnable(GL_DEPTH_TEST); glDepthFunc(GL_ALWAYS);
    //  4. _glProgramState->setUniformFloat("depth", _depth); apply(Mat4::IDENTITY);
    //  5. unbind the VAO and array buffer; enable position, colour and texture coordinates;
    //     point attributes 0, 1, 2 at _quad (3 floats, 4 normalised bytes, 2 floats, stride 24);
    //     unbind the element buffer; draw the 16-bit indices 0, 1, 2, 3, 2, 1 as triangles;
    //  6. restore depth test, function and write mask; glStencilMask(0xFFFFF); colour mask on.
}

// ---------------------------------------------------------------------------------------------
// Colour brush
// ---------------------------------------------------------------------------------------------

CameraBackgroundColorBrush* CameraBackgroundColorBrush::create(const Color4F& color, float depth)
{
    CameraBackgroundColorBrush* brush =
        brushAutoreleasedOrNull(new (std::nothrow) CameraBackgroundColorBrush());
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

// ---------------------------------------------------------------------------------------------
// Skybox brush
// ---------------------------------------------------------------------------------------------

CameraBackgroundSkyBoxBrush*
CameraBackgroundSkyBoxBrush::create(const std::string& /*positive_x*/, const std::string& /*negative_x*/,
                                    const std::string& /*positive_y*/, const std::string& /*negative_y*/,
                                    const std::string& /*positive_z*/, const std::string& /*negative_z*/)
{
    // renderer: TextureCube::create with the six paths in this order; null when that fails;
    // then setTexParameters(GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE), create the
    // brush and setTexture. Until cube textures exist no image can be loaded into one.
    return nullptr;
}

CameraBackgroundSkyBoxBrush* CameraBackgroundSkyBoxBrush::create()
{
    return brushAutoreleasedOrNull(new (std::nothrow) CameraBackgroundSkyBoxBrush());
}

CameraBackgroundSkyBoxBrush::~CameraBackgroundSkyBoxBrush()
{
    // renderer: release _texture and delete _vertexBuffer, _indexBuffer and _vao.
    _texture = nullptr;
}

bool CameraBackgroundSkyBoxBrush::init()
{
    // renderer: a new state of the program "Shader3DSkybox" (GLProgramState::create) with the
    // attribute "a_position" of 3 floats, stride 12, offset 0, retained in _glProgramState.
    initBuffer();
    return true;
}

void CameraBackgroundSkyBoxBrush::initBuffer()
{
    // renderer: delete old buffers (and the VAO when shareable VAOs are supported, then make and
    // bind a new one); upload the 8 corners (±1, ±1, ±1) in the order (1,-1,1), (1,1,1),
    // (-1,1,1), (-1,-1,1), (1,-1,-1), (1,1,-1), (-1,1,-1), (-1,-1,-1) as 96 bytes and the 36 byte
    // indices 2,1,0, 3,2,0, 1,5,4, 1,4,0, 4,5,6, 4,6,7, 7,6,2, 7,2,3, 2,6,5, 2,5,1, 3,0,4, 3,4,7
    // with GL_STATIC_DRAW; record the attribute bindings into the VAO and unbind it.
}

void CameraBackgroundSkyBoxBrush::setTexture(TextureCube* texture)
{
    // renderer: retain the new texture, release the old one and bind it to "u_Env".
    _texture = texture;
}

void CameraBackgroundSkyBoxBrush::drawBackground(Camera* camera)
{
    if (!_actived || !camera)
        return;
    // The camera's orientation without its translation: the box stays centred on the eye.
    Mat4 cameraModelMat = camera->getNodeToWorldTransform();
    cameraModelMat.m[12] = cameraModelMat.m[13] = cameraModelMat.m[14] = 0.0f;
    // renderer: set "u_color" (1, 1, 1, 1) and "u_cameraRot" to cameraModelMat, apply with the
    // identity; depth test on, depth writes on, GL_ALWAYS, cull back faces, blending off (in GL and
    // in RenderState::StateBlock); bind the VAO or the buffers; draw the 36 byte indices; unbind;
    // add 1 draw call and 8 vertices to the renderer's counters.
}

} // namespace engine
