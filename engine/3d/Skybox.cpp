// engine::Skybox: creation from six images or a cube texture, and the custom command that draws the
// cube behind everything else.
#include "3d/Skybox.h"

#include <new>

#include "foundation/math/Vec4.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCube.h"
#include "scene/Camera.h"

namespace engine {

Skybox* Skybox::create()
{
    auto* skybox = new (std::nothrow) Skybox();
    return autoreleaseOrDelete(skybox, skybox && skybox->init());
}

Skybox* Skybox::create(const std::string& positive_x, const std::string& negative_x,
                       const std::string& positive_y, const std::string& negative_y,
                       const std::string& positive_z, const std::string& negative_z)
{
    auto* skybox = new (std::nothrow) Skybox();
    return autoreleaseOrDelete(skybox, skybox && skybox->init(positive_x, negative_x, positive_y, negative_y,
                                                              positive_z, negative_z));
}

Skybox::~Skybox() = default;

bool Skybox::init()
{
    if (!Node::init())
        return false;
    // A missing cache, program or state falls through to the one check below, so a skybox that
    // cannot be drawn is never returned by create.
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache ? cache->getGLProgram(GLProgram::SHADER_3D_SKYBOX) : nullptr;
    GLProgramState* state = program ? GLProgramState::create(program) : nullptr;
    if (!state)
        return false;
    // Positions are tightly packed, one Vec3 per vertex, and the null pointer means offset 0 in
    // the bound vertex buffer.
    state->setVertexAttribPointer(GLProgram::ATTRIBUTE_NAME_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3),
                                  nullptr);
    setGLProgramState(state);
    _cube.build(state);
    return true;
}

bool Skybox::init(const std::string& positive_x, const std::string& negative_x, const std::string& positive_y,
                  const std::string& negative_y, const std::string& positive_z, const std::string& negative_z)
{
    // The cube texture is made first, so images that fail to load end the call before any node or
    // program setup.
    TextureCube* texture =
        TextureCube::create(positive_x, negative_x, positive_y, negative_y, positive_z, negative_z);
    if (!texture || !init())
        return false;
    // Must come after init(), which creates the program state that setTexture writes the uniform
    // to.
    setTexture(texture);
    return true;
}

void Skybox::setTexture(TextureCube* texture)
{
    _texture = texture;
    if (GLProgramState* state = getGLProgramState(); state && _texture)
        state->setUniformTexture("u_Env", _texture);
}

void Skybox::reload()
{
    // The old names belonged to the lost context.
    _cube.forgetBuffers();
    _cube.build(getGLProgramState());
}

void Skybox::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    _customCommand.init(_globalZOrder, transform, flags);
    // The command runs after draw has returned, so the lambda holds its own copy of the transform
    // instead of a reference to the caller's.
    _customCommand.func = [this, renderer, transform, flags] { onDraw(renderer, transform, flags); };
    _customCommand.setTransparent(false);
    _customCommand.set3D(true);
    // The renderer is handed the address of a member, so this node has to outlive the queued
    // command.
    renderer->addCommand(&_customCommand);
}

void Skybox::onDraw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    GLProgramState* state = getGLProgramState();
    const Camera* camera = Camera::getVisitingCamera();
    if (!state || !camera || !_cube.isBuilt())
        return;
    // A copy, because its translation is cleared below and the camera's own matrix must stay
    // intact.
    Mat4 cameraModelMat = camera->getNodeToWorldTransform();

    const Color3B& color = getDisplayedColor();
    // Colour bytes are scaled from 0..255 to 0..1, so 51 becomes 0.2. Alpha is fixed at 1: the
    // node's opacity does not reach the shader here.
    state->setUniformVec4("u_color", Vec4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f));
    // The box stays centred on the eye: only the camera's rotation turns the directions.
    cameraModelMat.m[12] = cameraModelMat.m[13] = cameraModelMat.m[14] = 0.0f;
    state->setUniformMat4("u_cameraRot", cameraModelMat);
    state->apply(transform);

    // GL_LEQUAL also passes fragments whose depth equals the stored one, such as far-plane
    // fragments over a depth buffer cleared to 1; GL_LESS would reject those.
    applySkyboxDrawState(GL_LEQUAL, true);
    _cube.draw();

    renderer->addDrawnBatches(1);
    // Counts the cube's 8 corners, not the indices drawn.
    renderer->addDrawnVertices(8);
}

} // namespace engine
