// engine::BatchCommand: draws the quads of a texture atlas in one call with a given program,
// blend function and model-view matrix (batch nodes, tile layers, atlas labels), or only some runs
// of them.
#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <vector>

#include "renderer/RenderCommand.h"
#include "renderer/RenderTypes.h"

namespace engine {

class GLProgram;
class TextureAtlas;

class BatchCommand : public RenderCommand {
public:
    // `count` quads of the atlas from slot `first`.
    struct QuadRun {
        ssize_t first = 0;
        ssize_t count = 0;
    };

    BatchCommand();
    ~BatchCommand() override;

    // Neither shader nor atlas is retained: both must live until the frame has been drawn.
    void init(float globalOrder, GLProgram* shader, BlendFunc blendType, TextureAtlas* textureAtlas,
              const Mat4& modelViewTransform, uint32_t flags);
    // Draws only these runs of quads, one after the other, instead of the whole atlas; init goes
    // back to the whole atlas. The list is not copied: it must stay as it is until the frame has
    // been drawn.
    void setQuadRuns(const std::vector<QuadRun>* runs) { _quadRuns = runs; }
    void execute();

    GLuint getTextureID() const { return _textureID; }

protected:
    GLuint _textureID = 0;
    GLProgram* _shader = nullptr;
    BlendFunc _blendType = BlendFunc::DISABLE;
    TextureAtlas* _textureAtlas = nullptr;
    const std::vector<QuadRun>* _quadRuns = nullptr;
    Mat4 _mv;
};

} // namespace engine
