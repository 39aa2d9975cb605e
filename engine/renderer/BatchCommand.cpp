// The texture-atlas render command.
#include "renderer/BatchCommand.h"

#include "renderer/GLProgram.h"
#include "renderer/GLStateCache.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace engine {

// Draws quads from a texture atlas in two steps: init captures the shader, blend mode, transform
// and texture name, and execute later applies them and draws. The texture name is not read again
// at execute.
BatchCommand::BatchCommand()
{
    _type = Type::BATCH;
}

BatchCommand::~BatchCommand() = default;

void BatchCommand::init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
                        const Mat4& modelViewTransform, uint32_t flags)
{
    RenderCommand::init(globalOrder, modelViewTransform, flags);
    _textureID = 0;
    if (textureAtlas && textureAtlas->getTexture())
        _textureID = textureAtlas->getTexture()->getName();
    _shader = shader;
    _blendType = blendType;
    _textureAtlas = textureAtlas;
    // Clears runs left by an earlier use of the command; without runs, execute draws the whole
    // atlas.
    _quadRuns = nullptr;
    _mv = modelViewTransform;
}

void BatchCommand::execute()
{
    if (_shader) {
        _shader->use();
        _shader->setUniformsForBuiltins(_mv);
    }
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (!_textureAtlas)
        return;
    // A run list that is set but empty draws nothing, unlike a null one.
    if (!_quadRuns) {
        _textureAtlas->drawQuads();
        return;
    }
    for (const QuadRun& run : *_quadRuns)
        _textureAtlas->drawNumberOfQuads(run.count, run.first);
}

} // namespace engine
