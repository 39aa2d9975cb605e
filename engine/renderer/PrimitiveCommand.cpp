// The primitive render command.
#include "renderer/PrimitiveCommand.h"

#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderHost.h"
#include "renderer/Renderer.h"

#include "renderer/VertexIndexData.h"

namespace engine {

// Draws one primitive with a texture, blend function and program state: init stores the
// parameters, and execute later applies them to GL, issues the draw and adds it to the renderer's
// statistics.
PrimitiveCommand::PrimitiveCommand()
{
    _type = Type::PRIMITIVE;
}

PrimitiveCommand::~PrimitiveCommand() = default;

void PrimitiveCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            BlendFunc blendType, Primitive* primitive, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);
    _textureID = textureID;
    _glProgramState = glProgramState;
    _blendType = blendType;
    _primitive = primitive;
    _mv = mv;
}

void PrimitiveCommand::execute() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState)
        _glProgramState->apply(_mv);
    // Without a primitive nothing is drawn or counted, but the texture, blend function and program
    // state set above stay applied.
    if (!_primitive)
        return;
    _primitive->draw();
    RenderHost* host = RenderHost::current();
    // Counting needs a current host with a renderer; the primitive has already been drawn without
    // one.
    if (Renderer* renderer = host ? host->getRenderer() : nullptr) {
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(_primitive->getCount());
    }
}

} // namespace engine
