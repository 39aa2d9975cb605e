// engine::BatchCommand: draws the quads of a texture atlas in one call with a given program,
// blend function and model-view matrix (batch nodes, tile layers, atlas labels).
#pragma once

#include <GLES2/gl2.h>

#include "renderer/RenderCommand.h"
#include "renderer/RenderTypes.h"

namespace engine {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    BatchCommand();
    ~BatchCommand() override;

    // Neither shader nor atlas is retained: both must live until the frame has been drawn.
    void init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);
    void execute();

    GLuint getTextureID() const { return _textureID; }

protected:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    Mat4 _mv;
};

} // namespace engine
