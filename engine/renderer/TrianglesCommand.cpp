// Triangles commands: material ids (xxHash32 of program, texture and blend factors) and the
// material binding used for each merged draw.
#include "renderer/TrianglesCommand.h"

#include <xxhash.h>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"

namespace engine {

TrianglesCommand::TrianglesCommand()
{
    _type = Type::TRIANGLES;
}

TrianglesCommand::~TrianglesCommand() = default;

void TrianglesCommand::init(float globalOrder, GLuint textureID, GLProgramState* glProgramState,
                            BlendFunc blendType, const Triangles& triangles, const Mat4& mv, uint32_t flags)
{
    RenderCommand::init(globalOrder, mv, flags);

    _triangles = triangles;
    if (_triangles.indexCount % 3 != 0)
        _triangles.indexCount -= _triangles.indexCount % 3;

    _mv = mv;

    GLProgram* program = glProgramState ? glProgramState->getGLProgram() : nullptr;
    if (_textureID == textureID && _blendType == blendType && _glProgramState == glProgramState &&
        _glProgram == program)
        return;

    _textureID = textureID;
    _blendType = blendType;
    _glProgramState = glProgramState;
    _glProgram = program;
    generateMaterialID();
}

void TrianglesCommand::generateMaterialID()
{
    // Uniform values belong to one state: merging with another state's draw would lose them.
    if (_glProgramState && _glProgramState->getUniformCount() > 0) {
        _skipBatching = true;
        _materialID = 0;
        return;
    }
    const uint32_t words[4] = {
        _glProgram ? static_cast<uint32_t>(_glProgram->getProgram()) : 0u,
        static_cast<uint32_t>(_textureID),
        static_cast<uint32_t>(_blendType.src),
        static_cast<uint32_t>(_blendType.dst),
    };
    _materialID = XXH32(words, sizeof(words), 0);
}

void TrianglesCommand::useMaterial() const
{
    GL::bindTexture2D(_textureID);
    GL::blendFunc(_blendType.src, _blendType.dst);
    if (_glProgramState)
        _glProgramState->apply(_mv);
}

} // namespace engine
